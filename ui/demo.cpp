/*
 * Picks demo scripts at random, queues them as `read` commands and writes the exhibit log with its
 * statistics. `demo Ndemos` has to run first: it builds the table in `demos` that the draws, the
 * log and the weights share. A plain `demo` passes through demo_pick, which updates lags and
 * counters, and then demo_play, which queues the script; a demo called by number goes straight to
 * demo_play and leaves the statistics alone.
 */
#include "ui/demo.h"

#include <GL/freeglut.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "core/clock.h"
#include "core/conditions.h"
#include "core/messages.h"
#include "core/startup.h"
#include "core/timed_commands.h"
#include "core/util/numeric.h"
#include "core/util/random.h"
#include "core/values.h"
#include "model/load.h"
#include "ui/console.h"
#include "ui/windows.h"

DemoState demos;

static constexpr int kDemoPriority = 102;
static constexpr double kDemoDelay = 0.02;

static void queue_demo_line(const std::string& line) {
    tfunc_add(" ", line.c_str(), 0, kDemoPriority, "", 3, false, kDemoDelay, 0, 0);
}

// Draws an index evenly and keeps it with a chance equal to its weight, so weight 0.5 comes up
// half as often as weight 1 while both demos are free.
int demo_pick() {
    if (demos.table.empty()) {
        complain("!Demos not initialized.");
        return -1;
    }
    // A draw succeeds only on a demo that is not held back and has a
    // positive weight; without one the loop below would never end.
    bool drawable = false;
    for (int k = 0; k < demos.demo_count; k++)
        if (demos.table[k].lag < 1 && demos.table[k].weight > 0) drawable = true;
    if (!drawable) {
        complain("!No demo can be chosen: every demo that may be drawn has weight 0.");
        return -1;
    }
    int k;
    for (;;) {
        // The upper bound itself can come out. The spare record there has weight 0 and is refused,
        // so k is a real demo after the loop.
        k = random_int(0, demos.demo_count);
        const DemoRecord& r = demos.table[k];
        if (r.lag < 1 && r.weight > random_uniform()) break;
    }
    // One extra, because the next loop takes 1 off every record including this one. With demo_lag
    // 2 the demo is set to 3 and leaves at 2, is refused in the next two draws (seen as 2, then 1)
    // and is free again at 0.
    demos.table[k].lag = demos.demo_lag + 1;
    for (int i = 0; i < demos.demo_count; i++) demos.table[i].lag -= 1;
    DemoRecord& r = demos.table[k];
    r.order = demos.demo_calls;
    demos.demo_calls += 1;
    r.calls += 1;
    return k;
}

void demo_play(int k) {
    tfunc_cancel(103);
    queue_demo_line("read demo" + std::to_string(k) + ".yws");
}

static FILE* open_exhibit_log(bool opening) {
    if (!startup.started_from_command_line) return stdout;
    // The opening record starts the file afresh; the closing one is appended to it.
    return fopen("YWexhibit.log", opening ? "w" : "a");
}

void exhibit_log(bool opening) {
    if (demos.table.empty()) {
        complain("!Demos not initialized.");
        return;
    }
    FILE* log = open_exhibit_log(opening);
    if (!log) return;
    char date[kDateTextSize];
    date_string(date, 0);
    if (opening) {
        fprintf(log, "Yarnwork exhibit started at %s with %d sequences.\n", date,
                demos.demo_count);
        demos.exhibit_log_start = elapsed_time();
    } else {
        fprintf(log, "Yarnwork exhibit exited at  %s after %s.\n\n", date,
                format_duration(elapsed_time() - demos.exhibit_log_start).c_str());
        int64_t total = 0;
        int most = 0, least = 0;
        int32_t most_calls = -1, least_calls = 2000000000;
        for (int k = 0; k < demos.demo_count; k++) {
            const DemoRecord& r = demos.table[k];
            total += r.calls;
            if (r.calls > most_calls) {
                most_calls = r.calls;
                most = k;
            }
            // Strict comparisons leave ties, here and above, with the lowest index.
            if (r.calls < least_calls) {
                least_calls = r.calls;
                least = k;
            }
        }
        const std::vector<DemoRecord>& t = demos.table;
        fprintf(log, "%d demo sequences called.\n", static_cast<int>(total));
        fprintf(log, "Sequence #%d (%s) called most with %d times.\n", most,
                t[most].label.c_str(), t[most].calls);
        fprintf(log, "Sequence #%d (%s) called least with %d times.\n\n", least,
                t[least].label.c_str(), t[least].calls);
        if (total > 0)
            for (int k = 0; k < demos.demo_count; k++) {
                const DemoRecord& r = t[k];
                // Compares a demo with an even split: 10 calls out of 20 among 4 demos give 10 * 4
                // / 20 = 2.000, twice the even share. The product is 64-bit because it can outgrow
                // 32 bits, and the test on `total` avoids a division by zero.
                const int64_t share = static_cast<int64_t>(r.calls) * demos.demo_count;
                fprintf(log, "Sequence #%d (%s) called %d times (%.3f, %.3f).\n", k,
                        r.label.c_str(), r.calls, r.weight,
                        static_cast<double>(share) / static_cast<double>(total));
            }
    }
    if (log == stdout)
        fflush(stdout);
    else
        fclose(log);
}

