// Files written whole or not at all. A writer gets a new file beside its
// target, and only when everything was written does the new file take the
// target's place: a refused, failed or interrupted write (a full disk, a
// writer that gives up) leaves the old file as it was. Appending starts the
// new file as a copy of the old one. In a folder that takes no new file,
// the new text is gathered in memory and written over the old file only
// once room for all of it has been reserved on the disk.
#pragma once

#include <cstdio>
#include <string>

// The text of a file that is written in place, gathered before the file
// itself is touched (the stream's cookie).
struct StagedText {
    std::string bytes;
    size_t position = 0;
};

class SafeFile {
public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile();   // an unfinished file is dropped

    // Chooses the target as opening NAME for writing through the search
    // paths would (the temporary location, then the folders of the write
    // path) and opens the new file beside it. A symbolic link is followed:
    // the file it leads to is replaced and the link stays. A file nobody may
    // write (mode 0444) is refused unless REPLACE_READ_ONLY is set; with
    // `noclobber` every existing file is. A device or pipe (/dev/null, a
    // terminal) is written directly, as there is no file to keep. False after
    // reporting.
    bool open(const std::string& name, bool append = false, bool replace_read_only = false);
    // The same for exactly PATH: no search paths, no `noclobber'. A path that
    // cannot be opened is reported with FAILURE (a format with one %s).
    bool open_path(const std::string& path, bool append = false, bool replace_read_only = false,
                   const char* failure = "!can't open file `%s'");

    FILE* stream() const { return stream_; }
    // The file that is replaced, links followed.
    const std::string& target() const { return target_; }

    // Puts the new file in place when WRITTEN is set and every byte reached
    // it; otherwise leaves the target alone, and reports a failed write
    // (unless the writer, which then passes false, reported already). False
    // when the file was not put in place.
    bool finish(bool written);
    void discard();

private:
    bool open_beside(const std::string& path, bool append, bool replace_read_only, bool* refused);
    bool open_in_place(bool append);
    bool copy_old_contents();
    bool finish_in_place(bool ok, bool written);

    std::string target_, temp_;
    FILE* stream_ = nullptr;
    bool direct_ = false;   // writing the target itself: a device or a pipe
    // Writing in place: the stream gathers the text, and the target stays
    // open (for reading too where it may be read, to put the old text back).
    bool in_place_ = false;
    StagedText staged_;
    int target_fd_ = -1;
};

// A file that stays open across commands (a record written row by row,
// replaced when it closes): made on the heap and never destroyed at the
// exit, where finish_open_safe_files puts it in place. Null after reporting.
SafeFile* open_lasting_safe_file(const std::string& name);
// Puts such a file in place as finish(true) does and frees it; FILE is null
// afterwards. False when nothing was put in place (also for null).
bool finish_lasting_safe_file(SafeFile*& file);

// At the orderly exit: files still open for writing (a write sequence, the
// output of a line that ended the program) are finished as their writers
// would have finished them.
void finish_open_safe_files();

// For tests: every file opened after this call can take only BYTES more
// bytes before its writes fail, as on a full disk; a negative count lifts
// the limit.
void set_safe_file_capacity_for_tests(long bytes);
