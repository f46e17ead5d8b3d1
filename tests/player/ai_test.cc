// The computer player base: general tools run as the company (never fatal for a bad id),
// station strips and sites (never on water, ties in row order), shores and harbours across a
// lake, markers, the road between two sites, a convoy without route, and the record.
#include <gtest/gtest.h>

#include <memory>

#include "../convoy_kit.h"
#include "ai_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/route.h"
#include "dataobj/search_reads.h"
#include "jormesg.h"
#include "obj/zeiger.h"
#include "player/ai_goods.h"
#include "player/finance.h"
#include "vehicle/road_vehicle.h"

namespace {

class ai_base_test : public ai_world_test {};

TEST_F(ai_base_test, a_general_tool_runs_as_the_company_and_reports_its_answer) {
    terrain(flat(6, 6));
    auto* tool = new answering_tool_t();
    tool->set_default_param("own");
    tool_t::general_tool.append(tool);
    const int id = (int)tool_t::general_tool.get_count() - 1;
    struct row_t {
        const char* err;
        koord at;
        bool ok;
    } rows[] = {
        {nullptr, koord(2, 3), true},
        {"", koord(2, 3), false},
        {"Too steep", koord(2, 3), false},
        {nullptr, koord(40, 3), true}, // off the map: worked at koord3d::invalid
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.err ? r.err : "null");
        tool->err = r.err;
        EXPECT_EQ(ai->call_general_tool(id, r.at, "asked"), r.ok);
        EXPECT_EQ(tool->last_player, ai);
        EXPECT_EQ(tool->param_seen, "asked");
        EXPECT_STREQ(tool->get_default_param(), "own");
        EXPECT_EQ(tool->last_pos,
                  world->is_within_limits(r.at) ? surface(r.at.x, r.at.y)->get_pos() : koord3d::invalid);
    }
    const int calls = tool->calls;
    // An id beyond the list is refused, not fatal.
    EXPECT_FALSE(ai->call_general_tool(id + 1, koord(2, 3), ""));
    EXPECT_FALSE(ai->call_general_tool(-1, koord(2, 3), ""));
    EXPECT_FALSE(ai->call_general_tool(40000, koord(2, 3), ""));
    EXPECT_EQ(tool->calls, calls);
}

TEST_F(ai_base_test, a_station_strip_needs_natural_dry_ground_along_its_whole_length) {
    terrain(lake());
    // Column 5 of row 1 carries a road: not natural.
    build_on(surface(5, 1), road, ribi_t::eastwest, public_player);
    const koord east_south[2] = {koord(1, 0), koord(0, 1)};
    struct row_t {
        const char* what;
        koord pos;
        koord size;
        bool ok;
        koord got;
    } rows[] = {
        {"one tile, first direction only", koord(2, 5), koord(0, 0), true, koord(0, 0)},
        {"three east", koord(2, 5), koord(2, 0), true, koord(2, 0)},
        {"east runs into the lake, south fits", koord(5, 5), koord(3, 0), true, koord(0, 3)},
        {"east over the road, south fits", koord(3, 1), koord(0, 2), true, koord(0, 2)},
        {"both directions blocked", koord(6, 9), koord(0, 3), false, koord(0, 3)},
        {"on the water", koord(10, 5), koord(0, 0), false, koord(0, 0)},
        {"off the map", koord(30, 5), koord(0, 0), false, koord(0, 0)},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        koord size = r.size;
        EXPECT_EQ(ai->suche_platz(r.pos, size, east_south), r.ok);
        EXPECT_EQ(size, r.got);
    }
}

