// The DNA base-pair model without graphics: sequences, triads along the
// chain, the TRIA and ATGC sections, molecule descriptions, and the
// argument vector `dna sing` hands to the speech layer.
#include "models/dna.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "core/registry.h"
#include "core/shutdown.h"
#include "core/util/vec3.h"
#include "model/component_texts.h"
#include "model/load.h"
#include "model/save.h"
#include "tests/knot_file_bytes.h"
#include "tests/model/arena_check.h"
#include "tests/model/arena_fixture.h"
#include "tests/mutations.h"

namespace {

using knot_bytes::be32;

// Holds one entry per call of the speech hook, each the full argument vector in call order. SetUp
// empties it, so its size counts the calls of the current test.
std::vector<std::vector<std::string>> spoken;
void record_speech(const std::vector<std::string>& words) { spoken.push_back(words); }

// Component C's base sequence; empty for none.
std::string sequence_of(int c) {
    // component_text gives a null pointer for a component without a sequence. Here null and an
    // empty text both come back as an empty string, so use sequence_count where presence itself
    // matters.
    const std::string* s = component_text(c, ComponentText::base_sequence);
    return s ? *s : std::string();
}

// The components of the knot that have a sequence.
int sequence_count() {
    int n = 0;
    // Adds 1 for a non-null text whatever its length, so a text that is stored but empty would
    // still count here.
    for (int c = 0; c < arena.component_count; ++c) n += component_text(c, ComponentText::base_sequence) != nullptr;
    return n;
}

// Stores the letters directly, past the checks of `dna sequence` and without touching the bases in
// dna.triads. The tests use it to plant what the command would not produce: a wrong length, lower
// case, a quote. They pass an empty string to leave a component without a sequence.
void give_sequence(int c, const std::string& letters) {
    set_component_text(c, ComponentText::base_sequence, letters);
}

// The DNA state, the component texts and the hooks are globals shared by the whole test program,
// so the fixture resets them on both sides of a test.
class DnaTest : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        dna = DnaState{};
        component_texts.texts.clear();
        spoken.clear();
        // Every command registered first: the speech module's registrar
        // fills the same slot with the real speech program.
        run_line("");
        dna_hooks.speak = record_speech;
    }
    void TearDown() override {
        dna = DnaState{};
        component_texts.texts.clear();
        // Takes record_speech out again, so that it does not stay installed for tests that run
        // later in the same process.
        dna_hooks = DnaHooks{};
        FileFixture::TearDown();
    }
    // Returns the bytes of the written file. Whatever the save prints is captured and dropped, so
    // a test that checks the messages has to call save_knot_file itself.
    std::string save(const std::string& name) {
        shown([&] { save_knot_file(path(name), 1); });
        return contents(path(name));
    }
    // Goes through a real file, k.k, which each call overwrites. The result is load_knot_file's
    // own: the tests expect 1 for a load that succeeds and 0 for one that is refused. The messages
    // are kept only if out is given.
    int load(const std::string& bytes, std::string* out = nullptr) {
        const std::string file = write("k.k", bytes);
        int result = 0;
        const std::string text = shown([&] { result = load_knot_file(file.c_str(), "", 1); });
        if (out) *out = text;
        return result;
    }
};

// Reads four bytes, highest first, as a float: 3F 80 00 00 becomes 0x3F800000, which is 1.0. The
// uint8_t casts keep a byte of 0x80 or more from being sign-extended into the higher bits. The
// caller must make sure that at + 3 lies inside the string.
float float_at(const std::string& bytes, size_t at) {
    const uint32_t word = (uint8_t(bytes[at]) << 24) | (uint8_t(bytes[at + 1]) << 16) |
                          (uint8_t(bytes[at + 2]) << 8) | uint8_t(bytes[at + 3]);
    float x;
    memcpy(&x, &word, 4);
    return x;
}

