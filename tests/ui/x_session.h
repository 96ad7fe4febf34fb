// A private X server for the window tests: Xvfb on a display number it
// picks itself, the program started on it, and the X tools that look at the
// screen (xwininfo, xdotool, ImageMagick's import).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xtest {

inline bool tool_exists(const char* name) {
    std::string path = getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin";
    std::stringstream dirs(path);
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (access((dir + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

inline void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls `done` every 100 ms until it holds or `timeout_ms` has passed; the
// program draws and moves its windows in its own time, later on a loaded
// machine. Returns whether it held.
template <class Done>
bool wait_until(Done done, int timeout_ms = 10000) {
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        if (done()) return true;
        pause_ms(100);
    }
    return done();
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a shell command and returns its standard output.
inline std::string shell(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

class XServer {
public:
    // Starts Xvfb with a 1600x1000 screen, large enough that no layout script
    // of the installation moves the windows.
    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd_text = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd_text, "-screen", "0",
                                          "1600x1000x24", "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // The server holds none of the test's output: were the test to die
        // before stopping it, ctest would otherwise wait on the open pipe.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            close(fds[0]);
            return false;
        }
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display_ = ":" + number;
        return true;
    }
    ~XServer() { stop(); }
    // Ends the server, as when a display goes away under its clients.
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    const std::string& display() const { return display_; }
    std::string x(const std::string& command) const {
        return shell("DISPLAY=" + display_ + " " + command + " 2>/dev/null");
    }
    // Waits until a window of that exact name is mapped.
    bool wait_for_window(const std::string& name, int timeout_ms = 10000) const {
        for (int waited = 0; waited < timeout_ms; waited += 100) {
            if (!x("xdotool search --onlyvisible --name '^" + name + "$'").empty()) return true;
            pause_ms(100);
        }
        return false;
    }
    struct Geometry {
        int x = -1, y = -1, width = -1, height = -1;
    };
    Geometry geometry(const std::string& name) const {
        Geometry g;
        std::stringstream info(x("xwininfo -name '" + name + "'"));
        std::string line;
        auto value = [](const std::string& l) { return std::atoi(l.substr(l.find(':') + 1).c_str()); };
        while (std::getline(info, line)) {
            if (line.find("Absolute upper-left X:") != std::string::npos) g.x = value(line);
            if (line.find("Absolute upper-left Y:") != std::string::npos) g.y = value(line);
            if (line.find("  Width:") != std::string::npos) g.width = value(line);
            if (line.find("  Height:") != std::string::npos) g.height = value(line);
        }
        return g;
    }
    // The names among `names` of the top-level windows, from the top of the
    // stack down, as xwininfo lists the children of the root window.
    std::vector<std::string> stacking(const std::vector<std::string>& names) const {
        std::vector<std::string> order;
        std::stringstream info(x("xwininfo -root -children"));
        std::string line;
        while (std::getline(info, line)) {
            size_t open = line.find('"'), close = line.find('"', open + 1);
            if (open == std::string::npos || close == std::string::npos) continue;
            std::string name = line.substr(open + 1, close - open - 1);
            for (const std::string& n : names)
                if (n == name) order.push_back(name);
        }
        return order;
    }
    // Takes a screenshot of the whole screen into `path`.
    void screenshot(const std::string& path) const { x("import -window root " + path); }
    // The colour of one screenshot pixel as "#RRGGBB".
    static std::string pixel(const std::string& path, int px, int py) {
        std::string text = shell("convert " + path + " -crop 1x1+" + std::to_string(px) + "+" +
                                 std::to_string(py) + " -depth 8 txt:- 2>/dev/null");
        size_t hash = text.find("  #");   // past the header line, which holds a '#' too
        return hash == std::string::npos ? "" : text.substr(hash + 2, 7);
    }
    // Every distinct colour inside a rectangle of a screenshot.
    static std::string colours_in(const std::string& path, int px, int py, int w, int h) {
        return shell("convert " + path + " -crop " + std::to_string(w) + "x" + std::to_string(h) +
                     "+" + std::to_string(px) + "+" + std::to_string(py) +
                     " -depth 8 -unique-colors txt:- 2>/dev/null");
    }

    // How many pixels of each colour ("#RRGGBB") a rectangle of a screenshot holds.
    static std::map<std::string, int> colour_counts(const std::string& path, int px, int py, int w,
                                                    int h) {
        std::map<std::string, int> counts;
        std::stringstream lines(shell("convert " + path + " -crop " + std::to_string(w) + "x" +
                                      std::to_string(h) + "+" + std::to_string(px) + "+" +
                                      std::to_string(py) +
                                      " -depth 8 -format %c histogram:info:- 2>/dev/null"));
        std::string line;
        while (std::getline(lines, line)) {
            size_t hash = line.find(" #");
            if (hash != std::string::npos)
                counts[line.substr(hash + 1, 7)] += std::atoi(line.c_str());
        }
        return counts;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The program on the test's X server, in a scratch folder of its own, with
// its standard input from a pipe and its output in files.
class Program {
public:
    explicit Program(const XServer& server) : server_(server) {
        char pattern[] = "/tmp/yw-window-test-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        shell("rm -rf '" + folder_ + "'");
    }
    void write_file(const std::string& name, const std::string& text) const {
        std::ofstream(folder_ + "/" + name) << text;
    }
    bool start(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::vector<std::string> all = {YW_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Mesa keeps allocations until exit and unloads its driver before the
        // leak check runs, so its leaks cannot be told from ours by any
        // suppression: runs with windows check no leaks (the headless runs do).
        const char* asan = getenv("ASAN_OPTIONS");
        std::vector<std::string> env_text = {
            "DISPLAY=" + server_.display(), "HOME=" + folder_, "YARNWORK_HOME=" YW_SOURCE_HOME,
            std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0"};
        for (char** e = environ; *e; e++) {
            std::string v = *e;
            if (v.rfind("DISPLAY=", 0) && v.rfind("HOME=", 0) && v.rfind("YARNWORK_HOME=", 0) &&
                v.rfind("ASAN_OPTIONS=", 0))
                env_text.push_back(v);
        }
        std::vector<char*> envp;
        for (auto& v : env_text) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, (folder_ + "/stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ + "/stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
        int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input_ = fds[1];
        return rc == 0;
    }
    void send(const std::string& text) const {
        if (input_ >= 0 && write(input_, text.data(), text.size()) < 0) return;
    }
    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // Sends a signal to the running program, as Ctrl-C in its terminal would.
    void signal(int number) const {
        if (pid_ > 0) kill(pid_, number);
    }
    // The exit status, or -1 when the program has not ended within the time.
    int wait_exit(int timeout_ms = 15000) {
        for (int waited = 0; waited < timeout_ms; waited += 50) {
            int status;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause_ms(50);
        }
        return -1;
    }
    std::string output() const { return read_file(folder_ + "/stdout.txt"); }
    std::string errors() const { return read_file(folder_ + "/stderr.txt"); }
    std::string log() const { return read_file(folder_ + "/YWput.log"); }
    const std::string& folder() const { return folder_; }

private:
    const XServer& server_;
    std::string folder_;
    pid_t pid_ = -1;
    int input_ = -1;
};

// The titles of the program's windows.
inline constexpr char kView[] = "Yarnwork Arena";
inline constexpr char kPanel[] = "Yarnwork Control Panel";
inline constexpr char kCommand[] = "Yarnwork Command Window";

// On the 1600x1000 screen the panel is a 428x825 window at (914, 15) with a
// reference width of 429 pixels for 160 units: the screen pixel of a point
// in panel units.
inline int screen_x(double ux) { return static_cast<int>(914 + ux * 429.0 / 160.0 + 0.5); }
inline int screen_y(double uy) { return static_cast<int>(15 + 825 - uy * 429.0 / 160.0 + 0.5); }

// Types a line into the command window, presses Return and gives the
// program a moment to run it.
inline void type_command_line(const XServer& server, const std::string& line) {
    server.x("xdotool search --onlyvisible --name '^" + std::string(kCommand) + "$' windowfocus --sync");
    server.x("xdotool type --delay 15 '" + line + "'");
    server.x("xdotool key Return");
    pause_ms(150);
}

// Types a line into the command window and waits until the program has run
// it: a marker line typed after it makes the file `marker` in the program's
// folder. False when the marker did not come.
inline bool type_command_line_and_wait(const XServer& server, const Program& yw,
                                       const std::string& line, const std::string& marker) {
    type_command_line(server, line);
    type_command_line(server, "echo done > " + marker);
    return wait_until([&] { return !read_file(yw.folder() + "/" + marker).empty(); }, 20000);
}

// Takes screenshots into `path` until two in a row are the same picture, so
// that the frames posted by the last lines have all been drawn.
inline void steady_screenshot(const XServer& server, const std::string& path) {
    std::string last;
    for (int tries = 0; tries < 40; ++tries) {
        server.screenshot(path);
        std::string now = shell("convert " + path + " -depth 8 rgb:- 2>/dev/null | md5sum");
        if (!now.empty() && now == last) return;
        last = now;
        pause_ms(250);
    }
}

// A test with a private X server of its own, skipped where Xvfb or xdotool
// is missing.
class SessionTest : public testing::Test {
protected:
    void SetUp() override {
        if (!tool_exists("Xvfb") || !tool_exists("xdotool"))
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        ASSERT_TRUE(server.start());
    }
    // Gives a window of the program the keyboard focus, as a click into it would.
    void focus(const char* name) {
        server.x("xdotool search --onlyvisible --name '^" + std::string(name) +
                 "$' windowfocus --sync");
    }
    void type(const std::string& text) { server.x("xdotool type --delay 20 '" + text + "'"); }
    void key(const std::string& names) { server.x("xdotool key --delay 50 " + names); }
    // Types LINE into the command window and waits until the program has
    // run it, each line with a marker file of its own.
    void run_typed(const Program& yw, const std::string& line) {
        const std::string marker = "done" + std::to_string(++typed_lines_) + ".txt";
        EXPECT_TRUE(type_command_line_and_wait(server, yw, line, marker)) << line;
    }
    // Starts the program with its windows and a log (its output goes to
    // YWput.log; lines come through the command window) and waits until
    // the view and command windows are up.
    bool start_logged(Program& yw) {
        return yw.start({"-log"}) && server.wait_for_window(kView) && server.wait_for_window(kCommand);
    }
    // Runs the lines from a script typed into the command window (quicker
    // than typing them) and waits until they have run: a marker line after
    // them writes a file.
    void run_script(const Program& yw, const std::string& lines) {
        const std::string n = std::to_string(++typed_lines_);
        const std::string marker = "done" + n + ".txt";
        yw.write_file("l" + n + ".yws", lines + "\necho done > " + marker + "\n");
        type_command_line(server, "<l" + n + ".yws");
        EXPECT_TRUE(wait_until([&] { return !read_file(yw.folder() + "/" + marker).empty(); }, 20000)) << lines;
    }
    int typed_lines_ = 0;
    XServer server;
};

// A rectangle of the screen.
struct Box {
    int x, y, w, h;
};

// The pop-up menu windows on show, as boxes of the screen, shortest first.
inline std::vector<Box> menu_windows(const XServer& server) {
    std::vector<Box> boxes;
    std::stringstream ids(server.x("xdotool search --onlyvisible --name '^freeglut menu$'"));
    std::string id;
    while (std::getline(ids, id)) {
        std::stringstream info(server.x("xwininfo -id " + id));
        std::string line;
        Box b{};
        auto value = [](const std::string& l) { return std::atoi(l.substr(l.find(':') + 1).c_str()); };
        while (std::getline(info, line)) {
            if (line.find("Absolute upper-left X:") != std::string::npos) b.x = value(line);
            if (line.find("Absolute upper-left Y:") != std::string::npos) b.y = value(line);
            if (line.find("  Width:") != std::string::npos) b.w = value(line);
            if (line.find("  Height:") != std::string::npos) b.h = value(line);
        }
        boxes.push_back(b);
    }
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.h < b.h; });
    return boxes;
}

// The centre of entry K of a menu window: 25 pixels an entry below a border of 2.
inline int menu_entry_y(const Box& menu, int k) { return menu.y + 2 + 25 * k + 12; }

// The rows of the box in a screenshot whose mean colour has every channel
// below LEVEL (0 to 255): rows left black or not painted at all.
inline int dark_rows(const std::string& shot, const Box& b, int level) {
    std::stringstream lines(shell("convert " + shot + " -crop " + std::to_string(b.w) + "x" +
                                  std::to_string(b.h) + "+" + std::to_string(b.x) + "+" +
                                  std::to_string(b.y) + " +repage -scale 1x" + std::to_string(b.h) +
                                  "! -depth 8 txt:- 2>/dev/null"));
    std::string line;
    int dark = 0;
    while (std::getline(lines, line)) {
        int x, y, r, g, bl;
        if (std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d", &x, &y, &r, &g, &bl) == 5 && r < level &&
            g < level && bl < level)
            ++dark;
    }
    return dark;
}

// What the view window shows where nothing is drawn.
inline constexpr char kViewBackground[] = "#444444";

// One command line with a window and what it prints.
struct LineCase {
    const char* line;
    const char* expected;
};

// Runs the lines in one program with a view window and standard input
// (-stdin), and returns what it printed between the banner and the farewell
// beside what the cases expect, prompts included.
template <size_t N>
std::pair<std::string, std::string> run_line_cases(Program& yw, const LineCase (&cases)[N]) {
    std::string expected;
    if (!yw.start({"-stdin", "-nomonitor", "-nopanel"})) {
        ADD_FAILURE() << "the program did not start";
        return {"", ""};
    }
    for (const LineCase& c : cases) {
        yw.send(std::string(c.line) + "\n");
        expected += std::string("Yarnwork> ") + c.expected;
    }
    yw.close_input();
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    std::string out = yw.output();
    out = out.substr(0, out.find("Yarnwork> \n\nExiting"));
    out = out.substr(std::min(out.find("Yarnwork> "), out.size()));   // past the banner
    return {out, expected};
}

// Sends the lines to a program with a view window whose corner is at
// (view_x, view_y) and waits until they have run and the view shows the
// frame they drew: the program reports a marker after them, and a drawn
// view has the background colour in its corner. Returns the screenshot.
inline std::string draw_frame(const XServer& server, const Program& yw, int view_x, int view_y,
                              const std::string& lines, const std::string& name,
                              const std::string& background = "#444444") {
    const std::string marker = "frame " + name + " drawn";
    yw.send(lines + "; echo " + marker + "\n");
    const std::string shot = yw.folder() + "/" + name + ".png";
    const bool done = wait_until([&] {
        if (yw.output().find(marker) == std::string::npos) return false;
        pause_ms(300);
        server.screenshot(shot);
        return XServer::pixel(shot, view_x + 2, view_y + 2) == background;
    });
    EXPECT_TRUE(done) << lines;
    return shot;
}

// Pixels of one exact colour ("#RRGGBB") in the box of a screenshot.
inline long pixels_of(const std::string& shot, const Box& b, const char* colour) {
    const auto counts = XServer::colour_counts(shot, b.x, b.y, b.w, b.h);
    const auto it = counts.find(colour);
    return it == counts.end() ? 0 : it->second;
}

// Pixels of the box in a screenshot other than the colour ("#RRGGBB").
inline long pixels_other_than(const std::string& shot, const Box& b, const char* colour) {
    long other = 0;
    for (const auto& [c, n] : XServer::colour_counts(shot, b.x, b.y, b.w, b.h))
        if (c != colour) other += n;
    return other;
}

// Starts the program with a view window and standard input (-stdin) and
// finds where the view window is; false when it did not come up.
inline bool start_with_view(const XServer& server, Program& yw, Box* view) {
    if (!yw.start({"-stdin", "-nomonitor", "-nopanel"}) || !server.wait_for_window(kView))
        return false;
    auto g = server.geometry(kView);
    *view = {g.x, g.y, g.width, g.height};
    return view->w > 100;
}

// A test of what the view window shows: the program with a view window and
// standard input, and frames it draws caught in screenshots.
class ViewSessionTest : public SessionTest {
protected:
    void start(Program& yw) { ASSERT_TRUE(start_with_view(server, yw, &view)); }
    std::string draw(Program& yw, const std::string& lines, const std::string& name) {
        return draw_frame(server, yw, view.x, view.y, lines, name, kViewBackground);
    }
    Box view{};
};

// Compares line by line, so that a failure names the command.
inline void expect_same_lines(const std::string& out, const std::string& expected) {
    std::stringstream got(out), want(expected);
    std::string got_line, want_line;
    while (std::getline(want, want_line)) {
        std::getline(got, got_line);
        EXPECT_EQ(got_line, want_line);
    }
}

}  // namespace xtest
