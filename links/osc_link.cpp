#include "links/osc_link.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/home.h"
#include "core/messages.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/util/strings.h"
#include "core/version.h"
#include "core/values.h"
#include "core/view_hooks.h"
#include "links/link_lines.h"

OscState osc_state;

namespace {

constexpr size_t kLineLimit = 333;
constexpr long kShortReport = 11111;
constexpr int kLeastPort = 2048;
constexpr int kLastPort = 65535;

bool is_executable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

void close_pipe(OSCManager* m) {
    if (m->pipe >= 0) close(m->pipe);
    m->pipe = -1;
    m->partial.clear();
}

// The main loop's look at the helper's output: everything that is there,
// without waiting for more.
void poll_osc() {
    OSCManager* m = osc_state.manager;
    if (!m || m->pipe < 0) return;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(m->pipe, buffer, sizeof buffer);
        if (n > 0) {
            osc_take_output(buffer, static_cast<size_t>(n));
            if (!osc_state.manager || m->pipe < 0) return;   // a line stopped the helper
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // The helper's output has ended: its last line needs no line feed.
        std::string rest = m->partial;
        close_pipe(m);
        remove_main_loop_poll(poll_osc);
        rest = str_trim(rest, kWhitespace);
        if (!rest.empty()) osc_run_line(rest);
        return;
    }
}

// Ends this link's own helper, and no other process: SIGTERM to its pid,
// then wait for it (a helper that ignores the signal is killed).
bool stop_helper() {
    OSCManager* m = osc_state.manager;
    if (!m || m->task <= 0) return false;
    const pid_t pid = m->task;
    kill(pid, SIGTERM);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 2000 && !ended; waited += 10) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD)) ended = true;
        else usleep(10000);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    m->task = -1;
    close_pipe(m);
    remove_main_loop_poll(poll_osc);
    printf("terminated OSC helper `%s' (pid %d)\n", m->pathToDumpOSC.c_str(), static_cast<int>(pid));
    fflush(stdout);
    return true;
}

bool start_task() {
    OSCManager* m = osc_state.manager;
    const std::string path = m->pathToDumpOSC;
    const std::string port = std::to_string(m->OSCPort);
    int out[2], report[2];
    if (pipe2(out, O_CLOEXEC) != 0) return false;
    if (pipe2(report, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return false;
    }
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        // The helper never reads our input, and it ends with the program.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        dup2(out[1], STDOUT_FILENO);
        int null_fd = open("/dev/null", O_RDONLY);
        if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
        const char* argv[] = {path.c_str(), port.c_str(), nullptr};
        execv(argv[0], const_cast<char* const*>(argv));
        int error = errno;
        ssize_t ignored = write(report[1], &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    close(out[1]);
    close(report[1]);
    int error = 0;
    ssize_t n = child < 0 ? 0 : -1;
    if (child < 0) error = errno;
    else do n = read(report[0], &error, sizeof error);
        while (n < 0 && errno == EINTR);
    close(report[0]);
    if (child < 0 || n > 0) {
        syslog(LOG_WARNING, "couldn't launch OSC helper %s: %s", path.c_str(), strerror(error));
        if (child > 0) waitpid(child, nullptr, 0);
        close(out[0]);
        return false;
    }
    m->task = child;
    m->pipe = out[0];
    m->partial.clear();
    fcntl(m->pipe, F_SETFL, fcntl(m->pipe, F_GETFL) | O_NONBLOCK);
    add_main_loop_poll(poll_osc);
    return true;
}

// True while some socket holds the UDP port on 127.0.0.1: a probe socket
// can't bind it then.
bool port_is_taken(int port) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool taken = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 && errno == EADDRINUSE;
    close(fd);
    return taken;
}

// Waits until the helper has bound its port, so that "listening" is only
// said once messages sent to the port reach it. A helper that ends first
// (its port was taken by another program) is a failed start.
bool wait_until_listening(int port) {
    OSCManager* m = osc_state.manager;
    for (int waited = 0; waited < 3000; waited += 5) {
        int status = 0;
        if (waitpid(m->task, &status, WNOHANG) == m->task) {
            m->task = -1;
            close_pipe(m);
            remove_main_loop_poll(poll_osc);
            return false;
        }
        if (port_is_taken(port)) return true;
        usleep(5000);
    }
    return true;   // a slow start: the helper is still running
}

bool start_on_port(int port) {
    stop_helper();
    osc_state.manager->OSCPort = port;
    printf("startOSCOnPort: %d\n", port);
    fflush(stdout);
    if (port_is_taken(port)) {
        message_printf("UDP port %d of 127.0.0.1 is in use by another program\n", port);
        return false;
    }
    return start_task() && wait_until_listening(port);
}

}  // namespace

