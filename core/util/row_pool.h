// Rows of independent work shared by a pool of threads. Each thread takes
// the next block of rows until none is left; row_fn(row, worker) learns the
// number of the thread that runs it (0 to threads - 1), so that it can keep
// scratch space of its own. With one thread the rows run in order on the
// caller's thread.
//
// The threads are started once and wait between runs, so that a pass of a
// millisecond or less does not spend its time starting and joining them. A
// run started while another is under way (from a row of it, or from
// another thread) gets threads of its own for that run.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace row_pool_detail {

using Job = void (*)(void* context, int worker);

// Runs job(context, w) for w = 1 ... threads - 1 on the waiting threads and
// for w = 0 on the caller, and returns when all have returned; false, with
// nothing run, when the threads are busy with another run.
bool run_on_waiting_threads(int threads, Job job, void* context);

template <class Worker>
void call_worker(void* context, int w) {
    (*static_cast<Worker*>(context))(w);
}

}  // namespace row_pool_detail

// The rows as run_rows_in_pool (below) runs them, until STOP() answers
// true: the caller's thread asks it before each of its rows (and only that
// thread, so it may be a question only the main thread may ask), and once
// it has answered true no thread starts another row. False when the rows
// were stopped.
template <class RowFn, class StopFn>
bool run_rows_in_pool_until(int rows, int threads, int block, RowFn row_fn, StopFn stop) {
    if (threads > 1) threads = std::min(threads, (rows + block - 1) / block);
    if (threads <= 1) {
        for (int r = 0; r < rows; ++r) {
            if (stop()) return false;
            row_fn(r, 0);
        }
        return true;
    }
    std::atomic<int> next_row{0};
    std::atomic<bool> stopped{false};
    auto worker = [&](int w) {
        for (;;) {
            if (stopped.load(std::memory_order_relaxed)) return;
            const int r0 = next_row.fetch_add(block);
            if (r0 >= rows) return;
            for (int r = r0; r < std::min(rows, r0 + block); ++r) {
                if (w == 0 && stop()) stopped.store(true, std::memory_order_relaxed);
                if (stopped.load(std::memory_order_relaxed)) return;
                row_fn(r, w);
            }
        }
    };
    if (row_pool_detail::run_on_waiting_threads(threads, row_pool_detail::call_worker<decltype(worker)>,
                                                &worker))
        return !stopped.load(std::memory_order_relaxed);
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(worker, t);
    } catch (const std::exception&) {
        // Fewer threads than asked for: the rows left are shared by those
        // that started and this one.
    }
    worker(0);
    for (std::thread& t : pool) t.join();
    return !stopped.load(std::memory_order_relaxed);
}

template <class RowFn>
void run_rows_in_pool(int rows, int threads, int block, RowFn row_fn) {
    run_rows_in_pool_until(rows, threads, block, row_fn, [] { return false; });
}

// The processors the pools may use.
inline int processor_count() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
