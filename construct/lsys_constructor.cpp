/*
 * Runs one drawing request: it checks the words it was started with, rewrites an L-system or reads
 * a NEWS move file, lets the turtle draw the result, and answers with command lines for the
 * calling program. The flag word picks the path, and both paths end in `answer_drawing`, which
 * writes the knot file before it prints the line that loads it. Steps that can fail come before
 * the first line of the answer, so a refusal is always the only thing printed.
 */
#include "construct/lsys_constructor.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "construct/lsystem.h"
#include "construct/lsystem_legacy.h"
#include "construct/news_file.h"
#include "construct/turtle.h"
#include "core/interpreter.h"
#include "core/util/numeric.h"
#include "model/text_file.h"

namespace {

// Returns the exit status as well, so callers can leave with `return refuse(...)`. It must run
// before anything else is written to OUT, because the reason has to be the first line.
int refuse(FILE* out, const std::string& why) {
    fprintf(out, "lsys constructor: %s\n", why.c_str());
    fflush(out);
    return 1;
}

// The bare form: the axiom on the first line, then "C TEXT" per rule.
bool read_bare_form(const std::string& path, LSystem& system, std::string& error) {
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        error = "can't read the rules file `" + path + "': " + strerror(errno);
        return false;
    }
    // A false return means either the end of the file or an overlong line; the flag in `text_file`
    // tells which.
    if (!read_whole_line(f, system.axiom)) {
        fclose(f);
        error = "the rules file `" + path + (text_file.line_too_long ? "' has a line that is too long" : "' is empty");
        return false;
    }
    std::string line;
    while (read_whole_line(f, line)) {
        if (line.empty()) continue;
        // The second character must be a blank, which keeps a key of several characters from being
        // cut to its first.
        if (line.size() > 1 && line[1] != ' ') {
            fclose(f);
            error = "bad rule line `" + line + "' in the rules file";
            return false;
        }
        // "F F+F" gives F the text "F+F". A line with F alone, or F and a blank, gives an empty
        // text, which erases F when rewriting. A later line for the same character replaces the
        // earlier one.
        system.rules[static_cast<signed char>(line[0])] = line.size() > 2 ? line.substr(2) : std::string();
    }
    fclose(f);
    // An overlong line ends the loop just as the end of the file does, so without this test the
    // rules after it would be dropped silently.
    if (text_file.line_too_long) {
        error = "the rules file `" + path + "' has a line that is too long";
        return false;
    }
    return true;
}

// The rules given as words: the axiom, then a character and a text per rule.
bool read_rule_words(const std::vector<std::string>& words, LSystem& system, std::string& error) {
    if (words.empty()) {
        error = "no axiom given";
        return false;
    }
    system.axiom = words[0];
    // The axiom plus whole pairs makes an odd number: F, F, F+F is three words. An even number
    // leaves a key without its text.
    if (words.size() % 2 == 0) {
        error = "a rule without its text";
        return false;
    }
    for (size_t k = 1; k + 1 < words.size(); k += 2) {
        if (words[k].size() != 1) {
            error = "bad rule key `" + words[k] + "'";
            return false;
        }
        system.rules[static_cast<signed char>(words[k][0])] = words[k + 1];
    }
    return true;
}

// The text knot file of the drawing, under the base name; the load line
// that reads it, or "" with a reason in error.
std::string write_knot(const std::string& base_name, const Knot& knot, std::string& error) {
    // An empty return marks failure, as a load line is never empty. The name is checked in full
    // before the file is opened.
    std::string base = base_name;
    if (base.empty()) {
        error = "empty base name";
        return std::string();
    }
    // The file goes by an absolute name, so `load' never takes it for a
    // stored knot, and it is quoted on the load line.
    if (base.find_first_of("\"\n\r") != std::string::npos) {
        error = "the base name holds a double quote or a line break";
        return std::string();
    }
    if (base[0] != '/') {
        char folder[PATH_MAX];
        if (!getcwd(folder, sizeof folder)) {
            error = "can't tell the working folder";
            return std::string();
        }
        base = std::string(folder) + "/" + base;
    }
    const std::string file = base + "-lsys.txt";
    const std::string load_line = "load \"" + file + "\"";
    // The line may have at most kLineBuffer - 1 characters, which leaves a place for a terminating
    // zero.
    if (load_line.size() >= static_cast<size_t>(kLineBuffer)) {
        error = "the base name is too long";
        return std::string();
    }
    FILE* f = fopen(file.c_str(), "w");
    if (!f) {
        error = "can't write `" + file + "': " + strerror(errno);
        return std::string();
    }
    for (const Filament& filament : knot.filaments) {
        fputs(filament.closed ? "% closed\n" : "% open\n", f);
        auto put = [f](const Vertex& v) {
            // 17 significant digits bring a double back exactly when the file is read.
            fprintf(f, "%.17g %.17g %.17g\n", v.position[0], v.position[1], v.position[2]);
        };
        // Each edge gives its first vertex, and an open filament adds the end of its last edge.
        // Three edges make four lines when open but three when closed, since the start is not
        // repeated.
        for (const Edge& e : filament.edges) put(e.first);
        if (!filament.closed && !filament.edges.empty()) put(filament.edges.back().second);
    }
    // Output is buffered, so a full disk may show up only when the file is closed.
    if (fclose(f) != 0) {
        error = "can't write `" + file + "': " + strerror(errno);
        return std::string();
    }
    return load_line;
}

