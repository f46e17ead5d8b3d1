// The passenger player's road work: local lines that place stops where under a third of the
// squares around a straight road are served and more than two houses stand, and a bus line
// between two towns 40 tiles apart, planned and built step by step, and a ferry across a lake.
#include <gtest/gtest.h>

#include <vector>

#include "ai_kit.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/schedule.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jormesg.h"
#include "utils/jorrandom.h"

namespace {

class ai_pax_road_test : public ai_pax_world_test {};

TEST_F(ai_pax_road_test, a_local_line_stops_where_few_squares_are_served_and_houses_stand) {
    // A straight road along row 5 from (2, 5), where our first stop stands, to (17, 5); houses
    // in row 3 at the columns of each row; station coverage 2, so 25 squares per tile.
    struct row_t {
        const char* what;
        std::vector<sint16> houses;
        std::vector<sint16> stops; // columns of the stops after the first
    } rows[] = {
        {"three houses: a stop once fewer than 8 squares are served", {5, 6, 7}, {6}},
        {"two houses are not enough", {5, 6}, {}},
        {"houses all along: a stop every fourth tile, up to the limit",
         {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
         {6, 10, 14}},
        {"no houses at the first tile: the walk ends there", {8, 9, 10}, {}},
    };
    stops_on_any_road();
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        terrain(flat(20, 10));
        world.get_settings().set_station_coverage(2);
        for (sint16 x : r.houses) {
            hausbauer_t::build(nullptr, surface(x, 3)->get_pos(), 0, hausbauer_t::get_desc("RES_house"));
        }
        road(koord(2, 5), koord(17, 5));
        ASSERT_TRUE(stop(koord(2, 5), pax).is_bound());
        const uint32 lines = pax->jorlinemgmt.get_line_count();
        pax->cover_city_with_bus_route(koord(2, 5), 6);
        EXPECT_EQ(pax->marker, nullptr);
        if (r.stops.empty()) {
            EXPECT_EQ(pax->jorlinemgmt.get_line_count(), lines) << "a line of one stop goes again";
            continue;
        }
        ASSERT_EQ(pax->jorlinemgmt.get_line_count(), lines + 1);
        const linehandle_t line = pax->jorlinemgmt.get_line_list().back();
        const schedule_t* s = line->get_schedule();
        ASSERT_EQ(s->get_count(), r.stops.size() + 1);
        EXPECT_EQ(s->get_entry(0).pos.get_2d(), koord(2, 5));
        for (size_t i = 0; i < r.stops.size(); i++) {
            EXPECT_EQ(s->get_entry((uint8)(i + 1)).pos.get_2d(), koord(r.stops[i], 5));
            EXPECT_TRUE(surface(r.stops[i], 5)->is_halt());
        }
        EXPECT_EQ(line->count_convoys(), 1u);
    }
}

TEST_F(ai_pax_road_test, a_start_off_the_road_builds_no_line_and_opens_no_window) {
    stops_on_any_road();
    terrain(flat(20, 10));
    road(koord(2, 5), koord(17, 5));
    hausbauer_t::build(nullptr, surface(5, 3)->get_pos(), 0, hausbauer_t::get_desc("RES_house"));
    const uint32 lines = pax->jorlinemgmt.get_line_count();
    const int windows = win_get_open_count();
    pax->cover_city_with_bus_route(koord(5, 8), 6);
    EXPECT_EQ(pax->jorlinemgmt.get_line_count(), lines);
    EXPECT_EQ(win_get_open_count(), windows) << "the schedule's refusal reached the screen";
    EXPECT_EQ(pax->marker, nullptr);
}

TEST_F(ai_pax_road_test, the_walk_follows_the_roads_depth_first_north_south_east_west) {
    // A cross of roads at (8, 5) with houses along all four arms; from the stop at the west end
    // the walk goes east to the crossing, then north first, then south, then on east.
    stops_on_any_road();
    terrain(flat(17, 11));
    world.get_settings().set_station_coverage(1);
    road(koord(1, 5), koord(15, 5));
    road(koord(8, 1), koord(8, 9));
    for (sint16 i = 0; i < 17; i++) {
        for (koord k : {koord(i, 4), koord(i, 6), koord(7, i), koord(9, i)}) {
            grund_t* gr = surface(k.x, k.y);
            if (gr && !gr->hat_weg(road_wt) && !gr->obj_bei(0)) {
                hausbauer_t::build(nullptr, gr->get_pos(), 0, hausbauer_t::get_desc("RES_house"));
            }
        }
    }
    ASSERT_TRUE(stop(koord(1, 5), pax).is_bound());
    pax->cover_city_with_bus_route(koord(1, 5), 20);
    const linehandle_t line = pax->jorlinemgmt.get_line_list().back();
    const schedule_t* s = line->get_schedule();
    std::vector<koord> order;
    for (uint8 i = 0; i < s->get_count(); i++) order.push_back(s->get_entry(i).pos.get_2d());
    // Radius 1: a stop wherever fewer than 3 of the 9 squares around a straight tile are served.
    const std::vector<koord> want = {koord(1, 5), koord(4, 5),  koord(7, 5), koord(8, 3),
                                     koord(8, 7), koord(10, 5), koord(13, 5)};
    EXPECT_EQ(order, want);
}

TEST_F(ai_pax_road_test, two_towns_40_tiles_apart_get_a_bus_line_step_by_step) {
    terrain(flat(60, 12));
    town("Alby", koord(4, 4), {koord(3, 3), koord(7, 4), koord(3, 6)});
    town("Bryn", koord(44, 4), {koord(43, 3), koord(47, 4), koord(43, 6)});
    const uint32 news = world.get_message()->get_count();
    std::vector<ai_passenger_t::state> seen;
    for (uint32 seed = 1; seed <= 20 && seen.empty(); seed++) {
        setjorrand(seed, 0xFFFFFFFFu);
        pax->end_stadt = pax->start_stadt = nullptr;
        pax->next_construction_steps = 0;
        pax->state_ = ai_passenger_t::NR_INIT;
        pax->step();
        if (pax->get_state() != ai_passenger_t::NR_SAMMLE_ROUTEN) continue;
        for (int i = 0; i < 8 && pax->get_state() != ai_passenger_t::CHECK_CONVOI; i++) {
            pax->next_construction_steps = 0;
            pax->step();
            seen.push_back(pax->get_state());
        }
    }
    const std::vector<ai_passenger_t::state> want = {
        ai_passenger_t::NR_BAUE_ROUTE1, ai_passenger_t::NR_BAUE_STRASSEN_ROUTE, ai_passenger_t::NR_SUCCESS,
        ai_passenger_t::CHECK_CONVOI};
    ASSERT_EQ(seen, want);
    EXPECT_EQ(world.get_message()->get_count(), news + 1);
    // The intercity line: a bus between the two hubs, which a road now joins.
    linehandle_t intercity;
    for (linehandle_t l : pax->jorlinemgmt.get_line_list()) {
        if (l->get_schedule()->get_count() == 2 &&
            koord_distance(l->get_schedule()->get_entry(0).pos, l->get_schedule()->get_entry(1).pos) > 30) {
            intercity = l;
        }
    }
    ASSERT_TRUE(intercity.is_bound());
    EXPECT_EQ(intercity->count_convoys(), 1u);
    EXPECT_EQ(intercity->get_schedule()->get_entry(1).minimum_loading, 0) << "town to town: no waiting";
    // A road crosses every column between the towns.
    for (sint16 x = 10; x < 42; x++) {
        bool road_here = false;
        for (sint16 y = 0; y < 12; y++) road_here |= surface(x, y)->hat_weg(road_wt);
        EXPECT_TRUE(road_here) << x;
    }
    // Line care runs next and plans again afterwards.
    pax->next_construction_steps = 0;
    pax->step();
    EXPECT_EQ(pax->get_state(), ai_passenger_t::NR_INIT);
    EXPECT_GE(pax->next_construction_steps, world.get_steps() + 25);
}

} // namespace

