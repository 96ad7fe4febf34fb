// The control panel as an Encapsulated PostScript picture: one call of the
// operators of the installation's prolog "control_panel_header" per box,
// indicator and text of the visible objects.
#pragma once

// `panel psout` [FILE [YLO [YHI]]]: count is the number of words after
// psout. The objects whose bottom edge lies in [YLO, YHI] are written.
void panel_eps(const char* name, int y_lo, int y_hi, int count);
