#include "render/stereo.h"
#include "ui/panel_window.h"
#include "ui/windows.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/util/strings.h"
#include "core/values.h"
#include "dynamics/relax.h"
#include "render/draw.h"
#include "render/scene.h"
#include "ui/camera.h"
#include "ui/window_commands.h"
#include "ui/console.h"

// Xlib's macros (None, Status, Bool ...) clash with ordinary names, so it
// comes last.
#include <GL/glx.h>
#include <X11/keysym.h>

WindowState windows;

static const char* const kLayoutScreenSizes[] = {"1440x900",  "1680x1050", "1728x1117",
                                                 "1920x1080", "2720x1024", "3120x1050",
                                                 "3120x1950"};

// Opening traces go straight to standard output, flushed at once, since they
// may be the last thing printed when a window fails to open.
static void trace(const char* text) {
    fputs(text, stdout);
    fflush(stdout);
}

static void set_record_name(WindowRecord& record, const char* name) {
    snprintf(record.name, sizeof record.name, "%s", name);
}

static void install_view_hooks();

void init_window_records() {
    install_view_hooks();
    stereo_hooks.set_view_half_width = [](int width) { windows.records[0].reshaped_width = width; };
    for (int k = 0; k < kWindowRecords; k++) {
        windows.records[k] = WindowRecord();
        char name[32];
        snprintf(name, sizeof name, "Window #%d", k);
        set_record_name(windows.records[k], name);
    }
    windows.names = {{"view", 0},    {"arena", 0},   {"cpanel", 1},       {"panel", 1},
                     {"command", 2}, {"monitor", 2}, {"all", kAllWindows}};
}

static bool glut_is_ready() { return windows.glut_ready; }

static bool window_exists(int index) {
    return index >= 0 && index < kWindowRecords && windows.records[index].open &&
           windows.records[index].glut_id != kNoWindow;
}

// Set once the process is on its way out: GLUT then destroys the windows
// from its own exit handler, and those closes must not start a second exit.
static bool process_exiting = false;

// The orderly exit after an X error, from the first place where the program
// may draw and exit again: a GLUT timer in the main loop, or the next window
// operation.
static void leave_after_x_error(int) {
    if (windows.x_exit_status < 0 || windows.leaving_after_x_error || process_exiting) return;
    windows.leaving_after_x_error = true;
    interp.running = 0;
    exit_program(windows.x_exit_status);
}

static void make_view_window_current() {
    if (windows.x_exit_status >= 0) leave_after_x_error(0);
    if (graphics_enabled() && window_exists(0)) glutSetWindow(windows.records[0].glut_id);
}

// Xlib calls its error handlers while it, and often the OpenGL driver, hold
// their locks: exiting there makes GLUT's exit handler wait for ever on the
// driver. So the handler only takes note, and the exit follows outside.
static int note_x_error(Display* display, XErrorEvent* error) {
    if (process_exiting || windows.x_exit_status >= 0) return 0;
    int gone = -1;
    for (int k = 0; k < kWindowRecords; k++) {
        const WindowRecord& r = windows.records[k];
        if (r.open && r.x_window != 0 && r.x_window == error->resourceid) gone = k;
    }
    if (gone >= 0) {
        // A window destroyed from outside, as a close by the user: nothing
        // draws into it any more, and the program ends as after a close.
        windows.records[gone].open = 0;
        windows.x_exit_status = 0;
    } else {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        fprintf(stderr, "X error: %s (request %d, resource 0x%lx)\n", text,
                error->request_code, error->resourceid);
        windows.x_exit_status = 1;
    }
    glutTimerFunc(0, leave_after_x_error, 0);
    return 0;
}

// The display went away: no window call can be made any more, and the exit
// handlers of GLUT and the driver would wait on the dead connection, so the
// orderly exit ends without them.
static int note_lost_display(Display*) {
    static bool lost = false;
    if (lost || process_exiting) _exit(1);
    lost = true;
    fputs("Yarnwork: the connection to the display was lost\n", stderr);
    windows.glut_ready = false;
    shutdown_state.skip_exit_handlers = true;
    interp.running = 0;
    exit_program(1);
}

