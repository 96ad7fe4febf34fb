/*
 * Creates, places, orders and deletes the objects of the program-wide scenery list. load_scenery
 * and scenery_add_group_object turn a command's words into a Placement, check its range, create an
 * object from the current settings and copy the placement into it. Eobj data is shared by
 * reference count: an object and the resident slot each hold a reference, while the read cache
 * holds none and is cleared whenever an object's eobj is released. Deletion therefore has to go
 * through delete_object_data. scenery_sort also refreshes the projected points it orders by.
 */
#include "scene/scenery.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "core/clock.h"
#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/arena_queries.h"
#include "model/display_link.h"

SceneryState scenery;
SceneryHooks scenery_hooks;

namespace {

// The length test keeps the pointer arithmetic inside the string. Case is ignored, so `a.EOBJ`
// counts as having the extension.
bool ends_with_eobj(const std::string& name) {
    return name.size() >= 5 && strcasecmp(name.c_str() + name.size() - 5, ".eobj") == 0;
}

// floor(t) as an integer; values beyond the integers (or not numbers) give
// an index every range check refuses.
int placement_index(double t) {
    // The negated test also catches NaN, for which both comparisons are false; converting NaN or a
    // value outside int would be undefined. Rounding is downwards, so -0.5 gives -1 and fails a
    // range check instead of passing as 0.
    if (!(t > -2e9 && t < 2e9)) return INT_MIN;
    return static_cast<int>(std::floor(t));
}

// Releases what the object refers to and leaves the pointer null, so that the destructor has no
// eobj left to hand to eobj_release_at_exit. Group objects hold only an index and need nothing
// here.
void delete_object_data(SceneryObject& o) {
    if (o.kind == kSceneryEobj) {
        eobj_delete(o.eobj);
        o.eobj = nullptr;
        // The cache may point at this same eobj without a reference of its own, so a later load of
        // the file could otherwise pick up a freed one.
        forget_last_eobj();
    } else if (o.kind == kSceneryQuad && o.quad) {
        if (o.quad->texture && graphics_enabled()) glDeleteTextures(1, &o.quad->texture);
        o.quad.reset();
    }
}

// Deletes the objects that PICK selects, in one walk.
template <class Pick>
void delete_where(Pick pick) {
    auto& list = scenery.objects;
    // Picked entries are emptied first and the nulls squeezed out afterwards, which keeps the
    // survivors in order and avoids erasing during the walk.
    for (auto& o : list)
        if (pick(*o)) {
            delete_object_data(*o);
            o.reset();
        }
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

}  // namespace

void forget_last_eobj() { scenery.last_eobj = nullptr; }

void project_4d_point(double out[3], const double point4[4]) {
    if (scenery_hooks.project_4d) {
        scenery_hooks.project_4d(out, point4);
        return;
    }
    for (int k = 0; k < 3; k++) out[k] = point4[k];
}

// Appends an object that copies the settings of this moment, so later changes to them do not touch
// it. The list owns the object; the returned pointer stays valid while the list grows or is
// sorted, since only the owning pointers move, and ends with the object's deletion.
SceneryObject* new_scenery_object(int kind, uint32_t flags) {
    auto o = std::make_unique<SceneryObject>();
    if (kind == kSceneryQuad) o->quad = std::make_unique<TexturedQuad>();
    o->id = scenery.id_counter++;
    o->group_number = scenery.group;
    o->priority = scenery.priority;
    o->kind = kind;
    o->flags = flags;
    if (scenery.dynamics) o->flags |= kSceneryDynamic;
    if (scenery.rolling) o->rolling = 1;
    o->size = o->target_size = scenery.object_scale;
    o->grow_rate = scenery.grow_rate;
    o->shrink_rate = scenery.shrink_rate;
    o->creation_time = o->roll_time = elapsed_time();
    std::copy(scenery.offset, scenery.offset + 3, o->offset);
    scenery.objects.push_back(std::move(o));
    return scenery.objects.back().get();
}

// The result is the attachment's flag bit, ready to be put into SceneryObject::flags; 0 means that
// no keyword matched and the complaint has been made. Where an abbreviation fits several keywords,
// the order of the table decides.
int parse_attach_mode(const char* word) {
    static const struct {
        const char* keyword;
        int code;
    } kModes[] = {{"bcomp", kSceneryBcomp},     {"ecomp", kSceneryEcomp},
                  {"cmcomp", kSceneryCmcomp},   {"bead", kSceneryBead},
                  {"arclength", kSceneryArclength}, {"txt", kSceneryTxt}};
    for (const auto& m : kModes)
        if (abbrev_match(word, m.keyword)) return m.code;
    complain("!Unknown option, try one of:  bead  bcomp  ecomp  arclength  txt");
    return 0;
}

bool inside_scenery(const double point[3]) {
    for (const auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && eobj_contains_point(o->eobj, point)) return true;
    return false;
}

SceneryObject* scenery_by_id(int id) {
    for (const auto& o : scenery.objects)
        if (o->id == id) return o.get();
    return nullptr;
}

bool find_scenery(int id, int mode, unsigned char* lattice, int n, const int offset[3]) {
    const SceneryObject* o = scenery_by_id(id);
    if (!o) {
        complainf_int("!no scenery with ID number %d", id);
        return false;
    }
    if (o->kind != kSceneryEobj || !o->eobj) {
        complainf_int("!scenery object #%d is not of the right kind", id);
        return false;
    }
    return eobj_rasterize_into_lattice(o->eobj, mode, lattice, n, offset);
}

void scenery_delete_group(int group) {
    delete_where([group](const SceneryObject& o) { return o.group_number == group; });
}

// The flag is set only for objects given as a plain 3-D point while `movable` was on. Attached
// objects, bead midpoints and 4-D points do not get it from placement_words and keep their stored
// position.
void scenery_follow_recentre(const double shift[3]) {
    for (auto& o : scenery.objects)
        if (o->flags & kSceneryFollows)
            for (int k = 0; k < 3; k++) o->position[k] -= shift[k];
}

// Moves just the first bead-attached object in list order, which is the order scenery_sort last
// left.
void scenery_set_time(int index) {
    for (auto& o : scenery.objects)
        if (o->flags & kSceneryBead) {
            o->attach_index = index;
            post_view_redisplay();
            return;
        }
}

void scenery_draw_box(const double position[3], const double size[3], const double colour[3]) {
    draw_box(position, size, colour);
}

void scenery_sort() {
    auto& list = scenery.objects;
    for (auto& o : list) {
        double window[3] = {0, 0, 0};
        // Without a projection every window point stays zero, and the order then rests on the
        // special depth below and on the priorities.
        if (display_link.project_to_window) display_link.project_to_window(o->position, window);
        std::copy(window, window + 3, o->window_point);
        if (o->kind != kSceneryEobj) continue;
        if (!o->eobj) {
            if (params.Debug) std::fprintf(stderr, "NULL pointer in scenery_sort()!");
            continue;
        }
        if (o->eobj->entities.empty()) {
            if (params.Debug) std::fprintf(stderr, "NULL pointer (first_entity) in scenery_sort()!");
            continue;
        }
        // An eobj that is not recoloured and whose first entity has no texture is given a very
        // large depth, which moves it ahead of objects with ordinary projected depths.
        if (!o->eobj->entities.front().texture && !(o->eobj->flags & kEobjRecoloured))
            o->window_point[2] = 100000;
    }
    if (list.size() < 2) return;
    // A strict weak ordering (equal keys compare false; a depth that is no
    // number sorts last) kept stable, so that equal objects keep their order.
    auto depth = [](const SceneryObject& o) {
        return std::isnan(o.window_point[2]) ? -HUGE_VAL : o.window_point[2];
    };
    // Larger depths come first, and priority decides only between equal depths, the higher one
    // first. Depth and priority pairs (0.9, 0), (0.4, 5), (0.4, 2) are thus already in order.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const double da = depth(*a), db = depth(*b);
        if (da != db) return da > db;
        return a->priority > b->priority;
    });
}

