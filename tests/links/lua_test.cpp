// The Lua engine's text helpers, and what goes into a VM as values.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/home.h"
#include "core/interrupt.h"
#include "core/util/random.h"
#include "links/lua_bindings.h"
#include "links/lua_engine.h"
#include "tests/shown_output.h"

namespace {

// The LuaText tests call the text helpers directly, without a VM, while the fixture's tests work
// on the one default VM held in the global lua_engine. That VM is closed before and after each
// fixture test, so no globals or hooks of one script reach the next. Lua code runs inside shown(),
// which hands back what was printed, and the results are then read straight from the VM's
// lua_State. global_text dereferences default_vm, so a test must have a VM before calling it.
class LuaEngineTest : public testing::Test {
protected:
    void SetUp() override {
        // The comma expression makes this a once-only call: init_commands() runs in the first
        // SetUp of the process and not in later ones.
        static const bool registered = (init_commands(), true);
        (void)registered;
        channels.graphics = 0;
        shown([] { lua_close_vm(); });
    }
    void TearDown() override {
        shown([] { lua_close_vm(); });
        lua_reset();
    }
    // The global NAME of the default VM as text.
    static std::string global_text(const char* name) {
        lua_State* L = lua_engine.default_vm->state;
        lua_getglobal(L, name);
        // lua_isstring also accepts numbers, so n = -1 comes back as "-1", while nil gives "(not a
        // string)". The text is copied before the pop because Lua may free a string that has left
        // the stack.
        std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(not a string)";
        lua_pop(L, 1);
        return text;
    }
};

TEST(LuaText, wildcards_match_whole_names_of_plain_characters) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.lua", "knot.lua", true},      {"*.lua", "knot.luax", false},
        {"*.lua", "my knot-2.lua", true}, {"*.lua", "odd$name.lua", false},
        {"*.lua", "x.lua.lua", true},     {"?.yws", "a.yws", true},
        {"?.yws", "ab.yws", false},       {"???.txt", "abc.txt", true},
        {"k??t*", "knot", true},          {"a.b", "axb", false},
    };
    for (const Case& c : cases) {
        std::regex expression(wildcard_to_regex(c.pattern), std::regex::ECMAScript);
        EXPECT_EQ(std::regex_match(c.name, expression), c.match) << c.pattern << " " << c.name;
    }
    // The last pair also escapes the full stops the earlier classes hold,
    // so the class admits a backslash as well.
    EXPECT_EQ(wildcard_to_regex("*.lua"), "[A-Za-z0-9_\\-\\ \\\\.]*\\.lua");
}

TEST(LuaText, sprintf_takes_the_number_its_conversion_needs) {
    struct Case {
        const char* format;
        const char* value;
        const char* expected;
    };
    // The value arrives as text and is read as the conversion requires: "-7.9" is cut to -7 for
    // %i, and "12abc" gives its leading 12 for %u. 1234.5 is exact in binary, so %+.3e meets a tie
    // and rounds to the even digit, 1.234.
    const Case cases[] = {
        {"%i", "-7.9", "-7"},      {"%o", "8", "10"},         {"%#X", "255", "0XFF"},
        {"%+.3e", "1234.5", "+1.234e+03"}, {"%G", "0.00001", "1E-05"}, {"%a", "1", "0x1p+0"},
        {"[%u]", "12abc", "[12]"}, {"no conversion", "5", "no conversion"},
    };
    for (const Case& c : cases) EXPECT_EQ(lua_sprintf(c.format, c.value), c.expected) << c.format;
}

TEST(LuaText, weighted_choice_follows_the_weights) {
    // The fixed seed makes the 8000 picks repeatable.
    sRand(12345);
    int picks[2] = {0, 0};
    for (int i = 0; i < 8000; ++i) {
        std::string word = weighted_random_choice("rare,common", "1,3", "");
        ASSERT_TRUE(word == "rare" || word == "common") << word;
        // The comparison is the index: "common" counts in picks[1], "rare" in picks[0]. Weights of
        // 1 and 3 give about 2000 and 6000 picks, a ratio near 3.
        picks[word == "common"]++;
    }
    EXPECT_NEAR(static_cast<double>(picks[1]) / picks[0], 3.0, 0.3);
}

TEST_F(LuaEngineTest, paths_go_into_a_new_vm_as_values) {
    // Quotes and backslashes in the installation's folder would end a
    // string of Lua source early; as values they arrive unchanged.
    const HomeState saved = home_state;
    // The folders must be set before lua_default_vm() builds the VM, since they are handed over
    // while it is made. The text holds an apostrophe, a backslash and a double quote.
    home_state.home_folder = "/tmp/it's a \\\" home";
    home_state.resource_folder = home_state.home_folder + "/resource";
    home_state.found = true;
    std::string out = shown([] { lua_default_vm(); });
    ASSERT_NE(lua_engine.default_vm, nullptr) << out;
    EXPECT_EQ(global_text("ywhome_path"), home_state.home_folder);
    lua_State* L = lua_engine.default_vm->state;
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "path");
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "./?.lua;/tmp/it's a \\\" home/resource/Lua/?.lua");
    lua_pop(L, 2);
    home_state = saved;
}

