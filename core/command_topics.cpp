/*
 * Builds the lines of the command listing from doc/Topics.txt, the command registry and the help
 * files. The topics file is read in two separate passes: idle_commands takes the note before the
 * first "== " heading, command_topics what follows it. command_topic_listing joins both with a
 * summary cut to the room left on each line.
 */
#include "core/command_topics.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "core/files.h"
#include "core/home.h"
#include "core/registry.h"

namespace {

constexpr size_t kLineWidth = 79;
constexpr size_t kNameWidth = 14;   // two blanks, the name, a blank and the "+" column

}  // namespace

std::string help_file_of(const std::string& name) {
    const std::string path = "help/" + name + ".txt";
    // Opened only to learn whether the read path finds it, and closed at once.
    FILE* probe = find_file_open_quiet(path.c_str(), "r");
    if (!probe) return "";
    fclose(probe);
    return path;
}

std::set<std::string> idle_commands() {
    std::set<std::string> idle;
    std::ifstream in(installation_home() + "/doc/Topics.txt");
    std::string line;
    // Stops at the first heading, so a "- " line inside a topic marks nothing idle. If the file
    // cannot be opened, the loop does not run and the set is empty.
    while (std::getline(in, line) && line.rfind("== ", 0) != 0) {
        if (line.rfind("- ", 0) != 0) continue;
        std::istringstream words(line.substr(2));
        for (std::string name; words >> name;) idle.insert(name);
    }
    return idle;
}

std::vector<CommandTopic> command_topics() {
    const std::vector<std::string> names = registered_command_names();
    const std::set<std::string> registered(names.begin(), names.end());
    std::set<std::string> listed;
    std::vector<CommandTopic> topics;
    std::ifstream in(installation_home() + "/doc/Topics.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            topics.push_back({line.substr(3), {}});
            continue;
        }
        if (topics.empty()) continue;   // the file's opening note
        size_t start = 0;
        while ((start = line.find_first_not_of(' ', start)) != std::string::npos) {
            size_t end = line.find(' ', start);
            std::string name = line.substr(start, end - start);
            // Names that are not registered are skipped, and a name listed twice stays with the
            // first topic that has it, since insert then reports false.
            if (registered.count(name) && listed.insert(name).second) topics.back().commands.push_back(name);
            // After the last word end is npos, and a search from there finds nothing, which ends
            // the loop.
            start = end;
        }
    }
    // Catches every registered command not yet listed; without a topics file that is all of them.
    CommandTopic other{"Other commands", {}};
    for (const std::string& name : names)
        if (!listed.count(name)) other.commands.push_back(name);
    if (!other.commands.empty()) topics.push_back(other);
    return topics;
}

std::string help_entry_summary(const std::string& entry, size_t width) {
    // The description: the first run of lines indented by exactly four blanks.
    std::string text;
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);) {
        // Five or more blanks do not count, so a deeper indented example ends the description once
        // it has begun.
        const bool described = line.rfind("    ", 0) == 0 && line.size() > 4 && line[4] != ' ';
        if (described)
            text += (text.empty() ? "" : " ") + line.substr(4);
        else if (!text.empty())
            break;
    }
    // Its first sentence: up to a full stop before a blank and a capital
    // or a quoted word.
    for (size_t k = 0; k + 2 < text.size(); ++k)
        if (text[k] == '.' && text[k + 1] == ' ' &&
            (isupper(static_cast<unsigned char>(text[k + 2])) || text[k + 2] == '"')) {
            // In "Uses e.g. two beads. Then stops." the stop after "e.g" is followed by a small
            // letter and passes; the text ends after "beads."
            text.resize(k + 1);
            break;
        }
    if (text.size() <= width) return text;
    // Three characters are kept for the dots. With width 10, "Moves beads quickly" is searched
    // backwards from index 7, the blank at 5 is found, and "Moves..." results. A text with no
    // blank there is cut inside the word.
    size_t cut = text.rfind(' ', width - 3);
    if (cut == std::string::npos || cut == 0) cut = width - 3;
    while (cut > 0 && (text[cut - 1] == ',' || text[cut - 1] == ';' || text[cut - 1] == ':')) --cut;
    return text.substr(0, cut) + "...";
}

std::vector<std::string> command_topic_listing() {
    std::vector<std::string> lines = {
        "Commands by topic. \"COMMAND ?\" shows the short help of a command and its",
        "other names; \"help COMMAND\" a longer text with examples for those marked +.",
        "Those marked - do nothing on this system, or only say that they cannot.",
    };
    const std::set<std::string> idle = idle_commands();
    for (const CommandTopic& topic : command_topics()) {
        lines.push_back("");
        lines.push_back(topic.title);
        for (const std::string& name : topic.commands) {
            // A help file outranks the idle mark: a command with both shows "+".
            const char* mark = !help_file_of(name).empty() ? " +" : idle.count(name) ? " -" : "";
            std::string head = "  " + name + mark;
            // "  go" is padded to 14 columns, leaving 65 for the summary; a longer head still gets
            // one blank after it.
            head.resize(std::max(head.size() + 1, kNameWidth), ' ');
            // Compared first because the sizes are unsigned and the difference would wrap to a
            // huge number.
            const size_t room = head.size() < kLineWidth ? kLineWidth - head.size() : 0;
            lines.push_back(head + help_entry_summary(command_help_entry(name), room));
        }
    }
    return lines;
}
