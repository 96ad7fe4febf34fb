// The Sorvane front end against independent truths: every solution shown
// stores quadrant knots whose determinants are |A| on the substrate side
// and |Z| on the product side; the sum template closes a/b + c/d to a link
// of determinant |ad + bc|; the rational knots of unknotting number one
// reach the unknot by one crossing change and 5_1 does not; and the
// constructor program runs the same lines as the solver in the program.
#include "tangles/sorvane.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/registrars.h"
#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/utility_sphere.h"
#include "scene/text_slots.h"
#include "tangles/holders.h"
#include "tangles/sorvane/sorvane_solver.h"
#include "tangles/tangle.h"
#include "tangles/tangle_calc.h"
#include "tests/model/arena_fixture.h"
#include "tests/shown_output.h"
#include "tests/tangles/link_determinant.h"
#include "tests/tangles/tangle_fixture.h"

namespace {

class SorvaneTest : public testing::Test {
protected:
    void SetUp() override {
        fresh_tangle_state();
        static const bool paths = [] {
            // The constructor program this build made, found as a program
            // run from its build tree finds it.
            find_scratch_dir();
            add_search_path(YW_HELPER_DIR, 'x');
            return true;
        }();
        (void)paths;
        sorvane = SorvaneProblem();
        sorvane.legacy = false;
    }

    // Solves A/B to Z/V with the current tool for solution n; the count.
    static int solve(int32_t A, int32_t B, int32_t Z, int32_t V, int32_t n = 0) {
        sorvane.A = A, sorvane.B = B, sorvane.Z = Z, sorvane.V = V;
        sorvane_problem_changed();
        sorvane.N = n;
        sorvane.solution_count = 0;
        shown([] { sorvane_solve(); });
        return sorvane.solution_count;
    }

    static int64_t determinant_of(const char* name) {
        EXPECT_TRUE(recall(name, false, false, false)) << name;
        return link_det::of_arena();
    }

