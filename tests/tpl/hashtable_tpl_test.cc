/*
 * Checks four hash tables that share one scheme: a key is hashed to a bag, and entries within a
 * bag are kept sorted by key. Iteration visits bags in ascending order and then keys in ascending
 * order, so the order depends only on which keys are present, and the tests compare whole entry
 * lists against fixed expectations. The string tests work out bags by hand from byte sums, while
 * the integer and pointer tests use numeric keys and addresses. A fixture puts thousands of
 * strings into one bag to check order, lookup, pointer stability and erasing under heavy
 * collision. Tests that expect an error message, or expect none, redirect the log first.
 */
#include "tpl/hashtable_tpl.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "tpl/inthashtable_tpl.h"
#include "utils/log_capture.h"
#include "tpl/plainstringhashtable_tpl.h"
#include "tpl/ptrhashtable_tpl.h"
#include "tpl/stringhashtable_tpl.h"

namespace {

// Copies the table in iteration order. Keys become std::string, so comparing two results compares
// text rather than the char pointers held as keys.
template <class Table>
std::vector<std::pair<std::string, int>> entries(const Table& t) {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& n : t) out.emplace_back(n.key, n.value);
    return out;
}

TEST(stringhashtable_tpl, bag_is_byte_sum_of_the_first_16_characters_mod_101) {
    EXPECT_EQ(stringhashtable_tpl<int>::get_hash(""), 0);
    EXPECT_EQ(stringhashtable_tpl<int>::get_hash("e"), 101 % 101);
    EXPECT_EQ(stringhashtable_tpl<int>::get_hash("f"), 1);
    // 255 % 101 is 53. Read as a signed char the byte would be -1 and give a different, possibly
    // negative, bag.
    EXPECT_EQ(stringhashtable_tpl<int>::get_hash("\xff"), 255 % 101); // bytes count unsigned
    // 16 * 97 = 1552 and 1552 % 101 = 37; the trailing XYZ adds nothing because only 16 characters
    // are summed.
    EXPECT_EQ(stringhashtable_tpl<int>::get_hash("aaaaaaaaaaaaaaaaXYZ"), (16 * 97) % 101);
}

TEST(stringhashtable_tpl, iterates_by_bag_then_by_key) {
    stringhashtable_tpl<int> t;
    // Bags: "e" 101 -> 0, "f" 102 -> 1, "g" 103 -> 2, "fe" and "ef" 203 -> 1, "ab" 195 -> 94.
    const char* keys[] = {"g", "fe", "ab", "e", "f", "ef"};
    int v = 0;
    for (const char* k : keys) EXPECT_TRUE(t.put(k, v++));
    EXPECT_EQ(t.get_count(), 6u);
    // The values are the insertion positions, so they show that order of insertion has no
    // influence: "ef" went in last with 5 but comes second. Bag 1 holds three keys, which strcmp
    // sorts as ef, f, fe.
    const std::vector<std::pair<std::string, int>> expected = {{"e", 3},  {"ef", 5}, {"f", 4},
                                                               {"fe", 1}, {"g", 0},  {"ab", 2}};
    EXPECT_EQ(entries(t), expected);
}

TEST(stringhashtable_tpl, keys_differing_after_16_characters_share_a_bag_and_are_both_found) {
    stringhashtable_tpl<int> t;
    const char* a = "vehicle_descriptor_name_000001";
    const char* b = "vehicle_descriptor_name_000002";
    // The rest of the test is only meaningful if both keys collide, hence the ASSERT. Both begin
    // with the 16 characters "vehicle_descript".
    ASSERT_EQ(t.get_hash(a), t.get_hash(b));
    // The larger key goes in first, so finding a at the front shows sorting by key and not by
    // insertion.
    t.put(b, 2);
    t.put(a, 1);
    EXPECT_EQ(t.get(a), 1);
    EXPECT_EQ(t.get(b), 2);
    EXPECT_EQ(entries(t).front().first, a);
    std::string copy(a); // found by content, not by pointer
    EXPECT_EQ(t.get(copy.c_str()), 1);
}

TEST(stringhashtable_tpl, put_of_an_existing_key_logs_and_keeps_the_old_value) {
    log_capture_t log;
    stringhashtable_tpl<int> t;
    EXPECT_TRUE(t.put("name", 1));
    EXPECT_FALSE(t.put("name", 2));
    EXPECT_EQ(t.get("name"), 1);
    EXPECT_EQ(t.get_count(), 1u);
    EXPECT_NE(log.text().find("ERROR: hashtable_tpl::put:\tDuplicate hash!\n"), std::string::npos)
        << log.text();
}

