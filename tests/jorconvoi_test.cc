// Convoys: the state machine and its waits, composition and lengths, handles, routing through
// waypoints, the physics, departure from a depot and placement on a route.
#include "jorconvoi.h"

#include <gtest/gtest.h>
#include <limits>

#include "convoy_kit.h"
#include "vehicle/air_kit.h"
#include "utils/log_capture.h"

namespace {

class convoy_test : public convoy_world {
protected:
    // A road of 20 tiles: the depot at x 0, stop A at x 19.
    void straight_road() { draw({"D##################A"}); }

    // A started convoy that has driven out of its depot and drives towards A.
    convoihandle_t driving(int n = 1, vehicle_spec_t spec = {}) {
        straight_road();
        convoihandle_t c = convoy(at(0, 0), spec, n, {at(19, 0)});
        c->start();
        // This step finds the route. The loop then lets the waits run out and the convoy drive out
        // of the depot; its bound keeps a stuck convoy from hanging the test, and callers notice
        // one by asking for DRIVING.
        c->step();
        for (int i = 0; i < 400 && c->get_state() != convoi_t::DRIVING; i++) run(c, 1, 50);
        return c;
    }
};

// Each row puts a driving convoy into one state, lets a single step run and compares the next
// state and the new wait. In these rows a blocked convoy tries again after 500, one that has
// waited a month or more after 2500, and a missing route or an open schedule takes 25000.
TEST_F(convoy_test, state_table_of_the_world_step) {
    struct row_t {
        const char* what;
        convoi_t::states state;
        bool blocked;        // the tile ahead refused
        bool empty_schedule; // the schedule has no entries
        bool editing;        // the schedule is still being edited
        convoi_t::states next;
        // Two values are not plain results: -1 asks for the loading wait worked out in the loop,
        // and -77 is what the coupled convoy was given and must still have.
        sint32 wait_lock; // -1: the loading wait of the handle
    } rows[] = {
        {"schedule being edited", convoi_t::EDIT_SCHEDULE, false, false, true, convoi_t::EDIT_SCHEDULE,
         25000},
        {"empty schedule when routing", convoi_t::ROUTING_1, false, true, false, convoi_t::NO_ROUTE, 25000},
        {"no route and empty schedule", convoi_t::NO_ROUTE, false, true, false, convoi_t::NO_ROUTE, 25000},
        {"waiting, way still blocked", convoi_t::WAITING_FOR_CLEARANCE, true, false, false,
         convoi_t::WAITING_FOR_CLEARANCE, 500},
        {"waiting a month, still blocked", convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, true, false, false,
         convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, 2500},
        {"waiting, way free", convoi_t::WAITING_FOR_CLEARANCE, false, false, false, convoi_t::DRIVING, 0},
        {"can start, blocked", convoi_t::CAN_START, true, false, false, convoi_t::CAN_START, 500},
        {"can start two months, blocked", convoi_t::CAN_START_TWO_MONTHS, true, false, false,
         convoi_t::CAN_START_TWO_MONTHS, 2500},
        {"can start, free", convoi_t::CAN_START, false, false, false, convoi_t::DRIVING, 0},
        {"driving", convoi_t::DRIVING, false, false, false, convoi_t::DRIVING, 0},
        {"loading asks the stop", convoi_t::LOADING, false, false, false, convoi_t::LOADING, -1},
        {"leaving the depot", convoi_t::LEAVING_DEPOT, false, false, false, convoi_t::LEAVING_DEPOT, 0},
        {"coupled", convoi_t::COUPLED, false, false, false, convoi_t::COUPLED, -77},
    };
    for (const row_t& r : rows) {
        convoihandle_t c = driving();
        ASSERT_EQ(c->get_state(), convoi_t::DRIVING) << r.what;
        vehicle_t* front = c->front();
        // blocked is shared by the kit's vehicles and names the tile they refuse, here the next
        // tile of the front. It is cleared at the end of the row, or the next row's convoy could
        // be held up before it reaches DRIVING.
        free_vehicle_t::blocked = r.blocked ? front->pos_next : koord3d::invalid;
        // Schedule and editing flag come before set_state, because set_schedule itself changes the
        // state of a convoy on the road.
        if (r.empty_schedule) c->set_schedule(new truck_schedule_t());
        if (r.editing) c->get_schedule()->start_editing();
        c->set_state(r.state);
        // Coupled convoys keep whatever wait they had.
        c->set_wait_lock(r.state == convoi_t::COUPLED ? -77 : 0);
        c->step();
        EXPECT_EQ(c->get_state(), r.next) << r.what;
        // 4000 plus the low ten bits of the id, which spreads the waits over 4000 to 5023: id 5
        // gives 4005, id 1025 gives 4001.
        const sint32 expect = r.wait_lock == -1 && r.state == convoi_t::LOADING
                                  ? (sint32)(c->get_handle().get_id() & 1023) + 4000
                                  : r.wait_lock;
        EXPECT_EQ(c->get_wait_lock(), expect) << r.what;
        free_vehicle_t::blocked = koord3d::invalid;
    }
}

// Two clocks share the work: sync_step counts the wait down by the frame's milliseconds, and step
// leaves the state alone until it has reached 0. So a step with 300 left changes nothing, a frame
// of 200 leaves 100, and one of 500 ends at 0, not at -400.
TEST_F(convoy_test, waits_count_down_only_on_the_frame_clock) {
    convoihandle_t c = driving();
    c->set_state(convoi_t::CAN_START);
    c->set_wait_lock(300);
    c->step();
    EXPECT_EQ(c->get_state(), convoi_t::CAN_START) << "the state machine waits";
    EXPECT_EQ(c->sync_step(200), SYNC_OK);
    EXPECT_EQ(c->get_wait_lock(), 100);
    c->sync_step(500);
    EXPECT_EQ(c->get_wait_lock(), 0) << "the rest is not carried";

    // A blocked way makes a driving convoy wait; a convoy that already waits keeps its month.
    c->set_state(convoi_t::DRIVING);
    // The argument becomes the current speed, here 12; with -1, as below, the speed stays.
    c->warten_bis_weg_frei(12);
    EXPECT_EQ(c->get_state(), convoi_t::WAITING_FOR_CLEARANCE);
    EXPECT_EQ(c->get_akt_speed(), 12);
    c->set_state(convoi_t::CAN_START_TWO_MONTHS);
    c->warten_bis_weg_frei(-1);
    EXPECT_EQ(c->get_state(), convoi_t::CAN_START_TWO_MONTHS);
    EXPECT_EQ(c->get_akt_speed(), 12);
    EXPECT_TRUE(c->is_waiting());
    c->suche_neue_route();
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    EXPECT_FALSE(c->is_waiting());

    EXPECT_STREQ(convoi_t::state_names[convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS],
                 "WAITING_FOR_CLEARANCE_TWO_MONTHS");
    EXPECT_STREQ(convoi_t::state_names[convoi_t::DUMMY4], "");
}

TEST_F(convoy_test, a_stop_wait_slept_through_ends_in_the_frame_the_count_would_end) {
    // A bus drives from A to B, frames of 33 and 20 ms, and waits there (LOADING); its waits
    // sleep on the frame clock. The same trip with the clock woken after every frame counts them frame by
    // frame: every frame must show the same state, wait and place, also after the wait is cut
    // short or drawn out in the middle of a sleep.
    auto trip = [&](bool wake_every_frame, int& slept) {
        draw({"A##################B"});
        convoihandle_t c = convoy(at(0, 0), {}, 1, {at(19, 0), at(0, 0)});
        c->start();
        std::vector<sint64> trace;
        bool cut = false, drawn_out = false;
        for (int f = 0; f < 4000; f++) {
            // One frame of 33 ms and two of 20 make 73 ms in three frames, so a wait need not end
            // exactly on a frame's edge. The sleep has to pick the frame in which the count would
            // reach 0.
            world->sync_step(f % 3 == 0 ? 33 : 20, true, false);
            if (c->get_sync_sleep() > 0) slept++;
            if (wake_every_frame) world->sync_wake_all();
            // Cut short once, then drawn out once, each in the middle of a sleep.
            if (f > 1000 && c->get_state() == convoi_t::LOADING && c->get_wait_lock() > 500) {
                if (!cut) {
                    // The wait was above 500. Cut to 70 it is over after three frames of together
                    // 73 ms, so a sleep planned for the old wait has to be shortened.
                    c->set_wait_lock(70);
                    cut = true;
                } else if (!drawn_out && f > 2000) {
                    c->set_wait_lock(c->get_wait_lock() + 1500);
                    drawn_out = true;
                }
            }
            if (f % 4 == 0) c->step();
            // Five values per frame, which is why an index divided by 5 names the frame in the
            // comparison: index 12 belongs to frame 2.
            for (sint64 x :
                 {(sint64)c->get_state(), (sint64)c->get_wait_lock(), (sint64)c->front()->get_pos().x,
                  (sint64)c->get_front_steps(), (sint64)c->get_akt_speed()})
                trace.push_back(x);
        }
        // Without both changes the two traces could agree although no changed wait was tried.
        EXPECT_TRUE(cut && drawn_out);
        return trace;
    };
    int slept = 0, slept_woken = 0;
    const std::vector<sint64> sleeping = trip(false, slept);
    const std::vector<sint64> counted = trip(true, slept_woken);
    EXPECT_GT(slept, 100) << "the waits were slept through";
    ASSERT_EQ(sleeping.size(), counted.size());
    for (size_t i = 0; i < sleeping.size(); i++) ASSERT_EQ(sleeping[i], counted[i]) << "frame " << i / 5;
}

TEST_F(convoy_test, a_drive_slept_through_shows_and_ends_as_one_stepped_every_frame) {
    // A bus drives A to B and back; between hops it sleeps on the frame clock. The same trips
    // with the clock woken after every frame drive frame by frame: every frame must show the
    // same state, place, steps, speed and distance credit, also across a stretch of longer
    // frames and after the speed is cut in the middle of a sleep.
    auto trip = [&](bool wake_every_frame, int& slept) {
        draw({"A##################B"});
        convoihandle_t c = convoy(at(0, 0), {}, 1, {at(19, 0), at(0, 0)});
        c->start();
        std::vector<sint64> trace;
        bool cut = false;
        for (int f = 0; f < 3000; f++) {
            // Sixty longer frames, 700 to 759, in the middle of the trip: a sleep planned with 20
            // ms frames must not go on as if their length had stayed.
            world->sync_step(f >= 700 && f < 760 ? 33 : 20, true, false);
            if (c->get_state() == convoi_t::DRIVING && c->get_sync_sleep() > 0) slept++;
            if (wake_every_frame) world->sync_wake_all();
            // Waits until the front is more than 100 steps into its tile, so that the cut comes
            // between two hops. At half the speed the next hop is due later, and the sleep has to
            // be worked out again.
            if (!cut && f > 300 && c->get_state() == convoi_t::DRIVING && c->get_front_steps() > 100) {
                c->set_akt_speed(c->get_akt_speed() / 2);
                cut = true;
            }
            if (f % 4 == 0) c->step();
            for (sint64 x :
                 {(sint64)c->get_state(), (sint64)c->front()->get_pos().x, (sint64)c->get_front_steps(),
                  (sint64)c->get_akt_speed(), (sint64)c->get_sp_soll()})
                trace.push_back(x);
        }
        EXPECT_TRUE(cut);
        return trace;
    };
    int slept = 0, slept_woken = 0;
    const std::vector<sint64> sleeping = trip(false, slept);
    const std::vector<sint64> stepped = trip(true, slept_woken);
    EXPECT_GT(slept, 1000) << "the drive was slept through";
    ASSERT_EQ(sleeping.size(), stepped.size());
    for (size_t i = 0; i < sleeping.size(); i++) ASSERT_EQ(sleeping[i], stepped[i]) << "frame " << i / 5;
}

// A vehicle of length 8 takes 128 steps, 16 per unit. The count of driven steps starts at 0 in the
// middle of the depot tile; vehicle 1 sets off at 128, vehicle 2 at 256, and at 384, when the last
// one has driven its own length too, the convoy is DRIVING.
TEST_F(convoy_test, leaving_the_depot_releases_the_vehicles_one_length_apart) {
    straight_road();
    convoihandle_t c = convoy(at(0, 0), {}, 3, {at(19, 0)});
    EXPECT_FALSE(in_sync_list(c.get_rep()));
    c->start();
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    EXPECT_TRUE(in_sync_list(c.get_rep()));
    EXPECT_EQ(c->get_home_depot(), at(0, 0));
    c->step();
    ASSERT_EQ(c->get_state(), convoi_t::CAN_START);
    EXPECT_EQ(c->get_steps_driven(), 0);
    for (uint8 i = 0; i < 3; i++) {
        EXPECT_EQ(c->get_vehikel(i)->get_pos(), at(0, 0));
        EXPECT_EQ(c->get_vehikel(i)->steps, 128) << "in the middle of the depot tile";
    }
    EXPECT_EQ(c->get_wait_lock(), 500);
    c->sync_step(500);
    c->step();
    ASSERT_EQ(c->get_state(), convoi_t::LEAVING_DEPOT);

    // Frames of 1 ms drive at most one step, so the release points show exactly.
    sint16 released[3] = {0, -1, -1};
    uint8 start_steps[3] = {128, 128, 128};
    sint16 last_steps_driven = 0;
    for (int frame = 0; frame < 20000 && c->get_state() == convoi_t::LEAVING_DEPOT; frame++) {
        // Kept from before the frame, since the frame that ends LEAVING_DEPOT resets the count to
        // -1.
        last_steps_driven = c->get_steps_driven();
        c->sync_step(1);
        for (int i = 1; i < 3; i++) {
            const vehicle_t* v = c->get_vehikel((uint16)i);
            // A vehicle counts as released in the first frame in which its step or its tile
            // differs from the start; later frames do not overwrite that value.
            if (released[i] < 0 && (v->steps != start_steps[i] || v->get_pos() != at(0, 0))) {
                released[i] = c->get_steps_driven();
            }
        }
    }
    EXPECT_EQ(released[1], 128);
    EXPECT_EQ(released[2], 256);
    EXPECT_EQ(c->get_state(), convoi_t::DRIVING);
    EXPECT_EQ(last_steps_driven, 383) << "DRIVING at step 384";
    EXPECT_EQ(c->get_steps_driven(), -1);
    EXPECT_GE(c->get_akt_speed(), 384);

    // Driving on to the stop: it arrives heading east at the far edge of its last tile.
    run(c, 2000, 50);
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->front()->get_pos(), at(19, 0));
    EXPECT_EQ(c->front()->steps, 255);
    EXPECT_EQ(c->get_akt_speed(), 0);
    EXPECT_TRUE(in_sync_list(c.get_rep())) << "a loading convoy stays on the frame clock";
}