TEST_F(LuaEngineTest, capture_service_passes_the_command_as_a_value) {
    std::string got;
    shown([&] { got = lua_capture_command("echo it's a \"quoted\" \\ word"); });
    // The double quotes are consumed on the way, but the apostrophe and the backslash survive, and
    // no newline ends the captured text.
    EXPECT_EQ(got, "it's a quoted \\ word");
    // A command that prints nothing leaves the previous capture.
    shown([&] { got = lua_capture_command("noop"); });
    EXPECT_EQ(got, "it's a quoted \\ word");
}

TEST_F(LuaEngineTest, ctrl_c_stops_a_script_that_never_ends) {
    LuaVM* vm = nullptr;
    shown([&] { vm = lua_default_vm(); });
    // The request is already pending when the script starts, so a single thread is enough to test
    // the stop. The VM is made beforehand so that the request meets the script and not the set-up.
    request_interrupt();
    std::string out = shown([&] { lua_do_string(vm, "n = 0 while true do n = n + 1 end"); });
    // The stop is no Lua error: the one report is the top level's.
    EXPECT_EQ(out, "");
    EXPECT_EQ(shown([] { report_interrupt(); }), " *** interrupted\n");
    // The VM is still whole and runs what follows.
    shown([&] { lua_do_string(vm, "n = -1"); });
    // The loop only counts up from 0, so -1 can come from the second script alone.
    EXPECT_EQ(global_text("n"), "-1");
}

TEST_F(LuaEngineTest, hooks_leave_the_stack_as_they_found_it) {
    shown([] {
        lua_do_string(lua_default_vm(),
                      "keys = '' function __keyboardFunc(x, y, key, down) "
                      "keys = keys .. key .. tostring(down) .. x .. ',' .. y .. ' ' return key == 'q' end "
                      "function __mouseFunc(x, y, b, up) error('no') end "
                      "function draw(pass, c) last_draw = pass .. ':' .. c end");
    });
    lua_State* L = lua_engine.default_vm->state;
    lua_pushinteger(L, 7);   // something a hook must not disturb
    const int top = lua_gettop(L);
    // The script defines the hook functions but calls nothing that enables them, so the flags are
    // set by hand.
    lua_engine.keyboard_flag = lua_engine.mouse_flag = true;
    // Each result starts as the opposite of what is expected, so a call that never ran cannot
    // pass.
    bool took_q = false, took_a = true, took_click = true;
    std::string out = shown([&] {
        // The C++ call takes key, down, x, y, but the Lua hook receives x, y, key, down. So ('q',
        // 1, 3, 4) appends "qtrue3,4 " to keys.
        took_q = lua_keyboard_func('q', 1, 3, 4);
        took_a = lua_keyboard_func('a', 0, 5, 6);
        took_click = lua_mouse_func(1, 2, 0, 1);
        lua_set_draw_hook("draw");
        lua_draw_hook_call(0, 2);
    });
    EXPECT_TRUE(took_q);
    EXPECT_FALSE(took_a);
    EXPECT_FALSE(took_click) << "a failing hook gives the click back to the view";
    EXPECT_NE(out.find("no"), std::string::npos) << out;
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
    EXPECT_EQ(global_text("keys"), "qtrue3,4 afalse5,6 ");
    EXPECT_EQ(global_text("last_draw"), "0:2");
}

}  // namespace

namespace {

// The functions page of the manual names every global function of a VM
// whose name ends in YW, as NAME( in a code span.
TEST_F(LuaEngineTest, the_functions_page_lists_every_global_ending_in_YW) {
    shown([] { lua_default_vm(); });
    ASSERT_NE(lua_engine.default_vm, nullptr);
    lua_State* L = lua_engine.default_vm->state;
    std::vector<std::string> names;
    lua_pushglobaltable(L);
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        // The key's type is tested with lua_type because lua_isstring also accepts numbers, and
        // lua_tostring would then turn a numeric key into a string in place and confuse the next
        // lua_next.
        if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1)) {
            const std::string name = lua_tostring(L, -2);
            if (name.size() > 2 && name.compare(name.size() - 2, 2, "YW") == 0) names.push_back(name);
        }
        // Only the value is popped; the key stays, as lua_next needs it to find the following
        // entry.
        lua_pop(L, 1);
    }
    // The last lua_next removes the key and pushes nothing, so just the globals table is left.
    lua_pop(L, 1);
    // Without a lower bound, an empty list would let the loop below pass with nothing checked.
    EXPECT_GE(names.size(), 20u);
    std::ifstream in(YW_TESTS_DIR "/../home/doc/lua-functions.html");
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, so this stops the test before every
    // name is reported missing.
    ASSERT_FALSE(page.empty());
    for (const std::string& name : names)
        EXPECT_NE(page.find("<code>" + name + "("), std::string::npos) << name << " is not on the page";
}

}  // namespace