TEST(stringhashtable_tpl, put_without_value_is_quiet_on_an_existing_key) {
    log_capture_t log;
    stringhashtable_tpl<int> t;
    EXPECT_TRUE(t.put("x"));
    EXPECT_FALSE(t.put("x"));
    // An entry made without a value reads as 0, the same result as an absent key; only the return
    // value of put tells the two apart.
    EXPECT_EQ(t.get("x"), 0);
    EXPECT_EQ(log.text(), "");
}

TEST(stringhashtable_tpl, set_replaces_and_returns_the_previous_value) {
    stringhashtable_tpl<int> t;
    // On an absent key set inserts the value and returns 0, as there is no previous one.
    EXPECT_EQ(t.set("k", 5), 0);
    EXPECT_EQ(t.get_count(), 1u);
    EXPECT_EQ(t.set("k", 7), 5);
    EXPECT_EQ(t.get("k"), 7);
    EXPECT_EQ(t.get_count(), 1u);
    // access gives a pointer to the stored value itself, so a write through it is seen by the next
    // get. For an absent key it gives null, which tells "absent" from a stored 0.
    int* p = t.access("k");
    ASSERT_NE(p, nullptr);
    *p = 8;
    EXPECT_EQ(t.get("k"), 8);
    EXPECT_EQ(t.access("missing"), nullptr);
}

TEST(stringhashtable_tpl, get_of_an_absent_key_returns_null_and_inserts_nothing) {
    stringhashtable_tpl<const char*> t;
    EXPECT_EQ(t.get("nothing"), nullptr);
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.begin(), t.end());
}

TEST(stringhashtable_tpl, remove_remove_first_erase_and_clear) {
    stringhashtable_tpl<int> t;
    const char* keys[] = {"g", "fe", "ab", "e", "f", "ef"};
    int v = 0;
    for (const char* k : keys) t.put(k, v++);
    EXPECT_EQ(t.remove("f"), 4);
    // Removing an absent key yields 0 and leaves the count alone.
    EXPECT_EQ(t.remove("f"), 0);
    EXPECT_EQ(t.get_count(), 5u);
    EXPECT_EQ(t.remove_first(), 3); // "e", bag 0
    // Erase every entry of bag 1 while iterating; the iterator moves on into the next bags.
    for (auto it = t.begin(); it != t.end();) {
        if (t.get_hash(it->key) == 1) {
            // erase already returns the following entry, so advancing again would skip one. Here
            // erasing "ef" gives "fe", and erasing "fe" leaves bag 1 and gives "g" in bag 2.
            it = t.erase(it);
        } else {
            ++it;
        }
    }
    const std::vector<std::pair<std::string, int>> expected = {{"g", 0}, {"ab", 2}};
    EXPECT_EQ(entries(t), expected);
    EXPECT_EQ(t.get_count(), 2u);
    t.clear();
    EXPECT_TRUE(t.empty());
    EXPECT_EQ(t.begin(), t.end());
}

TEST(hashtable_tpl_death, remove_first_on_an_empty_table_stops_the_program) {
    // In this style the death test runs in a freshly started process instead of a plain fork, so
    // threads of the parent do not matter.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    stringhashtable_tpl<int> t;
    EXPECT_DEATH(t.remove_first(),
                 "FATAL ERROR: hashtable_tpl::remove_first\\(\\) - Hashtable already empty!");
}

TEST(inthashtable_tpl, iterates_by_bag_then_by_ascending_key) {
    inthashtable_tpl<sint64, int> t;
    // 1, 102 and 203 share bag 1; 0 and 2^32 share bag 0 (the low 32 bits are 0).
    const sint64 keys[] = {203, 5, 1, 102, 0, (sint64)1 << 32};
    // The value is the key modulo 1000, so 2^32 = 4294967296 is stored with 296 and cannot be
    // confused with key 0, which shares its bag.
    for (sint64 k : keys) t.put(k, (int)(k % 1000));
    std::vector<sint64> order;
    for (const auto& n : t) order.push_back(n.key);
    EXPECT_EQ(order, (std::vector<sint64>{0, (sint64)1 << 32, 1, 102, 203, 5}));
    EXPECT_EQ(t.get((sint64)1 << 32), (int)(((sint64)1 << 32) % 1000));
}

