/*
 * Reads scenery objects from text, builds them from the knot's beads, and draws, saves, recolours,
 * frees and rasterizes them. An object is a vertex table plus entities (polygons, lines, points)
 * that refer to it by index. Reading goes through the vertex count, the vertices and then the
 * style and entity records, with eobj_parse_entity checking indices against the finished table;
 * planes and the bounding box come last because they depend on the final positions. Objects form
 * chains through `next`, and the reference count of the head decides when a chain is freed.
 * `eobj_state` carries the settings, the name counter and the last texture from one read to the
 * next.
 */
#include "scene/eobj.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/strings.h"
#include "core/util/vec3.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "render/draw.h"
#include "render/materials.h"
#include "render/textures.h"

EobjState eobj_state;

namespace {

constexpr int kMaxVertices = 10000000;

// Also strips a carriage return, so lines ending in CR LF read like any others. A line of blanks
// becomes empty.
std::string trimmed(const std::string& line) {
    const char* blanks = " \t\n\r\f\v";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    const size_t last = line.find_last_not_of(blanks);
    return line.substr(first, last - first + 1);
}

void complain_at(const std::string& text, int line) {
    complain_printf("%s (line #%d)", text.c_str(), line);
}

// The number of numeric fields of a record, up to one more than expected,
// so that both too few and too many are seen.
int read_fields(const char* text, double* out, int expected) {
    // Catches a surplus field: with 3 expected, `1 2 3 4` gives 4, which the caller refuses just
    // as it refuses 2.
    double extra = 0;
    int found = 0;
    if (expected == 1)
        found = std::sscanf(text, "%lf %lf", &out[0], &extra);
    else
        found = std::sscanf(text, "%lf %lf %lf %lf", &out[0], &out[1], &out[2], &extra);
    // sscanf returns a negative value when the text ends before the first field; that counts as no
    // fields.
    return found < 0 ? 0 : found;
}

// M := M x R, with R the rotation by DEGREES about axis AXIS (0 x, 1 y, 2 z)
// in the right-handed sense; M row-major.
void rotate_matrix(double m[9], int axis, double degrees) {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    double r[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The other two axes in cyclic order, which keeps the turn right-handed: for axis 2 they are 0
    // and 1, and 90 degrees takes x to y.
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    r[3 * i + i] = c;
    r[3 * i + j] = -s;
    r[3 * j + i] = s;
    r[3 * j + j] = c;
    // The product needs its own storage, since m is still being read while the result is formed.
    double out[9];
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++) {
            out[3 * row + col] = 0;
            for (int k = 0; k < 3; k++) out[3 * row + col] += m[3 * row + k] * r[3 * k + col];
        }
    std::memcpy(m, out, sizeof out);
}

void take_bounding_box(EobjObject* object) {
    for (int k = 0; k < 3; k++) {
        // Inverted extremes, so that the first vertex replaces both. An object without vertices
        // gets a box of zeros.
        object->bbox_min[k] = object->nverts ? 1e300 : 0;
        object->bbox_max[k] = object->nverts ? -1e300 : 0;
    }
    for (int i = 0; i < object->nverts; i++)
        for (int k = 0; k < 3; k++) {
            object->bbox_min[k] = std::min(object->bbox_min[k], object->vertex(i)[k]);
            object->bbox_max[k] = std::max(object->bbox_max[k], object->vertex(i)[k]);
        }
}

void delete_texture(unsigned texture) {
    if (texture && graphics_enabled()) glDeleteTextures(1, &texture);
}

// The texture of a textured entity: shared with the previous textured
// entity when it named the same file, else read anew.
bool entity_texture(EobjEntity& entity, const std::string& file, bool grey_alpha) {
    // Names are compared by hash, and against the last texture loaded only: files named in the
    // order A, B, A are loaded three times.
    const uint32_t hash = hash_string(file.c_str());
    if (eobj_state.last_texture_known && hash == eobj_state.last_texture_hash) {
        if (params.Debug) std::fprintf(stderr, "reusing texture... ");
        entity.texture = eobj_state.last_texture;
        // Marks the entity as a borrower. The entity that loaded the texture stays unmarked, so
        // free_entities deletes the texture once.
        entity.eflags |= kEntitySharedTexture;
        return true;
    }
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    if (eobj_state.load_pam) pixels = eobj_state.load_pam(file.c_str(), &width, &height, grey_alpha);
    // No loader, or a loader that returns no pixels, makes the caller refuse the entity.
    if (pixels.empty()) return false;
    entity.texture = create_texture(pixels.data(), width, height, GL_RGBA);
    eobj_state.last_texture_file = file;
    eobj_state.last_texture_hash = hash;
    eobj_state.last_texture = entity.texture;
    eobj_state.last_texture_known = true;
    return true;
}

// Frees the object alone (not its chain).
void free_object(EobjObject* object) {
    // Has to come before the delete, because the texture names are held by the entities.
    free_entities(object);
    delete object;
}

}  // namespace

