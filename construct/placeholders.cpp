#include "construct/placeholders.h"

#include "core/messages.h"

double chain_spacing = 1.0;
LorenzSettings lorenz_settings;

void construct_chain(int32_t, int32_t, int, double, double) {
    complain("!chains of rings are not available yet");
}

void braid_panel_callback(uint32_t, double) {}
