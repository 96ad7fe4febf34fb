// Text overlays without a display: the placement rule, buttons and radio
// groups, the text state and its stack, and the `txt` word forms. The
// windows are stood in for: graphics "on", an 800 x 600 view, and every
// character 7 pixels wide ("M" 10), so that widths are known numbers.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/stereo.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"
#include "scene/txt.h"
#include "tests/scene/window_stand_in.h"
#include "tests/shown_output.h"

namespace {

int redisplays = 0;

struct TxtTest : testing::Test {
    static void SetUpTestSuite() {
        init_commands();
        allocate_beads(kStartBeads, 1);
        allocate_components(kStartComponents, 1);
    }
    void SetUp() override {
        param_set_defaults();
        window.install();
        view_hooks.post_redisplay = [](int) { ++redisplays; };
        bitmap_text_measurer = [](void*, const char* text) {
            return std::strcmp(text, "M") == 0 ? 10 : 7 * static_cast<int>(std::strlen(text));
        };
        txt_init();
        txt.last_x = txt.last_y = txt.last_width = 0;
        txt.stack.clear();
        run("txt on");
        redisplays = 0;
    }
    void TearDown() override {
        txt_init();
        window.restore();
        bitmap_text_measurer = nullptr;
        txt_hooks = TxtHooks();
    }
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); }, true);
    }
    WindowStandIn window;
};

TxtObject& last() { return txt.objects.back(); }

// Window x of an overlay's left text edge and y of its baseline.
double screen_x(const TxtObject& o) { return 800 * o.relx + o.pos[0] + o.offset[0]; }
double screen_y(const TxtObject& o) { return 600 * o.rely + o.pos[1] + o.offset[1]; }

TEST_F(TxtTest, the_alignment_words_place_each_new_overlay) {
    struct Case {
        std::vector<const char*> before;
        const char* line;
        double x, y;   // where the text starts on screen
    };
    // m = 5 (half the width of M) and the horizontal spacing H = 5.
    const Case cases[] = {
        {{}, "txt 10 20 a", 10, 20},
        {{}, "txt -30 -40 b", 770, 560},                      // from the right and top edges
        {{}, "txt c-40 c50 x", 360, 350},                     // centred, shifted
        {{"txt 10 20 abc"}, "txt r 20 de", 10 + 21 + 10 + 5, 20},   // lastx + lastw + 2m + H
        {{"txt 100 20 abc"}, "txt l 20 de", 100 - 14 - 10 - 5, 20}, // lastx - W(new) - 2m - H
        {{"txt right", "txt 100 20 abc"}, "txt R 20 de", 100 + 14 + 10 + 5 - 14, 20},
        {{"txt right", "txt 100 20 abc"}, "txt l 20 de", 100 - 21 - 10 - 5 - 14, 20},
        {{"txt centre"}, "txt 100 20 abcd", 100 - 14, 20},
        {{"txt 10 100 a"}, "txt 10 a b", 10, 75},             // one line skip below
        {{"txt 10 100 a", "txt lineskip 10"}, "txt 10 a2.5 b", 10, 75},
        {{"txt 10 100 a", "txt set ypos 300"}, "txt 10 a b", 10, 300},
        {{}, "txt 10 k b", 10, 30},                           // no overlay yet
        {{"txt 10 60 a", "txt 10 90 b"}, "txt 10 k c", 10, 30},  // all above 50
        {{"txt 10 20 a", "txt 10 90 b"}, "txt 10 k c", 10, 115},
    };
    for (const Case& c : cases) {
        txt_init();
        txt.last_x = txt.last_y = txt.last_width = 0;
        for (const char* line : c.before) run(line);
        run(c.line);
        ASSERT_FALSE(txt.objects.empty()) << c.line;
        EXPECT_DOUBLE_EQ(screen_x(last()), c.x) << c.line;
        EXPECT_DOUBLE_EQ(screen_y(last()), c.y) << c.line;
    }
    // The one-shot y is used once.
    txt_init();
    run("txt set ypos 300");
    run("txt 10 a b");
    run("txt 10 a c");
    EXPECT_DOUBLE_EQ(screen_y(last()), 275);
    // Left or right of the previous overlay makes no sense when centred.
    txt_init();
    run("txt centre");
    EXPECT_EQ(run("txt r 33 x"),
              " *** option `r' not available for centre aligned txt objects\n");
    EXPECT_DOUBLE_EQ(last().pos[0], 0);   // the value of the word "r"
}

