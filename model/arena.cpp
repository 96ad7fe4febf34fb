/*
 * Owns the storage of the live knot, grows it, and walks its beads and cylinders. The functions
 * work on the global arena: a component is an index range into parallel bead arrays, and
 * relink_component turns that range into cyclic prev/next links. last_cylinder_bead and the walks
 * built on it read those links, so a changed range has to be relinked before it is walked. Growth
 * either empties the arena after storing the knot (allocate_beads, allocate_components) or keeps
 * it (arena_reserve). After an edit, knot_changed resets derived state and copies the counts into
 * params.
 */
#include "model/arena.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "model/knot_memory.h"

Arena arena;
int dragged_bead = -1;

namespace {

// Bytes of the seven per-bead arrays: four 3-vectors, one double, two links.
constexpr int kBytesPerBead = 4 * 24 + 8 + 2 * 4;

// Zero bytes read as 0 and 0.0, so new bead arrays start at rest with no force. Returns null when
// memory runs out, which the callers test.
template <typename T>
T* zeroed(size_t count) {
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// A plain set of pointers with no destructor: copying it copies no beads, and memory goes only
// through release(). The same type therefore serves as a view of the arena's arrays and as the
// holder of new ones not yet installed.
struct BeadArrays {
    double (*pos)[3] = nullptr;
    double (*vel)[3] = nullptr;
    double (*force)[3] = nullptr;
    double (*prev_pos)[3] = nullptr;
    double* rmass = nullptr;
    int32_t* prev = nullptr;
    int32_t* next = nullptr;

    bool complete() const { return pos && vel && force && prev_pos && rmass && prev && next; }
    // Works on a partly filled set too, because free accepts null. The reset at the end makes a
    // second call harmless, but other copies of the set keep their stale pointers.
    void release() {
        std::free(pos);
        std::free(vel);
        std::free(force);
        std::free(prev_pos);
        std::free(rmass);
        std::free(prev);
        std::free(next);
        *this = BeadArrays();
    }
};

// All or nothing: when one of the seven allocations fails, the others are freed and the result is
// all null, so callers need only ask complete().
BeadArrays create_bead_arrays(size_t entries) {
    BeadArrays a;
    a.pos = zeroed<double[3]>(entries);
    a.vel = zeroed<double[3]>(entries);
    a.force = zeroed<double[3]>(entries);
    a.prev_pos = zeroed<double[3]>(entries);
    a.rmass = zeroed<double>(entries);
    a.prev = zeroed<int32_t>(entries);
    a.next = zeroed<int32_t>(entries);
    if (!a.complete()) a.release();
    return a;
}

BeadArrays current_bead_arrays() {
    BeadArrays a;
    a.pos = arena.bead_pos;
    a.vel = arena.bead_vel;
    a.force = arena.bead_force;
    a.prev_pos = arena.bead_prev_pos;
    a.rmass = arena.bead_rmass;
    a.prev = arena.bead_prev;
    a.next = arena.bead_next;
    return a;
}

// Overwrites the arena's pointers without freeing them, so the old arrays must be released, or
// held elsewhere, first.
void install_bead_arrays(const BeadArrays& a) {
    arena.bead_pos = a.pos;
    arena.bead_vel = a.vel;
    arena.bead_force = a.force;
    arena.bead_prev_pos = a.prev_pos;
    arena.bead_rmass = a.rmass;
    arena.bead_prev = a.prev;
    arena.bead_next = a.next;
}

// A table of `records` records with the defaults of a fresh component.
ComponentRecord* create_component_table(size_t records) {
    auto* table = zeroed<ComponentRecord>(records);
    // Zeroed memory is not a default record: cyl_radius would be 0 instead of 0.9, ncur 0 instead
    // of 3 and nseg 0 instead of 12.
    if (table)
        for (size_t i = 0; i < records; ++i) table[i] = ComponentRecord();
    return table;
}

void report_bead_growth(int32_t n) {
    char text[160];
    // The product is formed in double and in 64 bits because 112 bytes a bead passes the 32-bit
    // limit at about 19.2 million beads. The figure covers the N asked for, not the spare entries:
    // 20000 beads give 2240000 bytes, "2.24 megabytes".
    snprintf(text, sizeof text, "\ngot memory for %d beads: %s (%lld bytes)\n", n,
             byte_size_text(static_cast<double>(n) * kBytesPerBead).c_str(),
             static_cast<long long>(static_cast<int64_t>(n) * kBytesPerBead));
    message_out(text);
}

void report_component_growth(int32_t records) {
    const int64_t bytes = static_cast<int64_t>(records) * static_cast<int64_t>(sizeof(ComponentRecord));
    char text[160];
    snprintf(text, sizeof text, "got memory for %d components: %s (%lld bytes)\n", records,
             byte_size_text(static_cast<double>(bytes)).c_str(), static_cast<long long>(bytes));
    message_out(text);
}

// Has to run while the old arrays are still in place. An empty arena is not stored, so it cannot
// replace an earlier ".alloc" knot with nothing.
void store_knot_before_growth() {
    if (arena.component_count > 0) {
        memorize(".alloc");
        arena.alloc_pending = true;
    }
}

}  // namespace

// Units are decimal, and the number of decimals falls as the size grows: 500000 gives "500
// kilobytes", 2240000 "2.24 megabytes", 22400000 "22.4 megabytes".
std::string byte_size_text(double bytes) {
    char text[64];
    if (bytes <= 999999)
        snprintf(text, sizeof text, "%.0f kilobytes", bytes / 1000);
    else if (bytes <= 9999999)
        snprintf(text, sizeof text, "%.2f megabytes", bytes / 1000000);
    else if (bytes <= 99999999)
        snprintf(text, sizeof text, "%.1f megabytes", bytes / 1000000);
    else
        snprintf(text, sizeof text, "%.0f megabytes", bytes / 1000000);
    return text;
}

void allocate_beads(int32_t n, int argument_count) {
    // A zero size, or any argument count other than one, makes the call a query that changes
    // nothing.
    if (n == 0 || argument_count != 1) {
        message_printf_int("current maximum number of beads is %d\n", arena.bead_capacity);
        return;
    }
    // Requests that fit are ignored without a message. Negative sizes end here as well, since the
    // capacity is never below 0.
    if (n <= arena.bead_capacity) return;
    store_knot_before_growth();
    // The old arrays go before the new ones are requested, so both never occupy memory together.
    // The price is that a failure below cannot bring the knot back into the arena; it then exists
    // only as the ".alloc" copy.
    if (arena.bead_capacity != 0) {
        message_out("freeing bead memory\n");
        current_bead_arrays().release();
        install_bead_arrays(BeadArrays());
    }
    // Widened to size_t before the 5 is added, so the sum cannot overflow 32 bits.
    BeadArrays fresh = create_bead_arrays(static_cast<size_t>(n) + 5);
    if (!fresh.complete()) {
        complainf_int("!can't get memory for %d beads", n);
        // The bead pointers are null at this point. Zero counts keep the walks from following
        // them, and zero capacity lets a later, smaller request through the size test.
        arena.bead_capacity = 0;
        arena.bead_room = 0;
        arena.bead_count = 0;
        arena.component_count = 0;
        return;
    }
    install_bead_arrays(fresh);
    arena.bead_count = 0;
    arena.component_count = 0;
    params.dirty = 1;
    arena.bead_capacity = n;
    arena.bead_room = static_cast<int64_t>(n) + 5;
    // The cluster array has one entry per bead of capacity and must follow the growth, but only if
    // clusters are in use. Its entries restart at 0 because the beads they described are gone.
    if (arena.cluster_of) {
        std::free(arena.cluster_of);
        arena.cluster_of = zeroed<signed char>(static_cast<size_t>(n));
        if (!arena.cluster_of) complain("!Can't get memory for cluster array.");
    }
    if (arena.bead_allocations++ > 0) report_bead_growth(n);
}

void allocate_components(int32_t n, int argument_count) {
    if (n == 0 || argument_count != 1) {
        message_printf_int("Current maximum number of components is %d.\n",
                           arena.component_capacity - 2);
        return;
    }
    // The capacity is kept as n + 2, so the request is compared in the same terms: after a growth
    // to 1022 it is 1024, and asking for 1022 again does nothing.
    if (n < 0 || n + 2 <= arena.component_capacity) return;
    store_knot_before_growth();
    // Unlike the bead growth, the new table is obtained before the old one is freed, so on failure
    // the old table and its counts stay usable.
    ComponentRecord* table = create_component_table(static_cast<size_t>(n) + 4);
    if (!table) {
        complainf_int("!can't get memory for %d components", n);
        return;
    }
    std::free(arena.components);
    arena.components = table;
    arena.component_room = static_cast<int64_t>(n) + 4;
    // The new records describe no bead ranges, so the beads are dropped along with the components.
    // The bead arrays themselves stay allocated.
    arena.bead_count = 0;
    arena.component_count = 0;
    params.dirty = 1;
    if (arena.component_allocations++ > 0) report_component_growth(n + 2);
    arena.component_capacity = n + 2;
}

namespace {

// The room for a growth to NEEDED entries out of ROOM: at least twice the
// room, so that repeated growth copies each entry a bounded number of times,
// and no more than 32-bit counts can reach.
int64_t grown_room(int64_t needed, int64_t room) {
    // With room for 105 entries, a need of 110 gives 210 and a need of 500 gives 500. The doubling
    // is done in 64 bits, and NEEDED still wins when it lies above the 32-bit cap.
    return std::max(needed, std::min(2 * room, static_cast<int64_t>(INT32_MAX)));
}

}  // namespace

// Unlike the allocate growths this keeps the knot in place: the new arrays
// are filled from the old ones before the old ones go, and when memory runs
// out nothing has changed yet. Growth within the room the arrays have needs
// no new arrays at all.
bool arena_reserve(int32_t beads, int32_t components) {
    if (beads < 0 || components < 0) {
        complain("!bad size for the arena");
        return false;
    }
    // Capacity is what the arena promises, room is what the arrays hold. With capacity 100 and
    // room 210, a request for 150 beads needs 155 entries, so only the capacity rises and no bead
    // array is copied.
    const bool grow_beads = beads > arena.bead_capacity;
    const bool grow_components = components > arena.component_capacity;
    if (!grow_beads && !grow_components) return true;

    const int64_t bead_entries = static_cast<int64_t>(beads) + 5;
    const bool new_bead_arrays = grow_beads && bead_entries > arena.bead_room;
    BeadArrays fresh;
    int64_t fresh_room = 0;
    if (new_bead_arrays) {
        // Room to spare when memory allows it, else just what is needed.
        fresh_room = grown_room(bead_entries, arena.bead_room);
        fresh = create_bead_arrays(static_cast<size_t>(fresh_room));
        if (!fresh.complete() && fresh_room > bead_entries) {
            fresh_room = bead_entries;
            fresh = create_bead_arrays(static_cast<size_t>(fresh_room));
        }
        if (!fresh.complete()) {
            complainf_int("!can't get memory for %d beads", beads);
            return false;
        }
    }
    signed char* clusters = nullptr;
    // The cluster array has no spare room of its own, so it is replaced at every bead growth, even
    // one that fits the existing bead arrays.
    if (grow_beads && arena.cluster_of) {
        clusters = zeroed<signed char>(static_cast<size_t>(beads));
        if (!clusters) {
            // Nothing is installed yet, so undoing means freeing only the new blocks. If no new
            // bead arrays were needed, the set is all null and this does nothing.
            fresh.release();
            complainf_int("!can't get memory for %d beads", beads);
            return false;
        }
    }
    const int64_t records = static_cast<int64_t>(components) + 2;
    const bool new_table = grow_components && records > arena.component_room;
    ComponentRecord* table = nullptr;
    int64_t table_room = 0;
    if (new_table) {
        table_room = grown_room(records, arena.component_room);
        table = create_component_table(static_cast<size_t>(table_room));
        if (!table && table_room > records) {
            table_room = records;
            table = create_component_table(static_cast<size_t>(table_room));
        }
        if (!table) {
            fresh.release();
            std::free(clusters);
            complainf_int("!can't get memory for %d components", components);
            return false;
        }
    }

    // From here on nothing can fail. Every allocation lies above this point, and that order is
    // what lets a false return leave the arena untouched; a new allocation belongs above it too.
    if (grow_beads) {
        if (new_bead_arrays) {
            const BeadArrays old = current_bead_arrays();
            // The first growth finds null arrays, and memcpy must not be given null pointers.
            if (old.complete()) {
                // Copies the whole old room, not just the beads in use. It fits, because new
                // arrays are made only when the need exceeds the old room.
                const size_t kept = static_cast<size_t>(arena.bead_room);
                std::memcpy(fresh.pos, old.pos, kept * sizeof *old.pos);
                std::memcpy(fresh.vel, old.vel, kept * sizeof *old.vel);
                std::memcpy(fresh.force, old.force, kept * sizeof *old.force);
                std::memcpy(fresh.prev_pos, old.prev_pos, kept * sizeof *old.prev_pos);
                std::memcpy(fresh.rmass, old.rmass, kept * sizeof *old.rmass);
                std::memcpy(fresh.prev, old.prev, kept * sizeof *old.prev);
                std::memcpy(fresh.next, old.next, kept * sizeof *old.next);
            }
            // release() modifies its object and old is const, so a temporary copy does the
            // freeing. The arena still holds the freed pointers until the next statement replaces
            // them.
            BeadArrays(old).release();
            install_bead_arrays(fresh);
            arena.bead_room = fresh_room;
        }
        if (clusters) {
            // Reads the old capacity, so this must come before bead_capacity is updated. Entries
            // for the added beads stay 0 from the allocation.
            std::memcpy(clusters, arena.cluster_of, static_cast<size_t>(arena.bead_capacity));
            std::free(arena.cluster_of);
            arena.cluster_of = clusters;
        }
        arena.bead_capacity = beads;
        if (arena.bead_allocations++ > 0) report_bead_growth(beads);
    }
    if (grow_components) {
        if (new_table) {
            if (arena.components) {
                // Only the old room is overwritten; the slots after it keep the defaults from
                // create_component_table.
                std::memcpy(table, arena.components, static_cast<size_t>(arena.component_room) * sizeof *table);
                std::free(arena.components);
            }
            arena.components = table;
            arena.component_room = table_room;
        }
        if (arena.component_allocations++ > 0) report_component_growth(components);
        arena.component_capacity = components;
    }
    return true;
}

void relink_component(int c) {
    const ComponentRecord& r = arena.components[c];
    // The loop writes links that leave the range at both ends, and the two lines after it close
    // the ring. For beads 5 to 7 it sets prev[5] = 4 and next[7] = 8, which then become 7 and 5. A
    // single bead ends up linked to itself.
    for (int i = r.first; i <= r.last; ++i) {
        arena.bead_prev[i] = i - 1;
        arena.bead_next[i] = i + 1;
    }
    arena.bead_prev[r.first] = r.last;
    arena.bead_next[r.last] = r.first;
}

void relink_all_components() {
    for (int c = 0; c < arena.component_count; ++c) relink_component(c);
    params.nbeads = arena.bead_count;
    params.ncomps = arena.component_count;
}

void zero_velocities_and_forces() {
    for (int i = 0; i < arena.bead_count; ++i)
        for (int k = 0; k < 3; ++k) {
            arena.bead_vel[i][k] = 0.0;
            arena.bead_force[i][k] = 0.0;
        }
}

// To be called once the edit is complete, since it publishes the arena's counts to params and runs
// the hooks on the new state.
void knot_changed() {
    const KnotChangeHooks& h = arena.change_hooks;
    if (h.clear_spin_plane) h.clear_spin_plane();
    if (h.clear_anchors) h.clear_anchors();
    arena.fraction_numerator = 0;
    arena.fraction_denominator = 0;
    if (params.zvareset) zero_velocities_and_forces();
    params.locdirty = 1;
    params.dirty = 1;
    if (h.refresh_proximity_map) h.refresh_proximity_map();
    // The pending value is used once: the change that follows a load takes the iteration from the
    // file, and the next edit sets the count back to 0.
    params.iteration = arena.pending_iteration;
    arena.pending_iteration = 0;
    params.ncomps = arena.component_count;
    params.nbeads = arena.bead_count;
    if (h.delete_marked_texts) h.delete_marked_texts();
    if (h.clear_refused_moves) h.clear_refused_moves();
}

void unselect_components_from(int from) {
    if (!arena.components) return;
    // Runs to the end of the room rather than to component_count, so unused slots are covered. A
    // negative FROM means all records.
    for (int64_t c = std::max(from, 0); c < arena.component_room; ++c)
        arena.components[c].flags &= ~kComponentSelected;
}

void copy_component_settings(ComponentRecord& to, const ComponentRecord& from) {
    // Starts from a full copy and puts back what TO keeps, so a field added to ComponentRecord
    // travels with the settings unless it is restored here.
    ComponentRecord settings = from;
    settings.first = to.first;
    settings.last = to.last;
    settings.closed = to.closed;
    for (int k = 0; k < 3; ++k) settings.rgb[k] = to.rgb[k];
    to = settings;
}

void reset_component_records_from(int from) {
    if (!arena.components) return;
    // Bead ranges, closed flags and colours survive, because copy_component_settings keeps those
    // of its target.
    for (int64_t c = std::max(from, 0); c < arena.component_room; ++c)
        copy_component_settings(arena.components[c], ComponentRecord());
}

// Flags are cleared whole, so the hidden bit goes along with the selected one. TO is not checked
// against the table and must not exceed component_room.
void forget_component_marks(int from, int to) {
    for (int c = std::max(from, 0); c < to; ++c) {
        ComponentRecord& r = arena.components[c];
        r.flags = 0;
        r.name[0] = '\0';
        r.identity = 0;
    }
}

void clear_arena_for_new_knot() {
    // Must precede the reset of component_count, which tells it how many records to clean.
    forget_component_marks(0, arena.component_count);
    arena.bead_count = 0;
    arena.component_count = 0;
    arena.knot_name.reset();
}

// An empty arena counts as all closed.
bool all_components_closed() {
    for (int c = 0; c < arena.component_count; ++c)
        if (!arena.components[c].closed) return false;
    return true;
}

bool is_open_end_bead(int bead) {
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        // Ranges ascend with the component index, so the first component whose last bead is not
        // below BEAD is the one that holds it, and the search can end there.
        if (bead > r.last) continue;
        return !r.closed && (bead == r.first || bead == r.last);
    }
    return false;
}

