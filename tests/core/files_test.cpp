/*
 * Checks temporary file names, their creation and their removal against real folders, then the
 * escaping of paths and the internal files that hold command lines. The fixture calls
 * find_scratch_dir before each of its tests, and the tests then reach the folder through the
 * global files.scratch_folder. Messages are part of what is checked: shown runs a call and returns
 * what it printed, so an empty string means silence.
 */
#include "core/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/internal_files.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/preferences.h"
#include "app/registrars.h"
#include "core/registry.h"
#include "core/startup.h"
#include "tests/shown_output.h"

namespace fs = std::filesystem;

namespace {

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// A scratch folder of this test process, removed when the test ends.
struct ScratchFixture : testing::Test {
    fs::path elsewhere;
    void SetUp() override {
        params.Debug = 0;
        find_scratch_dir();
        ASSERT_FALSE(files.scratch_folder.empty());
        char pattern[] = "/tmp/yw-files-XXXXXX";
        elsewhere = mkdtemp(pattern);
    }
    void TearDown() override {
        // params is global: the 101 that one test sets would otherwise carry over into later
        // tests.
        params.Debug = 0;
        remove_scratch_folder();
        fs::remove_all(elsewhere);
    }
};

}  // namespace

TEST_F(ScratchFixture, temporary_names_lie_in_the_private_folder_and_repeat_after_100) {
    struct stat st;
    ASSERT_EQ(stat(files.scratch_folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string first = temp_file_name();
    EXPECT_EQ(first.rfind(files.scratch_folder + "/YW" + std::to_string(getpid()), 0), 0u) << first;
    std::string second = temp_file_name();
    EXPECT_NE(first, second);
    // Two names are taken already and the loop takes 98 more (i = 2 to 99), so the call after it
    // is number 101 and gets the first name again.
    for (int i = 2; i < 100; i++) temp_file_name();
    EXPECT_EQ(temp_file_name(), first);
}

TEST_F(ScratchFixture, a_host_name_cannot_lead_a_name_out_of_the_folder) {
    std::string saved = startup.host_name;
    startup.host_name = "../../etc/x";
    std::string name = temp_file_name();
    startup.host_name = saved;
    // A slash kept from the host name would add path components, and the parent would no longer be
    // the scratch folder itself.
    EXPECT_EQ(fs::path(name).parent_path(), fs::path(files.scratch_folder)) << name;
}

TEST_F(ScratchFixture, a_temporary_file_is_created_only_where_nothing_exists) {
    std::string name = temp_file_name();
    FILE* f = create_temp_file(name, "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_EQ(create_temp_file(name, "w"), nullptr);
    // Nor through a link planted under the next name.
    std::string planted = temp_file_name();
    // The link dangles, so an ordinary open for writing would follow it and create the target; the
    // last check shows that none appeared.
    fs::create_symlink(elsewhere / "target", planted);
    EXPECT_EQ(create_temp_file(planted, "w"), nullptr);
    EXPECT_FALSE(fs::exists(elsewhere / "target"));
}

TEST_F(ScratchFixture, removal_takes_exactly_the_files_of_a_prefix_in_the_scratch_folder) {
    std::string prefix = temp_file_name();
    fs::path scratch = files.scratch_folder;
    touch(prefix);
    touch(prefix + ".eps");
    touch(prefix + "-out.txt");
    std::string other = temp_file_name();
    touch(other);
    touch(scratch / "notes.txt");
    EXPECT_EQ(shown([&] { remove_temporary_files(prefix.c_str()); }), "");
    EXPECT_FALSE(fs::exists(prefix));
    EXPECT_FALSE(fs::exists(prefix + ".eps"));
    EXPECT_FALSE(fs::exists(prefix + "-out.txt"));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(scratch / "notes.txt"));
}

TEST_F(ScratchFixture, removal_never_reaches_outside_the_scratch_folder) {
    touch(elsewhere / "YWkeep");
    touch(files.scratch_folder + "/notes.txt");
    std::string base = fs::path(elsewhere).filename().string();
    // The second entry starts with the scratch path as plain text, so comparing leading characters
    // alone would let it through. The last two would match the notes.txt made above.
    const std::string prefixes[] = {
        (elsewhere / "YW").string(),                          // another folder
        files.scratch_folder + "/../" + base + "/YW",          // climbing out
        "YW",                                                  // the working folder
        files.scratch_folder + "/",                            // not a generated name
        files.scratch_folder + "/no",                          // nor this
    };
    for (const std::string& prefix : prefixes) {
        std::string out = shown([&] { remove_temporary_files(prefix.c_str()); });
        EXPECT_EQ(out, " *** `" + prefix + "' names no temporary files, nothing removed\n");
    }
    EXPECT_TRUE(fs::exists(elsewhere / "YWkeep"));
    EXPECT_TRUE(fs::exists(files.scratch_folder + "/notes.txt"));
}

TEST_F(ScratchFixture, debug_101_keeps_temporary_files) {
    std::string name = temp_file_name();
    touch(name);
    params.Debug = 101;
    EXPECT_EQ(shown([&] { remove_temporary_files(name.c_str()); }),
              " *** Not removing temporary file `" + name + "'.\n");
    EXPECT_TRUE(fs::exists(name));
    EXPECT_EQ(shown([] { remove_temporary_files(nullptr); }),
              " *** remove_temporary_files() passed a null pointer.\n");
}

TEST_F(ScratchFixture, the_scratch_folder_goes_with_everything_in_it) {
    std::string folder = files.scratch_folder;
    touch(temp_file_name());
    fs::create_directories(folder + "/YWsub/deeper");
    // Removal has to delete the link itself; following it would take the file kept in the other
    // folder.
    fs::create_symlink(elsewhere, folder + "/YWlink");
    touch(elsewhere / "kept");
    remove_scratch_folder();
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(elsewhere / "kept"));
    // With the folder gone the name falls back to a fixed one. TearDown then calls
    // remove_scratch_folder a second time, which must cope with that.
    EXPECT_EQ(shown([] { EXPECT_EQ(temp_file_name(), "YWxyz.tmp"); }),
              " *** Warning: no scratch directory found!\n");
}

TEST(Preferences, escaping_keeps_a_path_one_plain_word) {
    // Each special character becomes # and its two hex digits: space is #20, % is #25, and #
    // itself is #23, so `#1' turns into `#231'.
    EXPECT_EQ(escape_path_for_command("/Users/a b/#1 100%"), "/Users/a#20b/#231#20100#25");
    EXPECT_EQ(escape_path_for_command("/plain/path"), "/plain/path");
}

TEST(InternalFiles, lines_run_in_order_and_closed_files_refuse_lines) {
    init_commands();
    int32_t first = ifile_open("a");
    ifile_write(first, "echo one");
    ifile_write_by_name("a", "echo two");
    ifile_close_by_name("a");
    EXPECT_EQ(shown([] { execute_line(std::string("<:a")); }), "one\ntwo\n");
    EXPECT_EQ(shown([&] { ifile_write(first, "echo three"); }), " *** internal file `a' is closed\n");
    EXPECT_EQ(shown([] { ifile_write(99999, "x"); }), " *** internal file `' is closed\n");
    int32_t second = ifile_open("a");
    // Opening a name again makes a new file with the next index. The name then means this empty
    // one, so running it prints nothing although the first file held two lines.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(shown([] { EXPECT_TRUE(ifile_run("a")); }), "");
    EXPECT_EQ(shown([] { EXPECT_FALSE(ifile_run("nosuch")); }),
              " *** can't find internal file `nosuch'\n");
}
