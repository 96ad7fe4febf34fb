// The command registry: every command name and alias maps to one record.
#pragma once

#include <string>
#include <vector>

constexpr int kWordSlots = 54;   // slot 0 is the command word
constexpr int kWordSize = 260;   // bytes per slot, terminator included
constexpr int kMaxArguments = kWordSlots - 1;

// Kind bits of an argument value.
enum : unsigned char {
    kKindReal = 1,
    kKindInteger = 2,
    kKindText = 4,
    kKindBadRandom = 0x80,
};

// The one signature of every command handler: the word slots, then for each
// argument word (index 0 = first argument) its integer value, real value and
// kind, and the number of argument words.
using CommandHandler = void (*)(char (*words)[kWordSize], int* ivals, double* rvals,
                                unsigned char* kinds, int nargs);

// Parameter list of a handler definition: static void x_command(COMMAND_ARGS)
#define COMMAND_ARGS                                                                 \
    [[maybe_unused]] char (*words)[kWordSize], [[maybe_unused]] int *ivals,           \
        [[maybe_unused]] double *rvals, [[maybe_unused]] unsigned char *kinds,        \
        [[maybe_unused]] int nargs

// What a command may do beyond the model and the display. Every module marks
// its own commands when it registers them, so that lines that come from
// outside (a knot file's embedded command line) can be held to commands
// that only change the knot and the view.
enum CommandEffect : unsigned {
    kEffectWritesFiles = 1,       // writes, deletes or moves files
    kEffectChangesFolders = 2,    // changes the working folder or the search paths
    kEffectDefinesBindings = 4,   // aliases, function keys, key bindings, timed commands
    kEffectRunsPrograms = 8,      // shell commands, external programs, helpers, plug-ins
    kEffectEndsProgram = 16,      // ends the program (a loaded file must not end the session)
};
constexpr unsigned kEffectsUntrusted = kEffectWritesFiles | kEffectChangesFolders |
                                       kEffectDefinesBindings | kEffectRunsPrograms |
                                       kEffectEndsProgram;

struct CommandRecord {
    std::string name;
    CommandHandler handler = nullptr;
    std::string aliases;   // the whole comma-separated list as registered
    int count = 0;         // calls since start or the last `cdclear`
    unsigned effects = 0;  // CommandEffect bits
};

// 1: go on; 0: stop (exit, quit, stop, a failed require).
extern int command_status;

void register_command(const std::string& names, CommandHandler handler, unsigned effects = 0);

// Effects refused right now: a command with any of them is refused with an
// error instead of running, and so is output redirection while file writes
// are refused. Returns the previous setting so callers can restore it.
unsigned set_refused_effects(unsigned effects);
unsigned refused_effects();
// Where the lines under refusal come from, as the refusals name it ("a knot
// file's command line" unless set). Returns the previous text; SOURCE must
// outlive its use (a literal).
const char* set_refusal_source(const char* source);
const char* refusal_source();
// For a command whose forms differ in what they may do (a form that stores
// a command line to run later, beside forms that run at once): true, after
// reporting, when FORM with the EFFECTS is refused right now.
bool form_refused(const char* form, unsigned effects);
bool dispatch_command(const std::string& name, char (*words)[kWordSize], int* ivals,
                      double* rvals, unsigned char* kinds, int nargs);
const CommandRecord* find_command(const std::string& name);
// The first name of every registered alias list, each once, sorted: the
// name a command's help entry is filed under.
std::vector<std::string> registered_command_names();
void show_command_help(const std::string& name);
void load_help_file();
// The help entry filed under NAME (a command's first name) as `NAME ?`
// prints it, read from the help file without a word when it is not read
// yet; empty when there is none.
std::string command_help_entry(const std::string& name);
void log_unknown_command(const std::string& name);

// Label of the last control-panel item whose action ran; owned by the panel.
extern std::string current_panel_label;
