// The calculator's steps: the operator table, parenthesised numbers, whole
// strings, the panel's keys, and the copy of finished tangles into the
// arena.
#include "tangles/tangle_calc.h"

#include <climits>
#include <cstring>

#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/view_hooks.h"
#include "model/arena.h"
#include "model/geometry.h"
#include "model/knot_memory.h"
#include "model/load.h"
#include "model/meta.h"
#include "model/refine.h"
#include "model/transform.h"
#include "tangles/holders.h"
#include "tangles/rational_string.h"
#include "tangles/tangle.h"

// The one calculator state, shared by strings, panel keys and nested runs. A half-read number and
// the '`' flag live here between steps, so a program can arrive one character at a time.
TangleCalcState tcalc;

namespace {

int stack_count() { return tangles.stack.count; }
Tangle* top() { return tangles.stack.top; }

// Runs the characters one by one with `silent` set, whatever each step
// answers; false when one of them failed.
bool run_silently(const char* text) {
    // Saved and put back so that nested runs, such as '$' inside a quiet string, return to the
    // caller's setting.
    const int32_t silent = params.silent;
    params.silent = 1;
    bool ok = true;
    // The step stands to the left of `&& ok` so that it still runs after a failure; the other way
    // round, the rest of the string would be skipped.
    for (const char* c = text; *c; ++c) ok = tcalc_step(static_cast<unsigned char>(*c)) && ok;
    params.silent = silent;
    return ok;
}

// kDuplicated is kept apart from kEnough because the operator then still runs, but its step
// answers 0 and stops the string.
enum CountAnswer { kTooFew = 0, kEnough = 1, kDuplicated = 2 };

CountAnswer check_count(int c, bool at_least, int needed) {
    const int count = stack_count();
    // More tangles than needed also pass, even for operators whose message names an exact count.
    // An armed '`' is not used up here and waits for a later operator that runs short.
    if (count >= needed) return kEnough;
    // At least one tangle must be there to copy. The flag is cleared before duplicating, so a step
    // run again by the caller cannot come back through here.
    if (count >= 1 && tcalc.duplicate_missing) {
        tcalc.duplicate_missing = false;
        if (params.verbose) message_out("duplicating missing tangles...\n");
        // With one tangle on the stack and six needed for 'c', this makes five copies.
        while (stack_count() < needed)
            if (!tangle_duplicate()) return kTooFew;
        return kDuplicated;
    }
    if (at_least)
        complain_printf("!wrong number of tangles (%d) for `%c' command (expecting at least %d)", count,
                        c, needed);
    else
        complain_printf("!wrong number of tangles (%d) for `%c' command (expecting %d)", count, c,
                        needed);
    return kTooFew;
}

// The rational tangle p/q (q not negative) pushed by its calculator
// program. A fraction with no program fails the step that asked for it.
bool push_fraction(int32_t p, int32_t q) {
    // The fraction is turned into a calculator program and run through the ordinary steps, so
    // those steps do all the building and one failed character makes the answer false.
    const std::optional<std::string> text = rational_to_tcalc_string(p, q);
    if (!text) return false;
    if (params.verbose >= 2) message_printf("(%d/%d) --> %s\n", p, q, text->c_str());
    return run_silently(text->c_str());
}

// Drops just the flag; the number, sign and terms stay readable, which the code after ')' relies
// on. '(' resets them for the next number.
void leave_parentheses() { tcalc.in_parentheses = false; }

// One character of a parenthesised number.
int parenthesis_step(int c) {
    TangleCalcState& s = tcalc;
    if (c >= '0' && c <= '9') {
        // The number is at most INT32_MAX before each digit, so this cannot overflow 64 bits.
        // 2147483647 is accepted and 2147483648 refused, which lets the later casts of sign times
        // number to 32 bits keep their value.
        s.number = 10 * s.number + (c - '0');
        if (s.number > INT32_MAX) {
            leave_parentheses();
            complain("!number too large inside parentheses");
            return 0;
        }
        return 1;
    }
    switch (c) {
        case '-':
            // The sign is set, not toggled, and applied when the term ends: "--5" and "5-" both
            // read as -5.
            s.sign = -1;
            return 1;
        case ',':
            if (s.slash) {
                leave_parentheses();
                complain("!can't have both `/' and `,' inside parentheses");
                return 0;
            }
            // One slot of the array is held back for the last term, which ')' stores without a
            // check of its own.
            if (s.term_count >= kParenthesisTerms - 1) {
                leave_parentheses();
                complainf_int("!too many terms (%d) in continued fraction!", 19);
                return 0;
            }
            // A term without digits counts as 0, since number starts at 0 after '(' and after each
            // separator.
            s.terms[s.term_count++] = static_cast<int32_t>(s.sign * s.number);
            s.comma = true;
            s.number = 0;
            s.sign = 1;
            return 1;
        case '/':
            if (s.comma) {
                leave_parentheses();
                complain("!can't have both `,' and `/' inside parentheses");
                return 0;
            }
            if (s.slash) {
                leave_parentheses();
                complain("!more than one `/' inside parentheses");
                return 0;
            }
            // The part before '/' is stored and the digits start afresh; the denominator is what
            // number holds when ')' arrives.
            s.numerator = static_cast<int32_t>(s.sign * s.number);
            s.slash = true;
            s.number = 0;
            s.sign = 1;
            return 1;
        case ')':
            break;
        default:
            leave_parentheses();
            complain_printf("!bad symbol `%c' found inside parentheses.", c);
            return 0;
    }
    // From here on the number is complete, so the flag must go before push_fraction: its program
    // runs through tcalc_step, which would otherwise send each character back into this function.
    leave_parentheses();
    const int32_t last = static_cast<int32_t>(s.sign * s.number);
    if (s.slash) {
        int64_t p = s.numerator, q = last;
        // The sign moves to the numerator because push_fraction wants q not negative: "(3/-2)"
        // becomes -3/2.
        if (q < 0) p = -p, q = -q;
        if (p > INT32_MAX || p < -INT32_MAX) {
            complain("!number too large inside parentheses");
            return 0;
        }
        return push_fraction(static_cast<int32_t>(p), static_cast<int32_t>(q));
    }
    // With neither separator it is a plain integer, and "()" asks for the integer tangle 0.
    if (!s.comma) return tangle_new_integer(last) ? 1 : 0;
    s.terms[s.term_count++] = last;
    if (params.Debug) {
        message_printf("%d: ", s.term_count);
        for (int k = 0; k < s.term_count; ++k) message_printf("%d ", s.terms[k]);
    }
    // From the last term up: p/q = T1 + 1/(T2 + 1/(... + 1/Tn)).
    int64_t p = s.terms[s.term_count - 1], q = 1;
    // "(2,3,4)" starts as 4/1, becomes (3*4+1)/4 = 13/4, then (2*13+4)/13 = 30/13.
    for (int k = s.term_count - 2; k >= 0; --k) {
        const int64_t next = s.terms[k] * p + q;
        q = p;
        p = next;
        // Checked in every round, so that the next product of two 32-bit sized values still fits
        // in 64 bits.
        if (p > INT32_MAX || p < -INT32_MAX || q > INT32_MAX || q < -INT32_MAX) {
            complain("!continued fraction too large");
            return 0;
        }
    }
    if (params.Debug) message_printf("%d/%d\n", static_cast<int>(p), static_cast<int>(q));
    // Negative terms can leave q below zero: "(1,-2)" ends as -1/-2, which becomes 1/2.
    if (q < 0) p = -p, q = -q;
    return push_fraction(static_cast<int32_t>(p), static_cast<int32_t>(q));
}

// The top tangle closed and copied; false when the closure refused.
bool close_and_copy() {
    Tangle* t = top();
    // An empty stack or a tangle without four free ends still goes to the closure, for its
    // message, and nothing is copied.
    if (!t || t->free_ends != 4) {
        tangle_numerator_closure(t);   // reports why it cannot
        return false;
    }
    tangle_numerator_closure(t);
    return tangle_copy_to_arena(1);
}

// 'o': the whole stack T1 (bottom) ... Tn (top) becomes
// ((T1 op T2) * T3) * ... * Tn, op '*' for odd n and '#' for even n.
void combine_stack() {
    // Taken once, as the operators below change the count. The caller has checked for at least two
    // tangles, so n - 2 is not negative.
    const int n = stack_count();
    const int32_t silent = params.silent;
    // Rolls T3 to Tn under T1 and T2, which leaves T2 on top of T1. For n = 4 the stack from the
    // bottom is then T3 T4 T1 T2.
    for (int k = 0; k < n - 2; ++k) tcalc_step('>');
    if (n % 2) {
        tcalc_step('*');
    } else {
        params.silent = 1;
        tcalc_step('#');
        params.silent = silent;
    }
    params.silent = 1;
    // Each round fetches the next tangle from the bottom to the top and multiplies the result so
    // far by it: first T3, then T4, in the original order.
    for (int k = 0; k < n - 2; ++k) {
        tcalc_step('<');
        tcalc_step('*');
    }
    params.silent = silent;
}

// A template letter: its tangles placed into the template link and the
// whole link copied to the arena.
int template_step(int c) {
    // The file is looked for when the letter is not installed yet, so an installed template takes
    // precedence over one on disk.
    TangleTemplate* t = tangle_template_find(static_cast<char>(c));
    if (!t) t = tangle_template_load(static_cast<char>(c));
    if (!t) {
        complain_printf("!unknown tangle operator `%c'", c);
        return 0;
    }
    const int holders = static_cast<int>(t->holders.size());
    const CountAnswer answer = check_count(c, false, holders);
    if (answer == kTooFew) return 0;
    if (answer == kDuplicated) {
        // The letter runs again as a full step now that there are enough tangles. This step still
        // answers 0, which stops a running string after the template's copy.
        tcalc_step(c);
        return 0;
    }
    // Placement comes before the copy, which gathers the placed beads' centres into the placement
    // records.
    put_tangles_in_template(*t);
    tcalc.nothing_output = false;
    // Keeps the copy from centring the link. It is cleared right after the copy, whether or not
    // that succeeded, so that later plain copies are centred.
    tcalc.template_copy = true;
    const bool copied = tangle_copy_to_arena(holders);
    tcalc.template_copy = false;
    return copied ? 1 : 0;
}

// 'D' lies among the letters of the integer tangles 10 to 21, but it is an
// operator of its own (and reserved): the integer tangle 13 is "(13)".
bool is_integer_symbol(int c) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'L' && c != 'D'); }

