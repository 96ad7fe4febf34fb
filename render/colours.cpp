/*
 * Turns colour words into numbers, keeps the table of named colours, converts between HSV, RGB and
 * packed words, and spreads hues over the components. parse_colour picks the form of a word from
 * its first characters and works in local values, so the outputs are written in one place after
 * the checks have passed; a plain name goes on to colour_lookup, which reads the default file on
 * first use. colour_db_read fills the tables of colour_db together, and the lookups, the listing
 * and the chooser scene share them. Component hues go through the colour_function pointer, while
 * hsv: words call hsv_to_rgb directly.
 */
#include "render/colours.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "model/arena.h"
#include "render/draw.h"

ColourDatabase colour_db;
ColourFunction colour_function = hsv_to_rgb;
double saturation_factor = 1.0;

static constexpr double kByteToReal = 0.00392156862745098;

// Each component is masked to its low byte, so a value outside 0..255 wraps and cannot spill into
// its neighbour: 256 packs as 0. For example 255, 128, 0 with alpha 255 gives 0xff0080ff.
static PackedColour pack(int r, int g, int b, int a) {
    return static_cast<PackedColour>(r & 255) | static_cast<PackedColour>(g & 255) << 8 |
           static_cast<PackedColour>(b & 255) << 16 | static_cast<PackedColour>(a & 255) << 24;
}

// One hexadecimal digit; 'r' is a random digit. -1 for anything else, so
// that a colour word with a stray letter is refused rather than misread.
static int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c == 'r') return random_int(0, 16);
    return -1;
}

// The '#' and 'x' forms; text starts at the '#' or 'x'. Fills r, g, b, a
// (0..255) or reports and returns false.
static bool read_hex_colour(const char* text, int* r, int* g, int* b, int* a) {
    size_t length = strlen(text);
    // The lengths include the leading '#' or 'x': 4 is one digit per colour, 5 adds an alpha digit
    // in front, 7 is two digits per colour and 9 adds an alpha pair in front. The length test
    // below also keeps p[1] inside the string.
    bool pairs = length == 7 || length == 9;
    bool with_alpha = length == 5 || length == 9;
    if (length != 4 && length != 5 && length != 7 && length != 9) {
        complain("!invalid colour specification");
        return false;
    }
    int v[4] = {255, 0, 0, 0};   // alpha, then the three colour values
    const char* p = text + 1;
    // Without an alpha part the loop starts at 1, and v[0] keeps its 255, fully opaque.
    for (int k = with_alpha ? 0 : 1; k < 4; ++k) {
        int hi = hex_digit(p[0]);
        // In the short form the low digit is a copy of the high one, so an 'r' is drawn once and
        // doubled; in the pair form each 'r' is a draw of its own.
        int lo = pairs ? hex_digit(p[1]) : hi;
        if (hi < 0 || lo < 0) {
            complain("!invalid colour specification");
            return false;
        }
        // Multiplying by 17 repeats the digit: f gives 255 and 8 gives 136, which is 0x88, so the
        // short form reaches both ends of the range.
        v[k] = pairs ? hi * 16 + lo : hi * 17;
        p += pairs ? 2 : 1;
    }
    *a = v[0];
    // After '#' the order is red, green, blue; after 'x' it is blue, green, red, as in the packed
    // word. So #ff8000 has red 255 and blue 0, while xff8000 has blue 255 and red 0.
    if (text[0] == '#') {
        *r = v[1], *g = v[2], *b = v[3];
    } else {
        *b = v[1], *g = v[2], *r = v[3];
    }
    return true;
}

