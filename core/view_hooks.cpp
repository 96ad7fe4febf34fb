/*
 * Forwards requests about the view window to whatever functions fill the slots of view_hooks,
 * testing each slot before calling it, so that callers need not know whether windows exist.
 */
#include "core/view_hooks.h"

#include "core/messages.h"
#include "core/parameters.h"

ViewHooks view_hooks;

// The graphics channel is tested first, so GLUT is not asked while graphics are off.
bool graphics_enabled() { return channels.graphics && view_hooks.glut_ready && view_hooks.glut_ready(); }

void make_view_current() {
    if (view_hooks.make_current) view_hooks.make_current();
}

void post_view_redisplay() { post_window_redisplay(0); }

void post_window_redisplay(int index) {
    // Only the view's index marks the drawing dirty, and it does so even while the hook is empty.
    if (index == 0) params.dirty = 1;
    if (view_hooks.post_redisplay) view_hooks.post_redisplay(index);
}

void gl_finish_view() {
    if (view_hooks.finish) view_hooks.finish();
}

void view_window_size(int* width, int* height) {
    *width = *height = 0;
    if (view_hooks.window_size) view_hooks.window_size(width, height);
}

void screen_size(int* width, int* height) {
    *width = *height = 0;
    if (view_hooks.screen_size) view_hooks.screen_size(width, height);
}

void set_interaction_mode(int mode) {
    if (view_hooks.set_interaction_mode) view_hooks.set_interaction_mode(mode);
}

int current_interaction_mode() { return view_hooks.interaction_mode ? view_hooks.interaction_mode() : 0; }

void set_view_idle_function(void (*function)()) {
    if (view_hooks.set_idle_function) view_hooks.set_idle_function(function);
}

bool make_window_current(int index) {
    return view_hooks.make_window_current && view_hooks.make_window_current(index);
}

int view_projection_kind() { return view_hooks.projection_kind ? view_hooks.projection_kind() : 0; }