std::string default_dumposc_path() {
    char arch[32] = {};
    get_arch_name(arch, sizeof arch);
    const std::string name = std::string("dumpOSC-") + arch;
    const std::string installed = resource_folder() + "/" + platform_name() + "/" + name;
    if (is_executable(installed)) return installed;
#ifdef YW_HELPER_DIR
    // A program run from its build tree: the helper built beside it.
    const std::string built = std::string(YW_HELPER_DIR) + "/" + name;
    if (is_executable(built)) return built;
#endif
    return installed;
}

void osc_run_line(const std::string& line) {
    OscState& s = osc_state;
    if (line.size() <= 2) {
        if (++s.short_count % kShortReport == 0) message_printf("short kount is %ld\n", s.short_count);
        return;
    }
    s.line = line.substr(0, kLineLimit);
    message_printf("`%s'\n", s.line.c_str());
    run_linked_line(s.line);
}

void osc_take_output(const char* data, size_t size) {
    OSCManager* m = osc_state.manager;
    if (!m) return;
    m->partial.append(data, size);
    for (size_t nl; m == osc_state.manager && (nl = m->partial.find('\n')) != std::string::npos;) {
        std::string line = str_trim(m->partial.substr(0, nl), kWhitespace);
        m->partial.erase(0, nl + 1);
        osc_run_line(line);
    }
}

void osc_stop() {
    if (osc_state.running && osc_state.manager) stop_helper();
}

static void osc_command(COMMAND_ARGS) {
    OscState& s = osc_state;
    if (!graphics_enabled()) return;
    if (!s.manager) {
        s.manager = new OSCManager;   // lives as long as the program
        s.manager->pathToDumpOSC = default_dumposc_path();
        printf("%s\n", s.manager->pathToDumpOSC.c_str());
        fflush(stdout);
    }
    const char* word = nargs >= 1 ? words[1] : "";
    if (abbrev_match(word, "start")) {
        if (shutdown_state.secure) {
            complain("!starting the OSC helper is disabled in secure mode");
            return;
        }
        if (!start_on_port(s.port)) {
            complain("!couldn't start OSC listener, try\n     osc path /PATH/TO/dumpOSC");
            message_printf("current path is `%s'\n", s.manager->pathToDumpOSC.c_str());
            return;
        }
        message_printf("listening for OSC messages on port %d\n", s.port);
        s.running = true;
    } else if (abbrev_match(word, "stop")) {
        stop_helper();
        s.running = false;
    } else if (abbrev_match(word, "path")) {
        if (nargs == 2) s.manager->pathToDumpOSC = words[2];
    } else if (abbrev_match(word, "port")) {
        if (nargs == 2) {
            if (ivals[1] < kLeastPort || ivals[1] > kLastPort) {
                complainf_int("!bad value of %d for OSC port", ivals[1]);
                return;
            }
            s.port = ivals[1];
        }
        message_printf("OSC port is %d\n", s.port);
    } else {
        complainf("!unknown option `%s'", word);
    }
}

void register_osc_command() {
    // `start` runs the helper, `path` chooses what it is.
    register_command("osc", osc_command, kEffectRunsPrograms);
}
