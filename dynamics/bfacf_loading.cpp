// Knots into and out of the lattice engine: loading the arena's knot,
// showing the engine knot in the arena, NEWS strings, the lattice size, the
// engine's reports and the site display.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"
#include "core/util/vec3.h"
#include "core/values.h"
#include "dynamics/bfacf.h"
#include "dynamics/bfacf_keywords.h"
#include "dynamics/lattice_obstacles.h"
#include "dynamics/movers.h"
#include "dynamics/news_strings.h"
#include "model/arena.h"
#include "model/arena_growth.h"
#include "model/display_link.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/transform.h"
#include "render/colours.h"

namespace {

// Corners of a component are found along at most this many edges; longer
// components are shown with every vertex.
constexpr int32_t kCornerWalkLimit = 16008;

// The text pieces a long line is printed in: each stays below the message
// limit.
constexpr size_t kPrintPiece = 300;

void print_in_pieces(const std::string& text) {
    for (size_t i = 0; i < text.size(); i += kPrintPiece) message_out(text.substr(i, kPrintPiece));
    message_out("\n");
}

uint64_t site_key(const int32_t s[3]) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(s[0]) & 0x1fffff) << 42) |
           (static_cast<uint64_t>(static_cast<uint32_t>(s[1]) & 0x1fffff) << 21) |
           (static_cast<uint64_t>(static_cast<uint32_t>(s[2]) & 0x1fffff));
}

std::string base_name(const char* name) {
    std::string s = name;
    const size_t slash = s.rfind('/');
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    return s;
}

}  // namespace

// ---- arena to lattice and back

std::unique_ptr<LatticeKnot> bfacf_knot_from_arena() {
    if (arena.bead_count < 4 || arena.component_count == 0) {
        complain("!can't do it for one reason or another");
        return nullptr;
    }
    // Each bead gives one edge; a knot the edge pool cannot hold is refused
    // before anything is built.
    if (arena.bead_count > kLatticeEdgePool) {
        complainf_int2("!too many beads (%d) for the lattice engine, maximum is %d", arena.bead_count,
                       kLatticeEdgePool);
        return nullptr;
    }
    const int32_t dims[3] = {lattice_box.dimx, lattice_box.dimy, lattice_box.dimz};
    Vec3 max, min;
    knot_bounding_box(max, min);
    for (int a = 0; a < 3; ++a)
        if (max[a] - min[a] > dims[a] - 2) {
            complain_printf("!too big (%.0f) in the %c-direction, maximum is %d!", max[a] - min[a], "xyz"[a],
                            dims[a] - 2);
            return nullptr;
        }
    bool outside = false;
    for (int a = 0; a < 3; ++a) {
        const int h = dims[a] / 2 - 2;
        if (min[a] < -h || max[a] > h) outside = true;
    }
    if (outside) {
        message_out("centering knot before loading it into BFACF engine\n");
        centre_knot_default();
    }
    // Bead 0 lands exactly on a site; every bead keeps its offset from it.
    double shift[3];
    for (int a = 0; a < 3; ++a) shift[a] = nint(arena.bead_pos[0][a]) - arena.bead_pos[0][a];
    auto site_of = [&](int b, int32_t s[3]) {
        for (int a = 0; a < 3; ++a) s[a] = nint(arena.bead_pos[b][a] + shift[a]);
    };
    auto knot = std::make_unique<LatticeKnot>();
    std::unordered_set<uint64_t> visited;
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& r = arena.components[c];
        int32_t first[3], site[3], previous[3];
        site_of(r.first, first);
        lattice_begin_walk(*knot, first, bfacf.default_minimum_edges, bfacf.default_maximum_edges);
        visited.insert(site_key(first));
        for (int a = 0; a < 3; ++a) previous[a] = first[a];
        for (int b = r.first + 1; b <= r.last; ++b) {
            site_of(b, site);
            if (!lattice_append_site(*knot, site)) {
                complain_printf("!bad increment of (%d, %d, %d) seen at bead #%d\n", site[0] - previous[0],
                                site[1] - previous[1], site[2] - previous[2], b);
                return nullptr;
            }
            // Two beads on one site would give one site to two edges, and a
            // move of either would free a site the other still holds.
            if (!visited.insert(site_key(site)).second) {
                complain_printf("!the walk visits the site (%d, %d, %d) twice, at bead #%d", site[0], site[1],
                                site[2], b);
                return nullptr;
            }
            for (int a = 0; a < 3; ++a) previous[a] = site[a];
        }
        lattice_close_walk(*knot);
        int32_t closing[3];
        for (int a = 0; a < 3; ++a) closing[a] = first[a] - previous[a];
        const int32_t edges = knot->last->edge_count - (is_unit_step(closing) ? 0 : 1);
        if (edges < 4) {
            complain_printf("!component #%d is too short for the lattice (%d edges, at least 4)", c, edges);
            return nullptr;
        }
    }
    if (!lattice_knot_finish(*knot, true, kLatticeEdgePool)) {
        complain("!can't get memory for the lattice");
        return nullptr;
    }
    return knot;
}

