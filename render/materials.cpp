/*
 * Keeps the table of numbered materials and the render switches, and turns typed commands into
 * changes to both. A change follows one path: the first letter of a word picks a row, the row in
 * the shared `materials` is edited, and its display list is recompiled for drawing code to replay
 * through call_display_list. Colour cycling works beside this: cmode_command points
 * `colour_function` at plain HSV or at cmode_colour, and the HSV material commands go through that
 * pointer. The setters return early when graphics are off and make the view current before their
 * first OpenGL call.
 */
#include "render/materials.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/colours.h"
#include "render/scene.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/draw.h"
#include "render/stereo.h"

namespace {

// specular, diffuse, ambient, shininess, emission, alpha
const MaterialRecord kDefaults[kMaterials] = {
    {{0.5f, 0.5f, 0.5f}, {0.2f, 0.5f, 1.0f}, {0.0f, 0.2f, 0.2f}, 30, {0, 0, 0}, 1},          // 0 s L
    {{1, 1, 1}, {0.9f, 0.5f, 0.0f}, {0.3f, 0.3f, 0.0f}, 30, {0.4f, 0.2f, 0.0f}, 1},          // 1 b
    {{0.3f, 0.4f, 0.2f}, {0.9f, 0.7f, 0.5f}, {0.3f, 0.1f, 0.0f}, 20, {0, 0, 0}, 1},          // 2 a
    {{1, 1, 1}, {0.9f, 0.7f, 0.5f}, {0.3f, 0.1f, 0.0f}, 102.2f, {0, 0, 0}, 1},               // 3 m
    {{1, 1, 1}, {0.9f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.0f}, 30, {0.4f, 0.0f, 0.0f}, 1},          // 4 h
    {{0, 0, 0}, {0.3f, 0.1f, 0.0f}, {0.06f, 0.04f, 0.0f}, 30, {0, 0, 0}, 0.5f},              // 5 4
    {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 30, {0, 0, 0}, 1},                                     // 6
    {{0.5f, 0.5f, 0.5f}, {0.2f, 0.5f, 1.0f}, {0.0f, 0.2f, 0.2f}, 30, {0, 0, 0}, 1},          // 7 c k
    {{0.5f, 0.27f, 0.0f}, {0.5f, 0.5f, 0.5f}, {0.3f, 0.3f, 0.3f}, 20, {0.15f, 0.08f, 0}, 1}, // 8 C
    {{0.5f, 0.5f, 0.5f}, {0.2f, 0.5f, 1.0f}, {0.0f, 0.2f, 0.2f}, 30, {0, 0, 0}, 1},          // 9 R
    {{1, 1, 1}, {1.0f, 0.5f, 0.0f}, {0.2f, 0.2f, 0.2f}, 20, {0, 0, 0}, 1},                   // 10
    {{1, 1, 1}, {0.6f, 1.0f, 0.2f}, {0.2f, 0.2f, 0.2f}, 22, {0, 0, 0}, 1},                   // 11 S
    {{0.3f, 0.4f, 0.2f}, {0.9f, 0.7f, 0.5f}, {0.3f, 0.1f, 0.0f}, 20, {0, 0, 0}, 1},          // 12 q
    {{0.3f, 0.4f, 0.2f}, {0.9f, 0.7f, 0.5f}, {0.3f, 0.1f, 0.0f}, 20, {0, 0, 0}, 1},          // 13
};

// Letters are case sensitive: `s` is 0 but `S` is 11, and `c` is 7 but `C` is 8. Letters can share
// a row, as `s` and `L` do, so changing one changes the other. Rows 6, 10 and 13 have no letter
// and are reached by number only. Any other letter, or the terminator of an empty word, gives -1.
int material_number(char letter) {
    switch (letter) {
        case 's': case 'L': return 0;
        case 'b': return 1;
        case 'a': return 2;
        case 'm': return 3;
        case 'h': return 4;
        case '4': return 5;
        case 'c': case 'k': return 7;
        case 'C': return 8;
        case 'R': return 9;
        case 'S': return 11;
        case 'q': return 12;
        default: return -1;
    }
}

float clamp01(double x) { return static_cast<float>(std::clamp(x, 0.0, 1.0)); }

// An id of 0 means the list was never made, and the current material then stays as it was. There
// is no range check here: `n` must already be a valid row.
void apply_material(int n) {
    if (materials.lists[n]) glCallList(materials.lists[n]);
}

}  // namespace