TEST(inthashtable_tpl, keys_far_apart_in_one_bag_stay_findable) {
    // Keys whose wrapped difference changes sign must still be kept in one consistent order.
    inthashtable_tpl<uint8, int> small;
    // All three are multiples of 101 and share bag 0. Comparing by an 8 bit signed difference
    // would go in a circle: 101 - 0 and 202 - 101 are both 101, but 202 - 0 wraps to -54, putting
    // 202 before 0.
    for (int k : {202, 0, 101}) small.put((uint8)k, k);
    for (int k : {0, 101, 202}) EXPECT_EQ(small.get((uint8)k), k) << k;
    // Getting the old value back and keeping a count of 3 shows that the existing entry was found,
    // not a second one added.
    EXPECT_EQ(small.set((uint8)202, 1), 202);
    EXPECT_EQ(small.get_count(), 3u);

    inthashtable_tpl<uint32, int> big;
    // 2 * step is 2828000000, which fits in 32 unsigned bits but is above 2^31, so its signed
    // difference to 0 is negative.
    const uint32 step = 101u * 14000000u; // about 1.4e9, a multiple of 101
    for (uint32 k : {2 * step, 0u, step}) big.put(k, 1);
    for (uint32 k : {0u, step, 2 * step}) EXPECT_NE(big.access(k), nullptr) << k;
    std::vector<uint32> order;
    for (const auto& n : big) order.push_back(n.key);
    EXPECT_EQ(order, (std::vector<uint32>{0u, step, 2 * step}));
}

TEST(ptrhashtable_tpl, keys_are_addresses) {
    int objects[3];
    ptrhashtable_tpl<const int*, bool> t;
    for (const int& o : objects) t.put(&o, true);
    for (const int& o : objects) EXPECT_TRUE(t.get(&o));
    // Left uninitialised on purpose of the lookup: only its address is used as a key, the content
    // is not read.
    int other;
    EXPECT_FALSE(t.get(&other));
    EXPECT_EQ(t.remove(&objects[1]), true);
    EXPECT_EQ(t.get_count(), 2u);
}

TEST(plainstringhashtable_tpl, owns_copies_of_its_keys) {
    plainstringhashtable_tpl<int> t;
    {
        std::string key = "temporary_key";
        t.put(plainstring(key.c_str()), 4);
        // The source buffer is changed here and destroyed at the end of the block, so the lookups
        // below succeed only if the table holds its own copy of the text.
        key[0] = 'X';
    }
    EXPECT_EQ(t.get("temporary_key"), 4);
    EXPECT_EQ(t.get_hash("temporary_key"), stringhashtable_tpl<int>::get_hash("temporary_key"));
    EXPECT_EQ(t.remove("temporary_key"), 4);
    EXPECT_TRUE(t.empty());
}

// Many keys in one bag: their first 16 characters are equal, so all share a bag.
class crowded_bag : public ::testing::Test {
protected:
    static constexpr int N = 3000;
    void SetUp() override {
        char buf[64];
        for (int i = 0; i < N; i++) {
            // The prefix is 24 characters long, so the number lies beyond the 16 hashed ones and
            // does not affect the bag. Zero padding makes strcmp order equal numeric order.
            snprintf(buf, sizeof(buf), "vehicle_descriptor_name_%06d", i);
            names.emplace_back(buf);
        }
        // These six get indices N to N + 5 and fall into bags 0, 1, 2 and 94, on both sides of the
        // crowded bag 77.
        for (const char* k : {"g", "fe", "ab", "e", "f", "ef"}) names.emplace_back(k);
    }
    // Every key once, in a scattered order.
    std::vector<int> scattered() const {
        std::vector<int> order;
        // 7919 is prime and does not divide the 3006 names, so multiplying modulo 3006 hits every
        // index exactly once: 0, 1907, 808 and so on.
        for (int i = 0; i < (int)names.size(); i++) order.push_back((int)((i * 7919L) % (long)names.size()));
        return order;
    }
    // The keys of the given indices in iteration order: by bag, then by strcmp.
    std::vector<std::string> expected_order(const std::vector<int>& present) const {
        std::vector<std::string> keys;
        for (int i : present) keys.push_back(names[i]);
        // Rebuilds the documented order with a separate sort, so the table is checked against
        // something other than its own insertion logic.
        std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
            const int ba = stringhashtable_tpl<int>::get_hash(a.c_str());
            const int bb = stringhashtable_tpl<int>::get_hash(b.c_str());
            return ba != bb ? ba < bb : strcmp(a.c_str(), b.c_str()) < 0;
        });
        return keys;
    }
    static std::vector<std::string> keys_of(const stringhashtable_tpl<int>& t) {
        std::vector<std::string> out;
        for (const auto& n : t) out.emplace_back(n.key);
        return out;
    }
    // Filled in SetUp and not changed afterwards, so c_str() pointers passed to a table stay valid
    // during the test.
    std::vector<std::string> names;
};

