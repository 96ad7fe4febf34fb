/*
 * Exports the arena as two text files, one instance block per bead and one per stick between
 * neighbouring beads. The command refuses an empty arena, finishes the bead file first and goes on
 * to the sticks only if that succeeded.
 */
#include "render/bead_scene.h"

#include <cmath>
#include <string>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "model/arena.h"

namespace {

void write_beads(FILE* f) {
    // The scale is a diameter: a bead object of diameter 1 comes out with radius bradius.
    const double s = 2 * params.bradius;
    for (int b = 0; b < arena.bead_count; ++b) {
        const double* p = arena.bead_pos[b];
        fprintf(f, "{\n   trn (%f, %f, %f);\n   scale (%f, %f, %f);\n   inst YWbead ();\n}\n", p[0],
                p[1], p[2], s, s, s);
    }
}

void write_sticks(FILE* f) {
    const double s = 2 * params.cyl_rad;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        // A closed component has one more stick, from its last bead along bead_next. With beads 0
        // to 4 that makes five sticks closed and four open.
        int end = rec.closed ? rec.last : rec.last - 1;
        for (int b = rec.first; b <= end; ++b) {
            const double* p = arena.bead_pos[b];
            const double* q = arena.bead_pos[arena.bead_next[b]];
            double m[3], d[3];
            for (int k = 0; k < 3; ++k) {
                m[k] = (p[k] + q[k]) / 2;
                d[k] = q[k] - p[k];
            }
            double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            // theta is the tilt from the z axis and phi the heading around it, so a stick lying
            // along z is tilted about y, then turned about z onto d; d = (1, 0, 0) gives 90 and 0
            // degrees. Coinciding beads have r = 0, and the test avoids dividing by it.
            double theta = r > 0 ? std::acos(d[2] / r) : 0;
            double phi = std::atan2(d[1], d[0]);
            fprintf(f,
                    "{\n   trn (%f, %f, %f);\n   rot (zaxis, %f);\n   rot (yaxis, %f);\n"
                    "   scale (%f, %f, %f);\n   inst YWstick ();\n}\n",
                    m[0], m[1], m[2], phi * 180 / M_PI, theta * 180 / M_PI, s, s, r);
        }
    }
}

void bssdl_command(COMMAND_ARGS) {
    if (arena.bead_count == 0) {
        complain("!Nothing to output.");
        return;
    }
    std::string name = nargs >= 1 ? words[1] : "knot";
    // One name serves both files and none means `knot`: `bssdl a` writes a-b.sdl and a-s.sdl,
    // `bssdl a c` writes a-b.sdl and c-s.sdl.
    std::string name2 = nargs >= 2 ? words[2] : name;
    std::string bead_file = name + "-b.sdl", stick_file = name2 + "-s.sdl";
    {
        SafeFile beads;
        if (!beads.open(bead_file)) return;
        write_beads(beads.stream());
        if (!beads.finish(true)) return;
        message_printf("Bead data written to file `%s'.\n", bead_file.c_str());
    }
    SafeFile sticks;
    if (!sticks.open(stick_file)) return;
    write_sticks(sticks.stream());
    if (sticks.finish(true)) message_printf("\nStick data written to file `%s'.\n", stick_file.c_str());
}

}  // namespace

void register_bead_scene_command() {
    register_command("bssdl", bssdl_command, kEffectWritesFiles);
}
