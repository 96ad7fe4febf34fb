// Stand-ins for interface services whose modules are not built yet: the
// panel pages' history buttons, the pop-up menus, sketching and the idle
// command's state.
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp.
#pragma once

// The panel hooks of the panel pages, in their least form: entering any
// panel builds the two rows of tabs once, and entering the Surface panel
// builds the camera settings. The control panel installs them when its
// window opens.
void install_panel_hooks();

// The control panel's back and forward buttons, which the shared buttons
// of the panel pages will be: the command history sets their enabled flags.
void set_history_buttons(bool back_enabled, bool forward_enabled);

// Pop-up menus, and the colour-scheme submenu's entries that `panel
// colmenu` adds (nothing keeps them yet).
void init_menus();
void menu_add_entry(const char* label, const char* command);

// Sketching: the model point of a view-window pixel (GLUT's y, from the top)
// at a depth; the bead adder, which returns the bead mode to keep (the
// stand-in adds nothing); the least pixel distance between sketched beads.
void screen_to_world(int x, int y, double* point, double depth);
int sketch_add_bead(int mode, int x, int y);
int sketch_spacing();

// Whether an idle command is installed, as `if idling` asks (false).
bool idle_command_set();
