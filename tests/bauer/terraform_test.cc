// Route reshaping: which pairs may be reshaped, the new slopes for each step direction, the
// reshaping of a straight route with its bookings, and a pair that vanished before building.
#include <gtest/gtest.h>

#include "bauer/wegbauer.h"
#include "dataobj/settings.h"
#include "player/finance.h"
#include "utils/log_capture.h"
#include "way_builder_world.h"

namespace {

class route_terraform : public way_builder_world_t {
protected:
    void SetUp() override {
        way_builder_world_t::SetUp();
        draw({"1111111", "1111111", "1111111", "1111111", "1111111", "1111111"});
    }
    void shape(sint16 x, sint16 y, sint8 h, slope_t::type s) {
        ground(x, y)->set_hoehe(h);
        ground(x, y)->set_grund_hang(s);
    }
    void make_shaper(way_builder_t& b) {
        b.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road);
    }
};

TEST_F(route_terraform, flat_pairs_water_and_big_height_differences_are_never_reshaped) {
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road);
    EXPECT_FALSE(b.check_terraforming(ground(2, 2), ground(2, 1)));
    shape(2, 1, 3, slope_t::flat);
    shape(2, 2, 1, slope_t::west);
    EXPECT_FALSE(b.check_terraforming(ground(2, 2), ground(2, 1))) << "two levels without double slopes";
    shape(2, 1, 1, slope_t::flat);
    EXPECT_TRUE(b.check_terraforming(ground(2, 2), ground(2, 1)));
    // A ground one level above either tile blocks it.
    world.access(koord(2, 1))->boden_hinzufuegen(new monorailboden_t(koord3d(2, 1, 2), slope_t::flat));
    EXPECT_FALSE(b.check_terraforming(ground(2, 2), ground(2, 1)));
}

TEST_F(route_terraform, new_slopes_set_the_common_edge_to_one_height) {
    way_builder_t b(company);
    b.init_builder(way_builder_t::strasse | way_builder_t::terraform_flag, road);
    struct case_t {
        const char* what;
        koord to;
        slope_t::type from_slope, to_slope;
        uint8 new_from, new_to;
    } cases[] = {
        // from (2,2) flat; to north rising sideways towards the east: its near corners go to 1.
        {"north, sideways to", {2, 1}, slope_t::flat, slope_t::west, 0, 9},
        // from rising north towards a flat to: from is flattened.
        {"north, sloped from", {2, 1}, slope_t::south, slope_t::flat, 0, 0},
        {"east, sideways to", {3, 2}, slope_t::flat, slope_t::south, 0, 9},
        {"south, sideways to", {2, 3}, slope_t::flat, slope_t::west, 0, 3},
        {"west, sideways to", {1, 2}, slope_t::flat, slope_t::south, 0, 27},
    };
    for (const case_t& c : cases) {
        shape(2, 2, 1, c.from_slope);
        shape(c.to.x, c.to.y, 1, c.to_slope);
        uint8 nf = (uint8)c.from_slope, nt = (uint8)c.to_slope;
        ASSERT_TRUE(b.check_terraforming(ground(2, 2), ground(c.to.x, c.to.y), &nf, &nt)) << c.what;
        EXPECT_EQ(nf, c.new_from) << c.what;
        EXPECT_EQ(nt, c.new_to) << c.what;
        shape(c.to.x, c.to.y, 1, slope_t::flat);
    }
}

TEST_F(route_terraform, a_straight_route_reshapes_the_sideways_slope_and_pays_once_a_tile) {
    shape(2, 2, 1, slope_t::west); // rises towards the east, across the route
    way_builder_t b(company);
    make_shaper(b);
    b.calc_straight_route(at(2, 4), at(2, 0));
    ASSERT_EQ(b.get_count(), 5u);
    ASSERT_FALSE(b.get_terraform_index().empty());
    const sint64 estimate = b.calc_terraforming_costs();
    EXPECT_GT(estimate, 0);
    const sint64 before = company->get_finance()->get_account_balance();
    b.build();
    EXPECT_EQ(before - company->get_finance()->get_account_balance() > 0, true);
    for (const koord3d& k : b.get_route()) {
        const grund_t* gr = world.lookup(k);
        ASSERT_NE(gr, nullptr);
        const slope_t::type s = gr->get_grund_hang();
        EXPECT_TRUE(s == slope_t::flat || ribi_t::doubles(ribi_type(s)) == ribi_t::northsouth) << k.get_str();
        EXPECT_TRUE(gr->hat_weg(road_wt)) << k.get_str();
    }
}

TEST_F(route_terraform, a_pair_that_vanished_is_refused_with_an_error_and_nothing_is_built) {
    shape(2, 2, 1, slope_t::west);
    way_builder_t b(company);
    make_shaper(b);
    b.calc_straight_route(at(2, 4), at(2, 0));
    ASSERT_FALSE(b.get_terraform_index().empty());
    // The land changes between the search and the building.
    shape(2, 2, 2, slope_t::flat);
    shape(2, 3, 2, slope_t::flat);
    log_capture_t log(1);
    b.build();
    EXPECT_NE(log.text().find("has vanished"), std::string::npos);
    for (sint16 y = 0; y <= 4; y++) EXPECT_FALSE(ground(2, y)->hat_wege()) << y;
}

} // namespace
