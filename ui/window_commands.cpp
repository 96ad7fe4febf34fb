// Arranging and inspecting the windows: window information and layout
// files, fixed layouts, raising and lowering, a stack of view sizes, the
// view window's viewport, scissor box, pixel aspect and OpenGL switches, and
// the list of screens.
#include "ui/window_commands.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/values.h"
#include "ui/camera.h"
#include "ui/windows.h"

// Xlib's macros (None, Status, Bool ...) clash with ordinary names, so it
// comes last.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

WindowCommandState window_commands;

static bool view_open() { return graphics_enabled() && windows.records[0].open; }

static bool record_open(int k) {
    return graphics_enabled() && k >= 0 && k < kWindowRecords && windows.records[k].open &&
           windows.records[k].glut_id != kNoWindow;
}

void reapply_window_geometry() {
    if (!graphics_enabled()) return;
    for (int k = kWindowRecords - 1; k >= 0; k--) {
        if (!record_open(k)) continue;
        // glutGet and the position and reshape calls act on GLUT's current window, so it is set
        // for each record first; the view window is made current again at the end.
        glutSetWindow(windows.records[k].glut_id);
        int x = glutGet(GLUT_WINDOW_X), y = glutGet(GLUT_WINDOW_Y);
        int w = glutGet(GLUT_WINDOW_WIDTH), h = glutGet(GLUT_WINDOW_HEIGHT);
        message_printf("Resizing window %d (%s) to (%d, %d) at (%d, %d).\n", k,
                       windows.records[k].name, w, h, x, y);
        glutPositionWindow(x, y);
        glutReshapeWindow(w, h);
    }
    make_view_current();
}

// Opens a display connection of its own and closes it before returning; the list keeps copies of
// the numbers. Without a display the list ends up empty, and move_to_screen then finds no screen.
void scan_screens() {
    auto& screens = window_commands.screens;
    screens.clear();
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    // The main screen comes first, then the others in the order the server
    // lists them.
    int main_index = 0;
    for (int i = 0; i < count; i++)
        if (monitors[i].primary) {
            main_index = i;
            break;
        }
    int index = 0;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < count; i++) {
            // The first pass lets through the main monitor alone, the second the rest. With three
            // monitors and the second one primary, the server's numbers 1, 0, 2 get the new
            // indices 0, 1, 2.
            if ((i == main_index) != (pass == 0)) continue;
            const XRRMonitorInfo& m = monitors[i];
            ScreenInfo s;
            s.index = index;
            s.x = m.x;
            s.y = m.y;
            s.width = m.width;
            s.height = m.height;
            // std::gcd(0, 0) is 0, hence the guards before dividing. For 1920 x 1080 the divisor
            // is 120 and the ratio 16:9.
            int g = std::gcd(s.width, s.height);
            s.aspect_w = g ? s.width / g : 0;
            s.aspect_h = g ? s.height / g : 0;
            screens[index++] = s;
        }
    }
    if (monitors) XRRFreeMonitors(monitors);
    // A server without monitor information still has its one screen.
    if (screens.empty()) {
        Screen* screen = DefaultScreenOfDisplay(display);
        ScreenInfo s;
        s.width = WidthOfScreen(screen);
        s.height = HeightOfScreen(screen);
        int g = std::gcd(s.width, s.height);
        s.aspect_w = g ? s.width / g : 0;
        s.aspect_h = g ? s.height / g : 0;
        screens[0] = s;
    }
    XCloseDisplay(display);
}

static void place_window(int k, int x, int y, int w, int h) {
    if (!record_open(k)) return;
    resize_window_record(k, w, h, x, y, 4);
    post_window_redisplay(k);
}

// Changes the horizontal place alone. The y comes from the window record, so
// record_window_geometry must have run shortly before, as screen_command sees to.
static void move_window_x(int k, int x) {
    if (!record_open(k)) return;
    glutSetWindow(windows.records[k].glut_id);
    glutPositionWindow(x, windows.records[k].y);
    glutPostRedisplay();
    make_view_current();
}

