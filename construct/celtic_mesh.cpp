// Box meshes for the Celtic designer and the CelticGrid constructor.
#include "construct/celtic_mesh.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "construct/celtic.h"
#include "construct/external_constructors.h"
#include "core/messages.h"
#include "model/native_file.h"
#include "core/util/numeric.h"

// Covers chosen faces of a box with cells, finds shared edges by comparing corner positions, and
// serialises the result as a mesh chunk. mesh_command keeps the cells in the shared state and
// passes the chunk through its in-memory stream to read_celt_mesh, which makes it the designer's
// grid. celtic_grid_main works on cells of its own and wraps the same chunk in a native file
// instead. Cells must be indexed and linked before mesh_chunk runs, since neighbours are written
// by index.
CelticMeshState celtic_mesh;

namespace {

struct Face {
    int bit;
    int corners[4][3];   // signs of hx, hy, hz for P0 ... P3
    // n counts cells along the direction from P3 to P0, m along that from P0 to P1. The letters
    // must agree with the corner signs, or the cells are not square and miss those of the next
    // face.
    char n, m;           // the face's rows and columns: 'x', 'y' or 'z'
};

// The faces in the order they are built.
constexpr Face kFaces[6] = {
    {16, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 'y', 'x'},
    {32, {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}}, 'x', 'y'},
    {1, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}, 'z', 'y'},
    {2, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, 'y', 'z'},
    {4, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}}, 'x', 'z'},
    {8, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, 'z', 'x'},
};

void lerp(double* out, const double* x, const double* y, float t) {
    for (int k = 0; k < 3; ++k) out[k] = (1 - double(t)) * x[k] + double(t) * y[k];
}

// Positions built up from float steps differ slightly between faces, so equality needs a
// tolerance; 0.01 is small against the cell side of 2.
bool close(const double* a, const double* b) {
    for (int k = 0; k < 3; ++k)
        if (std::fabs(a[k] - b[k]) > 0.01) return false;
    return true;
}

}  // namespace

// Writes n * m cells from cell onwards, which the caller must have allocated. Rows start at the
// edge P3-P2 and move towards P0-P1, and each cell's corners turn the same way as P0 to P3. With
// P0 = (-2, -2, 2), P2 = (2, 2, 2) and n = m = 2, the first cell has corner 0 at (-2, 0, 2) and
// corner 2 at (0, 2, 2).
void mesh_fill_face(const double* P0, const double* P1, const double* P2, const double* P3, int n, int m,
                    MeshCell* cell) {
    if (n < 1 || m < 1) return;
    const float dt = 1.0f / static_cast<float>(n), ds = 1.0f / static_cast<float>(m);
    float t0 = 0;
    for (int i = 0; i < n; ++i) {
        const float t1 = t0 + dt;
        double A[3], B[3], C[3], D[3];
        lerp(A, P3, P0, t0);
        lerp(B, P3, P0, t1);
        lerp(C, P2, P1, t0);
        lerp(D, P2, P1, t1);
        float s0 = 0;
        for (int j = 0; j < m; ++j, ++cell) {
            const float s1 = s0 + ds;
            lerp(cell->corner[0], B, D, s0);
            lerp(cell->corner[1], B, D, s1);
            lerp(cell->corner[2], A, C, s1);
            lerp(cell->corner[3], A, C, s0);
            s0 = s1;
        }
        // Carrying t1 over gives the next row exactly the same edge points, with no gap from
        // rounding.
        t0 = t1;
    }
}

// Two cells with the same sense of rotation run along a common edge in opposite directions, so the
// start of one is matched with the end of the other. Cells without a common edge are left
// untouched.
void mesh_link(MeshCell& a, MeshCell& b) {
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 4; ++j)
            if (close(a.corner[k], b.corner[(j + 1) % 4]) && close(a.corner[(k + 1) % 4], b.corner[j])) {
                a.side[k] = static_cast<int8_t>(j);
                b.side[j] = static_cast<int8_t>(k);
                a.nb[k] = &b;
                b.nb[j] = &a;
            }
}

bool mesh_box_cells(int nx, int ny, int nz, int faces, std::vector<MeshCell>& cells) {
    cells.clear();
    if (nx < 1 || ny < 1 || nz < 1 || faces == 0) return false;
    // The box reaches from -nx to nx, so nx cells of side 2 fill it; the other axes work alike.
    const double h[3] = {double(nx), double(ny), double(nz)};
    auto size = [&](char axis) { return axis == 'x' ? nx : axis == 'y' ? ny : nz; };
    size_t count = 0;
    for (const Face& f : kFaces)
        if (faces & f.bit) count += static_cast<size_t>(size(f.n)) * static_cast<size_t>(size(f.m));
    // The vector gets its full size before linking, because the neighbour pointers refer to its
    // elements. A 2 by 3 by 1 box with all faces has 2 * (6 + 3 + 2) = 22 cells.
    cells.resize(count);
    size_t next = 0;
    for (const Face& f : kFaces) {
        if (!(faces & f.bit)) continue;
        double P[4][3];
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 3; ++k) P[c][k] = f.corners[c][k] * h[k];
        mesh_fill_face(P[0], P[1], P[2], P[3], size(f.n), size(f.m), &cells[next]);
        next += static_cast<size_t>(size(f.n)) * static_cast<size_t>(size(f.m));
    }
    for (size_t i = 0; i < count; ++i) cells[i].index = static_cast<uint32_t>(i);
    // Compares every pair once, so the work grows with the square of the cell count. Edges beside
    // a face that was not chosen find no partner and keep a null neighbour.
    for (size_t a = 0; a < count; ++a)
        for (size_t b = a + 1; b < count; ++b) mesh_link(cells[a], cells[b]);
    return true;
}