// The test for 0 is needed because strchr also finds the terminating zero of the string.
bool is_operator(int c) { return c == 1 || (c != 0 && strchr("0i_X?+-@xyrzZ!~e<>#*&o$|`(ND.,c", c)); }

// The operators and how many tangles each needs (0: none).
int needed_tangles(int c) {
    // 'N' and '.' are not listed although they need a tangle: they report an empty stack
    // themselves, and '`' does not duplicate for them.
    if (strchr("+-@xyrzZ!~D", c)) return 1;
    if (strchr("e<>#*&o", c)) return 2;
    if (c == 'c') return 6;
    return 0;
}

// The operator itself, once its tangles are there; 0 when it failed.
int run_operator(int c) {
    // May be null for operators that need no tangles. Those that use t have passed the count
    // check, and the sums need two tangles because they read t->next.
    Tangle* t = top();
    switch (c) {
        case '0': tangle_new_from_symbol('0', 0); break;
        case 'i': tangle_new_from_symbol('i', 2); break;
        case '_': tangle_new_from_symbol('_', 3); break;
        case 'X': tangle_new_from_symbol('X', 4); break;
        case '?':
            // A draw outside 0 to 3 pushes nothing, so '?' can leave the stack as it was.
            switch (random_int(0, 4)) {
                case 0: tangle_new_from_symbol('0', 0); break;
                case 1: tangle_new_from_symbol('i', 2); break;
                case 2: tangle_new_from_symbol('1', 1); break;
                case 3: tangle_depth_mirror(tangle_new_from_symbol('1', 1)); break;
                default: break;
            }
            break;
        case '+':
        case '-': tangle_add_vertical_twist(static_cast<char>(c), t); break;
        case '@':
        case 'x':
        case 'y':
        case 'r': tangle_rotate_or_mirror(static_cast<char>(c)); break;
        case 'z':
            // The offset is kept in the shared state between steps, so it must be set before the
            // flip or an earlier value would apply.
            tangles.depth_flip_offset = 0;
            tangle_depth_flip(t);
            break;
        case 'Z': tangle_depth_mirror(t); break;
        case '!':
            if (!tangle_duplicate()) return 0;
            break;
        case '~': tangle_pop(); break;
        case 'e': tangle_stack_swap(); break;
        case '<':
        case '>': tangle_stack_roll(static_cast<char>(c)); break;
        case '#':
        case '*':
        case '&': tangle_binary_op(static_cast<char>(c), t, t->next); break;
        case 'o': combine_stack(); break;
        case '$':
        // Both are small programs that push their own starting tangle, so they work on an empty
        // stack.
        case '|': run_silently(c == '$' ? "3@!z#@" : "2@!z#"); break;
        case '`': tcalc.duplicate_missing = true; break;
        case '(': {
            // Everything is reset here, since an earlier number may have been broken off by an
            // error with its terms still in place.
            TangleCalcState& s = tcalc;
            s.in_parentheses = true;
            s.number = 0;
            s.sign = 1;
            s.numerator = 0;
            s.slash = s.comma = false;
            s.term_count = 0;
            break;
        }
        case 'N':
            if (!close_and_copy()) return 0;
            break;
        case 'D':
            // The order matters: '@' acts on the tangle before its ends are closed, while the
            // `about` command acts on the knot and so must wait for the copy.
            tangle_rotate_or_mirror('@');
            if (!close_and_copy()) return 0;
            execute_line(std::string("about z -90"));
            tcalc.nothing_output = false;
            break;
        case '.':
            if (!tangle_copy_to_arena(1)) return 0;
            break;
        // Does nothing but cancel the closing 'N' of tcalc_run_string: "3" is closed and copied,
        // while "3," leaves its tangle on the stack.
        case ',': tcalc.nothing_output = false; break;
        case 'c':
            tangle_octahedron_arrangement();
            tcalc.template_copy = false;
            if (!tangle_copy_to_arena(6)) return 0;
            break;
        // Character 1 changes no tangle; its step still reloads the parameters and redraws the
        // calculator view.
        case 1: break;
        default: break;
    }
    return 1;
}

}  // namespace

