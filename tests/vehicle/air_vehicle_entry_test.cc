// The aircraft's entry test on each stretch of its route: taxiing out onto the runway, the
// start of the run, the holding pattern while the landing runway is held, the landing and the
// stand search; with the state and reservations each leaves.
#include <gtest/gtest.h>

#include "air_kit.h"

namespace {

// Puts an aircraft straight into one flight state at one index of a real route between the
// airports of the standard map and asks can_enter_tile about the tile there. calc_route has to run
// first, because it sets takeoff, touchdown and search_for_stop, from which the tests work out
// route_index. The convoy's state comes next, since the stand search depends on it. What the call
// did shows in its result, the restart value, the flight state, the index and the reservations on
// the runways (6..14, 6) and (30..38, 36).
class air_entry : public air_world {};

// Where on the route a case stands, relative to one of the route's indices.
enum anchor_t { TAKEOFF, TOUCHDOWN, STOP_SEARCH };

// The call can move the index as well as the state. At touchdown - 19 a flying aircraft with a
// free runway jumps 16 tiles ahead to touchdown - 3 and lands. A circling one that reaches
// touchdown - 3 while the runway is held goes back the same 16 tiles, so it repeats that loop
// until the runway is free.
TEST_F(air_entry, state_and_route_index_decide_state_and_reservations) {
    using S = air_vehicle_t;
    struct {
        const char* what;
        S::flight_state state;
        anchor_t anchor;
        int offset;
        bool landing_runway_held;
        bool waiting;
        bool result;
        sint32 restart;
        S::flight_state after;
        int index_after; // relative to the same anchor
        // These two tell what this single call reserved. A case in the middle of a run or a
        // landing starts without any reservation, as nothing led up to it, so false there does not
        // mean that the call released the runway.
        bool takeoff_runway_reserved;
        bool landing_runway_reserved;
    } const cases[] = {
        {"taxiing on the taxiway", S::taxiing, TAKEOFF, -2, false, false, true, -1, S::taxiing, -2, false,
         false},
        {"taxiing onto the runway reserves it", S::taxiing, TAKEOFF, -1, false, false, true, -1, S::taxiing,
         -1, true, false},
        {"at the runway end the run is prepared", S::taxiing, TAKEOFF, 0, false, false, false, 0,
         S::departing, 0, true, false},
        {"the run goes on", S::departing, TAKEOFF, 1, false, false, true, -1, S::departing, 1, false, false},
        {"a free runway at the pattern's start skips it", S::flying, TOUCHDOWN, -19, false, false, true, -1,
         S::landing, -3, false, true},
        {"a held runway makes it circle", S::flying, TOUCHDOWN, -19, true, false, true, -1, S::circling, -19,
         false, false},
        {"circling passes the pattern's start", S::circling, TOUCHDOWN, -19, true, false, true, -1,
         S::circling, -19, false, false},
        {"the runway freed at the pattern's end", S::circling, TOUCHDOWN, -3, false, false, true, -1,
         S::landing, -3, false, true},
        {"still held: once more round", S::circling, TOUCHDOWN, -3, true, false, true, -1, S::circling, -19,
         false, false},
        {"landing runs on", S::landing, TOUCHDOWN, 2, false, false, true, -1, S::landing, 2, false, false},
        {"the stand search waits for the convoy to wait", S::landing, STOP_SEARCH, 0, false, false, false, -1,
         S::landing, 0, false, false},
        {"the stand search finds a stand", S::landing, STOP_SEARCH, 0, false, true, true, -1, S::taxiing, 0,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh map for each case, so that no reservation of the case before is left on the
        // runways.
        draw_standard();
        convoihandle_t cnv = plane(at(8, 9), {at(32, 39)});
        air_vehicle_t* v = air(cnv);
        ASSERT_TRUE(v->calc_route(at(8, 9), at(32, 39), 240, cnv->access_route()));
        // The holder of the runway needs no vehicle, only a handle to reserve with.
        convoi_t* other = new convoi_t(owner);
        made.push_back(other->get_handle());
        if (c.landing_runway_held)
            for (sint16 x = 30; x <= 38; x++) air_at(x, 36)->reserve(other->get_handle(), ribi_t::none);
        // At search_for_stop the same tile is refused while the convoy is DRIVING and entered once
        // it is WAITING_FOR_CLEARANCE; the two last cases differ only in this.
        cnv->set_state(c.waiting ? convoi_t::WAITING_FOR_CLEARANCE : convoi_t::DRIVING);
        const uint32 base = c.anchor == TAKEOFF     ? v->takeoff
                            : c.anchor == TOUCHDOWN ? v->touchdown
                                                    : v->search_for_stop;
        v->set_flight_state(c.state);
        // base is unsigned, so a negative offset wraps in the sum and comes out right as long as
        // the index itself is not below zero.
        v->route_index = (uint16)(base + c.offset);
        const grund_t* gr = world->lookup(cnv->get_route()->at(v->route_index));
        // No case expects 99, so the check below also proves that the call wrote restart.
        sint32 restart = 99;
        EXPECT_EQ(v->can_enter_tile(gr, restart, 0), c.result);
        EXPECT_EQ(restart, c.restart);
        EXPECT_EQ(v->get_flight_state(), c.after);
        EXPECT_EQ((int)v->route_index, (int)(base + c.index_after));
        EXPECT_EQ(air_at(10, 6)->get_reserved_convoi() == cnv, c.takeoff_runway_reserved);
        EXPECT_EQ(air_at(34, 36)->get_reserved_convoi() == cnv, c.landing_runway_reserved);
        // The announcement is a count kept beside the reservation: the landing runway counts one
        // convoy while get_reserved_convoi does not name this one yet.
        if (c.takeoff_runway_reserved) {
            EXPECT_EQ(air_at(34, 36)->get_reservation_count(), 1u) << "the landing is announced";
        }
    }
}

// Only the part of the route behind search_for_stop is replaced: its end moves from (32, 39) to
// (34, 39), while that index still gives the runway's end (38, 36).
TEST_F(air_entry, the_found_stand_is_reserved_and_the_route_leads_there) {
    draw_standard();
    convoihandle_t first = plane(at(8, 9), {at(32, 39)});
    air_vehicle_t* v = air(first);
    ASSERT_TRUE(v->calc_route(at(8, 9), at(32, 39), 240, first->access_route()));
    // Another aircraft stands on the stand the route was searched to.
    convoihandle_t parked = plane(at(32, 39), {at(8, 9)});
    (void)parked;
    first->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    v->set_flight_state(air_vehicle_t::landing);
    v->route_index = (uint16)v->search_for_stop;
    sint32 restart = -1;
    ASSERT_TRUE(v->can_enter_tile(world->lookup(first->get_route()->at(v->route_index)), restart, 0));
    EXPECT_EQ(first->get_route()->back(), at(34, 39)) << "the free stand";
    EXPECT_EQ(v->get_target_halt(), stops['B']);
    // Asked on behalf of the other convoy, since the refusal is what shows that the stand is held.
    EXPECT_FALSE(stops['B']->is_reservable(ground(34, 39), parked));
    EXPECT_EQ(first->get_route()->at((uint16)v->search_for_stop), at(38, 36));
}

TEST_F(air_entry, leaving_the_landing_runway_releases_it_and_stands_hold_one_aircraft) {
    draw_standard();
    convoihandle_t cnv = plane(at(8, 9), {at(32, 39)});
    air_vehicle_t* v = air(cnv);
    ASSERT_TRUE(v->calc_route(at(8, 9), at(32, 39), 240, cnv->access_route()));
    cnv->set_state(convoi_t::DRIVING);
    ASSERT_TRUE(v->block_reserver(v->touchdown, v->search_for_stop + 1, true));
    v->set_flight_state(air_vehicle_t::taxiing);
    const route_t* r = cnv->get_route();
    // The first taxiway after the landing run.
    uint32 off = v->search_for_stop + 1;
    while (ground(r->at((uint16)off).x, r->at((uint16)off).y)->get_weg(air_wt)->get_desc() == runway) off++;
    sint32 restart = -1;
    // The only way off (38, 36) leads back over (37, 36), so the route is still on the runway just
    // after search_for_stop and the reservation has to last until the first taxiway tile.
    v->route_index = (uint16)(off - 1);
    EXPECT_TRUE(v->can_enter_tile(world->lookup(r->at(v->route_index)), restart, 0));
    EXPECT_EQ(air_at(34, 36)->get_reserved_convoi(), cnv) << "still on the runway";
    v->route_index = (uint16)off;
    EXPECT_TRUE(v->can_enter_tile(world->lookup(r->at(v->route_index)), restart, 0));
    EXPECT_FALSE(air_at(34, 36)->is_reserved());
    EXPECT_EQ(air_at(34, 36)->get_reservation_count(), 0u);

    // The stand at the route's end is taken by another aircraft.
    convoihandle_t parked = plane(r->back(), {at(8, 9)});
    (void)parked;
    v->route_index = (uint16)(r->get_count() - 1);
    EXPECT_FALSE(v->can_enter_tile(world->lookup(r->back()), restart, 0));
    EXPECT_EQ(restart, 0);
}

// Both stands belong to airport A, so the route stays on the ground and takeoff keeps NOT_USED,
// which must not match any index on the way.
TEST_F(air_entry, unused_indices_never_match_and_full_grounds_are_refused) {
    draw_standard();
    convoihandle_t cnv = plane(at(8, 9), {at(10, 9)});
    air_vehicle_t* v = air(cnv);
    ASSERT_TRUE(v->calc_route(at(8, 9), at(10, 9), 240, cnv->access_route()));
    cnv->set_state(convoi_t::DRIVING);
    ASSERT_EQ(v->takeoff, air_vehicle_t::NOT_USED);
    for (uint16 i = 1; i < cnv->get_route()->get_count(); i++) {
        v->route_index = i;
        sint32 restart = 5;
        EXPECT_TRUE(v->can_enter_tile(world->lookup(cnv->get_route()->at(i)), restart, 0)) << i;
        EXPECT_EQ(v->get_flight_state(), air_vehicle_t::taxiing) << i;
        EXPECT_EQ(restart, -1);
    }
    // A short hop: the indices of a close landing lie below the pattern's length.
    v->touchdown = 10;
    // With touchdown at 10 the pattern would start at 10 - 19 = -9, which must not be taken for an
    // index of the route.
    v->search_for_stop = 12;
    v->set_flight_state(air_vehicle_t::flying);
    v->route_index = 1;
    sint32 restart = -1;
    // (9, 9) is plain land between the stands; in the air the missing taxiway does not matter.
    EXPECT_TRUE(v->can_enter_tile(ground(9, 9), restart, 0));
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::flying);
    EXPECT_EQ(v->route_index, 1);
}

} // namespace

