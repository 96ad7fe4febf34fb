#include "core/util/row_pool.h"

#include <pthread.h>

#include <chrono>
#include <cstdint>

namespace {

using row_pool_detail::Job;

// How long a thread that has finished its part looks for the next run
// before it sleeps, and how long the caller looks for the others to finish:
// the phases of one pass follow each other within microseconds, and waking
// a sleeping thread costs more than that.
constexpr auto kSpinTime = std::chrono::microseconds(200);

inline void pause_briefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins while word holds seen, for kSpinTime, then sleeps until it changes;
// returns the new value.
template <class T>
T await_change(const std::atomic<T>& word, T seen) {
    T now = word.load(std::memory_order_acquire);
    if (now != seen) return now;
    const auto give_up = std::chrono::steady_clock::now() + kSpinTime;
    for (int spins = 1;; ++spins) {
        pause_briefly();
        now = word.load(std::memory_order_acquire);
        if (now != seen) return now;
        if (spins % 64 == 0 && std::chrono::steady_clock::now() > give_up) break;
    }
    while ((now = word.load(std::memory_order_acquire)) == seen) word.wait(seen, std::memory_order_acquire);
    return now;
}

// The threads that wait for runs. A run is announced in one word: its
// serial number above the low byte, the number of threads it takes (the
// caller's included) in the low byte, so that a thread reads both at once
// and never mistakes one run's count for another's.
constexpr int kMostThreads = 255;

struct WaitingThreads {
    std::atomic<bool> busy{false};
    std::atomic<uint32_t> announcement{0};
    std::atomic<int> unfinished{0};
    Job job = nullptr;
    void* context = nullptr;
    int started = 0;   // threads numbered 1 ... started wait for runs
};

void wait_for_runs(WaitingThreads* pool, int number, uint32_t seen) {
    for (;;) {
        seen = await_change(pool->announcement, seen);
        if (number >= static_cast<int>(seen & 0xff)) continue;
        pool->job(pool->context, number);
        if (pool->unfinished.fetch_sub(1, std::memory_order_acq_rel) == 1) pool->unfinished.notify_one();
    }
}

// The threads are never stopped: they sleep until the program ends. A child
// made by fork has none of them, so it starts afresh.
WaitingThreads*& waiting_threads() {
    static WaitingThreads* pool = [] {
        pthread_atfork(nullptr, nullptr, [] { waiting_threads() = new WaitingThreads; });
        return new WaitingThreads;
    }();
    return pool;
}

}  // namespace

bool row_pool_detail::run_on_waiting_threads(int threads, Job job, void* context) {
    WaitingThreads* pool = waiting_threads();
    bool idle = false;
    if (!pool->busy.compare_exchange_strong(idle, true, std::memory_order_acquire)) return false;
    threads = std::min(threads, kMostThreads);
    const uint32_t last = pool->announcement.load(std::memory_order_relaxed);
    while (pool->started < threads - 1) {
        try {
            std::thread(wait_for_runs, pool, pool->started + 1, last).detach();
        } catch (const std::exception&) {
            break;   // the run shares its rows among the threads there are
        }
        ++pool->started;
    }
    threads = std::min(threads, pool->started + 1);
    pool->job = job;
    pool->context = context;
    pool->unfinished.store(threads - 1, std::memory_order_relaxed);
    if (threads > 1) {
        pool->announcement.store((last & ~0xffu) + 0x100u + static_cast<uint32_t>(threads),
                                 std::memory_order_release);
        pool->announcement.notify_all();
    }
    std::exception_ptr failure;
    try {
        job(context, 0);
    } catch (...) {
        failure = std::current_exception();
    }
    // The others still read the caller's rows: wait for them even when this
    // thread's part failed.
    for (int left = pool->unfinished.load(std::memory_order_acquire); left != 0;
         left = pool->unfinished.load(std::memory_order_acquire))
        await_change(pool->unfinished, left);
    pool->busy.store(false, std::memory_order_release);
    if (failure) std::rethrow_exception(failure);
    return true;
}
