// The passenger player's airports: sites kept 6 tiles from the west and north edges, the square
// mirrored toward the town, taxiways, runway, stands and the bus stop joined by road to the
// town's hub, and the attempt given up (air ways removed) when no road reaches the town.
#include <gtest/gtest.h>

#include "ai_kit.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "jorline.h"
#include "player/finance.h"

namespace {

TEST(ai_pax_airport_square, a_site_west_or_north_of_the_town_is_mirrored_toward_it) {
    struct row_t {
        koord pos, lo;
        koord first, size;
    } rows[] = {
        {koord(30, 30), koord(20, 20), koord(30, 30), koord(2, 2)},   // south-east: as it is
        {koord(10, 30), koord(20, 20), koord(12, 30), koord(-2, 2)},  // west
        {koord(30, 10), koord(20, 20), koord(30, 12), koord(2, -2)},  // north
        {koord(10, 10), koord(20, 20), koord(12, 12), koord(-2, -2)}, // north-west
        {koord(20, 20), koord(20, 20), koord(20, 20), koord(2, 2)},   // at the corner itself
    };
    for (const row_t& r : rows) {
        koord size;
        EXPECT_EQ(ai_passenger_t::airport_square(r.pos, r.lo, size), r.first) << r.pos.x << "," << r.pos.y;
        EXPECT_EQ(size, r.size);
    }
}

class ai_pax_air_test : public ai_pax_world_test {
protected:
    stadt_t* city = nullptr;
    // A town at (30, 20) with its hub, a stop of ours on a road east of the town hall.
    void make_town(const std::vector<std::string>& rows) {
        terrain(rows);
        city = town("Alby", koord(30, 20), {koord(29, 19), koord(33, 22), koord(29, 22)});
        road(koord(32, 19), koord(32, 23));
        ASSERT_TRUE(stop(koord(32, 21), pax).is_bound());
        ASSERT_EQ(pax->get_our_hub(city)->get_basis_pos(), koord(32, 21));
    }
    int air_tiles(koord from, koord to) const {
        int n = 0;
        for (sint16 y = from.y; y <= to.y; y++)
            for (sint16 x = from.x; x <= to.x; x++)
                if (surface(x, y)->hat_weg(air_wt)) n++;
        return n;
    }
};

TEST_F(ai_pax_air_test, an_airport_north_west_of_the_town_reaches_toward_it) {
    make_town(flat(60, 40));
    const halthandle_t h = pax->build_airport(city, koord(20, 10), 1);
    ASSERT_TRUE(h.is_bound());
    // The square (20..22, 10..12) with its centre at (21, 11); the bus stop on the corner
    // nearest the town, the runway along the far west side.
    EXPECT_EQ(surface(22, 12)->get_halt(), h);
    EXPECT_TRUE(surface(22, 12)->hat_weg(road_wt));
    for (koord k : {koord(21, 10), koord(21, 12), koord(20, 11), koord(22, 11), koord(21, 11)})
        EXPECT_TRUE(surface(k.x, k.y)->hat_weg(air_wt)) << k.x << "," << k.y;
    for (sint16 y = 10; y <= 12; y++) {
        const weg_t* w = surface(20, y)->get_weg(air_wt);
        ASSERT_NE(w, nullptr) << y;
        EXPECT_EQ(w->get_desc()->get_styp(), type_elevated) << "runway at " << y;
    }
    // Stands on the taxiway ends, those beside the bus stop first.
    for (koord k : {koord(21, 12), koord(22, 11), koord(21, 10)})
        EXPECT_TRUE(surface(k.x, k.y)->is_halt()) << k.x;
    EXPECT_FALSE(surface(20, 11)->is_halt()) << "the taxiway end on the runway is no stand";
    // A road joins the bus stop to the town's hub.
    EXPECT_NE(pax->get_halt(koord(22, 12)), halthandle_t());
}

TEST_F(ai_pax_air_test, no_airport_near_the_edges_or_without_a_road_to_the_town) {
    make_town(flat(60, 40));
    EXPECT_FALSE(pax->build_airport(city, koord(5, 20), 1).is_bound());
    EXPECT_FALSE(pax->build_airport(city, koord(20, 5), 1).is_bound());
    EXPECT_FALSE(pax->build_airport(city, koord(51, 20), 1).is_bound());
    EXPECT_EQ(air_tiles(koord(0, 0), koord(59, 39)), 0);
    const koord site = find_airport_pos(&world, city);
    ASSERT_NE(site, koord::invalid);
    EXPECT_GE(site.x, 6);
    EXPECT_GE(site.y, 6);
    EXPECT_TRUE(world.square_is_free(site, 3, 3, nullptr, ALL_CLIMATES));

    // A wall of cliffs all round the site: no road, bridge or tunnel gets a corner to the town,
    // and the taxiways go again. (Water would not do: a road bridge crosses it.)
    std::vector<std::string> rows = flat(60, 40);
    for (int y = 5; y < 17; y++) {
        for (int x = 15; x < 27; x++) {
            const bool ring = y == 5 || y == 16 || x == 15 || x == 26;
            if (ring) rows[(size_t)y].replace((size_t)x * 3, 2, "9.");
        }
    }
    make_town(rows);
    EXPECT_FALSE(pax->build_airport(city, koord(20, 10), 1).is_bound());
    EXPECT_EQ(air_tiles(koord(15, 5), koord(26, 16)), 0);
}

} // namespace

