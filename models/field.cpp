// Tracing and drawing the field lines.
#include "models/field.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <new>
#include <system_error>
#include <thread>

#include "construct/placeholders.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/geometry_sink.h"
#include "render/scene.h"
#include "scene/specials.h"

// Traces curves or dots from a set of starting points and draws them: field lines of the knot's
// cylinders, Lorenz paths or standard map orbits. field_draw calls field_trace, which gathers the
// starts, sizes one flat point array and fills it on several threads, each start owning a slice of
// equal length. field_draw then walks the array in the same order. Settings and results share the
// global field, and the cylinder list must be complete before the threads start, as they read it
// without a lock.
FieldState field;

const char* const kFieldTypeNames[4] = {"lorenz", "magnetic", "standardmap", "3dstandardmap"};
const char* const kFieldTracerNames[4] = {"beads", "grid", "cubic", "custom"};

void field_defaults() {
    field.type = kFieldLorenz;
    field.tracer = kTracerBeads;
    field.npoints = 432;
    field.ncells = 8;
    field.step = 0.02;
    field.gsize = 10.0;
    field.deltat = 0.001;
    field.start = 0.0;
    field.poff = field.toff = 0.0;
    // Assigning a new vector drops the old custom starts. K and the last trace are left as they
    // are.
    field.custom = std::vector<FieldPoint>();
}

namespace {

// The knot's cylinders with their unit directions, gathered once per pass.
struct Cylinder {
    double A[3], B[3], u[3];
};
std::vector<Cylinder> cylinders;

void gather_cylinders() {
    cylinders.clear();
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) {
            Cylinder s;
            const double* A = arena.bead_pos[i];
            // The far end comes from bead_next, not i + 1, because the bead that follows need not
            // have the next index.
            const double* B = arena.bead_pos[arena.bead_next[i]];
            // A segment for which no unit direction can be found is left out, so every stored
            // cylinder has a usable u.
            if (!segment_unit(A, B, s.u)) continue;
            for (int k = 0; k < 3; ++k) {
                s.A[k] = A[k];
                s.B[k] = B[k];
            }
            cylinders.push_back(s);
        }
    }
}

void magnetic_field_at(const double* P, double* out) {
    // The segments add their shares to out, so it has to start from zero.
    out[0] = out[1] = out[2] = 0;
    for (const Cylinder& s : cylinders) add_segment_field(P, s.A, s.B, s.u, out);
}

void gather_starts(std::vector<FieldPoint>& starts) {
    starts.clear();
    // The lattice runs from -gsize to gsize with both ends included, giving ncells + 1 positions
    // per axis. A gsize of 10 and 8 cells give h = 2.5 and 9 positions: 81 starts for the grid,
    // 729 for the cubic tracer.
    const double g = field.gsize, h = 2 * field.gsize / field.ncells;
    switch (field.tracer) {
        case kTracerBeads:
            for (int b = 0; b < arena.bead_count; ++b)
                starts.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
            break;
        case kTracerGrid:
            for (int i = 0; i <= field.ncells; ++i)
                for (int j = 0; j <= field.ncells; ++j) starts.push_back({-g + i * h, -g + j * h, 0});
            break;
        case kTracerCubic:
            for (int i = 0; i <= field.ncells; ++i)
                for (int j = 0; j <= field.ncells; ++j)
                    for (int k = 0; k <= field.ncells; ++k) starts.push_back({-g + i * h, -g + j * h, -g + k * h});
            break;
        default:
            starts = field.custom;
            break;
    }
}

