// Shared-memory mode (-shm): the program splits at start into a parent
// without graphics that relays the lines of its standard input into a
// 1024-byte block of shared memory, and a child that carries on as the
// graphical program and takes the lines out of the block whenever its
// `shm update` command runs. One named semaphore is the only lock between
// them; it is held around every access to the block and never across a
// command line or a spoken ping.
#pragma once

#include <semaphore.h>

#include <string>

// The block: numbers in the host's byte order.
constexpr int kShmBlockSize = 1024;
constexpr int kShmQuitDouble = 20;          // the quit code of the side that quits first
constexpr int kShmChildPingDouble = 21;     // the child's status code, 0 once seen
constexpr int kShmParentPingDouble = 22;    // the parent's status code, 0 once seen
constexpr int kShmSlots = 5;
constexpr int kShmSlotOffset[kShmSlots] = {500, 600, 700, 800, 900};
constexpr int kShmSlotSize[kShmSlots] = {100, 100, 100, 100, 124};
constexpr char kShmSlotMarks[] = "/|$#@";   // a line's first character picks its slot
constexpr int kShmBufferSize = 108;         // the child's copy of one slot
constexpr int kShmTimings = 108;
constexpr int kShmLineLimit = 96;           // characters of one relayed line
constexpr const char* kShmSemaphoreName = "/YWsemshm";
constexpr int kShmParentExit = 102;

struct ShmState {
    bool mode = false;               // -shm: decided once at start
    bool is_child = false;
    double quit_code = 0, status_code = 0;   // drawn before the split
    sem_t* semaphore = nullptr;
    unsigned char* block = nullptr;  // the shared mapping
    char buffers[kShmSlots][kShmBufferSize] = {};
    bool peer_asked_quit = false;    // then this side leaves without answering
    int min_interval_ms = 15;
    int frequency = 67;
    int policy = 0;
    long read_count = 0;
    double last_read_ms = -1e300;
    double last_info_time = 0;
    int timings[kShmTimings] = {};
    bool pipe_loop = false;          // `shm ppppopen` reads standard input
    // The relay's current parameter double and value.
    int current_double = 0;
    double current_value = 0;
    // Speaks a ping's answer; empty until the speech module fills it.
    void (*speak)(const char* voice, const char* text) = nullptr;
};
extern ShmState shm_state;

// Start-up with -shm, after the random generator is seeded and before any
// window: refuses the mode with -nographics or -stdin (false), else makes
// the semaphore and the block and splits. Returns true only in the child;
// the parent relays its standard input and ends with code 102.
bool shm_start_parent();
// The closing handshake: tells the partner (unless it asked first) and
// closes the semaphore.
void shm_close(bool is_child);
void shm_close_child();   // the shutdown step: shm_close(true) in shared-memory mode
void shm_write_parameters();
void shm_set_status(int index);
void shm_poll();
// One pass of the relay over one input line (its line feed already off or
// not); true when the relay is to stop after it.
bool shm_relay_line(std::string line);
double shm_double(int index);            // under the semaphore
void shm_set_double(int index, double value);
std::string shm_slot_text(int slot);     // under the semaphore

void register_shm_command();