void bfacf_component_to_arena(LatticeKnot& knot, LatticeComponent& c) {
    const int32_t n = c.edge_count;
    if (!bfacf.equilateral && c.open()) {
        complain("!can't handle open-ended nonequilateral!");
        bfacf.equilateral = 1;
    }
    const int32_t first = arena.bead_count;
    int32_t beads = 0;
    auto put = [&](const int32_t s[3]) {
        for (int a = 0; a < 3; ++a) arena.bead_pos[first + beads][a] = s[a] - knot.origin[a];
        ++beads;
    };
    if (bfacf.equilateral || n > kCornerWalkLimit) {
        const LatticeEdge* e = c.first;
        for (int32_t k = 0; k < n; ++k, e = e->next) put(e->start);
        if (c.open()) {
            int32_t end[3];
            for (int a = 0; a < 3; ++a) end[a] = c.last->start[a] + c.last->increment[a];
            put(end);
        }
    } else {
        // The corners, from the last corner in walk order round to the one
        // before it.
        const LatticeEdge* last_corner = nullptr;
        const LatticeEdge* e = c.first;
        int32_t corners = 0;
        for (int32_t k = 0; k < n; ++k, e = e->next)
            if (e->direction != e->prev->direction) {
                last_corner = e;
                ++corners;
            }
        e = last_corner;
        for (int32_t k = 0; k < corners; ++k) {
            put(e->start);
            do e = e->next;
            while (e->direction == e->prev->direction);
        }
    }
    ComponentRecord& r = arena.components[arena.component_count];
    r.first = first;
    r.last = first + beads - 1;
    r.closed = c.open() ? 0 : 1;
    arena.bead_count += beads;
    ++arena.component_count;
    relink_component(arena.component_count - 1);
}

void bfacf_show_in_arena(LatticeKnot* knot) {
    if (!knot) {
        complain("!nuthin' loaded in BFACF engine");
        return;
    }
    if (bfacf.method == 32 && knot->component_count >= 2) {
        complain("!pivot method is forbidden for links!");
        return;
    }
    // An open walk shows one bead more than its edges.
    int64_t beads = knot->edge_count;
    for (const LatticeComponent* c = knot->first; c; c = c->next) beads += c->open();
    if (beads + 2 >= arena.bead_capacity) {
        complainf_int("too many edges (%d) to show!", knot->edge_count);
        return;
    }
    if (knot->component_count + 2 > arena.component_capacity) {
        complainf_int("too many components (%d) to show!", knot->component_count);
        return;
    }
    arena.bead_count = 0;
    arena.component_count = 0;
    for (LatticeComponent* c = knot->first; c; c = c->next) bfacf_component_to_arena(*knot, *c);
    params.locdirty = 1;
    params.dirty = 1;
    knot_changed();
    params.iteration = static_cast<int32_t>(knot->iteration);
    if (params.auto_colour) spread_component_hues();
}

// ---- NEWS strings

bool bfacf_news_string(std::string& text, bool achiral) {
    text.clear();
    if (!bfacf.knot) return false;
    text = lattice_news_letters(bfacf.knot.get());
    news_canonical_form(text, achiral);
    return true;
}