// The order of the branches matters: a word that starts with a digit is taken as a number, and one
// that starts with 'x' or '#' as hexadecimal, before a prefix or a database name is considered.
int parse_colour(const char* spec, int* red, int* green, int* blue, int* alpha, double* red_real,
                 double* green_real, double* blue_real, double* alpha_real, PackedColour* packed) {
    const char* text = spec;
    // Dropping the 0 sends the word to the hexadecimal branch; otherwise the digit test would
    // catch it and strtoll in base 10 would stop at the x with 0.
    if (text[0] == '0' && text[1] == 'x') ++text;
    size_t length = strlen(text);
    int prefix = 0;
    // The shortest prefixed form, rgb:0/0/0, has 9 characters, so a shorter word cannot be one and
    // text[3] and text[4] are there to be read. The result is the offset of the first number, or 0
    // for no prefix.
    if (length >= 9) prefix = text[3] == ':' ? 4 : text[4] == ':' ? 5 : 0;

    int ri = 0, gi = 0, bi = 0, ai = 255;
    double rr = 0, gg = 0, bb = 0, aa = 1.0;
    if (isdigit(static_cast<unsigned char>(text[0]))) {
        // The lowest byte is red, as in a packed word: 255 is pure red and 65280 pure green. Bits
        // above the third byte are ignored and alpha stays 255.
        long long n = strtoll(text, nullptr, 10);
        ri = static_cast<int>(n & 255);
        gi = static_cast<int>((n >> 8) & 255);
        bi = static_cast<int>((n >> 16) & 255);
        rr = ri * kByteToReal, gg = gi * kByteToReal, bb = bi * kByteToReal;
    } else if (text[0] == 'x' || text[0] == '#') {
        if (!read_hex_colour(text, &ri, &gi, &bi, &ai)) return 0;
        rr = ri * kByteToReal, gg = gi * kByteToReal, bb = bi * kByteToReal, aa = ai * kByteToReal;
    } else if (prefix) {
        double x[4] = {0, 0, 0, 1.0};
        // Only the fourth character decides between three and four numbers; the prefix itself is
        // checked further down, so an unknown one with too few numbers gets the triplet or quad
        // complaint instead.
        bool four = text[3] == 'a';
        const char* numbers = text + prefix;
        int got = four ? sscanf(numbers, "%lf/%lf/%lf/%lf", &x[0], &x[1], &x[2], &x[3])
                       : sscanf(numbers, "%lf/%lf/%lf", &x[0], &x[1], &x[2]);
        if (got != (four ? 4 : 3)) {
            complain(four ? "!invalid quad colour specification!"
                          : "!invalid triplet colour specification!");
            return 0;
        }
        char report[200];
        if (strncmp(text, "rgb:", 4) == 0) {
            rr = x[0], gg = x[1], bb = x[2];
            snprintf(report, sizeof report, "r = %f, g = %f, b = %f\n", rr, gg, bb);
        } else if (strncmp(text, "rgba:", 5) == 0) {
            rr = x[0], gg = x[1], bb = x[2], aa = x[3];
            snprintf(report, sizeof report, "r = %f, g = %f, b = %f, a = %f\n", rr, gg, bb, aa);
        } else if (strncmp(text, "hsv:", 4) == 0) {
            snprintf(report, sizeof report, "h = %f, s = %f, v = %f\n", x[0], x[1], x[2]);
            // The packed result is dropped because the integers are derived from the reals below.
            // saturation_factor applies here too, so the reported s is the one typed, not the one
            // used.
            hsv_to_rgb(&rr, &gg, &bb, x[0], x[1], x[2]);
        } else if (strncmp(text, "rgbi:", 5) == 0) {
            int n[3] = {nint(x[0]), nint(x[1]), nint(x[2])};
            rr = n[0] / 255.0, gg = n[1] / 255.0, bb = n[2] / 255.0;
            snprintf(report, sizeof report, "R = %d, G = %d, B = %d\n", n[0], n[1], n[2]);
        } else {
            std::string message = std::string("!invalid colour spec `") + spec +
                                  "', use one of: rgb:  hsv:  rgbi:  rgba:";
            // A long word is left out of the complaint, which keeps the message within 300
            // characters.
            if (message.size() > 300) message = "!invalid colour spec, use one of: rgb:  hsv:  rgbi:  rgba:";
            complain(message);
            return 0;
        }
        if (params.verbose >= 2) message_out(report);
        ri = nint(rr * 255), gi = nint(gg * 255), bi = nint(bb * 255), ai = nint(aa * 255);
    } else {
        // colour_lookup or the database load has already reported the failure, so nothing is added
        // here.
        if (!colour_lookup(text, &ri, &gi, &bi)) return 0;
        rr = ri * kByteToReal, gg = gi * kByteToReal, bb = bi * kByteToReal;
    }
    if (red) *red = ri;
    if (green) *green = gi;
    if (blue) *blue = bi;
    if (alpha) *alpha = ai;
    if (red_real) *red_real = rr;
    if (green_real) *green_real = gg;
    if (blue_real) *blue_real = bb;
    if (alpha_real) *alpha_real = aa;
    if (packed) *packed = pack(ri, gi, bi, ai);
    return 1;
}

