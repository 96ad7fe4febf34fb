// Shared set-up of the exporter tests: a fresh arena, every command
// registered, the working folder a scratch folder of the test's own (file
// names are relative, as users type them), and knots written straight into
// the arena.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/interpreter.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "tests/model/arena_fixture.h"
#include "tests/ui/x_session.h"

namespace export_test {

class ExportTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(folder_.c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(home_), 0);
        FileFixture::TearDown();
    }
    static std::string run(const std::string& lines) { return run_lines(lines); }
    std::string file(const std::string& name) const { return contents(path(name)); }
    char home_[4096];
};

// Runs a command of the test's own (a reader of a written file) and returns
// what it printed on standard output, and on standard error when asked.
inline std::string command_output(const std::string& command, bool with_errors = true) {
    return xtest::shell(command + (with_errors ? " 2>&1" : " 2>/dev/null"));
}

// The quads one display pass draws, in order, as the sink sees them.
inline std::vector<QuadBuffer>& recorded_quads() {
    static std::vector<QuadBuffer> quads;
    return quads;
}
inline void record_drawn_quad() { recorded_quads().push_back(quad); }
inline std::vector<QuadBuffer> drawn_quads() {
    recorded_quads().clear();
    SavedDrawFunction saved;
    saved.save();
    sink.begin_quad = sink_noop_primitive;
    sink.normal = sink_noop;
    sink.vertex = sink_noop;
    sink.end_quad = record_drawn_quad;
    draw_knot();
    saved.restore();
    return std::move(recorded_quads());
}

inline bool program_exists(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// n beads on a circle of radius r round the origin in the plane z = z0.
inline std::vector<Point3> circle(int n, double r, double z0 = 0) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        points.push_back({r * std::cos(t), r * std::sin(t), z0});
    }
    return points;
}

// n beads along a (2, 3) torus knot: no two segments parallel, no three
// beads on a line in any projection that matters here.
inline std::vector<Point3> trefoil(int n, double scale = 1) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * M_PI * i / n;
        const double r = 4 + 1.5 * std::cos(3 * t);
        points.push_back({scale * r * std::cos(2 * t), scale * r * std::sin(2 * t),
                          scale * 1.5 * std::sin(3 * t)});
    }
    return points;
}

}  // namespace export_test
