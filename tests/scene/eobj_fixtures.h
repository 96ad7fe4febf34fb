// Eobj text of a cube, for the tests of the reader and of the scenery.
#pragma once

#include <sstream>
#include <string>

// A cube of half-size K about (CX, CY, CZ), every face counter-clockwise
// seen from outside, in three colours of two faces each.
inline std::string cube_text(double k, double cx = 0, double cy = 0, double cz = 0,
                             const char* header = "# cube") {
    std::ostringstream s;
    s << header << "\n8\n";
    const int signs[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (const auto& v : signs) s << cx + v[0] * k << " " << cy + v[1] * k << " " << cz + v[2] * k << "\n";
    s << "c 1 0 0\nf 0 3 2 1\nf 4 5 6 7\nc 0 1 0\nf 0 1 5 4\nf 3 7 6 2\nc 0 0 1\nf 0 4 7 3\nf 1 2 6 5\n";
    return s.str();
}
