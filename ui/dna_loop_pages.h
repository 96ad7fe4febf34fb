// The two control-panel pages of the DNA looping search on the Construction
// panel: the search page (page 1) and the display page (page 2). Each is
// built on its first entry and lives for the run.
#pragma once

void ldna_search_panel();
void ldna_display_panel();
// Fills the DNA looping model's slots for the window code: the fans' angle
// marker, the labels' rich text and the page switch of panel actions 1 and 2.
void connect_ldna_pages();
