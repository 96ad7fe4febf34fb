// The bytes of small native knot files, for tests that hand the program a
// file of their own making.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

namespace knot_bytes {

inline std::string be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// A native knot file of one closed three-bead component whose command-line
// section holds LINE.
inline std::string file_with_line(const std::string& line) {
    auto f32 = [](float x) {
        uint32_t bits;
        memcpy(&bits, &x, 4);
        return be32(bits);
    };
    const std::string coordinates = f32(0) + f32(0) + f32(0) + f32(1) + f32(0) + f32(0) + f32(0) + f32(1) + f32(0);
    return std::string("Yarnwork 1.0  \f\n", 16) + "COMM" + be32(static_cast<uint32_t>(line.size())) + line +
           "comp" + "Attr" + be32(1) + "LOCF" + be32(36) + coordinates + "endf\n\n\n\n";
}

}  // namespace knot_bytes
