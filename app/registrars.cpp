// Builds the whole command registry at start-up. The registrars run in one
// fixed order; that order only decides the registration counter `cdinfo`
// reports, since no name is registered by two different registrars. Each
// line names its position in that order and the first names it registers;
// positions without a call belong to modules not built yet, whose commands
// stay unknown until they land.
#include "app/registrars.h"
#include "construct/cable.h"
#include "construct/celtic.h"
#include "construct/construct.h"
#include "construct/dla.h"
#include "construct/entangling.h"
#include "construct/external_constructors.h"
#include "construct/lsystem.h"
#include "construct/modify.h"
#include "construct/warp.h"
#include "core/aliases.h"
#include "app/core_commands.h"
#include "core/executor.h"
#include "core/frames.h"
#include "ui/dna_loop_pages.h"
#include "ui/history.h"
#include "ui/sorvane_pages.h"
#include "ui/sorvane_quadrants.h"
#include "core/home.h"
#include "core/internal_files.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/scripts.h"
#include "core/shutdown.h"
#include "core/timed_commands.h"
#include "core/timers.h"
#include "core/util_commands.h"
#include "dynamics/bead_weights.h"
#include "dynamics/bfacf.h"
#include "dynamics/data_recorder.h"
#include "dynamics/energy.h"
#include "dynamics/eqclass.h"
#include "dynamics/forces.h"
#include "dynamics/lattice_conversion.h"
#include "dynamics/relax.h"
#include "export/delaunay.h"
#include "render/tube.h"
#include "export/mesh_obj.h"
#include "export/image_files.h"
#include "export/pdf_output.h"
#include "export/image_readers.h"
#include "export/metafont.h"
#include "export/mrc.h"
#include "export/postscript.h"
#include "export/ps_beads.h"
#include "export/qmap.h"
#include "export/soundfile.h"
#include "export/voxels.h"
#include "export/wavefront.h"
#include "dynamics/rotors.h"
#include "invariants/catalogue.h"
#include "invariants/crossing_table.h"
#include "invariants/identify.h"
#include "invariants/knot_stats.h"
#include "invariants/proximity_map.h"
#include "links/knot_tool_bindings.h"
#include "links/lua_command.h"
#include "links/music.h"
#include "links/test_command.h"
#include "links/notifications.h"
#include "links/osc_link.h"
#include "links/placeholder_commands.h"
#include "links/plugins.h"
#include "links/procomp.h"
#include "links/shared_memory.h"
#include "links/sound.h"
#include "links/speech.h"
#include "model/info_commands.h"
#include "core/version.h"
#include "construct/components.h"
#include "model/arena_queries.h"
#include "model/geometry.h"
#include "model/knot_workbench.h"
#include "model/meta.h"
#include "model/measure_hausdorff.h"
#include "model/sequence.h"
#include "model/transform.h"
#include "model/view_rotation.h"
#include "model/zoo.h"
#include "models/dna_loop.h"
#include "models/dna.h"
#include "models/field.h"
#include "models/fourd.h"
#include "models/graph.h"
#include "scene/blocks.h"
#include "scene/particles.h"
#include "models/groups.h"
#include "render/accumulation.h"
#include "render/lighting.h"
#include "render/stereo.h"
#include "render/materials.h"
#include "ui/camera.h"
#include "ui/console.h"
#include "ui/demo.h"
#include "ui/edit.h"
#include "ui/exhibit.h"
#include "ui/help_window.h"
#include "ui/interaction.h"
#include "ui/mouse.h"
#include "ui/panel_commands.h"
#include "ui/menus.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/proximity_map_window.h"
#include "ui/select.h"
#include "ui/zoo_view.h"
#include "ui/text.h"
#include "ui/value_plot.h"
#include "ui/windows.h"
#include "render/colours.h"
#include "render/component_modes.h"
#include "render/bead_scene.h"
#include "render/cross_sections.h"
#include "render/display_commands.h"
#include "render/extras.h"
#include "render/draw.h"
#include "render/fog.h"
#include "render/orbs.h"
#include "render/scene.h"
#include "render/shaders.h"
#include "render/textures.h"
#include "export/animate_commands.h"
#include "export/movies.h"
#include "export/nurbs.h"
#include "export/stuff_commands.h"
#include "app/lattice_links.h"
#include "app/scene_links.h"
#include "scene/backdrop.h"
#include "scene/clip_plane.h"
#include "scene/edge.h"
#include "scene/portals.h"
#include "scene/scenery.h"
#include "scene/specials.h"
#include "scene/sphere.h"
#include "scene/splines.h"
#include "scene/star_catalogue.h"
#include "scene/text_slots.h"
#include "scene/txt.h"
#include "scene/viewport_overlay.h"
#include "tangles/holders.h"
#include "tangles/reaction_paths.h"
#include "tangles/sorvane.h"
#include "tangles/sorvane_zoo.h"
#include "tangles/tangle_calc.h"
#include "ui/celtic_editor.h"
#include "ui/lattice_panel.h"
#include "ui/reaction_tree_view.h"
#include "ui/sketch.h"
#include "ui/tcalc_view.h"

