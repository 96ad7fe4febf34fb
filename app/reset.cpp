#include "app/reset.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <string>

#include "construct/braid.h"
#include "construct/construct.h"
#include "construct/dla.h"
#include "construct/modify.h"
#include "core/aliases.h"
#include "core/conditions.h"
#include "core/files.h"
#include "core/frames.h"
#include "ui/function_keys.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/timers.h"
#include "core/values.h"
#include "dynamics/data_recorder.h"
#include "dynamics/forces.h"
#include "dynamics/relax.h"
#include "export/movies.h"
#include "export/ps_options.h"
#include "export/qmap.h"
#include "export/stl.h"
#include "export/wavefront.h"
#include "invariants/crossing_table.h"
#include "invariants/dt_code.h"
#include "invariants/proximity_map.h"
#include "links/procomp.h"
#include "model/arena.h"
#include "construct/components.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/reset_hooks.h"
#include "model/transform.h"
#include "model/transform_commands.h"
#include "model/view_rotation.h"
#include "model/zoo.h"
#include "models/dna.h"
#include "models/dna_loop.h"
#include "models/field.h"
#include "models/fourd.h"
#include "models/graph.h"
#include "render/display_commands.h"
#include "render/draw.h"
#include "render/accumulation.h"
#include "render/fog.h"
#include "render/lighting.h"
#include "render/materials.h"
#include "render/radius_program.h"
#include "render/scene.h"
#include "render/shaders.h"
#include "render/surface_styles.h"
#include "render/textures.h"
#include "render/tube.h"
#include "ui/camera.h"
#include "ui/camera_flight.h"
#include "ui/sketch.h"
#include "ui/manipulate.h"
#include "ui/select.h"
#include "ui/value_plot.h"
#include "ui/console.h"
#include "ui/windows.h"
#include "render/stereo.h"
#include "tangles/tangle.h"
#include "scene/clip_plane.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "scene/text_slots.h"
#include "scene/txt.h"
#include "ui/panel_commands.h"
#include "ui/panel_toolkit.h"

ResetState reset_state;

// The drawing state of the view window, as it is after start-up.
static void reset_view_window_drawing() {
    blink_reset();
    dla_reset(false);
    plot_reset();
    zoo_clear_all();
    accbuffer_reset();
    tfunc_cancel(100);
    wavefront_defaults();
    make_view_current();
    // Without a passive-motion callback no exhibit interrupt is pending.
    glutPassiveMotionFunc(nullptr);
    glEnable(GL_LIGHTING);
    glDisable(GL_SCISSOR_TEST);
    if (!view_state.keep_on_reset) {
        int width = 0, height = 0;
        view_window_size(&width, &height);
        glViewport(0, 0, width, height);
        stereo_setup_screen(width, height);
    }
    blend_function("off", "", 1);
    cull_backface(0);
    depth_test(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDrawBuffer(GL_BACK);
    materials_reset();
    set_cursor_mode(0, 1);
}

// Back to the start-up state of every module that is built; the user's
// ".user-reset" alias runs last, with output silenced.
static void full_reset(bool delete_all, bool clean) {
    const bool graphics = graphics_enabled();
    tangle_reset_state();
    construct_reset_defaults();
    braid_reset_defaults();
    alias_reset();
    reset_swirl_axis();
    transform_state.angle_unit = 1;
    reset_crossing_table();
    map_reset();
    function_keys.silent = false;
    glop_option("reset", "", 0, 1);
    reset_code_letters();
    qmap_default_textures();
    stl_options_reset();
    movie_init();
    if (delete_all) {
        delete_components(0, "all", 1);
        files.temp_location.clear();
    }
    arena.knot_name.reset();
    params.silent = 1;
    if (graphics) panel_on();

    rotate_view_named("identity");
    cmode_command(kKindInteger, 0, 1, 0, 0, 0);
    until_reset();
    fly_reset();
    reset_selection_state();
    reset_manipulation_state();
    // The rotation senses went back to R R R with the transform module's
    // reset hook, which reports them.
    arena.per_component_radius = false;
    arena.per_component_resolution = false;
    arena.fraction_numerator = 0;
    arena.fraction_denominator = 0;

    if (graphics) reset_view_window_drawing();
    reset_display_commands();

    set_special_mode("", "", 0);   // every view extra off
    reset_overlay_line_style();
    ps_options_reset();
    sketch_reset();
    mangle_reset();
    reset_force_defaults();
    data_recorder_reset();
    fourd_reset();
    field_defaults();
    dna_reset_defaults();
    ldna_reset();
    set_3dop_defaults(anaglyph_mode_on() ? 1 : 0);
    clear_text_strings();
    utility_sphere_defaults();
    clip_plane_switch(false);
    for (int k = 0; k < 3; k++) scene.nonprop[k] = reset_state.nonprop_permanent[k];
    frame_reset();
    execute_line(std::string("colour init"));
    shade_model("smooth", 1);

    // The parameters go back to their defaults, except the two that say
    // whether an error has happened and whether errors are fatal.
    const int32_t duc = params.duc, panic = params.panic;
    const bool graph_mode = params.HVA != 0;
    param_set_defaults();
    params.duc = duc;
    params.panic = panic;
    // The defaults end graph mode: the vertices go with the graph, and the
    // arena is an ordinary empty one again.
    if (graph_mode) graph_end_mode();
    // The counts describe the knot, which a plain reset keeps.
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    radfunction_cache_reset(1);
    radfunction_clear_program();
    shader_reset();
    set_broken_mode(1);
    tube_circle_tables();
    texturing_off();
    fog_reset();
    txt_init();
    procomp_reset();
    if (startup.quad_stereo || anaglyph_mode_on() || startup.vj_mode) params.background = 0;

    if (graphics) {
        set_clear_colour_cached(params.background);
        if (!view_state.keep_on_reset) camera_initial_setup();
        spread_component_hues();
        lights_reset();
        glEnable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_FOG);
    }
    if (clean) {
        check_for_dirt();
        params.dirty = 0;
    }
    relax.relaxing = 0;
    refresh_sliders();

    // Without the alias the line would be an unknown command: an error
    // that sets `panic`, and with `duc` ends the program.
    params.silent = 1;
    if (alias_table_contains(".user-reset")) execute_line(std::string(".user-reset"));
    params.silent = 0;
}

void reset_program(const char* word) {
    reset_code_mode();
    if (abbrev_match(word, "keepview")) {
        view_state.keep_on_reset = true;
        puts("not allowing change of view parameters in reset");
        fflush(stdout);
        return;
    }
    // The sliders form only refreshes the panel: the modules' own state
    // (the rotation senses, the angle unit, META), the timers and the knot
    // memory stay.
    if (abbrev_match(word, "sliders")) {
        refresh_sliders();
        if (graphics_enabled()) post_window_redisplay(1);
        return;
    }
    run_reset_hooks();
    timers_clear();
    memory_clear();
    interp.bad_lines = 0;
    console.user_activity = 0;
    const bool all = abbrev_match(word, "all"), dclean = abbrev_match(word, "dclean");
    full_reset(all || dclean, dclean || abbrev_match(word, "clean"));
}

void reset_command(COMMAND_ARGS) { reset_program(nargs >= 1 ? words[1] : ""); }

void nonprop_command(COMMAND_ARGS) {
    if (nargs != 3) {
        message_out("usage: NONPROP x y z\n");
        return;
    }
    for (int k = 0; k < 3; k++) reset_state.nonprop_permanent[k] = rvals[k];
    message_printf("PERMANENT non-proportional scaling set to %f, %f, %f\n", rvals[0], rvals[1],
                   rvals[2]);
}
