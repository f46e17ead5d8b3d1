// Slots of a large-page pool: aligned, apart from each other across blocks, a freed slot used
// again; vehicles of each kind get their own slots, larger objects the heap.
#include "utils/large_page_slots.h"
#include "vehicle/rail_vehicle.h"
#include "vehicle/road_vehicle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(large_page_slots, slots_are_aligned_apart_and_reused) {
    struct shape_t {
        size_t size, align, slot;
    };
    // Sizes round up to the alignment; a slot always holds the free list's pointer.
    for (const shape_t s : {shape_t{100, 64, 128}, shape_t{1, 1, sizeof(void*)}, shape_t{192, 64, 192}}) {
        large_page_slots_t pool(s.size, s.align);
        ASSERT_EQ(pool.slot_size(), s.slot);
        // More than one block's worth.
        const size_t n = (size_t(2) << 20) / pool.slot_size() + 50;
        std::vector<char*> made;
        for (size_t i = 0; i < n; i++) {
            char* p = static_cast<char*>(pool.take());
            // Every byte of the slot may be written.
            std::fill(p, p + pool.slot_size(), char(i));
            made.push_back(p);
        }
        std::vector<uintptr_t> at;
        for (char* p : made) at.push_back(reinterpret_cast<uintptr_t>(p));
        for (uintptr_t a : at) EXPECT_EQ(a % s.align, 0u);
        std::sort(at.begin(), at.end());
        for (size_t i = 1; i < at.size(); i++) ASSERT_GE(at[i] - at[i - 1], pool.slot_size());
        for (size_t i = 0; i < n; i++) ASSERT_EQ(made[i][pool.slot_size() - 1], char(i));
        // Last freed, first taken again.
        pool.give_back(made[3]);
        pool.give_back(made[n - 2]);
        EXPECT_EQ(pool.take(), made[n - 2]);
        EXPECT_EQ(pool.take(), made[3]);
        for (char* p : made) pool.give_back(p);
    }
}

TEST(large_page_slots, vehicle_kinds_take_slots_by_size) {
    const size_t road = sizeof(road_vehicle_t), rail = sizeof(rail_vehicle_t);
    void* a = vehicle_base_t::operator new(road);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    vehicle_base_t::operator delete(a, road);
    // A kind of another size step does not take the freed slot; the same size does.
    if ((road - 1) / 64 != (rail - 1) / 64) {
        void* b = vehicle_base_t::operator new(rail);
        EXPECT_NE(b, a);
        vehicle_base_t::operator delete(b, rail);
    }
    void* c = vehicle_base_t::operator new(road);
    EXPECT_EQ(c, a);
    vehicle_base_t::operator delete(c, road);
    // Beyond the pools' sizes the heap serves, and takes back, the object.
    void* big = vehicle_base_t::operator new(4096);
    static_cast<char*>(big)[4095] = 1;
    vehicle_base_t::operator delete(big, 4096);
}
