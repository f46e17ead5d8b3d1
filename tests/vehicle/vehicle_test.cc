// Convoy vehicles: friction, the hop check and the hop, journeys, and the state label.
#include "vehicle/vehicle.h"

#include <gtest/gtest.h>
#include <string>

#include "../convoy_kit.h"
#include "dataobj/environment.h"
#include "descriptor/skin_desc.h"
#include "obj/wolke.h"

namespace {

// Tests single vehicles by writing their members directly and calling one method, such as
// calc_friction or hop_check, instead of running the game loop. Each test draws its map from a row
// of characters and uses either a vehicle on the stack or the first one of a convoy. Vehicle and
// convoy are checked together, because a hop check on the vehicle shows its outcome in the
// convoy's state, speed and wait lock. The blocked tile and the cloud table are static and outlive
// a test's world, so they must be reset.
class vehicle_test : public convoy_world {
protected:
    void TearDown() override {
        // The smoke test has deleted its descriptor by now, so an entry left here would give the
        // next test a dangling pointer.
        wolke_t::all_clouds.clear();
        convoy_world::TearDown();
    }
};

TEST_F(vehicle_test, friction_by_bend_and_slope) {
    draw({"#"});
    free_vehicle_t v(at(0, 0), desc({}), owner);
    v.set_flag(obj_t::not_on_map);
    struct {
        slope_t::type slope;
        ribi_t::ribi previous, now;
        sint16 friction;
    } cases[] = {
        {slope_t::flat, ribi_t::south, ribi_t::south, 1},
        {slope_t::flat, ribi_t::east, ribi_t::south, 8},
        {4, ribi_t::south, ribi_t::south, 16},  // up a single slope
        {4, ribi_t::north, ribi_t::north, -6},  // down it
        {8, ribi_t::south, ribi_t::south, 61},  // up a double slope
        {8, ribi_t::north, ribi_t::north, -27}, // down it
        {4, ribi_t::east, ribi_t::south, 23},   // a bend uphill
    };
    // One vehicle serves all rows, so both directions are set before each call; a difference
    // between them makes a bend. On the flat, straight on gives 1 and a bend 8. A single climb
    // adds 15: 1 + 15 = 16 straight, 8 + 15 = 23 in the bend.
    for (const auto& c : cases) {
        boden_t gr(koord3d(0, 0, 0), c.slope);
        v.previous_direction = c.previous;
        v.direction = c.now;
        v.calc_friction(&gr);
        EXPECT_EQ(v.current_friction, c.friction) << (int)c.slope << " " << (int)c.now;
    }
}

TEST_F(vehicle_test, a_one_tile_route_asks_for_a_new_route_at_the_first_hop_check) {
    draw({"A##"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(0, 0)});
    vehicle_t* v = c->front();
    c->access_route()->append(at(0, 0));
    v->set_flag(obj_t::not_on_map);
    // No journey is initialised here, so the next tile is filled in by hand.
    v->pos_next = at(1, 0);
    v->set_leading(true);
    c->set_state(convoi_t::DRIVING);
    // Starts above zero, so the 0 expected below proves that the hop check cleared the lock.
    c->set_wait_lock(100);
    EXPECT_EQ(v->hop_check(), nullptr);
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    EXPECT_EQ(c->get_wait_lock(), 0);
}

TEST_F(vehicle_test, a_blocked_tile_makes_the_convoy_wait_with_the_restart_speed) {
    draw({"D####A"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(5, 0)});
    c->start();
    c->step();
    vehicle_t* v = c->front();
    free_vehicle_t::blocked = v->pos_next;
    // A speed other than 0 is needed to see the hop check stop the convoy.
    c->set_akt_speed(500);
    c->set_state(convoi_t::DRIVING);
    EXPECT_EQ(v->hop_check(), nullptr);
    EXPECT_EQ(c->get_state(), convoi_t::WAITING_FOR_CLEARANCE);
    EXPECT_EQ(c->get_akt_speed(), 0);
    EXPECT_TRUE(v->is_stuck());
    free_vehicle_t::blocked = koord3d::invalid;
    EXPECT_EQ(v->hop_check(), ground(1, 0));
    // A vehicle behind follows its tiles without checks, none once its route ends.
    c->set_state(convoi_t::DRIVING);
    EXPECT_FALSE(v->is_stuck());
}

TEST_F(vehicle_test, reversing_on_a_tile_leaves_it_again_at_once) {
    draw({"####"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(3, 0)});
    route_t* r = c->access_route();
    // The route doubles back at (1,0). The hop arrives there from (0,0) and finds (0,0) next
    // again, at index 2, so the direction flips to west and steps_next is 0 instead of a straight
    // tile's 255.
    for (koord3d k : {at(0, 0), at(1, 0), at(0, 0), at(1, 0)}) r->append(k);
    vehicle_t* v = c->get_vehikel(0);
    v->clear_flag(obj_t::not_on_map);
    v->set_leading(false);
    v->initialise_journey(0, true);
    ground(0, 0)->obj_add(v);
    EXPECT_EQ(v->direction, ribi_t::east);
    EXPECT_EQ(v->steps_next, 255);
    v->hop(ground(1, 0));
    EXPECT_EQ(v->get_pos(), at(1, 0));
    EXPECT_EQ(v->pos_next, at(0, 0));
    EXPECT_EQ(v->direction, ribi_t::west);
    EXPECT_EQ(v->steps_next, 0);
    EXPECT_EQ(v->route_index, 2);
    // Undoes the obj_add above, so that no tile still lists the vehicle at teardown.
    v->leave_tile();
    v->set_flag(obj_t::not_on_map);
}

TEST_F(vehicle_test, state_labels) {
    draw({"D####A"});
    convoihandle_t c = convoy(at(0, 0), {}, 1, {at(5, 0)});
    vehicle_t* v = c->front();
    struct {
        convoi_t::states state;
        // False asks for labels of trouble only: NO_ROUTE still shows, while CAN_START gives none.
        bool all;
        const char* text; // null: no label
        uint8 colour;
    } cases[] = {
        {convoi_t::NO_ROUTE, false, "clf_chk_noroute", 131},
        {convoi_t::EDIT_SCHEDULE, false, nullptr, 0},
        {convoi_t::EDIT_SCHEDULE, true, "Schedule changing!", 171},
        {convoi_t::LEAVING_DEPOT, true, "Leaving depot!", 140},
        {convoi_t::LOADING, true, "Loading (100->0%)!", 171},
        {convoi_t::CAN_START, true, "Waiting for clearance! (5,0,0)", 171},
        {convoi_t::CAN_START, false, nullptr, 0},
        {convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS, false, "clf_chk_stucked (5,0,0)", 155},
        {convoi_t::DRIVING, true, nullptr, 0},
        {convoi_t::INITIAL, true, nullptr, 0},
    };
    for (const auto& k : cases) {
        c->set_state(k.state);
        char buf[1024];
        uint8 colour = 0;
        const bool shown = v->get_state_label(buf, sizeof(buf), colour, k.all);
        EXPECT_EQ(shown, k.text != nullptr) << convoi_t::state_names[k.state];
        // Without a label buf may hold no text at all, so it is not compared.
        if (k.text) {
            EXPECT_STREQ(buf, k.text);
            EXPECT_EQ(colour, k.colour) << k.text;
        }
    }
    c->set_no_load(true);
    // DRIVING gave no label in the table, so the text now comes from the no-load flag.
    c->set_state(convoi_t::DRIVING);
    char buf[64];
    uint8 colour = 0;
    EXPECT_TRUE(v->get_state_label(buf, sizeof(buf), colour, true));
    EXPECT_STREQ(buf, "no load");
    // Only the leading vehicle carries the label.
    v->set_leading(false);
    EXPECT_FALSE(v->get_state_label(buf, sizeof(buf), colour, true));
}

TEST_F(vehicle_test, steam_smokes_at_any_speed_diesel_only_below_seven_eighths) {
    draw({"D####A"});
    // A smoke kind of one image, given to the descriptors as their smoke.
    skin_desc_t* smoke = new skin_desc_t();
    smoke->node_type = obj_smoke;
    set_name(smoke, "Smoke", 3);
    smoke->children[2] = make_image_list({10});
    ASSERT_TRUE(wolke_t::register_desc(smoke));
    struct {
        uint8 engine;
        sint32 speed;
        bool smokes;
    } cases[] = {{vehicle_desc_t::steam, 1280, true},
                 {vehicle_desc_t::diesel, 1280, false},
                 {vehicle_desc_t::diesel, 1119, true}};
    for (const auto& k : cases) {
        vehicle_desc_t* d = const_cast<vehicle_desc_t*>(desc({.engine = k.engine}));
        d->children[3] = smoke;
        free_vehicle_t v(at(2, 0), d, owner);
        v.set_flag(obj_t::not_on_map);
        convoi_t c(owner, "smoker");
        c.add_vehicle(&v);
        v.set_convoi(&c);
        // Seven eighths of 1280 is 1120, so 1119 is the highest whole speed at which the diesel
        // still smokes.
        c.set_speed_limit(1280);
        c.set_akt_speed(k.speed);
        // Clouds of earlier rounds stay in the list, so only the growth counts.
        const uint32 before = world->get_sync_way_eyecandy_list().get_count();
        v.make_smoke();
        EXPECT_EQ(world->get_sync_way_eyecandy_list().get_count() - before, k.smokes ? 1u : 0u)
            << (int)k.engine << " " << k.speed;
        v.set_convoi(nullptr);
        // Three descriptors borrow the same smoke; unhooking it leaves one owner, which frees it
        // once below.
        d->children[3] = nullptr;
    }
    // The clouds go with their ground when the world does.
    delete_tree(smoke);
}

} // namespace
