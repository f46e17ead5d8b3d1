/*
 * Checks a sparse two-dimensional map that stores only non-zero values, sorted by row and then by
 * column. Setting 0 removes an entry, and reading an absent or outside position gives 0. The tests
 * look at the stored entries through their index, and follow the entry count separately from the
 * storage size, which doubles when needed and does not shrink.
 */
#include "tpl/sparse_tpl.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Every stored entry in storage order, as "x,y=v" items.
std::string entries(const sparse_tpl<int>& m) {
    std::string s;
    for (uint32 i = 0; i < m.get_data_count(); i++) {
        koord pos;
        int v;
        m.get_nonzero(i, pos, v);
        if (!s.empty()) s += ' ';
        s += std::to_string(pos.x) + ',' + std::to_string(pos.y) + '=' + std::to_string(v);
    }
    return s;
}

TEST(sparse_tpl, stores_only_non_zero_values_in_row_major_order) {
    sparse_tpl<int> m(koord(5, 4));
    m.set(0, 0, 0); // zero on an absent entry stores nothing
    EXPECT_EQ(m.get_data_count(), 0);
    EXPECT_EQ(m.get_data_size(), 0);
    m.set(3, 2, 32);
    m.set(1, 2, 12);
    m.set(4, 0, 40);
    m.set(0, 3, 3);
    m.set(2, 2, 22);
    // Rows come first, so 4,0 leads although its column is the largest. The calls above arrive in
    // another order, so entries must be inserted between existing ones.
    EXPECT_EQ(entries(m), "4,0=40 1,2=12 2,2=22 3,2=32 0,3=3");
    EXPECT_EQ(m.get_data_count(), 5);
    EXPECT_EQ(m.get_data_size(), 8); // 1, 2, 4, 8
    EXPECT_EQ(m.get(koord(2, 2)), 22);
    EXPECT_EQ(m.get(2, 1), 0);
    m.set(2, 2, 7); // overwrite in place
    EXPECT_EQ(m.get(2, 2), 7);
    EXPECT_EQ(m.get_data_count(), 5);
}

TEST(sparse_tpl, setting_zero_removes_an_entry) {
    sparse_tpl<int> m(koord(5, 4));
    m.set(1, 2, 12);
    m.set(2, 2, 22);
    m.set(0, 3, 3);
    // The removed entry is the first one stored, so those behind it must move up and the later row
    // must still be found.
    m.set(1, 2, 0);
    EXPECT_EQ(entries(m), "2,2=22 0,3=3");
    EXPECT_EQ(m.get(1, 2), 0);
    EXPECT_EQ(m.get(0, 3), 3);
    m.set(0, 3, 0);
    m.set(2, 2, 0);
    EXPECT_EQ(m.get_data_count(), 0);
    EXPECT_EQ(m.get_data_size(), 4); // storage is kept
    m.set(4, 3, 1);
    EXPECT_EQ(entries(m), "4,3=1");
}

TEST(sparse_tpl, outside_positions_are_ignored_and_read_as_zero) {
    sparse_tpl<int> m(koord(3, 2));
    // One position just past each of the four edges of the 3 by 2 map.
    const koord outside[] = {koord(3, 0), koord(0, 2), koord(-1, 0), koord(0, -1)};
    for (koord k : outside) {
        m.set(k, 5);
        EXPECT_EQ(m.get(k), 0) << k.x << "," << k.y;
    }
    EXPECT_EQ(m.get_data_count(), 0);
    koord pos;
    int v = 9;
    // Index 0 is out of range in an empty map. Both outputs are still written, so v loses its 9.
    m.get_nonzero(0, pos, v);
    EXPECT_EQ(pos, koord::invalid);
    EXPECT_EQ(v, 0);
}

TEST(sparse_tpl, clear_keeps_the_storage_and_a_full_row_works) {
    sparse_tpl<int> m(koord(100, 3));
    // Descending columns make each new entry go in front of all earlier ones, the case in which
    // the most entries have to move.
    for (int x = 99; x >= 0; x--) m.set(x, 1, x + 1);
    EXPECT_EQ(m.get_data_count(), 100);
    EXPECT_EQ(m.get_data_size(), 128);
    for (int x = 0; x < 100; x++) ASSERT_EQ(m.get(x, 1), x + 1);
    koord pos;
    int v;
    m.get_nonzero(99, pos, v);
    EXPECT_EQ(pos, koord(99, 1));
    m.clear();
    EXPECT_EQ(m.get_data_count(), 0);
    EXPECT_EQ(m.get_data_size(), 128);
    EXPECT_EQ(m.get(5, 1), 0);
    // Uses a different row than before, so row information left over from before clear would show
    // up as a wrong entry.
    m.set(5, 2, 1);
    EXPECT_EQ(entries(m), "5,2=1");
}

} // namespace

namespace {

TEST(sparse_tpl_death, more_entries_than_the_16_bit_counts_hold_stop_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    sparse_tpl<int> m(koord(32767, 2));
    for (int x = 0; x < 32767; x++) m.set(x, 0, 1);
    // The first row holds only 32767 entries, so a second row is needed to reach 32768, which is
    // still accepted. The entry after that is fatal.
    m.set(0, 1, 1);
    EXPECT_EQ(m.get_data_count(), 32768);
    EXPECT_DEATH(m.set(1, 1, 1), "FATAL ERROR: sparse_tpl<T>::set\\(\\) - too many entries");
}

} // namespace
