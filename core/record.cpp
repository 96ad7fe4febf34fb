#include "core/record.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/numeric.h"

RecordState record_state;

// The first of NAME.txt, NAME-1.txt, NAME-2.txt ... that does not exist, so
// that an earlier record is never overwritten.
static std::string free_record_name(const char* name) {
    std::string candidate = std::string(name) + ".txt";
    for (int k = 1; access(candidate.c_str(), F_OK) == 0; k++) {
        char numbered[kWordSize + 16];
        snprintf(numbered, sizeof numbered, "%s-%d.txt", name, k);
        candidate = numbered;
    }
    return candidate;
}

void record_close() {
    if (!channels.record_file) return;
    fclose(channels.record_file);
    channels.record_file = nullptr;
    std::string name = record_state.file_name;
    record_state.file_name.clear();
    if (params.verbose) message_printf("recorded information in file `%s'\n", name.c_str());
}

bool record_open(const char* name) {
    record_close();
    std::string file_name = free_record_name(name);
    FILE* file = fopen(file_name.c_str(), "w");
    if (!file) {
        complainf("!can't open file `%s' for writing", file_name.c_str());
        return false;
    }
    if (params.verbose)
        message_printf("file `%s' opened for recording information\n", file_name.c_str());
    char stamp[kDateTextSize];
    utc_timestamp(stamp);
    fprintf(file, "%% recorded %s\n\n", stamp);
    // Only now does message_out see the file, so the header comes first.
    channels.record_file = file;
    record_state.file_name = file_name;
    return true;
}

void record_command(COMMAND_ARGS) {
    if (nargs < 1) {
        record_close();
        return;
    }
    if (nargs == 1) {
        record_open(words[1]);
        return;
    }
    if (nargs > 2) complain("!extra arguments ignored");
    // The command line overwrites the word slots when it runs.
    std::string name = words[1], line = words[2];
    if (!record_open(name.c_str())) return;
    execute_line(line);
    record_close();
}
