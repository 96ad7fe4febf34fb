/*
 * Lets the user reshape knots with the mouse: a press grabs a bead or cylinder, each drag event
 * turns the mouse position into a constrained move and spreads it along the component, and the
 * release ends it. edit_settings is shared by the drag, the edit page and the commands, so a
 * changed constraint applies from the next drag event. edit_mode_begin builds the page and
 * remembers the interaction mode; edit_mode_end puts that mode back and therefore has to follow
 * it.
 */
#include "ui/edit.h"

#include <cmath>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "dynamics/bead_deletion.h"
#include "dynamics/relax.h"
#include "dynamics/relax_utilities.h"
#include "invariants/proximity_map.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "scene/scenery.h"
#include "scene/specials.h"
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/manipulate.h"
#include "ui/panel_page_widgets.h"
#include "ui/panel_pages.h"
#include "ui/panel_toolkit.h"
#include "ui/select.h"

EditSettings edit_settings;

// ---------------------------------------------------------------------------
// Constraints.

// The constraints that block each axis: x by 2, xy and zx; y by 4, xy and
// yz; z by 8, yz and zx.
static constexpr uint32_t kBlocksAxis[3] = {2 | 32 | 128, 4 | 32 | 64, 8 | 64 | 128};

// Zeroes the blocked components in place. With constraint 64, which is yz, a move of (1, 2, 3)
// becomes (1, 0, 0). The values 1 (none) and 16 (radius) occur in no mask, so they let the move
// through unchanged.
void constrain_move(uint32_t constraint, double* move) {
    for (int k = 0; k < 3; k++)
        if (constraint & kBlocksAxis[k]) move[k] = 0;
}

// Splits the one constraint word into the page's two radio groups: 64 gives single 0 and pair 2,
// while 4 gives single 4 and pair 0. A choice in one group thereby clears the other.
void report_constraint() {
    EditSettings& e = edit_settings;
    e.constraint_single = e.constraint % 32;
    e.constraint_pair = e.constraint / 32 % 8;
    refresh_sliders();
    // The first call just brings the page up to date; messages start with the second.
    if (!e.reported_once) {
        e.reported_once = true;
        return;
    }
    if (e.constraint == 1) {
        message_out("\nmovement constraints off\n");
        return;
    }
    std::string text = "\nmovement constraints on, no movement in: ";
    static const char* const kAxes[3] = {"x direction  ", "y direction  ", "z direction  "};
    for (int k = 0; k < 3; k++)
        if (e.constraint & kBlocksAxis[k]) text += kAxes[k];
    if (e.constraint == 16) text += "r direction (radius)  ";
    message_out(text + "\n");
}

// ---------------------------------------------------------------------------
// The move drag.

void region_of_influence_move(int g, bool cylinder, const double* move, int reach, double decay) {
    // Walks outward from the grabbed spot in both directions and shrinks the move after each step:
    // with decay 0.5 the beads receive 1, 1/2, 1/4 of it and so on, up to `reach` steps. `reach`
    // has to be at least 0, since the subtraction made for a grabbed bead counts on the first
    // pass.
    const ComponentRecord& rec = arena.components[comp_of_bead(g)];
    const int n = rec.last - rec.first + 1;
    // A bead starts both walks: taking one move off first leaves it moved once.
    const int limit = cylinder ? n : n + 1;
    // Additions are capped so that on a closed component the two walks do not meet and move a bead
    // twice. Grabbing a bead of a closed four-bead component allows 5 additions: two for the
    // grabbed bead, two for its neighbours and one for the bead opposite.
    int back = g, forward = cylinder ? arena.bead_next[g] : g;
    bool back_on = true, forward_on = true;
    if (!cylinder)
        for (int k = 0; k < 3; k++) arena.bead_pos[g][k] -= move[k];
    double current[3] = {move[0], move[1], move[2]};
    int additions = 0;
    for (int s = 0; s <= reach; s++) {
        if (back_on && additions < limit) {
            for (int k = 0; k < 3; k++) arena.bead_pos[back][k] += current[k];
            additions++;
            if (!rec.closed && back == rec.first)
                back_on = false;
            else
                back = arena.bead_prev[back];
        }
        if (forward_on && additions < limit) {
            for (int k = 0; k < 3; k++) arena.bead_pos[forward][k] += current[k];
            additions++;
            if (!rec.closed && forward == rec.last)
                forward_on = false;
            else
                forward = arena.bead_next[forward];
        }
        for (double& c : current) c *= decay;
    }
}

// For a cylinder the handle is the midpoint between its bead and the next one; move_press and
// move_drag both measure from it.
static void grabbed_point(double* out) {
    const EditSettings& e = edit_settings;
    const double* a = arena.bead_pos[e.grabbed_bead];
    if (!e.grabbed_cylinder) {
        vec3_copy(out, a);
        return;
    }
    const double* b = arena.bead_pos[arena.bead_next[e.grabbed_bead]];
    for (int k = 0; k < 3; k++) out[k] = 0.5 * (a[k] + b[k]);
}

