// The `scenery` command, the scenery forces of the relaxation step and the
// writer that saves every eobj object into one eobj file.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "model/arena.h"
#include "model/reset_hooks.h"
#include "model/transform.h"
#include "render/colours.h"
#include "scene/extras_pass.h"
#include "scene/scenery.h"

namespace {

// Prints only from verbosity 2 up, whereas switch_word reports its state at every verbosity.
void report_value(const char* label, double value) {
    if (params.verbose >= 2) message_printf("scenery %s set to %f\n", label, value);
}

// A setting word with an optional value: set when given, then reported.
void setting(double* target, const char* label, int nargs, const double* rvals) {
    // Argument 0 is the setting word itself, so a value was given only when nargs is at least 2,
    // and it sits in rvals[1]. Without one the target keeps its value and is just reported.
    if (nargs >= 2) *target = rvals[1];
    report_value(label, *target);
}

// Zero turns the flag off and other integers turn it on. Without a value the flag stays as it is
// and the line printed serves as a query.
void switch_word(bool* target, const char* message, const char* on, const char* off, int nargs,
                 const int* ivals) {
    if (nargs >= 2) *target = ivals[1] != 0;
    message_printf("%s%s", message, *target ? on : off);
}

// The first keyword in table order that matches wins. Only the shared scenery.rotate_mode changes
// here; objects already in the list take it over when scenery_set runs with the word rotate. The
// word none stores 0, which leaves all rotation bits clear at that point.
void set_scenery_rotate_mode(const char* word) {
    static const struct {
        const char* keyword;
        uint32_t mode;
    } kModes[] = {{"billboard", kSceneryBillboard},       {"orientation", kSceneryOrientation},
                  {"yorientation", kSceneryYorientation}, {"walk", kSceneryWalk},
                  {"testing", kSceneryTesting},           {"none", 0}};
    for (const auto& m : kModes)
        if (abbrev_match(word, m.keyword)) {
            scenery.rotate_mode = m.mode;
            return;
        }
    complain("!Unknown option, choose from: none  billboard  orientation  yorientation  walk");
}

// Reaches every eobj object whose name matches, so several copies of one shape change together.
// The size itself does not jump: draw_object moves it towards the new target frame by frame
// through scenery_next_size.
void scenery_set_target_size(const char* name, double size) {
    for (auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && o->eobj && o->eobj->has_name &&
            abbrev_match(name, o->eobj->name.c_str()))
            o->target_size = size;
}

// Fills the first three columns with a, b and their cross product. The vectors go in as given, so
// ones that are not of unit length also scale the objects drawn with the testing mode. The entries
// 3, 7, 11 and 12 to 15 are not touched.
void scenery_set_test_matrix(const double* a, const double* b) {
    double c[3];
    vec3_cross(c, a, b);
    double* m = scenery.testing_matrix;   // column-major, as OpenGL takes it
    for (int row = 0; row < 3; row++) {
        m[row] = a[row];
        m[4 + row] = b[row];
        m[8 + row] = c[row];
    }
    post_view_redisplay();
}

// The bound is tested first because k may be one past the last argument, where kinds must not be
// read.
bool is_integer_word(int k, int nargs, const unsigned char* kinds) {
    return k < nargs && (kinds[k] & kKindInteger);
}

// Works in two passes: the words are parsed into local flags and values first, and only then are
// the objects changed. A bad option or axis therefore returns with no object altered, even if
// valid options came before it.
void scenery_set(char (*words)[kWordSize], const double* rvals, const unsigned char* kinds, int nargs) {
    if (nargs < 2) return;
    bool rotate = false, offset = false, alpha = false, colour = false, spin = false, axis = false;
    // This range stands when the colour word is followed by no integer.
    int low = -1, high = 1000111000;
    double rate[2] = {0, 0}, phase[2] = {0, 0}, direction[3] = {0, 0, 1};
    // Word k + 1 is argument k.
    for (int k = 1; k < nargs; k++) {
        const char* w = words[k + 1];
        if (abbrev_match(w, "rotate")) {
            rotate = true;
        } else if (abbrev_match(w, "offset")) {
            offset = true;
        } else if (abbrev_match(w, "alpha")) {
            alpha = true;
        } else if (abbrev_match(w, "colour") || abbrev_match(w, "color")) {
            colour = true;
            // One integer selects a single vertex number, two select a range in either order. For
            // `scenery set colour 7 3` low and high both become 7, then 3 is read and they end as
            // 3 and 7. Each ++k skips a number, so that the loop does not take it for an option.
            if (is_integer_word(k + 1, nargs, kinds)) {
                const int a = static_cast<int>(std::lround(rvals[k + 1]));
                low = high = a;
                ++k;
                if (is_integer_word(k + 1, nargs, kinds)) {
                    const int b = static_cast<int>(std::lround(rvals[k + 1]));
                    low = std::min(a, b);
                    high = std::max(a, b);
                    ++k;
                }
            }
        } else if (abbrev_match(w, "zrot") || abbrev_match(w, "autorotate")) {
            spin = true;
            double v[4] = {0, 0, 0, 0};
            // Missing numbers count as 0, but k moves on by four whatever was given. All four
            // numbers must therefore be present when another option follows, or that option is
            // swallowed.
            for (int j = 0; j < 4; j++)
                if (k + 1 + j < nargs) v[j] = rvals[k + 1 + j];
            k += 4;
            rate[0] = v[0], rate[1] = v[1], phase[0] = v[2], phase[1] = v[3];
            if (params.verbose >= 2)
                message_printf("setting scenery auto rotation to (%f, %f) * T + (%f, %f)\n", v[0], v[1],
                               v[2], v[3]);
        } else if (abbrev_match(w, "axis")) {
            // Missing components become 0, so `axis 1` means the x axis. Like the rotation option,
            // this one always consumes its full count of arguments, here three.
            for (int j = 0; j < 3; j++) direction[j] = k + 1 + j < nargs ? rvals[k + 1 + j] : 0;
            k += 3;
            // A vector this short has no usable direction to normalize, so it is turned down
            // before vec3_normalize sees it.
            if (std::fabs(direction[0]) < 1e-5 && std::fabs(direction[1]) < 1e-5 &&
                std::fabs(direction[2]) < 1e-5) {
                complain("!can't have the zero vector as a rotation axis");
                return;
            }
            vec3_normalize(direction, direction);
            axis = true;
            if (params.verbose >= 2)
                message_printf("setting scenery auto rotation axis to (%f, %f, %f)\n", direction[0],
                               direction[1], direction[2]);
        } else if (abbrev_match(w, "scale")) {
        } else {
            char text[160];
            std::snprintf(text, sizeof text,
                          "unknown option `%s', choose from: rotate offset alpha colour autorotate", w);
            complain(text);
            return;
        }
    }
    for (auto& o : scenery.objects) {
        // The old mode bits are cleared before the new ones go in, since draw_object tests the
        // bits one after another and a leftover bit could win over the new mode.
        if (rotate) o->flags = (o->flags & ~kSceneryRotateMask) | scenery.rotate_mode;
        if (offset) std::copy(scenery.offset, scenery.offset + 3, o->offset);
        if (o->kind == kSceneryEobj && o->eobj) {
            if (alpha) eobj_set_value(o->eobj, scenery.alpha);
            // The range counts each entity's vertex numbers.
            if (colour) eobj_set_colour_range(o->eobj, scenery.eobj_colour, low, high);
        }
        if (axis) std::copy(direction, direction + 3, o->spin_axis);
        if (spin) {
            // The random draw is made inside the loop, so each object gets a rate and a phase of
            // its own from the same limits. draw_object uses them as degrees per unit of time and
            // degrees.
            o->spin_rate = random_real(rate[0], rate[1]);
            o->spin_phase = random_real(phase[0], phase[1]);
        }
    }
}

// The keywords are tried from top to bottom and the first match wins, so the order of the tests is
// part of the behaviour. Argument k is found in words[k + 1], ivals[k] and rvals[k]. Branches that
// change the picture run on to the redisplay at the end; the others return early.
void scenery_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    // The flag keeps the hook from being registered again on each later command.
    if (!scenery.reset_hook_added) {
        add_reset_hook(scenery_reset, "scenery");
        scenery.reset_hook_added = true;
    }
    make_view_current();
    if (nargs < 1) {
        scenery_list();
        return;
    }
    const char* w = words[1];
    auto is = [w](const char* keyword) { return abbrev_match(w, keyword); };
    if (is("snapshot")) {
        // The argument after the word is passed both as text and as an integer, and the count
        // tells scenery_snapshot which to use. `scenery snapshot 3` arrives with count 1 and first
        // 3.
        scenery_snapshot(words[2], ivals[1], ivals[2], nargs - 1);
    } else if (is("on")) {
        scenery.shown = true;
    } else if (is("off")) {
        scenery.shown = false;
    } else if (is("toggle")) {
        scenery.shown = !scenery.shown;
    } else if (is("init")) {
        scenery_reset();
    } else if (is("delete")) {
        // The group form needs exactly three arguments and the full word group; anything else is
        // handed to scenery_delete.
        if (nargs == 3 && std::strcmp(words[2], "group") == 0)
            scenery_delete_group(ivals[2]);
        else
            scenery_delete(words[2], nargs - 1);
    } else if (is("offset")) {
        // Existing objects keep their own offset until `scenery set offset` copies this one, so no
        // redraw is asked for.
        for (int k = 0; k < 3; k++) scenery.offset[k] = rvals[k + 1];
        return;
    } else if (is("avoid")) {
        switch_word(&scenery.avoidance, "scenery avoidance is ", "on\n", "off\n", nargs, ivals);
    } else if (is("dynamic")) {
        switch_word(&scenery.dynamics, "scenery dynamics is ", "on\n", "off\n", nargs, ivals);
    } else if (is("rolling")) {
        switch_word(&scenery.rolling, "scenery rolling is ", "on\n", "off\n", nargs, ivals);
        // The group command is sent even when no value was given, so a plain query passes the
        // current state on again.
        execute_line(std::string(scenery.rolling ? "group roll on" : "group roll off"));
    } else if (is("movable")) {
        scenery.movable = true;
    } else if (is("set")) {
        scenery_set(words, rvals, kinds, nargs);
    } else if (is("translate")) {
        // This lasts only for objects without an attachment. For one tied to a bead or component,
        // draw_object overwrites the position with the attachment point at the next frame.
        for (auto& o : scenery.objects)
            for (int k = 0; k < 3; k++) o->position[k] += rvals[k + 1];
    } else if (is("shift")) {
        scenery_shift(ivals[1]);
    } else if (is("rotate")) {
        set_scenery_rotate_mode(words[2]);
    } else if (is("cull")) {
        scenery_cull(rvals[2]);
    } else if (is("transform")) {
    } else if (is("sort")) {
        switch_word(&scenery.sort, "Snapshot sorting is ", "on.\n", "off.\n", nargs, ivals);
    } else if (is("snsize")) {
        // The picture is drawn into a corner of the window, so it cannot be larger than the
        // smaller window side: in an 800 by 600 window 700 is refused. Both checks run before
        // either size is stored, and a query without a value skips them.
        if (nargs >= 2) {
            int width = 0, height = 0;
            view_window_size(&width, &height);
            const int smaller = std::min(width, height);
            if (ivals[1] > smaller) {
                complainf_int("!snapshot viewport size must not be greater than minimum window dimensions (%d)",
                              smaller);
                return;
            }
            if (ivals[1] < 4 || ivals[1] > 4096) {
                complainf_int("!absurd value of %d for snapshot viewport size", ivals[1]);
                return;
            }
            scenery.snapshot_size = scenery.snapshot_reset_size = ivals[1];
        }
        message_printf("Scenery snapshot is %d pixels, will reset to %d pixels upon a Yarnwork reset.\n",
                       scenery.snapshot_size, scenery.snapshot_reset_size);
    } else if (is("sncyl")) {
        if (nargs >= 2) scenery.snapshot_radius = rvals[1];
        message_printf("scenery snapshot cyl-rad is %f\n", scenery.snapshot_radius);
    } else if (is("snluxo")) {
        switch_word(&scenery.snapshot_luxo, "Scenery snapshot luxo mode is ", "on.\n", "off.\n", nargs,
                    ivals);
    } else if (is("scale")) {
        setting(&scenery.object_scale, "scale", nargs, rvals);
    } else if (is("wmincr")) {
        setting(&scenery.grow_rate, "wmincr", nargs, rvals);
    } else if (is("wmdecr")) {
        setting(&scenery.shrink_rate, "wmdecr", nargs, rvals);
    } else if (is("wmsize")) {
        scenery_set_target_size(words[2], rvals[2]);
    } else if (is("file")) {
        scenery_load_text_file(words[2]);
    } else if (is("vscale")) {
        setting(&eobj_state.vertex_scale, "vertex scale", nargs, rvals);
    } else if (is("alpha")) {
        // A query without a value must not drop the remembered eobj, hence the test on nargs.
        if (nargs >= 2) forget_last_eobj();
        setting(&scenery.alpha, "alpha", nargs, rvals);
    } else if (is("dscale")) {
        setting(&scenery.display_scale, "display scale", nargs, rvals);
    } else if (is("detach")) {
        scenery_detach(words[2]);
    } else if (is("zrot")) {
        message_printf("%f * T + %f\n", rvals[1], rvals[2]);
    } else if (is("acn") || is("map")) {
        scenery_map_command(words[2], ivals[2], rvals[2], rvals[3], nargs);
        // scenery_map_command asks for its own redisplay when one is needed.
        return;
    } else if (is("group") && nargs == 2) {
        // With any other number of arguments the word is not taken here and goes on to the later
        // tests. The same holds for priority.
        scenery.group = ivals[1];
    } else if (is("priority") && nargs == 2) {
        scenery.priority = ivals[1];
    } else if (is("push")) {
        // There is one saved set, not a stack: a second push overwrites the first, and pop can be
        // repeated with the same result.
        scenery.saved_group = scenery.group;
        scenery.saved_vertex_scale = eobj_state.vertex_scale;
        scenery.saved_object_scale = scenery.object_scale;
        scenery.saved_priority = scenery.priority;
    } else if (is("pop")) {
        scenery.group = scenery.saved_group;
        eobj_state.vertex_scale = scenery.saved_vertex_scale;
        scenery.object_scale = scenery.saved_object_scale;
        scenery.priority = scenery.saved_priority;
    } else if (is("object")) {
        load_scenery("object", words[2], words[3], ivals[2], rvals[2], rvals[3], rvals[4], rvals[5],
                     nargs);
    } else if (is("knot") || is("oknot")) {
        scenery_add_group_object(words[2], ivals[1], rvals[2], rvals[3], rvals[4], rvals[5], words[3],
                                 !is("knot"), nargs);
    } else if (is("list")) {
        scenery_list();
        return;
    } else if (is("colour") || is("color")) {
        // Four arguments mean three colour components, two mean one colour word. Any other count
        // leaves the colour alone and goes on to the report.
        if (nargs == 4) {
            for (int k = 0; k < 3; k++) scenery.eobj_colour[k] = rvals[k + 1];
        } else if (nargs == 2) {
            double rgb[3];
            // The parsed colour goes through a local array, so a word that cannot be parsed leaves
            // the current colour intact.
            if (parse_colour_rgb(words[2], rgb)) std::copy(rgb, rgb + 3, scenery.eobj_colour);
        }
        if (params.verbose >= 2)
            message_printf("scenery EOBJ colour set to (%f, %f, %f)\n", scenery.eobj_colour[0],
                           scenery.eobj_colour[1], scenery.eobj_colour[2]);
    } else if (is("ofn")) {
        switch_word(&eobj_state.old_fancy_normals, "using old fancy normals: ", "yes\n", "no\n", nargs,
                    ivals);
    } else if (is("save")) {
        if (form_refused("scenery save", kEffectWritesFiles)) return;
        save_scenery_eobj(words[2], words[3], nargs);
    } else if (is("tritri")) {
    } else if (is("test")) {
        const double a[3] = {rvals[1], rvals[2], rvals[3]}, b[3] = {rvals[4], rvals[5], rvals[6]};
        scenery_set_test_matrix(a, b);
    } else if (is("viewport")) {
        // The size before the call shows whether an object was really appended. Without that
        // comparison a load that adds nothing would put the viewport flag on whichever object
        // happened to be last.
        const size_t before = scenery.objects.size();
        if (load_scenery("viewport", words[2], words[3], ivals[2], rvals[2], rvals[3], rvals[4],
                         rvals[5], nargs) &&
            scenery.objects.size() > before)
            scenery.objects.back()->flags |= kSceneryViewport;
    } else {
        complainf("!scenery: unknown option `%s'", w);
        return;
    }
    post_view_redisplay();
}

}  // namespace

