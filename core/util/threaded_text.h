// Text made on several threads and written to a file in order. A writer
// cuts its text into pieces of some tens of kilobytes that can be made
// apart from each other; the pieces of a batch are shared among the row
// pool's threads, each thread makes its pieces one after another in a
// buffer of its own, and the batch goes out in the pieces' order. A
// piece's text is a function of the piece alone, so the file is the same
// on any number of threads.
#pragma once

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/util/row_pool.h"

struct ThreadedTextSettings {
    int threads = 0;   // text made on so many threads; 0: as many as pay
};
extern ThreadedTextSettings threaded_text;

// The threads a text is made on: those asked for, else as many as pay.
int threaded_text_threads();

// Where a piece's text is made: room(N) gives room for N more bytes
// after those kept, kept(END) keeps them up to END.
struct alignas(64) TextBuffer {   // cache lines of its own: one thread writes it
    std::vector<char> bytes;
    size_t used = 0;
    char* room(size_t n) {
        if (used + n > bytes.size()) bytes.resize(std::max(2 * bytes.size(), used + n));
        return bytes.data() + used;
    }
    void kept(const char* end) { used = static_cast<size_t>(end - bytes.data()); }
};

// One writer's buffers, kept from batch to batch and given back with it.
class ThreadedText {
public:
    // Pieces 0 ... COUNT - 1 to F in order: make(piece, buffer) makes a
    // piece's text in BUFFER (on any thread), written(piece) runs on the
    // caller's thread, in order, once the piece is out (the writers'
    // progress reports).
    template <class Make, class Written>
    void write(FILE* f, int count, Make make, Written written) {
        const int threads = std::max(1, threaded_text_threads());
        if (static_cast<int>(buffers_.size()) < threads) buffers_.resize(static_cast<size_t>(threads));
        const int batch = threads * kPiecesPerThread;
        spans_.resize(static_cast<size_t>(std::min(count, batch)));
        for (int first = 0; first < count; first += batch) {
            const int pieces = std::min(batch, count - first);
            for (TextBuffer& b : buffers_) b.used = 0;
            run_rows_in_pool(pieces, threads, 1, [&](int k, int worker) {
                TextBuffer& buffer = buffers_[static_cast<size_t>(worker)];
                const size_t begin = buffer.used;
                make(first + k, buffer);
                spans_[static_cast<size_t>(k)] = {worker, begin, buffer.used};
            });
            for (int k = 0; k < pieces; ++k) {
                const Span& s = spans_[static_cast<size_t>(k)];
                fwrite_unlocked(buffers_[static_cast<size_t>(s.thread)].bytes.data() + s.begin, 1,
                                s.end - s.begin, f);
                written(first + k);
            }
        }
    }

private:
    // Enough pieces a batch that a thread that draws short ones finds
    // others to make while the rest finish theirs.
    static constexpr int kPiecesPerThread = 8;
    struct Span {
        int thread;
        size_t begin, end;
    };
    std::vector<TextBuffer> buffers_;
    std::vector<Span> spans_;
};