// Fills memory only, because the global below is constructed before a window or context exists.
// The blend pair is remembered here without being sent to OpenGL.
MaterialState::MaterialState() : face(GL_FRONT) {
    std::copy(std::begin(kDefaults), std::end(kDefaults), records);
    blend_source = GL_SRC_ALPHA;
    blend_destination = GL_ONE_MINUS_SRC_ALPHA;
}

MaterialState materials;

// Numbers out of range are ignored without a message.
void call_display_list(int n) {
    if (graphics_enabled() && n >= 0 && n < kMaterials) apply_material(n);
}

void material_compile(int n, const MaterialRecord& m) {
    // The id is made once and kept. Compiling into it again replaces the contents, so a changed
    // material keeps the number that drawing code already uses.
    if (!materials.lists[n]) materials.lists[n] = glGenLists(1);
    // The record holds one alpha, which becomes the fourth part of all four colours. Under OpenGL
    // lighting the diffuse alpha is the one that reaches the blended result.
    const GLfloat ambient[4] = {m.ambient[0], m.ambient[1], m.ambient[2], m.alpha};
    const GLfloat diffuse[4] = {m.diffuse[0], m.diffuse[1], m.diffuse[2], m.alpha};
    const GLfloat specular[4] = {m.specular[0], m.specular[1], m.specular[2], m.alpha};
    const GLfloat emission[4] = {m.emission[0], m.emission[1], m.emission[2], m.alpha};
    // GL_COMPILE records the calls without running them, so the current material does not change
    // until the list is called. The face is recorded as well: changing `materials.face` later has
    // no effect on lists already made.
    glNewList(materials.lists[n], GL_COMPILE);
    glMaterialfv(materials.face, GL_AMBIENT, ambient);
    glMaterialfv(materials.face, GL_DIFFUSE, diffuse);
    glMaterialfv(materials.face, GL_SPECULAR, specular);
    glMaterialfv(materials.face, GL_EMISSION, emission);
    glMaterialf(materials.face, GL_SHININESS, m.shininess);
    glEndList();
}

void materials_build() {
    if (!graphics_enabled()) return;
    // These thirteen rows and row 10 below cover the whole table. Compilation starts from the
    // records, not from kDefaults, so edited materials survive a rebuild.
    static const int kOrder[] = {0, 7, 5, 2, 1, 8, 6, 4, 3, 9, 11, 12, 13};
    materials.face = GL_FRONT;
    for (int n : kOrder) material_compile(n, materials.records[n]);
    // Material 10 and everything compiled from now on light both faces.
    materials.face = GL_FRONT_AND_BACK;
    material_compile(10, materials.records[10]);
}

// Only the first character counts, so `s` and `smooth` both mean row 0. The message is given here,
// and callers simply return on -1.
int material_lookup(const char* word) {
    int n = material_number(word[0]);
    if (n < 0) {
        std::string text = std::string("unknown material `") + word +
                           "', choose from s b c a S C 4 q";
        complain(text);
    }
    return n;
}

