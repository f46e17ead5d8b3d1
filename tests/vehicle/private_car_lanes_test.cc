// City car lanes and overtaking on drawn road layouts: the passing test, the speed value,
// cross-lane requests, lane affinity from lane signs, yielding, the lane bookkeeping on
// entering a tile and the search for vehicles in the other lane.
#include <gtest/gtest.h>

#include "descriptor/citycar_desc.h"
#include "road_layout_kit.h"
#include "utils/jorrandom.h"
#include "vehicle/private_car.h"

namespace {

// A city car whose ring, speed and lane fields the tests set directly.
class lane_car_test_t : public private_car_t {
public:
    using private_car_t::current_speed;
    using private_car_t::lane_affinity;
    using private_car_t::lane_affinity_end_index;
    using private_car_t::pos_prev;
    using private_car_t::private_car_t;
    using private_car_t::requested_change_lane;
    using private_car_t::route;
    using private_car_t::route_index;
    using private_car_t::yielding_quit_index;
};

// Owns what the road layouts do not: the city car descriptor and the list of types that
// private_car_t keeps statically. That list outlives a single test, so it is emptied before and
// after; otherwise a type left by an earlier test could be picked here.
class car_lanes_test : public road_layout_world {
protected:
    void SetUp() override {
        road_layout_world::SetUp();
        private_car_t::clear_descs();
        // A fixed seed makes random choices repeat from run to run, so an expected value cannot
        // change by chance.
        setjorrand(4711, 0xFFFFFFFF);
    }
    void TearDown() override {
        // The order matters: the world is cleared first, then the static list, and the descriptors
        // are deleted after that, so neither a car nor the list is left with a pointer to a freed
        // descriptor.
        clear_world();
        private_car_t::clear_descs();
        for (obj_desc_t* d : car_descs) delete_tree(d);
        car_descs.clear();
        road_layout_world::TearDown();
    }

    // Draws the layout with one city car type of 100 km/h (1280 units) registered.
    void lay_with_cars(const std::vector<std::string>& rows) {
        lay(rows);
        // 1960 lies inside the type's life of 1950 to 2000, which the descriptor stores in months
        // as year * 12. build_timeline_list() is given the month of this date, so the date must be
        // set and the type registered before that call.
        world->set_date(1960, 0, 0);
        // Table tests call this once per row. The descriptor is built on the first call and used
        // again afterwards, so TearDown() has one to delete. Its speed is stored in sixteenths of
        // a km/h, 100 * 16 = 1600, which becomes 100 * 64 / 5 = 1280 units.
        if (car_descs.empty()) {
            citycar_desc_t* d =
                node_bytes_t(
                    obj_citycar,
                    pak_bytes_t().version(2).u16(1).u16(100 * 16).u16(1950 * 12).u16(2000 * 12).take())
                    .read<citycar_desc_t>();
            set_name(d, "Lane car", 3);
            car_descs.push_back(d);
        }
        private_car_t::register_desc(static_cast<citycar_desc_t*>(car_descs[0]));
        private_car_t::build_timeline_list(world->get_timeline_year_month());
    }
    // A car on path[0] heading to path[1], the rest of the path planned in its ring.
    lane_car_test_t* car(const std::vector<koord>& path, uint16 speed) {
        // The path needs at least two tiles, as path[1] is read without a check, and its tiles
        // must exist on the layout drawn before.
        grund_t* gr = ground(path[0].x, path[0].y);
        lane_car_test_t* c = new lane_car_test_t(gr);
        gr->obj_add(c);
        c->pos_next = pos(path[1].x, path[1].y);
        c->calc_set_direction(c->get_pos(), c->pos_next);
        // Clearing the ring first makes the slots past the end of a short path read as unplanned.
        for (koord3d& k : c->route) k = koord3d::invalid;
        c->route_index = 0;
        // Slot i - 1 takes path[i], so slot 0 equals pos_next. For row(0, 3, 7) the slots 0 to 3
        // hold x = 4, 5, 6 and 7. A longer path is cut to get_look_forward() - 1 slots.
        for (size_t i = 1; i < path.size() && i < private_car_t::get_look_forward(); i++)
            c->route[(uint32)(i - 1)] = pos(path[i].x, path[i].y);
        c->current_speed = speed;
        return c;
    }
    // A one-vehicle road convoy on the map on path[at], heading to path[at + 1].
    convoihandle_t convoy_on(const std::vector<koord>& path, uint16 at, sint32 speed,
                             convoi_t::states state = convoi_t::DRIVING) {
        // The whole path becomes the route, even the tiles before path[at], so that at is an index
        // into it: row(0, 2, 7) with at = 2 puts the vehicle on (4, 0).
        convoihandle_t c = road_convoy(pos(path[0].x, path[0].y));
        for (koord k : path) c->access_route()->append(pos(k.x, k.y));
        vehicle_t* v = c->get_vehikel(0);
        v->initialise_journey(at, true);
        // Cleared before enter_tile(), so the vehicle already counts as being on the map when the
        // tile takes it in.
        v->clear_flag(obj_t::not_on_map);
        v->enter_tile(ground(v->get_pos().x, v->get_pos().y));
        c->set_state(state);
        c->set_akt_speed(speed);
        c->set_speed_limit(speed);
        return c;
    }
    // Both ends are included, and their order gives the direction of travel: row(0, 2, 4) yields x
    // = 2, 3, 4 heading east, row(0, 6, 5) yields 6, 5 heading west. Equal ends give a single
    // tile, which is too short for car().
    static std::vector<koord> row(sint16 y, sint16 x0, sint16 x1) {
        std::vector<koord> out;
        for (sint16 x = x0; x0 <= x1 ? x <= x1 : x >= x1; x += x0 <= x1 ? 1 : -1) out.push_back(koord(x, y));
        return out;
    }

