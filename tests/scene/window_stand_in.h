// A view window that is not there, for tests of code that asks about one
// without drawing: graphics on, GLUT ready, an 800 x 600 window. The view
// hooks, the display link and the graphics switch come back afterwards.
#pragma once

#include "core/messages.h"
#include "core/view_hooks.h"
#include "model/display_link.h"

class WindowStandIn {
public:
    void install() {
        saved_hooks_ = view_hooks;
        saved_link_ = display_link;
        saved_graphics_ = channels.graphics;
        view_hooks.glut_ready = [] { return true; };
        view_hooks.window_size = [](int* w, int* h) {
            *w = 800;
            *h = 600;
        };
        channels.graphics = 1;
    }
    void restore() {
        view_hooks = saved_hooks_;
        display_link = saved_link_;
        channels.graphics = saved_graphics_;
    }

private:
    ViewHooks saved_hooks_;
    DisplayLink saved_link_;
    int saved_graphics_ = 0;
};