// Turns one trimmed line into an entity and appends it to the object. `entity` arrives as a copy
// of the current style, and the letter adds the kind and flags. The vertex table must be complete,
// as indices are checked against it. A refused line is reported and adds no entity.
bool eobj_parse_entity(EobjObject* object, const std::string& line, int line_number,
                       EobjEntity entity) {
    char letter = line[0];
    if ((object->flags & kEobjOutline) && (letter == 'f' || letter == 'F' || letter == 'g'))
        letter = 'l';
    auto bad = [&](const std::string& why) {
        if (!why.empty()) complain(why);
        complain_at("!bad entity found", line_number);
        return false;
    };
    switch (letter) {
    case 'f': case 'i': case 'I':
        entity.kind = kEobjPolygon;
        entity.eflags |= kEntityLit;
        break;
    case 'F':
        entity.kind = kEobjPolygon;
        entity.eflags |= kEntityLit | kEntityFancy;
        break;
    case 'g': entity.kind = kEobjPolygon; break;
    case 'l': entity.kind = kEobjLineLoop; break;
    case 's': entity.kind = kEobjLineStrip; break;
    case 'p': entity.kind = kEobjPoints; break;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "!unknown entity `%c' found!", letter);
        return bad(text);
    }
    }
    // Exactly one separator follows the letter.
    std::string data = line.size() > 2 ? line.substr(2) : "";
    // The first word is the texture file and the rest is the index list: `i wall.pam 0 1 2 3`
    // leaves ` 0 1 2 3` in data.
    if (letter == 'i' || letter == 'I') {
        const size_t start = data.find_first_not_of(' ');
        if (start == std::string::npos) return bad("");
        const size_t end = data.find(' ', start);
        const std::string file = data.substr(start, end == std::string::npos ? end : end - start);
        data = end == std::string::npos ? "" : data.substr(end);
        if (file.size() > kEobjTextureNameMax) return bad("");
        if (!entity_texture(entity, file, letter == 'I')) return bad("");
    }
    // Signs and decimal points are refused here, so `f 0 1 -2` fails at the minus before any
    // number is read.
    for (char c : data)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != ' ' && c != '\t' && c != '\n') {
            char text[64];
            std::snprintf(text, sizeof text, "!bad character `%c' found", c);
            return bad(text);
        }
    // Blank-separated words; a tab inside a word is part of it.
    std::vector<long> numbers;
    size_t at = 0;
    while ((at = data.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = data.find(' ', at);
        const std::string word = data.substr(at, end == std::string::npos ? end : end - at);
        const char* digits = word.c_str() + std::strspn(word.c_str(), "\t\n");
        // strtol stops at the first character that is not a digit, so two numbers joined by a tab
        // give the first one. A word of tabs alone counts as 0.
        numbers.push_back(*digits ? std::strtol(digits, nullptr, 10) : 0);
        if (end == std::string::npos) break;
        at = end;
    }
    const int count = static_cast<int>(numbers.size());
    if (count == 0) return bad("");
    // Indices count from 0, so with 8 vertices the highest is 7. The check precedes the narrowing
    // to int, and a number too long for strtol comes back as the largest long and is refused as
    // well.
    for (long v : numbers)
        if (v < 0 || v >= object->nverts) {
            char text[96];
            std::snprintf(text, sizeof text, "!alarming value of %ld found for vertex index", v);
            return bad(text);
        }
    if (letter == 'F') {
        // Numbers come in pairs, one for the corner and one for its normal, so a triangle takes
        // six.
        if (count < 6 || count % 2) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "!bad fancy polygon found with too few or odd number (%d) vertices!", count);
            return bad(text);
        }
        // `F 0 5 1 6 2 7` gives corners 0, 1, 2 with normals 5, 6, 7; with old_fancy_normals the
        // two roles are exchanged. Normals are indices into the vertex table too.
        const int first = eobj_state.old_fancy_normals ? 1 : 0;
        for (int k = 0; k < count; k += 2) {
            entity.indices.push_back(static_cast<int>(numbers[k + first]));
            entity.normals.push_back(static_cast<int>(numbers[k + 1 - first]));
        }
    } else {
        if (entity.kind == kEobjPolygon && count < 3) {
            char text[96];
            std::snprintf(text, sizeof text, "!bad polygon found with too few (%d) vertices!", count);
            return bad(text);
        }
        for (long v : numbers) entity.indices.push_back(static_cast<int>(v));
    }
    object->entities.push_back(std::move(entity));
    return true;
}

