#include "core/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <set>
#include <vector>

#include "core/files.h"
#include "core/home.h"
#include "core/messages.h"
#include "core/parameters.h"

namespace {

constexpr int kLinkHops = 40;   // as the system allows

long test_capacity = -1;

std::set<SafeFile*>& open_files() {
    static std::set<SafeFile*> files;
    return files;
}

// A stream that passes at most `left` bytes on and then fails as a full
// disk does.
struct LimitedStream {
    FILE* real;
    long left;
};

ssize_t limited_write(void* cookie, const char* data, size_t size) {
    auto* s = static_cast<LimitedStream*>(cookie);
    const size_t room = s->left > 0 ? static_cast<size_t>(s->left) : 0;
    const size_t n = fwrite(data, 1, size < room ? size : room, s->real);
    if (n == 0) {
        errno = ENOSPC;
        return -1;
    }
    s->left -= static_cast<long>(n);
    return static_cast<ssize_t>(n);
}

int limited_close(void* cookie) {
    auto* s = static_cast<LimitedStream*>(cookie);
    const int result = fclose(s->real);
    delete s;
    return result;
}

FILE* limit_stream(FILE* real, long bytes) {
    cookie_io_functions_t io = {nullptr, limited_write, nullptr, limited_close};
    auto* cookie = new LimitedStream{real, bytes};
    FILE* limited = fopencookie(cookie, "wb", io);
    if (!limited) {
        delete cookie;
        return real;
    }
    return limited;
}

// The stream of a file written in place: every byte goes to memory, where
// a writer may also seek as in a file.
ssize_t staged_write(void* cookie, const char* data, size_t size) {
    auto* s = static_cast<StagedText*>(cookie);
    try {
        if (s->position > s->bytes.size()) s->bytes.resize(s->position, '\0');
        const size_t overlap = std::min(size, s->bytes.size() - s->position);
        s->bytes.replace(s->position, overlap, data, size);
    } catch (const std::bad_alloc&) {
        errno = ENOMEM;
        return -1;
    }
    s->position += size;
    return static_cast<ssize_t>(size);
}

int staged_seek(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<StagedText*>(cookie);
    const off64_t base = whence == SEEK_SET   ? 0
                         : whence == SEEK_CUR ? static_cast<off64_t>(s->position)
                                              : static_cast<off64_t>(s->bytes.size());
    const off64_t to = base + *offset;
    if (to < 0) {
        errno = EINVAL;
        return -1;
    }
    s->position = static_cast<size_t>(to);
    *offset = to;
    return 0;
}

int staged_close(void*) { return 0; }

bool write_all_at_start(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool read_whole(int fd, std::string& text) {
    text.clear();
    char buffer[65536];
    for (off_t at = 0;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
        at += n;
    }
}

// Follows PATH through symbolic links to the file they lead to (which need
// not exist yet); false on a loop.
bool follow_links(std::string& path) {
    for (int hop = 0; hop < kLinkHops; ++hop) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::vector<char> buffer(PATH_MAX);
        const ssize_t n = readlink(path.c_str(), buffer.data(), buffer.size() - 1);
        if (n < 0) return false;
        std::string next(buffer.data(), static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return false;
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
}

constexpr char kSavePrefix[] = ".YWsave";

// The process number of a new file's name (".YWsave<pid>-<n>"), or 0 when
// NAME is no such name.
pid_t save_owner(const char* name) {
    const size_t prefix = sizeof kSavePrefix - 1;
    if (strncmp(name, kSavePrefix, prefix) != 0) return 0;
    const char* p = name + prefix;
    long long pid = 0;
    const char* digits = p;
    while (isdigit(static_cast<unsigned char>(*p)) && pid <= INT_MAX) pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p++ != '-' || pid <= 0 || pid > INT_MAX) return 0;
    if (!isdigit(static_cast<unsigned char>(*p))) return 0;
    while (isdigit(static_cast<unsigned char>(*p))) ++p;
    return *p ? 0 : static_cast<pid_t>(pid);
}

// A save that was killed (SIGKILL, a crash, a power cut) leaves its new
// file behind, hidden and possibly large. Such files of processes that no
// longer run are removed before the next save into their folder. A process
// that still runs (or whose state this user cannot see) keeps its files;
// only plain files of this user are touched. Each folder is looked through
// once a run, so that many saves into a large folder stay cheap.
void remove_stale_saves(const std::string& folder) {
    static std::set<std::string> looked_through;
    char* real = realpath(folder.c_str(), nullptr);   // "." names another folder after a cd
    if (!real) return;
    const bool first_time = looked_through.insert(real).second;
    free(real);
    if (!first_time) return;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = save_owner(entry->d_name);
        if (owner == 0 || owner == self) continue;
        if (kill(owner, 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

}  // namespace

SafeFile::~SafeFile() { discard(); }

bool SafeFile::open(const std::string& name, bool append, bool replace_read_only) {
    discard();
    std::vector<std::string> candidates;
    if (!files.temp_location.empty()) candidates.push_back(files.temp_location + "/" + name);
    const std::vector<std::string>* list = search_path_for_mode('w');
    if (name[0] == '/' || !list || list->empty())
        candidates.push_back(name);
    else
        for (const std::string& folder : *list)
            candidates.push_back(folder == "." ? name : folder + "/" + name);
    for (const std::string& candidate : candidates) {
        if (params.noclobber) {
            if (FILE* existing = fopen(candidate.c_str(), "r")) {
                fclose(existing);
                message_printf("file `%s' already exists, ignoring save...\n", candidate.c_str());
                return false;
            }
        }
        bool refused = false;
        if (open_beside(candidate, append, replace_read_only, &refused)) {
            open_files().insert(this);
            return true;
        }
        if (refused) return false;
    }
    complainf("!can't open file `%s'", name.c_str());
    return false;
}

bool SafeFile::open_path(const std::string& path, bool append, bool replace_read_only,
                         const char* failure) {
    discard();
    bool refused = false;
    if (open_beside(path, append, replace_read_only, &refused)) {
        open_files().insert(this);
        return true;
    }
    if (!refused) complainf(failure, path.c_str());
    return false;
}

bool SafeFile::open_beside(const std::string& path, bool append, bool replace_read_only, bool* refused) {
    target_ = path;
    if (!follow_links(target_)) return false;
    struct stat st;
    const bool exists = stat(target_.c_str(), &st) == 0;
    mode_t mode = 0666;
    bool read_only = false;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return false;
        if (!S_ISREG(st.st_mode)) {
            stream_ = fopen(target_.c_str(), append ? "ab" : "wb");
            direct_ = stream_ != nullptr;
            return direct_;
        }
        // Mode bits first: they say what the user meant even where the
        // system lets this process write anyway.
        read_only = (st.st_mode & 0222) == 0 || access(target_.c_str(), W_OK) != 0;
        if (read_only && !replace_read_only) {
            complainf("!file `%s' is read-only, nothing written", target_.c_str());
            *refused = true;
            return false;
        }
        mode = st.st_mode & 07777;
    }
    static int counter = 0;
    const std::string folder = folder_of(target_);
    remove_stale_saves(folder);
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp_ = folder + "/" + kSavePrefix + std::to_string(getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        temp_.clear();
        // A folder that takes no new file, around a file that may be
        // written: that file is written in place, as nothing else can be.
        if (!exists || read_only) return false;
        return open_in_place(append);
    }
    if (exists) fchmod(fd, mode);   // a replaced file keeps its permissions
    stream_ = fdopen(fd, "wb");
    if (!stream_) {
        ::close(fd);
        unlink(temp_.c_str());
        temp_.clear();
        return false;
    }
    if (append && exists && !copy_old_contents()) {
        discard();
        return false;
    }
    if (test_capacity >= 0) stream_ = limit_stream(stream_, test_capacity);
    return true;
}

bool SafeFile::open_in_place(bool append) {
    target_fd_ = ::open(target_.c_str(), O_RDWR | O_CLOEXEC);
    if (target_fd_ < 0) target_fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (target_fd_ < 0) return false;
    staged_ = StagedText();
    const cookie_io_functions_t io = {nullptr, staged_write, staged_seek, staged_close};
    stream_ = fopencookie(&staged_, "wb", io);
    if (!stream_) {
        ::close(target_fd_);
        target_fd_ = -1;
        return false;
    }
    in_place_ = true;
    if (append && !copy_old_contents()) {
        discard();
        return false;
    }
    if (test_capacity >= 0) stream_ = limit_stream(stream_, test_capacity);
    return true;
}

// The old file is not touched until the disk has room for the whole new
// text; a write that fails after that puts the old text back.
bool SafeFile::finish_in_place(bool ok, bool written) {
    const int fd = target_fd_;
    target_fd_ = -1;
    in_place_ = false;
    const std::string text = std::move(staged_.bytes);
    staged_ = StagedText();
    std::string old;
    const bool old_read = ok && read_whole(fd, old);
    const off_t size = static_cast<off_t>(text.size());
    bool old_kept = true;
    struct stat st;
    if (ok && fstat(fd, &st) != 0) ok = false;
    if (ok && size > 0 && posix_fallocate(fd, 0, size) != 0) {
        ok = false;
        // A reservation given up half way may have lengthened the file.
        old_kept = ftruncate(fd, st.st_size) == 0;
    }
    if (ok && write_all_at_start(fd, text) && ftruncate(fd, size) == 0 && fsync(fd) == 0) {
        ::close(fd);
        return true;
    }
    if (ok)
        old_kept = old_read && write_all_at_start(fd, old) &&
                   ftruncate(fd, static_cast<off_t>(old.size())) == 0 && fsync(fd) == 0;
    ::close(fd);
    if (!old_kept)
        complainf("!error writing file `%s', and its old contents could not be put back",
                  target_.c_str());
    else if (written)
        complainf("!error writing file `%s', nothing saved", target_.c_str());
    return false;
}

bool SafeFile::copy_old_contents() {
    FILE* old = fopen(target_.c_str(), "rb");
    if (!old) return false;
    char buffer[65536];
    size_t n;
    bool copied = true;
    while ((n = fread(buffer, 1, sizeof buffer, old)) > 0) copied = copied && fwrite(buffer, 1, n, stream_) == n;
    copied = copied && !ferror(old);
    fclose(old);
    return copied;
}

bool SafeFile::finish(bool written) {
    if (!stream_) return false;
    open_files().erase(this);
    bool ok = written && fflush(stream_) == 0 && !ferror(stream_);
    if (fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    if (in_place_) return finish_in_place(ok, written);
    if (!direct_) {
        if (ok && rename(temp_.c_str(), target_.c_str()) != 0) ok = false;
        if (!ok) unlink(temp_.c_str());
        temp_.clear();
    }
    direct_ = false;
    if (!ok && written) complainf("!error writing file `%s', nothing saved", target_.c_str());
    return ok;
}

void SafeFile::discard() {
    open_files().erase(this);
    if (stream_) fclose(stream_);
    stream_ = nullptr;
    if (!direct_ && !temp_.empty()) unlink(temp_.c_str());
    temp_.clear();
    direct_ = false;
    if (target_fd_ >= 0) ::close(target_fd_);
    target_fd_ = -1;
    in_place_ = false;
    staged_ = StagedText();
}

SafeFile* open_lasting_safe_file(const std::string& name) {
    auto* file = new SafeFile;
    if (file->open(name)) return file;
    delete file;
    return nullptr;
}

bool finish_lasting_safe_file(SafeFile*& file) {
    const bool saved = file && file->finish(true);
    delete file;
    file = nullptr;
    return saved;
}

void finish_open_safe_files() {
    const std::set<SafeFile*> still_open = open_files();
    for (SafeFile* file : still_open) file->finish(true);
}

void set_safe_file_capacity_for_tests(long bytes) { test_capacity = bytes; }