// `mode` is the argument count of the typed command. Modes 2, 3 and 4 set the diffuse colour and
// derive the ambient one from it; mode 5 sets the one named component and leaves the rest of the
// record alone. All checks come before the first write, so a refused call changes nothing.
void set_material(const char* word, const char* component, int mode, double r, double g,
                  double b) {
    if (!graphics_enabled()) return;
    char part = 'd';
    if (mode == 5) {
        // A null or empty component means diffuse, and only its first letter is examined.
        part = component && component[0] ? component[0] : 'd';
        if (part != 'a' && part != 'd' && part != 'e' && part != 's') {
            char text[80];
            snprintf(text, sizeof text,
                     "unknown material component `%c', choose from: d e s a\n", part);
            message_out(text);
            return;
        }
    } else if (mode == 2) {
        g = 0;
    } else if (mode != 3 && mode != 4) {
        complain("Incorrect number of arguments.");
        return;
    }
    int n = material_lookup(word);
    if (n < 0) return;
    MaterialRecord& m = materials.records[n];
    // Clamping comes first, so the ambient colour is derived from what is really stored: 3, 0.5,
    // -1 becomes diffuse 1, 0.5, 0 and ambient 0.2, 0.1, 0.
    const float rgb[3] = {clamp01(r), clamp01(g), clamp01(b)};
    float* target = part == 'a' ? m.ambient : part == 'e' ? m.emission
                  : part == 's' ? m.specular : m.diffuse;
    for (int k = 0; k < 3; k++) target[k] = rgb[k];
    if (mode != 5)
        for (int k = 0; k < 3; k++) m.ambient[k] = 0.2f * rgb[k];
    // The list is called right after compiling, because compiling alone leaves OpenGL's current
    // material as it was. Without the call, geometry drawn before the next material change would
    // keep the old colour.
    make_view_current();
    material_compile(n, m);
    apply_material(n);
    params.dirty = 1;
}

void set_material_simple(const char* word, int mode, double r, double g, double b) {
    set_material(word, "", mode, r, g, b);
}

// `count` includes the material word: 2 is hue alone, 3 adds saturation and 4 adds value. Parts
// not given are set to 1.
void set_material_hsv_component(const char* word, const char* component, int count, double h,
                                double s, double v) {
    if (count == 3) {
        v = 1;
    } else if (count == 2) {
        s = v = 1;
    } else if (count != 4 && count != 5) {
        complain("incorrect number of arguments");
        return;
    }
    double r, g, b;
    colour_function(&r, &g, &b, h, s, v);
    // The colour is complete by now, so counts 2 and 3 are raised to 4; passed on as 2,
    // set_material would zero the green just computed. A count of 5 is kept because it selects the
    // single named component.
    set_material(word, component, std::max(count, 4), r, g, b);
}

void set_material_hsv(const char* word, int count, double h, double s, double v) {
    set_material_hsv_component(word, "", count, h, s, v);
}

// Without an argument row 0 is shown. Only the record is read, so this also works when graphics
// are off.
void show_material(const char* word, int count) {
    int n = material_lookup(count > 0 ? word : "s");
    if (n < 0) return;
    const MaterialRecord& m = materials.records[n];
    message_printf("SPECULAR  %.2f %.2f %.2f\n", m.specular[0], m.specular[1], m.specular[2]);
    message_printf("DIFFUSE   %.2f %.2f %.2f\n", m.diffuse[0], m.diffuse[1], m.diffuse[2]);
    message_printf("AMBIENT   %.2f %.2f %.2f\n", m.ambient[0], m.ambient[1], m.ambient[2]);
    message_printf("SHININESS %.2f\n", m.shininess);
    message_printf("EMISSION  %.2f %.2f %.2f\n", m.emission[0], m.emission[1], m.emission[2]);
    message_printf("ALPHA     %.2f\n", m.alpha);
}

void set_alpha(const char* word, double a) {
    if (!graphics_enabled()) return;
    make_view_current();
    // Blending goes on before anything is checked, as a bad value still
    // leaves the scene ready for transparent materials.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    int n = material_lookup(word);
    if (n < 0) return;
    if (a < 0 || a > 1) {
        complainf_double("!bad value (%f) for alpha", a);
        return;
    }
    materials.records[n].alpha = static_cast<float>(a);
    // The list is recompiled but not called, so the new alpha shows from the next time the
    // material is applied.
    material_compile(n, materials.records[n]);
    params.dirty = 1;
}

