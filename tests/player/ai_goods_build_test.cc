// The freight player's construction: station sites at both ends of a link, a water supplier's
// harbour, and the demo set's water producer and barge.
#include <gtest/gtest.h>

#include "../demo_pakset.h"
#include "ai_kit.h"
#include "bauer/fabrikbauer.h"
#include "bauer/vehikelbauer.h"
#include "descriptor/factory_desc.h"
#include "descriptor/factory_product_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "obj/zeiger.h"

namespace {

class ai_goods_sites_test : public ai_goods_test {
protected:
    // Marker objects on the map.
    int markers() {
        int n = 0;
        for (sint16 y = 0; y < world.get_size().y; y++) {
            for (sint16 x = 0; x < world.get_size().x; x++) {
                if (world.lookup_kartenboden(koord(x, y))->suche_obj(obj_t::zeiger)) n++;
            }
        }
        return n;
    }
    // Whether a strip from p along size lies within the station coverage of f's tiles.
    bool near(const fabrik_t* f, koord p) {
        vector_tpl<koord> tiles;
        f->get_tile_list(tiles);
        const sint16 c = (sint16)world.get_settings().get_station_coverage();
        for (koord t : tiles) {
            if (std::abs(t.x - p.x) <= c && std::abs(t.y - p.y) <= c) return true;
        }
        return false;
    }
};

TEST_F(ai_goods_sites_test, rail_sites_lie_at_both_factories_and_are_marked_once) {
    chain_t c = land_chain();
    ASSERT_TRUE(goods_ai->suche_platz1_platz2(c.mine, c.mill, 3));
    EXPECT_TRUE(near(c.mine, goods_ai->get_platz1()));
    EXPECT_TRUE(near(c.mill, goods_ai->get_platz2()));
    // Strips of 4 tiles (three steps) along one axis.
    for (koord s : {goods_ai->get_size1(), goods_ai->get_size2()}) {
        EXPECT_EQ(std::abs(s.x) + std::abs(s.y), 3);
        EXPECT_TRUE(s.x == 0 || s.y == 0);
    }
    EXPECT_EQ(markers(), 8);
    // A new search takes the old markers away first.
    ASSERT_TRUE(goods_ai->suche_platz1_platz2(c.forest, c.mill, 2));
    EXPECT_EQ(markers(), 6);
    // No room: the map filled with water around the store.
    for (sint16 y = 0; y < 32; y++) {
        for (sint16 x = 20; x < 32; x++) {
            if (world.lookup_kartenboden(koord(x, y))->ist_natur()) world.set_water_hgt(koord(x, y), 2);
        }
    }
    EXPECT_FALSE(goods_ai->suche_platz1_platz2(c.mill, c.store, 3));
    EXPECT_EQ(markers(), 0);
}

TEST_F(ai_goods_sites_test, a_water_supplier_needs_a_harbour_and_gets_no_land_site) {
    auto [r, p] = water_chain();
    // The flat map has no shore sloping into water.
    EXPECT_FALSE(goods_ai->suche_platz1_platz2(r, p, 0));
    EXPECT_FALSE(goods_ai->suche_platz1_platz2(r, p, 3));
    EXPECT_EQ(markers(), 0);
}

TEST_F(ai_goods_sites_test, a_dock_that_leaves_no_stop_fails_the_water_leg) {
    auto [r, p] = water_chain();
    // The station tool answers success but builds nothing: no hub to sail from.
    auto* station = new callback_tool_t(nullptr);
    put_tool(tool_t::TOOL_BUILD_STATION, station);
    vehicle_desc_t ship(water_wt, 20, vehicle_desc_t::diesel);
    set_ship(&ship);
    set_site1(koord(10, 10), koord(0, 0));
    plan(r, p, coal, ai_goods_t::NR_BAUE_WATER_ROUTE);
    goods_ai->set_active(true);
    step_now();
    EXPECT_EQ(station->calls, 1);
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_BAUE_CLEAN_UP);
    EXPECT_EQ(get_ship(), nullptr);
    EXPECT_EQ(world.get_convoi_count(), 0u);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::CHECK_CONVOI);
    EXPECT_TRUE(goods_ai->is_forbidden(r, p, coal));
    EXPECT_EQ(goods_ai->get_harbour(), koord::invalid);
}

TEST_F(ai_goods_tools_test, a_station_for_three_cars_of_length_8_takes_two_tiles) {
    terrain(flat(12, 6));
    // A track from (2, 2) to (9, 2), and a dead end at the map's east edge.
    for (sint16 x = 2; x <= 9; x++) {
        build_on(surface(x, 2), rail,
                 x == 2   ? ribi_t::east
                 : x == 9 ? ribi_t::west
                          : ribi_t::eastwest,
                 goods);
    }
    build_on(surface(11, 4), rail, ribi_t::east, goods);
    vehicle_desc_t car(track_wt, 80, vehicle_desc_t::unknown), engine(track_wt, 80, vehicle_desc_t::steam);
    set_rail(&car, &engine);
    const koord p(2, 2);
    EXPECT_EQ(goods->baue_bahnhof(&p, 3), 3);
    int tiles = 0;
    for (sint16 x = 0; x < 12; x++) tiles += goods->get_halt(koord(x, 2)).is_bound() ? 1 : 0;
    EXPECT_EQ(tiles, 2);
    EXPECT_TRUE(goods->get_halt(koord(3, 2)).is_bound());
    // One tile before the edge holds no train at all.
    const koord edge(11, 4);
    EXPECT_EQ(goods->baue_bahnhof(&edge, 3), 0);
    EXPECT_FALSE(goods->get_halt(edge).is_bound());
}

class ai_goods_demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(demo_pakset::load());
        obj_reader_t::finish_loading();
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
};

TEST_F(ai_goods_demo, the_set_has_a_water_producer_and_a_barge_led_by_a_tug) {
    const factory_desc_t* rig = factory_builder_t::get_desc("Kohlefoerderinsel");
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->get_placement(), factory_desc_t::Water);
    // Generated worlds never draw it.
    EXPECT_EQ(rig->get_distribution_weight(), 0);
    ASSERT_EQ(rig->get_product_count(), 1);
    EXPECT_STREQ(rig->get_product(0)->get_output_type()->get_name(), "Kohle");
    const vehicle_desc_t* barge = vehicle_builder_t::get_info("Coal_Barge");
    ASSERT_NE(barge, nullptr);
    EXPECT_EQ(barge->get_power(), 0u);
    EXPECT_GT(barge->get_capacity(), 0);
    ASSERT_EQ(barge->get_leader_count(), 1);
    const vehicle_desc_t* tug = barge->get_leader(0);
    ASSERT_NE(tug, nullptr);
    EXPECT_STREQ(tug->get_name(), "Tug");
    EXPECT_GT(tug->get_power(), 0u);
    EXPECT_TRUE(tug->can_lead(barge));
}

} // namespace
