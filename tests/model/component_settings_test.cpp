// A component's own settings (its flags, drawing values, twist, texture
// repeats, cross-section and name) go wherever the component goes, and the
// components a file or a stored knot brings have that knot's settings or the
// defaults, never those of the component that had their place before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/arena.h"
#include "model/component_texts.h"
#include "model/knot_memory.h"
#include "models/dna.h"
#include "tests/model/arena_fixture.h"
#include "ui/select.h"

namespace {

// The knot of three.txt: a triangle, a pentagon and a square, so that the
// bead count of a component tells which one it is.
const char kThree[] =
    "0 0 0\n1 0 0\n0 1 0\n"
    "\n"
    "10 0 0\n11 0 0\n11.3 1 0\n10.5 1.6 0\n9.7 1 0\n"
    "\n"
    "20 0 0\n21 0 0\n21 1 0\n20 1 0\n";

// Two more components, of 6 and 7 beads.
const char kTwo[] =
    "0 5 0\n1 5 0\n2 5 0\n2 6 0\n1 6 0\n0 6 0\n"
    "\n"
    "10 5 0\n11 5 0\n12 5 0\n13 5 0\n13 6 0\n12 6 0\n11 6 0\n";

// The settings given to the component of N beads: every field differs from
// the defaults and from the other components' settings.
ComponentRecord settings_of(int beads) {
    ComponentRecord r;
    r.flags = beads == 4 ? 0 : kComponentHidden;
    snprintf(r.draw_mode, sizeof r.draw_mode, "%s", beads == 3 ? "b" : beads == 5 ? "c" : "s");
    r.u_repeat = beads;
    r.v_repeat = 2 * beads;
    r.twist = 10 * beads;
    r.cyl_radius = 0.1 * beads;
    r.ncur = beads;
    r.nseg = 10 + beads;
    snprintf(r.xsect_name, sizeof r.xsect_name, "x%d", beads);
    snprintf(r.name, sizeof r.name, "c%d", beads);
    return r;
}

std::string settings_text(const ComponentRecord& r) {
    char text[200];
    snprintf(text, sizeof text, "flags %u mode '%s' repeats %g %g twist %g radius %g ncur %d nseg %d xsect '%s' name '%s'",
             r.flags, r.draw_mode, r.u_repeat, r.v_repeat, r.twist, r.cyl_radius, r.ncur, r.nseg,
             r.xsect_name, r.name);
    return text;
}

int beads_of(int c) { return arena.components[c].last - arena.components[c].first + 1; }

// A line with every "$D/" replaced by the folder's path.
std::string in_folder(std::string text, const std::string& folder) {
    for (size_t at; (at = text.find("$D/")) != std::string::npos;) text.replace(at, 3, folder + "/");
    return text;
}

class ComponentSettings : public FileFixture {
protected:
    void SetUp() override {
        FileFixture::SetUp();
        for (int c = 0; c < arena.component_capacity + 2; ++c) arena.components[c] = ComponentRecord();
        write("three.txt", kThree);
        write("two.txt", kTwo);
        run_line("load " + path("three.txt"));
        ASSERT_EQ(arena.component_count, 3);
    }
    // The next tests find the records and switches as they were.
    void TearDown() override {
        for (int c = 0; c < arena.component_capacity + 2; ++c) arena.components[c] = ComponentRecord();
        arena.per_component_radius = arena.per_component_resolution = false;
        component_texts.texts.clear();
        dna_hooks.speak = nullptr;
        run_line("zoo init");
        FileFixture::TearDown();
    }
    // Every component gets the settings of its bead count; its beads,
    // closure and colour stay.
    void give_settings() {
        for (int c = 0; c < arena.component_count; ++c) {
            ComponentRecord& r = arena.components[c];
            ComponentRecord given = settings_of(beads_of(c));
            given.first = r.first;
            given.last = r.last;
            given.closed = r.closed;
            std::memcpy(given.rgb, r.rgb, sizeof r.rgb);
            r = given;
        }
    }
};

}  // namespace

