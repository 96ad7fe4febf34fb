/*
 * Answers a request to switch anchors off with a message only.
 */
#include "dynamics/placeholders.h"

#include "core/messages.h"

void anchors_off() { complain("!switching anchors off is not available yet"); }
