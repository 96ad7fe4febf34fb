// The knot object file: one stored Knot as a record of the native knot file
// (its header, tag scheme and big-endian byte order). Records may be laid
// end to end in one stream; each ends with "endf" and four newlines, and a
// reader called again after one record reads the next.
#pragma once

#include <cstdio>

class BKnot;
class Knot;

struct ObjectFileState {
    // Receives every message of the reader; none of them begins with '!'.
    // Empty by default, so a failed read is silent and only its result shows.
    void (*message_handler)(const char* text) = nullptr;
};
extern ObjectFileState object_file;

// Writes one record at the stream's position: format 0 float coordinates,
// 1 double coordinates. False, after reporting, when the stream failed.
bool write_native_knot_object(FILE* stream, const Knot& knot, int format);
// Reads one record into the builder; true when "endf" was reached. A failed
// read leaves in the builder whatever was built before the failure.
bool read_native_knot_object(FILE* stream, BKnot& builder);
