// The one output path of the program and its error conventions.
//
// Every text the user sees goes through message_out, which copies it to the
// record file, then (unless silenced) the redirect file and the log file, then
// exactly one screen destination. Errors are texts beginning with "!" handed
// to complain.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The screen destination of texts: the console installs its writer when it
// registers (standard output until then, and always without graphics).
using ScreenWriter = void (*)(const char* text);

struct MessageChannels {
    FILE* record_file = nullptr;    // receives every text, even when silenced
    FILE* redirect_file = nullptr;  // one command's "> file" target; may be stdout
    FILE* log_file = nullptr;       // "YWput.log" with -log
    int supersilent = 0;            // like `silent`, but no parameter clears it
    int graphics = 1;               // 1: screen text goes to the console, 0: stdout
    int exhibit = 0;                // while set, complain shows nothing
    int complaint_count = 0;        // reset by `until`, read to stop runaway loops
    char repeat_prefix[9] = {};     // leading characters of earlier complaints
    ScreenWriter screen_writer = nullptr;
    // Listings that want columns switch the console's column layout on and
    // off around themselves; the console installs the switch.
    void (*set_column_layout)(bool on) = nullptr;
};
extern MessageChannels channels;

// Longest text message_out accepts is one less than this.
constexpr int kMessageLimit = 399;

void message_out(const char* text);
void set_screen_writer(ScreenWriter writer);
// TEXT straight to the screen destination: no record, log or redirection.
void screen_write(const char* text);
// Column layout on or off for the listing that follows (nothing without a console).
void set_column_layout(bool on);
void message_out(const std::string& text);
void message_out_string(const std::string& text);
void message_printf_str(const char* format, const char* arg);
void message_printf_uint(const char* format, uint32_t arg);
void message_printf_int(const char* format, int32_t arg);
void message_printf_double(const char* format, double arg);
void print_vec3_plain(const char* label, const double* v);
void message_out_verbose(const char* text);

// printf-style text built in code, of exactly the length it needs.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
// printf-style output for texts built in code; never overruns a buffer.
void message_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void complain_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

void complain(const char* text);
// The next report is shown even when it begins as the last complaint did.
void forget_repeated_complaint();
void complain(const std::string& text);
void complainf(const char* format, const char* arg);
void complainf_int(const char* format, int arg);
void complainf_int2(const char* format, int a, int b);
void complainf_double(const char* format, double arg);
void assert_fail(const char* message, int line, const char* file);
[[noreturn]] void panic_exit(const char* reason);

// Hook for the fatal stop: speaks the text when speech is on. Set by the
// speech module; empty until then.
extern void (*fatal_speech_hook)(const char* text);
// Speaks a report as a typed `say` of it would (nothing while speech is
// off): the text goes to the speech program as one argument. Set by the
// speech module; empty until then.
extern void (*report_speech_hook)(const char* text);
