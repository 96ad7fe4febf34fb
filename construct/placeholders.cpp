#include "construct/placeholders.h"

#include "core/messages.h"

int warping_link(const double (**rail_a)[3], const double (**rail_b)[3]) {
    *rail_a = nullptr;
    *rail_b = nullptr;
    return 0;
}

double chain_spacing = 1.0;
LorenzSettings lorenz_settings;

void construct_chain(int32_t, int32_t, int, double, double) {
    complain("!chains of rings are not available yet");
}

void braid_panel_callback(uint32_t, double) {}
