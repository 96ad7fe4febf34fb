// Speech: the `say` command speaks text through a speech program (the
// project's own `say`, built on espeak-ng, or "sayorb"), started directly by
// an argument vector, never through a shell. Speech is off until `say -on`.
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

struct SpeechState {
    bool on = false;
    bool background = false;          // the program runs beside this one
    std::string voice;                // `say -voice NAME`; empty: none
    std::string program = "say";      // `say -orb`: "sayorb"
    std::vector<pid_t> children;      // background programs not reaped yet
};
extern SpeechState speech_state;

// The file the program named NAME is started from: the project's "say" from
// the installation or the build tree, anything else (and a missing "say")
// by its name on PATH.
std::string speech_program_path(const std::string& name);
// Runs the speech program with {program, [-v VOICE,] WORDS...}: waited for
// unless BACKGROUND. Its exit status is ignored.
void speech_run(const std::string& voice, const std::vector<std::string>& words, bool background);
// `say_speak`: speaks TEXT as one argument with the current voice.
void say_speak(const std::string& text);

// The espeak-ng voice the project's `say` speaks a voice name with: the
// program's own voice names map to English voices with variants; any other
// name, and none, give "en".
std::string espeak_voice_for(const std::string& name);

void register_sound_commands();   // say play
