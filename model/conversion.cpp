// Capture of the arena into a stored knot and installation back.
#include <climits>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "model/arena.h"
#include "model/knot.h"
#include "model/meta.h"
#include "model/object_file.h"

namespace {

// What one filament becomes in the arena: one bead per edge, plus the end
// bead of an open filament. A filament without edges has no edge to take
// positions from; it becomes a single bead at its first vertex, or nothing
// when it has no vertex either.
int64_t filament_bead_count(const Filament& f) {
    // The sum is 64-bit so that install can compare it with the int32 limit before narrowing. Five
    // edges give 5 beads when closed and 6 when open.
    if (f.edges.empty()) return f.vertices.empty() ? 0 : 1;
    return static_cast<int64_t>(f.edges.size()) + (f.closed ? 0 : 1);
}

// Raises bead_count with each bead, which is what lets install read a component's first and last
// bead from the count. The caller must have reserved the room.
void put_bead(const double* position) {
    double* p = arena.bead_pos[arena.bead_count++];
    for (int k = 0; k < 3; ++k) p[k] = position[k];
}

}  // namespace

int64_t Knot::install_bead_count() const {
    int64_t n = 0;
    for (const Filament& f : filaments) n += filament_bead_count(f);
    return n;
}

// Filaments that yield no bead are not counted, matching the ones install skips.
int64_t Knot::install_component_count() const {
    int64_t n = 0;
    for (const Filament& f : filaments) n += filament_bead_count(f) > 0 ? 1 : 0;
    return n;
}

// Appends one filament per component and does not clear the filaments already there. Each vertex
// takes its bead number as index, which for_each_edge_pair relies on to recognise neighbouring
// edges.
void Knot::capture_arena() {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        Filament f;
        for (int b = r.first; b <= r.last; ++b) {
            Vertex v(arena.bead_pos[b]);
            v.index = static_cast<uint32_t>(b);
            f.vertices.push_back(v);
        }
        for (int k = 0; k < 3; ++k) f.colour[k] = r.rgb[k];
        f.closed = r.closed ? 1u : 0u;
        f.component = r;
        const size_t n = f.vertices.size();
        // A closed component has an extra edge from its last bead back to its first, reached
        // through the modulo below: 4 beads give 4 edges when closed and 3 when open.
        const size_t m = n == 0 ? 0 : r.closed ? n : n - 1;
        for (size_t k = 0; k < m; ++k) f.edges.push_back(Edge(f.vertices[k], f.vertices[(k + 1) % n]));
        filaments.push_back(std::move(f));
    }
    // Name and meta are taken over only when the arena has them; otherwise the knot keeps its own.
    if (arena.knot_name) name = *arena.knot_name;
    if (!current_meta.empty()) meta = current_meta;
}

bool Knot::install_arena() const { return install(false); }

bool Knot::install_new_knot() const { return install(true); }

// The arena is checked (and grown) before anything is written, so a knot
// that cannot be held leaves the live knot as it was.
bool Knot::install(bool new_knot) const {
    const int64_t beads = install_bead_count();
    const int64_t components = install_component_count();
    // These limits must be tested on the 64-bit counts, before the casts to int32_t in the
    // arena_reserve call could wrap.
    if (beads > INT32_MAX - 5) {
        complainf_int("!too many beads (%d)", INT32_MAX);
        return false;
    }
    if (components > INT32_MAX - 4) {
        complain("!too many components");
        return false;
    }
    if (!arena_reserve(static_cast<int32_t>(beads), static_cast<int32_t>(components))) return false;

    // Remembered before the reset, because forget_component_marks needs the old count to know
    // which slots have fallen empty.
    const int previous_count = arena.component_count;
    arena.component_count = 0;
    arena.bead_count = 0;
    for (const Filament& f : filaments) {
        if (filament_bead_count(f) == 0) continue;
        const int i = arena.component_count;
        ComponentRecord& r = arena.components[i];
        // A filament that carries a component record brings its settings along. Without one, a new
        // knot starts from a default record, while install_arena leaves the slot's present
        // settings in place.
        if (f.component)
            copy_component_settings(r, *f.component);
        else if (new_knot)
            copy_component_settings(r, ComponentRecord());
        // Closedness and colour come from the filament and override the copied record. A piece
        // made by cut_marked still carries the record of the component it was cut from, which may
        // say closed.
        r.closed = f.closed ? 1 : 0;
        for (int k = 0; k < 3; ++k) r.rgb[k] = f.colour[k];
        r.first = arena.bead_count;
        if (f.edges.empty()) {
            put_bead(f.vertices.front().position);
        } else {
            // Each edge contributes only its start, since its end is the start of the next one. A
            // closed filament's last edge ends at the first bead, so only an open one needs its
            // final end added.
            for (const Edge& e : f.edges) put_bead(e.first.position);
            if (!f.closed) put_bead(f.edges.back().second.position);
        }
        r.last = arena.bead_count - 1;
        relink_component(i);
        // The count goes up only once the record's range, flags and links are complete.
        arena.component_count = i + 1;
    }
    // Slots the knot no longer fills hold no component, as after deleting all.
    forget_component_marks(arena.component_count, previous_count);
    // An unnamed knot clears the arena's name only when installed as a new knot; install_arena
    // then leaves the old name standing.
    if (!name.empty())
        arena.knot_name = name;
    else if (new_knot)
        arena.knot_name.reset();
    // The parameters mirror the arena's counts, so they have to follow the rebuilt arena.
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
    for (const auto& [key, value] : attributes) meta_set(current_meta, key, value);
    if (flags & 1) params.scmode = 4;
    if (!meta.empty()) current_meta = meta;
    params.dirty = 1;
    return true;
}

