// How a train finds its coupling partner: along its route up to the partner's rear end, and as
// the target of a platform search.
#include <gtest/gtest.h>

#include "coupling_kit.h"
#include "rail_kit.h"
#include "dataobj/route.h"

namespace {

class rail_vehicle_couple_test : public coupling_world {
protected:
    // 16 tiles of track: stop S on x 8 to 10, stop T on x 14 and 15, a spare stop U on x 3.
    void strip() {
        layout({std::string(16, '=')});
        s = rail_stop(8, 10);
        t = rail_stop(14, 15);
        u = rail_stop(3, 3);
    }
    // The joining train at x 0, its route along the whole strip.
    convoihandle_t joiner(uint8 coupling_point = 2, int n = 1) {
        convoihandle_t j = train(at(0, 0), n, {{at(9, 0), coupling_point}, {at(14, 0), 0}});
        route_t* r = j->access_route();
        r->clear();
        for (sint16 x = 0; x < 16; x++) r->append(at(x, 0));
        return j;
    }
    // The waiting train, one vehicle on x standing with its front at steps.
    convoihandle_t waiting(sint16 x, uint8 steps, koord3d next, convoi_t::states state = convoi_t::LOADING) {
        convoihandle_t p = train(at(x, 0), 1, {{at(9, 0), 1}, {next, 0}}, 8, true, steps);
        p->set_state(state);
        return p;
    }
    static rail_vehicle_t* rail(convoihandle_t c) { return static_cast<rail_vehicle_t*>(c->front()); }