TEST_F(ComponentSettings, settings_go_with_their_component_and_a_new_knot_brings_its_own) {
    // Each result component: its bead count, and the bead count of the
    // component whose settings it must carry (0: the defaults).
    struct Result {
        int beads, settings_of;
    };
    const struct {
        const char* before;   // run before the settings are given
        const char* edit;
        std::vector<Result> result;
    } cases[] = {
        {"", "delete 0", {{5, 5}, {4, 4}}},
        {"", "delete 1", {{3, 3}, {4, 4}}},
        {"", "keep 2", {{4, 4}}},
        {"", "keep longest", {{5, 5}}},
        {"", "swap 0 2", {{4, 4}, {5, 5}, {3, 3}}},
        // The pentagon falls into two arcs, both of them still its own.
        {"", "cut 3 5", {{3, 3}, {2, 5}, {3, 5}, {4, 4}}},
        {"", "save |kept\nload $D/two.txt\nload |kept", {{3, 3}, {5, 5}, {4, 4}}},
        // Loads: text, a combining load, VECT, a native file, a sequence
        // and a zoo cell stored before the settings were given.
        {"", "load $D/three.txt", {{3, 0}, {5, 0}, {4, 0}}},
        {"", "load combine $D/two.txt", {{3, 3}, {5, 5}, {4, 4}, {6, 0}, {7, 0}}},
        {"", "load $D/vect.txt", {{3, 0}, {4, 0}}},
        {"save $D/plain.k", "load $D/plain.k", {{3, 0}, {5, 0}, {4, 0}}},
        {"save $D/plain.k", "sequence open $D/plain.k", {{3, 0}, {5, 0}, {4, 0}}},
        {"zoo new\nzoo add", "zoo load 0", {{3, 0}, {5, 0}, {4, 0}}},
    };
    write("vect.txt", "VECT\n2 7 0\n-3 -4\n0 0\n0 0 0\n1 0 0\n0 1 0\n5 0 0\n6 0 0\n6 1 0\n5 1 0\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        for (int k = 0; k < arena.component_capacity + 2; ++k) arena.components[k] = ComponentRecord();
        run_line("load " + path("three.txt"));
        ASSERT_EQ(arena.component_count, 3);
        run_lines(in_folder(c.before, folder_));
        give_settings();
        run_lines(in_folder(c.edit, folder_));
        ASSERT_EQ(arena.component_count, static_cast<int>(c.result.size()));
        for (int k = 0; k < arena.component_count; ++k) {
            const Result& want = c.result[static_cast<size_t>(k)];
            EXPECT_EQ(beads_of(k), want.beads) << "component " << k;
            const ComponentRecord expected = want.settings_of ? settings_of(want.settings_of) : ComponentRecord();
            EXPECT_EQ(settings_text(arena.components[k]), settings_text(expected)) << "component " << k;
        }
        // A slot left empty holds nothing that marks or names a component.
        for (int k = arena.component_count; k < 3; ++k) {
            EXPECT_EQ(arena.components[k].flags, 0u) << "slot " << k;
            EXPECT_STREQ(arena.components[k].name, "") << "slot " << k;
        }
        run_line("zoo init");
    }
}

TEST_F(ComponentSettings, a_saved_file_gives_each_component_its_own_name_and_radius) {
    // The file is read back by the knot reader into a fresh arena: the
    // pentagon, now component 0, carries its own name and radius.
    run_lines("name 0 tri\nname 1 pent\nname 2 sq\ncyl-rad 0.1 0.2 0.3\ndelete 0");
    EXPECT_EQ(run_line("name"), "knot is not named\n0: pent\n1: sq\n");
    run_line("save " + path("x.k"));
    for (int c = 0; c < arena.component_capacity + 2; ++c) arena.components[c] = ComponentRecord();
    run_line("load " + path("x.k"));
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(beads_of(0), 5);
    EXPECT_STREQ(arena.components[0].name, "pent");
    EXPECT_FLOAT_EQ(static_cast<float>(arena.components[0].cyl_radius), 0.2f);
    EXPECT_STREQ(arena.components[1].name, "sq");
    EXPECT_FLOAT_EQ(static_cast<float>(arena.components[1].cyl_radius), 0.3f);

    // The file's names do not pass to a text file's knot loaded after it,
    // nor to that knot's own file.
    run_line("hide 1");
    run_line("load " + path("two.txt"));
    EXPECT_EQ(run_line("name"), "knot is not named\n");
    EXPECT_EQ(run_line("hide"), "0 hidden components\n");
    run_line("save " + path("h.k"));
    run_line("load " + path("x.k"));
    run_line("load " + path("h.k"));
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(run_line("name"), "knot is not named\n");
}

TEST_F(ComponentSettings, a_knot_made_or_recalled_without_a_name_has_none) {
    // The unknot's file, read back, names no knot.
    run_lines("lissa 3 2 7\nunknot\nsave " + path("u.k"));
    const int unknot_beads = arena.bead_count;
    run_line("load " + path("u.k"));
    EXPECT_EQ(arena.bead_count, unknot_beads);
    EXPECT_EQ(run_line("name"), "knot is not named\n");

    // Undo brings back the unnamed knot from before the Lissajous knot.
    knot_memory.undo_dirty = 1;
    run_line("lissa 3 2 7");
    ASSERT_TRUE(arena.knot_name && arena.knot_name->rfind("Lissajous knot of type (3, 2, 7)", 0) == 0);
    knot_memory.undo_last_step = -10;   // a step of its own, not one further back
    run_line("undo");
    EXPECT_EQ(arena.bead_count, unknot_beads);
    EXPECT_EQ(run_line("name"), "knot is not named\n");

    // A cross-section's outline made the knot is a new, unnamed knot.
    run_lines("unknot 12\nxsect install ring\nlissa 3 2 7\nxsect get ring");
    EXPECT_EQ(run_line("name"), "knot is not named\n");
}

