// Handlers of the transform module that live in its other files; only the
// module's registrar in transform.cpp includes this.
#pragma once

#include "core/registry.h"

void about_command(COMMAND_ARGS);
void align_command(COMMAND_ARGS);
void reflect_command(COMMAND_ARGS);
void rotsense_command(COMMAND_ARGS);
void skew_command(COMMAND_ARGS);
void swirl_command(COMMAND_ARGS);
void stretch_command(COMMAND_ARGS);
// Start values of the rotation, alignment and swirl state, for `reset`.
void reset_rotation_state();
void reset_swirl_axis();

// Shared by the transform files: the dirty flags every transform sets.
void mark_moved();