TEST_F(ai_base_test, a_station_site_is_never_water_and_ties_go_to_the_first_in_row_order) {
    terrain(lake());
    // Area in the lake, target in the lake: the nearest dry tiles tie in distance.
    koord start(9, 4), size(0, 0);
    ASSERT_TRUE(ai->suche_platz(start, size, koord(12, 5), koord(4, 2)));
    const grund_t* gr = surface(start.x, start.y);
    EXPECT_FALSE(gr->is_water());
    EXPECT_LT(world->get_water_hgt(start), gr->get_hoehe());

    // A fully watery box gives nothing.
    koord wet(11, 5), wet_size(0, 0);
    world->get_settings().set_station_coverage(0);
    EXPECT_FALSE(ai->suche_platz(wet, wet_size, koord(12, 6), koord(2, 2)));
    world->get_settings().set_station_coverage(2);

    // On dry land, with the nearest tile taken by a road, three tiles tie at distance 4:
    // (3, 3), (5, 3) and (4, 4); the first in row order wins.
    terrain(flat(10, 10));
    build_on(surface(4, 3), road, ribi_t::eastwest, public_player);
    koord near(5, 5), one(0, 0);
    ASSERT_TRUE(ai->suche_platz(near, one, koord(4, 0), koord(1, 1)));
    EXPECT_EQ(near, koord(3, 3));
}

TEST_F(ai_base_test, the_shore_is_the_far_coast_and_a_harbour_slopes_into_the_water) {
    terrain(lake());
    for (sint16 y = 2; y <= 9; y++) {
        world->set_water_hgt(koord(7, y), 0);
        world->set_water_hgt(koord(16, y), 0);
        for (sint16 x = 8; x <= 15; x++) surface(x, y)->calc_image();
    }
    // From the west coast across the lake toward the east: the last land tile on the way.
    EXPECT_EQ(ai_t::find_shore(koord(3, 5), koord(20, 5)), koord(20, 5));
    EXPECT_EQ(ai_t::find_shore(koord(3, 5), koord(12, 5)), koord(7, 5));
    EXPECT_EQ(ai_t::find_shore(koord(10, 5), koord(12, 5)), koord(10, 5)) << "only water: the start";
    EXPECT_EQ(ai_t::find_shore(koord(4, 4), koord(4, 4)), koord(4, 4));

    // A harbour on this side of the lake, as seen from the town on the other side: on the
    // shore slope next to start, its strip running inland.
    struct row_t {
        koord start;
        koord target;
        sint16 x;
        char slope;
        koord strip;
    } rows[] = {
        {koord(20, 5), koord(3, 5), 16, 'E', koord(1, 0)},
        {koord(3, 5), koord(20, 5), 7, 'W', koord(-1, 0)},
    };
    for (const row_t& r : rows) {
        koord start = r.start, size(0, 1);
        ASSERT_TRUE(ai->find_harbour(start, size, r.target));
        EXPECT_EQ(start, koord(r.x, 5)) << "nearest the target's row";
        EXPECT_EQ(surface(start.x, start.y)->get_grund_hang(), ascii_terrain::shape_slope(r.slope));
        EXPECT_EQ(size, r.strip);
    }

    // Flat shores never take a harbour.
    terrain(flat(12, 12));
    koord s2(6, 6), z2(0, 1);
    EXPECT_FALSE(ai->find_harbour(s2, z2, koord(2, 2)));
}

TEST_F(ai_base_test, markers_cover_both_corners_in_either_direction) {
    terrain(flat(8, 8));
    ai->set_marker(koord(4, 4), koord(-2, 1));
    int marked = 0;
    for (sint16 y = 0; y < 8; y++)
        for (sint16 x = 0; x < 8; x++)
            if (obj_t* z = surface(x, y)->suche_obj(obj_t::zeiger)) {
                marked++;
                EXPECT_TRUE(x >= 2 && x <= 4 && y >= 4 && y <= 5);
                EXPECT_EQ(z->get_owner(), ai);
            }
    EXPECT_EQ(marked, 6);
    ai->clean_marker(koord(4, 4), koord(-2, 1));
    for (sint16 y = 0; y < 8; y++)
        for (sint16 x = 0; x < 8; x++) EXPECT_EQ(surface(x, y)->suche_obj(obj_t::zeiger), nullptr);
}