void bfacf_load_news_string(const std::string& text) {
    const int64_t n = static_cast<int64_t>(text.size());
    int32_t p[3] = {0, 0, 0};
    for (char letter : text) {
        const char* names = "NEWSUD";
        const char* at = letter ? std::strchr(names, letter) : nullptr;
        if (!at) {
            complain("!not a NEWS string");
            return;
        }
        for (int a = 0; a < 3; ++a) p[a] += kLatticeIncrements[at - names][a];
    }
    if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
        complain("!knot doesn't close up");
        return;
    }
    if (n <= 3) {
        complain("!too short of a NEWS string");
        return;
    }
    if (n > INT32_MAX / 2 || !construct_reserve(static_cast<int32_t>(n), 1, 1)) return;
    undo_checkpoint();
    clear_arena_for_new_knot();
    p[0] = p[1] = p[2] = 0;
    for (int64_t k = 0; k < n; ++k) {
        double* bead = new_bead(static_cast<int32_t>(k));
        for (int a = 0; a < 3; ++a) bead[a] = p[a];
        const int d = static_cast<int>(std::strchr("NEWSUD", text[static_cast<size_t>(k)]) - "NEWSUD");
        for (int a = 0; a < 3; ++a) p[a] += kLatticeIncrements[d][a];
    }
    finish_component(static_cast<int32_t>(n), 1);
    execute_line(std::string("centre"));
    execute_line(std::string("trans to lattice"));
    execute_line(std::string("bfacf load"));
}

// ---- predicates

bool bfacf_check() {
    if (!bfacf.knot) {
        complain("!nothing loaded to check, do a `bfacf load' first");
        return false;
    }
    const LatticeKnot& k = *bfacf.knot;
    for (const LatticeComponent* c = k.first; c; c = c->next) {
        const LatticeEdge* e = c->first;
        for (int32_t i = 0; i < c->edge_count; ++i, e = e->next) {
            if (!kLatticePerpendicular[e->direction][e->next->direction]) continue;
            int32_t s[3];
            for (int a = 0; a < 3; ++a) s[a] = e->start[a] + e->next->increment[a];
            if (k.occupancy.at(s) == 0) return false;
        }
    }
    return true;
}

void bfacf_canload() { message_out(is_safe_position() ? "\ntrue\n" : "false\n"); }

// ---- site display

void bfacf_visit_display_sites(void (*visit)(const int32_t world[3], bool occupied, void* data), void* data) {
    const LatticeKnot* k = bfacf.knot.get();
    if (!k) return;
    const int32_t dims[3] = {lattice_box.dimx, lattice_box.dimy, lattice_box.dimz};
    int32_t lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        lo[a] = bfacf.display_min[a] + k->origin[a];
        hi[a] = bfacf.display_max[a] + k->origin[a];
        if (lo[a] < 0 || lo[a] >= dims[a] || hi[a] < 0 || hi[a] >= dims[a]) return;
    }
    for (int pass = 0; pass < 2; ++pass) {
        const bool occupied = pass == 0;
        if (!(bfacf.show_flags & (occupied ? kBfacfShowOccupied : kBfacfShowEmpty))) continue;
        const unsigned char wanted = occupied ? 1 : 0;
        for (int32_t z = lo[2]; z <= hi[2]; ++z)
            for (int32_t y = lo[1]; y <= hi[1]; ++y)
                for (int32_t x = lo[0]; x <= hi[0]; ++x) {
                    const int32_t s[3] = {x, y, z};
                    if (k->occupancy.at(s) != wanted) continue;
                    const int32_t world[3] = {x - k->origin[0], y - k->origin[1], z - k->origin[2]};
                    visit(world, occupied, data);
                }
    }
}

// ---- keywords

