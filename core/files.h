// Opening files through the search paths, the scratch folder and temporary
// file names.
#pragma once

#include <cstdio>
#include <string>

struct FileState {
    std::string temp_location;    // tried before the search path; empty: none
    std::string scratch_folder;   // the private folder of temporary files; empty: none
    int temp_counter = 0;         // 0 ... 99, the last part of a temporary name
    std::string found_path;       // the path most recently tried, or opened
    bool complain_when_not_found = true;   // cleared by quiet callers for one call
    bool report_found_path = false;        // set by callers that want the opened path
    std::string reported_path;             // that path, after a successful search
    bool home_fallback_once = false;       // a failed search tries the home once more
};
extern FileState files;

// Opens NAME for MODE (r, rb, w, wb, a, x) through the temporary location
// and then the search path of the mode's first letter; reports and returns
// null when nothing opens (unless asked to be quiet).
FILE* find_file_open(const char* name, const char* mode);
FILE* find_file_open_quiet(const char* name, const char* mode);
bool find_file_exists(const char* name);
// The full path NAME opens from for reading, or "" when it is not found.
std::string find_file_path(const char* name, bool* found);
bool close_file_checked(FILE* file);
// Copies FOLDER/NAME (or NAME alone when FOLDER is null) to STREAM; to the
// message output when STREAM is stdout.
void print_text_file(const char* folder, const char* name, FILE* stream);

// Makes the private scratch folder (owner-only) once, at start-up.
void find_scratch_dir();
// A fresh temporary file name inside the scratch folder.
std::string temp_file_name();
// Creates PATH for writing, failing when anything of that name exists, so a
// temporary file is never a file or link that was there before.
FILE* create_temp_file(const std::string& path, const char* mode);
// Removes the temporary files whose paths begin with PREFIX; refuses any
// prefix outside the scratch folder or not naming temporary files.
void remove_temporary_files(const char* prefix);
// Removes the scratch folder and everything in it (kept while `Debug` is
// 101 or more).
void remove_scratch_folder();