// Reads a whole object, or reports the trouble, frees what was built and returns null. ALPHA is
// only tested for zero: when it is not, entities after an `a` record are marked translucent and
// keep their own alpha in eobj_set_value.
eOBJptr eobj_read(std::istream& in, uint32_t flags, double alpha) {
    EobjObject* object = new EobjObject;
    object->flags = flags;
    object->has_name = true;
    object->name = "thing " + std::to_string(++eobj_state.thing_counter);
    auto fail = [&] {
        // Frees the entities read so far along with their textures, so it can be called at any
        // stage of the read.
        free_object(object);
        return nullptr;
    };

    std::string raw;
    bool first = true;
    int count = 0;
    std::string line;
    bool have_count_line = false;
    while (std::getline(in, raw)) {
        line = trimmed(raw);
        if (first) {
            first = false;
            const size_t blank = line.find(' ');
            // The first line names the object by what follows its first blank: `# cube` gives
            // `cube`. Without a blank, or with fewer than 4 characters, the numbered name stays.
            // The line is then still tested as a comment or as the count.
            if (line.size() >= 4 && blank != std::string::npos) object->name = line.substr(blank + 1);
        }
        if (line.empty() || line[0] == '#') continue;
        have_count_line = true;
        break;
    }
    // Running out of input or a line that does not start with a number becomes 0, which the range
    // check below reports.
    if (!have_count_line || std::sscanf(line.c_str(), "%d", &count) != 1) count = 0;
    if (count < 1 || count > kMaxVertices) {
        char text[96];
        std::snprintf(text, sizeof text, "Absurd value of %d for number of vertices!", count);
        complain_at(text, 0);
        return fail();
    }
    if (params.verbose >= 2) message_printf("%d vertices\n", count);

    // The table grows with the lines really there, whatever the count says.
    for (int i = 0; i < count; i++) {
        double v[3];
        char extra;
        bool ok = static_cast<bool>(std::getline(in, raw));
        if (ok) {
            line = trimmed(raw);
            // Three fields are enough; text after them is ignored. sscanf also accepts `nan` and
            // `inf`, which would spoil the bounding box and planes, hence the finite checks. Blank
            // and comment lines are not skipped in this part and end the read as errors.
            ok = std::sscanf(line.c_str(), "%lf %lf %lf%c", &v[0], &v[1], &v[2], &extra) >= 3 &&
                 std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
        }
        if (!ok) {
            complain_at("!error on input line, expecting three numbers", i + 1);
            return fail();
        }
        object->vertices.insert(object->vertices.end(), v, v + 3);
        // Raised together with the table, so nverts matches the vertices really stored.
        object->nverts = i + 1;
    }

    EobjEntity style;   // colour, alpha, culling and sizes of later entities
    style.eflags = kEntityCull;
    bool translucent = false;
    int cull = 1;
    double scale = 1, origin[3] = {0, 0, 0}, matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    bool transform = false, rotated = false;
    int line_number = count;
    while (std::getline(in, raw)) {
        line = trimmed(raw);
        if (!line.empty() && line[0] == '#') continue;
        ++line_number;
        const unsigned char letter = line.empty() ? 0 : static_cast<unsigned char>(line[0]);
        // An empty line has letter 0 and is refused here too. The message gives the character's
        // code, so a line starting with the digit 0 reports 48.
        if (!std::isalpha(letter)) {
            complain_at("!inappropriate character `" + std::to_string(letter) + "' seen", line_number);
            return fail();
        }
        const char* kRecords = "cabLPSor";
        // The letter cannot be 0 at this point, which matters because strchr would find the
        // terminating zero and take it for a record.
        if (std::strchr(kRecords, letter)) {
            const int expected = std::strchr("cor", letter) ? 3 : 1;
            double f[3] = {0, 0, 0};
            const int found = read_fields(line.c_str() + 1, f, expected);
            if (found != expected) {
                char text[96];
                std::snprintf(text, sizeof text,
                              "!distressing number of data elements (expected %d, found %d)", expected,
                              found);
                complain_at(text, line_number);
                return fail();
            }
            switch (letter) {
            case 'c': std::copy(f, f + 3, style.rgb); break;
            case 'a':
                style.alpha = f[0];
                // An alpha record also switches culling back on, for the entities that follow and
                // for the object, until a later `b` record changes it.
                object->flags |= kEobjRecoloured;
                cull = 1;
                style.eflags |= kEntityCull;
                if (alpha != 0) translucent = true;
                break;
            case 'b':
                // Cut to a whole number first, so `b 0.5` turns culling off. The style affects
                // later entities, while the last value of cull decides the object's flag.
                cull = static_cast<int>(f[0]);
                if (cull) style.eflags |= kEntityCull;
                else style.eflags &= ~kEntityCull;
                break;
            case 'L': style.L = f[0]; break;
            case 'P': style.P = f[0]; break;
            // Scale and origin are applied after the last record, so they cover all vertices
            // wherever they stand in the text, and a later one replaces an earlier one.
            case 'S': scale = f[0]; transform = true; break;
            case 'o': std::copy(f, f + 3, origin); transform = true; break;
            case 'r':
                // Rotations pile up instead of replacing each other. The product is X times Y
                // times Z, so a vertex is turned about z first, then y, then x.
                for (int axis = 0; axis < 3; axis++) rotate_matrix(matrix, axis, f[axis]);
                transform = rotated = true;
                break;
            }
            continue;
        }
        // A copy, so style records further down leave this entity as it is.
        EobjEntity entity = style;
        if (translucent) entity.eflags |= kEntityTranslucent;
        if (!eobj_parse_entity(object, line, line_number, entity)) return fail();
    }

    if (transform || eobj_state.vertex_scale != 1) {
        const double s = eobj_state.vertex_scale * scale;
        for (int i = 0; i < object->nverts; i++) {
            double* v = &object->vertices[3 * static_cast<size_t>(i)];
            double p[3];
            // Origin first, then scale, then rotation: with origin (1, 0, 0), `S 2`, `r 0 0 90`
            // and a vertex scale of 1, the vertex (3, 0, 0) becomes (4, 0, 0) and ends at (0, 4,
            // 0).
            for (int k = 0; k < 3; k++) p[k] = (v[k] - origin[k]) * s;
            for (int k = 0; k < 3; k++)
                v[k] = rotated ? matrix[3 * k] * p[0] + matrix[3 * k + 1] * p[1] + matrix[3 * k + 2] * p[2]
                               : p[k];
        }
    }
    // Must follow the transform, or planes and box would describe the untransformed vertices.
    eobj_compute_planes(object);
    take_bounding_box(object);
    if (params.verbose >= 3)
        message_printf("EOBJ bounding box: (%f, %f, %f) to (%f, %f, %f)\n", object->bbox_min[0],
                       object->bbox_min[1], object->bbox_min[2], object->bbox_max[0],
                       object->bbox_max[1], object->bbox_max[2]);
    if (cull) object->flags |= kEobjCullBack;
    return object;
}