// The X window of every open record, so that an X error can tell which of
// them is gone.
static void remember_x_windows() {
    for (int k = 0; k < kWindowRecords; k++) {
        if (!window_exists(k)) continue;
        glutSetWindow(windows.records[k].glut_id);
        windows.records[k].x_window = glXGetCurrentDrawable();
    }
    make_view_current();
}

void restack_window(int index, bool raise) {
    if (!graphics_enabled() || !window_exists(index)) return;
    glutSetWindow(windows.records[index].glut_id);
    // GLUT carries out its own raise and lower requests later, window by
    // window in its own order; straight to the server they take effect in
    // the order they are made.
    Display* display = glXGetCurrentDisplay();
    GLXDrawable window = glXGetCurrentDrawable();
    if (display && window) {
        if (raise)
            XRaiseWindow(display, window);
        else
            XLowerWindow(display, window);
        XFlush(display);
    }
    make_view_current();
}

// A window closed by the window manager ends the program in order, so that
// everything exit_program saves is saved.
void window_closed() {
    if (process_exiting) return;
    interp.running = 0;
    exit_program();
}

// The key code of C, looked up before the queue is searched: the search's
// test may not call into Xlib.
static Bool is_ctrl_c(Display*, XEvent* event, XPointer c_keycode) {
    return event->type == KeyPress && (event->xkey.state & ControlMask) &&
           event->xkey.keycode == *reinterpret_cast<unsigned*>(c_keycode);
}

bool take_typed_ctrl_c() {
    if (!windows.glut_ready || process_exiting || windows.x_exit_status >= 0) return false;
    // Every window of the program shares GLUT's one connection.
    Display* display = glXGetCurrentDisplay();
    if (!display) return false;
    unsigned c_keycode = XKeysymToKeycode(display, XK_c);
    if (c_keycode == 0) return false;
    XEventsQueued(display, QueuedAfterReading);
    XEvent event;
    return XCheckIfEvent(display, &event, is_ctrl_c, reinterpret_cast<XPointer>(&c_keycode));
}

static void arm_glut_timer(unsigned milliseconds, int slot) {
    glutTimerFunc(milliseconds, tfunc_fire, slot);
}

void glut_initialise(int* argc, char** argv) {
    // GLUT ends the program when it cannot open the display, with a message
    // that does not say how to go on without one: say it first.
    if (Display* probe = XOpenDisplay(nullptr)) {
        XCloseDisplay(probe);
    } else {
        fprintf(stderr, "no display: start with -nographics\n");
        fflush(stderr);
    }
    glutInit(argc, argv);
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    // Registered after GLUT was loaded, so it runs before GLUT's clean-up at exit.
    atexit([] { process_exiting = true; });
    XSetErrorHandler(note_x_error);
    XSetIOErrorHandler(note_lost_display);
    windows.glut_ready = true;
    timed.arm_timer = arm_glut_timer;
}

int set_display_mode(int mode) {
    struct Optional {
        int bit;
        const char* warning;
    };
    static const Optional optional[] = {
        {GLUT_STEREO, "the display has no quad-buffer stereo; continuing without it"},
        {GLUT_ACCUM, "the display has no accumulation buffer; continuing without it"},
        {GLUT_STENCIL, "the display has no stencil buffer; continuing without it"},
    };
    glutInitDisplayMode(mode);
    for (const Optional& o : optional) {
        if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE)) break;
        if (!(mode & o.bit)) continue;
        mode &= ~o.bit;
        complain(o.warning);
        if (o.bit == GLUT_STEREO) startup.quad_stereo = false;
        glutInitDisplayMode(mode);
    }
    startup.display_mode = mode;
    return mode;
}