TEST_F(DnaTest, a_sequence_word_continues_across_the_components_in_either_case) {
    // Four and three beads make seven in a row. The word repeats over all of them without starting
    // again at the second component: ATGATGA splits into ATGA and TGA.
    set_arena({{line_points(4), false}, {line_points(3, 0, 5), false}});
    for (const char* word : {"ATG", "atg", "aTg"}) {
        EXPECT_EQ(run_line(std::string("dna sequence ") + word), "#0: ATGA\n#1: TGA\n") << word;
        EXPECT_EQ(sequence_of(0), "ATGA");
        EXPECT_EQ(sequence_of(1), "TGA");
        // The same seven letters as base numbers, with A as 0, T as 1 and G as 2. They are the
        // same for each spelling, so the case of the word must not reach the triads.
        const int bases[7] = {0, 1, 2, 0, 1, 2, 0};
        for (int b = 0; b < 7; ++b) EXPECT_EQ(dna.triads[b].base, bases[b]) << word;
        EXPECT_EQ(dna.triad_count, 7);
        EXPECT_EQ(sequence_count(), 2);
    }
    // A letter with no base is refused and changes nothing.
    EXPECT_EQ(run_line("dna sequence GATTACAX"), " *** `GATTACAX' holds a letter other than A, C, G or T\n");
    EXPECT_EQ(run_line("dna seq G-C"), " *** `G-C' holds a letter other than A, C, G or T\n");
    EXPECT_EQ(sequence_of(0), "ATGA");
    EXPECT_EQ(dna.triads[0].base, 0);
    EXPECT_EQ(run_line("dna sequence"), " *** specify a word\n");
    // A component of more than 199 beads gets its sequence without the line.
    set_arena({{line_points(200), false}, {line_points(199, 0, 3), false}});
    const std::string out = run_line("dna sequence C");
    // The two lengths stand on either side of the limit: 199 letters are still printed, 200 are
    // not. The next check shows that the unprinted sequence is stored in full.
    EXPECT_EQ(out, "#1: " + std::string(199, 'C') + "\n");
    EXPECT_EQ(sequence_of(0), std::string(200, 'C'));
}

TEST_F(DnaTest, randomize_gives_every_bead_a_base_and_an_orthonormal_right_handed_triad) {
    set_arena({{line_points(30), false}, {square_points(), true}});
    const std::string out = run_line("dna randomize");
    ASSERT_EQ(dna.triad_count, 34);
    ASSERT_EQ(sequence_count(), 2);
    EXPECT_EQ(out, "#0: " + sequence_of(0) + "\n#1: " + sequence_of(1) + "\n");
    for (int b = 0; b < 34; ++b) {
        const BasePairTriad& t = dna.triads[b];
        ASSERT_GE(t.base, 0);
        ASSERT_LE(t.base, 3);
        EXPECT_TRUE(frame_is_orthonormal(t.u, t.v, t.w)) << b;
        // Orthonormality alone would also accept a left-handed frame. Comparing u x v with w rules
        // that out.
        Vec3 uv;
        vec3_cross(uv, t.u, t.v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(uv[i], t.w[i], 1e-9);
    }
    // Triads are numbered through all components while a sequence starts at its own component. The
    // square's beads begin at 30, so triad 32 belongs to its letter 2.
    EXPECT_EQ(sequence_of(1)[2], kBaseLetters[dna.triads[32].base]);
}

// The angle from a to b about the axis n, in degrees.
double turn_about(const double* a, const double* b, const double* n) {
    Vec3 c;
    vec3_cross(c, a, b);
    // With a and b perpendicular to the unit axis n, the cross product gives the sine with its
    // sign and the dot product the cosine. From (1,0,0) to (0,1,0) about +z this is atan2(1, 0),
    // or 90 degrees; swapped, it is -90. An arc cosine would lose the sign that the -90 case
    // needs.
    return atan2(vec3_dot(c, n), vec3_dot(a, b)) * 180 / M_PI;
}

TEST_F(DnaTest, standard_triads_on_a_straight_chain_turn_by_the_angle_about_it) {
    for (double angle : {0.0, 36.0, -90.0, 170.0}) {
        set_arena({{line_points(8), false}});
        run_line("dna standard " + std::to_string(angle));
        ASSERT_EQ(dna.triad_count, 8);
        const double chain[3] = {1, 0, 0};
        for (int b = 0; b < 8; ++b) {
            const BasePairTriad& t = dna.triads[b];
            EXPECT_TRUE(frame_is_orthonormal(t.u, t.v, t.w));
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(t.w[i], chain[i], 1e-12) << angle;
            // The turn is measured from the bead before, and the first bead has none.
            if (b == 0) continue;
            EXPECT_NEAR(turn_about(dna.triads[b - 1].u, t.u, chain), angle, 1e-9) << angle << " bead " << b;
        }
    }
    // twist is the same, and without a value nothing is turned.
    set_arena({{line_points(5), false}});
    // The loop above ended with 170 degrees, so a turn of zero also shows that an omitted angle
    // does not fall back on the last one given.
    run_line("dna twist");
    for (int b = 1; b < 5; ++b) EXPECT_NEAR(turn_about(dna.triads[0].u, dna.triads[b].u, dna.triads[0].w), 0, 1e-12);
    // Along a bent chain each w follows the chain.
    set_arena({{square_points(4), true}});
    run_line("dna standard 20");
    // One row per bead: the direction of the segment that leaves it. The last bead repeats the row
    // before it, because the closing segment back to the first bead is not used even though the
    // component is closed.
    const double directions[4][3] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {-1, 0, 0}};
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(dna.triads[b].w[i], directions[b][i], 1e-12) << b;
    // Without components only the count is set.
    set_arena({});
    run_line("dna standard 10");
    // The bent chain above left four triads, so the zero must come from this command.
    EXPECT_EQ(dna.triad_count, 0);
}

