// Every registered command answers `NAME ?` with its entry in
// home/doc/Help.txt, so a command added without help fails here.
#include <gtest/gtest.h>

#include <string>

#include "app/registrars.h"
#include "core/registry.h"
#include "tests/shown_output.h"

TEST(Help, every_registered_command_has_an_entry) {
    init_commands();
    std::string missing;
    for (const std::string& name : registered_command_names()) {
        std::string text = shown([&] { show_command_help(name); });
        if (text.find("would show help for `") != std::string::npos) missing += " " + name;
    }
    EXPECT_EQ(missing, "") << "commands without an entry in home/doc/Help.txt";
}
