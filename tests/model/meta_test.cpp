/*
 * Tests the ordered list of key and value strings that goes with a knot. Order matters in the
 * comparisons: meta_set drops an existing key and appends it anew, while meta_update changes the
 * value where it stands.
 */
#include "model/meta.h"

#include <gtest/gtest.h>

#include "arena_fixture.h"

TEST(Meta, setting_a_key_again_moves_it_to_the_end) {
    MetaList list;
    meta_set(list, "a", "1");
    meta_set(list, "b", "2");
    meta_set(list, "a", "3");
    EXPECT_EQ(list, (MetaList{{"b", "2"}, {"a", "3"}}));
    meta_update(list, "b", "4");
    EXPECT_EQ(list, (MetaList{{"b", "4"}, {"a", "3"}}));
    meta_remove(list, "b");
    // Removing a key that is not there leaves the list as it was.
    meta_remove(list, "zz");
    EXPECT_EQ(list, (MetaList{{"a", "3"}}));
}

TEST(Meta, printing_by_prefix) {
    MetaList list;
    meta_set(list, "CreationDate", "2026-12-21 09:00:00 UTC");
    meta_set(list, "Creator", "ann");
    meta_set(list, "Hostname", "box");
    meta_set(list, "C", "short");
    EXPECT_EQ(shown([&] { meta_print(list, "", true); }),
              "CreationDate: 2026-12-21 09:00:00 UTC\nCreator: ann\nHostname: box\nC: short\n");
    EXPECT_EQ(shown([&] { meta_print(list, "Crea", false); }),
              "CreationDate: 2026-12-21 09:00:00 UTC\nCreator: ann\n");
    // With a prefix the last argument drops the keys and prints bare values, but with an empty
    // prefix the keys stay. "C" is shorter than the prefix, so it does not match.
    EXPECT_EQ(shown([&] { meta_print(list, "Crea", true); }), "2026-12-21 09:00:00 UTC\nann\n");
}

TEST(Meta, sorting_numbers_and_clearing) {
    MetaList list;
    meta_set(list, "b", "1");
    meta_set(list, "a", "2");
    meta_set_double(list, "x", 0.1);
    meta_set_int(list, "n", -4);
    meta_sort(list);
    // Doubles are stored as text with six decimals.
    EXPECT_EQ(list, (MetaList{{"a", "2"}, {"b", "1"}, {"n", "-4"}, {"x", "0.100000"}}));
    meta_clear(list);
    EXPECT_TRUE(meta_empty(list));
}