// Derives the normal and plane of each polygon from its first three corners alone. Anything that
// moves the vertices has to call it again.
void eobj_compute_planes(EobjObject* object) {
    for (EobjEntity& e : object->entities) {
        if (e.kind != kEobjPolygon || e.n() < 3) continue;
        const double* a = object->vertex(e.indices[0]);
        const double* b = object->vertex(e.indices[1]);
        const double* c = object->vertex(e.indices[2]);
        Vec3 cb, ab, n;
        vec3_sub(cb, c, b);
        vec3_sub(ab, a, b);
        // Points to the side from which the corners run counter-clockwise: (0, 0, 0), (1, 0, 0),
        // (1, 1, 0) give (0, 0, 1).
        vec3_cross(n, cb, ab);
        const double length = vec3_length(n);
        // Three corners on one line have no direction; the normal is then zero and the division is
        // avoided.
        for (int k = 0; k < 3; k++) e.normal[k] = length > 0 ? n[k] / length : 0;
        plane_through_points(e.plane, a, b, c);
    }
}

// The beads become the vertices, so a bead number serves directly as a vertex index. Mode 1 fills
// each component as one polygon, mode 4 draws it as a line, and mode 2 spans a ribbon of quads
// between components taken in pairs. Fewer than 3 beads give null.
eOBJptr eobj_from_knot(int mode, uint32_t flags) {
    if (arena.bead_count < 3) {
        complain("!can't work with that");
        return nullptr;
    }
    EobjObject* object = new EobjObject;
    object->flags = flags;
    object->nverts = arena.bead_count;
    for (int b = 0; b < arena.bead_count; b++)
        object->vertices.insert(object->vertices.end(), arena.bead_pos[b], arena.bead_pos[b] + 3);
    auto entity_of = [](int c, int kind, uint32_t eflags) {
        EobjEntity e;
        e.kind = kind;
        e.eflags = eflags;
        std::copy(arena.components[c].rgb, arena.components[c].rgb + 3, e.rgb);
        return e;
    };
    if (mode == 1 || mode == 4) {
        for (int c = 0; c < arena.component_count; c++) {
            const ComponentRecord& r = arena.components[c];
            EobjEntity e = mode == 1 ? entity_of(c, kEobjPolygon, kEntityLit)
                                     : entity_of(c, r.closed ? kEobjLineLoop : kEobjLineStrip, 0);
            for (int b = r.first; b <= r.last; b++) e.indices.push_back(b);
            object->entities.push_back(std::move(e));
        }
    } else if (mode == 2) {
        // Pairs are 0 with 1, 2 with 3 and so on; an odd component at the end is left out.
        for (int c = 0; c + 1 < arena.component_count; c += 2) {
            const ComponentRecord& r = arena.components[c];
            const ComponentRecord& s = arena.components[c + 1];
            // The ribbon joins beads one to one, so both components need the same number.
            if (r.last - r.first != s.last - s.first) {
                char text[128];
                std::snprintf(text, sizeof text,
                              "!skipping components %d and %d because they differ in number of beads", c,
                              c + 1);
                complain(text);
                continue;
            }
            message_printf("eobj_flags are %d\n", static_cast<int>(flags));
            int a = r.first, b = s.first;
            for (int k = 0; k <= r.last - r.first; k++) {
                EobjEntity e = entity_of(c, kEobjPolygon, kEntityLit | flags);
                // For closed components with beads 0 to 3 and 4 to 7 the first quad is 0, 1, 5, 4
                // and the last is 3, 0, 4, 7.
                e.indices = {a, arena.bead_next[a], arena.bead_next[b], b};
                object->entities.push_back(std::move(e));
                a = arena.bead_next[a];
                b = arena.bead_next[b];
            }
        }
        // Happens with a single component or when all pairs were skipped; the caller then gets
        // null, not an empty object.
        if (object->entities.empty()) {
            complain("!no entities created!");
            free_object(object);
            return nullptr;
        }
    }
    eobj_compute_planes(object);
    take_bounding_box(object);
    return object;
}

