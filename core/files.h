// Opening files through the search paths.
#pragma once

#include <cstdio>

// Opens NAME for MODE (r, rb, w, wb, a, x) through the search paths; reports
// and returns null when it cannot.
FILE* find_file_open(const char* name, const char* mode);
