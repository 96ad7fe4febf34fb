/*
 * Gives Lua scripts the live knot's HOMFLY-PT polynomial and determinant and a raw text output,
 * and sets the hook through which the knot tools run a script file in their VM. The two query
 * functions return through push_text_or_nil, which clears the stack first, so arguments must be
 * copied out before it is called.
 */
#include "links/knot_tool_bindings.h"

#include <lua.hpp>

#include <string>

#include "core/messages.h"
#include "invariants/knot_tools.h"
#include "links/lua_engine.h"

namespace {

std::string string_argument(lua_State* L, int index, const char* fallback) {
    // A missing or nil argument takes the fallback, but any other non-string, a number included,
    // becomes "", which homflyYW then refuses as an unknown form.
    if (lua_gettop(L) < index || lua_isnil(L, index)) return fallback;
    if (lua_type(L, index) != LUA_TSTRING) return std::string();
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

int push_text_or_nil(lua_State* L, bool ok, const std::string& text) {
    lua_settop(L, 0);
    if (!lua_room(L, 1)) return 0;
    if (ok) lua_pushlstring(L, text.data(), text.size());
    else lua_pushnil(L);
    return 1;
}

}  // namespace

int homflyYW(lua_State* L) {
    const std::string form = string_argument(L, 1, "vz");
    HomflyForm f;
    if (form == "vz") f = HomflyForm::VZ;
    else if (form == "az") f = HomflyForm::AZ;
    else if (form == "mm") f = HomflyForm::LM;
    else {
        complain("!homflyYW: the form is one of vz, az, mm");
        return push_text_or_nil(L, false, "");
    }
    std::string text;
    const bool ok = live_knot_homfly(f, text);
    return push_text_or_nil(L, ok, text);
}

int determinantYW(lua_State* L) {
    std::string text;
    const bool ok = live_knot_determinant(text);
    return push_text_or_nil(L, ok, text);
}

int writeYW(lua_State* L) {
    const std::string text = string_argument(L, 1, "");
    lua_settop(L, 0);
    message_out_string(text);
    return 0;
}

void register_knot_tool_bindings() {
    knot_tool_hooks.run_script = [](const std::string& name) { lua_do_file_in_vm(name, "ktools"); };
}
