#include "links/speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "core/home.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "core/version.h"
#include "dynamics/bfacf.h"
#include "model/save.h"
#include "links/music.h"
#include "links/shared_memory.h"
#include "model/reset_hooks.h"
#include "models/dna.h"

extern char** environ;

SpeechState speech_state;

namespace {

SpeechState& T = speech_state;

bool executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

// Background programs that have ended are waited for, so none stays a zombie.
void reap_children() {
    std::erase_if(T.children, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void speech_reset_hook() {
    T.on = false;
    T.background = false;
}

void say_command(COMMAND_ARGS) {
    if (nargs >= 1 && words[1][0] == '-') {
        const char* w = words[1];
        if (abbrev_match(w, "-on")) {
            T.on = true;
        } else if (abbrev_match(w, "-off")) {
            T.on = false;
        } else if (abbrev_match(w, "-voice")) {
            // Without a name the voice goes back to the program's default.
            if (nargs >= 2)
                T.voice = words[2];
            else
                T.voice.clear();
        } else if (abbrev_match(w, "-bg")) {
            T.background = true;
        } else if (abbrev_match(w, "-test")) {
        } else if (std::string(w) == "-orb") {
            T.program = "sayorb";
            T.background = true;
        }
        return;
    }
    if (!T.on) return;
    std::string text;
    for (int i = 1; i <= nargs; i++) {
        if (i > 1) text += ' ';
        text += words[i];
    }
    std::replace(text.begin(), text.end(), '_', ' ');
    std::replace(text.begin(), text.end(), '`', ' ');
    say_speak(text);
}

// The fatal stop: "say -bg" and then the message, when speech is on.
void speak_fatal(const char* text) {
    T.background = true;
    if (T.on) say_speak(text);
}

// The timed commands' spoken report: as a typed `say` of the text.
void speak_report(const char* text) {
    if (T.on) say_speak(text);
}

// `dna sing`: the voice, then one letter per word, detached.
void speak_letters(const std::vector<std::string>& voice_and_letters) {
    if (voice_and_letters.empty()) return;
    std::vector<std::string> letters(voice_and_letters.begin() + 1, voice_and_letters.end());
    speech_run(voice_and_letters[0], letters, true);
}

// The answers to the shared-memory pings, detached.
void speak_answer(const char* voice, const char* text) { speech_run(voice ? voice : "", {text}, true); }

}  // namespace

std::string espeak_voice_for(const std::string& name) {
    static const std::pair<const char*, const char*> voices[] = {
        {"Pipe Organ", "en+m7"}, {"Good News", "en+f2"}, {"Bad News", "en+croak"},
        {"Cellos", "en+m4"},     {"Bells", "en+f4"},     {"Trinoids", "en+klatt2"},
        {"Vedodo", "en+whisper"},
    };
    for (const auto& [own, espeak] : voices)
        if (name == own) return espeak;
    return "en";
}

std::string speech_program_path(const std::string& name) {
    if (name == "say") {
        const std::string installed = resource_folder() + "/" + platform_name() + "/say";
        if (!resource_folder().empty() && executable(installed)) return installed;
#ifdef YW_HELPER_DIR
        const std::string built = std::string(YW_HELPER_DIR) + "/say";
        if (executable(built)) return built;
#endif
    }
    return name;
}

void speech_run(const std::string& voice, const std::vector<std::string>& words, bool background) {
    reap_children();
    if (shutdown_state.secure) return;
    std::vector<std::string> args{speech_program_path(T.program)};
    if (!voice.empty()) {
        args.push_back("-v");
        args.push_back(voice);
    }
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The program reads nothing of ours: its standard input is /dev/null.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return;   // a program that cannot be started is not reported
    if (background)
        T.children.push_back(pid);
    else
        waitpid(pid, nullptr, 0);
}

void say_speak(const std::string& text) {
    add_reset_hook(speech_reset_hook, "speech");
    speech_run(T.voice, {text}, T.background);
}

void register_sound_commands() {
    register_command("say", say_command, kEffectRunsPrograms);
    register_play_command();
    fatal_speech_hook = speak_fatal;
    report_speech_hook = speak_report;
    dna_hooks.speak = speak_letters;
    shm_state.speak = speak_answer;
    // The lattice keywords' notes, those they once sent as play lines too.
    bfacf_hooks.music_note = [](int note, int velocity, bool) { music_note(note, velocity); };
    save_state.music_tick = music_tick;
}
