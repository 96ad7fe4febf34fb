/*
 * Keeps the command window's text in a ring of lines, edits a single command line at its foot and
 * runs that line through the interpreter. Output arrives through console_write, which fills the
 * ring and posts a redisplay; the painting later walks the ring from the newest line upwards. Keys
 * change console.edit, and show_command_line copies it with the prompt into the ring. Output and
 * prompt compete for the newest line, so the flags prompt_on_line and prompt_lost record which of
 * them holds it. The view window's keys, key bindings, the fullscreen switch and the wincom
 * settings are handled here too and share the same console state.
 */
#include "ui/panel_toolkit.h"
#include "ui/console.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>

#include "render/draw.h"
#include "render/colours.h"
#include "core/executor.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "ui/function_keys.h"
#include "core/startup.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "model/knot_memory.h"
#include "model/view_rotation.h"
#include "scene/info_texts.h"
#include "ui/interaction.h"
#include "ui/manipulate.h"
#include "ui/mouse.h"
#include "ui/windows.h"

ConsoleState console;

namespace {

// Sizes are in window pixels: the cell gives the cursor block's size, and spacing is the distance
// between the baselines of two lines.
struct ConsoleFont {
    void* font;
    double cell_width, cell_height, spacing;
    const char* name;
};

// The position in the table is the number typed after `wincom font`, so reordering the entries
// changes what the command selects.
const ConsoleFont kConsoleFonts[] = {
    {GLUT_BITMAP_TIMES_ROMAN_10, 8, 13, 18, "Times Roman 10"},
    {GLUT_BITMAP_TIMES_ROMAN_24, 8, 13, 18, "Times Roman 24"},
    {GLUT_BITMAP_HELVETICA_10, 8, 13, 18, "Helvetica 10"},
    {GLUT_BITMAP_HELVETICA_12, 8, 13, 18, "Helvetica 12"},
    {GLUT_BITMAP_HELVETICA_18, 9, 13, 33, "Helvetica 18"},
    {GLUT_BITMAP_8_BY_13, 8, 13, 18, "Fixed Width 8x13"},
    {GLUT_BITMAP_9_BY_15, 9, 15, 21, "Fixed Width 9x15"},
};

// Guards the calls that make the command window current: they need graphics, an open record and a
// real GLUT id. console_write also tests console.window_open, which is a separate flag.
bool command_window_open() {
    const WindowRecord& r = windows.records[2];
    return graphics_enabled() && r.open && r.glut_id != kNoWindow;
}

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF gives red 1, green 0, blue 0,
// alpha 1.
void gl_colour_from_packed(uint32_t c) {
    glColor4f((c & 255) / 255.0f, ((c >> 8) & 255) / 255.0f, ((c >> 16) & 255) / 255.0f,
              ((c >> 24) & 255) / 255.0f);
}

// GLUT posts to the current window, so the command window is made current for the call and the
// view afterwards. The unshown flag stays set until the text is painted.
void post_command_window_redisplay() {
    if (!command_window_open()) return;
    console.unshown = true;
    glutSetWindow(windows.records[2].glut_id);
    glutPostRedisplay();
    make_view_current();
}

// The ring is filled backwards, so that line_index + i is the line i steps older than the newest:
// from index 0 the next line goes to kConsoleLines - 1. The oldest line's slot is reused with its
// text still in it, so the caller has to write or terminate it.
void new_console_line() {
    console.line_index = (console.line_index + kConsoleLines - 1) % kConsoleLines;
    console.column = 0;
}

char* current_line() { return console.lines[console.line_index]; }

// The prompt and the edited line on a line of their own: a text that has
// not ended its line keeps it.
void put_edit_line(const char* text, int cursor) {
    // If "abc" came without a newline, column is 3: the text is closed there and the prompt moves
    // to a fresh line. Column is then 0, so further calls while typing rewrite that same line
    // instead of using up a new one each time.
    if (console.column > 0) {
        current_line()[console.column] = '\0';
        new_console_line();
    }
    snprintf(current_line(), kConsoleLineBytes, "%s%s", interp.prompt.c_str(), text);
    // The extra 1 matches the text's left margin of 9 pixels. With cells 9 wide, a prompt of 2
    // characters and cursor 3 give column 6, so the block starts at x = 54, where the character at
    // index 5 is drawn (9 + 5 * 9).
    console.style.cursor_column = static_cast<int>(interp.prompt.size()) + cursor + 1;
    console.prompt_on_line = true;
    console.prompt_lost = false;
}

}  // namespace

