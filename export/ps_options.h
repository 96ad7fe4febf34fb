// The settings that shape every PostScript page: the page size and its
// square drawing box, the bounding-box style, the number format of the
// fragment coordinates, the label font, the file extension, the phantom
// extent, the clip, even-odd clip and frame paths, the background colours
// and the drawing mask, the tangle-holder styles, the texture and the image
// pattern; and the commands `psoption` and `pspattern` that change them.
// The writers only read them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PsPageSize {
    std::string name, width_text, height_text;   // as read from the table
    double width = 0, height = 0;                // in PostScript points
};

enum PsPathKind { kPsPathOff = 0, kPsPathOutline = 2, kPsPathCircle = 3 };

// A clip, even-odd clip or frame path: a snapshot of the knot (or a circle)
// taken when the option was given.
struct PsPath {
    int kind = kPsPathOff;
    double radius = 0;
    double centre[3] = {0, 0, 0};
    std::vector<std::array<double, 3>> points;    // all sub-paths one after another
    std::vector<int> counts;                      // points of each sub-path
    std::vector<std::array<double, 3>> colours;   // frame only: one per sub-path
    std::vector<double> widths;                   // frame only: one per sub-path
};

enum PsPathSlot { kPsClip = 0, kPsFrame = 1, kPsEoclip = 2 };
enum PsBoxStyle { kPsBoxSquare = 0, kPsBoxFullPage = 1, kPsBoxSmallest = 2 };

// Drawing-mask bits.
constexpr int kPsDrawKnot = 1, kPsDrawFill = 2, kPsDrawEofill = 4, kPsDrawCircle = 8,
              kPsDrawBbox = 16;

using Rgb = std::array<double, 3>;

struct PsOptions {
    std::string page_name = "letter";
    double page_width = 612, page_height = 792;
    int box[4] = {36, 126, 576, 666};   // the page's square drawing box, whole points
    std::vector<PsPageSize> page_sizes;  // read once per run
    bool started = false;                // the first reset has run

    int bbox_style = kPsBoxSquare;
    std::string format = "%.2f";              // one real conversion, as given
    std::string number_format = "%.2f %.2f "; // the conversion twice, each with a space
    std::string font = "/Helvetica", extension = ".eps", patch_name = "Patch";
    std::string texture_name = "psout.pgm", arrows, xxx = "c fc bd";
    std::string phantom;                 // "XMIN YMIN XMAX YMAX" in knot units; empty: none
    bool name_label = false;
    bool tholders_on = false;

    PsPath paths[3];

    int mask = kPsDrawKnot;
    Rgb fill{1, 0, 0}, eofill{0, 1, 0}, circle{0, 0, 0}, bbox_fill{-1, 0, 0}, bbox_outline{0, 0, 0};
    double disc_factor = 1.02, disc_addend = 1.02;   // disc radius A R + B
    int fancy_notes = 0;                              // the experimental note, three times a run

    // Tangle-holder styles, used cyclically.
    std::vector<Rgb> tholder_colours, tholder_fills;
    std::vector<double> tholder_widths, tholder_scales, tholder_dashes;
    bool tholder_fill_given = false;

    // The texture of `psmode` 30: one grey byte per pixel, rows first.
    int texture_width = 0, texture_height = 0;
    std::vector<uint8_t> texture;

    // The image pattern of `psmode` 5: psN rows of psM values.
    std::vector<int> pattern;
    int pattern_columns = -1, pattern_rows = -1;   // the size it was made for

    // The sphere of the DNA looping model (centre, radius), for `clip sphere`;
    // empty until that model exists.
    bool (*dna_sphere)(double centre[3], double* radius) = nullptr;
};
extern PsOptions ps_options;

// Sets the page size (both dimensions non-zero, else the old size stays)
// and its square box: the centred square that leaves at least 36 points on
// the shorter side.
bool ps_set_pagesize(double width, double height);
// A number with an optional two-letter unit (mm, in, cm, ft) in points; 0
// after reporting a malformed dimension.
double ps_parse_dimension(const char* text);
// Start-up and `reset`: every option back to its default (the page-size
// table is read on the first call only).
void ps_options_reset();
// Reads the texture file (raw PGM) of `psmode` 30; false after reporting.
bool ps_read_pgm();
// The phantom extent as xmin, ymin, xmax, ymax; false when none is set, or
// (after reporting) when its text is not four numbers.
bool ps_phantom_extent(double out[4]);

void register_ps_option_commands();   // psoption,psop pspattern,pspat
