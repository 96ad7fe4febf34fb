/*
 * Keeps command lines in a fixed table of slots and runs each one when its timer comes. tfunc_add
 * either obeys a control word or fills the first free slot and passes the slot number to
 * arm_timer; tfunc_fire later receives that number, runs the line through execute_line and frees
 * the slot. Cancelling in between only sets a flag, so the number stays valid until the timer
 * arrives. tfunc_pending rises on arming and falls on firing. The table is made by tfunc_add, so
 * the other functions check for a null table first.
 */
#include "core/timed_commands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/clock.h"
#include "core/interpreter.h"
#include "core/messages.h"
#include "core/parameters.h"
#include "core/registry.h"
#include "core/timers.h"
#include "core/util/random.h"
#include "core/util/strings.h"
#include "core/values.h"

TimedCommandState timed;

static bool starts_with(const char* text, const char* prefix) {
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

// The copy made by strdup must be freed first, because the assignment overwrites the pointer with
// null. It also zeroes the flags, which is what tfunc_add looks for in a free slot.
static void free_slot(TimedEvent& event) {
    free(event.command);
    event = TimedEvent();
}

// Marks the events whose priority is below LIMIT. A limit under 1 becomes 100, so events with the
// usual priority 51 go and those with 100 or more stay.
void tfunc_cancel(int limit) {
    if (limit < 1) limit = 100;
    if (!timed.timed_table) return;
    int count = 0;
    double now = elapsed_time();
    for (int k = 0; k < kTimedSlots; k++) {
        TimedEvent& event = timed.timed_table[k];
        if (!(event.flags & EVENT_USED) || (event.flags & EVENT_CANCELLED)) continue;
        if (event.priority >= limit) continue;
        // Stickiness holds only until its deadline; after that the event is cancelled like the
        // others. The test follows the priority test, so only events that would have been
        // cancelled are reported as stuck.
        if ((event.flags & EVENT_STICKY) && event.sticky_until > now) {
            message_printf("event %s stuck\n", event.command ? event.command : "");
            continue;
        }
        // The slot and tfunc_pending stay as they are; tfunc_fire settles both when the timer
        // arrives.
        event.flags |= EVENT_CANCELLED;
        count++;
    }
    if (count > 0 && params.verbose)
        message_printf("%s with priority less than %d cancelled\n",
                       count_and_noun(count, "timer event").c_str(), limit);
}

// Cancels by the leading text of the command, whatever the priority or stickiness. An empty prefix
// would match every command, so it does nothing.
void tfunc_ignore(const char* prefix) {
    if (!timed.timed_table || !prefix[0]) return;
    for (int k = 0; k < kTimedSlots; k++) {
        TimedEvent& event = timed.timed_table[k];
        if (!(event.flags & EVENT_USED) || !event.command) continue;
        if (!starts_with(event.command, prefix)) continue;
        event.flags |= EVENT_CANCELLED;
        message_printf("ignoring tfunction `%s'\n", event.command);
    }
}

void tfunc_list(const char* prefix) {
    // This counts all pending events, cancelled ones included, not just those that PREFIX selects
    // below.
    message_out(count_and_noun(timed.tfunc_pending, "pending tfunc") + "\n");
    if (!timed.timed_table) return;
    double now = elapsed_time();
    for (int k = 0; k < kTimedSlots; k++) {
        TimedEvent& event = timed.timed_table[k];
        if (!(event.flags & EVENT_USED)) continue;
        const char* command = event.command ? event.command : "";
        if (prefix[0] && !starts_with(command, prefix)) continue;
        std::string line;
        char piece[400];
        snprintf(piece, sizeof piece,
                 "`%s' in %.2f seconds, offset was %.2f, expected at %.2f, priority = %d",
                 command, event.due_time - now, static_cast<double>(event.delay),
                 static_cast<double>(event.due_time), event.priority);
        line = piece;
        if (event.flags & EVENT_CANCELLED) line += ", ignore";
        if (event.flags & EVENT_STICKY) {
            snprintf(piece, sizeof piece, ", sticky %f", static_cast<double>(event.sticky_until));
            line += piece;
        }
        if (event.flags & EVENT_REPEAT) {
            snprintf(piece, sizeof piece, ", repeat %f %f\n",
                     static_cast<double>(event.repeat_min), static_cast<double>(event.repeat_max));
            line += piece;
        } else {
            line += "\n";
        }
        message_out(line);
    }
}

bool tfunc_horizon(double* out) {
    if (!timed.timed_table || timed.tfunc_pending <= 0) return false;
    double now = elapsed_time(), horizon = 0;
    for (int k = 0; k < kTimedSlots; k++) {
        const TimedEvent& event = timed.timed_table[k];
        if (event.flags & EVENT_USED) horizon = std::max(horizon, event.due_time - now);
    }
    *out = horizon;
    return true;
}

// NARGS tells which arguments count. The control words are tested before the single-word case, so
// a lone `reset` cancels while another lone word lists the commands that begin with it. Only the
// part after those tests arms anything and returns a slot.
int tfunc_add(const char* first, const char* command, int second_int, int priority_int,
              const char* fourth, int nargs, bool second_is_int, double when, double min,
              double max) {
    if (params.Debug) {
        printf(">%s< %f >%s< >%f< >%f< %d\n", first, when, command, min, max, second_int);
        fflush(stdout);
    }
    if (!channels.graphics) return kNoTimedSlot;
    if (!timed.timed_table) timed.timed_table = new TimedEvent[kTimedSlots]();
    if (nargs == 0) {
        tfunc_list("");
        return kNoTimedSlot;
    }
    // Alone, the word cancels below priority 100; with the integer 60 it cancels below 60; with
    // other text it cancels the commands that begin with that text.
    if (strcmp(first, "reset") == 0 || strcmp(first, "init") == 0 ||
        strcmp(first, "ignore") == 0) {
        if (nargs == 1)
            tfunc_cancel(100);
        else if (second_is_int)
            tfunc_cancel(second_int);
        else
            tfunc_ignore(command);
        return kNoTimedSlot;
    }
    if (strcmp(first, "bad") == 0 || strcmp(first, "saybad") == 0) {
        if (timed.tfunc_fired > 0) {
            char report[200];
            snprintf(report, sizeof report, "%d of %d (%.1f%%) were bad", timed.tfunc_bad,
                     timed.tfunc_fired, 100.0 * timed.tfunc_bad / timed.tfunc_fired);
            message_printf("%s\n", report);
            // Spoken as one argument: the report never becomes a command line.
            if (strcmp(first, "saybad") == 0 && report_speech_hook) report_speech_hook(report);
        }
        return kNoTimedSlot;
    }
    if (strcmp(first, "sticky") == 0) {
        if (nargs == 1) {
            timed.tfunc_sticky_on = false;
            message_out("sticky off\n");
        } else {
            timed.tfunc_sticky_on = true;
            timed.tfunc_sticky_time = atof(command);
            message_printf("sticky time set to %f seconds\n", timed.tfunc_sticky_time);
        }
        return kNoTimedSlot;
    }
    if (nargs == 1) {
        tfunc_list(first);
        return kNoTimedSlot;
    }

    int slot = 0;
    while (slot < kTimedSlots && timed.timed_table[slot].flags) slot++;
    if (slot == kTimedSlots) {
        complain("!no timer events available");
        return kNoTimedSlot;
    }
    TimedEvent& event = timed.timed_table[slot];
    event.flags = EVENT_USED;
    event.command = strdup(command);
    // A priority counts only when a third argument was given and is at least 1. The default 51
    // lies below the limit of a plain `reset`.
    event.priority = nargs >= 3 && priority_int >= 1 ? priority_int : 51;
    double delay = when;
    // A negative WHEN still arms a timer, 0.01 seconds ahead, but that firing runs nothing. With
    // repeat and a MIN of 5, the command first runs about 5 seconds after the empty firing.
    event.skip_first = when < 0;
    if (when < 0) delay = 0.01;
    double now = elapsed_time();
    event.due_time = static_cast<float>(now + delay);
    event.delay = static_cast<float>(delay);
    // With four arguments the interval is the delay itself, with five it is MIN exactly, and with
    // six it is drawn between MIN and MAX.
    if (fourth[0] && abbrev_match(fourth, "repeat")) {
        event.flags |= EVENT_REPEAT;
        if (nargs <= 4) {
            event.repeat_min = event.repeat_max = static_cast<float>(delay);
        } else if (nargs == 5) {
            event.repeat_min = event.repeat_max = static_cast<float>(min);
        } else {
            event.repeat_min = static_cast<float>(min);
            event.repeat_max = static_cast<float>(max);
        }
    }
    if (timed.tfunc_sticky_on) {
        event.flags |= EVENT_STICKY;
        event.sticky_until = static_cast<float>(now + timed.tfunc_sticky_time);
    }
    // Adding 0.5 before truncating rounds to the nearest millisecond: 0.0106 seconds gives 11.1,
    // hence 11.
    if (timed.arm_timer) timed.arm_timer(static_cast<unsigned>(std::trunc(delay * 1000 + 0.5)), slot);
    timed.tfunc_pending += 1;
    return slot;
}

// Cancelled events come through here too, since this is where their slots are released; they skip
// the hooks, the command and the counters of firings.
void tfunc_fire(int slot) {
    if (!timed.timed_table || slot < 0 || slot >= kTimedSlots) return;
    TimedEvent& event = timed.timed_table[slot];
    if (!event.command) {
        complain("!Null command found in timer event!");
        return;
    }
    if (!(event.flags & EVENT_CANCELLED)) {
        if (timed.before_firing) timed.before_firing();
        if (event.skip_first)
            event.skip_first = false;
        else
            execute_line(std::string(event.command));  // the status is ignored
        if (timed.after_firing) timed.after_firing();
        timed.tfunc_fired += 1;
        // Measured after the line has run, so its own running time counts: due at 10.0 and
        // finished at 10.4 is late.
        if (std::fabs(event.due_time - elapsed_time()) > 0.3) timed.tfunc_bad += 1;
        // A repeat is a new event in another slot, armed while this one is still taken. If no slot
        // is free, the repetition ends here.
        if (event.flags & EVENT_REPEAT) {
            double next = random_real(event.repeat_min, event.repeat_max);
            int added = tfunc_add("", event.command, 0, event.priority, "repeat", 6, false,
                                  next, event.repeat_min, event.repeat_max);
            if (added != kNoTimedSlot && (event.flags & EVENT_STICKY)) {
                // The old deadline is carried over, so repeating does not prolong the protection
                // of a sticky event.
                timed.timed_table[added].flags |= EVENT_STICKY;
                timed.timed_table[added].sticky_until = event.sticky_until;
            }
        }
    }
    // Freed last, because the re-arming above still reads the command, priority and interval from
    // this slot.
    free_slot(event);
    timed.tfunc_pending -= 1;
}

// The single space matches no control word, and two arguments get past the listing case, so the
// line goes straight to arming.
void queue_timed_command(double delay, const std::string& line) {
    tfunc_add(" ", line.c_str(), 0, 0, "", 2, false, delay, 0, 0);
}

double timed_commands_pending_seconds() {
    double horizon = 0;
    return tfunc_horizon(&horizon) ? horizon : -1;
}

// Every time word is parsed before anything is armed, so one bad word stops the whole command.
// Control words pass because a word that starts with a letter parses as 0. The first argument is
// words[1] but ivals[0] and kinds[0].
static void tfunction_command(COMMAND_ARGS) {
    double when = 0, min = 0, max = 0;
    if (!parse_time_spec(nargs >= 1 ? words[1] : "", &when)) return;
    if (!parse_time_spec(nargs >= 5 ? words[5] : "", &min)) return;
    if (!parse_time_spec(nargs >= 6 ? words[6] : "", &max)) return;
    tfunc_add(words[1], words[2], ivals[1], ivals[2], words[4], nargs,
              nargs >= 2 && kinds[1] == kKindInteger, when, min, max);
}

static void tmax_command(COMMAND_ARGS) {
    timed.tmax_deadline = elapsed_time() + (nargs >= 1 ? rvals[0] : 0.0);
}

void register_timed_commands() {
    register_command("tfunction,tfunc,tfun", tfunction_command, kEffectDefinesBindings);
    register_command("tmax", tmax_command);
}
