/*
 * Reports video recording as never active and backs `idling` with a live idle_command_set() call.
 */
#include "app/placeholders.h"

#include "core/conditions.h"
#include "ui/placeholders.h"

bool video_recording_active() { return false; }

void register_placeholder_conditions() {
    set_if_condition("idling", [] { return idle_command_set(); });
}
