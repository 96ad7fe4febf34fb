// Every writer leaves the old file as it was when its write fails (here a
// disk that takes no more bytes), reports the failure, and leaves no
// half-written file behind; when the write succeeds the file is replaced.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "arena_fixture.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/registry.h"
#include "core/safe_file.h"
#include "model/sequence.h"

namespace {

const char kOld[] = "the old file\n";

class WritersTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        ASSERT_NE(getcwd(home_, sizeof home_), nullptr);
        ASSERT_EQ(chdir(folder_.c_str()), 0);   // names are relative, as users type them
        set_arena({{square_points(), true}, {line_points(3, 5), false}});
        // The installation's files that writers copy (the DXF header).
        saved_home_ = home_state.home_folder;
        home_state.home_folder = YW_SOURCE_HOME;
    }
    void TearDown() override {
        home_state.home_folder = saved_home_;
        set_safe_file_capacity_for_tests(-1);
        EXPECT_EQ(chdir(home_), 0);
        FileFixture::TearDown();
    }
    std::string run(const std::string& lines) { return run_lines(lines); }
    // The names in the folder, so that a stray temporary file shows.
    std::string listing() const {
        std::string names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names += entry.path().filename().string() + " ";
        return names;
    }
    char home_[4096];
    std::string saved_home_;
};

struct Writer {
    const char* name;
    const char* before;   // lines run first
    const char* line;     // the line that writes the file
    const char* target;
    const char* after;    // lines that end the write
};

// A write sequence is written by the lattice engine; the test writes its
// record bytes itself.
const Writer kWriters[] = {
    {"coords", "", "coords out.txt", "out.txt", ""},
    {"liz", "", "liz out.txt", "out.txt", ""},
    {"save", "", "save out.k", "out.k", ""},
    {"save text", "", "save out.txt", "out.txt", ""},
    {"save append", "", "save -a out.txt txt", "out.txt", ""},
    {"osave", "", "osave out.bin", "out.bin", ""},
    {"zoo movie", "zoo new z\nzoo add", "zoo movie out.k", "out.k", ""},
    {"sequence write", "", "sequence write out.seq", "out.seq", "sequence close"},
    {"redirection", "", "info > out.txt", "out.txt", ""},
    {"appending redirection", "", "info >> out.txt", "out.txt", ""},
    {"teximage write", "teximage new 5 5", "teximage write", "a.ppm", ""},
    {"qmap", "", "qmap bns out.map", "out.map", ""},
    {"mrcout", "mrcout -size 8", "mrcout out.mrc", "out.mrc", ""},
    {"mrcout image", "", "mrcout out.pgm", "out.pgm", ""},
    {"delaunay", "", "delaunay objout out.obj", "out.obj", ""},
    {"data", "data format /#", "data open out.dat", "out.dat", "data\ndata close"},
    {"recombo stats", "", "clk recombo stats open out.csv", "out.csv", "clk recombo stats close"},
    {"ldna record", "", "ldna fopen out", "out.csv", "ldna fclose"},
    {"lua fprintfYW", "", "lua . fprintfYW('out.txt', 'new text')", "out.txt", ""},
    // From here on only one component of the knot stays: the spun surface
    // is made of a proper knot.
    {"sound", "keep 0", "sound out 0.01", "out.au", ""},
    {"ssave", "spin", "ssave out.4ds", "out.4ds", ""},
    {"spsdl", "", "spsdl out", "out.sdl", ""},
    {"spdxf", "Debug = 1", "spdxf out", "out.dxf", "Debug = 0"},
    {"spface", "Debug = 1", "spface out", "out.dxf", "Debug = 0"},
};

void write_sequence_record() {
    if (sequence_state.write_stream) fputs("CUBE a lattice record\n", sequence_state.write_stream);
}

}  // namespace

TEST_F(WritersTest, a_failed_write_keeps_the_old_file_and_says_so) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        std::ofstream(path(w.target)) << kOld;
        run(w.before);
        set_safe_file_capacity_for_tests(0);   // the disk is full
        std::string out = run(w.line);
        write_sequence_record();
        out += run(w.after);
        set_safe_file_capacity_for_tests(-1);
        EXPECT_EQ(contents(path(w.target)), kOld);
        EXPECT_TRUE(out.find("error writing file") != std::string::npos ||
                    out.find("could not write the knot record") != std::string::npos)
            << out;
        EXPECT_EQ(listing(), std::string(w.target) + " ");
        std::filesystem::remove(path(w.target));
    }
}

TEST_F(WritersTest, a_write_that_succeeds_replaces_the_file) {
    for (const Writer& w : kWriters) {
        SCOPED_TRACE(w.name);
        std::ofstream(path(w.target)) << kOld;
        run(w.before);
        run(w.line);
        write_sequence_record();
        run(w.after);
        const std::string now = contents(path(w.target));
        EXPECT_NE(now, kOld);
        const bool appends = std::string(w.line).find("-a ") != std::string::npos ||
                             std::string(w.line).find(">>") != std::string::npos;
        EXPECT_EQ(now.rfind(kOld, 0) == 0, appends) << now;
        EXPECT_EQ(listing(), std::string(w.target) + " ");
        std::filesystem::remove(path(w.target));
    }
}

