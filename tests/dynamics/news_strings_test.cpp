// Canonical NEWS strings: known forms, invariance under the lattice's
// symmetries of random closed walks, and agreement with the plain search
// over every shift.
#include "dynamics/news_strings.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/shown_output.h"

namespace {

std::string canonical(std::string s, bool achiral = false) {
    news_canonical_form(s, achiral);
    return s;
}

TEST(NewsStrings, known_canonical_forms) {
    const struct {
        const char* text;
        const char* form;
    } cases[] = {
        {"NESW", "DEUW"},   {"ENWS", "DEUW"},     {"SWNE", "DEUW"},     {"NUSD", "DEUW"},
        {"NEUSWD", "DENUWS"}, {"NNESSW", "DDEUUW"}, {"N E-s 1S W", "DEUW"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(canonical(c.text), c.form) << c.text;
}

// Every lattice rotation as a word of quarter turns, found by walking the
// turn maps from the identity.
std::vector<std::string> rotation_words() {
    std::vector<std::string> words{""};
    std::set<std::string> seen{"DENSUW"};
    for (size_t i = 0; i < words.size(); ++i)
        for (char turn : {'x', 'y', 'z'}) {
            std::string image = "DENSUW";
            for (char t : words[i] + turn) news_apply_map(image, t);
            if (seen.insert(image).second) words.push_back(words[i] + turn);
        }
    return words;
}

// A random closed walk: random steps, then the steps that bring it home.
std::string random_closed_walk(std::mt19937& rng, int steps) {
    std::string s;
    int x = 0, y = 0, z = 0;
    for (int i = 0; i < steps; ++i) {
        const char c = "NEWSUD"[rng() % 6];
        s += c;
        x += c == 'E' ? 1 : c == 'W' ? -1 : 0;
        y += c == 'N' ? 1 : c == 'S' ? -1 : 0;
        z += c == 'U' ? 1 : c == 'D' ? -1 : 0;
    }
    s += std::string(std::abs(x), x > 0 ? 'W' : 'E') + std::string(std::abs(y), y > 0 ? 'S' : 'N') +
         std::string(std::abs(z), z > 0 ? 'D' : 'U');
    return s;
}

// The search as a plain loop: every shift of every rotation, both ways round.
std::string plain_canonical(const std::string& text, bool achiral) {
    std::string best = text;
    auto consider = [&](const std::string& s) {
        for (size_t k = 0; k < s.size(); ++k) best = std::min(best, s.substr(k) + s.substr(0, k));
    };
    for (const std::string& word : rotation_words())
        for (int mirror = 0; mirror <= (achiral ? 1 : 0); ++mirror) {
            std::string s = text;
            if (mirror) news_apply_map(s, 'i');
            for (char t : word) news_apply_map(s, t);
            consider(s);
            news_reverse(s);
            consider(s);
        }
    return best;
}

TEST(NewsStrings, the_rotations_are_the_24_of_the_cube) { EXPECT_EQ(rotation_words().size(), 24u); }

TEST(NewsStrings, canonical_forms_ignore_start_direction_and_rotation) {
    std::mt19937 rng(41);
    const std::vector<std::string> rotations = rotation_words();
    int chiral = 0;
    for (int trial = 0; trial < 40; ++trial) {
        const std::string walk = random_closed_walk(rng, 4 + trial % 17);
        const std::string form = canonical(walk);
        EXPECT_EQ(form, plain_canonical(walk, false)) << walk;
        EXPECT_EQ(canonical(form), form) << walk;
        std::string variant = walk;
        for (char t : rotations[rng() % rotations.size()]) news_apply_map(variant, t);
        const size_t k = rng() % variant.size();
        variant = variant.substr(k) + variant.substr(0, k);
        if (trial % 2) news_reverse(variant);
        EXPECT_EQ(canonical(variant), form) << walk << " as " << variant;
        // The mirror image (every step inverted) agrees in the achiral form
        // always, in the chiral one only for achiral walks.
        std::string mirror = walk;
        news_apply_map(mirror, 'i');
        EXPECT_EQ(canonical(mirror, true), canonical(walk, true)) << walk;
        EXPECT_EQ(canonical(walk, true), plain_canonical(walk, true)) << walk;
        chiral += canonical(mirror) != form;
    }
    EXPECT_GT(chiral, 0);
}

TEST(NewsStrings, long_walks_take_linear_work) {
    std::mt19937 rng(7);
    const std::string walk = random_closed_walk(rng, 20000);
    std::string rotated = walk.substr(500) + walk.substr(0, 500);
    news_apply_map(rotated, 'z');
    EXPECT_EQ(canonical(rotated), canonical(walk));
}

}  // namespace
