// Shared set-up for the model tests: a fresh arena of the start-up size and
// knots written into it directly.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "model/knot_memory.h"
#include "model/meta.h"
#include "tests/shown_output.h"

struct TestComponent {
    std::vector<Point3> points;
    bool closed;
};

// Empties the arena at its start-up capacity and the knot memory.
inline void fresh_arena() {
    param_set_defaults();
    if (arena.bead_capacity < kStartBeads) allocate_beads(kStartBeads, 1);
    if (arena.component_capacity < kStartComponents + 2) allocate_components(kStartComponents, 1);
    arena.bead_count = 0;
    arena.component_count = 0;
    arena.knot_name.reset();
    arena.alloc_pending = false;
    current_meta.clear();
    memory_clear();
}

inline void set_arena(const std::vector<TestComponent>& components) {
    arena.bead_count = 0;
    arena.component_count = 0;
    for (const TestComponent& tc : components) {
        ComponentRecord& r = arena.components[arena.component_count];
        r.first = arena.bead_count;
        r.closed = tc.closed;
        for (const Point3& p : tc.points) {
            for (int k = 0; k < 3; ++k) arena.bead_pos[arena.bead_count][k] = p[k];
            ++arena.bead_count;
        }
        r.last = arena.bead_count - 1;
        ++arena.component_count;
    }
    relink_all_components();
}

// n points on a unit-spaced line along x, starting at x0.
inline std::vector<Point3> line_points(int n, double x0 = 0, double y = 0) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) points.push_back({x0 + i, y, 0});
    return points;
}

inline std::vector<Point3> square_points(double side = 1) {
    return {{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}};
}


#include "core/interpreter.h"
#include "app/registrars.h"
#include "core/registry.h"

// Runs one command line through the interpreter, as typed, and returns what
// it printed.
inline std::string run_line(const std::string& line) {
    static const bool registered = [] {
        init_commands();
        return true;
    }();
    (void)registered;
    return shown([&] { execute_line(line); });
}

// Runs the lines one by one, as typed, and returns what they printed.
inline std::string run_lines(const std::string& lines) {
    return shown([&] {
        size_t start = 0;
        while (start < lines.size()) {
            size_t end = lines.find('\n', start);
            if (end == std::string::npos) end = lines.size();
            execute_line(lines.substr(start, end - start));
            start = end + 1;
        }
    });
}

#include <filesystem>
#include <fstream>
#include <iterator>

// A fresh arena with every command registered, quiet reports, and a scratch
// folder of its own for the files a test writes; the folder goes at the end.
class FileFixture : public testing::Test {
protected:
    void SetUp() override {
        static const bool registered = (init_commands(), true);
        (void)registered;
        fresh_arena();
        params.verbose = 0;
        char pattern[] = "/tmp/yw-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // Writes the bytes into the folder and returns the file's path.
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
        return path(name);
    }
    static std::string contents(const std::string& full_path) {
        std::ifstream in(full_path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string folder_;
};
