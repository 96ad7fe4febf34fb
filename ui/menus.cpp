/*
 * Builds the tree of GLUT popup menus for the right mouse button and carries out the choices made
 * in it. init_menus creates the submenus first, then the main menu, and attaches that to the
 * windows. Each menu has its own callback, which receives the number given to the entry and turns
 * it into an interpreter command, a document to open or a file to create. The shared `menus` state
 * holds what other commands contribute, such as colour entries and companion programs, and a flag
 * that the tree is built.
 */
#include "ui/menus.h"

#include <GL/freeglut.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "core/executor.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "invariants/proximity_map.h"
#include "ui/windows.h"

MenuState menus;

namespace {

// An index may refer to a window that is marked open but has no GLUT window yet, so both
// conditions are tested before its number is used.
bool window_open(int index) {
    const WindowRecord& r = windows.records[index];
    return r.open && r.glut_id != kNoWindow;
}

void run(const std::string& line) { execute_line(line); }

// A document of the installation, handed to the system opener as one
// argument.
void open_document(const char* name) {
    const std::string path = installation_home() + "/doc/" + name;
    message_printf("\n\nOpening the local file `%s' with default application ...\n\t", path.c_str());
    run_system_opener(path);
}

void open_web_page(const char* address) { run(std::string("www ") + address); }

// ---------------------------------------------------------------------------
// Documents and web pages

struct Document {
    int value;
    const char* file;
};

// The numbers must match those given to the entries in init_menus; a number missing from the table
// opens nothing.
void sorvane_manual_choice(int value) {
    static const Document kDocs[] = {{5, "tangle-primer.html"},
                                     {6, "sorvane-x-manual.html"},
                                     {7, "sorvane-x-examples.html"},
                                     {8, "sorvane-r-manual.html"},
                                     {9, "sorvane-r-examples.html"}};
    for (const Document& d : kDocs)
        if (d.value == value) open_document(d.file);
}

void manuals_choice(int value) {
    static const Document kDocs[] = {{19, "introducing-yarnwork.html"},
                                     {10, "manual.html"},
                                     {16, "demos-guide.html"},
                                     {11, "manual.html"},
                                     {14, "new-commands.html"},
                                     {20, "knot-types-by-homfly.html"}};
    for (const Document& d : kDocs)
        if (d.value == value) open_document(d.file);
    if (value == 11) message_out("\n *** Warning: Super out of date and sometimes incorrect!\n");
}

void www_choice(int value) {
    static const Document kDocs[] = {{1, "index.html"},
                                     {2, "download.html"},
                                     {4, "postscript-examples.html"},
                                     {17, "knotting-tools.html"},
                                     {18, "drawing-knots.html"}};
    // These entries open files from the installation's doc directory, just as the manuals do, and
    // go to no web address.
    for (const Document& d : kDocs)
        if (d.value == value) open_document(d.file);
}

void tutorial_choice(int value) {
    if (value == 2) www_tutorial("create-project-folder");
    if (value == 1) www_tutorial("default-window-layout");
}

void lua_choice(int value) {
    static const char* const kPages[5] = {
        "www.lua.org", "www.lua.org/docs.html", "www.lua.org/manual/5.4/",
        "en.wikipedia.org/wiki/Lua_(programming_language)", "lua-users.org/wiki/TutorialDirectory"};
    if (value >= 0 && value < 5) open_web_page(kPages[value]);
}

const char* const kVantorLayouts[9] = {"home-left", "home-top-compact", "home-top-left",
                                       "home-top-right", "home-top", "instagram",
                                       "standard", "top-bot", "top-full"};

void vantor_choice(int value) {
    // The entry's number is the index into the layout names: 6 runs `<winfos/standard.yws`.
    if (value >= 0 && value < 9) run(std::string("<winfos/") + kVantorLayouts[value] + ".yws");
}

void colour_choice(int value) {
    // The number is the command's position in the list, so commands may be appended but not
    // removed or reordered once their entries are in the menu.
    if (value >= 0 && value < static_cast<int>(menus.colour_commands.size()))
        run(menus.colour_commands[value]);
}

const char* const kLocalFiles[3] = {"yarnworkrc.yws", "DemoA.yws", "DemoB.yws"};

void create_local_choice(int value) {
    if (value >= 0 && value < 3) create_local_file(kLocalFiles[value]);
}

// A companion program, listening for its notifications under its peer name.
void extras_choice(int value) {
    const char* program = value == 9 ? "Facetry" : value == 10 ? "dizav2IZ" : nullptr;
    if (!program) return;
    // Listening is switched on and the peer name set before the program starts, so that its first
    // notifications find a listener.
    run("notify listen on");
    run(value == 9 ? "notify name Facetr" : "notify name I2Y00r");
    if (shutdown_state.secure) {
        complain("!starting programs is disabled in secure mode");
        return;
    }
    start_program_detached({program});
}

// ---------------------------------------------------------------------------
// Building the tree

int menus_made = 0;

// Menus have to be created through here, since watch_menu_window_sizes stops its walk once it has
// found as many windows as were counted. glutCreateMenu also makes the new menu current, so the
// entry calls that follow go to the menu made last.
int new_menu(void (*callback)(int)) {
    ++menus_made;
    return glutCreateMenu(callback);
}
void entry(const char* label, int value) { glutAddMenuEntry(label, value); }

// GLUT paints each menu in a window of its own, made 300 x 300 and resized
// to the menu just before it first shows. The software GL driver measures a
// window's buffers when the window is first made current and again only after
// a buffer swap, so that first paint would land in the stale 300 x 300 buffer:
// a short menu under a black band and cut off, a long one squeezed and half
// unpainted. A swap on every resize, which comes before the window is mapped
// and painted, has the driver measure the window again for the paint.
void menu_window_resized(int width, int height) {
    glViewport(0, 0, width, height);
    glutSwapBuffers();
}

void quiet_glut_warning(const char*, va_list) {}

// GLUT numbers the menus' windows with the others but never names one as the
// current window: glutGetWindow answers 0 while a menu's window is current.
// Window numbers are handed out from 1 up and the menus are the last windows
// made, so a walk up from 1 meets them all; numbers of windows closed meanwhile
// are passed over without GLUT's warning.
void watch_menu_window_sizes() {
    const int back = glutGetWindow();
    // With no current window there is nothing to return to after the walk, and a closed window's
    // number could not be told from a menu's.
    if (back == 0) return;
    glutInitWarningFunc(quiet_glut_warning);
    int found = 0;
    // The bound only guards the walk: no session opens thousands of windows.
    for (int id = 1; found < menus_made && id <= menus_made + 4096; ++id) {
        // Going back to a known window first makes the test below reliable. If the next number
        // belongs to a closed window, the current one stays `back`, which reports its nonzero
        // number; just a menu's window reports 0.
        glutSetWindow(back);
        glutSetWindow(id);
        if (glutGetWindow() != 0) continue;
        glutReshapeFunc(menu_window_resized);
        ++found;
    }
    // A null function gives GLUT its own warnings back.
    glutInitWarningFunc(nullptr);
    glutSetWindow(back);
}

}  // namespace