TEST_F(TxtTest, the_word_forms_choose_the_kind_of_overlay) {
    run("txt 10 20 5 go");
    EXPECT_EQ(last().flags, kTxtWorldPoint);
    EXPECT_STREQ(last().text(), "go");
    EXPECT_FALSE(last().has_action());
    run("txt 10 20 go \"echo x\"");
    EXPECT_EQ(last().flags, kTxtScreen);
    EXPECT_EQ(last().action, "echo x");
    run("txt 1 1 'a'");
    EXPECT_STREQ(last().text(), "a");
    run("txt 1 1 '");
    EXPECT_STREQ(last().text(), "'");
    // A one-character action makes a plain label.
    txt_init();
    run("txt on");
    run("txt 1 1 label x");
    EXPECT_FALSE(last().has_action());
    EXPECT_FALSE(txt.buttons_exist);
    // Rows whose counts do not fit fall through to the creation forms.
    run("txt replace old new");
    EXPECT_STREQ(last().text(), "new");
    EXPECT_EQ(run("txt init x"), " *** unknown option `init'\n");
    EXPECT_EQ(run("txt"), " *** unknown option `'\n");
    EXPECT_EQ(run("txt bogus"), " *** unknown option `bogus'\n");
    // Anchors are checked against the capacity, not the current knot.
    EXPECT_EQ(run("txt bead -1 x"), " *** illegal value for bead number\n");
    run("txt bead 50.25 fifty");
    EXPECT_EQ(last().index, 50);
    EXPECT_DOUBLE_EQ(last().frac, 0.25);
    EXPECT_EQ(run("txt bcomp -2 x"), " *** illegal value for component number\n");
}

TEST_F(TxtTest, a_button_fires_on_release_over_the_button_it_was_pressed_on) {
    run("txt 100 100 AAAA \"echo A\"");
    run("txt 300 100 BBBB \"echo B\"");
    run("txt bead 0 CCCC \"echo C\"");   // anchored: drawn like a button, takes no click
    const int y = 600 - 103;             // GLUT's y runs down from the top
    auto click = [&](int button, int x0, int x1) {
        return shown(
            [&] {
                EXPECT_TRUE(txt_mouse(button, GLUT_DOWN, x0, y));
                txt_mouse(button, GLUT_UP, x1, y);
            },
            true);
    };
    EXPECT_EQ(click(GLUT_LEFT_BUTTON, 110, 310), "");
    EXPECT_EQ(click(GLUT_LEFT_BUTTON, 110, 110), "A\n");
    EXPECT_EQ(click(GLUT_RIGHT_BUTTON, 310, 310), "B\n");
    EXPECT_FALSE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 500, y));   // nothing there
    // Hidden until `txt on`: overlays exist and list, but take no clicks.
    run("txt off");
    EXPECT_FALSE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 110, y));
    EXPECT_EQ(txt.objects.size(), 3u);
}

TEST_F(TxtTest, a_selectable_button_of_a_group_unselects_the_others) {
    run("txt select on");
    run("txt group g");
    run("txt 100 100 one \"echo 1\"");
    run("txt 300 100 two \"echo 2\"");
    TxtObject& one = txt.objects.front();
    TxtObject& two = txt.objects.back();
    run("txt click one g");
    EXPECT_TRUE(one.flags & kTxtSelected);
    EXPECT_FALSE(two.flags & kTxtSelected);
    run("txt click two");
    EXPECT_FALSE(one.flags & kTxtSelected);
    EXPECT_TRUE(two.flags & kTxtSelected);
    EXPECT_EQ(run("txt click three g"), " *** no button with label `three' in group g\n");
}

