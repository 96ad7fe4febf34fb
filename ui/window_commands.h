// Commands that arrange and inspect the windows and a few properties of the
// view window; the list of screens.
#pragma once

#include <deque>
#include <map>
#include <utility>

struct ScreenInfo {
    int index = 0;
    int x = 0, y = 0, width = 0, height = 0;
    int aspect_w = 0, aspect_h = 0;   // width / gcd and height / gcd
};

struct WindowCommandState {
    std::map<int, ScreenInfo> screens;            // rebuilt by every `screen`
    std::deque<std::pair<int, int>> size_stack;   // `window push` sizes
    int viewport_factor = 1, viewport_offset = 0;
    int last_tile_count = 0;
    bool fullscreen_notice_shown = false;
};
extern WindowCommandState window_commands;

// Reads every open window's place and size back and applies them again.
void reapply_window_geometry();
// Rebuilds the screen list from the X server's monitors (main screen first).
void scan_screens();
void move_to_screen(int n);

// winfo, wintest, wlayout, push, pop, window, vport, scissor, screen,
// pixaspect, enable, disable, clear
void register_window_arrangement_commands();
