/*
 * Keeps named tube cross sections, each a list of outline points with optional triangle indices,
 * and carries out the xsect command on them. A section comes in from the current knot through
 * install_current_knot, which makes all its checks before xsection_install stores anything, and
 * can go back out as a knot through xsection_get. Points and triangles sit in two tables under the
 * same name, so the two must be written and cleared together.
 */
#include "render/cross_sections.h"

#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/values.h"
#include "model/arena.h"
#include "model/knot.h"
#include "model/knot_memory.h"

CrossSectionTable cross_sections;

// ", N triangle" or ", N triangles" for three or more indices.
static void report_triangles(size_t indices) {
    if (indices < 3) return;
    int triangles = static_cast<int>(indices / 3);
    message_printf(", %d triangle", triangles);
    if (triangles >= 2) message_out("s");
}

// A name already in use is replaced. The triangle list is stored even when empty, so an old list
// cannot survive beside new points. Points and indices are taken as given; install_current_knot
// checks them beforehand.
void xsection_install(const std::string& name, const std::vector<TubePoint>& points,
                      const std::vector<uint32_t>& triangles) {
    cross_sections.profiles[name] = points;
    cross_sections.triangles[name] = triangles;
    message_printf_str("xsection `%s' installed with ", name.c_str());
    message_printf("%d points", static_cast<int>(points.size()));
    report_triangles(triangles.size());
    message_out("\n");
}

// Hands out pointers into the tables, not copies: they are void after `xsect init`, and a later
// install under the same name changes what they show. On false the outputs are not written.
bool xsection_find(const char* name, const std::vector<TubePoint>** points,
                   const std::vector<uint32_t>** triangles) {
    auto p = cross_sections.profiles.find(name);
    if (p == cross_sections.profiles.end()) return false;
    *points = &p->second;
    *triangles = &cross_sections.triangles[name];
    return true;
}

// The copying form of xsection_find, for callers that must not depend on the tables staying
// unchanged.
bool xsection_lookup(const std::string& name, std::vector<TubePoint>& points,
                     std::vector<uint32_t>& triangles) {
    const std::vector<TubePoint>* p;
    const std::vector<uint32_t>* t;
    if (!xsection_find(name.c_str(), &p, &t)) return false;
    points = *p;
    triangles = *t;
    return true;
}

// An unknown name is refused before the undo checkpoint, so the current knot and the undo state
// stay untouched. Only the outline points go into the new knot; the triangle indices do not.
void xsection_get(const std::string& name) {
    std::vector<TubePoint> points;
    std::vector<uint32_t> triangles;
    if (!xsection_lookup(name, points, triangles)) {
        complainf("!xsect `%s' not found", name.c_str());
        return;
    }
    std::vector<Point3> vertices(points.begin(), points.end());
    Knot knot;
    knot.filaments.push_back(Filament(vertices, true));
    undo_checkpoint();
    // The outline is a new knot: the old one's name does not go with it.
    arena.knot_name.reset();
    if (knot.install_arena()) knot_changed();
    params.dirty = 1;
}

static bool name_fits(const char* name) {
    // A name of exactly the maximum length is accepted.
    if (strlen(name) <= kCrossSectionNameLength) return true;
    char text[400];
    snprintf(text, sizeof text, "!name `%.300s' longer than maximum length allowed (%d)", name,
             kCrossSectionNameLength);
    complain(text);
    return false;
}

