/*
 * Feeds files of command lines to execute_line, in one of two ways. run_script_lines reads an open
 * file and runs each line as it comes; the rc files and a script read by name go through it.
 * read_with_arguments first takes in the whole file, puts the arguments in place of the declared
 * names, and runs the lines after closing it. read_command picks between the two by its number of
 * words. Scripts may nest, so the depth and the reading flag are put back when each one ends.
 */
#include "core/scripts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/executor.h"
#include "core/files.h"
#include "core/home.h"
#include "core/internal_files.h"
#include "core/interpreter.h"
#include "core/interrupt.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "core/registry.h"
#include "core/util/numeric.h"
#include "core/util/strings.h"

ScriptState scripts;

namespace {

// The count is tested after a line has run: ten refused lines let the script go on, the eleventh
// ends it.
constexpr int kNonAsciiScriptLimit = 11;

// Runs the lines of an open script until its end or a line with status 0.
// With a non-ASCII limit, also stops once that many lines were refused.
void run_script_lines(FILE* f, bool limit_non_ascii) {
    // A line may itself read another script, so this nests. Leave the loop with break, never with
    // return, or the depth and the flag below are not restored.
    scripts.depth++;
    bool was_reading = executor.reading_script;
    executor.reading_script = true;
    char buffer[kLineBuffer];
    bool first_line = true;
    // Tested before each line, so a command that clears interp.running also stops the scripts
    // around this one, while a status of 0 ends just the innermost.
    while (interp.running && !work_interrupted()) {
        int got = read_command_line(f, buffer, sizeof buffer);
        if (got == 0) break;
        // A negative result is a line too long for the buffer: it is refused and reading goes on.
        // It still counts as the first line, so no byte-order mark is looked for after it.
        if (got < 0) {
            refuse_long_line();
            first_line = false;
            continue;
        }
        // Editors may begin a file with a UTF-8 byte-order mark and indent
        // lines with tabs: the lines run as they would without them.
        char* line = buffer;
        if (first_line && strncmp(line, "\xEF\xBB\xBF", 3) == 0) line += 3;
        first_line = false;
        // Leading blanks are dropped only when a tab is among them: two spaces and a tab before a
        // command are skipped as three characters, while two spaces alone stay in the line that
        // runs.
        const size_t indent = strspn(line, " \t");
        if (memchr(line, '\t', indent)) line += indent;
        if (!execute_line(line)) break;
        if (limit_non_ascii && interp.bad_lines >= kNonAsciiScriptLimit) {
            complain("File seems to contain non-ascii characters, ignoring remainder of file.");
            break;
        }
    }
    executor.reading_script = was_reading;
    scripts.depth--;
}

// Called when the preferences folder has no rc file that opens. The template is not run in this
// start, just left for the next one; a folder that takes no file is passed over silently.
void write_user_rc_template(const std::string& folder) {
    std::string path = folder + "/" + kRcFileName;
    FILE* f = fopen(path.c_str(), "wx");   // never replaces an existing file
    if (!f) return;
    // The fprintf formats double the percent sign to print one, while the fputs text below goes
    // out as it stands and needs single signs.
    fprintf(f, "%% This is your User Yarnwork Resource file `%s'\n", kRcFileName);
    char date[kDateTextSize];
    date_string(date, 0);
    fprintf(f, "%% created on %s\n", date);
    fprintf(f, "%% and located in the folder %s\n", folder.c_str());
    fputs("\n"
          "% Put here the commands that customise Yarnwork's defaults for every run:\n"
          "% they run each time Yarnwork starts, after the installation's own rc file.\n"
          "% Upgrading the installation never alters this file.\n"
          "\n"
          "% USER CUSTOMIZATIONS\n"
          "\n"
          "% RESET\n"
          "% The alias .user-reset runs after every `reset' and `reset all'. It starts\n"
          "% out as the command noop; to set a parameter after each reset, use e.g.\n"
          "%     alias .user-reset \"nsegments = 16\"\n"
          "alias .user-reset \"noop\"\n"
          "\n"
          "% IMAGES\n"
          "% Where the converter programs of pdfout and lximgout are found:\n"
          "% pdfout -path /usr/bin/ps2pdf\n"
          "% lximgout -path /usr/bin/convert\n"
          "\n"
          "silent = false\n",
          f);
    fclose(f);
}

// The working folder's rc file runs only when it is a plain file that the
// user owns and nobody else may change: a shared or downloaded folder must
// not be able to run commands as the user.
void read_local_rc_file() {
    FILE* f = fopen(kRcFileName, "r");
    if (params.Debug) message_printf("Looking for `./%s' ... ", kRcFileName);
    if (!f) {
        if (params.Debug) message_out("not found.\n");
        return;
    }
    struct stat st;
    // The test is made on the open file, not on its name, so what is checked is what will be read,
    // even if the name is given to another file meanwhile. Mode 0644 passes; 0664 is refused for
    // its group write bit.
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH))) {
        if (params.Debug) message_out("found.\n");
        complainf("`%s' in the working folder is not owned by you or is writable by others, "
                  "not read",
                  kRcFileName);
        fclose(f);
        return;
    }
    if (params.Debug) {
        message_out("found.\n");
        message_printf("Reading file `%s' from directory `.'.\n", kRcFileName);
    }
    run_script_lines(f, false);
    fclose(f);
}

}  // namespace

