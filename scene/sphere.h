// The utility sphere in the view: its three drawing styles (solid, wire
// circles of latitude and longitude, wire icosahedron) with their display
// lists, the `sphere` command that moves, sizes and styles it, and what the
// control panel's sphere widgets are bound to. The sphere's centre and
// radius are the knot model's (model/utility_sphere.h).
#pragma once

#include <cstdint>

// Style bits; the panel's radio stores one of them (8: none of the three).
enum : uint32_t {
    kSphereLuxo = 1,     // solid, lit
    kSphereCheapo = 2,   // wire circles
    kSphereIcos = 4,     // wire icosahedron
    kSphereOther = 8,
};

struct SphereList {
    unsigned id = 0;       // the display list; 0 until first built
    bool built = false;    // false: rebuilt at the next draw
};

// The drawers at unit size about the origin (the extras pass scales them).
void sphere_draw_cheapo();
void sphere_draw_luxo();
void sphere_draw_icos();

struct SphereDisplay {
    uint32_t style = kSphereCheapo;
    int32_t level = 2;              // icosahedron subdivisions, 0 to 7
    int latitudes = 9, longitudes = 20;
    double colatitude_start = 10.0;   // degrees from the poles
    void (*wire)() = sphere_draw_cheapo;
    void (*solid)() = sphere_draw_luxo;
    SphereList cheapo, luxo, icos;
    bool write_vertices = false;      // the next icosahedron build writes its triangles
    // The panel: its copy of the sphere bit, and the level and style its
    // callback saw last (none at start).
    uint32_t panel_shown = 0;
    int32_t panel_level = -1;
    uint32_t panel_style = 0;
};
extern SphereDisplay sphere_display;

// The file the icosahedron's triangles go to after `sphere eobj`.
inline constexpr char kSphereVertexFile[] = "__icos-tmp.txt";

// Centre, radius, style, level and circle settings back to their start
// values; a list whose settings change is rebuilt at its next draw.
void utility_sphere_defaults();

// NLON open strips of meridians through NLAT colatitudes, then NLAT closed
// loops of latitude through NLON longitudes (angles in degrees): the point
// at (theta, phi) is (sin theta cos phi, sin theta sin phi, cos theta).
void draw_sphere_circles(int nlat, int nlon, double colat0, double dcolat, double lon0,
                         double dlon);
// The colatitude step of the cheapo style: from the start colatitude to its
// mirror image in NLAT circles; 0 for a single circle.
double sphere_colatitude_step(int nlat, double start);

// What the extras pass calls inside the sphere's frame: the solid drawer
// while the style is solid, the wire drawer while it is a wire style.
void sphere_solid_in_frame();
void sphere_wire_in_frame();

// The panel's widgets changed (the show box, the style radio, the refine
// slider); the show box of the extras follows the sphere bit with `on`.
void sphere_panel_changed();
void sphere_panel_mirror(bool on);

void register_sphere_command();   // sphere
