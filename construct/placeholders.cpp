#include "construct/placeholders.h"

int warping_link(const double (**rail_a)[3], const double (**rail_b)[3]) {
    *rail_a = nullptr;
    *rail_b = nullptr;
    return 0;
}