// The result is not range checked: "last" gives -1 when there are no components, and "ntlast"
// gives -1 when there is one.
int component_word_index(const char* word, int number) {
    if (abbrev_match(word, "last")) return arena.component_count - 1;
    if (abbrev_match(word, "ntlast")) return arena.component_count - 2;
    return number;
}

// An open component of one bead has no cylinder: its wrap-around link
// would make a cylinder of zero length, so the range is left empty.
int last_cylinder_bead(int c) {
    const ComponentRecord& r = arena.components[c];
    if (r.closed) return r.last;
    // For open beads 5 to 8 this gives 7: cylinders start at 5, 6 and 7, and the link from 8 back
    // to 5 is not one.
    return r.first == r.last ? r.first - 1 : arena.bead_prev[r.last];
}

// Compares positions, not indices, so two different beads at the same place count as meeting.
bool cylinders_meet_end_to_start(int i, int j) {
    const double* end_i = arena.bead_pos[arena.bead_next[i]];
    const double* end_j = arena.bead_pos[arena.bead_next[j]];
    return vec3_equal(end_i, arena.bead_pos[j]) || vec3_equal(end_j, arena.bead_pos[i]);
}

bool cylinders_touch(int i, int ci, int j, int cj) {
    return ci == cj && cylinders_meet_end_to_start(i, j);
}

