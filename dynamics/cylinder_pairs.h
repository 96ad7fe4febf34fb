// Queries over the pairs of cylinders that share no bead.
#pragma once

// The body of `pairs`: "list", "nonadj" with the cylinder n, or "dhist"
// with n bins of width s.
void cylinder_info_command(const char* word, int n, int nargs, double s);
