/*
 * Finds the installation home by trying candidate folders in order until one holds an acceptable
 * versions file, then builds the read, write and execute folder lists. The results live in
 * `home_state`, which the `path` and `home` commands later print or extend. find_Yarnwork_home
 * drives the sequence: try_home_candidate fills the home and resource folders, and
 * init_search_paths runs after it because it derives entries from both. The fields of `startup`
 * that init_search_paths reads must be set before then.
 */
#include "core/home.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "core/files.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/values.h"
#include "core/version.h"

// Before start-up builds them, every list holds the working folder alone, so
// that library code run without a start-up (the unit tests) finds files
// where it stands.
HomeState home_state = {"", "", false, {"."}, {"."}, {"."}};

namespace {

// Lowest first number accepted from the versions file: 18 passes, 17 is refused.
constexpr int kLeastDistribution = 18;
// Relative to a candidate folder. Being able to open this file is what makes a candidate count as
// a home.
constexpr const char* kVersionsFile = "resource/YWversions-5092.txt";
// Helper programs shared by every user, and each user's own data and helper
// programs below the home folder.
constexpr const char* kSystemPluginFolder = "/usr/local/lib/yarnwork/plugins";
// Begins with '/' because it is appended directly to startup.user_home.
constexpr const char* kUserDataFolder = "/.local/share/yarnwork";

// stat follows symbolic links, so a link to a folder counts; a missing path gives false.
bool is_folder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder that holds the running executable, or "" when it cannot be told.
std::string executable_folder() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte is kept back for the one added below.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return std::string();
    buffer[n] = '\0';
    std::string path = buffer;
    size_t slash = path.rfind('/');
    // For example, "/opt/yw/bin/prog" gives "/opt/yw/bin".
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// A build run from inside its own build tree uses the source tree's home.
bool running_from_build_tree(const std::string& exe_folder) {
#ifdef YW_BUILD_DIR
    // realpath resolves symbolic links, so the result can be compared with the resolved path that
    // /proc/self/exe yields.
    char real[PATH_MAX];
    if (!realpath(YW_BUILD_DIR, real)) return false;
    std::string build = real;
    // The added "/" keeps sibling folders out: with "/src/build", "/src/build/bin" matches but
    // "/src/build2" does not.
    return exe_folder == build || exe_folder.rfind(build + "/", 0) == 0;
#else
    (void)exe_folder;
    return false;
#endif
}

[[noreturn]] void no_home() {
    complainf("!Can't find %s home, things will not work!", kProgramName);
    message_printf("You might need to specify a YARNWORK_HOME environment variable,\n"
                   "or install the %s distribution if you haven't already.\n",
                   kProgramName);
    message_printf("Rerun %s with the -debug flag to see where %s\nlooks for its home.\n",
                   kProgramName, kProgramName);
    exit_program(kExitNoHome);
}

// Prints front first, which is the search order. The header brings its own newline.
void list_entries(const char* header, const std::vector<std::string>& list) {
    message_out(header);
    for (const std::string& folder : list) message_out_string("   " + folder + "\n");
}

}  // namespace

const std::string& installation_home() {
    // The flag decides, not a filled home_folder, because home_folder is written before its
    // versions file has been checked.
    if (home_state.found) return home_state.home_folder;
    // Only code run without a start-up gets here (the unit tests).
    static const std::string fallback = [] {
        // Evaluated on the first call only, so later changes to the environment have no effect
        // here. An empty variable counts as unset.
        const char* env = getenv("YARNWORK_HOME");
        return std::string(env && env[0] ? env : YW_SOURCE_HOME);
    }();
    return fallback;
}

const std::string& resource_folder() { return home_state.resource_folder; }

// Checks both directions: first whether the data is too old for the program, then whether the
// program is too old for the data. home_state.home_folder must already be set, since a message
// names it. The caller keeps ownership of the stream.
bool check_versions_file(FILE* stream) {
    int distribution = 0, least_build = 0;
    // An empty file, or one with a single number, also ends up here.
    if (fscanf(stream, "%d %d", &distribution, &least_build) != 2) {
        message_out("\n **** Badly formed versions file!\n");
        return true;
    }
    if (distribution < kLeastDistribution) {
        message_out("\n **** Your Yarnwork distribution is out of date, \n");
        message_printf(" **** your version is %d, Yarnwork needs %d.\n", distribution,
                       kLeastDistribution);
        message_printf("\n      Found Yarnwork home at `%s',\n"
                       "      perhaps this is not the correct location?\n",
                       home_state.home_folder.c_str());
        message_out("      Try setting/unsetting the YARNWORK_HOME environment variable,\n"
                    "      or set it to the correct location.\n");
        message_out("      If you haven't updated your installation for a while, try\n");
        message_out("      downloading a new version from the download site.\n");
        return true;
    }
    // An equal build number passes; only a strictly higher demand is refused.
    if (least_build > kBuildNumber) {
        message_out("\n **** Your Yarnwork executable is out of date,\n");
        message_printf(" **** your version is build #%d, the distribution needs at least "
                       "build #%d.\n",
                       kBuildNumber, least_build);
        return true;
    }
    return false;
}

