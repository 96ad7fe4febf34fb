#include "invariants/placeholders.h"

#include "core/messages.h"

int current_projection_crossings() { return 0; }
int knot_determinant() { return 1; }

void gauss_code_clear() {}
void gauss_code_add_point(double, double, double) {}
void gauss_code_end_component() {}
std::string gauss_code_compute() { return std::string(); }

int last_linking_total() { return 0; }
int last_writhe() { return 0; }

int crossing_projection_index = 2;
uint32_t catalogue_flavour = 1;

void knot_command_with_arg(const char*, int, int, const char*, int) {
    complain("!the knot catalogue is not available yet");
}

bool proximity_map_used() { return false; }
