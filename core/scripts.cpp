#include "core/scripts.h"

#include <cstdio>
#include <cstring>

#include "core/executor.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"

ScriptState scripts;

void read_command_file(const char* name) {
    scripts.current_script_name = name;
    FILE* f = find_file_open(name, "r");
    if (!f) return;
    scripts.depth++;
    bool was_reading = executor.reading_script;
    executor.reading_script = true;
    interp.bad_lines = 0;
    char buffer[kLineBuffer];
    while (interp.running && fgets(buffer, sizeof buffer, f)) {
        if (!execute_line(buffer)) break;
    }
    fclose(f);
    executor.reading_script = was_reading;
    scripts.depth--;
}

static void echo_command(COMMAND_ARGS) {
    if (nargs == 1 && strcmp(words[1], "-f") == 0) {
        message_out("\t");
        return;
    }
    if (nargs == 1 && strcmp(words[1], "-p") == 0) {
        message_out(interp.prompt);
        return;
    }
    int first = 1;
    bool newline = true;
    if (nargs >= 1 && strcmp(words[1], "-n") == 0) {
        first = 2;
        newline = false;
    }
    std::string text;
    for (int k = first; k <= nargs; k++) {
        if (k > first) text += ' ';
        text += strcmp(words[k], "\\f") == 0 ? scripts.current_script_name : words[k];
    }
    if (newline) text += '\n';
    message_out(text);
}

void register_echo_command() { register_command("echo", echo_command); }
