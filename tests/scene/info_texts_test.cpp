// The information line composed through a recording text routine, its rate
// meters, the text slots of `string` and `nstring`, their placement words
// and the hit test of their buttons.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/view_hooks.h"
#include "dynamics/energy.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "model/view_rotation.h"
#include "render/scene.h"
#include "scene/bitmap_text.h"
#include "scene/info_texts.h"
#include "scene/specials.h"
#include "scene/text_slots.h"
#include "tests/render/recording_sink.h"
#include "tests/scene/window_stand_in.h"
#include "tests/shown_output.h"

namespace {

// What the text routine was asked to draw.
struct TextCall {
    // 1 starts a text at x, y, z; 0 continues where the previous text ended.
    int set_position;
    std::string text;
    double x, y, z;
};
std::vector<TextCall> calls;

// Takes the place of the drawing routine and keeps its calls for the test; the second argument is
// not recorded.
void record_text(int set_position, int, const char* text, double x, double y, double z) {
    calls.push_back({set_position, text, x, y, z});
}

// The texts of the calls joined as the screen shows them.
std::string line_of(const std::vector<TextCall>& c) {
    std::string s;
    for (const TextCall& t : c) s += t.text;
    return s;
}

int energy_calls = 0;
// A fixed energy whose counter shows how often the info line really measures instead of reusing
// its text.
double counted_energy() {
    ++energy_calls;
    return 2.5;
}

struct InfoTextsTest : testing::Test {
    // The command table, beads and components are set up once for the suite; SetUp then resets the
    // state that single tests change.
    static void SetUpTestSuite() {
        init_commands();
        allocate_beads(kStartBeads, 1);
        allocate_components(kStartComponents, 1);
    }
    void SetUp() override {
        param_set_defaults();
        window.install();
        // The camera's space is the window's pixels shifted by (1000, 0, 0).
        display_link.window_to_world_unrotated = [](const double* w, double* p) {
            p[0] = w[0] + 1000;
            p[1] = w[1];
            p[2] = w[2];
        };
        // Ten pixels a character, so that the centring and the boxes of the buttons can be worked
        // out by hand.
        bitmap_text_measurer = [](void*, const char* text) {
            return 10 * static_cast<int>(std::strlen(text));
        };
        scene_text_hooks.draw = record_text;
        calls.clear();
        specials = SpecialsState();
        set_3dop_defaults(0);
        info_line = InfoLine();
        text_slots = TextSlotState();
        drawing_test::fresh_drawing();
    }
    // The hooks and the energy model point at functions of this file, so they are taken out before
    // other tests can draw through them.
    void TearDown() override {
        window.restore();
        bitmap_text_measurer = nullptr;
        scene_text_hooks = SceneTextHooks();
        energy_state.model = nullptr;
        specials.flags = 0;
        clear_text_strings();
    }
    // Returns what the command printed, which lets a test compare a refusal word for word.
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); }, true);
    }
    WindowStandIn window;
};

TEST_F(InfoTextsTest, the_items_form_one_line_from_ipos_in_their_order) {
    // The closed rectangle has edges 2, 1, 2, 1: longest to shortest is 2 and the mean is 6 / 4 =
    // 1.5. The open component has only the edges 1 and 3, with no closing edge, which gives 3 and
    // 2.
    drawing_test::add_component({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, true);
    drawing_test::add_component({{5, 0, 0}, {6, 0, 0}, {6, 3, 0}}, false);
    energy_state.model = counted_energy;
    run("3dop ipos 30 40");
    // The order of the flags has no effect: the line shows energy, gyration and then lengths.
    specials.flags = kSpecialLengthRatio | kSpecialEnergy | kSpecialGyration;
    draw_info_texts();
    ASSERT_FALSE(calls.empty());
    // Only the first text is placed, at ipos in the camera's space.
    EXPECT_EQ(calls[0].set_position, 1);
    EXPECT_DOUBLE_EQ(calls[0].x, 1030);
    EXPECT_DOUBLE_EQ(calls[0].y, 40);
    EXPECT_DOUBLE_EQ(calls[0].z, 0.1);
    for (size_t k = 1; k < calls.size(); k++) EXPECT_EQ(calls[k].set_position, 0) << k;
    char rog[64];
    snprintf(rog, sizeof rog, "rog = %f", radius_of_gyration());
    EXPECT_EQ(line_of(calls), "E = 2.500000, " + std::string(rog) +
                                  ", Length (mx / mn : aver) = (2.000 1.500) (3.000 2.000)");
}

TEST_F(InfoTextsTest, euler_angles_print_c_b_a_and_the_zoo_lines_follow_each_other) {
    // This points at the live matrix, so writing through it turns the knot; the sixteen values are
    // saved here and put back at the end.
    double* r = knot_rotation_matrix();
    const double saved[16] = {r[0], r[1], r[2],  r[3],  r[4],  r[5],  r[6],  r[7],
                              r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15]};
    // A quarter turn about z: the third angle is 90.
    const double turn[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(r, turn, sizeof turn);
    set_info_text_lines(1, "first");
    set_info_text_lines(2, "second");
    specials.flags = kSpecialEuler | kSpecialZooLines;
    draw_info_texts();
    // The third angle is printed first. The text is compared exactly, so the minus sign of the
    // zero counts too.
    EXPECT_EQ(line_of(calls), "90.0 -0.0 0.0, first, second");
    calls.clear();
    set_info_text_lines(0, nullptr);
    set_info_text_lines(2, "only the second");
    specials.flags = kSpecialZooLines;
    draw_info_texts();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].set_position, 1);
    EXPECT_EQ(calls[0].text, "only the second");
    std::memcpy(r, saved, sizeof saved);
}

