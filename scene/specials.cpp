/*
 * Turns the words of `special`, `show` and `3dop` into changes of one shared object, `specials`.
 * Mode words pass through special_mode_bit, which finds a bit, and set_special_mode, which applies
 * it to the flags word; option words pass through threedop_option, which writes a field or hands
 * the work to a drawing module. Both report a change through params.dirty. The defaults are run as
 * option lines too, so they meet the same checks as typed input. The register functions connect
 * the commands and give other modules access to the flags and the gravity vector.
 */
#include "scene/specials.h"

#include <GL/freeglut.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/relax.h"
#include "render/draw.h"
#include "render/extras.h"
#include "render/geometry_sink.h"
#include "render/stereo.h"
#include "render/tube.h"
#include "scene/backdrop.h"
#include "scene/extras_pass.h"

// Must stay at one address for the whole run: register_specials_commands stores a pointer to its
// flags in draw_state.
SpecialsState specials;

namespace {

// A bit of 0 marks a word that is recognised but stands for no extra. Names may share a bit:
// `frames` and `fps` both give kSpecialFrames.
struct ModeKeyword {
    const char* name;
    uint32_t bit;
};

// The order is part of the command language: an earlier keyword shadows a
// later one for a shared prefix, so "c" is `command`, "ro" `rotors` and
// "a" `attitude`.
constexpr ModeKeyword kModeKeywords[] = {
    {"spin", kSpecialSpin},
    {"labels", kSpecialLabels},
    {"faxes", kSpecialFixedAxes},
    {"command", 0},
    {"attitude", kSpecialAttitude},
    {"xings", kSpecialXings},
    {"monitor", kSpecialMonitor},
    {"worms", kSpecialWorms},
    {"axes", kSpecialAxes},
    {"backdrop", kSpecialBackdrop},
    {"vwts", 0},
    {"splines", kSpecialSplines},
    {"sphere", kSpecialSphere},
    {"grid", kSpecialGrid},
    {"bgimage", kSpecialBackgroundImage},
    {"rotors", kSpecialRotors},
    {"bfacf", kSpecialLatticeSites},
    {"energy", kSpecialEnergy},
    {"euler", kSpecialEuler},
    {"lenrat", kSpecialLengthRatio},
    {"tholders", kSpecialTangleHolders},
    {"rog", kSpecialGyration},
    {"cofmass", kSpecialCentreOfMass},
    {"frames", kSpecialFrames},
    {"fps", kSpecialFrames},
    {"iters", kSpecialIterations},
    {"ips", kSpecialIterations},
    {"cpanel", kSpecialPanel},
    {"orientation", kSpecialOrientation},
    {"swrithe", kSpecialWrithe},
    {"acn", kSpecialWrithe},
    {"skybox", kSpecialSkyBox},
    {"clipplane", kSpecialClipPlane},
};

// The integer and real value of a word, as the interpreter would give them.
int int_of(const char* word) {
    // Both results start at 0, so a word for which parse_value stores nothing reads as 0.
    int i = 0;
    double r = 0;
    parse_value(word, &i, &r);
    return i;
}

double real_of(const char* word) {
    int i = 0;
    double r = 0;
    parse_value(word, &i, &r);
    return r;
}

void mark_dirty() { params.dirty = 1; }

// Installed as a hook of the relaxation code, which thus gets the current vector at each call and
// needs no notice when `3dop gravity` changes it.
void gravity_direction(double out[3]) {
    for (int k = 0; k < 3; k++) out[k] = specials.gravity[k];
}

}  // namespace

// Scans the table from the top and stops at the first match, which is what makes the table order
// binding. The outputs are cleared first, so they are valid even when nothing matches; either
// pointer may be null. A result of 0 covers both an unknown word and a known word without a bit.
uint32_t special_mode_bit(const char* keyword, bool* removed, bool* sky_box) {
    if (removed) *removed = false;
    if (sky_box) *sky_box = false;
    for (const ModeKeyword& k : kModeKeywords) {
        if (!abbrev_match(keyword, k.name)) continue;
        // Compared by name because the bit cannot tell: `vwts` has bit 0 as well.
        if (removed && std::strcmp(k.name, "command") == 0) *removed = true;
        if (sky_box && k.bit == kSpecialSkyBox) *sky_box = true;
        return k.bit;
    }
    return 0;
}

