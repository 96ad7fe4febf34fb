/*
 * Formats texts, sends them to the record, redirect and log files and to one screen destination,
 * and reports errors. The printf-style helpers build a whole string through vformat, and
 * message_out then hands it round. complain adds the error rules: it sets params.panic, holds back
 * repeats, and turns a text beginning with "!" into a fatal stop while params.duc is set. Since
 * message_out itself complains about an over-long text, the two can call each other, and it is the
 * shortness of that complaint that ends the exchange.
 */
#include "core/messages.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>

#include "core/files.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "core/capture.h"
#include "core/util/numeric.h"

MessageChannels channels;
void (*fatal_speech_hook)(const char* text) = nullptr;
void (*report_speech_hook)(const char* text) = nullptr;

namespace {

// vsnprintf into a string of exactly the right size: formatting never writes
// past a buffer, and message_out sees the full length when it must refuse.
std::string vformat(const char* format, va_list args) {
    // The measuring pass uses up its argument list, so it works on a copy and the original stays
    // fresh for the writing pass.
    va_list copy;
    va_copy(copy, args);
    int n = vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // A formatting error (negative) and an empty result both come back as an empty string.
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}


void write_to(FILE* f, const char* text) {
    if (f) fputs(text, f);
}

[[noreturn]] void fatal_stop(const char* text) {
    const char* body = text + 1;  // the text after its "!"
    params.silent = 0;
    std::string report = format_text("\n\n *** Fatal error: %s\n     I'm outa here!!\n\n", body);
    fputs(report.c_str(), stderr);
    fflush(stderr);
    // A report of 399 characters or more would make message_out complain with a "!", which, with
    // duc set, leads straight back here; the short text breaks that circle.
    message_out(report.size() < kMessageLimit ? report
                                              : std::string("\n\n *** Fatal error\n\n"));
    if (FILE* f = fopen("Yarnwork-panick-exit.txt", "w")) {
        fprintf(f, "Yarnwork exited with fatal error:\n%s\n", body);
        char date[kDateTextSize];
        date_string(date, 0);   // local time, with its zone
        fprintf(f, "at %s\n", date);
        fclose(f);
    }
    if (fatal_speech_hook) fatal_speech_hook(body);
    // _exit writes out no stdio buffers, so these are flushed by hand first.
    fflush(stdout);
    if (channels.record_file) fflush(channels.record_file);
    if (channels.log_file) fflush(channels.log_file);
    remove_scratch_folder();
    sleep(3);
    // A parent that calls wait sees only the low eight bits: 1022 arrives as 254.
    _exit(1022);
}

}  // namespace

void message_out(const char* text) {
    size_t n = strlen(text);
    // 398 characters pass; 399 are refused whole, before even the record file gets them.
    if (n >= static_cast<size_t>(kMessageLimit)) {
        complainf_int("!output length (%d) is too long!!", static_cast<int>(n));
        return;
    }
    write_to(channels.record_file, text);
    if (params.silent || channels.supersilent) return;
    write_to(channels.redirect_file, text);
    write_to(channels.log_file, text);
    if (capture.flag) {
        capture_message(text);
    } else if (channels.graphics && channels.screen_writer) {
        channels.screen_writer(text);
    } else {
        fputs(text, stdout);
        fflush(stdout);
    }
}

void set_screen_writer(ScreenWriter writer) { channels.screen_writer = writer; }

void screen_write(const char* text) {
    if (channels.screen_writer) {
        channels.screen_writer(text);
    } else {
        fputs(text, stdout);
        fflush(stdout);
    }
}

void set_column_layout(bool on) {
    if (channels.set_column_layout) channels.set_column_layout(on);
}

void message_out(const std::string& text) { message_out(text.c_str()); }

void message_out_string(const std::string& text) {
    size_t n = text.size();
    // Halving goes on until each piece is below 398: 1000 becomes two of 500, then four of 250.
    // The first half goes out first, which keeps the order.
    if (n >= 398) {
        message_out_string(text.substr(0, n / 2));
        message_out_string(text.substr(n / 2));
        return;
    }
    message_out(text.c_str());
}

void message_printf_str(const char* fmt, const char* arg) { message_out(format_text(fmt, arg)); }
void message_printf_uint(const char* fmt, uint32_t arg) { message_out(format_text(fmt, arg)); }
void message_printf_int(const char* fmt, int32_t arg) { message_out(format_text(fmt, arg)); }
void message_printf_double(const char* fmt, double arg) { message_out(format_text(fmt, arg)); }

void print_vec3_plain(const char*, const double* v) {
    message_out(format_text("%f %f %f", v[0], v[1], v[2]));
}

void message_out_verbose(const char* text) {
    if (params.verbose) message_out(text);
}

void message_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    message_out(out);
}

void complain_printf(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    complain(out);
}

// panic is set even while exhibit hides the text, but a hidden complaint is neither counted nor
// remembered.
void complain(const char* text) {
    params.panic = 1;
    if (params.duc && text[0] == '!') fatal_stop(text);
    if (channels.exhibit) return;
    channels.complaint_count++;
    int n = static_cast<int>(strlen(text));
    // At most nine leading characters are compared and remembered, without a terminating zero: a
    // text of 12 characters gives m = 10 and k = 9.
    int m = n < 10 ? n : 10;
    int k = m - 1;
    bool is_new = false;
    if (m > 1) {
        for (int i = 0; i < k; i++)
            if (text[i] != channels.repeat_prefix[i]) is_new = true;
    }
    if (params.Debug == 64387) fprintf(stderr, "Error: %s\n", text);
    if (is_new || text[0] == '!') {
        message_out(" *** ");
        message_out(text[0] == '!' ? text + 1 : text);
        message_out("\n");
    }
    if (m >= 2) memcpy(channels.repeat_prefix, text, static_cast<size_t>(k));
}

// A zero never equals the first character of a text of two or more, so the next such complaint
// counts as new.
void forget_repeated_complaint() { channels.repeat_prefix[0] = 0; }

void complain(const std::string& text) { complain(text.c_str()); }
void complainf(const char* fmt, const char* arg) { complain(format_text(fmt, arg)); }
void complainf_int(const char* fmt, int arg) { complain(format_text(fmt, arg)); }
void complainf_int2(const char* fmt, int a, int b) { complain(format_text(fmt, a, b)); }
void complainf_double(const char* fmt, double arg) { complain(format_text(fmt, arg)); }

void assert_fail(const char* message, int line, const char* file) {
    complain(format_text("%s\n         Line %d in file %s", message, line, file));
}

void panic_exit(const char* reason) {
    params.silent = 0;
    message_out("    ****** Panic exit!  (reason: ");
    message_out(reason);
    message_out(") ******\n\n\n");
    fflush(stdout);
    remove_scratch_folder();
    _exit(1022);
}

std::string format_text(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = vformat(fmt, args);
    va_end(args);
    return out;
}