TEST_F(InfoTextsTest, the_energy_is_measured_again_only_after_a_frame_of_a_changed_knot) {
    energy_state.model = counted_energy;
    energy_calls = 0;
    scene.local_dirty = 0;
    specials.flags = kSpecialEnergy;
    draw_info_texts();
    draw_info_texts();
    // The second frame reuses the value, as nothing changed in between.
    EXPECT_EQ(energy_calls, 1);
    // A changed knot drawn while the energy is not shown still counts.
    specials.flags = kSpecialGrid;
    scene.local_dirty = 1;
    draw_info_texts();
    // The dirty mark is gone before the energy is shown again, so the change has to be remembered
    // from the frame that showed only the grid. The first of the two draws measures and the second
    // does not.
    scene.local_dirty = 0;
    specials.flags = kSpecialEnergy;
    draw_info_texts();
    draw_info_texts();
    EXPECT_EQ(energy_calls, 2);
}

TEST_F(InfoTextsTest, rate_meters_stabilize_for_58_calls_and_average_54_samples) {
    RateMeter fps;
    double t = 0;
    for (int k = 0; k < kRateWarmUp; k++) {
        t += 20;
        EXPECT_EQ(rate_meter_tick(fps, t, nullptr, "fps = %.2f"), "stabilizing") << k;
    }
    // A frame every 20 ms: 50 frames a second once the ring holds only them.
    for (int k = 0; k < 60; k++) rate_meter_tick(fps, t += 20, nullptr, "fps = %.2f");
    EXPECT_EQ(rate_meter_tick(fps, t += 20, nullptr, "fps = %.2f"), "fps = 50.00");
    // Averaged at most every 556 ms: between averages the text stays.
    double last = fps.averaged_at;
    std::string before = rate_meter_tick(fps, t += 10, nullptr, "fps = %.2f");
    // 200 ticks of 10 ms cover two seconds, enough for several averages and for the ring to lose
    // its 20 ms samples. On the way the text may change only together with averaged_at.
    for (int k = 0; k < 200; k++) {
        const std::string now = rate_meter_tick(fps, t += 10, nullptr, "fps = %.2f");
        if (fps.averaged_at != last) {
            EXPECT_GE(fps.averaged_at - last, kRateAveraging);
            last = fps.averaged_at;
        } else {
            EXPECT_EQ(now, before) << k;
        }
        before = now;
    }
    EXPECT_EQ(before, "fps = 100.00");
    // A call in the same millisecond adds no sample but moves the ring on.
    const int index = fps.index;
    rate_meter_tick(fps, t, nullptr, "fps = %.2f");
    EXPECT_EQ(fps.index, (index + 1) % kRateSamples);

    // Iterations: 5 steps every 10 ms are 500 a second.
    RateMeter ips;
    double i = 0;
    t = 0;
    std::string text;
    for (int k = 0; k < 200; k++) {
        i += 5;
        // With a counter the rate is its growth over time, 5 / 0.01 s = 500; with a null pointer,
        // as above, the calls themselves are counted.
        text = rate_meter_tick(ips, t += 10, &i, "ips = %.2f");
    }
    EXPECT_EQ(text, "ips = 500.00");
}