TEST_F(DnaTest, set_makes_a_triad_from_two_vectors_and_prints_it) {
    set_arena({{line_points(3), false}});
    run_line("dna world 0 0 5");
    // (1,0,0) and (2,0,0) span no plane, and neither does a pair with a null vector. Both cases
    // give a zero cross product, hence the one message for the two.
    EXPECT_EQ(run_line("dna set 0 1 0 0 2 0 0"), " *** vectors are either (anti-)parallel or one is null!\n");
    EXPECT_EQ(run_line("dna set 0 0 0 0 1 1 0"), " *** vectors are either (anti-)parallel or one is null!\n");
    EXPECT_EQ(run_line("dna set 1 1 0 0 1 1 0"), "");
    // The first vector fixes u. The second only fixes the plane: (1,1,0) loses its part along u
    // and leaves v = (0,1,0), and w = u x v = (0,0,1).
    EXPECT_EQ(run_line("dna set 1"), "u = (1.00000, 0.00000, 0.00000), v = (0.00000, 1.00000, 0.00000), w = (0.00000, 0.00000, 1.00000)\n");
    EXPECT_EQ(run_line("bptriad set 2 0 3 0 0 0 -1"), "");
    // The vectors are scaled to unit length, so (0,3,0) gives u = (0,1,0). With v = (0,0,-1) the
    // cross product is w = (-1,0,0).
    EXPECT_EQ(run_line("dna set 2"), "u = (0.00000, 1.00000, 0.00000), v = (0.00000, 0.00000, -1.00000), w = (-1.00000, 0.00000, 0.00000)\n");
    // Three beads have the indices 0 to 2, so 3 is the first one refused.
    EXPECT_EQ(run_line("dna set 3"), " *** absurd value of 3 for index\n");
    EXPECT_EQ(run_line("dna set -1"), " *** absurd value of -1 for index\n");
    // After the index come either no numbers, which prints the triad, or all six.
    EXPECT_EQ(run_line("dna set 0 1 2"), " *** usage: bptriad set INDEX x1 y1 z1 x2 y2 z2\n");
    // world with a direction: w along it, u and v completing the frame.
    run_line("dna world 0 3 4");
    const BasePairTriad& t = dna.triads[2];
    // (0,3,4) has length 5, which gives 0.6 and 0.8. Triad 2 was set by hand above, so this also
    // shows that world overwrites it.
    EXPECT_NEAR(t.w[1], 0.6, 1e-12);
    EXPECT_NEAR(t.w[2], 0.8, 1e-12);
    EXPECT_TRUE(frame_is_orthonormal(t.u, t.v, t.w));
    EXPECT_EQ(run_line("dna world 0 0 0"), " *** the direction (0, 0, 0) has no length\n");
}

