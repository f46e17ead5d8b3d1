// The way search's open list gives back entries in the order of the shared binary heap, equal
// keys included, through growth, interleaved inserts and pops, and reuse after a clear: the
// routes of the way search depend on which of equal nodes leaves first.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bauer/way_open_list.h"
#include "tpl/binary_heap_tpl.h"

namespace {

struct entry_t {
    uint64 key;
    uint32 id;
    uint32 spare;
    bool operator<=(const entry_t& o) const { return key <= o.key; }
};

// Runs the same operations on both lists; the pops in order as (key, id) from each.
void run(uint32 key_range, int operations, uint32 seed, std::vector<uint64>& ours,
         std::vector<uint64>& shared) {
    way_open_list_t<entry_t> a(4);
    binary_heap_tpl<entry_t> b(4);
    std::mt19937 rng(seed);
    uint32 id = 0;
    for (int round = 0; round < 2; round++) {
        for (int op = 0; op < operations; op++) {
            if (a.empty() || rng() % 3 != 0) {
                const entry_t e{rng() % key_range, id++, 0};
                a.insert(e);
                b.insert(e);
            } else {
                ASSERT_EQ(a.front().id, b.front().id);
                const entry_t x = a.pop(), y = b.pop();
                ours.push_back(x.key << 32 | x.id);
                shared.push_back(y.key << 32 | y.id);
            }
            ASSERT_EQ(a.get_count(), b.get_count());
        }
        while (!a.empty()) {
            ours.push_back(a.front().key << 32 | a.pop().id);
            shared.push_back(b.front().key << 32 | b.pop().id);
        }
        ASSERT_TRUE(b.empty());
        a.clear();
        b.clear();
    }
}

TEST(way_open_list_test, pops_in_the_shared_heaps_order_with_ties) {
    // Few keys make ties on almost every comparison; many keys make few.
    for (const uint32 range : {1u, 2u, 3u, 7u, 1000u, 1u << 30}) {
        for (uint32 seed : {1u, 62669u}) {
            std::vector<uint64> ours, shared;
            run(range, 5000, seed, ours, shared);
            ASSERT_FALSE(ours.empty());
            EXPECT_EQ(ours, shared) << "keys below " << range << ", seed " << seed;
        }
    }
}

} // namespace
