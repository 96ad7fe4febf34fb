/*
 * Keeps named movies, which are lists of stored knots, and plays them back from the view's idle
 * callback; a separate writer exports the live knot as a stick hierarchy. Most movie operations
 * select their movie first through one lookup, which also makes it the current movie that adding
 * and showing frames work on. Playback is started by choosing an idle function and setting the
 * clock. That function then looks the movie up by name on each call, installs a frame as the live
 * knot and redisplays it. When the frames run out the callback is removed and the movie's end
 * command, if it has one, is executed.
 */
#include "export/movies.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/clock.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/safe_file.h"
#include "core/util/numeric.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/object_file.h"

MovieState movie_state;

namespace {

MovieState& ms = movie_state;

constexpr const char* kPlayingName = "!a movie named `%s' is currently playing";

// The movie being played; null when none is (or it has gone).
Movie* playing_movie() {
    // The playing movie is held by name and not by pointer, so one that has left the map is
    // noticed here as null, and the idle functions then end playback quietly.
    if (ms.playing.empty()) return nullptr;
    auto it = ms.movies.find(ms.playing);
    return it == ms.movies.end() ? nullptr : &it->second;
}

// Removes the idle callback and, unless STOPPED by hand, runs the end
// action of the movie that was playing.
void end_playback(bool run_end_action) {
    // The order matters: the end action is copied and the playing state cleared before the action
    // runs. The action is an ordinary command line and may itself start a movie; clearing
    // afterwards would wipe out that new playback.
    set_view_idle_function(nullptr);
    Movie* m = playing_movie();
    const std::string action = m ? m->end_action : std::string();
    ms.playing.clear();
    if (run_end_action && !action.empty()) execute_line(action);
}

// Overwrites the live knot with the frame, so playback leaves the arena holding the last frame
// shown.
void show_frame(const Knot& frame) {
    frame.install_arena();
    execute_line(std::string("disp t"));
}

}  // namespace

// A successful search also changes the current movie, so saving, timing or playing a movie by name
// redirects later adds and shows to it. An empty name takes the first movie in the map's order,
// not the current one. A failed search leaves the selection alone.
bool movie_find(const std::string& name) {
    if (ms.movies.empty()) {
        message_out("no movies loaded\n");
        return false;
    }
    auto it = name.empty() ? ms.movies.begin() : ms.movies.find(name);
    if (it == ms.movies.end()) {
        complainf("!movie `%s' not found", name.c_str());
        return false;
    }
    ms.current = &it->second;
    return true;
}

void movie_load(const char* file, const char* name, int nargs) {
    FILE* f = find_file_open(file, "rb");
    if (!f) return;
    message_printf("loading movie %s\n", file);
    Movie movie;
    // The file carries no frame count for this loop: knots are read until one cannot be, and those
    // read before it become the frames.
    for (;;) {
        Knot k;
        if (!Knot::read_file(f, k)) break;
        movie.frames.push_back(std::move(k));
    }
    fclose(f);
    if (movie.frames.size() < 2) {
        complainf("!movie `%s' needs at least two frames", file);
        return;
    }
    message_printf("movie `%s' read with %d frames\n", file, static_cast<int>(movie.frames.size()));
    const std::string key = nargs == 3 ? name : "movie";
    // The movie being played may not be replaced, since its play positions index the old frame
    // list and could lie beyond the end of a shorter one. The check comes after reading, when the
    // file is already closed.
    if (key == ms.playing) {
        complainf(kPlayingName, key.c_str());
        return;
    }
    movie.name = key;
    // Assigned in place: a current movie of that name stays selected and
    // now holds the new frames.
    ms.movies[key] = std::move(movie);
}

void movie_save(const char* file, const char* name) {
    if (!movie_find(name)) return;
    SafeFile out;
    if (!out.open(file)) return;
    bool written = true;
    // The first frame that fails to be written ends the loop, and finish is then passed false
    // instead of true.
    for (const Knot& k : ms.current->frames)
        if (!write_native_knot_object(out.stream(), k, 0)) {
            written = false;
            break;
        }
    out.finish(written);
}