// The halt within the tile depends on the direction: heading north it is step 128, while the
// eastbound convoy of the test before goes on to 255.
TEST_F(convoy_test, a_convoy_heading_north_stops_in_the_middle_of_its_last_tile) {
    draw({"A", "#", "#", "#", "#", "D"});
    convoihandle_t c = convoy(at(0, 5), {}, 1, {at(0, 0)});
    c->start();
    for (int i = 0; i < 2000 && c->get_state() != convoi_t::LOADING; i++) run(c, 1, 50);
    ASSERT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->front()->get_pos(), at(0, 0));
    EXPECT_EQ(c->front()->steps, 128);
    EXPECT_EQ(c->front()->direction, ribi_t::north);
    EXPECT_EQ(c->get_alte_richtung(), ribi_t::north);
}

TEST_F(convoy_test, a_schedule_edit_at_the_target_stop_resumes_without_routing) {
    convoihandle_t c = driving();
    run(c, 2000, 50);
    ASSERT_EQ(c->get_state(), convoi_t::LOADING);
    // The tile count stands in for the route: searched again from the stop where the convoy
    // already is, the route would not have the length of the whole drive.
    const uint32 route_tiles = c->get_route()->get_count();
    c->set_state(convoi_t::EDIT_SCHEDULE);
    c->set_wait_lock(0);
    c->step();
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->get_route()->get_count(), route_tiles);

    // An edit that ends elsewhere routes anew.
    c->get_schedule()->append(ground(5, 0));
    // The new entry has index 1, while the convoy stands at entry 0. Its target is no longer the
    // place where it stands, so a new route is needed.
    c->get_schedule()->set_current_stop(1);
    c->set_state(convoi_t::EDIT_SCHEDULE);
    c->set_wait_lock(0);
    c->step();
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    EXPECT_EQ(c->get_wait_lock(), 500);
}