void menu_main_choice(int value) {
    if (value == 1) {
        run("reset all");
        make_view_current();
        post_view_redisplay();
    } else if (value == 1022) {
        exit_program();
    }
}

void menu_control_panel_choice(int value) {
    if (!window_open(1)) return;
    // Tested ahead of the other negative values, which belong to headings and blank lines and
    // choose no panel.
    if (value == -1025) {
        run("<cpanel_in_view.yws");
        return;
    }
    post_window_redisplay(1);
    if (value < 0) return;
    char line[64];
    // An entry's number packs two arguments, the panel in the last two digits and a second number
    // in front of them: 309 becomes `panel set 9 3` and 12 becomes `panel set 12 0`.
    snprintf(line, sizeof line, "panel set %d %d", value % 100, value / 100);
    run(line);
}

void menu_window_layout_choice(int value) {
    switch (value) {
        case 1: save_window_layout(0, "", 0); break;
        case 9: save_window_layout(1, "", 0); break;
        case 2: run("<YWwinfo.yws"); break;
        case 3: run("wlay stan"); break;
        case 4: run("wlay left"); break;
        case 5: run("wlay right"); break;
        case 6: run("wlay full"); break;
        case 7: run("wlay compact"); break;
        case 8: run("wlay multiscreen"); break;
        case 10: run("<2jan06a.yws"); break;
        case 11: run("<sstereo-init.yws"); break;
        case 22: run("<Zelk_layout.yws"); break;
        // The separator line has the value 0 and ends up here, so clicking it does nothing.
        default: break;
    }
}

