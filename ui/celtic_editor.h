// The Celtic designer's editor in the view window: while the control panel
// shows its Celtic page the view draws the grid flat from above, in layers,
// and the mouse places break lines and switches cells on and off.
#pragma once

struct CelticEditorState {
    bool drag = false;            // a button other than the left one is held
    double editor_zoom = -1;      // `scale` when the editor was last left; negative until then
    double saved_zoom = 0;        // the ordinary view's `scale`, restored on leaving
    bool page_built = false;
    // Draws the scenery over the grid while it is shown (the composition
    // root fills it; empty: no scenery).
    void (*draw_scenery)() = nullptr;
};
extern CelticEditorState celtic_editor;

void celtic_enter();
void celtic_leave();
void celtic_panel();

// Interaction mode 17's callbacks.
void celtic_display();
void celtic_reshape(int width, int height);
void celtic_mouse(int button, int state, int x, int y);
void celtic_motion(int x, int y);
void celtic_passive_motion(int x, int y);
void celtic_key(unsigned char key, int x, int y);
void celtic_key_up(unsigned char key, int x, int y);

// The editor's own projection: the window position (y from the bottom) of a
// point of the grid's plane, and back.
void celtic_world_to_window(const double* world, double* window);
void celtic_window_to_world(const double* window, double* world);

void register_celtic_editor();   // the mode's callbacks and the designer's click
