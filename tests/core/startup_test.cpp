// Runs the program with environments, names and folders that the script
// cases cannot give it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/ui/x_session.h"

namespace fs = std::filesystem;

namespace {

// What one run left behind. The code is the exit status, or -1 when a signal ended the program.
struct Outcome {
    std::string out, err;
    int code = -1;
};

// Reads the bytes unchanged. A file that does not exist gives an empty string, which the wait for
// the openers' log relies on.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A fresh folder for one test, removed at the end.
struct Sandbox {
    fs::path root;
    Sandbox() {
        // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array and
        // not a literal.
        char pattern[] = "/tmp/yw-start-XXXXXX";
        root = mkdtemp(pattern);
        fs::create_directories(root / "home");
        fs::create_directories(root / "work");
    }
    ~Sandbox() {
        // The form of remove_all that takes an error code does not throw on a file system error,
        // which would end the whole test program if it left this destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path home() const { return root / "home"; }
    fs::path work() const { return root / "work"; }
};

// Runs BINARY as ARGV0 with ARGS after -nographics, in folder CWD, with
// exactly the environment ENV, feeding INPUT on standard input. BEFORE_EXEC,
// when given, runs in the child just before the program starts.
Outcome run(const std::string& binary, const std::string& argv0, std::vector<std::string> args,
        const std::vector<std::string>& env, const fs::path& cwd, const std::string& input,
        void (*before_exec)() = nullptr) {
    // The three files lie in the run's own working folder, so that folder must be writable for the
    // caller. They are removed again below, before the test looks at the folder.
    fs::path in = cwd / ".in", out = cwd / ".out", err = cwd / ".err";
    // The unnamed stream closes at the end of this statement, so the input is on disk before the
    // child opens it.
    std::ofstream(in) << input;
    std::vector<std::string> words = {argv0, "-nographics"};
    words.insert(words.end(), args.begin(), args.end());
    // These arrays borrow the characters of words and env, so they are filled after words is
    // complete: a later insertion could move the strings.
    std::vector<char*> argv, envp;
    for (auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    // execve finds the end of each array by its null pointer.
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) _exit(126);
        // The descriptors are replaced one by one, so the program reads the prepared input and its
        // two outputs stay apart.
        dup2(open(in.c_str(), O_RDONLY), 0);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        // Comes after the files are opened, so they are opened with the rights of the test itself
        // even when the hook then gives up root.
        if (before_exec) before_exec();
        // The file to run and the name it is told are separate arguments, which lets a test start
        // the same program under another name.
        execve(binary.c_str(), argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and the unwritten stream
        // buffers that the child copied from the test program.
        _exit(127);
    }
    int status = 0;
    // Waits for the program itself, not for processes it started and detached; those may still be
    // writing when run returns.
    waitpid(pid, &status, 0);
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    fs::remove(in);
    fs::remove(out);
    fs::remove(err);
    return r;
}

// Tests replace the search path as env[1], so PATH must stay the second entry.
std::vector<std::string> base_env(const Sandbox& box) {
    return {"HOME=" + box.home().string(), "PATH=/usr/bin:/bin",
            "YARNWORK_HOME=" YW_SOURCE_HOME};
}

Outcome run_here(const Sandbox& box, const std::string& input, std::vector<std::string> args = {}) {
    return run(YW_BINARY, YW_BINARY, std::move(args), base_env(box), box.work(), input);
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST(Startup, graph_mode_follows_the_program_name) {
    Sandbox box;
    struct Case { const char* argv0; bool graph; };
    // Graph mode needs the last part of the path to be an abbreviation of "graph":
    // "/usr/local/bin/g" counts as "g", while "graphs" is longer than the word and does not.
    const Case cases[] = {{"graph", true}, {"gr", true}, {"/usr/local/bin/g", true},
                          {"graphs", false}, {"yarnwork", false}};
    for (const Case& c : cases) {
        Outcome r = run(YW_BINARY, c.argv0, {}, base_env(box), box.work(), "echo hi\n");
        EXPECT_EQ(r.code, 0) << c.argv0;
        EXPECT_EQ(contains(r.out, "Graph> "), c.graph) << c.argv0 << "\n" << r.out;
        EXPECT_EQ(contains(r.out, "\nEntering graph mode. \n\n"), c.graph) << c.argv0;
        EXPECT_EQ(contains(r.out, "Yarnwork> "), !c.graph) << c.argv0;
    }
}

TEST(Startup, banner_shows_the_program_and_its_build_date) {
    Sandbox box;
    Outcome r = run_here(box, "");
    std::regex banner(R"(Yarnwork, compiled [A-Z][a-z]+day, \d{4} [A-Z][a-z]+ \d\d, \d\d:\d\d:\d\d\n)");
    EXPECT_TRUE(std::regex_search(r.out, banner)) << r.out;
    // With verbose at 0 from the command line, the banner is already held back.
    r = run_here(box, "", {"-par", "verbose", "0"});
    EXPECT_FALSE(contains(r.out, "compiled")) << r.out;
}

TEST(Startup, a_build_tree_finds_its_home_without_the_environment) {
    Sandbox box;
    // Neither the environment nor the bare name "yarnwork" tells where the home is, so the program
    // has to find it by itself.
    Outcome r = run(YW_BINARY, "yarnwork", {}, {"HOME=" + box.home().string()}, box.work(), "home\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_TRUE(contains(r.out, std::string(YW_SOURCE_HOME) + "\n")) << r.out;
}

TEST(Startup, no_home_ends_with_the_hints_and_a_failure_status) {
    if (fs::exists("/usr/share/yarnwork") || fs::exists("/usr/local/share/yarnwork"))
        GTEST_SKIP() << "an installed home is present";
    Sandbox box;
    // A copy outside the build tree has no source-tree home to fall back on.
    fs::path copy = box.root / "yarnwork";
    fs::copy_file(YW_BINARY, copy);
    // YARNWORK_HOME is set, but to a folder that was never made, so a useless setting is covered
    // along with the lack of a home.
    Outcome r = run(copy.string(), copy.string(), {},
                {"HOME=" + box.home().string(), "YARNWORK_HOME=" + (box.root / "none").string()},
                box.work(), "echo never\n");
    EXPECT_EQ(r.code, 102);
    EXPECT_TRUE(contains(r.out, " *** Can't find Yarnwork home, things will not work!\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "You might need to specify a YARNWORK_HOME environment variable,\n"
                                "or install the Yarnwork distribution if you haven't already.\n"));
    EXPECT_TRUE(contains(r.out, "Rerun Yarnwork with the -debug flag to see where Yarnwork\n"
                                "looks for its home.\n"));
    // The echo on standard input must not run and no prompt may appear: the program ends before it
    // reads a command.
    EXPECT_FALSE(contains(r.out, "never"));
    EXPECT_FALSE(contains(r.out, "Yarnwork> "));
}

TEST(Startup, first_start_makes_a_private_preferences_folder_and_the_user_rc) {
    Sandbox box;
    Outcome first = run_here(box, "echo one\n");
    EXPECT_EQ(first.code, 0);
    fs::path folder = box.home() / ".Yarnwork";
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits, leaving the permissions to compare: all for the owner,
    // none for others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string rc = slurp(folder / "yarnworkrc.yws");
    // rfind with position 0 answers 0 exactly when the text begins with these words. The date that
    // follows varies and is left out.
    EXPECT_EQ(rc.rfind("% This is your User Yarnwork Resource file `yarnworkrc.yws'\n% created on ", 0), 0u)
        << rc;
    EXPECT_TRUE(contains(rc, "\n% and located in the folder " + folder.string() + "\n"));
    EXPECT_TRUE(contains(rc, "% USER CUSTOMIZATIONS\n"));
    EXPECT_TRUE(contains(rc, "% RESET\n"));
    EXPECT_TRUE(contains(rc, "\nalias .user-reset \"noop\"\n"));
    EXPECT_TRUE(contains(rc, "% IMAGES\n"));
    // "\nsilent = false\n" is 16 characters long. The size is tested first, because rc.size() - 16
    // would wrap around for a shorter text.
    EXPECT_TRUE(rc.size() > 16 && rc.compare(rc.size() - 16, 16, "\nsilent = false\n") == 0);
    // The next start runs it, quietly, and leaves it as it was.
    Outcome second = run_here(box, "echo two\n");
    EXPECT_EQ(second.code, 0);
    // Complaints carry the mark ***, so its absence shows that the rc file ran without one.
    EXPECT_FALSE(contains(second.out, "***")) << second.out;
    EXPECT_TRUE(contains(second.out, "two\n"));
    EXPECT_EQ(slurp(folder / "yarnworkrc.yws"), rc);
}

TEST(Startup, a_working_folder_rc_that_others_may_change_is_not_run) {
    Sandbox box;
    fs::path rc = box.work() / "yarnworkrc.yws";
    std::ofstream(rc) << "echo local rc ran\n";
    // Writable by the group, by others, and by both; each of them alone has to be enough for a
    // refusal.
    const mode_t modes[] = {0664, 0646, 0666};
    for (mode_t mode : modes) {
        chmod(rc.c_str(), mode);
        Outcome r = run_here(box, "echo typed\n");
        EXPECT_FALSE(contains(r.out, "local rc ran")) << std::oct << mode;
        EXPECT_TRUE(contains(r.out, " *** `yarnworkrc.yws' in the working folder is not owned by you "
                                    "or is writable by others, not read\n"))
            << r.out;
        // The refusal does not end the run: commands typed afterwards still work.
        EXPECT_TRUE(contains(r.out, "typed\n"));
    }
    // The same file with the write bits of group and others gone is run, so the refusals above
    // were due to the mode.
    chmod(rc.c_str(), 0644);
    Outcome r = run_here(box, "");
    EXPECT_TRUE(contains(r.out, "local rc ran\n")) << r.out;
}

TEST(Startup, the_scratch_folder_is_private_and_removed_at_exit) {
    Sandbox box;
    std::regex found("Found scratch directory >([^<]+)<");
    // The match points into the string that was searched, so that Outcome must still exist
    // whenever m is read.
    std::smatch m;
    // Debug 101 keeps temporary files, and with them the folder.
    Outcome kept = run_here(box, "", {"-par", "Debug", "101"});
    ASSERT_TRUE(std::regex_search(kept.out, m, found)) << kept.out;
    fs::path folder = m[1].str();
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    // This run left its folder behind on purpose, so the test has to remove it.
    fs::remove_all(folder);

    // Three ways to end: the end of input, a forced exit and a panic. Each has to remove the
    // folder.
    for (const char* input : {"", "exit force\n", "panic\n"}) {
        Outcome r = run_here(box, input, {"-par", "Debug", "1"});
        ASSERT_TRUE(std::regex_search(r.out, m, found)) << r.out;
        EXPECT_FALSE(fs::exists(m[1].str())) << "after " << input;
    }
}

TEST(Startup, the_system_opener_gets_one_argument_and_no_shell) {
    Sandbox box;
    fs::path bin = box.root / "bin";
    fs::create_directories(bin);
    fs::path log = box.root / "opened.txt";
    {
        // The inner block closes the script before it is run; Linux refuses to execute a file that
        // is still open for writing.
        std::ofstream opener(bin / "xdg-open");
        // Logs the number of arguments and the first one, so a line that begins with "1:" shows
        // that the word arrived whole. Appending lets several openers share the log.
        opener << "#!/bin/sh\nprintf '%s:%s\\n' \"$#\" \"$1\" >> '" << log.string() << "'\n";
    }
    chmod((bin / "xdg-open").c_str(), 0755);
    std::vector<std::string> env = base_env(box);
    env[1] = "PATH=" + bin.string() + ":/usr/bin:/bin";
    Outcome r = run(YW_BINARY, YW_BINARY, {}, env, box.work(),
                "www \"a;b c\"\nfile show -notes.txt\nwww demos: x.yws\nwww file:/tmp/p\n");
    EXPECT_EQ(r.code, 0);
    // The message shows the name as typed, while the opener gets ./-notes.txt, which it cannot
    // take for an option.
    EXPECT_TRUE(contains(r.out, "xdg-open \"-notes.txt\"\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "***")) << r.out;
    // The openers run detached; give them a moment to write.
    std::string opened;
    // Looks for four lines up to 100 times, 50 ms apart, so it gives up after about five seconds.
    for (int i = 0; i < 100; i++) {
        opened = slurp(log);
        if (std::count(opened.begin(), opened.end(), '\n') >= 4) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::vector<std::string> lines;
    std::istringstream in(opened);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Detached openers finish in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(lines.begin(), lines.end());
    // The blank and the semicolon of "a;b c" come through in one argument, a shell would have
    // split them. The demos: prefix turns into the demos folder of the home, and a file: address
    // passes unchanged.
    std::vector<std::string> expected = {"1:./-notes.txt", std::string("1:") + YW_SOURCE_HOME + "/demos/x.yws",
                                         "1:file:/tmp/p", "1:http://a;b c"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);

    // Without an opener on the PATH the failure is reported.
    env[1] = "PATH=" + (box.root / "empty").string();
    r = run(YW_BINARY, YW_BINARY, {}, env, box.work(), "file show notes.txt\n");
    EXPECT_TRUE(contains(r.out, " *** can't start `xdg-open': No such file or directory\n")) << r.out;
}

TEST(Startup, the_panic_file_dates_the_fatal_error_in_local_time_with_its_zone) {
    Sandbox box;
    std::vector<std::string> env = base_env(box);
    // POSIX counts these offsets as positive to the west, hence the minus sign for a zone in the
    // east.
    env.push_back("TZ=XYZ-3");   // a zone named XYZ, three hours east of UTC
    // Taken on both sides of the run, so the date in the file must lie between the two, whatever
    // the machine's speed.
    const time_t before = time(nullptr);
    // With duc set, the complaint about the unknown command becomes fatal.
    Outcome r = run(YW_BINARY, YW_BINARY, {}, env, box.work(), "duc = 1\nnosuchcommand\n");
    const time_t after = time(nullptr);
    // Eight bits of an exit status reach the parent: 1022 - 3 * 256 = 254.
    EXPECT_EQ(r.code, 1022 % 256);
    const std::string text = slurp(box.work() / "Yarnwork-panick-exit.txt");
    std::smatch m;
    const std::regex dated(R"(\nat [A-Z][a-z]{2} +(\d+) ([A-Z][a-z]{2}) (\d{4}) (\d\d):(\d\d):(\d\d) XYZ\n$)");
    ASSERT_TRUE(std::regex_search(text, m, dated)) << text;
    const std::string months = "JanFebMarAprMayJunJulAugSepOctNovDec";
    struct tm t = {};
    t.tm_mday = std::stoi(m[1].str());
    // Every month takes three letters, so the position divided by three is the month counted from
    // 0: "Apr" is found at 9 and gives 3.
    t.tm_mon = static_cast<int>(months.find(m[2].str()) / 3);
    // struct tm counts years from 1900.
    t.tm_year = std::stoi(m[3].str()) - 1900;
    t.tm_hour = std::stoi(m[4].str());
    t.tm_min = std::stoi(m[5].str());
    t.tm_sec = std::stoi(m[6].str());
    // The clock shown, read as UTC, is three hours ahead of the moment.
    const time_t shown = timegm(&t) - 3 * 3600;
    EXPECT_GE(shown, before) << text;
    EXPECT_LE(shown, after) << text;
}

namespace {

// The user the in-place save runs as when the tests run as root, for whom
// a folder's mode does not forbid a new file.
constexpr uid_t kUnprivileged = 65534;

void as_unprivileged() {
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups. Without root there is nothing to give up and the function does nothing.
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 ||
                           setuid(kUnprivileged) != 0))
        _exit(125);
}

// A full disk for every file of the run: no file may grow past 4096 bytes.
void limit_file_size_as_unprivileged() {
    // The user changes first; the signal setting and the limit that follow both stay in force
    // across execve.
    as_unprivileged();
    // By default this signal ends a process that writes past the limit. Ignored, it lets the write
    // fail with an error that the program can report.
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
}

}  // namespace

// A folder that takes no new file (mode 0555) around files that may be
// written: a save has to write them in place. On a full disk it must leave
// the old bytes whole and say that nothing was saved; with room it writes
// exactly what a save elsewhere writes.
TEST(Startup, a_save_in_place_on_a_full_disk_keeps_the_old_file) {
    Sandbox box;
    const fs::path locked = box.work() / "locked";
    fs::create_directories(locked);
    const std::vector<std::string> names = {"victim.txt", "surface.4ds"};
    std::string old_text;
    // Comes to 10 * 15 + 90 * 16 = 1590 bytes, well under the limit of 4096, so the old text
    // itself would still fit.
    for (int i = 0; i < 100; ++i) old_text += "the old text " + std::to_string(i) + "\n";
    for (const std::string& name : names) {
        std::ofstream(locked / name, std::ios::binary) << old_text;
        chmod((locked / name).c_str(), 0644);
    }
    if (geteuid() == 0) {
        // mkdtemp makes the folder with mode 0700, so without this the unprivileged user could not
        // get to anything inside it.
        chmod(box.root.c_str(), 0755);
        for (const fs::path& p : {box.home(), box.work(), locked, locked / names[0], locked / names[1]})
            if (chown(p.c_str(), kUnprivileged, kUnprivileged) != 0) GTEST_SKIP() << "cannot give the folders away";
    }
    // Done last, since the two files had to be created in the folder first. They stay writable
    // themselves, which leaves writing in place as the way to save.
    chmod(locked.c_str(), 0555);
    const std::string lines = "unknot 600\nsave locked/victim.txt txt\nspin\nssave locked/surface.4ds\n";
    // The first start makes the preferences folder, with room to do so.
    if (run(YW_BINARY, YW_BINARY, {}, base_env(box), box.work(), "", as_unprivileged).code == 125)
        GTEST_SKIP() << "cannot run as another user";

    // Same commands as the run with room below, but under the limit.
    Outcome full = run(YW_BINARY, YW_BINARY, {}, base_env(box), box.work(), lines,
                       limit_file_size_as_unprivileged);
    for (const std::string& name : names) {
        EXPECT_TRUE(contains(full.out, " *** error writing file `locked/" + name + "', nothing saved\n")) << full.out;
        // The message alone is not enough: the old bytes must still be there, with nothing cut off
        // or overwritten.
        EXPECT_EQ(slurp(locked / name), old_text) << name;
    }

    Outcome room = run(YW_BINARY, YW_BINARY, {}, base_env(box), box.work(),
                       lines + "save plain.txt txt\nssave plain.4ds\n", as_unprivileged);
    EXPECT_FALSE(contains(room.out, "error writing")) << room.out;
    for (const std::string& name : names) {
        // Takes the ending from the name, so victim.txt is compared with plain.txt and surface.4ds
        // with plain.4ds.
        const std::string written = slurp(box.work() / ("plain" + name.substr(name.find('.'))));
        // Shows that the limited run really had too little room: a result of 4096 bytes or fewer
        // would have fitted, and that part of the test would prove nothing.
        EXPECT_GT(written.size(), 4096u) << name;
        EXPECT_EQ(slurp(locked / name), written) << name;
    }
    // Without write permission on the folder, an ordinary user could not delete the files in it,
    // and the Sandbox would fail to clean up.
    chmod(locked.c_str(), 0755);
}

// The environment of a run with graphics on SERVER.
std::vector<std::string> graphics_env(const Sandbox& box, const xtest::XServer& server) {
    // Starts from the plain environment, so these runs keep their preferences in the Sandbox home
    // as well.
    std::vector<std::string> env = base_env(box);
    env.push_back("DISPLAY=" + server.display());
    env.push_back("ASAN_OPTIONS=detect_leaks=0");   // Mesa's allocations outlive the run
    return env;
}

TEST(Startup, the_sorvane_preferences_survive_an_exit_and_a_restart) {
    if (!xtest::tool_exists("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    xtest::XServer server;
    ASSERT_TRUE(server.start());
    Sandbox box;
    const std::vector<std::string> env = graphics_env(box, server);
    // run puts -nographics first, so -dographics has to come after it to bring the graphics back.
    const std::vector<std::string> args = {"-dographics", "-stdin", "-nomonitor", "-nopanel"};
    Outcome r = run(YW_BINARY, YW_BINARY, args, env, box.work(),
                    "guipref Sorvane ZOO 7 2\nguipref sorvane t 0.3 0.6\nguipref Sorvane 3d 2\n");
    EXPECT_EQ(r.code, 0);
    // The saved form is the full one: ZOO becomes zoo, t becomes tube, 3d becomes 3drpath, and 0.3
    // is written with six decimals.
    const std::string lines =
        "guipref Sorvane zoo 7 2\nguipref Sorvane tube 0.300000 0.600000\nguipref Sorvane 3drpath 2\n";
    const std::string first = slurp(box.home() / ".Yarnwork" / "guipref.yws");
    // Compares the beginning alone, as further preferences may follow these three lines.
    EXPECT_EQ(first.substr(0, lines.size()), lines) << first;
    // The next run reads them back (from the preferences folder, as start-up
    // does once the main loop runs) and, changing nothing, writes them again.
    r = run(YW_BINARY, YW_BINARY, args, env, box.work(), "<&guipref.yws\n");
    EXPECT_EQ(r.code, 0);
    // Here the whole file has to match, so reading the preferences and writing them again loses
    // and adds nothing.
    EXPECT_EQ(slurp(box.home() / ".Yarnwork" / "guipref.yws"), first);
}

TEST(Startup, interface_preferences_are_saved_at_an_orderly_exit_with_graphics) {
    if (!xtest::tool_exists("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    xtest::XServer server;
    ASSERT_TRUE(server.start());
    Sandbox box;
    const std::vector<std::string> env = graphics_env(box, server);
    Outcome r = run(YW_BINARY, YW_BINARY, {"-dographics", "-stdin", "-nomonitor", "-nopanel"}, env,
                    box.work(), "guipref zoo 3\nguipref edit 4 5\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(slurp(box.home() / ".Yarnwork" / "guipref.yws"),
              "guipref zoo 3\nguipref edit 4 5\n");
    // Without graphics nothing is written.
    fs::remove(box.home() / ".Yarnwork" / "guipref.yws");
    run_here(box, "guipref zoo 1\n");
    EXPECT_FALSE(fs::exists(box.home() / ".Yarnwork" / "guipref.yws"));
}

// A display that does not exist ends the run as GLUT ends it, after a line
// that says how to go on without one.
TEST(Startup, a_missing_display_says_to_start_without_graphics) {
    Sandbox box;
    std::vector<std::string> env = base_env(box);
    env.push_back("DISPLAY=:987");
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    Outcome r = run(YW_BINARY, YW_BINARY, {"-dographics"}, env, box.work(), "");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(contains(r.err, "no display: start with -nographics\n")) << r.err;
    // The hint has to come before GLUT's own message, because GLUT ends the program once it has
    // reported the failure.
    EXPECT_LT(r.err.find("no display: start"), r.err.find("failed to open display")) << r.err;
}