TEST_F(DnaTest, the_triads_are_made_anew_when_the_arena_grows_and_the_sequences_stay) {
    set_arena({{line_points(4), false}});
    run_line("dna sequence A");
    ASSERT_EQ(dna.triad_count, 4);
    ASSERT_EQ(dna.triads.size(), static_cast<size_t>(arena.bead_capacity) + 5);
    ASSERT_TRUE(arena_reserve(arena.bead_capacity + 100, arena.component_capacity + 10));
    run_line("dna scale 0.5");
    // Even a command that only sets the scale finds the triads at the new capacity and none of
    // them in use. References into dna.triads taken before such a growth must not be used
    // afterwards.
    EXPECT_EQ(dna.triad_count, 0);
    EXPECT_EQ(dna.triads.size(), static_cast<size_t>(arena.bead_capacity) + 5);
    // The component is still there, and its sequence with it.
    EXPECT_EQ(sequence_of(0), "AAAA");
    EXPECT_EQ(dna.scale, 0.5);
}

TEST_F(DnaTest, tria_and_atgc_follow_each_components_coordinates_and_round_trip) {
    // 10 + 4 + 2 beads make 16 triads. GATTACA runs on across the components: the first takes
    // GATTACAGAT, and the second continues at letter 10, which is 10 mod 7 = 3 in the word, with
    // TACA.
    set_arena({{line_points(10), false}, {square_points(), true}, {line_points(2, 0, 7), false}});
    run_line("dna sequence GATTACA");
    run_line("dna standard 36");
    // The third component gets no sequence: it came later.
    give_sequence(2, "");
    const std::string bytes = save("dna.k");
    const size_t tria = bytes.find("TRIA");
    ASSERT_NE(tria, std::string::npos);
    // After the first component's 10 float coordinates: 240 bytes of u and v.
    EXPECT_EQ(bytes.substr(tria - 128, 4), "LOCF");
    // A triad takes 24 bytes, three 4-byte floats each for u and v, so ten take 240. w is not
    // stored. The 8 added in the offsets is the tag and the length word before the data.
    EXPECT_EQ(bytes.substr(tria + 4, 4), be32(240));
    EXPECT_EQ(bytes.substr(tria + 8 + 240, 4), "ATGC");
    EXPECT_EQ(bytes.substr(tria + 8 + 240 + 4, 4 + 10), be32(10) + "GATTACAGAT");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(float_at(bytes, tria + 8 + 4 * i), static_cast<float>(dna.triads[0].u[i]));
        // v follows the 12 bytes of u, so it starts at 8 + 12 = 20 from the tag.
        EXPECT_EQ(float_at(bytes, tria + 20 + 4 * i), static_cast<float>(dna.triads[0].v[i]));
    }
    const size_t second = bytes.find("TRIA", tria + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(bytes.substr(second + 4, 4), be32(96));
    EXPECT_EQ(bytes.substr(second + 8 + 96, 12), "ATGC" + be32(4) + "TACA");
    const size_t third = bytes.find("TRIA", second + 1);
    ASSERT_NE(third, std::string::npos);
    // The third component still gets its triads, but no ATGC section follows them.
    EXPECT_EQ(bytes.find("ATGC", third), std::string::npos);

    // A copy, since the DNA state is reset on the next line. Without that reset and the fresh
    // arena, values left from before the save could pass for loaded ones.
    const std::vector<BasePairTriad> written(dna.triads.begin(), dna.triads.begin() + 16);
    dna = DnaState{};
    fresh_arena();
    ASSERT_EQ(load(bytes), 1);
    ASSERT_EQ(dna.triad_count, 16);
    ASSERT_EQ(sequence_count(), 2);
    EXPECT_EQ(sequence_of(0), "GATTACAGAT");
    EXPECT_EQ(sequence_of(1), "TACA");
    for (int b = 0; b < 16; ++b) {
        const BasePairTriad& t = dna.triads[b];
        EXPECT_TRUE(frame_is_orthonormal(t.u, t.v, t.w)) << b;
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(t.u[i], written[b].u[i], 1e-6) << b;
            EXPECT_NEAR(t.v[i], written[b].v[i], 1e-6) << b;
            // w comes back although the file has only u and v, so the load must rebuild it. The
            // tolerance allows for the rounding to float in the file.
            EXPECT_NEAR(t.w[i], written[b].w[i], 1e-6) << b;
        }
    }
    // Loading a file without DNA sections drops both.
    set_arena({{square_points(), true}});
    // With no triads and no sequence the save has nothing to write for DNA. Both are then filled
    // again by hand, so that the load has something to drop.
    dna.triad_count = 0;
    give_sequence(0, "");
    const std::string plain = save("plain.k");
    dna.triad_count = 4;
    give_sequence(0, "GATC");
    ASSERT_EQ(load(plain), 1);
    EXPECT_EQ(dna.triad_count, 0);
    EXPECT_EQ(sequence_count(), 0);
}

