// Programs started by argument vector: what they receive, what is read back
// from them, and that they are always waited for.
#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/process.h"

namespace {

std::vector<std::string> all_lines(ChildProcess& child, size_t limit, std::vector<int>* results = nullptr) {
    std::vector<std::string> lines;
    std::string line;
    for (int got; (got = child.read_line(line, limit)) != 0;) {
        if (results) results->push_back(got);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace

TEST(ChildProcess, every_argument_reaches_the_program_as_one_word_unexpanded) {
    const std::vector<std::string> words = {"plain", "two words", "$(echo expanded)", "`echo expanded`",
                                            "$HOME", "a;b", "<script", "'single'", "\"double\"", "*",
                                            ""};
    std::vector<std::string> argv = {"/usr/bin/printf", "%s\\n"};
    argv.insert(argv.end(), words.begin(), words.end());
    ChildProcess child;
    ASSERT_TRUE(child.start(argv)) << child.error();
    EXPECT_EQ(all_lines(child, 547), words);
    EXPECT_EQ(child.wait(), 0);
}

TEST(ChildProcess, a_line_over_the_limit_is_refused_whole_and_reading_goes_on) {
    struct Case {
        int length;
        int expected;   // what read_line answers for it
    };
    const Case cases[] = {{547, 1}, {548, -1}, {5000, -1}, {0, 1}};
    for (const Case& c : cases) {
        const std::string script = "printf '%s\\nnext\\nlast' \"$(printf '%" + std::to_string(c.length) +
                                   "s' '' | tr ' ' x)\"";
        ChildProcess child;
        ASSERT_TRUE(child.start({"/bin/sh", "-c", script}));
        std::vector<int> results;
        const std::vector<std::string> lines = all_lines(child, 547, &results);
        ASSERT_EQ(lines.size(), 3u) << c.length;
        EXPECT_EQ(results[0], c.expected) << c.length;
        EXPECT_EQ(lines[0], c.expected == 1 ? std::string(c.length, 'x') : std::string()) << c.length;
        // The last line has no line feed and still counts.
        EXPECT_EQ(lines[1], "next");
        EXPECT_EQ(lines[2], "last");
    }
}

TEST(ChildProcess, standard_input_is_the_named_file_or_nothing) {
    char name[] = "/tmp/yw-process-XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "w");
    fputs("from the file\n", f);
    fclose(f);
    ChildProcess with_file;
    ASSERT_TRUE(with_file.start({"/bin/cat"}, name));
    EXPECT_EQ(all_lines(with_file, 547), std::vector<std::string>{"from the file"});
    // Without a file the child reads /dev/null, never our own input.
    ChildProcess without;
    ASSERT_TRUE(without.start({"/bin/cat"}));
    EXPECT_TRUE(all_lines(without, 547).empty());
    EXPECT_EQ(without.wait(), 0);
    remove(name);
}

TEST(ChildProcess, a_program_that_cannot_run_is_reported_and_nothing_is_left_running) {
    ChildProcess missing;
    EXPECT_FALSE(missing.start({"/nonexistent/program", "x"}));
    EXPECT_EQ(missing.error(), "No such file or directory");
    EXPECT_FALSE(missing.running());
    char name[] = "/tmp/yw-process-XXXXXX";
    const int fd = mkstemp(name);   // mode 0600: no one may run it
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "#!/bin/sh\n", 10), 10);
    close(fd);
    ChildProcess not_executable;
    EXPECT_FALSE(not_executable.start({name}));
    EXPECT_EQ(not_executable.error(), "Permission denied");
    remove(name);
}

TEST(ChildProcess, wait_returns_the_exit_status_or_the_ending_signal) {
    ChildProcess exits;
    ASSERT_TRUE(exits.start({"/bin/sh", "-c", "exit 3"}));
    EXPECT_EQ(exits.wait(), 3);
    EXPECT_EQ(exits.wait(), 3);
    // Reading stops after one line of an endless output: the child is
    // waited for all the same, ended by the closed pipe.
    ChildProcess endless;
    ASSERT_TRUE(endless.start({"/usr/bin/yes", "more"}));
    std::string line;
    ASSERT_EQ(endless.read_line(line, 547), 1);
    EXPECT_EQ(line, "more");
    EXPECT_EQ(endless.wait(), 128 + SIGPIPE);
    EXPECT_FALSE(endless.running());
}
