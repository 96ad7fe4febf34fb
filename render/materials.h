// The fourteen numbered OpenGL materials, colour cycling, and the small
// render-state switches (blending, depth, culling, shading, silhouette).
//
// Each material is compiled into a display list so that drawing code
// applies it with one call. Commands name materials by a letter: the first
// character of a word (s, smooth, b, bead, c, cyl ...).
#pragma once

#include <cstdint>

constexpr int kMaterials = 14;

struct MaterialRecord {
    float specular[3];
    float diffuse[3];
    float ambient[3];
    float shininess;
    float emission[3];
    float alpha;   // the fourth component of every colour handed to OpenGL
};

struct MaterialState {
    MaterialRecord records[kMaterials];
    unsigned lists[kMaterials] = {};   // display-list ids, 0 until made
    unsigned face;                     // faces the definitions apply to
    double phases[3] = {0, 60, 120};   // colour cycling, degrees
    double frequencies[3] = {1, 1, 1};
    double amplitudes[3] = {1, 1, 1};
    int blending = 0;
    unsigned blend_source, blend_destination;   // the remembered pair
    int flat_shading = 0;
    int silhouette = 0;
    int saved_scmode = 1;
    MaterialState();
};
extern MaterialState materials;

void call_display_list(int n);
void materials_build();
void material_compile(int n, const MaterialRecord& record);
int material_lookup(const char* word);   // -1 after reporting an unknown letter
void set_material(const char* word, const char* component, int mode, double r, double g,
                  double b);
void set_material_simple(const char* word, int mode, double r, double g, double b);
void set_material_hsv(const char* word, int count, double h, double s, double v);
void set_material_hsv_component(const char* word, const char* component, int count, double h,
                                double s, double v);
void show_material(const char* word, int count);
void set_alpha(const char* word, double a);
void cmode_command(unsigned char kind, int value, int count, double x, double y, double z);
uint32_t cmode_colour(double* r, double* g, double* b, double h, double s, double v);
void materials_reset();
void blend_function(const char* source, const char* destination, int count);
void depth_function(const char* word, int count);
void shade_model(const char* word, int count);
void cull_backface(int on);
void depth_test(int on);
void set_silhouette(int on);
void draw_silhouette();

void register_material_commands();   // cmode, lmcolour, alpha, blendfunction, ...