    std::vector<obj_desc_t*> car_descs;
};

// The vehicle to pass is one tile ahead of the car, at x0 + 1. Rows with other = 0 cover a
// standing vehicle, rows with 640 a moving one, where the speed gain and oncoming traffic decide
// too. The least gain is pinned from both sides: 703 - 640 = 63 is refused, 704 - 640 = 64 is
// accepted.
TEST_F(car_lanes_test, passing_test) {
    struct row_t {
        const char* what;
        const std::vector<std::string>* layout;
        sint16 y; // the car drives east along this row from x0
        sint16 x0;
        uint16 speed;                // the car's speed
        sint32 other;                // the passed vehicle's speed (a convoy just ahead)
        // A tile is 256 steps long, so 257 already reaches into a second one. That single step
        // widens the checked zone from two tiles to three and the passing length from three to
        // four; with x0 = 2 a convoy on (5, 0) therefore blocks at 257 but not at 256.
        sint16 steps;                // steps it occupies
        std::vector<koord> stuck;    // standing convoys (eastbound)
        std::vector<koord> oncoming; // westbound driving convoys
        bool overtaking_other;       // the passed one is itself overtaking
        bool closed_road;            // the tile x0 + 2 has speed limit 0
        bool result;
        // Expected get_tiles_overtaking(). can_overtake() sets this count itself when it answers
        // true, and has to leave it at 0 when it refuses.
        sint8 tiles;
    };
    const auto* two = &road_layouts::two_way;
    const auto* one = &road_layouts::one_way;
    const row_t rows[] = {
        {"standing, one tile long: two tiles checked, three set",
         two,
         0,
         2,
         640,
         0,
         256,
         {},
         {},
         false,
         false,
         true,
         3},
        {"standing: a vehicle on the second tile ahead",
         two,
         0,
         2,
         640,
         0,
         256,
         {{4, 0}},
         {},
         false,
         false,
         false,
         0},
        {"standing: the third tile ahead is not looked at",
         two,
         0,
         2,
         640,
         0,
         256,
         {{5, 0}},
         {},
         false,
         false,
         true,
         3},
        {"standing, 257 steps: three tiles checked",
         two,
         0,
         2,
         640,
         0,
         257,
         {{5, 0}},
         {},
         false,
         false,
         false,
         0},
        {"standing, 257 steps: four set", two, 0, 2, 640, 0, 257, {}, {}, false, false, true, 4},
        {"standing: a junction of a two-way road ahead",
         &road_layouts::t_junction,
         1,
         1,
         640,
         0,
         256,
         {},
         {},
         false,
         false,
         false,
         0},
        {"moving: 63 units faster never passes", two, 0, 2, 703, 640, 256, {}, {}, false, false, false, 0},
        {"moving: 64 units faster passes a free road",
         two,
         0,
         2,
         704,
         640,
         256,
         {},
         {},
         false,
         false,
         true,
         3},
        {"moving: oncoming traffic behind the zone",
         two,
         0,
         2,
         704,
         640,
         256,
         {},
         {{6, 0}},
         false,
         false,
         false,
         0},
        {"moving: two continuations at the zone's end",
         &road_layouts::t_junction,
         1,
         1,
         704,
         640,
         256,
         {},
         {},
         false,
         false,
         false,
         0},
        {"moving: a road limit of 0 gives no passing",
         one,
         0,
         2,
         704,
         640,
         256,
         {},
         {},
         false,
         true,
         false,
         0},
        {"one already overtaking: not on a two-way road",
         two,
         0,
         2,
         704,
         640,
         256,
         {},
         {},
         true,
         false,
         false,
         0},
        {"one already overtaking: on a one-way road", one, 0, 2, 704, 640, 256, {}, {}, true, false, true, 3},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        lay_with_cars(*r.layout);
        // With x0 = 2 this closes (4, 0), the tile just past the vehicle being passed. It has to
        // follow the drawing, which lays the road anew for each row.
        if (r.closed_road) road_at((sint16)(r.x0 + 2), r.y)->set_max_speed(0);
        lane_car_test_t* c = car(row(r.y, r.x0, (sint16)(r.x0 + 5)), r.speed);
        convoihandle_t other = convoy_on(row(r.y, (sint16)(r.x0 + 1), (sint16)(r.x0 + 5)), 0, r.other);
        if (r.overtaking_other) other->set_tiles_overtaking(2);
        // A two-tile route is enough to give these convoys a heading: k.x to k.x + 1 is the car's
        // own way. The oncoming ones below run to k.x - 1 and close in at 640 units, which is why
        // one on (6, 0) stops a pass of three tiles.
        for (koord k : r.stuck)
            convoy_on(row(k.y, k.x, (sint16)(k.x + 1)), 0, 0, convoi_t::WAITING_FOR_CLEARANCE);
        for (koord k : r.oncoming) convoy_on(row(k.y, k.x, (sint16)(k.x - 1)), 0, 640);
        EXPECT_EQ(c->can_overtake(other.get_rep(), r.other, r.steps), r.result);
        EXPECT_EQ(c->get_tiles_overtaking(), r.tiles);
        EXPECT_EQ(c->is_overtaking(), r.tiles > 0);
    }
}

TEST_F(car_lanes_test, speed_value_is_the_type_speed_cut_to_the_road) {
    // The digit draws (1, 0) as a 50 km/h road and the dots leave (2, 0) without one, so one row
    // of tiles gives all the cases.
    lay_with_cars({"#5.."});
    lane_car_test_t* c = car({{0, 0}, {1, 0}}, 640);
    EXPECT_EQ(c->get_speed_limit(), 1280) << "type and road both 100 km/h";
    // set_pos() changes the position by which the car finds its road, but does not move it between
    // the tiles' object lists. That is why the test ends by putting (0, 0) back: the position must
    // name the tile that holds the car before the world is cleared.
    c->set_pos(pos(1, 0));
    EXPECT_EQ(c->get_speed_limit(), 50 * 64 / 5) << "the 50 km/h road";
    road_at(1, 0)->set_max_speed(0);
    EXPECT_EQ(c->get_speed_limit(), 0) << "a closed road";
    c->set_pos(pos(2, 0));
    EXPECT_EQ(c->get_speed_limit(), 0) << "no road";
    c->set_pos(pos(0, 0));
}

TEST_F(car_lanes_test, cross_lane_requests_last_eight_seconds_and_renew_after_ten) {
    lay_with_cars(road_layouts::one_way);
    lane_car_test_t* c = car(row(0, 2, 6), 640);
    // At this multiplier a tick counts as one millisecond, so the limits of 8 s and 10 s fall 8000
    // and 10000 ticks after the first request at 1000.
    world->set_time_multiplier(16);
    world->set_ticks(1000);
    c->set_next_cross_lane(true);
    EXPECT_EQ(c->get_request_cross_ticks(), 1000u);
    world->set_ticks(5000);
    c->set_next_cross_lane(true);
    EXPECT_EQ(c->get_request_cross_ticks(), 1000u) << "a second request keeps the first time";
    world->set_ticks(9000);
    EXPECT_TRUE(c->get_next_cross_lane()) << "8000 ms: still holds";
    world->set_ticks(9001);
    EXPECT_FALSE(c->get_next_cross_lane()) << "lapsed";
    // From 9001 to 11000 the car has neither a valid request nor the right to a new one. 11000 -
    // 1000 = 10000 is still refused because the pause must be exceeded; at 11001 it is 10001, and
    // the new time is stored.
    world->set_ticks(11000);
    c->set_next_cross_lane(true);
    EXPECT_FALSE(c->get_next_cross_lane()) << "not renewed before 10 s have passed";
    world->set_ticks(11001);
    c->set_next_cross_lane(true);
    EXPECT_TRUE(c->get_next_cross_lane());
    EXPECT_EQ(c->get_request_cross_ticks(), 11001u);
    // Withdrawing clears the stored time as well as the request, so nothing of the 11001 remains.
    c->set_next_cross_lane(false);
    EXPECT_FALSE(c->get_next_cross_lane());
    EXPECT_EQ(c->get_request_cross_ticks(), 0u);
}

TEST_F(car_lanes_test, lane_affinity_from_a_lane_sign_before_a_junction) {
    // An eastbound one-way road; a side road leaves south at (3, 0).
    const std::vector<std::string> t_right = {">>>>>>", "...#..", "...#.."};
    struct row_t {
        const char* what;
        uint8 sign;
        bool turn_south;
        bool drive_left;
        // 0 means no preference. The sign follows the side of driving: sign 3 straight on gives 1
        // when driving on the right and -1 on the left, with the same road and path.
        sint8 affinity;
    } rows[] = {
        {"sign 3, straight on without a left exit", 3, false, false, 1},
        {"sign 1, straight on without a left exit", 1, false, false, 1},
        {"sign 2, straight on", 2, false, false, 0},
        {"sign 2, turning right", 2, true, false, -1},
        {"sign 1, turning right", 1, true, false, 0},
        {"sign 3, straight on, driving on the left", 3, false, true, -1},
        {"a sign value beyond 3 is ignored", 4, false, false, 0},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        lay_with_cars(t_right);
        // The side must be set before calc_lane_affinity() runs, as the result depends on it; the
        // end of the loop puts driving on the right back.
        world->get_settings().set_drive_on_left(r.drive_left);
        std::vector<koord> path = row(0, 0, 3);
        if (r.turn_south) {
            path.push_back({3, 1});
            path.push_back({3, 2});
        } else {
            path.push_back({4, 0});
            path.push_back({5, 0});
        }
        lane_car_test_t* c = car(path, 640);
        c->calc_lane_affinity(r.sign);
        EXPECT_EQ(c->get_lane_affinity(), r.affinity);
        // The ring holds (1, 0), (2, 0) and (3, 0) in slots 0 to 2, so the junction at (3, 0) is
        // slot 2. Without an affinity the index is 255, which stands for none.
        EXPECT_EQ(c->get_lane_affinity_end_index(), r.affinity ? 2 : 255) << "the junction's slot";
        world->get_settings().set_drive_on_left(false);
    }
}

TEST_F(car_lanes_test, yielding_needs_speed_and_a_planned_tile_three_ahead) {
    lay_with_cars({"#####5##"});
    lane_car_test_t* c = car(row(0, 0, 7), 640);
    c->yield_lane_space();
    EXPECT_EQ(c->get_yielding_quit_index(), 3);
    // Back to not yielding, as otherwise the 3 from the first call would remain and hide the
    // result of the second.
    c->yielding_quit_index = -1;
    c->route[3] = koord3d::invalid;
    c->yield_lane_space();
    EXPECT_EQ(c->get_yielding_quit_index(), -1) << "nothing planned there";
    // A path from (5, 0) to (7, 0) fills slots 0 and 1 only, so slot 3 is set by hand. Otherwise
    // the missing tile would already prevent the yielding and the speed limit would not be tested.
    lane_car_test_t* slow = car(row(0, 5, 7), 640);
    slow->route[3] = pos(7, 0);
    road_at(5, 0)->set_max_speed(20);
    slow->yield_lane_space();
    EXPECT_EQ(slow->get_yielding_quit_index(), -1) << "at 20 km/h or slower nobody yields";
    road_at(5, 0)->set_max_speed(21);
    slow->yield_lane_space();
    EXPECT_EQ(slow->get_yielding_quit_index(), 3);
}

TEST_F(car_lanes_test, entering_a_tile_keeps_ends_or_starts_the_passing_lane) {
    lay_with_cars(road_layouts::one_way);
    struct row_t {
        const char* what;
        sint8 tiles_before; // set before entering (3 means passing for 3 tiles)
        // 1 asks for the passing lane on the tile being entered. The request is used up by
        // update_lanes_on_entry(), so next_lane is 0 afterwards in each row.
        sint8 next_lane;
        overtaking_mode_t entered_mode; // of the tile entered, (4, 0)
        overtaking_mode_t prev_mode;    // of the tile left, (3, 0)
        bool beside;                    // a convoy in the normal lane at (5, 0)
        // Two rows start from the same 2: with the normal lane free it counts down to 1, and with
        // a convoy on (5, 0), the tile after the one entered, it goes back up to 3, so the car
        // stays out until there is room.
        sint8 tiles_after;
    } rows[] = {
        {"counts down", 3, 0, oneway_mode, oneway_mode, false, 2},
        {"the next lane 1 starts passing for 3 tiles", 0, 1, oneway_mode, oneway_mode, false, 3},
        {"the passing lane ends when the normal lane is free", 2, 0, oneway_mode, oneway_mode, false, 1},
        {"it is kept while the normal lane is taken", 2, 0, oneway_mode, oneway_mode, true, 3},
        {"an inverted road keeps one tile", 0, 0, inverted_mode, oneway_mode, false, 1},
        {"a prohibited road ends it", 3, 0, prohibited_mode, twoway_mode, false, 0},
        {"a two-way road after a one-way one ends it", 3, 0, twoway_mode, oneway_mode, false, 0},
        {"a two-way road after a two-way one does not", 3, 0, twoway_mode, twoway_mode, false, 2},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        lay_with_cars(road_layouts::one_way);
        // Both modes matter: entering a two-way road with a count of 3 gives 0 when coming from a
        // one-way road but 2 when coming from another two-way road.
        road_at(4, 0)->set_overtaking_mode(r.entered_mode);
        road_at(3, 0)->set_overtaking_mode(r.prev_mode);
        if (r.beside) convoy_on(row(0, 5, 6), 0, 300);
        lane_car_test_t* c = car(row(0, 3, 7), 640);
        c->set_tiles_overtaking(r.tiles_before);
        c->next_lane = r.next_lane;
        // The hop onto (4, 0): the ring moves on by one slot.
        ground(3, 0)->obj_remove(c);
        // The mode of the road just left is looked up through pos_prev, so it must name (3, 0)
        // before the lanes are updated.
        c->pos_prev = pos(3, 0);
        c->set_pos(pos(4, 0));
        // The used slot is emptied and the index moves on, wrapping at the ring's end through
        // idx_in_scope(). Slot 1 with (5, 0) then becomes pos_next, the tile where the convoy of
        // the "beside" row stands.
        c->route[c->route_index] = koord3d::invalid;
        c->route_index = private_car_t::idx_in_scope(c->route_index, 1);
        c->pos_next = c->route[c->route_index];
        ground(4, 0)->obj_add(c);
        c->update_lanes_on_entry(road_at(4, 0));
        EXPECT_EQ(c->get_tiles_overtaking(), r.tiles_after);
        EXPECT_EQ(c->next_lane, 0);
    }
}

TEST_F(car_lanes_test, vehicles_in_the_other_lane) {
    lay_with_cars(road_layouts::one_way);
    lane_car_test_t* c = car(row(0, 3, 7), 640);
    // pos_prev tells the car which tile lies behind it; the second convoy is put there, on (2, 0),
    // further down.
    c->pos_prev = pos(2, 0);
    EXPECT_EQ(c->other_lane_blocked(false), nullptr);
    // A passing convoy beside us at pos_next is in the other lane; one in ours is not.
    convoihandle_t passing = convoy_on(row(0, 4, 7), 0, 640);
    passing->set_tiles_overtaking(3);
    EXPECT_EQ(c->other_lane_blocked(true), passing->front());
    passing->set_tiles_overtaking(0);
    EXPECT_EQ(c->other_lane_blocked(false), nullptr);
    // Behind us only a moving one counts.
    convoihandle_t behind = convoy_on(row(0, 2, 7), 0, 0);
    // Only the speed differs between the next two checks: at 0 the convoy is ignored, at 100 it is
    // returned.
    behind->set_tiles_overtaking(3);
    EXPECT_EQ(c->other_lane_blocked(false), nullptr) << "standing";
    behind->set_akt_speed(100);
    EXPECT_EQ(c->other_lane_blocked(false), behind->front());
    EXPECT_EQ(c->other_lane_blocked(true), nullptr) << "only pos_next";
    // Once we pass, those in the normal lane are the other lane; the lane change repaints.
    c->clear_flag(obj_t::dirty);
    c->set_tiles_overtaking(3);
    EXPECT_TRUE(c->get_flag(obj_t::dirty));
    EXPECT_EQ(c->other_lane_blocked(true), passing->front());
    // Two-way roads have no other lane to look at.
    road_at(4, 0)->set_overtaking_mode(twoway_mode);
    EXPECT_EQ(c->is_there_car(ground(4, 0)), nullptr);
}

TEST_F(car_lanes_test, a_convoy_passes_a_standing_city_car_beside_its_tail) {
    struct {
        const char* what;
        uint16 speed;
        bool blocks;
    } cases[] = {{"standing", 0, false}, {"moving", 100, true}};
    for (const auto& r : cases) {
        SCOPED_TRACE(r.what);
        lay_with_cars(road_layouts::one_way);
        // The convoy on (4, 0) heading east; the car on the passing lane of the tile behind it.
        convoihandle_t cnv = convoy_on(row(0, 2, 7), 2, 640);
        // The car on (3, 0) is one tile behind the convoy and in the passing lane, while the
        // convoy keeps the normal one. Its speed alone decides whether it is reported: 0 is
        // ignored, 100 blocks.
        lane_car_test_t* beside = car(row(0, 3, 7), r.speed);
        beside->set_tiles_overtaking(3);
        // The static cast is valid because convoy_on() builds road convoys.
        const vehicle_base_t* found =
            static_cast<road_vehicle_t*>(cnv->front())->other_lane_blocked(false, 0);
        EXPECT_EQ(found, r.blocks ? beside : nullptr);
    }
}

// Leaving the passing lane onto a two-way road, or taking an inverted road, the car waits and
// asks to cross only for a convoy beside it.
TEST_F(car_lanes_test, only_a_convoy_beside_makes_the_car_wait_and_ask_to_cross) {
    enum class beside_t { nothing, city_car, convoy };
    struct {
        const char* what;
        bool passing;
        beside_t beside;
        bool enters;
        // Expected next_lane: 1 for the passing lane, -1 for going back to the normal one. The 0
        // of the waiting rows is not compared, as the check below runs only after a granted entry.
        sint8 lane;
    } cases[] = {
        {"onto an inverted road, nothing beside", false, beside_t::nothing, true, 1},
        {"onto an inverted road, a city car beside", false, beside_t::city_car, true, 1},
        {"onto an inverted road, a convoy beside", false, beside_t::convoy, false, 0},
        {"off the passing lane, nothing beside", true, beside_t::nothing, true, -1},
        {"off the passing lane, a city car beside", true, beside_t::city_car, true, -1},
        {"off the passing lane, a convoy beside", true, beside_t::convoy, false, 0},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.what);
        // Passing: from the one-way road at (3, 0) onto a two-way one; the vehicle beside drives
        // the normal lane of (3, 0). Inverted: the vehicle beside passes on (4, 0).
        lay_with_cars(r.passing ? road_layouts::one_way : road_layouts::two_way);
        road_at(4, 0)->set_overtaking_mode(r.passing ? twoway_mode : inverted_mode);
        // The vehicle beside is put into the lane the car wants, on the tile where it is in the
        // way: on the car's own tile 3 with count 0 when the car leaves the passing lane, on the
        // inverted tile 4 with count 3 when it has to move over.
        const sint16 x = r.passing ? 3 : 4;
        const sint8 tiles = r.passing ? 0 : 3;
        if (r.beside == beside_t::city_car) car(row(0, x, 7), 300)->set_tiles_overtaking(tiles);
        // The convoy's path starts at x = 2, so x - 2 is the index of its tile: 1 for (3, 0), 2
        // for (4, 0).
        if (r.beside == beside_t::convoy)
            convoy_on(row(0, 2, 7), (uint16)(x - 2), 300)->set_tiles_overtaking(tiles);
        lane_car_test_t* c = car(row(0, 3, 6), 500);
        if (r.passing) c->set_tiles_overtaking(3);
        const bool enters = c->ist_weg_frei(ground(4, 0));
        EXPECT_EQ(enters, r.enters);
        // Refusal and request go together: a car that may enter must not be left with an open
        // request to cross.
        EXPECT_EQ(c->get_next_cross_lane(), !r.enters);
        if (enters) {
            EXPECT_EQ(c->next_lane, r.lane);
        }
    }
}

} // namespace