// rgb must have room for three reals; it is left as it was when the word is refused.
int parse_colour_rgb(const char* spec, double* rgb) {
    return parse_colour(spec, nullptr, nullptr, nullptr, nullptr, &rgb[0], &rgb[1], &rgb[2],
                        nullptr, nullptr);
}

int parse_colour_ex(const char* spec, int* red, int* green, int* blue, double* red_real,
                    double* green_real, double* blue_real) {
    return parse_colour(spec, red, green, blue, nullptr, red_real, green_real, blue_real,
                        nullptr, nullptr);
}

int parse_colour_ints(const char* spec, int* red, int* green, int* blue) {
    return parse_colour(spec, red, green, blue, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr);
}

// ---------------------------------------------------------------------------
// The database.

// Words of a line or a name: split at single spaces, empty pieces dropped.
static StringList words_of(const std::string& text) { return str_split(" ", text, true); }

// 'from' skips the leading number words of a file line. The line "173 216 230 Light Blue" with
// from = 3 gives "lightblue", and so does the typed name "LightBlue" with from = 0.
static std::string key_of(const StringList& words, size_t from) {
    std::string key;
    for (size_t k = from; k < words.size(); ++k) key += str_lower(words[k]);
    return key;
}

// Joining without spaces makes the name a single word, which colour_panel needs when it puts the
// name into command lines. Through key_of the joined name still leads back to its entry.
static std::string display_name_of(const StringList& words, size_t from) {
    std::string name;
    for (size_t k = from; k < words.size(); ++k) name += words[k];
    return name;
}

// A whole word as a decimal integer.
static bool read_decimal(const std::string& word, int* out) {
    char* end = nullptr;
    long v = strtol(word.c_str(), &end, 10);
    // An empty word is tested separately because strtol then leaves end on the terminator, as it
    // does after a full number. The limit of a million keeps the narrowing to int exact, also when
    // strtol overflows and returns its extreme value.
    if (word.empty() || *end != 0 || v < -1000000 || v > 1000000) return false;
    *out = static_cast<int>(v);
    return true;
}

// The four tables describe the same entries and must be emptied together; attempted, loaded and
// last_random_name are kept.
static void clear_database() {
    colour_db.by_key.clear();
    colour_db.order.clear();
    colour_db.distinct.clear();
    colour_db.names_of.clear();
}

// The file is opened before the tables are cleared, so a path that cannot be opened leaves the
// present colours in place. After that, the first bad line ends the reading with false, and the
// entries before it stay in the tables. The loaded flag is left to the callers.
bool colour_db_read(const std::string& given_path) {
    std::string path = given_path;
    if (!str_ends_with(path, ".txt")) path += ".txt";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        complainf("couldn't open file `%s'", path.c_str());
        return false;
    }
    clear_database();
    char buffer[1024];
    int line_number = 0;
    bool ok = true;
    while (ok && fgets(buffer, sizeof buffer, f)) {
        ++line_number;
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        StringList words = words_of(line);
        // Blank lines, lines of a single word and '%' comment lines are skipped. The size test
        // comes first because words[0] must exist before its first character is read.
        if (words.size() < 2 || words[0][0] == '%') continue;
        ColourEntry entry;
        size_t name_from = 1;
        if (words[0][0] == '#') {
            int alpha = 0;
            // The name starts at word 1 in this form and at word 3 in the decimal form. An alpha
            // given here is read and dropped, as entries are stored opaque.
            if (!read_hex_colour(words[0].c_str(), &entry.red, &entry.green, &entry.blue,
                                 &alpha)) {
                ok = false;
                break;
            }
        } else {
            name_from = 3;
            if (words.size() < 4 || !read_decimal(words[0], &entry.red) ||
                !read_decimal(words[1], &entry.green) || !read_decimal(words[2], &entry.blue)) {
                ok = false;
                break;
            }
        }
        entry.name = display_name_of(words, name_from);
        std::string key = key_of(words, name_from);
        // Names that differ only in case or spacing share a key, so "Light Blue" after "lightblue"
        // counts as a duplicate and makes the read fail.
        if (colour_db.by_key.count(key)) {
            char text[300];
            snprintf(text, sizeof text, "colour `%.200s' already seen (line %d)",
                     entry.name.c_str(), line_number);
            complain(text);
            ok = false;
            break;
        }
        colour_db.by_key[key] = entry;
        colour_db.order.push_back(key);
        PackedColour value = pack(entry.red, entry.green, entry.blue, 255);
        // Only the first name of a value enters distinct; later synonyms go to names_of alone. Two
        // names for 190 190 190 therefore make one entry in distinct and two in names_of.
        auto& names = colour_db.names_of[value];
        if (names.empty()) colour_db.distinct.push_back(entry.name);
        names.push_back(entry.name);
    }
    fclose(f);
    if (ok && params.verbose >= 4) {
        for (const auto& [value, names] : colour_db.names_of) {
            printf("%x\n", value);
            for (const std::string& n : names) printf("%s \n", n.c_str());
        }
        printf("size is %zu\n", colour_db.distinct.size());
    }
    return ok;
}

