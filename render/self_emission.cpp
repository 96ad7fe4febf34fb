// Built with -O3 and without fused multiply-adds (see CMakeLists.txt): the
// tile loop vectorises, and each term rounds as the plain loop's does, so
// the two differ only in the order the terms are added.
#include "render/self_emission.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

#include "core/messages.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "render/geometry_sink.h"

SelfEmissionSettings self_emission;

namespace {

constexpr int kTile = 512;             // beads per tile of the sum
constexpr size_t kBatch = 64;          // quads coloured together
constexpr long kThreadedPairs = 1 << 20;   // below this, threads cost more than they save

// The lights: every bead of a component with first <= last, with `value`
// times its component's colour, in component and bead order.
struct Lights {
    std::vector<double> x, y, z, r, g, b;
    int count = 0;
    bool valid = false;
};
Lights lights;

struct PendingQuad {
    double normal[4][3];
    double corner[4][3];
    int component;
};
std::vector<PendingQuad> pending;
bool lighting_switched_off = false;   // by this pass's quads

void component_colour(int c, double* rgb) {
    if (c >= 0 && c < arena.component_count) {
        for (int i = 0; i < 3; ++i) rgb[i] = arena.components[c].rgb[i];
    } else {
        rgb[0] = rgb[1] = rgb[2] = 0;
    }
}

// The light of beads j0 .. j1 - 1 at P with normal N, into SUM. Built for
// AVX2 as well, which is taken where the processor has it: a processor
// always runs the same build, so its colours do not depend on the number
// of threads; the two builds' sums differ in their last bits only.
__attribute__((target_clones("avx2", "default"))) void tile_light(int j0, int j1, const double* n, const double* p, double* sum) {
    const double* __restrict X = lights.x.data();
    const double* __restrict Y = lights.y.data();
    const double* __restrict Z = lights.z.data();
    const double* __restrict R = lights.r.data();
    const double* __restrict G = lights.g.data();
    const double* __restrict B = lights.b.data();
    const double half_linear = 0.5 * self_emission.linear, quadratic = self_emission.quadratic;
    const double px = p[0], py = p[1], pz = p[2], nx = n[0], ny = n[1], nz = n[2];
    double sr = 0, sg = 0, sb = 0;
#pragma omp simd reduction(+ : sr, sg, sb)
    for (int j = j0; j < j1; ++j) {
        const double dx = X[j] - px, dy = Y[j] - py, dz = Z[j] - pz;
        const double s = dx * nx + dy * ny + dz * nz;
        // (s / l) (linear / 2l + quadratic / l^2) with one division: the
        // terms differ from the plain loop's in their last bits only. Both
        // arms are computed; a bead at the vertex gives infinities, which
        // the choice drops.
        const double inverse = 1.0 / std::sqrt(dx * dx + dy * dy + dz * dz);
        const double w = s > 0 ? s * inverse * inverse * (half_linear + quadratic * inverse) : 0.0;
        sr += w * R[j];
        sg += w * G[j];
        sb += w * B[j];
    }
    sum[0] = sr;
    sum[1] = sg;
    sum[2] = sb;
}

void finish_colour(int component, double* rgb) {
    double own[3];
    component_colour(component, own);
    for (int i = 0; i < 3; ++i) {
        rgb[i] += self_emission.ambient * own[i];
        if (self_emission.clamp && rgb[i] > 1) rgb[i] = 1;
    }
}

int thread_count(long pairs, int items) {
    int threads = self_emission.threads > 0 ? self_emission.threads
                                            : static_cast<int>(std::thread::hardware_concurrency());
    if (pairs < kThreadedPairs) threads = 1;
    return std::clamp(threads, 1, std::max(1, items));
}

void draw_pending() {
    if (pending.empty()) return;
    const int vertices = static_cast<int>(pending.size()) * 4;
    std::vector<std::array<double, 3>> normals(static_cast<size_t>(vertices)),
        points(normals.size()), colours(normals.size());
    std::vector<int> components(normals.size());
    for (size_t q = 0; q < pending.size(); ++q)
        for (int k = 0; k < 4; ++k) {
            size_t v = q * 4 + static_cast<size_t>(k);
            std::copy(pending[q].normal[k], pending[q].normal[k] + 3, normals[v].data());
            std::copy(pending[q].corner[k], pending[q].corner[k] + 3, points[v].data());
            components[v] = pending[q].component;
        }
    se_colour_vertices(vertices, reinterpret_cast<const double(*)[3]>(normals.data()),
                       reinterpret_cast<const double(*)[3]>(points.data()), components.data(),
                       reinterpret_cast<double(*)[3]>(colours.data()));
    if (sink_state.gl_ready) {
        for (size_t v = 0; v < colours.size(); v += 4) {
            glBegin(GL_POLYGON);
            for (size_t k = v; k < v + 4; ++k) {
                glNormal3dv(normals[k].data());
                glColor3dv(colours[k].data());
                glVertex3dv(points[k].data());
            }
            glEnd();
        }
    }
    pending.clear();
}

}  // namespace

