// Text made on several threads and written to a file in order. A writer
// cuts its text into pieces of some tens of kilobytes that can be made
// apart from each other; the row pool's threads take the pieces in turn,
// each making its piece in a slot of a window of buffers, and whichever
// thread finds the next piece due made writes it and those made after it.
// A thread waits only for the slot it needs to be written out, never for
// the others to end a batch: a thread the system leaves waiting holds up
// the file by one piece. A piece's text is a function of the piece alone,
// so the file is the same on any number of threads.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "core/util/row_pool.h"

struct ThreadedTextSettings {
    int threads = 0;   // text made on so many threads; 0: one a processor, up to 16
};
extern ThreadedTextSettings threaded_text;

// The threads a text is made on: those asked for, else as many as pay.
int threaded_text_threads();

// Where a piece's text is made: room(N) gives room for N more bytes after
// those kept, kept(END) keeps them up to END.
struct alignas(64) TextBuffer {   // cache lines of its own: one thread writes it
    std::unique_ptr<char[]> bytes;
    size_t size = 0, used = 0;
    char* data() const { return bytes.get(); }
    char* room(size_t n) {
        if (used + n > size) grow(used + n);
        return bytes.get() + used;
    }
    void kept(const char* end) { used = static_cast<size_t>(end - bytes.get()); }

private:
    void grow(size_t least);
};

// One writer's window, kept from call to call and given back with it.
class ThreadedText {
public:
    // Pieces 0 ... COUNT - 1 to F in order: make(piece, buffer) makes a
    // piece's text in BUFFER (on any thread); written(piece) runs on the
    // caller's thread, in order, once the piece is out (the writers'
    // progress reports).
    template <class Make, class Written>
    void write(FILE* f, int count, Make make, Written written);

private:
    // A thread that the system sets aside in the middle of a piece holds the
    // file up once the others have filled the window: a window of some
    // milliseconds' text rides out most of such pauses on a busy machine.
    static constexpr int kSlotsPerThread = 32;
    // A slot's marks, on a cache line of their own: the thread that makes
    // a piece in it and the one that writes it out touch only these.
    struct alignas(64) SlotMarks {
        std::atomic<int> made{-1};       // the piece the slot holds made; -1: none
        std::atomic<int> free_for{0};    // the first piece that may be made in it
        std::atomic<int> sleepers{0};    // threads asleep until free_for moves on
    };
    void set_window(int slots);
    // Writes the pieces due that are made, unless another thread is at it.
    void write_made(FILE* f, int count);
    // Returns once PIECE's slot is free for it.
    void await_slot(int piece);

    int window_ = 0;
    std::vector<TextBuffer> slots_;                 // piece p is made in slot p mod window
    std::unique_ptr<SlotMarks[]> marks_;
    std::atomic<int> out_{0};                       // pieces written
    std::atomic<bool> writing_{false};              // a thread is writing
};

template <class Make, class Written>
void ThreadedText::write(FILE* f, int count, Make make, Written written) {
    const int threads = std::max(1, threaded_text_threads());
    set_window(threads == 1 ? 1 : kSlotsPerThread * threads);
    out_.store(0);
    // A piece that fails (no memory for its text) still counts as made, so
    // that no thread waits for it; the failure reaches the caller once
    // every thread is done.
    std::atomic<bool> failed{false};
    int reported = 0;
    auto report = [&] {
        const int out = out_.load(std::memory_order_acquire);
        for (; reported < out; ++reported) written(reported);
    };
    run_rows_in_pool(count, threads, 1, [&](int piece, int worker) {
        // The slot is free once the piece made in it a window before is out.
        await_slot(piece);
        TextBuffer& slot = slots_[static_cast<size_t>(piece % window_)];
        slot.used = 0;
        try {
            make(piece, slot);
        } catch (...) {
            failed.store(true);
            slot.used = 0;
        }
        marks_[piece % window_].made.store(piece);
        write_made(f, count);
        if (worker == 0) report();
    });
    write_made(f, count);
    report();
    if (failed.load()) throw std::bad_alloc();
}
