// Shared pieces of the PostScript page tests: running a reader of the page
// (Ghostscript) and looking at what it drew, and the fixture with the
// source tree's installation home and a plain view.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/home.h"
#include "core/parameters.h"
#include "export/ps_options.h"
#include "model/info_commands.h"
#include "model/view_rotation.h"
#include "render/draw.h"
#include "tangles/tangle.h"
#include "tests/export/export_fixture.h"

namespace ps_test {

using export_test::ExportTest;

struct ProgramRun {
    int status = -1;
    std::string said;
};

inline ProgramRun run_program(const std::string& command) {
    ProgramRun r;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.said.append(buffer, n);
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline bool have_ghostscript() { return export_test::program_exists("/usr/bin/gs"); }

// The page rendered at one pixel per point, cropped to its bounding box.
inline ProgramRun render(const std::string& eps, const std::string& png) {
    return run_program("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -dEPSCrop -r72 -sOutputFile='" + png +
                       "' '" + eps + "'");
}

// The pixels of a rendered page, top row first.
struct Picture {
    int width = 0, height = 0;
    std::string rgb;
    int grey(int x, int y) const {
        const size_t k = 3 * (static_cast<size_t>(y) * width + x);
        return (static_cast<unsigned char>(rgb[k]) + static_cast<unsigned char>(rgb[k + 1]) +
                static_cast<unsigned char>(rgb[k + 2])) / 3;
    }
};

inline Picture read_picture(const std::string& png) {
    Picture p;
    std::istringstream size(export_test::command_output("identify -format '%w %h' '" + png + "'", false));
    size >> p.width >> p.height;
    p.rgb = export_test::command_output("convert '" + png + "' -depth 8 rgb:-", false);
    if (p.rgb.size() != 3 * static_cast<size_t>(p.width) * p.height) p.width = p.height = 0;
    return p;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The first line of a page that holds a comment opened by "%% " (a doubled
// percent sign where one was meant: readers looking for "% Begin data" and
// the like miss it), or "" when there is none. The "%%Title:" kind of
// structuring comment has no blank after its "%%".
inline std::string doubled_percent_line(const std::string& text) {
    const size_t at = text.find("%% ");
    if (at == std::string::npos) return "";
    const size_t begin = text.rfind('\n', at);
    const size_t from = begin == std::string::npos ? 0 : begin + 1;
    return text.substr(from, text.find('\n', at) - from);
}

class PostScriptTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        saved_home_ = home_state;
        home_state.home_folder = YW_SOURCE_HOME;
        home_state.resource_folder = home_state.home_folder + "/resource";
        ps_options.started = false;   // the page-size table of the source home
        ps_options.page_sizes.clear();
        ps_options_reset();
        ps_options.fancy_notes = 3;
        turn_view(0, 0);
        draw_state.show_flags = kShowSmoothTubes;
        tangles.placements.clear();
        knot_label.on = false;
    }
    void TearDown() override {
        turn_view(0, 0);
        tangles.placements.clear();
        home_state = saved_home_;
        ExportTest::TearDown();
    }
    // The view turned by DEGREES about the x axis (0) or the z axis (2).
    static void turn_view(int axis, double degrees) {
        double* m = knot_rotation_matrix();
        const double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        for (int k = 0; k < 16; ++k) m[k] = k % 5 == 0;
        if (axis == 0) {
            m[5] = c, m[9] = -s, m[6] = s, m[10] = c;
        } else {
            m[0] = c, m[4] = -s, m[1] = s, m[5] = c;
        }
    }
    std::string eps(const std::string& lines, const std::string& name) {
        run(lines);
        return file(name);
    }
    HomeState saved_home_;
};

}  // namespace ps_test