// A parked convoy needs no frames, so after its arrival it is INITIAL and off the frame clock's
// list. The step that follows gives it a long wait.
TEST_F(convoy_test, entering_a_depot_ends_on_the_frame_clock) {
    draw({"A####D"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(0, 0), at(5, 0)});
    c->start();
    c->step();
    run(c, 2000, 50);
    EXPECT_EQ(c->get_state(), convoi_t::INITIAL);
    EXPECT_FALSE(in_sync_list(c.get_rep()));
    EXPECT_EQ(c->get_akt_speed(), 0);
    c->step();
    EXPECT_GE(c->get_wait_lock(), 25000);
    EXPECT_EQ(c->get_pos(), c->get_home_depot());
}

TEST_F(convoy_test, waypoints_chain_into_one_route) {
    // A at x 0, waypoints W1 at x 4 and W2 at x 8, B at x 12.
    draw({"A###########B"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(0, 0), at(4, 0), at(8, 0), at(12, 0)});
    c->start();
    c->step();
    // One step chains the pieces A to W1, W1 to W2 and W2 to B, five tiles each. Their two joints
    // would be counted twice, so 15 - 2 = 13 tiles remain.
    EXPECT_EQ(c->get_route()->front(), at(0, 0));
    EXPECT_EQ(c->get_route()->back(), at(12, 0));
    EXPECT_EQ(c->get_route()->get_count(), 13u) << "the joints are kept once";
    EXPECT_EQ(c->get_schedule()->get_current_stop(), 1);
    // The route runs through to B, but the schedule target is the next waypoint. It moves on as
    // the front passes one and becomes invalid when B, a stop, is all that is left.
    EXPECT_EQ(c->get_schedule_target(), at(4, 0));
    EXPECT_TRUE(c->is_waypoint(at(4, 0)));
    EXPECT_FALSE(c->is_waypoint(at(12, 0)));

    bool seen_w2 = false;
    for (int i = 0; i < 4000 && c->get_state() != convoi_t::LOADING; i++) {
        run(c, 1, 20);
        if (c->front()->get_pos() == at(5, 0)) {
            EXPECT_EQ(c->get_schedule()->get_current_stop(), 2);
            EXPECT_EQ(c->get_schedule_target(), at(8, 0));
        }
        if (c->front()->get_pos() == at(9, 0)) {
            seen_w2 = true;
            EXPECT_EQ(c->get_schedule()->get_current_stop(), 3);
            EXPECT_EQ(c->get_schedule_target(), koord3d::invalid);
        }
    }
    EXPECT_TRUE(seen_w2);
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->front()->get_pos(), at(12, 0));
}