    halthandle_t s, t, u;
};

TEST_F(rail_vehicle_couple_test, the_route_search_stops_behind_the_partners_rear) {
    struct row_t {
        const char* what;
        uint8 partner_steps;
        convoi_t::states partner_state = convoi_t::LOADING;
        bool same_next = true;
        uint8 joiner_point = 2;
        sint16 signal_x = -1;
        sint16 foreign_x = -1;
        uint16 start = 1;
        bool found = false;
        uint16 index = 0;
        uint8 steps = 0;
    } rows[] = {
        {.what = "rear within the tile", .partner_steps = 200, .found = true, .index = 9, .steps = 72},
        {.what = "rear 28 steps into the tile behind",
         .partner_steps = 100,
         .found = true,
         .index = 8,
         .steps = 228},
        {.what = "rear at the tile's start", .partner_steps = 128, .found = true, .index = 9, .steps = 0},
        {.what = "partner still driving", .partner_steps = 200, .partner_state = convoi_t::DRIVING},
        {.what = "partner goes on elsewhere", .partner_steps = 200, .same_next = false},
        {.what = "joiner waits here itself", .partner_steps = 200, .joiner_point = 1},
        {.what = "signal before the partner", .partner_steps = 200, .signal_x = 5},
        {.what = "track held by another train", .partner_steps = 200, .foreign_x = 6},
        {.what = "start past the partner", .partner_steps = 200, .start = 10},
        {.what = "start past the route's end", .partner_steps = 200, .start = 16},
    };
    for (const row_t& r : rows) {
        strip();
        convoihandle_t p = waiting(9, r.partner_steps, r.same_next ? at(14, 0) : at(3, 0), r.partner_state);
        convoihandle_t j = joiner(r.joiner_point);
        convoihandle_t other = train(at(0, 0), 1, {{at(3, 0), 0}});
        if (r.signal_x >= 0) signal_at(r.signal_x);
        if (r.foreign_x >= 0) track(r.foreign_x)->reserve(other, ribi_t::east);
        uint16 index = 4711;
        uint8 steps = 0;
        const bool found = rail(j)->can_couple(j->get_route(), r.start, index, steps);
        EXPECT_EQ(found, r.found) << r.what;
        if (!found) continue;
        EXPECT_EQ(index, r.index) << r.what;
        EXPECT_EQ(steps, r.steps) << r.what;
        // The tiles up to the partner are held for the joiner; the partner's own are not taken.
        for (sint16 x = 1; x < 9; x++) EXPECT_EQ(track(x)->get_reserved_convoi(), j) << r.what << " x " << x;
        EXPECT_NE(track(9)->get_reserved_convoi(), j) << r.what;
        (void)p;
    }
}

TEST_F(rail_vehicle_couple_test, a_train_on_the_tile_that_is_no_partner_ends_the_search) {
    strip();
    waiting(9, 200, at(14, 0));
    convoihandle_t j = joiner();
    // A train of another schedule stands between.
    convoihandle_t between = train(at(5, 0), 1, {{at(3, 0), 0}}, 8, true);
    between->set_state(convoi_t::LOADING);
    uint16 index = 0;
    uint8 steps = 0;
    EXPECT_FALSE(rail(j)->can_couple(j->get_route(), 1, index, steps));
    EXPECT_FALSE(track(2)->is_reserved()) << "nothing is reserved without a partner";

    // A middle vehicle of a train is skipped; the search goes on to the tile behind it.
    strip();
    convoihandle_t p = train(at(9, 0), 3, {{at(9, 0), 1}, {at(14, 0), 0}}, 8, false);
    p->set_state(convoi_t::LOADING);
    vehicle_t* middle = p->get_vehikel(1);
    middle->clear_flag(obj_t::not_on_map);
    ground(7, 0)->obj_add(middle);
    vehicle_t* rear = p->get_vehikel(2);
    rear->clear_flag(obj_t::not_on_map);
    rear->steps = 200;
    ground(8, 0)->obj_add(rear);
    j = joiner();
    ASSERT_TRUE(rail(j)->can_couple(j->get_route(), 1, index, steps));
    EXPECT_EQ(index, 8);
    EXPECT_EQ(steps, 72);
    // Off the map again, so that the convoy's removal finds them where it expects.
    ground(7, 0)->obj_remove(middle);
    ground(8, 0)->obj_remove(rear);
    middle->set_flag(obj_t::not_on_map);
    rear->set_flag(obj_t::not_on_map);
}

TEST_F(rail_vehicle_couple_test, a_partner_is_a_target_only_with_room_behind_it_on_the_platform) {
    struct row_t {
        const char* what;
        int joiner_vehicles;
        uint8 partner_steps;
        bool target;
        sint16 steps;
        int coupled_behind = 0;
    } rows[] = {
        // The convoys coupled behind the joiner need the room too.
        {"two with one more coupled behind", 2, 200, true, 72, 1},
        {"two with three more coupled behind", 2, 200, false, 72, 3},
        {"one vehicle fits behind", 1, 200, true, 72},
        {"three vehicles fill the platform", 3, 200, true, 72},
        {"five vehicles are longer than the platform", 5, 200, false, 72},
        // Behind a rear 28 steps into x 9, 228 + 256 steps are left: 3 vehicles fit, 4 do not.
        {"rear reaching into the tile behind", 1, 100, true, -28},
        {"three behind a partner reaching back", 3, 100, true, -28},
        {"four behind a partner reaching back", 4, 100, false, -28},
    };
    for (const row_t& r : rows) {
        strip();
        waiting(10, r.partner_steps, at(14, 0));
        convoihandle_t j = joiner(2, r.joiner_vehicles);
        if (r.coupled_behind) {
            ASSERT_TRUE(j->couple_convoi(train(at(0, 0), r.coupled_behind, {{at(9, 0), 0}})));
        }
        rail(j)->set_target_halt(s);
        sint16 steps = 0;
        EXPECT_EQ(rail(j)->is_coupling_target(ground(10, 0), ground(9, 0), steps), r.target) << r.what;
        EXPECT_EQ(steps, r.steps) << r.what;
    }

    strip();
    waiting(10, 200, at(14, 0));
    convoihandle_t j = joiner();
    sint16 steps = 0;
    EXPECT_FALSE(rail(j)->is_coupling_target(ground(10, 0), ground(9, 0), steps)) << "no target stop";
    rail(j)->set_target_halt(t);
    EXPECT_FALSE(rail(j)->is_coupling_target(ground(10, 0), ground(9, 0), steps)) << "another stop";
    rail(j)->set_target_halt(s);
    EXPECT_FALSE(rail(j)->is_coupling_target(ground(10, 0), nullptr, steps)) << "no previous tile";
    EXPECT_FALSE(rail(j)->is_coupling_target(ground(9, 0), ground(8, 0), steps)) << "no partner there";
    EXPECT_TRUE(rail(j)->is_coupling_target(ground(10, 0), ground(9, 0), steps));
}

// A choose signal in front of three platforms of stop T; a train looking for a partner there.
class choose_coupling_test : public rail_world {
protected:
    void SetUp() override {
        rail_world::SetUp();
        draw_rails({".......=TTTT", ".......=....", "===C====TTTT", ".......=....", ".......=TTTT"});
    }
    // A train at the signal's stop with the given coupling point, the next entry back at x 0.
    convoihandle_t at_signal(uint8 coupling_point) {
        convoihandle_t c = train(row(2, 0, 11));
        schedule_t* s = new train_schedule_t();
        s->append(ground(11, 2), 0, 0, coupling_point);
        s->append(ground(0, 2));
        s->finish_editing();
        c->set_schedule(s);
        EXPECT_TRUE(start_block(c));
        drive(c, 10);
        c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
        return c;
    }

