// The display lists of the DNA model (box, axes, atoms and bases), the
// molecule descriptions the bases are built from, and the triads' drawing.
// Nothing here touches OpenGL or GLUT unless a context exists: without
// one the commands keep their counts and messages and compile nothing.
#include <GL/freeglut.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/messages.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "models/dna.h"
#include "render/geometry_sink.h"
#include "render/materials.h"
#include "scene/solids.h"

namespace {

// The molecule files' line pieces: at most 101 characters.
constexpr int kMoleculeLine = 102;
// Matrix pushes a molecule may hold open at once: the base runs inside the
// triad's own push, well within the model-view stack.
constexpr int kMoleculeDepth = 16;

// Takes handle and count by reference, so the atom and base blocks share it. glDeleteLists removes
// that many consecutive lists, so the count is read before it is zeroed.
void delete_block(unsigned& lists, int32_t& count) {
    if (lists && dna_gl_ready()) glDeleteLists(lists, count);
    lists = 0;
    count = 0;
}

// Deletes the old block and makes COUNT lists; without a context only the
// count is kept.
void make_block(unsigned& lists, int32_t& count, int32_t wanted) {
    delete_block(lists, count);
    if (dna_gl_ready()) {
        make_view_current();
        lists = glGenLists(wanted);
        if (!lists) {
            // The count is still 0 from delete_block here, so a failed allocation leaves an empty
            // block and no label counts as present.
            complain("!can't make display lists");
            return;
        }
    }
    count = wanted;
}

// Emits one quad with a single flat normal and has to run between the caller's glBegin(GL_QUADS)
// and glEnd. The corners passed in run counter-clockwise seen from outside, matching the normal.
void box_face(double nx, double ny, double nz, const double (&corners)[4][3]) {
    glNormal3d(nx, ny, nz);
    for (const auto& c : corners) glVertex3dv(c);
}

// The sphere and the wire cube take the size as an argument; the other solids are scaled through
// the matrix, and the push and pop keep that scale from reaching the next atom. A shape outside 0
// to 5 draws nothing.
void atom_solid(int shape, double size) {
    if (shape == 0) {
        glutSolidSphere(size, 22, 22);
        return;
    }
    if (shape == 2) {
        wire_cube_scaled_2(size);
        return;
    }
    glPushMatrix();
    glScaled(size, size, size);
    switch (shape) {
        case 1: tetrahedron_faces(); break;
        case 3: octahedron_faces(); break;
        case 4: dodecahedron_faces(); break;
        case 5: icosahedron_faces(); break;
        default: break;
    }
    glPopMatrix();
}

// ATOMS is a count, so with 4 atoms the labels 0 to 3 pass and 4 is reported. The compile step
// adds the label to the block's first list unchecked and relies on this test.
bool known_atom(int32_t atom, int32_t atoms) {
    if (atom >= 0 && atom < atoms) return true;
    complainf_int("!no atom of type %d", atom);
    return false;
}

}  // namespace

bool dna_gl_ready() { return graphics_enabled() && sink_state.gl_ready; }