// The first character chooses the action and is skipped before the keyword lookup. With flags 0x3
// (labels and axes), "~axes" gives 0x1, "+grid" gives 0x7, "-labels" gives 0x2 and plain "grid"
// gives 0x4.
void set_special_mode(const char* word, const char*, int count) {
    if (params.Debug) message_printf(">%s< %d\n", word, count);
    enum { kAlone, kToggle, kOn, kOff } action = kAlone;
    const char* keyword = word;
    switch (word[0]) {
        case '!':
        case '~': action = kToggle; keyword = word + 1; break;
        case '+': action = kOn; keyword = word + 1; break;
        case '-': action = kOff; keyword = word + 1; break;
        case '.': message_printf("%d\n", static_cast<int>(specials.flags)); return;
        default: specials.flags = 0; break;
    }
    bool removed = false, sky_box = false;
    const uint32_t bit = special_mode_bit(keyword, &removed, &sky_box);
    if (removed) {
        message_out("option `command' has been removed\n");
        return;
    }
    // The load comes before the bit is applied, so a sky box that cannot be loaded is never
    // switched on here.
    if (sky_box && !load_sky_box()) return;
    switch (action) {
        case kToggle: specials.flags ^= bit; break;
        case kOn: specials.flags |= bit; break;
        case kOff: specials.flags &= ~bit; break;
        case kAlone: specials.flags = bit; break;
    }
    if (params.Debug) message_printf("special mode: 0x%x.\n", specials.flags);
    // Compared with the word seen last, not with a copy taken on entry, so a change made
    // elsewhere, as by the `sphere` command, is also noticed here. Repeating a mode that is
    // already in force asks for no redraw.
    if (specials.flags != specials.last_seen) mark_dirty();
    specials.last_seen = specials.flags;
}

// ---------------------------------------------------------------------------
// `3dop`

namespace {

// A colour argument: one colour word when it is the only word after the
// option, else three numbers H S V through the colour model. Always opaque.
bool colour_argument(int count, const char* const* w, PackedColour* out) {
    int r = 0, g = 0, b = 0;
    if (count == 2) {
        // A word that does not parse returns before *out is written. Packing puts red in the low
        // byte and full alpha in the top one: r = 255, g = 204, b = 153 gives 0xFF99CCFF.
        if (!parse_colour_ex(w[1], &r, &g, &b, nullptr, nullptr, nullptr)) return false;
        *out = static_cast<PackedColour>(r) | static_cast<PackedColour>(g) << 8 |
               static_cast<PackedColour>(b) << 16 | 0xFF000000u;
        return true;
    }
    // Stands in for missing numbers, so that W is not read past COUNT.
    const char* empty = "";
    double h = real_of(count > 1 ? w[1] : empty), s = real_of(count > 2 ? w[2] : empty),
           v = real_of(count > 3 ? w[3] : empty);
    *out = colour_function(nullptr, nullptr, nullptr, h, s, v) | 0xFF000000u;
    return true;
}

// Ties an option name to a member of SpecialsState, so one branch of threedop_option can store all
// these colours.
struct ColourOption {
    const char* name;
    PackedColour SpecialsState::*field;
};

// Names are compared whole and with case: `colg` and `colG`, or `cold` and `colD`, are different
// colours. A new colour option needs a row here and a field in SpecialsState.
constexpr ColourOption kColourOptions[] = {
    {"colx", &SpecialsState::colx}, {"coly", &SpecialsState::coly},
    {"colz", &SpecialsState::colz}, {"colg", &SpecialsState::colg},
    {"colG", &SpecialsState::colG}, {"cole", &SpecialsState::cole},
    {"cols", &SpecialsState::cols}, {"colt", &SpecialsState::colt},
    {"colp", &SpecialsState::colp}, {"cola", &SpecialsState::cola},
    {"colb", &SpecialsState::colb}, {"colc", &SpecialsState::colc},
    {"cold", &SpecialsState::cold}, {"colD", &SpecialsState::colD},
    {"colF", &SpecialsState::colF}, {"colus", &SpecialsState::colus},
    {"colo", &SpecialsState::colo},
};

// `3dop point` and `3dop line`: size or width, and smoothing.
void point_or_line_option(bool line, int count, const char* const* w) {
    // The calls below change the state of the current GL context, so the view's context must be
    // current first. The caller has already checked that graphics are enabled.
    make_view_current();
    const char* sub = count > 1 ? w[1] : "";
    // The `line` words must be written in full, while the `point` words may be abbreviated.
    const bool size_word = line ? std::strcmp(sub, "width") == 0 : abbrev_match(sub, "size");
    const bool smooth_word = line ? std::strcmp(sub, "smooth") == 0 : abbrev_match(sub, "smooth");
    if (size_word && count == 3) {
        // atof gives 0 for text that is not a number, so the test for a positive value refuses
        // such text too.
        double v = std::atof(w[2]);
        if (v <= 0) {
            complainf_double(line ? "!line width must be positive, not something like %f"
                                  : "!point size must be positive, not something like %f",
                             v);
            return;
        }
        if (line) {
            glLineWidth(static_cast<float>(v));
            // The width is also remembered here, unlike the point size, which goes to GL alone.
            specials.overlay_line_width = v;
            message_printf("line width set to %f\n", v);
        } else {
            glPointSize(static_cast<float>(v));
            message_printf("point size set to %f\n", v);
        }
    } else if (smooth_word && count == 3) {
        const bool on = int_of(w[2]) != 0;
        const GLenum cap = line ? GL_LINE_SMOOTH : GL_POINT_SMOOTH;
        if (on)
            glEnable(cap);
        else
            glDisable(cap);
        message_printf("%s antialiasing %s", line ? "line" : "point", on ? "enabled\n" : "disabled\n");
    } else {
        // Also reached by a known word with the wrong number of arguments, such as `3dop line
        // width` without a value.
        complainf("!unrecognized options `%s'", sub);
        return;
    }
    mark_dirty();
}

}  // namespace