void for_each_cylinder(void (*fn)(int, int)) {
    for (int c = 0; c < arena.component_count; ++c) {
        // The range is fixed before the calls, so fn may move beads but must not renumber them or
        // change the component's range.
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) fn(i, c);
    }
}

void for_each_cylinder_ex(void (*fn)(int, int, int, int)) {
    for (int c = 0; c < arena.component_count; ++c) {
        const int end = last_cylinder_bead(c);
        for (int i = arena.components[c].first; i <= end; ++i) fn(i, c, arena.bead_next[i], c);
    }
}

// Every unordered pair of cylinders that share no bead, the lower one first.
// Within a component the pair partner starts two cylinders on; the closing
// cylinder of a closed component touches its first bead, so that bead's
// range ends one cylinder earlier.
bool for_each_cylinder_pair(void (*fn)(int, int, int, int)) {
    const int32_t* next = arena.bead_next;
    const int32_t* prev = arena.bead_prev;
    PacedSafePoint safe_point;   // a row of pairs is as much work as the knot has beads
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        const int end = last_cylinder_bead(c);
        for (int i = r.first; i <= end; ++i) {
            // On a stop, fn has already run for the earlier rows, so whatever it accumulated
            // covers only part of the knot.
            if (safe_point.interrupted(arena.bead_count)) return false;
            // With three beads or fewer every two cylinders of a component share a bead, so there
            // is no pair to visit.
            if (r.last - r.first >= 3) {
                const int j0 = next[next[i]];
                // Near the end of the range the links wrap to the start and j0 falls below i;
                // those pairs were visited from their lower cylinder. Closed beads 0 to 4 give
                // (0,2), (0,3), (1,3), (1,4) and (2,4).
                if (i < j0) {
                    // Only the first bead of a closed component has end as its predecessor. In an
                    // open one prev[first] is the last bead, which lies past end, so the range is
                    // not shortened.
                    const int jend = prev[i] == end ? prev[end] : end;
                    for (int j = j0; j <= jend; ++j) fn(i, c, j, c);
                }
            }
            for (int c2 = c + 1; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                for (int j = arena.components[c2].first; j <= end2; ++j) fn(i, c, j, c2);
            }
        }
    }
    return true;
}