// The road to B still runs over x 4, where the old waypoint was. If the target stayed set, passing
// that tile would advance the schedule beyond B.
TEST_F(convoy_test, a_schedule_edited_on_the_way_to_a_waypoint_forgets_that_waypoint) {
    draw({"A###########B"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(0, 0), at(4, 0), at(12, 0)});
    c->start();
    c->step();
    ASSERT_EQ(c->get_schedule_target(), at(4, 0));
    for (int i = 0; i < 4000 && c->front()->get_pos() != at(2, 0); i++) run(c, 1, 20);
    ASSERT_EQ(c->front()->get_pos(), at(2, 0));
    // The waypoint goes; the convoy heads for B.
    c->open_schedule_window(false);
    schedule_t* s = c->get_schedule();
    // remove takes out the current entry, so the waypoint at index 1 is selected first; B then
    // moves up from 2 to 1.
    s->set_current_stop(1);
    s->remove();
    s->finish_editing();
    ASSERT_EQ(s->get_current_entry().pos, at(12, 0));
    c->set_wait_lock(0);
    c->step();
    EXPECT_EQ(c->get_schedule_target(), koord3d::invalid);
    EXPECT_EQ(c->get_alte_richtung(), ribi_t::east);
    for (int i = 0; i < 4000 && c->get_state() != convoi_t::LOADING; i++) run(c, 1, 20);
    EXPECT_EQ(c->front()->get_pos(), at(12, 0));
    EXPECT_EQ(c->get_schedule()->get_current_entry().pos, at(12, 0)) << "passing x 4 advanced nothing";
}

// No entry is a stop, so none ends the chain of waypoints and the current index can run round the
// schedule again and again. It must stay below the count throughout, since the current entry is
// read through it.
TEST_F(convoy_test, a_schedule_of_waypoints_only_keeps_its_current_entry_valid) {
    draw({"##########"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(3, 0), at(6, 0), at(9, 0)});
    c->start();
    for (int i = 0; i < 200; i++) {
        run(c, 1, 200);
        ASSERT_LT(c->get_schedule()->get_current_stop(), c->get_schedule()->get_count());
    }
    EXPECT_NE(c->get_state(), convoi_t::NO_ROUTE);
}

// The gap at x 3 cuts the road. The frame of 25000 uses the wait up exactly; the next step tries
// again, fails again and must set the full wait anew, or the convoy would search at each step.
TEST_F(convoy_test, no_route_waits_and_retries) {
    draw({"D##.#A"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(5, 0)});
    c->start();
    c->step();
    EXPECT_EQ(c->get_state(), convoi_t::NO_ROUTE);
    EXPECT_EQ(c->get_wait_lock(), 25000);
    c->sync_step(25000);
    c->step();
    EXPECT_EQ(c->get_state(), convoi_t::NO_ROUTE);
    EXPECT_EQ(c->get_wait_lock(), 25000);
}

TEST_F(convoy_test, stop_index_and_brake_table) {
    straight_road();
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(19, 0)});
    c->start();
    c->step();
    // INVALID_INDEX asks for the end of the route: index 19 of 20 tiles, as a stop is there. On
    // the road without a stop further down it gives NO_STOP_INDEX.
    c->set_next_stop_index(convoi_t::INVALID_INDEX);
    EXPECT_EQ(c->get_next_stop_index(), 19) << "the route ends at a stop tile";
    c->set_next_stop_index(7);
    EXPECT_EQ(c->get_next_stop_index(), 8);

    // The index is stored one above the value given, so 9 makes 10 the stop. The cap halves with
    // each tile: 2560 two tiles before it, 1280 one before, 640 on it and 320 one past it. Three
    // tiles before and two past there is no cap.
    c->set_next_stop_index(9);
    struct {
        uint16 route_index;
        sint32 cap;
    } cases[] = {{7, convoi_t::SPEED_UNLIMITED}, {8, 2560}, {9, 1280}, {10, 640}, {11, 320},
                 {12, convoi_t::SPEED_UNLIMITED}};
    for (const auto& k : cases) {
        c->front()->route_index = k.route_index;
        // The route index was set from outside, so the front's values have to be marked for
        // recalculation before the new place can count.
        c->must_recalc_data_front();
        c->calc_acceleration(10);
        EXPECT_EQ(c->get_brake_speed_soll(), k.cap) << k.route_index;
        EXPECT_EQ(c->get_akt_speed_soll(), std::min(k.cap, c->get_speed_limit())) << k.route_index;
    }

    draw({"D###5"});
    c = convoy(at(0, 0), {}, 1, {at(4, 0)});
    c->start();
    c->step();
    c->set_next_stop_index(convoi_t::INVALID_INDEX);
    EXPECT_EQ(c->get_next_stop_index(), convoi_t::NO_STOP_INDEX);
}

