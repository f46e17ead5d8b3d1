/*
 * Checks four small containers: a vector limited to 255 elements, a fixed array, a two-dimensional
 * array and a binary heap. The first three are tested on how size and content change, and on the
 * exact message with which a bad index or size stops the program. The heap is tested for ascending
 * order and, by running it beside a plain reference heap, for the order in which equal elements
 * leave.
 */
#include <gtest/gtest.h>
#include <vector>

#include "tpl/array2d_tpl.h"
#include "tpl/array_tpl.h"
#include "tpl/binary_heap_tpl.h"
#include "utils/log_capture.h"
#include "tpl/minivec_tpl.h"
#include "textbook_heap.h"

namespace {

std::vector<int> items(const minivec_tpl<int>& v) {
    return std::vector<int>(v.begin(), v.end());
}

TEST(minivec_tpl, grows_by_the_requested_amount_only) {
    minivec_tpl<int> v;
    v.append(1);
    EXPECT_EQ(v.get_size(), 1);
    // The second argument is how much to grow when the vector is full, so the size goes from 1 to
    // 1 + 4 = 5. Without it append grows by one.
    v.append(2, 4);
    EXPECT_EQ(v.get_size(), 5);
    for (int i = 3; i <= 5; i++) v.append(i);
    EXPECT_EQ(v.get_size(), 5);
    // An index equal to the count is allowed and acts as an append; one further is fatal.
    v.insert_at(5, 6); // at the end, grows by one
    EXPECT_EQ(v.get_size(), 6);
    v.insert_at(0, 0);
    EXPECT_EQ(v.get_size(), 7);
    EXPECT_EQ(items(v), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // 3 is already present, so nothing is added and the remove below leaves no 3 behind.
    v.append_unique(3);
    EXPECT_TRUE(v.remove(3));
    EXPECT_FALSE(v.remove(9));
    v.remove_at(0);
    EXPECT_EQ(items(v), (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(v.back(), 6);
    EXPECT_TRUE(v.is_contained(4));
}

TEST(minivec_tpl, append_growth_stops_at_255_elements) {
    minivec_tpl<int> v(250);
    // The last of these appends finds 250 full slots; growing by 10 would give 260, which is cut
    // to 255 instead of failing.
    for (int i = 0; i < 251; i++) v.append(i, 10);
    EXPECT_EQ(v.get_size(), 255);
    for (int i = 251; i < 255; i++) v.append(i);
    EXPECT_EQ(v.get_count(), 255);
    EXPECT_EQ(v[254], 254);
}

TEST(minivec_tpl_death, contract_violations_stop_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    minivec_tpl<int> v;
    v.append(1);
    EXPECT_DEATH(v.insert_at(2, 5),
                 "FATAL ERROR: minivec_tpl<T>::append\\(\\) - cannot insert at 2! Only 1 elements.");
    EXPECT_DEATH(v.resize(256),
                 "FATAL ERROR: minivec_tpl<T>::resize\\(\\) - new size 256 too large \\(>255\\).");
    EXPECT_DEATH(v[1], "FATAL ERROR: minivec_tpl<T>::\\[\\] - index out of bounds: 1 not in 0..0");
    minivec_tpl<int> full(255);
    for (int i = 0; i < 255; i++) full.append(i);
    // With 255 elements there is no room left to cut the growth to, so even one more element is
    // fatal.
    EXPECT_DEATH(full.append(0), "new size 256 too large");
}

TEST(array_tpl, resize_copies_grows_and_shrinks_only_the_size) {
    array_tpl<int> a(3, 7);
    EXPECT_EQ(a.get_count(), 3u);
    a[1] = 8;
    a.resize(5, 9);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{7, 8, 7, 9, 9}));
    a.resize(2);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{7, 8}));
    // The former third and fourth slots held 7 and 9 before shrinking. They must be filled with
    // the new value, not come back with their old content.
    a.resize(4, 1);
    EXPECT_EQ(std::vector<int>(a.begin(), a.end()), (std::vector<int>{7, 8, 1, 1}));
    a.clear();
    EXPECT_TRUE(a.empty());
}

TEST(array_tpl_death, index_out_of_bounds_names_the_type) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    array_tpl<int> a(2);
    EXPECT_DEATH(a[2], "FATAL ERROR: array_tpl<T>::\\[\\] - index out of bounds: 2 not in 0..1, T=i");
}

