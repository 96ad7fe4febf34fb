#include "dynamics/placeholders.h"

#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/view_hooks.h"
#include "model/display_link.h"
#include "render/draw.h"

bool relax_running() { return false; }
bool bounding_spheres_disjoint() { return true; }
bool bfacf_check() { return false; }
void rotors_tick_all() {}

void refresh_if_dirty() {
    if (check_for_dirt()) post_view_redisplay();
}

void refresh_and_reproject() {
    mark_view_changed();
    refresh_if_dirty();
}

// The bead deletion of the relaxation utilities, through its command.
void delete_downto_button() { execute_line(std::string("delete downto 0")); }

void anchors_off() { complain("!switching anchors off is not available yet"); }

void bfacf_menus() {}
