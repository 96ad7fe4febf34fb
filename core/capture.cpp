/*
 * Collects program output in a stack of buffers owned by the callers. The innermost buffer gets
 * each text, and the routing flag follows whether the stack holds anything.
 */
#include "core/capture.h"

#include <cstring>

#include "core/messages.h"

CaptureState capture;

void capture_stack_push_pop(CaptureBuffer* buffer) {
    if (buffer) {
        capture.stack.push_back(buffer);
        capture.flag = 1;
        return;
    }
    if (capture.stack.empty()) {
        // The flag is down during the complaint so that its text reaches the screen, then gets its
        // old value back.
        unsigned char saved = capture.flag;
        capture.flag = 0;
        complain("!nothing to pop!");
        capture.flag = saved;
        return;
    }
    capture.stack.pop_back();
    capture.flag = capture.stack.empty() ? 0 : 1;
}

void capture_message(const char* text) {
    if (!text[0]) return;
    if (capture.stack.empty()) {
        // The report itself goes through message_out; with the flag still set
        // it would land here again. Send it to the screen instead of looping.
        if (capture.reporting_empty) return;
        capture.reporting_empty = true;
        unsigned char saved = capture.flag;
        capture.flag = 0;
        complain("!capturer is empty!!");
        capture.flag = saved;
        capture.reporting_empty = false;
        return;
    }
    CaptureBuffer& b = *capture.stack.back();
    size_t n = strlen(text);
    // A text that would pass the byte limit is dropped whole, never cut.
    if (b.lines.size() >= b.line_limit || b.bytes + n > kCaptureByteLimit) {
        b.dropped = true;
        return;
    }
    b.pending += text;
    b.bytes += n;
    // Only a line feed at the end completes an entry; "a\nb\n" in one text counts as one line.
    if (text[n - 1] == '\n') {
        b.lines.push_back(std::move(b.pending));
        b.pending.clear();
    }
}