bool bfacf_parse_box(const BfacfArgs& a, int32_t lo[3], int32_t hi[3], const int32_t* offset) {
    const char* keyword = a.word(1);
    if (a.n == 1 && (abbrev_match(keyword, "latshow") || abbrev_match(keyword, "show"))) {
    } else if (a.n == 2) {
        for (int k = 0; k < 3; ++k) {
            hi[k] = a.ival(2);
            lo[k] = -hi[k];
        }
    } else if (a.n == 4) {
        for (int k = 0; k < 3; ++k) {
            hi[k] = a.ival(2 + k);
            lo[k] = -hi[k];
        }
    } else if (a.n == 7) {
        for (int k = 0; k < 3; ++k) {
            lo[k] = a.ival(2 + k);
            hi[k] = a.ival(5 + k);
        }
    } else {
        message_printf("Usage: clk %s SIZE\n       clk %s XSIZE YSIZE ZSIZE\n       clk %s XMIN YMIN ZMIN XMAX YMAX ZMAX\n",
                       keyword, keyword, keyword);
        return false;
    }
    // The offset moves the boxes of fill, clear and box at any verbosity.
    if (offset)
        for (int k = 0; k < 3; ++k) {
            lo[k] += offset[k];
            hi[k] += offset[k];
        }
    if (!params.verbose) return true;
    switch (keyword[0]) {
        case 'b': message_out("Creating box"); break;
        case 'c': message_out("Clearing lattice"); break;
        case 'f': message_out("Filling lattice"); break;
        case 'l': message_out("Showing lattice"); break;
        case 's':
            if (keyword[1] == 'q') return true;
            message_out("Showing lattice");
            break;
        default: break;
    }
    message_printf(" from (%d, %d, %d) to (%d, %d, %d)\n", lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    return true;
}

void bfacf_size_keyword(BfacfArgs& a) {
    if (a.n == 2 || a.n == 4) {
        const int64_t x = a.ival(2), y = a.n == 4 ? a.ival(3) : x, z = a.n == 4 ? a.ival(4) : x;
        if (x < 10 || y < 10 || z < 10) {
            complain("!size of lattice too small in one direction");
        } else if (x * y * z > 1000000000) {
            complain("!lattice too large!");
        } else {
            // The box is taken at the next load; asking for it now keeps the
            // old size when it cannot be had.
            void* probe = std::calloc(static_cast<size_t>(x * y * z), 1);
            if (!probe) {
                complain("!can't get memory for a lattice of that size, keeping the old size");
            } else {
                std::free(probe);
                lattice_set_dimensions(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(z));
                execute_line(std::string("bfacf init"));
            }
        }
    } else if (a.n != 1) {
        complain("!bad usage, use one of:\n     bfacf size SIZE\n     bfacf size XSIZE YSIZE ZSIZE\n     bfacf size");
    }
    message_printf("lattice size: %d %d %d (%s)\n", lattice_box.dimx, lattice_box.dimy, lattice_box.dimz,
                   byte_size_text(static_cast<double>(lattice_box.volume)).c_str());
}

void bfacf_canload_keyword(BfacfArgs&) { bfacf_canload(); }

void bfacf_load_keyword(BfacfArgs& a) {
    bfacf.target = 0;
    bfacf.knot.reset();
    drawstyle_avoid_tubes();
    if (a.n == 2) {
        const char* name = a.word(2);
        const std::string file = std::strchr(name, '/') ? std::string(name) : std::string("mscl/") + name;
        if (!load_knot_file(file.c_str(), "", 1)) {
            complainf("!couldn't load from file `%s'", file.c_str());
            return;
        }
        bfacf.last_knot_name = base_name(name);
    }
    std::unique_ptr<LatticeKnot> knot = bfacf_knot_from_arena();
    if (!knot) {
        complain("!couldn't load from arena");
        return;
    }
    bfacf.knot = std::move(knot);
    bfacf_show_in_arena(bfacf.knot.get());
    if (bfacf.jitter > 0 && bfacf_hooks.jitter_beads) bfacf_hooks.jitter_beads(bfacf.jitter);
    if (bfacf.auto_centring) execute_line(std::string("centre"));
    bfacf_set_fugacity(bfacf.knot.get(), true, true, 0);
}

void bfacf_combine_keyword(BfacfArgs& a) {
    if (!bfacf.knot) {
        complain("!nothing in the BFACF engine to combine");
        return;
    }
    if (a.n == 2) load_knot_file(a.word(2), "", 1);
    if (arena.component_count == 0) {
        complain("!nothing in the arena to combine");
        return;
    }
    memorize(".combo");
    const unsigned char centring = bfacf.auto_centring;
    bfacf.auto_centring = 0;
    execute_line(std::string("bfacf copy"));
    execute_line(std::string("load comb |.combo"));
    execute_line(std::string("bfacf load"));
    bfacf.auto_centring = centring;
}

void bfacf_copy_keyword(BfacfArgs&) {
    if (bfacf.refill_pending) bfacf_refill();
    bfacf_show_in_arena(bfacf.knot.get());
    if (bfacf.auto_centring) execute_line(std::string("centre"));
}

void bfacf_news_keyword(BfacfArgs& a) {
    const char* word = a.word(2);
    if (std::isupper(static_cast<unsigned char>(word[0]))) {
        bfacf_load_news_string(word);
        return;
    }
    if (bfacf_guard_loaded()) return;
    std::string text = lattice_news_letters(bfacf.knot.get());
    if (abbrev_match(word, "canonical") || abbrev_match(word, "standard"))
        news_canonical_form(text, false);
    else if (abbrev_match(word, "acanonical") || abbrev_match(word, "astandard"))
        news_canonical_form(text, true);
    print_in_pieces(text);
    if (a.n >= 3 && abbrev_match(a.word(3), "load")) bfacf_load_news_string(text);
}

void bfacf_info_keyword(BfacfArgs&) {
    if (bfacf_guard_loaded()) return;
    const LatticeKnot& k = *bfacf.knot;
    char size[kSizeTextSize];
    format_size(size, k.iteration);
    message_printf("number of filled lattice sites is %lld, lattice offset is (%d, %d, %d), %s iterations (%lld)\n",
                   static_cast<long long>(lattice_count_occupied(&k)), k.origin[0], k.origin[1], k.origin[2], size,
                   static_cast<long long>(k.iteration));
    for (const LatticeComponent* c = k.first; c; c = c->next)
        message_printf("comp #%d: %d edges, min %d max %d\n", c->index, c->edge_count, c->minimum_edges,
                       c->maximum_edges);
}

void bfacf_show_keyword(BfacfArgs& a) {
    const char* word = a.word(2);
    if (a.n >= 2 && (std::isalpha(static_cast<unsigned char>(word[0])))) {
        if (abbrev_match(word, "occupied")) bfacf.show_flags = kBfacfShowOccupied;
        else if (abbrev_match(word, "empty")) bfacf.show_flags = kBfacfShowEmpty;
        else if (abbrev_match(word, "both")) bfacf.show_flags = kBfacfShowOccupied | kBfacfShowEmpty;
        else {
            complainf("!unknown option `%s', choose from: occupied  empty  both, or a box", word);
            return;
        }
        params.dirty = 1;
        return;
    }
    if (bfacf_parse_box(a, bfacf.display_min, bfacf.display_max, nullptr)) params.dirty = 1;
}

void bfacf_colour_keyword(BfacfArgs& a) {
    const char* word = a.word(2);
    double* target = abbrev_match(word, "empty")      ? bfacf.empty_colour
                     : abbrev_match(word, "occupied") ? bfacf.occupied_colour
                                                      : nullptr;
    if (target) {
        int r, g, b;
        double rgb[3];
        if (parse_colour_ex(a.word(3), &r, &g, &b, &rgb[0], &rgb[1], &rgb[2]))
            for (int k = 0; k < 3; ++k) target[k] = rgb[k];
    } else {
        complainf("!unknown option `%s', choose from: empty  occupied", word);
    }
    params.dirty = 1;
}

void bfacf_test_keyword(BfacfArgs&) {
    if (!bfacf.knot) {
        complain("!nuthin' to test!");
        return;
    }
    for (const LatticeComponent* c = bfacf.knot->first; c; c = c->next) {
        printf("\n\n\n\n");
        const LatticeEdge* e = c->first;
        for (int32_t k = 0; k < c->edge_count; ++k, e = e->next) {
            printf("%d:%d: %d %d %d\n", e->index, e->id, e->start[0], e->start[1], e->start[2]);
            fflush(stdout);
        }
        if (c->next) printf("\n\n\n");
    }
    fflush(stdout);
}
