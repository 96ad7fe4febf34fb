// The fixed-function OpenGL lights, the lighting model and the `glop`
// options.
#pragma once

#include <string>
#include <vector>

struct LightRecord {
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float position[4] = {0, 0, 1, 0};   // directional, along +z
    int on = 0;
};

struct LightingState {
    std::vector<LightRecord> lights;    // one per OpenGL light, made on the first reset
    int current = 0;                    // the light the sub-options change
    int reset_count = 0;
    int two_sided = 0;                  // from the preference file
    bool preference_consulted = false;
    std::string preference_path =
        "Yarnwork.app/Contents/Resources/macOS_OpenGL_Rendering_Problem_Twosided_Lighting_Workaround";
};
extern LightingState lighting;

void light_switch(int i, int on);
void light_info(int i);
void light_model(const char* word);
void lights_reset();
void light_option(const char* word, const char* second, int second_int, int third_int,
                  int count, const double* reals);
void glop_option(const char* word, const char* second, int second_int, int count);

void register_lighting_commands();   // light, glop
