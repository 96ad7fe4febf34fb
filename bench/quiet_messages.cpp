// The benchmarks measure the program's code, not its reports: the fixtures'
// arena growth and edits print nothing between the result lines.
#include "core/messages.h"

static const bool messages_silenced = (channels.supersilent = 1, true);
