// Convoys come from their own blocks: each aligned to the cache line the frame clock's
// prefetches count from, none overlapping another, a freed place used again.
#include "jorconvoi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(convoy_arena, convoys_are_aligned_apart_and_places_reused) {
    // More than one block holds (2 MiB of convoys).
    const size_t n = (size_t(2) << 20) / sizeof(convoi_t) + 50;
    std::vector<convoi_t*> made;
    for (size_t i = 0; i < n; i++) made.push_back(new convoi_t(nullptr, "arena"));
    std::vector<uintptr_t> at;
    for (convoi_t* c : made) at.push_back(reinterpret_cast<uintptr_t>(c));
    for (uintptr_t a : at) EXPECT_EQ(a % 64, 0u);
    std::sort(at.begin(), at.end());
    for (size_t i = 1; i < at.size(); i++) ASSERT_GE(at[i] - at[i - 1], sizeof(convoi_t));
    // The convoy made after a deletion takes the freed place.
    convoi_t* gone = made[n / 2];
    delete gone;
    convoi_t* again = new convoi_t(nullptr, "again");
    EXPECT_EQ(again, gone);
    made[n / 2] = again;
    for (convoi_t* c : made) delete c;
}
