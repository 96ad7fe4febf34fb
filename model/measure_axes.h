// The moment of inertia tensor of a run of beads, each a unit point mass,
// and its principal axes.
#pragma once

// Principal moments of beads a..b about the point c. axis1 receives the
// axis of the largest moment, axis2 that of the middle one (unit vectors,
// signs as the diagonalisation delivers them). Returns the largest moment
// divided by the smallest; 1.0 with the axes unchanged when the
// diagonalisation fails.
double principal_moments(double axis1[3], double axis2[3], int a, int b, const double c[3]);
// principal_moments over all beads about the origin.
double knot_principal_moments(double axis1[3], double axis2[3]);

// Cyclic Jacobi method for a symmetric n x n matrix (n <= 3): eigenvalues
// in d (unsorted), eigenvectors in the columns of v. The entries of a above
// the diagonal are destroyed. False when 50 sweeps do not converge.
bool jacobi_eigen(double a[3][3], int n, double d[3], double v[3][3], int* nrot);
