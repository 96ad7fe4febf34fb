/*
 * Maps command names to handlers and runs them, and keeps call counts, help entries and a log of
 * unknown names. All of that sits in one RegistryState reached through registry().
 * register_command() fills the table; dispatch_command() looks a name up, answers a lone `?` with
 * help, checks the command's effects against the refused ones and then calls the handler. Help is
 * read from disk when first asked for, and cdinfo and cdclear show and reset the statistics.
 */
#include "core/registry.h"

#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <unordered_map>

#include "core/home.h"
#include "core/messages.h"
#include "core/util/strings.h"

int command_status = 1;
std::string current_panel_label;

namespace {

constexpr const char* kKnotFileLine = "a knot file's command line";

// Every alias has its own CommandRecord under its own key, so calls are counted per name typed,
// not per command.
struct RegistryState {
    std::unordered_map<std::string, CommandRecord> records;
    int registrations = 0;
    std::unordered_map<std::string, std::string> help;
    bool help_loaded = false;
    std::unordered_map<std::string, std::set<std::string>> unknown_log;
    unsigned refused = 0;   // CommandEffect bits refused right now
    const char* refusal_source = kKnotFileLine;   // named by every refusal

    RegistryState() {
        records.max_load_factor(1.0);
        help.max_load_factor(1.0);
        unknown_log.max_load_factor(1.0);
    }
};

RegistryState& registry() {
    static RegistryState state;  // built before any registrar runs
    return state;
}

constexpr size_t kUnknownLogLimit = 102;

}  // namespace

// "exit,quit,stop" makes three records with the same handler and effects but raises registrations
// by one. Registering a name again replaces its record and sets its count back to 0.
void register_command(const std::string& names, CommandHandler handler, unsigned effects) {
    RegistryState& r = registry();
    r.registrations++;
    for (const std::string& name : str_split(",", names, false))
        r.records[name] = CommandRecord{name, handler, names, 0, effects};
}

// This replaces the whole mask. A caller that wants to refuse more on top of the present setting
// must combine the bits with refused_effects().
unsigned set_refused_effects(unsigned effects) {
    unsigned previous = registry().refused;
    registry().refused = effects;
    return previous;
}

unsigned refused_effects() { return registry().refused; }

const char* set_refusal_source(const char* source) {
    const char* previous = registry().refusal_source;
    // The pointer is stored, not the text; null brings back the default wording.
    registry().refusal_source = source ? source : kKnotFileLine;
    return previous;
}

const char* refusal_source() { return registry().refusal_source; }

bool form_refused(const char* form, unsigned effects) {
    // One shared bit is enough. With writing (1) and folder changes (2) refused, the mask is 3:
    // effects 2 are refused, effects 8 pass.
    if (!(effects & registry().refused)) return false;
    complain_printf("!`%s' is not allowed in %s", form, registry().refusal_source);
    return true;
}

// The pointer stays valid while more commands are registered, since unordered_map does not move
// its elements when it grows.
const CommandRecord* find_command(const std::string& name) {
    auto& records = registry().records;
    auto it = records.find(name);
    return it == records.end() ? nullptr : &it->second;
}

std::vector<std::string> registered_command_names() {
    // The set drops repeats, as each alias of a command yields the same first name, and it sorts
    // the result.
    std::set<std::string> first_names;
    for (const auto& [name, record] : registry().records)
        first_names.insert(str_split(",", record.aliases, false)[0]);
    return {first_names.begin(), first_names.end()};
}

void log_unknown_command(const std::string& name) {
    RegistryState& r = registry();
    if (name.empty() || name[0] == '~') return;
    // Once the limit is reached nothing more is added, not even a new label for a name already
    // logged.
    if (r.unknown_log.size() >= kUnknownLogLimit || current_panel_label.empty()) return;
    r.unknown_log[name].insert(current_panel_label);
}