TEST_F(TxtTest, silent_actions_and_txt_hack_put_silent_back_as_it_was) {
    run("txt silent 1");
    run("txt 100 100 quiet \"echo hidden\"");
    params.silent = 0;
    EXPECT_EQ(run("txt click quiet"), "");
    EXPECT_EQ(params.silent, 0);
    // `txt hack` silences its command lines and restores the setting, on
    // or off, instead of switching it off.
    execute_line(std::string("line from 0 0 0 to 1 0 0 beads 3"));
    params.new_ = 0;
    execute_line(std::string("line from 0 1 0 to 1 1 0 beads 3"));
    ASSERT_EQ(arena.component_count, 2);
    params.silent = 1;
    run("txt hack");
    EXPECT_EQ(params.silent, 1);
    ASSERT_FALSE(txt.objects.empty());
    EXPECT_EQ(std::string(last().text()).rfind("Lk = ", 0), 0u) << last().text();
}

TEST_F(TxtTest, init_restores_the_start_state_with_its_three_differences) {
    run("txt push");
    run("txt 10 10 a");
    run("txt fcolour blue");
    run("txt group other");
    txt_init();
    EXPECT_TRUE(txt.objects.empty());
    EXPECT_TRUE(txt.overlays_off);
    EXPECT_EQ(txt.state.group, "0");
    EXPECT_DOUBLE_EQ(txt.state.fill_colour[3], 0.6);
    EXPECT_DOUBLE_EQ(txt.state.fill_colour[2], 0.88);
    EXPECT_EQ(txt.stack.size(), 1u);   // the stack stays
    run("txt 10 10 b");
    EXPECT_EQ(last().id, 1);
    // The stack is unbounded and pops in order.
    for (int k = 1; k <= 300; k++) {
        txt.state.line_skip = k;
        run("txt push");
    }
    for (int k = 300; k >= 1; k--) {
        run("txt pop");
        EXPECT_EQ(txt.state.line_skip, k);
    }
    run("txt pop");
    EXPECT_EQ(run("txt pop"), " *** nothing to pop\n");
}

TEST_F(TxtTest, colours_take_the_default_alpha_unless_given_one) {
    run("txt alpha 0.5");
    run("txt colour red");
    EXPECT_DOUBLE_EQ(txt.state.colour[0], 1.0);
    EXPECT_DOUBLE_EQ(txt.state.colour[3], 0.5);
    run("txt colour 0 1 0");
    EXPECT_DOUBLE_EQ(txt.state.colour[1], 1.0);
    EXPECT_DOUBLE_EQ(txt.state.colour[3], 0.5);
    run("txt colour 0 0 1 0.8");
    EXPECT_DOUBLE_EQ(txt.state.colour[3], 0.8);
    run("txt colo red 0.25");
    EXPECT_DOUBLE_EQ(txt.state.colour[3], 0.25);
    EXPECT_EQ(run("txt colour"), " *** wrong number of arguments\n");
}

TEST_F(TxtTest, delete_group_and_switch_words_reach_every_overlay_they_name) {
    for (const char* line : {"txt 1 1 apple", "txt 1 2 avocado", "txt 1 3 banana"}) run(line);
    run("txt delete match a");
    EXPECT_STREQ(txt.objects.front().text(), "avocado");
    run("txt group a off");   // a prefix of all: every overlay
    for (const TxtObject& o : txt.objects) EXPECT_TRUE(o.flags & kTxtHidden);
    run("txt group all on");
    for (const TxtObject& o : txt.objects) EXPECT_FALSE(o.flags & kTxtHidden);
    run("txt delete a");
    EXPECT_TRUE(txt.objects.empty());
    // `on` twice posts one redisplay; `toggle` twice restores the switch.
    run("txt off");
    redisplays = 0;
    run("txt on");
    run("txt on");
    EXPECT_EQ(redisplays, 1);
    run("txt togg");
    run("txt toggle");
    EXPECT_FALSE(txt.overlays_off);
}

