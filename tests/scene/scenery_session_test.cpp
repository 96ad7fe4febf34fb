// The `scenery` command in a real view window on a private X server, with
// standard input: objects from files and from the knot, the list, the
// switches, centring with movable objects, and the save read back.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

// Adds nothing to the session base class, which supplies the X server, and so just gives the tests
// here a suite name. The test below drives one running program with a table of command lines and
// expected replies, and checks scenery through the printed list: object numbers, positions, scales
// and flags.
class ScenerySession : public xtest::SessionTest {};

// Eight corners at plus and minus 1 and six faces whose corner numbers count from 0. The eight
// vertices decide the offset 8 that the save reports later.
const char kCube[] =
    "# cube\n8\n-1 -1 -1\n1 -1 -1\n1 1 -1\n-1 1 -1\n-1 -1 1\n1 -1 1\n1 1 1\n-1 1 1\n"
    "c 1 0 0\nf 0 3 2 1\nf 4 5 6 7\nf 0 1 5 4\nf 3 7 6 2\nf 0 4 7 3\nf 1 2 6 5\n";

TEST_F(ScenerySession, the_scenery_words_work_in_the_window) {
    Program yw(server);
    yw.write_file("cube.eobj", kCube);
    // The face names just two vertices, so the load fails and uses up no number: the knot object
    // made afterwards is #2, right behind the two cubes.
    yw.write_file("bad.eobj", "# bad\n3\n0 0 0\n1 0 0\n0 1 0\nf 0 1\n");
    // The order of the lines matters, as each works on the state the earlier ones left. The second
    // cube is made after `movable`, so centring takes it from x = 4 back to 2 along with the knot,
    // while the first cube stays at 1 2 3. `delete cube` removes one cube; the other's 8 vertices
    // shift the knot's faces by 8. At the end four steps of par1 = 0.5 raise the dynamic cube to y
    // = 2.
    const xtest::LineCase cases[] = {
        {"scenery", "0 scenery objects\n"},
        {"scenery object cube 1 2 3", ""},
        {"scenery movable", ""},
        {"scenery object cube 4 0 0", ""},
        {"scenery object bad", " *** bad polygon found with too few (2) vertices!\n *** bad entity found (line #4)\n"},
        {"unknot 12", ""},
        {"translate 2 0 0", ""},
        {"scenery object .comp", "Current link installed as scenery object\n"},
        {"centre", ""},
        {"scenery list",
         "#0, object: cube  loc 1.000000 2.000000 3.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 0\n"
         "#1, object: cube  loc 2.000000 0.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 8192\n"
         "#2, object: (null)  loc 0.000000 0.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 0\n"
         "3 scenery objects\n"},
        {"scenery of", ""},
        {"scenery dynamic on", "scenery dynamics is on\n"},
        {"scenery snsize 5000", " *** snapshot viewport size must not be greater than minimum window dimensions (806)\n"},
        {"scenery s", ""},
        {"scenery delete cube", ""},
        {"scenery save two", "saving faces with offset 0\nsaving faces with offset 8\nscenery saved to file `two.eobj'\n"},
        {"scenery init", ""},
        {"scenery object two", ""},
        {"scenery list",
         "#0, object: two.eobj  loc 0.000000 0.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 0\n"
         "1 scenery object\n"},
        // Relaxing moves dynamic objects par1 along the screen's up direction each step.
        {"scenery dynamic on", "scenery dynamics is on\n"},
        {"scenery object .flags 0", "eobj flags set to 0\n"},
        {"scenery object cube 0 0 0", ""},
        {"par1 = 0.5", ""},
        {"ago 4", ""},
        {"scenery list",
         "#0, object: two.eobj  loc 0.000000 0.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 0\n"
         "#1, object: cube  loc 0.000000 2.000000 0.000000  scale 1.000000 1.000000 1.000000 1.000000  flags 32768\n"
         "2 scenery objects\n"},
    };
    auto [out, expected] = xtest::run_line_cases(yw, cases);
    xtest::expect_same_lines(out, expected);
}

}  // namespace
