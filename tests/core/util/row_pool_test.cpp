#include "core/util/row_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Runs ROWS rows on THREADS threads and checks that each ran once, on a
// worker numbered below THREADS.
void expect_each_row_once(int rows, int threads, int block) {
    std::vector<std::atomic<int>> runs(rows);
    std::atomic<bool> worker_in_range{true};
    run_rows_in_pool(rows, threads, block, [&](int r, int w) {
        runs[r].fetch_add(1);
        if (w < 0 || w >= threads) worker_in_range = false;
    });
    for (int r = 0; r < rows; ++r) ASSERT_EQ(runs[r].load(), 1) << rows << " rows, row " << r;
    EXPECT_TRUE(worker_in_range);
}

}  // namespace

TEST(RowPool, every_row_runs_once_on_a_numbered_worker) {
    struct Case { int rows, threads, block; };
    const Case cases[] = {{0, 8, 1}, {1, 8, 1}, {7, 3, 2}, {1000, 8, 1}, {1000, 16, 64}, {5, 1, 1}, {50, 300, 1}};
    for (const Case& c : cases) expect_each_row_once(c.rows, c.threads, c.block);
    // Many short runs one after another reuse the waiting threads.
    for (int k = 0; k < 2000; ++k) expect_each_row_once(40, 8, 1);
}

TEST(RowPool, runs_inside_runs_and_from_other_threads) {
    // A row that starts a run of its own, and callers on several threads at
    // once: each run gets its threads and none waits for the others.
    std::atomic<int> inner_rows{0};
    run_rows_in_pool(16, 4, 1, [&](int, int) {
        run_rows_in_pool(10, 4, 1, [&](int, int) { inner_rows.fetch_add(1); });
    });
    EXPECT_EQ(inner_rows.load(), 160);
    std::atomic<int> rows{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 6; ++c)
        callers.emplace_back([&] {
            for (int k = 0; k < 200; ++k) run_rows_in_pool(20, 4, 1, [&](int, int) { rows.fetch_add(1); });
        });
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(rows.load(), 6 * 200 * 20);
}

TEST(RowPool, a_failing_row_of_the_caller_reaches_it_after_the_others_finish) {
    std::atomic<int> finished{0};
    std::atomic<bool> caller_failed{false};
    // The other threads hold their first rows until the caller's row has
    // failed, so that the caller is sure to get one of the four blocks: left
    // free, they could take all four before it asks for one.
    EXPECT_THROW(run_rows_in_pool(64, 4, 16,
                                  [&](int, int w) {
                                      if (w == 0) {
                                          caller_failed = true;
                                          throw std::runtime_error("row failed");
                                      }
                                      for (int waited = 0; !caller_failed && waited < 5000; ++waited)
                                          std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      finished.fetch_add(1);
                                  }),
                 std::runtime_error);
    // The failure reached the caller only after the other three blocks ran.
    EXPECT_EQ(finished.load(), 48);
    // The pool is free again.
    expect_each_row_once(100, 4, 1);
}

TEST(RowPool, a_forked_child_runs_rows_without_its_parents_threads) {
    expect_each_row_once(100, 4, 1);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> rows{0};
        run_rows_in_pool(100, 4, 1, [&](int, int) { rows.fetch_add(1); });
        _exit(rows.load() == 100 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