// attempted is set before the read, so a missing or bad default file is read and reported once;
// later calls just return loaded.
bool colour_db_load() {
    if (!colour_db.attempted) {
        colour_db.attempted = true;
        if (colour_db_read(installation_home() + "/colours.txt"))
            colour_db.loaded = true;
        else
            complain("!colours database is missing or corrupted");
    }
    return colour_db.loaded;
}

bool colour_db_load_named(const char* name) {
    // Trying the default file first also sets attempted. Without that, the next colour_db_load
    // would read the default file and replace the named one. The named file takes the place of the
    // earlier colours and is not added to them.
    if (!colour_db.loaded) colour_db_load();
    if (!colour_db_read(installation_home() + "/" + name)) return false;
    colour_db.loaded = true;
    return true;
}

// Does not load the database; callers do that first. The pointer leads into by_key and is void
// after the next colour_db_read. Only the exact lower-case word "random" makes a draw, and with no
// colours loaded it is looked up like any other name.
const ColourEntry* colour_db_find(const char* word) {
    std::string name = word;
    if (name == "random" && !colour_db.distinct.empty()) {
        int pick = random_int(0, static_cast<int>(colour_db.distinct.size()));
        name = colour_db.distinct[pick];
        colour_db.last_random_name = name;
    }
    auto it = colour_db.by_key.find(key_of(words_of(name), 0));
    return it == colour_db.by_key.end() ? nullptr : &it->second;
}

// The three outputs are written without a null test, so they must be given, unlike those of
// parse_colour.
bool colour_lookup(const char* word, int* red, int* green, int* blue) {
    if (!colour_db_load()) return false;
    const ColourEntry* e = colour_db_find(word);
    if (!e) {
        complainf("!colour `%s' not found", word);
        return false;
    }
    *red = e->red, *green = e->green, *blue = e->blue;
    if (params.verbose >= 2) {
        char text[kMessageLimit];
        snprintf(text, sizeof text,
                 "colour `%.100s' can also be specified as `rgbi:%d/%d/%d',\n`#%02x%02x%02x' or "
                 "`rgb:%.2f/%.2f/%.2f'\n",
                 e->name.c_str(), e->red, e->green, e->blue, e->red, e->green, e->blue,
                 e->red / 255.0, e->green / 255.0, e->blue / 255.0);
        message_out(text);
    }
    return true;
}

// Compares squared distances in RGB, with the inputs as reals 0..1. For 0.4, 0.4, 0.4 black is at
// 0.48 and white at 1.08, so black is nearer. The strict comparison lets the earlier entry in the
// file win a tie, so synonyms give their first name. "none" comes from a loaded database without
// entries, "unknown" from one that did not load.
std::string colour_nearest_name(double r, double g, double b) {
    if (!colour_db_load()) return "unknown";
    std::string answer = "none";
    double bound = 1e9;
    for (const std::string& key : colour_db.order) {
        const ColourEntry& e = colour_db.by_key[key];
        double dr = e.red / 255.0 - r, dg = e.green / 255.0 - g, db = e.blue / 255.0 - b;
        double d = dr * dr + dg * dg + db * db;
        if (d < bound) {
            bound = d;
            answer = e.name;
        }
    }
    return answer;
}

