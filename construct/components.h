// Editing the arena component by component: the component selector, delete,
// keep, duplicate, open, close, hide, per-component drawing values, growth
// of the arena and a few inspection commands.
#pragma once

// Resolves a non-numeric first argument. The selector keywords (all, bead,
// last, open, ...) give false and leave *out alone, so that the command
// handles them itself. Without out any other word gives true, which marks
// it as usable for a component name. Otherwise a component of that name
// puts its index into *out and gives true; a word that names no component
// sets *out to -1, is reported and gives false.
bool component_selector(const char* word, int* out);

void delete_components(int index, const char* word, int argument_count);
void keep_component(int index, int argument_count);
// Deletes the selected components, or with keep the unselected ones.
void delete_selected_components(int keep);
void set_components_open_closed(int value, const char* word1, const char* word2, int i1, int i2,
                                int i3, int argument_count);

// Appends an open component of two beads, a then b, when the arena has room
// for them (nothing happens otherwise); then recolours and relinks the
// components and announces the change.
void add_segment_component(const double* a, const double* b);

void register_component_commands();
