// The bytes of small native knot files, for tests that hand the program a
// file of their own making.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace knot_bytes {

inline std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A native knot file of one closed component through POINTS (x, y, z, x,
// ...) whose command-line section holds LINE.
inline std::string file_with_points_and_line(const std::vector<float>& points, const std::string& line) {
    std::string coordinates;
    coordinates.reserve(4 * points.size());
    for (float x : points) {
        uint32_t bits;
        memcpy(&bits, &x, 4);
        coordinates += be32(bits);
    }
    return std::string("Yarnwork 1.0  \f\n", 16) + "COMM" + be32(static_cast<uint32_t>(line.size())) + line +
           "comp" + "Attr" + be32(1) + "LOCF" + be32(static_cast<uint32_t>(coordinates.size())) + coordinates +
           "endf\n\n\n\n";
}

// The same with three beads.
inline std::string file_with_line(const std::string& line) {
    return file_with_points_and_line({0, 0, 0, 1, 0, 0, 0, 1, 0}, line);
}

}  // namespace knot_bytes
