// `star`: lists the entries of a binary bright-star catalogue brighter than
// a magnitude, or prints fixed test lines. The installation ships no
// catalogue; its path is a setting, empty until `star catalogue PATH`.
//
// The file, little-endian: a header of 28 bytes (two 32-bit integers, the
// entry count negated as a signed 32-bit integer, four more integers),
// then entries of 32 bytes: catalogue number (32-bit float), right
// ascension and declination (64-bit doubles), spectral class letter, a
// second class character, visual magnitude in hundredths (signed 16-bit),
// and two 32-bit floats.
#pragma once

#include <string>

struct StarCatalogueState {
    std::string path;   // the `star-catalogue` setting; empty: none
};
extern StarCatalogueState star_catalogue;

constexpr int kStarHeaderBytes = 28;
constexpr int kStarEntryBytes = 32;

void register_star_command();   // star