// Each tracer writes the strips of one start into OUT.
void trace_magnetic(const FieldPoint& start, FieldPoint* out) {
    const int n = field.npoints;
    // Writes two strips, forwards and then backwards along the field, each beginning at the start
    // itself. That makes 2 * (npoints + 1) points, which must agree with the strip sizes set in
    // field_trace.
    for (int direction = 0; direction < 2; ++direction) {
        const double sign = direction == 0 ? 1 : -1;
        double P[3] = {start[0], start[1], start[2]};
        for (int k = 0;; ++k) {
            *out++ = {P[0], P[1], P[2]};
            // Leaves after storing the last point, which saves a field sum that nothing would use.
            if (k == n) break;
            double B[3];
            magnetic_field_at(P, B);
            // A plain Euler step along B without normalising it, so the points lie further apart
            // where the field is stronger.
            for (int m = 0; m < 3; ++m) P[m] += sign * field.step * B[m];
        }
    }
}

void trace_lorenz(const FieldPoint& start, FieldPoint* out) {
    const double sigma = lorenz_settings.sigma, b = lorenz_settings.b, r = lorenz_settings.r;
    const double dt = field.deltat;
    double x = start[0], y = start[1], z = start[2];
    for (int k = 0;; ++k) {
        *out++ = {x, y, z};
        if (k == field.npoints) break;
        // Only one state in 20 is stored: a deltat of 0.001 puts 0.02 time units between
        // neighbouring points while keeping the integration step small.
        for (int e = 0; e < 20; ++e) {
            // All three new values are computed from the old x, y and z, so none may be assigned
            // before the last is ready.
            const double nx = x + dt * sigma * (y - x);
            const double ny = y + dt * (x * (r - z) - y);
            const double nz = z + dt * (x * y - b * z);
            x = nx;
            y = ny;
            z = nz;
        }
    }
}

// The square [-10, 10]^2 stands for the torus of angles (momentum p from x,
// angle theta from y), each shifted by its offset.
void trace_standard_map(const FieldPoint& start, FieldPoint* out, double K, double height) {
    const double two_pi = 2 * M_PI;
    // Takes -10 to 0 and 0 to pi; 10 reaches a full turn and wraps to 0 when the offset is zero.
    double p = fmod_positive((start[0] + 10) * M_PI / 10 + field.poff, two_pi);
    double theta = fmod_positive((start[1] + 10) * M_PI / 10 + field.toff, two_pi);
    *out++ = {start[0], start[1], height};
    for (int k = 0; k < field.npoints; ++k) {
        // theta is advanced with the p just updated, so these two lines cannot change places.
        p = fmod_positive(p + K * std::sin(theta), two_pi);
        theta = fmod_positive(theta + p, two_pi);
        // Undoes the offset and the scaling, so p = pi with no offset gives x = 0. The extra turn
        // keeps the argument from going negative for offsets up to a full turn.
        const double x = fmod_positive(p + two_pi - field.poff, two_pi) * 10 / M_PI - 10;
        const double y = fmod_positive(theta + two_pi - field.toff, two_pi) * 10 / M_PI - 10;
        *out++ = {x, y, height};
    }
}

void trace_one(const FieldPoint& start, FieldPoint* out) {
    switch (field.type) {
        case kFieldMagnetic: trace_magnetic(start, out); break;
        case kFieldLorenz: trace_lorenz(start, out); break;
        case kFieldStandardMap: trace_standard_map(start, out, field.K, 0); break;
        // The start's height chooses K, so each layer shows a different map: z = -10 gives 0.6, z
        // = 0 gives 1.3 and z = 10 gives 2.0.
        default: trace_standard_map(start, out, 1.3 + 0.07 * start[2], start[2]); break;
    }
}

// Runs work(i) for i = 0 .. count - 1 on every processor. A thread that
// cannot be started leaves its share to the others.
template <class Work>
void run_on_all_processors(int count, Work work) {
    // hardware_concurrency may return 0 when the number is unknown; at least one is assumed.
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = std::min(processors, count);
    std::atomic<int> next{0};
    auto worker = [&] {
        // The shared counter hands out each index once, so quick threads take more work. Relaxed
        // order is enough because it only claims indices; the joins make the results visible to
        // the caller.
        for (int i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) work(i);
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works as well. With a count of 0 no thread is made
    // and worker returns at once.
    for (int t = 1; t < threads; ++t) {
        try {
            pool.emplace_back(worker);
        } catch (const std::system_error&) {
            break;
        }
    }
    worker();
    // The threads use next and work by reference, so they must all end before this function
    // returns.
    for (std::thread& t : pool) t.join();
}

}  // namespace

