/*
 * Runs the `zoo` command: zoo_command copies the words it needs, picks a form by the first and
 * hands over to a helper. The helpers share zoo_state, whose `current` pointer aims into the
 * `zoos` map; `new`, `set` and `test` move it, while `load`, `create`, `add` and `movie` work on
 * the zoo it points to. Knots enter a zoo from the arena or from catalogue files, and leave it
 * through install_knot or as records in a movie file.
 */
#include "model/zoo.h"

#include <cstring>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "core/util/strings.h"
#include "model/arena.h"
#include "model/object_file.h"

ZooState zoo_state;

namespace {

constexpr int kTestZooSize = 36;

// Reports of the knot object reader while zoos are in use.
void zoo_report(const char* text) {
    // A leading '!' marks an error, which goes to complain unchanged. Other text gets its newline
    // here, because message_out expects the caller to end the line.
    if (text[0] == '!')
        complain(text);
    else
        message_out(std::string(text) + "\n");
}

// Commands that need the current zoo, and cells in it for some.
Zoo* current_zoo(bool needs_cells) {
    // A null result has already been reported, so callers simply return. `create` and `add` pass
    // false, since they may be putting in the first cell; `load` and `movie` need one to exist.
    Zoo* zoo = zoo_state.current;
    if (!zoo) {
        complain("!no current zoo");
        return nullptr;
    }
    if (needs_cells && zoo->cells.empty()) {
        complain("!current zoo has no cells");
        return nullptr;
    }
    return zoo;
}

void install_knot(const Knot& knot) {
    if (knot.install_new_knot()) knot_changed();
}

void list_zoos(int n, const std::string& name) {
    if (zoo_state.zoos.empty()) {
        message_out("no zoos\n");
        return;
    }
    // n counts the option word too, so 2 means that one name followed it; with any other count the
    // listing covers the whole table.
    if (n == 2) {
        const Zoo* zoo = zoo_find(name);
        if (!zoo) return;
        message_out("Zoo " + zoo->name + "\n");
        for (const ZooCell& cell : zoo->cells)
            message_out(cell.name + ": " + count_and_noun(cell.knot.num_edges(), "edge") + ", " +
                        count_and_noun(static_cast<int32_t>(cell.knot.num_filaments()), "filament") +
                        "\n");
        return;
    }
    for (const auto& [key, zoo] : zoo_state.zoos)
        message_out(key + ": " + count_and_noun(static_cast<int32_t>(zoo.cells.size()), "cell") + "\n");
}

void load_cell(const char* word, bool is_index, int index) {
    Zoo* zoo = current_zoo(true);
    if (!zoo) return;
    const ZooCell* cell = nullptr;
    const int count = static_cast<int>(zoo->cells.size());
    if (is_index) {
        if (index < 0 || index >= count) {
            std::string text = "!invalid index " + std::to_string(index);
            // Index 0 cannot get here, because current_zoo(true) has ruled out an empty zoo. In a
            // zoo of 3 cells, index 3 is told the size and -1 is not.
            if (index > 0) text += ", zoo has only " + count_and_noun(count, "cell");
            complain(text);
            return;
        }
        cell = &zoo->cells[static_cast<size_t>(index)];
    } else {
        // Names need not be unique, as each knot added without one is called "cell". The first
        // match wins; later cells of the same name are reached by index.
        for (const ZooCell& c : zoo->cells)
            if (c.name == word) {
                cell = &c;
                break;
            }
        if (!cell) {
            complain("!zoo `" + zoo->name + "' has no cell with name `" + word + "'");
            return;
        }
    }
    // The command is shown and not run. Returning here keeps the cell's empty knot from replacing
    // the one in the arena.
    if (!cell->create_command.empty()) {
        message_out("would use command `" + cell->create_command + "' to create the cell's knot\n");
        return;
    }
    install_knot(cell->knot);
}

void add_create_command(int n, const std::string& command) {
    if (n != 2) {
        message_out("Usage: zoo create CREATE-COMMAND\n");
        return;
    }
    Zoo* zoo = current_zoo(false);
    if (!zoo) return;
    ZooCell cell;
    cell.create_command = command;
    zoo->cells.push_back(std::move(cell));
    message_out("create command `" + command + "' added to zoo `" + zoo->name + "'\n");
}

void new_zoo(int n, const std::string& given) {
    // The counter moves only when no name is given: two unnamed zoos in a fresh run become zoo1
    // and zoo2. zoo_clear_all does not reset it, so the numbers go on after `init`.
    const std::string name = n == 2 ? given : "zoo" + std::to_string(zoo_state.counter++);
    Zoo& zoo = zoo_state.zoos[name];
    zoo = Zoo();
    zoo.name = name;
    // Reusing a name empties the old zoo in place. The pointer stays valid while other zoos are
    // added, because std::map does not move its elements.
    zoo_state.current = &zoo;
    message_out("created zoo `" + name + "'\n");
}

void add_current_knot(int n, const std::string& given) {
    if (arena.component_count == 0) {
        complain("!nothing to add");
        return;
    }
    Zoo* zoo = current_zoo(false);
    if (!zoo) return;
    ZooCell cell;
    cell.knot.capture_arena();
    cell.name = n == 2 ? given : "cell";
    zoo->cells.push_back(std::move(cell));
    if (params.verbose >= 2) message_out("current knot added to zoo `" + zoo->name + "'\n");
}

void set_current(int n, const std::string& name) {
    if (n != 2) {
        message_out("Usage: zoo set ZOO-NAME\n");
        return;
    }
    Zoo* zoo = zoo_find(name);
    if (!zoo) return;
    zoo_state.current = zoo;
    message_out("current zoo set to `" + name + "'\n");
}

void read_knot_file(const std::string& file) {
    FILE* f = find_file_open(file.c_str(), "rb");
    if (!f) return;
    Knot knot;
    // The result is kept so that the file is closed on both paths, and a knot that failed to read
    // is not installed.
    const bool read = read_native_knot_object(f, knot);
    fclose(f);
    if (!read) {
        message_out("*****  no...  :-(  *****\n");
        return;
    }
    install_knot(knot);
}

void write_movie(int n, const std::string& file) {
    const Zoo* zoo = current_zoo(true);
    if (!zoo) return;
    if (n != 2) {
        message_out("Usage: zoo movie MOVIE-FILE\n");
        return;
    }
    SafeFile movie;
    if (!movie.open(file)) return;
    // Cells that only hold a create command give their empty knot.
    bool written = true;
    for (const ZooCell& cell : zoo->cells)
        if (!Knot::write_file(movie.stream(), cell.knot, 0)) {
            written = false;
            break;
        }
    // finish is told whether all the records were written, so it must be called after a failed one
    // too; success is announced only if it agrees.
    if (!movie.finish(written)) return;
    message_out("exported movie to file `" + file + "'\n");
}

// Catalogue knots 1 to 36 as the zoo "basic"; a file that cannot be opened
// stops it before any zoo is made.
void build_test_zoo() {
    if (!zoo_state.catalogue_file_name) {
        complain("!zoo test not available: there is no knot catalogue");
        return;
    }
    // The cells are gathered apart from the table, so an early return leaves an existing "basic"
    // zoo and the current zoo as they were.
    std::vector<ZooCell> cells;
    for (int i = 1; i <= kTestZooSize; ++i) {
        const std::string file = zoo_state.catalogue_file_name(i);
        FILE* f = file.empty() ? nullptr : find_file_open(file.c_str(), "rb");
        if (!f) return;
        ZooCell cell;
        cell.name = file;
        read_native_knot_object(f, cell.knot);
        fclose(f);
        cells.push_back(std::move(cell));
    }
    Zoo& zoo = zoo_state.zoos["basic"];
    zoo = Zoo();
    zoo.name = "basic";
    zoo.cells = std::move(cells);
    zoo_state.current = &zoo;
}

}  // namespace