namespace {

class ai_pax_ferry_test : public ai_pax_world_test {};

TEST_F(ai_pax_ferry_test, two_towns_across_a_lake_get_docks_a_ferry_and_bus_feeders) {
    // The demo set's docks are flat docks, which the table's station tool does not build yet.
    stops_on_any_road();
    lake_between_towns();
    stadt_t* west = town("Alby", west_hall, {koord(3, 9), koord(7, 11), koord(3, 12)});
    stadt_t* east = town("Bryn", east_hall, {koord(39, 9), koord(43, 11), koord(39, 12)});
    EXPECT_EQ(ai_passenger_t::find_harbour_pos(&world, west), koord(15, 10));
    EXPECT_EQ(ai_passenger_t::find_harbour_pos(&world, east), koord(32, 10));
    pax->road_vehicle = vehicle_builder_t::get_info("Bus");
    const uint32 lines = pax->jorlinemgmt.get_line_count();
    ASSERT_TRUE(pax->create_water_transport_vehikel(west, east->get_pos()));

    linehandle_t ferry;
    int feeders = 0;
    for (linehandle_t l : pax->jorlinemgmt.get_line_list()) {
        if (l->get_linetype() == jorline_t::shipline) ferry = l;
        if (l->get_linetype() == jorline_t::truckline) feeders++;
    }
    EXPECT_EQ(pax->jorlinemgmt.get_line_count(), lines + 3);
    EXPECT_EQ(feeders, 2);
    ASSERT_TRUE(ferry.is_bound());
    ASSERT_EQ(ferry->count_convoys(), 1u);
    const schedule_t* s = ferry->get_schedule();
    ASSERT_EQ(s->get_count(), 2);
    // The ferry waits for 90 % at the far end and starts toward it.
    EXPECT_EQ(s->get_entry(0).minimum_loading, 0);
    EXPECT_EQ(s->get_entry(1).minimum_loading, 90);
    EXPECT_EQ(s->get_current_stop(), 1);
    EXPECT_LT(s->get_entry(0).pos.x, 24);
    EXPECT_GT(s->get_entry(1).pos.x, 24);
    for (uint8 i = 0; i < 2; i++)
        EXPECT_TRUE(surface(s->get_entry(i).pos.x, s->get_entry(i).pos.y)->is_water());
    // Each town has its hub now, and a road from the shore to it.
    EXPECT_TRUE(pax->get_our_hub(west).is_bound());
    EXPECT_TRUE(pax->get_our_hub(east).is_bound());
    EXPECT_TRUE(surface(14, 10)->hat_weg(road_wt));
    EXPECT_TRUE(surface(33, 10)->hat_weg(road_wt));
}

TEST_F(ai_pax_ferry_test, no_ferry_when_a_town_gets_no_hub_for_its_new_dock) {
    stops_on_any_road();
    lake_between_towns();
    stadt_t* west = town("Alby", west_hall, {koord(3, 9), koord(7, 11), koord(3, 12)});
    stadt_t* east = town("Bryn", east_hall, {koord(39, 9), koord(43, 11), koord(39, 12)});
    pax->road_vehicle = vehicle_builder_t::get_info("Bus");
    refusing_station_tool_t refusing(any_road_tool, pax->find_place_for_hub(west));
    tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = &refusing;
    EXPECT_FALSE(pax->create_water_transport_vehikel(west, east->get_pos()));
    tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = any_road_tool;
    EXPECT_FALSE(pax->get_our_hub(west).is_bound());
    for (linehandle_t l : pax->jorlinemgmt.get_line_list()) EXPECT_NE(l->get_linetype(), jorline_t::shipline);
}

TEST_F(ai_pax_ferry_test, no_ferry_without_water_between_or_to_a_plain_square) {
    terrain(flat(48, 24));
    stadt_t* west = town("Alby", west_hall, {koord(3, 9)});
    stadt_t* east = town("Bryn", east_hall, {koord(39, 9)});
    EXPECT_EQ(ai_passenger_t::find_harbour_pos(&world, west), koord::invalid);
    EXPECT_FALSE(pax->create_water_transport_vehikel(west, east->get_pos()));
    EXPECT_FALSE(pax->create_water_transport_vehikel(west, koord(20, 20))) << "neither town hall nor dock";
    EXPECT_EQ(pax->jorlinemgmt.get_line_count(), 0u);
}

} // namespace
