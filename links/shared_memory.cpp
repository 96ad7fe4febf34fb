/*
 * Splits the program into two processes that share one memory block. The parent relays standard
 * input into it, and the child polls it and carries on as the graphical program. A line starting
 * with a slot mark becomes a command in that slot, while other lines set one of twelve parameter
 * doubles. Quit requests and pings are doubles that match codes drawn before the fork. Accesses go
 * under one semaphore, which is released before commands run or answers are spoken. The pipe loop
 * is separate and runs standard input's lines in a single process.
 */
#include "links/shared_memory.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/executor.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/shutdown.h"
#include "core/timers.h"
#include "core/util/random.h"
#include "core/values.h"
#include "render/scene.h"
#include "ui/mouse.h"

ShmState shm_state;

namespace {

constexpr double kRedrawInterval = 0.033333;   // seconds between redraws of the pipe loop
constexpr int kPipeLineLimit = 119;

// Holds the semaphore for one access to the block; without one (the block
// of a test) there is nothing to hold.
class BlockLock {
public:
    // A signal can interrupt the wait, in which case it starts again. The semaphore has a single
    // unit, so code that already holds a lock must not call a function that takes one, such as
    // shm_double: it would wait for itself forever.
    BlockLock() {
        if (!shm_state.semaphore) return;
        while (sem_wait(shm_state.semaphore) != 0 && errno == EINTR) {
        }
        held_ = true;
    }
    ~BlockLock() { release(); }
    // May be called early and again by the destructor; `held_` makes sure the semaphore is posted
    // once.
    void release() {
        if (held_) sem_post(shm_state.semaphore);
        held_ = false;
    }

private:
    bool held_ = false;
};

// The index counts doubles, so 11 lies at byte 88. Neither this nor write_double locks, so the
// caller does.
double read_double(int index) {
    double value;
    memcpy(&value, shm_state.block + 8 * index, sizeof value);
    return value;
}

void write_double(int index, double value) { memcpy(shm_state.block + 8 * index, &value, sizeof value); }

// Copies TEXT into a slot, cut to the slot's size and zero-terminated.
void write_slot(int slot, const std::string& text) {
    // An older text still waiting in the slot is overwritten, so of two lines sent to one slot
    // between polls the later one counts.
    unsigned char* at = shm_state.block + kShmSlotOffset[slot];
    const size_t n = std::min(text.size(), static_cast<size_t>(kShmSlotSize[slot] - 1));
    memcpy(at, text.data(), n);
    at[n] = 0;
}

// The text of a slot after its first byte, cut to the child's buffer.
void copy_slot(int slot, char* out) {
    // Starting one byte in skips the `/`, which shm_poll has already set to 0 by then.
    const unsigned char* at = shm_state.block + kShmSlotOffset[slot] + 1;
    const size_t limit = std::min(kShmSlotSize[slot] - 1, kShmBufferSize - 1);
    size_t n = 0;
    while (n < limit && at[n]) n++;
    memcpy(out, at, n);
    out[n] = 0;
}

void speak(const char* voice, const char* text) {
    if (shm_state.speak) shm_state.speak(voice, text);
}

// The relay's checks, with the semaphore held: the child's quit request and
// its ping. The lock is released before the answer is spoken.
bool relay_checks(BlockLock& lock) {
    ShmState& s = shm_state;
    bool stop = false;
    // An exact comparison is right here, since both sides copied the same double before the fork
    // and store it bit for bit.
    if (read_double(kShmQuitDouble) == s.quit_code) {
        s.peer_asked_quit = true;
        stop = true;
    }
    const bool pinged = read_double(kShmChildPingDouble) == s.status_code;
    // Clearing the ping makes sure it is answered once.
    if (pinged) write_double(kShmChildPingDouble, 0);
    lock.release();
    if (pinged) speak("Trinoids", "this is parent Yarnwork");
    return stop;
}

// A line that ends before the number gives 0 rather than a read past its end.
double number_at(const std::string& line, size_t at) {
    return at < line.size() ? strtod(line.c_str() + at, nullptr) : 0.0;
}

// The parent's whole remaining life. It looks at the block just after a line has come in, so a
// quit request from the child is noticed with the next line or at the end of the input.
[[noreturn]] void run_relay() {
    message_out("parent Yarnwork (without graphics) reporting...\n");
    fflush(stdout);
    char* buffer = nullptr;
    size_t capacity = 0;
    for (;;) {
        const ssize_t n = getline(&buffer, &capacity, stdin);
        // The end of the input ends the relay as "/quit" would, so that the
        // child is told and a stale line is never relayed twice.
        std::string line = n < 0 ? std::string("/quit") : std::string(buffer, static_cast<size_t>(n));
        if (shm_relay_line(line)) break;
    }
    free(buffer);
    shm_close(false);
    fflush(stdout);
    exit(kShmParentExit);
}

}  // namespace

