// Generated cell meshes for the Celtic designer: chosen faces of a box
// covered with 2 x 2 square cells, linked across shared edges (also over
// the box's edges), handed to the designer as a "Mesh" chunk.
//
// The same code serves the project's external constructor "CelticGrid",
// which answers the mesh keywords of the legacy method.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct MeshCell {
    double corner[4][3] = {};   // counterclockwise seen from outside the box
    MeshCell* nb[4] = {};       // across edge i (corner i to corner i+1)
    int8_t side[4] = {};        // the index of the same edge in nb[i]
    uint32_t index = 0;
};

// The generator's program-wide state: the last mesh, and the in-memory
// stream through which each mesh reaches the designer (empty between meshes).
struct CelticMeshState {
    std::vector<MeshCell> cells;
    std::vector<uint8_t> mesh_stream;
};
extern CelticMeshState celtic_mesh;

// Face bits: 16 z = +hz, 32 z = -hz, 1 x = +hx, 2 x = -hx, 4 y = +hy, 8 y = -hy.
// False (and no cells) for sizes below 1 or no faces.
bool mesh_box_cells(int nx, int ny, int nz, int faces, std::vector<MeshCell>& cells);
// mesh_box_cells into the generator's mesh, reporting bad values.
void mesh_box(int nx, int ny, int nz, int faces);
void mesh_fill_face(const double* P0, const double* P1, const double* P2, const double* P3, int n, int m,
                    MeshCell* first);
void mesh_link(MeshCell& a, MeshCell& b);
// The "Mesh" chunk: length, kind, count and the cells, appended to out.
void mesh_chunk(const std::vector<MeshCell>& cells, std::vector<uint8_t>& out);
void mesh_write(std::vector<uint8_t>& stream);
// Builds the box mesh of the four values (the fourth below 1 means every
// face) and makes it the designer's grid. Returns 0.
int mesh_command(const std::vector<int>& values);

// The number the CelticGrid constructor must be given first.
constexpr long kCelticGridCheckNumber = 1128614996;   // the bytes of "CELT"
// The CelticGrid constructor: arguments base name, run counter, the check
// number, the mesh keyword, its first value word and four numbers. Writes
// the mesh as a native file holding only a CELT section under the base name
// and prints the protocol's lines that read it, keeping the knot.
int celtic_grid_main(const std::vector<std::string>& args, FILE* out);