Zoo* zoo_find(const std::string& name) {
    // find is used because operator[] would add an empty zoo for each mistyped name.
    auto it = zoo_state.zoos.find(name);
    if (it == zoo_state.zoos.end()) {
        complainf("!no zoo with name `%s'", name.c_str());
        return nullptr;
    }
    return &it->second;
}

void zoo_clear_all() {
    zoo_state.zoos.clear();
    // The pointer aimed at an element that clear has just destroyed, so the two must be reset
    // together.
    zoo_state.current = nullptr;
}

static void zoo_command(COMMAND_ARGS) {
    if (!zoo_state.object_reports_set) {
        object_file.message_handler = zoo_report;
        zoo_state.object_reports_set = true;
    }
    // Copied first: `stest` runs a script that shares the word slots.
    const std::string word = words[1];
    const std::string second = nargs >= 2 ? words[2] : "";
    const int n = nargs;
    if (word == "init") {
        zoo_clear_all();
    } else if (word == "test") {
        build_test_zoo();
    } else if (word == "stest") {
        execute_line(std::string("<75trefoils.yws"));
    } else if (word == "list") {
        list_zoos(n, second);
    } else if (word == "load") {
        // words[2] is the same argument as kinds[1] and ivals[1]. A word that reads as an integer
        // is taken as an index, even if some cell has that number for a name.
        load_cell(second.c_str(), n >= 2 && (kinds[1] & kKindInteger), n >= 2 ? ivals[1] : 0);
    } else if (word == "create") {
        add_create_command(n, second);
    } else if (word == "dir") {
        complain("!zoo from directory not available");
    } else if (word == "2sap") {
        if (n <= 1) message_out("Usage: zoo 2sap fileName zooName\n       zoo 2sap fileName\n");
    } else if (word == "sequence") {
        if (n == 2 || n == 3)
            complain("!zoo from sequence not available");
        else
            message_out("Usage: zoo sequence fileName zooName\n       zoo sequence fileName\n");
    } else if (word == "new") {
        new_zoo(n, second);
    } else if (word == "add") {
        add_current_knot(n, second);
    } else if (word == "set") {
        set_current(n, second);
    } else if (word == "f") {
        read_knot_file(second);
    } else if (word == "s") {
    } else if (word == "movie") {
        write_movie(n, second);
    } else {
        complainf("!unknown option `%s'", word.c_str());
    }
}

// The effect flag is there for `movie`, which writes a file.
void register_zoo_commands() { register_command("zoo", zoo_command, kEffectWritesFiles); }
