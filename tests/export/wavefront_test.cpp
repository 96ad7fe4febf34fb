// Wave-front emission: one wave per frame, the slot cursor running round
// the table and the source bead stepping along the knot, restarts when the
// knot or the table changes, the cycling colour, the circle's segment
// limits, the reset values, and an empty knot.
#include <gtest/gtest.h>

#include <vector>

#include "export/wavefront.h"
#include "render/colours.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

class WaveTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        wave_fronts = WaveFrontSettings{};
        set_arena({{export_test::circle(5, 2), true}});
    }
    // The beads the live slots started at, slot by slot (-1 for an empty one).
    static std::vector<int> sources() {
        std::vector<int> beads;
        for (const WaveFront& f : wave_fronts.waves) {
            int bead = -1;
            for (int b = 0; b < arena.bead_count && f.alive; ++b)
                if (f.centre[0] == arena.bead_pos[b][0] && f.centre[1] == arena.bead_pos[b][1]) bead = b;
            beads.push_back(bead);
        }
        return beads;
    }
};

TEST_F(WaveTest, each_frame_fills_the_next_slot_from_the_next_source_bead) {
    run("wave nwaves 3\nwave skip 2\nwave start 1");
    wavefront_emit(1.0);
    EXPECT_EQ(sources(), (std::vector<int>{1, -1, -1}));
    wavefront_emit(2.0);
    wavefront_emit(3.0);
    EXPECT_EQ(sources(), (std::vector<int>{1, 3, 0}));
    // The table is full: the oldest slot takes the next wave.
    wavefront_emit(4.0);
    EXPECT_EQ(sources(), (std::vector<int>{2, 3, 0}));
    EXPECT_EQ(wave_fronts.waves[0].start_time, 4.0);
    EXPECT_EQ(wave_fronts.waves[1].start_time, 2.0);
}

TEST_F(WaveTest, a_new_bead_count_a_new_table_or_init_restarts_at_the_start_bead) {
    run("wave nwaves 3\nwave start -1");   // counted from the end
    wavefront_emit(1.0);
    wavefront_emit(2.0);
    EXPECT_EQ(sources(), (std::vector<int>{4, 0, -1}));
    run("wave init");
    wavefront_emit(3.0);
    EXPECT_EQ(sources(), (std::vector<int>{4, -1, -1}));
    set_arena({{export_test::circle(7, 2), true}});
    wavefront_emit(4.0);
    EXPECT_EQ(sources(), (std::vector<int>{6, -1, -1}));
    run("wave nwaves 2\nwave skip -3");
    wavefront_emit(5.0);
    wavefront_emit(6.0);
    EXPECT_EQ(sources(), (std::vector<int>{6, 3}));
}

TEST_F(WaveTest, colour_mode_one_takes_the_cycling_colour_at_the_frame_time) {
    run("wave nwaves 2\nwave cmode - 0.5 0.8 10\nwave mode 1");
    wavefront_emit(2.0);
    double r, g, b;
    colour_function(&r, &g, &b, 20.0, 0.5, 0.8);
    EXPECT_DOUBLE_EQ(wave_fronts.waves[0].rgb[0], r);
    EXPECT_DOUBLE_EQ(wave_fronts.waves[0].rgb[1], g);
    EXPECT_DOUBLE_EQ(wave_fronts.waves[0].rgb[2], b);
    run("wave mode 0\nwave rgb 0.1 0.2 0.3");
    wavefront_emit(3.0);
    EXPECT_DOUBLE_EQ(wave_fronts.waves[1].rgb[2], 0.3);
}

TEST_F(WaveTest, an_empty_knot_starts_no_wave_and_divides_by_nothing) {
    run("wave nwaves 4");
    set_arena({});
    wavefront_emit(1.0);
    wavefront_draw();
    EXPECT_EQ(sources(), (std::vector<int>{-1, -1, -1, -1}));
    // Without a table nothing is started either.
    run("wave nwaves 0");
    wave_fronts.count = 0;
    wave_fronts.waves.clear();
    set_arena({{export_test::circle(5, 2), true}});
    wavefront_emit(2.0);
    EXPECT_TRUE(wave_fronts.waves.empty());
}

TEST_F(WaveTest, a_circle_of_too_few_or_many_segments_falls_back_to_102) {
    run("wave nsegments 2");
    EXPECT_EQ(shown([] { wavefront_draw(); }),
              " *** hilarious choice of 2 for number of segments is being ignored\n");
    EXPECT_EQ(wave_fronts.segments, 102);
    run("wave nsegments 1023");
    EXPECT_NE(shown([] { wavefront_draw(); }).find("1023"), std::string::npos);
    run("wave nsegments 1022 45");
    EXPECT_EQ(shown([] { wavefront_draw(); }), "");
    EXPECT_EQ(wave_fronts.segments, 1022);
}

TEST_F(WaveTest, the_defaults_come_back_and_the_table_stays) {
    run("wave nwaves 7\nwave nsegments 4 45\nwave c 1\nwave skip 3\nwave start 2\nwave blending 1\n"
        "wave rgb 0 0 1\nwave rotate 0\nwave mode 1\nwave cmode 1 2 3 4");
    wavefront_emit(1.0);
    wave_fronts.list_built = true;
    wavefront_defaults();
    const WaveFrontSettings fresh;
    const WaveFrontSettings& w = wave_fronts;
    EXPECT_EQ(w.count, 7);
    EXPECT_EQ(w.waves.size(), 7u);
    EXPECT_FALSE(w.list_built);   // the circle had other points
    EXPECT_EQ(w.segments, fresh.segments);
    EXPECT_EQ(w.start_angle, fresh.start_angle);
    EXPECT_EQ(w.speed, fresh.speed);
    EXPECT_EQ(w.skip, 1);
    EXPECT_EQ(w.start_bead, 0);
    EXPECT_FALSE(w.running);
    EXPECT_EQ(w.blending, 0);
    EXPECT_EQ(w.rotate, 1);
    EXPECT_EQ(w.colour_mode, 0);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(w.rgb[k], fresh.rgb[k]);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(w.cmode[k], fresh.cmode[k]);
    EXPECT_EQ(w.seen_beads, -1);
    // An unchanged circle keeps its list.
    wave_fronts.list_built = true;
    wavefront_defaults();
    EXPECT_TRUE(wave_fronts.list_built);
}

}  // namespace