    // The partner at the east end of the lower platform, waiting to be coupled (when loading).
    convoihandle_t partner(convoi_t::states state) {
        convoihandle_t p = train(row(4, 11, 11));
        p->set_erstes_letztes();
        p->front()->direction = ribi_t::east;
        p->front()->steps = 255;
        schedule_t* s = new train_schedule_t();
        s->append(ground(11, 2), 0, 0, 1);
        s->append(ground(0, 2));
        s->finish_editing();
        p->set_schedule(s);
        p->set_state(state);
        return p;
    }
};

TEST_F(choose_coupling_test, the_choice_goes_to_the_platform_where_the_partner_waits) {
    convoihandle_t p = partner(convoi_t::LOADING);
    convoihandle_t c = at_signal(2);
    ASSERT_EQ(c->front()->get_pos().x, 3);
    sint32 restart = -1;
    EXPECT_TRUE(lead(c)->is_signal_clear(3, restart));
    EXPECT_EQ(c->get_route()->back(), at(11, 4)) << "to the partner's platform, not the free one ahead";
    EXPECT_EQ(signal(3, 2)->get_state(), roadsign_t::gruen);

    // Not loading, the partner is no target: the free platform straight on is taken.
    remove_train(c);
    p->set_state(convoi_t::DRIVING);
    c = at_signal(2);
    restart = -1;
    EXPECT_TRUE(lead(c)->is_signal_clear(3, restart));
    EXPECT_EQ(c->get_route()->back(), at(11, 2));
}

TEST_F(choose_coupling_test, a_guide_signal_lets_a_train_in_only_to_couple) {
    struct {
        const char* what;
        convoi_t::states partner_state;
        bool clear;
        sint16 platform_y;
    } cases[] = {
        {"the partner loads: to its platform", convoi_t::LOADING, true, 4},
        {"no partner: the train stays at the signal", convoi_t::DRIVING, false, 2},
    };
    for (const auto& r : cases) {
        SCOPED_TRACE(r.what);
        convoihandle_t p = partner(r.partner_state);
        convoihandle_t c = at_signal(2);
        signal(3, 2)->set_guide_signal(true);
        sint32 restart = -1;
        EXPECT_EQ(lead(c)->is_signal_clear(3, restart), r.clear);
        EXPECT_EQ(c->get_route()->back(), at(11, r.platform_y));
        EXPECT_EQ(signal(3, 2)->get_state(), r.clear ? roadsign_t::gruen : roadsign_t::rot);
        if (!r.clear) {
            EXPECT_EQ(restart, 0);
            EXPECT_FALSE(lead(c)->get_target_halt().is_bound());
        }
        remove_train(c);
        remove_train(p);
    }
}

} // namespace