// False means no versions file could be opened, and the caller goes on to the next candidate. A
// file that opens but fails its check ends the program instead, so an outdated home is not
// silently passed over for a later one.
bool try_home_candidate(const char* folder) {
    if (!folder || !folder[0]) return false;
    std::string versions =
        strcmp(folder, ".") == 0 ? std::string(kVersionsFile) : std::string(folder) + "/" + kVersionsFile;
    if (params.Debug)
        message_printf("\nTrying to find %s home at >%s<\nby looking for >%s<   ", kProgramName,
                       folder, versions.c_str());
    FILE* f = fopen(versions.c_str(), "r");
    if (!f) {
        if (params.Debug) message_out("Not there.\n");
        return false;
    }
    if (params.Debug) message_out("Got it!\n");
    // Both folders are stored before the check because its message reports the home being tried.
    home_state.home_folder = folder;
    home_state.resource_folder = home_state.home_folder + "/resource";
    bool bad = check_versions_file(f);
    fclose(f);
    if (bad) exit_program(kExitNoHome);
    return true;
}

// A YARNWORK_HOME that is empty or holds no versions file is no error: the remaining candidates
// are still tried.
void find_Yarnwork_home() {
    const char* env = getenv("YARNWORK_HOME");
    if (params.Debug) {
        printf(">>> find_Yarnwork_home()");
        fflush(stdout);
        message_printf("Looking for %s home directory.\n", kProgramName);
        if (env)
            message_printf("YARNWORK_HOME environment variable set to `%s'.\n", env);
        else
            message_out("YARNWORK_HOME environment variable not set.\n");
    }
    // Candidates in order: the environment, beside the executable (a portable
    // unpacked folder, then an installation prefix), the usual share
    // folders, and the source tree's home for a build run from its build tree.
    std::string exe = executable_folder();
    struct Candidate { std::string folder; const char* announcement; };
    std::vector<Candidate> candidates;
    if (env) candidates.push_back({env, "*** found home at YARNWORK_HOME\n"});
    // Without this test an unknown executable folder would turn the first candidate into "/home"
    // at the root.
    if (!exe.empty()) {
        candidates.push_back({exe + "/home", "*** found home beside the executable\n"});
        // For an executable in "/opt/yw/bin" this names "/opt/yw/share/yarnwork". The ".." is not
        // resolved and stays in home_folder when the candidate is accepted.
        candidates.push_back({exe + "/../share/yarnwork", "*** found home beside the executable\n"});
    }
    candidates.push_back({"/usr/local/share/yarnwork", "*** found home in /usr/local/share\n"});
    candidates.push_back({"/usr/share/yarnwork", "*** found home in /usr/share\n"});
    if (running_from_build_tree(exe))
        candidates.push_back({YW_SOURCE_HOME, "*** found home in the source tree\n"});
    for (const Candidate& c : candidates) {
        if (!try_home_candidate(c.folder.c_str())) continue;
        // From here on installation_home returns the accepted folder instead of its fallback.
        home_state.found = true;
        if (params.Debug) {
            printf("%s", c.announcement);
            fflush(stdout);
            message_printf("Found home: >%s<\nresource directory: >%s<\n",
                           home_state.home_folder.c_str(), home_state.resource_folder.c_str());
        }
        init_search_paths();
        return;
    }
    no_home();
}

// The pointer leads into home_state, so changes made through it are lasting. Only the three
// lower-case letters are known; any other gives null.
std::vector<std::string>* search_path_for_mode(char mode) {
    switch (mode) {
        case 'r': return &home_state.read_path;
        case 'w': return &home_state.write_path;
        case 'x': return &home_state.execute_path;
        default: return nullptr;
    }
}

// Empty pieces are dropped and an unknown mode is ignored. With the list {"."}, the spec "a||b"
// gives {"a", "b", "."}.
void add_search_path(const std::string& spec, char mode) {
    std::vector<std::string>* list = search_path_for_mode(mode);
    if (!list) return;
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        size_t bar = spec.find('|', start);
        std::string piece = spec.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        if (!piece.empty()) pieces.push_back(piece);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    // Inserted as one block: putting the pieces in front one at a time would reverse their written
    // order.
    list->insert(list->begin(), pieces.begin(), pieces.end());
}

