/*
 * Keeps texts in one map keyed by a component's identity and the kind of text, so lookups go from
 * record slot to identity to text. Reading never changes a record, while setting a text may give
 * the slot a new identity first.
 */
#include "model/component_texts.h"

#include "model/arena.h"

ComponentTextState component_texts;

namespace {

bool shared_with_another(int c, uint32_t identity) {
    for (int d = 0; d < arena.component_count; ++d)
        if (d != c && arena.components[d].identity == identity) return true;
    return false;
}

}  // namespace

const std::string* component_text(int c, ComponentText kind) {
    // The bound is the room, not the component count, so slots behind the live components can be
    // used too.
    if (c < 0 || c >= arena.component_room || !arena.components) return nullptr;
    const uint32_t identity = arena.components[c].identity;
    if (identity == 0) return nullptr;
    const auto it = component_texts.texts.find({identity, kind});
    return it == component_texts.texts.end() ? nullptr : &it->second;
}

void set_component_text(int c, ComponentText kind, const std::string& text) {
    if (c < 0 || c >= arena.component_room || !arena.components) return;
    ComponentTextState& s = component_texts;
    uint32_t& identity = arena.components[c].identity;
    // Example: slots 0 and 1 share identity 7 and last_identity is 9. Setting a text on slot 1
    // gives it identity 10 with copies of the texts under 7, and slot 0 stays at 7.
    if (identity == 0 || shared_with_another(c, identity)) {
        const uint32_t shared = identity;
        identity = ++s.last_identity;
        if (shared != 0)
            for (const ComponentText k :
                 {ComponentText::action_command, ComponentText::action_label, ComponentText::base_sequence}) {
                const auto it = s.texts.find({shared, k});
                if (it != s.texts.end()) s.texts[{identity, k}] = it->second;
            }
    }
    if (text.empty())
        s.texts.erase({identity, kind});
    else
        s.texts[{identity, kind}] = text;
}

void forget_component_texts(ComponentText kind) {
    auto& texts = component_texts.texts;
    for (auto it = texts.begin(); it != texts.end();)
        it = it->first.second == kind ? texts.erase(it) : std::next(it);
}