void field_trace() {
    FieldTrace& t = field.trace;
    field.points_drawn = field.lines_drawn = 0;
    gather_starts(t.starts);
    const bool magnetic = field.type == kFieldMagnetic;
    if (magnetic) gather_cylinders();
    t.strips = magnetic ? 2 : 1;
    t.strip_points = field.npoints + 1;
    t.dots = field.type == kFieldStandardMap || field.type == kField3dStandardMap;
    // Points per start: magnetic with npoints = 432 needs 2 * 433 = 866. The cast makes the
    // product size_t before it can overflow an int.
    const size_t per_start = static_cast<size_t>(t.strips) * t.strip_points;
    const int count = static_cast<int>(t.starts.size());
    try {
        t.points.resize(per_start * t.starts.size());
    } catch (const std::bad_alloc&) {
        complainf_int("!can't get memory for %d field lines", count);
        // Both arrays are emptied together, so field_draw finds no starts and draws nothing.
        t.starts.clear();
        t.points.clear();
        return;
    }
    // The array already has its full size and the slices do not overlap, so the threads can write
    // without locking.
    run_on_all_processors(count, [&](int s) { trace_one(t.starts[s], &t.points[per_start * s]); });
    if (magnetic) {
        field.lines_drawn = count;
        // Counts steps, not stored points: 81 starts of 432 steps make 69984. For the other types
        // both counters stay at zero.
        field.points_drawn = 2 * field.npoints * count;
    }
}

void field_draw() {
    // Without a ready GL context the trace is still made and can still be saved; only the GL calls
    // are skipped.
    const bool gl = sink_state.gl_ready;
    if (gl) {
        glDisable(GL_LIGHTING);
        gl_colour_packed(specials.colF);
    }
    SafeFile save;
    bool saving = false;
    if (params.Debug == 8888) {
        printf("opening file for saving!\n");
        fflush(stdout);
        saving = save.open_path("f");
    }
    field_trace();
    const FieldTrace& t = field.trace;
    const bool magnetic = field.type == kFieldMagnetic;
    const FieldPoint* p = t.points.data();
    // p is never reset: it runs on through starts and strips in the order in which field_trace
    // laid them out.
    for (size_t s = 0; s < t.starts.size(); ++s)
        for (int strip = 0; strip < t.strips; ++strip) {
            if (gl) glBegin(t.dots ? GL_POINTS : GL_LINE_STRIP);
            for (int k = 0; k < t.strip_points; ++k, ++p) {
                if (gl) glVertex3d((*p)[0], (*p)[1], (*p)[2]);
                if (saving && magnetic) fprintf(save.stream(), "%f %f %f\n", (*p)[0], (*p)[1], (*p)[2]);
            }
            if (gl) glEnd();
            // A blank line separates the strips in the saved file.
            if (saving && magnetic) fputs("\n", save.stream());
        }
    if (params.Debug == 8888) {
        printf("closing file!\n");
        fflush(stdout);
        if (saving) save.finish(true);
        // Resetting Debug limits the saving to a single draw.
        params.Debug = 0;
    }
    // start is both the switch and the size of the red markers at the starting points; the default
    // of 0 shows none.
    if (field.start > 0.5 && gl) {
        glPushAttrib(GL_POINT_BIT | GL_CURRENT_BIT);
        gl_point_size(field.start);
        glColor3d(1, 0, 0);
        glBegin(GL_POINTS);
        for (const FieldPoint& s : t.starts) glVertex3d(s[0], s[1], s[2]);
        glEnd();
        glPopAttrib();
    }
    if (gl) glEnable(GL_LIGHTING);
}
