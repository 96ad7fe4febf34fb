// The data recorder's slots, filled through the deposit functions that
// measuring commands call, and a table written by commands and read back,
// each row recomputed from the knot it was measured on.
#include "dynamics/data_recorder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../model/geometry_fixture.h"
#include "model/recorder_slot.h"

namespace {

using geometry_test::circle_points;

class DataRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fresh_arena();
        run_line("");  // registers the commands and fills the recorder slot
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        start_folder_ = here;
        folder_ = testing::TempDir() + "recorder_XXXXXX";
        ASSERT_NE(mkdtemp(folder_.data()), nullptr);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
        start();
    }
    void TearDown() override {
        if (data_recorder.open) run_line("data close");
        data_recorder = DataRecorderState();
        unlink("t.txt");
        EXPECT_EQ(chdir(start_folder_.c_str()), 0);
        rmdir(folder_.c_str());
    }
    void start() {
        if (data_recorder.open) run_line("data close");
        data_recorder = DataRecorderState();
        run_line("data open t.txt");
    }
    // The value row of FORMAT, as the screen shows it.
    static std::string row(const std::string& format) {
        run_line("data format \"" + format + "\"");
        return run_line("data");
    }
    std::string folder_, start_folder_;
};

TEST_F(DataRecorderTest, integer_slots_pairs_and_counters) {
    data_set_int('L', 3);
    data_set_int('w', -7);
    data_set_int('E', 11);
    data_set_int('E', 12);
    data_set_int('E', 13);   // back to the first slot
    data_set_int_slot('B', 5, -2);
    data_set_int('B', 6);    // the 0-move counter
    data_set_int_slot('B', 7, 2);
    data_set_int_slot('B', 9, 1);   // no such counter
    data_set_int('q', 99);          // no integer slot: ignored
    data_set_int('Z', 99);
    EXPECT_EQ(row("/L /w /E /B /q /M"), "3 -7 13, 12 5, 6, 7 0 0\n");
    // Every row starts the E pair afresh.
    data_set_int('E', 21);
    EXPECT_EQ(row("/E"), "21, 12\n");
}

TEST_F(DataRecorderTest, real_deposits_to_letters_without_a_slot_go_to_M) {
    data_set_double('e', 2.5);
    data_set_double('Z', 1.25);
    data_set_double('L', 0.5);
    EXPECT_EQ(row("/e /M /L"), "2.5 0.5 0\n");
}

TEST_F(DataRecorderTest, the_linking_matrix_halves_what_is_off_the_diagonal) {
    const int32_t m[9] = {1, 4, -2, 4, 0, 6, -2, 6, 5};
    data_set_matrix('F', m, 3);
    data_set_matrix('G', m, 2);   // only F has a matrix
    EXPECT_EQ(row("[/F]"), "[ 1  2  -1  0  3  5]\n");
}

TEST_F(DataRecorderTest, appended_texts_empty_on_bang_and_stop_at_their_limits) {
    EXPECT_EQ(shown([] { data_alloc_text('d', "!"); }), "Allocating space for dowker code\n");
    data_alloc_text('d', "4 6");
    data_alloc_text('d', "|2");
    EXPECT_EQ(row("</d>"), "<4 6|2>\n");
    data_alloc_text('d', "!");
    data_alloc_text('d', std::string(1000, 'x'));
    data_alloc_text('d', "1234567");   // 1007 in all: still below 1008
    data_alloc_text('d', "8");         // 1008: left out, and so is all that follows
    data_alloc_text('d', "9");
    const std::string d = row("/d");
    EXPECT_EQ(d.size(), 1008u);
    EXPECT_EQ(d.substr(1000), "1234567\n");
    // h takes texts up to 1007 in all and turns a final newline into a blank.
    EXPECT_EQ(shown([] { data_alloc_text('h', "a+b\n"); }), "Allocating space for HOMFLY poly\n");
    data_alloc_text('h', std::string(1003, 'y'));
    data_alloc_text('h', "z");
    EXPECT_EQ(row("/h").substr(0, 4), "a+b ");
    EXPECT_EQ(row("/h").size(), 1008u);
    data_alloc_text('i', "3_1");
    data_alloc_text('0', "zero");
    EXPECT_EQ(row("/i /0"), "3_1 zero\n");
}

TEST_F(DataRecorderTest, deposits_wait_for_an_open_file) {
    run_line("data close");
    data_set_double('e', 4);
    data_set_int('L', 4);
    data_alloc_text('f', "a.k");
    EXPECT_FALSE(data_recorder_on());
    run_line("data open t.txt");
    EXPECT_EQ(row("/e /L /f"), "0 0 ?\n");
}

TEST_F(DataRecorderTest, averaged_integers_print_their_means) {
    // Setting a format checks it by a header row, which starts the samples
    // afresh: the format comes first.
    run_line("data format \"/# /P /B /N\"");
    run_line("data average 1");
    for (int v : {2, 3, 7}) {
        data_set_int('P', v);
        data_set_int_slot('B', v, 2);
        run_line("data +");
    }
    EXPECT_EQ(run_line("data"), "1 4.000000 0.000000, 0.000000, 4.000000 0\n");
}

TEST_F(DataRecorderTest, coordinates_go_to_the_file_only) {
    set_arena({{{{1, 2, 3}, {4, 5, 6}}, false}});
    EXPECT_EQ(row("/N:/C"), "2:\n");
    run_line("data close");
    std::ifstream in("t.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "2:1.000000000000 2.000000000000 3.000000000000 4.000000000000 "
                          "5.000000000000 6.000000000000 \n");
}

// Regular polygons of 4 to 12 beads, each measured by `energy` (MD) and
// `length`, one row each. Reading the table back, every row must hold its
// trial number, the MD energy of the regular polygon of its bead count and
// the polygon's perimeter.
TEST_F(DataRecorderTest, a_table_read_back_matches_what_was_measured) {
    run_line("data format \"/#,/N,/e,/l\"");
    const double radius = 1.75;
    for (int n = 4; n <= 12; ++n) {
        set_arena({{circle_points(n, radius), true}});
        run_line("energy");
        run_line("length");
        run_line("data");
    }
    run_line("data close");
    std::ifstream in("t.txt");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        ++rows;
        int trial = 0, n = 0;
        double energy = 0, length = 0;
        ASSERT_EQ(sscanf(line.c_str(), "%d,%d,%lf,%lf", &trial, &n, &energy, &length), 4) << line;
        EXPECT_EQ(trial, rows);
        double md = 0;
        for (int k = 2; k <= n - 2; ++k) {
            const double s = std::sin(M_PI / n) / std::sin(std::min(k - 1, n - k - 1) * M_PI / n);
            md += s * s;
        }
        md *= n / 2.0;
        EXPECT_NEAR(energy, md, 1e-12 * md) << line;
        EXPECT_NEAR(length, 2 * n * radius * std::sin(M_PI / n), 1e-12) << line;
    }
    EXPECT_EQ(rows, 9);
}

}  // namespace
