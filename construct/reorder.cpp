/*
 * Changes the order of the live knot's components. The arguments select either a pair to exchange
 * or a keyword that rotates or sorts the whole list, and the work is done on a private copy. Every
 * rejected argument returns before the undo checkpoint and the install, so it leaves both the knot
 * and the undo history as they were.
 */
#include "construct/reorder.h"

#include <cstring>

#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "model/arena.h"
#include "model/knot.h"
#include "model/knot_memory.h"
#include "model/load.h"

namespace {

// A random component index other than c.
int random_other(int c) {
    // Draws until the index differs from c, which needs at least two components to end;
    // swap_components returns early when there are fewer.
    int d = random_int(0, arena.component_count);
    while (d == c) d = random_int(0, arena.component_count);
    return d;
}

}  // namespace

// The reordering runs on a stored copy of the arena, which is installed
// back only when the arguments made sense.
void swap_components(char (*words)[kWordSize], const int* ivals, const double* rvals,
                     const unsigned char* kinds, int nargs) {
    if (arena.component_count <= 1) {
        message_out("nothing to swap\n");
        return;
    }
    Knot knot;
    knot.capture_arena();
    // Arguments are numbered from 1 and kinds from 0, hence i - 1. This test also checks that the
    // argument was given; number_at does not, so its callers must test nargs first.
    const auto integer_at = [&](int i) { return i <= nargs && (kinds[i - 1] & kKindInteger) != 0; };
    const char* w = words[1];
    const auto number_at = [&](int i) { return (kinds[i - 1] & (kKindReal | kKindInteger)) != 0; };
    int a = 0, b = 0;
    bool pair = true;
    if (nargs == 0) {
        a = random_int(0, arena.component_count);
        b = random_other(a);
    } else if (nargs == 1 && integer_at(1)) {
        a = ivals[0];
        // With a single number, that component changes places with a random other one.
        b = random_other(a);
    } else if (nargs == 2 && integer_at(1) && integer_at(2)) {
        a = ivals[0];
        b = ivals[1];
    } else {
        pair = false;
    }
    if (pair) {
        if (params.verbose >= 2) message_printf("%d and %d\n", a, b);
        knot.swap_filaments(a, b);
    } else if (strcmp(w, "up") == 0 || strcmp(w, "down") == 0) {
        const int k = nargs == 2 ? ivals[1] : 1;
        // "down" is the opposite rotation, so "down 2" passes -2; without a number the list moves
        // by one place.
        knot.rotate_filaments(strcmp(w, "up") == 0 ? k : -k);
    } else if (strncmp(w, "rand", 4) == 0) {
        knot.sort_filaments(3);
    } else if (strcmp(w, "size") == 0 || strcmp(w, "nedges") == 0) {
        knot.sort_filaments(0);
    } else if (strcmp(w, "length") == 0) {
        knot.sort_filaments(6);
    } else if (strcmp(w, "znew") == 0) {
        knot.sort_filaments(1);
    } else if (strcmp(w, "zold") == 0) {
        knot.sort_filaments(2);
    } else if (strcmp(w, "rev") == 0) {
        knot.sort_filaments(5);
    } else if (strcmp(w, "dir") == 0) {
        double dir[3] = {0, 0, 0};
        const char* d = words[2];
        if (nargs == 4 && number_at(2) && number_at(3) && number_at(4)) {
            // The three numbers follow the keyword, so they are rvals[1] to rvals[3].
            for (int k = 0; k < 3; ++k) dir[k] = rvals[k + 1];
        } else if (nargs == 2 && strlen(d) == 2 && (d[0] == '+' || d[0] == '-')) {
            const char* axes = "xyz";
            const char* at = strchr(axes, d[1]);
            if (!at || !d[1]) {
                complain_printf("!unknown direction `%c'", d[1]);
                return;
            }
            // The letter's place in "xyz" is the axis index: "-y" is found at 1 and gives (0, -1,
            // 0).
            dir[at - axes] = d[0] == '+' ? 1 : -1;
        } else {
            complain("!incorrect usage of command");
            return;
        }
        knot.sort_along_direction(dir);
    } else {
        complainf("!unknown option `%s'", w);
        return;
    }
    knot.number_vertices();
    // The checkpoint must come before the install, while the arena still holds the old order.
    undo_checkpoint();
    knot.install_arena();
    spread_component_hues();
    params.locdirty = 1;
    params.dirty = 1;
}