TEST_F(ai_base_test, two_town_sites_get_a_road_and_an_existing_short_one_builds_nothing) {
    terrain(two_towns());
    EXPECT_FALSE(ai->create_simple_road_transport(town_a, koord(0, 0), town_b, koord(0, 0), nullptr));
    ai->set_marker(town_a, koord(1, 0));
    ASSERT_TRUE(ai->create_simple_road_transport(town_a, koord(1, 0), town_b, koord(0, 0), road));
    EXPECT_EQ(surface(town_a.x, town_a.y)->suche_obj(obj_t::zeiger), nullptr) << "markers go";
    for (sint16 x = town_a.x; x <= town_b.x; x++) ASSERT_NE(surface(x, 4)->get_weg(road_wt), nullptr) << x;
    const sint64 cash = ai->get_finance()->get_account_balance();
    const uint32 tiles = ai->get_undo_tiles().get_count();
    ASSERT_TRUE(ai->create_simple_road_transport(town_a, koord(0, 0), town_b, koord(0, 0), road));
    EXPECT_EQ(ai->get_finance()->get_account_balance(), cash);
    EXPECT_EQ(ai->get_undo_tiles().get_count(), tiles);
}

TEST(ai_road_choice, a_terraforming_road_must_be_more_than_a_tenth_shorter) {
    struct row_t {
        uint32 plain, terraformed;
        bool pays;
    } rows[] = {
        {10, 8, true}, {10, 9, false}, {10, 10, false}, {21, 18, true},
        {0, 5, true},  {2, 40, true},  {3, 3, false},   {10, 2, false},
    };
    for (const row_t& r : rows) {
        EXPECT_EQ(ai_t::terraforming_pays(r.plain, r.terraformed), r.pays)
            << r.plain << " vs " << r.terraformed;
    }
}

// The road check skips its search where the car may not enter the end: there the search could
// never arrive, whatever roads lead there.
TEST_F(ai_base_test, a_road_search_is_skipped_only_where_it_could_never_arrive) {
    terrain(flat(12, 5));
    const way_desc_t* closed = add_way({.name = "closed", .wtyp = road_wt, .topspeed = 0});
    build(road, 1, 2, ribi_t::east);
    for (sint16 x = 2; x <= 6; x++) build(road, x, 2, ribi_t::eastwest);
    build(closed, 7, 2, ribi_t::west);
    build(road, 9, 2, ribi_t::east);
    build(road, 10, 2, ribi_t::west);
    vehicle_desc_t desc(road_wt, 25, vehicle_desc_t::diesel);
    const koord3d start = surface(1, 2)->get_pos();
    road_vehicle_t car(start, &desc, ai, nullptr);
    car.set_flag(obj_t::not_on_map);
    struct row_t {
        koord end;
        bool can_arrive, found;
    } rows[] = {
        {{6, 2}, true, true},   // on the network
        {{4, 3}, false, false}, // bare land beside it
        {{7, 2}, false, false}, // a closed road joined to it
        {{9, 2}, true, false},  // a road of its own
    };
    for (const row_t& r : rows) {
        const koord3d end = surface(r.end.x, r.end.y)->get_pos();
        EXPECT_EQ(ai_t::road_search_can_arrive(world.get(), car, end), r.can_arrive) << r.end.get_str();
        route_t route;
        EXPECT_EQ(route.calc_route(world.get(), start, end, &car, 25, 1) != route_t::no_route, r.found)
            << r.end.get_str();
    }
    search_reads_t reads;
    reads.reset(world->get_size());
    search_reads_t::record_into(&reads);
    EXPECT_TRUE(ai_t::road_search_can_arrive(world.get(), car, surface(4, 3)->get_pos()))
        << "a recorded search runs as it always did";
    search_reads_t::record_into(nullptr);
}

TEST_F(ai_base_test, a_company_without_means_builds_no_road) {
    terrain(two_towns());
    ai->get_finance()->set_account_balance(-100000000);
    EXPECT_FALSE(ai->create_simple_road_transport(town_a, koord(0, 0), town_b, koord(0, 0), road));
    EXPECT_EQ(surface(20, 4)->get_weg(road_wt), nullptr);
}

