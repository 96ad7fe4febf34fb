// The Sorvane pages without a window (as if the panel window were open and
// the main loop ran): their widgets in order, Random, the relax actions,
// Load Zoo's guard, the zoo paging, the zoo cells of the fraction lists and
// the examples page's buttons, with the search path limited to a fixture
// folder so that no installed data file counts.
#include "ui/sorvane_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/home.h"
#include "core/interpreter.h"
#include "core/parameters.h"
#include "model/arena.h"
#include "tangles/reaction_paths.h"
#include "tangles/sorvane.h"
#include "tangles/sorvane_zoo.h"
#include "tangles/tangle_calc.h"
#include "tests/shown_output.h"
#include "tests/ui/panel_record.h"
#include "ui/zoo_view.h"

namespace {

// Each test runs against its own copy of the shared globals: the read path, the zoo lists, the
// Sorvane problem and the name mode are saved here and put back afterwards. Tests drive the pages
// with command lines through run(), or call the page and zoo functions directly, and then look at
// the globals those write. Of reaction_paths only name_mode is restored by this class, so a test
// that changes the tables or tables_made must reset them itself.
class SorvanePages : public OpenPanelFixture {
protected:
    void SetUp() override {
        // The base class comes first because folder_ and write(), used below, are inherited from
        // it.
        OpenPanelFixture::SetUp();
        saved_path_ = home_state.read_path;
        home_state.read_path = {folder_};
        saved_zoo_ = fraction_zoo;
        // The saved zoo is replaced by an empty one, so list counts seen later come from the files
        // written below and not from an earlier test.
        fraction_zoo = FractionZoo();
        saved_problem_ = sorvane;
        saved_names_ = reaction_paths.name_mode;
        sorvane_pages = SorvanePagesState();
        // A list file is a count followed by that many lines of name, numerator and denominator.
        // The trailing ^ on 5_2 marks a mirrored knot, which the cell label shows as a star.
        write("ConwayFractions.txt", "3\n3_1 3 1\n5_2^ 7 3\n4_1 5 2\n");
        write("ConwayFractionsLinks.txt", "1\nHopf 2 1\n");
    }
    // The globals go back before the base class is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        sorvane_pages = SorvanePagesState();
        fraction_zoo = saved_zoo_;
        sorvane = saved_problem_;
        reaction_paths.name_mode = saved_names_;
        home_state.read_path = saved_path_;
        OpenPanelFixture::TearDown();
    }
    static std::string run(const std::string& line) {
        return shown([&] { execute_line(line); });
    }
    // The knot's bead positions, to compare two builds.
    static std::vector<double> beads() {
        std::vector<double> v;
        // Coordinates are flattened as x, y, z per bead, so index k holds a z value exactly when k
        // % 3 is 2. The mirror test relies on this.
        for (int b = 0; b < arena.bead_count; ++b)
            for (int k = 0; k < 3; ++k) v.push_back(arena.bead_pos[b][k]);
        return v;
    }
    std::vector<std::string> saved_path_;
    FractionZoo saved_zoo_;
    SorvaneProblem saved_problem_;
    int32_t saved_names_ = 1;
};

// Whether WANTED occur in LABELS in this order (other labels between them).
bool in_order(const std::vector<std::string>& labels, const std::vector<std::string>& wanted) {
    // One greedy pass: the position only moves forward and steps past each match, so a label
    // wanted twice, such as "Load Zoo", must really occur twice. With labels up, x, down and
    // wanted up, down it goes 0, 1, 2, 3 and succeeds. An empty wanted list is found in any
    // labels.
    size_t at = 0;
    for (const std::string& w : wanted) {
        while (at < labels.size() && labels[at] != w) ++at;
        if (at == labels.size()) return false;
        ++at;
    }
    return true;
}

// Searches the toolkit's visible list and returns the first button or slider with this label, or
// nullptr. Radio and check items are not matched, so tests that need one walk the list themselves.
// Being in this list does not mean being shown: " f2" is found here while its hidden field is 1.
ControlPanelObject* visible(const std::string& label) {
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible) {
        if (o->type == kPanelButton && o->button->on_label == label) return o;
        if (o->type == kPanelSlider && label == o->slider->label) return o;
    }
    return nullptr;
}

