// The solver's records and its scripts: solutions in creation order with
// their titles and annotations, the duplicate markings, and the command
// lines of the solution shown or of a failure.
#include <cstdlib>

#include "tangles/sorvane/sorvane_solver.h"

namespace {

constexpr SolverSource kRecords = SolverSource::records;

// A full list keeps what it has: the new text is dropped and reported with the caller's own
// message and check number.
void add_note(std::vector<std::string>* notes, const std::string& text, const char* too_many, int check) {
    if (notes->size() >= static_cast<size_t>(kSolverNotes)) {
        solver_error(kRecords, check, too_many);
        return;
    }
    notes->push_back(text);
}

void mark_duplicate(SolverSolution* s) {
    s->duplicate = true;
    solver_add_title(s, "(duplicate)");
}

// A script line with its argument between double quotes.
std::string quoted(const char* command, const std::string& text) { return std::string(command) + " \"" + text + "\""; }

}  // namespace

SolverSolution* solver_new_record(int32_t A, int32_t B, int32_t Z, int32_t V, int32_t kind, char letter1,
                                  char letter2) {
    // The record goes to the end of the list before its equations are checked. The duplicate
    // markings rely on that place: they compare with the records in front of it and stop on
    // reaching it.
    SolverSolution& s = solver.solutions.emplace_back();
    s.A = A, s.B = B, s.Z = Z, s.V = V;
    s.kind = kind;
    s.serial = solver.serial_counter++;
    s.letter1 = letter1;
    s.letter2 = letter2;
    // The filter has chosen the parameters of this candidate by now; a
    // later candidate may choose others.
    s.i = solver.i;
    s.j = solver.j;
    return &s;
}

void solver_add_title(SolverSolution* s, const std::string& text) {
    add_note(&s->titles, text, "too many titles", 2);
}
void solver_add_top_note(SolverSolution* s, const std::string& text) {
    add_note(&s->top_notes, text, "too many top annotations", 3);
}
void solver_add_bottom_note(SolverSolution* s, const std::string& text) {
    add_note(&s->bottom_notes, text, "too many bottom annotations", 4);
}

// Compares the summands r/m and c/L, T, the sign and the parameter with the earlier records. The
// first of several equal records stays unmarked; a later one is marked once, because the search
// ends at the first match.
void MarkDuplicateSum(SolverSolution* s, int32_t r, int32_t m, int32_t c, int32_t L, int32_t T, int32_t sign,
                      int32_t i) {
    const int32_t key[6] = {r, m, c, L, T, sign};
    for (int k = 0; k < 6; ++k) s->key[k] = key[k];
    s->key[8] = i;
    for (const SolverSolution& other : solver.solutions) {
        if (&other == s) break;
        bool same = other.key[8] == i;
        for (int k = 0; k < 6 && same; ++k) same = other.key[k] == key[k];
        if (same) {
            mark_duplicate(s);
            return;
        }
    }
}

// Two rational families are one when they differ only by a shift of the
// parameter: same T and |x|, and y and s moved together by whole steps.
void MarkDuplicateRational(SolverSolution* s, int32_t x, int32_t y, int32_t T, int32_t sign) {
    // The sign of x moves over to y, so that -3/4 and 3/-4 leave the same key (3, -4); x = 0 gives
    // (0, 0). 64 bits keep the negation of the smallest 32-bit value in range.
    const int64_t ax = std::llabs(int64_t{x});
    const int64_t sy = x < 0 ? -int64_t{y} : x > 0 ? y : 0;
    s->key[4] = T;
    s->key[5] = sign;
    s->key[6] = static_cast<int32_t>(ax);
    s->key[7] = static_cast<int32_t>(sy);
    for (const SolverSolution& other : solver.solutions) {
        if (&other == s) break;
        if (other.key[6] != ax || other.key[4] != T) continue;
        if (x == 0) {
            solver_error(kRecords, 5, "Divide by 0");
            return;
        }
        // With |x| = 3 and T = 2, an earlier y = 1, s = 1 and a new y = 4, s = -1 give delta = 3,
        // one whole step, and -1 - 1 + 1 * 2 = 0: the same family.
        const int64_t delta = sy - other.key[7];
        if (delta % ax == 0 && sign - int64_t{other.key[5]} + (delta / ax) * T == 0) {
            mark_duplicate(s);
            return;
        }
    }
}