// Each add goes to the front, so later calls take precedence. The read list ends up as working
// folder, user data, then the standard data; the execute list as user plugins, system plugins,
// platform folder, generic folder, then the entries pushed to the back.
void init_search_paths() {
    // Starting from empty lists drops the initial "." entries, which would otherwise remain behind
    // the new ones.
    home_state.read_path.clear();
    home_state.write_path.clear();
    home_state.execute_path.clear();
    const std::string& home = home_state.home_folder;
    const char* env = getenv("YARNWORK_PATH");
    // YARNWORK_PATH replaces the three default data folders rather than adding to them.
    std::string data = env ? std::string(env) : home + "/basic|" + home + "/special|" + home + "/demos";
    if (params.Debug) message_out_string("Found path: >.|" + data + "<\n");
    find_scratch_dir();
    add_search_path(data, 'r');
    const std::string& res = home_state.resource_folder;
    // The platform's own folder is written first, so its programs win over generic ones of the
    // same name.
    add_search_path(res + "/" + platform_name() + "|" + res + "/generic", 'x');
    if (is_folder(kSystemPluginFolder)) add_search_path(kSystemPluginFolder, 'x');
    // With an empty user home the paths below would start at the root folder.
    if (!startup.user_home.empty()) {
        std::string user_data = startup.user_home + kUserDataFolder;
        if (is_folder(user_data + "/plugins")) add_search_path(user_data + "/plugins", 'x');
        if (is_folder(user_data)) add_search_path(user_data, 'r');
    }
    // A program run from its build tree finds the helper programs built
    // beside it, behind those of the installation.
#ifdef YW_HELPER_DIR
    if (running_from_build_tree(executable_folder())) home_state.execute_path.push_back(YW_HELPER_DIR);
#endif
    // The working folder: the user's desktop (or home) when the program was
    // started from a launcher, else wherever it stands.
    std::string working = ".";
    if (startup.working_folder_unsuitable) working = startup.launcher_folder;
    // If the launcher folder is empty, no working folder is added and the write list stays empty.
    if (!working.empty()) {
        add_search_path(working, 'w');
        add_search_path(working, 'r');
        // Last on the execute path: a helper program of the installation is
        // never shadowed by a file of the same name in the working folder.
        home_state.execute_path.push_back(working);
    }
}

// Without arguments it lists all three paths; otherwise it prints part of them or adds a folder.
// The -temp form must be tested first, because the general option branch takes every word that
// starts with '-'.
void path_command(COMMAND_ARGS) {
    if (nargs == 2 && abbrev_match(words[1], "-temp")) {
        // Replaces the previous temporary location and leaves the three lists alone.
        files.temp_location = words[2];
        if (params.verbose) message_printf("adding location `%s' temporarily\n", words[2]);
        return;
    }
    if (nargs >= 1 && words[1][0] == '-') {
        // Only this letter counts, so "-read" acts like "-r".
        char letter = words[1][1];
        const std::vector<std::string>* list = nullptr;
        if (letter == 'r') list = &home_state.read_path;
        else if (letter == 'w') list = &home_state.write_path;
        else if (letter == 'x' || letter == 'X') list = &home_state.execute_path;
        if (!list) {
            message_printf("unknown option `%c'\n", letter);
            return;
        }
        // Shows just the first folder searched; an empty list prints nothing.
        if (!list->empty()) message_out_string(list->front() + "\n");
        return;
    }
    if (nargs == 0) {
        list_entries("Current execute path:\n", home_state.execute_path);
        list_entries("Current write path:\n", home_state.write_path);
        list_entries("Current read path:\n", home_state.read_path);
        return;
    }
    std::string folder = words[1];
    char mode = 'r';
    // Tested with one argument only, so a folder named "read" can still be added with `path read
    // r`.
    if (nargs == 1 && folder == "read") {
        std::string line;
        for (const std::string& entry : home_state.read_path) {
            if (!line.empty()) line += ':';
            line += entry;
        }
        message_out_string(line + "\n");
        return;
    }
    // The second word is a subfolder here, not a mode: `path YWHOME w` adds the home's "w" folder,
    // and to the read list, since mode keeps its default.
    if (nargs == 2 && abbrev_match(words[1], "YWHOME")) {
        folder = home_state.home_folder + "/" + words[2];
        if (folder.size() >= static_cast<size_t>(kWordSize)) {
            complain("!folder name too long");
            return;
        }
    } else if (nargs >= 2) {
        // Whole words are compared, so "rw" is refused. This also ensures that the list looked up
        // below is not null.
        if (strcmp(words[2], "r") != 0 && strcmp(words[2], "w") != 0 && strcmp(words[2], "x") != 0) {
            complain("!usage: path DIRECTORY r|w|x");
            return;
        }
        mode = words[2][0];
    }
    std::vector<std::string>* list = search_path_for_mode(mode);
    // The match is on exact text and only triggers a message. The old entry stays where it is, and
    // the new one in front is found first.
    for (const std::string& entry : *list)
        if (entry == folder) {
            message_out_string("Directory `" + folder + "' was already in the path, adding to front.\n");
            break;
        }
    add_search_path(folder, mode);
}

void home_command(COMMAND_ARGS) { message_out_string(home_state.home_folder + "\n"); }