TEST_F(SorvanePages, sorvane_r_is_built_in_order_and_reads_both_lists) {
    run("panel set sorvane 2");
    EXPECT_TRUE(in_order(visible_panel_labels(),
                         {"Sorvane-R", "Enter first knot, N(A/B)", "Load Zoo", " A", " B",
                          "Enter second knot, N(Z/V)", "Load Zoo", " Z", " V", "Choose", "Load Zoo", " f1", " g1",
                          "Load Zoo", " f2", " g2", " filter f2/g2", " set bead masses", " filter duplicates",
                          "Solve", "Random", "up", "down", "incr ?", "decr ?", "incr ?", "decr ?", " zoo size",
                          " knot", " cat", "zoo mode", "Buttons below will be moved to view window:", "zoo up",
                          "zoo down"}));
    ControlPanelObject* a = visible(" A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->slider->flags, 2434u);
    EXPECT_EQ(a->slider->min, -6);
    EXPECT_EQ(a->slider->max, 6);
    // This compares addresses: the slider must be bound to the problem's own A, not to a copy that
    // happens to hold the same value.
    EXPECT_EQ(a->slider->int_value, &sorvane.A);
    EXPECT_EQ(visible(" f2")->hidden, 1);
    EXPECT_EQ(visible("up")->hidden, 1);
    EXPECT_EQ(visible(" zoo size")->slider->flags, 130u);
    // Both lists are read, the knots list is current.
    EXPECT_EQ(fraction_zoo.lists[0].count, 3);
    EXPECT_EQ(fraction_zoo.lists[1].count, 1);
    EXPECT_EQ(fraction_zoo.current, 0);
    // Sorvane-X is built beside it (the page switch builds both).
    run("panel set sorvane 3");
    EXPECT_TRUE(in_order(visible_panel_labels(),
                         {"Sorvane-X", "Load Zoo", " A", " B", "Find Now", "Path to unknot", "---", "Load Zoo",
                          " Z", " V", "Find solutions", "up", "down", "prev", "next", " zoo size", " knot",
                          " cat", " 2D", "zoo up", "zoo down", "toggle nodes", "--> examples"}));
}

TEST_F(SorvanePages, random_gives_four_values_in_range_and_relaxing_restores_silent) {
    run("panel set sorvane 2");
    // The range checks alone would pass if all values stayed at 0. One round with A different from
    // B, or Z from V, is enough to set this, and twenty rounds make a chance failure very unlikely
    // when the values are drawn independently.
    bool varied = false;
    for (int k = 0; k < 20; ++k) {
        run("panel click Random");
        for (int32_t v : {sorvane.A, sorvane.B, sorvane.Z, sorvane.V}) {
            EXPECT_GE(v, -6);
            EXPECT_LE(v, 6);
        }
        varied = varied || sorvane.A != sorvane.B || sorvane.Z != sorvane.V;
    }
    EXPECT_TRUE(varied);
    // The filter switch shows the f2/g2 widgets.
    visible(" filter f2/g2");
    // The bit is written by hand and the callback is called directly, so no pointer handling takes
    // part. The loop is needed because visible() does not find radio items.
    sorvane_pages.filter_bits = 1;
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
        if (o->type == kPanelRadio && o->radio->labels[0] == " filter f2/g2") o->radio->callback(0, o->radio->value, 1);
    EXPECT_EQ(visible(" f2")->hidden, 0);
    EXPECT_TRUE(sorvane.filter_f2g2);
    // Every relax action gives `silent' back; showing a Sorvane page stops
    // the relaxation toggles.
    sorvane_pages.relax_inside = sorvane_pages.relax_all = 1;
    params.silent = 0;
    run("panel set sorvane 1");
    EXPECT_EQ(sorvane_pages.relax_inside, 0);
    EXPECT_EQ(sorvane_pages.relax_all, 0);
    EXPECT_EQ(params.silent, 0);
    // The first check ran with silent at 0. Repeating with 1 catches an action that simply writes
    // a fixed value instead of restoring the old one.
    params.silent = 1;
    sorvane_relax(3);
    EXPECT_EQ(params.silent, 1);
    params.silent = 0;
}

TEST_F(SorvanePages, relax_actions_set_the_wall_and_the_parameters_of_their_set) {
    struct Case {
        int k;
        int32_t walindex, wall;
        double hooke, charge;
    };
    // Case 3 expects walindex 7, the value put in before the call: that action turns the wall off
    // and leaves the index alone, while 0 and 1 turn it on with indices 101 and 102.
    const Case cases[] = {{0, 101, 1, 2.0, 1.5}, {1, 102, 1, 2.0, 1.5}, {3, 7, 0, 1.0, 15.0}};
    for (const Case& c : cases) {
        params.walindex = 7;
        // Exactly one toggle is on before the call, and it is one the action must clear: the
        // outside toggle for action 0, the inside toggle for 1 and 3. Without it the last check
        // would hold even if nothing were cleared.
        sorvane_pages.relax_inside = sorvane_pages.relax_outside = sorvane_pages.relax_all = 0;
        (c.k == 0 ? sorvane_pages.relax_outside : sorvane_pages.relax_inside) = 1;
        sorvane_relax(c.k);
        EXPECT_EQ(params.walindex, c.walindex) << c.k;
        EXPECT_EQ(params.wall, c.wall) << c.k;
        EXPECT_DOUBLE_EQ(params.hooke, c.hooke) << c.k;
        EXPECT_DOUBLE_EQ(params.charge, c.charge) << c.k;
        // The other toggles are cleared.
        EXPECT_EQ(c.k == 0 ? sorvane_pages.relax_outside : sorvane_pages.relax_inside, 0) << c.k;
    }
    // The radius follows its slider in Sorvane-X only; auto set hides it.
    run("panel set sorvane 1");
    ControlPanelObject* radius = visible(" radius");
    ASSERT_NE(radius, nullptr);
    EXPECT_EQ(radius->hidden, 1);
    // Forcing the tool to Sorvane-R while the page stays open makes the same slider callback
    // answer with its refusal.
    sorvane.tool = kSorvaneR;
    EXPECT_NE(shown([&] { radius->slider->callback(); }).find("Feature available only in Sorvane-X"),
              std::string::npos);
    for (ControlPanelObject* o = panel_toolkit.first_visible; o; o = o->next_visible)
        if (o->type == kPanelRadio && o->radio->labels[0] == " auto set") {
            // A last argument of 0 switches the item off, so the radius slider appears again and
            // automatic_radius becomes false.
            const std::string out = shown([&] { o->radio->callback(1, o->radio->value, 0); });
            EXPECT_NE(out.find("Sphere radius will be set to slider value"), std::string::npos) << out;
        }
    EXPECT_EQ(radius->hidden, 0);
    EXPECT_FALSE(sorvane.automatic_radius);
}

TEST_F(SorvanePages, load_zoo_needs_the_sorvane_x_page) {
    // No page has been opened in this test, which is the state the guard has to report.
    const std::string out = shown([] { sorvane_load_zoo(0); });
    EXPECT_NE(out.find("something is wrong!"), std::string::npos) << out;
}

TEST_F(SorvanePages, zoo_paging_never_leaves_the_list) {
    FractionZoo& z = fraction_zoo;
    // Only the count is changed; no sixty entries exist, so this test must not show a cell. A 5 x
    // 5 page holds 25 cells, so the last start is 60 - 25 = 35. Going down gives 0, 25, then 50
    // cut to 35; going up gives 10, then -15 cut to 0.
    z.lists[0].count = 60;
    z.zoo_size = 5;
    z.target = z.source = 0;
    struct Step {
        int direction;
        int32_t start;
    };
    // From the first page "zoo up" stays there; down stops at the last full page.
    const Step steps[] = {{-1, 0}, {1, 25}, {1, 35}, {1, 35}, {-1, 10}, {-1, 0}};
    for (const Step& s : steps) {
        EXPECT_TRUE(sorvane_zoo_page_step(s.direction));
        EXPECT_EQ(z.page_start[0], s.start) << s.direction;
    }
    // A table: without tables the caller has to make them (Load Zoo).
    reaction_paths.tables_made = false;
    z.target = 4;
    EXPECT_FALSE(sorvane_zoo_page_step(1));
    reaction_paths.tables_made = true;
    // Target 4 pages this table. With 30 entries the start goes from 0 to 25 and then stays, as 50
    // would pass the count; it does not fall back to 5 as the last page of a list would.
    FractionTable& t = reaction_paths.tables[0];
    t = FractionTable();
    t.count = 30;
    EXPECT_TRUE(sorvane_zoo_page_step(1));
    EXPECT_EQ(t.first, 25);
    EXPECT_TRUE(sorvane_zoo_page_step(1));   // an unpaged table does not pass its count
    EXPECT_EQ(t.first, 25);
    EXPECT_TRUE(sorvane_zoo_page_step(-1));
    EXPECT_TRUE(sorvane_zoo_page_step(-1));
    EXPECT_EQ(t.first, 0);
    // The table and the flag are shared with other tests and not restored by the fixture, so they
    // are emptied here.
    t = FractionTable();
    reaction_paths.tables_made = false;
    // A mode change clears the page starts and chooses the list.
    z.page_start[1] = 7;
    sorvane_zoo_mode_changed(2);
    EXPECT_EQ(z.page_start[1], 0);
    EXPECT_EQ(z.current, 1);
}

TEST_F(SorvanePages, a_marked_cell_shows_its_star_and_is_drawn_mirrored) {
    ASSERT_EQ(sorvane_zoo_read(0), 3);
    fraction_zoo.target = 0;
    reaction_paths.name_mode = 2;
    // Name mode 2 builds every cell with the calculator, even one whose
    // name the catalogue knows.
    params.cyl_rad = 0.9;
    // Cells count from 1 and labels from 0, so cell 1 is entry 0. The second argument 0 shows the
    // cell without picking it.
    sorvane_zoo_show_page(1, 0);
    EXPECT_EQ(zoo_view.label, "0: 3_1   3/1\n");
    EXPECT_DOUBLE_EQ(params.cyl_rad, 0.4);
    const std::vector<double> by_cell = beads();
    execute_line(std::string("delete all"));
    tcalc_run_rational(3, 1);
    tcalc_step('N');
    // Exact equality is meant: the cell and the direct calculator calls must take the same steps,
    // so no tolerance is allowed.
    EXPECT_EQ(beads(), by_cell);
    // 5_2^ is N(7/3) mirrored in z.
    sorvane_zoo_show_page(2, 0);
    EXPECT_EQ(zoo_view.label, "1: 5_2*   7/3\n");
    const std::vector<double> mirrored = beads();
    execute_line(std::string("delete all"));
    tcalc_run_rational(7, 3);
    tcalc_step('N');
    const std::vector<double> plain = beads();
    ASSERT_EQ(mirrored.size(), plain.size());
    ASSERT_FALSE(plain.empty());
    bool some_z = false;
    for (size_t k = 0; k < plain.size(); ++k) {
        EXPECT_NEAR(mirrored[k], k % 3 == 2 ? -plain[k] : plain[k], 1e-9) << k;
        // A knot lying flat in z would pass the mirror check without proving anything, so at least
        // one z must be clearly non-zero.
        some_z = some_z || std::fabs(plain[k]) > 1e-6;
    }
    EXPECT_TRUE(some_z);
    // Cells past the end wrap round the list.
    sorvane_zoo_show_page(4, 0);
    EXPECT_EQ(zoo_view.label, "0: 3_1   3/1\n");
}

TEST_F(SorvanePages, a_picked_cell_sets_its_target) {
    ASSERT_EQ(sorvane_zoo_read(0), 3);
    // With target 1 a pick goes to the second knot, Z/V. Cell 3 is 4_1 with 5/2, hence Z = 5 and V
    // = 2.
    fraction_zoo.target = fraction_zoo.source = 1;
    // Set beforehand so that the check below shows the pick itself cleared it.
    sorvane.buttons_shown[0] = true;
    const std::string out = shown([] { sorvane_zoo_show_page(3, 1); });
    EXPECT_NE(out.find("2: 4_1   5/2\n"), std::string::npos) << out;
    EXPECT_EQ(sorvane.Z, 5);
    EXPECT_EQ(sorvane.V, 2);
    EXPECT_FALSE(sorvane.buttons_shown[0]);
    fraction_zoo.source = 4;
    const std::string odd = shown([] { sorvane_zoo_show_page(1, 1); });
    EXPECT_NE(odd.find("Impossible (or at least extremely unlikely) situation."), std::string::npos) << odd;
}

TEST_F(SorvanePages, table_cells_number_their_entries_and_picks_set_the_target) {
    fraction_zoo.target = 2;
    reaction_paths.tables_made = false;
    std::string out = shown([] { sorvane_zoo_show_page(1, 0); });
    EXPECT_NE(out.find("ctsfrz: null"), std::string::npos) << out;
    reaction_paths.tables_made = true;
    // A paged f1/g1 table holding the entries 26 and 27 of its enumeration.
    FractionTable& t = reaction_paths.tables[1];
    t = FractionTable();
    // A paged table stores only a window of its enumeration, and first counts the entries before
    // it. Cell 27 is index 27 - 25 - 1 = 1, which is 5/2, and cell 26 is index 0, which is 3/1.
    // Cell 28 gives index 2, equal to the count, so it is refused and the knot is emptied.
    t.paged = 1;
    t.first = 25;
    t.count = 2;
    t.numerators = {3, 5};
    t.denominators = {1, 2};
    sorvane_zoo_show_page(27, 0);
    EXPECT_EQ(zoo_view.label, "27:  5/2");
    EXPECT_GT(arena.bead_count, 0);
    sorvane.buttons_shown[0] = true;
    sorvane_zoo_show_page(26, 1);
    EXPECT_EQ(sorvane.f1, 3);
    EXPECT_EQ(sorvane.g1, 1);
    EXPECT_FALSE(sorvane.buttons_shown[0]);
    out = shown([] { sorvane_zoo_show_page(28, 0); });
    EXPECT_NE(out.find("index out of bounds."), std::string::npos) << out;
    EXPECT_EQ(zoo_view.label, "---");
    EXPECT_EQ(arena.bead_count, 0);
    t = FractionTable();
    // The distance-1 steps need entries.
    reaction_paths.tables[0] = FractionTable();
    out = shown([] { sorvane_distance_step(1); });
    EXPECT_NE(out.find("Absurd size for distance 1 zoo!"), std::string::npos) << out;
    reaction_paths.tables_made = false;
}

TEST_F(SorvanePages, example_buttons_are_laid_out_in_rows_and_hidden_without_files) {
    struct Place {
        int k;
        double x, y, width;
    };
    // Samples from each block of the layout. Buttons 0 to 39 stand five to a row, 27.2 wide with a
    // step of 31.2, so button 4 is at 4 + 4 * 31.2 = 128.8. Rows are 14 apart: button 39 is five
    // rows below button 10, at 212 - 70 = 142. From 40 a row of four has a step of 39, and from 52
    // a row of eight has a step of 19.5, which puts button 59 at 140.5.
    const Place places[] = {{0, 4, 252, 27.2},  {4, 128.8, 252, 27.2}, {5, 4, 238, 27.2},   {10, 4, 212, 27.2},
                            {39, 128.8, 142, 27.2}, {40, 4, 116, 35}, {43, 121, 116, 35}, {44, 4, 102, 35},
                            {52, 4, 74, 15.5},    {59, 140.5, 74, 15.5}, {60, 4, 60, 15.5}, {62, 43, 60, 15.5}};
    for (const Place& p : places) {
        double x = 0, y = 0, w = 0;
        sorvane_example_place(p.k, &x, &y, &w);
        EXPECT_NEAR(x, p.x, 1e-9) << p.k;
        EXPECT_NEAR(y, p.y, 1e-9) << p.k;
        EXPECT_NEAR(w, p.width, 1e-9) << p.k;
    }
    EXPECT_EQ(sorvane_example_file(0), "rpath011.k");
    EXPECT_EQ(sorvane_example_file(33), "neigh016-333.k");
    EXPECT_EQ(sorvane_example_file(62), "spathQ.k");
    // An empty file is enough, since only its presence decides whether a button shows. It belongs
    // to button 10; button 0 has no file and stays hidden, though all 63 buttons are made.
    write("neigh000-07.k", "");
    const std::string out = run("panel set sorvane 4");
    EXPECT_NE(out.find("Adding Sorvane-X examples panel objects."), std::string::npos) << out;
    EXPECT_EQ(sorvane_pages.example_buttons, 63);
    EXPECT_EQ(sorvane_pages.examples[10]->hidden, 0);
    EXPECT_EQ(sorvane_pages.examples[0]->hidden, 1);
    EXPECT_EQ(sorvane_pages.examples[10]->button->on_label, "000-07");
    // A click shows Sorvane-X first (the switch is on), then loads the file.
    const std::string click = run("panel click 000-07");
    EXPECT_EQ(panel_toolkit.current_page, 1u << 3) << click;
}

}  // namespace