// The form of the name decides the reader: a .lua ending, then a leading ':' or '&', then the
// search paths. The first three return true whatever came of them; false means that the search for
// an ordinary name opened nothing.
bool read_command_file(std::string name) {
    // The length is tested first because size() - 4 would wrap round for a shorter name and make
    // compare throw.
    if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".lua") == 0) {
        // Quoted, so that a ';' or '%' in the name stays part of it.
        if (name.find('"') != std::string::npos) {
            complainf("!file name `%s' holds a double quote, not used", name.c_str());
            return true;
        }
        execute_line("lua run \"" + name + "\"");
        return true;
    }
    if (!name.empty() && name[0] == ':') {
        ifile_run(name.substr(1));
        return true;
    }
    if (!name.empty() && name[0] == '&') {
        // A lone '&' runs the installation's rc file; '&abc' runs abc from the preferences folder.
        if (name == "&")
            find_and_read_file(resource_folder(), kRcFileName);
        else
            find_and_read_file(prefs.folder, name.substr(1));
        return true;
    }
    FILE* f = find_file_open(name.c_str(), "r");
    if (!f) return false;
    // Set before the lines run, so that `echo \f' in the script prints its own name. The rc
    // readers and read_with_arguments leave it as it was.
    scripts.current_script_name = name;
    if (params.Debug) message_out_string("Reading input from file `" + name + "'.\n");
    // Lines refused before this script must not count towards its limit.
    interp.bad_lines = 0;
    run_script_lines(f, true);
    fclose(f);
    return true;
}

// Opens exactly this path, without the search paths and without the limit on refused lines. True
// says that the file was opened, not that its commands succeeded.
bool find_and_read_file(const std::string& folder, const std::string& name) {
    if (folder.empty()) return false;
    std::string path = folder + "/" + name;
    if (params.Debug) message_out_string("Looking for `" + path + "' ... ");
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        if (params.Debug) message_out("not found.\n");
        return false;
    }
    if (params.Debug) {
        message_out("found.\n");
        message_out_string("Reading file `" + name + "' from directory `" + folder + "'.\n");
    }
    run_script_lines(f, false);
    fclose(f);
    return true;
}

// The order matters: installation, then user, then working folder, so a later file can change what
// an earlier one set. A missing installation file is reported but does not stop the start.
void read_rc_files() {
    if (params.Debug) message_printf("\nLooking for `%s' files...\n", kRcFileName);
    if (!find_and_read_file(resource_folder(), kRcFileName))
        fprintf(stderr, "\n  *** `%s' file not found!\n  *** Yarnwork may not be properly installed.\n",
                kRcFileName);
    // The empty folder is ruled out here as well, since find_and_read_file returns false for it
    // and the template would then be aimed at the root folder.
    if (!prefs.folder.empty() && !find_and_read_file(prefs.folder, kRcFileName))
        write_user_rc_template(prefs.folder);
    read_local_rc_file();
}

// WORDS must hold at least the name. The file is closed before its first line runs.
void read_with_arguments(const std::vector<std::string>& words) {
    FILE* f = find_file_open(words[0].c_str(), "r");
    if (!f) return;
    std::vector<std::string> names;
    std::vector<std::string> lines;
    char* raw = nullptr;
    size_t capacity = 0;
    ssize_t n;
    // getline enlarges and reuses one buffer, so lines have no fixed limit here and a single free
    // after the loop is enough.
    while ((n = getline(&raw, &capacity, f)) > 0) {
        std::string line(raw, static_cast<size_t>(n));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        if (line.empty()) continue;
        // `% PARAM X Y' makes X and Y the names for the lines from here on, replacing an earlier
        // list; lines above it are already stored and keep their text.
        if (line.rfind("% PARAM ", 0) == 0) {
            StringList pieces = str_split(" ", line, false);
            names.assign(pieces.size() > 2 ? pieces.begin() + 2 : pieces.end(), pieces.end());
        }
        // Surplus names or arguments are ignored: with names X and Y and the one argument 3, count
        // is 1, so X becomes 3 and Y stays.
        size_t count = std::min(names.size(), words.size() - 1);
        for (size_t i = 0; i < count; i++)
            if (!names[i].empty()) str_replace_all(line, names[i], words[i + 1]);
        lines.push_back(line);
    }
    free(raw);
    fclose(f);
    for (const std::string& line : lines) {
        // A line that is exactly `exit' ends the script here and is not executed itself.
        if (line == "exit" || work_interrupted()) break;
        execute_line(line);
    }
}

void read_command(COMMAND_ARGS) {
    if (nargs < 1) return;
    // The script's lines overwrite the word slots: copy them first.
    std::vector<std::string> arguments;
    for (int k = 1; k <= nargs; k++) arguments.push_back(words[k]);
    if (arguments.size() == 1)
        read_command_file(arguments[0]);
    else
        read_with_arguments(arguments);
}

// -f and -p count only as the sole word; `echo -p x' prints both words. With -n, `echo -n a b'
// writes "a b" and no line end, while a bare `echo' writes an empty line.
void echo_command(COMMAND_ARGS) {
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
        // The word compared is a backslash followed by the letter f, and it must stand alone to be
        // replaced.
        text += strcmp(words[k], "\\f") == 0 ? scripts.current_script_name : words[k];
    }
    if (newline) text += '\n';
    message_out(text);
}
