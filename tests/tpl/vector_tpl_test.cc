/*
 * Checks vector_tpl through its public interface, mostly by building a small vector and comparing
 * its elements, count and capacity with literal values. Throughout, get_size is the capacity and
 * get_count the number of elements, so several tests check both after one call. The element types
 * defined along the way make visible what plain ints would hide: a tag tells equal keys apart, and
 * a counter of live objects shows deletions. The last test covers calls outside the contract,
 * which must end the process.
 */
#include "tpl/vector_tpl.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<int> items(const vector_tpl<int>& v) {
    return std::vector<int>(v.begin(), v.end());
}

TEST(vector_tpl, append_doubles_the_capacity_from_one) {
    vector_tpl<int> v;
    EXPECT_EQ(v.get_size(), 0u);
    // The first append takes the capacity from 0 to 1. It then doubles only when the array is
    // full: elements 1 and 2 raise it to 2 and 4, element 3 still fits, and element 4 raises it to
    // 8.
    const uint32 expected[] = {1, 2, 4, 4, 8};
    for (int i = 0; i < 5; i++) {
        v.append(i);
        EXPECT_EQ(v.get_size(), expected[i]) << "after element " << i;
    }
    EXPECT_EQ(items(v), (std::vector<int>{0, 1, 2, 3, 4}));
    v.clear();
    EXPECT_TRUE(v.empty());
    // Clearing drops the elements but keeps the array, so refilling up to 8 elements needs no
    // growth.
    EXPECT_EQ(v.get_size(), 8u);
}

TEST(vector_tpl, capacity_constructor_and_resize_never_shrink) {
    vector_tpl<int> v(3);
    EXPECT_EQ(v.get_size(), 3u);
    EXPECT_EQ(v.get_count(), 0u);
    v.append(7);
    // A request below the present capacity is ignored, so the 3 slots stay.
    v.resize(2);
    EXPECT_EQ(v.get_size(), 3u);
    v.resize(10);
    EXPECT_EQ(v.get_size(), 10u);
    EXPECT_EQ(items(v), (std::vector<int>{7}));
}

TEST(vector_tpl, insert_at_moves_the_tail_and_appends_beyond_the_end) {
    struct insert_case {
        uint32 pos;
        std::vector<int> expected;
    };
    // The last two cases agree: position 3 is the end of three elements, and 7 lies beyond it, so
    // both append and leave no gap.
    const insert_case cases[] = {{0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {3, {1, 2, 3, 9}}, {7, {1, 2, 3, 9}}};
    for (const insert_case& c : cases) {
        vector_tpl<int> v;
        for (int i = 1; i <= 3; i++) v.append(i);
        v.insert_at(c.pos, 9);
        EXPECT_EQ(items(v), c.expected) << "pos " << c.pos;
    }
}

// Two elements with the same key stay distinguishable by tag, which key_less ignores.
struct tagged {
    int key;
    int tag;
    bool operator==(const tagged& o) const { return key == o.key && tag == o.tag; }
};
bool key_less(const tagged& a, const tagged& b) {
    return a.key < b.key;
}

TEST(vector_tpl, insert_ordered_places_equal_elements_after_existing_ones) {
    vector_tpl<tagged> v;
    const tagged in[] = {{5, 0}, {1, 1}, {5, 2}, {3, 3}, {5, 4}, {0, 5}, {9, 6}};
    for (const tagged& t : in) v.insert_ordered(t, key_less);
    // Key 5 arrives with tags 0, 2 and 4 and keeps that order. Sorted by key the sequence is 0, 1,
    // 3, 5, 5, 5, 9, which gives these tags.
    const int tags[] = {5, 1, 3, 0, 2, 4, 6};
    ASSERT_EQ(v.get_count(), 7u);
    for (uint32 i = 0; i < 7; i++) EXPECT_EQ(v[i].tag, tags[i]) << i;
}

TEST(vector_tpl, insert_unique_ordered_returns_the_present_element) {
    vector_tpl<int> v;
    const auto less = [](int a, int b) { return a < b; };
    for (int i : {4, 2, 8, 6}) EXPECT_EQ(v.insert_unique_ordered(i, less), nullptr);
    int* found = v.insert_unique_ordered(6, less);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, 6);
    // The result points at the element inside the vector, not at a copy. A null result means the
    // value was inserted.
    EXPECT_EQ(found, &v[2]);
    EXPECT_EQ(items(v), (std::vector<int>{2, 4, 6, 8}));
}

