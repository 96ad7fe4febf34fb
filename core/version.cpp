/*
 * Reports the program's name, version, processor type, compile time and directories through the
 * version and arch commands, and stores the prompt. The processor name is fixed by the
 * preprocessor, and the date comes from the compiler's own date and time texts for this source.
 * version_info holds the suffix that version prints after the build text, so set_build_suffix has
 * to run before the suffix can show.
 */
#include "core/version.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>

#include "core/home.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/registry.h"

VersionState version_info;

namespace {

#if defined(__x86_64__)
constexpr const char* kArchName = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kArchName = "arm64";
#elif defined(__i386__)
constexpr const char* kArchName = "i386";
#else
constexpr const char* kArchName = "unknown";
#endif

#ifndef YW_BUILD_HOST
// Used when the build defines no host name; a definition has to be a string literal.
#define YW_BUILD_HOST "unknown"
#endif

// Where the program is built, as `version where` reports it.
constexpr const char* kBuildPlace = "the Yarnwork source tree";

// Nicknames of known build machines, by host name. Builds on any other host
// report it as unknown.
const std::map<std::string, std::string> build_machines = {};

}  // namespace

const char* platform_name() { return "Linux"; }
bool platform_is_linux() { return true; }
bool platform_is_macos() { return false; }

void set_prompt(const char* text, int count) {
    if (count < 1) {
        complain("!needs an argument");
        return;
    }
    interp.prompt = text;
}

// snprintf cuts a name that does not fit and still ends it with a null: size 4 turns "x86_64" into
// "x86".
void get_arch_name(char* destination, int size) { snprintf(destination, size, "%s", kArchName); }

std::string build_machine_nickname() {
    auto it = build_machines.find(YW_BUILD_HOST);
    return it == build_machines.end() ? std::string("an unknown computer!") : it->second;
}

// assign replaces the text, so repeated calls still leave a single m.
void set_build_suffix() { version_info.build_suffix.assign(1, 'm'); }

// __DATE__ is "Mar 17 2025" and __TIME__ "10:13:39", both of the compiling
// machine's local time; the weekday is worked out from them.
std::string build_date_text() {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // Three letters and the terminating null, matching the %3s below.
    char month_name[4] = {};
    struct tm when = {};
    sscanf(__DATE__, "%3s %d %d", month_name, &when.tm_mday, &when.tm_year);
    sscanf(__TIME__, "%d:%d:%d", &when.tm_hour, &when.tm_min, &when.tm_sec);
    // tm_mon counts from 0, as the table index does: "Mar" gives 2.
    for (int m = 0; m < 12; m++)
        if (strcmp(month_name, months[m]) == 0) when.tm_mon = m;
    // struct tm counts years from 1900, so 2025 is stored as 125.
    when.tm_year -= 1900;
    when.tm_isdst = -1;
    // timegm takes the fields as UTC, so the time zone of the running machine cannot shift the
    // printed hour or day.
    timegm(&when);  // fills in the weekday
    char text[80];
    strftime(text, sizeof text, "%A, %Y %B %d, %H:%M:%S", &when);
    return text;
}

void print_build_date() { message_out(build_date_text()); }

static void prompt_command(COMMAND_ARGS) { set_prompt(words[1], nargs); }

static void version_command(COMMAND_ARGS) {
    // Only a single argument selects a short form; with none, or with two or more, the full report
    // is printed.
    if (nargs == 1) {
        if (strcmp(words[1], "s") == 0)
            message_printf("%d %s\n", kBuildNumber, kArchName);
        else if (strcmp(words[1], "where") == 0)
            message_printf("%s\n", kBuildPlace);
        else
            message_printf("unknown option `%s'\n", words[1]);
        return;
    }
    // One line is built up over three calls, for example "Yarnwork 1.022 (build 5092m x86_64)"
    // once the suffix is set.
    message_printf("%s %.3f (%s%s", kProgramName, kVersionNumber, kBuildText,
                   version_info.build_suffix.c_str());
    if (strlen(kArchName) >= 3) message_printf(" %s", kArchName);
    message_out(")\n");
    message_printf("Compiled at %s on %s\n", build_date_text().c_str(),
                   build_machine_nickname().c_str());
    message_printf("%s Home Directory: %s\n", kProgramName, installation_home().c_str());
    message_printf("%s Resource Directory: %s  \n", kProgramName, resource_folder().c_str());
}

static void arch_command(COMMAND_ARGS) {
    message_out(platform_name());
    message_printf(" %s\n", kArchName);
}

void register_version_commands() {
    register_command("prompt", prompt_command);
    register_command("version,vers", version_command);
    register_command("arch", arch_command);
}