    // Every solution of the problem: its four knots close to the fractions
    // of its equations. COUNT receives the number of solutions.
    static void check_every_solution(int32_t A, int32_t B, int32_t Z, int32_t V, int* count) {
        *count = solve(A, B, Z, V);
        for (int n = 0; n < *count; ++n) {
            ASSERT_EQ(solve(A, B, Z, V, n), *count);
            const std::string problem = std::to_string(A) + "/" + std::to_string(B) + " -> " + std::to_string(Z) +
                                        "/" + std::to_string(V) + " #" + std::to_string(n + 1);
            EXPECT_EQ(determinant_of(".ul"), std::abs(A)) << problem;
            EXPECT_EQ(determinant_of(".ur"), std::abs(A)) << problem;
            EXPECT_EQ(determinant_of(".ll"), std::abs(Z)) << problem;
            EXPECT_EQ(determinant_of(".lr"), std::abs(Z)) << problem;
        }
    }
};

TEST_F(SorvaneTest, the_sum_template_closes_to_the_sum_of_the_fractions) {
    shown([] { execute_line(std::string("tsolver legacy 0")); });   // the set-up installs template s
    ASSERT_NE(tangle_template_find('s'), nullptr);
    const struct {
        int32_t a, b, c, d;
    } sums[] = {{1, 2, 1, 3}, {2, 1, 3, 1}, {1, 1, 1, 1}, {3, 1, -1, 2}, {5, 2, 7, 3}, {-1, 2, 1, 1}, {1, 3, 2, 5},
                {0, 1, 3, 1}};
    solver.zero_option = false;
    for (const auto& s : sums) {
        const std::string text = SumString(s.a, s.b, s.c, s.d);
        shown([&] { execute_line("tangle " + text); });
        EXPECT_EQ(link_det::of_arena(), std::abs(int64_t{s.a} * s.d + int64_t{s.b} * s.c))
            << s.a << "/" << s.b << " + " << s.c << "/" << s.d << ": " << text;
    }
}

TEST_F(SorvaneTest, crossing_changes_reach_the_unknot_from_unknotting_number_one) {
    // 3_1, 4_1, 5_2, 6_1, 6_2 and 6_3, both ways.
    const int32_t fractions[][2] = {{3, 1}, {5, 2}, {7, 2}, {9, 2}, {11, 3}, {13, 5}};
    for (const auto& f : fractions) {
        int count = 0;
        check_every_solution(1, 1, f[0], f[1], &count);
        EXPECT_GE(count, 1) << "1/1 -> " << f[0] << "/" << f[1];
        check_every_solution(f[0], f[1], 1, 1, &count);
        EXPECT_GE(count, 1) << f[0] << "/" << f[1] << " -> 1/1";
    }
    EXPECT_EQ(solve(5, 1, 1, 1), 0);
    bool said = false;
    for (const std::string& line : sorvane.saved_script)
        said |= line.find("It is not possible to convert N(5/1) into N(1/1) via a single crossing change.") !=
                std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(SorvaneTest, general_moves_store_knots_of_the_right_determinants) {
    sorvane.tool = kSorvaneR;
    for (const auto& p : {std::array<int32_t, 4>{1, 1, 3, 1}, {3, 1, 5, 1}, {7, 3, 1, 1}, {5, 2, 7, 3}}) {
        int count = 0;
        check_every_solution(p[0], p[1], p[2], p[3], &count);
        EXPECT_GE(count, 1) << p[0] << "/" << p[1] << " -> " << p[2] << "/" << p[3];
    }
}

TEST_F(SorvaneTest, a_fresh_solve_sends_flags_77_and_the_bits_never_carry) {
    solve(1, 1, 3, 1);
    EXPECT_EQ(solver.flags, 77);
    sorvane.filter_f2g2 = true;   // already part of Sorvane-X
    solve(1, 1, 3, 1);
    EXPECT_EQ(solver.flags, 77);
    sorvane.tool = kSorvaneR;
    solve(1, 1, 3, 1);
    EXPECT_EQ(solver.flags, 73);
    sorvane.filter_duplicates = sorvane.zero_option = sorvane.filter_f2g2 = false;
    solve(1, 1, 3, 1);
    EXPECT_EQ(solver.flags, 0);
}

TEST_F(SorvaneTest, the_constructor_and_the_program_run_the_same_lines) {
    // Two crossing changes, none, and one.
    for (const auto& p : {std::array<int32_t, 4>{5, 2, 1, 1}, {5, 1, 1, 1}, {1, 1, 9, 2}}) {
        for (const char* name : {".ul", ".ur", ".ll", ".lr"}) knot_memory.knots.erase(name);
        const int count = solve(p[0], p[1], p[2], p[3]);
        const std::string in_process = shown([] { sorvane_solve(); });
        std::vector<int32_t> vertices;
        for (const char* name : {".ul", ".ur", ".ll", ".lr"}) {
            auto it = knot_memory.knots.find(name);
            vertices.push_back(it == knot_memory.knots.end() ? -1 : it->second.total_vertices());
            if (it != knot_memory.knots.end()) knot_memory.knots.erase(it);
        }
        sorvane.legacy = true;
        const std::string legacy = shown([] { sorvane_solve(); });
        sorvane.legacy = false;
        const std::string line = "construct Sorvane 10221028  " + std::to_string(p[0]) + " " + std::to_string(p[1]) +
                                 " " + std::to_string(p[2]) + " " + std::to_string(p[3]) + " 0 1 2 1 0 0 0 77";
        EXPECT_EQ(legacy, "using legacy method\n" + line + "\n" + in_process);
        int k = 0;
        for (const char* name : {".ul", ".ur", ".ll", ".lr"}) {
            auto it = knot_memory.knots.find(name);
            EXPECT_EQ(it == knot_memory.knots.end() ? -1 : it->second.total_vertices(), vertices[k++]) << name;
        }
        EXPECT_EQ(vertices[0] > 0, count > 0);
    }
}

TEST_F(SorvaneTest, a_solution_display_numbers_its_texts_and_buttons) {
    solve(1, 1, 3, 1);
    const struct {
        const char* text;
        const char* action;
    } slots[] = {
        {"Solution #1 of 1 for h = 1: A = 1, B = 1, Z = 3, V = 1", ""},
        {nullptr, ""},   // the version title
        {"Get", "tsolver get ul"},
        {"Get", "tsolver get ur"},
        {"N(-1/2 + 1/1) = N(1/1)", ""},
        {"Get", "tsolver get ll"},
        {"Get", "tsolver get lr"},
        {"N(-1/2 + 1/-1) = N(3/1)", ""},
    };
    for (int k = 0; k < 8; ++k) {
        EXPECT_STREQ(text_slots.slots[k].text, slots[k].text ? slots[k].text : solver_version_title().c_str()) << k;
        EXPECT_STREQ(text_slots.slots[k].action, slots[k].action) << k;
    }
    EXPECT_EQ(sorvane.title_row, -60);
    EXPECT_EQ(sorvane.top_row, 40);
    EXPECT_EQ(sorvane.bottom_row, 40);
    EXPECT_EQ(sorvane.eqbox_count, 2);
    EXPECT_EQ(sorvane.text_number, 8);
    EXPECT_TRUE(sorvane.buttons_shown[0]);
    EXPECT_FALSE(sorvane.buttons_shown[4]);   // kind 1 has no second parameter
    EXPECT_EQ(sorvane.button_labels[0], "incr h");

    // A third box builds nothing, and the texts after it are dropped.
    shown([] { execute_line(std::string("tsolver eqbox 1 1; tsolver title late; tsolver annote late")); });
    EXPECT_EQ(sorvane.eqbox_count, 3);
    EXPECT_EQ(sorvane.text_number, 8);

    // The Get button of the upper left loads its knot inside the sphere.
    const InternalKnot& upper_left = knot_memory.knots.at(".ul");
    shown([] { execute_line(std::string(text_slots.slots[2].action)); });
    EXPECT_EQ(arena.bead_count, upper_left.total_vertices());
    EXPECT_GT(sorvane.quadrants[0].radius, 0);
    EXPECT_EQ(utility_sphere.radius, sorvane.quadrants[0].radius);
    EXPECT_EQ(sorvane.get_hints, 1);
}

TEST_F(SorvaneTest, action_copy_moves_files_to_another_file_system) {
    // A folder on a file system of its own (a tmpfs), so that a rename
    // cannot do the move.
    char there[] = "/dev/shm/yw-sorvane-XXXXXX";
    char here[] = "/tmp/yw-sorvane-XXXXXX";
    if (!mkdtemp(there)) GTEST_SKIP() << "no /dev/shm";
    ASSERT_NE(mkdtemp(here), nullptr);
    struct stat a, b;
    ASSERT_EQ(stat(there, &a), 0);
    ASSERT_EQ(stat(here, &b), 0);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm and /tmp share a file system";
    char old_folder[4096];
    ASSERT_NE(getcwd(old_folder, sizeof old_folder), nullptr);
    ASSERT_EQ(chdir(here), 0);
    const std::string big(200000, 'k');
    std::ofstream("__3drp_graph.k") << big;
    std::ofstream("__3drp_path.txt") << "path\n";
    std::ofstream("other.txt") << "stays\n";
    const std::string saved = prefs.folder;
    prefs.folder = there;
    const std::string said = shown([] { execute_line(std::string("tsolver action copy")); });
    prefs.folder = saved;
    EXPECT_EQ(said.find("***"), std::string::npos) << said;
    auto contents = [](const std::string& path) {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(contents(std::string(there) + "/__3drp_graph.k"), big);
    EXPECT_EQ(contents(std::string(there) + "/__3drp_path.txt"), "path\n");
    EXPECT_NE(access("__3drp_graph.k", F_OK), 0);
    EXPECT_NE(access("__3drp_path.txt", F_OK), 0);
    EXPECT_EQ(access("other.txt", F_OK), 0);
    ASSERT_EQ(chdir(old_folder), 0);
    std::filesystem::remove_all(here);
    std::filesystem::remove_all(there);
}

}  // namespace