// Ctrl-C and the ending signals only set flags; a program waiting in the
// main loop wakes this often to look at them. An interrupt ends the idle
// loop's relaxation run as a finished run ends.
constexpr unsigned kInterruptPollMs = 100;

// A window destroyed from outside without a window manager (which would
// send a close) gives the program no event it is told of: every poll asks
// the server about each open window, and the X error that answers for a
// lost one ends the program in order (note_x_error).
static void probe_windows() {
    Display* display = glXGetCurrentDisplay();
    if (!display || process_exiting || windows.x_exit_status >= 0) return;
    for (const WindowRecord& r : windows.records) {
        if (!r.open || r.x_window == 0) continue;
        XWindowAttributes attributes;
        XGetWindowAttributes(display, r.x_window, &attributes);
    }
}

static void poll_interrupt(int) {
    probe_windows();
    if (interrupt_pending()) {
        relax.relaxing = 0;
        report_interrupt();
    }
    glutTimerFunc(kInterruptPollMs, poll_interrupt, 0);
}

void glut_main_loop() {
    startup.main_loop_entered = 1;
    glutTimerFunc(kInterruptPollMs, poll_interrupt, 0);
    glutMainLoop();
    exit_program();
}

int window_index_by_name(const char* name, bool quiet) {
    auto found = windows.names.find(name);
    if (found != windows.names.end()) return found->second;
    if (!quiet) {
        std::string text = std::string("*** no window with name `") + name + "'\nchoose from:";
        for (auto& entry : windows.names) text += " " + entry.first;
        message_out(text + "\n");
    }
    return kUnknownWindow;
}

void record_window_geometry() {
    if (!graphics_enabled()) return;
    int current = glutGetWindow();
    for (int k = kWindowRecords - 1; k >= 0; k--) {
        if (!window_exists(k)) continue;
        WindowRecord& r = windows.records[k];
        glutSetWindow(r.glut_id);
        r.x = glutGet(GLUT_WINDOW_X);
        r.y = glutGet(GLUT_WINDOW_Y);
        r.width = glutGet(GLUT_WINDOW_WIDTH);
        r.height = glutGet(GLUT_WINDOW_HEIGHT);
    }
    if (current) glutSetWindow(current);
}

// The knot's dirty mark is set by the caller (core/view_hooks.cpp).
static void post_glut_redisplay(int index) {
    if (!graphics_enabled() || !window_exists(index)) return;
    glutSetWindow(windows.records[index].glut_id);
    glutPostRedisplay();
    if (index != 0) make_view_current();
}

void post_view_redisplay(int, int) { post_view_redisplay(); }

void post_redisplay() {
    if (graphics_enabled() && glutGetWindow()) glutPostRedisplay();
}

// (0, 0) to (W, H) of the root window, split at s = round(W * 827 / 1256).
static int root_split(int width) { return static_cast<int>(std::lround(width * 827.0 / 1256.0)); }

void root_subwindow_rect(int which, int* x, int* y, int* w, int* h) {
    const WindowRecord& root = windows.records[3];
    int s = root_split(root.width);
    switch (which) {
        case 0: *x = 0; *y = 0; *w = s; *h = s; break;
        case 1: *x = s; *y = 0; *w = root.width - s; *h = s; break;
        default: *x = 0; *y = s; *w = root.width; *h = root.height - s; break;
    }
}

void reshape_view_window(int width, int height) {
    if (!graphics_enabled()) return;
    if (width == 0) {
        width = glutGet(GLUT_WINDOW_WIDTH);
        height = glutGet(GLUT_WINDOW_HEIGHT);
    }
    glViewport(0, 0, width, height);
    windows.view_aspect = height > 0 ? static_cast<double>(width) / height : 1.0;
    reset_projection();
    WindowRecord& r = windows.records[0];
    r.width = r.reshaped_width = width;
    r.height = r.reshaped_height = height;
    r.x = glutGet(GLUT_WINDOW_X);
    r.y = glutGet(GLUT_WINDOW_Y);
    // The view is drawn anew at its new size. The software driver may still
    // draw that first frame into buffers of the old size (it learns the new
    // size when the frame is swapped), so one more frame follows it.
    post_view_redisplay();
    windows.reshape_redraw = true;
    if (stereo_mode_on() || anaglyph_mode_on()) execute_line(std::string("anaglyph right"));
    stereo_setup_screen(width, height);
    if (windows.resize_hook) windows.resize_hook(width, height);
}