void se_prepare_lights() {
    Lights& l = lights;
    for (auto* v : {&l.x, &l.y, &l.z, &l.r, &l.g, &l.b}) v->clear();
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        for (int b = rec.first; b <= rec.last; ++b) {
            l.x.push_back(arena.bead_pos[b][0]);
            l.y.push_back(arena.bead_pos[b][1]);
            l.z.push_back(arena.bead_pos[b][2]);
            l.r.push_back(params.value * rec.rgb[0]);
            l.g.push_back(params.value * rec.rgb[1]);
            l.b.push_back(params.value * rec.rgb[2]);
        }
    }
    l.count = static_cast<int>(l.x.size());
    l.valid = true;
}

void se_vertex_colour_plain(const double* n, const double* p, int component, double* rgb) {
    double own[3];
    component_colour(component, own);
    for (int i = 0; i < 3; ++i) rgb[i] = self_emission.ambient * own[i];
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        for (int b = rec.first; b <= rec.last; ++b) {
            double d[3], s = 0, l2 = 0;
            for (int i = 0; i < 3; ++i) {
                d[i] = arena.bead_pos[b][i] - p[i];
                s += d[i] * n[i];
                l2 += d[i] * d[i];
            }
            if (s <= 0) continue;
            double l = std::sqrt(l2);
            double w = (s / l) * (0.5 * self_emission.linear / l + self_emission.quadratic / (l * l));
            for (int i = 0; i < 3; ++i) rgb[i] += params.value * rec.rgb[i] * w;
        }
    }
    if (self_emission.clamp)
        for (int i = 0; i < 3; ++i) rgb[i] = std::min(rgb[i], 1.0);
}

void se_colour_vertices(int count, const double (*normals)[3], const double (*points)[3],
                        const int* components, double (*rgb)[3]) {
    if (!lights.valid) se_prepare_lights();
    const int tiles = std::max(1, (lights.count + kTile - 1) / kTile);
    const int items = count * tiles;
    // One partial sum per vertex and tile; the tiles of a vertex are added
    // in tile order below, whichever thread summed them.
    std::vector<double> partial(static_cast<size_t>(items) * 3, 0.0);
    auto run_item = [&](int item) {
        int v = item / tiles, t = item % tiles;
        int j0 = t * kTile, j1 = std::min(lights.count, j0 + kTile);
        tile_light(j0, j1, normals[v], points[v], &partial[static_cast<size_t>(item) * 3]);
    };
    int threads = thread_count(static_cast<long>(count) * lights.count, items);
    if (threads == 1) {
        for (int item = 0; item < items; ++item) run_item(item);
    } else {
        std::atomic<int> next{0};
        auto worker = [&] {
            for (;;) {
                const int first = next.fetch_add(16);
                if (first >= items) return;
                for (int item = first; item < std::min(items, first + 16); ++item) run_item(item);
            }
        };
        std::vector<std::thread> pool;
        try {
            for (int t = 1; t < threads; ++t) pool.emplace_back(worker);
        } catch (const std::exception&) {
            // Fewer threads than asked for: those that started share the rest.
        }
        worker();
        for (std::thread& t : pool) t.join();
    }
    for (int v = 0; v < count; ++v) {
        double sum[3] = {0, 0, 0};
        for (int t = 0; t < tiles; ++t)
            for (int i = 0; i < 3; ++i) sum[i] += partial[(static_cast<size_t>(v) * tiles + t) * 3 + i];
        for (int i = 0; i < 3; ++i) rgb[v][i] = sum[i];
        finish_colour(components ? components[v] : 0, rgb[v]);
    }
}

void se_end_quad() {
    if (!lights.valid) se_prepare_lights();
    if (params.par_Npoly == 0 && sink_state.gl_ready) {
        glDisable(GL_LIGHTING);
        lighting_switched_off = true;
    }
    PendingQuad q;
    std::copy(&quad.normal[0][0], &quad.normal[0][0] + 12, &q.normal[0][0]);
    std::copy(&quad.corner[0][0], &quad.corner[0][0] + 12, &q.corner[0][0]);
    q.component = quad.component;
    pending.push_back(q);
    if (pending.size() >= kBatch) draw_pending();
}

void se_flush() {
    draw_pending();
    // The self-lit quads are drawn without lighting; what is drawn after
    // the pass, and the next draw function, are lit again.
    if (lighting_switched_off && sink_state.gl_ready) glEnable(GL_LIGHTING);
    lighting_switched_off = false;
    // The beads may move before the next pass.
    lights.valid = false;
}

void set_rendering_params(int clamp, int count, double linear, double quadratic, double ambient,
                          double maxdist) {
    SelfEmissionSettings& s = self_emission;
    if (count >= 1 && linear >= 0) s.linear = linear;
    if (count >= 2 && quadratic >= 0) s.quadratic = quadratic;
    if (count >= 3 && ambient >= 0) s.ambient = ambient;
    if (count >= 4) s.clamp = clamp;
    if (count >= 5) s.maxdist = std::fabs(maxdist);
    message_printf(
        "Rendering parameters set to:\nlinear = %f, quadratic = %f, ambient = %f,\nclamp = %d, "
        "maxdist = %.2f (not used)\n",
        s.linear, s.quadratic, s.ambient, s.clamp, s.maxdist);
}