void move_press(int state) {
    EditSettings& e = edit_settings;
    // GLUT reports 0 for a button going down; anything else is the release and ends the drag.
    if (state != 0) {
        e.dragging = false;
        e.drag_start_valid = false;
        return;
    }
    view_state.cache_state = 1;
    // A press on anything but a bead or cylinder starts no drag, and move_drag then ignores the
    // mouse.
    const PickResult& p = selection.pick;
    if ((p.kind != kPickBead && p.kind != kPickCylinder) || p.index < 0 ||
        p.index >= arena.bead_count)
        return;
    e.grabbed_bead = p.index;
    e.grabbed_cylinder = p.kind == kPickCylinder;
    double point[3];
    grabbed_point(point);
    world_to_window(e.grab_window, point);
    vec3_copy(e.drag_start, point);
    e.press_x = manipulate.press_x;
    e.press_y = manipulate.press_y;
    e.dragging = true;
    e.drag_start_valid = true;
    e.grabbed_component = comp_of_bead(e.grabbed_bead);
}

void move_drag(int x, int y) {
    EditSettings& e = edit_settings;
    // The index is checked again because a deletion during the drag could leave it past the end.
    if (!e.dragging || e.grabbed_bead < 0 || e.grabbed_bead >= arena.bead_count) return;
    // Mouse y grows downwards and window y upwards, hence the reversed difference. With a press at
    // (200, 300), a grab position of (201, 180) and the mouse now at (210, 290), the target is
    // (211, 190), at the depth stored by the press.
    const double w[3] = {e.grab_window[0] + (x - e.press_x), e.grab_window[1] + (e.press_y - y),
                         e.grab_window[2]};
    double target[3], point[3], move[3];
    window_to_world(target, w);
    const ComponentRecord& rec = arena.components[e.grabbed_component];
    const int n = rec.last - rec.first + 1;
    const bool whole = e.move_mode == 1;
    // Moving a whole component is the same walk with a reach of all its beads and no decay, so
    // each bead gets the full move.
    const int reach = whole ? n : params.roisize;
    const double decay = whole ? 1.0 : params.roidecay;
    grabbed_point(point);
    // Measured from where the point is now, not from the last mouse event, so rounding and
    // constrained steps do not add up over a long drag.
    vec3_sub(move, target, point);
    constrain_move(e.constraint, move);
    const bool keep_radius = e.constraint == 16 && !e.grabbed_cylinder;
    double* g = arena.bead_pos[e.grabbed_bead];
    // The distance from the origin is read before the move overwrites the position. Afterwards
    // only the grabbed bead is scaled back to it; the neighbours keep their decayed move, and a
    // bead that lands on the origin has no direction to scale and stays there.
    if (keep_radius) e.kept_radius = vec3_length(g);
    region_of_influence_move(e.grabbed_bead, e.grabbed_cylinder, move, reach, decay);
    if (keep_radius) {
        const double r = vec3_length(g);
        if (r > 0) vec3_scale(g, g, e.kept_radius / r);
    }
    map_invalidate(1);
    params.locdirty = params.dirty = 1;
    post_view_redisplay();
}

// ---------------------------------------------------------------------------
// Entering and leaving the mode.

void edit_mode_begin() {
    EditSettings& e = edit_settings;
    ManipulateState& m = manipulate;
    if (e.change_to_beads) panel_button_action(101);
    build_edit_page();
    // Read before the next line replaces it; edit_mode_end returns to this mode.
    e.saved_mode = interaction.mode;
    set_interaction_mode(3);
    set_manipulate_callbacks(1);
    undo_checkpoint();
    if (m.default_tool >= 10001) m.default_tool = kToolMove;
    m.tool = m.default_tool;
    e.active = true;
    install_hover_drawer();
    report_constraint();
}

void edit_mode_end() {
    edit_settings.active = false;
    set_interaction_mode(edit_settings.saved_mode);
    set_manipulate_callbacks(0);
}

// ---------------------------------------------------------------------------
// The edit page.

void default_tool_changed(uint32_t previous, uint32_t* value, uint32_t now) {
    // The page's six tools are the bits 1 to 32 and are taken over at once. A larger value is
    // refused by putting the old choice back in the radio and refreshing the page.
    if (now < 65) {
        manipulate.tool = static_cast<int32_t>(now);
        install_hover_drawer();
        return;
    }
    complain("!not implemented yet");
    *value = previous;
    refresh_sliders();
}

