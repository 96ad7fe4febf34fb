// Texts that modules keep for a component beside its record: the line and
// label of a click in select mode 4, the DNA model's base sequence. Each is
// filed under the component's identity (ComponentRecord::identity), which
// copy_component_settings carries with the rest of the record, so a text
// goes wherever its component goes (delete, keep, reordering, cutting,
// undo, the knot memory) and a component that arrives with a fresh record
// (a load, a new knot) has none.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

enum class ComponentText { action_command, action_label, base_sequence };

struct ComponentTextState {
    std::map<std::pair<uint32_t, ComponentText>, std::string> texts;
    uint32_t last_identity = 0;   // the newest identity given out
};
extern ComponentTextState component_texts;

// The text of that kind for record slot C; null for none.
const std::string* component_text(int c, ComponentText kind);
// Gives record slot C that text (an empty one removes it). A slot without
// an identity gets one; so does a component that shares its identity with
// another (a copy of it), taking copies of the texts they shared, so that
// the other keeps its own.
void set_component_text(int c, ComponentText kind, const std::string& text);
// Every component loses its text of that kind.
void forget_component_texts(ComponentText kind);
