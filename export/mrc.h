// MRC density maps: `mrcout` stamps the knot's tube into a cubic grid of
// bytes and writes it as an MRC file (the electron-microscopy map format,
// a 1024-byte little-endian header and the data x fastest) or, for a name
// ending in ".pgm", as a grey image of the grid projected along z.
// `mrc_read` reads such a file back for inspection: it reports every header
// field, the data's minimum, maximum and mean, and writes the middle
// section as "section.pgm". Reader and writer share the one header record,
// so a file read leaves its fields in place for the next write.
#pragma once

#include <cstdint>

constexpr int kMrcHeaderBytes = 1024;
constexpr int kMrcLabels = 10;
constexpr int kMrcLabelBytes = 80;
// The 2014 format's version field, written in the reserved header bytes.
constexpr int kMrcVersionOffset = 108;
constexpr int32_t kMrcVersion = 20140;

struct MrcHeader {
    int32_t nx = 0, ny = 0, nz = 0;
    int32_t mode = 0;                      // 0 bytes, 2 floats; nothing else is handled
    int32_t nxstart = 0, nystart = 0, nzstart = 0;
    int32_t mx = 0, my = 0, mz = 0;
    float xlen = 0, ylen = 0, zlen = 0;
    float alpha = 90, beta = 90, gamma = 90;
    int32_t mapc = 1, mapr = 2, maps = 3;
    float amin = 0, amax = 0, amean = 0;
    int16_t ispg = 0, nsymbt = 0;
    int32_t next = 0;                      // bytes of extended header the file says it has
    int16_t creatid = 108;
    unsigned char extra1[30] = {};
    int16_t int_count = 0, real_count = 0; // the fields nint and nreal
    unsigned char extra2[28] = {};
    int16_t idtype = 0, lens = 0, nd1 = 0, nd2 = 0, vd1 = 0, vd2 = 0;
    float tilt[6] = {};
    float xorg = 0, yorg = 0, zorg = 0;
    char cmap[4] = {'M', 'A', 'P', ' '};
    // The byte order of the data: 44 44 00 00 (or 44 41 00 00) for
    // little-endian numbers, which is what this program reads and writes.
    unsigned char stamp[4] = {0x44, 0x44, 0, 0};
    float rms = 0;
    int32_t nlabl = 10;
    char labels[kMrcLabels][kMrcLabelBytes] = {};
};

struct MrcSettings {
    MrcHeader header;
    int32_t size = 200;           // grid cells per side
    signed char max_value = 126;  // the stamp of the tube's cells
    double squish = 10.0;         // multiplier of the projected image
};
extern MrcSettings mrc;

// Reads the MRC file NAME (through the read search path), reporting every
// header field and the data's range; the middle section goes to
// "section.pgm". True when header and data were read completely.
bool mrc_read(const char* name, int* nx, int* ny, int* nz);

void register_mrcout_command();   // mrcout
