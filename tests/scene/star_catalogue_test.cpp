// The star catalogue's listing: a well-formed catalogue lists its bright
// stars, and damaged catalogues list what they hold, never with a fault.
#include "scene/star_catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/model/arena_fixture.h"
#include "tests/mutations.h"

namespace {

template <class T>
std::string little_endian(T value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);   // the build machines are little-endian
    return std::string(bytes, sizeof value);
}

// A catalogue of COUNT stars: a header whose third word is the count
// negated, then one entry a star.
std::string catalogue(int count) {
    std::string bytes(kStarHeaderBytes, '\0');
    bytes.replace(8, 4, little_endian<int32_t>(-count));
    for (int k = 0; k < count; ++k) {
        std::string entry = little_endian<float>(static_cast<float>(k + 1)) + little_endian<double>(0.25 * k) +
                            little_endian<double>(0.5 * k - 1) + std::string(1, static_cast<char>('A' + k)) +
                            std::string(1, '\0') + little_endian<int16_t>(static_cast<int16_t>(100 * k));
        entry.resize(kStarEntryBytes, '\0');
        bytes += entry;
    }
    return bytes;
}

class StarCatalogue : public FileFixture {};

TEST_F(StarCatalogue, the_listing_shows_the_stars_brighter_than_the_limit) {
    run_line("star catalogue " + write("stars.bin", catalogue(3)));
    EXPECT_EQ(run_line("star 1.5"), "1 0.000000 -1.000000 0.00 A\n2 0.250000 -0.500000 1.00 B\n");
}

TEST_F(StarCatalogue, damaged_catalogues_list_what_they_hold_without_a_fault) {
    const std::string path = write("stars.bin", "");
    run_line("star catalogue " + path);
    for (const std::string& bytes : mutations::of(catalogue(4), 300)) {
        write("stars.bin", bytes);
        run_line("star 10");
    }
}

}  // namespace