TEST(vector_tpl, store_at_grows_by_doubling_past_the_position) {
    vector_tpl<int> v;
    v.store_at(10, 5);
    // Index 10 needs 11 slots, and doubling from 1 first reaches that at 16. The count becomes the
    // position plus one, while a store below the count leaves it alone.
    EXPECT_EQ(v.get_size(), 16u);
    EXPECT_EQ(v.get_count(), 11u);
    EXPECT_EQ(v[10], 5);
    v.store_at(3, 4);
    EXPECT_EQ(v.get_count(), 11u);
    EXPECT_EQ(v[3], 4);
    vector_tpl<int> w(3);
    w.store_at(12, 1);
    // Doubling starts from the present capacity: 3, 6, 12, and 24 because index 12 needs 13 slots.
    EXPECT_EQ(w.get_size(), 24u);
}

TEST(vector_tpl, remove_append_unique_index_of_and_pop_back) {
    vector_tpl<int> v;
    for (int i : {1, 2, 3, 2}) v.append(i);
    EXPECT_FALSE(v.append_unique(3));
    EXPECT_TRUE(v.append_unique(4));
    EXPECT_EQ(v.index_of(2), 1u);
    EXPECT_TRUE(v.remove(2));
    EXPECT_FALSE(v.remove(7));
    // Before the removal the vector held 1, 2, 3, 2, 4. Only the first 2 goes, and the others keep
    // their order.
    EXPECT_EQ(items(v), (std::vector<int>{1, 3, 2, 4}));
    EXPECT_TRUE(v.remove_at(0));
    EXPECT_EQ(v.pop_back(), 4);
    EXPECT_EQ(items(v), (std::vector<int>{3, 2}));
    EXPECT_EQ(v.front(), 3);
    EXPECT_EQ(v.back(), 2);
}

TEST(vector_tpl, copy_is_deep_and_swap_exchanges_everything) {
    vector_tpl<int> a(5);
    a.append(1);
    a.append(2);
    vector_tpl<int> b(a);
    b[0] = 9;
    EXPECT_EQ(a[0], 1);
    // The copy takes over the capacity of 5, not just room for its two elements.
    EXPECT_EQ(b.get_size(), 5u);
    vector_tpl<int> c;
    c.append(3);
    swap(a, c);
    EXPECT_EQ(items(a), (std::vector<int>{3}));
    EXPECT_EQ(a.get_size(), 1u);
    EXPECT_EQ(items(c), (std::vector<int>{1, 2}));
    EXPECT_EQ(c.get_size(), 5u);
}

// Counts the living objects, so a leaked or doubly deleted element shows as a number other than 0.
struct counted {
    static int alive;
    counted() { alive++; }
    ~counted() { alive--; }
};
int counted::alive = 0;

TEST(vector_tpl, clear_ptr_vector_deletes_elements_and_skips_null) {
    vector_tpl<counted*> v;
    v.append(new counted);
    v.append(nullptr);
    v.append(new counted);
    EXPECT_EQ(counted::alive, 2);
    clear_ptr_vector(v);
    EXPECT_EQ(counted::alive, 0);
    EXPECT_TRUE(v.empty());
}

TEST(vector_tpl_death, contract_violations_stop_the_program) {
    // In this style each death check starts the test program anew and runs this test up to its
    // statement, so a child inherits no threads or locks.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    vector_tpl<int> v;
    v.append(1);
    v.append(2);
    // The expected text is a regular expression, hence the escaped brackets.
    EXPECT_DEATH(v[2], "FATAL ERROR: vector_tpl<T>::\\[\\] - i: index out of bounds: 2 not in 0..1");
    const vector_tpl<int>& cv = v;
    EXPECT_DEATH(cv[5], "index out of bounds: 5 not in 0..1");
    vector_tpl<int> empty;
    EXPECT_DEATH(empty.back(), "index out of bounds");
    EXPECT_DEATH(empty.pop_back(), "Assertion `count>0' failed");
    EXPECT_DEATH(v.remove_at(2), "Assertion `pos<count' failed");
    // Unlike remove, which returns false for an absent value, index_of requires that the value is
    // present.
    EXPECT_DEATH(v.index_of(3), "Assertion");
}

} // namespace