void create_local_file(const char* name) {
    std::string template_name = name;
    const size_t dot = template_name.find('.');
    // The template's name has "-template" in front of the first dot: DemoA.yws is made from
    // DemoA-template.yws.
    if (dot != std::string::npos) template_name.replace(dot, 1, "-template.");
    // The template is opened before the new file is created, so a missing template leaves no empty
    // file behind.
    FILE* in = find_file_open(template_name.c_str(), "r");
    if (!in) return;
    // Created exclusively: an existing file, or one that appears meanwhile,
    // is never written over.
    const int fd = open(name, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            complainf("!file `%s' already exists", name);
        else
            complainf("!can't create file `%s'", name);
        fclose(in);
        return;
    }
    FILE* out = fdopen(fd, "w");
    if (!out) {
        // No stream took over the descriptor, so it has to be closed by hand; after a successful
        // fdopen, fclose does that.
        close(fd);
        fclose(in);
        complainf("!can't create file `%s'", name);
        return;
    }
    char date[kDateTextSize];
    date_string(date, 0);
    fprintf(out, "%% created file %s\n", date);
    // A line longer than the buffer is copied in several pieces. fgets adds no newline of its own,
    // so the copy still comes out the same.
    char line[1024];
    while (fgets(line, sizeof line, in)) fputs(line, out);
    fclose(in);
    // Output is buffered, so a full disk may show up no earlier than at the close; success is
    // reported only after it.
    if (fclose(out) != 0) {
        complainf("!can't create file `%s'", name);
        return;
    }
    message_printf("created `%s' in current working directory\n", name);
    message_out("open this file in an editor suitable for writing code\n");
    message_out("you may have to rerun Yarnwork after editing the file\n");
}

void menu_add_entry(const char* label, const char* command) {
    MenuState& m = menus;
    if (static_cast<int>(m.colour_commands.size()) >= kColourMenuEntries) {
        complain("!Too many entries in menu");
        return;
    }
    // The command is stored even when there is no menu yet; init_menus later makes the entry, with
    // the command's own text as its label because the label is not kept.
    m.colour_commands.push_back(command);
    if (!m.colour_menu || !graphics_enabled()) return;
    // glutAddMenuEntry works on the current menu, so the colour menu is made current for the call
    // and the former one is put back. glutGetMenu gives 0 when there was none.
    const int current = glutGetMenu();
    glutSetMenu(m.colour_menu);
    // The value is the index of the command just stored, so the third command gets 2 and
    // colour_choice finds it there.
    entry(label, static_cast<int>(m.colour_commands.size()) - 1);
    if (current) glutSetMenu(current);
}

