#include "models/placeholders.h"

#include "core/messages.h"

FourDPanelSettings fourd_panel;

// A report, not an error: the sliders call these at every step of a drag,
// and the message output shows a repeated report once.
static void fourd_missing() { complain("4-D knots are not available yet"); }

void spin_suspend_command(const char*) { fourd_missing(); }
void spin4d_toggle_from_panel() { fourd_missing(); }
void spin4d_update_increments() { fourd_missing(); }
void respin_and_redisplay() { fourd_missing(); }
void spin_slice_visibility() { fourd_missing(); }

void ldna_search_panel() { complain("!the DNA looping search is not available yet"); }
void ldna_display_panel() {}
