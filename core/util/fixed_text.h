// Numbers as text for the mesh writers, which put out millions of them:
// the same characters as printf's "%f" and "%d", without the cost of
// parsing a format for every number.
#pragma once

#include <cstdint>

// Writes V at OUT exactly as printf("%f") does (six decimals, the exact
// binary value rounded to nearest, ties to even; "-0.000000" for a negative
// value that rounds to zero; "inf" and "nan" as printf spells them) and
// returns the end. OUT must have room for kFixedTextMost characters.
constexpr int kFixedTextMost = 330;
char* put_fixed6(char* out, double v);
// N values as "%f %f ..." writes them, one blank between; returns the end.
char* put_fixed6_row(char* out, const double* values, int n);
// The three values of a point as "%f, %f, %f" writes them; returns the end.
char* put_fixed6_point(char* out, const double* p);
// Writes V as printf("%d") does and returns the end (at most 20 characters).
char* put_decimal(char* out, int64_t v);
// N values as "%d %d ..." writes them, one blank between; returns the end.
char* put_decimal_row(char* out, const int* values, int n);