// Mode 0 writes the vertices, other modes the polygons, so several objects can share one file with
// their vertices first. OFFSET is then the number of vertices written before this object's: with
// 8, index 0 is saved as 8.
void eobj_save_faces(FILE* file, const EobjObject* object, int mode, int offset) {
    if (mode == 0) {
        for (int i = 0; i < object->nverts; i++)
            std::fprintf(file, "%f %f %f\n", object->vertex(i)[0], object->vertex(i)[1],
                         object->vertex(i)[2]);
        return;
    }
    message_printf("saving faces with offset %d\n", offset);
    std::fprintf(file, (object->flags & kEobjCullBack) ? "b 1\n" : "b 0\n");
    const double* last = nullptr;
    for (const EobjEntity& e : object->entities) {
        if (e.kind != kEobjPolygon) continue;
        // A colour record holds until the next one, so it is written only where the colour differs
        // from the previous polygon's.
        if (!last || !std::equal(e.rgb, e.rgb + 3, last))
            std::fprintf(file, "c %f %f %f\n", e.rgb[0], e.rgb[1], e.rgb[2]);
        last = e.rgb;
        std::fprintf(file, "f");
        for (int v : e.indices) std::fprintf(file, " %d", v + offset);
        std::fprintf(file, "\n");
    }
}

