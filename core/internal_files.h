// Internal files: named texts held in memory, written line by line and run
// as scripts without touching the disk; and the `file` command.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct InternalFile {
    std::string name;
    std::vector<std::string> lines;   // in the order written
    bool open = false;                // lines can be added only while set
};

struct InternalFileState {
    std::map<std::string, int32_t> internal_file_names;   // name -> newest handle
    std::unordered_map<int32_t, InternalFile> internal_files;
    int32_t internal_file_counter = 0;   // handles start at 1 and are never reused
};
extern InternalFileState internal_file_state;

int32_t ifile_open(const std::string& name);
int32_t ifile_handle(const std::string& name);   // 0 after a complaint when unknown
void ifile_close(int32_t handle);
void ifile_write(int32_t handle, const std::string& line);
void ifile_write_by_name(const std::string& name, const std::string& line);
void ifile_close_by_name(const std::string& name);
bool ifile_run(const std::string& name);

void register_file_command();