namespace {

std::vector<std::string> last_spoken;
void record_speech(const std::vector<std::string>& words) { last_spoken = words; }

// The letters `dna sing C` speaks, or its refusal.
std::string sung(int c) {
    last_spoken.clear();
    const std::string out = run_line("dna sing " + std::to_string(c));
    if (!out.empty()) return out;
    std::string letters;
    for (size_t k = 1; k < last_spoken.size(); ++k) letters += last_spoken[k];
    return letters;
}

// The letters `dna sequence GATTACACCTGA` gives the component of N beads
// of three.txt: the word runs on across the components in their order.
std::string letters_of(int beads) { return beads == 3 ? "GAT" : beads == 5 ? "TACAC" : "CTGA"; }

// Every component of the knot gets the action "l<beads>" / "echo <beads>"
// and its letters of GATTACACCTGA.
void give_texts() {
    for (int k = 0; k < arena.component_count; ++k)
        run_line("select action " + std::to_string(k) + " l" + std::to_string(beads_of(k)) + " \"echo " +
                 std::to_string(beads_of(k)) + "\"");
    run_line("dna sequence GATTACACCTGA");
}

}  // namespace

TEST_F(ComponentSettings, click_actions_and_base_sequences_go_with_their_component) {
    dna_hooks.speak = record_speech;
    // Each result component: its bead count, and the bead count of the
    // component whose action and sequence it must have (0: none).
    struct Result {
        int beads, texts_of;
    };
    const struct {
        const char* before;   // run before the texts are given
        const char* edit;
        std::vector<Result> result;
    } cases[] = {
        {"", "delete 0", {{5, 5}, {4, 4}}},
        {"", "delete 1", {{3, 3}, {4, 4}}},
        {"", "keep 2", {{4, 4}}},
        {"", "swap 0 2", {{4, 4}, {5, 5}, {3, 3}}},
        {"", "delete 0\nundo", {{3, 3}, {5, 5}, {4, 4}}},
        {"", "save |kept\nload $D/two.txt\nload |kept", {{3, 3}, {5, 5}, {4, 4}}},
        {"", "load $D/three.txt", {{3, 0}, {5, 0}, {4, 0}}},
        {"", "load combine $D/two.txt", {{3, 3}, {5, 5}, {4, 4}, {6, 0}, {7, 0}}},
        {"", "delete all\nload combine $D/two.txt", {{6, 0}, {7, 0}}},
        {"zoo new\nzoo add", "zoo load 0", {{3, 0}, {5, 0}, {4, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        for (int k = 0; k < arena.component_capacity + 2; ++k) arena.components[k] = ComponentRecord();
        component_texts.texts.clear();
        run_line("load " + path("three.txt"));
        ASSERT_EQ(arena.component_count, 3);
        run_lines(in_folder(c.before, folder_));
        give_texts();
        knot_memory.undo_dirty = 1;
        knot_memory.undo_last_step = -10;
        run_lines(in_folder(c.edit, folder_));
        ASSERT_EQ(arena.component_count, static_cast<int>(c.result.size()));
        for (int k = 0; k < arena.component_count; ++k) {
            const Result& want = c.result[static_cast<size_t>(k)];
            EXPECT_EQ(beads_of(k), want.beads) << "component " << k;
            const std::string of = std::to_string(want.texts_of);
            EXPECT_EQ(selection_action_label(k), want.texts_of ? "l" + of : "") << "component " << k;
            EXPECT_EQ(selection_action_command(k), want.texts_of ? "echo " + of : "") << "component " << k;
            EXPECT_EQ(sung(k), want.texts_of ? letters_of(want.texts_of)
                                             : " *** component #" + std::to_string(k) + " has no base sequence\n")
                << "component " << k;
        }
        run_line("zoo init");
    }

    // A native file keeps each sequence with its own component; the click
    // actions are not part of a file.
    run_line("load " + path("three.txt"));
    give_texts();
    run_lines("delete 0\nsave " + path("d.k") + "\nload " + path("two.txt") + "\nload " + path("d.k"));
    ASSERT_EQ(arena.component_count, 2);
    EXPECT_EQ(sung(0), "TACAC");
    EXPECT_EQ(sung(1), "CTGA");
    EXPECT_EQ(selection_action_label(0), "");
}