// The bead scene export reports the failed write instead of its success
// text, and writes no stick file after a bead file that failed.
TEST_F(WritersTest, a_failed_bead_scene_export_is_reported) {
    set_safe_file_capacity_for_tests(0);
    std::string out = run("bssdl out");
    set_safe_file_capacity_for_tests(-1);
    EXPECT_NE(out.find("error writing file"), std::string::npos) << out;
    EXPECT_EQ(out.find("written to file"), std::string::npos) << out;
    EXPECT_EQ(listing(), "");
    EXPECT_EQ(run("bssdl out"), "Bead data written to file `out-b.sdl'.\n\nStick data written to file `out-s.sdl'.\n");
}

// A knot file's command line writes no files through either.
TEST_F(WritersTest, the_bead_scene_and_the_canvas_are_refused_in_a_knot_files_line) {
    unsigned saved = set_refused_effects(kEffectsUntrusted);
    std::string out = run("bssdl out\nteximage new 5 5\nteximage write");
    set_refused_effects(saved);
    EXPECT_NE(out.find("`teximage write' is not allowed in a knot file's command line"), std::string::npos)
        << out;
    EXPECT_NE(out.find("bssdl"), std::string::npos) << out;
    EXPECT_EQ(listing(), "");
}

TEST_F(WritersTest, coords_without_a_knot_leaves_the_file_alone) {
    set_arena({});
    std::ofstream(path("out.txt")) << kOld;
    EXPECT_EQ(run("coords out.txt"), " *** no knot, nothing written\n");
    EXPECT_EQ(contents(path("out.txt")), kOld);
}

TEST_F(WritersTest, a_device_that_refuses_bytes_is_reported) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The code (of two components that do not cross) is shown, then the error.
    const std::string liz = run("liz /dev/full");
    const std::string tail = "|\n *** error writing file `/dev/full', nothing saved\n";
    EXPECT_TRUE(liz.size() >= tail.size() && liz.compare(liz.size() - tail.size(), tail.size(), tail) == 0)
        << liz;
    // Redirected output shows on the screen as well.
    EXPECT_EQ(run("echo lost > /dev/full"), "lost\n *** error writing file `/dev/full', nothing saved\n");
    EXPECT_EQ(run("echo fine > /dev/null"), "fine\n");
}

namespace {

// A stream that stays open writes beside its target: the old file is whole
// until the stream closes, and only then replaced.
TEST_F(WritersTest, a_stream_that_stays_open_keeps_the_old_file_until_it_closes) {
    const struct {
        const char* open;
        const char* target;
        const char* close;
    } streams[] = {
        {"data open out.dat", "out.dat", "data close"},
        {"clk recombo stats open out.csv", "out.csv", "clk recombo stats close"},
        {"ldna fopen out", "out.csv", "ldna fclose"},
    };
    for (const auto& w : streams) {
        SCOPED_TRACE(w.open);
        std::ofstream(path(w.target)) << kOld;
        run(w.open);
        EXPECT_EQ(contents(path(w.target)), kOld);
        run(w.close);
        EXPECT_NE(contents(path(w.target)), kOld);
        EXPECT_EQ(listing(), std::string(w.target) + " ");
        std::filesystem::remove(path(w.target));
    }
}

TEST_F(WritersTest, a_failed_class_save_keeps_the_old_class_file_and_says_so) {
    std::filesystem::create_directory(path("cls"));
    std::ofstream(path("cls/0.news")) << "NESW\nENWS\n";
    run("eqclass load cls");
    std::ofstream(path("cls/0.news")) << kOld;
    set_safe_file_capacity_for_tests(0);
    const std::string out = run("eqclass save cls");
    set_safe_file_capacity_for_tests(-1);
    EXPECT_EQ(contents(path("cls/0.news")), kOld);
    EXPECT_NE(out.find("error writing file"), std::string::npos) << out;
    EXPECT_EQ(out.find("saved to directory"), std::string::npos) << out;
    run("eqclass save cls");
    EXPECT_EQ(contents(path("cls/0.news")), "NESW\nENWS\n");
    run("eqclass init");
}

// A save that was killed leaves its hidden new file: the next save into
// the folder removes those of processes that no longer run, and keeps
// those of a process that runs.
TEST_F(WritersTest, a_save_removes_the_new_files_that_dead_processes_left) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0);
    const std::string dead = ".YWsave" + std::to_string(child) + "-0";
    const std::string alive = ".YWsave" + std::to_string(getppid()) + "-3";
    const std::string other = ".YWsaved-notes";
    for (const std::string& name : {dead, alive, other}) std::ofstream(path(name)) << "a partial save\n";
    run("save out.k");
    EXPECT_FALSE(std::filesystem::exists(path(dead)));
    EXPECT_TRUE(std::filesystem::exists(path(alive)));
    EXPECT_TRUE(std::filesystem::exists(path(other)));
    EXPECT_TRUE(std::filesystem::exists(path("out.k")));
}

}  // namespace