// A speed above the target falls by 24 a call, not below the target and to at most 256 above it.
// 1000 gives 976; 910 would give 886 and stops at 900; 2000 would give 1976 and is held to 900 +
// 256 = 1156. A speed below the target is left alone.
TEST_F(convoy_test, speeds_are_brought_to_the_target) {
    EXPECT_EQ(convoi_t::limit_to_target(1000, 900), 976);
    EXPECT_EQ(convoi_t::limit_to_target(910, 900), 900);
    EXPECT_EQ(convoi_t::limit_to_target(2000, 900), 1156);
    EXPECT_EQ(convoi_t::limit_to_target(800, 900), 800);
    // Target plus 256 does not fit 32 bits here, so the bound must be worked out in 64 and the
    // result held to the sint32 maximum.
    EXPECT_EQ(convoi_t::limit_to_target((sint64)1 << 40, std::numeric_limits<sint32>::max()),
              std::numeric_limits<sint32>::max());

    // Without weight the speed rises by exactly 16 a step, up to the target.
    straight_road();
    convoihandle_t c = convoy(at(0, 0), {.speed_kmh = 10, .weight = 0}, 2, {at(19, 0)});
    c->start();
    c->step();
    c->calc_acceleration(10);
    EXPECT_EQ(c->get_akt_speed_soll(), 128);
    EXPECT_EQ(c->get_akt_speed(), 16);
    // Seven calls make 7 * 16 = 112. The first of the next six reaches 128, the target for 10 km/h
    // (10 * 64 / 5), and the others must not go beyond it.
    for (int i = 0; i < 6; i++) c->calc_acceleration(10);
    EXPECT_EQ(c->get_akt_speed(), 112);
    for (int i = 0; i < 6; i++) c->calc_acceleration(10);
    EXPECT_EQ(c->get_akt_speed(), 128);
}

TEST_F(convoy_test, the_frame_speed_step_gives_the_speeds_of_the_full_acceleration) {
    // Twins drive the same trip over a slow stretch to a stop; at every frame one takes the
    // frame's speed step and the other the full acceleration: they must stay equal through
    // starting, cruising, the speed limits and braking.
    struct row_t {
        const char* what;
        vehicle_spec_t spec;
        int vehicles;
    } rows[] = {
        {"a bus", {}, 1},
        {"a weak heavy row of three", {.speed_kmh = 160, .power = 150, .weight = 30000}, 3},
        {"weightless", {.speed_kmh = 60, .weight = 0}, 1},
        {"beyond the 64-bit bounds", {.power = 4000000000u, .weight = 4000000000u, .gear = 60000}, 2},
    };
    for (const row_t& r : rows) {
        // Two equal roads with an empty row between them give the twins the same distances and
        // limits without letting them hinder each other.
        draw({"D#####55####A", ".............", "D#####55####B"});
        convoihandle_t a = convoy(at(0, 0), r.spec, r.vehicles, {at(12, 0)});
        convoihandle_t b = convoy(at(0, 2), r.spec, r.vehicles, {at(12, 2)});
        a->start();
        b->start();
        int compared = 0;
        for (int i = 0; i < 8000 && a->get_state() != convoi_t::LOADING; i++) {
            world->sync_step(20, true, false);
            a->step();
            b->step();
            ASSERT_EQ(a->get_state(), b->get_state()) << r.what << " frame " << i;
            if (a->get_state() != convoi_t::DRIVING) continue;
            // Both calls come on top of the world's frame, so each twin gets the same share of
            // acceleration and the results can be compared at once.
            a->frame_speed(20);
            b->calc_acceleration(20);
            ASSERT_EQ(a->get_akt_speed(), b->get_akt_speed()) << r.what << " frame " << i;
            ASSERT_EQ(a->get_akt_speed_soll(), b->get_akt_speed_soll()) << r.what << " frame " << i;
            ASSERT_EQ(a->get_speed_limit(), b->get_speed_limit()) << r.what << " frame " << i;
            compared++;
        }
        EXPECT_EQ(a->get_state(), convoi_t::LOADING) << r.what;
        EXPECT_GT(compared, 20) << r.what;
    }
}

TEST_F(convoy_test, top_speed_estimate) {
    // Power 1000, weight 10000: R(v) = 1000 - (640 + (32 v + 1) v / 2048) falls through 0
    // near v = 152.
    EXPECT_EQ(convoi_t::calc_max_speed(1000, 10000, 100), 100);
    // The resistance at standstill alone is 10000 * 64 / 1000 = 640, more than the power of 100,
    // so no speed can be held.
    EXPECT_EQ(convoi_t::calc_max_speed(100, 10000, 1000), 0);
    const sint32 v = convoi_t::calc_max_speed(1000, 10000, 1000);
    // The estimate may fall a few units short of the speed at which the power is used up, but not
    // pass it: power must be left at v and none at v + 7.
    auto R = [](sint64 s) { return 1000 - (10000 * 64 / 1000 + (10000 * s / 3125 + 1) * s / 2048); };
    EXPECT_GT(R(v), 0);
    EXPECT_LE(R(v + 7), 0);
    // Huge figures neither overflow nor misreport.
    EXPECT_EQ(convoi_t::calc_max_speed(std::numeric_limits<uint64>::max(), 1, 5000), 5000);
    // This weight times 64 goes beyond 64 bits, and a wrapped product could pass for a light
    // convoy.
    EXPECT_EQ(convoi_t::calc_max_speed(0, std::numeric_limits<uint64>::max(), 5000), 0);
}

TEST_F(convoy_test, strong_heavy_convoys_accelerate_without_overflow) {
    straight_road();
    // Power times gear is beyond 32 bits; the sum keeps it.
    convoihandle_t c =
        convoy(at(0, 0), {.power = 4000000000u, .weight = 4000000000u, .gear = 60000}, 3, {at(19, 0)});
    EXPECT_EQ(c->get_sum_gear_and_power(), 3 * (sint64)60000 * 4000000000LL);
    c->start();
    c->step();
    run(c, 20);
    EXPECT_GE(c->get_akt_speed(), 0);
    EXPECT_LE(c->get_akt_speed(), c->get_akt_speed_soll() + 256);
}

TEST_F(convoy_test, a_stalled_frame_neither_overflows_nor_passes_the_route_end) {
    convoihandle_t c = driving(2);
    ASSERT_EQ(c->get_state(), convoi_t::DRIVING);
    // One frame of almost 50 days. The distance made of speed and time must not wrap to a negative
    // credit, and the drive has to end in LOADING at the stop within this call, as no step
    // follows.
    c->sync_step(std::numeric_limits<uint32>::max());
    EXPECT_GE(c->get_sp_soll(), 0);
    EXPECT_EQ(c->front()->get_pos(), at(19, 0));
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->get_route()->back(), at(19, 0));
}

