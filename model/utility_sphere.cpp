/*
 * Holds the one shared sphere and tests points by squared distance, avoiding a square root.
 */
#include "model/utility_sphere.h"

UtilitySphere utility_sphere;

bool inside_utility_sphere(const double* p) {
    double d2 = 0;
    for (int k = 0; k < 3; k++) {
        const double d = p[k] - utility_sphere.centre[k];
        d2 += d * d;
    }
    return d2 < utility_sphere.radius * utility_sphere.radius;
}