// NARGS counts the subcommand word too: 2 means a name was given, 3 adds the duration, 4 the tween
// flag. With no name the counter supplies m0, m1 and so on. An existing movie of the same name is
// replaced by an empty one, unless it is playing.
void movie_new(const char* name, int tween_value, int nargs, double duration) {
    Movie movie;
    if (nargs >= 2) {
        movie.name = name;
        if (nargs >= 3) movie.duration = duration;
        if (nargs >= 4) movie.tween = tween_value != 0;
    } else {
        movie.name = "m" + std::to_string(ms.auto_counter++);
    }
    if (movie.name == ms.playing) {
        complainf(kPlayingName, movie.name.c_str());
        return;
    }
    // The key is copied out first because the move on the next line leaves movie.name unspecified.
    const std::string key = movie.name;
    ms.movies[key] = std::move(movie);
    ms.current = &ms.movies[key];
}

void movie_add_frame() {
    if (!ms.current) {
        message_out("no current movie\n");
        return;
    }
    if (arena.component_count == 0) {
        complain("!nothing to add");
        return;
    }
    // The frame is a capture of the live knot as it stands now, appended at the end. The total
    // duration stays the same, so the next playback gives each frame a shorter time.
    Knot k;
    k.capture_arena();
    ms.current->frames.push_back(std::move(k));
}

// N is one-based: 1 shows frames[0], and 0 or anything above the frame count is refused.
void movie_show_frame(int n) {
    if (!ms.current) {
        message_out("no current movie\n");
        return;
    }
    if (n < 1 || static_cast<size_t>(n) > ms.current->frames.size()) {
        complainf_int("!invalid frame number %d", n);
        return;
    }
    ms.current->frames[n - 1].install_arena();
    post_view_redisplay();
}

void movie_play(const std::string& name, bool reverse) {
    if (!movie_find(name)) return;
    Movie& m = *ms.current;
    if (m.frames.size() < 2) {
        complain("!movie needs at least 2 frames");
        return;
    }
    // Dating the last frame far in the past makes the first idle call of plain playback show its
    // frame at once instead of waiting out a frame time. Tweening resets this below, as it
    // measures its progress from the start.
    ms.frame_start = elapsed_time() - 999999.99;
    // The duration is shared among the frames: 6 seconds over 4 frames gives 1.5 seconds each. The
    // value is fixed here, so a later change of duration does not affect a running playback.
    ms.frame_time = m.duration / static_cast<double>(m.frames.size());
    // Tweening divides by the frame time, so it must be positive. Plain and reverse playback
    // merely compare against it, and a zero there shows one frame per idle call.
    if (!reverse && m.tween && ms.frame_time <= 0) {
        complain_printf("!bad value of %f for seconds per frame!", ms.frame_time);
        return;
    }
    ms.playing = m.name;
    if (reverse) {
        // The reverse position is one past the frame to show next, so it starts at the frame count
        // and playback is over when it reaches 0.
        m.reverse = m.frames.size();
        set_view_idle_function(movie_rplay_idle);
    } else if (!m.tween) {
        m.play = 0;
        set_view_idle_function(movie_play_idle);
    } else {
        ms.snapshot = std::make_unique<Knot>(m.frames[0]);
        m.play = 0;
        m.next = 1;
        ms.frame_start = elapsed_time();
        set_view_idle_function(movie_tween_idle);
    }
}

