// The biofeedback mapping in the program's windows: the device is a
// pseudo-terminal the test writes "X Y" lines into; on the 1600 x 1000
// screen "1599 999" reads as A = 1, B = 0, and a display pass writes the
// mapped tube radius.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

class ProCompSession : public xtest::SessionTest {
protected:
    void TearDown() override {
        unsetenv("YARNWORK_PROCOMP_DEVICE");
        if (master_ >= 0) close(master_);
    }
    int master_ = -1;
};

TEST_F(ProCompSession, a_terminal_line_drives_the_tube_radius_in_the_next_frame) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    setenv("YARNWORK_PROCOMP_DEVICE", ptsname(master_), 1);
    Program yw(server);
    ASSERT_TRUE(yw.start({"-nopanel", "-nomonitor", "-log", "-stdin"}));
    yw.send("PCcom\n");
    ASSERT_TRUE(xtest::wait_until([&] { return yw.log().find("ProComp simulator is") != std::string::npos; }))
        << yw.log() << yw.errors();
    // A half line first: only complete lines count, the latest one wins.
    const std::string lines = "10 10\n1599 999\n800";
    ASSERT_EQ(write(master_, lines.data(), lines.size()), ssize_t(lines.size()));
    xtest::pause_ms(300);
    yw.send("PCmap A cyl 1 0\nPCmap B hstart 1 0\nPCcom enable\nparam cyl-rad\ndisp\nparam cyl-rad\n"
            "param hstart\nPCcom disable\nexit\n");
    ASSERT_EQ(yw.wait_exit(30000), 0) << yw.errors();
    const std::string log = yw.log();
    EXPECT_NE(log.find("A = 1.000000, B = 0.000000, C = 0.000000"), std::string::npos) << log;
    const size_t before = log.find("cyl-rad = 0.900000");
    EXPECT_NE(before, std::string::npos) << log;
    EXPECT_NE(log.find("cyl-rad = 2.000000", before), std::string::npos) << log;
    EXPECT_NE(log.find("hstart = 0.000000"), std::string::npos) << log;
}

}  // namespace

namespace {

TEST_F(ProCompSession, the_panel_page_builds_its_objects_once_and_runs_its_script) {
    Program yw(server);
    ASSERT_TRUE(yw.start({"-log"}));
    ASSERT_TRUE(server.wait_for_window(xtest::kPanel));
    ASSERT_TRUE(server.wait_for_window(xtest::kCommand));
    run_typed(yw, "panel set PCOMP");
    run_typed(yw, "panel set MAIN");
    run_typed(yw, "panel set PCOMP");
    run_typed(yw, "panel info");
    // Without a device the readings are (0, 0): channel A at 0 puts the
    // radius at the bottom of its range in the next frame.
    run_typed(yw, "PCcom enable");
    run_typed(yw, "disp");
    run_typed(yw, "param cyl-rad");
    xtest::type_command_line(server, "exit");
    ASSERT_EQ(yw.wait_exit(), 0) << yw.errors();
    const std::string log = yw.log(), out = yw.output();
    const size_t added = log.find("Adding ProComp control panel objects.");
    EXPECT_NE(added, std::string::npos) << log;
    EXPECT_EQ(log.find("Adding ProComp", added + 1), std::string::npos) << "built once:\n" << log;
    const std::string readme = "See the file `ProComp_README.html' in the Yarnwork resource directory";
    EXPECT_NE(log.find(readme, log.find(readme) + 1), std::string::npos) << "on every showing:\n" << log;
    EXPECT_NE(out.find(" mA  bA\n mB  bB\n mC  bC\n mD  bD\n"), std::string::npos) << out;
    for (const char* label : {" cylmin", " hstamax", " mD", " bA", "disable"})
        EXPECT_NE(log.find(label, added), std::string::npos) << label << "\n" << log;
    EXPECT_NE(log.find("cyl-rad = 0.100000"), std::string::npos) << log;
}

}  // namespace
