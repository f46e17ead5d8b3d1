// Overtaking of road convoys: the passing test on two-way and one-way roads against standing
// and moving convoys and oncoming traffic, the lane before a junction, yielding and the
// lane-crossing request.
#include <gtest/gtest.h>

#include "road_convoy_kit.h"

namespace {

// A road vehicle whose way ahead is always taken.
class blocked_car_t : public road_vehicle_t {
public:
    blocked_car_t(koord3d pos, const vehicle_desc_t* desc, player_t* player)
        : road_vehicle_t(pos, desc, player, nullptr) {}
    using vehicle_t::can_enter_tile;
    // Refuses whatever tile is asked for and gives a restart speed of 0, so a waiting convoy led
    // by this car finds its way blocked at each step.
    bool can_enter_tile(const grund_t*, sint32& restart_speed, uint8) override {
        restart_speed = 0;
        return false;
    }
};

// Works on a single row of 24 road tiles. A case draws the row, sets its overtaking mode, gives
// the convoy a route and then places it on the map. Vehicles count as traffic for others only
// while they are objects on a tile, so place and take_off have to be used in pairs when one map
// serves several cases.
class overtake_test : public road_convoy_world {
protected:
    static constexpr sint16 row_length = 24;

    void TearDown() override {
        // The setting is static and so shared by all vehicles; it is put back so that it does not
        // reach into the next test.
        vehicle_base_t::set_overtaking_offsets(false);
        road_convoy_world::TearDown();
    }
    // The route along row 0 from x 0 to last.
    void set_route(convoihandle_t c, sint16 last) {
        // Clearing first lets a route be replaced. As the tiles are appended from x 0 on, a route
        // index equals its x, and the cases below use the two as one.
        route_t* r = c->access_route();
        r->clear();
        for (sint16 x = 0; x <= last; x++) r->append(at(x, 0));
    }
    // Puts every vehicle of c on route tile index, heading east, on the map.
    void place(convoihandle_t c, uint16 index) {
        for (uint8 i = 0; i < c->get_vehicle_count(); i++) {
            vehicle_t* v = c->get_vehikel(i);
            // The route must be set already, because the position comes from the tile at this
            // index. The vehicle is added to the map afterwards, at the position it then reports.
            // Several vehicles would all stand on the same tile.
            v->initialise_journey(index, true);
            v->clear_flag(obj_t::not_on_map);
            ground(v->get_pos().x, v->get_pos().y)->obj_add(v);
        }
        c->set_state(convoi_t::DRIVING);
    }
    // A one-vehicle convoy standing at x facing dir (route along the row in that direction).
    convoihandle_t mover_at(sint16 x, ribi_t::ribi dir) {
        convoihandle_t c = road_convoy(at(x, 0));
        vehicle_t* v = c->get_vehikel(0);
        // The direction is written directly, as this car is not sent on a journey. It decides
        // whether the car counts as oncoming traffic or as one going the same way.
        v->direction = dir;
        v->clear_flag(obj_t::not_on_map);
        ground(x, 0)->obj_add(v);
        return c;
    }
    void take_off(convoihandle_t c) {
        for (uint8 i = 0; i < c->get_vehicle_count(); i++) {
            vehicle_t* v = c->get_vehikel(i);
            // Undoes what place and mover_at did: off the tile first, then marked as not on the
            // map. A car left behind would block the road for the next case.
            ground(v->get_pos().x, v->get_pos().y)->obj_remove(v);
            v->set_flag(obj_t::not_on_map);
        }
    }
    void set_modes(overtaking_mode_t m) {
        for (sint16 x = 0; x < row_length; x++) road_at(x, 0)->set_overtaking_mode(m);
    }
};

TEST_F(overtake_test, passing_scenarios) {
    enum speed_kind { standing, fast, slow_below_half, slow_at_half };
    struct {
        const char* what;
        overtaking_mode_t mode;
        speed_kind speed;
        // Distance the overtaker has to make up on the other road user, in steps. A case with 0
        // still takes one tile.
        sint16 steps_other;
        sint16 route_last;
        sint16 blocker_x; // -1: none
        ribi_t::ribi blocker_dir;
        sint16 closed_from; // tiles from here on have speed limit 0; -1: none
        bool result;
        // Tiles of overtaking expected afterwards: positive for the one passing, negative for the
        // one being passed, 0 for neither. A refusal must leave both at 0. On one-way roads the
        // passed convoy also stays at 0, as the table's one-way rows show.
        sint8 own, other;
    } cases[] = {
        // Standing road users: n + 1 tiles from the tile ahead on.
        {"parked 16 steps, two-way", twoway_mode, standing, 16, 23, -1, 0, -1, true, 2, 0},
        {"parked, oncoming car on the passing tiles", twoway_mode, standing, 16, 23, 4, ribi_t::west, -1,
         false, 0, 0},
        {"parked, one-way road ignores other cars", oneway_mode, standing, 16, 23, 4, ribi_t::east, -1, true,
         2, 0},
        {"parked, route ends on a stop road", halt_mode, standing, 512, 4, -1, 0, -1, true, 3, 0},
        {"parked, route ends on a two-way road", twoway_mode, standing, 512, 4, -1, 0, -1, false, 0, 0},
        {"parked, the tile ahead closed (limit 0)", twoway_mode, standing, 16, 23, -1, 0, 4, false, 0, 0},
        {"parked, road closed to overtaking", prohibited_mode, standing, 16, 23, -1, 0, -1, false, 0, 0},
        // Moving road users: 5 tiles of passing, then 6 tiles an oncoming car would cover.
        {"faster, two-way, free road", twoway_mode, fast, 768, 23, -1, 0, -1, true, 6, -3},
        {"faster, two-way, oncoming on the passing tiles", twoway_mode, fast, 768, 23, 5, ribi_t::west, -1,
         false, 0, 0},
        {"faster, two-way, oncoming within its reach", twoway_mode, fast, 768, 23, 10, ribi_t::west, -1,
         false, 0, 0},
        {"faster, two-way, oncoming beyond its reach", twoway_mode, fast, 768, 23, 15, ribi_t::west, -1, true,
         6, -3},
        {"faster, two-way, a car ahead in our direction", twoway_mode, fast, 768, 23, 5, ribi_t::east, -1,
         false, 0, 0},
        {"faster, one-way passing lane beside a car", oneway_mode, fast, 768, 23, 5, ribi_t::east, -1, true,
         6, 0},
        {"faster, two-way, route too short", twoway_mode, fast, 768, 10, -1, 0, -1, false, 0, 0},
        {"faster, two-way, road ahead closed (limit 0)", twoway_mode, fast, 768, 23, -1, 0, 8, false, 0, 0},
        {"faster, one-way, passing stretch closed (limit 0)", oneway_mode, fast, 768, 23, -1, 0, 4, false, 0,
         0},
        {"faster, short pair passes at once, two-way", twoway_mode, fast, 0, 23, -1, 0, -1, true, 1, -1},
        {"faster, short pair passes at once, one-way", oneway_mode, fast, 0, 23, -1, 0, -1, true, 1, 0},
        {"40 slower, two-way", twoway_mode, slow_below_half, 768, 23, -1, 0, -1, false, 0, 0},
        {"40 slower, one-way, below half the power speed", oneway_mode, slow_below_half, 768, 23, -1, 0, -1,
         true, 6, 0},
        {"40 slower, one-way, at half the power speed", oneway_mode, slow_at_half, 768, 23, -1, 0, -1, false,
         0, 0},
    };
    draw({std::string(row_length, '#')});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        set_modes(c.mode);
        // Written for the whole row in each case, which also opens the tiles that the case before
        // had closed. With closed_from 4, tiles 0 to 3 allow 100 and the rest 0.
        for (sint16 x = 0; x < row_length; x++)
            road_at(x, 0)->set_max_speed(c.closed_from >= 0 && x >= c.closed_from ? 0 : 100);
        convoihandle_t a = road_convoy(at(2, 0));
        // The convoy to be passed is not put on the map. It is handed to can_overtake directly, so
        // the tile at x 3 holds no vehicle of it that could count as other traffic.
        convoihandle_t b = road_convoy(at(3, 0));
        set_route(a, c.route_last);
        place(a, 2);
        a->calc_speedbonus_kmh();
        const sint32 power_speed = a->get_max_power_speed();
        // The slow cases are built from the power speed, so a convoy without usable power ends the
        // case here.
        ASSERT_GT(power_speed, 100);
        // Stays unbound in cases without a third car, which is what the clean-up at the end of the
        // loop asks.
        convoihandle_t blocker;
        if (c.blocker_x >= 0) blocker = mover_at(c.blocker_x, c.blocker_dir);
        sint32 other_speed = 0;
        switch (c.speed) {
        case standing:
            break;
        case fast:
            a->set_akt_speed(1280);
            // Half the overtaker's speed: while it drives 6 tiles the other covers 3, which gives
            // the 6 and -3 of the two-way cases.
            other_speed = 640;
            break;
        case slow_below_half:
        case slow_at_half: {
            const sint32 cap = std::min<sint32>(power_speed, 1280);
            // The two slow cases lie one unit apart. With a cap of 1280 the overtaker drives 639
            // or 640 and the other 599 or 600. On a one-way road 639 may still pass, 640 may not.
            a->set_akt_speed(cap / 2 - (c.speed == slow_below_half ? 1 : 0));
            other_speed = a->get_akt_speed() - 40;
            break;
        }
        }
        EXPECT_EQ(a->can_overtake(b.get_rep(), other_speed, c.steps_other), c.result);
        EXPECT_EQ(a->get_tiles_overtaking(), c.own);
        EXPECT_EQ(b->get_tiles_overtaking(), c.other);
        // The two questions follow from the sign of the counters alone, so they are checked
        // against the same table columns.
        EXPECT_EQ(a->is_overtaking(), c.own > 0);
        EXPECT_EQ(b->is_overtaken(), c.other < 0);
        take_off(a);
        if (blocker.is_bound()) take_off(blocker);
    }
}

