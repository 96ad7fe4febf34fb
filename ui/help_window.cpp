/*
 * Collects help text as lines and shows it in a scrolling window, or prints it when graphics are
 * off. The `help` command picks a topic listing, a command's help file or a named file;
 * help_load_text filters a file into the shared `help_window` state, and show_help_lines sizes and
 * opens the window from the line count and widest line. The GLUT callbacks then work from that
 * same state: reshape computes the layout that drawing and hit tests read, so it must run before
 * either. The lines outlive the window, since closing it does not clear them.
 */
#include "ui/help_window.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/command_topics.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/scripts.h"
#include "core/startup.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "render/scene.h"
#include "ui/console.h"
#include "ui/panel_names.h"
#include "ui/panel_toolkit.h"
#include "ui/text.h"
#include "ui/windows.h"

HelpWindowState help_window;

namespace {

constexpr double kLineStep = 17.31;     // pixels from one help line to the next
constexpr int kCharWidth = 9;           // the 9 by 15 font
// The read buffer adds 2 to this, for the newline and the terminating zero.
constexpr int kLongestLine = 221;
constexpr const char* kCloseLabel = "close window";
constexpr double kCloseWarningDistance2 = 17432;   // about 132 pixels

bool starts_with(const char* line, const char* prefix) {
    return strncmp(line, prefix, strlen(prefix)) == 0;
}

std::string trimmed(const char* line) {
    std::string s = line;
    const char* blanks = " \t\n\r\f\v";
    size_t first = s.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// ---------------------------------------------------------------------------
// The window's callbacks

void help_reshape(int width, int height) {
    HelpWindowState& h = help_window;
    h.width = width;
    h.height = height;
    glViewport(0, 0, width, height);
    h.half_width = width / 2.0;
    h.half_height = height / 2.0;
    // The origin is the window's centre with y upwards. At 800 by 600 the text starts at (-395,
    // 285), the label's baseline is at -280, the button spans -287 to -260, and lines are drawn
    // between the limits -242.5 and 310.
    h.text_x = -h.half_width + 5;
    h.text_y = h.half_height - 15;
    const int label_width = text_width(GLUT_BITMAP_HELVETICA_18, kCloseLabel);
    h.label_x = -label_width / 2.0;
    h.label_y = -h.half_height + 20;
    h.button[0] = h.label_x - 5;
    h.button[1] = h.label_y - 7;
    h.button[2] = h.label_x + label_width + 5;
    h.button[3] = h.label_y + 20;
    h.lower_limit = h.label_y + 37.5;
    h.upper_limit = h.half_height + 10;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-h.half_width, h.half_width, -h.half_height, h.half_height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void help_display() {
    const HelpWindowState& h = help_window;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    if (h.close_warning) {
        // Drawn before the button and 5 pixels larger on each side, so the button covers the
        // middle and a red frame remains.
        glColor3d(1, 0, 0);
        glRectd(h.button[0] - 5, h.button[1] - 5, h.button[2] + 5, h.button[3] + 5);
    }
    if (h.hover)
        glColor3d(1, 0.8, 0.6);
    else
        glColor3d(1, 0.6, 0.4);
    glRectd(h.button[0], h.button[1], h.button[2], h.button[3]);
    glColor3d(1, 1, 1);
    for (size_t i = 0; i < h.lines.size(); i++) {
        const double y = h.text_y - i * kLineStep + h.scroll;
        if (y > h.upper_limit) continue;
        // Lines run downwards, so the first one below the limit ends the loop, and the notice
        // takes the place of the rest.
        if (y < h.lower_limit) {
            draw_text_font(GLUT_BITMAP_9_BY_15, "More....", h.text_x, y - kLineStep, 0);
            draw_text_font(GLUT_BITMAP_9_BY_15, "(click and drag text)", h.text_x,
                           y - 2 * kLineStep, 0);
            break;
        }
        draw_text_font(GLUT_BITMAP_9_BY_15, h.lines[i].c_str(), h.text_x, y, 0);
    }
    glColor3d(0, 0, 0);
    draw_text_font(GLUT_BITMAP_HELVETICA_18, kCloseLabel, h.label_x, h.label_y, 0);
    glutSwapBuffers();
}

bool over_button(int x, int y) {
    const HelpWindowState& h = help_window;
    // Turns GLUT's top-left coordinates into the centred ones of the layout: at 800 by 600 the
    // pointer at (400, 575) becomes (0, -275), which is inside the button.
    const double cx = x - h.half_width, cy = h.half_height - y;
    return h.button[0] < cx && cx < h.button[2] && h.button[1] < cy && cy < h.button[3];
}

void help_mouse(int, int state, int x, int y) {
    HelpWindowState& h = help_window;
    if (state == GLUT_DOWN) {
        h.press_y = y;
        h.press_scroll = h.scroll;
    }
    // Tested on press and release alike, so a text drag that ends over the button closes the
    // window too.
    if (over_button(x, y)) help_window_close();
}

// Dragging moves the text with the pointer.
void help_motion(int, int y) {
    HelpWindowState& h = help_window;
    // Measured from the press, not from the last motion: pressed at 300 with a scroll of 40, a
    // drag to 250 gives 90, and a drag to 400 gives -60, which is held at 0 so the first line
    // cannot sink below its starting place.
    h.scroll = std::max(0.0, (h.press_y - y) + h.press_scroll);
    glutPostRedisplay();
}

void help_passive_motion(int x, int y) {
    HelpWindowState& h = help_window;
    const bool hover = over_button(x, y);
    // The system's close gadget sits at the top-left corner and closes the
    // whole program: a pointer heading there is warned.
    const double d2 = static_cast<double>(x) * x + static_cast<double>(y) * y;
    // The pointer must be both near the corner and nearer than at the last motion, so moving away
    // clears the warning. At (90, 90) the squared distance is 16200, which is under the limit.
    const bool warning = d2 < h.previous_distance2 && d2 < kCloseWarningDistance2;
    h.previous_distance2 = d2;
    const bool changed = hover != h.hover || warning != h.close_warning;
    h.hover = hover;
    h.close_warning = warning;
    if (changed) glutPostRedisplay();
    if (warning)
        message_printf("\n\n\n\n *** Use the `%s' button to close the help window.\n"
                       "     The close window gadget will close Yarnwork!\n",
                       kCloseLabel);
}

void help_special_key(int key, int x, int y) {
    HelpWindowState& h = help_window;
    // In handoff mode F1 goes to the program's handler too, so the What's New answer below is not
    // reached.
    if (h.handoff) {
        special_key(key, x, y);
        return;
    }
    if (key != GLUT_KEY_F1) return;
    if (h.whats_new) {
        if (!prefs.folder.empty()) {
            SafeFile out;
            if (out.open_path(prefs.folder + "/whatsnew.dat")) {
                fprintf(out.stream(), "%d\n", h.whats_new_number);
                out.finish(true);
            }
        }
        message_out("\n\nNot showing `What's New' upon next startup.\n\n");
    } else {
        message_out("x\n");
    }
}

void print_help_lines() {
    for (const std::string& line : help_window.lines) message_out(line + "\n");
}

// Shows the help lines collected: in the help window, or printed without
// windows.
void show_help_lines() {
    HelpWindowState& h = help_window;
    // An empty text opens and prints nothing, although help_load_text still reports success for
    // the file.
    if (h.lines.empty()) return;
    if (graphics_enabled())
        help_window_open(static_cast<int>(h.lines.size()), h.widest);
    else
        print_help_lines();
}

// ---------------------------------------------------------------------------

bool panel_on_show(const char* word) {
    int index = 0;
    // The mask must equal the single bit, so this is false when several panels are on show: index
    // 3 needs a mask of exactly 8.
    return panel_index_of_word(word, &index) && current_panel_mask() == (1u << index);
}

void help_command(COMMAND_ARGS) {
    if (nargs == 0) {
        help_clear_lines();
        for (const std::string& line : command_topic_listing()) {
            help_window.lines.push_back(line);
            help_window.widest = std::max(help_window.widest, static_cast<int>(line.size()) * kCharWidth);
        }
        show_help_lines();
        return;
    }
    if (nargs == 1) {
        help_for_command(words[1][0] ? words[1] : "help");
        return;
    }
    // The forms below take at least two arguments and do nothing without graphics.
    if (!graphics_enabled()) return;
    // The panel forms just record a file name, and the last one that matches wins. With two
    // arguments the name is set unconditionally, with three the panel must be on show, and with
    // four the page must be as well: page 2, read from ivals[2], needs a page mask of 4.
    if (abbrev_match_nocase(words[1], "panel")) {
        if (nargs == 2) {
            help_set_panel_name(words[2]);
        } else if (nargs == 3) {
            if (panel_on_show(words[2])) help_set_panel_name(words[3]);
        } else if (page_number_in_range(ivals[2])) {
            if (panel_on_show(words[2]) && current_page_mask() == (1u << ivals[2]))
                help_set_panel_name(words[4]);
        }
    } else if (abbrev_match_nocase(words[1], "popup")) {
        if (abbrev_match_nocase(words[2], "close")) {
            help_window_close();
        } else {
            // Set before the load, which may open the window. Other ways of showing help leave the
            // flag as it is, so it lasts until the next `help popup` with a file.
            help_window.handoff = strcmp(words[3], "handoff") == 0;
            help_load_text(words[2]);
        }
    } else {
        complain("!unknown option");
    }
}

}  // namespace

void help_clear_lines() {
    help_window.lines.clear();
    help_window.widest = 0;
}

bool help_load_text(const char* file) {
    files.home_fallback_once = true;
    FILE* in = find_file_open(file, "r");
    // Cleared straight after the search, so that later file searches are not affected.
    files.home_fallback_once = false;
    if (!in) return false;
    help_clear_lines();
    HelpWindowState& h = help_window;
    const bool lua = strlen(file) >= 4 && strcmp(file + strlen(file) - 4, ".lua") == 0;
    // A Lua file starts hidden and shows what lies between its BEGIN HELP and END HELP lines;
    // other files start visible.
    bool skipping = lua;
    bool resume_after = false;
    char line[kLongestLine + 2];
    // A longer line goes on in the next piece, which is read as a line.
    while (fgets(line, sizeof line, in)) {
        if (resume_after) {
            skipping = false;
            resume_after = false;
        }
        // These marks count only at the very start of a line, while the Lua marks may be indented
        // because they are compared after trimming. The "%`+" line is dropped and the text after
        // it shown; the "%`-" line is hidden along with what follows.
        if (starts_with(line, "%`+")) {
            skipping = false;
            continue;
        }
        if (starts_with(line, "%`-")) skipping = true;
        if (starts_with(line, "/*")) skipping = true;
        if (starts_with(line, "*/")) resume_after = true;
        if (lua) {
            const std::string t = trimmed(line);
            if (t == "END HELP") skipping = true;
            if (t == "BEGIN HELP") {
                skipping = false;
                continue;
            }
        }
        if (skipping) continue;
        size_t n = 0;
        // Cuts the line at the first control or non-ASCII character, which also removes the
        // newline. "ab", a tab and "cd" is kept as "ab" and counts 18 pixels towards the widest
        // line. Blank lines stay as empty entries and keep their height.
        while (line[n] && static_cast<unsigned char>(line[n]) >= 32 &&
               static_cast<unsigned char>(line[n]) < 128)
            n++;
        line[n] = '\0';
        h.lines.push_back(line);
        h.widest = std::max(h.widest, static_cast<int>(n) * kCharWidth);
    }
    fclose(in);
    show_help_lines();
    return true;
}

void help_window_close() {
    HelpWindowState& h = help_window;
    if (!h.open) return;
    h.open = false;
    if (graphics_enabled() && h.glut_id) {
        // The close callback ends the program; this close must not.
        glutSetWindow(h.glut_id);
        glutCloseFunc(nullptr);
        glutDestroyWindow(h.glut_id);
    }
    h.glut_id = 0;
    // Destroying the window leaves GLUT without it as the current one, so the view is selected
    // again for the drawing calls that follow.
    make_view_current();
}

void help_window_open(int line_count, int widest) {
    if (!graphics_enabled()) return;
    HelpWindowState& h = help_window;
    // One help window exists at a time, and its id must be released before the new one overwrites
    // it.
    help_window_close();
    const int label_width = text_width(GLUT_BITMAP_HELVETICA_18, kCloseLabel);
    const int screen_w = screen_width(0), screen_h = screen_height(0);
    int width = std::max(widest + 10, label_width + 20);
    width = std::min(width, screen_w - 10);
    // The minimum is applied after the screen limit and wins over it: a widest line of 300 pixels
    // gives 310 and then 487, and one of 720 gives 730 if the screen has room.
    if (width < 488) width = 487;
    // 40 lines give 37 * 17.31 = 640 pixels after truncation; ten lines or fewer get the minimum
    // of 122.
    int height = static_cast<int>(std::max((line_count - 3) * kLineStep, 122.0));
    height = std::min(height, screen_h - 110);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowPosition((screen_w - width) / 2, (screen_h - height) / 2);
    glutInitWindowSize(width, height);
    h.glut_id = glutCreateWindow("Yarnwork Help");
    h.open = true;
    // GLUT attaches callbacks to the current window, which is the one just created.
    glutDisplayFunc(help_display);
    glutMouseFunc(help_mouse);
    glutMotionFunc(help_motion);
    glutPassiveMotionFunc(help_passive_motion);
    glutReshapeFunc(help_reshape);
    glutSpecialFunc(help_special_key);
    glutCloseFunc(window_closed);
    h.hover = h.close_warning = false;
    h.scroll = 0;
    // A huge start value makes the first motion count as an approach wherever it lands.
    h.previous_distance2 = 1e30;
    // Called directly so that the layout exists before any event arrives. It sets the viewport and
    // projection of the current window, so it must come before make_view_current.
    help_reshape(width, height);
    // The display mode is global GLUT state, so the program's own is put back for windows created
    // later.
    glutInitDisplayMode(startup.display_mode);
    make_view_current();
}

void help_for_command(const char* name) {
    std::string path = help_file_of(name);
    // Another name of a command shows the help file of its first name.
    const CommandRecord* record = path.empty() ? find_command(name) : nullptr;
    // The first name ends at the first comma; without a comma, substr takes the whole string.
    if (record) path = help_file_of(record->aliases.substr(0, record->aliases.find(',')));
    if (!path.empty()) {
        help_load_text(path.c_str());
        return;
    }
    // Reached only when no help file was found, so a file can also serve a topic that is not a
    // command.
    if (!find_command(name)) {
        complain_printf("!no command `%s'", name);
        return;
    }
    // Holds 11 characters and the terminating zero; a longer name is cut in the message.
    char shown[12];
    snprintf(shown, sizeof shown, "%s", name);
    complainf("No help for command `%s' available yet", shown);
    // The short help stands in for the long one, so the answer is never
    // empty; and the warning for the next command is not taken for a
    // repeat of this one.
    show_command_help(name);
    forget_repeated_complaint();
}

void help_set_panel_name(const char* name) {
    help_window.panel_help = std::string(name).substr(0, 31);
}

void help_show_cpanel() {
    if (!graphics_enabled()) return;
    help_window.whats_new = 0;
    // Cleared first because the script sets the name through `help panel` lines; if none of them
    // matches, the name of an earlier page would otherwise be shown.
    help_window.panel_help.clear();
    read_command_file("cpanel_help.yws");
    // A name shorter than two characters counts as none, and the load is then not tried.
    if (help_window.panel_help.size() < 2 || !help_load_text(help_window.panel_help.c_str()))
        complain("!no help file available");
}

void register_help_commands() { register_command("help", help_command); }
