#include "core/util/threaded_text.h"

#include <algorithm>
#include <chrono>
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
        marks_.reset(new SlotMarks[static_cast<size_t>(slots)]);
    }
    for (int s = 0; s < slots; ++s) {
        marks_[s].made.store(-1);
        marks_[s].free_for.store(s);
        marks_[s].sleepers.store(0);
    }
}

// The flag and the made marks are sequentially consistent: a thread that
// marks a piece made and then finds the flag up, and the writer that puts
// the flag down and then looks at the next piece once more, cannot both
// miss the other's store, so no piece is left made and unwritten. The
// same goes for a slot's free mark and its sleepers: the writer wakes the
// one thread that waits for the slot, and only when one sleeps, so that
// a file of many pieces costs no system call a piece.
void ThreadedText::write_made(FILE* f, int count) {
    for (;;) {
        if (writing_.exchange(true)) return;
        int next = out_.load(std::memory_order_relaxed);
        while (next < count) {
            SlotMarks& marks = marks_[next % window_];
            if (marks.made.load() != next) break;
            const TextBuffer& slot = slots_[static_cast<size_t>(next % window_)];
            // A piece that made no text (or failed) may have no buffer at all.
            if (slot.used > 0) fwrite_unlocked(slot.data(), 1, slot.used, f);
            out_.store(next + 1, std::memory_order_release);
            marks.free_for.store(next + window_);
            if (marks.sleepers.load() > 0) marks.free_for.notify_all();
            ++next;
        }
        writing_.store(false);
        if (next >= count || marks_[next % window_].made.load() != next) return;
    }
}

// Every made piece is written by the thread that made it or by the writer
// of the pieces before it, so a thread that waits for its slot need not
// help: it looks a while (longer than a piece takes to make, so that a
// file whose pieces come out steadily puts no thread to sleep) and then
// sleeps until its slot is written out.
void ThreadedText::await_slot(int piece) {
    SlotMarks& marks = marks_[piece % window_];
    if (marks.free_for.load(std::memory_order_acquire) >= piece) return;
    constexpr auto kSpinTime = std::chrono::microseconds(100);
    const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
    for (int spins = 1;; ++spins) {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (marks.free_for.load(std::memory_order_acquire) >= piece) return;
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > give_up) break;
    }
    for (;;) {
        marks.sleepers.fetch_add(1);
        const int seen = marks.free_for.load();
        if (seen < piece) marks.free_for.wait(seen);
        marks.sleepers.fetch_sub(1);
        if (marks.free_for.load(std::memory_order_acquire) >= piece) return;
    }
}