TEST_F(DnaTest, a_sequence_of_another_length_than_its_component_is_reported_and_not_written) {
    set_arena({{line_points(3), false}, {line_points(2, 0, 4), false}});
    run_line("dna sequence GC");
    give_sequence(0, "GCGCG");
    std::string bytes;
    const std::string out = shown([&] { save_knot_file(path("m.k"), 1); });
    EXPECT_EQ(out, " *** length mismatch (5 != 3) for component #0\n");
    bytes = contents(path("m.k"));
    // First and last occurrence agree if there is one section, but also if there is none. The next
    // check settles that it is there and belongs to the second component, whose letters 3 and 4 of
    // GCGCG are CG.
    EXPECT_EQ(bytes.find("ATGC"), bytes.rfind("ATGC"));
    EXPECT_NE(bytes.find("ATGC" + be32(2) + "CG"), std::string::npos);
}

TEST_F(DnaTest, damaged_tria_and_atgc_sections_end_the_load_before_they_are_read) {
    const std::string header("Yarnwork 1.0  \f\n", 16);
    // The smallest component used here: 24 bytes of coordinates are two beads of three floats. The
    // zero bytes need the counting string constructor, since a plain literal would end at the
    // first of them.
    const std::string component = "comp" + std::string("Attr") + be32(0) + "LOCF" + be32(24) + std::string(24, '\0');
    const std::string triad = std::string(24, '\0');
    // The first case gives 0xFFFFFFF0 = 4294967280 bytes, and divided by 24 that is the 178956970
    // triads in the message, so the length has to be taken as unsigned. Other cases state more
    // bytes than follow: 48 for triads, for instance, where 24 and the end tag are left.
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
        int triads;      // read before the load ended
        int sequences;   // of the knot the failed load gives back
    } cases[] = {
        {"more triads than the arena has beads", header + component + "TRIA" + be32(0xFFFFFFF0u) + triad + "endf",
         " *** too many triads (178956970)\n", 0, 0},
        {"triads longer than what is left", header + component + "TRIA" + be32(48) + triad + "endf",
         " *** end of data before end of file\n", 0, 0},
        {"letters longer than what is left", header + component + "ATGC" + be32(400) + "AT" + "endf",
         " *** end of data before end of file\n", 0, 0},
        {"letters beyond any sequence", header + component + "ATGC" + be32(0x7FFFFFFF) + "AT" + "endf",
         " *** bad length (2147483647) in ATGC section\n", 0, 0},
        {"the triads read before stay", header + component + "TRIA" + be32(48) + triad + triad + "ATGC" + be32(2) + "AT" +
             "ATGC" + be32(9) + "ATG",
         " *** end of data before end of file\n", 2, 0},
        {"letters before any component", header + "ATGC" + be32(2) + "AT" + component + "endf",
         " *** ATGC section before any component\n", 0, 0},
    };
    for (const auto& c : cases) {
        // A failed load can leave triads behind, as the case with two of them shows, so each case
        // starts from an empty state.
        dna = DnaState{};
        std::string out;
        EXPECT_EQ(load(c.bytes, &out), 0) << c.name;
        // Cuts off the notice of the aborted load that follows the reason. If there is no such
        // notice, find returns npos and the whole output is compared.
        EXPECT_EQ(out.substr(0, out.find(" *** aborting load")), c.message) << c.name;
        EXPECT_EQ(dna.triad_count, c.triads) << c.name;
        EXPECT_EQ(sequence_count(), c.sequences) << c.name;
    }
    // Bytes beyond whole triads belong to the section.
    dna = DnaState{};
    // 50 bytes are two triads of 24 and two left over. If the leftover were not consumed with the
    // section, `xy` would be read as the start of the next tag and `endf` would be missed.
    ASSERT_EQ(load(header + component + "TRIA" + be32(50) + triad + triad + "xy" + "endf\n\n\n\n"), 1);
    EXPECT_EQ(dna.triad_count, 2);
}