// W[0] is the option and W[1] to W[n] are its arguments. A branch that runs to the end of the
// chain marks the scene dirty; queries and refusals return before that, and so do `point`, `line`,
// `oshape` and `bgimage`, which leave the rest to the function they call.
void threedop_option(int count, const char* const* w) {
    if (count < 1) {
        complainf("!unknown option `%s'", "");
        return;
    }
    const std::string option = w[0];
    const int n = count - 1;   // words after the option
    // Gives an empty word past the end, so branches may ask for an argument without checking the
    // count first.
    auto arg = [&](int k) { return k <= n ? w[k] : ""; };

    if (option == "axes" || option == "axis") {
        if (n != 3) {
            complain("needs three labels");
            return;
        }
        for (int k = 0; k < 3; k++) specials.axis_labels[k] = w[k + 1];
    } else if (option == "font") {
        specials.font = int_of(arg(1));
    } else if (option == "ascale") {
        specials.axis_length = real_of(arg(1));
    } else if (option.rfind("col", 0) == 0) {
        // Any option starting with "col" ends up in this branch, so a misspelt colour name is
        // refused here.
        const ColourOption* found = nullptr;
        for (const ColourOption& c : kColourOptions)
            if (option == c.name) found = &c;
        if (!found) {
            complainf("!unknown option `%s'", option.c_str());
            return;
        }
        // Parsed into a local first, so that a bad colour leaves the old one in place.
        PackedColour colour = 0;
        if (!colour_argument(count, w, &colour)) return;
        specials.*(found->field) = colour;
        // The points colour is held twice; both copies must change together.
        if (option == "colp") extras.points_colour = colour;   // the display pass's points
    } else if (option == "oscale" || option == "ooffset") {
        // Without a value the option is a query: it prints the number and leaves the scene
        // unmarked.
        double& value = option == "oscale" ? specials.arrow_scale : specials.arrow_offset;
        if (n < 1) {
            message_printf("%f\n", value);
            return;
        }
        value = real_of(arg(1));
    } else if (option == "ostep" || option == "ostart") {
        // At least one bead between arrows; the first arrow on the range.
        const bool step = option == "ostep";
        int& value = step ? specials.arrow_step : specials.arrow_start;
        if (n < 1) {
            message_printf("%d\n", value);
            return;
        }
        const int v = int_of(arg(1));
        // `ostep 0` stores 1 and `ostart -3` stores 0; larger values are kept as given.
        value = step ? (v < 2 ? 1 : v) : (v < 0 ? 0 : v);
    } else if (option == "oshape") {
        if (n != 1) {
            complain("!oshape needs one file name");
            return;
        }
        std::string name = w[1];
        // The length test comes first because size() is unsigned and size() - 4 would wrap for a
        // shorter name. "arrow" becomes "arrow.txt", while "arrow.txt" is left alone.
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".txt") != 0) name += ".txt";
        load_arrow_shape(name.c_str());
        return;   // the loader marks the scene dirty when it took the shape
    } else if (option == "anagtex") {
        // The presence of an argument decides, not its value; the bare option switches the texture
        // off, which is how set_3dop_defaults uses it.
        specials.anaglyph_texture = n >= 1;
        message_out(specials.anaglyph_texture ? "on\n" : "off\n");
    } else if (option == "gravity" || option == "grav") {
        if (n != 3) {
            message_printf("gravity direction: (%f, %f, %f)\n", specials.gravity[0],
                           specials.gravity[1], specials.gravity[2]);
            return;
        }
        double g[3] = {real_of(w[1]), real_of(w[2]), real_of(w[3])};
        // Stored as a unit vector: `gravity 0 -2 0` has length 2 and becomes (0, -1, 0). A zero
        // vector has no direction and would divide by zero, so it is refused and the old one
        // stays.
        double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        if (length == 0) {
            complain("!the gravity direction must not be the zero vector");
            return;
        }
        for (int k = 0; k < 3; k++) specials.gravity[k] = g[k] / length;
    } else if (option == "ipos") {
        if (n < 2) {
            complain("!ipos needs the window position X Y [and the depth D]");
            return;
        }
        specials.info_position[0] = real_of(w[1]);
        specials.info_position[1] = real_of(w[2]);
        // The depth may be left out and is then 0.1, the same as the default.
        specials.info_position[2] = n >= 3 ? real_of(w[3]) : 0.1;
    } else if (option == "point" || option == "line") {
        if (!graphics_enabled()) return;
        point_or_line_option(option == "line", count, w);
        return;
    } else if (abbrev_match(option.c_str(), "bgimage")) {
        if (!graphics_enabled()) return;
        // Passes only the words after the option, with a count to match.
        bgimage_command(n, w + 1);
        return;
    } else if (option == "bead") {
        if (!graphics_enabled()) return;
        draw_bead_sphere_list(int_of(arg(1)), int_of(arg(2)));
    } else if (option == "maxnseg") {
        set_max_nseg(int_of(arg(1)));
    } else if (option == "maxncur") {
        set_max_ncur(int_of(arg(1)));
    } else if (option == "ochmax") {
        specials.open_hue_max = real_of(arg(1));
        // The drawing code keeps its own integer copy, cut towards zero: 254.9 is stored there as
        // 254.
        draw_state.open_curve_hue_max = static_cast<int>(specials.open_hue_max);
        message_printf("open component hue maximum set to %f\n", specials.open_hue_max);
    } else if (option == "shadow") {
        extras.shadow_component = int_of(arg(1));
    } else {
        complainf("!unknown option `%s'", option.c_str());
        return;
    }
    mark_dirty();
}