// A COUNT below 1 empties the whole list whatever NAME is. Any other COUNT removes one object, the
// first eobj with that name; the value is not a number of deletions.
void scenery_delete(const char* name, int count) {
    if (count < 1) {
        delete_where([](const SceneryObject&) { return true; });
        // delete_object_data forgets the cache only when it meets an eobj object, so a list
        // without one needs this call.
        forget_last_eobj();
        return;
    }
    auto& list = scenery.objects;
    for (auto it = list.begin(); it != list.end(); ++it) {
        SceneryObject& o = **it;
        if (o.kind == kSceneryEobj && o.eobj && o.eobj->has_name && o.eobj->name == name) {
            delete_object_data(o);
            // The erase invalidates both the iterator and the reference O, so the walk has to end
            // here.
            list.erase(it);
            post_view_redisplay();
            return;
        }
    }
}

// Deletes the group objects whose height, the group's own y plus the object's y offset, lies below
// Y0. With a group at y 3 and an offset of -5 the height is -2, so a Y0 of 0 removes the object
// and a Y0 of -2 keeps it.
void scenery_cull(double y0) {
    delete_where([y0](const SceneryObject& o) {
        if (o.kind != kSceneryGroup) return false;
        double at[3] = {0, 0, 0};
        if (scenery_hooks.group_position) scenery_hooks.group_position(o.group_index, at);
        return y0 > at[1] + o.position[1];
    });
}