namespace {

// A convoy that goes away in the air gives up what it holds or announced on the landing runway.
TEST_F(air_entry, a_convoy_removed_in_the_air_leaves_the_landing_runway_free) {
    for (bool reserved : {false, true}) {
        SCOPED_TRACE(reserved ? "landing, runway reserved" : "flying, landing announced");
        draw_standard();
        convoihandle_t cnv = plane(at(8, 9), {at(32, 39)});
        air_vehicle_t* v = air(cnv);
        ASSERT_TRUE(v->calc_route(at(8, 9), at(32, 39), 240, cnv->access_route()));
        cnv->set_state(convoi_t::DRIVING);
        // Reserving from takeoff also announces the landing. The next call gives the takeoff
        // runway back, as after a liftoff, and must leave that count at 1.
        ASSERT_TRUE(v->block_reserver(v->takeoff, v->takeoff + 100, true));
        ASSERT_TRUE(v->block_reserver(v->takeoff, v->touchdown - 1, false));
        ASSERT_EQ(air_at(34, 36)->get_reservation_count(), 1u);
        v->set_flight_state(air_vehicle_t::flying);
        v->route_index = (uint16)(v->touchdown - 19);
        if (reserved) {
            sint32 restart = -1;
            ASSERT_TRUE(v->can_enter_tile(world->lookup(cnv->get_route()->at(v->route_index)), restart, 0));
            ASSERT_EQ(air_at(34, 36)->get_reserved_convoi(), cnv);
        }
        // The test destroys this convoy itself, so the kit's list must not keep its handle.
        for (convoihandle_t& m : made)
            if (m == cnv) m = convoihandle_t();
        cnv->destroy();
        EXPECT_FALSE(air_at(34, 36)->is_reserved());
        EXPECT_EQ(air_at(34, 36)->get_reservation_count(), 0u);
    }
}

} // namespace
