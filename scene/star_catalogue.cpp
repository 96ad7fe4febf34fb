/*
 * Lists a binary star catalogue through the `star` command. The command either prints fixed test
 * lines, shows or sets the catalogue path, or reads the file from start to end and prints the
 * entries brighter than a limit. The path lives in `star_catalogue` and is not opened until a
 * listing is asked for, so a wrong path is reported then.
 */
#include "scene/star_catalogue.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/registry.h"

StarCatalogueState star_catalogue;

namespace {

// Little-endian fields of a record, whatever the host's order.
uint64_t le_bits(const unsigned char* p, int bytes) {
    // Starts from the last byte, so the bytes 0x2C 0x01 become 0x01 and then 0x012C, which is 300.
    uint64_t v = 0;
    for (int k = bytes - 1; k >= 0; k--) v = (v << 8) | p[k];
    return v;
}

int32_t le_int32(const unsigned char* p) { return static_cast<int32_t>(le_bits(p, 4)); }
// The narrowing cast restores the sign: 0xFF6A becomes -150, a magnitude of -1.50.
int16_t le_int16(const unsigned char* p) { return static_cast<int16_t>(le_bits(p, 2)); }

float le_float(const unsigned char* p) {
    const uint32_t bits = static_cast<uint32_t>(le_bits(p, 4));
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

double le_double(const unsigned char* p) {
    const uint64_t bits = le_bits(p, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void print_test_lines() {
    // No class letter: the line ends with the blank before it.
    for (int k = 0; k <= 18; k++)
        message_printf("%.0f %.1f %.1f %.2f \n", 0.0, k * 5 * M_PI / 180, 0.0, 3.0);
}

void list_catalogue(double brighter_than) {
    FILE* in = star_catalogue.path.empty() ? nullptr : std::fopen(star_catalogue.path.c_str(), "rb");
    if (!in) {
        complain("!can't open file!");
        return;
    }
    unsigned char header[kStarHeaderBytes];
    // A file shorter than its header counts as having no entries and lists nothing.
    const int32_t stored = std::fread(header, 1, sizeof header, in) == sizeof header ? le_int32(header + 8) : 0;
    // The count is stored negated; its magnitude is taken in 64 bits, and
    // the listing stops at the end of the file whatever the count says.
    const int64_t count = stored < 0 ? -int64_t{stored} : 0;
    unsigned char e[kStarEntryBytes];
    for (int64_t k = 0; k < count && std::fread(e, 1, sizeof e, in) == sizeof e; k++) {
        char letter = static_cast<char>(e[20]);
        if (letter < 'A' || letter > 'Z') letter = '-';
        const double magnitude = le_int16(e + 22) / 100.0;
        // Smaller magnitudes are brighter and the test is strict: a limit of 2.0 lists 1.46 but
        // not 2.00. Without a number the limit is 0, which leaves just the negative magnitudes.
        if (brighter_than > magnitude && letter != '-')
            message_printf("%.0f %f %f %.2f %c\n", le_float(e), le_double(e + 4), le_double(e + 12),
                           magnitude, letter);
    }
    std::fclose(in);
}

void star_command(COMMAND_ARGS) {
    if (nargs >= 1 && std::strcmp(words[1], "test") == 0) {
        print_test_lines();
    } else if (nargs >= 1 && std::strcmp(words[1], "catalogue") == 0) {
        if (nargs >= 2) {
            star_catalogue.path = words[2];
            return;
        }
        if (star_catalogue.path.empty())
            message_out("no star catalogue set\n");
        else
            message_printf("star catalogue is `%s'\n", star_catalogue.path.c_str());
    } else {
        list_catalogue(nargs >= 1 ? rvals[0] : 0.0);
    }
}

}  // namespace

void register_star_command() { register_command("star", star_command); }
