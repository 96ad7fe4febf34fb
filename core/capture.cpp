#include "core/capture.h"

#include <cstring>

#include "core/messages.h"

CaptureState capture;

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
    capture.pending += text;
    size_t n = strlen(text);
    if (text[n - 1] == '\n') {
        capture.stack.back().push_back(capture.pending);
        capture.pending.clear();
    }
}
