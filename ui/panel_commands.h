// The commands that steer the control panel from the command language
// (`panel`, `alert`, `ppp`), the colour scheme's commands and files, and the
// panel memo written at exit.
#pragma once

// The answer of an alert: 1 (confirmed) when the first button is "OK" and
// the second is not, after reporting the text; otherwise 0, after
// reporting "!ALERT: TEXT". No dialog is shown.
int panel_alert(const char* text, const char* first_button, const char* second_button);

// Writes "cpanelMemo.yws" into the preferences folder: the remembered pages
// and the panel on show, for the next start. Run by the orderly exit.
void save_panel_memo();
void save_panel_memo_in(const char* folder);

// `panel on` as the reset runs it: the window takes presses and draws again.
void panel_on();

void register_panel_commands();   // alert, panel, ppp
