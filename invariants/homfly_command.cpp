/*
 * Answers the polynomial command on one of two routes that share homfly_settings, which lasts from
 * command to command. By default homfly_command hands the first word to a script, and the script's
 * polynomial requests come back through live_knot_homfly. In legacy mode it reads options or
 * writes the crossing data out, runs a child process on it and relays the answer. Both routes copy
 * the crossing table into a LinkDiagram and release the table with free_crossings, and both can
 * fill the recorder's 'h' text.
 */
#include "invariants/homfly_command.h"

#include <cstring>
#include <vector>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/process.h"
#include "core/safe_file.h"
#include "core/shutdown.h"
#include "core/values.h"
#include "core/version.h"
#include "invariants/knot_tools.h"
#include "invariants/link_diagram.h"
#include "model/arena.h"
#include "model/load.h"
#include "model/recorder_slot.h"

HomflySettings homfly_settings;
KnotToolHooks knot_tool_hooks;

namespace {

// Lines of the raw form are read up to the length of the line buffer. The
// Mathematica and one-line forms relay every line of the answer whole, a
// long polynomial included: only a line beyond the bound below (far longer
// than any polynomial the program can compute) is left out.
constexpr size_t kRawLine = 3000;
constexpr size_t kJoinedLine = size_t{1} << 20;

void homfly_scripts(const char* word) {
    // The scripts compute through live_knot_homfly, which deposits each
    // polynomial in the recorder while they run; the field starts empty.
    HomflySettings& s = homfly_settings;
    // live_knot_homfly tests this flag, so a polynomial asked for outside this command leaves the
    // recorder's field alone. It has to be set before the script starts and cleared after it.
    s.recording_scripts = data_recorder_on();
    if (s.recording_scripts) data_alloc_text('h', "!");
    // The words must match exactly. Any other word, an unknown one included, runs the plain script
    // without a complaint.
    if (std::strcmp(word, "mm") == 0) run_knot_tool("YW-flypmoth-mm");
    else if (std::strcmp(word, "az") == 0) run_knot_tool("YW-flypmoth-az");
    else run_knot_tool("YW-flypmoth");
    s.recording_scripts = false;
}

// The count is of the words after "option", so a bare "option" resets. The next word is read only
// when count is at least 2.
void homfly_option(const char* word, const char* next, int count) {
    HomflySettings& s = homfly_settings;
    if (count == 0 || abbrev_match(word, "reset")) {
        // A reset covers the form and the fixed flag only; projection, local, executable and the
        // savebad prefix keep their values.
        s.output_form = 0;
        s.fixed = false;
    } else if (abbrev_match(word, "push")) {
        // There is one slot, not a stack: a second push overwrites the first, and pop leaves the
        // slot filled, so it can be repeated. The projection belongs to the crossing table but
        // travels with the two settings.
        s.saved = {crossing_table.projection, s.output_form, s.fixed};
    } else if (abbrev_match(word, "pop")) {
        crossing_table.projection = s.saved.projection;
        s.output_form = s.saved.output_form;
        s.fixed = s.saved.fixed;
    } else if (abbrev_match(word, "fixed")) {
        s.fixed = true;
    } else if (abbrev_match(word, "mathematica")) {
        s.output_form = 1;
    } else if (abbrev_match(word, "oneline")) {
        s.output_form = 2;
    } else if (abbrev_match(word, "local")) {
        s.local = !s.local;
        message_out(std::string(s.local ? "" : "not ") +
                    "using `homfly' program from local directory (enter command again to toggle this option)\n");
    } else if (abbrev_match(word, "savebad")) {
        // Numbering starts again with each savebad: the prefix "bad" gives bad0.k, then bad1.k.
        s.bad_counter = 0;
        if (count >= 2) {
            s.bad_prefix = next;
            message_printf_str("bad knots causing `homfly' to crash will be saved as `%s*.k'\n", next);
        } else {
            s.bad_prefix.clear();
            message_out("not saving bad knots\n");
        }
    } else {
        complainf("!unknown option `%s'", word);
    }
}

void homfly_crashed() {
    complainf("!ALERT: %s", "Auxilary program `homfly' may have crashed,                  remove core file?");
    message_out("You will probably want to remove the file `core'.\n");
    HomflySettings& s = homfly_settings;
    if (!s.bad_prefix.empty()) {
        // The counter moves on even when the name cannot be quoted as a command word and the save
        // is skipped.
        std::string name = s.bad_prefix + std::to_string(s.bad_counter++) + ".k";
        std::string quoted;
        if (quote_for_command(name, quoted)) execute_line("save " + quoted);
    }
}

// The auxiliary program: in the installation's platform folder (or the
// build tree's, for a program run from it), or in the current folder.
std::string auxiliary_program() {
    const HomflySettings& s = homfly_settings;
    if (s.local) return "./" + s.executable;
    // Asks the search to note where it found the program. The file is opened only to prove that it
    // exists, and the noted path is what gets returned.
    files.report_found_path = true;
    FILE* f = find_file_open_quiet(s.executable.c_str(), "x");
    // This fallback path is not tested here; a program missing there shows up when the child is
    // started or its first line is read.
    if (!f) return resource_folder() + "/" + platform_name() + "/" + s.executable;
    fclose(f);
    return files.reported_path;
}


// Once compute_crossings has succeeded, each way out has to call free_crossings. A new early
// return needs that call too.
void legacy_homfly(const char* file_word, bool keep_file) {
    HomflySettings& s = homfly_settings;
    if (form_refused("homfly", keep_file ? kEffectRunsPrograms | kEffectWritesFiles : +kEffectRunsPrograms)) return;
    if (shutdown_state.secure) {
        complain("!auxiliary programs are disabled in secure mode");
        return;
    }
    if (!s.started) {
        s.started = true;
        s.executable = s.executable.empty() ? "homfly" : s.executable;
    }
    const std::string name = keep_file ? std::string(file_word) : temp_file_name();
    if (compute_crossings() < 0) return;
    const bool recording = data_recorder_on();
    if (recording) data_alloc_text('h', "!");
    const LinkDiagram diagram = diagram_from_crossing_table();
    const std::string text = crossing_data_text(diagram);
    std::string input_path;
    if (keep_file) {
        SafeFile out;
        if (!out.open(name)) {
            complainf("can't open temporary file `%s'", name.c_str());
            free_crossings();
            return;
        }
        const bool written = fputs(text.c_str(), out.stream()) >= 0;
        // The child reads the path SafeFile reports as its target, not the word typed. It is
        // fetched before finish, which also learns whether the text was written and ends the
        // command if it fails.
        input_path = out.target();
        if (!out.finish(written)) {
            free_crossings();
            return;
        }
    } else {
        FILE* f = create_temp_file(name, "w");
        if (!f) {
            complainf("can't open temporary file `%s'", name.c_str());
            free_crossings();
            return;
        }
        fputs(text.c_str(), f);
        fclose(f);
        input_path = name;
    }
    // A knot diagram with fewer than three crossings is the unknot, whose polynomial is 1, so no
    // program is run. The component test matters: two components with two crossings can be linked.
    const bool unknot = arena.component_count == 1 && crossing_table.count < 3;
    const int form = s.output_form;
    if (unknot) {
        if (params.Debug) message_out("Knot is the unknot, not calling homfly calc.\n");
        // The answer takes the shape the child's would have: "1" raw, "1" inside CForm [Factor [
        // ]] for form 1, and "@1@" for form 2.
        if (form == 1) message_out("CForm [Factor [");
        if (form == 2) message_out("@");
        message_out(form == 2 ? "1" : "1\n");
        if (recording && form == 0) data_alloc_text('h', "1");
        if (form == 1) message_out("]]\n");
        if (form == 2) message_out("@\n");
    } else {
        const std::string program = auxiliary_program();
        const std::vector<std::string> argv = {program, "-stdin", "-quiet", "-yw"};
        if (params.Debug) {
            message_out("Trying command:\n");
            message_out_string(program + " -stdin -quiet -yw < " + input_path);
            message_out("\n");
        }
        ChildProcess child;
        if (!child.start(argv, input_path)) {
            complain("!can't open pipe!");
            free_crossings();
            return;
        }
        const size_t limit = form == 0 ? kRawLine : kJoinedLine;
        std::string line;
        // The answer must open with a line starting with these 8 characters. That line is
        // consumed, not relayed. No line, an overlong one or other text is treated as a crash.
        if (child.read_line(line, limit) != 1 || line.compare(0, 8, "The poly") != 0) {
            child.wait();
            homfly_crashed();
            free_crossings();
            return;
        }
        if (form == 1) message_out("CForm [Factor [");
        // The one-line form joins the lines with blanks.
        std::string joined;
        for (int got; (got = child.read_line(line, limit)) != 0;) {
            // A negative result means an overlong line. Only that line is lost; the loop goes on
            // until read_line returns 0.
            if (got < 0) {
                complain("!a line of the auxiliary program's answer is too long, left out");
                continue;
            }
            if (form == 2) {
                joined += (joined.empty() ? "" : " ") + line;
                continue;
            }
            message_out_string(line + "\n");
            // Only the raw form is recorded, line by line; the other two forms add nothing to the
            // field here.
            if (recording && form == 0) data_alloc_text('h', line);
        }
        if (form == 1) message_out("]]\n");
        if (form == 2) message_out_string("@" + joined + "@\n");
        child.wait();
    }
    if (keep_file)
        message_printf_str("crossing data written to file `%s'\n", name.c_str());
    else
        remove_temporary_files(name.c_str());
    free_crossings();
}

}  // namespace

