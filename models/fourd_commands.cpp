// The commands of the 4-D model and its registrar.
#include <cstdint>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "models/fourd.h"
#include "models/fourd.h"
#include "render/draw.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"

// Shares one body with `suspend`; the command word passed first tells the two apart. In these
// handlers words[1] is the first argument, while its numeric forms are ivals[0] and rvals[0].
static void spin_command(COMMAND_ARGS) { spin_suspend_command("spin", words, rvals, nargs); }

static void suspend_command(COMMAND_ARGS) { spin_suspend_command("suspend", words, rvals, nargs); }

// A negative bead number counts from the end of the knot.
static int bead_in_range(int64_t i, int64_t n) {
    // With n = 10, -3 gives -3 + 10 = 7. For -13 the quotient -13 / 10 is -1, so 20 is added and
    // the result is again 7. -10 becomes 10, which the remainder below turns into 0.
    if (i < 0) i += (1 - i / n) * n;
    return static_cast<int>(i % n);
}

// Stores the bead pair and the angle and marks what has to be rebuilt; the plane itself is
// computed by `spin_plane_update`, at once or with the next frame.
static void splane_command(COMMAND_ARGS) {
    Spin4dState& s = spin4d;
    if (nargs < 2) {
        message_printf("Current spin plane beads: %d %d   angle: %.2f\n", s.bead_a, s.bead_b,
                       params.p4dspangle);
        return;
    }
    // The bead count is the divisor in `bead_in_range`, so an empty knot has to be turned away
    // first.
    const int n = arena.bead_count;
    if (n <= 0) {
        complain("!There are no beads to put the spin plane through.");
        return;
    }
    set_special_mode("+spin", "", 1);
    // The third argument is optional; without it the previous angle stays in force.
    if (nargs >= 3) params.p4dspangle = rvals[2];
    const int a = bead_in_range(ivals[0], n);
    int b = bead_in_range(ivals[1], n);
    // Two equal beads define no direction, so the second moves on by two: in a knot of 10 beads,
    // `splane 4 4` uses beads 4 and 6, and `splane 9 9` uses 9 and 1.
    if (a == b) b = (a + 2) % n;
    params.dirty = 1;
    // Compared with the last pair given to this command, so repeating the same pair does not by
    // itself force a respin.
    if (a != s.last_pair[0] || b != s.last_pair[1]) s.respin_needed = 1;
    s.last_pair[0] = s.bead_a = a;
    s.last_pair[1] = s.bead_b = b;
    // The surface is no longer treated as one read from a file, so the exports' bead count test
    // applies to it again.
    s.loaded_from_file = 0;
    // With graphics the display extras put the plane through the beads at every frame.
    if (!graphics_enabled()) spin_plane_update();
}

// The argument count goes along so that omitted axes can be told from axes given as 0.
static void saxes_command(COMMAND_ARGS) { set_4d_rotation_planes(ivals[0], ivals[1], ivals[2], nargs); }

// The flag separates an omitted duration from a duration of 0.
static void tscheck_command(COMMAND_ARGS) { twist_check(nargs >= 1 ? rvals[0] : 0, nargs >= 1); }

// `4dcurve`
static void fourdcurve_command(COMMAND_ARGS) { set_curve_hue_map(rvals, nargs); }

// `4dto3d`: without a word only the current mode is reported.
static void fourdto3d_command(COMMAND_ARGS) { set_4d_projection(ivals[0], nargs >= 1 ? words[1] : "", nargs); }

static void spactivate_command(COMMAND_ARGS) { spin_activate_range(rvals, ivals, nargs); }

static void spslice_command(COMMAND_ARGS) { spin_slice_bands(ivals[0], ivals[1], ivals[2]); }

// Without arguments the frame count is 0, which `spun_movie` refuses. The three reals are the
// angle steps per frame in degrees.
static void asmovie_command(COMMAND_ARGS) { spun_movie(nargs >= 1 ? ivals[0] : 0, rvals[1], rvals[2], rvals[3]); }

// rvals[1] is the numeric form of words[2], so the value is handed over both as text and as a
// number and each option uses the form it needs.
static void asmsetup_command(COMMAND_ARGS) {
    spun_movie_setup(nargs >= 1 ? words[1] : "", nargs >= 2 ? words[2] : "", rvals[1], nargs);
}

// Kept for old scripts; it does nothing.
static void smovie_command(COMMAND_ARGS) {}

// Arguments left out become empty strings, for which `spun_sdl_patch` puts in its own file, patch
// and shader names.
static void spsdl_command(COMMAND_ARGS) {
    spun_sdl_patch(nargs >= 1 ? words[1] : "", nargs >= 2 ? words[2] : "", nargs >= 3 ? words[3] : "");
}

static void spdxf_command(COMMAND_ARGS) { spun_dxf_mesh(nargs >= 1 ? words[1] : "", ivals[1], nargs); }

static void spface_command(COMMAND_ARGS) { spun_face_dxf(nargs >= 1 ? words[1] : ""); }

static void sload_command(COMMAND_ARGS) { load_4ds(nargs >= 1 ? words[1] : ""); }

static void ssave_command(COMMAND_ARGS) { save_4ds(nargs >= 1 ? words[1] : ""); }

void register_4d_commands() {
    register_command("asmovie", asmovie_command, kEffectWritesFiles | kEffectRunsPrograms);
    register_command("asmsetup", asmsetup_command);
    register_command("spactivate", spactivate_command);
    register_command("spslice", spslice_command);
    register_command("smovie", smovie_command);
    register_command("sload", sload_command, 0);
    register_command("ssave", ssave_command, kEffectWritesFiles);
    register_command("suspend", suspend_command);
    register_command("spin", spin_command);
    register_command("splane", splane_command);
    register_command("spdxf", spdxf_command, kEffectWritesFiles);
    register_command("spsdl", spsdl_command, kEffectWritesFiles);
    register_command("spface", spface_command, kEffectWritesFiles);
    register_command("saxes,4dplane", saxes_command);
    register_command("tscheck", tscheck_command);
    register_command("4dcurve", fourdcurve_command);
    register_command("4dto3d", fourdto3d_command);
    register_command("4doptions,4dop", fourdoptions_command);

    // Fills the hook slots through which the wire-frame capture and the older PostScript writer
    // reach the spun surface.
    register_4d_export_hooks();
    extras_hooks.spin_plane_update = spin_plane_update;
    // A changed knot may keep its bead count, so the change test alone
    // would only project the old knot's surface again.
    arena.change_hooks.clear_spin_plane = [] {
        // Until the plane is positioned again, `spin_plane_for_ps` reports that there is none, so
        // the old knot's plane is not exported.
        spin4d.positioned = 0;
        spin4d.respin_needed = 1;
    };
    draw_state.slots.fourd_knot = draw_4d_scene;
    // Addresses rather than copies: whoever reads them sees the current mode and flags. They stay
    // valid because `spin4d` is a global.
    draw_state.fourd_projection_mode = &spin4d.projection_mode;
    draw_state.fourd_drawing_mode = &spin4d.draw_flags;
}
