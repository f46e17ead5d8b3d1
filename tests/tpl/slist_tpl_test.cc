/*
 * Checks a linked list that keeps track of both its ends. Many steps change the list at one end
 * and then append or read back(), since a tail left pointing at a removed or moved node shows up
 * only at the next use of that end. The rest covers splicing, insertion and erasing through
 * iterators, stable sorting, destruction and alignment of elements, and the fatal checks for bad
 * access.
 */
#include "tpl/slist_tpl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Copies the list by walking it from begin to end, which also follows the links between nodes
// after each change.
template <class T>
std::vector<T> items(const slist_tpl<T>& l) {
    return std::vector<T>(l.begin(), l.end());
}

TEST(slist_tpl, head_and_tail_follow_insert_append_and_remove_first) {
    slist_tpl<int> l;
    l.append(1);
    EXPECT_EQ(l.front(), 1);
    EXPECT_EQ(l.back(), 1);
    EXPECT_EQ(l.remove_first(), 1);
    EXPECT_TRUE(l.empty());
    // An emptied list must accept appends and inserts at both ends again.
    l.append(2);
    l.insert(1);
    l.append(3);
    // Without an argument insert and append add a value-initialised element, here the 0 at each
    // end.
    l.insert();
    l.append();
    EXPECT_EQ(items(l), (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(l.get_count(), 5u);
    EXPECT_EQ(l.at(3), 3);
}

TEST(slist_tpl, remove_index_of_and_append_unique) {
    slist_tpl<int> l;
    for (int i : {1, 2, 3, 2}) l.append(i);
    // 3 is already present and is ignored, while 4 is added, giving 1, 2, 3, 2, 4.
    l.append_unique(3);
    l.append_unique(4);
    EXPECT_EQ(l.index_of(2), 1);
    EXPECT_EQ(l.index_of(9), -1);
    EXPECT_TRUE(l.is_contained(4));
    // Only the first match goes: 1, 3, 2, 4 remains. Removing 4 next must move the tail back to
    // the last 2, or the later append of 5 would be lost.
    EXPECT_TRUE(l.remove(2));
    EXPECT_TRUE(l.remove(4)); // the tail
    EXPECT_FALSE(l.remove(9));
    EXPECT_EQ(items(l), (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(l.back(), 2);
    l.append(5);
    EXPECT_EQ(items(l), (std::vector<int>{1, 3, 2, 5}));
    l.clear();
    EXPECT_TRUE(l.empty());
    l.append(6);
    EXPECT_EQ(l.front(), 6);
}

TEST(slist_tpl, append_list_splices_and_empties_the_other) {
    slist_tpl<int> a, b;
    a.append_list(b);
    EXPECT_TRUE(a.empty());
    b.append(1);
    b.append(2);
    a.append_list(b); // into an empty list
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(items(a), (std::vector<int>{1, 2}));
    a.append_list(b); // from an empty list
    EXPECT_EQ(items(a), (std::vector<int>{1, 2}));
    b.append(3);
    a.append_list(b);
    a.append(4);
    // After the splice b must have let go of its former nodes; a stale tail in b would link the 5
    // into a.
    b.append(5);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(a.get_count(), 4u);
    EXPECT_EQ(items(b), (std::vector<int>{5}));
}

TEST(slist_tpl, iterator_insert_and_erase_keep_the_ends_right) {
    slist_tpl<int> l;
    auto it = l.insert(l.end(), 2); // into an empty list
    l.insert(it, 1);                // before the head
    l.insert(l.end(), 4);           // at the end
    // There is no check for the end, so the loop depends on 4 being in the list.
    for (it = l.begin(); *it != 4; ++it) {}
    l.insert(it, 3);
    EXPECT_EQ(items(l), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(l.back(), 4);
    // Erase every even number while walking.
    for (it = l.begin(); it != l.end();) {
        if (*it % 2 == 0) {
            // Erasing 2 returns 3, and erasing 4 returns the end. The second case removes the
            // tail, so back() must become 3.
            it = l.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(items(l), (std::vector<int>{1, 3}));
    EXPECT_EQ(l.back(), 3);
    l.append(5);
    EXPECT_EQ(items(l), (std::vector<int>{1, 3, 5}));
    it = l.erase(l.begin());
    EXPECT_EQ(*it, 3);
    EXPECT_EQ(l.front(), 3);
}

// The tag of each test element is its input position, which makes the order of equal keys visible
// after sorting.
struct keyed {
    int key;
    int tag;
    bool operator==(const keyed& o) const { return key == o.key && tag == o.tag; }
};

TEST(slist_tpl, sort_is_stable_and_fixes_the_tail) {
    slist_tpl<keyed> l;
    const keyed in[] = {{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 5}};
    for (const keyed& k : in) l.append(k);
    // Only the key takes part in the comparison. A negative result puts a first, and 0 leaves the
    // two in their input order.
    l.sort([](const keyed& a, const keyed& b) { return a.key - b.key; });
    std::vector<int> tags;
    for (const keyed& k : l) tags.push_back(k.tag);
    // The sorted keys are 0, 1, 1, 2, 3, 3; the tags 1, 4 and 0, 2 keep their order within equal
    // keys.
    EXPECT_EQ(tags, (std::vector<int>{5, 1, 4, 3, 0, 2}));
    EXPECT_EQ(l.back().tag, 2);
    // Sorting relinks the list, so this append works only if the tail was moved to the element now
    // last.
    l.append({9, 6});
    EXPECT_EQ(l.at(6).tag, 6);
}

TEST(slist_tpl, sort_of_an_ordered_list_makes_one_pass) {
    slist_tpl<int> l;
    for (int i = 0; i < 6; i++) l.append(i);
    int calls = 0;
    l.sort([&calls](int a, int b) {
        calls++;
        return a - b;
    });
    // Six ordered elements have five neighbouring pairs, and one comparison of each is enough to
    // see that nothing needs merging.
    EXPECT_EQ(calls, 5);
    slist_tpl<int> r;
    for (int i = 3; i > 0; i--) r.append(i);
    r.sort([](int a, int b) { return a - b; });
    EXPECT_EQ(items(r), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r.back(), 3);
    EXPECT_EQ(r.front(), 1);
}

TEST(slist_tpl, elements_are_destroyed_with_their_nodes) {
    // Heap-owning elements: a node given back without destroying its element leaks.
    slist_tpl<std::string> l;
    // Forty characters exceed the inline buffer of the usual std::string implementations, so each
    // element holds heap memory that a leak checker can see.
    for (int i = 0; i < 50; i++) l.append(std::string(40, (char)('a' + i % 26)));
    EXPECT_TRUE(l.remove(std::string(40, 'b')));
    EXPECT_EQ(l.remove_first(), std::string(40, 'a'));
    l.erase(l.begin());
    // Three of 50 are gone: the first "b" string, the head, and the new head by erase. The second
    // "b" string, at position 27, stays.
    EXPECT_EQ(l.get_count(), 47u);
    struct alignas(32) wide {
        int v;
        bool operator==(const wide& o) const { return v == o.v; }
    };
    slist_tpl<wide> w;
    w.append({1});
    w.insert({0});
    // A type aligned to 32 needs more than the usual allocation alignment, so the node storage
    // must respect the type.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&w.front()) % 32, 0u);
    EXPECT_EQ(w.back().v, 1);
}

TEST(slist_tpl_death, empty_and_out_of_range_access_stop_the_program) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    slist_tpl<int> l;
    // The i between the angle brackets is the type name of int as GCC and Clang give it.
    EXPECT_DEATH(l.remove_first(), "FATAL ERROR: slist_tpl<T>::remove_first\\(\\) - List of <i> is empty");
    l.append(1);
    EXPECT_DEATH(l.at(1), "FATAL ERROR: slist_tpl<T>::at\\(\\) - <i> index 1 is out of bounds");
}

} // namespace