int tcalc_check_count(int c, bool at_least, int needed) { return check_count(c, at_least, needed); }

int tcalc_step(int c) {
    // Read again at each step, so a parameter changed between two panel keys applies to the next
    // one.
    tcalc_load_params();
    // Comes before every other test because digits, '-' and ',' mean something else inside
    // parentheses.
    if (tcalc.in_parentheses) return parenthesis_step(c);
    // A template may take a digit or one of 'A' to 'L'; none can be loaded
    // for them, since only the base shapes' letters have template files.
    const bool integer = is_integer_symbol(c) && !tangle_template_find(static_cast<char>(c));
    if (integer) {
        if (!tangle_new_from_symbol(static_cast<char>(c), 1)) return 0;
    } else if (!is_operator(c)) {
        // Whatever is neither an integer nor an operator is taken as a template letter; unknown
        // characters are reported there.
        if (!template_step(c)) return 0;
    } else {
        const int needed = needed_tangles(c);
        if (needed) {
            const CountAnswer answer = check_count(c, c != 'c', needed);
            if (answer == kTooFew) return 0;
            if (answer == kDuplicated) {
                // The sums run in this step; every other operator runs as a
                // step of its own. Either way the string stops here.
                if (strchr("#*&", c))
                    run_operator(c);
                else
                    tcalc_step(c);
                return 0;
            }
        }
        if (!run_operator(c)) return 0;
    }
    if (params.verbose >= 4) {
        if (tcalc.view) message_printf("number of tangles = %d\n", stack_count());
        tangle_stack_print();
    }
    if (tcalc.view) post_view_redisplay();
    return 1;
}