void move_to_screen(int n) {
    auto& screens = window_commands.screens;
    auto found = screens.find(n);
    if (found == screens.end()) {
        complainf_int("!no screen %d found!", n);
        return;
    }
    const ScreenInfo& s = found->second;
    message_printf("moving to screen %d (%d x %d at %d, %d)\n", n, s.width, s.height, s.x, s.y);
    const WindowRecord* r = windows.records;
    // The panel and command windows keep their distance from the view window. With the view at x =
    // 4, the command window at 990 and a screen starting at 1920, the view goes to 1924 and the
    // command window to 1924 + 986 = 2910.
    int view_x = r[0].x;
    int x = s.x + 4;
    move_window_x(0, x);
    move_window_x(1, x + (r[1].x - view_x));
    move_window_x(2, x + (r[2].x - view_x));
}

// ---------------------------------------------------------------------------

static void winfo_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    if (nargs == 2 && (!std::strcmp(words[1], "-arena") || !std::strcmp(words[1], "-command"))) {
        set_window_title(words[1][1] == 'a' ? "view" : "command", words[2]);
        return;
    }
    // The records may lag behind what the user did with the windows; both the listing and the
    // saved layout read them.
    record_window_geometry();
    int sw, sh;
    screen_size(&sw, &sh);
    if (!std::strcmp(words[1], "screen")) {
        char line[64];
        snprintf(line, sizeof line, "%d %d\n", sw, sh);
        message_out(line);
        if (nargs == 2) {
            SafeFile out;
            if (out.open(words[2])) {
                fputs(line, out.stream());
                out.finish(true);
            }
        }
        return;
    }
    message_printf("Screen size = (%d, %d).\n", sw, sh);
    for (int k = 0; k < kWindowRecords; k++) {
        const WindowRecord& r = windows.records[k];
        if (!r.open) continue;
        message_printf(
            "%s:  ID = %d, size = (%d, %d), orig = (%d, %d), min = (%.2f, %.2f), max = (%.2f, "
            "%.2f).\n",
            r.name, r.glut_id, r.width, r.height, r.x, r.y, r.x0, r.y0, r.x1, r.y1);
    }
    // Mode 0 writes a `resize` line for each open record, under the given name with .yws added if
    // it is lacking.
    if (nargs >= 1) save_window_layout(0, words[1], nargs);
}

static void wintest_command(COMMAND_ARGS) { reapply_window_geometry(); }

static void wlayout_command(COMMAND_ARGS) {
    static const char* const kLayouts[] = {"right",   "standard", "left",       "fullscreen",
                                           "compact", "sstereo",  "multiscreen"};
    struct Place {
        int x, y, w, h;
    };
    // command window, control panel, view window
    static const Place kFixed[3][3] = {
        {{990, 614, 290, 388}, {990, 23, 290, 566}, {4, 23, 979, 979}},
        {{4, 877, 1271, 126}, {843, 23, 428, 825}, {4, 23, 826, 826}},
        {{4, 614, 290, 388}, {4, 23, 290, 566}, {298, 23, 979, 979}},
    };
    int layout = -1;
    // The position in kLayouts selects the branch below, and the first three also index the rows
    // of kFixed, so names, rows and branches must stay in the same order. The first name that
    // matches wins.
    for (int i = 0; i < 7 && layout < 0; i++)
        if (abbrev_match(words[1], kLayouts[i])) layout = i;
    if (layout >= 0 && layout <= 2) {
        const Place* p = kFixed[layout];
        place_window(2, p[0].x, p[0].y, p[0].w, p[0].h);
        place_window(1, p[1].x, p[1].y, p[1].w, p[1].h);
        place_window(0, p[2].x, p[2].y, p[2].w, p[2].h);
    } else if (layout == 3) {
        // The notice and its pause of about one second come before the first switch to fullscreen
        // and are skipped after that.
        if (!window_commands.fullscreen_notice_shown) {
            window_commands.fullscreen_notice_shown = true;
            message_out("\n\n\n **** Press the `End' key to return from fullscreen mode. ****\n\n");
            usleep(1020000);
        }
        execute_line(std::string("pop"));
        execute_line(std::string("fullscreen"));
    } else if (layout == 4) {
        // `resize` takes width, height, x, y, while kFixed above has x and y first: here the
        // command window becomes 611 x 165 at (6, 499).
        execute_line(std::string("resize command 611 165 6 499"));
        execute_line(std::string("resize cpanel 210 400 407 76"));
        execute_line(std::string("resize view 400 400 6 76"));
    } else if (layout == 5) {
        execute_line(std::string("<sstereo_winfo.yws"));
    } else if (layout == 6) {
        complain("!Not implemented yet.");
    } else {
        complain("!Unknown option, choose from: standard right left fullscreen compact");
    }
    record_window_geometry();
}

