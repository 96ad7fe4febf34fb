// The comment block that opens every Encapsulated PostScript file the
// program writes.
#pragma once

#include <cstdio>

// Writes the EPS header comments: the title (the file name without its
// folders), the creator, the UTC creation date and the integer bounding box.
void write_eps_header(FILE* out, const char* title, int llx, int lly, int urx, int ury);