// Unlike scenery_delete, this acts on every eobj object of that name. Only the attachment bits are
// cleared; rotation flags, index and stored position stay.
void scenery_detach(const char* name) {
    for (auto& o : scenery.objects)
        if (o->kind == kSceneryEobj && o->eobj && o->eobj->has_name && o->eobj->name == name)
            o->flags &= ~kSceneryAttachMask;
}

void scenery_shift(int n) {
    const int count = arena.bead_count;
    // The count is the divisor below, so an empty knot has to leave early.
    if (count < 1) return;
    for (auto& o : scenery.objects)
        if (o->flags & kSceneryBead) {
            // The sum is taken in 64 bits so that it cannot overflow, and a negative remainder is
            // wrapped back into range. With 100 beads, index 98 shifted by 5 gives 103 and then 3;
            // index 2 shifted by -5 gives -3 and then 97.
            const long long index = (static_cast<long long>(o->attach_index) + n) % count;
            o->attach_index = static_cast<int>(index < 0 ? index + count : index);
        }
}

void scenery_reset() {
    // This gives up only the resident slot's reference. Objects that show the same eobj hold their
    // own, which the deletion at the end releases.
    eobj_delete(scenery.resident);
    scenery.resident = nullptr;
    eobj_state.old_fancy_normals = false;
    scenery.movable = scenery.dynamics = scenery.rolling = scenery.avoidance = false;
    scenery.shown = scenery.active_obstacle = false;
    scenery.snapshot_radius = 0.9;
    scenery.sort = true;
    scenery.priority = scenery.group = 0;
    scenery.rotate_mode = 0;
    scenery.read_flags = scenery.last_read_flags = 0;
    // Numbering can start again from 0 because the list is emptied before this function returns,
    // so no old object is left to share an ID.
    scenery.id_counter = 0;
    eobj_state.vertex_scale = 1.0;
    scenery.object_scale = scenery.display_scale = scenery.alpha = 1.0;
    scenery.snapshot_size = scenery.snapshot_reset_size;
    std::fill(scenery.offset, scenery.offset + 3, 0.0);
    scenery_drawing.sphere_dirty = true;
    scenery_delete("", 0);
}

// ---------------------------------------------------------------- creation

