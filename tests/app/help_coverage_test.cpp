// Every registered command answers `NAME ?` with its entry in
// home/doc/Help.txt, so a command added without help fails here, and `help`
// alone lists it under a topic of home/doc/Topics.txt.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "app/registrars.h"
#include "core/command_topics.h"
#include "core/registry.h"
#include "tests/shown_output.h"

// Help is recognised as absent by the fallback phrase in the captured output. The names are
// gathered into one string, so a single failure reports all of them.
TEST(Help, every_registered_command_has_an_entry) {
    init_commands();
    std::string missing;
    for (const std::string& name : registered_command_names()) {
        std::string text = shown([&] { show_command_help(name); });
        if (text.find("would show help for `") != std::string::npos) missing += " " + name;
    }
    EXPECT_EQ(missing, "") << "commands without an entry in home/doc/Help.txt";
}

// Compares the topics file and the registry in both directions. If the file cannot be opened,
// `named` stays empty and every registered command is reported as missing.
TEST(Help, every_command_is_under_exactly_one_topic) {
    init_commands();
    const std::vector<std::string> names = registered_command_names();
    const std::set<std::string> registered(names.begin(), names.end());
    // Topics.txt names each registered command once and nothing else.
    std::ifstream in(YW_TESTS_DIR "/../home/doc/Topics.txt");
    std::map<std::string, int> named;
    std::string line;
    bool in_topic = false;
    while (std::getline(in, line)) {
        // Text before the first `== ' heading is skipped, and the headings themselves are not
        // split into names.
        if (line.rfind("== ", 0) == 0) in_topic = true;
        else if (in_topic) {
            std::istringstream words(line);
            for (std::string w; words >> w;) named[w]++;
        }
    }
    std::string unknown, twice, missing;
    for (const auto& [name, count] : named) {
        // Counts are kept for the whole file, so a name repeated within one topic is reported just
        // like one listed under two.
        if (!registered.count(name)) unknown += " " + name;
        if (count > 1) twice += " " + name;
    }
    for (const std::string& name : names)
        if (!named.count(name)) missing += " " + name;
    EXPECT_EQ(unknown, "") << "names in Topics.txt that are no command";
    EXPECT_EQ(twice, "") << "commands under two topics";
    EXPECT_EQ(missing, "") << "commands under no topic";
    const std::vector<CommandTopic> topics = command_topics();
    // Stops the test here on an empty list, because back() needs at least one element.
    ASSERT_FALSE(topics.empty());
    EXPECT_NE(topics.back().title, "Other commands");
}

// Command lines are those indented by two blanks. Other lines are held to the 79-character limit
// too, but take no part in the count of commands.
TEST(Help, the_listing_gives_every_command_one_line_of_its_short_help) {
    init_commands();
    const std::vector<std::string> lines = command_topic_listing();
    std::set<std::string> listed;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        if (line.rfind("  ", 0) != 0) continue;
        std::istringstream words(line);
        std::string name, summary;
        words >> name;
        // Takes the rest of the line with its leading blanks, so these count towards the minimum
        // length: two blanks and a three-letter word make 5 and fail.
        std::getline(words, summary);
        EXPECT_TRUE(listed.insert(name).second) << "listed twice: " << name;
        EXPECT_GT(summary.size(), 5u) << "no summary: " << line;
    }
    // The insertions above rule out duplicates, so equal sizes mean that as many different names
    // are listed as are registered.
    EXPECT_EQ(listed.size(), registered_command_names().size());
}

// Each case gives a raw help entry, the width allowed and the summary expected, which is empty for
// an entry without description lines.
TEST(Help, a_summary_is_the_first_sentence_of_the_description_cut_at_a_word) {
    struct Case {
        const char* entry;
        size_t width;
        const char* summary;
    };
    const Case cases[] = {
        // Usage lines, continued usage lines and later sentences are left out.
        {"delete A | B |\n       C [ANGLE]\n    Deletes a component. Bead N too.\n", 60,
         "Deletes a component."},
        {"zoo\n    Keeps knots in memory. \"new\" makes a zoo.\n", 60, "Keeps knots in memory."},
        // A full stop inside a sentence does not end it.
        {"det\n    The determinant, as alex -1 computes it (e.g. 3).\n", 60,
         "The determinant, as alex -1 computes it (e.g. 3)."},
        // Too long: cut at a blank, without a trailing comma.
        {"x\n    Moves the knot, the view and\n    the camera at once.\n", 30, "Moves the knot, the view..."},
        // Only the first block of description lines counts.
        {"helix N\n    where N counts\nhelix ...\n    to recreate\n", 60, "where N counts"},
        {"noop\n", 60, ""},
    };
    // The width includes the three dots. In the case of width 30, `Moves the knot, the view...'
    // has 27 characters, while keeping ` and' as well would make 31.
    for (const Case& c : cases) EXPECT_EQ(help_entry_summary(c.entry, c.width), c.summary) << c.entry;
}

TEST(Help, the_first_topic_is_a_first_session_and_each_of_its_commands_has_a_longer_help) {
    init_commands();
    const std::vector<CommandTopic> topics = command_topics();
    ASSERT_FALSE(topics.empty());
    std::string without;
    // The temporary stream tests false when the file cannot be opened; its contents are not looked
    // at.
    for (const std::string& name : topics.front().commands)
        if (!std::ifstream(YW_TESTS_DIR "/../home/basic/help/" + name + ".txt")) without += " " + name;
    EXPECT_EQ(without, "") << "first-topic commands without home/basic/help/NAME.txt";
    // A lower bound, so that a first topic cut down to a few commands does not pass merely because
    // those have their files.
    EXPECT_GE(topics.front().commands.size(), 20u);
}

// Compares the set from idle_commands() with the minus signs in the printed listing, so the two
// cannot drift apart unnoticed.
TEST(Help, the_commands_marked_idle_are_registered_and_listed_with_a_minus) {
    init_commands();
    const std::vector<std::string> names = registered_command_names();
    const std::set<std::string> registered(names.begin(), names.end());
    const std::set<std::string> idle = idle_commands();
    // Without this bound an empty idle set and a listing without marks would agree and pass.
    EXPECT_GE(idle.size(), 20u);
    std::set<std::string> marked;
    for (const std::string& line : command_topic_listing()) {
        std::istringstream words(line);
        std::string name, mark;
        // The mark must be the whole second word, so a summary that merely contains or begins with
        // a minus sign is not counted. A line with a name alone fails the second extraction and is
        // passed over.
        if (line.rfind("  ", 0) == 0 && words >> name >> mark && mark == "-") marked.insert(name);
    }
    for (const std::string& name : idle) {
        EXPECT_TRUE(registered.count(name)) << "marked idle but no command: " << name;
        EXPECT_TRUE(marked.count(name)) << "idle but not marked: " << name;
    }
    // Every idle name was found among the marked ones above, so equal sizes show that no other
    // command carries the mark.
    EXPECT_EQ(marked.size(), idle.size());
}