// After every frame of the view window.
static void view_frame_shown() {
    if (windows.reshape_redraw) {
        windows.reshape_redraw = false;
        post_view_redisplay();
    }
    show_console_outside_main_loop();
}

void reshape_root_window(int width, int height) {
    if (width < 3 || height < 3) return;
    int s = root_split(width);
    const WindowRecord* recs = windows.records;
    if (window_exists(2) && width >= 2 && height - s >= 2) {
        glutSetWindow(recs[2].glut_id);
        glutPositionWindow(0, s);
        glutReshapeWindow(width, height - s);
        glFinish();
    }
    if (window_exists(1) && width - s >= 2 && s >= 2) {
        glutSetWindow(recs[1].glut_id);
        glutPositionWindow(s, 0);
        glutReshapeWindow(width - s, s);
        glFinish();
    }
    if (window_exists(0) && s >= 2) {
        glutSetWindow(recs[0].glut_id);
        glutPositionWindow(0, 0);
        glutReshapeWindow(s, s);
        glFinish();
    }
    if (window_exists(3)) glutSetWindow(recs[3].glut_id);
    glViewport(0, 0, width, height);
    windows.records[3].width = width;
    windows.records[3].height = height;
}

static void draw_nothing() {}

static void view_key_down_glut(unsigned char key, int x, int y) { view_key_down(key, x, y); }
static void view_key_up_glut(unsigned char key, int x, int y) { view_key_up(key, x, y); }

void open_view_window(int) {
    windows.screen_w = screen_width(0);
    windows.screen_h = screen_height(0);
    int sw = windows.screen_w, sh = windows.screen_h;
    if (params.Debug) {
        char text[64];
        snprintf(text, sizeof text, "screen size is (%d, %d).\n", sw, sh);
        trace(text);
    }
    windows.standard_view_size = std::min((sh - 1) * 827 / 1024, 827);
    windows.preferred_panel_x = windows.standard_view_size + 108;
    windows.preferred_command_y = windows.standard_view_size + 175;
    std::string title = "Yarnwork Arena";
    if (startup.shared_memory) title += " (shared memory)";

    if (startup.root_window) {
        int x = 15, y = 15;
        int w = std::min(sw - 1, 1230) - 30, h = std::min(sh - 1, 1030) - 30;
        if (startup.tiling && startup.tile_columns >= 1 && startup.tile_rows >= 1) {
            int k = std::abs(startup.tile_index);
            w = sw / startup.tile_columns;
            h = sh / startup.tile_rows;
            x = (k / startup.tile_columns) * w;
            y = (k % startup.tile_columns) * h;
        }
        glutInitWindowPosition(x, y);
        glutInitWindowSize(w, h);
        WindowRecord& root = windows.records[3];
        root.glut_id = glutCreateWindow("Yarnwork");
        root.open = 1;
        root.width = w;
        root.height = h;
        glutDisplayFunc(draw_nothing);
        glutReshapeFunc(reshape_root_window);
        glutIgnoreKeyRepeat(1);
        glutKeyboardFunc(view_key_down_glut);
        glutKeyboardUpFunc(view_key_up_glut);
        glutSpecialFunc(special_key);
        glutCloseFunc(window_closed);
        int s = root_split(w);
        windows.records[0].glut_id = glutCreateSubWindow(root.glut_id, 0, 0, s, s);
    } else {
        int side, x, y;
        if (startup.exhibit) {
            side = std::min(sw, sh) * 5 / 6;
            x = (sw - side) / 2;
            y = (sh - side) / 2;
        } else if (sw == 1440 && sh == 900) {
            side = 800; x = 4; y = 44;
        } else if (sh > 776) {
            side = windows.standard_view_size; x = 0; y = 15;
        } else {
            side = 619; x = 4; y = 44;
        }
        glutInitWindowPosition(x, y);
        glutInitWindowSize(side, side);
        windows.records[0].glut_id = glutCreateWindow(title.c_str());
        glutCloseFunc(window_closed);
    }

    glutDisplayFunc(display_scene);
    glutReshapeFunc(reshape_view_window);
    glutIgnoreKeyRepeat(1);
    glutKeyboardFunc(view_key_down_glut);
    glutKeyboardUpFunc(view_key_up_glut);
    glutSpecialFunc(special_key);

    WindowRecord& r = windows.records[0];
    r.width = r.reshaped_width = glutGet(GLUT_WINDOW_WIDTH);
    r.height = r.reshaped_height = glutGet(GLUT_WINDOW_HEIGHT);
    r.x = glutGet(GLUT_WINDOW_X);
    r.y = glutGet(GLUT_WINDOW_Y);
    stereo_setup_screen(r.width, r.height);
    glViewport(0, 0, r.width, r.height);
    r.x0 = -windows.view_aspect;
    r.y0 = -1;
    r.x1 = windows.view_aspect;
    r.y1 = 1;
    r.open = 1;
    set_cursor_mode(0, 1);
    set_record_name(r, "view");
    scene_hooks.frame_shown = view_frame_shown;
    remember_x_windows();
}