bool for_each_intercomponent_cylinder_pair(void (*fn)(int, int, int, int)) {
    PacedSafePoint safe_point;
    for (int c1 = 0; c1 < arena.component_count; ++c1) {
        const int end1 = last_cylinder_bead(c1);
        for (int i = arena.components[c1].first; i <= end1; ++i) {
            if (safe_point.interrupted(arena.bead_count)) return false;
            for (int c2 = c1 + 1; c2 < arena.component_count; ++c2) {
                const int end2 = last_cylinder_bead(c2);
                for (int j = arena.components[c2].first; j <= end2; ++j) fn(i, c1, j, c2);
            }
        }
    }
    return true;
}

bool for_each_cylinder_pair_with_last(void (*fn)(int, int, int, int)) {
    // True here means not interrupted: a single component simply has no partner.
    if (arena.component_count < 2) return true;
    const int last = arena.component_count - 1;
    const int end = last_cylinder_bead(last);
    PacedSafePoint safe_point;
    for (int i = arena.components[last].first; i <= end; ++i) {
        if (safe_point.interrupted(arena.bead_count)) return false;
        for (int c2 = 0; c2 < last; ++c2) {
            const int end2 = last_cylinder_bead(c2);
            // The cylinder of the last component comes first, so i is the higher index, the
            // reverse of the other pair walks.
            for (int j = arena.components[c2].first; j <= end2; ++j) fn(i, last, j, c2);
        }
    }
    return true;
}

