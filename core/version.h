// What the program knows about its own build, and the prompt.
#pragma once

#include <string>

constexpr const char* kProgramName = "Yarnwork";
// The program's web address, which files that name their maker give.
constexpr const char* kProgramWebAddress = "https://www.example.org/yarnwork";
constexpr float kVersionNumber = 1.022f;
constexpr int kBuildNumber = 5092;
constexpr const char* kBuildText = "build 5092";

struct VersionState {
    std::string build_suffix;   // set to "m" during start-up
};
extern VersionState version_info;

// The operating system this build runs on, as the version lines and `arch`
// name it ("Linux").
const char* platform_name();
// What the `if` conditions linux and macos test.
bool platform_is_linux();
bool platform_is_macos();

// Stores a copy of TEXT as the prompt; with a count below 1 reports
// "!needs an argument" and keeps the old one.
void set_prompt(const char* text, int count);
void get_arch_name(char* destination, int size);
std::string build_machine_nickname();
void set_build_suffix();
void print_build_date();
// The date and time this build was compiled, as "Monday, 2025 March 17, 10:13:39".
std::string build_date_text();

void register_version_commands();