// Runs one option line as `3dop` would.
static void run_option(const std::vector<const char*>& words) {
    threedop_option(static_cast<int>(words.size()), words.data());
}

// ANAGLYPH picks grey or coloured values by argument, without asking for the current mode. The
// order matters little except for the silent part, which must enclose the options that print a
// confirmation.
void set_3dop_defaults(int anaglyph) {
    run_option({"axes", "x", "y", "z"});
    run_option({"ascale", "8.0"});
    run_option({"font", "4"});
    // Saved and put back at the end, so a caller that was already silent stays so. `anagtex` and
    // `ochmax` print even when they set a value.
    const int32_t silent = params.silent;
    params.silent = 1;
    run_option({"anagtex"});
    run_option({"ochmax", "254.0"});
    const bool grey = anaglyph != 0;
    const char* field_colour = grey ? "x999999" : "xffff00";
    if (grey) {
        run_option({"cola", "xffcccccc"});
        run_option({"colb", "xff666666"});
        run_option({"colc", "xffcccccc"});
        run_option({"cold", "xffcccccc"});
    } else {
        run_option({"cola", "xffffcc99"});
        run_option({"colb", "xff336699"});
        run_option({"colc", "xffffcc99"});
        run_option({"cold", "xff99ccff"});
        run_option({"colD", "xffffffff"});
    }
    run_option({"colF", field_colour});
    // Three numbers go through the colour model as H, S and V. The grey variant keeps H and V but
    // sets S to 0, which takes the hue out.
    run_option({"colx", "0", grey ? "0" : ".5", "1"});
    run_option({"coly", "60", grey ? "0" : ".5", "1"});
    run_option({"colz", "120", grey ? "0" : ".5", "1"});
    run_option({"colg", "33", grey ? "0" : ".7", "1"});
    run_option({"colG", "33", "0", "1"});
    run_option({"cole", "33", grey ? "0" : ".3", "1"});
    run_option({"colt", "xffffff"});
    run_option({"colF", field_colour});
    // A single word is parsed as a colour, so this "0" is not a hue.
    run_option({"colo", "0"});
    run_option({"gravity", "0", "-1", "0"});
    run_option({"ipos", "10.0", "10.0", ".1"});
    run_option({"ostep", "20"});
    run_option({"ostart", "3"});
    run_option({"oscale", "1.0"});
    run_option({"ooffset", "0.1"});
    run_option({"colp", "#fff"});
    run_option({"cols", "xffffffff"});
    params.silent = silent;
}