TEST_F(TxtTest, a_replaced_timer_text_is_no_longer_a_timer) {
    run("txt 10 10 TIMER");
    TxtObject& timer = last();
    EXPECT_TRUE(timer.flags & kTxtTimer);
    EXPECT_EQ(timer.s.size(), static_cast<size_t>(kTxtTimerSize));
    arena.knot_name = "a-name-much-longer-than-the-forty-four-bytes-of-a-timer";
    run("txt set name");
    EXPECT_FALSE(timer.flags & kTxtTimer);
    EXPECT_STREQ(timer.text(), "a-name-much-longer-than-the-forty-four-bytes-of-a-timer");
    run("txt 10 10 TIMER");
    run("txt replace TIMER other x");   // a timer's own text is empty, not TIMER
    EXPECT_TRUE(last().flags & kTxtTimer);
}

TEST_F(TxtTest, the_display_pass_writes_only_into_buffers_an_overlay_owns) {
    run("txt 10 10 code");
    run("txt set dowker");
    TxtObject& code = last();
    EXPECT_EQ(scene.dowker_text_object, code.s.data());
    EXPECT_EQ(code.s.size(), static_cast<size_t>(kTxtDowkerSize));
    EXPECT_TRUE(code.flags & kTxtDowker);
    run("txt 10 40 info");
    run("txt set xinginfo");
    EXPECT_EQ(scene.dowker_text_buffer, last().s.data());
    run("txt set YWbuild");   // a new text for the crossing overlay
    EXPECT_EQ(scene.dowker_text_buffer, nullptr);
    EXPECT_EQ(std::string(last().text()).rfind("Yarnwork Version ", 0), 0u);
    txt_delete(&code);
    EXPECT_EQ(scene.dowker_text_object, nullptr);
    EXPECT_EQ(run("txt set dowker"), "");   // the info overlay is the last one now
    txt_init();
    EXPECT_EQ(run("txt set dowker"), " *** no txt objects to set\n");
}

TEST_F(TxtTest, clobber_replaces_an_overlay_of_the_same_kind_and_place) {
    run("txt clobber 1");
    run("txt 10 10 first");
    run("txt 10 10.000001 second");
    run("txt 10 10 5 world");
    ASSERT_EQ(txt.objects.size(), 2u);
    EXPECT_STREQ(txt.objects.front().text(), "second");
}

TEST_F(TxtTest, list_and_buttons_print_every_overlay) {
    run("txt 10 20 plain");
    run("txt 30 40 press \"echo hi\"");
    EXPECT_EQ(run("txt list"),
              "1/0: >plain< (10.000000, 20.000000, 0.050000) 2 35 0.00 ><\n"
              "2/0: >press< (30.000000, 40.000000, 0.050000) 2 35 0.00 >echo hi<\n");
    EXPECT_EQ(run("txt buttons"), "press|echo hi\n");
}

TEST_F(TxtTest, the_linking_and_crossing_labels_of_the_dowker_display) {
    txt_linking_label(2, 0, -2);
    EXPECT_STREQ(last().text(), "Lk = 1, Tw = 0, Wr = -1\n");
    EXPECT_DOUBLE_EQ(last().pos[0], 400);
    EXPECT_DOUBLE_EQ(last().pos[1], 108);
    txt_linking_label(1, 0, 2);
    EXPECT_STREQ(last().text(), "?\n");
    redisplays = 0;
    txt_reserved_group(1);
    txt_crossing_label(1, -3, 100, 100, 0);
    txt_crossing_label(-1, 3, 0, 100, 0);   // off the window: nothing
    txt_reserved_group(0);
    EXPECT_EQ(redisplays, 0);
    auto it = std::prev(txt.objects.end(), 2);
    EXPECT_STREQ(it->text(), "3");
    EXPECT_DOUBLE_EQ(it->pos[0], 118);
    EXPECT_EQ(it->group, "1849920988");
    EXPECT_STREQ(last().text(), "+");
    EXPECT_NEAR(last().pos[1], 118, 1e-12);
    EXPECT_EQ(txt.state.group, "0");   // the state came back
    run("txt xing 0");
    EXPECT_EQ(txt.objects.size(), 2u);   // the reserved group is gone
}

