/*
 * Runs after the scene: draw_info_texts marks the energy stale if the knot changed, has
 * draw_info_line build the line item by item, shows the string texts and ends by popping the
 * extras' lighting. The parts share info_line, where the cached energy, the two rate meters and
 * the at_line_start flag live; item() uses that flag to choose between placing text and appending
 * it. Appended text continues where the last text ended, so the order of the tests in
 * draw_info_line is the order on screen.
 */
#include "scene/info_texts.h"

#include <GL/gl.h>

#include <cstdio>

#include "core/interrupt.h"
#include "core/parameters.h"
#include "core/timers.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "dynamics/energy.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "model/measure_crossings.h"
#include "model/view_rotation.h"
#include "render/scene.h"
#include "render/stereo.h"
#include "scene/backdrop.h"
#include "scene/bitmap_text.h"
#include "scene/extras_pass.h"
#include "scene/specials.h"
#include "scene/text_slots.h"

InfoLine info_line;

namespace {

// Text beyond 95 characters is cut off by snprintf rather than overrunning the buffer.
std::string formatted(const char* format, double a) {
    char text[96];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::string formatted(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Continues the line where the last text ended.
void continue_line(const std::string& text) { draw_scene_text(0, specials.font, text.c_str(), 0, 0, 0); }

// One item: at `ipos` when it starts the line, else after ", ".
void item(const std::string& text) {
    InfoLine& in = info_line;
    if (in.at_line_start) {
        double p[3];
        window_to_camera(specials.info_position, p);
        draw_scene_text(1, specials.font, text.c_str(), p[0], p[1], p[2]);
    } else {
        continue_line(", ");
        continue_line(text);
    }
    in.at_line_start = false;
}

void draw_info_line() {
    InfoLine& in = info_line;
    auto on = [](uint32_t bit) { return (specials.flags & bit) != 0; };
    gl_colour_packed(specials.cole);
    in.at_line_start = true;
    if (on(kSpecialEnergy)) {
        // The cached energy is shown until a frame with a changed knot marks it stale, so a still
        // knot is not measured again every frame.
        if (in.energy_stale) {
            in.energy = current_energy();
            in.energy_stale = work_stop_requested();   // stopped part way: measured again
        }
        item(energy_text(in.energy));
    }
    if (on(kSpecialWrithe)) {
        double acn = 0, writhe = 0;
        gauss_acn_writhe_out(&acn, &writhe);
        item(formatted("acn = %f, space writhe = %f", acn, writhe));
    }
    if (on(kSpecialGyration)) item(formatted("rog = %f", radius_of_gyration()));
    if (on(kSpecialLengthRatio)) {
        // One item holds all components: the heading goes through item(), the pairs through
        // continue_line(), which adds no comma. Two components give a tail such as " (1.250 0.980)
        // (1.100 1.010)".
        item("Length (mx / mn : aver) =");
        for (int c = 0; c < arena.component_count; c++) {
            double ratio = 0, mean = 0, total = 0;
            component_edge_stats(false, c, &ratio, &mean, &total);
            continue_line(formatted(" (%.3f %.3f)", ratio, mean));
        }
    }
    // Both meters share this clock reading. A meter ticks only while its item is shown, so the
    // first sample after a pause spans the whole gap.
    const double t = elapsed_time_rounded();
    if (on(kSpecialFrames)) item(rate_meter_tick(in.fps, t, nullptr, "fps = %.2f"));
    if (on(kSpecialIterations)) {
        const double i = params.iteration;
        item(rate_meter_tick(in.ips, t, &i, "ips = %.2f"));
    }
    if (on(kSpecialEuler)) {
        double a = 0, b = 0, c = 0;
        matrix_to_euler_degrees(&a, &b, &c, knot_rotation_matrix());
        char text[96];
        std::snprintf(text, sizeof text, "%.1f %.1f %.1f", c, b, a);
        item(text);
    }
    if (on(kSpecialBackdrop)) draw_backdrop();
    if (on(kSpecialZooLines))
        for (const auto& line : in.extra)
            if (line) item(*line);
}

}  // namespace

std::string rate_meter_tick(RateMeter& m, double t, const double* count, const char* format) {
    // Skipping an unmoved clock avoids a division by zero; the slot then keeps its older sample,
    // though the index still advances. A frame 20 ms after the last gives 1000 * 1 / 20 = 50, and
    // 40 iterations in that time give 2000.
    if (t != m.previous_time) {
        const double steps = count ? *count - m.previous_count : 1.0;
        m.samples[m.index] = 1000.0 * steps / (t - m.previous_time);
        m.previous_time = t;
    }
    if (count) m.previous_count = *count;
    m.index = (m.index + 1) % kRateSamples;
    if (t - m.averaged_at >= kRateAveraging) {
        double sum = 0;
        for (double s : m.samples) sum += s;
        m.average = sum / kRateSamples;
        m.averaged_at = t;
    }
    std::string text;
    if (m.calls < kRateWarmUp) {
        text = "stabilizing";
        // With averaged_at held at 0, the average is renewed on every call once the clock has
        // passed 556 ms, so the first number shown after the warm-up is fresh.
        m.averaged_at = 0;
    } else {
        text = formatted(format, m.average);
    }
    m.calls++;
    return text;
}

void draw_info_texts() {
    // A frame that drew a changed knot leaves the energy to be measured
    // again, whether or not this frame shows it.
    if (scene.local_dirty) info_line.energy_stale = true;
    if (graphics_enabled()) {
        // The stereo frames draw the texts in the window's own square.
        const bool identity = scene_gl_ready() &&
                              (anaglyph_mode_on() || stereo_mode_on() || split_screen_stereo_on());
        // The flag is computed once, so the pops below match these pushes even if a stereo mode
        // changes while the texts are drawn.
        if (identity) {
            glMatrixMode(GL_PROJECTION);
            glPushMatrix();
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glLoadIdentity();
        }
        if (specials.flags) draw_info_line();
        draw_text_strings(kSlotString);
        if (identity) {
            glMatrixMode(GL_PROJECTION);
            glPopMatrix();
            glMatrixMode(GL_MODELVIEW);
            glPopMatrix();
        }
    }
    // Outside the graphics test, so that the lighting pushes are balanced on every path.
    end_extras_lighting();
}

void set_info_text_lines(int which, const char* text) {
    InfoLine& in = info_line;
    if (which == 0) {
        in.extra[0].reset();
        in.extra[1].reset();
    } else if (which == 1 || which == 2) {
        // Null text is stored as an empty string, which still counts as a set line and is drawn as
        // an empty item; only 0 removes the lines.
        in.extra[which - 1] = std::string(text ? text : "");
    }
}

// Only the write position returns to 0; old samples stay in the average until they are
// overwritten.
void info_reset_frame_counter() { info_line.fps.index = 0; }
void info_restart_warm_up() { info_line.fps.calls = 0; }