void mesh_box(int nx, int ny, int nz, int faces) {
    bool made = false;
    try {
        made = mesh_box_cells(nx, ny, nz, faces, celtic_mesh.cells);
    } catch (const std::bad_alloc&) {
        celtic_mesh.cells.clear();
        complain("!Can't get memory!");
        return;
    }
    if (!made) complain("!Hideous values for parameters.");
}

void mesh_chunk(const std::vector<MeshCell>& cells, std::vector<uint8_t>& out) {
    const uint32_t count = static_cast<uint32_t>(cells.size());
    // The length leaves out its own four bytes: 8 for kind and count, then 69 per cell, from 4 *
    // (12 + 4) for corners and neighbours, 4 sides and 1 break byte. Six cells give 422.
    put_be_u32(out, 8 + 69 * count);
    put_be_u32(out, kCelticMesh);
    put_be_u32(out, count);
    for (const MeshCell& c : cells) {
        for (int e = 0; e < 4; ++e) {
            for (int k = 0; k < 3; ++k) put_be_f32(out, c.corner[e][k]);
            put_be_u32(out, c.nb[e] ? c.nb[e]->index : 0xffffffffu);
        }
        for (int e = 0; e < 4; ++e) out.push_back(static_cast<uint8_t>(c.side[e]));
        // Break byte 0 means an active cell without breaks.
        out.push_back(0);
    }
}

void mesh_write(std::vector<uint8_t>& stream) {
    message_printf("number of cells is %d\n", static_cast<int>(celtic_mesh.cells.size()));
    mesh_chunk(celtic_mesh.cells, stream);
}

int mesh_command(const std::vector<int>& values) {
    if (values.size() != 4) {
        complain("!expecting 4 arguments");
        return 0;
    }
    // 63 is the sum of all six face bits. Bad sizes leave no cells; the chunk then carries a count
    // of 0, which the reader reports without replacing the grid.
    mesh_box(values[0], values[1], values[2], values[3] >= 1 ? values[3] : 63);
    std::vector<uint8_t>& stream = celtic_mesh.mesh_stream;
    mesh_write(stream);
    read_celt_mesh(stream);
    // mesh_write appends, so a stream left filled would put the old chunk in front of the next
    // one.
    stream.clear();
    return 0;
}

namespace {

int refuse(FILE* out, const std::string& why) {
    fprintf(out, "CelticGrid: %s\n", why.c_str());
    fflush(out);
    return 1;
}

const char* const kMeshKeywords[] = {"box", "star", "voxel", "Penrose", "Ammann", "tube", "Image"};

}  // namespace

// The arguments are checked and the mesh is built before the file is opened, so a refusal up to
// then writes nothing. The run counter and the keyword's first value are not read.
int celtic_grid_main(const std::vector<std::string>& args, FILE* out) {
    if (args.size() != 9)
        return refuse(out, "needs a base name, a run counter, the check number, a mesh keyword, its first "
                           "value and four numbers");
    double check = 0;
    if (!read_exact_double(args[2].c_str(), &check) || check != static_cast<double>(kCelticGridCheckNumber))
        return refuse(out, "wrong check number `" + args[2] + "'");
    bool known = false;
    for (const char* k : kMeshKeywords) known = known || strcasecmp(args[3].c_str(), k) == 0;
    if (!known) return refuse(out, "unknown mesh keyword `" + args[3] + "'");
    int values[4];
    for (int k = 0; k < 4; ++k) {
        double v;
        // Numbers beyond a million are refused before the cast to int, which drops any fraction:
        // 2.7 counts as 2.
        if (!read_exact_double(args[5 + k].c_str(), &v) || std::fabs(v) > 1e6) return refuse(out, "bad number `" + args[5 + k] + "'");
        values[k] = static_cast<int>(v);
    }
    // Every mesh keyword is answered with the box of the four numbers.
    std::vector<MeshCell> cells;
    if (!mesh_box_cells(values[0], values[1], values[2], values[3] >= 1 ? values[3] : 63, cells))
        return refuse(out, "Hideous values for parameters.");

    std::string file, line, error;
    if (!constructor_file_line(args[0], "-celtic.k", "load combine", file, line, error)) return refuse(out, error);
    std::vector<uint8_t> bytes(kNativeHeader, kNativeHeader + 16);
    for (char c : {'C', 'E', 'L', 'T'}) bytes.push_back(static_cast<uint8_t>(c));
    // The chunk's leading length doubles as the section length that follows the tag.
    mesh_chunk(cells, bytes);
    for (char c : std::string("endf\n\n\n\n")) bytes.push_back(static_cast<uint8_t>(c));
    FILE* f = fopen(file.c_str(), "wb");
    if (!f) return refuse(out, "can't write `" + file + "': " + strerror(errno));
    const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so that the file is closed after a short write too;
    // buffered data may fail to reach the disk only at this point.
    if (fclose(f) != 0 || !written) return refuse(out, "can't write `" + file + "': " + strerror(errno));

    fputs("% Yarnwork CelticGrid\n", out);
    // The line that loads the file is printed only once the file has been written and closed.
    fprintf(out, "%s\n", line.c_str());
    fflush(out);
    return 0;
}