// Each channel is a sine wave over the hue, scaled by `s` and centred on half of `v`. With the
// initial triples and h = 0, s = v = 1, red is 0.5 * sin(0) + 0.5 = 0.5, while green and blue use
// sin(60) and sin(120) and both give 0.933. The phase is added before the frequency is applied, so
// a frequency of 2 doubles the phase offset too. Any of the three output pointers may be null.
uint32_t cmode_colour(double* r, double* g, double* b, double h, double s, double v) {
    // 7200 degrees is twenty full turns, which leaves the sine unchanged for whole-number
    // frequencies.
    double hue = h < 0 ? h + 7200 : h;
    double out[3];
    for (int c = 0; c < 3; c++) {
        double value = materials.amplitudes[c] *
                       (s / 2 * std::sin((hue + materials.phases[c]) * M_PI / 180 *
                                         materials.frequencies[c]) +
                        v / 2);
        out[c] = std::clamp(value, 0.0, 1.0);
    }
    // The channels collapse to their mean, so the example above gives 0.789 in each.
    if (stereo.anaglyph) out[0] = out[1] = out[2] = (out[0] + out[1] + out[2]) / 3;
    if (r) *r = out[0];
    if (g) *g = out[1];
    if (b) *b = out[2];
    // Red takes the lowest byte and a fixed alpha of 255 the highest. The conversion truncates:
    // 0.5 gives 127 and 0.933 gives 237, so the example without anaglyph packs to 0xFFEDED7F.
    return static_cast<uint32_t>(out[0] * 255) | static_cast<uint32_t>(out[1] * 255) << 8 |
           static_cast<uint32_t>(out[2] * 255) << 16 | 0xFF000000u;
}

// Entries are only exchanged, so the triple keeps its three values in another order. Drawing the
// same index twice does no harm.
static void shuffle_triple(double* triple) {
    for (int k = 0; k < 22; k++) std::swap(triple[random_int(0, 3)], triple[random_int(0, 3)]);
}

void cmode_command(unsigned char kind, int value, int count, double x, double y, double z) {
    // A word instead of a number asks for a report. It is printed as `cmode` commands that bring
    // back the same colouring when typed, to the decimals shown, and nothing is changed.
    if (count >= 1 && !(kind & (kKindInteger | kKindReal))) {
        if (colour_function == hsv_to_rgb) {
            message_out("cmode 0\n");
        } else {
            const double* p = materials.phases;
            const double* f = materials.frequencies;
            const double* a = materials.amplitudes;
            message_printf("cmode 1 %f %f %f\ncmode 2 %f %f %f\ncmode 3 %f %f %f\n", p[0], p[1],
                           p[2], f[0], f[1], f[2], a[0], a[1], a[2]);
        }
        return;
    }
    // A bare `cmode` acts as `cmode 0`. The triples are kept, so cycling can be resumed with
    // `cmode 1`.
    if (count == 0) value = 0;
    switch (value) {
        case -1:
            colour_function = cmode_colour;
            for (double& p : materials.phases) p = random_real(0, 360);
            for (double& a : materials.amplitudes) a = random_real(0, 1);
            // Whole-number frequencies make each channel repeat after 360 degrees of hue. A
            // fractional one would leave a colour jump where the hue wraps.
            for (double& f : materials.frequencies) f = random_int(2, 6);
            break;
        case 0:
            colour_function = hsv_to_rgb;
            break;
        case 1:
        case 2:
        case 3: {
            colour_function = cmode_colour;
            double* triple = value == 1 ? materials.phases
                           : value == 2 ? materials.frequencies : materials.amplitudes;
            // `count` includes the option number: `cmode 2 3` replaces the first frequency only, a
            // count of 3 the first two and a count of 4 all three. With a count of 1 no entry
            // changes, but cycling is still switched on.
            if (count >= 2 && count <= 4) triple[0] = x;
            if (count >= 3 && count <= 4) triple[1] = y;
            if (count == 4) triple[2] = z;
            static const char* const kReports[] = {"phases = (%.3f, %.3f, %.3f).\n",
                                                   "frequencies = (%.3f, %.3f, %.3f).\n",
                                                   "amplitudes = (%.3f, %.3f, %.3f).\n"};
            if (params.verbose)
                message_printf(kReports[value - 1], triple[0], triple[1], triple[2]);
            break;
        }
        // `colour_function` is left alone, so under plain HSV the shuffle has no visible effect
        // until cycling is switched on.
        case 102:
            shuffle_triple(materials.phases);
            shuffle_triple(materials.amplitudes);
            shuffle_triple(materials.frequencies);
            break;
        default:
            complain("!Unknown option.");
            break;
    }
    params.dirty = 1;
}