TEST_F(convoy_test, speed_limit_follows_the_way) {
    draw({"D####55##A"});
    // The vehicle could do 200 km/h, so the road sets the limit: 640 for 50 km/h on the slow tiles
    // 5 and 6, 1280 for 100 km/h behind them. Entering the slower road lowers the limit at once;
    // after it a flag is set, and the next calc_acceleration raises the limit.
    convoihandle_t c = convoy(at(0, 0), {.speed_kmh = 200}, 1, {at(9, 0)});
    c->start();
    c->step();
    bool on_slow = false, back_fast = false;
    for (int i = 0; i < 4000 && c->get_state() != convoi_t::LOADING; i++) {
        c->sync_step(5);
        c->step();
        const koord3d p = c->front()->get_pos();
        if (p == at(5, 0) && !on_slow) {
            on_slow = true;
            EXPECT_EQ(c->get_speed_limit(), 640) << "at once on entering the slow road";
        }
        if (p == at(7, 0) && !back_fast) {
            back_fast = true;
            EXPECT_TRUE(c->get_recalc_speed_limit());
            c->calc_acceleration(5);
            EXPECT_EQ(c->get_speed_limit(), 1280);
        }
    }
    EXPECT_TRUE(on_slow);
    EXPECT_TRUE(back_fast);
}

TEST_F(convoy_test, composition_sums_marks_and_lengths) {
    straight_road();
    convoihandle_t c =
        convoy(at(0, 0), {.speed_kmh = 80, .power = 300, .weight = 20000, .len = 8}, 4, {at(19, 0)});
    EXPECT_EQ(c->get_slot_count(), 4u) << "four vehicles fit the first slots";
    EXPECT_EQ(c->get_sum_power(), 1200u);
    EXPECT_EQ(c->get_sum_weight(), 80000);
    EXPECT_EQ(c->get_sum_gesamtweight(), 80000);
    EXPECT_EQ(c->get_sum_running_costs(), -40);
    EXPECT_EQ(c->get_min_top_speed(), 80 * 64 / 5);
    EXPECT_EQ(c->get_length(), 32u);
    EXPECT_EQ(c->get_tile_length(), 2u);
    // The argument is a distance from the front in car units. The first vehicle covers 0 to 7 and
    // the second starts at 8; 32 is past all four, and the answer is then the number of vehicles,
    // not a valid index.
    EXPECT_EQ(c->get_vehicle_at_length(7), 0);
    EXPECT_EQ(c->get_vehicle_at_length(8), 1);
    EXPECT_EQ(c->get_vehicle_at_length(32), 4);
    EXPECT_EQ(c->get_loading_level(), 100) << "no capacity";
    EXPECT_TRUE(c->pruefe_alle());

    const vehicle_desc_t* fast = desc({.speed_kmh = 120, .len = 16});
    vehicle_t* front = new free_vehicle_t(at(0, 0), fast, owner);
    front->set_flag(obj_t::not_on_map);
    vehicle_t* old_front = c->front();
    // true puts the vehicle in front. The marks for leading and last depend on the place, so both
    // the new front and the old one have to change.
    ASSERT_TRUE(c->add_vehikel(front, true));
    EXPECT_EQ(c->get_slot_count(), 5u) << "grows by one slot";
    EXPECT_EQ(c->front(), front);
    EXPECT_TRUE(front->is_leading());
    EXPECT_FALSE(old_front->is_leading());
    EXPECT_TRUE(c->back()->is_last());
    EXPECT_EQ(c->get_tile_length(), 3u) << "(16 + 8 + 8 + 8 + 8 + 15) / 16";

    // The caller gets the vehicle with its link to the convoy cleared and has to delete it. An
    // index past the end gives null and takes nothing out.
    vehicle_t* taken = c->remove_vehikel_bei(0);
    EXPECT_EQ(taken, front);
    EXPECT_EQ(taken->get_convoi(), nullptr);
    EXPECT_EQ(c->get_vehicle_count(), 4);
    EXPECT_EQ(c->get_slot_count(), 5u) << "never shrinks";
    EXPECT_EQ(c->remove_vehikel_bei(9), nullptr);
    EXPECT_TRUE(c->front()->is_leading());
    delete taken;

    // A single short vehicle counts as half a tile.
    convoihandle_t s = convoy(at(0, 0), {.len = 4}, 1, {at(19, 0)});
    EXPECT_EQ(s->get_tile_length(), 1u);
}

TEST_F(convoy_test, a_convoy_holds_at_most_255_vehicles) {
    straight_road();
    // 255 is the largest uint8, the type these tests also use to number vehicles. The vehicle
    // refused below gets no link to the convoy and stays with the caller, who deletes it.
    convoihandle_t c = convoy(at(0, 0), {.len = 255}, 255, {at(19, 0)});
    EXPECT_EQ(c->get_vehicle_count(), 255);
    vehicle_t* extra = new free_vehicle_t(at(0, 0), c->front()->get_desc(), owner);
    extra->set_flag(obj_t::not_on_map);
    log_capture_t log;
    EXPECT_FALSE(c->add_vehikel(extra));
    EXPECT_EQ(c->get_vehicle_count(), 255);
    EXPECT_EQ(extra->get_convoi(), nullptr);
    delete extra;
    // The longest convoy still measures its tiles in 16 bits.
    EXPECT_EQ(c->get_length(), 255u * 255u);
    // 255 * 255 = 65025; with 15 added, 65040 / 16 = 4065 tiles.
    EXPECT_EQ(c->get_tile_length(), (uint16)((255u * 255u + 15u) / 16u));
}

TEST_F(convoy_test, a_convoy_longer_than_its_route_arrives_at_once) {
    draw({"########A"});
    // 6 vehicles of 16 units: six tiles on a route of two.
    convoihandle_t c = convoy(at(7, 0), {.len = 16}, 6, {at(8, 0)});
    c->start();
    c->step();
    // Six tiles of convoy already cover the two tiles of route, so the step that finds the route
    // ends in LOADING, with neither CAN_START nor DRIVING to be seen.
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->get_route()->get_count(), 2u);
}