// Draws TEXT and answers the lines that make it the program's knot.
int answer_drawing(FILE* out, const std::string& base, Turtle& turtle, const std::string& text,
                   double heading, double delta, bool report, bool debug) {
    const Knot knot = turtle_to_knot(turtle, text, heading, delta);
    const int32_t edges = knot.num_edges();
    const size_t filaments = knot.filaments.size();
    // When no edge came back, the knot's name carries the turtle's reason, if it has one.
    if (edges < 1 || filaments < 1) return refuse(out, knot.name.empty() ? "nothing was drawn" : knot.name);
    std::string error;
    const std::string load_line = write_knot(base, knot, error);
    if (load_line.empty()) return refuse(out, error);
    int64_t beads = 0;
    // Counts the vertices as `write_knot` writes them: one per edge, and one more for each open
    // filament.
    for (const Filament& f : knot.filaments) beads += static_cast<int64_t>(f.edges.size()) + (f.closed ? 0 : 1);
    fputs("% Yarnwork lsys constructor\n", out);
    // An arena of the size the program starts with may be too small for
    // the open filaments' last beads.
    if (beads > kLsysConstructorEdgeLimit + 10) fprintf(out, "allocate beads %lld\n", static_cast<long long>(beads));
    fprintf(out, "%s\n", load_line.c_str());
    if (debug) {
        // The knot file stays for a look until the program ends.
        fputs("% no temp files\n", out);
        // Cuts the bare path out of the load line: six characters of `load "` in front and the
        // closing quote behind, seven in all.
        fprintf(out, "echo \"lsys constructor: the knot is in %s\"\n", load_line.substr(6, load_line.size() - 7).c_str());
    }
    if (report) {
        fprintf(out, "echo \"production length is %zu\"\n", text.size());
        fprintf(out, "echo \"%d edge%s in %zu filament%s\"\n", edges, edges == 1 ? "" : "s", filaments,
                filaments == 1 ? "" : "s");
    }
    fflush(out);
    return 0;
}

// ARGS holds the base name, run counter, flags, check number, count, delta and alpha in places 0
// to 6, with the rules from 7 on.
int produce(const std::vector<std::string>& args, long flags, FILE* out) {
    if (args.size() < 7) return refuse(out, "needs the count, delta, alpha and the rules");
    long count = 0;
    double delta = 0, alpha = 0;
    // The range test makes the later cast to int exact. A negative count passes and draws the
    // axiom as it stands.
    if (!read_exact_long(args[4].c_str(), &count) || count < INT_MIN || count > INT_MAX)
        return refuse(out, "bad count `" + args[4] + "'");
    if (!read_exact_double(args[5].c_str(), &delta)) return refuse(out, "bad delta `" + args[5] + "'");
    if (!read_exact_double(args[6].c_str(), &alpha)) return refuse(out, "bad alpha `" + args[6] + "'");
    LSystem system;
    system.delta = delta;
    system.alpha = alpha;
    std::string error;
    // May be empty when there are just seven words; both branches below then refuse it.
    const std::vector<std::string> rest(args.begin() + 7, args.end());
    if (flags & kLsysRulesOffLine) {
        if (rest.size() != 1) return refuse(out, "needs the name of the rules file");
        if (!read_bare_form(rest[0], system, error)) return refuse(out, error);
    } else if (!read_rule_words(rest, system, error)) {
        return refuse(out, error);
    }
    std::string production;
    if (!lsystem_rewrite(system, static_cast<int>(count), production))
        return refuse(out, "production exceeds size limit (" + std::to_string(system.limit) + ")");
    Turtle turtle;
    turtle.edge_limit = kLsysConstructorEdgeLimit;
    turtle.filament_limit = kLsysConstructorFilamentLimit;
    // The turtle takes the heading first, so alpha goes before delta.
    return answer_drawing(out, args[0], turtle, production, system.alpha, system.delta, true,
                          (flags & kLsysDebug) != 0);
}

int draw_news_file(const std::vector<std::string>& args, FILE* out) {
    if (args.size() != 5) return refuse(out, "needs the path of one NEWS move file");
    FILE* f = fopen(args[4].c_str(), "r");
    if (!f) return refuse(out, "can't read `" + args[4] + "': " + strerror(errno));
    const NewsMoveFile file = read_news_move_file(f);
    fclose(f);
    if (file.too_long) return refuse(out, "`" + args[4] + "' has a line that is too long");
    LSystem walk;
    walk.axiom = file.moves;
    std::string production;
    // Zero generations copy the moves unchanged, and the size limit is not applied to them.
    lsystem_rewrite(walk, 0, production);
    Turtle turtle;
    return answer_drawing(out, args[0], turtle, production, 0, 0, false, false);
}

}  // namespace

int lsys_constructor_main(const std::vector<std::string>& args, FILE* out) {
    if (args.size() < 4) return refuse(out, "needs a base name, a run counter, the flags and the check number");
    long check = 0, flags = 0;
    // The check number comes before the flag word, so a request from a caller that does not match
    // is turned away before its other words are given a meaning.
    if (!read_exact_long(args[3].c_str(), &check) || check != kLsysCheckNumber)
        return refuse(out, "wrong check number `" + args[3] + "'");
    if (!read_exact_long(args[2].c_str(), &flags)) return refuse(out, "bad flag word `" + args[2] + "'");
    // These two flag values stand alone and lie outside the 0 to 3 accepted below, so they must be
    // tested before that range.
    if (flags == kLsysNewsFile) return draw_news_file(args, out);
    if (flags == kLsysAnewsud) {
        fputs("% Yarnwork lsys constructor\n", out);
        fputs("% anewsud requests are not handled: nothing is built\n", out);
        fflush(out);
        // Status 0 and the usual header make this an accepted answer that holds nothing but
        // remarks.
        return 0;
    }
    if (flags < 0 || flags > (kLsysRulesOffLine | kLsysDebug)) return refuse(out, "bad flag word `" + args[2] + "'");
    return produce(args, flags, out);
}