void run_knot_tool(const std::string& script) {
    // The hook may be unset, and then neither script runs. Otherwise the settings script goes
    // first on each call, and the requested script follows whatever came of it.
    if (!knot_tool_hooks.run_script) {
        complain("!the knot tools need the Lua engine, which is not available");
        return;
    }
    knot_tool_hooks.run_script("ktoolsSettings");
    knot_tool_hooks.run_script(script);
}

// The diagram is a copy, so the crossing table is released before the long computation and no
// later exit has to free it. On failure the text is left unchanged.
bool live_knot_homfly(HomflyForm form, std::string& text) {
    if (!check_knot_for_crossings() || compute_crossings() < 0) return false;
    const LinkDiagram diagram = diagram_from_crossing_table();
    free_crossings();
    HomflyPolynomial p;
    std::string error;
    if (!homfly_polynomial(diagram, form, p, error)) {
        complainf("!%s", error.c_str());
        return false;
    }
    text = homfly_text(p, form);
    if (homfly_settings.recording_scripts) data_alloc_text('h', text);
    return true;
}

void homfly_command(const char* word1, const char* word2, const char* word3, int nargs) {
    HomflySettings& s = homfly_settings;
    if (nargs >= 1 && word1[0] == '-') return;
    if (arena.component_count == 0) {
        message_out("nothing loaded\n");
        return;
    }
    // Tested before the crossing check, so the method can be switched even for a knot that fails
    // the check, as long as something is loaded.
    if (nargs >= 1 && std::strcmp(word1, "legacy") == 0) {
        s.legacy = !s.legacy;
        message_out(std::string(s.legacy ? "" : "not ") + "using legacy HOMFLY calculation\n");
        return;
    }
    if (!check_knot_for_crossings()) return;
    // In default mode the first word goes straight to the scripts, so option, projection and
    // executable are understood only in legacy mode.
    if (!s.legacy) {
        homfly_scripts(nargs >= 1 ? word1 : "");
        return;
    }
    if (nargs >= 1 && abbrev_match(word1, "option")) {
        homfly_option(nargs >= 2 ? word2 : "", nargs >= 3 ? word3 : "", nargs - 1);
    } else if (nargs >= 1 && abbrev_match(word1, "projection")) {
        set_xing_projection(nargs >= 2 ? word2 : "", nargs - 1);
    } else if (nargs >= 1 && abbrev_match(word1, "executable")) {
        // The name changes only when exactly one word follows; otherwise the current one is kept
        // and, if verbose, shown.
        if (nargs == 2) s.executable = word2;
        if (params.verbose) message_printf_str("HOMFLY executable set to `%s'\n", s.executable.c_str());
    } else if (nargs == 0) {
        legacy_homfly("", false);
    } else {
        // Any word not recognised above is the name of the crossing-data file to keep.
        legacy_homfly(word1, true);
    }
}

void homfly_handler(COMMAND_ARGS) {
    // Copies: the scripts and the save of a failing knot share the slots.
    const std::string w1 = words[1], w2 = words[2], w3 = words[3];
    homfly_command(w1.c_str(), w2.c_str(), w3.c_str(), nargs);
}

void register_homfly_command() { register_command("homfly,flypmoth,homfly-pt,homflypt", homfly_handler); }
