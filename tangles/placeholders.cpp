#include "tangles/placeholders.h"

#include "core/messages.h"

void tangle_template_install(const char*) {
    complain("!tangle templates come with the tangle calculator, which is not available yet");
}