namespace {

// One idle call of plain playback: once a frame time has passed, the next
// frame (forward from the play position, or backward from the reverse
// position) becomes the live knot, and after the last one playback ends.
void step_playback(bool reverse) {
    Movie* m = playing_movie();
    if (!m) {
        end_playback(false);
        return;
    }
    const double now = elapsed_time();
    if (now - ms.frame_start < ms.frame_time) return;
    // With 3 frames, forward playback shows indices 0, 1, 2 as play goes from 0 to 3; reverse
    // shows 2, 1, 0 as the position goes from 3 to 0.
    show_frame(m->frames[reverse ? m->reverse - 1 : m->play]);
    const bool last = reverse ? --m->reverse == 0 : ++m->play >= m->frames.size();
    // The end action follows in the same call that displayed the last frame, without another frame
    // time of waiting.
    if (last) {
        end_playback(true);
        return;
    }
    ms.frame_start = now;
}

}  // namespace

void movie_play_idle() { step_playback(false); }
void movie_rplay_idle() { step_playback(true); }

// Shows a blend of frames play and next, which stay neighbours because both advance together. With
// 4 frames there are 3 such pairs, and playback ends when next reaches 4. At most one pair is
// advanced per call, however late the call comes.
void movie_tween_idle() {
    Movie* m = playing_movie();
    if (!m) {
        end_playback(false);
        return;
    }
    const double now = elapsed_time();
    double d = now - ms.frame_start;
    if (d >= ms.frame_time) {
        ++m->play;
        ++m->next;
        ms.frame_start = now;
        if (m->next >= m->frames.size()) {
            end_playback(true);
            return;
        }
        // The new pair starts from its first frame; time overrun in the old pair is dropped, not
        // carried over.
        d = 0;
    }
    // The fraction of the way from a to b: 0.3 seconds into a frame time of 1.5 gives 0.2.
    const double p = d / ms.frame_time;
    const Knot& a = m->frames[m->play];
    const Knot& b = m->frames[m->next];
    if (p < 0 || p > 1) {
        message_printf("bad p of %.2f  %d-->%d\n", p, static_cast<int>(a.serial), static_cast<int>(b.serial));
        return;
    }
    const Knot first = a, second = b;
    // The blend is built in the snapshot, so the movie's stored frames stay as they were.
    if (!ms.snapshot) ms.snapshot = std::make_unique<Knot>(first);
    if (!ms.snapshot->interpolate(first, second, p)) {
        complain("!tween failure!!\n");
        end_playback(true);
        return;
    }
    show_frame(*ms.snapshot);
}

void movie_set_atend(const std::string& name, const std::string& command) {
    if (!movie_find(name)) return;
    // An empty command removes the end action, since end_playback skips empty ones.
    ms.current->end_action = command;
    if (params.verbose >= 2) message_printf("set atend to `%s'\n", command.c_str());
}

void movie_set_time(const std::string& name, char kind, double value) {
    if (!movie_find(name)) return;
    Movie& m = *ms.current;
    const double frames = static_cast<double>(m.frames.size());
    // Only the total is stored. With kind 'f' the value is seconds per frame, so 0.5 for a movie
    // of 10 frames stores 5; otherwise the value is the total itself.
    m.duration = kind == 'f' ? value * frames : value;
    message_printf("time set to %.1fs (frame time %.1fs)\n", m.duration, m.duration / frames);
}

void movie_list(bool compact) {
    if (compact) {
        if (ms.movies.empty()) {
            message_out("none\n");
            return;
        }
        std::string line;
        for (const auto& [name, m] : ms.movies) line += (line.empty() ? "" : " ") + name;
        message_printf("%s\n", line.c_str());
        return;
    }
    for (const auto& [name, m] : ms.movies) {
        std::string range = "too few frames";
        if (m.frames.size() >= 2) {
            // The range runs from the first frame's serial to the largest serial among the frames,
            // which need not be the last frame's.
            uint32_t largest = 0;
            for (const Knot& k : m.frames) largest = k.serial > largest ? k.serial : largest;
            range = std::to_string(static_cast<int>(m.frames.front().serial)) + ":" +
                    std::to_string(static_cast<int>(largest));
        }
        message_printf("%s:   %s  %lu  %d  %.1f\n", name.c_str(), range.c_str(),
                       static_cast<unsigned long>(m.frames.size()), m.tween ? 1 : 0, m.duration);
    }
}

