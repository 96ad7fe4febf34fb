// Bytes bound for one file, kept until the buffer fills or the writer
// flushes: the mesh writers make a line or a record for every facet, and a
// write for each would cost more than making it.
#pragma once

#include <cstdio>

struct FileBuffer {
    unsigned char bytes[100 * 1024];
    size_t used = 0;
    FILE* file = nullptr;
    void flush() {
        if (used > 0 && file) fwrite_unlocked(bytes, 1, used, file);
        used = 0;
    }
    // Room for up to N bytes of F's (another file's bytes go out first);
    // kept(END) takes them up to END.
    char* room(FILE* f, size_t n) {
        if (f != file || used + n > sizeof bytes) {
            flush();
            file = f;
        }
        return reinterpret_cast<char*>(bytes + used);
    }
    void kept(const char* end) { used = static_cast<size_t>(reinterpret_cast<const unsigned char*>(end) - bytes); }
    // Exactly N bytes of F's, taken at once.
    unsigned char* take(FILE* f, size_t n) {
        unsigned char* at = reinterpret_cast<unsigned char*>(room(f, n));
        used += n;
        return at;
    }
};