static void push_command(COMMAND_ARGS) {
    if (nargs < 1) {
        // These inner lines carry a number and so don't come back to this branch. The view window
        // is raised last and lies above the other two.
        execute_line(std::string("pop 1"));
        execute_line(std::string("pop 2"));
        execute_line(std::string("pop 0"));
        return;
    }
    int k = ivals[0];
    if (!record_open(k)) return;
    restack_window(k, !std::strcmp(words[0], "pop"));
}

static void window_command(COMMAND_ARGS) {
    if (nargs != 1 || !view_open()) return;
    make_view_current();
    auto& stack = window_commands.size_stack;
    if (!std::strcmp(words[1], "push")) {
        stack.emplace_back(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    } else if (!std::strcmp(words[1], "pop")) {
        if (stack.empty()) {
            complain("nothing to pop");
            return;
        }
        glutReshapeWindow(stack.back().first, stack.back().second);
        stack.pop_back();
    } else {
        complainf("unknown option `%s'", words[1]);
    }
}

static void vport_command(COMMAND_ARGS) {
    if (!view_open()) return;
    WindowCommandState& s = window_commands;
    make_view_current();
    view_state.cache_state = 1;
    int W = glutGet(GLUT_WINDOW_WIDTH), H = glutGet(GLUT_WINDOW_HEIGHT);
    int x = 0, y = 0, w = W, h = H;
    const char* word = words[1];
    if (!std::strcmp(word, "reset")) {
        s.viewport_factor = 1;
        s.viewport_offset = 0;
    } else if (!std::strcmp(word, "map")) {
        // Stores the mapping without redrawing; later tile numbers pass through it. With factor -1
        // and offset 15, tile 0 of a 4 x 4 grid becomes 15 and tile 15 becomes 0.
        s.viewport_factor = ivals[1];
        s.viewport_offset = ivals[2];
        message_printf("Viewport mapping set to %d N + %d.\n", s.viewport_factor,
                       s.viewport_offset);
        return;
    } else if (!std::strcmp(word, "tile") || !std::strcmp(word, "stile")) {
        // k is the number of tiles along a side, 4 unless given. A 0 repeats the last count, which
        // starts at 0, so before a tile command has set one it is refused.
        int k = nargs == 3 ? ivals[2] : 4;
        if (k == 0) k = s.last_tile_count;
        if (k < 1) {
            complain("!Bad value for number of tiles.");
            return;
        }
        s.last_tile_count = k;
        // std::abs and the remainder keep the tile inside the grid. Tile 6 with k = 4 and no
        // mapping is row 1, column 2; in an 800 x 800 window that is a 200 x 200 tile at (400,
        // 200), counted from the bottom left as OpenGL does.
        int index = std::abs(ivals[1] * s.viewport_factor + s.viewport_offset) % (k * k);
        int row = index / k, column = index % k;
        x = column * W / k;
        y = row * H / k;
        w = W / k;
        h = H / k;
        // glViewport does not confine glClear; the scissor box does, so with `stile` a clear
        // leaves the other tiles untouched.
        if (word[0] == 's') {
            glEnable(GL_SCISSOR_TEST);
            glScissor(x, y, w, h);
        }
    } else {
        if (nargs != 4) {
            complain("!Needs more parameters.");
            return;
        }
        // Here the size comes before the origin, the reverse of `scissor`. A size below 1 means up
        // to the far edge: x = 100 in a window 800 wide gives 700.
        w = ivals[0];
        h = ivals[1];
        x = ivals[2];
        y = ivals[3];
        if (w < 1) w = W - x;
        if (h < 1) h = H - y;
    }
    // A reshape of the window undoes this, since reshape_view_window sets the full window again.
    glViewport(x, y, w, h);
    post_view_redisplay();
    if (params.Debug)
        message_printf("Setting view window viewport to size (%d, %d) at (%d, %d).\n", w, h, x, y);
}

static void scissor_command(COMMAND_ARGS) {
    if (!view_open()) return;
    make_view_current();
    if (nargs < 2) {
        glDisable(GL_SCISSOR_TEST);
        post_view_redisplay();
        return;
    }
    int W = glutGet(GLUT_WINDOW_WIDTH), H = glutGet(GLUT_WINDOW_HEIGHT);
    int x = ivals[0], y = ivals[1];
    // A width left out keeps the same margin on both sides, a width of 0 reaches the far edge: x =
    // 50 in a window 800 wide gives 700 or 750. Height works alike.
    int w = nargs >= 3 ? ivals[2] : W - 2 * x;
    int h = nargs >= 4 ? ivals[3] : H - 2 * y;
    if (nargs >= 3 && w == 0) w = W - x;
    if (nargs >= 4 && h == 0) h = H - y;
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    post_view_redisplay();
}

static void screen_command(COMMAND_ARGS) {
    // move_to_screen needs both: a current screen list and the windows' current x and y.
    scan_screens();
    record_window_geometry();
    const auto& screens = window_commands.screens;
    if (nargs == 0) {
        for (const auto& [index, s] : screens)
            message_printf("%d: %d x %d (%d:%d, %.2f) at %d, %d\n", index, s.width, s.height,
                           s.aspect_w, s.aspect_h,
                           s.height ? static_cast<double>(s.width) / s.height : 0.0, s.x, s.y);
    } else if (!std::strcmp(words[1], "last")) {
        // Indices run from 0 without gaps, so the last is the size minus one; an empty list gives
        // -1, which move_to_screen reports as not found.
        move_to_screen(static_cast<int>(screens.size()) - 1);
    } else if (!std::strcmp(words[1], "main")) {
        auto found = screens.find(0);
        if (found != screens.end())
            message_printf("%dx%d\n", found->second.aspect_w, found->second.aspect_h);
    } else if (kinds[0] & kKindInteger) {
        move_to_screen(ivals[0]);
    }
}

static void pixaspect_command(COMMAND_ARGS) {
    if (nargs == 0) {
        message_printf("Current pixel aspect ratio is %f = %f / %f, (x / y).\n",
                       windows.pixel_aspect_x / windows.pixel_aspect_y, windows.pixel_aspect_x,
                       windows.pixel_aspect_y);
        return;
    }
    windows.pixel_aspect_x = rvals[0];
    windows.pixel_aspect_y = nargs >= 2 ? rvals[1] : 1.0;
    if (view_open()) {
        make_view_current();
        // The size stays the same: the call is made for its reset of the projection and the redraw
        // it posts.
        reshape_view_window(windows.records[0].reshaped_width, windows.records[0].reshaped_height);
    }
}

static void enable_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    bool on = std::strcmp(words[0], "disable") != 0;
    int k = nargs >= 2 ? ivals[1] : 0;
    if (k >= kWindowRecords || k < 0) return complain("!Bad value for parameter.");
    if (!record_open(k)) return complain("!Window not opened.");
    if (nargs < 1) return complain("!Needs an argument.");
    if (k != 0) return complain("!only supported for View Window");
    make_view_current();
    GLenum feature;
    const char* word = words[1];
    if (abbrev_match(word, "dithering")) feature = GL_DITHER;
    else if (abbrev_match(word, "normalize")) feature = GL_NORMALIZE;
    else if (abbrev_match(word, "blending")) feature = GL_BLEND;
    else if (abbrev_match(word, "lighting")) feature = GL_LIGHTING;
    else return complainf("Unknown option `%s'", word);
    if (on) {
        glEnable(feature);
        // Lighting without an enabled light leaves just ambient and emitted light, so the first
        // light goes on too. `disable` leaves it on, which has no effect while GL_LIGHTING is off.
        if (feature == GL_LIGHTING) glEnable(GL_LIGHT0);
    } else {
        glDisable(feature);
    }
    post_view_redisplay();
}

static void clear_command(COMMAND_ARGS) {
    if (graphics_enabled()) execute_line(std::string("#102 echo"));
}

void register_window_arrangement_commands() {
    // winfo can write a size or layout file, hence the flag.
    register_command("winfo", winfo_command, kEffectWritesFiles);
    register_command("wintest", wintest_command);
    register_command("wlayout,wlay", wlayout_command);
    // Names joined by a comma share one handler, which can tell them apart by words[0]: here pop
    // raises a window and push lowers it.
    register_command("push,pop", push_command);
    register_command("window", window_command);
    register_command("vport", vport_command);
    register_command("scissor", scissor_command);
    register_command("screen,screens", screen_command);
    register_command("pixaspect", pixaspect_command);
    register_command("enable", enable_command);
    register_command("disable", enable_command);
    register_command("clear", clear_command);
}
