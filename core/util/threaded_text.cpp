#include "core/util/threaded_text.h"

ThreadedTextSettings threaded_text;

int threaded_text_threads() {
    if (threaded_text.threads > 0) return threaded_text.threads;
    // Past eight the writes of the batches, which one thread makes, take
    // more than the text the next threads would save.
    return std::min(processor_count(), 8);
}
