// The `celtic` command: every operation of the Celtic designer by keyword.
#include <cmath>
#include <map>
#include <strings.h>

#include "construct/celtic.h"
#include "construct/celtic_mesh.h"
#include "construct/external_constructors.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/native_file.h"
#include "model/reset_hooks.h"
#include "model/save.h"

namespace {

// The layers of the editor by the letters of `celtic show`.
const std::map<char, uint32_t> kCelticShowLetters = {{'p', 1}, {'s', 2},  {'t', 4}, {'b', 8},
                                                     {'i', 16}, {'k', 32}, {'n', 64}};

// Keywords in the order they are matched by abbreviation; the mesh words
// are matched whole, in any case, and `reset` and `init` must be whole.
enum Keyword {
    kGrid, kCgrid, kDiagram, kCopy, kDual, kRotate, kTranslate, kScale, kSproject, kRandom, kAuto, kShow,
    kClear, kBorder, kMesh, kInfo, kInside, kOutside, kPinside, kPoutside, kSmallest, kNonugatories,
    kColour, kLegacy, kClick, kDebug, kReset, kUnknown
};

// One accepted spelling and the operation it selects; several spellings may share an operation, as
// colour and color do.
struct KeywordEntry {
    const char* word;
    Keyword keyword;
};
// The order of the rows matters: the search stops at the first match, so an abbreviation that fits
// several words goes to the earliest one. A new row placed above an old one can therefore take
// over its short forms.
constexpr KeywordEntry kKeywords[] = {
    {"grid", kGrid},          {"cgrid", kCgrid},     {"diagram", kDiagram},   {"copy", kCopy},
    {"dual", kDual},          {"rotate", kRotate},   {"translate", kTranslate}, {"scale", kScale},
    {"sproject", kSproject},  {"random", kRandom},   {"auto", kAuto},         {"show", kShow},
    {"clear", kClear},        {"border", kBorder},   {"box", kMesh},          {"star", kMesh},
    {"voxel", kMesh},         {"Penrose", kMesh},    {"Ammann", kMesh},       {"tube", kMesh},
    {"Image", kMesh},         {"info", kInfo},       {"inside", kInside},     {"outside", kOutside},
    {"pinside", kPinside},    {"poutside", kPoutside}, {"smallest", kSmallest}, {"nonugatories", kNonugatories},
    {"colour", kColour},      {"color", kColour},    {"legacy", kLegacy},     {"click", kClick},
    {"debug", kDebug},        {"reset", kReset},     {"init", kReset},
};

// Walks the table from the top with the comparison that suits each row, and returns kUnknown when
// nothing fits, which the command answers with a complaint.
Keyword find_keyword(const char* word) {
    for (const KeywordEntry& k : kKeywords) {
        const bool match = k.keyword == kMesh    ? strcasecmp(word, k.word) == 0
                           : k.keyword == kReset ? std::string(word) == k.word
                                                 : abbrev_match(word, k.word);
        if (match) return k.keyword;
    }
    return kUnknown;
}

// Adds up the layer bits in a local mask and stores it only after the last letter, so one unknown
// letter leaves the display as it was. For example "pst" gives 1 + 2 + 4 = 7; a repeated letter
// changes nothing, because the bits are combined with OR.
void set_show(const char* word) {
    uint32_t show = 0;
    for (const char* c = word; *c; ++c) {
        auto it = kCelticShowLetters.find(*c);
        if (it == kCelticShowLetters.end()) {
            message_printf("unknown value `%c'\n", *c);
            return;
        }
        show |= it->second;
    }
    celtic.show = show;
}

// Builds a mesh with verbose set to 0, by the built-in method or by the external constructor as
// celtic.legacy selects. The value saved on entry has to be put back on the way out, so an early
// return added between the two would leave the program quiet.
void generated_mesh(const char* w1, const char* w2, const int* a, const double* r) {
    const int32_t saved_verbose = params.verbose;
    params.verbose = 0;
    if (!celtic.legacy) {
        message_out("using new method\n");
        mesh_command({a[1], a[2], a[3], a[4]});
    } else {
        message_out("using legacy method\n");
        // Words go to the constructor as words: nothing typed is pasted
        // into a command line.
        std::vector<std::string> args = {std::to_string(kCelticGridCheckNumber), w1, w2};
        // Formats the four values as reals, so 3 is passed as "3.000000"; the first value
        // therefore goes over twice, once as the typed word w2 and once as a number.
        for (int k = 1; k <= 4; ++k) args.push_back(format_text("%f", r[k]));
        run_constructor("celtic", "CelticGrid", args);
    }
    // Restored before the copy, which therefore runs with the caller's own setting.
    params.verbose = saved_verbose;
    // Outside the editor the new design goes straight into the arena.
    if (!(celtic.page_shown && celtic.page_shown())) execute_line(std::string("celt copy"));
}

}  // namespace

