// Colours: the packed colour word, the one reader of colour words, the
// database of named colours from "colours.txt", HSV and RGB conversions and
// the exchangeable hue-to-RGB function.
//
// Colour components travel as reals 0..1 inside the drawing code and as
// integers 0..255 in files and messages. A PackedColour holds red in the
// lowest byte, then green, blue and alpha (0xAABBGGRR).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using PackedColour = uint32_t;

struct ColourEntry {
    std::string name;   // display name: the words joined as written
    int red = 0, green = 0, blue = 0;
    ColourEntry() = default;
    ColourEntry(int r, int g, int b) : red(r), green(g), blue(b) {}
};

struct ColourDatabase {
    // Key: the words of a name lower-cased and joined ("Light Blue" -> lightblue).
    std::unordered_map<std::string, ColourEntry> by_key;
    std::vector<std::string> order;   // the keys in file order
    // One display name per distinct colour value, the first met, in file order.
    std::vector<std::string> distinct;
    // Every display name of each colour value (alpha 255), in file order.
    std::unordered_map<PackedColour, std::vector<std::string>> names_of;
    bool attempted = false;   // the default file was tried
    bool loaded = false;      // some file was read successfully
    // The display name that the last "random" colour word stood for.
    std::string last_random_name;
};
extern ColourDatabase colour_db;

// The hue-to-RGB function all component hues go through (hsv_to_rgb at
// start; `cmode` switches it). Optional real outputs; returns the packed colour.
using ColourFunction = PackedColour (*)(double* red, double* green, double* blue, double hue,
                                        double saturation, double value);
extern ColourFunction colour_function;
// Multiplied into the saturation by hsv_to_rgb (lowered in anaglyph mode).
extern double saturation_factor;

// Reads one colour word: decimal packed numbers, 0x/x and # hexadecimal
// forms, rgb:, rgba:, hsv:, rgbi: and names of the database. Every output
// may be null. Returns 1 and writes the outputs on success, 0 after
// reporting on failure (no output written). The word "random" stands for a
// name drawn from the database; that name is left in
// colour_db.last_random_name.
int parse_colour(const char* spec, int* red, int* green, int* blue, int* alpha, double* red_real,
                 double* green_real, double* blue_real, double* alpha_real, PackedColour* packed);
int parse_colour_rgb(const char* spec, double* rgb);
int parse_colour_ex(const char* spec, int* red, int* green, int* blue, double* red_real,
                    double* green_real, double* blue_real);
int parse_colour_ints(const char* spec, int* red, int* green, int* blue);

bool colour_db_load();
bool colour_db_load_named(const char* name);
bool colour_db_read(const std::string& path);
const ColourEntry* colour_db_find(const char* word);
bool colour_lookup(const char* word, int* red, int* green, int* blue);
std::string colour_nearest_name(double red, double green, double blue);
std::string colour_random_name(const char* word, int count);
void colour_print_all();

PackedColour hsv_to_rgb(double* red, double* green, double* blue, double hue, double saturation,
                        double value);
void rgb_to_hsv(double* hue, double* saturation, double* value, double red, double green,
                double blue);
void rgb_from_packed(PackedColour word, double* red, double* green, double* blue);

// Gives component i the hue hstart + i * hincr through colour_function.
void spread_hues_into_components();
// Recomputes every component's colour from the hue spread; without force
// only when the display pass's hue refresh rule allows it.
void auto_colour_components(bool force);
// The hue refresh rule applied before tubes, mesh tubes and lines.
bool hue_refresh_allowed();

// The colour chooser scene: every distinct colour as a clickable object.
void colour_panel();

// An assignment to `background` also reads its value as a colour word.
void assign_background_colour(const char* value_word);

void register_colour_commands();   // colour, color