double shm_double(int index) {
    BlockLock lock;
    return read_double(index);
}

void shm_set_double(int index, double value) {
    BlockLock lock;
    write_double(index, value);
}

std::string shm_slot_text(int slot) {
    BlockLock lock;
    const unsigned char* at = shm_state.block + kShmSlotOffset[slot];
    // The slot's size bounds the scan in case no zero is found.
    size_t n = 0;
    while (n < static_cast<size_t>(kShmSlotSize[slot]) && at[n]) n++;
    return std::string(reinterpret_cast<const char*>(at), n);
}

// Handles one line for the parent and returns true when the relay should end, either by `/quit` or
// because the child asked for it.
bool shm_relay_line(std::string line) {
    ShmState& s = shm_state;
    // Only the line's own end goes: a carriage return and a line feed.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.size() > static_cast<size_t>(kShmLineLimit)) {
        fprintf(stderr, "parent Yarnwork: line of %zu characters cut to %d\n", line.size(), kShmLineLimit);
        line.resize(kShmLineLimit);
    }
    const char* mark = line.empty() ? nullptr : strchr(kShmSlotMarks, line[0]);
    // strchr also finds the zero that ends the marks, so a line beginning with a zero byte yields
    // a mark that points at it; testing *mark rules that out.
    if (mark && *mark) {
        const int slot = static_cast<int>(mark - kShmSlotMarks);
        // Whatever mark chose the slot, its text begins with `/`, which tells shm_poll that the
        // slot is full. The test for `/quit` comes afterwards, so `quit` behind any mark ends the
        // relay.
        line[0] = '/';
        const bool quit = line == "/quit";
        BlockLock lock;
        write_slot(slot, line);
        // The checks stand first in the expression so that they also run for a quit line.
        return relay_checks(lock) || quit;
    }
    if (line == "?") {
        BlockLock lock;
        write_double(kShmParentPingDouble, s.status_code);
        write_double(s.current_double, s.current_value);
        return relay_checks(lock);
    }
    if (line.compare(0, 3, "par") == 0 && line.size() > 3 && isdigit(static_cast<unsigned char>(line[3]))) {
        // `par3 0.5` selects double 3 and reads the number from position 5, giving 0.5. The choice
        // is remembered, so a line that names no parameter writes the last value again.
        s.current_double = line[3] - '0';
        s.current_value = number_at(line, 5);
    } else if (line.compare(0, 5, "scale") == 0) {
        s.current_double = 10;
        s.current_value = number_at(line, 7);
    } else if (line.compare(0, 7, "cyl-rad") == 0) {
        s.current_double = 11;
        s.current_value = number_at(line, 9);
    }
    BlockLock lock;
    write_double(s.current_double, s.current_value);
    return relay_checks(lock);
}