// Unlike playback that runs to its end, stopping by hand does not execute the end action. The
// movie stays loaded and selected.
void movie_stop() {
    set_view_idle_function(nullptr);
    ms.playing.clear();
}

void movie_init() {
    // The idle function is removed only if a movie was playing, so one installed for another
    // purpose is left alone.
    if (!ms.playing.empty()) set_view_idle_function(nullptr);
    ms.playing.clear();
    ms.movies.clear();
    // The current movie pointed into the map just cleared, so it must be reset with it.
    ms.current = nullptr;
    ms.snapshot = std::make_unique<Knot>();
    ms.auto_counter = 0;
}

// ---------------------------------------------------------------------------
// The ".anim" stick hierarchy.

namespace {

// The state handed from one stick to the next: each stick is written relative to the axes and
// translation its predecessor left here.
struct RunningFrame {
    double u[3], v[3], w[3];   // the frame's axes
    double t[3];               // the running translation
};

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The result goes through a local array, so OUT may be one of the inputs.
void cross3(double* out, const double* a, const double* b) {
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    memcpy(out, r, sizeof r);
}
void normalise3(double* a) {
    const double n = std::sqrt(dot3(a, a));
    // A zero vector is left as it is, which avoids dividing by zero.
    if (n > 0)
        for (int k = 0; k < 3; ++k) a[k] /= n;
}

// Writes one stick as a child of the one before: colour, translation, nine rotation entries and a
// unit scale. The "begin" stays open so that the next stick nests inside it; anim_write puts out
// the matching "end" lines.
void anim_write_stick(FILE* f, RunningFrame& fr, int bead, int successor, const double* rgb) {
    fprintf(f, "begin\nstick %f %f %f\n", rgb[0], rgb[1], rgb[2]);
    fprintf(f, "%f %f %f\n", fr.t[0], fr.t[1], fr.t[2]);
    const double* b = arena.bead_pos[bead];
    const double* s = arena.bead_pos[successor];
    double d[3] = {s[0] - b[0], s[1] - b[1], s[2] - b[2]};
    double w[3] = {d[0], d[1], d[2]};
    normalise3(w);
    double u[3];
    static const double kX[3] = {1, 0, 0}, kZ[3] = {0, 0, 1};
    // Any axis not parallel to the stick will do to build a perpendicular. Z is the usual choice,
    // but within about 1.3 degrees of z the cross product would nearly vanish, so x is used there.
    // For a stick along z this gives u = (0, 1, 0) and v = (-1, 0, 0).
    cross3(u, w, w[2] * w[2] > 2000 * (w[0] * w[0] + w[1] * w[1]) ? kX : kZ);
    normalise3(u);
    double v[3];
    cross3(v, w, u);
    // Expresses a world vector in the parent stick's axes, because the rotation written below is
    // relative to the parent. It must therefore run before fr takes over the new axes.
    auto local = [&](double* out, const double* x) {
        out[0] = dot3(x, fr.u);
        out[1] = dot3(x, fr.v);
        out[2] = dot3(x, fr.w);
    };
    double ul[3], vl[3], wl[3], dl[3];
    local(ul, u);
    local(vl, v);
    local(wl, w);
    local(dl, d);
    fprintf(f, "%f %f %f %f %f %f %f %f %f\n1 1 1\n", ul[0], ul[1], ul[2], vl[0], vl[1], vl[2], wl[0], wl[1],
            wl[2]);
    memcpy(fr.u, u, sizeof u);
    memcpy(fr.v, v, sizeof v);
    memcpy(fr.w, w, sizeof w);
    // The offset to the next stick in this stick's own axes. As w is the stick's direction, it
    // comes to (0, 0, length) up to rounding: a stick of length 2 leaves (0, 0, 2).
    fr.t[0] = dot3(dl, ul);
    fr.t[1] = dot3(dl, vl);
    fr.t[2] = dot3(dl, wl);
}

}  // namespace

