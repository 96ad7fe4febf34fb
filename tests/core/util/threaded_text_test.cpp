#include "core/util/threaded_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

// Piece P's text: its number and a run of letters whose length wanders
// from nothing to several kilobytes, so that the threads finish their
// pieces out of turn.
std::string piece_text(int p) { return std::to_string(p) + ":" + std::string((p * 7919) % 5000, 'a' + p % 26) + "\n"; }

// What the writer put in a temporary file, read back.
std::string written_text(FILE* f) {
    std::string text(static_cast<size_t>(ftell(f)), '\0');
    rewind(f);
    if (!text.empty() && fread(text.data(), 1, text.size(), f) != text.size()) text.clear();
    return text;
}

class ThreadedTextTest : public ::testing::Test {
protected:
    void TearDown() override { threaded_text.threads = 0; }
};

}  // namespace

// However many threads make the pieces, and however often the window of
// slots goes round, the file holds the pieces in order, and the callback
// after each runs on the caller's thread, in order, once the piece is out.
TEST_F(ThreadedTextTest, the_pieces_go_out_in_order_on_any_number_of_threads) {
    ThreadedText text;   // one writer, its window kept from call to call
    for (const int threads : {1, 2, 3, 8, 20})
        for (const int count : {0, 1, 5, 1000}) {
            SCOPED_TRACE(std::to_string(count) + " pieces on " + std::to_string(threads) + " threads");
            threaded_text.threads = threads;
            FILE* f = tmpfile();
            ASSERT_NE(f, nullptr);
            std::string expected;
            for (int p = 0; p < count; ++p) expected += piece_text(p);
            const std::thread::id caller = std::this_thread::get_id();
            std::vector<int> reported;
            bool reported_here = true;
            text.write(
                f, count,
                [](int p, TextBuffer& buffer) {
                    const std::string t = piece_text(p);
                    // In two parts, so that a piece's buffer grows while it is made.
                    const size_t half = t.size() / 2;
                    buffer.kept(static_cast<char*>(memcpy(buffer.room(half), t.data(), half)) + half);
                    char* at = buffer.room(t.size() - half);
                    buffer.kept(static_cast<char*>(memcpy(at, t.data() + half, t.size() - half)) + t.size() - half);
                },
                [&](int p) {
                    reported.push_back(p);
                    reported_here = reported_here && std::this_thread::get_id() == caller;
                });
            const std::string got = written_text(f);
            fclose(f);
            ASSERT_TRUE(got == expected) << "sizes " << got.size() << " and " << expected.size();
            ASSERT_EQ(reported.size(), static_cast<size_t>(count));
            for (int p = 0; p < count; ++p) ASSERT_EQ(reported[p], p);
            EXPECT_TRUE(reported_here);
        }
}

// A piece whose text cannot be made leaves no thread waiting for it: the
// others are written, and the failure reaches the caller.
TEST_F(ThreadedTextTest, a_failed_piece_reaches_the_caller_after_the_rest) {
    for (const int threads : {1, 4}) {
        threaded_text.threads = threads;
        ThreadedText text;
        FILE* f = tmpfile();
        ASSERT_NE(f, nullptr);
        EXPECT_THROW(text.write(
                         f, 200,
                         [](int p, TextBuffer& buffer) {
                             if (p == 37) throw std::bad_alloc();
                             const std::string t = piece_text(p);
                             buffer.kept(static_cast<char*>(memcpy(buffer.room(t.size()), t.data(), t.size())) + t.size());
                         },
                         [](int) {}),
                     std::bad_alloc);
        std::string expected;
        for (int p = 0; p < 200; ++p)
            if (p != 37) expected += piece_text(p);
        EXPECT_TRUE(written_text(f) == expected) << threads << " threads";
        fclose(f);
    }
}