bool shm_start_parent() {
    ShmState& s = shm_state;
    if (!channels.graphics || executor.stdin_mode) {
        complain("!-shm needs the graphical program: with -nographics or -stdin parent and child "
                 "would share standard input; running without shared memory");
        return false;
    }
    // Both codes are drawn before the fork, so parent and child hold the same pair without
    // exchanging it.
    s.quit_code = random_uniform();
    s.status_code = random_uniform();
    printf("quit code is %f, status code is %f\n", s.quit_code, s.status_code);
    fflush(stdout);
    // O_EXCL makes the start fail if the name already exists, instead of joining another program's
    // semaphore. The count of 1 means unlocked.
    sem_t* semaphore = sem_open(kShmSemaphoreName, O_CREAT | O_EXCL, 0600, 1);
    if (semaphore == SEM_FAILED) {
        fprintf(stderr, "In sem_open(): %s\n", strerror(errno));
        exit(1);
    }
    // The name goes at once: the semaphore itself stays shared by the two
    // processes, and nothing else can open it.
    sem_unlink(kShmSemaphoreName);
    // Mapped before the fork, so both processes see the same pages. Anonymous memory starts as
    // zeros, so no slot looks full at first.
    void* block = mmap(nullptr, kShmBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        fprintf(stderr, "In mmap(): %s\n", strerror(errno));
        exit(1);
    }
    s.semaphore = semaphore;
    s.block = static_cast<unsigned char*>(block);
    message_printf("Shared memory segment allocated correctly (%d bytes).\n", kShmBlockSize);
    // Text still buffered at the fork would be printed by both processes.
    fflush(stdout);
    const pid_t child = fork();
    if (child < 0) {
        // Without a child there is nobody to relay to.
        fprintf(stderr, "In fork(): %s\n", strerror(errno));
        exit(1);
    }
    s.mode = true;
    // The parent never comes back from here, so a return of true happens in the child alone, which
    // goes on as the graphical program.
    if (child > 0) run_relay();
    s.is_child = true;
    return true;
}

void shm_close(bool is_child) {
    ShmState& s = shm_state;
    // Clearing `mode` below makes a second call do nothing.
    if (!s.mode) return;
    const char* side = is_child ? "child" : "parent";
    const char* other = is_child ? "parent" : "child";
    // A side that was asked to quit need not ask back. The lock ends with this block, before
    // sem_close gives up the semaphore it would post.
    if (!s.peer_asked_quit) {
        printf("%s Yarnwork notifying %s Yarnwork to quit", side, other);
        BlockLock lock;
        write_double(kShmQuitDouble, s.quit_code);
    }
    if (s.semaphore) sem_close(s.semaphore);
    s.semaphore = nullptr;
    s.mode = false;
    printf("\n\n%s Yarnwork closing...\n", side);
    fflush(stdout);
    // The timings are filled by shm_poll, which the relay never calls, so the child is the side
    // that prints them.
    if (is_child) {
        for (int t : s.timings) printf("%d ", t);
        printf("\n");
        fflush(stdout);
    }
}

void shm_close_child() { shm_close(true); }

void shm_write_parameters() {
    if (!shm_state.mode) return;
    // The order fixes the indices: 0 to 9 are the par values, 10 the scale and 11 the tube radius,
    // as the relay uses them.
    const double values[12] = {params.par0, params.par1, params.par2, params.par3,
                               params.par4, params.par5, params.par6, params.par7,
                               params.par8, params.par9, params.scale, params.cyl_rad};
    BlockLock lock;
    for (int k = 0; k < 12; k++) write_double(k, values[k]);
}

void shm_set_status(int index) {
    BlockLock lock;
    // With the child's ping index, as `shm status` passes it, this makes the parent answer after
    // the next line it relays.
    write_double(index, shm_state.status_code);
}

// The child's side of the exchange: it takes what waits in the block under one lock, then acts on
// it with the lock released. Calls that come sooner than the minimum interval return without
// touching the block.
void shm_poll() {
    ShmState& s = shm_state;
    if (!s.mode) return;
    const double started = stopwatch_millis(run_clock);
    const double now = std::floor(started);
    if (now - s.last_read_ms < s.min_interval_ms) return;
    s.last_read_ms = now;
    s.read_count++;
    bool quit = false, pinged = false, taken[kShmSlots] = {};
    {
        BlockLock lock;
        if (read_double(kShmQuitDouble) == s.quit_code) {
            quit = true;
            s.peer_asked_quit = true;
        }
        if (read_double(kShmParentPingDouble) == s.status_code) {
            pinged = true;
            write_double(kShmParentPingDouble, 0);
        }
        for (int k = 0; k < kShmSlots; k++) {
            unsigned char* at = s.block + kShmSlotOffset[k];
            // Just a `/` marks fresh text. Setting it to 0 empties the slot, so the same command
            // is not run at the next poll.
            if (at[0] != '/') continue;
            at[0] = 0;
            copy_slot(k, s.buffers[k]);
            taken[k] = true;
        }
    }
    // Commands run after the lock is gone, because `shm write` or `shm update` among them take it
    // again. They run in slot order, not in order of arrival, and from a copy, so a nested poll
    // may refill the buffers.
    for (int k = 0; k < kShmSlots; k++)
        if (taken[k]) execute_line(std::string(s.buffers[k]));
    // Quitting waits until the commands taken in the same poll have run.
    if (quit) {
        interp.running = 0;
        exit_program();
    }
    if (pinged) speak("Vedodo", "this is child Yarnwork");
    // A ring of the latest durations in whole milliseconds, commands included; adding 0.5 rounds,
    // so 3.6 is stored as 4.
    s.timings[s.read_count % kShmTimings] = static_cast<int>(stopwatch_millis(run_clock) - started + 0.5);
}

