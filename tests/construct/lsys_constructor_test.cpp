/*
 * Calls lsys_constructor_main in-process and checks both the commands it prints and the text knot
 * file it leaves beside the base name. The fixture's answer makes the call and captures the
 * printed text, knot_file reads the file back, and expected_file computes the same text directly
 * from turtle_to_knot. Runs within a test share one base name, so the file has to be read before
 * the next call to answer can replace it.
 */
#include "construct/lsys_constructor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "construct/lsystem.h"
#include "construct/lsystem_legacy.h"
#include "construct/turtle.h"
#include "tests/mutations.h"

namespace {

class LsysConstructorTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/yw-lsys-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
        base_ = folder_ + "/req";
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Runs the constructor with WORDS after the base name and the counter;
    // returns its answer.
    std::string answer(const std::vector<std::string>& words, int* status = nullptr) {
        std::vector<std::string> args = {base_, "0"};
        args.insert(args.end(), words.begin(), words.end());
        char* text = nullptr;
        size_t size = 0;
        FILE* out = open_memstream(&text, &size);
        const int s = lsys_constructor_main(args, out);
        // The stream has to be closed before text and size are read, because open_memstream only
        // brings them up to date on a flush or close. The buffer then belongs to the caller, hence
        // the free after the copy.
        fclose(out);
        std::string result(text, size);
        free(text);
        if (status) *status = s;
        return result;
    }
    // Gives an empty string when the file does not exist, which no expected drawing equals.
    std::string knot_file() const {
        std::ifstream in(base_ + "-lsys.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string write(const std::string& name, const std::string& text) const {
        // The temporary stream is destroyed at the end of the statement, so the text is on disk
        // before the path is returned. Opening truncates, so a repeated name replaces the earlier
        // contents.
        std::ofstream(folder_ + "/" + name) << text;
        return folder_ + "/" + name;
    }

    std::string folder_, base_;
};

const std::string kCheck = std::to_string(kLsysCheckNumber);

// The text knot file the constructor should write for that drawing.
std::string expected_file(const std::string& text, double heading, double delta) {
    Turtle turtle;
    // The limits must be the constructor's own, or a large drawing could be accepted on one side
    // and refused on the other.
    turtle.edge_limit = kLsysConstructorEdgeLimit;
    turtle.filament_limit = kLsysConstructorFilamentLimit;
    const Knot k = turtle_to_knot(turtle, text, heading, delta);
    std::string out;
    char line[200];
    for (const Filament& f : k.filaments) {
        out += f.closed ? "% closed\n" : "% open\n";
        std::vector<const Vertex*> vertices;
        // Each edge gives its starting vertex. A closed filament of n edges thus has n lines,
        // while an open one needs its final end added and has n + 1.
        for (const Edge& e : f.edges) vertices.push_back(&e.first);
        if (!f.closed) vertices.push_back(&f.edges.back().second);
        for (const Vertex* v : vertices) {
            // Seventeen significant digits tell any two different doubles apart, so comparing the
            // text compares the coordinates exactly.
            snprintf(line, sizeof line, "%.17g %.17g %.17g\n", v->position[0], v->position[1], v->position[2]);
            out += line;
        }
    }
    return out;
}

TEST_F(LsysConstructorTest, a_production_is_drawn_with_the_programs_own_rewriting_and_turtle) {
    const std::string load = "load \"" + base_ + "-lsys.txt\"\n";
    // The axiom has 3 F's and 4 minus signes; each F becomes 8 characters, so one generation is 3
    // * 8 + 4 = 28 long and draws 3 * 4 = 12 edges.
    EXPECT_EQ(answer({"0", kCheck, "1", "60.000000", "90.000000", "F--F--F", "F", "F+F--F+F"}),
              "% Yarnwork lsys constructor\n" + load +
                  "echo \"production length is 28\"\necho \"12 edges in 1 filament\"\n");
    std::string text;
    ASSERT_TRUE(lsystem_rewrite(
        [] {
            LSystem s;
            s.axiom = "F--F--F";
            s.rules['F'] = "F+F--F+F";
            return s;
        }(),
        1, text));
    // Heading comes before delta here, the reverse of the command words, where 60 is the delta and
    // 90 the heading.
    EXPECT_EQ(knot_file(), expected_file(text, 90, 60));

    // The same system from a rules file in the bare form (flag 1).
    const std::string rules = write("rules", "F--F--F\nF F+F--F+F\n");
    EXPECT_EQ(answer({"1", kCheck, "1", "60.000000", "90.000000", rules}),
              "% Yarnwork lsys constructor\n" + load +
                  "echo \"production length is 28\"\necho \"12 edges in 1 filament\"\n");
    EXPECT_EQ(knot_file(), expected_file(text, 90, 60));

    // Debugging keeps the file and says where it is.
    EXPECT_EQ(answer({"2", kCheck, "0", "90", "0", "F[F]fF", "X", "Y"}),
              "% Yarnwork lsys constructor\n" + load + "% no temp files\necho \"lsys constructor: the knot is in " +
                  base_ + "-lsys.txt\"\necho \"production length is 6\"\necho \"3 edges in 3 filaments\"\n");
    // The first F draws from 0 to 1, [F] draws from 1 to 2 and returns to 1, f steps to 2 without
    // drawing, and the last F draws from 2 to 3.
    EXPECT_EQ(knot_file(), "% open\n0 0 0\n1 0 0\n% open\n1 0 0\n2 0 0\n% open\n2 0 0\n3 0 0\n");
}

TEST_F(LsysConstructorTest, news_files_and_anewsud_requests) {
    const std::string walk = write("w.news", "walk 3 4 5\nNNwSS\n");
    EXPECT_EQ(answer({"4", kCheck, walk}), "% Yarnwork lsys constructor\nload \"" + base_ + "-lsys.txt\"\n");
    // The lower-case w moves without drawing, which splits the walk into two open filaments. The
    // written coordinates start at the origin although the walk line names 3 4 5.
    EXPECT_EQ(knot_file(), "% open\n0 0 0\n0 1 0\n0 2 0\n% open\n-1 2 0\n-1 1 0\n-1 0 0\n");
    EXPECT_EQ(answer({"8", kCheck, "3"}),
              "% Yarnwork lsys constructor\n% anewsud requests are not handled: nothing is built\n");
}

// Damaged rules files and move files are drawn or refused, never with a
// fault.
TEST_F(LsysConstructorTest, damaged_rules_and_move_files_are_drawn_or_refused_without_a_fault) {
    const std::string rules = folder_ + "/rules";
    for (const std::string& bytes : mutations::of("F--F--F\nF F+F--F+F\nX F[+X]F[-X]+X\n", 200, 1)) {
        write("rules", bytes);
        // The answer is dropped on purpose: damaged input may be drawn or refused, and the test
        // only needs the call to return.
        answer({"1", kCheck, "2", "60.000000", "90.000000", rules});
    }
    const std::string walk = folder_ + "/w.news";
    for (const std::string& bytes : mutations::of("walk 3 4 5\nNNwSSEEUUDDnN\n", 200, 2)) {
        write("w.news", bytes);
        answer({"4", kCheck, walk});
    }
}

TEST_F(LsysConstructorTest, refusals_get_no_header) {
    const std::string empty_walk = write("e.news", "nesw\n");
    struct Case {
        std::vector<std::string> words;
        std::string first_line;
    };
    // The doubling rule F to FF reaches separate limits: 21 generations would give 2097152
    // characters, over the size limit of 1222333, while 15 give 32768, which fits that limit but
    // is refused for its edges.
    const Case cases[] = {
        {{"0", "12345", "1", "60", "90", "F"}, "wrong check number `12345'"},
        {{"0"}, "needs a base name, a run counter, the flags and the check number"},
        {{"16", kCheck, "1"}, "bad flag word `16'"},
        {{"0", kCheck, "1"}, "needs the count, delta, alpha and the rules"},
        {{"0", kCheck, "1", "60", "90"}, "no axiom given"},
        {{"0", kCheck, "x", "60", "90", "F"}, "bad count `x'"},
        {{"0", kCheck, "1", "60", "90", "F", "F"}, "a rule without its text"},
        {{"0", kCheck, "1", "60", "90", "F", "FF", "X"}, "bad rule key `FF'"},
        {{"0", kCheck, "1", "60", "90", "X"}, "nothing was drawn"},
        {{"0", kCheck, "21", "60", "90", "F", "F", "FF"}, "production exceeds size limit (1222333)"},
        {{"0", kCheck, "15", "60", "90", "F", "F", "FF"}, "too many edges (32768)"},
        {{"0", kCheck, "1", "60", "90", "F]", "F", "FF"}, "stack underflow"},
        {{"1", kCheck, "1", "60", "90", folder_ + "/none"},
         "can't read the rules file `" + folder_ + "/none': No such file or directory"},
        {{"4", kCheck, empty_walk}, "nothing was drawn"},
    };
    for (const Case& c : cases) {
        int status = 0;
        // Comparing the whole output shows that neither the header nor a load line precedes the
        // message.
        EXPECT_EQ(answer(c.words, &status), "lsys constructor: " + c.first_line + "\n") << c.first_line;
        EXPECT_EQ(status, 1);
    }
    // Checked once after all the cases, since they share a base name: even refusals made after
    // drawing, such as an empty walk, must leave no knot file.
    EXPECT_FALSE(std::filesystem::exists(base_ + "-lsys.txt"));
}

}  // namespace
