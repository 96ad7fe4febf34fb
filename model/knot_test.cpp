/*
 * Runs one-letter operations on test_knot_1 and the medial axis, and offers a few plain calls that
 * fill test_knot_2 and put it into the arena. The `copy` command passes its word to
 * knot_test_command, which hands the first letter and a copy of the first filament to
 * run_operation. After a known letter the test knots are checked and params.dirty is set; an
 * unknown one only gets a message. The second knot is built by clearing it, adding filaments and
 * then installing it.
 */
#include <cstdio>
#include <string>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "model/knot_workbench.h"

KnotWorkbench workbench;

namespace {

void for_each_test_filament(void (*fn)(Filament&)) {
    for (Filament& f : workbench.test_knot_1.filaments) fn(f);
}

void print_edge_pairs() {
    const int32_t count = workbench.test_knot_1.for_each_edge_pair([](const Edge& a, const Edge& b) {
        message_printf("edges %d and %d\n", static_cast<int>(a.first.index), static_cast<int>(b.first.index));
    });
    message_printf_int("kount is %d\n", count);
}

void shift_first_filament() {
    // The cast cuts off the fraction, so a par1 of 2.7 shifts by 2.
    const int k = static_cast<int>(params.par1);
    printf("par1 is %d\n", k);
    fflush(stdout);
    if (workbench.test_knot_1.filaments.empty())
        message_out("nothing to shift\n");
    else
        workbench.test_knot_1.filaments.front().rotate_edges(k);
}

// Runs the operation named by the letter; false for a letter that names none.
bool run_operation(char letter, const Filament& first) {
    Knot& knot = workbench.test_knot_1;
    switch (letter) {
    case '+': knot.capture_arena(); break;
    case ',': axis_extend(first, false, false); break;
    case '/': axis_extend(first, true, false); break;
    case '.': medial_axis_init(); break;
    case '?': print_axis_distances(); break;
    case 'A': trace_medial_axes(); break;
    case 'B': workbench.medial_axis.remove_end_edge(true); break;
    case 'F': workbench.medial_axis.remove_end_edge(false); break;
    case 'C': axis_trace(first); break;
    case 'X': axis_seed(first); break;
    case 'I':
        // With any other number of filaments the scenery is left alone, yet the letter still
        // counts as known.
        if (knot.filaments.size() == 1) {
            execute_line(std::string("scenery init"));
            execute_line(std::string("scenery on"));
            execute_line(std::string("scenery dscale 0.05"));
        }
        break;
    case 'M': knot.sort_filaments(3); break;
    case 'S': knot.sort_filaments(0); break;
    case 'Z': knot.sort_filaments(1); break;
    case 'N': knot.name = "Test Name"; break;
    case 'R': knot.reverse_order(); break;
    case 'T':
        // The traced axis replaces every filament of the test knot, not only the first, before the
        // knot goes to the arena.
        knot.filaments = {workbench.medial_axis};
        knot.install_arena();
        break;
    case 't': knot.install_arena(); break;
    case 'c': for_each_test_filament([](Filament& f) { f.close(); }); break;
    case 'o': for_each_test_filament([](Filament& f) { f.open(); }); break;
    case 'd': knot.delete_filament(2); break;
    case 'f':
        // Starting from a new Knot drops what the old one held, such as the name set by `N`. The
        // capture comes before medial_axis_init because the tracer works on this knot.
        knot = Knot();
        knot.capture_arena();
        medial_axis_init();
        break;
    case 'i':
        knot.number_vertices();
        message_out(knot.describe());
        break;
    // Has no operation of its own, but as a known letter it still leads to the check and to
    // params.dirty.
    case 'j': break;
    case 'n': print_edge_pairs(); break;
    case 'r': knot.reverse_filaments(); break;
    case 's': knot.swap_filaments(2, 4); break;
    case 'v': knot.refine(1.0); break;
    case 'z': shift_first_filament(); break;
    default: return false;
    }
    return true;
}

void copy_command(COMMAND_ARGS) { knot_test_command(words[1]); }

void ijoin_command(COMMAND_ARGS) {}

void iquery_command(COMMAND_ARGS) {
    const std::vector<Filament>& filaments = workbench.test_knot_1.filaments;
    for (size_t i = 0; i < filaments.size(); ++i)
        message_printf("%d: %d\n", static_cast<int>(i), static_cast<int>(filaments[i].serial));
}

}  // namespace

// Only the first character of the word counts, case-sensitively.
void knot_test_command(const char* word) {
    const Knot& knot = workbench.test_knot_1;
    // Taken by value: an empty test knot still yields a Filament to pass on, and an operation may
    // replace the knot's filaments without touching this one.
    const Filament first = knot.filaments.empty() ? Filament() : knot.filaments.front();
    const char letter = word ? word[0] : '\0';
    if (letter == '\0' || !run_operation(letter, first)) {
        if (letter == '\0')
            message_out("unknown option `'\n");
        else
            message_printf("unknown option `%c'\n", letter);
        return;
    }
    check_test_knots();
    params.dirty = 1;
}

void knot_test_clear() {
    message_out("clearKnot\n");
    workbench.test_knot_2 = Knot();
}

void knot_test_add_filament(const std::vector<Point3>& points, bool close) {
    message_out("add filament\n");
    // Filaments accumulate until knot_test_clear starts a new knot.
    workbench.test_knot_2.filaments.push_back(Filament(points, close));
}

void knot_test_to_arena() {
    message_out("copy to Arena\n");
    workbench.test_knot_2.install_arena();
}

void register_knot_test_commands() {
    register_command("copy", copy_command);
    register_command("ijoin,ij", ijoin_command);
    register_command("iquery,iq", iquery_command);
}