// Tests the bounding box, faces included, and not the shape itself. A null or inactive object
// contains nothing.
bool eobj_contains_point(const EobjObject* object, const double point[3]) {
    if (!object || !(object->flags & kEobjActive)) return false;
    for (int k = 0; k < 3; k++)
        if (point[k] < object->bbox_min[k] || point[k] > object->bbox_max[k]) return false;
    return true;
}

void eobj_set_value(EobjObject* object, double alpha) {
    object->flags |= kEobjRecoloured;
    // Translucent entities got their alpha from the object's own text and keep it.
    for (EobjEntity& e : object->entities)
        if (!(e.eflags & kEntityTranslucent)) {
            e.alpha = alpha;
            e.eflags |= kEntityCull;
        }
}

void eobj_set_colour_range(EobjObject* object, const double rgb[3], int low, int high) {
    object->flags |= kEobjRecoloured;
    // Selects by number of vertices, both limits included: 5 and 5 recolours just the entities
    // with five.
    for (EobjEntity& e : object->entities)
        if (e.n() >= low && e.n() <= high) std::copy(rgb, rgb + 3, e.rgb);
}

void free_entities(EobjObject* object) {
    // The remembered texture may be among those deleted below; a later read of the same file would
    // otherwise reuse a deleted name.
    eobj_state.last_texture_known = false;
    for (EobjEntity& e : object->entities) {
        if (e.eflags & kEntitySharedTexture) {
            if (params.Debug) std::fprintf(stderr, "not deleting texture instance... ");
        } else {
            delete_texture(e.texture);
        }
    }
    object->entities.clear();
}

// Gives up one reference. When the head's count reaches 0 the whole chain goes, without a look at
// the counts of the objects behind it.
void eobj_delete(EobjObject* object) {
    if (!object) return;
    if (params.Debug) std::fprintf(stderr, "del: %s ", object->has_name ? object->name.c_str() : "");
    if (--object->refs != 0) return;
    while (object) {
        // Taken before the object is freed, since the link goes with it.
        EobjObject* next = object->next;
        free_object(object);
        object = next;
    }
}

// Like eobj_delete, but leaves out free_entities and so requests no texture deletion from OpenGL.
void eobj_release_at_exit(EobjObject* object) {
    if (!object || --object->refs != 0) return;
    while (object) {
        EobjObject* next = object->next;
        delete object;
        object = next;
    }
}