void register_registry_commands();

// Whether beads i < j are joined in graph mode, in either form of the store.
static bool graph_bead_pair(int i, int j) {
    if (graph.representation == kAdjacencyMatrix) return graph_adjacent(i, j);
    const auto lists = [](int a, int b) {
        const uint16_t* list = graph_list_of(a);
        for (int k = 0; list && k < kListSlots && list[k] != kListEnd; ++k)
            if ((list[k] & kListIndexMask) == b) return true;
        return false;
    };
    return lists(i, j) || lists(j, i);
}

void init_commands() {
    register_4d_commands();             //   1: (asmovie asmsetup spactivate spslice smovie sload ssave) suspend spin...
    fourd_hooks.refresh_sliders = refresh_sliders;   // the theta sliders follow `spin`
    register_knot_test_commands();      //   2: copy ijoin iquery
    register_file_command();            //   3: file
    register_lsystem_commands();        //   4: news lsystem turtle
    register_portal_command();          //   5: portal
    register_accbuffer_command();       //   6: accbuffer
    register_misc_info_commands();      //   7: age www require guipref pid hostname
    register_misc_info_commands();      //      (called twice in a row)
    register_anaglyph_command();        //   8: anaglyph
    register_star_command();            //   9: star (called twice in a row)
    register_star_command();
    register_trough_command();          //  10: trough
    register_constructor_commands();    //  11: construct whereis
    register_component_commands();      //  12: delete duplicate close open cyl-rad allocate twist keep glue pairs ...
    register_block_command();           //  13: block
    register_hausdorff_command();       //  14: hausdorff
    register_cat_command();             //  15: cat
    register_celtic_commands();         //  16: celtic
    // The mesh keywords copy their design unless the Celtic page is shown.
    celtic.page_shown = [] { return panel_toolkit.current_panel == panel_mask_of(kPanelCeltic); };
    register_celtic_editor();           //      the editor's window mode and its click
    register_lattice_command();         //  17: lattice
    register_misc_commands();           //  18: cheapo luxo zangle YWpid wand joy
    register_construct_commands();      //  19: arc random spool swap line cut tsp torus braid trform hopf hedgehog...
    register_while_command();           //  20: while
    register_data_command();            //  21: data
    register_dla_commands();            //  22: dla
    register_ldna_commands();           //  23: ldna
    connect_ldna_pages();
    register_colour_commands();         //  24: colour arrow sbuffer dbuffer disp dfunc clrfun parsave parrestore m...
    register_extras_commands();         //      arrow tess
    register_display_commands();        //      sbuffer dbuffer disp dfunc clrfun parsave parrestore mcyl nonprop head
    register_edge_command();            //  25: edge
    register_edit_commands();           //  26: edit mouse
    register_energy_commands();         //  27: energy distance
    register_entangling_command();      //  28: entangling
    register_eqclass_command();         //  29: eqclass
    register_demo_command();            //  30: demo tfunction tmax timer minterrupt fullscreen bindkey
    register_timed_commands();
    register_timer_commands();
    register_fullscreen_commands();
    register_exhibit_commands();        //  31: abcd exhibit
    register_export_commands();         //  32: export slout
    register_bead_scene_command();      //  33: bssdl fog
    register_fog_command();
    register_field_commands();          //  34: field
    register_forces_commands();         //  35: anchor rocket selfavoid collision force velocity
    register_frame();                   //  36: frame
    register_geometry_commands();       //  37: abn angle acn clacn rog sunny length thickness ted othickness eqmea...
    register_orb_commands();            //  38: orbit orb glsl
    register_shader_commands();
    register_core_commands();           //  39: glmatrix reset record read chkmouse button path home func undo GLin...
    register_graph_commands();          //  40: cgraph penta tree graph
    register_group_commands();          //  41: group
    register_help_commands();           //  42: help
    register_history_commands();        //  43: history
    register_transform_commands();      //  44: centre about align translate fitto skew swirl stretch scale reflect...
    register_identify_command();        //  45: id
    register_image_commands();          //  46: imgout ascii imtile lximgout
    register_exit_commands();           //  47: exit panic triptych gflush pzoo
    register_io_commands();             //  48: save load nload oload osave coords name info ca
    register_bfacf_commands();          //  49: clk
    bfacf_hooks.jitter_beads = jitter_beads;   // the shown lattice knot's display jitter
    bfacf_hooks.refresh_sliders = refresh_sliders;   // the sliders follow the sampler's settings
    bfacf_hooks.plot_value = plot_add_value;         // the sampler's readout after each batch
    bfacf_hooks.panel_fugacity_changed = bfacf_update_z_indicator;   // the CLK panel's z indicator
    connect_lattice_services();                      // images, knot stamping and texts for the lattice keywords
    register_leap_command();            //  50: leap
    register_lighting_commands();       //  51: light glop
    register_lua_command();             //  52: lua (called five times in a row)
    register_lua_command();
    register_lua_command();
    register_lua_command();
    register_lua_command();
    register_knot_tool_bindings();      //      the knot tools' VM "ktools"
    register_map_command();             //  53: map
    register_proximity_map_window();    //      its window
    relax_hooks.after_step = map_compute_if_on;   // the open map follows every step
    register_menu_command();            //  54: menu
    register_alias_commands();          //  55: alias meta
    register_meta_command();
    register_modify_commands();         //  56: addbead alternate bend diagram flex mbead
    register_modify_commands();         //      moebius mangle snap jitter embed (called twice in a row)
    register_idle_commands();           //  57: idle
    register_movie_commands();          //  58: anout movie
    register_mrcout_command();          //  59: mrcout
    register_delaunay_commands();       //  60: delaunay
    register_zoo_commands();            //  61: zoo
    register_zoo_view();                //      the zoo view's interaction modes 8 and 11
    register_notify_command();          //  62: notify
    register_nurbs_commands();          //  63: pdxf povray kpath sdxf sdl dxf
    register_oal_commands();            //  64: oal
    register_cable_commands();          //  65: cable companion double
    register_osc_command();             //  66: osc
    register_panel_commands();          //  67: alert panel ppp
    register_param_commands();          //  68: param init
    register_particles_command();       //  69: particles
    register_sound_commands();          //  70: say play
    register_plot_command();            //  71: plot
    register_plugin_command();          //  72: plugin
    register_ps_commands();             //  73: psout psoption pspattern
    // The bead-and-cylinder page joins the graph's bead pairs in graph mode.
    ps_bead_hooks.bead_pair = graph_bead_pair;
    register_pdfout_command();          //      pdfout
    register_procomp_commands();        //  74: PCmap PCcom
    register_profile_command();         //  75: profile
    register_python_command();          //  76: python (and the run loop of `idle runloop`)
    register_qmap_commands();           //  77: qmap qmop
    register_relax_commands();          //  78: go ago rmsgo safe snaff bswap fmax rmass
    tube_hooks.stop_relaxation = [] { relax.relaxing = 0; };   // the graphics panic stops a running relaxation
    register_rotor_commands();          //  79: rotor
    register_scenery_commands();        //  80: scenery
    register_select_commands();         //  81: select
    register_sequence_commands();       //  82: sequence
    register_showpnm();                 //  83: showpnm (and the textures' image readers)
    register_sketch_commands();         //  84: sketch qq
    register_soundfile_commands();      //  85: sound
    register_clip_plane_command();      //  86: clipplane
    register_backdrop_command();        //      drop
    register_sphere_command();          //      sphere
    register_string_command();          //      string
    register_specials_commands();       //      special show
    register_shm_command();             //      shm
    register_nstring_command();         //      nstring
    register_3dop_command();            //      3dop
    register_spline_command();          //  87: spline
    register_stats_commands();          //  88: stats
    register_aa_command();              //  89: aa
    register_stuff_commands();          //  90: cmask psdl breakup stlout surface jvxout vertex objout lobjout
    register_animate_commands();        //  91: twfix draw pfdxf pgdxf animate Fun
    register_material_commands();       //  92: cmode lmcolour alpha blendfunction backface matrgb mathsv material ...
    register_draw_commands();           //  92: mode
    register_catalogue_commands();      //  93: knot alexander determinant
    register_metafont_command();        //      mf
    register_template_command();        //  94: template
    register_conway_commands();         //  95: conway tangle
    register_tcalc_view();              //      the calculator view of interaction mode 4
    tcalc.jitter = jitter_beads;        //      the copy's `tgfuzz' jitter
    tcalc.set_bead_masses = [](bool on) {   // the template check's bead masses
        bead_weights.in_use = on;
        choose_mover_for_weights();
    };
    register_test_command();            //  96: test
    register_texture_commands();        //  97: teximage texture
    register_tholder_commands();        //  98: tholder
    register_tsolver_command();         //  99: tsolver
    sorvane_hooks.save_history_command = history_save_command;   // the legacy solve's line
    sorvane_hooks.save_history_knot = history_save_knot;         // the knot `tsolver get' loads
    register_reaction_path_tools();     //      tsolver distances rpdata rpath 3drpath tzoo, option cat|rat, action memo
    reaction_path_hooks.run_constructor = run_constructor;   // the legacy knot-distance requests
    register_sorvane_zoo();             //      the fraction zoos and the Sorvane guipref lines
    register_sorvane_pages();           //      the Sorvane pages (the panel's sliders, the memo's panel)
    register_quadrant_view();           //      the Sorvane quadrant view of interaction mode 18
    register_reaction_tree_view();      //      the reaction-path tree of interaction mode 20
    register_gentrace_command();        // 100: gentrace
    register_trackmouse_command();      // 101: trackmouse
    register_view_rotation_commands();  // 102: rotate untran viewmatrix aug8
    register_trivalent_command();       // 103: triv
    register_txt_commands();            // 104: txt (called four times in a row)
    register_txt_commands();
    register_txt_commands();
    register_txt_commands();
    connect_scene_objects();            //      the frame's and the view's slots of the scene objects
    register_rmsd_command();            // 105: (rmsd, with the utility commands)
    register_util_commands();           // 105: until util rmsd pwd cd pushd popd noop nap if seed date explode tem...
    register_version_commands();        // 106: prompt version arch
    register_video_command();           // 107: video
    register_view_commands();           // 108: lookat perspective orthographic project blink fly eye view vpprojec...
    register_vpshow_command();          // 109: vpshow
    register_voxel_commands();          // 110: voxel ovoxel
    register_warp_commands();           // 111: warp
    register_wavefront_commands();      // 112: wavefront
    register_window_commands();         // 113: cursor ... resize (so far)
    register_text_commands();           //      font
    register_console_commands();        //      wincom
    register_dna_worm_commands();       // 114: dna worm
    register_crossing_commands();       // 115: crossing lnknum dowker writhe homfly gauss clwrithe
    register_xsection_command();        // 116: xsection
    register_registry_commands();       // cdinfo, cdclear
}