TEST_F(DnaTest, molecule_lines_become_steps_and_bad_lines_are_reported_and_skipped) {
    // Read with three atom types, so 0 to 2 are valid. A bad line drops only itself. A `p` without
    // an open `P` is dropped, while missing ones are added at the end: two `P` and one `p` give
    // PPtpp.
    const struct {
        const char* name;
        const char* text;
        const char* steps;   // the ops in order
        const char* message;
    } cases[] = {
        {"every kind", "% a comment\n\na 1 0.5 0 0\nt 1 2 3\nr 90 0 0 1\ns 2\nP\na 0 1 1 1\np\n", "atrsPap", ""},
        {"an unknown letter", "x 1 2\na 0 0 0 0\n", "a", " *** unrecognized command `x'\n"},
        {"an atom outside the lists", "a 3 0 0 0\na 2 0 0 0\n", "a", " *** no atom of type 3\n"},
        {"a short atom line", "a 1 2\n", "", " *** incomplete `a' line in molecule file\n"},
        {"a pop without its push", "p\nP\np\n", "Pp", " *** `p' without `P' in molecule file\n"},
        {"pushes left open are closed", "P\nP\nt 1 0 0\np\n", "PPtpp", ""},
    };
    for (const auto& c : cases) {
        FILE* f = fopen(write("m.txt", c.text).c_str(), "r");
        ASSERT_NE(f, nullptr);
        std::vector<MoleculeStep> steps;
        const std::string out = shown([&] { steps = read_molecule_steps(f, 3); });
        fclose(f);
        std::string ops;
        for (const MoleculeStep& s : steps) ops += s.op;
        EXPECT_EQ(ops, c.steps) << c.name;
        EXPECT_EQ(out, c.message) << c.name;
    }
    FILE* f = fopen(write("m.txt", "r 90 0 0 1\na 2 0.5 -1 3\n").c_str(), "r");
    const std::vector<MoleculeStep> steps = read_molecule_steps(f, 3);
    fclose(f);
    ASSERT_EQ(steps.size(), 2u);
    // For `r` the angle comes first and the axis after it, so the 1 of the z axis is values[3]. An
    // `a` line keeps its type in atom, and its coordinates start at values[0].
    EXPECT_EQ(steps[0].values[0], 90);
    EXPECT_EQ(steps[0].values[3], 1);
    EXPECT_EQ(steps[1].atom, 2);
    EXPECT_EQ(steps[1].values[1], -1);
    // The base "-": one atom at every bead, its type the component's index.
    set_arena({{line_points(2), false}, {square_points(), true}, {line_points(1), false}});
    std::vector<MoleculeStep> knot;
    EXPECT_EQ(shown([&] { knot = knot_molecule_steps(2); }), " *** no atom of type 2\n");
    // The chains have 2 + 4 + 1 beads. With two atom types the component of index 2 has no atom,
    // so its bead is left out and six steps remain. Steps 1 and 2 lie on either side of the border
    // between the first two components.
    ASSERT_EQ(knot.size(), 6u);
    EXPECT_EQ(knot[1].atom, 0);
    EXPECT_EQ(knot[2].atom, 1);
    EXPECT_EQ(knot[4].values[0], 1);
}