TEST_F(convoy_test, new_vehicles_started_on_open_way_are_placed_without_repairs_or_searches) {
    struct case_t {
        const char* what;
        const char* row;
        waytype_t wt;
        int vehicles;
    } cases[] = {
        {"a bus on a road", "##########", road_wt, 1},
        {"a train of three on a track", "==========", track_wt, 3},
    };
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.what);
        draw({k.row});
        // New vehicles have not driven: they face no direction yet.
        convoihandle_t c = convoy(at(2, 0), {.wt = k.wt}, k.vehicles, {at(8, 0), at(1, 0)});
        // The counter belongs to the class and not to one vehicle, so only the change during this
        // drive tells something.
        const uint32 searches = vehicle_base_t::get_leave_tile_searches();
        log_capture_t log(2);
        c->start();
        for (uint8 i = 0; i < c->get_vehicle_count(); i++)
            EXPECT_TRUE(ground(2, 0)->obj_ist_da(c->get_vehikel(i))) << "vehicle " << (int)i;
        c->step();
        run(c, 100, 50);
        EXPECT_EQ(vehicle_base_t::get_leave_tile_searches(), searches);
        EXPECT_EQ(log.text().find("could not be removed"), std::string::npos);
        EXPECT_EQ(log.text().find("fixing!"), std::string::npos) << log.text();
        EXPECT_NE(c->get_state(), convoi_t::NO_ROUTE);
    }
}

TEST_F(convoy_test, the_bonus_speed_is_unlimited_until_the_start_computes_it) {
    straight_road();
    convoihandle_t c = convoy(at(0, 0), {.speed_kmh = 80}, 1, {at(19, 0)});
    EXPECT_EQ(c->get_speedbonus_kmh(), 2147483647);
    c->start();
    EXPECT_EQ(c->get_speedbonus_kmh(), 80);
}

TEST_F(convoy_test, a_null_schedule_is_refused_and_the_old_one_kept) {
    straight_road();
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(19, 0)});
    const schedule_t* old = c->get_schedule();
    log_capture_t log(1);
    EXPECT_FALSE(c->set_schedule(nullptr));
    // The same object, not an equal one: the convoy must not have given up its schedule before
    // refusing.
    EXPECT_EQ(c->get_schedule(), old);
    EXPECT_NE(log.text().find("no schedule given"), std::string::npos);
}

TEST_F(convoy_test, a_reversing_convoy_is_laid_out_anew) {
    draw({"A#######B"});
    convoihandle_t c = convoy(at(0, 0), {.len = 8}, 3, {at(8, 0), at(0, 0)});
    c->start();
    run(c, 4000, 20);
    ASSERT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->get_alte_richtung(), ribi_t::east);
    // Loading is the next step of this class: send it on by hand.
    c->get_schedule()->advance();
    c->set_state(convoi_t::ROUTING_1);
    c->set_wait_lock(0);
    c->step();
    EXPECT_EQ(c->get_route()->front(), at(8, 0));
    EXPECT_EQ(c->front()->direction, ribi_t::west);
    EXPECT_EQ(c->get_akt_speed(), 8) << "the restart speed after turning";
    // Heading west the front drives 1 + 16 car units from the first tile's start.
    EXPECT_EQ(c->front()->get_pos(), at(7, 0));
    // Of its 17 units the front needs 16 to leave x 8, so it stands 1 unit into x 7. The third
    // vehicle is 2 * 8 = 16 units behind, 1 unit into x 8.
    EXPECT_EQ(c->get_vehikel(2)->get_pos(), at(8, 0));
}

TEST_F(convoy_test, a_train_in_its_depot_stands_in_the_middle_and_reserves_the_depot_track) {
    draw({"R======"});
    convoihandle_t c = convoy(at(0, 0), {.wt = track_wt}, 3, {at(6, 0)});
    c->start();
    c->step();
    ASSERT_EQ(c->get_state(), convoi_t::CAN_START);
    EXPECT_EQ(c->get_steps_driven(), 0);
    for (uint8 i = 0; i < 3; i++) EXPECT_EQ(c->get_vehikel(i)->steps, 128);
    const schiene_t* depot_track = static_cast<const schiene_t*>(ground(0, 0)->get_weg(track_wt));
    // The train has not moved yet, but the track it stands on must already be reserved for it.
    EXPECT_EQ(depot_track->get_reserved_convoi(), c->get_handle());
    run(c, 3000, 20);
    EXPECT_EQ(c->front()->get_pos(), at(6, 0)) << "a waypoint-only schedule drives to its entry";
}

TEST_F(convoy_test, a_train_is_laid_out_one_vehicle_length_apart) {
    // 3 vehicles of 8: heading south the front drives 24 car units, heading north 17.
    struct {
        const char* what;
        sint16 from, to;
        koord3d front_tile;
        // There are 16 steps to a car unit. South: 24 units from y 1 are a whole tile of 16 and 8
        // more, so y 2 at 8 * 16 = 128. North: 17 units from y 4 are a tile and 1 more, so y 3 at
        // step 16.
        uint8 front_steps;
    } cases[] = {{"south", 1, 5, koord3d(0, 2, 0), 128}, {"north", 4, 0, koord3d(0, 3, 0), 16}};
    for (const auto& k : cases) {
        draw({"=", "=", "=", "=", "=", "="});
        convoihandle_t c = convoy(at(0, k.from), {.wt = track_wt}, 3, {at(0, k.to)});
        // The vehicles behind the front are put on the start tile by hand; the flag is cleared
        // first, so that vehicle and tile agree about where it is.
        for (uint8 i = 1; i < 3; i++) {
            c->get_vehikel(i)->clear_flag(obj_t::not_on_map);
            ground(0, k.from)->obj_add(c->get_vehikel(i));
        }
        c->start();
        c->step();
        EXPECT_EQ(c->front()->get_pos(), k.front_tile) << k.what;
        EXPECT_EQ(c->front()->steps, k.front_steps) << k.what;
        // Every vehicle's track is reserved for the train.
        for (uint8 i = 0; i < 3; i++) {
            const schiene_t* t =
                static_cast<const schiene_t*>(world->lookup(c->get_vehikel(i)->get_pos())->get_weg(track_wt));
            EXPECT_EQ(t->get_reserved_convoi(), c->get_handle()) << k.what << " " << (int)i;
        }
    }
}

