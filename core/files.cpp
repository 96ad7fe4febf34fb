/*
 * Opens named files by trying a temporary location, then the folders of a search path, then
 * optionally the installation home, and manages a private scratch folder for temporary files.
 * Searches talk to their callers through one-shot flags in the shared `files` state, which are set
 * just before a call and consumed by it. The scratch folder has to be made before temporary names
 * are asked for, and both removal routines work from its recorded path.
 */
#include "core/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/startup.h"

FileState files;

namespace {

// mkdtemp requires the six trailing X characters and replaces them with a unique suffix.
constexpr const char* kScratchPattern = "YWscratch-XXXXXX";
constexpr int kKeepTempFiles = 101;
constexpr int kTracePaths = 1000;

// Mode `x` counts as reading here: it picks its own search path but is opened with `r`.
bool write_mode(const char* mode) { return mode[0] == 'w' || mode[0] == 'a'; }

// Records the path of a successful open. `reported_path` is filled just for a caller that asked,
// and that request is cleared so later searches leave the value alone.
FILE* finish_search(FILE* f, const std::string& path) {
    if (f) {
        files.found_path = path;
        if (files.report_found_path) {
            files.reported_path = path;
            files.report_found_path = false;
        }
    }
    files.complain_when_not_found = true;
    return f;
}

// mkdtemp inside BASE; the absolute path of the new folder, or "".
std::string make_private_folder(const std::string& base) {
    std::string pattern = base + "/" + kScratchPattern;
    // mkdtemp rewrites its argument in place, so it needs a writable buffer.
    std::string buffer = pattern;
    if (!mkdtemp(buffer.data())) return std::string();
    char real[PATH_MAX];
    // The absolute form keeps the folder reachable after a change of working directory. If it
    // can't be resolved, the path is returned as created.
    return realpath(buffer.c_str(), real) ? std::string(real) : buffer;
}

// Yields an empty string when the folder doesn't exist or can't be resolved, so callers must test
// for that before comparing two results.
std::string real_folder(const std::string& folder) {
    char real[PATH_MAX];
    return realpath(folder.c_str(), real) ? std::string(real) : std::string();
}

}  // namespace

// Every way out sets `complain_when_not_found` back to true, which is why a quiet request lasts
// for one call.
FILE* find_file_open(const char* name, const char* mode) {
    char open_mode[4] = {};
    snprintf(open_mode, sizeof open_mode, "%s", mode);
    if (open_mode[0] == 'x') open_mode[0] = 'r';

    if (!files.temp_location.empty()) {
        std::string path = files.temp_location + "/" + name;
        FILE* f = fopen(path.c_str(), open_mode);
        if (params.Debug) fprintf(stderr, "opened from temporary location `%s'\n", path.c_str());
        if (f) return finish_search(f, path);
    }

    // Appending shares the search path of writing.
    const std::vector<std::string>* list = search_path_for_mode(mode[0] == 'a' ? 'w' : mode[0]);
    if (list && !list->empty()) {
        std::vector<std::string> candidates;
        // An absolute name is tried as it stands, once, instead of being joined to each folder.
        if (name[0] == '/') {
            candidates.push_back(name);
        } else {
            for (const std::string& folder : *list)
                candidates.push_back(folder == "." ? std::string(name) : folder + "/" + name);
        }
        for (const std::string& candidate : candidates) {
            // Set before the attempt, so after a failed search it holds the last candidate tried.
            files.found_path = candidate;
            if (params.Debug) {
                message_printf(write_mode(mode) ? "trying to save to `%s'...\n" : "looking for `%s'\n",
                               candidate.c_str());
                if (params.Debug >= kTracePaths) {
                    printf("try `%s'\n", candidate.c_str());
                    fflush(stdout);
                }
            }
            // With `noclobber` the first candidate that already exists ends the whole search: the
            // save doesn't move on to a later folder, and null is returned even though nothing
            // failed to open.
            if (write_mode(mode) && params.noclobber) {
                if (FILE* existing = fopen(candidate.c_str(), "r")) {
                    message_printf("file `%s' already exists, ignoring save...\n", candidate.c_str());
                    fclose(existing);
                    files.complain_when_not_found = true;
                    return nullptr;
                }
            }
            FILE* f = fopen(candidate.c_str(), open_mode);
            if (params.Debug >= kTracePaths) {
                printf(f ? "found `%s'\n" : "not found `%s'\n", candidate.c_str());
                fflush(stdout);
            }
            if (f) return finish_search(f, candidate);
        }
    }

    if (files.home_fallback_once) {
        // Cleared before the attempt, so the request is used up whether or not the home has the
        // file.
        files.home_fallback_once = false;
        std::string path = installation_home() + "/" + name;
        if (FILE* f = fopen(path.c_str(), open_mode)) return finish_search(f, path);
    }
    if (files.complain_when_not_found) complainf("!can't open file `%s'", name);
    files.complain_when_not_found = true;
    return nullptr;
}

FILE* find_file_open_quiet(const char* name, const char* mode) {
    files.complain_when_not_found = false;
    return find_file_open(name, mode);
}

// Tests by opening for reading along the search path, so a file that can't be read counts as
// absent.
bool find_file_exists(const char* name) {
    FILE* f = find_file_open_quiet(name, "r");
    if (!f) return false;
    fclose(f);
    return true;
}

std::string find_file_path(const char* name, bool* found) {
    files.report_found_path = true;
    FILE* f = find_file_open(name, "r");
    *found = f != nullptr;
    if (!f) return std::string();
    fclose(f);
    return files.reported_path;
}