TEST_F(overtake_test, a_road_user_already_in_an_overtaking_passes_only_on_one_way_roads) {
    draw({std::string(row_length, '#')});
    convoihandle_t a = road_convoy(at(2, 0));
    convoihandle_t b = road_convoy(at(3, 0));
    set_route(a, 23);
    place(a, 2);
    // A negative count marks b as being passed by someone already, with two tiles to go.
    b->set_tiles_overtaking(-2);
    set_modes(twoway_mode);
    // A refusal changes nothing in a, so the second call starts from the same situation and
    // differs in the road mode alone.
    EXPECT_FALSE(a->can_overtake(b.get_rep(), 0, 16));
    set_modes(oneway_mode);
    EXPECT_TRUE(a->can_overtake(b.get_rep(), 0, 16));
    take_off(a);
}

TEST_F(overtake_test, a_blocked_convoy_ends_its_overtaking_where_the_road_has_oncoming_traffic) {
    // Waiting for clearance ends the overtaking in its later months as well, while
    // CAN_START_TWO_MONTHS keeps it even on a two-way road. One-way and inverted roads keep it in
    // each state listed.
    struct row_t {
        convoi_t::states state;
        overtaking_mode_t mode;
        bool ends;
    } rows[] = {
        {convoi_t::WAITING_FOR_CLEARANCE, twoway_mode, true},
        {convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS, loading_only_mode, true},
        {convoi_t::WAITING_FOR_CLEARANCE, oneway_mode, false},
        {convoi_t::WAITING_FOR_CLEARANCE, inverted_mode, false},
        {convoi_t::CAN_START, twoway_mode, true},
        {convoi_t::CAN_START_ONE_MONTH, prohibited_mode, true},
        {convoi_t::CAN_START_TWO_MONTHS, twoway_mode, false},
        {convoi_t::CAN_START, oneway_mode, false},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(std::string(convoi_t::state_names[r.state]) + " mode " + std::to_string((int)r.mode));
        draw({std::string(row_length, '#')});
        set_modes(r.mode);
        // Built by hand, since its one vehicle has to be a blocked_car_t. The handle joins the
        // list of convoys made for this world.
        convoi_t* blocked = new convoi_t(owner);
        made.push_back(blocked->get_handle());
        blocked->add_vehikel(new blocked_car_t(at(2, 0), desc({}), owner));
        convoihandle_t c = blocked->get_handle();
        set_route(c, 20);
        place(c, 2);
        c->set_tiles_overtaking(3);
        // Must come after place, which sets the state to DRIVING.
        c->set_state(r.state);
        c->set_wait_lock(0);
        c->step();
        EXPECT_EQ(c->get_state(), r.state) << "still blocked";
        // The 3 tiles set above either drop to 0 or stay untouched; nothing in between is
        // expected, as the convoy has not moved.
        EXPECT_EQ(c->get_tiles_overtaking(), r.ends ? 0 : 3);
        take_off(c);
    }
}