void init_menus() {
    MenuState& m = menus;
    if (m.built || !graphics_enabled() || startup.exhibit) return;
    // Returning before `built` is set lets a later call build the menus once one of the two
    // windows is open.
    if (!window_open(1) && !window_open(2)) return;
    m.built = true;
    if (params.Debug) {
        puts("Initializing menus.");
        fflush(stdout);
    }
    const bool developer = executor.developer;

    const int sorvane = new_menu(sorvane_manual_choice);
    entry("Tangle Primer", 5);
    entry("Sorvane-X Manual", 6);
    entry("Sorvene-X Examples", 7);
    entry("Sorvane-R Manual", 8);
    entry("Sorvene-R Examples", 9);

    const int manuals = new_menu(manuals_choice);
    entry("Introducing Yarnwork (paper)", 19);
    entry("Yarnwork Manual (PDF)", 10);
    entry("Rough Guide to the Yarnwork Demos (PDF)", 16);
    entry("Yarnwork Manual (HTML)", 11);
    entry("Yarnwork new commands (HTML)", 14);
    glutAddSubMenu("Sorvane (PDF)", sorvane);
    entry("Knot types by the HOMFLY-PT polynomial (paper)", 20);

    // Entries already added by `panel colmenu` come along.
    m.colour_menu = new_menu(colour_choice);
    for (size_t k = 0; k < m.colour_commands.size(); k++)
        entry(m.colour_commands[k].c_str(), static_cast<int>(k));

    const int panel = new_menu(menu_control_panel_choice);
    glutAddSubMenu("Colour scheme", m.colour_menu);
    // The values are those menu_control_panel_choice unpacks; -1 marks headings and blank lines
    // that select no panel.
    static const struct {
        const char* label;
        int value;
    } kPanels[] = {
        {"Main", 0},         {"Dynamics", 12},    {"Sketch", 2},
        {"Celtic Knotting", 23}, {"Edit", 7},     {"4D", 1},
        {"Surface", 3},      {"Computations", 22}, {"Constructions", 19},
        {"Cubic Lattice Knots", 18}, {"Tangle Calculator", 14}, {"Sorvane-X", 309},
        {"Sorvane-R", 209},  {"DemoA", 8},        {"DemoB", 11},
        {"Benchmarks", 13},  {"   ", -1},         {"   ", -1},
        {"---- Experimental: ----", -1}, {"   ", -1},
    };
    for (const auto& p : kPanels) entry(p.label, p.value);
    if (proximity_map_used()) entry("Proximity Maps", 20);
    entry("DNA Looping", 119);
    entry("Lorenz", 15);
    entry("Paint", 10);
    entry("???", 6);
    entry("  ", -1);
    entry("Control Panel in View Window", -1025);

    const int layout = new_menu(menu_window_layout_choice);
    entry("Zelk Linux lab", 22);
    entry("standard", 3);
    entry("left", 4);
    entry("right", 5);
    entry("compact", 7);
    entry("fullscreen", 6);
    if (developer) {
        entry("mv", 10);
        entry("multiscreen", 8);
        entry("sstereo test", 11);
    }
    entry("----", 0);
    entry("Save layout", 1);
    entry("Restore layout", 2);
    entry("Save this layout as default", 9);

    const int www = new_menu(www_choice);
    entry("Yarnwork Site", 1);
    entry("Yarnwork Download Site", 2);
    entry("PostScript Examples", 4);
    entry("Knotting Tools", 17);
    entry("Drawing knots interactively (thesis)", 18);

    const int tutorials = new_menu(tutorial_choice);
    entry("Create a Project Directory", 2);
    entry("Setup a Default Window Layout", 1);

    const int local = new_menu(create_local_choice);
    for (int k = 0; k < 3; k++) entry(kLocalFiles[k], k);

    const int lua = new_menu(lua_choice);
    entry("Lua in the encyclopaedia", 3);
    entry("The Lua home page", 0);
    entry("Documentation", 1);
    entry("Reference Manual (Lua 5.4)", 2);
    entry("A Lua tutorial", 4);

    // GLUT numbers menus from 1, so 0 can stand for a submenu that was not made and is left out of
    // the main menu below.
    int vantor = 0;
    if (developer) {
        vantor = new_menu(vantor_choice);
        for (int k = 0; k < 9; k++) entry(kVantorLayouts[k], k);
    }
    int extras = 0;
    if (m.companions > 0) {
        extras = new_menu(extras_choice);
        if (m.facetry) entry("Facetry", 9);
        if (m.dizav) entry("dizav2IZ", 10);
    }

    // The main menu is made last. Its submenus must already exist to be added by number, and it
    // has to be the current menu when glutAttachMenu runs.
    m.main_menu = new_menu(menu_main_choice);
    if (vantor) glutAddSubMenu("Vantor", vantor);
    glutAddSubMenu("Window Layout", layout);
    glutAddSubMenu("Control Panel", panel);
    glutAddSubMenu("WWW", www);
    glutAddSubMenu("Tutorial videos", tutorials);
    glutAddSubMenu("Manuals", manuals);
    glutAddSubMenu("Create Local", local);
    glutAddSubMenu("Lua", lua);
    if (extras) glutAddSubMenu("Extras", extras);
    entry("reset all", 1);
    entry("exit", 1022);

    for (int k : {1, 2}) {
        if (!window_open(k)) continue;
        // glutAttachMenu joins the current menu to the current window, so each window is made
        // current in turn.
        glutSetWindow(windows.records[k].glut_id);
        glutAttachMenu(GLUT_RIGHT_BUTTON);
    }
    // Runs after the last menu is created, so the count is complete, and before the view becomes
    // current again, since the walk changes the current window.
    watch_menu_window_sizes();
    make_view_current();
}

// menu NAME: registers a companion program for the Extras menu; only
// registrations before the menus are built count.
static void menu_command(COMMAND_ARGS) {
    if (nargs < 1) return;
    // The names are compared with exact case, and an unknown one is ignored without a message. A
    // repeated registration raises the count again, which does no harm as it is only tested for
    // being above zero.
    if (strcmp(words[1], "Facetry") == 0) {
        menus.facetry = true;
        menus.companions++;
    } else if (strcmp(words[1], "Dizav2IZ") == 0) {
        menus.dizav = true;
        menus.companions++;
    }
}

void register_menu_command() { register_command("menu", menu_command, kEffectDefinesBindings); }