void materials_reset() {
    if (!graphics_enabled()) return;
    if (!stereo.anaglyph) {
        // Puts back the two settings that the anaglyph branch below overrides. If that branch has
        // not run, `saved_scmode` still holds its initial 1.
        saturation_factor = 1.0;
        params.scmode = materials.saved_scmode;
        // Mode 5 sets one component at a time, so no ambient colour is derived from the diffuse
        // one. The values repeat those in rows 7, 0 and 1 of kDefaults.
        set_material("cyl", "s", 5, 0.5, 0.5, 0.5);
        set_material("cyl", "d", 5, 0.2, 0.5, 1.0);
        set_material("smooth", "s", 5, 0.5, 0.5, 0.5);
        set_material("smooth", "d", 5, 0.2, 0.5, 1.0);
        set_material("bead", "d", 5, 0.9, 0.5, 0.0);
        set_material("bead", "e", 5, 0.4, 0.2, 0.0);
        set_material("bead", "a", 5, 0.3, 0.3, 0.0);
        return;
    }
    // Same effect as set_material in mode 4 with 1, 1, 1, but addressed by row number.
    auto white_with_grey_ambient = [](int n) {
        MaterialRecord& m = materials.records[n];
        for (int k = 0; k < 3; k++) {
            m.diffuse[k] = 1.0f;
            m.ambient[k] = 0.2f;
        }
        make_view_current();
        material_compile(n, m);
        apply_material(n);
        params.dirty = 1;
    };
    white_with_grey_ambient(1);
    // `L` writes row 0, `R` row 9 and `cyl` row 7. Mode 4 also gives each an ambient of a fifth of
    // its grey.
    set_material("L", "", 4, stereo.grey_left, stereo.grey_left, stereo.grey_left);
    set_material("R", "", 4, stereo.grey_right, stereo.grey_right, stereo.grey_right);
    set_material("cyl", "", 4, stereo.grey_right, stereo.grey_right, stereo.grey_right);
    white_with_grey_ambient(2);
    // Must be saved before the next line overwrites it, as the other branch restores from here.
    materials.saved_scmode = params.scmode;
    params.scmode = 1;
    saturation_factor = stereo.anaglyph_saturation;
}

namespace {

// The two flags tell on which side of glBlendFunc a factor may stand: `dc` is accepted as a source
// only, `sc` as a destination only.
struct BlendFactor {
    const char* word;
    unsigned factor;
    bool source_ok, destination_ok;
};

const BlendFactor kBlendFactors[] = {
    {"zero", GL_ZERO, true, true},
    {"one", GL_ONE, true, true},
    {"dc", GL_DST_COLOR, true, false},
    {"mdc", GL_ONE_MINUS_DST_COLOR, true, false},
    {"sa", GL_SRC_ALPHA, true, true},
    {"msa", GL_ONE_MINUS_SRC_ALPHA, true, true},
    {"da", GL_DST_ALPHA, true, true},
    {"mda", GL_ONE_MINUS_DST_ALPHA, true, true},
    {"min-sa-mda", GL_SRC_ALPHA_SATURATE, true, false},
    {"min_sa_mda", GL_SRC_ALPHA_SATURATE, true, false},
    {"sc", GL_SRC_COLOR, false, true},
    {"msc", GL_ONE_MINUS_SRC_COLOR, false, true},
};

// The match is exact, with no abbreviations. The result points into the static table, so it stays
// valid; null means an unknown name.
const BlendFactor* find_blend_factor(const char* word) {
    for (const BlendFactor& f : kBlendFactors)
        if (strcmp(f.word, word) == 0) return &f;
    return nullptr;
}

// The flag and the OpenGL state have to change together, because blend_function relies on the flag
// to decide whether a request is already met. The view must be current.
void blending_off() {
    materials.blending = 0;
    glDisable(GL_BLEND);
}

}  // namespace

