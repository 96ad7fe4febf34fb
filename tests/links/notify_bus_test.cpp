// Three running instances on one session bus and one X server: A types
// `notify` lines into its command window; B and C listen in their main
// loops. Run under dbus-run-session (tests/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

// Lines equal to LINE once the tabs that every received batch's closing
// "echo -f" leaves in front are gone.
int count_lines(const std::string& text, const std::string& line) {
    std::stringstream in(text);
    std::string l;
    int n = 0;
    while (std::getline(in, l))
        if (l.substr(std::min(l.find_first_not_of('\t'), l.size())) == line) n++;
    return n;
}

std::string line_starting(const std::string& text, const std::string& start) {
    std::stringstream in(text);
    std::string l;
    std::string found;
    while (std::getline(in, l)) {
        l = l.substr(std::min(l.find_first_not_of('\t'), l.size()));
        if (l.rfind(start, 0) == 0) found = l;
    }
    return found;
}

class NotifyBus : public xtest::SessionTest {
protected:
    void SetUp() override {
        if (!getenv("DBUS_SESSION_BUS_ADDRESS")) GTEST_SKIP() << "no session bus (run under dbus-run-session)";
        xtest::SessionTest::SetUp();
    }
    void type(const std::string& line) { xtest::type_command_line(server, line); }
};

TEST_F(NotifyBus, peers_run_what_is_meant_for_them_under_the_refusals_of_outside_lines) {
    Program b(server), c(server), a(server);
    // C turns listening off and on again first: its first manager's match
    // rule must be gone, or every line would run twice there.
    ASSERT_TRUE(b.start({"-notify", "B", "A", "-nopanel", "-nomonitor", "-log", "-start", "notify listen 1"}));
    ASSERT_TRUE(c.start({"-notify", "C", "A", "-nopanel", "-nomonitor", "-log", "-start",
                         "notify listen 1; notify listen 0; notify listen 1"}));
    ASSERT_TRUE(a.start({"-notify", "A", "B", "-nopanel", "-log", "-start", "notify listen 1"}));
    auto listening = [](const Program& p) {
        return count_lines(p.log(), "listening for notifications") >= 1;
    };
    ASSERT_TRUE(xtest::wait_until([&] { return listening(b) && listening(a); })) << b.log() << a.log();
    ASSERT_TRUE(xtest::wait_until([&] { return count_lines(c.log(), "listening for notifications") == 2; }))
        << c.log();
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    xtest::pause_ms(500);

    type("notify B echo to-B");
    type("notify all echo to-all");
    type("notify B cd /");
    type("notify B exit force");
    type("viewmatrix 0 1 0 -0.6 0 0.8");
    type("notify view");
    type("notify B viewmatrix");
    type("viewmatrix");
    ASSERT_TRUE(xtest::wait_until([&] { return !line_starting(b.log(), "viewmatrix ").empty(); })) << b.log();
    ASSERT_TRUE(xtest::wait_until([&] { return count_lines(c.log(), "to-all") >= 1; })) << c.log();
    xtest::pause_ms(500);   // time enough for a wrong delivery to A or C to show

    const std::string in_b = b.log(), in_c = c.log(), in_a = a.log();
    EXPECT_EQ(count_lines(in_b, "to-B"), 1) << in_b;
    EXPECT_EQ(count_lines(in_b, "to-all"), 1) << in_b;
    EXPECT_EQ(count_lines(in_c, "to-B"), 0) << "C runs a message for B:\n" << in_c;
    EXPECT_EQ(count_lines(in_c, "to-all"), 1) << "once per message, however often C listened:\n" << in_c;
    EXPECT_EQ(count_lines(in_a, "to-all"), 0) << "a listening sender runs its own broadcast:\n" << in_a;
    EXPECT_NE(in_b.find(" *** `cd' is not allowed in a line from another program"), std::string::npos) << in_b;
    EXPECT_NE(in_b.find(" *** `exit' is not allowed in a line from another program"), std::string::npos) << in_b;
    // B took over A's view: both print the same orientation.
    const std::string view_a = line_starting(in_a, "viewmatrix "), view_b = line_starting(in_b, "viewmatrix ");
    EXPECT_FALSE(view_a.empty()) << in_a;
    EXPECT_EQ(view_b, view_a) << in_b;

    type("exit");
    EXPECT_EQ(a.wait_exit(), 0) << a.errors();
    b.signal(SIGTERM);
    c.signal(SIGTERM);
    EXPECT_EQ(b.wait_exit(), 0) << "a line from another program ended B:\n" << b.errors();
    EXPECT_EQ(c.wait_exit(), 0) << c.errors();
}

}  // namespace