// A closed filament of 12 edges and an open one of 5 give "12c:5o". The text stops with "..."
// after the ninth entry, even when there are exactly nine, so equal strings do not prove equal
// knots.
std::string Knot::config_string() const {
    std::string text;
    int entries = 0;
    for (const Filament& f : filaments) {
        if (entries > 0) text += ":";
        text += std::to_string(f.edges.size()) + (f.closed ? "c" : "o");
        if (++entries == 9) {
            text += "...";
            break;
        }
    }
    return text;
}

std::string Knot::describe() const {
    std::string text = name + ": number of filaments is " + std::to_string(filaments.size()) + "\n";
    for (const Filament& f : filaments) {
        const size_t n = f.edges.size();
        text += f.name + "(" + std::to_string(f.index) + "): " + std::to_string(n) + " edge" +
                (n == 1 ? "" : "s") + (f.closed ? ", closed" : ", open");
        if (n > 0) {
            const Edge& last = f.edges.back();
            text += ", vertices from " + std::to_string(f.edges.front().first.index) + " to " +
                    std::to_string(f.closed ? last.first.index : last.second.index);
        } else if (!f.vertices.empty()) {
            text += ", vertices from " + std::to_string(f.vertices.front().index) + " to " +
                    std::to_string(f.vertices.back().index);
        }
        text += "\n";
    }
    return text;
}

void Knot::combine_copy(const Knot& other) {
    for (const Filament& f : other.filaments) {
        filaments.push_back(f);
        filaments.back().name += " (copy)";
    }
    // The copies arrive with the numbers of their originals, so the whole knot is renumbered.
    number_vertices();
}

bool Knot::interpolate(const Knot& a, const Knot& b, double p) {
    const std::string ca = a.config_string(), cb = b.config_string(), ck = config_string();
    // The strings cover at most nine filaments, so the counts and then each filament's edge count
    // and closedness are compared as well. The sizes must agree before the loop may index a and b
    // by i.
    bool matched = ca == cb && ck == ca && a.filaments.size() == filaments.size() &&
                   b.filaments.size() == filaments.size();
    for (size_t i = 0; matched && i < filaments.size(); ++i) {
        const Filament &f = filaments[i], &fa = a.filaments[i], &fb = b.filaments[i];
        matched = f.edges.size() == fa.edges.size() && f.edges.size() == fb.edges.size() &&
                  (f.closed != 0) == (fa.closed != 0) && (f.closed != 0) == (fb.closed != 0);
    }
    if (!matched) {
        message_out("mismatched configurations: " + ca + " " + cb + " " + ck + "\n");
        return false;
    }
    // A p outside 0 to 1 is only reported in debug mode, not clamped.
    if (params.Debug && (p < 0 || p > 1)) message_printf_double("p = %.3f\n", p);
    auto lerp = [p](double* out, const double* x, const double* y) { vec3_lerp(out, x, y, p); };
    for (size_t i = 0; i < filaments.size(); ++i) {
        Filament& f = filaments[i];
        const Filament &fa = a.filaments[i], &fb = b.filaments[i];
        // Writes the start of each edge and the final end of an open filament, the same positions
        // that install puts into the arena. Nothing is written when the configurations differ.
        for (size_t e = 0; e < f.edges.size(); ++e)
            lerp(f.edges[e].first.position, fa.edges[e].first.position, fb.edges[e].first.position);
        if (!f.closed && !f.edges.empty())
            lerp(f.edges.back().second.position, fa.edges.back().second.position,
                 fb.edges.back().second.position);
    }
    return true;
}

double Knot::distance_to(const Knot& other) const {
    // A mismatch answers 0 after the complaint, the same value as for knots that coincide.
    if (config_string() != other.config_string() || filaments.size() != other.filaments.size()) {
        complain("!other knot must have the same filament configuration");
        return 0;
    }
    double total = 0;
    for (size_t i = 0; i < filaments.size(); ++i) total += filaments[i].distance_to(other.filaments[i]);
    return total;
}

bool Knot::read_file(FILE* stream, BKnot& builder) { return read_native_knot_object(stream, builder); }

bool Knot::write_file(FILE* stream, const Knot& knot, int format) {
    return write_native_knot_object(stream, knot, format);
}