static void command_keyboard_glut(unsigned char key, int, int) { command_window_key(key); }

void open_command_window() {
    console_clear();
    int sw = windows.screen_w, sh = windows.screen_h;
    WindowRecord& r = windows.records[2];
    if (startup.root_window && window_exists(3)) {
        const WindowRecord& root = windows.records[3];
        int s = root_split(root.width);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
        r.glut_id = glutCreateSubWindow(root.glut_id, 0, s, std::min(root.width, 1271),
                                        std::min(root.height - s, 126));
    } else {
        int x, y, w, h;
        if (sw == 1440 && sh == 900) {
            x = 813; y = 731; w = 616; h = 128;
        } else if (sh > 776) {
            x = 0;
            y = std::min(sh - 1 - 234, windows.preferred_command_y);
            w = std::min(sw - 1, 1279) - 8;
            h = 126;
        } else {
            x = 633; y = 600; w = 648; h = 126;
        }
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE);
        glutInitWindowPosition(x, y);
        glutInitWindowSize(w, h);
        std::string title = "Yarnwork Command Window";
        if (startup.shared_memory) title += " (shared memory)";
        r.glut_id = glutCreateWindow(title.c_str());
        glutCloseFunc(window_closed);
    }
    glutDisplayFunc(draw_command_window);
    glutKeyboardFunc(command_keyboard_glut);
    glutSpecialFunc(special_key);
    glutReshapeFunc(reshape_command_window);
    glDisable(GL_DITHER);
    // Its projection is set now: without the main loop (-stdin) no reshape
    // ever comes, and the console is still drawn.
    reshape_command_window(glutGet(GLUT_WINDOW_WIDTH), glutGet(GLUT_WINDOW_HEIGHT));
    set_record_name(r, "command");
    r.open = 1;
    console.window_open = true;
    glutInitDisplayMode(startup.display_mode);
}

void open_other_windows() {
    if (!graphics_enabled()) return;
    if (params.Debug) trace("Opening other windows : ");
    if (startup.panel_open) init_control_panel(windows.preferred_panel_x);
    if (startup.monitor_open) open_command_window();
    remember_x_windows();
    char size_text[32];
    snprintf(size_text, sizeof size_text, "%dx%d", windows.screen_w, windows.screen_h);
    for (const char* size : kLayoutScreenSizes) {
        if (strcmp(size, size_text) == 0) {
            execute_line(std::string("tfunc 0.2 <") + size_text + ".yws");
            break;
        }
    }
}

