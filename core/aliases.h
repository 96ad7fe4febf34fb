// Aliases: command words that stand for command lines, and event hooks.
#pragma once

#include <string>

#include "core/registry.h"

struct AliasEntry {
    std::string body;
    bool marked = false;   // the e mark: removed by `reset`
};

// Mode 1: the lookup before dispatch (true when the word was an alias and
// has run); mode 0: the `alias` command.
bool alias_hook(int mode, char (*words)[kWordSize], const int* ivals, const unsigned char* kinds,
                int nargs);
void alias_expand_and_run(const std::string& body, char (*words)[kWordSize], int nargs);
void alias_reset();

void alias_table_set(const std::string& name, const std::string& body, bool marked);
std::string alias_table_get(const std::string& name);
bool alias_table_contains(const std::string& name);
void alias_table_erase_prefix(const std::string& prefix);
void alias_table_clear();
void alias_table_drop_marked();
void alias_table_dump(const std::string& prefix);

// Registers `alias`.
void register_alias_commands();