// False means the name is unknown. Help shown, a refusal and a command stopped for lack of memory
// all return true, as the name was recognised.
bool dispatch_command(const std::string& name, char (*words)[kWordSize], int* ivals,
                      double* rvals, unsigned char* kinds, int nargs) {
    // Reset first, so that a stop requested by an earlier command does not carry over.
    command_status = 1;
    auto& records = registry().records;
    auto it = records.find(name);
    if (it == records.end()) {
        log_unknown_command(name);
        return false;
    }
    // Help comes before the refusal check, so it also works for commands refused right now.
    // Neither help nor a refusal is counted.
    if (nargs == 1 && std::string(words[1]) == "?") {
        show_command_help(name);
        return true;
    }
    if (it->second.effects & registry().refused) {
        complain_printf("!`%s' is not allowed in %s", name.c_str(), registry().refusal_source);
        return true;
    }
    // Counted before the handler runs: cdinfo therefore lists itself, and cdclear ends with its
    // own count at 0.
    it->second.count++;
    // A command that runs out of memory is refused; the program goes on.
    // What it had finished before stays done.
    try {
        it->second.handler(words, ivals, rvals, kinds, nargs);
    } catch (const std::bad_alloc&) {
        complain_printf("!out of memory: `%s' was stopped", name.c_str());
    }
    return true;
}

// Reads the help file into the entry table; false when it cannot be opened.
static bool read_help_file() {
    std::string path = installation_home() + "/doc/Help.txt";
    FILE* f = fopen(path.c_str(), "r");
    if (!f) return false;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    auto& help = registry().help;
    // The first line of a piece is its key and the rest its body. A piece without a line feed is
    // all key, with an empty body; a key that occurs twice keeps the later body.
    for (const std::string& piece : str_split("---\n", text, false)) {
        size_t nl = piece.find('\n');
        std::string key = piece.substr(0, nl);
        if (key.empty()) continue;
        std::string body = nl == std::string::npos ? std::string() : piece.substr(nl + 1);
        help[key] = str_trim(body, kWhitespace) + "\n";
    }
    return true;
}

void load_help_file() {
    fputs("loading help...\n", stdout);
    fflush(stdout);
    if (!read_help_file())
        complainf("can't open help file `%s'", (installation_home() + "/doc/Help.txt").c_str());
}

std::string command_help_entry(const std::string& name) {
    RegistryState& r = registry();
    // This tests the table and leaves help_loaded alone, so a later `?` still reads the file with
    // its notice. After a failed read the next call tries again.
    if (r.help.empty()) read_help_file();
    auto it = r.help.find(name);
    return it == r.help.end() ? std::string() : it->second;
}

void show_command_help(const std::string& name) {
    RegistryState& r = registry();
    if (!r.help_loaded) {
        // Set before the attempt, so a missing help file is reported once here and not at every
        // `?`.
        r.help_loaded = true;
        load_help_file();
    }
    const CommandRecord* record = find_command(name);
    if (!record) return;
    StringList names = str_split(",", record->aliases, false);
    // Entries are filed under the first alias: `quit ?` with "exit,quit,stop" looks up "exit",
    // then lists exit and stop as the 2 alternates.
    auto it = r.help.find(names.empty() ? name : names[0]);
    if (it != r.help.end())
        print_lines(it->second);
    else
        message_printf("would show help for `%s'\n", name.c_str());
    if (names.size() > 1) {
        std::string line =
            count_and_noun(static_cast<int>(names.size()) - 1, "alternate name") + ": ";
        for (const std::string& other : names)
            if (other != name) line += other + " ";
        message_out_string(line + "\n");
    }
}

static void cdinfo_command(COMMAND_ARGS) {
    RegistryState& r = registry();
    bool all = nargs >= 1 && std::string(words[1]) == "all";
    for (auto& [name, record] : r.records)
        if (all || record.count != 0)
            message_out_string(name + " " + std::to_string(record.count) + " " +
                               record.aliases + "\n");
    // The first number counts register_command() calls, the second the names: "exit,quit,stop"
    // adds 1 and 3.
    message_printf("%d commands (%zu with aliases)\n", r.registrations, r.records.size());
    if (!r.unknown_log.empty()) {
        message_out("\nunknown commands:\n");
        for (auto& [name, labels] : r.unknown_log) {
            std::string line = name + ":";
            bool first = true;
            for (const std::string& label : labels) {
                line += (first ? " " : ", ") + label;
                first = false;
            }
            message_out_string(line + "\n");
        }
    }
}

// Registrations, help entries and refusal settings stay as they are.
static void cdclear_command(COMMAND_ARGS) {
    RegistryState& r = registry();
    for (auto& [name, record] : r.records) record.count = 0;
    r.unknown_log.clear();
}

// Both are registered without effects, so no refusal mask can block them.
void register_registry_commands() {
    register_command("cdinfo", cdinfo_command);
    register_command("cdclear", cdclear_command);
}
