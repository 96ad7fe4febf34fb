// The smooth tube as Wavefront OBJ, one file per component (`objout`);
// the bead polyline as OBJ lines (`lobjout`); a random sample of the tube's
// vertices (`vertex`); and Alias SDL faces (`psdl`, kept for debugging).
#pragma once

#include <cstdint>

struct ObjExportState {
    int32_t max_components = 100;   // `objout maxcomps`
    int32_t calls = 0;               // of `objout`: the first two are told of `export`
    int32_t groups = 0;              // the group number of the next file ("knot%02d")
    int32_t line_files = 1;          // names the next unnamed `lobjout` file
    int sdl_broken = 0;              // `psdl` writes broken-surface faces
    const char* sdl_shader = "";     // the shader `psdl` names in every face
};
extern ObjExportState obj_export_state;

// The body of `objout` (FIRST and SECOND the first two argument words,
// VALUE the second one's integer, COUNT the number of argument words).
void obj_export(const char* first, const char* second, int value, int count);
// Writes the live knot as one OBJ file; false after reporting a failure.
bool obj_write_knot(const char* first, const char* second, int count);
void lobj_export(const char* file, int count);
void vertex_export(const char* file, int count, double probability);
void sdl_export(const char* file, const char* shader, const char* third, int count);

// The end-quad sink of the `alias` draw function (the `vertex` one is the
// knot drawing's vertex_list_sink).
void alias_face_sink();
