/*
 * Opens a record, sends messages through message_out, closes it and reads the file back.
 */
#include "core/record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "core/messages.h"
#include "core/parameters.h"
#include "tests/shown_output.h"

namespace {

TEST(Record, file_holds_the_utc_header_then_every_text_even_when_silenced) {
    char folder[] = "/tmp/yw-record-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string name = std::string(folder) + "/log";
    shown([&] {
        // The name is given without an ending; the file appears as log.txt.
        ASSERT_TRUE(record_open(name.c_str()));
        message_out("hello\n");
        params.silent = 1;
        message_out("quiet\n");
        params.silent = 0;
        record_close();
    });
    // Closing must clear both the stream and the stored name.
    EXPECT_EQ(channels.record_file, nullptr);
    EXPECT_TRUE(record_state.file_name.empty());
    std::stringstream text;
    text << std::ifstream(name + ".txt").rdbuf();
    // regex_match has to cover the whole text, so one extra or missing line fails the test.
    EXPECT_TRUE(std::regex_match(
        text.str(),
        std::regex("% recorded \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n\nhello\nquiet\n")))
        << text.str();
    unlink((name + ".txt").c_str());
    rmdir(folder);
}

}  // namespace
