// The way search's open list and the shared binary heap give back entries in the order of a
// textbook binary heap (sift-up over equal keys, sift-down while a child is <= the last entry),
// equal keys included, through growth, interleaved inserts and pops, and reuse after a clear:
// the routes of the searches depend on which of equal nodes leaves first.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bauer/way_open_list.h"
#include "tpl/binary_heap_tpl.h"
#include "../tpl/textbook_heap.h"

namespace {

struct entry_t {
    uint64 key;
    uint32 id;
    uint32 spare;
    bool operator<=(const entry_t& o) const { return key <= o.key; }
};

// Runs the same operations on the heap under test and the reference; the pops in order as
// (key, id) from each. Pointer heaps get pointers into a pool that outlives the run.
template <class heap_t>
void run(uint32 key_range, int operations, uint32 seed, std::vector<uint64>& got, std::vector<uint64>& want) {
    heap_t a(4);
    textbook_heap_t<entry_t> b;
    std::vector<entry_t> pool;
    pool.reserve(2 * (size_t)operations);
    std::mt19937 rng(seed);
    uint32 id = 0;
    auto key_of = [](const auto& x) -> uint64 {
        if constexpr (std::is_pointer_v<std::decay_t<decltype(x)>>) {
            return x->key << 32 | x->id;
        } else {
            return x.key << 32 | x.id;
        }
    };
    for (int round = 0; round < 2; round++) {
        for (int op = 0; op < operations; op++) {
            if (b.empty() || rng() % 3 != 0) {
                pool.push_back({rng() % key_range, id++, 0});
                if constexpr (std::is_pointer_v<decltype(a.pop())>) {
                    a.insert(&pool.back());
                } else {
                    a.insert(pool.back());
                }
                b.insert(pool.back());
            } else {
                const uint64 front = key_of(a.front());
                got.push_back(key_of(a.pop()));
                ASSERT_EQ(front, got.back());
                want.push_back(key_of(b.pop()));
            }
        }
        while (!b.empty()) {
            ASSERT_FALSE(a.empty());
            got.push_back(key_of(a.pop()));
            want.push_back(key_of(b.pop()));
        }
        ASSERT_TRUE(a.empty());
        a.clear();
        b.clear();
    }
}

template <class heap_t>
void expect_reference_order() {
    // Few keys make ties on almost every comparison; many keys make few.
    for (const uint32 range : {1u, 2u, 3u, 7u, 1000u, 1u << 30}) {
        for (uint32 seed : {1u, 62669u}) {
            std::vector<uint64> got, want;
            run<heap_t>(range, 5000, seed, got, want);
            ASSERT_FALSE(got.empty());
            EXPECT_EQ(got, want) << "keys below " << range << ", seed " << seed;
        }
    }
}

TEST(way_open_list_test, pops_in_the_reference_order_with_ties) {
    expect_reference_order<way_open_list_t<entry_t>>();
}

TEST(way_open_list_test, shared_heap_pops_in_the_reference_order_with_ties) {
    expect_reference_order<binary_heap_tpl<entry_t>>();
    // Pointers order by the entries they point to.
    expect_reference_order<binary_heap_tpl<const entry_t*>>();
}

} // namespace