// word and count serve only the trace output. Unlike the "random" colour word, this draw does not
// set last_random_name.
std::string colour_random_name(const char* word, int count) {
    colour_db_load();
    if (params.verbose >= 3) printf("`%s', %d\n", word, count);
    if (colour_db.distinct.empty()) return "unknown";
    return colour_db.distinct[random_int(0, static_cast<int>(colour_db.distinct.size()))];
}

// The output has the layout of the decimal lines that colour_db_read accepts, with one name for
// each distinct value.
void colour_print_all() {
    if (!colour_db_load()) return;
    for (const std::string& name : colour_db.distinct) {
        const ColourEntry* e = colour_db_find(name.c_str());
        if (!e) continue;
        char text[300];
        snprintf(text, sizeof text, "%d %d %d %.200s\n", e->red, e->green, e->blue,
                 name.c_str());
        message_out(text);
    }
}

// ---------------------------------------------------------------------------
// Conversions.

// x * 255 truncated; a NaN (from a NaN hue, saturation or value) gives 0
// instead of an undefined conversion.
static int truncated_byte(double x) {
    // Truncates and does not round: 0.5 gives 127 and 0.999 gives 254.
    double v = x * 255;
    if (!(v >= 0)) return 0;
    return v >= 255 ? 255 : static_cast<int>(v);
}

PackedColour hsv_to_rgb(double* red, double* green, double* blue, double hue, double saturation,
                        double value) {
    // The factor is applied before the limit to 1, so a factor above 1 strengthens pale colours
    // and leaves full ones unchanged. A result of 0 or less gives the grey of the value.
    double s = saturation * saturation_factor;
    double v = value < 0 ? 0 : value > 1 ? 1 : value;
    if (s > 1) s = 1;
    double r, g, b;
    if (s <= 0) {
        r = g = b = v;
    } else {
        // 7200 is twenty full turns, so adding it keeps the colour: -90 becomes 7110, which falls
        // in the same sector as 270.
        double h = hue < 0 ? hue + 7200 : hue;
        // An infinite or NaN hue counts as 0, since it could not be converted to a sector number.
        if (!std::isfinite(h)) h = 0;
        double hh = h * 0.01666666;
        // Only a hue below -7200 is still negative here; floor then keeps f between 0 and 1, where
        // trunc would make it negative.
        double whole = std::floor(hh);
        if (hh >= 0) whole = std::trunc(hh);
        double f = hh - whole;
        int sector = static_cast<int>(fmod_positive(whole, 6.0));
        // In each sector one component stays at v, one at p, and the third falls along q or rises
        // along t. Hue 90 at full saturation and value is halfway through sector 1: red is q,
        // about 0.5, green 1 and blue 0.
        double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (sector) {
            case 0: r = v, g = t, b = p; break;
            case 1: r = q, g = v, b = p; break;
            case 2: r = p, g = v, b = t; break;
            case 3: r = p, g = q, b = v; break;
            case 4: r = t, g = p, b = v; break;
            default: r = v, g = p, b = q; break;
        }
    }
    if (red) *red = r;
    if (green) *green = g;
    if (blue) *blue = b;
    return pack(truncated_byte(r), truncated_byte(g), truncated_byte(b), 255);
}

// The hue comes out in degrees from 0 up to 360, and a grey gets hue 0. For 1, 0.5, 0 the largest
// is red and d is 1, so the hue is 60 * 0.5 = 30 with saturation and value 1. The added 360 keeps
// the red case positive: 1, 0, 0.5 gives -30 + 360 = 330.
void rgb_to_hsv(double* hue, double* saturation, double* value, double r, double g, double b) {
    double m = std::fmax(r, std::fmax(g, b));
    double n = std::fmin(r, std::fmin(g, b));
    double d = m - n;
    double h = 0;
    if (m != n) {
        if (r == m)
            h = std::fmod(60 * (g - b) / d + 360, 360);
        else if (g == m)
            h = std::fmod(60 * (b - r) / d + 120, 360);
        else
            h = std::fmod(60 * (r - g) / d + 240, 360);
    }
    if (hue) *hue = h;
    // Black has no largest component to divide by, so its saturation is set to 0.
    if (saturation) *saturation = m == 0 ? 0 : d / m;
    if (value) *value = m;
}