// `shm ppppopen`: standard input's lines run one by one, the view redrawn
// now and then, until `shm close` or the end of the input.
static void shm_pipe_loop() {
    ShmState& s = shm_state;
    s.pipe_loop = true;
    int count = 0;
    double last_redraw = elapsed_time();
    char line[kPipeLineLimit + 1];
    while (s.pipe_loop) {
        const int got = read_command_line(stdin, line, sizeof line);
        if (got == 0) break;
        // A line too long for the buffer is refused and not counted, and the loop goes on.
        if (got < 0) {
            refuse_long_line();
            continue;
        }
        if (params.Debug) message_printf("%s\n\t", line);
        // This may be `shm close`, which clears `pipe_loop` and so ends the loop after this line.
        execute_line(line);
        // The time is checked after a line has run, so a quick stream of lines causes about 30
        // redraws a second at most, and a silent input none.
        if (channels.graphics && elapsed_time() - last_redraw > kRedrawInterval) {
            call_display_function();
            last_redraw = elapsed_time();
        }
        count++;
    }
    s.pipe_loop = false;
    message_printf("%d messages\n", count);
}

static void shm_command(COMMAND_ARGS) {
    ShmState& s = shm_state;
    const char* word = nargs >= 1 ? words[1] : "";
    if (abbrev_match(word, "ppppopen")) {
        // The loop takes over standard input: the user's own next lines
        // would run as the outside line's, under its refusals and
        // without its budget.
        if (refused_effects()) {
            complain_printf("!`shm ppppopen' is not allowed in %s", refusal_source());
            return;
        }
        shm_pipe_loop();
    } else if (abbrev_match(word, "write")) {
        shm_write_parameters();
    } else if (abbrev_match(word, "close")) {
        s.pipe_loop = false;
    } else if (abbrev_match(word, "update")) {
        shm_poll();
    } else if (abbrev_match(word, "policy")) {
        if (nargs >= 2) s.policy = ivals[1];
        std::string text = "shared memory update policy: explicit ";
        if (s.policy & 1) text += "draw ";
        message_out(text + "\n");
    } else if (abbrev_match(word, "status")) {
        if (s.mode) shm_set_status(kShmChildPingDouble);
    } else if (abbrev_match(word, "frequency")) {
        if (nargs >= 2) {
            if (ivals[1] >= 1) {
                s.frequency = ivals[1];
                // 30 gives 33 ms. Above 2000 the interval rounds to 0, which means no limit, as
                // does any number below 1.
                s.min_interval_ms = static_cast<int>(std::lround(1000.0 / ivals[1]));
            } else {
                s.min_interval_ms = 0;
            }
        }
        std::string text = "update frequency ";
        text += s.min_interval_ms == 0 ? std::string("not limited")
                                       : format_text("limited to approximately %dHz", s.frequency);
        message_out(text + format_text(" (minimum update interval %dms)\n", s.min_interval_ms));
    } else if (abbrev_match(word, "info")) {
        const double t = elapsed_time() - s.last_info_time;
        // No time since the last report would mean dividing by zero below.
        if (t == 0) return;
        message_printf("%ld reads in %s (%.1f per second)\n", s.read_count, format_duration(t).c_str(),
                       s.read_count / t);
        s.read_count = 0;
        s.last_info_time = elapsed_time();
    } else {
        complainf("!unknown option `%s'", word);
    }
}

void register_shm_command() {
    register_command("shm", shm_command);
    // The hook can stay installed without `-shm`, since shm_write_parameters returns at once when
    // shared memory is off.
    mouse_track.scale_changed = shm_write_parameters;
}
