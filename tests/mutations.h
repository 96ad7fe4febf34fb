// Damaged copies of a well-formed file, for the tests that hand a reader
// hostile input: each copy has a few bytes flipped, set to edge values
// (0, 0xFF, 0x7F, 0x80, a digit, a blank, a line feed), inserted or
// removed, a piece repeated, or the tail cut off. The copies depend only
// on the seed file and the salt, so a failing copy is found again.
//
//     for (const std::string& bytes : mutations::of(seed, 300)) { ... }
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace mutations {

inline std::string mutate(const std::string& seed, std::mt19937& random) {
    std::string bytes = seed;
    auto below = [&random](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    static const char kEdges[] = {'\0', '\xFF', '\x7F', '\x80', '9', ' ', '\n', '-'};
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits; ++e) {
        const size_t at = below(bytes.size() + 1);
        switch (below(7)) {
            case 0:
                if (at < bytes.size()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << below(8)));
                break;
            case 1:
                if (at < bytes.size()) bytes[at] = kEdges[below(sizeof kEdges)];
                break;
            case 2:
                if (at < bytes.size()) bytes[at] = static_cast<char>(random());
                break;
            case 3: bytes.insert(at, 1 + below(8), kEdges[below(sizeof kEdges)]); break;
            case 4: bytes.erase(at, 1 + below(8)); break;
            case 5: {
                const std::string piece = bytes.substr(at, 1 + below(32));
                bytes.insert(at, piece);
                break;
            }
            default: bytes.resize(at); break;
        }
    }
    return bytes;
}

inline std::vector<std::string> of(const std::string& seed, int count, uint32_t salt = 1) {
    std::mt19937 random(0x9E3779B9u ^ salt);
    std::vector<std::string> copies;
    copies.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) copies.push_back(mutate(seed, random));
    return copies;
}

}  // namespace mutations
