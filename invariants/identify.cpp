/*
 * Runs the identification script once the live knot has passed its crossing check.
 */
#include "invariants/identify.h"

#include "invariants/crossing_table.h"
#include "invariants/knot_tools.h"

void identify_command(COMMAND_ARGS) {
    if (!check_knot_for_crossings()) return;
    run_knot_tool("YW-identify");
}

void register_identify_command() { register_command("id,identify", identify_command); }