bool close_file_checked(FILE* file) {
    // Buffered output may be written as late as fclose, so a full disk can show up here first.
    if (fclose(file) != 0) {
        complain("!Error closing file");
        return false;
    }
    return true;
}

void print_text_file(const char* folder, const char* name, FILE* stream) {
    std::string path = folder ? std::string(folder) + "/" + name : std::string(name);
    FILE* f = fopen(path.c_str(), "r");
    if (!f) {
        complainf("!can't find file %s", name);
        return;
    }
    char piece[200];
    // A line longer than 199 characters arrives in several pieces, which are passed on in order
    // and join up again in the output.
    while (fgets(piece, sizeof piece, f)) {
        if (stream == stdout)
            message_out(piece);
        else
            fputs(piece, stream);
    }
    fclose(f);
}

void find_scratch_dir() {
    if (!files.scratch_folder.empty()) return;   // made once per run
    if (params.Debug) message_out("Trying to find scratch directory ... ");
    std::string folder = make_private_folder("/tmp");
    if (!folder.empty()) {
        if (params.Debug) message_out("using /tmp.\n");
    } else {
        folder = make_private_folder(".");
        // With both places refused the folder stays empty; `temp_file_name` then warns and falls
        // back to a fixed name.
        if (folder.empty()) return;
        if (params.Debug) message_out("using current directory.\n");
    }
    files.scratch_folder = folder;
    if (params.Debug) message_out_string("Found scratch directory >" + folder + "<\n");
}

std::string temp_file_name() {
    if (files.scratch_folder.empty()) {
        complain("!Warning: no scratch directory found!");
        return "YWxyz.tmp";
    }
    // The host name may come from HOSTNAME: a '/' in it must not lead the
    // name out of the scratch folder.
    std::string host = startup.host_name;
    for (char& c : host)
        if (c == '/') c = '_';
    char counter[8];
    snprintf(counter, sizeof counter, "%02d", files.temp_counter);
    // The counter wraps from 99 to 00, so names repeat after a hundred calls. Process 4711 on host
    // `box` with counter 7 gives `YW4711box07`.
    files.temp_counter = (files.temp_counter + 1) % 100;
    std::string name = files.scratch_folder + "/YW" + std::to_string(getpid()) + host + counter;
    if (params.Debug) {
        message_out("Using temp file `");
        message_out_string(name);
        message_out("'.\n");
    }
    return name;
}

FILE* create_temp_file(const std::string& path, const char* mode) {
    // O_EXCL makes an existing name an error, links included, and O_CLOEXEC keeps the descriptor
    // out of programs started later. The 0600 below limits the file to its owner.
    int flags = O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    flags |= strchr(mode, '+') ? O_RDWR : O_WRONLY;
    int fd = open(path.c_str(), flags, 0600);
    if (fd < 0) return nullptr;
    FILE* f = fdopen(fd, mode);
    // No stream took over the descriptor, so it has to be closed here.
    if (!f) close(fd);
    return f;
}

void remove_temporary_files(const char* prefix) {
    if (!prefix) {
        complain("!remove_temporary_files() passed a null pointer.");
        return;
    }
    if (params.Debug >= kKeepTempFiles) {
        complainf("!Not removing temporary file `%s'.", prefix);
        return;
    }
    if (params.Debug) {
        printf("Attemping to execute command >/bin/rm %s*<\n", prefix);
        fflush(stdout);
    }
    // Only generated names ("YW..." directly inside the scratch folder) are
    // removed: the prefix may come from a typed command, and nothing
    // outside the scratch folder is ever deleted by it.
    std::string text = prefix;
    size_t slash = text.rfind('/');
    // Splits the prefix at its last slash: `/tmp/d/YW47` becomes folder `/tmp/d` and base `YW47`.
    // Without a slash the folder is the current one, and `/YW47` gives an empty folder, which
    // means the root.
    std::string folder = slash == std::string::npos ? std::string(".") : text.substr(0, slash);
    if (folder.empty()) folder = "/";
    std::string base = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string scratch = files.scratch_folder.empty() ? std::string() : real_folder(files.scratch_folder);
    // Both folders are compared in resolved form, so links and `..` can't make two places look
    // alike. Requiring `YW` also rejects an empty base, which would match every entry.
    if (scratch.empty() || real_folder(folder) != scratch || base.rfind("YW", 0) != 0) {
        complainf("!`%s' names no temporary files, nothing removed", prefix);
        return;
    }
    DIR* dir = opendir(scratch.c_str());
    if (!dir) return;
    int dir_fd = dirfd(dir);
    while (struct dirent* entry = readdir(dir)) {
        if (strncmp(entry->d_name, base.c_str(), base.size()) != 0) continue;
        struct stat st;
        // Looks at the entry itself and not at what a link points to; unlinkat likewise removes
        // the link and leaves its target. Going through `dir_fd` ties both calls to the directory
        // being listed.
        if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) continue;
        unlinkat(dir_fd, entry->d_name, 0);
    }
    closedir(dir);
}

void remove_scratch_folder() {
    if (files.scratch_folder.empty()) return;
    if (params.Debug >= kKeepTempFiles) {
        fprintf(stderr, "temporary files kept in `%s'\n", files.scratch_folder.c_str());
        return;
    }
    std::error_code ignored;
    // The error_code form reports failures through its argument instead of throwing; they are
    // ignored here. The path is cleared either way, so later calls see no scratch folder.
    std::filesystem::remove_all(files.scratch_folder, ignored);
    files.scratch_folder.clear();
}
