// Sound files of the knot, read back byte by byte and by sox: the headers,
// the samples of the plane sampler, a round unknot heard at its base
// frequency with the amplitude of its radius, and loud knots held at the
// loudest sample instead of wrapping round.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export/soundfile.h"
#include "tests/export/export_fixture.h"

namespace {

using export_test::ExportTest;

uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<unsigned char>(s[at + 3]);
}
int16_t be16(const std::string& s, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(s[at]) << 8 | static_cast<unsigned char>(s[at + 1]));
}
uint32_t le32(const std::string& s, size_t at) {
    return static_cast<unsigned char>(s[at]) | static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3])) << 24;
}
int16_t le16(const std::string& s, size_t at) {
    return static_cast<int16_t>(static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8);
}

// The value after LABEL in sox's report.
double sox_value(const std::string& report, const std::string& label) {
    const size_t at = report.find(label);
    if (at == std::string::npos) return -1;
    return std::atof(report.c_str() + at + label.size());
}

class SoundTest : public ExportTest {
protected:
    void SetUp() override {
        ExportTest::SetUp();
        sound_settings = SoundFileSettings{};
    }
};

TEST_F(SoundTest, the_headers_hold_the_sizes_rate_and_channels_of_their_formats) {
    set_arena({{export_test::circle(200, 8.25), true}});
    run("sound knot 1");
    std::string au = file("knot.au");
    ASSERT_EQ(au.size(), 24u + 176436u);
    EXPECT_EQ(au.substr(0, 4), ".snd");
    const uint32_t fields[5] = {24, 176436, 3, 44100, 2};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(be32(au, 4 + 4 * k), fields[k]) << k;
    // The first sample is bead 0, (8.25, 0, 0), a tenth of it in each
    // channel: left then right.
    EXPECT_EQ(be16(au, 24), 27032);
    EXPECT_EQ(be16(au, 26), 0);

    run("sound format wav\nsound knot 1");
    const std::string wav = file("knot.wav");
    ASSERT_EQ(wav.size(), 44u + 88218u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 4), 36u + 88218u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1);       // PCM
    EXPECT_EQ(le16(wav, 22), 1);       // mono
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 28), 88200u);
    EXPECT_EQ(le16(wav, 32), 2);
    EXPECT_EQ(le16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), 88218u);
    EXPECT_EQ(le16(wav, 44), 0);       // y of bead 0

    run("sound format float\nsound none 0");
    au = file("none.au");
    ASSERT_EQ(au.size(), 24u);
    EXPECT_EQ(be32(au, 8), 0u);
    EXPECT_EQ(be32(au, 12), 6u);
}

TEST_F(SoundTest, sox_reads_both_formats_and_hears_the_round_unknot_at_its_base_and_radius) {
    if (!export_test::program_exists("/usr/bin/sox")) GTEST_SKIP() << "no sox";
    set_arena({{export_test::circle(200, 8.25), true}});
    run("sound stereo 1\nsound format float\nsound floats 0.5\nsound format wav\nsound mono 1");
    // (sox finds the 24-byte header of the ".au" files short of the
    // optional annotation field, and says so on standard error.)
    auto info = [](const std::string& what) { return export_test::command_output("sox --i " + what, false); };
    EXPECT_EQ(info("-r stereo.au"), "44100\n");
    EXPECT_EQ(info("-c stereo.au"), "2\n");
    EXPECT_EQ(info("-c floats.au"), "2\n");
    EXPECT_NE(info("-e floats.au").find("Floating Point"), std::string::npos);
    EXPECT_EQ(info("-r mono.wav"), "44100\n");
    EXPECT_EQ(info("-c mono.wav"), "1\n");
    const std::string stat = export_test::command_output("sox mono.wav -n stat");
    EXPECT_NEAR(sox_value(stat, "Rough   frequency:"), 261, 4) << stat;
    // The radius 8.25 times 0.1, as full scale 32766 of 32768.
    EXPECT_NEAR(sox_value(stat, "Maximum amplitude:"), 0.825, 0.001) << stat;
    EXPECT_NEAR(sox_value(stat, "Minimum amplitude:"), -0.825, 0.001) << stat;
}

TEST_F(SoundTest, a_knot_beyond_full_scale_stays_at_the_loudest_sample) {
    set_arena({{export_test::circle(169, 20), true}});   // twice full scale
    run("sound format wav\nsound loud 0.01");
    const std::string wav = file("loud.wav");
    ASSERT_EQ(wav.size(), 44u + 2u * 3 * 169);
    int sign_changes = 0, highest = 0, lowest = 0;
    for (int k = 0; k < 169; ++k) {
        const int v = le16(wav, 44 + 2 * k), next = le16(wav, 44 + 2 * (k + 1));
        if ((v < 0) != (next < 0)) ++sign_changes;
        highest = std::max(highest, v);
        lowest = std::min(lowest, v);
    }
    // One sine period: it crosses zero twice and is clipped at both ends.
    EXPECT_EQ(sign_changes, 2);
    EXPECT_EQ(highest, 32767);
    EXPECT_EQ(lowest, -32768);
}

// The float samples of a knot beyond full scale: each bead's tenth of x
// and y, held at -1 ... 1 as the 16-bit samples are; sox clips none.
TEST_F(SoundTest, loud_float_samples_stay_at_full_scale_as_16_bit_ones_do) {
    const std::vector<Point3> beads = export_test::circle(169, 20);   // one sample a bead
    set_arena({{beads, true}});
    run("sound format float\nsound loud 0.01");
    const std::string au = file("loud.au");
    ASSERT_EQ(au.size(), 24u + 8u * 3 * 169);
    auto sample = [&](size_t at) {
        const uint32_t bits = be32(au, at);
        float v;
        memcpy(&v, &bits, 4);
        return v;
    };
    for (int k = 0; k < 169; ++k)
        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ(sample(24 + 8 * k + 4 * channel),
                      std::clamp(static_cast<float>(0.1 * beads[k][channel]), -1.0f, 1.0f))
                << k << " " << channel;
    if (!export_test::program_exists("/usr/bin/sox")) GTEST_SKIP() << "no sox";
    const std::string stat = export_test::command_output("sox loud.au -n stat");
    EXPECT_EQ(stat.find("clipped"), std::string::npos) << stat;
    EXPECT_EQ(sox_value(stat, "Maximum amplitude:"), 1) << stat;
    EXPECT_EQ(sox_value(stat, "Minimum amplitude:"), -1) << stat;
}

TEST_F(SoundTest, the_command_runs_after_every_interval_th_period_on_a_copy) {
    set_arena({{export_test::circle(12, 3), true}});
    const std::string out = run("sound command \"echo tick\" 2\nsound\nsound t 0.02");
    // 0.02 s are nint(882 / 169) = 5 periods: the command runs after the
    // second and the fourth.
    EXPECT_EQ(out,
              "sound command \"echo tick\" 2\n"
              "261.63Hz base, 169 samples per cycle, 260.95Hz effective freq (-4.5 cents error)\n"
              "5 cycles, 0.019 seconds, 0.00 megabytes (0.00).\n"
              "tick\ntick\n"
              "Sound data written to file `t.au' as 16-bit shorts.\n");
    EXPECT_EQ(sound_settings.command, "echo tick");
    EXPECT_EQ(run("sound command x 0\nsound"),
              " *** the command interval must be at least 1, not 0\nsound command \"echo tick\" 2\n");
    EXPECT_EQ(run("sound command none\nsound"), "sound command none\n");
}

}  // namespace
