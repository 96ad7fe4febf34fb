// The view extras: which are on (one 32-bit word switched by `show` and
// `special` through one keyword parser) and how they look (the options of
// `3dop`: colours, label texts, the text font and place, the orientation
// arrows, the gravity direction and a few drawing limits).
#pragma once

#include <cstdint>
#include <string>

#include "render/colours.h"

// Bits of the extras word.
enum : uint32_t {
    kSpecialLabels = 0x1,
    kSpecialAxes = 0x2,
    kSpecialGrid = 0x4,
    kSpecialOrientation = 0x8,
    kSpecialXings = 0x10,
    kSpecialTangleHolders = 0x20,
    kSpecialEnergy = 0x40,
    kSpecialEuler = 0x80,
    kSpecialWrithe = 0x100,
    kSpecialGyration = 0x200,
    kSpecialSphere = 0x400,
    kSpecialBackdrop = 0x800,
    kSpecialAttitude = 0x1000,
    kSpecialBackgroundImage = 0x2000,
    kSpecialClipPlane = 0x4000,
    kSpecialFixedAxes = 0x8000,
    kSpecialLengthRatio = 0x10000,
    kSpecialSpin = 0x20000,
    kSpecialCentreOfMass = 0x40000,
    kSpecialFrames = 0x80000,
    kSpecialIterations = 0x100000,
    kSpecialPanel = 0x200000,
    kSpecialSkyBox = 0x400000,
    kSpecialMonitor = 0x800000,
    kSpecialSplines = 0x2000000,
    kSpecialZooLines = 0x8000000,   // the two extra information lines (no keyword)
    kSpecialWorms = 0x10000000,
    kSpecialRotors = 0x20000000,
    kSpecialLatticeSites = 0x40000000,
};

struct SpecialsState {
    uint32_t flags = 0;        // `SpecialModeFlags`, all extras off at start
    uint32_t pushed = 0;       // the one copy `show -push` keeps
    uint32_t last_seen = 0;    // the word set_special_mode saw last
    double grz = 0;            // z of the grid plane

    // `3dop` options.
    std::string axis_labels[3] = {"x", "y", "z"};
    int font = 4;                  // font index of axis labels and information texts
    double axis_length = 8.0;      // `ascale`
    PackedColour colx = 0, coly = 0, colz = 0;   // axis lines
    PackedColour colg = 0, colG = 0;             // minor and major grid
    PackedColour cole = 0;                       // information texts
    PackedColour cols = 0xFFFFFFFF;              // the selection's colour
    PackedColour colt = 0;                       // axis labels and text slots
    PackedColour colp = 0;                       // a drawing colour of the display pass
    PackedColour cola = 0;                       // bead numbers of the graph display
    PackedColour colb = 0;                       // label ticks
    PackedColour colc = 0;                       // bead label texts
    PackedColour cold = 0;                       // component label ticks and texts
    PackedColour colD = 0;                       // the Delaunay drawing
    PackedColour colF = 0;                       // field lines
    PackedColour colus = 0xFFFFFFFF;             // the wire utility sphere
    PackedColour colo = 0;                       // orientation arrows
    double arrow_scale = 1.0;      // `oscale`
    int arrow_step = 20;           // `ostep`, at least 1
    int arrow_start = 3;           // `ostart`, at least 0
    double arrow_offset = 0.1;     // `ooffset`
    bool anaglyph_texture = false; // `anagtex`, read by the PAM reader
    double gravity[3] = {0, -1, 0};   // a unit vector
    double info_position[3] = {10.0, 10.0, 0.1};   // `ipos`
    double open_hue_max = 254.0;   // `ochmax`
    double overlay_line_width = 1.0;
};
extern SpecialsState specials;

// Changes the extras word by one mode word: "!" or "~" toggles, "+" sets,
// "-" clears, "." prints the word; any other word is that mode alone. The
// keyword is matched as a prefix, in a fixed order that the one-letter
// forms rely on. SECOND is not read; COUNT shows in the debug trace.
void set_special_mode(const char* word, const char* second, int count);
// The bit a keyword stands for (0 for none); sets *removed for `command`
// and *sky_box for `skybox`.
uint32_t special_mode_bit(const char* keyword, bool* removed = nullptr, bool* sky_box = nullptr);

// `3dop` with its words after the command word.
void threedop_option(int count, const char* const* words);
// The option defaults, run through the option code itself; grey label and
// axis colours when ANAGLYPH is not 0.
void set_3dop_defaults(int anaglyph);
// The backdrop's corner colours and the overlay line style (width 1, no
// smoothing); with graphics only.
void reset_overlay_line_style();

void register_specials_commands();   // special, show
void register_3dop_command();        // 3dop
