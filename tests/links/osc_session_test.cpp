// The OSC link end to end: the program starts its helper, liblo's oscsend
// sends messages to it on 127.0.0.1, and the lines they become run in the
// program's main loop under the refusals of lines from other programs.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <regex>
#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

// Each test starts its own Program, drives it through start-up commands, stdin, signals or
// oscsend, and judges it by its log, output and files. The program runs alongside the test, so a
// test that sends messages first waits for the log to say that the listener is up; a datagram sent
// earlier would be lost. Output that appears on shutdown is read after wait_exit. Without oscsend,
// SetUp skips the test before the base class sets anything up.
class OscSession : public xtest::SessionTest {
protected:
    void SetUp() override {
        if (!xtest::tool_exists("oscsend")) GTEST_SKIP() << "oscsend is not installed";
        xtest::SessionTest::SetUp();
    }
};

TEST_F(OscSession, messages_become_command_lines_and_stopping_ends_only_the_own_helper) {
    // The process id spreads runs over ports 20000 to 39999: id 45123 gives 25123. The next test
    // adds 1, so the two differ even within one process.
    const std::string port = std::to_string(20000 + getpid() % 20000);
    Program yw(server);
    // The refused 2047 comes first, which also shows that a bad value does not keep the following
    // commands from running.
    ASSERT_TRUE(yw.start({"-nopanel", "-nomonitor", "-log", "-start",
                          "osc port 2047; osc port " + port + "; osc start"}));
    ASSERT_TRUE(xtest::wait_until([&] {
        return yw.log().find("listening for OSC messages on port " + port) != std::string::npos;
    })) << yw.log() << yw.output();

    const std::string send = "oscsend 127.0.0.1 " + port + " ";
    xtest::shell(send + "/echo s from-osc");
    // Slashes inside the path become spaces and the arguments follow: "/echo/two" with the integer
    // 3 and the float 0.5 makes "echo two 3 0.5". The "if" is only the list of argument types.
    xtest::shell(send + "/echo/two if 3 0.5");
    xtest::shell(send + "/ab");
    xtest::shell(send + "/cd s /");
    std::string words;   // 500 characters: "x x x ..."
    for (int k = 0; k < 250; k++) words += "x ";
    xtest::shell(send + "/echo s '" + words + "'");
    // The line is cut to its first 333 characters.
    const std::string cut = "`echo " + words.substr(0, 328) + "'";
    // The long line was sent last, so waiting for it gives the earlier messages time to reach the
    // log.
    ASSERT_TRUE(xtest::wait_until([&] { return yw.log().find(cut + "\n") != std::string::npos; })) << yw.log();

    const std::string log = yw.log();
    EXPECT_NE(log.find(" *** bad value of 2047 for OSC port"), std::string::npos) << log;
    EXPECT_NE(log.find("`echo from-osc'\nfrom-osc\n"), std::string::npos) << log;
    EXPECT_NE(log.find("`echo two 3 0.5'\ntwo 3 0.5\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("`ab'"), std::string::npos) << "a line of two characters is only counted:\n" << log;
    EXPECT_NE(log.find(" *** `cd' is not allowed in a line from another program"), std::string::npos) << log;

    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    std::smatch found;
    const std::string out = yw.output();
    ASSERT_TRUE(std::regex_search(out, found, std::regex("terminated OSC helper `[^']*dumpOSC-\\w+' \\(pid (\\d+)\\)")))
        << out;
    const pid_t helper = std::atoi(found[1].str().c_str());
    // Signal 0 delivers nothing and only asks whether the process exists. A helper that had ended
    // but not been reaped would still be found, so ESRCH shows that it was also waited for.
    EXPECT_TRUE(kill(helper, 0) != 0 && errno == ESRCH) << "the helper outlived the program";
}

TEST_F(OscSession, with_trustlinks_lines_run_as_typed_lines) {
    const std::string port = std::to_string(20000 + (getpid() + 1) % 20000);
    Program yw(server);
    ASSERT_TRUE(yw.start({"-trustlinks", "-nopanel", "-nomonitor", "-log", "-start",
                          "osc port " + port + "; osc start"}));
    ASSERT_TRUE(xtest::wait_until([&] { return yw.log().find("listening for OSC") != std::string::npos; }))
        << yw.log();
    // The quotes keep the test's own shell from redirecting. The program receives "echo trusted >
    // out.txt" and does the redirection itself, in its own folder.
    xtest::shell("oscsend 127.0.0.1 " + port + " /echo sss trusted '>' out.txt");
    ASSERT_TRUE(xtest::wait_until([&] { return xtest::read_file(yw.folder() + "/out.txt") == "trusted\n"; }))
        << yw.log();
    yw.signal(SIGTERM);
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
}

TEST_F(OscSession, a_port_another_program_holds_is_refused) {
    const int held = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port in the zeroed address is 0, so the system picks a free one, and getsockname then
    // tells which.
    ASSERT_EQ(bind(held, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    getsockname(held, reinterpret_cast<sockaddr*>(&address), &size);
    const std::string port = std::to_string(ntohs(address.sin_port));
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nopanel", "-nomonitor"}));
    yw.send("osc port " + port + "\nosc start\nexit\n");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    // The socket has to stay open until the program has exited, or the port could be free when
    // "osc start" tries it.
    close(held);
    const std::string out = yw.output();
    EXPECT_NE(out.find("port " + port + " of 127.0.0.1 is in use"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** couldn't start OSC listener"), std::string::npos) << out;
    EXPECT_EQ(out.find("listening for OSC"), std::string::npos) << out;
}

TEST_F(OscSession, secure_mode_starts_no_helper) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-stdin", "-nopanel", "-nomonitor", "-securely"}));
    // "osc port" without a number prints the current setting, so the refusal in secure mode
    // concerns only the start.
    yw.send("osc port\nosc start\nexit\n");
    EXPECT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string out = yw.output();
    EXPECT_NE(out.find("OSC port is 50002"), std::string::npos) << out;
    EXPECT_NE(out.find(" *** starting the OSC helper is disabled in secure mode"), std::string::npos) << out;
    EXPECT_EQ(out.find("startOSCOnPort"), std::string::npos) << out;
}

}  // namespace