namespace {

// What the drawing last set, so that OpenGL hears only of changes.
struct DrawCache {
    // Values no entity is expected to have, so the first entity sets its state whatever OpenGL
    // held before.
    double rgba[4] = {-1, -1, -1, -1};
    double line_width = -1, point_size = -1;
    int lit = -1, culled = -1;
};

void draw_entity(const EobjObject* object, const EobjEntity& e, DrawCache& cache, double width) {
    const int lit = (e.eflags & kEntityLit) ? 1 : 0;
    if (lit != cache.lit) {
        if (lit) glEnable(GL_LIGHTING);
        else glDisable(GL_LIGHTING);
        cache.lit = lit;
    }
    const int culled = (e.eflags & kEntityCull) ? 1 : 0;
    if (culled != cache.culled) {
        if (culled) glEnable(GL_CULL_FACE);
        else glDisable(GL_CULL_FACE);
        cache.culled = culled;
    }
    if (e.P * width != cache.point_size) gl_point_size(cache.point_size = e.P * width);
    if (e.L * width != cache.line_width) gl_line_width(cache.line_width = e.L * width);
    const double rgba[4] = {e.rgb[0], e.rgb[1], e.rgb[2], e.alpha};
    if (!std::equal(rgba, rgba + 4, cache.rgba)) {
        glColor4dv(rgba);
        std::copy(rgba, rgba + 4, cache.rgba);
    }
    if (e.texture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, e.texture);
    }
    static const double kCorners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The kind goes to glBegin unchanged, so the entity kinds have to be OpenGL's primitive
    // values.
    glBegin(e.kind);
    // One normal for a flat face; a fancy polygon gives one per corner in the loop instead.
    if (lit && !(e.eflags & kEntityFancy)) glNormal3dv(e.normal);
    for (int k = 0; k < e.n(); k++) {
        if (e.eflags & kEntityFancy) glNormal3dv(object->vertex(e.normals[k]));
        // The first four corners take the corners of the image in order; later ones repeat the
        // last coordinate set.
        if (e.texture && k < 4) glTexCoord2dv(kCorners[k]);
        glVertex3dv(object->vertex(e.indices[k]));
    }
    glEnd();
}

}  // namespace

void eobj_draw_list(const EobjObject* object) {
    if (!graphics_enabled()) return;
    for (; object; object = object->next) {
        // Fresh for each object, because the glPopAttrib at the end of the previous one undid the
        // enables, widths and point size a kept cache would still claim.
        DrawCache cache;
        glColor4d(1, 1, 1, 1);
        // Matches the white just set, so a white opaque entity needs no further colour call.
        std::fill(cache.rgba, cache.rgba + 4, 1.0);
        glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT);
        // Line and point sizes grow with the picture scale; a scale of 0 or less counts as 1.
        const double width = draw_state.overlay_line_width * (params.scale > 0 ? params.scale : 1);
        call_display_list(3);
        glEnable(GL_LIGHTING);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        glEnable(GL_COLOR_MATERIAL);
        if (object->flags & kEobjCullBack) glEnable(GL_CULL_FACE);
        for (const EobjEntity& e : object->entities) draw_entity(object, e, cache, width);
        glPopAttrib();
    }
}