// The control panel inside the view: a 100 x 100 panel at scale 2.
std::vector<int> panel_clicks;

TEST_F(TxtTest, a_panel_drag_ends_at_its_release) {
    txt_hooks.panel_extent = [](double* w, double* h) { *w = *h = 100; };
    txt_hooks.panel_click_at = [](int, int state, double, double) {
        panel_clicks.push_back(state);
        return true;
    };
    panel_clicks.clear();
    run("txt subwindows on");
    EXPECT_TRUE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 50, 550));
    EXPECT_TRUE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 60, 550));
    EXPECT_EQ(panel_clicks, std::vector<int>({GLUT_DOWN, GLUT_UP}));
    // A release with no press inside the panel is taken but not passed on.
    EXPECT_TRUE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_UP, 60, 550));
    EXPECT_EQ(panel_clicks.size(), 2u);
    EXPECT_FALSE(txt_mouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 500, 100));   // outside it
    // A middle drag moves the panel with the mouse, y upwards.
    txt_mouse(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 50, 550);
    txt_mouse_motion(70, 540);
    EXPECT_DOUBLE_EQ(txt.panel_x, 20);
    EXPECT_DOUBLE_EQ(txt.panel_y, 10);
    txt_mouse(GLUT_MIDDLE_BUTTON, GLUT_UP, 70, 540);
    txt_mouse_motion(0, 0);   // no drag: nothing moves
    EXPECT_DOUBLE_EQ(txt.panel_x, 20);
    txt.panel_x = txt.panel_y = 0;
}

}  // namespace

namespace {

// A knot file's command line may make labels but no buttons: a button's
// action would run later, outside the secure line.
TEST_F(TxtTest, a_secure_line_makes_labels_but_no_buttons) {
    const unsigned saved = set_refused_effects(kEffectsUntrusted);
    EXPECT_EQ(run("txt 1 1 press \"echo x\""),
              " *** `txt with an action' is not allowed in a knot file's command line\n");
    run("txt bead 0 press \"echo x\"");
    run("txt 1 1 label");
    run("txt 1 2 3 point");
    set_refused_effects(saved);
    ASSERT_EQ(txt.objects.size(), 2u);
    EXPECT_FALSE(txt.buttons_exist);
}

}  // namespace

namespace {

TEST_F(TxtTest, a_file_gives_one_label_per_line_a_line_skip_apart) {
    const std::string name = testing::TempDir() + "yw-txt-lines.txt";
    FILE* f = fopen(name.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs("first line\nsecond\n", f);
    fclose(f);
    run("txt 10 100 file " + name);
    std::remove(name.c_str());
    ASSERT_EQ(txt.objects.size(), 2u);
    EXPECT_STREQ(txt.objects.front().text(), "first line ");
    EXPECT_DOUBLE_EQ(txt.objects.front().pos[1], 100);
    EXPECT_STREQ(last().text(), "second ");
    EXPECT_DOUBLE_EQ(last().pos[1], 75);
    EXPECT_FALSE(txt.buttons_exist);
}

TEST_F(TxtTest, anaglyph_mode_makes_the_fills_and_colours_grey) {
    stereo.anaglyph = 1;
    txt_init();
    run("txt colour 1 0 0.5");
    stereo.anaglyph = 0;
    EXPECT_DOUBLE_EQ(txt.state.fill_colour[0], 0.5133);
    EXPECT_DOUBLE_EQ(txt.state.fill_colour[2], 0.5133);
    EXPECT_DOUBLE_EQ(txt.selected_fill[1], 0.5767);
    EXPECT_DOUBLE_EQ(txt.state.colour[0], 0.5);
    EXPECT_DOUBLE_EQ(txt.state.colour[1], 0.5);
}

}  // namespace