void scenery_list() {
    for (const auto& o : scenery.objects) {
        message_printf("#%d, ", o->id);
        if (o->kind == kSceneryQuad) {
            message_out("textured quad: \n");
        } else if (o->kind == kSceneryEobj && o->eobj) {
            // An eobj without a name is listed as (null), the flag has_name being tested before
            // the string is used.
            message_printf("object: %s ", o->eobj->has_name ? o->eobj->name.c_str() : "(null)");
            message_printf(" loc %f %f %f  scale %f %f %f %f  flags %d\n", o->position[0], o->position[1],
                           o->position[2], o->size, o->target_size, o->grow_rate, o->shrink_rate,
                           static_cast<int>(o->flags));
        }
    }
    message_out(count_and_noun(static_cast<int32_t>(scenery.objects.size()), "scenery object") + "\n");
}

// Moves the objects flagged as dynamic by one step. There is no velocity: the force is added
// straight to the position, so it acts as a displacement per call. With par0 0.5 and a field of 2
// along x, the object moves 1 along x, plus par1 times the view's up direction.
void scenery_forces() {
    if (!scenery.dynamics) return;
    double up[3];
    get_view_axes(nullptr, up, nullptr);
    for (auto& o : scenery.objects) {
        if (!(o->flags & kSceneryDynamic)) continue;
        double field[3];
        bead_field_at_point(field, o->position);
        for (int k = 0; k < 3; k++) {
            o->force[k] = params.par0 * field[k];
            o->position[k] += o->force[k] + params.par1 * up[k];
        }
    }
}