namespace {

struct Box {
    double max[3];
    double min[3];
};

// Needs at least one bead, whose position seeds both corners. A straight cylinder axis lies inside
// the box of its two ends, so the beads suffice; the tube radius is not included.
Box component_box(int c) {
    const ComponentRecord& r = arena.components[c];
    Box b;
    for (int k = 0; k < 3; ++k) {
        b.max[k] = b.min[k] = arena.bead_pos[r.first][k];
    }
    for (int i = r.first + 1; i <= r.last; ++i)
        for (int k = 0; k < 3; ++k) {
            b.max[k] = std::max(b.max[k], arena.bead_pos[i][k]);
            b.min[k] = std::min(b.min[k], arena.bead_pos[i][k]);
        }
    return b;
}

bool boxes_overlap(const Box& a, const Box& b, double tolerance) {
    for (int k = 0; k < 3; ++k)
        if (a.min[k] > b.max[k] + tolerance || b.min[k] > a.max[k] + tolerance) return false;
    return true;
}

}  // namespace

bool components_close(int c1, int c2) {
    return boxes_overlap(component_box(c1), component_box(c2), 1e-5);
}

void for_each_close_cylinder_pair(void (*fn)(int, int, int, int)) {
    if (arena.component_count < 2) return;
    for (int c1 = 0; c1 < arena.component_count; ++c1) {
        for (int c2 = c1 + 1; c2 < arena.component_count; ++c2) {
            // One box test can drop all cylinder pairs of two components. The boxes are computed
            // anew for each pair, so they follow any beads fn moves.
            if (!components_close(c1, c2)) continue;
            const int end1 = last_cylinder_bead(c1);
            const int end2 = last_cylinder_bead(c2);
            for (int i = arena.components[c1].first; i <= end1; ++i)
                for (int j = arena.components[c2].first; j <= end2; ++j) fn(i, c1, j, c2);
        }
    }
}

