#include "app/placeholders.h"

#include "core/conditions.h"
#include "ui/placeholders.h"

bool shm_start() { return false; }
void shm_close() {}
void set_notification_names(const char*, const char*) {}
bool video_recording_active() { return false; }
void music_close() {}
void osc_stop() {}

void register_placeholder_conditions() {
    set_if_condition("idling", [] { return idle_command_set(); });
}