static void paint_command_window();

// Leaves the edited line and the history alone. With both prompt flags off, drawing does not bring
// the prompt back by itself; the next show_command_line does.
void console_clear() {
    memset(console.lines, 0, sizeof console.lines);
    console.line_index = 0;
    console.column = 0;
    console.prompt_on_line = console.prompt_lost = false;
}

// Appends text at the current column, treating some control characters specially: 8 and 127 step
// back, a tab paints at once, and a newline either ends the line or, in column layout, moves to
// the next column.
void console_write(const char* text) {
    // Without a window the text goes to standard output alone; in stdin mode with the window open
    // it goes to both.
    if (!console.window_open || executor.stdin_mode) {
        fputs(text, stdout);
        fflush(stdout);
        if (!console.window_open) return;
    }
    // A text takes the prompt's line; the editor shows the prompt again below it.
    if (console.prompt_on_line) {
        current_line()[0] = '\0';
        console.column = 0;
        console.prompt_on_line = false;
        // draw_command_window looks at this flag and puts the prompt back; put_edit_line clears
        // it.
        console.prompt_lost = true;
    }
    for (const char* p = text; *p; p++) {
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == 8 || c == 127) {
            // Only the position moves; the character is overwritten by the next one or cut off by
            // the terminator, so "abc" and a backspace end as "ab". It does not go back past the
            // start of the line.
            if (console.column > 0) console.column--;
        } else if (c == 9) {
            // A tab adds no space but shows the text so far without waiting for the main loop,
            // which a running command may be holding up. It paints directly rather than through
            // draw_command_window, which could put the prompt into the middle of the output.
            current_line()[console.column] = '\0';
            if (command_window_open()) {
                glutSetWindow(windows.records[2].glut_id);
                paint_command_window();
                make_view_current();
            }
        } else if (c == 10 && (!console.column_layout || console.column >= 98)) {
            current_line()[console.column] = '\0';
            new_console_line();
        } else if (c == 10) {
            // At a column stop there is nothing to pad, and since 0 is a stop as well, empty lines
            // vanish from a listing.
            if (console.column % 30 == 0) continue;
            // Stops are 30 apart: an entry ending at column 12 is padded to 30. From 95 the target
            // is 120, but padding ends at 98, and there the next newline really ends the line.
            int target = (console.column / 30 + 1) * 30;
            while (console.column < target && console.column <= 97)
                current_line()[console.column++] = ' ';
        } else {
            // Long text wraps after 128 characters.
            if (console.column >= 128) {
                current_line()[console.column] = '\0';
                new_console_line();
            }
            current_line()[console.column++] = static_cast<char>(c);
        }
    }
    // Also needed after a final newline: the fresh slot still holds the oldest line's text, and
    // this empties it.
    current_line()[console.column] = '\0';
    post_command_window_redisplay();
}

void draw_command_window() {
    // A text that arrived on its own (not from a typed line, after which the
    // editor shows its line anyway) took the prompt's line. The standard-input
    // loop writes its own prompt.
    if (console.prompt_lost && !executor.stdin_mode) put_edit_line(console.edit, console.cursor);
    paint_command_window();
}

