// The crossing projection with a view window: only there can it be chosen,
// and in the view projection the crossings lie in window pixels, through
// the camera's matrices.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ui/x_session.h"

namespace {

using xtest::kView;
using xtest::Program;

class CrossingWindows : public xtest::SessionTest {};

bool holds(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

struct Listed {
    double x, y;
    int sign;
};

// The crossing lines printed after `marker`, up to the next prompt.
std::vector<Listed> listing_after(const std::string& out, const std::string& marker) {
    std::vector<Listed> lines;
    size_t at = out.find(marker);
    if (at == std::string::npos) return lines;
    std::istringstream in(out.substr(at + marker.size()));
    std::string line;
    while (std::getline(in, line)) {
        int id, zero, under, over, sign;
        double su, so, x, y, angle;
        const size_t prompt = line.rfind("Yarnwork> ", 0) == 0 ? 10 : 0;
        if (sscanf(line.c_str() + prompt, "%d %d %d %d %lf %lf %lf %lf %lf %d", &id, &zero, &under,
                   &over, &su, &so, &x, &y, &angle, &sign) != 10)
            break;
        lines.push_back({x, y, sign});
    }
    return lines;
}

TEST_F(CrossingWindows, the_view_projection_lists_crossings_in_window_pixels) {
    Program yw(server);
    // a lies in the plane z = 0; b crosses its first edge over at x = 4/3
    // and under at x = 7/3.
    yw.write_file("hopf.txt",
                  "0 0 0\n4 0 0\n4 4 0\n0 4 0\n\n1 -1 1\n2 2 1\n3 2 -1\n2 -1 -1\n");
    ASSERT_TRUE(yw.start({"-stdin", "-nomonitor", "-nopanel"}));
    ASSERT_TRUE(server.wait_for_window(kView));
    const xtest::XServer::Geometry view = server.geometry(kView);
    ASSERT_GT(view.width, 0);
    yw.send("load hopf.txt\necho plane\ncrossing\ndowker projection view\necho pixels\ncrossing\n"
            "dowker projection views\ndowker projection x\ndowker\ndowker projection z\n"
            "echo end\n");
    yw.close_input();
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    for (const char* e : {"current xing projection is: view\n",
                          " *** unknown option, choose from:  x  y  z  view \n",
                          "current xing projection is: x\n", "current xing projection is: z\n",
                          "end\n"})
        EXPECT_TRUE(holds(out, e)) << e << "\n---\n" << out;
    const std::vector<Listed> plane = listing_after(out, "plane\n");
    const std::vector<Listed> pixels = listing_after(out, "pixels\n");
    ASSERT_EQ(plane.size(), 2u) << out;
    ASSERT_EQ(pixels.size(), 2u) << out;
    // The camera looks down the z axis: the same diagram, scaled to pixels
    // and lying in the window, both crossings on one row.
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(pixels[k].sign, plane[k].sign);
        EXPECT_GT(pixels[k].x, 0);
        EXPECT_LT(pixels[k].x, view.width);
        EXPECT_GT(pixels[k].y, 0);
        EXPECT_LT(pixels[k].y, view.height);
    }
    EXPECT_NEAR(pixels[0].y, pixels[1].y, 1e-6);
    EXPECT_GT(pixels[1].x - pixels[0].x, 5 * (plane[1].x - plane[0].x));
}

}  // namespace
