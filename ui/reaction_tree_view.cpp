/*
 * Draws the reaction tree in the view window and lets the mouse pan it, highlight an edge and
 * start a solution from that edge. The registrar puts the handlers in the slots of one interaction
 * mode, and they share the pan, the press point and the hovered node kept in reaction_paths.
 * Passive motion finds the edge under the pointer and stores its lower node; display highlights
 * it, and a button release hands it to the solver. Hit testing repeats the projection's arithmetic
 * by hand, so the two have to change together.
 */
#include "ui/reaction_tree_view.h"

#include <GL/freeglut.h>

#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/util/segments.h"
#include "core/view_hooks.h"
#include "tangles/reaction_paths.h"
#include "ui/camera.h"
#include "ui/interaction.h"
#include "ui/text.h"
#include "ui/windows.h"

namespace {

constexpr double kHoverDistance = 5;

WindowRecord& view_record() { return windows.records[0]; }

// The first node is the root; the result is null while no tree has been built, and both callers
// test for that.
ReactionNode* root() { return reaction_paths.nodes.empty() ? nullptr : reaction_paths.nodes.front().get(); }

// Draws the node and everything below it, and returns how many nodes that was. Under
// tree_projection a smaller z is nearer, so with the depth test on the label (-0.2) covers its box
// (-0.1), and the box covers the edges (0.2) that run to the node's centre.
int draw_node(const ReactionNode* node) {
    const double* at = node->position;
    glColor3d(1, 1, 1);
    draw_text_8x13(node->label.c_str(), at[0] + node->label_offset[0], at[1] + node->label_offset[1], -0.2);
    glColor3d(0.1, 0.25, 0.4);
    glBegin(GL_QUADS);
    glVertex3d(at[0] + node->box_low[0], at[1] + node->box_low[1], -0.1);
    glVertex3d(at[0] + node->box_high[0], at[1] + node->box_low[1], -0.1);
    glVertex3d(at[0] + node->box_high[0], at[1] + node->box_high[1], -0.1);
    glVertex3d(at[0] + node->box_low[0], at[1] + node->box_high[1], -0.1);
    glEnd();
    int count = 1;
    for (const ReactionNode* child : node->children) {
        glColor3d(0.2, 0.5, 0.8);
        glBegin(GL_LINES);
        glVertex3d(at[0], at[1], 0.2);
        glVertex3d(child->position[0], child->position[1], 0.2);
        glEnd();
        count += draw_node(child);
    }
    return count;
}

void centred_line(const std::string& text, double height) {
    glColor3d(1, 1, 1);
    // Characters are 8 pixels wide and x = 0 is the middle of the window, so the text starts 4
    // pixels to the left for each character: 10 characters start at -40.
    draw_text_8x13(text.c_str(), -4.0 * static_cast<double>(text.size()), height, -0.5);
}

// A node's place in window pixels (y from the bottom).
void window_place(const ReactionNode* node, double* out) {
    const ReactionPathState& r = reaction_paths;
    // Repeats what display does with the pan and the projection: x is counted from the middle of
    // the window, hence the half width, and y from the bottom.
    out[0] = node->position[0] + r.pan[0] + view_record().reshaped_width / 2.0;
    out[1] = node->position[1] + r.pan[1];
    out[2] = 0;
}

// Names an edge by its lower node. The walk visits the whole tree without stopping, so where
// several edges lie near the pointer the last one visited wins.
void find_hovered(ReactionNode* node, const double* pointer, ReactionNode** found) {
    for (ReactionNode* child : node->children) {
        double a[3], b[3];
        window_place(node, a);
        window_place(child, b);
        if (point_near_segment_2d(a, b, pointer, kHoverDistance)) *found = child;
        find_hovered(child, pointer, found);
    }
}

// The tree's projection: x from -w/2 to w/2, y from 0 to h. Set again for
// every frame, since the program's other drawing loads its own.
void tree_projection(int width, int height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Near and far are given as 1 and -1, which keeps the sign of z: lower values are in front.
    // The depths used in the drawing rely on this.
    glOrtho(-width / 2.0, width / 2.0, 0, height, 1, -1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glViewport(0, 0, width, height);
}

}  // namespace

void reaction_tree_reshape(int width, int height) {
    WindowRecord& w = view_record();
    if (width == 0) {
        // The view window's own size: the current window may be another.
        width = w.reshaped_width > 0 ? w.reshaped_width : w.width;
        height = w.reshaped_height > 0 ? w.reshaped_height : w.height;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    view_state.projection_type = 2;
    ReactionPathState& r = reaction_paths;
    // A fresh tree has its root put at the middle of the window. A tree already placed moves by
    // half the change in height, so it keeps its place relative to the middle: from 600 to 800 it
    // rises by 100.
    if (r.pan[0] == kFreshTreeMarker) {
        r.pan[0] = 0, r.pan[1] = height / 2.0, r.pan[2] = 0;
    } else {
        r.pan[1] += (height - r.last_height) / 2.0;
    }
    r.last_height = height;
    tree_projection(width, height);
    w.width = w.reshaped_width = width;
    // window_place and reaction_tree_passive read these sizes, so they have to match the
    // projection just set.
    w.height = w.reshaped_height = height;
}

void reaction_tree_display() {
    const ReactionPathState& r = reaction_paths;
    const WindowRecord& w = view_record();
    tree_projection(w.reshaped_width, w.reshaped_height);
    // Flat colours over the whole window, whatever the scene left on.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_FOG);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glPushMatrix();
    glTranslated(r.pan[0], r.pan[1], r.pan[2]);
    int count = 0;
    if (ReactionNode* top = root()) count = draw_node(top);
    // The highlight needs the parent for the edge's other end, so a node without one gets none. At
    // -0.3 it lies in front of the boxes and labels.
    if (r.hovered && r.hovered->parent) {
        glColor3d(0, 1, 0);
        glBegin(GL_LINES);
        glVertex3d(r.hovered->position[0], r.hovered->position[1], -0.3);
        glVertex3d(r.hovered->parent->position[0], r.hovered->parent->position[1], -0.3);
        glEnd();
    }
    glPopMatrix();
    // The pan has been undone by now, so these lines stay at the bottom of the window while the
    // tree is dragged.
    if (r.hovered && r.hovered->parent) {
        centred_line(format_text("click mouse to set A/B to %d/%d and Z/V to %d/%d", r.hovered->parent->p,
                                 r.hovered->parent->q, r.hovered->p, r.hovered->q),
                     30);
        centred_line("and to find solutions", 15);
    } else {
        centred_line(format_text("%d node%s", count, count > 1 ? "s" : ""), 30);
        centred_line("(use mouse to drag tree)", 15);
    }
    glutSwapBuffers();
    glEnable(GL_LIGHTING);
}

void reaction_tree_mouse(int button, int state, int x, int y) {
    (void)button;
    ReactionPathState& r = reaction_paths;
    if (state == GLUT_DOWN) {
        // The pan at the press is kept because motion adds the whole distance from the press to
        // it.
        memcpy(r.pan_start, r.pan, sizeof r.pan);
        r.press_x = x, r.press_y = y;
    } else if (state == GLUT_UP && r.hovered) {
        reaction_tree_solve_hovered();
    }
}

void reaction_tree_motion(int x, int y) {
    ReactionPathState& r = reaction_paths;
    r.pan[0] = r.pan_start[0] + (x - r.press_x);
    // Window y grows downwards and the tree's y upwards, hence the reversed difference.
    r.pan[1] = r.pan_start[1] + (r.press_y - y);
    post_view_redisplay();
}

void reaction_tree_passive(int x, int y) {
    ReactionPathState& r = reaction_paths;
    const double pointer[3] = {static_cast<double>(x), static_cast<double>(view_record().reshaped_height - y), 0};
    ReactionNode* found = nullptr;
    if (ReactionNode* top = root()) find_hovered(top, pointer, &found);
    // A redraw is asked for only when the edge changes, not at each movement of the pointer.
    if (found != r.hovered) {
        r.hovered = found;
        post_view_redisplay();
    }
}

void register_reaction_tree_view() {
    InteractionState::Handlers& h = interaction.handlers[kReactionTreeMode];
    h.reshape = reaction_tree_reshape;
    h.display = reaction_tree_display;
    h.mouse = reaction_tree_mouse;
    h.motion = reaction_tree_motion;
    h.passive = reaction_tree_passive;
    // Without windows there is no font to measure: the tree keeps the
    // engine's own estimate.
    reaction_path_hooks.text_width = [](const char* text) {
        // Without graphics a character counts as 6 pixels, so a label of three characters is taken
        // as 18 wide.
        return graphics_enabled() ? text_width_small(text) : 6 * static_cast<int>(strlen(text));
    };
}
