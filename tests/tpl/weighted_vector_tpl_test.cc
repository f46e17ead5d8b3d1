/*
 * Checks weighted_vector_tpl, where each entry owns a stretch of weights that starts at the sum of
 * the weights before it. The tests change entries and compare the resulting starts and total,
 * mostly as one string from layout. That way a change which updates the elements but not the later
 * starts or the total is noticed. Picking by weight and stopping on bad arguments are tested
 * separately.
 */
#include "tpl/weighted_vector_tpl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Element and interval start of every entry, e.g. "A@0 B@2".
template <class T>
std::string layout(const weighted_vector_tpl<T>& v) {
    std::string s;
    for (uint32 i = 0; i < v.get_count(); i++) {
        if (!s.empty()) s += ' ';
        s += v[i];
        s += '@' + std::to_string(v.weight_at(i));
    }
    // The total follows the slash, so a wrong sum shows even if all starts are right.
    return s + " /" + std::to_string(v.get_sum_weight());
}

TEST(weighted_vector_tpl, at_weight_picks_by_interval_including_the_total) {
    weighted_vector_tpl<char> v;
    v.append('A', 2);
    v.append('B', 3);
    // A covers weights 0 and 1, B covers 2 to 4. Weight 5 equals the total and still gives the
    // last entry.
    const char expected[] = {'A', 'A', 'B', 'B', 'B', 'B'};
    for (uint32 w = 0; w <= 5; w++) EXPECT_EQ(v.at_weight(w), expected[w]) << "weight " << w;
    // Index 2 is one past the last entry. The answer there is the total plus one, the first weight
    // at_weight refuses.
    EXPECT_EQ(v.weight_at(2), 6u);
    v.remove_at(0);
    EXPECT_EQ(layout(v), "B@0 /3");
}

TEST(weighted_vector_tpl, zero_weights_are_never_picked_except_last_at_the_total) {
    weighted_vector_tpl<char> v;
    v.append('Z', 0);
    v.append('A', 2);
    v.append('Y', 0);
    v.append('B', 1);
    v.append('X', 0);
    // Z and Y have empty intervals at 0 and 2, so A and B answer for those weights. X starts at 3,
    // which is the total, and is picked there as the last entry.
    const char expected[] = {'A', 'A', 'B', 'X'};
    for (uint32 w = 0; w <= 3; w++) EXPECT_EQ(v.at_weight(w), expected[w]) << "weight " << w;
}

TEST(weighted_vector_tpl, insert_and_remove_shift_the_running_sums) {
    weighted_vector_tpl<char> v;
    v.append('A', 2);
    v.append('B', 3);
    v.insert_at(1, 'C', 4);
    // C takes over B's old start 2, and its weight 4 moves B to 6.
    EXPECT_EQ(layout(v), "A@0 C@2 B@6 /9");
    v.insert_at(0, 'D', 1);
    EXPECT_EQ(layout(v), "D@0 A@1 C@3 B@7 /10");
    // Position 9 is beyond the four entries, so E is appended and starts at the old total 10.
    v.insert_at(9, 'E', 5);
    EXPECT_EQ(layout(v), "D@0 A@1 C@3 B@7 E@10 /15");
    EXPECT_TRUE(v.remove('C'));
    EXPECT_FALSE(v.remove('Q'));
    EXPECT_EQ(layout(v), "D@0 A@1 B@3 E@6 /11");
    EXPECT_EQ(v.pop_back(), 'E');
    EXPECT_EQ(layout(v), "D@0 A@1 B@3 /6");
    v.remove_at(2);
    EXPECT_EQ(layout(v), "D@0 A@1 /3");
    EXPECT_EQ(v.index_of('A'), 1u);
}

TEST(weighted_vector_tpl, ordered_inserts_growth_and_update_weights) {
    weighted_vector_tpl<char> v;
    const auto less = [](char a, char b) { return a < b; };
    v.insert_ordered('m', 1, less);
    v.insert_ordered('c', 2, less);
    v.insert_ordered('x', 3, less);
    EXPECT_TRUE(v.insert_unique_ordered('f', 4, less));
    EXPECT_FALSE(v.insert_unique_ordered('m', 9, less));
    // The refused second 'm' leaves no trace: its weight 9 is not added to the total.
    EXPECT_EQ(layout(v), "c@0 f@2 m@6 x@7 /10");
    EXPECT_EQ(v.get_size(), 4u);
    EXPECT_TRUE(v.append_unique('y', 1));
    EXPECT_FALSE(v.append_unique('c', 1));
    EXPECT_EQ(v.get_size(), 8u);
    // The new weights are 2, 5, 12, 23 and 24 for c, f, m, x and y. The starts are summed up again
    // from 0, and the total is 66.
    v.update_weights([](char c) { return (uint32)(c - 'a'); });
    EXPECT_EQ(layout(v), "c@0 f@2 m@7 x@19 y@42 /66");
    std::string order(v.begin(), v.end());
    EXPECT_EQ(order, "cfmxy");
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.get_sum_weight(), 0u);
}

TEST(weighted_vector_tpl_death, out_of_range_weights_and_indices_stop_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    weighted_vector_tpl<char> v;
    v.append('A', 2);
    v.append('B', 3);
    EXPECT_DEATH(
        v.at_weight(6),
        "FATAL ERROR: weighted_vector_tpl<T>::at_weight\\(\\) - weight out of bounds: 6 not in 0..5");
    EXPECT_DEATH(v[2], "FATAL ERROR: weighted_vector_tpl<T>::get\\(\\) - index out of bounds: 2 not in 0..1");
    EXPECT_DEATH(v.index_of('C'), "FATAL ERROR: weighted_vector_tpl<T>::index_of\\(\\) - not contained");
    weighted_vector_tpl<char> empty;
    // Weight 0 equals the total of an empty vector, so it is the missing entry 0 that stops the
    // program here, not the weight check.
    EXPECT_DEATH(empty.at_weight(0), "index out of bounds: 0 not in 0..-1");
}

} // namespace