static void paint_command_window() {
    // Cleared even when drawing is disabled, so show_console_outside_main_loop stays idle until
    // new text arrives.
    console.unshown = false;
    if (!console.drawing_enabled) return;
    const ConsoleStyle& style = console.style;
    uint32_t bg = style.background;
    glClearColor((bg & 255) / 255.0f, ((bg >> 8) & 255) / 255.0f, ((bg >> 16) & 255) / 255.0f,
                 ((bg >> 24) & 255) / 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The block is painted before the text so that the character under the cursor stays visible on
    // top of it.
    if (style.cursor_shown && style.cursor_column >= 0) {
        gl_colour_from_packed(style.cursor_colour);
        glRectd(style.cursor_column * style.cell_width, 6,
                (style.cursor_column + 1) * style.cell_width, style.cell_height + 6);
    }
    gl_colour_from_packed(style.text_colour);
    void* font = style.font ? style.font : GLUT_BITMAP_9_BY_15;
    int height = windows.records[2].height;
    for (int i = 0; i < kConsoleLines; i++) {
        const char* line = console.lines[(console.line_index + i) % kConsoleLines];
        double y = 9 + i * style.spacing;
        if (line[0]) {
            glRasterPos2d(9, y);
            glutBitmapString(font, reinterpret_cast<const unsigned char*>(line));
        }
        if (y > height) break;
    }
    glutSwapBuffers();
}

// One unit of the projection is one pixel with the origin at the bottom left, which the fixed
// margins and the upward stacking of lines in the painting rely on.
void reshape_command_window(int width, int height) {
    WindowRecord& r = windows.records[2];
    r.width = width;
    r.height = height;
    r.x = glutGet(GLUT_WINDOW_X);
    r.y = glutGet(GLUT_WINDOW_Y);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glViewport(0, 0, width, height);
}

// Without an open window nothing is written into the ring, so the prompt flags keep their values.
void show_command_line(const char* text, int cursor) {
    if (!command_window_open()) return;
    put_edit_line(text, cursor);
    post_command_window_redisplay();
}

// For stdin mode, where the window is painted directly instead of waiting for GLUT to deliver the
// posted redisplay. The unshown flag avoids repainting when nothing new was written.
void show_console_outside_main_loop() {
    if (!executor.stdin_mode || !console.unshown || !command_window_open()) return;
    glutSetWindow(windows.records[2].glut_id);
    draw_command_window();
    make_view_current();
}

// history_depth counts back from history_write, so depth 1 is the line stored last; it stops at
// kHistorySlots - 1. The line being edited is replaced and not kept.
static void history_back() {
    console.history_depth = std::min(console.history_depth, kHistorySlots - 2) + 1;
    // The remainder of a negative number is negative in C++, hence the added kHistorySlots: with
    // history_write 1 and depth 3 the slot is kHistorySlots - 2.
    int slot = ((console.history_write - console.history_depth) % kHistorySlots + kHistorySlots) %
               kHistorySlots;
    snprintf(console.edit, kEditLineBytes, "%s", console.history[slot]);
    console.cursor = console.length = static_cast<int>(strlen(console.edit));
}

static void history_forward() {
    // Stepping forward from the newest entry, or with no entry selected, gives an empty line.
    if (console.history_depth < 2) {
        console.history_depth = 0;
        console.edit[0] = '\0';
        console.cursor = console.length = 0;
        return;
    }
    console.history_depth--;
    int slot = ((console.history_write - console.history_depth) % kHistorySlots + kHistorySlots) %
               kHistorySlots;
    snprintf(console.edit, kEditLineBytes, "%s", console.history[slot]);
    console.cursor = console.length = static_cast<int>(strlen(console.edit));
}

// Both moves clamp: at 0 the maximum is 1 and the result is 0 again, and the right end is the
// position just after the last character.
static void cursor_left() { console.cursor = std::max(console.cursor, 1) - 1; }
static void cursor_right() { console.cursor = std::min(console.length, console.cursor + 1); }

static void leave_zoo_view() {
    if (interaction.mode == 8) set_interaction_mode(0);
}

static void execute_edit_line() {
    info_reset_frame_counter();
    console.edit[console.length] = '\0';
    message_printf("%s%s\n", interp.prompt.c_str(), console.edit);
    knot_memory.undo_dirty = 1;
    // The interpreter writes into its line, and the line may run commands
    // that show a new edit line, so it runs from a copy.
    char line[kEditLineBytes];
    // Two copies are needed: `running` may be altered by the interpreter, while `line` keeps the
    // typed text for the history.
    memcpy(line, console.edit, sizeof line);
    char running[kLineBuffer];
    snprintf(running, sizeof running, "%s", line);
    // A result of 0 from the interpreter ends the program.
    if (execute_line(running) == 0) exit_program();
    // Back to depth 0, so the next step back finds the line just run. Empty lines are not stored,
    // repeated ones are.
    console.history_depth = 0;
    if (line[0]) {
        memcpy(console.history[console.history_write], line, kEditLineBytes);
        console.history_write = (console.history_write + 1) % kHistorySlots;
    }
    console.edit[0] = '\0';
    console.cursor = console.length = 0;
    show_command_line("", 0);
    if (params.Debug >= 4) message_out("Checking for dirt ... ");
    // Has to come before the tests of params.dirty below, which decide whether the view is
    // redrawn.
    check_for_dirt();
    if (params.Debug >= 4) message_out(params.dirty ? "found some.\n" : "still clean.\n");
    if (graphics_enabled() && (params.dirty || params.locdirty)) post_view_redisplay();
    refresh_sliders();
}

// Codes below 32 are the usual control characters (1 is Ctrl-A, 11 Ctrl-K, 13 Enter); 200 to 203
// stand for history and cursor moves. Cases that break end by showing the edited line; copy,
// paste, Enter and Escape return before that.
void command_window_key(int key) {
    leave_zoo_view();
    console.user_activity = 0;
    char* e = console.edit;
    switch (key) {
        case 1: console.cursor = 0; break;
        case 3:
        case 24:
            // Ctrl-C also stops work the idle loop runs, as at the terminal.
            if (key == 3) interrupt_typed();
            if (console.copy_hook) console.copy_hook(2);
            return;
        case 4:
            if (console.cursor < console.length) {
                // The count takes the terminating zero along: in "abcd" with the cursor at 1,
                // three bytes move ("cd" and the zero) and "acd" remains.
                memmove(e + console.cursor, e + console.cursor + 1, console.length - console.cursor);
                console.length--;
            }
            break;
        case 5: console.cursor = console.length; break;
        case 8:
        case 127:
            if (console.length > 0) {
                if (console.cursor >= console.length) {
                    console.length--;
                    console.cursor = console.length;
                    e[console.length] = '\0';
                } else if (console.cursor > 0) {
                    // One byte more than in case 4, because the move starts at the cursor itself
                    // and must still include the terminator.
                    memmove(e + console.cursor - 1, e + console.cursor,
                            console.length - console.cursor + 1);
                    console.length--;
                    console.cursor--;
                }
            }
            break;
        case 11:
            console.length = console.cursor;
            e[console.length] = '\0';
            break;
        case 13: execute_edit_line(); return;
        case 21:
            console.length = console.cursor = 0;
            e[0] = '\0';
            break;
        case 22:
            if (console.paste_hook) console.paste_hook(2);
            return;
        case 27: execute_line(std::string("exit force")); return;
        case 200: history_back(); break;
        case 201: cursor_right(); break;
        case 202: history_forward(); break;
        case 203: cursor_left(); break;
        default:
            // Insert while the cursor is at 98 or before and the buffer has room:
            // inserting in the middle of a full line must not push its end
            // past the buffer.
            if (console.cursor <= 98 && console.length < kEditLineBytes - 1) {
                // Here the terminator is not moved but written again below: 'b' typed into "acd"
                // at cursor 1 shifts "cd" and gives "abcd" with length 4. The length test leaves
                // the last byte free for it.
                memmove(e + console.cursor + 1, e + console.cursor, console.length - console.cursor);
                e[console.cursor] = static_cast<char>(key);
                console.cursor++;
                console.length++;
                e[console.length] = '\0';
            }
            break;
    }
    show_command_line(e, console.cursor);
}

// Takes GLUT's special key codes, from F1 (1) to Insert (108). Arrow keys edit the command line
// even when pressed in another window that uses this callback.
void special_key(int key, int, int) {
    if (key < 1 || key > 108) return;
    console.user_activity = 0;
    if (key >= GLUT_KEY_F1 && key <= GLUT_KEY_F12) {
        int modifiers = graphics_enabled() ? glutGetModifiers() : 0;
        // F1 to F12 are codes 1 to 12, passed on as 0 to 11.
        run_function_key((modifiers & GLUT_ACTIVE_SHIFT) != 0, (modifiers & GLUT_ACTIVE_CTRL) != 0,
                         key - 1);
    } else {
        switch (key) {
            case GLUT_KEY_LEFT:
            case GLUT_KEY_UP:
            case GLUT_KEY_RIGHT:
            case GLUT_KEY_DOWN:
                leave_zoo_view();
                if (key == GLUT_KEY_LEFT) cursor_left();
                if (key == GLUT_KEY_UP) history_back();
                if (key == GLUT_KEY_RIGHT) cursor_right();
                if (key == GLUT_KEY_DOWN) history_forward();
                show_command_line(console.edit, console.cursor);
                break;
            case GLUT_KEY_PAGE_UP:
                if (startup.side_by_side_stereo) {
                    execute_line(std::string("txt subw toggle"));
                    execute_line(std::string("accbuff clear"));
                }
                break;
            case GLUT_KEY_PAGE_DOWN:
            case GLUT_KEY_INSERT:
                if (startup.side_by_side_stereo) {
                    execute_line(std::string("reset all"));
                    execute_line(std::string("txt subw on"));
                }
                break;
            case GLUT_KEY_HOME:
                params.trx = params.try_ = params.trz = 0;
                rotate_view_named("identity");
                break;
            case GLUT_KEY_END:
                // The first press gives the view a fixed size; once the flag is set, the key runs
                // `full` and so switches fullscreen on and off.
                if (!console.end_key_pressed) {
                    console.end_key_pressed = true;
                    for (int k = 0; k < kWindowRecords; k++) post_window_redisplay(k);
                    resize_window_record(0, 827, 827, 5, 5, 4);
                } else {
                    execute_line(std::string("full"));
                }
                break;
            default: break;
        }
    }
    check_for_dirt();
    if (params.dirty) post_view_redisplay();
}

// Escape takes the same path as in the command window; other keys go to view_keyboard, with 1 for
// a press and 0 for a release.
void view_key_down(unsigned char key, int x, int y) {
    console.user_activity = 0;
    if (key == 27)
        command_window_key(27);
    else
        view_keyboard(key, 1, x, y);
}

// Escape has already acted on the press, so its release is dropped.
void view_key_up(unsigned char key, int x, int y) {
    if (key != 27) view_keyboard(key, 0, x, y);
}

// Swallows key presses once bindings are installed, because bound_key_up acts on the release.
static void ignore_key(unsigned char, int, int) {}

static void bound_key_up(unsigned char key, int, int) {
    if (key == 27) {
        command_window_key(27);
        return;
    }
    // The table has 128 entries, so higher codes must not index it.
    if (key >= 128) return;
    if (console.bindings && !console.bindings[key].empty())
        execute_line(std::string(console.bindings[key]));
    post_view_redisplay();
}

// Any call, even one that only lists, replaces the view window's keyboard callbacks, so its keys
// then go to the bindings instead of view_keyboard. The view is made current first because GLUT
// sets callbacks for the current window.
void bindkey_core(const char* key_word, const char* command, int count) {
    if (!graphics_enabled()) return;
    make_view_current();
    glutKeyboardFunc(ignore_key);
    glutKeyboardUpFunc(bound_key_up);
    // Allocated on first use; bound_key_up checks for null.
    if (!console.bindings) console.bindings = new std::string[128];
    if (count == 0) {
        for (int k = 0; k < 128; k++)
            if (!console.bindings[k].empty())
                message_printf("%c --> %s\n", k, console.bindings[k].c_str());
        return;
    }
    unsigned char key = static_cast<unsigned char>(key_word[0]);
    if (key >= 128) return;
    // An empty command amounts to no binding: both the listing and bound_key_up skip it.
    console.bindings[key] = command;
}

// The word "d" only turns on the report of later switches; any other word toggles.
void toggle_fullscreen(const char* word) {
    if (!graphics_enabled()) return;
    if (strcmp(word, "d") == 0) {
        console.fullscreen_report = true;
        return;
    }
    make_view_current();
    if (console.fullscreen_on) {
        resize_window_record(0, console.saved_width, console.saved_height, console.saved_x,
                             console.saved_y, 4);
        if (windows.resize_hook) windows.resize_hook(console.saved_width, console.saved_height);
        console.fullscreen_on = false;
    } else {
        // The position and size must be read before glutFullScreen, as they are what the next
        // toggle restores.
        console.saved_x = glutGet(GLUT_WINDOW_X);
        console.saved_y = glutGet(GLUT_WINDOW_Y);
        console.saved_width = glutGet(GLUT_WINDOW_WIDTH);
        console.saved_height = glutGet(GLUT_WINDOW_HEIGHT);
        glutFullScreen();
        console.fullscreen_on = true;
    }
    if (console.fullscreen_report) {
        message_out("fullscreen is ");
        message_out(console.fullscreen_on ? "on\n" : "off\n");
    }
}

static const char* const kWincomUsage[] = {
    "  wincom title|name arena|control|command|all TITLE\n",
    "  wincom font 4|5|6   (default is 6)\n",
    "  wincom colour|color FONT_COLOUR\n",
    "  wincom bgcolour|bgcolor BACKGROUND_COLOUR\n",
    "  wincom ccolour|ccolor CURSOR_COLOUR\n",
};

// A line number from 1 to 5 selects kWincomUsage[line - 1], so the numbers passed by
// wincom_command depend on that table's order.
static void wincom_usage(int line) {   // line 0: the full usage
    message_out("Usage:\n");
    for (int k = 1; k <= 5; k++)
        if (line == 0 || line == k) message_out(kWincomUsage[k - 1]);
}

static bool is_word(const char* word, const char* a, const char* b) {
    return strcmp(word, a) == 0 || strcmp(word, b) == 0;
}

// If the colour cannot be parsed, the old one stays.
static void set_style_colour(uint32_t* target, const char* spec) {
    uint32_t packed = 0;
    if (parse_colour(spec, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr, &packed))
        *target = packed;
}

// The number arrays run one behind the words: in `wincom font 4` the 4 is words[2] and ivals[1].
static void wincom_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    const char* option = words[1];
    ConsoleStyle& style = console.style;
    if (nargs == 0) {
        wincom_usage(0);
    } else if (strcmp(option, "font") == 0) {
        if (nargs != 2) {
            wincom_usage(2);
        } else if (ivals[1] >= 0 && ivals[1] <= 6) {
            const ConsoleFont& f = kConsoleFonts[ivals[1]];
            style.font = f.font;
            style.cell_width = f.cell_width;
            style.cell_height = f.cell_height;
            style.spacing = f.spacing;
            message_printf("%s %.0fx%.0f %.0f\n", f.name, f.cell_width, f.cell_height, f.spacing);
        } else {
            message_out("Usage: wincom font WHICH\n");
            message_out("where WHICH is from 0 to 6\n");
        }
    } else if (nargs == 3 && ivals[0] == 2) {
        style.cell_width = 2;
        style.cell_height = rvals[1];
        style.spacing = rvals[2];
    } else if (is_word(option, "colour", "color")) {
        if (nargs == 2) set_style_colour(&style.text_colour, words[2]); else wincom_usage(3);
    } else if (is_word(option, "bgcolour", "bgcolor")) {
        if (nargs == 2) set_style_colour(&style.background, words[2]); else wincom_usage(4);
    } else if (is_word(option, "ccolour", "ccolor")) {
        if (nargs == 2) set_style_colour(&style.cursor_colour, words[2]); else wincom_usage(5);
    } else if (is_word(option, "name", "title")) {
        if (nargs > 2) {
            std::string title;
            // The title may contain spaces: in `wincom title arena My knot` words 3 and 4 are
            // joined again to "My knot".
            for (int k = 3; k <= nargs; k++) {
                if (k > 3) title += ' ';
                title += words[k];
            }
            set_window_title(words[2], title.c_str());
        } else {
            wincom_usage(1);
        }
    } else if (strcmp(option, "cursor") == 0) {
        style.cursor_shown = ivals[1] != 0;
    } else if (strcmp(option, "size") == 0) {
        // accepted, changes nothing
    } else {
        message_printf("unknown option `%s'\n", option);
        wincom_usage(0);
    }
    // Reached by every option, so a changed style shows at once.
    post_command_window_redisplay();
}

// Key 1 moves the cursor to the start, and as a side effect command_window_key shows the prompt
// with the edited line.
void prepare_command_line_editor() { command_window_key(1); }

static void fullscreen_command(COMMAND_ARGS) { toggle_fullscreen(words[1]); }

// The argument count is passed on because 0 means listing the bindings.
static void bindkey_command(COMMAND_ARGS) { bindkey_core(words[1], words[2], nargs); }

void register_fullscreen_commands() {
    register_command("fullscreen,full", fullscreen_command);
    register_command("bindkey,bind", bindkey_command, kEffectDefinesBindings);
}

void register_console_commands() {
    register_command("wincom", wincom_command);
    // Screen text goes to the console (which writes to standard output until
    // the command window opens), and listings switch its column layout.
    set_screen_writer(console_write);
    channels.set_column_layout = [](bool on) { console.column_layout = on; };
}
