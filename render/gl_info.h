// Reports on the OpenGL context: its version, limits and buffers (`GLinfo`)
// and the current matrices (`glmatrix`).
#pragma once

#include "core/registry.h"

struct GlInfoState {
    bool hardware_accumulation = false;   // 8 or more green bits in the accumulation buffer
};
extern GlInfoState gl_info_state;

// WORD: "" for the short report, a prefix of "ext" for the extensions,
// anything else for the long report.
void gl_info(const char* word);
// Whether the display has a usable accumulation buffer, as the last
// gl_info found.
bool hardware_accumulation_buffer();
// Takes note of the accumulation buffer's green bits without a report (the
// graphics set-up does, so that `accbuffer hardware` knows at once).
void note_accumulation_bits();

// Registered by register_core_commands.
void glmatrix_command(COMMAND_ARGS);
void glinfo_command(COMMAND_ARGS);