namespace {

// Where a new object goes: the point or attachment of its words.
struct Placement {
    double position[3] = {0, 0, 0};
    double point4[4] = {0, 0, 0, 0};
    // One attachment flag, or 0 for a plain point.
    uint32_t attach = 0;
    bool follows = false, four_d = false;
    int index = 0;
    double fraction = 0;
};

// The forms of four to six words shared by eobj and group objects: an
// attachment, a bead midpoint or a point, a 4-D point. False after reporting.
bool placement_words(int word_count, const char* third, double r1, double r2, double r3, double r4,
                     Placement& p) {
    // An attachment yields only its flag here. Its parameter, the fourth word's value, is turned
    // into index and fraction by placement_range, which both callers run next.
    switch (word_count) {
    case 4:
        p.attach = static_cast<uint32_t>(parse_attach_mode(third));
        return p.attach != 0;
    case 5:
        if (abbrev_match(third, "mbead")) {
            double a[3], b[3];
            std::string error;
            if (!bead_position_at(a, r2, &error) || !bead_position_at(b, r3, &error)) {
                complain(error);
                return false;
            }
            // The midpoint is worked out once and kept as a plain point, so the object is not
            // attached to the two beads. Beads at (0, 0, 0) and (2, 4, 6) give (1, 2, 3).
            for (int k = 0; k < 3; k++) p.position[k] = (a[k] + b[k]) / 2;
            message_printf("scenery located at (%f, %f, %f) midpoint of beads %.1f and %.1f\n",
                           p.position[0], p.position[1], p.position[2], r2, r3);
        } else {
            p.position[0] = r1, p.position[1] = r2, p.position[2] = r3;
            p.follows = scenery.movable;
        }
        return true;
    case 6:
        p.point4[0] = r1, p.point4[1] = r2, p.point4[2] = r3, p.point4[3] = r4;
        p.four_d = true;
        // The projected point serves as the initial position; the four coordinates are kept too,
        // and place_object stores them with the kScenery4d flag.
        project_4d_point(p.position, p.point4);
        return true;
    default:
        complain("!bad use of this command");
        return false;
    }
}

// The placement parameter T as index and fraction; 0, or 1 for a component
// number and 2 for a bead number out of range (the caller reports).
int placement_range(Placement& p, double t) {
    // An arclength is a fraction of the whole knot and is stored as a bead attachment from here
    // on. With 50 beads, 0.33 becomes 16.5, that is bead 16 and fraction 0.5.
    if (p.attach == kSceneryArclength) {
        t *= arena.bead_count;
        p.attach = kSceneryBead;
    }
    const int index = placement_index(t);
    p.fraction = index == INT_MIN ? 0 : t - index;
    p.index = index;
    if ((p.attach & (kSceneryBcomp | kSceneryEcomp | kSceneryCmcomp)) &&
        (index < 0 || index > arena.component_capacity))
        return 1;
    if ((p.attach & kSceneryBead) && (index < 0 || index > arena.bead_capacity)) return 2;
    // Reached with INT_MIN only for placements that have no range to check, such as a plain point;
    // the marker must not be stored as an index.
    if (index == INT_MIN) p.index = 0;
    return 0;
}

void place_object(SceneryObject* o, const Placement& p) {
    std::copy(p.position, p.position + 3, o->position);
    // Flags are added and not assigned, so that kSceneryDynamic, set by new_scenery_object,
    // survives.
    o->flags |= p.attach;
    if (p.follows) o->flags |= kSceneryFollows;
    o->attach_index = p.index;
    o->attach_fraction = p.fraction;
    if (p.four_d) {
        o->flags |= kScenery4d;
        std::copy(p.point4, p.point4 + 4, o->point4);
    }
    o->flags |= scenery.rotate_mode;
}

// The eobj of a file, read anew or the read cache's when nothing changed;
// null after reporting. INSTANCE tells which.
EobjObject* eobj_of_file(const char* name, bool* instance) {
    *instance = false;
    // A second load with the same name and read flags shares the eobj in memory, and the caller
    // counts the new reference. Names are compared as given, so `a` and `a.eobj` are different
    // entries.
    if (scenery.last_eobj && scenery.last_file == name && scenery.read_flags == scenery.last_read_flags) {
        *instance = true;
        return scenery.last_eobj;
    }
    scenery.last_file = name;
    std::string file = name;
    if (!ends_with_eobj(file)) file += ".eobj";
    FILE* found = find_file_open(file.c_str(), "r");
    if (!found) {
        forget_last_eobj();
        return nullptr;
    }
    // The search is wanted only for the path it leaves in files.found_path; eobj_read takes a
    // stream, so the file is closed and opened again.
    const std::string path = files.found_path;
    std::fclose(found);
    if (params.verbose >= 2) message_printf("loading `%s'\n", path.c_str());
    std::ifstream in(path);
    if (!in) {
        complainf("!couldn't load `%s'", name);
        return nullptr;
    }
    EobjObject* e = eobj_read(in, scenery.read_flags, scenery.alpha);
    // A failed read stores null, which makes the next request for the same name read the file
    // again.
    scenery.last_eobj = e;
    if (!e) return nullptr;
    if (scenery.alpha != 1.0) eobj_set_value(e, scenery.alpha);
    scenery.last_read_flags = scenery.read_flags;
    if (e->flags & kEobjActive) scenery.active_obstacle = true;
    if (params.verbose >= 4) {
        message_out("EOBJ ");
        if (e->has_name) message_printf("`%s' ", e->name.c_str());
        if (e->flags & kEobjActive) message_out("(ACTIVE) ");
        message_out("successfully read\n");
    }
    return e;
}

}  // namespace