void blend_function(const char* source, const char* destination, int count) {
    if (!graphics_enabled()) return;
    make_view_current();
    // Tested before the argument count, so that `blend off` is accepted with a single word.
    if (abbrev_match(source, "off")) {
        // The flag has to be read before blending_off clears it.
        if (materials.blending) params.dirty = 1;
        blending_off();
        materials.blend_source = GL_SRC_ALPHA;
        materials.blend_destination = GL_ONE_MINUS_SRC_ALPHA;
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
    if (count != 2) {
        complain("!needs two parameters");
        return;
    }
    const BlendFactor* s = find_blend_factor(source);
    const BlendFactor* d = find_blend_factor(destination);
    if (!s || !d) {
        complain("!unknown blending functions");
        return;
    }
    // A known factor on the wrong side switches blending off, whereas an unknown name above leaves
    // it as it was.
    if (!d->destination_ok || !s->source_ok) {
        complain("!illegal blending function");
        blending_off();
        return;
    }
    // The flag belongs in this test because `off` stores the pair `sa`, `msa`. Typing `blend sa
    // msa` afterwards matches the remembered pair but must still enable blending.
    if (s->factor == materials.blend_source && d->factor == materials.blend_destination &&
        materials.blending)
        return;
    materials.blend_source = s->factor;
    materials.blend_destination = d->factor;
    if (params.verbose >= 2)
        message_printf("blending functions set to %d, %d\n", static_cast<int>(s->factor),
                       static_cast<int>(d->factor));
    glBlendFunc(s->factor, d->factor);
    glEnable(GL_BLEND);
    materials.blending = 1;
    params.dirty = 1;
}

void depth_function(const char* word, int count) {
    if (!graphics_enabled()) return;
    static const struct {
        const char* word;
        unsigned function;
    } kFunctions[] = {{"lequal", GL_LEQUAL},   {"equal", GL_EQUAL},   {"greater", GL_GREATER},
                      {"notequal", GL_NOTEQUAL}, {"gequal", GL_GEQUAL}, {"never", GL_NEVER},
                      {"always", GL_ALWAYS}};
    // 0 can stand for no choice, since no OpenGL comparison constant has that value.
    unsigned chosen = 0;
    if (count < 1 || abbrev_match(word, "less")) {
        chosen = GL_LESS;
    } else {
        // The first match wins: a short word that fits several entries takes the earliest, and
        // `less` has already been tried before the table.
        for (const auto& f : kFunctions) {
            if (abbrev_match(word, f.word)) {
                chosen = f.function;
                break;
            }
        }
    }
    if (!chosen) {
        complain("!Unknown option.");
        return;
    }
    make_view_current();
    glDepthFunc(chosen);
    params.dirty = 1;
}

void shade_model(const char* word, int count) {
    if (!graphics_enabled()) return;
    // No argument or an empty word means smooth. A word that fits neither model leaves both flags
    // false, and nothing changes.
    bool smooth = count < 1 || !word[0] || abbrev_match(word, "gouraud") ||
                  abbrev_match(word, "smooth");
    bool flat = !smooth && abbrev_match(word, "flat");
    make_view_current();
    // `flat_shading` mirrors the last model sent, so repeating a request sends nothing and does
    // not mark the scene dirty.
    if (smooth && materials.flat_shading) {
        glShadeModel(GL_SMOOTH);
        materials.flat_shading = 0;
        params.dirty = 1;
    } else if (flat && !materials.flat_shading) {
        glShadeModel(GL_FLAT);
        materials.flat_shading = 1;
        params.dirty = 1;
    }
}

void cull_backface(int on) {
    if (!graphics_enabled()) return;
    make_view_current();
    // GLUT marks its current window for redrawing, so the view has to be made current first.
    glutPostRedisplay();
    if (on)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}

void depth_test(int on) {
    if (!graphics_enabled()) return;
    make_view_current();
    glutPostRedisplay();
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    params.dirty = 1;
}

// Only the choice is stored, as 0 or 1. draw_silhouette does not look at it, so the test belongs
// to whoever calls that function.
void set_silhouette(int on) {
    if (!graphics_enabled()) return;
    make_view_current();
    glutPostRedisplay();
    materials.silhouette = on != 0;
}

// Runs the scene once more with front faces culled and back faces drawn as wide black lines. A
// line is centred on its edge, so its outer half shows past the rim of the shape.
void draw_silhouette() {
    if (!graphics_enabled()) return;
    // The saved groups match what is changed below: colour, line width, cull face and polygon
    // mode, blend function, and the enable switches. The pop must be reached on every path, or the
    // attribute stack would grow with each frame.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POLYGON_BIT | GL_COLOR_BUFFER_BIT |
                 GL_ENABLE_BIT);
    gl_line_width(4.0);
    // Unlit, so that the outline comes out in the black it is drawn with and
    // not in the dim lit colour of the back faces.
    glDisable(GL_LIGHTING);
    glColor3f(0, 0, 0);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LINE_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    if (scene.scene_slot) scene.scene_slot();
    glPopAttrib();
}

