// Joins the scene objects to the windows above them: the frame's extras and
// overlay slots, the view's mouse slots for the overlay buttons, and what
// the overlays ask of the windows (cursor, passive motion, the control
// panel's size), the mouse of tangle-holder selection, and the portals on
// the control panel's pages.
#pragma once

void connect_scene_objects();
