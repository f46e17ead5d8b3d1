// The vehicle kinds as drivers of the route search: which grounds they enter, what a step
// costs, and a road route searched with a road vehicle.
#include <gtest/gtest.h>

#include "../dataobj/route_search_world.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "player/jorplay.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/rail_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"

namespace {

// Asks vehicles directly what the route search would ask them: whether a tile may be entered,
// which directions lead out of it and what a step costs. A test first draws a small map from rows
// of text, then builds vehicles at its squares. The descriptions below are fixture members because
// the vehicles are given their addresses, so they have to outlive every vehicle built in a test
// body. Owner and convoy stay null except in the tests on electric engines and on blocking road
// users, where the answer depends on the convoy.
class vehicle_kinds : public route_search_world {
protected:
    vehicle_desc_t bus{road_wt, 100, vehicle_desc_t::diesel};
    vehicle_desc_t tram{road_wt, 100, vehicle_desc_t::electric};
    vehicle_desc_t train{track_wt, 100, vehicle_desc_t::diesel};
    vehicle_desc_t ship{water_wt, 20, vehicle_desc_t::diesel};
    vehicle_desc_t plane{air_wt, 500, vehicle_desc_t::diesel};
};

TEST_F(vehicle_kinds, each_kind_enters_its_own_grounds) {
    // The square at x = 0 is a road without overhead line, x = 1 is open land and x = 2 is water.
    // The flags road, land and water in the table follow the same order.
    draw({"#.~"});
    road_vehicle_t car(at(0, 0), &bus, nullptr, nullptr);
    road_vehicle_t electric_car(at(0, 0), &tram, nullptr, nullptr);
    rail_vehicle_t loco(at(0, 0), &train, nullptr, nullptr);
    water_vehicle_t boat(at(2, 0), &ship, nullptr, nullptr);
    air_vehicle_t taxiing(at(0, 0), &plane, nullptr, nullptr);
    air_vehicle_t flying(at(0, 0), &plane, nullptr, nullptr);
    // The aircraft above is left in the state it was constructed with and counts as taxiing; this
    // one has to be switched explicitly. The two share description and position, so the flight
    // state alone explains their different answers.
    flying.set_flight_state(air_vehicle_t::flying);
    struct {
        const char* what;
        const vehicle_t* v;
        bool road, land, water;
    } cases[] = {
        {"road vehicle", &car, true, false, false},
        {"electric road vehicle on an unelectrified road", &electric_car, false, false, false},
        {"train", &loco, false, false, false},
        {"ship", &boat, false, false, true},
        {"taxiing aircraft", &taxiing, false, false, false},
        {"flying aircraft", &flying, true, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v->check_next_tile(ground(0, 0)), c.road) << c.what;
        EXPECT_EQ(c.v->check_next_tile(ground(1, 0)), c.land) << c.what;
        EXPECT_EQ(c.v->check_next_tile(ground(2, 0)), c.water) << c.what;
    }
    // In the air no way is needed, so open land leads in all directions. On the ground an aircraft
    // follows ways, and a tile without one leads nowhere.
    EXPECT_EQ(flying.get_ribi(ground(1, 0)), ribi_t::all);
    EXPECT_EQ(taxiing.get_ribi(ground(1, 0)), ribi_t::none);
}

TEST_F(vehicle_kinds, vehicles_are_drawn_in_the_middle_lane_until_a_road_vehicle_takes_its_side) {
    draw({"#.~"});
    road_vehicle_t car(at(0, 0), &bus, nullptr, nullptr);
    rail_vehicle_t loco(at(0, 0), &train, nullptr, nullptr);
    water_vehicle_t boat(at(2, 0), &ship, nullptr, nullptr);
    air_vehicle_t aircraft(at(0, 0), &plane, nullptr, nullptr);
    struct {
        const char* what;
        const vehicle_t* v;
    } cases[] = {{"road vehicle", &car}, {"train", &loco}, {"ship", &boat}, {"aircraft", &aircraft}};
    for (const auto& c : cases) EXPECT_EQ(c.v->get_disp_lane(), 2) << c.what;
    // Heading east with right-hand traffic: the near lane.
    car.direction = ribi_t::east;
    // Writing the direction does not move the vehicle to another lane by itself; the lane is a
    // stored value that this call derives from the direction. East gives 3 instead of the initial
    // 2.
    car.calc_disp_lane();
    EXPECT_EQ(car.get_disp_lane(), 3);
}

// The front vehicle of a convoy with an electric engine behind it keeps off roads without an
// overhead line, as the engine would.
TEST_F(vehicle_kinds, an_electric_engine_anywhere_in_the_convoy_needs_an_electrified_road) {
    draw({"##"});
    // Only the second of the two road tiles gets the overhead line, so (0, 0) answers for the
    // plain column and (1, 0) for the electrified one.
    ground(1, 0)->get_weg(road_wt)->set_electrify(true);
    player_t owner(3);
    convoi_t mixed(&owner, "Mixed");
    road_vehicle_t* front = new road_vehicle_t(at(0, 0), &bus, &owner, nullptr);
    road_vehicle_t* engine = new road_vehicle_t(at(0, 0), &tram, &owner, nullptr);
    for (road_vehicle_t* v : {front, engine}) {
        // The convoy's vehicles are not entered into a tile, so they are flagged as off the map
        // before they join. They were constructed with a null convoy; joining is what ties the
        // diesel front to the engine behind it.
        v->set_flag(obj_t::not_on_map);
        mixed.add_vehikel(v);
    }
    // The control case: it uses the same description as the front vehicle, so the different answer
    // on the plain road can come only from the convoy.
    road_vehicle_t alone(at(0, 0), &bus, nullptr, nullptr);
    struct {
        const char* what;
        const vehicle_t* v;
        bool plain, electrified;
    } cases[] = {
        {"a diesel bus alone", &alone, true, true},
        {"the diesel front of a convoy with an electric engine", front, false, true},
        {"the electric engine", engine, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v->check_next_tile(ground(0, 0)), c.plain) << c.what;
        EXPECT_EQ(c.v->check_next_tile(ground(1, 0)), c.electrified) << c.what;
    }
}

TEST_F(vehicle_kinds, step_costs) {
    draw({"##"});
    // This way is handed to get_cost as an argument and also stands in for a track or taxiway in
    // the rows below. The ground and the direction are the same for each row, which leaves the
    // vehicle, the way and the wanted speed to decide the cost.
    const weg_t* road100 = ground(0, 0)->get_weg(road_wt);
    road_vehicle_t car(at(0, 0), &bus, nullptr, nullptr);
    rail_vehicle_t loco(at(0, 0), &train, nullptr, nullptr);
    water_vehicle_t boat(at(0, 0), &ship, nullptr, nullptr);
    air_vehicle_t plane_on_ground(at(0, 0), &plane, nullptr, nullptr);
    air_vehicle_t plane_in_air(at(0, 0), &plane, nullptr, nullptr);
    plane_in_air.set_flight_state(air_vehicle_t::flying);
    struct {
        const char* what;
        vehicle_t* v;
        const weg_t* w;
        sint32 max_speed;
        int cost;
    } cases[] = {
        {"road at its speed", &car, road100, 100, 1},
        {"road slower than wanted", &car, road100, 200, 3},
        {"road much slower", &car, road100, 1000, 4},
        {"no road", &car, nullptr, 100, 65535},
        {"track at its speed", &loco, road100, 50, 1},
        {"track slower than wanted", &loco, road100, 200, 3},
        {"no track", &loco, nullptr, 100, 999},
        {"ship", &boat, nullptr, 100, 1},
        {"taxiing without a way", &plane_on_ground, nullptr, 100, 2},
        {"taxiway", &plane_on_ground, road100, 100, 3},
        {"flying over open land", &plane_in_air, nullptr, 100, 1},
        {"flying over a taxiway", &plane_in_air, road100, 100, 25},
    };
    // For the road vehicle the cost climbs from 1 to 3 to 4 as the wanted speed goes from 100 to
    // 200 to 1000 on the same road. A missing way is priced very high for road and rail, while a
    // flying aircraft pays 1 without a way and 25 above one, which steers it around taxiways.
    for (const auto& c : cases)
        EXPECT_EQ(c.v->get_cost(ground(0, 0), c.w, c.max_speed, ribi_t::east), c.cost) << c.what;
    EXPECT_EQ(car.get_cost_upslope(), 15u);
    EXPECT_EQ(loco.get_cost_upslope(), 25u);
}

TEST_F(vehicle_kinds, a_road_vehicle_finds_its_way_over_the_roads_only) {
    // The bottom row has a gap at x = 3, so the direct way from (0, 2) to (4, 2) is closed and the
    // route must climb to the top row and come down at x = 4, nine tiles in all.
    draw({"#####", "#...#", "###.#"});
    road_vehicle_t car(at(0, 2), &bus, nullptr, nullptr);
    route_t r;
    ASSERT_EQ(r.calc_route(world.get(), at(0, 2), at(4, 2), &car, 100, 0), route_t::valid_route);
    EXPECT_EQ(text(r), "0,2 0,1 0,0 1,0 2,0 3,0 4,0 4,1 4,2");
    // The target (2, 1) is open land inside the ring of roads. Roads touch it on several sides,
    // but the vehicle may not enter it, so the search fails.
    EXPECT_EQ(r.calc_route(world.get(), at(0, 2), at(2, 1), &car, 100, 0), route_t::no_route);
}

// A mover of its own convoy drives east along a straight road through (2,1); another road
// vehicle stands on that tile.
TEST_F(vehicle_kinds, road_users_that_block_a_mover_going_straight_on) {
    draw({".....", "#####", "....."});
    player_t owner(3);
    convoi_t own(&owner, "Own"), other(&owner, "Other");
    struct {
        const char* what;
        ribi_t::ribi dir;
        koord next;
        bool other_overtaking, same_convoy;
        sint8 lane;
        bool blocks;
    } cases[] = {
        {"ahead in the same lane", ribi_t::east, koord(3, 1), false, false, 0, true},
        {"ahead on the passing lane", ribi_t::east, koord(3, 1), true, false, 0, false},
        {"ahead on the passing lane, mover forced there", ribi_t::east, koord(3, 1), true, false, 1, true},
        {"ahead in the same lane, mover forced to the passing lane", ribi_t::east, koord(3, 1), false, false,
         1, false},
        {"oncoming", ribi_t::west, koord(1, 1), false, false, 0, false},
        {"crossing", ribi_t::north, koord(2, 0), false, false, 0, true},
        {"a vehicle of the mover's own convoy", ribi_t::east, koord(3, 1), false, true, 0, false},
    };
    for (const auto& c : cases) {
        // The convoy is shared by all rows, so the count is written in each pass, with 0 clearing
        // what an earlier row set. A count above 0 puts its vehicle on the passing lane.
        other.set_tiles_overtaking(c.other_overtaking ? 3 : 0);
        road_vehicle_t car(at(2, 1), &bus, nullptr, c.same_convoy ? &own : &other);
        car.direction = c.dir;
        // Nothing drives the vehicle here, so its direction and next tile are set by hand before
        // it enters the tile. They have to agree: west from (2, 1) leads to (1, 1), north to (2,
        // 0).
        car.pos_next = koord3d(c.next, 0);
        car.enter_tile(ground(2, 1));
        const vehicle_base_t* found = vehicle_base_t::no_cars_blocking(ground(2, 1), &own, ribi_t::east,
                                                                       ribi_t::east, ribi_t::east, c.lane);
        EXPECT_EQ(found, c.blocks ? &car : nullptr) << c.what;
        // The vehicle lives on the stack of this pass, so it must be off the tile before it is
        // destroyed. Otherwise the tile would keep a dangling pointer and the next row would meet
        // two vehicles.
        car.leave_tile();
    }
    // With the last vehicle gone the same question finds nobody, so the hits above came from the
    // vehicle and not from the road.
    EXPECT_EQ(
        vehicle_base_t::no_cars_blocking(ground(2, 1), &own, ribi_t::east, ribi_t::east, ribi_t::east, 0),
        nullptr);
}

} // namespace
