#include "invariants/placeholders.h"

int current_projection_crossings() { return 0; }
int knot_determinant() { return 1; }

void gauss_code_clear() {}
void gauss_code_add_point(double, double, double) {}
void gauss_code_end_component() {}
std::string gauss_code_compute() { return std::string(); }

int last_linking_total() { return 0; }
int last_writhe() { return 0; }
