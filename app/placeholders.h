// Stand-ins that only the composition root calls: recordings and sound
// whose modules are not built yet, and the
// `if` and `until` measures that rest on stand-ins of other folders.
//
// Each declaration moves to its module's header when that module is built,
// and its body leaves placeholders.cpp. Nothing here is a finished feature:
// every stand-in does the least its callers need. Stand-ins that lower
// layers call live in the placeholders files of the folders that will own
// them (render/, invariants/, tangles/, dynamics/, ui/), or are empty hook
// slots of the calling module.
#pragma once

// Fills the `if` conditions and keys and the `until` goals whose measures
// are still stand-ins.
void register_placeholder_conditions();

// Video recording in progress, as the shutdown reaches it.
bool video_recording_active();