// Handles the `.flags` setting, or finds the placement, obtains an eobj and adds an object showing
// it. The eobj comes from the current knot (names such as `.comp` or `.tube`, in the two-word form
// only), from the resident slot (a name beginning with `|`) or from a file. False means that no
// object was added; true is also the answer for `.flags`.
bool load_scenery(const char* operation, const char* name, const char* third, int third_value,
                  double r1, double r2, double r3, double r4, int word_count) {
    double z = r3;
    if (operation && std::strcmp(operation, "viewport") == 0) {
        // A viewport object takes the five-word form with its third coordinate forced to 0,
        // whatever count and R3 were passed.
        word_count = 5;
        z = 0;
    }
    if (scenery.avoidance) {
        const uint32_t code = static_cast<uint32_t>(parse_attach_mode(third));
        const int index = placement_index(r2);
        for (const auto& o : scenery.objects)
            if ((o->flags & kSceneryAttachMask) == code && o->attach_index == index) {
                message_printf("something already attached %s %f, ignoring\n", third, r2);
                return false;
            }
    }
    if (std::strcmp(name, ".flags") == 0) {
        // With two words the flags are only reported. Changing them also keeps eobj_of_file from
        // reusing an eobj read with other flags.
        if (word_count > 2) scenery.read_flags = static_cast<uint32_t>(third_value);
        message_printf("eobj flags set to %d\n", static_cast<int>(scenery.read_flags));
        return true;
    }

    enum Source { kFile, kComponents, kLink, kFilaments, kTube } source = kFile;
    Placement place;
    bool resident = false;
    switch (word_count) {
    case 1:
        complain("!Needs a filename");
        return false;
    case 2:
        if (abbrev_match(name, ".comp")) source = kComponents;
        else if (abbrev_match(name, ".link")) source = kLink;
        else if (abbrev_match(name, ".filament")) source = kFilaments;
        else if (abbrev_match(name, ".tube")) source = kTube;
        break;
    case 3:
        if (abbrev_match(third, "resident")) {
            message_out("making scenery resident\n");
            place.position[0] = 108, place.position[1] = 16008, place.position[2] = 1022;
            resident = true;
        }
        break;
    default:
        if (!placement_words(word_count, third, r1, r2, z, r4, place)) return false;
    }
    // The range is checked before any eobj is read or built, so a refused placement leaves nothing
    // to release. A plain point has no attachment flag and passes both checks.
    switch (placement_range(place, r2)) {
    case 1: complainf_int("!ridiculous value of %d for component number", place.index); return false;
    case 2: complainf_int("!absurd value of %d for bead number", place.index); return false;
    default: break;
    }

    EobjObject* e = nullptr;
    bool instance = false;
    if (source == kComponents || source == kLink || source == kFilaments) {
        e = eobj_from_knot(source == kComponents ? 1 : source == kLink ? 2 : 4, scenery.read_flags);
    } else if (source == kTube) {
        e = knot_tube_as_eobj(6);
        if (e) {
            if (scenery.alpha != 1.0) eobj_set_value(e, scenery.alpha);
            // Component 0 exists here, because knot_tube_as_eobj returns an eobj only for a knot
            // of exactly one component.
            eobj_set_colour_range(e, arena.components[0].rgb, 0, 9999);
        }
    } else if (name[0] == '|') {
        e = scenery.resident;
        if (!e) {
            complain("!no resident EOBJ loaded");
            return false;
        }
    } else {
        e = eobj_of_file(name, &instance);
        if (!e) return false;
    }
    if (source != kFile) {
        if (!e) {
            message_out("Something terrible happened, can't do it!\n");
            return false;
        }
        message_out("Current link installed as scenery object\n");
    }
    if (resident) {
        // The new reference is taken before the old resident is released, because both may be the
        // same eobj, as when `|` itself is made resident.
        ++e->refs;
        eobj_delete(scenery.resident);
        scenery.resident = e;
    }

    SceneryObject* o = new_scenery_object(kSceneryEobj, 0);
    o->eobj = e;
    // This reference belongs to the object and comes on top of the resident slot's, so either can
    // be released without the other.
    ++e->refs;
    place_object(o, place);
    if (params.Debug && instance) message_out("data instance of previous scenery object\n");
    return true;
}