TEST_F(InfoTextsTest, the_panel_restarts_the_warm_up_and_typing_the_ring) {
    info_line.fps.calls = 100;
    info_line.fps.index = 17;
    // Resets only the place in the ring: the count of 100 calls stays, so the meter does not go
    // back to stabilizing. Restarting the warm-up clears that count.
    info_reset_frame_counter();
    EXPECT_EQ(info_line.fps.index, 0);
    EXPECT_EQ(info_line.fps.calls, 100);
    info_restart_warm_up();
    EXPECT_EQ(info_line.fps.calls, 0);
    specials.flags = kSpecialFrames;
    draw_info_texts();
    EXPECT_EQ(line_of(calls), "stabilizing");
}

TEST_F(InfoTextsTest, string_slots_show_after_the_line_in_every_frame_and_nstring_slots_do_not) {
    // Slot 2, position 1 2 3, font 5 and the text. The position is used as given, so x stays 1 and
    // is not moved by 1000 as window pixels are.
    run("string 2 1 2 3 5 shown");
    run("nstring 10 10 button 4");
    draw_info_texts();   // no extras at all
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "shown");
    EXPECT_EQ(calls[0].set_position, 1);
    EXPECT_DOUBLE_EQ(calls[0].x, 1);
    calls.clear();
    specials.flags = kSpecialGyration;
    draw_info_texts();
    // The gyration text comes first and the slot after it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].text, "shown");
    // The kind-1 slot is the tangle view's to draw.
    calls.clear();
    draw_text_strings(kSlotNstring);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "button");
}

TEST_F(InfoTextsTest, placement_words_count_from_an_edge_or_the_middle) {
    struct Case {
        const char* word;
        int position, alignment;
    };
    // In a window 800 wide a leading minus counts from the far edge, 800 - 20 = 780, and m from
    // the middle, 400 - 30 = 370. Of several alignment letters the last one counts, so cr5 is
    // right-aligned and lc centred. A sign without digits adds 0, f changes nothing, and an
    // unknown letter such as x ends the parse at 0.
    const Case cases[] = {
        {"20", 20, kAlignLeft},   {"-20", 780, kAlignLeft}, {"+20", 20, kAlignLeft},
        {"m", 400, kAlignLeft},   {"m-30", 370, kAlignLeft}, {"m+30", 430, kAlignLeft},
        {"cm", 400, kAlignCentre}, {"r-10", 790, kAlignRight}, {"cr5", 5, kAlignRight},
        {"f20", 20, kAlignLeft},  {"lc", 0, kAlignCentre},  {"x12", 0, kAlignLeft},
        {"-", 800, kAlignLeft},   {"m-", 400, kAlignLeft},
    };
    for (const Case& c : cases) {
        int alignment = 0;
        EXPECT_EQ(parse_text_position(c.word, 800, &alignment), c.position) << c.word;
        EXPECT_EQ(alignment, c.alignment) << c.word;
    }
}

TEST_F(InfoTextsTest, nstring_places_centres_and_boxes_its_buttons) {
    // "TEXT" is 40 pixels wide. m does not centre: the left end is at the middle.
    run("nstring m 20 TEXT 3");
    // A reference to the slot, so the checks after the second command see its new contents.
    const TextSlot& s = text_slots.slots[3];
    EXPECT_DOUBLE_EQ(s.position[0], 1400);
    EXPECT_DOUBLE_EQ(s.position[1], 20);
    EXPECT_DOUBLE_EQ(s.position[2], 0.5);
    EXPECT_EQ(s.button, 0u);
    EXPECT_EQ(s.kind, kSlotNstring);
    EXPECT_EQ(s.visible, 1u);
    // Centring moves the start left by half of 40 pixels: 400 - 20 = 380, or 1380 in camera space.
    // The height is 600 - 30 = 570. The action word is what makes the slot a button.
    run("nstring cm -30 TEXT 3 \"echo hit\"");
    EXPECT_DOUBLE_EQ(s.position[0], 1380);
    EXPECT_DOUBLE_EQ(s.position[1], 570);
    EXPECT_EQ(s.button, 1u);
    EXPECT_STREQ(s.action, "echo hit");
    // The text covers x 380 to 420 from y 570. The box adds 10 pixels left, right and below and
    // reaches 20 above that y, with its corners counter-clockwise from the lower left.
    const int32_t expected[4][2] = {{370, 560}, {430, 560}, {430, 590}, {370, 590}};
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(s.window_box[k][0], expected[k][0]) << k;
        EXPECT_EQ(s.window_box[k][1], expected[k][1]) << k;
        EXPECT_DOUBLE_EQ(s.box[k][0], expected[k][0] + 1000.0) << k;
        EXPECT_DOUBLE_EQ(s.box[k][2], 0.6) << k;
    }
    // The blank character stands for a blank in later texts.
    run("nstring blank _");
    run("nstring 5 5 two_words 4");
    EXPECT_STREQ(text_slots.slots[4].text, "two words");
}