TEST(array2d_tpl, row_order_resize_and_assignment) {
    array2d_tpl<int> a(3, 2);
    a.init(0);
    a.at(2, 1) = 5;
    a.at(1, 0) = 4;
    a.resize(2, 3); // same element count: contents stay in place
    // Element (x, y) lies at y * width + x. The old (2, 1) at width 3 and the new (1, 2) at width
    // 2 are both position 5, while (1, 0) is position 1 in both shapes.
    EXPECT_EQ(a.at(1, 2), 5);
    EXPECT_EQ(a.at(koord(1, 0)), 4);
    EXPECT_EQ(a.get_width(), 2u);
    array2d_tpl<int> b(4, 4);
    b.init(1);
    {
        log_capture_t log;
        // The different size is logged as an error, but the assignment still takes place and a
        // gets the size and content of b.
        a = b;
        EXPECT_NE(log.text().find("ERROR: array2d_tpl<T>::=():\tsource has different size!"),
                  std::string::npos);
    }
    EXPECT_EQ(a.get_width(), 4u);
    EXPECT_EQ(a.get_height(), 4u);
    EXPECT_EQ(a.at(3, 3), 1);
    const array2d_tpl<int>& self = a;
    // Assigning an array to itself must not release or overwrite the content before it is copied.
    a = self;
    EXPECT_EQ(a.at(3, 3), 1);
    {
        log_capture_t log;
        array2d_tpl<int> empty;
        empty = b; // an empty target takes any size quietly
        array2d_tpl<int> same_width(4, 1);
        // With equal width a different height is accepted without a message, and the target takes
        // the height of 4.
        same_width = b;
        EXPECT_EQ(log.text(), "");
        EXPECT_EQ(same_width.at(2, 3), 1);
    }
}

TEST(array2d_tpl_death, access_outside_stops_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    array2d_tpl<int> a(3, 2);
    // Each coordinate is checked by itself. As a flat position (3, 0) would be 3, which is inside
    // the storage but belongs to (0, 1).
    EXPECT_DEATH(
        a.at(3, 0),
        "FATAL ERROR: array2d_tpl<T>::at\\(\\) - index out of bounds: \\(3,0\\) not in \\(0..2, 0..1\\)");
    EXPECT_DEATH(a.at(0, -1), "index out of bounds: \\(0,-1\\)");
}

TEST(binary_heap_tpl, pops_in_ascending_order) {
    binary_heap_tpl<int> h;
    for (int i : {5, 3, 3, 8}) h.insert(i);
    EXPECT_EQ(h.front(), 3);
    std::vector<int> out;
    while (!h.empty()) out.push_back(h.pop());
    EXPECT_EQ(out, (std::vector<int>{3, 3, 5, 8}));
}

// Gives the heap only <= on the cost. The id takes no part in the order and serves to tell
// elements of equal cost apart.
struct cost_node {
    int cost;
    int id;
    bool operator<=(const cost_node& o) const { return cost <= o.cost; }
};

TEST(binary_heap_tpl, pointers_order_by_the_objects_and_storage_doubles) {
    // Pointers are ordered by the objects they point to, not by address. Six elements in a heap
    // started with 4 also force it to grow.
    binary_heap_tpl<cost_node*> h(4);
    cost_node nodes[] = {{4, 0}, {2, 1}, {9, 2}, {1, 3}, {7, 4}, {2, 5}};
    for (cost_node& n : nodes) h.insert(&n);
    EXPECT_EQ(h.get_count(), 6u);
    std::vector<int> costs;
    while (!h.empty()) costs.push_back(h.pop()->cost);
    EXPECT_EQ(costs, (std::vector<int>{1, 2, 2, 4, 7, 9}));
    // Many elements through the default size and past a doubling.
    binary_heap_tpl<int> big;
    // 7919 and 10007 are both prime, so the 10000 values are all different and arrive well mixed.
    for (int i = 0; i < 10000; i++) big.insert((i * 7919) % 10007);
    int last = -1;
    while (!big.empty()) {
        const int v = big.pop();
        ASSERT_LE(last, v);
        last = v;
    }
    big.insert(3);
    big.clear();
    EXPECT_TRUE(big.empty());
}

// The searches' ties follow from where equal elements sit in the heap, so the heap must place
// them exactly as the textbook sift-up and sift-down do.
TEST(binary_heap_tpl, equal_elements_leave_in_the_textbook_order) {
    // Few distinct costs make many ties; mixed inserts and pops reach every heap shape,
    // including a last parent with a single child.
    binary_heap_tpl<cost_node> h(4);
    textbook_heap_t<cost_node> ref;
    // The fixed seed gives the same sequence in every run, so a failing round can be repeated.
    uint32 seed = 12345;
    // The comma first advances the generator, with uint32 wrapping modulo 2^32, then returns 15 of
    // its upper bits. The lowest bits of such a generator repeat after a few steps and would make
    // % 4 cycle.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    int id = 0;
    for (int round = 0; round < 20000; round++) {
        // Inserts in about two of three rounds, so the heap grows overall; an empty reference heap
        // forces an insert because there is nothing to pop.
        if (ref.empty() || next() % 3 != 0) {
            const cost_node n{(int)(next() % 4), id++};
            h.insert(n);
            ref.insert(n);
        } else {
            const cost_node got = h.pop(), want = ref.pop();
            // Ids are unique, so equal ids mean the same element left both heaps, not just one of
            // equal cost. The test ends at the first difference, after which the two heaps would
            // no longer match.
            ASSERT_EQ(got.id, want.id) << "round " << round;
        }
    }
    while (!ref.empty()) ASSERT_EQ(h.pop().id, ref.pop().id);
    EXPECT_TRUE(h.empty());
}

TEST(binary_heap_tpl_death, pop_on_empty_heap_stops_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    binary_heap_tpl<int> h;
    // The pattern is the text of the failed condition, with its parentheses escaped for the
    // regular expression.
    EXPECT_DEATH(h.pop(), "!empty\\(\\)");
}

} // namespace