static void install_current_knot(COMMAND_ARGS) {
    if (arena.bead_count < 3) {
        complain("!too few beads");
        return;
    }
    // The section gets one point for each bead, so the limit on segments is also the limit on
    // beads.
    if (arena.bead_count > max_segment_count()) {
        complain("!too many beads");
        return;
    }
    if (arena.component_count != 1) {
        complain("!must have one component");
        return;
    }
    if (!arena.components[0].closed) {
        complain("!component must be closed");
        return;
    }
    std::string name;
    if (nargs >= 2) {
        if (!name_fits(words[2])) return;
        name = words[2];
    } else {
        // Applies only when no name is given, and then there are no indices either, since those
        // start at the third word. After `xsect init` the first name is xsect0.
        name = "xsect" + std::to_string(cross_sections.auto_name_counter++);
    }
    std::vector<uint32_t> indices;
    // ivals is indexed one lower than words. For `xsect install tri 0 1 2` nargs is 5, the indices
    // are words 3 to 5 and their values are ivals[2] to ivals[4].
    for (int w = 3; w <= nargs; ++w) indices.push_back(static_cast<uint32_t>(ivals[w - 1]));
    // No indices at all also passes, and the section is then an outline without triangles.
    if (indices.size() % 3 != 0) {
        complain("!number of indices must be a multiple of three");
        return;
    }
    for (int w = 3; w <= nargs; ++w) {
        int index = ivals[w - 1];
        // Tests the signed value, because a negative index has already become a large unsigned
        // number in the list. With 5 beads the valid indices are 0 to 4.
        if (index < 0 || index >= arena.bead_count) {
            char text[200];
            snprintf(text, sizeof text, "!illegal value of %d for index, must be from 0 to %d\n",
                     index, arena.bead_count - 1);
            complain(text);
            return;
        }
    }
    std::vector<TubePoint> points;
    for (int b = 0; b < arena.bead_count; ++b)
        points.push_back({arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2]});
    xsection_install(name, points, indices);
}

static void print_profile(const char* name) {
    const std::vector<TubePoint>* points;
    const std::vector<uint32_t>* triangles;
    if (!xsection_find(name, &points, &triangles)) {
        complainf("!xsect `%s' not found\n", name);
        return;
    }
    for (size_t i = 0; i < points->size(); ++i) {
        const TubePoint& p = (*points)[i];
        char line[200];
        snprintf(line, sizeof line, "%d: %f %f %f\n", static_cast<int>(i), p[0], p[1], p[2]);
        message_out(line);
    }
    // A section without triangles ends after its points.
    if (triangles->empty()) return;
    message_out("triangle info: ");
    for (uint32_t index : *triangles) message_printf(" %d", static_cast<int>(index));
    message_out("\n");
}

static void use_for_component(COMMAND_ARGS) {
    if (nargs < 3) {
        message_out("Usage: xsect use XSECT_NAME COMPONENT\n");
        message_out("       COMPONENT can be the name or the number\n");
        return;
    }
    int c = ivals[2];
    if (kinds[2] & kKindText) {
        // A component given as text goes through the selector. Starting from -1 means that a
        // selector which leaves c alone counts as no choice; that case, like a selector that is
        // not set, ends the command quietly.
        c = -1;
        if (!cross_sections.component_selector ||
            !cross_sections.component_selector(words[3], &c) || c < 0)
            return;
    }
    if (c < 0 || c >= arena.component_count) {
        complainf_int("!bad value of %d for component number", c);
        return;
    }
    // The record holds 8 characters: a longer name is refused, not cut.
    if (!name_fits(words[2])) return;
    // Only the name is stored, and it is not looked up here, so a section that has not been
    // installed yet is accepted.
    snprintf(arena.components[c].xsect_name, sizeof arena.components[c].xsect_name, "%s",
             words[2]);
    params.dirty = 1;
}

static void xsection_command(COMMAND_ARGS) {
    const char* option = words[1];
    // The first option that matches wins, so init is preferred to install for a short form that
    // fits both.
    if (abbrev_match(option, "init")) {
        cross_sections.profiles.clear();
        cross_sections.triangles.clear();
        // The counter can restart at 0 because the tables have just been emptied, so no earlier
        // automatic name is left to be replaced.
        cross_sections.auto_name_counter = 0;
    } else if (abbrev_match(option, "install")) {
        install_current_knot(words, ivals, rvals, kinds, nargs);
    } else if (abbrev_match(option, "print")) {
        print_profile(words[2]);
    } else if (abbrev_match(option, "list")) {
        for (const auto& [name, points] : cross_sections.profiles) {
            message_printf_str("%s: ", name.c_str());
            message_printf("%d points", static_cast<int>(points.size()));
            report_triangles(cross_sections.triangles[name].size());
            message_out("\n");
        }
    } else if (abbrev_match(option, "use")) {
        use_for_component(words, ivals, rvals, kinds, nargs);
    } else if (abbrev_match(option, "get")) {
        if (nargs < 2)
            message_out("Usage: xsect get XSECT_NAME\n");
        else
            xsection_get(words[2]);
    } else {
        complainf("!unknown option `%s', use one of: init install list use get", option);
    }
}

void register_xsection_command() { register_command("xsection,xsect", xsection_command); }
