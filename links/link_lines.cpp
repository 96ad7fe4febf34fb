#include "links/link_lines.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <vector>

#include "core/interpreter.h"
#include "core/outside_lines.h"
#include "core/startup.h"
#include "core/view_hooks.h"

namespace {

// How often the main loop looks at the links: often enough that a line
// typed into a peer feels immediate, rare enough to cost nothing.
constexpr unsigned kPollMs = 20;

struct LinkPollState {
    std::vector<void (*)()> polls;
    bool armed = false;   // a GLUT timer is pending
};
LinkPollState link_poll;

void poll_links(int) {
    link_poll.armed = false;
    if (link_poll.polls.empty()) return;
    // A poll may add or remove polls: walk a copy.
    const std::vector<void (*)()> polls = link_poll.polls;
    if (startup.main_loop_entered)
        for (void (*poll)() : polls) poll();
    if (!link_poll.polls.empty() && graphics_enabled()) {
        link_poll.armed = true;
        glutTimerFunc(kPollMs, poll_links, 0);
    }
}

}  // namespace

int run_linked_line(const std::string& line) {
    if (startup.trust_links) return execute_line(line);
    OutsideLineScope outside(kLinkedLineSource);
    return execute_line(line);
}

void add_main_loop_poll(void (*poll)()) {
    if (std::find(link_poll.polls.begin(), link_poll.polls.end(), poll) == link_poll.polls.end())
        link_poll.polls.push_back(poll);
    // GLUT timers fire only inside its main loop: one armed before the loop
    // starts waits there.
    if (!link_poll.armed && graphics_enabled()) {
        link_poll.armed = true;
        glutTimerFunc(kPollMs, poll_links, 0);
    }
}

void remove_main_loop_poll(void (*poll)()) {
    auto& polls = link_poll.polls;
    polls.erase(std::remove(polls.begin(), polls.end(), poll), polls.end());
}
