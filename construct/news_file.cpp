/*
 * Turns a text file of lattice moves into the current knot by treating the moves as an L-system
 * axiom, rewriting it zero times and letting the turtle draw the result. The knot is placed by
 * running ordinary command lines once it is in the arena.
 */
#include "construct/news_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "construct/lsystem.h"
#include "construct/lsystem_legacy.h"
#include "construct/turtle.h"
#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/util/strings.h"
#include "model/arena.h"
#include "model/display_link.h"
#include "model/load.h"
#include "model/text_file.h"

NewsMoveFile read_news_move_file(FILE* f) {
    NewsMoveFile file;
    read_whole_line(f, file.moves);
    // Copied at once, because the next read sets the shared flag anew.
    file.too_long = text_file.line_too_long;
    if (file.too_long || file.moves.find(' ') == std::string::npos) return file;
    file.has_header = true;
    file.header = file.moves;
    const StringList fields = str_split(" ", file.header, false);
    // A header `knot 3 0 5` gives the start 3, 0, 5; any other number of fields leaves the header
    // as text to show. A field that is not a number reads as 0.
    if (fields.size() == 4) {
        for (int k = 0; k < 3; ++k) file.start[k] = atoi(fields[k + 1].c_str());
        file.located = true;
    }
    read_whole_line(f, file.moves);
    file.too_long = text_file.line_too_long;
    return file;
}

bool news_from_file(const char* name) {
    if (lsystem_state.legacy) return lsys_construct_from_file(name);
    drawstyle_avoid_tubes();
    FILE* f = find_file_open(name, "r");
    if (!f) return false;
    const NewsMoveFile file = read_news_move_file(f);
    fclose(f);
    // True because the file did open; false is kept for a name that cannot be opened.
    if (file.too_long) return true;   // refused, and the knot stays
    const int* start = file.start;
    if (file.has_header) message_out("found `" + file.header + "'\n");
    if (file.located) message_printf("starting location set to %d %d %d\n", start[0], start[1], start[2]);

    LSystem walk;
    walk.axiom = file.moves;
    std::string production;
    lsystem_rewrite(walk, 0, production);
    Turtle turtle;
    const Knot knot = turtle_to_knot(turtle, production, 0, 0);
    if (params.verbose >= 2) message_out("knot configuration is `" + knot.config_string() + "'\n");
    // A walk without edges or filaments never reaches the arena, and knot.name is then what gets
    // reported.
    if (knot.num_edges() >= 1 && !knot.filaments.empty()) {
        arena.knot_name.reset();
        if (knot.install_arena()) {
            params.dirty = 1;
            if (file.located) {
                // A start point in the header takes precedence over automatic centring.
                execute_line(format_text("translate to %d %d %d", start[0], start[1], start[2]));
            } else if (turtle_settings.auto_centre) {
                execute_line(std::string("centre"));
                execute_line(std::string("translate to lattice"));
            }
        }
    } else {
        complain("!" + knot.name);
    }
    colour_after_load();
    knot_changed();
    return true;
}

// news FILE | newsud FILE
static void news_command(COMMAND_ARGS) {
    if (!words[1][0]) {
        complain("!usage: news FILE");
        return;
    }
    news_from_file(words[1]);
}

void register_news_command() { register_command("news,newsud", news_command); }