void close_exhibit_log() {
    if (channels.exhibit) exhibit_log(false);
}

// Closes (or iconifies) the control panel and the command window, once per
// run; from then on the console's text goes to standard output.
static void close_tool_windows(bool destroy) {
    // Both forms share this flag, so after `iconifywin` a later `closewin` does nothing.
    if (demos.windows_done) return;
    demos.windows_done = true;
    startup.side_by_side_stereo = false;
    channels.supersilent = 1;
    console.window_open = false;
    console.panel_present = false;
    if (!graphics_enabled()) return;
    for (int index : {1, 2}) {
        WindowRecord& r = windows.records[index];
        if (!r.open || r.glut_id == kNoWindow) continue;
        // The GLUT calls below act on the current window, so it is chosen first; make_view_current
        // gives the view its place back afterwards.
        glutSetWindow(r.glut_id);
        if (destroy) {
            // A window's close callback ends the program; this close must not.
            glutCloseFunc(nullptr);
            glutDestroyWindow(r.glut_id);
            r.open = 0;
            r.glut_id = kNoWindow;
        } else {
            glutIconifyWindow();
        }
    }
    make_view_current();
}

static void set_demo_count(int n, bool lag_given, int lag) {
    if (n < 1) {
        complain("!Bad value for Ndemos.");
        return;
    }
    // Built aside and moved in at the end, so a failed allocation leaves the old demos in force.
    std::vector<DemoRecord> table;
    try {
        table.assign(static_cast<size_t>(n) + 1, DemoRecord());
    } catch (const std::bad_alloc&) {
        complainf_int("!not enough memory for %d demos", n);
        return;
    }
    table[n].weight = 0;
    demos.demo_count = n;
    // Without a given lag half the demos sit out: 10 demos give 5. A given lag is capped at n - 1,
    // so 20 among 10 demos becomes 9 and at least one demo is off hold at each draw.
    demos.demo_lag = !lag_given ? n / 2 : (n - 1 < lag ? n - 1 : lag);
    message_printf("Ndemos set to %d, demo lag set to %d.\n", demos.demo_count, demos.demo_lag);
    demos.table = std::move(table);
    demos.demo_calls = 0;
    channels.exhibit = 1;
    exhibit_log(true);
}

// Numbers sit one slot below their words: in `demo prob 3 0.5 name`, words[1] is `prob`, ivals[1]
// is 3, rvals[2] is 0.5 and words[4] is the label. `prob` is matched only with three or four
// arguments; `demo prob 3` reads prob3.yws.
void demo_command(COMMAND_ARGS) {
    const char* first = words[1];
    if (nargs >= 1 && abbrev_match(first, "Ndemos")) {
        set_demo_count(ivals[1], nargs >= 3, ivals[2]);
    } else if (nargs >= 1 && strcmp(first, "TestP") == 0) {
        exhibit_log(true);
        if (demos.demo_count > 0)
            for (int i = 0; i < ivals[1]; i++)
                if (demo_pick() < 0) break;
        exhibit_log(false);
    } else if (nargs >= 1 && strcmp(first, "probs") == 0) {
        for (int k = 0; k < demos.demo_count; k++) {
            const DemoRecord& r = demos.table[k];
            printf("Demo #%d: p = %f, k = %d, called = %d.\n", k, r.weight, r.lag, r.calls);
        }
        fflush(stdout);
    } else if (nargs >= 1 && strcmp(first, "closewin") == 0) {
        close_tool_windows(true);
    } else if (nargs >= 1 && strcmp(first, "iconifywin") == 0) {
        close_tool_windows(false);
    } else if (nargs == 0) {
        int k = demo_pick();
        if (k < 0) return;
        printf("%s %.2f\n", demos.table[k].label.c_str(), elapsed_time());
        fflush(stdout);
        demo_play(k);
    } else if (nargs == 1) {
        if (ivals[0] >= 0 && ivals[0] < demos.demo_count) demo_play(ivals[0]);
    } else if (nargs == 2) {
        // The name is quoted so that it stays one word of the composed line.
        std::string script;
        if (quote_for_command(std::string(first) + std::to_string(ivals[1]) + ".yws", script))
            queue_demo_line("read " + script);
    } else if (nargs <= 4) {
        if (!abbrev_match(first, "prob")) return;
        const int k = ivals[1];
        if (k < 0 || k >= demos.demo_count) {
            complain("!No demo with that number.");
            return;
        }
        demos.table[k].weight = rvals[2];
        demos.table[k].label = nargs == 4 ? words[4] : " ";
    } else {
        complain("!Wrong number of arguments.");
    }
}

void register_demo_command() {
    // queues demo scripts and writes the exhibit log
    register_command("demo", demo_command, kEffectDefinesBindings | kEffectWritesFiles);
}