void draw_box(const double position[3], const double size[3], const double colour[3]) {
    if (!graphics_enabled()) return;
    // The box colours the material through GL_COLOR_MATERIAL; the enables,
    // the material and the current colour are put back afterwards, or the
    // knot drawn after it would take the box's colour from then on.
    glPushAttrib(GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT);
    call_display_list(3);
    // The mode is chosen before the enable, since enabling at once copies the current colour into
    // whichever material properties are selected.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glColor3dv(colour);
    double lo[3], hi[3];
    for (int k = 0; k < 3; k++) {
        // Half the edge length to either side of the centre: position 1 with size 4 spans -1 to 3.
        lo[k] = position[k] - size[k] / 2;
        hi[k] = position[k] + size[k] / 2;
    }
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);   // +z, counter-clockwise seen from outside
    glVertex3d(lo[0], lo[1], hi[2]); glVertex3d(hi[0], lo[1], hi[2]);
    glVertex3d(hi[0], hi[1], hi[2]); glVertex3d(lo[0], hi[1], hi[2]);
    // The remaining faces are wound counter-clockwise seen from outside as well, so back-face
    // culling keeps the outer sides.
    glNormal3d(0, 0, -1);
    glVertex3d(lo[0], lo[1], lo[2]); glVertex3d(lo[0], hi[1], lo[2]);
    glVertex3d(hi[0], hi[1], lo[2]); glVertex3d(hi[0], lo[1], lo[2]);
    glNormal3d(1, 0, 0);
    glVertex3d(hi[0], lo[1], lo[2]); glVertex3d(hi[0], hi[1], lo[2]);
    glVertex3d(hi[0], hi[1], hi[2]); glVertex3d(hi[0], lo[1], hi[2]);
    glNormal3d(-1, 0, 0);
    glVertex3d(lo[0], lo[1], lo[2]); glVertex3d(lo[0], lo[1], hi[2]);
    glVertex3d(lo[0], hi[1], hi[2]); glVertex3d(lo[0], hi[1], lo[2]);
    glNormal3d(0, 1, 0);
    glVertex3d(lo[0], hi[1], lo[2]); glVertex3d(lo[0], hi[1], hi[2]);
    glVertex3d(hi[0], hi[1], hi[2]); glVertex3d(hi[0], hi[1], lo[2]);
    glNormal3d(0, -1, 0);
    glVertex3d(lo[0], lo[1], lo[2]); glVertex3d(hi[0], lo[1], lo[2]);
    glVertex3d(hi[0], lo[1], hi[2]); glVertex3d(lo[0], lo[1], hi[2]);
    glEnd();
    glPopAttrib();
}

// Fills the lattice cells that lie on or behind the planes of all polygons, within the widened
// bounding box. That is the solid itself for a convex object with outward planes; an object
// without polygons fills the whole box. False means the box did not fit and no cell was written.
bool eobj_rasterize_into_lattice(const EobjObject* object, int value, unsigned char* lattice, int n,
                                 const int offset[3]) {
    message_printf("rasterizing scenery object `%s' into cubic lattice with value %d\n",
                   object->has_name ? object->name.c_str() : "", value);
    // Bounds from finite values only: anything else lies outside every lattice.
    long lo[3], hi[3];
    bool inside = true;
    for (int k = 0; k < 3; k++) {
        const double a = object->bbox_min[k], b = object->bbox_max[k];
        if (!std::isfinite(a) || !std::isfinite(b) || std::fabs(a) > 1e9 || std::fabs(b) > 1e9) {
            inside = false;
            break;
        }
        // Two cells of margin on each side must fit too: a box from -1.4 to 3.6 with offset 10
        // gives 7 to 16, so n has to be at least 17.
        lo[k] = std::lround(a) + offset[k] - 2;
        hi[k] = std::lround(b) + offset[k] + 2;
        if (lo[k] < 0 || hi[k] >= n) inside = false;
    }
    if (!inside) {
        complain("!bounding box of object doesn't lie within lattice");
        return false;
    }
    message_printf("lattice bbox: (%ld, %ld, %ld) --> (%ld, %ld, %ld)\n", lo[0], lo[1], lo[2], hi[0],
                   hi[1], hi[2]);
    for (long z = lo[2]; z <= hi[2]; z++)
        for (long y = lo[1]; y <= hi[1]; y++)
            for (long x = lo[0]; x <= hi[0]; x++) {
                // Back to object coordinates, in which the planes are given.
                const double p[3] = {static_cast<double>(x - offset[0]),
                                     static_cast<double>(y - offset[1]),
                                     static_cast<double>(z - offset[2])};
                bool outside = false;
                for (const EobjEntity& e : object->entities)
                    if (e.kind == kEobjPolygon && e.n() >= 3 &&
                        e.plane[0] * p[0] + e.plane[1] * p[1] + e.plane[2] * p[2] + e.plane[3] > 0) {
                        outside = true;
                        break;
                    }
                // x runs fastest: with n = 10 the cell (1, 2, 3) is element 321. Cells outside the
                // object keep their old value, so several objects can go into one lattice.
                if (!outside)
                    lattice[(static_cast<size_t>(z) * n + static_cast<size_t>(y)) * n +
                            static_cast<size_t>(x)] = static_cast<unsigned char>(value);
            }
    return true;
}