TEST_F(crowded_bag, order_lookups_and_duplicates_hold_with_thousands_of_keys_in_a_bag) {
    ASSERT_EQ(stringhashtable_tpl<int>::get_hash(names[0].c_str()),
              stringhashtable_tpl<int>::get_hash(names[N - 1].c_str()));
    stringhashtable_tpl<int> t;
    std::vector<int> all;
    for (int i : scattered()) {
        EXPECT_TRUE(t.put(names[i].c_str(), i));
        all.push_back(i);
    }
    EXPECT_EQ(t.get_count(), names.size());
    EXPECT_EQ(keys_of(t), expected_order(all));
    for (int i = 0; i < (int)names.size(); i++) EXPECT_EQ(t.get(names[i].c_str()), i) << names[i];
    EXPECT_EQ(t.get("vehicle_descriptor_name_999999"), 0);
    // This bare prefix hashes to the crowded bag and sorts before every key in it, so the search
    // must compare whole strings to reject it.
    EXPECT_EQ(t.access("vehicle_descriptor_name_"), nullptr);

    log_capture_t log;
    EXPECT_FALSE(t.put(names[N / 2].c_str(), -1));
    EXPECT_NE(log.text().find("Duplicate hash!"), std::string::npos);
    // Returning N / 2 also proves that the refused put above left the value untouched.
    EXPECT_EQ(t.set(names[N / 2].c_str(), -1), N / 2);
    EXPECT_EQ(t.set("vehicle_descriptor_name_999999", 5), 0);
    EXPECT_EQ(t.remove("vehicle_descriptor_name_999999"), 5);
    EXPECT_EQ(t.remove("vehicle_descriptor_name_999999"), 0);
    EXPECT_EQ(t.get_count(), names.size());

    EXPECT_EQ(t.remove_first(), N + 3); // "e", alone in bag 0
    EXPECT_EQ(t.get_count(), names.size() - 1);
}

TEST_F(crowded_bag, value_pointers_survive_inserts_and_removals_around_them) {
    stringhashtable_tpl<int> t;
    const int kept = N / 3;
    t.put(names[kept].c_str(), kept);
    int* p = t.access(names[kept].c_str());
    ASSERT_NE(p, nullptr);
    for (int i : scattered()) {
        // The kept key is already in the table; putting it again would count as a duplicate.
        if (i != kept) t.put(names[i].c_str(), i);
    }
    for (int i = 0; i < N; i += 2) {
        if (i != kept) {
            EXPECT_EQ(t.remove(names[i].c_str()), i);
        }
    }
    // The entry must not have moved in memory, although thousands of entries were added and about
    // half of them removed since p was taken.
    EXPECT_EQ(t.access(names[kept].c_str()), p);
    *p = -7;
    EXPECT_EQ(t.get(names[kept].c_str()), -7);
}

TEST_F(crowded_bag, erase_while_iterating_returns_the_next_entry_in_a_crowded_bag) {
    stringhashtable_tpl<int> t;
    for (int i : scattered()) t.put(names[i].c_str(), i);
    // Erase every key with an odd number; the rest keeps its order.
    std::vector<int> left;
    for (int i = 0; i < (int)names.size(); i++) {
        if (i >= N || i % 2 == 0) left.push_back(i);
    }
    for (auto it = t.begin(); it != t.end();) {
        const int v = it->value;
        // The short keys carry values 3000 to 3005, so without the v < N test the odd ones among
        // them would be erased too.
        if (v < N && v % 2 == 1) {
            auto next = it;
            ++next;
            // The expected successor is copied as text before the erase, so the check does not
            // lean on an iterator taken earlier.
            const std::string next_key = next == t.end() ? "" : next->key;
            it = t.erase(it);
            EXPECT_EQ(it == t.end() ? "" : std::string(it->key), next_key);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(t.get_count(), left.size());
    EXPECT_EQ(keys_of(t), expected_order(left));
}

} // namespace