// All three velocity components are negated, so a bead found inside scenery heads back the way it
// came instead of being reflected at the surface.
void scenery_bounce() {
    if (!scenery.active_obstacle) return;
    for (int b = 0; b < arena.bead_count; b++)
        if (inside_scenery(arena.bead_pos[b]))
            for (int k = 0; k < 3; k++) arena.bead_vel[b][k] = -arena.bead_vel[b][k];
}

// Writes a heading, the total vertex count and then two passes over the same objects. Both passes
// and the count use the same test on kind and eobj; if one of them differed, the total and the
// offsets would no longer fit the data written.
void save_scenery_eobj(const char* name, const char* title, int word_count) {
    long total = 0;
    for (const auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && o->eobj) total += o->eobj->nverts;
    // Tested before the file is opened, so an empty scene creates or replaces nothing.
    if (total <= 0) {
        complain("!nothing to save");
        return;
    }
    // word_count includes the word save, so below 2 there is no name and below 3 there is no
    // title.
    std::string file = word_count < 2 ? "scenery" : name;
    // The length test comes first because the subtraction would otherwise point before the start
    // of a short name. Case is ignored: `a.EOBJ` stays as it is, while `knot` becomes `knot.eobj`.
    if (file.size() < 5 || strcasecmp(file.c_str() + file.size() - 5, ".eobj") != 0) file += ".eobj";
    SafeFile out;
    if (!out.open(file)) return;
    const std::string heading = word_count < 3 ? file : title;
    std::fprintf(out.stream(), "# %s\n%ld\n", heading.c_str(), total);
    for (const auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && o->eobj) eobj_save_faces(out.stream(), o->eobj, 0, 0);
    // The offset is the number of vertices in the objects before this one. Objects with 8, 12 and
    // 6 vertices get the offsets 0, 8 and 20, and the total in the heading is 26.
    int offset = 0;
    for (const auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && o->eobj) {
            eobj_save_faces(out.stream(), o->eobj, 1, offset);
            offset += o->eobj->nverts;
        }
    // Success is reported only after finish has accepted the file.
    if (!out.finish(true)) return;
    if (params.verbose) message_printf("scenery saved to file `%s'\n", file.c_str());
}

// Besides the command names this installs the function pointers through which the transform and
// relaxation code reach the scenery.
void register_scenery_commands() {
    register_command("scenery,scen,scene", scenery_command);
    transform_state.scenery_follow_recentre = scenery_follow_recentre;
    relax_hooks.scenery_forces = scenery_forces;
    relax_hooks.scenery_bounce = scenery_bounce;
}