TEST_F(InfoTextsTest, a_click_on_a_box_edge_misses_and_the_higher_slot_wins_an_overlap) {
    EXPECT_EQ(text_slot_at(400, 300), nullptr);   // no buttons at all
    run("nstring 100 100 AAAA 2 a");              // box x 90 .. 150, y 90 .. 120
    run("nstring 120 100 BBBB 7 b");              // box x 110 .. 170
    TextSlot* a = &text_slots.slots[2];
    TextSlot* b = &text_slots.slots[7];
    struct Case {
        int x, y_up;
        TextSlot* hit;
    };
    // At x = 130 both boxes match and slot 7 wins. The edges 90 and 170 in x, and 90 and 120 in y,
    // already miss, while one pixel inside hits.
    const Case cases[] = {
        {100, 100, a}, {90, 100, nullptr},  {91, 100, a},     {130, 100, b},
        {160, 100, b}, {170, 100, nullptr}, {100, 90, nullptr}, {100, 91, a},
        {100, 119, a}, {100, 120, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_slot_at(c.x, 600 - c.y_up), c.hit) << c.x << " " << c.y_up;
    clear_text_strings();
    // The same point as (100, 100) counted from below, which hit slot 2 before the clear.
    EXPECT_EQ(text_slot_at(100, 500), nullptr);
}

TEST_F(InfoTextsTest, string_forms_by_argument_count_and_refusals_that_change_nothing) {
    // A slot with text alone stays hidden; the bare number then toggles it. Three coordinates show
    // the slot but empty its text, and the longer form sets font and text as well.
    run("string 5 hello");
    const TextSlot& s = text_slots.slots[5];
    EXPECT_STREQ(s.text, "hello");
    EXPECT_EQ(s.visible, 0u);
    run("string 5");
    EXPECT_EQ(s.visible, 1u);
    run("string 5");
    EXPECT_EQ(s.visible, 0u);
    run("string 5 1 2 3");
    EXPECT_EQ(s.visible, 1u);
    EXPECT_DOUBLE_EQ(s.position[1], 2);
    EXPECT_STREQ(s.text, "");
    run("string 5 1 2 3 6 again");
    EXPECT_EQ(s.font, 6u);
    EXPECT_STREQ(s.text, "again");

    // 198 characters are the most that fit. Both commands refuse 199, and the slot still holds its
    // earlier text afterwards.
    const std::string long_text(199, 'x');
    EXPECT_EQ(run("string 5 " + long_text), " *** text is too long\n");
    EXPECT_EQ(run("nstring 1 1 " + long_text + " 5"), " *** text is too long\n");
    EXPECT_STREQ(s.text, "again");
    run("string 5 " + std::string(198, 'y'));
    EXPECT_EQ(std::strlen(s.text), 198u);
    // Slots run from 0 to 19, so 20 and -1 are the nearest numbers outside.
    for (const char* line : {"string 20 x", "string -1", "nstring 1 1 t 20", "nstring 1 1 t -1"})
        EXPECT_EQ(run(line), " *** Parameter out of bounds.\n") << line;
    EXPECT_EQ(run("nstring 1 1 t 6 \"" + std::string(40, 'a') + "\""),
              " *** action is too long\n");
    // The action is checked before the slot is touched, so the refused command leaves slot 6
    // hidden; one character less is accepted.
    EXPECT_EQ(text_slots.slots[6].visible, 0u);
    run("nstring 1 1 t 6 \"" + std::string(39, 'a') + "\"");
    EXPECT_EQ(std::strlen(text_slots.slots[6].action), 39u);
    // Without arguments the command clears the whole table, the nstring slots included.
    run("string");
    for (const TextSlot& slot : text_slots.slots) {
        EXPECT_EQ(slot.visible, 0u);
        EXPECT_EQ(slot.button, 0u);
        EXPECT_STREQ(slot.text, "");
    }
}

}  // namespace