namespace {

class ai_pax_air_line_test : public ai_pax_world_test {
protected:
    stadt_t* west = nullptr;
    stadt_t* east = nullptr;
    // Two towns 60 tiles apart, each with our hub on a road beside its town hall.
    void SetUp() override {
        ai_pax_world_test::SetUp();
        terrain(flat(100, 40));
        west = town("Alby", koord(20, 20), {koord(19, 19), koord(23, 22)});
        east = town("Bryn", koord(80, 20), {koord(79, 19), koord(83, 22)});
        for (stadt_t* c : {west, east}) {
            const koord h = c->get_pos();
            road(h + koord(2, -1), h + koord(2, 3));
            ASSERT_TRUE(stop(h + koord(2, 1), pax).is_bound());
        }
        pax->road_vehicle = vehicle_builder_t::get_info("Bus");
    }
};

TEST_F(ai_pax_air_line_test, two_far_towns_get_airports_an_air_line_and_bus_feeders) {
    ASSERT_TRUE(pax->create_air_transport_vehikel(west, east));
    linehandle_t air;
    int feeders = 0;
    for (linehandle_t l : pax->jorlinemgmt.get_line_list()) {
        if (l->get_linetype() == jorline_t::airline) air = l;
        if (l->get_linetype() == jorline_t::truckline) feeders++;
    }
    ASSERT_TRUE(air.is_bound());
    EXPECT_EQ(feeders, 2);
    EXPECT_EQ(air->count_convoys(), 1u);
    const schedule_t* s = air->get_schedule();
    ASSERT_EQ(s->get_count(), 2);
    // The aircraft waits for 90 % at the far airport and starts toward it.
    EXPECT_EQ(s->get_entry(0).minimum_loading, 0);
    EXPECT_EQ(s->get_entry(1).minimum_loading, 90);
    EXPECT_EQ(s->get_current_stop(), 1);
    EXPECT_LT(s->get_entry(0).pos.x, 50);
    EXPECT_GT(s->get_entry(1).pos.x, 50);
    for (uint8 i = 0; i < 2; i++)
        EXPECT_TRUE(surface(s->get_entry(i).pos.x, s->get_entry(i).pos.y)->hat_weg(air_wt));
}

TEST_F(ai_pax_air_line_test, a_company_short_of_its_starting_money_last_month_flies_nowhere) {
    pax->start_stadt = west;
    pax->end_stadt = east;
    pax->state_ = ai_passenger_t::NR_BAUE_AIRPORT_ROUTE;
    pax->next_construction_steps = 0;
    // Last month's cash was the starting money less one.
    finance_t* f = pax->get_finance();
    f->set_account_balance(f->get_history_com_month(0, ATC_CASH));
    f->calc_finance_history();
    f->roll_history_month();
    f->set_starting_money(f->get_history_com_month(1, ATC_CASH) + 1);
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_BAUE_CLEAN_UP);
    EXPECT_EQ(pax->jorlinemgmt.get_line_count(), 0u);
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::CHECK_CONVOI);
    EXPECT_EQ(pax->end_stadt, nullptr) << "the next plan starts from a fresh town";
}

} // namespace

namespace {

class ai_pax_air_failure_test : public ai_pax_world_test {
protected:
    refusing_station_tool_t* refusing = nullptr;
    tool_t* table = nullptr;
    void refuse_stops_at(koord k) {
        table = tool_t::general_tool[tool_t::TOOL_BUILD_STATION];
        refusing = new refusing_station_tool_t(table, k);
        tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = refusing;
    }
    void TearDown() override {
        if (refusing) {
            tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = table;
            delete refusing;
        }
        ai_pax_world_test::TearDown();
    }
    int air_tiles() const {
        int n = 0;
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++) n += surface(x, y)->hat_weg(air_wt) ? 1 : 0;
        return n;
    }
};

TEST_F(ai_pax_air_failure_test, a_refused_bus_stop_or_a_blocked_taxiway_takes_the_airport_away) {
    terrain(flat(60, 40));
    stadt_t* city = town("Alby", koord(30, 20), {koord(29, 19), koord(33, 22)});
    // The bus stop on the corner nearest the town is refused.
    refuse_stops_at(koord(22, 12));
    EXPECT_FALSE(pax->build_airport(city, koord(20, 10), 1).is_bound());
    EXPECT_EQ(air_tiles(), 0);
    // Another company's road north of the centre leaves the north-south taxiway too short.
    world.init_new_player(4, player_t::HUMAN);
    way_builder_t b(world.get_player(4));
    b.init_builder(way_builder_t::strasse, way_builder_t::weg_search(road_wt, 50, 0, type_flat));
    b.calc_route(surface(20, 10)->get_pos(), surface(22, 10)->get_pos());
    b.build();
    ASSERT_TRUE(surface(21, 10)->hat_weg(road_wt));
    EXPECT_FALSE(pax->build_airport(city, koord(20, 10), 1).is_bound());
    EXPECT_EQ(air_tiles(), 0);
}

} // namespace
