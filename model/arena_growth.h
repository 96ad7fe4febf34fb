// The constructor protocol: how every builder adds beads and components to
// the arena.
//
//   1. construct_reserve(total new beads, new components, params.new_);
//      stop on false (nothing has changed).
//   2. When replacing (params.new_), delete_components(0, "all", 1), which
//      takes the undo checkpoint and empties the arena. A builder that adds
//      takes the checkpoint itself with undo_checkpoint where it wants one.
//   3. For each component: write its positions at new_bead(0), new_bead(1),
//      ... (behind the current beads; the bead count is not raised while
//      writing), then finish_component(its bead count, closed flag).
//
// Arena edits that add beads pass 0 as the replace flag.
#pragma once

#include <cstdint>

#include "model/arena.h"

// True when the arena can take that many more beads and components (counted
// from an empty arena when replace is non-zero), growing it by fixed margins
// if needed; the knot present before the call is still there afterwards.
// False after reporting the refusal, with the arena unchanged.
bool construct_reserve(int32_t new_beads, int32_t new_components, int32_t replace);

// Turns the n positions written behind the current beads into a new
// component, open (closed 0) or closed: records its range, relinks it, marks
// the model dirty, respaces the hues when `auto-colour` is on and announces
// the change. False, changing nothing, when n < 1 or the arena has no room
// for the component (a caller that skipped construct_reserve).
bool finish_component(int32_t n, int closed);

// Position slot k behind the current beads.
inline double* new_bead(int32_t k) { return arena.bead_pos[arena.bead_count + k]; }
