/*
 * Runs the tube twist measurement with `atw` and `twist` saved around it and put back afterwards.
 */
#include "export/fix_twist.h"

#include "core/messages.h"
#include "core/parameters.h"
#include "render/geometry_sink.h"

void fix_twist(int flag) {
    if (!params.smart) return;
    message_out("Fixing the twist (set `smart = false' if you don't want this).\n");
    const int32_t atw = params.atw;
    if (flag) params.atw = 1;
    compute_tube_twists(0, 0);
    params.atw = atw;
}

// The initialiser saves `twist` before the body's measurement can change it.
ExportTwistFix::ExportTwistFix(int flag) : twist_(params.twist) { fix_twist(flag); }

ExportTwistFix::~ExportTwistFix() { params.twist = twist_; }
