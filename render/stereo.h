// Views for two eyes: quad-buffer stereo (-stereo), the two halves of the
// window side by side (-sstereo) and anaglyph pictures for red-cyan glasses
// (`anaglyph`). Both eyes look through off-axis frustums computed from the
// window's physical size on the screen (92 pixels per inch), a viewer 68 cm
// in front of it and an eye separation in centimetres, so that the picture
// has a true viewing geometry.
#pragma once

// Model units per centimetre on the screen, and the screen's pixel density.
constexpr double kUnitsPerCm = 0.40609137;
constexpr double kPixelsPerInch = 92;

struct StereoState {
    // The stereo camera: eye E, unit viewing direction D and up U.
    double eye[3] = {0, 0, 68 * kUnitsPerCm};
    double dir[3] = {0, 0, -1};
    double up[3] = {0, 1, 0};
    // The screen rectangle seen from the eye: lower-left and upper-right.
    double screen_lower_left[3] = {0, 0, 0};
    double screen_upper_right[3] = {0, 0, 0};
    double near_plane = 1, far_plane = 1022;
    double half_offset[3] = {0, 0, 0};   // half the eye separation along x
    double separation_units = 3 * kUnitsPerCm;
    double separation_cm = 3.0;
    double viewer_cm[3] = {0, 0, 68};
    int window_width = 0, window_height = 0;   // of the last screen set-up
    bool matrices_stored = false;   // the eye matrices went to the camera's caches
    int eye_method = 1;             // 1 off-axis eye views; 0 the projection in place

    // Anaglyph pictures.
    int anaglyph = 0;
    int left_mask[3] = {1, 0, 0};    // red
    int right_mask[3] = {0, 1, 1};   // green and blue
    double saved_saturation = 1.0;
    double anaglyph_saturation = 0.29;
    double grey_left = 1.0, grey_right = 1.0;   // grey levels of the anaglyph materials
    double znear = 4.0, zscreen = 10.0, zfar = 15.0;   // reported, not used in drawing
    double eye_spacing = 3.0;
};
extern StereoState stereo;

// What the stereo views need of the layers above: the camera records each
// eye's projection and keeps the eye matrices for picking, the view
// window's record takes the half width of a side-by-side frame, and the
// scene options follow a dark or light background. Empty slots do nothing.
struct StereoHooks {
    void (*record_frustum)(double left, double right, double top, double bottom, double near_plane,
                           double far_plane) = nullptr;
    void (*store_eye_matrices)() = nullptr;   // OpenGL's projection and modelview
    void (*set_view_half_width)(int width) = nullptr;   // the reshaped width of its record
    void (*scene_options)(int dark) = nullptr;
    // The camera's own projection and eye, when anaglyph pictures end.
    void (*restore_camera)() = nullptr;
};
extern StereoHooks stereo_hooks;

bool anaglyph_mode_on();
bool stereo_mode_on();          // quad-buffer stereo
bool split_screen_stereo_on();  // side by side

// The screen geometry from the window size in pixels.
void stereo_setup_screen(int width, int height);
void stereo_set_eye_separation(double centimetres);
void stereo_set_camera(const double* eye, const double* dir, const double* up);
// The frustum (left, right, bottom, top, near, far) and the eye point of
// eye 0 (left) or 1 (right).
void stereo_eye_frustum(int eye, double frustum[6], double eye_point[3]);
// Loads the projection and modelview of that eye.
void stereo_eye_view(int eye);
// The display callbacks; each returns false when its kind of stereo is off
// (or without an OpenGL context), so that the ordinary frame is drawn.
bool display_stereo_buffers();
bool display_stereo_side_by_side();

void register_anaglyph_command();   // anaglyph
void register_aa_command();         // aa