TEST_F(convoy_test, destroying_a_convoy_frees_its_handle_and_vehicles) {
    convoihandle_t c = driving(2);
    const uint16 id = c.get_id();
    const uint32 before = world->get_convoi_count();
    c->set_state(convoi_t::SELF_DESTRUCT);
    c->set_wait_lock(0);
    // This step destroys the convoy, so from here on c may only be asked whether it is bound.
    c->step();
    EXPECT_FALSE(c.is_bound());
    EXPECT_EQ(world->get_convoi_count(), before - 1);
    EXPECT_FALSE(ground(1, 0)->obj_bei(1) && ground(1, 0)->obj_bei(1)->is_moving());
    (void)id;
}

class convoy_handle_test : public ::testing::Test {
protected:
    // The handle table is shared by all tests; a fresh one of 1024 keeps the sizes and ids used
    // here from the next test.
    void TearDown() override { convoihandle_t::init(1024); }
};

TEST_F(convoy_handle_test, the_table_doubles_and_stops_at_65535) {
    convoihandle_t::init(1024);
    convoi_t dummy(nullptr, "dummy");
    std::vector<convoihandle_t> hs;
    // Slot 0 is the null handle, so 1023 handles fill the table of 1024 and the next one makes it
    // double.
    for (int i = 1; i < 1024; i++) hs.emplace_back(&dummy);
    EXPECT_EQ(hs.back().get_id(), 1023);
    convoihandle_t next(&dummy);
    EXPECT_EQ(next.get_id(), 1024);
    EXPECT_EQ(convoihandle_t::get_size(), 2048);
    // A freed slot is taken again only when no slot above is free.
    hs[4].detach();
    convoihandle_t after(&dummy);
    EXPECT_EQ(after.get_id(), 1025);
    // A loaded id beyond the table enlarges it until it fits.
    convoihandle_t loaded(&dummy, (uint16)40000);
    // Doubling goes on from 2048 over 4096, 8192, 16384 and 32768, which are too small for 40000.
    // The next size would be 65536 and is held to 65535, the largest 16-bit number.
    EXPECT_EQ(convoihandle_t::get_size(), 65535);
    EXPECT_FALSE(convoihandle_t::is_exhausted());
    // The handles are detached before dummy ends with the function. The loop also comes to hs[4],
    // which is detached already.
    loaded.detach();
    next.detach();
    after.detach();
    for (convoihandle_t& h : hs) h.detach();

    convoihandle_t::init(32768);
    convoihandle_t last(&dummy, (uint16)32767);
    std::vector<convoihandle_t> more;
    // Ids 1 to 32766 fill what is left below the loaded 32767, so the next handle finds the table
    // full.
    for (int i = 1; i < 32767; i++) more.emplace_back(&dummy);
    convoihandle_t grown(&dummy);
    EXPECT_EQ(grown.get_id(), 32768);
    EXPECT_EQ(convoihandle_t::get_size(), 65535) << "not 65536";
    grown.detach();
    last.detach();
    for (convoihandle_t& h : more) h.detach();
}

TEST_F(convoy_handle_test, a_new_convoy_takes_its_handle_and_name) {
    convoihandle_t::init(1024);
    // This constructor takes a handle itself, here id 1 of the new table. For dummy in the test
    // above, made with a name, the handles are bound by the test.
    convoi_t* c = new convoi_t(nullptr);
    EXPECT_TRUE(c->get_handle().is_bound());
    EXPECT_EQ(c->get_handle().get_rep(), c);
    EXPECT_STREQ(c->get_name(), "(1) Unnamed");
    EXPECT_EQ(c->get_state(), convoi_t::INITIAL);
    EXPECT_EQ(c->get_steps_driven(), -1);
    EXPECT_EQ(c->get_next_stop_index(), 65535);
    EXPECT_EQ(c->get_pos(), koord3d::invalid);
    convoihandle_t h = c->get_handle();
    c->destroy();
    EXPECT_FALSE(h.is_bound());
}

} // namespace

namespace {

class convoy_air_test : public air_world {};

// The take-off lies before the waypoint and the landing behind it, so the indices have to count
// along the whole route. Landing indices counted from the waypoint would name tiles too early in
// the route.
TEST_F(convoy_air_test,
       a_flight_through_a_waypoint_keeps_the_take_off_and_landing_indices_of_the_whole_route) {
    draw_standard();
    // From a stand of A through a waypoint over open land to a stand of B.
    const koord3d stand_a = at(8, 9), waypoint = at(20, 14), stand_b = at(32, 39);
    convoihandle_t c = plane(stand_a, {waypoint, stand_b});
    ASSERT_TRUE(c->is_waypoint(waypoint));
    ASSERT_TRUE(c->drive_to());
    const air_vehicle_t* v = air(c);
    const route_t* r = c->get_route();
    EXPECT_EQ(r->back(), stand_b);
    ASSERT_TRUE(r->is_contained(waypoint));
    // NOT_USED must be ruled out first, as these values are then used as indices of the route.
    ASSERT_NE(v->takeoff, air_vehicle_t::NOT_USED);
    ASSERT_NE(v->touchdown, air_vehicle_t::NOT_USED);
    ASSERT_NE(v->search_for_stop, air_vehicle_t::NOT_USED);
    EXPECT_EQ(r->at((uint16)v->takeoff), at(6, 6)) << "A's runway end";
    EXPECT_LT(v->takeoff, r->index_of(waypoint));
    EXPECT_EQ(r->at((uint16)v->touchdown), at(30, 36)) << "B's runway";
    EXPECT_EQ(r->at((uint16)v->search_for_stop), at(38, 36));
    EXPECT_GT(v->touchdown, r->index_of(waypoint));
    EXPECT_EQ(v->get_flight_state(), air_vehicle_t::taxiing);
}

} // namespace
