// OpenGL fog in the view window, configured by the `fog` command: the far
// side of the knot fades into the fog colour.
#pragma once

struct FogSettings {
    bool initialised = false;   // colour and defaults taken on the first use
    float colour[4] = {0, 0, 0, 1};
    int mode = 0;               // the last chosen OpenGL fog mode
};
extern FogSettings fog;

// Fog off, as `reset` leaves it.
void fog_reset();

void register_fog_command();    // fog