namespace {

using namespace page_widgets;

constexpr uint32_t kEdit = panel_mask_of(kPanelEdit);
constexpr double kRow = 48.0 / 7;   // the height of one radio row on this page

void set_active(ControlPanelObject* o, bool on) {
    if (o) o->enabled = on ? 1 : 0;
}

void move_mode_changed(uint32_t, uint32_t*, uint32_t now) {
    // The two sliders matter when beads are moved, mode 2; mode 1 uses the component's length and
    // a decay of 1 instead.
    for (ControlPanelObject* o : edit_settings.roi_sliders) set_active(o, now == 2);
    post_window_redisplay(1);
}

// The tools of this radio are not built: every choice is refused.
void other_tool_changed(uint32_t previous, uint32_t* value, uint32_t) {
    complain("!not implemented yet");
    *value = previous;
    refresh_sliders();
}

void select_flags_changed(uint32_t previous, uint32_t*, uint32_t now) {
    if (previous != now) post_view_redisplay();
}

void single_constraint_changed(uint32_t, uint32_t*, uint32_t now) {
    edit_settings.constraint = now;
    report_constraint();
}

void pair_constraint_changed(uint32_t, uint32_t*, uint32_t now) {
    // Turns the radio bits 1, 2 and 4 into 32, 64 and 128, the values kBlocksAxis tests, and
    // replaces any single constraint.
    edit_settings.constraint = now * 32;
    report_constraint();
}

// At least one of the loop's two sliders stays active.
void fix_beads_changed(uint32_t, uint32_t*, uint32_t now) {
    EditSettings& e = edit_settings;
    // With this box off, the edge slider is switched on and the edge box is disabled, so the user
    // cannot turn off both. Ticking it again frees the edge box; fix_edge_changed does the same
    // the other way round.
    set_active(e.beads_slider, now != 0);
    if (now == 0) {
        set_active(e.edge_slider, true);
        set_active(e.fix_edge_box, false);
    } else {
        set_active(e.fix_edge_box, true);
    }
    post_window_redisplay(1);
}

void fix_edge_changed(uint32_t, uint32_t*, uint32_t now) {
    EditSettings& e = edit_settings;
    set_active(e.edge_slider, now != 0);
    if (now == 0) {
        set_active(e.beads_slider, true);
        set_active(e.fix_beads_box, false);
    } else {
        set_active(e.fix_beads_box, true);
    }
    post_window_redisplay(1);
}

void offset_mode_changed(uint32_t, uint32_t*, uint32_t now) {
    message_printf("\n\n *** Centre of the added loop will be offset by %.3f ", edit_settings.offset);
    message_out(now == 2 ? "times the radius of the loop.\n"
                         : "absolute units (independent of the radius).\n");
}

void scenery_changed() { post_view_redisplay(); }

}  // namespace

