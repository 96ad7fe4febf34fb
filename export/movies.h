// Movies: named sequences of stored knots (frames) played back in the view
// window, forward, backward or blended from frame to frame, in the view's
// idle callback; read from and written to files of native knot records laid
// end to end. The module also writes the live knot as a hierarchy of sticks
// in the ".anim" text format (`anout`).
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/registry.h"
#include "model/knot.h"

struct Movie {
    std::vector<Knot> frames;   // in playing order
    size_t play = 0;            // next frame of forward playback
    size_t next = 0;            // second frame of the pair being blended
    size_t reverse = 0;         // one past the next frame of reverse playback
    std::string end_action;     // run when playback ends
    double duration = 5.0;      // seconds for one pass over all frames
    bool tween = false;
    std::string name;
};

struct MovieState {
    std::map<std::string, Movie> movies;   // in byte order of the names
    Movie* current = nullptr;              // selected by the last successful lookup
    std::string playing;                   // name of the movie playing; empty: none
    std::unique_ptr<Knot> snapshot;        // tweened playback's blend
    double frame_start = 0;                // run-clock time the shown frame started
    double frame_time = 0;                 // seconds per frame
    int auto_counter = 0;                  // the next automatic name is "m" + this
};
extern MovieState movie_state;

// Selects the movie NAME (the first one for an empty name) as the current
// movie; false after reporting when there is none.
bool movie_find(const std::string& name);
void movie_load(const char* file, const char* name, int nargs);
void movie_save(const char* file, const char* name);
void movie_play(const std::string& name, bool reverse);
void movie_show_frame(int n);
void movie_add_frame();
void movie_new(const char* name, int tween_value, int nargs, double duration);
void movie_set_atend(const std::string& name, const std::string& command);
void movie_set_time(const std::string& name, char kind, double value);
void movie_list(bool compact);
void movie_stop();
// `movie init` and `reset`: stops playback and discards every movie.
void movie_init();

void movie_play_idle();
void movie_rplay_idle();
void movie_tween_idle();

void anim_write(const char* name, int nargs);

void register_movie_commands();   // anout movie
