// The OpenAL sound layer in the program's windows (the `oal` command does
// nothing without them): its messages on OpenAL Soft's null output, sources
// riding on a relaxing knot, and a looping 440 Hz source rendered by OpenAL
// Soft's wave writer, which sox hears at 440 Hz.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "links/wav_file.h"
#include "tests/ui/x_session.h"

namespace {

using xtest::Program;

// Gives -1 when LABEL is not in the report, so a sox run that failed misses the bounds checked
// here. LABEL has to include its colon: atof skips blanks but would stop at a colon and give 0.
double sox_value(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    return std::atof(report.c_str() + at + label.size());
}

class OalSession : public xtest::SessionTest {
protected:
    void SetUp() override {
        xtest::SessionTest::SetUp();
        // Each test starts on the null output. The variable has to be set before the program
        // starts, because a child process takes its environment at that moment.
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
    void TearDown() override {
        // Both variables go, although SetUp sets only one: the wave file test adds ALSOFT_CONF,
        // which later tests in this process would otherwise inherit.
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_CONF");
    }
    // Runs LINES at start and ends the program after them.
    std::string run(Program& yw, const std::string& lines) {
        // Half a second of 440 Hz at amplitude 0.5. The scripts name it as `tone`, without the
        // extension.
        write_wav_file(yw.folder() + "/tone.wav", sine_samples(440, 0.5, 44100, 0.5), 44100);
        // The trailing 2 asks for two channels, which the sound layer refuses; the command test
        // relies on that message.
        write_wav_file(yw.folder() + "/bad.wav", sine_samples(440, 0.1, 44100, 0.5), 44100, 2);
        // The lines come on standard input, which the program reads with
        // its windows open.
        EXPECT_TRUE(yw.start({"-nopanel", "-nomonitor", "-log", "-stdin"}));
        // The newline before `exit` closes the last line of LINES, so `exit` stands as a command
        // of its own.
        yw.send(lines + "\nexit\n");
        EXPECT_EQ(yw.wait_exit(60000), 0) << yw.errors();
        return yw.log();
    }
};

// Each text must appear in LOG after the one before it.
void expect_in_order(const std::string& log, const std::vector<std::string>& texts) {
    // Moving past each match means that a text listed twice must also occur twice in the log.
    size_t at = 0;
    for (const std::string& t : texts) {
        size_t found = log.find(t, at);
        EXPECT_NE(found, std::string::npos) << "missing after offset " << at << ": " << t << "\n" << log;
        // A missing text leaves the offset where it was, so the texts after it are still looked
        // for and one gap does not fail them all.
        if (found != std::string::npos) at = found + t.size();
    }
}

TEST_F(OalSession, the_command_walks_its_words_and_reports_as_it_goes) {
    Program yw(server);
    // The order of the commands matters: the first comes before any `oal init` to provoke the
    // refusal, and only source 2 ends up on, which is what `all` and `random` then have to pick.
    const std::string log = run(yw,
        "oal on; oal source 64; oal maxsources 300; oal maxsources 64; "
        "oal pitch 0; oal gain 0 c 3; oal frob init; oal listener; oal listener on; "
        "oal source 2 wav tone position 1 2 3 on; oal source 3 wav bad on; oal source 4 on; "
        "verbose = 1; oal gain all 2; oal pitch random 2; oal pitch 2 rc -1200; verbose = 0; "
        "oal reverse; oal reverse 1; oal vmlimit; oal velmul; oal veldiv 0; oal veldiv 4; "
        "oal persistent on; oal close; reset; oal persistent off; oal error; "
        "oal source 1 wav tone on; oal maxsources 10; oal close; oal listener on");
    // Some values are worked out from the input: a gain of 2 is reported as 1, -1200 cents is
    // 2^(-1200/1200) = 0.5 and takes the pitch from 2 to 1, and a divider of 4 gives a multiplier
    // of 0.25. With persistent on, both `oal close` and `reset` are refused; the closing "not
    // initialized" text shows that the last `oal close` did take effect.
    expect_in_order(log, {
        " *** OpenAL not initialized, use the command `oal init'",
        " *** operation `on' failed for some reason",
        " *** parameter 64 is invalid",
        " *** absurd value of `300' ignored",
        "maximum number of sources is 64",
        " *** too few arguments, 2 more required",
        " *** cents option only makes sense for adjusting pitch",
        " *** unknown option `frob'",
        "location = (0.00, 0.00, 0.00), at = (0.00, 0.00, -1.00), up = (0.00, 1.00, 0.00), fixed to space",
        " *** listener is always on!",
        " *** operation `on' failed for some reason",
        "sound file for source 2 set to `tone.wav'",
        "source 2 at position (1.000, 2.000, 3.000) turned on",
        "sound file for source 3 set to `bad.wav'",
        " *** can only read format 1, 1-channel, 16-bit PCM, `bad.wav' is format 1, 2-channel 16-bit",
        " *** alGenSources() failed",
        " *** operation `on' failed for some reason",
        " *** no sound file set for source 4",
        " *** operation `on' failed for some reason",
        "gain source #2 set to 1.000000",
        // The one source that is on, though three were tried.
        "pitch source #2 set to 2.000000",
        "-1200.000000 cents equivalent to pitch multiplier of 0.500000",
        "pitch source #2 set to 1.000000",
        "reverse is off",
        "reverse is on",
        "limiting magnitudes of velocities to -1.080000",
        " *** too few arguments, 1 more required",
        "velocity multiplier set to 1.000000",
        " *** hideous value of 0.000000 for velocity divider!",
        "velocity multiplier set to 0.250000",
        "persistent is on",
        " *** warning: OpenAL will remain on!",
        " *** persistent is on, use `oal persistent off' to turn off",
        " *** persistent is on, use `oal persistent off' to turn off",
        "persistent is off",
        "checkin' fer errors....",
        "seems ok",
        "source 1 at position (0.000, 0.000, 0.000) turned on",
        "maximum number of sources is 10",
        " *** OpenAL not initialized, use the command `oal init'",
    });
}

TEST_F(OalSession, attached_sources_follow_their_beads_while_the_knot_relaxes) {
    Program yw(server);
    const std::string log = run(yw,
        "load 3.1; dstep = 1; oal init source 0 wav tone attach bead 5 on; "
        "oal source 1 wav tone attach ecomp 0 on; oal reverse 1; go until 3 10; oal vinfo; oal alloff; oal vinfo");
    // The bead of source 1 is left open, since `ecomp 0` names a component and not a bead.
    expect_in_order(log, {"source 0 attached to bead 5 turned on", "source 1 attached to bead ",
                          "reverse is on", "source #0: velocity magnitude = "});
    // Looks for a second velocity line after the first, as the `oal vinfo` that follows `oal
    // alloff` must print none. If there were no first line, npos + 1 would wrap to 0 and this
    // check would pass, so it needs the one above it.
    EXPECT_EQ(log.find("source #0: velocity", log.find("source #0: velocity") + 1), std::string::npos)
        << "alloff turns every source off:\n" << log;
}

TEST_F(OalSession, a_looping_440_hz_source_renders_a_440_hz_wave_file) {
    if (!xtest::tool_exists("sox")) GTEST_SKIP() << "sox is not installed";
    Program yw(server);
    const std::string wav = yw.folder() + "/openal.wav";
    // One channel at 44100 Hz, written to a path inside the test's own folder.
    yw.write_file("alsoft.conf", "[general]\nchannels=mono\nfrequency=44100\n[wave]\nfile=" + wav + "\n");
    // Replaces the null driver chosen in SetUp; this and the configuration path must be in place
    // before run() starts the program.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", (yw.folder() + "/alsoft.conf").c_str(), 1);
    // The nap outlasts the half-second tone, so the source has to loop to keep sounding. 440 Hz
    // for 0.5 s is 220 whole cycles, so the loop joins without a jump.
    run(yw, "oal init source 0 wav tone position 0 0 -1 on; nap 1.5; oal close");
    // The stretch from 0.2 to 1.0 s reaches past the first end of the tone at 0.5 s, so a source
    // that does not loop would show here. sox prints its statistics on standard error, hence the
    // redirection.
    const std::string stat = xtest::shell("sox '" + wav + "' -n remix 1 trim 0.2 0.8 stat 2>&1");
    EXPECT_NEAR(sox_value(stat, "Rough   frequency:"), 440, 10) << stat;
    EXPECT_GT(sox_value(stat, "Maximum amplitude:"), 0.05) << stat;
}

}  // namespace

namespace {

TEST_F(OalSession, the_demonstration_starts_four_sources_on_the_knot) {
    Program yw(server);
    // `oal demo` leaves the script to a timed command of the main loop; the
    // script itself runs here from standard input.
    const std::string log = run(yw, "load 3.1; oal demo; tfunc\n<sound/oal4.yws");
    EXPECT_NE(log.find("<sound/oal4.yws"), std::string::npos) << log;
    expect_in_order(log, {"source 0 attached to bead 0 turned on", "source 1 attached to bead 0 turned on",
                          "source 2 attached to bead ", "source 3 attached to bead 60 turned on"});
    // The refusals in the command test all start with this mark, so its absence means that the
    // script ran without one.
    EXPECT_EQ(log.find(" *** "), std::string::npos) << log;
}

}  // namespace

namespace {

// Without a turn the listener looks along (0, 0, -1), as the command test shows. A quarter turn
// about y takes that to (1, 0, 0) and leaves the up vector alone. The text is matched literally,
// including the signs of the zeros.
TEST_F(OalSession, the_listener_turns_with_the_view_when_it_follows_the_screen) {
    Program yw(server);
    const std::string log = run(yw, "load 3.1; dstep = 1; oal init screen; rotate y 90; go until 2 10; oal listener");
    // Turned a quarter about y, the screen's towards-the-viewer direction
    // is no longer the model's z axis.
    EXPECT_NE(log.find("at = (1.00, -0.00, -0.00), up = (0.00, 1.00, 0.00), fixed to screen"), std::string::npos)
        << log;
}

TEST_F(OalSession, with_windows_the_crossing_code_plays_with_pauses_and_stops_over_time) {
    Program yw(server);
    // Has to be set before run() starts the program, and is removed by hand below because TearDown
    // does not clear it.
    setenv("YARNWORK_MUSIC_WAV", (yw.folder() + "/music.wav").c_str(), 1);
    const std::string log = run(yw, "load 3.1; dowker compute gauss; play init; play code 0.1; play close");
    unsetenv("YARNWORK_MUSIC_WAV");
    // Playing the code of 3.1 takes longer than the 0.1 seconds allowed, so it must be cut off
    // with this message, which repeats the limit.
    EXPECT_NE(log.find(" *** code playing went over maximum time of 0.1 seconds\n     enter `play code MAXTIME'"),
              std::string::npos) << log;
}

}  // namespace
