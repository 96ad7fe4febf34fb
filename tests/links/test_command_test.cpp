// `test` words whose results are random draws or files: checked against
// what the sampling should give, with seeded draws and bounds far wider
// than the spread of the counts.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/executor.h"
#include "core/util/random.h"
#include "model/utility_sphere.h"
#include "tests/construct/construct_fixture.h"

namespace {

constexpr double kDeg = M_PI / 180;

// A fresh scratch folder as the working folder while it lives.
class InScratchFolder {
public:
    explicit InScratchFolder(const std::string& name)
        : here_(std::filesystem::current_path()),
          folder_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
    }
    ~InScratchFolder() {
        std::filesystem::current_path(here_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path here_, folder_;
};

class TestCommandTest : public ConstructTest {
protected:
    void SetUp() override {
        ConstructTest::SetUp();
        random_stream.random_state = 20261227;
    }
};

// The share of directions drawn with polar angle uniform in [0, 90] degrees
// and azimuth uniform in [0, 360) that lie within 10 degrees of the
// direction at polar angle `ref` (azimuth 0), by integrating over the polar
// angle the azimuth range that qualifies.
double expected_cap_share(double ref) {
    const int steps = 9000;
    const double cos_cap = std::cos(10 * kDeg);
    double total = 0;
    for (int k = 0; k < steps; ++k) {
        const double theta = (k + 0.5) * 90.0 / steps * kDeg;
        double span;   // degrees of azimuth
        if (ref == 0) {
            span = std::cos(theta) >= cos_cap ? 360 : 0;
        } else {
            const double c = (cos_cap - std::cos(theta) * std::cos(ref * kDeg)) /
                             (std::sin(theta) * std::sin(ref * kDeg));
            span = c <= -1 ? 360 : c >= 1 ? 0 : 2 * std::acos(c) / kDeg;
        }
        total += span / 360 / steps;
    }
    return total;
}

TEST_F(TestCommandTest, cone_statistics_land_near_the_expected_cap_shares) {
    const int n = 200000;
    std::istringstream out(run("test conestats " + std::to_string(n)));
    for (int k = 0; k < 9; ++k) {
        int angle = -1, count = -1;
        ASSERT_TRUE(out >> angle >> count);
        EXPECT_EQ(angle, 10 * k);
        const double share = static_cast<double>(count) / n, expected = expected_cap_share(10 * k);
        // The spread of a share is below 0.0008 here, and below 0.00025 for
        // the smallest ones (near 0.01).
        EXPECT_NEAR(share, expected, 0.08 * expected + 0.0005) << angle;
    }
    // At the pole the cap takes the first 10 of the 90 degrees drawn.
    EXPECT_NEAR(expected_cap_share(0), 1.0 / 9, 1e-9);
}

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

TEST_F(TestCommandTest, fan_segments_share_their_end_and_turn_within_the_angle_about_the_axis) {
    utility_sphere = UtilitySphere{{1, 2, 3}, 6.0};
    for (int k = 0; k < 40; ++k) run("test fan 30");
    ASSERT_EQ(arena.component_count, 40);
    const double* end = arena.bead_pos[1];
    double d[3], a[3];
    for (int i = 0; i < 3; ++i) {
        d[i] = end[i] - utility_sphere.centre[i];
        a[i] = arena.bead_pos[0][i] - end[i];
    }
    EXPECT_NEAR(std::sqrt(dot(d, d)), 6.0, 1e-9);
    EXPECT_NEAR(std::sqrt(dot(a, a)), 1.0, 1e-9);
    double widest = 0;
    for (int c = 1; c < 40; ++c) {
        const ComponentRecord& r = arena.components[c];
        ASSERT_EQ(r.last - r.first, 1);
        double s[3];
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(arena.bead_pos[r.last][i], end[i], 1e-9);
            s[i] = arena.bead_pos[r.first][i] - end[i];
        }
        // d turned about a: same length, same share along a, and the turn
        // of the parts across a is at most half the angle.
        EXPECT_NEAR(std::sqrt(dot(s, s)), 6.0, 1e-9);
        EXPECT_NEAR(dot(s, a), dot(d, a), 1e-9);
        double dp[3], sp[3], cross[3];
        for (int i = 0; i < 3; ++i) dp[i] = d[i] - dot(d, a) * a[i], sp[i] = s[i] - dot(s, a) * a[i];
        cross[0] = dp[1] * sp[2] - dp[2] * sp[1];
        cross[1] = dp[2] * sp[0] - dp[0] * sp[2];
        cross[2] = dp[0] * sp[1] - dp[1] * sp[0];
        const double turn = std::atan2(dot(cross, a), dot(dp, sp)) / kDeg;
        EXPECT_LE(std::fabs(turn), 15 + 1e-6);
        widest = std::max(widest, std::fabs(turn));
    }
    EXPECT_GT(widest, 5);
    utility_sphere = UtilitySphere{};
}

TEST_F(TestCommandTest, cone_segments_come_from_the_cap_above_the_sphere_top) {
    for (int k = 0; k < 200; ++k) run("test cone 60");
    ASSERT_EQ(arena.component_count, 200);
    double lowest = 1;
    for (int c = 0; c < 200; ++c) {
        const ComponentRecord& r = arena.components[c];
        const double* p = arena.bead_pos[r.last];
        EXPECT_NEAR(p[2], utility_sphere.radius, 1e-9);
        double w[3];
        for (int i = 0; i < 3; ++i) w[i] = arena.bead_pos[r.first][i] - p[i];
        EXPECT_NEAR(std::sqrt(dot(w, w)), 1.0, 1e-9);
        lowest = std::min(lowest, w[2]);
    }
    EXPECT_GE(lowest, std::cos(30 * kDeg) - 1e-9);
    EXPECT_LT(lowest, std::cos(20 * kDeg));
}

TEST_F(TestCommandTest, a_data_run_writes_one_row_per_trial_with_the_parameters) {
    InScratchFolder scratch("yw-trials");
    run("test data 12 3 20");
    run("test data rows");
    run("verbose = 2");
    run("test data run 3");
    EXPECT_EQ(params.verbose, 2);
    run("test data close");
    std::ifstream in("rows.csv");
    std::string line;
    int rows = 0;
    while (std::getline(in, line)) {
        int row = -1, segments = 0, views = 0;
        double length = 0, acn = 0, bridge = 0, radius = 0;
        ASSERT_EQ(sscanf(line.c_str(), "%d, %lf, %lf, %lf, %d, %lf, %d", &row, &length, &acn, &bridge, &segments,
                         &radius, &views),
                  7)
            << line;
        EXPECT_EQ(row, rows);
        EXPECT_GT(length, 0);
        EXPECT_GE(acn, 0);
        EXPECT_GE(bridge, 1);
        EXPECT_EQ(segments, 12);
        EXPECT_DOUBLE_EQ(radius, 3);
        EXPECT_EQ(views, 20);
        ++rows;
    }
    EXPECT_EQ(rows, 3);
}

// Each output a link to a device that takes no data: the open succeeds and
// the writes fail, which the words report instead of success.
TEST_F(TestCommandTest, writes_that_fail_are_reported) {
    InScratchFolder scratch("yw-full");
    run("");   // registers the commands, which sets the developer switch from the environment
    executor.developer = true;
    const struct {
        const char* file;
        const char* lines;
        const char* message;
    } cases[] = {
        {"full.csv", "test data 10 2 5;test data full;test data run 1;test data close", "error writing `full.csv'"},
        {"full.eobj", "line from 0 0 0 to 1 0 0 beads 2;test cell full 1", "error writing `full.eobj'"},
        {"vert.tmp", "test icos 1", "error writing `vert.tmp' or `face.tmp'"},
    };
    for (const auto& c : cases) {
        std::filesystem::create_symlink("/dev/full", c.file);
        std::string out;
        std::istringstream lines(c.lines);
        for (std::string line; std::getline(lines, line, ';');) out += run(line);
        EXPECT_NE(out.find(c.message), std::string::npos) << c.file << ": " << out;
        std::filesystem::remove(c.file);
    }
    executor.developer = false;
}

}  // namespace