// Keeps pushes and pops balanced, so a compiled base leaves the matrix stack as deep as it found
// it. The lines "P", "t 1 0 0", "a 0 0 0 0" give the steps P, t, a and an added p.
std::vector<MoleculeStep> read_molecule_steps(FILE* stream, int32_t atoms) {
    std::vector<MoleculeStep> steps;
    char line[kMoleculeLine];
    int depth = 0;
    // A line longer than the buffer arrives in pieces, and each further piece is dispatched on its
    // own first character.
    while (fgets(line, sizeof line, stream)) {
        MoleculeStep s;
        s.op = line[0];
        double* v = s.values;
        bool ok = true;
        switch (line[0]) {
            // The continue goes on to the next line of the file and stores no step. A line that
            // begins with a space or tab is skipped whole, whatever follows.
            case '\n': case '\r': case ' ': case '\t': case '%': continue;
            case 'a':
                ok = sscanf(line, "a %d%lf%lf%lf", &s.atom, &v[0], &v[1], &v[2]) == 4;
                if (ok && !known_atom(s.atom, atoms)) continue;
                break;
            case 't': ok = sscanf(line, "t %lf%lf%lf", &v[0], &v[1], &v[2]) == 3; break;
            case 'r': ok = sscanf(line, "r %lf%lf%lf%lf", &v[0], &v[1], &v[2], &v[3]) == 4; break;
            case 's': ok = sscanf(line, "s %lf", &v[0]) == 1; break;
            case 'P':
                // Beyond the depth the stack would overflow.
                if (depth == kMoleculeDepth) {
                    complain("!too many open `P' lines in molecule file");
                    continue;
                }
                ++depth;
                break;
            case 'p':
                // A pop without its push would take the triad's own matrix.
                if (depth == 0) {
                    complain("!`p' without `P' in molecule file");
                    continue;
                }
                --depth;
                break;
            default:
                complain_printf("!unrecognized command `%c'", line[0]);
                continue;
        }
        if (!ok) {
            complain_printf("!incomplete `%c' line in molecule file", line[0]);
            continue;
        }
        steps.push_back(s);
    }
    for (; depth > 0; --depth) steps.push_back(MoleculeStep{'p', 0, {0, 0, 0, 0}});
    return steps;
}

// The component number doubles as the atom label: with 2 atom lists, components 0 and 1 are drawn
// and component 2 gets one complaint and no steps. Bead positions are copied as they stand and
// later read in the triad's own frame.
std::vector<MoleculeStep> knot_molecule_steps(int32_t atoms) {
    std::vector<MoleculeStep> steps;
    for (int c = 0; c < arena.component_count; ++c) {
        if (!known_atom(c, atoms)) continue;
        const ComponentRecord& r = arena.components[c];
        for (int b = r.first; b <= r.last; ++b) {
            MoleculeStep s{'a', c, {arena.bead_pos[b][0], arena.bead_pos[b][1], arena.bead_pos[b][2], 0}};
            steps.push_back(s);
        }
    }
    return steps;
}

void dna_make_atom_lists(int32_t count) { make_block(dna.atom_lists, dna.atom_count, count); }
void dna_make_base_lists(int32_t count) { make_block(dna.base_lists, dna.base_count, count); }

// LABEL is added to the block's first list number without a check, so it has to lie in 0 to
// atom_count - 1.
void dna_compile_atom(int32_t label, double size, double r, double g, double b) {
    if (!dna_gl_ready() || !dna.atom_lists) return;
    make_view_current();
    glNewList(dna.atom_lists + label, GL_COMPILE);
    glColor3d(r, g, b);
    atom_solid(dna.atom_shape, size);
    glEndList();
}

// Steps act in order on one matrix: after "t 1 0 0" an atom at (1, 0, 0) lands at x = 2. Moves
// made outside a push last to the end of the base and are undone by the triad's pop in
// dna_triads_draw.
void dna_compile_base(int32_t label, const std::vector<MoleculeStep>& steps) {
    if (!dna_gl_ready() || !dna.base_lists || !dna.atom_lists) return;
    make_view_current();
    glNewList(dna.base_lists + label, GL_COMPILE);
    for (const MoleculeStep& s : steps) {
        const double* v = s.values;
        switch (s.op) {
            case 'a':
                glPushMatrix();
                glTranslated(v[0], v[1], v[2]);
                // The list number is fixed now but looked up when drawn: recompiling an atom under
                // its label changes finished bases too, while a new atom block with other numbers
                // does not reach them.
                glCallList(dna.atom_lists + s.atom);
                glPopMatrix();
                break;
            case 't': glTranslated(v[0], v[1], v[2]); break;
            case 'r': glRotated(v[0], v[1], v[2], v[3]); break;
            case 's': glScaled(v[0], v[0], v[0]); break;
            case 'P': glPushMatrix(); break;
            case 'p': glPopMatrix(); break;
            default: break;
        }
    }
    glEndList();
}