// A road is paid from the cash above an eighth of the starting money, not from the net wealth:
// on a large map a company that bought a road across it from its net wealth had nothing left
// for its vehicles and went bankrupt within months.
TEST_F(ai_base_test, a_road_is_paid_from_the_cash_above_an_eighth_of_the_starting_money) {
    terrain(two_towns());
    const sint64 floor = ai->get_finance()->get_starting_money() / 8;
    ASSERT_GT(floor, 0);
    const sint64 plenty = ai->get_finance()->get_account_balance();
    ASSERT_TRUE(ai->create_simple_road_transport(town_a, koord(0, 0), town_b, koord(0, 0), road));
    const sint64 cost = plenty - ai->get_finance()->get_account_balance();
    ASSERT_GT(cost, 0);
    struct row_t {
        const char* what;
        sint64 cash;
        bool built;
    } rows[] = {
        {"the cash above the floor one short of the road", floor + cost - 1, false},
        {"the cash above the floor just the road", floor + cost, true},
        {"the cash below the floor", floor - 1, false},
    };
    for (const row_t& r : rows) {
        terrain(two_towns());
        ai->get_finance()->set_account_balance(r.cash);
        ASSERT_GE(ai->get_finance()->get_netwealth(), cost) << r.what << ": the net wealth pays the road";
        EXPECT_EQ(ai->create_simple_road_transport(town_a, koord(0, 0), town_b, koord(0, 0), road), r.built)
            << r.what;
        EXPECT_EQ(surface(20, 4)->get_weg(road_wt) != nullptr, r.built) << r.what;
        EXPECT_EQ(ai->get_finance()->get_account_balance(), r.built ? r.cash - cost : r.cash) << r.what;
        EXPECT_EQ(ai->way_budget(), (r.built ? r.cash - cost : r.cash) - floor) << r.what;
    }
}

TEST_F(ai_base_test, the_record_keeps_switches_and_speed) {
    terrain(flat(4, 4));
    ai->set_rail_transport(true);
    ai->set_air_transport(true);
    ai->set_construction_speed(1234);
    ai_t back(4);
    ASSERT_TRUE(save_round_trip(
        "ai", loadsave_t::binary, "0.120.8.22", [&](loadsave_t* f) { ai->rdwr(f); },
        [&](loadsave_t* f) { back.rdwr(f); }));
    // Before the switches were saved, a record keeps the new company's values.
    ai_t old(5);
    ASSERT_TRUE(save_round_trip(
        "old", loadsave_t::binary, "0.111.0", [&](loadsave_t* f) { ai->rdwr(f); },
        [&](loadsave_t* f) { old.rdwr(f); }));
    EXPECT_FALSE(old.has_rail_transport());
    EXPECT_EQ(old.get_construction_speed(), (sint32)env_t::default_ai_construction_speed);
    EXPECT_EQ(back.get_construction_speed(), 1234);
    EXPECT_FALSE(back.has_road_transport());
    EXPECT_TRUE(back.has_rail_transport());
    EXPECT_TRUE(back.has_air_transport());
    EXPECT_FALSE(back.has_ship_transport());
}

class ai_convoy_test : public convoy_world {};

TEST_F(ai_convoy_test, a_convoy_without_route_goes_whoever_plays_here) {
    draw({"########"});
    world->init_new_player(3, player_t::AI_GOODS);
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "this machine plays the company" : "another company plays here");
        world->switch_active_player(watched ? 3 : 0, true);
        owner = world->get_player(3);
        convoihandle_t cnv = convoy(at(1, 0), {}, 1, {at(0, 0), at(7, 0)});
        cnv->set_state(convoi_t::NO_ROUTE);
        const uint32 news = world->get_message()->get_count();
        world->get_player(3)->report_vehicle_problem(cnv, at(7, 0));
        EXPECT_EQ(cnv->get_state(), convoi_t::SELF_DESTRUCT);
        EXPECT_EQ(world->get_message()->get_count(), news + (watched ? 1u : 0u));
    }
    world->switch_active_player(0, true);
}

} // namespace