void tcalc_run_string(const char* text, int) {
    meta_reset();
    // Set so that the end of the string can tell whether a copy or a ',' happened on the way.
    tcalc.nothing_output = true;
    tcalc.template_copy = false;
    for (const char* c = text; *c; ++c)
        if (!tcalc_step(static_cast<unsigned char>(*c))) return;
    // A string that ends inside parentheses leaves its number to the next
    // one; a closure now would only break that number off.
    if (tcalc.nothing_output && !tcalc.view && !tcalc.in_parentheses) tcalc_step('N');
}

bool tcalc_run_quiet(const char* text) { return run_silently(text); }

void tcalc_run_rational(int32_t p, int32_t q) {
    // Widened before negating, since -INT32_MIN does not fit in 32 bits; 2147483648 is then
    // refused below.
    int64_t a = p, b = q;
    if (b < 0) a = -a, b = -b;
    if (a > INT32_MAX || b > INT32_MAX) return complain("!fraction too large");
    push_fraction(static_cast<int32_t>(a), static_cast<int32_t>(b));
}

void tcalc_key(int32_t key) {
    // Mode and view are set with each key, so a key works even when the page was not entered
    // through tcalc_panel_enter.
    set_interaction_mode(4);
    tcalc.view = true;
    tcalc_step(key);
}