void dna_build_box_and_axes() {
    if (!dna_gl_ready()) return;
    DnaState& d = dna;
    make_view_current();
    // The list names are made once and kept; glNewList replaces the contents on later calls.
    if (!d.box_list) d.box_list = glGenLists(1);
    if (!d.axes_list) d.axes_list = glGenLists(1);
    if (!d.box_list || !d.axes_list) return;
    // The corners lie at twice the parameters: a = 0.9 puts faces at x = -1.8 and 1.8, 3.6 apart,
    // which the default scale of 5/17 brings to about 1.06.
    const double a = 2 * d.box[0], b = 2 * d.box[1], c = 2 * d.box[2];
    glNewList(d.box_list, GL_COMPILE);
    glBegin(GL_QUADS);
    box_face(1, 0, 0, {{a, -b, -c}, {a, b, -c}, {a, b, c}, {a, -b, c}});
    box_face(-1, 0, 0, {{-a, -b, -c}, {-a, -b, c}, {-a, b, c}, {-a, b, -c}});
    box_face(0, 1, 0, {{-a, b, -c}, {-a, b, c}, {a, b, c}, {a, b, -c}});
    box_face(0, -1, 0, {{-a, -b, -c}, {a, -b, -c}, {a, -b, c}, {-a, -b, c}});
    box_face(0, 0, 1, {{-a, -b, c}, {a, -b, c}, {a, b, c}, {-a, b, c}});
    box_face(0, 0, -1, {{-a, -b, -c}, {-a, b, -c}, {a, b, -c}, {a, -b, -c}});
    glEnd();
    glEndList();
    glNewList(d.axes_list, GL_COMPILE);
    // Lighting and the current colour are restored after the lines, so the box drawn next is not
    // affected.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glBegin(GL_LINES);
    glColor3d(1, 0, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(1, 0, 0);
    glColor3d(0, 1, 0);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 1, 0);
    glColor3d(0, 0, 1);
    glVertex3d(0, 0, 0);
    glVertex3d(0, 0, 1);
    glEnd();
    glPopAttrib();
    glEndList();
}

void dna_triads_draw() {
    if (!dna_gl_ready() || !dna_check_tables()) return;
    DnaState& d = dna;
    if (!d.box_list || !d.axes_list) dna_build_box_and_axes();
    if (!d.box_list || !d.axes_list) return;
    if (d.fancy) {
        glEnable(GL_COLOR_MATERIAL);
        call_display_list(3);
    }
    // The table and the arena can differ in length; beads without a triad and triads without a
    // bead are left out.
    const int n = std::min(arena.bead_count, d.triad_count);
    for (int i = 0; i < n; ++i) {
        const BasePairTriad& t = d.triads[i];
        const double* p = arena.bead_pos[i];
        // OpenGL reads the matrix by columns: u, v, w, then the bead's position. Local x, y and z
        // thus run along u, v and w from the bead.
        const GLdouble m[16] = {t.u[0], t.u[1], t.u[2], 0, t.v[0], t.v[1], t.v[2], 0,
                                t.w[0], t.w[1], t.w[2], 0, p[0],   p[1],   p[2],   1};
        glPushMatrix();
        glMultMatrixd(m);
        // Called ahead of the scaling, so the axes keep the length of u, v and w while the box and
        // bases shrink by dna.scale.
        if (!d.fancy) glCallList(d.axes_list);
        glScaled(d.scale, d.scale, d.scale);
        if (!d.fancy)
            glCallList(d.box_list);
        else if (d.base_lists && t.base >= 0 && t.base < d.base_count)
            glCallList(d.base_lists + t.base);
        glPopMatrix();
    }
    if (d.fancy) glDisable(GL_COLOR_MATERIAL);
}