TEST_F(DnaTest, sing_hands_the_voice_and_the_upper_case_letters_to_the_speech_layer) {
    set_arena({{line_points(120), false}, {line_points(3, 0, 2), false}, {line_points(2, 0, 4), false}});
    run_line("dna sequence GATC");
    give_sequence(2, "");             // the third component came later
    give_sequence(1, "AcT");          // as a file may have stored it
    EXPECT_EQ(run_line("dna sing"), "");
    ASSERT_EQ(spoken.size(), 1u);
    ASSERT_EQ(spoken[0].size(), 109u);   // the voice and the first 108 letters
    EXPECT_EQ(spoken[0][0], "Pipe Organ");
    EXPECT_EQ(spoken[0][1], "G");
    // Letter 107 counted from zero, and 107 mod 4 = 3 in GATC is C. The other 12 letters of the
    // component are not passed on.
    EXPECT_EQ(spoken[0][108], "C");
    run_line("dna voice 3");
    EXPECT_EQ(run_line("dna sing 1"), "");
    // The lower-case letter of AcT is left out rather than turned into upper case.
    EXPECT_EQ(spoken[1], (std::vector<std::string>{"Cellos", "A", "T"}));
    // The voice word is one argument, whatever it holds.
    EXPECT_EQ(run_line("dna sing 1 \"Bad News | rm -rf x\""), "");
    EXPECT_EQ(spoken[2], (std::vector<std::string>{"Bad News | rm -rf x", "A", "T"}));
    EXPECT_EQ(run_line("dna sing 2"), " *** component #2 has no base sequence\n");
    EXPECT_EQ(run_line("dna sing 3"), " *** no component with index 3\n");
    EXPECT_EQ(run_line("dna sing -1"), " *** no component with index -1\n");
    // Secure mode refuses it before anything is spoken.
    shutdown_state.secure = 1;
    EXPECT_EQ(run_line("dna sing"), " *** `dna sing' starts the speech program, which is disabled in secure mode\n");
    // Both refusals rest on global state that the DnaTest teardown does not restore, so each is
    // undone right after its check. The checks between are EXPECT and not ASSERT, so that a
    // failure cannot skip the undoing.
    shutdown_state.secure = 0;
    const unsigned refused = set_refused_effects(kEffectsUntrusted);
    EXPECT_EQ(run_line("dna sing"), " *** `dna sing' is not allowed in a knot file's command line\n");
    set_refused_effects(refused);
    // Three calls of the command were accepted above; the refused ones must not have reached the
    // hook.
    EXPECT_EQ(spoken.size(), 3u);
    // Without a speech layer nothing happens.
    dna_hooks.speak = nullptr;
    EXPECT_EQ(run_line("dna sing"), "");
}

TEST_F(DnaTest, txt_shows_only_sequences_of_letters) {
    set_arena({{line_points(4), false}, {line_points(3, 0, 2), false}});
    run_line("dna sequence AT");
    // Planted directly, because `dna sequence` refuses anything but the four base letters.
    give_sequence(1, "A\"; exit");   // as a damaged file may hold it
    // Without graphics `txt` draws nothing; the refusal still shows.
    const std::string out = run_line("dna txt");
    EXPECT_NE(out.find(" *** the sequence of component #1 holds more than letters, not shown\n"), std::string::npos) << out;
}

}  // namespace

// Damaged molecule files and knot files with damaged triad and sequence
// sections are read or refused, never with a fault.
TEST_F(DnaTest, damaged_molecule_files_and_dna_sections_are_read_or_refused_without_a_fault) {
    const std::string molecule = "% a comment\n\na 1 0.5 0 0\nt 1 2 3\nr 90 0 0 1\ns 2\nP\na 0 1 1 1\np\n";
    for (const std::string& bytes : mutations::of(molecule, 300, 1)) {
        FILE* f = fopen(write("m.txt", bytes).c_str(), "r");
        ASSERT_NE(f, nullptr);
        // Neither steps nor messages are compared. The reader only has to return for each of the
        // damaged texts.
        shown([&] { read_molecule_steps(f, 3); });
        fclose(f);
    }
    set_arena({{line_points(10), false}, {square_points(), true}});
    run_line("dna sequence GATTACA");
    run_line("dna standard 36");
    const std::string saved = save("dna.k");
    for (const std::string& bytes : mutations::of(saved, 300, 2)) {
        // A refusal is a valid outcome. If the load accepts the bytes, the arena must still be
        // consistent. Nothing is reset between rounds, so each load also starts from whatever the
        // one before it left.
        if (load(bytes)) {
            EXPECT_TRUE(arena_consistent(false));
        }
    }
}
