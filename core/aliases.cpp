/*
 * Keeps a table of alias names and bodies, and runs a body by filling in its arguments and passing
 * the text to execute_line. alias_hook is the entry for both uses: in mode 1 it looks up the
 * command word and expands it, in mode 0 it edits or lists the table. Expansions that nest share
 * one depth count and one stop flag.
 */
#include "core/aliases.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/util/strings.h"

namespace {

// Expansions nested deeper than this are taken to be an alias that leads
// back to itself.
constexpr int kAliasNestingLimit = 64;

struct AliasState {
    std::unordered_map<std::string, AliasEntry> table;
    bool seeded = false;
    bool debug = false;
    int depth = 0;           // expansions running right now
    bool unwinding = false;  // the bound was reached: no alias runs until depth 0
};
AliasState aliases;

// The flag, not an empty table, decides whether to seed. Each function that touches the table
// calls this first, so the default entry is in place before a caller can override, list or erase
// it.
void seed_once() {
    if (aliases.seeded) return;
    aliases.seeded = true;
    aliases.table[".sketch-complete"] = AliasEntry{"nop", false};
}

// Replaces every "$k" left to right, resuming after each insertion.
void substitute(std::string& text, int k, const std::string& value) {
    str_replace_all(text, "$" + std::to_string(k), value);
}

}  // namespace

void alias_table_set(const std::string& name, const std::string& body, bool marked) {
    seed_once();
    // Replaces an existing entry whole, its mark included: redefining a marked alias without the
    // mark makes it survive alias_reset.
    aliases.table[name] = AliasEntry{body, marked};
}

std::string alias_table_get(const std::string& name) {
    seed_once();
    auto it = aliases.table.find(name);
    // A missing name and an alias with an empty body both give an empty string;
    // alias_table_contains tells them apart.
    return it == aliases.table.end() ? std::string() : it->second.body;
}

bool alias_table_contains(const std::string& name) {
    seed_once();
    return aliases.table.count(name) != 0;
}

void alias_table_erase_prefix(const std::string& prefix) {
    seed_once();
    // An empty prefix erases nothing here, while in alias_table_dump it lists the whole table.
    if (prefix.empty()) return;
    for (auto it = aliases.table.begin(); it != aliases.table.end();)
        it = str_find(it->first, prefix) ? aliases.table.erase(it) : std::next(it);
}

void alias_table_clear() {
    seed_once();   // an emptied table is not seeded again
    aliases.table.clear();
}

void alias_table_drop_marked() {
    seed_once();
    for (auto it = aliases.table.begin(); it != aliases.table.end();)
        it = it->second.marked ? aliases.table.erase(it) : std::next(it);
}

void alias_table_dump(const std::string& prefix) {
    seed_once();
    std::string listing;
    int count = 0;
    for (auto& [name, entry] : aliases.table) {
        if (!prefix.empty() && !str_find(name, prefix)) continue;
        listing += name + " \"" + entry.body + "\"" + (entry.marked ? " (e)" : "") + "\n";
        count++;
    }
    listing += count_and_noun(count, "alias") + "\n";
    message_out_string(listing);
}

void alias_reset() {
    alias_table_drop_marked();
    aliases.debug = false;
}

void alias_expand_and_run(const std::string& body, char (*words)[kWordSize], int nargs) {
    // Once the bound is reached every expansion still pending stops too: a
    // body such as "a;a" would otherwise branch out without end beneath
    // the bound.
    if (aliases.unwinding) return;
    if (aliases.debug) {
        printf("%s\n npar is %d\n>>>>\n", body.c_str(), nargs);
        fflush(stdout);
    }
    std::string text = body;
    // The highest number goes first, because "$1" is also the start of "$10": with 11 arguments,
    // "$10" must be filled in before the pass for "$1" would turn it into the second argument and
    // a "0". "$0" stands for words[1], the first argument.
    for (int k = nargs - 1; k >= 0; k--) substitute(text, k, words[k + 1]);
    if (aliases.debug) {
        printf("%s\n", text.c_str());
        fflush(stdout);
    }
    // With 64 expansions running, the next one is refused before it is counted, so depth still
    // matches the calls that have yet to return.
    if (aliases.depth >= kAliasNestingLimit) {
        complainf_int("!aliases nested more than %d deep; expansion stopped", kAliasNestingLimit);
        aliases.unwinding = true;
        return;
    }
    aliases.depth++;
    execute_line(text);
    // Only the outermost expansion brings the count to 0, so the stop flag holds until the whole
    // nest has returned and the next typed alias runs normally.
    if (--aliases.depth == 0) aliases.unwinding = false;
}

bool alias_hook(int mode, char (*words)[kWordSize], const int* ivals, const unsigned char*,
                int nargs) {
    seed_once();
    if (mode == 1) {
        auto it = aliases.table.find(words[0]);
        if (it == aliases.table.end()) return false;
        std::string body = it->second.body;  // the body may redefine itself
        alias_expand_and_run(body, words, nargs);
        return true;
    }
    std::string first = nargs >= 1 ? words[1] : "";
    if (nargs == 0) {
        alias_table_dump("");
    } else if (first == "-debug") {
        // `alias -debug` alone reports the state; a second argument sets it, nonzero for on.
        if (nargs == 2) aliases.debug = ivals[1] != 0;
        message_out(aliases.debug ? "aliasDebug is on\n" : "aliasDebug is off\n");
    } else if (nargs == 1) {
        if (first == "-init") alias_table_clear();
        else if (first != "-sort" && first != "-map") alias_table_dump(first);
    } else if (nargs == 3 && first == "-e") {
        // Braces stand in for the double quotes that cannot be nested in a quoted body: {a b} is
        // stored as "a b" with its quotes.
        std::string body = words[3];
        for (char& c : body)
            if (c == '{' || c == '}') c = '"';
        alias_table_set(words[2], body, true);
    } else if (nargs >= 3) {
        complain_printf("!alias `%s' not defined: its body is one word; put a body of several "
                        "words in double quotes, as in alias %s \"%s ...\"",
                        first.c_str(), first.c_str(), words[2]);
    } else if (nargs == 2) {
        if (first == "-d") {
            alias_table_erase_prefix(words[2]);
        } else {
            std::string body = words[2];
            for (char& c : body)
                if (c == '{' || c == '}') c = '"';
            // A name that starts with '~' gets the mark without -e, so alias_reset drops it too.
            alias_table_set(first, body, first[0] == '~');
        }
    }
    return false;
}

static void alias_command(COMMAND_ARGS) { alias_hook(0, words, ivals, kinds, nargs); }

void register_alias_commands() { register_command("alias", alias_command, kEffectDefinesBindings); }