void rgb_from_packed(PackedColour word, double* red, double* green, double* blue) {
    if (red) *red = (word & 255) * kByteToReal;
    if (green) *green = ((word >> 8) & 255) * kByteToReal;
    if (blue) *blue = ((word >> 16) & 255) * kByteToReal;
}

// ---------------------------------------------------------------------------
// Component hues.

bool hue_refresh_allowed() {
    // Bits 0x1 and 0x800000 ask for scmode 2, bit 0x2 asks for ccmode 2, and bit 0x8 asks for
    // both. With none of them set, a single component is enough.
    uint32_t f = draw_state.show_flags;
    if ((f & (0x1 | 0x8 | 0x800000)) && params.scmode != 2) return false;
    if ((f & (0x2 | 0x8)) && params.ccmode != 2) return false;
    return arena.component_count > 0;
}

void spread_hues_into_components() {
    for (int i = 0; i < arena.component_count; ++i) {
        double* rgb = arena.components[i].rgb;
        // Overwrites the stored colour of each component. With hstart 0 and hincr 120 the first
        // three get hues 0, 120 and 240; hues past 360 are passed on as they are.
        colour_function(&rgb[0], &rgb[1], &rgb[2], params.hstart + i * params.hincr,
                        params.saturation, params.value);
    }
}

void auto_colour_components(bool force) {
    if (arena.component_count < 1) return;
    if (!force && !hue_refresh_allowed()) return;
    spread_hues_into_components();
}

void assign_background_colour(const char* value_word) {
    // A word that cannot be read is reported by parse_colour and leaves the old background.
    PackedColour packed = 0;
    if (parse_colour(value_word, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, &packed))
        params.background = packed;
}

// ---------------------------------------------------------------------------
// The colour chooser scene.

void colour_panel() {
    // Builds the scene through command lines, so their order counts: the old scene and selections
    // go first, the alias is defined before any action names it, and selecting is switched on when
    // all actions exist.
    colour_db_load();
    execute_line(std::string("delete all"));
    execute_line(std::string("new = false"));
    execute_line(std::string("select init"));
    execute_line(std::string("alias ~clickOnColour nop"));
    bool trace = params.Debug || params.verbose >= 4;
    std::unordered_map<PackedColour, std::string> seen;
    int i = 0;
    for (const std::string& name : colour_db.distinct) {
        const ColourEntry* e = colour_db_find(name.c_str());
        if (!e) continue;
        PackedColour value = pack(e->red, e->green, e->blue, 255);
        if (seen.count(value)) {
            printf("\n\n*** colour %s already seen as %s\n", name.c_str(), seen[value].c_str());
            continue;
        }
        seen[value] = name;
        if (trace) printf("%s ", name.c_str());
        char pos[120];
        // Maps each component from 0..255 to -10..10, so black lies in one corner of a cube, white
        // in the opposite one and greys on the diagonal between them.
        snprintf(pos, sizeof pos, "%.6f %.6f %.6f", e->red / 255.0 * 20 - 10,
                 e->green / 255.0 * 20 - 10, e->blue / 255.0 * 20 - 10);
        execute_line("block colour " + name);
        execute_line("block create " + name + " at " + pos + " size  .4 .4 .4 \n");
        execute_line(std::string("unknot 3 .1"));
        execute_line(std::string("translate ") + pos + " last");
        std::string rgb = std::to_string(e->red) + " " + std::to_string(e->green) + " " +
                          std::to_string(e->blue);
        std::string info = name + " " + rgb;
        message_out(info + "\n");
        // For red as entry 0 this gives: select action 0 "red 255 0 0" "~clickOnColour 255 0 0
        // red". i advances only for colours that are drawn, so the action numbers have no gaps.
        std::string action = "select action " + std::to_string(i) + " \"" + info +
                             "\" \"~clickOnColour " + rgb + " " + name + "\"";
        message_out(action + "\n");
        execute_line(action);
        ++i;
    }
    if (trace) printf("\n");
    execute_line(std::string("select on"));
    execute_line(std::string("sradius = 0.1"));
    execute_line(std::string("txt on"));
    execute_line(std::string("mode s"));
}
