// The quadrant view's clickable texts without a window: hovering, pressing,
// dragging off and releasing, with two text buttons in a 600 x 600 view.
#include "ui/sorvane_quadrants.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/registrars.h"
#include "core/view_hooks.h"
#include "scene/text_slots.h"
#include "tests/shown_output.h"

namespace {

constexpr int kDown = 0, kUp = 1;

class QuadrantTexts : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (init_commands(), true);
        (void)registered;
        saved_size_ = view_hooks.window_size;
        view_hooks.window_size = [](int* w, int* h) { *w = *h = 600; };
        text_slots = TextSlotState();
        text_slots.any_button = true;
        button(a(), 90, 150, "echo ran-a");
        button(b(), 300, 360, "echo ran-b");
        quadrant_view = QuadrantViewState();
    }
    void TearDown() override {
        text_slots = TextSlotState();
        quadrant_view = QuadrantViewState();
        view_hooks.window_size = saved_size_;
    }
    static TextSlot* a() { return &text_slots.slots[2]; }
    static TextSlot* b() { return &text_slots.slots[5]; }
    // A button from x0 to x1, 90 to 120 up from the bottom.
    static void button(TextSlot* s, int x0, int x1, const char* action) {
        s->button = 1;
        s->visible = 1;
        const int32_t box[4][2] = {{x0, 90}, {x1, 90}, {x1, 120}, {x0, 120}};
        std::memcpy(s->window_box, box, sizeof box);
        std::strcpy(s->action, action);
    }
    // GLUT's y counts from the top of the 600-pixel view.
    static constexpr int kY = 600 - 100;
    void (*saved_size_)(int*, int*) = nullptr;
};

TEST_F(QuadrantTexts, a_press_arms_the_hovered_text_and_only_a_release_on_it_runs_it) {
    quadrant_view_passive(100, kY);
    EXPECT_EQ(a()->highlight, 1u);
    quadrant_view_mouse(0, kDown, 100, kY);
    EXPECT_EQ(a()->highlight, 2u);
    // Dragged off and back on.
    quadrant_view_motion(200, kY);
    EXPECT_EQ(a()->highlight, 3u);
    quadrant_view_motion(110, kY);
    EXPECT_EQ(a()->highlight, 2u);
    std::string out = shown([] { quadrant_view_mouse(0, kUp, 110, kY); });
    EXPECT_NE(out.find("ran-a"), std::string::npos) << out;
    EXPECT_EQ(a()->highlight, 0u);
    EXPECT_EQ(quadrant_view.armed, nullptr);

    // Released off the armed text, or over another one: nothing runs.
    for (int release_x : {200, 320}) {
        quadrant_view_passive(100, kY);
        quadrant_view_mouse(0, kDown, 100, kY);
        quadrant_view_motion(release_x, kY);
        EXPECT_EQ(a()->highlight, 3u);
        out = shown([&] { quadrant_view_mouse(0, kUp, release_x, kY); });
        EXPECT_EQ(out.find("ran-"), std::string::npos) << release_x << ": " << out;
        EXPECT_EQ(quadrant_view.armed, nullptr);
        EXPECT_EQ(quadrant_view.hovered, nullptr);
        // The next motion takes the highlight off the text left behind.
        quadrant_view_passive(500, kY);
        EXPECT_EQ(a()->highlight, 0u);
    }
}

}  // namespace