static bool make_record_window_current(int index) {
    if (windows.x_exit_status >= 0) leave_after_x_error(0);
    if (!graphics_enabled() || !window_exists(index)) return false;
    glutSetWindow(windows.records[index].glut_id);
    return true;
}

static void view_record_size(int* width, int* height) {
    *width = windows.records[0].width;
    *height = windows.records[0].height;
}

static void screen_pixels(int* width, int* height) {
    *width = graphics_enabled() ? screen_width(0) : 0;
    *height = graphics_enabled() ? screen_height(0) : 0;
}

static void finish_view_window() {
    if (!graphics_enabled() || !window_exists(0)) return;
    make_view_current();
    glFinish();
}

void resize_window_record(int index, int width, int height, int x, int y, int count) {
    if (startup.root_window || !graphics_enabled()) return;
    if (index == kAllWindows) {
        for (int k = 0; k <= 2; k++) resize_window_record(k, width, height, x, y, count);
        return;
    }
    if (!window_exists(index)) return;
    WindowRecord& r = windows.records[index];
    glutSetWindow(r.glut_id);
    int cur_x = glutGet(GLUT_WINDOW_X), cur_y = glutGet(GLUT_WINDOW_Y);
    int cur_w = glutGet(GLUT_WINDOW_WIDTH), cur_h = glutGet(GLUT_WINDOW_HEIGHT);
    int tw = cur_w, th = cur_h, tx = cur_x, ty = cur_y;
    switch (count) {
        case 0: break;
        case 1: tw = th = width; break;
        case 2: tw = width; th = height; break;
        case 3: tw = width; th = height; tx = ty = x; break;
        default: tw = width; th = height; tx = x; ty = y; break;
    }
    if (tw < 1) tw = cur_w;
    if (th < 1) th = cur_h;
    if (params.Debug)
        message_printf("resizing %s to size (%d, %d) at origin (%d, %d)\n", r.name, tw, th, tx,
                       ty);
    if (params.Debug || tx != cur_x || ty != cur_y) {
        glutPositionWindow(tx, ty);
        glutPostRedisplay();
    }
    if (params.Debug || tw != cur_w || th != cur_h) {
        glutReshapeWindow(tw, th);
        glutPostRedisplay();
        if (windows.resize_hook) windows.resize_hook(tw, th);
    }
    make_view_current();
}

void set_window_title(const char* name, const char* title) {
    int index = window_index_by_name(name, false);
    if (index == kUnknownWindow || !graphics_enabled()) return;
    for (int k = 0; k <= 2; k++) {
        if ((index == kAllWindows || index == k) && window_exists(k)) {
            glutSetWindow(windows.records[k].glut_id);
            glutSetWindowTitle(title);
        }
    }
    make_view_current();
}

void set_cursor_mode(int mode, int given) {
    if (!graphics_enabled()) return;
    make_view_current();
    if (given < 1)
        mode = windows.cursor_mode;
    else
        windows.cursor_mode = mode;
    if (startup.vj_mode) {
        glutSetCursor(GLUT_CURSOR_NONE);
        return;
    }
    switch (mode) {
        case 0:
            glutSetCursor(windows.idle_cursor);
            windows.drag_cursor = GLUT_CURSOR_LEFT_RIGHT;
            break;
        case 1:
            glutSetCursor(GLUT_CURSOR_NONE);
            windows.drag_cursor = GLUT_CURSOR_LEFT_RIGHT;
            break;
        case 2:
            glutSetCursor(GLUT_CURSOR_NONE);
            windows.drag_cursor = GLUT_CURSOR_NONE;
            if (startup.shared_memory) {
                windows.idle_cursor = GLUT_CURSOR_TEXT;
                for (int k = 1; k <= 2; k++) {
                    if (!window_exists(k)) continue;
                    glutSetWindow(windows.records[k].glut_id);
                    glutSetCursor(windows.idle_cursor);
                }
                make_view_current();
            }
            break;
        default: break;
    }
}

