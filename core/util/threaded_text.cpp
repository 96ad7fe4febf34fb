#include "core/util/threaded_text.h"

#include <algorithm>
#include <cstring>

ThreadedTextSettings threaded_text;

// The pieces are all arithmetic, and the one thread that writes them out
// keeps up: a thread a processor pays (up to 16).
int threaded_text_threads() {
    if (threaded_text.threads > 0) return threaded_text.threads;
    return std::min(processor_count(), 16);
}

// The bytes are left as they come: a piece writes every byte it keeps.
void TextBuffer::grow(size_t least) {
    const size_t grown = std::max(least, 2 * size);
    std::unique_ptr<char[]> more(new char[grown]);
    if (used > 0) memcpy(more.get(), bytes.get(), used);
    bytes = std::move(more);
    size = grown;
}

void ThreadedText::set_window(int slots) {
    if (slots != window_) {
        window_ = slots;
        slots_.resize(static_cast<size_t>(slots));
        made_.reset(new std::atomic<int>[static_cast<size_t>(slots)]);
    }
    for (int s = 0; s < slots; ++s) made_[s].store(-1);
}

// The flag and the made marks are sequentially consistent: a thread that
// marks a piece made and then finds the flag up, and the writer that puts
// the flag down and then looks at the next piece once more, cannot both
// miss the other's store, so no piece is left made and unwritten.
void ThreadedText::write_made(FILE* f, int count) {
    for (;;) {
        if (writing_.exchange(true)) return;
        int next = out_.load(std::memory_order_relaxed);
        while (next < count && made_[next % window_].load() == next) {
            const TextBuffer& slot = slots_[static_cast<size_t>(next % window_)];
            fwrite_unlocked(slot.data(), 1, slot.used, f);
            out_.store(++next, std::memory_order_release);
            out_.notify_all();
        }
        writing_.store(false);
        if (next >= count || made_[next % window_].load() != next) return;
    }
}

// Every made piece is written by the thread that made it or by the writer
// of the pieces before it, so a thread that waits for its slot need not
// help: it looks a while and then sleeps until a piece goes out.
void ThreadedText::await_out(int n) {
    int out = out_.load(std::memory_order_acquire);
    for (int spins = 0; out < n && spins < 256; ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        out = out_.load(std::memory_order_acquire);
    }
    while (out < n) {
        out_.wait(out, std::memory_order_acquire);
        out = out_.load(std::memory_order_acquire);
    }
}
