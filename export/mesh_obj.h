// The knot's mesh tubes as one Wavefront OBJ file, with an MTL library of
// the components' colours when asked (`export`).
//
// The writer drives the mesh-tube builder component by component with
// output slots of its own instead of running the display pass. Each
// component's vertex block is its first ring followed by the last corner
// of every quad in emission order, so it holds ring 0, ring 1, ... in
// order, and quad i joins points j and j + 1 of ring i / nseg with the
// same points of the next ring (j = i mod nseg).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct ExportSettings {
    int32_t up_axis = 2;     // the file's up axis: 0 x, 1 y, 2 z (the knot's z)
    bool material = false;   // an MTL library beside the OBJ
    int32_t size_unit = 0;   // 0: no sizing; else the code of the unit (m 1 ... in 5)
    double size = 0;         // twice the knot's radius becomes this
    std::string mtl_name;    // the library the last export named
};
extern ExportSettings export_settings;

struct ExportComponentInfo {
    std::string name;   // the component's name, or "YWcomp" and its index
    int closed = 0;
    int beads = 0;
    int nseg = 0;       // as the builder reported them
    int ncur = 0;
    double twist = 0;
};

// One export's collected tube, rebuilt by every export_obj.
struct MeshExportState {
    std::vector<std::array<double, 3>> vertices;
    std::vector<ExportComponentInfo> components;
    std::vector<int> offsets;        // vertices before each component's block
    std::vector<int> quad_counts;
    std::vector<std::vector<uint32_t>> caps;   // an open component's cap triangles
    // A closed component's last ring step joins ring 0, point j of its new
    // ring meeting point j + shift of ring 0.
    std::vector<int> closing_shifts;
    // The component being built.
    int current = 0;
    bool closed = false;
    int quads = 0;
    bool inside_quad = false;
    int corners = 0;
    size_t block_start = 0;          // its first vertex
    size_t ring_points = 0;          // points of its first ring filled in
    int index_base = 1;              // 1 in OBJ files, 0 in the text form
};
extern MeshExportState mesh_export;

// Where the writer's lines go: a file or a text.
class MeshText {
public:
    explicit MeshText(FILE* file) : file_(file) {}
    explicit MeshText(std::string* text) : text_(text) {}
    ~MeshText() { flush(); }
    MeshText(const MeshText&) = delete;
    MeshText& operator=(const MeshText&) = delete;
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The lines the writer puts out by the thousand, as printf would write
    // them: PREFIX and "%f %f %f\n"; "f" and " %d" for each index, "\n".
    // They gather in a buffer of the writer's own; flush hands them on.
    void point(const char* prefix, double x, double y, double z);
    void face(const int* indices, int count);
    void flush();

private:
    // N bytes free at the returned place; kept(END) takes them up to END.
    char* room(size_t n);
    void kept(const char* end) { used_ = static_cast<size_t>(end - buffer_.data()); }
    FILE* file_ = nullptr;
    std::string* text_ = nullptr;
    std::vector<char> buffer_;
    size_t used_ = 0;
};

// `-size VALUE`: "none", or a number followed by one of m cm mm ft in.
// False after reporting a refused value, which leaves the sizing as it was.
bool export_set_size(const char* word);
// Writes FILENAME (".obj" added unless it ends so) and, with the material
// flag, its MTL library, both directly in the working folder.
void export_to_file(const char* filename);
// The writer. OBJ form: one-based "v " lines, a group per component and,
// with MTL, its material; text form: zero-based, plain vertex lines after
// their count. False, with nothing written, when the knot cannot be sized.
bool export_obj(MeshText& out, MeshText* mtl, bool text_form);
// The text form of the live knot, as scenery objects take it.
std::string export_obj_text();

void register_export_commands();   // export slout