void anim_write(const char* name, int nargs) {
    std::string file = nargs >= 1 ? name : "test";
    if (!has_suffix_nocase(".anim", file.c_str())) file += ".anim";
    SafeFile out;
    if (!out.open(file)) return;
    FILE* f = out.stream();
    fputs("1\n", f);
    // Several components become siblings under one empty node with an identity transform; a single
    // component needs no such parent.
    const bool group = arena.component_count >= 2;
    if (group) fputs("begin\nempty 0 0 0\n0 0 0\n1 0 0 0 1 0 0 0 1\n1 1 1\n", f);
    for (int c = 0; c < arena.component_count; ++c) {
        const ComponentRecord& rec = arena.components[c];
        // Each component starts afresh from the world axes with its first bead's position as
        // translation, as its chain does not hang from the previous component's.
        RunningFrame fr = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
        memcpy(fr.t, arena.bead_pos[rec.first], sizeof fr.t);
        int sticks = 0;
        for (int b = rec.first; b < rec.last; ++b, ++sticks) anim_write_stick(f, fr, b, b + 1, rec.rgb);
        // The closing stick joins the last bead back to the first. A closed component of 4 beads
        // thus has 4 sticks, an open one 3; a single bead gets none.
        if (rec.closed && rec.last > rec.first) {
            anim_write_stick(f, fr, rec.last, rec.first, rec.rgb);
            ++sticks;
        }
        // One "end" per stick closes the nested chain before the next component begins.
        for (int k = 0; k < sticks; ++k) fputs("end\n", f);
    }
    if (group) fputs("end\n", f);
    if (!out.finish(true)) return;
    message_printf("Data written to file `%s'.\n", file.c_str());
}

// ---------------------------------------------------------------------------

namespace {

void anout_command(COMMAND_ARGS) { anim_write(words[1], nargs); }

// Without graphics the command does nothing and reports nothing. The numeric arrays are indexed
// one lower than the words, so rvals[2] is the number in words[3]; a missing subcommand ends up at
// the unknown option message.
void movie_command(COMMAND_ARGS) {
    if (!graphics_enabled()) return;
    const std::string sub = nargs >= 1 ? words[1] : "";
    const std::string w2 = nargs >= 2 ? words[2] : "";
    if (sub == "load")
        movie_load(words[2], words[3], nargs);
    else if (sub == "show")
        movie_show_frame(ivals[1]);
    else if (sub == "play")
        movie_play(w2, false);
    else if (sub == "rplay")
        movie_play(w2, true);
    else if (sub == "list")
        movie_list(false);
    else if (sub == "clist")
        movie_list(true);
    else if (sub == "atend")
        movie_set_atend(w2, nargs >= 3 ? words[3] : "");
    else if (sub == "time")
        movie_set_time(w2, 't', rvals[2]);
    else if (sub == "ftime")
        movie_set_time(w2, 'f', rvals[2]);
    else if (sub == "tween") {
        if (movie_find(w2)) ms.current->tween = rvals[2] != 0;
    } else if (sub == "init")
        movie_init();
    else if (sub == "stop")
        movie_stop();
    else if (sub == "new")
        movie_new(words[2], ivals[3], nargs, rvals[2]);
    else if (sub == "add")
        movie_add_frame();
    else if (sub == "save")
        movie_save(words[2], words[3]);
    else
        complainf("!unknown option `%s'", sub.c_str());
}

}  // namespace

void register_movie_commands() {
    register_command("anout", anout_command, kEffectWritesFiles);
    register_command("movie", movie_command, kEffectWritesFiles);
    ms.snapshot = std::make_unique<Knot>();
}
