// The command listing that `help` alone shows: the topics of doc/Topics.txt
// in the installation home, each with its commands, one line each from the
// command's help entry.
#pragma once

#include <set>
#include <string>
#include <vector>

struct CommandTopic {
    std::string title;
    std::vector<std::string> commands;   // registered first names, in the file's order
};

// The commands that do nothing on this system, or only say that they cannot:
// the lines "- NAMES" before the first topic of doc/Topics.txt.
std::set<std::string> idle_commands();

// The topics with the registered commands they name; registered commands that
// no topic names come last under "Other commands".
std::vector<CommandTopic> command_topics();

// The first sentence of the description in a help ENTRY (the lines indented
// by four blanks that follow its usage lines), cut at a word to at most WIDTH
// characters with "..." where it is longer.
std::string help_entry_summary(const std::string& entry, size_t width);

// "help/NAME.txt" when the read path finds it (the longer help of the
// command NAME), else empty; nothing is reported when it is missing.
std::string help_file_of(const std::string& name);

// The lines `help` prints: a heading, then every topic and its commands,
// those with a longer help file marked with a "+", the idle ones with a "-".
std::vector<std::string> command_topic_listing();
