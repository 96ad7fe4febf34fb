/*
 * Keeps a table of command lines for the function keys and runs them through the interpreter. The
 * `func` command sets the table up on its first use with graphics, then lists, defines, freezes,
 * clears or runs entries. A key press arrives through run_function_key, which does nothing until
 * that set-up has happened. Both routes turn a modifier group and a key number into one index,
 * group * 12 + number - 1 for numbers from 1, and meet in run_key.
 */
#include "ui/function_keys.h"

#include <cstring>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/values.h"
#include "ui/console.h"

FunctionKeyState function_keys;

static const char* const kGroupNames[4] = {"", "shift-", "control-", "control-shift-"};

static void set_up_keys() {
    if (function_keys.ready) return;
    for (int i = 0; i < kFunctionKeys; i++) {
        FunctionKey& k = function_keys.keys[i];
        // The number repeats within the groups: index 27 is in group 27 / 12 = 2, control, and
        // gets 27 % 12 + 1 = 4, so it is listed as control-F4.
        k.key = i % 12 + 1;
        k.command.clear();
        k.defined = 0;
        k.frozen = 0;
    }
    function_keys.ready = true;
}

// The group of a word: 0 plain, 1 shift, 2 control, 3 control-shift; -1 for
// a word that names no group.
static int group_of(const char* word) {
    if (strcmp(word, "s") == 0) return 1;
    if (strcmp(word, "c") == 0) return 2;
    if (strcmp(word, "cs") == 0 || strcmp(word, "sc") == 0) return 3;
    return -1;
}

static void run_key(int index) {
    if (index < 0 || index >= kFunctionKeys) return;
    const FunctionKey& k = function_keys.keys[index];
    if (!k.defined) return;
    // Works on a copy, so the stored text keeps its colons for listing, and a command that
    // redefines its own key does not change the line being run.
    std::string line = k.command;
    for (char& c : line)
        if (c == ':') c = ';';
    console.user_activity = 0;
    if (!function_keys.silent) message_out_string("\n" + line + "\n");
    execute_line(line);   // the status is ignored
    if (!function_keys.silent) message_out(interp.prompt);
}

void run_function_key(int shift, int control, int number) {
    if (!function_keys.ready || number < 0 || number > 11) return;
    // Here the number counts from 0 and any nonzero modifier counts as 1: control-shift-F3 gives 2
    // + 12 + 24 = 38.
    run_key(number + 12 * (shift != 0) + 24 * (control != 0));
}

static void list_key(int index) {
    const FunctionKey& k = function_keys.keys[index];
    std::string line = "Function key " + std::string(kGroupNames[index / 12]) + "F" +
                       std::to_string(k.key) + ": " + k.command;
    if (k.frozen) line += " (frozen)";
    message_out_string(line + "\n");
}

static void list_group(int group) {
    for (int i = 0; i < 12; i++)
        if (function_keys.keys[group * 12 + i].defined) list_key(group * 12 + i);
}

static bool key_in_range(int number) {
    if (number >= 1 && number <= 12) return true;
    complainf_int("Abominable value %d is outside valid range from 1 to 12", number);
    return false;
}

void func_command(COMMAND_ARGS) {
    if (!channels.graphics) return;
    set_up_keys();
    if (nargs == 1 && strncmp(words[1], "sil", 3) == 0) {
        function_keys.silent = true;
        return;
    }
    if (nargs == 1 && abbrev_match(words[1], "init")) {
        for (int i = 0; i < kFunctionKeys; i++) {
            FunctionKey& k = function_keys.keys[i];
            // Frozen keys survive `init` with their commands and stay frozen.
            if (k.frozen) continue;
            k.command.clear();
            k.defined = 0;
            k.key = i % 12 + 1;
        }
        return;
    }
    if (nargs >= 1 && abbrev_match(words[1], "exec")) {
        if (nargs == 2) {
            if (ivals[1] >= 1 && ivals[1] <= 12) run_key(ivals[1] - 1);
        } else if (nargs >= 3) {
            int group = group_of(words[2]);
            if (group < 0) {
                complain("!Unexpectedness.");
                return;
            }
            // `func exec c 4` gives 2 * 12 + 4 - 1 = 27. A number outside 1 to 12 is ignored here
            // without the complaint that key_in_range makes.
            if (ivals[2] >= 1 && ivals[2] <= 12) run_key(group * 12 + ivals[2] - 1);
        }
        return;
    }
    if (nargs == 0) {
        list_group(0);
        return;
    }
    int group = group_of(words[1]);
    int first = 1;   // the word slot of the key number
    if (group < 0) {
        // A first word that names no group is taken as the key number itself, in the plain group.
        group = 0;
    } else {
        first = 2;
        if (nargs == 1) {
            list_group(group);
            return;
        }
    }
    // Values sit one slot below their words: in `func s 3 ...` first is 2, the number is words[2]
    // and its value is ivals[1].
    int number = ivals[first - 1];
    if (!key_in_range(number)) return;
    FunctionKey& k = function_keys.keys[group * 12 + number - 1];
    if (nargs == first) {
        if (k.defined) list_key(group * 12 + number - 1);
        return;
    }
    const char* option = words[first + 1];
    if (nargs == first + 1 && abbrev_match(option, "_freeze")) {
        k.frozen = 1;
        return;
    }
    // Thawing has to be tested before the frozen check below, or a frozen key could not be
    // released. Both options count just when they are the last word; with more words after them
    // they become part of a command.
    if (nargs == first + 1 && abbrev_match(option, "_thaw")) {
        k.frozen = 0;
        return;
    }
    if (k.frozen) {
        message_out("can't do that! function key is frozen.\n");
        return;
    }
    std::string command;
    for (int w = first + 1; w <= nargs; w++) {
        if (w > first + 1) command += ' ';
        command += words[w];
    }
    // Braces stand for double quotes, so a definition can hold quoted text: `{a b}` is stored as
    // `"a b"`.
    for (char& c : command)
        if (c == '{' || c == '}') c = '"';
    k.command = command;
    k.defined = 1;
}