// Cuts the text at newlines and stores the pieces one by one; empty pieces are dropped, so a
// trailing newline adds no line.
void EmitLines(const std::string& text) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) solver.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// Writes a script that shows the message in place of a solution, and reports the error last, so a
// caller can still print the lines of a failed solve.
void EmitFailure(const std::string& message) {
    for (const char* line : {"echo", "echo"}) EmitLines(line);
    EmitLines(quoted("echo", " *** " + message));
    for (const char* line : {"echo", "tsolver init", "spec vwt", "nstring"}) EmitLines(line);
    EmitLines(quoted("nstring cm cm", message) + " 1");
    EmitLines(quoted("nstring cm -20", solver_version_title()));
    // The history entry of the failed solve goes once: a second failure
    // script of the same run must not take an older entry with it.
    if (!solver.failure_emitted) EmitLines("history delete last");
    solver.failure_emitted = true;
    solver_error(kRecords, 6, "something went wrong");
}

void EmitSolutionScript(int32_t N) {
    SolverState& s = solver;
    int32_t count = 0;
    // Records that count are numbered without gaps. A skipped duplicate keeps whatever index it
    // had, so the search for the solution shown must repeat the same test.
    for (SolverSolution& r : s.solutions)
        if (!s.ignore_duplicates || !r.duplicate) r.index = count++;
    bool failed = false;
    if (count == 0) {
        if (s.crossing_change) {
            for (const char* line : {"scenery init", "txt init", "txt on", "txt centre", "txt fcolour hsv:102/.6/.6",
                                     "txt fill on", "txt font 4"})
                EmitLines(line);
            EmitLines(solver_format("txt c 150 \"find path between N(%d/%d) and N(%d/%d)\" \"sorvane 3drp short %d %d %d %d\"",
                                    s.A, s.B, s.Z, s.V, s.A, s.B, s.Z, s.V));
            EmitFailure(solver_format("It is not possible to convert N(%d/%d) into N(%d/%d) via a single crossing change.",
                                      s.A, s.B, s.Z, s.V));
        } else {
            // The firm message needs |delta| >= 2, or A = 1 with Z even and V = 1 or -1. For f1/g1
            // = 0/1 and f2/g2 = 2/1, delta is 1 * 2 - 1 * 0 = 2. Otherwise the text admits that
            // solutions may have been missed.
            const int64_t delta = int64_t{s.g1} * s.f2 - int64_t{s.g2} * s.f1;
            if (std::llabs(delta) >= 2 || (s.A == 1 && s.Z % 2 == 0 && (s.V == 1 || s.V == -1)))
                EmitFailure(solver_format("It is not possible to convert N(%d/%d) into N(%d/%d) by an (%d/%d, %d/%d) move.",
                                          s.A, s.B, s.Z, s.V, s.f1, s.g1, s.f2, s.g2));
            else
                EmitFailure("No solution found, but Sorvane-R may not find all solutions in this case.");
        }
        failed = true;
    }
    // N counts from 0 and the message from 1: N = 5 with three solutions reads "(6) out of range 1
    // to 3". With no solution every N fails here as well, so this script then follows the one
    // above.
    if (N < 0 || N >= count) {
        EmitFailure(solver_format("Solution requested (%d) out of range 1 to %d", N + 1, count));
        failed = true;
    }
    if (failed) return;

    SolverSolution* shown = nullptr;
    for (SolverSolution& r : s.solutions)
        if ((!s.ignore_duplicates || !r.duplicate) && r.index == N) shown = &r;
    solver_add_title(shown, solver_version_title());
    if (s.filter && !s.crossing_change) solver_add_title(shown, solver_format("Filtering f2/g2 to %d/%d", s.f2, s.g2));
    const SolverSolution& r = *shown;
    EmitLines(solver_format("tsolver new %d %d %c %c", count, r.kind, r.letter1, r.letter2));
    if (r.kind == 2)
        EmitLines(quoted("tsolver title",
                         solver_format("Solution #%d of %d for %c = %d, %c = %d: A = %d, B = %d, Z = %d, V = %d", N + 1,
                                       count, 'i', r.i, 'k', r.j, r.A, r.B, r.Z, r.V)));
    else
        EmitLines(quoted("tsolver title", solver_format("Solution #%d of %d for %c = %d: A = %d, B = %d, Z = %d, V = %d",
                                                        N + 1, count, 'h', r.i, r.A, r.B, r.Z, r.V)));
    for (const std::string& title : r.titles) EmitLines(quoted("tsolver title", title));
    // An annote line does not name its equation; only its place after the top or the bottom eqbox
    // line tells which one it explains.
    EmitLines(quoted("tsolver eqbox", r.top_sum) + " \"" + r.top_closed + "\"");
    for (const std::string& note : r.top_notes) EmitLines(quoted("tsolver annote", note));
    EmitLines(quoted("tsolver eqbox", r.bottom_sum) + " \"" + r.bottom_closed + "\"");
    for (const std::string& note : r.bottom_notes) EmitLines(quoted("tsolver annote", note));
}