bool scenery_add_group_object(const char* group_word, int group_value, double r1, double r2, double r3,
                              double r4, const char* third, bool relative, int word_count) {
    int group = group_value;
    Placement place;
    switch (word_count) {
    case 1:
        complain("!needs an index");
        return false;
    case 2:
        // A word that starts with a digit is taken as a number and GROUP_VALUE is used; anything
        // else is looked up as a name.
        if (!std::isdigit(static_cast<unsigned char>(group_word[0]))) {
            group = scenery_hooks.group_find ? scenery_hooks.group_find(group_word) : -1;
            if (group < 0) {
                complain_printf("!unknown group name `%s", group_word);
                return false;
            }
        }
        break;
    default:
        if (!placement_words(word_count, third, r1, r2, r3, r4, place)) return false;
    }
    switch (placement_range(place, r2)) {
    case 1: complain("!illegal value for component number"); return false;
    case 2: complain("!illegal value for bead number"); return false;
    default: break;
    }
    SceneryObject* o = new_scenery_object(kSceneryGroup, 0);
    o->group_index = group;
    if (relative && scenery_hooks.group_position) {
        double at[3] = {0, 0, 0};
        scenery_hooks.group_position(group, at);
        // The position becomes an offset from where the group is now. With the group at (10, 0,
        // 0), the point (12, 0, 0) is stored as (2, 0, 0).
        for (int k = 0; k < 3; k++) place.position[k] -= at[k];
    }
    place_object(o, place);
    return true;
}

// A count of 5 selects the form with three coordinates, so the object follows recentring if
// `movable` is on, and the read cache applies.
bool attach_scenery_at(const char* name, const double point[3]) {
    return load_scenery(nullptr, name, "", 0, point[0], point[1], point[2], 0, 5);
}

// place_object is not called, so the object stays at the origin without attachment or rotation
// mode. The eobj does not enter the read cache either.
void scenery_add_eobj_text(const std::string& text, uint32_t read_flags) {
    std::istringstream in(text);
    EobjObject* e = eobj_read(in, read_flags, scenery.alpha);
    if (!e) return;
    SceneryObject* o = new_scenery_object(kSceneryEobj, 0);
    o->eobj = e;
    ++e->refs;   // the object's reference, as for every other eobj object
}

void scenery_load_text_file(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f) {
        complainf("!can't open file %s", path);
        return;
    }
    std::string text;
    // A line longer than 107 characters arrives in pieces that are joined again in TEXT, so the
    // buffer size does not limit line length.
    char chunk[108];
    while (std::fgets(chunk, sizeof chunk, f)) text += chunk;
    std::fclose(f);
    scenery_add_eobj_text(text, 2);
}

// Builds an eobj by having the tube exported as text and parsing that text. The result may be
// null, and the caller has to count its own reference.
EobjObject* knot_tube_as_eobj(uint32_t read_flags) {
    if (arena.component_count != 1) {
        complain("!only works for 1 components knots");
        return nullptr;
    }
    // The tube is exported open (with its caps); the knot keeps its own flag.
    const int32_t closed = arena.components[0].closed;
    arena.components[0].closed = 0;
    const std::string text = scenery_hooks.tube_text ? scenery_hooks.tube_text() : "";
    // The flag is restored before the parsing starts, so the knot is marked open only while the
    // text is made.
    arena.components[0].closed = closed;
    std::istringstream in(text);
    return eobj_read(in, read_flags, scenery.alpha);
}