// Without graphics nothing changes, not even the stored colours and width. Grey follows the
// anaglyph mode in force at the time of the call.
void reset_overlay_line_style() {
    if (!graphics_enabled()) return;
    const bool grey = anaglyph_mode_on();
    // Packed with red lowest: 0xFF884422 is red 0x22, green 0x44, blue 0x88, opaque.
    const PackedColour lower = grey ? 0xFF555555 : 0xFF884422;
    const PackedColour upper = grey ? 0xFF292929 : 0xFF330033;
    backdrop.colours[0] = backdrop.colours[1] = lower;
    backdrop.colours[2] = backdrop.colours[3] = upper;
    specials.overlay_line_width = 1.0;
    make_view_current();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
}

// ---------------------------------------------------------------------------
// Commands

static void show_command(COMMAND_ARGS) {
    if (nargs < 1) {
        static const char* const kUsage[] = {
            "\n",
            "Usage:\n",
            "  show -push | -pop\n",
            "  show MODE1 MODE2 MODE3 ...\n",
            "  where the modes can be one or more of the following:\n",
            "  labels axes backdrop sphere grid bfacf energy euler\n",
            "  rog cofmass fps ips orientation acn vpo clipplane\n",
            "  abbreviations are allowed, prepend ~ or ! to toggle that mode\n",
            "  or + or - to turn that mode on / off\n",
        };
        for (const char* line : kUsage) message_out(line);
        return;
    }
    // Taking all words that start with "-p" hides no mode, because no keyword begins with p. There
    // is one saved copy, not a stack: a second -push overwrites the first.
    if (std::strncmp(words[1], "-p", 2) == 0) {
        if (std::strcmp(words[1], "-push") == 0)
            specials.pushed = specials.flags;
        else if (std::strcmp(words[1], "-pop") == 0)
            specials.flags = specials.pushed;
        else
            complainf("unknown option `%s'", words[1]);
        return;
    }
    // The whole word as a number: what a peer program sends to mirror its
    // extras.
    if (std::strcmp(words[1], "set") == 0 && nargs == 2) {
        // `words` counts the command itself as word 0, whereas `kinds`, `ivals` and `rvals` start
        // at the first argument. Hence kinds[1] and ivals[1] describe words[2].
        if (!(kinds[1] & kKindInteger)) {
            complainf("!show set needs the extras word as a whole number, not `%s'", words[2]);
            return;
        }
        // Replaces the whole word unfiltered, so it can also set bits that have no keyword, such
        // as kSpecialZooLines.
        specials.flags = static_cast<uint32_t>(ivals[1]);
        if (specials.flags != specials.last_seen) mark_dirty();
        specials.last_seen = specials.flags;
        return;
    }
    // The first word goes in as typed, so without a prefix it replaces the current set; the words
    // after it add to that. `show axes grid` first gives 0x2, then "+grid" makes it 0x6.
    set_special_mode(words[1], words[2], nargs);
    for (int k = 2; k <= nargs; k++) {
        // The cast is needed because isalpha is undefined for negative char values. Words that
        // bring their own prefix are passed on unchanged.
        if (std::isalpha(static_cast<unsigned char>(words[k][0]))) {
            std::string word = std::string("+") + words[k];
            set_special_mode(word.c_str(), "", nargs);
        } else {
            set_special_mode(words[k], "", nargs);
        }
    }
}

static void special_command(COMMAND_ARGS) {
    if (nargs == 2 && std::strcmp(words[1], "grz") == 0) {
        specials.grz = rvals[1];
        message_printf("grz set to %f\n", specials.grz);
        mark_dirty();
        return;
    }
    // Only the first word acts here; a list of modes needs `show`.
    set_special_mode(nargs >= 1 ? words[1] : "", nargs >= 2 ? words[2] : "", nargs);
}

static void threedop_command(COMMAND_ARGS) {
    std::vector<const char*> list;
    // Drops the command word, so the option name lands at index 0 as threedop_option expects.
    for (int k = 1; k <= nargs; k++) list.push_back(words[k]);
    threedop_option(nargs, list.data());
}

void register_specials_commands() {
    // From here on the relaxation and drawing code reach the settings through these pointers, and
    // later changes show there without another call.
    relax_hooks.gravity_direction = gravity_direction;
    draw_state.special_mode_flags = &specials.flags;
    extras.view_direction_hook = [](const double* direction) { sink.normal(direction); };
    register_command("special,spec,spe", special_command);
    register_command("show", show_command);
}

void register_3dop_command() { register_command("3dop,3doptions,set", threedop_command); }
