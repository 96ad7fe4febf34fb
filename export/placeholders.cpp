/*
 * Stands in for two PostScript writers: each ignores its arguments and reports an error, returning
 * no status to its caller.
 */
#include "export/placeholders.h"

#include "core/messages.h"

void ps_output_beads_cylinders(const char*, int, double) {
    complain("!PostScript pages of beads and cylinders are not available yet, no file written");
}

void ps_output_old(const char*, const char*, const char*, int) {
    complain("!the older PostScript writer is not available yet, no file written");
}
