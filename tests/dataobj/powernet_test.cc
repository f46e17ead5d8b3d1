/*
 * Checks how a power net turns the supply and demand added to it into two ratios, how it counts
 * its pieces, and how all nets are dropped for a new world. Nets are reached through static calls,
 * so even a local net is updated by step_all().
 */
#include "dataobj/powernet.h"

#include <gtest/gtest.h>

namespace {

TEST(powernet, RatiosOfSupplyAndDemand) {
    struct ratio_case {
        uint64 supply, demand;
        sint32 norm_demand, norm_supply;
    };
    const uint64 cap = powernet_t::max_capacity;
    // The ratios are fixed point, with 0x10000 as 1 and as the upper limit. Supply 1000 against
    // demand 250 gives a normal demand of 250 / 1000 * 65536 = 16384. In the last case supply is
    // cut to the cap, so both ratios are 1.
    const ratio_case cases[] = {
        {1000, 250, 16384, 0x10000}, {250, 1000, 0x10000, 16384},      {0, 0, 0x10000, 0x10000},
        {0, 500, 0x10000, 0},        {2 * cap, cap, 0x10000, 0x10000},
    };
    EXPECT_EQ(cap, 16384000000ull);
    for (const ratio_case& c : cases) {
        powernet_t net;
        EXPECT_EQ(net.get_normal_demand(), 0x10000);
        EXPECT_EQ(net.get_normal_supply(), 0x10000);
        // add_supply() gets 32-bit portions, and the cap alone is larger than 32 bits can hold, so
        // big amounts are added in pieces.
        for (uint64 s = c.supply; s > 0;) {
            const uint32 p = s > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32)s;
            net.add_supply(p);
            s -= p;
        }
        for (uint64 d = c.demand; d > 0;) {
            const uint32 p = d > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32)d;
            net.add_demand(p);
            d -= p;
        }
        // A step with time 0 must leave the ratios at their starting value.
        powernet_t::step_all(0);
        EXPECT_EQ(net.get_normal_demand(), 0x10000);
        powernet_t::step_all(1);
        EXPECT_EQ(net.get_normal_demand(), c.norm_demand) << c.supply << "/" << c.demand;
        EXPECT_EQ(net.get_normal_supply(), c.norm_supply) << c.supply << "/" << c.demand;
        EXPECT_LE(net.get_supply(), cap);
    }
}

TEST(powernet, CountsItsPiecesUntilTheLastLeaves) {
    powernet_t net;
    EXPECT_FALSE(net.remove_piece()) << "an empty net has nothing to lose";
    net.add_piece();
    net.add_piece();
    EXPECT_EQ(net.get_piece_count(), 2u);
    EXPECT_FALSE(net.remove_piece());
    EXPECT_TRUE(net.remove_piece());
    EXPECT_EQ(net.get_piece_count(), 0u);
}

TEST(powernet, NewWorldDeletesEveryNet) {
    new powernet_t;
    new powernet_t;
    EXPECT_EQ(powernet_t::get_net_count(), 2u);
    powernet_t::new_world();
    EXPECT_EQ(powernet_t::get_net_count(), 0u);
}

} // namespace