bool bead_range_begin(int component, int from, int to) {
    // Switched off first, so after a refused range bead_range_next returns false instead of
    // continuing an earlier walk.
    arena.range.on = false;
    if (component < 0 || component >= arena.component_count) {
        complainf_int("!no component with index %d", component);
        return false;
    }
    const ComponentRecord& r = arena.components[component];
    const int n = r.last - r.first + 1;
    for (int position : {from, to}) {
        if (position == 0 || position > n || position < -n) {
            complain_printf("!bad index of %d, must be in [1, %d] or [-1, %d]", position, n, -n);
            return false;
        }
    }
    // Positions count from 1, or from the end when negative. With five beads, -1 becomes 5 and -5
    // becomes 1, so a range from -1 to 1 walks the component backwards.
    const int a = from < 0 ? from + n + 1 : from;
    const int b = to < 0 ? to + n + 1 : to;
    // Equal ends give step -1, which is never applied because the walk stops at its first bead.
    arena.range.step = a < b ? 1 : -1;
    arena.range.current = r.first + a - 1;
    arena.range.end = r.first + b - 1;
    arena.range.on = true;
    return true;
}

// There is a single cursor in the arena, so two walks cannot be interleaved. POINT is left alone
// when the result is false.
bool bead_range_next(double* point) {
    Arena::RangeCursor& cursor = arena.range;
    if (!cursor.on) return false;
    for (int k = 0; k < 3; ++k) point[k] = arena.bead_pos[cursor.current][k];
    // The end bead is delivered before the cursor goes off, so the range includes both ends.
    if (cursor.current == cursor.end)
        cursor.on = false;
    else
        cursor.current += cursor.step;
    return true;
}

void reverse_component_beads(int c) {
    const ComponentRecord& r = arena.components[c];
    const int n = r.last - r.first + 1;
    double(*p)[3] = arena.bead_pos + r.first;
    // The middle bead of an odd count stays put. Only positions are exchanged; velocities, forces,
    // masses and clusters stay with their slots.
    for (int i = 0; i < n / 2; ++i)
        for (int k = 0; k < 3; ++k) std::swap(p[i][k], p[n - 1 - i][k]);
}