void tcalc_panel_enter() {
    // Entering again while mode 4 is on does nothing, so `parsave` does not run a second time.
    if (current_interaction_mode() == 4 || !graphics_enabled()) return;
    set_interaction_mode(4);
    execute_line(std::string("parsave"));   // the view's drawing settings, as the page found them
    tcalc.view = true;
}

void tcalc_panel_leave() {
    set_interaction_mode(0);
    tcalc.view = false;
}

void tangle_stack_print() {
    const TangleStack& s = tangles.stack;
    for (const Tangle* t = s.top; t; t = t->next)
        message_printf("%d (%d beads) --> ", static_cast<int>(t->serial), tangle_bead_count(t));
    message_out("NULL\n");
    if (s.top)
        message_printf("first_tangle = %d, last_tangle = %d\n", static_cast<int>(s.top->serial),
                       static_cast<int>(s.bottom->serial));
}

// Works in three passes over the top n tangles: count the beads, count the strands, then copy.
// Each pass uses the bead marks to know what is still to be visited, and the arena is touched only
// in the last.
bool tangle_copy_to_arena(int n) {
    TangleStack& s = tangles.stack;
    if (!s.top) {
        complain("!no tangles on tangle stack\n");
        return false;
    }
    if (s.count < n) {
        complain("!too few tangles to perform operation");
        return false;
    }
    // Counted in 64 bits before anything changes: the arena is emptied only
    // once the tangles are known to fit.
    int64_t beads = 0;
    Tangle* t = s.top;
    for (int k = 0; k < n; ++k, t = t->next) beads += tangle_mark_beads(t);
    // For the refusal by bead count, which comes while all the marks are still set.
    const auto unmark = [&] {
        Tangle* u = s.top;
        for (int k = 0; k < n; ++k, u = u->next)
            for (TangleBead* b = u->head; b; b = b->next) b->mark = 0;
    };
    if (beads > arena.bead_capacity) {
        unmark();
        complain_printf("!too many beads (%lld) in tangle", static_cast<long long>(beads));
        return false;
    }
    // Every strand and loop becomes a component; count them the same way.
    int64_t strands = 0;
    for (TangleBead* b; (b = find_first_marked_bead_in_tangles(s.top, n));) {
        ++strands;
        // A closed loop has no end to start from, so a null answer makes the found bead the start.
        TangleBead* start = bead_strand_start(b);
        if (!start) start = b;
        TangleBead *previous = nullptr, *current = start;
        // Clearing marks ends the walk once it comes round a loop; k bounds it by the bead count
        // as well.
        for (int64_t k = 0; current && current->mark && k <= beads; ++k) {
            current->mark = 0;
            TangleBead* next = bead_other_neighbour(current, previous);
            previous = current;
            current = next;
        }
        // Makes sure that each round uses up at least the bead it found, so the outer loop ends.
        b->mark = 0;
    }
    if (strands > arena.component_capacity) {
        complain_printf("!too many components (%lld) in tangle", static_cast<long long>(strands));
        return false;
    }
    // The strand count has cleared the marks, and the copy needs them again. A refusal just above
    // therefore has nothing to unmark.
    mark_beads_in_tangles(s.top, n);

    std::vector<double> sums(3 * tangles.placements.size(), 0.0);
    for (TanglePlacement& p : tangles.placements) p.bead_count = 0;
    // Taken after all the checks and before the arena is emptied, so it records the old knot and a
    // refused copy leaves no checkpoint.
    undo_checkpoint();
    clear_arena_for_new_knot();
    for (TangleBead* b; (b = find_first_marked_bead_in_tangles(s.top, n));) {
        TangleBead* start = bead_strand_start(b);
        if (!start) start = b;
        ComponentRecord& r = arena.components[arena.component_count++];
        r.first = arena.bead_count;
        r.closed = 0;
        r.name[0] = '\0';
        TangleBead *previous = nullptr, *current = start;
        while (current && current->mark) {
            double* pos = arena.bead_pos[arena.bead_count++];
            for (int k = 0; k < 3; ++k) pos[k] = current->position[k];
            // The number is 1-based, with 0 for beads outside a template's tangles; each numbered
            // bead adds to the sums of its own placement.
            const uint32_t number = current->tangle_number;
            if (number && number <= tangles.placements.size()) {
                for (int k = 0; k < 3; ++k) sums[3 * (number - 1) + k] += pos[k];
                tangles.placements[number - 1].bead_count++;
            }
            current->mark = 0;
            TangleBead* next = bead_other_neighbour(current, previous);
            previous = current;
            current = next;
            // Coming back to the first bead marks the component closed; a strand with two ends
            // runs out to null and stays open.
            if (current == start) r.closed = 1;
        }
        b->mark = 0;
        r.last = arena.bead_count - 1;
    }
    // Popped last, because the loop above still reads the beads of these tangles.
    for (int k = 0; k < n; ++k) tangle_pop();

    relink_all_components();
    Vec3 box_max, box_min;
    knot_bounding_box(box_max, box_min);
    if (!tcalc.template_copy) centre_knot_default();
    if (!tangles.placements.empty()) {
        Vec3 moved_max, moved_min;
        knot_bounding_box(moved_max, moved_min);
        for (size_t i = 0; i < tangles.placements.size(); ++i) {
            TanglePlacement& p = tangles.placements[i];
            if (p.bead_count == 0) continue;
            // The sums were taken before centring, so the mean is moved by the shift of the box
            // corner. With a mean x of 2 and a corner going from -1 to -3, the centre becomes 0.
            // Without centring the shift is 0.
            for (int k = 0; k < 3; ++k)
                p.centre[k] = sums[3 * i + k] / p.bead_count + (moved_min[k] - box_min[k]);
        }
    }
    if (params.auto_colour) spread_component_hues();
    knot_changed();
    // The holders were chosen on the knot that has just been replaced.
    tangle_holders.count = 0;
    if (params.tgas) split_cylinders("", 0, 0, 1, params.tgvas);
    // Runs after the splitting, so it acts on the final beads; without an installed jitter service
    // the knot stays as built.
    if (params.tgfuzz > 0 && tcalc.jitter) tcalc.jitter(params.tgfuzz);
    tcalc.nothing_output = false;
    if (tcalc.view)
        message_out("copied to Arena: " + count_and_noun(arena.component_count, "component") + ", " +
                    count_and_noun(arena.bead_count, "bead") + "\n");
    return true;
}
