/*
 * Keeps named texts in memory and feeds their lines to execute_line. Names lead to handles and
 * handles to the stored files, so the by-name functions resolve the handle first and then use the
 * handle versions. Closing only stops writing; a closed file can still be run.
 */
#include "core/internal_files.h"

#include <cstdio>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/shutdown.h"

InternalFileState internal_file_state;

// Opening a known name again starts an empty file under a new handle. The older file keeps its
// lines but is reachable only by its handle.
int32_t ifile_open(const std::string& name) {
    int32_t handle = ++internal_file_state.internal_file_counter;
    internal_file_state.internal_files[handle] = InternalFile{name, {}, true};
    internal_file_state.internal_file_names[name] = handle;
    return handle;
}

int32_t ifile_handle(const std::string& name) {
    auto it = internal_file_state.internal_file_names.find(name);
    if (it == internal_file_state.internal_file_names.end()) {
        complainf("!can't find internal file `%s'", name.c_str());
        return 0;
    }
    return it->second;
}

void ifile_close(int32_t handle) {
    auto it = internal_file_state.internal_files.find(handle);
    if (it != internal_file_state.internal_files.end()) it->second.open = false;
}

void ifile_write(int32_t handle, const std::string& line) {
    auto it = internal_file_state.internal_files.find(handle);
    // An unknown handle is refused like a closed file, with an empty name in the message.
    if (it == internal_file_state.internal_files.end() || !it->second.open) {
        std::string name = it == internal_file_state.internal_files.end() ? "" : it->second.name;
        complainf("!internal file `%s' is closed", name.c_str());
        return;
    }
    it->second.lines.push_back(line);
}

void ifile_write_by_name(const std::string& name, const std::string& line) {
    // A handle of 0 needs no message here, as ifile_handle has already complained.
    if (int32_t handle = ifile_handle(name)) ifile_write(handle, line);
}

void ifile_close_by_name(const std::string& name) {
    if (int32_t handle = ifile_handle(name)) ifile_close(handle);
}

bool ifile_run(const std::string& name) {
    int32_t handle = ifile_handle(name);
    if (!handle) return false;
    // By position, looked up afresh each time: a running line may append to
    // this file (its new lines run in turn) or open other files, which can
    // move the table's entries.
    for (size_t i = 0;; i++) {
        // Nothing here erases entries, so a handle once found stays valid throughout the run.
        auto it = internal_file_state.internal_files.find(handle);
        if (i >= it->second.lines.size()) break;
        // Copied because the running line may append to this vector and move its strings.
        std::string line = it->second.lines[i];
        execute_line(line);
    }
    return true;
}

static void file_command(COMMAND_ARGS) {
    // Anything other than `file show NAME` is ignored without a message.
    if (nargs != 2 || strcmp(words[1], "show") != 0) return;
    printf("%s \"%s\"\n", kSystemOpener, words[2]);
    fflush(stdout);
    run_system_opener(words[2]);
}

void register_file_command() { register_command("file", file_command, kEffectRunsPrograms); }
