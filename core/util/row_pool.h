// Rows of independent work shared by a pool of threads. Each thread takes
// the next block of rows until none is left; row_fn(row, worker) learns the
// number of the thread that runs it (0 to threads - 1), so that it can keep
// scratch space of its own. With one thread the rows run in order on the
// caller's thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

template <class RowFn>
void run_rows_in_pool(int rows, int threads, int block, RowFn row_fn) {
    if (threads <= 1) {
        for (int r = 0; r < rows; ++r) row_fn(r, 0);
        return;
    }
    std::atomic<int> next_row{0};
    auto worker = [&](int w) {
        for (;;) {
            const int r0 = next_row.fetch_add(block);
            if (r0 >= rows) return;
            for (int r = r0; r < std::min(rows, r0 + block); ++r) row_fn(r, w);
        }
    };
    std::vector<std::thread> pool;
    try {
        for (int t = 1; t < threads; ++t) pool.emplace_back(worker, t);
    } catch (const std::exception&) {
        // Fewer threads than asked for: the rows left are shared by those
        // that started and this one.
    }
    worker(0);
    for (std::thread& t : pool) t.join();
}

// The processors the pools may use.
inline int processor_count() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}
