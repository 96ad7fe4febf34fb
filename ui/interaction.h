// Interaction modes: which callbacks the view window has (viewing,
// relaxing, sketching, the tangle calculator, the zoo ...), the user's idle
// command that mode 0 runs, and the passive-motion hook of the scripting
// layer.
#pragma once

#include "core/view_hooks.h"

#include <string>

struct InteractionState {
    int mode = 0;                       // `InteractionMode`
    bool reshape_replaced = false;      // mode 20 put in a reshape of its own
    bool projection_replaced = false;   // mode 20 put in a camera of its own
    bool passive_installed = false;     // modes 17, 18, 20
    bool has_idle_command = false;
    std::string idle_command;
    std::string idle_scratch;           // the copy that runs
    bool redraw_after_idle = true;
    bool draw_panel_during_relaxation = true;   // read by synchronous relaxation
    void (*passive_hook)(int x, int y) = nullptr;   // y upwards from the bottom
    void (*run_loop)(int n) = nullptr;  // `idle runloop N`; nothing while empty

    // Sketching: what a press with modifiers drags, the state at the press,
    // and the pen.
    bool view_translate = false, view_scale = false, knot_move = false, knot_scale = false;
    double press_point[2] = {0, 0};   // model point under the press
    int press_x = 0, press_y = 0;
    double saved_trx = 0, saved_try = 0, saved_vscale = 0;
    bool text_drag = false;
    bool pen_down = false;
    int last_bead_x = 0, last_bead_y = 0;
    int bead_mode = 0;
    bool object_drag_shift = false;   // Shift held at the last press of object dragging

    // The other modes' handlers, installed by the modules that own them.
    struct Handlers {
        void (*idle)() = nullptr;
        void (*mouse)(int button, int state, int x, int y) = nullptr;
        void (*motion)(int x, int y) = nullptr;
        void (*passive)(int x, int y) = nullptr;
        void (*display)() = nullptr;
        void (*reshape)(int width, int height) = nullptr;
        void (*key_down)(unsigned char key, int x, int y) = nullptr;
        void (*key_up)(unsigned char key, int x, int y) = nullptr;
        void (*special_up)(int key, int x, int y) = nullptr;
        void (*enter)() = nullptr;   // the mode's own set-up (targets, flags)
    };
    Handlers handlers[22];   // by mode
};
extern InteractionState interaction;

void run_idle_command();
void set_idle_command(const char* word, int count);
void set_glut_idle(void (*function)());
void set_passive_motion_hook(void (*function)(int x, int y));
// The view window's mouse and motion callbacks while sketching.
void sketch_mouse(int button, int state, int x, int y);
void sketch_motion(int x, int y);

void register_idle_commands();   // idle