static void material_command(COMMAND_ARGS) {
    if (nargs != 2 && nargs != 3) {
        message_out("Usage: material WHICH COLOUR [MATCOMP]\n");
        message_out("       where WHICH is one of: s b c a S C 4 q\n");
        message_out("       and the optional MATCOMP is one of: d s a e\n");
        message_out("Examples:\n");
        message_out("       material b green\n");
        message_out("       material c rgb:1.0/0.4/0.7\n");
        return;
    }
    double r, g, b;
    if (!parse_colour(words[2], nullptr, nullptr, nullptr, nullptr, &r, &g, &b, nullptr,
                      nullptr))
        return;
    // `material b green` goes through mode 4 and sets diffuse and ambient; `material b green d`
    // uses mode 5 and leaves the ambient colour alone.
    if (nargs == 2)
        set_material(words[1], "d", 4, r, g, b);
    else
        set_material(words[1], words[3], 5, r, g, b);
}

// `words` starts with the command name, while `rvals` starts with the first argument. In `matrgb b
// 1 0.5 0 d` the words 1 and 5 are `b` and `d`, and the numbers sit in rvals 1 to 3. The argument
// count doubles as the mode.
static void matrgb_command(COMMAND_ARGS) {
    set_material(words[1], words[5], nargs, rvals[1], rvals[2], rvals[3]);
}

static void mathsv_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    set_material_hsv_component(words[1], words[5], nargs, rvals[1], rvals[2], rvals[3]);
}

static void smat_command(COMMAND_ARGS) { show_material(words[1], nargs); }

static void alpha_command(COMMAND_ARGS) { set_alpha(words[1], rvals[1]); }

// An overload of the public function, which gets the first argument both as a number and as its
// kind, so that it can tell a word from a number.
static void cmode_command(COMMAND_ARGS) {
    cmode_command(kinds[0], ivals[0], nargs, rvals[1], rvals[2], rvals[3]);
}

static void lmcolour_command(COMMAND_ARGS) { complain("!Not implemented yet."); }

static void blendfunction_command(COMMAND_ARGS) { blend_function(words[1], words[2], nargs); }

static void zfunction_command(COMMAND_ARGS) { depth_function(words[1], nargs); }

static void zbuffer_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    make_view_current();
    // OpenGL itself is asked for the state, so the answer is right even if other code switched the
    // test.
    int32_t on = glIsEnabled(GL_DEPTH_TEST);
    // Without a word the state is only shown.
    if (parse_on_off_int(&on, words[1], ivals[0], nargs + 1, "zbuffer") && nargs >= 1)
        depth_test(on);
}

static void backface_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    make_view_current();
    int32_t on = glIsEnabled(GL_CULL_FACE);
    if (parse_on_off_int(&on, words[1], ivals[0], nargs + 1, "backface") && nargs >= 1)
        cull_backface(on);
}

// The handlers are static, so registration is what makes them reachable. `cmode_command` names two
// overloads, and the handler type picks the one taking COMMAND_ARGS.
void register_material_commands() {
    // `mode` belongs here as well; the display pass registers it.
    register_command("cmode", cmode_command);
    register_command("lmcolour,lmcolor", lmcolour_command);
    register_command("alpha", alpha_command);
    register_command("blendfunction,blend", blendfunction_command);
    register_command("backface", backface_command);
    register_command("matrgb", matrgb_command);
    register_command("mathsv", mathsv_command);
    register_command("material", material_command);
    register_command("smat", smat_command);
    register_command("zfunction,zfunc", zfunction_command);
    register_command("zbuffer,zbuff", zbuffer_command);
}