TEST_F(overtake_test, a_new_route_search_releases_the_road_tiles_held_for_the_old_route) {
    draw({std::string(row_length, '#')});
    convoihandle_t c = road_convoy(at(2, 0), 1, {}, {at(20, 0)});
    set_route(c, 20);
    place(c, 2);
    road_vehicle_t* car = static_cast<road_vehicle_t*>(c->front());
    ASSERT_TRUE(car->reserve_tile(ground(3, 0)));
    auto held = [&] {
        // A road tile has four reservation slots, and the car may hold any of them, so all are
        // searched.
        for (int q = 0; q < 4; q++)
            if (road_at(3, 0)->get_reserved_by(q) == car) return true;
        return false;
    };
    // Shows that the tile really is held before the search, without which the last check would
    // pass for nothing.
    ASSERT_TRUE(held());
    EXPECT_TRUE(c->drive_to());
    EXPECT_FALSE(held());
    take_off(c);
}

TEST_F(overtake_test, lane_affinity_before_a_junction) {
    // A one-way row with a junction at (3, 1): north leads to the left, south to the right for
    // a convoy going east.
    draw({"...#...", "#######", "...#..."});
    for (sint16 x = 0; x < 7; x++) road_at(x, 1)->set_overtaking_mode(oneway_mode);
    struct {
        const char* what;
        // Row 0 is a left turn, row 2 a right turn and row 1 straight on, seen by a convoy going
        // east on row 1.
        sint16 turn_y; // the row the route leaves the junction to
        uint8 sign;
        bool drive_left;
        bool result;
        // The sign depends on the side of driving as well as on the turn: a left turn gives 1 in
        // right-hand traffic and -1 in left-hand traffic, a right turn the reverse. 0 means no
        // preference.
        sint8 affinity;
    } cases[] = {
        {"left turn, both allowed, right-hand traffic", 0, 3, false, true, 1},
        {"left turn, both allowed, left-hand traffic", 0, 3, true, true, -1},
        {"left turn, only right turns chosen", 0, 2, false, false, 0},
        {"right turn, right chosen, right-hand traffic", 2, 2, false, true, -1},
        {"right turn, right chosen, left-hand traffic", 2, 2, true, true, 1},
        {"straight on through the junction", 1, 3, false, false, 0},
        {"no lane choice", 0, 4, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        world->get_settings().set_drive_on_left(c.drive_left);
        convoihandle_t a = road_convoy(at(0, 1));
        route_t* r = a->access_route();
        for (sint16 x = 0; x <= 3; x++) r->append(at(x, 1));
        // The tile after the junction tells the turn: (4, 1) continues the row, (3, 0) or (3, 2)
        // leaves it.
        r->append(c.turn_y == 1 ? at(4, 1) : at(3, c.turn_y));
        a->get_vehikel(0)->initialise_journey(0, true);
        EXPECT_EQ(a->calc_lane_affinity(c.sign), c.result);
        EXPECT_EQ(a->get_lane_affinity(), c.affinity);
        if (c.result) {
            // The preference lasts up to the junction, which is at index 3 because the route
            // begins at x 0.
            EXPECT_EQ(a->get_lane_affinity_end_index(), 3u);
        }
    }
    world->get_settings().set_drive_on_left(false);

    // A junction at the route's last point sets nothing; neither does a two-way stretch.
    convoihandle_t a = road_convoy(at(0, 1));
    for (sint16 x = 0; x <= 3; x++) a->access_route()->append(at(x, 1));
    a->get_vehikel(0)->initialise_journey(0, true);
    EXPECT_FALSE(a->calc_lane_affinity(3));
    // Gives the route a left turn again. Without this tile the next call would fail because the
    // route ends at the junction, and the two-way tile would not be what is examined.
    a->access_route()->append(at(3, 0));
    road_at(1, 1)->set_overtaking_mode(twoway_mode);
    EXPECT_FALSE(a->calc_lane_affinity(3));
}

TEST_F(overtake_test, lane_crossing_request_expires_and_repeats_only_after_a_pause) {
    draw({"#####"});
    // Both time limits are divided by the time multiplier, so 16 gives the round spans of 8000 and
    // 10000 ticks used below.
    world->set_time_multiplier(16);
    convoihandle_t a = road_convoy(at(0, 0));
    world->set_ticks(1000);
    a->set_next_cross_lane(true);
    EXPECT_TRUE(a->get_next_cross_lane());
    // 128000 / 16 = 8000 ticks later it still holds, one more and it is gone.
    world->set_ticks(9000);
    EXPECT_TRUE(a->get_next_cross_lane());
    world->set_ticks(9001);
    EXPECT_FALSE(a->get_next_cross_lane());
    // A new request within 160000 / 16 = 10000 ticks of the last is ignored.
    world->set_ticks(11000);
    a->set_next_cross_lane(true);
    EXPECT_FALSE(a->get_next_cross_lane());
    // The pause runs from the request at 1000 and not from its expiry at 9000: 1000 + 10000 =
    // 11000 is still too early, 11001 is enough.
    world->set_ticks(11001);
    a->set_next_cross_lane(true);
    EXPECT_TRUE(a->get_next_cross_lane());
    // Clearing forgets the time, so the next request counts at once.
    a->set_next_cross_lane(false);
    EXPECT_FALSE(a->get_next_cross_lane());
    // The clock still shows 11001, so this request is accepted with no time passed since the one
    // before.
    a->set_next_cross_lane(true);
    EXPECT_TRUE(a->get_next_cross_lane());
}

TEST_F(overtake_test, yielding_lowers_the_limit_for_three_tiles) {
    draw({std::string(12, '#')});
    convoihandle_t a = road_convoy(at(0, 0));
    for (sint16 x = 0; x < 12; x++) a->access_route()->append(at(x, 0));
    // Placed at index 2, the vehicle has index 3 as its next tile, and the three tiles of yielding
    // are counted from there.
    a->get_vehikel(0)->initialise_journey(2, true);
    a->set_speed_limit(256);
    a->yield_lane_space();
    // -1 means not yielding. At a limit of 256 the convoy is already too slow to give way by
    // slowing down.
    EXPECT_EQ(a->get_yielding_quit_index(), -1);
    a->set_speed_limit(1280);
    a->yield_lane_space();
    EXPECT_EQ(a->get_yielding_quit_index(), 3 + 3);
    a->quit_yielding_lane();
    EXPECT_EQ(a->get_yielding_quit_index(), -1);
    // The lowered limit does not go away by itself, so ending the yielding also asks for the speed
    // limit to be worked out anew.
    EXPECT_TRUE(a->get_recalc_speed_limit());
    // Too near the route's end: no yielding.
    a->get_vehikel(0)->initialise_journey(7, true);
    a->yield_lane_space();
    EXPECT_EQ(a->get_yielding_quit_index(), -1);
}

} // namespace
