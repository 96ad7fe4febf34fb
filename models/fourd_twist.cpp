// Twist spinning: the arc between beads `tsba` and `tsbb` turns `tsn` whole
// times about its own axis while it is spun once round, and `tscheck`
// previews that turn in 3-D by animating the arc in the view window.
#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "models/fourd.h"

// The bounds must name two beads in order; otherwise the twist is refused
// and the spin is ordinary.
static bool twist_bounds_usable() {
    const int n = arena.bead_count;
    if (params.tsba < 0 || params.tsbb < 0 || params.tsba >= n || params.tsbb >= n) {
        complain_printf("!tsba and tsbb must be bead numbers from 0 to %d.  You'll get ordinary spinning.",
                        n - 1);
        return false;
    }
    if (params.tsba >= params.tsbb) {
        complain("!Bad order for tsba and tsbb.  You'll get ordinary spinning.");
        return false;
    }
    return true;
}

bool twist_spin_setup() {
    Spin4dState& s = spin4d;
    if (params.Debug) message_out(" * Twist spinning * ");
    if (!twist_bounds_usable()) return false;
    const double* pa = arena.bead_pos[params.tsba];
    const double* pb = arena.bead_pos[params.tsbb];
    s.twist_rate = params.tsn;
    Vec3 m, d, axis, perp;
    vec3_midpoint(m, pa, pb);
    vec3_sub(d, pa, m);
    spin_to_coordinates(s.twist_centre, m);
    axis[0] = vec3_dot(d, s.e1);
    axis[1] = vec3_dot(d, s.e2);
    axis[2] = vec3_dot(d, s.e3);
    vec3_normalize(s.twist_axis, axis);
    vec3_perpendicular(perp, s.twist_axis);
    vec3_normalize(s.twist_u, perp);
    vec3_cross(s.twist_v, s.twist_axis, s.twist_u);
    return true;
}

void twist_rotate(double* out, const double* in, double t) {
    const Spin4dState& s = spin4d;
    const double phi = s.twist_rate * t, c = std::cos(phi), sn = std::sin(phi);
    Vec3 q;
    vec3_sub(q, in, s.twist_centre);
    const double u = vec3_dot(s.twist_u, q), v = vec3_dot(s.twist_v, q), a = vec3_dot(s.twist_axis, q);
    const double cu = c * u - sn * v, cv = sn * u + c * v;
    for (int k = 0; k < 3; k++)
        out[k] = cu * s.twist_u[k] + cv * s.twist_v[k] + a * s.twist_axis[k] + s.twist_centre[k];
}

static void end_preview(bool restore) {
    Spin4dState& s = spin4d;
    if (restore)
        for (int b = s.preview_first; b < s.preview_end; b++)
            std::memcpy(arena.bead_pos[b], s.preview_saved[b - s.preview_first].data(),
                        sizeof arena.bead_pos[b]);
    s.preview_running = 0;
    s.preview_saved.clear();
    set_view_idle_function(nullptr);
}

void twist_check_step() {
    Spin4dState& s = spin4d;
    if (!s.preview_running) return;
    // Beads deleted under the preview: nothing of its range may be written.
    if (s.preview_end > arena.bead_count) {
        end_preview(false);
        message_out("\n *** Twisting stopped: the knot has changed.\n\n");
        return;
    }
    const double t = (elapsed_time() - s.preview_start) * 2 * M_PI / s.preview_seconds;
    if (t > 2 * M_PI) {
        end_preview(true);
        message_out("\n *** Done twisting!\n\n");
    } else {
        for (int b = s.preview_first; b < s.preview_end; b++) {
            Vec3 x, r;
            spin_to_coordinates(x, s.preview_saved[b - s.preview_first].data());
            twist_rotate(r, x, t);
            for (int k = 0; k < 3; k++)
                arena.bead_pos[b][k] = r[0] * s.e1[k] + r[1] * s.e2[k] + r[2] * s.e3[k] + s.spin_point[k];
        }
    }
    params.dirty = 1;
    post_view_redisplay();
}

void twist_check(double seconds, bool given) {
    Spin4dState& s = spin4d;
    if (!graphics_enabled()) {
        message_out("tscheck works only with graphics.\n");
        return;
    }
    if (arena.component_count == 0) {
        message_out("Nothing to twist spin check!\n");
        return;
    }
    // A preview still running puts its beads back before the next one starts.
    if (s.preview_running) end_preview(true);
    s.preview_seconds = given && seconds > 0 ? seconds : 2.0;
    if (!twist_spin_setup()) return;
    s.preview_first = params.tsba;
    s.preview_end = params.tsbb;
    s.preview_saved.clear();
    for (int b = s.preview_first; b < s.preview_end; b++)
        s.preview_saved.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    s.preview_start = elapsed_time();
    s.preview_running = 1;
    set_view_idle_function(twist_check_step);
    message_out("\n\n *** Twisting ... (wait until done)\n\n");
}
