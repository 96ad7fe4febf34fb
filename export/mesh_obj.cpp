/*
 * Exports the knot's tubes as one polygon mesh, either as an OBJ file with an optional material
 * library or as a plain text form. `collect_tubes` points the tube builder's sinks at the hooks
 * here, which store points ring by ring in `mesh_export`; side faces are not stored but worked out
 * later from ring size, quad count and offset. `export_obj` then scales and turns the points,
 * prints them all, and follows with each component's caps and sides through the buffering
 * `MeshText`. The options in `export_settings` stay in force from one command to the next.
 */
#include "export/mesh_obj.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/fixed_text.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "render/mesh_tube.h"

ExportSettings export_settings;
MeshExportState mesh_export;

namespace {

ExportSettings& settings = export_settings;
MeshExportState& m = mesh_export;

const char* const kUpLetters[3] = {"x", "y", "z"};

struct LengthUnit {
    const char* name;
    int32_t code;
};
const LengthUnit kUnits[] = {{"none", 0}, {"m", 1}, {"cm", 2}, {"mm", 3}, {"ft", 4}, {"in", 5}};

// SUFFIX has to be given in lower case, as only the name's characters are lowered before
// comparing.
bool ends_with_nocase(const std::string& name, const char* suffix) {
    const size_t n = strlen(suffix);
    if (name.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
    return true;
}

std::string component_name(int k) {
    const char* name = arena.components[k].name;
    return name[0] ? std::string(name) : "YWcomp" + std::to_string(k);
}

// ---------------------------------------------------------------------------
// The builder's output slots.

void component_hook(const ComponentRecord& record) {
    // The builder passes no index, so this and the other hooks find their component through
    // `m.current`.
    const int k = m.current;
    ExportComponentInfo& info = m.components[k];
    info.nseg = tube_mesh.n;
    info.ncur = tube_mesh.ncur;
    info.twist = tube_mesh.twist;
    if (params.verbose >= 2) {
        if (record.name[0])
            message_printf("component `%s' (%d)\n", record.name, info.nseg);
        else
            message_printf("component %d (%d)\n", k, info.nseg);
    }
    m.quads = 0;
    // The component's block opens with room for its first ring, which the
    // builder hands over only once later points have come.
    m.block_start = m.vertices.size();
    m.ring_points = 0;
    m.vertices.resize(m.block_start + static_cast<size_t>(std::max(info.nseg, 0)));
}

// An open tube's first ring, handed over in place of its start cap.
void first_ring_hook(const std::vector<uint32_t>& triangles, const std::vector<TubePoint>& ring) {
    const size_t n = std::min(ring.size(), static_cast<size_t>(m.components[m.current].nseg));
    std::copy(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(n),
              m.vertices.begin() + static_cast<std::ptrdiff_t>(m.block_start));
    m.ring_points = n;
    // One triangulation, in positions within a ring, serves both ends in `write_caps`.
    m.caps[m.current] = triangles;
}

void begin_quad() {
    m.inside_quad = true;
    m.corners = 0;
}

// Keeps one point a quad, its fourth corner, which is point j of the quad's far ring. The block
// thus stays in ring order: a closed tube with 3 points a ring and 2 ring steps stores 3 + 6 = 9
// points.
void quad_vertex(const double* p) {
    if (!m.inside_quad) return;
    ++m.corners;
    // Corner 1 of quad j of the first ring step is point j of ring 0, which
    // a closed tube hands over no other way.
    if (m.corners == 1 && m.closed && m.quads < m.components[m.current].nseg)
        m.vertices[m.block_start + m.ring_points++] = {p[0], p[1], p[2]};
    if (m.corners == 4) m.vertices.push_back({p[0], p[1], p[2]});
}

void end_quad() {
    if (!m.inside_quad) return;
    ++m.quads;
    m.inside_quad = false;
}

// The builder's last ring of a closed tube lies where ring 0 lies, but
// turned about the tube by the twist and the frame's turn round the loop.
// The shift of ring 0 whose points lie nearest to it, so that the closing
// faces can join ring 0 itself and the tube closes without a seam.
int closing_shift(const std::array<double, 3>* points, size_t count, int nseg) {
    const size_t rings = nseg > 0 ? count / static_cast<size_t>(nseg) : 0;
    if (rings < 2) return 0;
    const std::array<double, 3>* last = points + (rings - 1) * static_cast<size_t>(nseg);
    int best = 0;
    double best_sum = -1;
    // Tries each rotation of ring 0 and sums the squared distances; on a tie the smaller shift
    // stays. If the last ring's point 0 lies on ring 0's point 1, and so on round, the sum is 0 at
    // shift 1.
    for (int shift = 0; shift < nseg; ++shift) {
        double sum = 0;
        for (int j = 0; j < nseg; ++j) {
            const std::array<double, 3>& p = points[(j + shift) % nseg];
            for (int i = 0; i < 3; ++i) sum += (last[j][i] - p[i]) * (last[j][i] - p[i]);
        }
        if (best_sum < 0 || sum < best_sum) best_sum = sum, best = shift;
    }
    return best;
}

// Runs the builder over every component into the collected lists.
void collect_tubes() {
    const int n = arena.component_count;
    m.vertices.clear();
    m.components.assign(n, {});
    m.offsets.assign(n, 0);
    m.quad_counts.assign(n, 0);
    m.caps.assign(n, {});
    // -1 marks an open tube; `write_faces` tests for it before joining the last step to ring 0.
    m.closing_shifts.assign(n, -1);
    // The builder's sinks are shared state, so they are saved here and put back after the last
    // component.
    const TubeSinks saved = tube_sinks;
    // No normal slot: the file holds none, and the builder then makes none.
    tube_set_sinks(component_hook, begin_quad, nullptr, nullptr, end_quad, quad_vertex, nullptr);
    tube_set_ring_hook(first_ring_hook);
    for (int k = 0; k < n; ++k) {
        const ComponentRecord& r = arena.components[k];
        ExportComponentInfo& info = m.components[k];
        info.name = component_name(k);
        info.closed = r.closed ? 1 : 0;
        info.beads = r.last - r.first + 1;
        // Has to be set before `draw_tube`, because the hooks run inside that call and fill in
        // this entry, `nseg` included.
        m.current = k;
        m.closed = r.closed != 0;
        m.quads = 0;
        m.inside_quad = false;
        // A hidden component, which the builder skips, adds no vertices.
        m.block_start = m.vertices.size();
        m.ring_points = 0;
        draw_tube(r);
        // Room left for a first ring that never came (a tube too thin for
        // one) is given up.
        const size_t room =
            std::min(static_cast<size_t>(std::max(info.nseg, 0)), m.vertices.size() - m.block_start);
        // Erased before the shift is computed and the next block starts, as both count on a block
        // holding nothing but real points. With 6 reserved and none filled, all 6 go.
        if (m.ring_points < room)
            m.vertices.erase(m.vertices.begin() + static_cast<std::ptrdiff_t>(m.block_start + m.ring_points),
                             m.vertices.begin() + static_cast<std::ptrdiff_t>(m.block_start + room));
        if (m.closed)
            m.closing_shifts[k] =
                closing_shift(m.vertices.data() + m.block_start, m.vertices.size() - m.block_start, info.nseg);
        m.offsets[k] = static_cast<int>(m.block_start);
        m.quad_counts[k] = m.quads;
        // A full ring step gives `nseg` quads, and `write_faces` finds ring and position by
        // dividing by `nseg`, which holds only for whole steps.
        if (info.nseg > 0 && m.quads % info.nseg != 0)
            complainf_int2("!quadKount of %d is not a multiple of nseg (%d)", m.quads, info.nseg);
        else if (params.verbose >= 2)
            message_printf("quadKount (%d) is a multiple of nseg (%d)\n", m.quads, info.nseg);
    }
    tube_sinks = saved;
}

// The knot's size across, and so the scale of a sized export; false after
// reporting a knot too small to size.
bool export_scale(double* scale) {
    *scale = 1;
    if (settings.size_unit == 0) return true;
    // The scale maps the knot's diameter to the wanted size: radius 5 and size 20 give 2. The unit
    // does not enter, so 20 cm and 20 mm produce the same numbers.
    const double d = 2 * knot_radius();
    if (d <= 0) {
        complainf_double("!bad size of %f, aborting export", d);
        return false;
    }
    *scale = settings.size / d;
    return true;
}

void write_caps(MeshText& out, int k, int base) {
    // Ring 0 has `nseg` points and each quad added one more, so the last ring starts at `q`. With
    // 6 points a ring and 10 steps, q is 60 and the last ring is 60 to 65.
    const int o = m.offsets[k], q = m.quad_counts[k], nseg = m.components[k].nseg;
    const std::vector<uint32_t>& caps = m.caps[k];
    const int b = base + o;
    if (caps.empty()) {
        std::vector<int> ring(static_cast<size_t>(std::max(nseg, 0)));
        // The start ring runs backwards, 3 2 1 0 for four points, so that the two caps face
        // opposite ways along the tube.
        for (int p = 0; p < nseg; ++p) ring[p] = b + nseg - 1 - p;
        out.face(ring.data(), nseg);
        for (int p = 0; p < nseg; ++p) ring[p] = b + q + p;
        out.face(ring.data(), nseg);
        return;
    }
    const size_t whole = caps.size() / 3 * 3;
    for (size_t i = 0; i < whole; i += 3) {
        const int f[3] = {b + q + static_cast<int>(caps[i]), b + q + static_cast<int>(caps[i + 1]),
                          b + q + static_cast<int>(caps[i + 2])};
        out.face(f, 3);
    }
    // Reading the same list from its end reverses each triangle, so 0 1 2 at the far end becomes 2
    // 1 0 at the start.
    for (size_t i = whole; i >= 3; i -= 3) {
        const int f[3] = {b + static_cast<int>(caps[i - 1]), b + static_cast<int>(caps[i - 2]),
                          b + static_cast<int>(caps[i - 3])};
        out.face(f, 3);
    }
}

void write_faces(MeshText& out, int k, int base) {
    const int nseg = m.components[k].nseg, quads = m.quad_counts[k];
    if (nseg < 1) return;
    const int b = base + m.offsets[k];
    // The bounds of the whole point list, not this component's; a face that goes beyond them is
    // left out below.
    const int lowest = base, highest = static_cast<int>(m.vertices.size()) - 1 + base;
    // A closed tube's last ring step ends on ring 0 (its own last ring,
    // turned against ring 0, is left unused).
    const int shift = m.closing_shifts[k], last_step = quads / nseg - 1;
    for (int i = 0; i < quads; ++i) {
        const int r = i / nseg, j = i % nseg, j1 = (j + 1) % nseg;
        // Two neighbours on ring r, then the same two on the next ring in reverse, so the outline
        // does not cross itself. With 4 points a ring, quad 5 has r = 1 and j = 1 and uses 5 6 10
        // 9 past `b`.
        int f[4] = {b + r * nseg + j, b + r * nseg + j1, b + (r + 1) * nseg + j1, b + (r + 1) * nseg + j};
        if (shift >= 0 && r == last_step) {
            // With 4 points a ring and shift 1, j = 3 ends on points 1 and 0 of ring 0.
            f[2] = b + (j1 + shift) % nseg;
            f[3] = b + (j + shift) % nseg;
        }
        bool valid = true;
        for (int index : f) valid = valid && index >= lowest && index <= highest;
        if (valid) out.face(f, 4);
    }
}

// ---------------------------------------------------------------------------
// The command.

void export_command(COMMAND_ARGS) {
    int i = 1;
    for (; i <= nargs && words[i][0] == '-'; ++i) {
        const char* w = words[i];
        if (strcmp(w, "-size") == 0) {
            if (i + 1 > nargs) {
                complain("!expecting a size value");
                return;
            }
            export_set_size(words[++i]);
        } else if (strcmp(w, "-xup") == 0) {
            settings.up_axis = 0;
        } else if (strcmp(w, "-yup") == 0) {
            settings.up_axis = 1;
        } else if (strcmp(w, "-zup") == 0) {
            settings.up_axis = 2;
        } else if (strcmp(w, "-mat") == 0) {
            settings.material = true;
        } else if (strcmp(w, "-nomat") == 0) {
            settings.material = false;
        }
    }
    if (nargs - i + 1 != 1) {
        message_out("Usage: export [options] FILENAME\n");
        return;
    }
    export_to_file(words[i]);
}

void slout_command(COMMAND_ARGS) {}

}  // namespace

void MeshText::printf(const char* format, ...) {
    // Buffered points and faces must reach the output first, or this text would overtake them.
    flush();
    va_list args;
    va_start(args, format);
    if (file_) {
        vfprintf(file_, format, args);
    } else if (text_) {
        char line[512];
        va_list copy;
        // The first `vsnprintf` uses up ARGS, so a line of 512 characters or more needs a second
        // list for the retry.
        va_copy(copy, args);
        const int n = vsnprintf(line, sizeof line, format, args);
        if (n >= 0 && static_cast<size_t>(n) < sizeof line) {
            text_->append(line, static_cast<size_t>(n));
        } else if (n >= 0) {
            std::string long_line(static_cast<size_t>(n) + 1, '\0');
            vsnprintf(long_line.data(), long_line.size(), format, copy);
            text_->append(long_line.data(), static_cast<size_t>(n));
        }
        va_end(copy);
    }
    va_end(args);
}

// Returns space for N bytes, flushing when the rest of the buffer is too short; N may not exceed
// the 65536-byte buffer. The pointer is good only until the next call of `room` or `flush`, and
// callers pass the end of their text to `kept`.
char* MeshText::room(size_t n) {
    if (buffer_.empty()) buffer_.resize(size_t{1} << 16);
    if (used_ + n > buffer_.size()) flush();
    return buffer_.data() + used_;
}

void MeshText::flush() {
    if (used_ == 0) return;
    if (file_)
        fwrite_unlocked(buffer_.data(), 1, used_, file_);
    else if (text_)
        text_->append(buffer_.data(), used_);
    used_ = 0;
}

void MeshText::point(const char* prefix, double x, double y, double z) {
    char* at = room(8 + 3 * kFixedTextMost);
    for (const char* c = prefix; *c; ++c) *at++ = *c;
    const double values[3] = {x, y, z};
    at = put_fixed6_row(at, values, 3);
    *at++ = '\n';
    kept(at);
}

void MeshText::face(const int* indices, int count) {
    // A quad or a triangle in one piece; a long cap face a number at a time.
    constexpr int kInOnePiece = 16;
    if (count > 0 && count <= kInOnePiece) {
        // Twelve bytes a number: up to eleven for a 32-bit integer with its sign, and one for the
        // space.
        char* at = room(8 + 12 * kInOnePiece);
        memcpy(at, "f ", 2);
        at = put_decimal_row(at + 2, indices, count);
        *at++ = '\n';
        kept(at);
        return;
    }
    char* at = room(1);
    *at++ = 'f';
    kept(at);
    for (int i = 0; i < count; ++i) {
        at = room(24);
        *at++ = ' ';
        kept(put_decimal(at, indices[i]));
    }
    at = room(1);
    *at++ = '\n';
    kept(at);
}

bool export_set_size(const char* word) {
    if (strcmp(word, "none") == 0) {
        settings.size_unit = 0;
        message_out("not sizing at export\n");
        return true;
    }
    // Splits the word after its leading digits and dots: `25.5cm` becomes 25.5 and `cm`.
    const size_t number = strspn(word, "0123456789.");
    if (word[number] == '\0') {
        complain("!need to specify length unit: m cm mm ft in");
        return false;
    }
    const char* unit = word + number;
    for (const LengthUnit& u : kUnits) {
        if (u.code == 0 || strcmp(unit, u.name) != 0) continue;
        const double size = strtod(std::string(word, number).c_str(), nullptr);
        // A unit without a number before it, or a size of nothing, would
        // shrink the knot to a point.
        if (number == 0 || !(size > 0)) {
            complain("!expecting a size value");
            return false;
        }
        // Stored only after the checks, so a refused word leaves the earlier size in force.
        settings.size_unit = u.code;
        settings.size = size;
        message_printf("exporting at size %f %s (%d)\n", size, u.name, u.code);
        return true;
    }
    complainf("!invalid unit `%s', use one of: m cm mm ft in", unit);
    return false;
}

bool export_obj(MeshText& out, MeshText* mtl, bool text_form) {
    if (arena.component_count == 0) {
        message_out("nothing to export\n");
        return true;
    }
    double scale;
    if (!export_scale(&scale)) return false;
    // OBJ counts vertices from 1, the text form from 0.
    m.index_base = text_form ? 0 : 1;
    collect_tubes();
    const bool materials = !text_form && mtl;
    out.printf("# %s\n", arena.knot_name && !arena.knot_name->empty()
                             ? std::string(*arena.knot_name).c_str()
                             : "knot");
    out.printf("# up direction is %s\n", kUpLetters[settings.up_axis]);
    if (materials) out.printf("mtllib %s\n", settings.mtl_name.c_str());
    if (text_form) out.printf("%d\n", static_cast<int>(m.vertices.size()));
    // The knot's z axis becomes the file's up axis.
    static const int kOrder[3][3] = {{2, 0, 1}, {1, 2, 0}, {0, 1, 2}};
    // Each row is a cyclic shift of the axes, so the knot is turned and not mirrored. With y up,
    // the point (1, 2, 3) is written as 2 3 1, its z in second place.
    const int* order = kOrder[settings.up_axis];
    for (const auto& v : m.vertices)
        out.point(text_form ? "" : "v ", scale * v[order[0]], scale * v[order[1]], scale * v[order[2]]);
    for (int k = 0; k < arena.component_count; ++k) {
        const ExportComponentInfo& info = m.components[k];
        out.printf("# component nseg = %d, ncur = %d, twist = %f, nbeads = %d, closed = %d\n", info.nseg,
                   info.ncur, info.twist, info.beads, info.closed);
        if (!text_form) {
            out.printf("g %s\n", info.name.c_str());
            if (materials) {
                const double* rgb = arena.components[k].rgb;
                out.printf("usemtl mat%d\n", k);
                mtl->printf("newmtl mat%d\nKd %f %f %f\n", k, rgb[0], rgb[1], rgb[2]);
                mtl->printf("Ks 0.3 0.3 0.3\n");
                mtl->printf("Ns 11.0\n");
                mtl->printf("\n");
            }
        }
        const bool has_points = info.nseg > 0 && m.quad_counts[k] > 0;
        if (!info.closed && has_points) write_caps(out, k, m.index_base);
        write_faces(out, k, m.index_base);
    }
    // The caller closes the stream or uses the string next, so nothing may stay in the buffer.
    out.flush();
    if (mtl) mtl->flush();
    return true;
}

std::string export_obj_text() {
    std::string text;
    MeshText out(&text);
    if (!export_obj(out, nullptr, true)) return "";
    return text;
}

void export_to_file(const char* filename) {
    // The export's own reports are seen even under `silent`.
    struct SilentOff {
        // Initialised before the constructor's body clears `silent`; the destructor restores it on
        // each return path.
        int32_t saved = params.silent;
        SilentOff() { params.silent = 0; }
        ~SilentOff() { params.silent = saved; }
    } silent_off;
    std::string obj_name = filename;
    if (!ends_with_nocase(obj_name, ".obj")) obj_name += ".obj";
    // The size is checked before any file is opened, so that a knot that
    // cannot be sized leaves the files as they were.
    double scale;
    if (arena.component_count > 0 && !export_scale(&scale)) return;
    SafeFile mtl, obj;
    if (settings.material) {
        // Built from the word as typed: `trefoil` gives `trefoil.mtl`, and `trefoil.obj` gives
        // `trefoil.obj.mtl`. `export_obj` prints this name in the `mtllib` line, so it must be set
        // first.
        settings.mtl_name = filename;
        if (!ends_with_nocase(settings.mtl_name, ".mtl")) settings.mtl_name += ".mtl";
        if (!mtl.open_path(settings.mtl_name, false, false, "!can't open file `%s' for write\n")) return;
    }
    if (!obj.open_path(obj_name, false, false, "!can't open file `%s' for write\n")) return;
    MeshText out(obj.stream()), library(mtl.stream());
    if (!export_obj(out, settings.material ? &library : nullptr, false)) return;
    bool written = obj.finish(true);
    // `finish` stands on the left so that it runs for the library even when the OBJ file failed.
    if (settings.material) written = mtl.finish(true) && written;
    if (!written) return;
    message_printf("OBJ exported to file `%s'\n", obj_name.c_str());
    execute_line(std::string("echo -f"));
}

void register_export_commands() {
    register_command("export", export_command, kEffectWritesFiles);
    register_command("slout", slout_command);
}