void build_edit_page() {
    EditSettings& e = edit_settings;
    // Keeps a second entry into the mode from adding the widgets again.
    if (e.page_built) return;
    e.page_built = true;
    label("Edit", kEdit, 4, 275, 40, 10);
    label("Region of", kEdit, 4, 260, 25, 8);
    e.roi_sliders[0] = int_slider(N, &params.roisize, " roisize", nullptr, kEdit, 30, 263, 126, 0, 15);
    label("influence", kEdit, 4, 254, 25, 8);
    e.roi_sliders[1] = slider(N, &params.roidecay, " roidecay", nullptr, kEdit, 30, 251, 126, 0.05, 1.0);
    radio(&e.move_mode, " move components| move beads", move_mode_changed, kEdit, 4, 234, 50, 2 * kRow);
    check(&e.prohibit_unsafe, " prohibit unsafeness", nullptr, kEdit, 59, 242, 60, kRow);
    check(&e.join_open_ends, " join open ends", nullptr, kEdit, 59, 234, 60, kRow);

    label("Default operation:", kEdit, 4, 223, 45, 8);
    // A group is placed by its lower edge: six rows of 48/7 from 181.858 reach 223, where the
    // heading starts, and the four rows of the next group end at about 181.86. Another row in a
    // group therefore needs a lower y.
    radio(bits(&manipulate.default_tool),
          " move bead/cyl - m| del bead/cyl - d| split cyl - s| add loop - u| length/angle - a|"
          " flex bead - f",
          default_tool_changed, kEdit, 4, 181.858, 48, 6 * kRow);
    set_active(radio(&e.other_tools, " pivot - p| crankshaft - k| swirl - i| change xing - x",
                     other_tool_changed, kEdit, 4, 154.43, 48, 4 * kRow),
               false);
    label("Show:", kEdit, 54.667, 223, 30, 8);
    check(&selection.flags,
          " help text| cylinder length| position| comp. handles| edge angle| turning angle",
          select_flags_changed, kEdit, 54.667, 181.858, 48, 6 * kRow);
    label("Movement constraint:", kEdit, 105.333, 223, 50, 8);
    radio(&e.constraint_single, " none| x| y| z| r", single_constraint_changed, kEdit, 105.333,
          188.715, 2 * kRow, 5 * kRow);
    radio(&e.constraint_pair, " xy| yz| zx", pair_constraint_changed, kEdit, 119.047, 195.572,
          36, 3 * kRow);

    label("Add loop constraints:", kEdit, 4, 144.83, 50, 8);
    e.fix_beads_box = check(&e.fix_beads, " fix at", fix_beads_changed, kEdit, 5, 132.83, 20, kRow);
    e.beads_slider = int_slider(N, &e.loop_beads, " Nbead", nullptr, kEdit, 25, 132.83, 131, 3, 22);
    e.fix_edge_box = check(&e.fix_edge, " fix at", fix_edge_changed, kEdit, 5, 120.83, 20, kRow);
    e.edge_slider = slider(N, &e.loop_edge, " Edge len", nullptr, kEdit, 25, 120.83, 131, 0.3, 5.0);
    radio(&e.offset_mode, " abso| frac", offset_mode_changed, kEdit, 4, 105.33, 20, 2 * kRow);
    slider(N, &e.offset, " offset", nullptr, kEdit, 25, 106.83, 131, -2, 2);

    label("Display", kEdit, 4, 94.83, 40, 8);
    button(panel_button_action, 102, "smooth tubes", kEdit, 4, 82.83, 37, 10);
    button(panel_button_action, 101, "beads & cyls", kEdit, 43, 82.83, 37, 10);
    check(&e.change_to_beads, " change to b & c when editing", nullptr, kEdit, 84, 82.83, 72, kRow);
    slider(L, &params.scale, " vscale", refresh_and_reproject, kEdit, 50, 68.83, 106, 0.1, 2);
    int_slider(N, &params.ncurve, " ncur", ncur_nseg_changed, kEdit, 50, 56.83, 106, 1, 10);
    int_slider(N, &params.nsegments, " nseg", ncur_nseg_changed, kEdit, 50, 44.83, 106, 3, 12);
    slider(L, &params.cradius, " cradius", refresh_if_dirty, kEdit, 50, 32.83, 106, 0.02, 2);
    slider(L, &params.bradius, " bradius", refresh_if_dirty, kEdit, 50, 20.83, 106, 0.01, 1);
    slider(L, &scenery.display_scale, " scenery", scenery_changed, kEdit, 50, 8.83, 106, 0.25, 4);
    check(&specials.flags,
          " labels| axes| grid| orientation| xings| tholders| energy| euler| acn| rog| sphere",
          show_flags_panel_changed, kEdit, 4, 2.69, 44, 11 * kRow);
}

// ---------------------------------------------------------------------------
// Commands.

// edit KEY VALUE ...: prohibit, join
static void edit_command(COMMAND_ARGS) {
    EditSettings& e = edit_settings;
    // Arguments come in pairs, and ivals[k] is the number in the word after words[k]: `edit
    // prohibit 1 join 0` visits k = 1 and 3. An unknown key stops the loop, but the pairs before
    // it stay applied.
    for (int k = 1; k <= nargs; k += 2) {
        const char* key = words[k];
        uint32_t* setting = nullptr;
        if (abbrev_match_nocase(key, "prohibit"))
            setting = &e.prohibit_unsafe;
        else if (abbrev_match_nocase(key, "join"))
            setting = &e.join_open_ends;
        if (!setting) {
            complainf("!unknown option `%s'", key);
            break;
        }
        // A key without a value word leaves its setting alone.
        if (k + 1 <= nargs) *setting = static_cast<uint32_t>(ivals[k]);
    }
    refresh_sliders();
}

// mouse bead
static void mouse_command(COMMAND_ARGS) {
    if (nargs >= 1 && abbrev_match(words[1], "bead"))
        message_printf("%d\n", edit_settings.last_hovered_bead);
}

static void edit_preferences(int out[2]) {
    // The order of these two numbers has to match the parameters of apply_edit_preferences.
    out[0] = static_cast<int>(selection.flags);
    out[1] = static_cast<int>(edit_settings.change_to_beads);
}

static void apply_edit_preferences(int flags, int change_to_beads) {
    selection.flags = static_cast<uint32_t>(flags);
    edit_settings.change_to_beads = static_cast<uint32_t>(change_to_beads);
}

void register_edit_commands() {
    register_command("edit", edit_command);
    register_command("mouse", mouse_command);
    prefs.edit_preferences = edit_preferences;
    prefs.apply_edit_preferences = apply_edit_preferences;
    relax_hooks.set_manipulate_mode = set_manipulate_mode;
    relax_hooks.drag_target_moved = update_drag_target_window_position;
}