// celtic KEYWORD [VALUES...]
static void celtic_command(COMMAND_ARGS) {
    // The arrays are offset by one: words[1] is the keyword and words[2] the first value, which is
    // also a[1] and r[1]. The count n includes the keyword, so `celtic grid 6 4` has n = 3, a[1] =
    // 6 and a[2] = 4, and n - 1 is the number of values.
    CelticDesigner& d = celtic;
    const char* w1 = words[1];
    const char* w2 = words[2];
    const int n = nargs;
    const int* a = ivals;      // a[1] is the first value after the keyword
    const double* r = rvals;
    const Keyword keyword = find_keyword(w1);
    // The selections' side comes from the keyword matched, so that their
    // shortest abbreviations ("o", "p") work too.
    const char side = keyword == kInside || keyword == kPinside ? 'i' : 'o';
    switch (keyword) {
        case kGrid:
        case kCgrid: {
            const uint32_t layout = keyword == kCgrid ? kCelticCirc : kCelticRect;
            const int32_t ncols = n < 2 ? d.rect_ncols : a[1];
            // A single size serves for both directions, so `celtic grid 5` asks for 5 by 5. An
            // inner radius that was not typed becomes 4.0, and n goes along to tell how much was
            // typed.
            celtic_make_grid(ncols, n < 3 ? ncols : a[2], layout, n, n >= 4 ? r[3] : 4.0, r[4]);
            break;
        }
        case kDiagram:
            // Traces on request, whatever auto_trace says; the null pointers mean that the two
            // counts are not wanted here.
            celtic_trace_paths(nullptr, nullptr);
            post_view_redisplay();
            break;
        case kCopy: celtic_copy_to_arena(); break;
        case kDual: celtic_dual(); break;
        case kRotate: celtic_rotate_grid(r[1]); break;
        case kTranslate: celtic_translate_grid(r[1], r[2]); break;
        // The count of values goes along so that one scale factor can be told from two or three.
        case kScale: celtic_scale_grid(n - 1, r[1], r[2], r[3]); break;
        case kSproject: celtic_sproject(n - 1, r[1]); break;
        // Here the first value is a word, so the number that follows it is r[2].
        case kRandom: celtic_random(w2, n - 1, r[2]); break;
        case kAuto: d.auto_trace = a[1]; break;
        case kShow:
            if (n == 1) break;
            // An integer is taken as the mask itself, other words as layer letters: 43 = 1 + 2 + 8
            // + 32 shows the same layers as "psbk".
            if (n == 2 && (kinds[1] & kKindInteger)) d.show = static_cast<uint32_t>(a[1]);
            else set_show(w2);
            break;
        case kClear: celtic_clear(w2); break;
        case kBorder: celtic_border(a[1], a[2], a[3], n - 1, r[4]); break;
        case kMesh: generated_mesh(w1, w2, a, r); break;
        case kInfo: break;
        case kInside:
        case kOutside:
            // The on/off switch is the last word, so its slot moves with the form: a[3] after two
            // radii, a[5] when a centre follows them. The short form is centred on the origin, and
            // any other count prints the usage and selects nothing.
            if (n == 4) celtic_select_annulus(side, a[3], r[1], r[2], 0, 0);
            else if (n == 6) celtic_select_annulus(side, a[5], r[1], r[2], r[3], r[4]);
            else {
                message_out("usage: celtic inside|outside RADMIN RADMAX on|off\n");
                message_out("       celtic inside|outside RADMIN RADMAX XCEN YCEN on|off\n");
            }
            break;
        case kPinside:
        case kPoutside:
            if (n == 5) {
                // The short form gives the direction as an angle in degrees, turned here into a
                // unit vector: 0 becomes (1, 0) and 90 becomes (0, 1) up to rounding. The long
                // form passes its direction on as typed.
                const double angle = r[3] * M_PI / 180;
                celtic_select_halfplane(side, a[4], r[1], r[2], std::cos(angle), std::sin(angle));
            } else if (n == 6) {
                celtic_select_halfplane(side, a[5], r[1], r[2], r[3], r[4]);
            } else {
                message_out("usage: celtic pinside|poutside XCEN YCEN ANGLE on|off\n");
                message_out("       celtic pinside|poutside XCEN YCEN XDIR YDIR on|off\n");
            }
            break;
        case kSmallest:
            // Without a value the limit stays as it is and is just reported; nonugatories works
            // the same way.
            if (n >= 2) d.smallest = a[1];
            message_printf("smallest number of points allowed in any component is %d\n", d.smallest);
            break;
        case kNonugatories:
            if (n >= 2) d.nonugatories = a[1] != 0;
            message_out(d.nonugatories ? "no nugatories\n" : "yes nugatories\n");
            break;
        case kColour: celtic_colour(w2, words[3], n); break;
        case kLegacy:
            // Takes effect at the next mesh keyword; the current grid is not touched.
            if (n == 2) d.legacy = a[1] != 0;
            message_out(d.legacy ? "using legacy method\n" : "using new method\n");
            break;
        case kClick: celtic_click(r[1], r[2]); break;
        case kDebug:
            if (n == 2) d.debug = a[1] != 0;
            message_out(d.debug ? "debug on\n" : "debug off\n");
            break;
        case kReset: celtic_reset(); break;
        case kUnknown: complainf("!unknown option: `%s'", w1); break;
    }
}

// Besides the command, fills the function pointers through which the native file, the save state
// and the reset reach the designer. The presence test reads the global grid each time it is
// called, so it follows later changes: a design exists as soon as there is a cell.
void register_celtic_commands() {
    register_command("celtic,celt,keltic", celtic_command);
    native_file.hooks.write_celtic = write_celt_section;
    native_file.hooks.read_celtic = read_celt_section;
    save_state.celtic_design_present = [] { return !celtic.cells.empty(); };
    add_reset_hook(celtic_reset, "celtic");
}