void save_window_layout(int mode, const char* name, int) {
    std::string file;
    if (mode == 1) {
        const std::string& folder = prefs.folder;
        if (folder.empty()) {
            complain("!Can't find preferences folder.");
            return;
        }
        char text[600];
        snprintf(text, sizeof text, "%s/%s_%s_%dx%d.yws", folder.c_str(), "winlayout",
                 startup.host_name.c_str(), windows.screen_w, windows.screen_h);
        file = text;
    } else {
        file = name && name[0] ? name : "YWwinfo";
        if (!str_ends_with(str_lower(file), ".yws")) file += ".yws";
    }
    SafeFile out;
    if (!out.open(file)) return;
    for (int k = kWindowRecords - 1; k >= 0; k--) {
        const WindowRecord& r = windows.records[k];
        if (!r.open) continue;
        fprintf(out.stream(), "resize %s %d %d %d %d\n", r.name, r.width, r.height, r.x, r.y);
    }
    if (!out.finish(true)) return;
    if (mode == 0)
        message_printf("Window layout saved to file `%s'.\n", file.c_str());
    else
        message_out("Window layout saved!\nYarnwork will use this window layout upon next run.\n");
}

// resize N:M [H] and resize W N:M: a view window of that aspect ratio.
static void resize_to_aspect(char (*words)[kWordSize], int* ivals, int nargs) {
    bool ratio_first = strchr(words[1], ':') != nullptr;
    int n = 0, m = 0, side;
    sscanf(ratio_first ? words[1] : words[2], "%d:%d", &n, &m);
    if (ratio_first)
        side = nargs >= 2 ? ivals[1] : windows.records[0].height;
    else
        side = ivals[0];
    if (n < 1 || m < 1 || side < 20) {
        complain("!one or more absurd values given");
        return;
    }
    int g = std::gcd(n, m);
    int a = n / g, b = m / g;
    if (a > 20 || b > 20) {
        complainf_int2("!uncomfortable with an aspect ratio of %d:%d", a, b);
        return;
    }
    int width, height;
    if (ratio_first) {
        while ((a * side) % b) side++;
        height = side;
        width = a * side / b;
    } else {
        while ((b * side) % a) side++;
        width = side;
        height = b * side / a;
    }
    if (params.verbose) {
        int d = std::gcd(width, height);
        message_printf("resize view window to %dx%d (%d:%d aspect ratio)\n", width, height,
                       width / d, height / d);
    }
    resize_window_record(0, width, height, 0, 0, 2);
}

static void resize_command(COMMAND_ARGS) {
    if (strchr(words[1], ':') || (nargs >= 2 && strchr(words[2], ':'))) {
        resize_to_aspect(words, ivals, nargs);
        return;
    }
    int index = window_index_by_name(words[1], false);
    if (index == kUnknownWindow) return;
    resize_window_record(index, ivals[1], ivals[2], ivals[3], ivals[4], nargs - 1);
}

static void cursor_command(COMMAND_ARGS) { set_cursor_mode(ivals[0], nargs); }

// What the lower layers ask of the view window goes to the window records
// from here on.
static void install_view_hooks() {
    view_hooks.glut_ready = glut_is_ready;
    view_hooks.make_current = make_view_window_current;
    view_hooks.post_redisplay = post_glut_redisplay;
    view_hooks.finish = finish_view_window;
    view_hooks.window_size = view_record_size;
    view_hooks.screen_size = screen_pixels;
    view_hooks.make_window_current = make_record_window_current;
    scene_hooks.initial_camera = camera_initial_setup;
    view_hooks.redraw_if_dirty = [] {
        if (check_for_dirt()) post_view_redisplay();
    };
}

void register_window_commands() {
    register_command("cursor", cursor_command);
    register_command("resize", resize_command);
    register_window_arrangement_commands();
}
