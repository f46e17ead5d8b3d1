/*
 * Drives the logic behind level crossings by hand, passing test vehicles straight to it instead of
 * moving them over the map. The fixture lays tracks and a road across them, and each tile holding
 * both ways gets a crossing whose logic the tests fetch. A vehicle first asks with
 * request_crossing, is registered with add_to_crossing and is taken off with release_crossing; the
 * tests follow the state through these calls. The later tests change the ways themselves and check
 * how neighbouring crossings share, split and merge their logic.
 */
#include <gtest/gtest.h>

#include "../boden/way_world.h"
#include "obj/crossing.h"
#include "utils/cbuffer.h"

namespace {
class crossing_passage : public way_world_test {
protected:
    // A road running east-west over tracks running north-south at x = 2 .. 2 + n - 1, y = 2.
    void lay_line(int n) {
        // The crossing appears once both ways lie on the tile. With n = 3 the loop covers x = 2, 3
        // and 4, three neighbours along the road.
        for (sint16 x = 2; x < 2 + n; x++) {
            build(rail, x, 2, ribi_t::northsouth);
            build(road, x, 2, ribi_t::eastwest);
        }
    }
    // Yields nullptr on a tile without a crossing, so calls chained onto it need both ways to be
    // in place.
    crossing_t* crossing_at(sint16 x, sint16 y) const {
        return static_cast<crossing_t*>(ground(x, y)->suche_obj(obj_t::crossing));
    }
    way_test_vehicle_t car1{road_wt, obj_t::road_vehicle};
    way_test_vehicle_t car2{road_wt, obj_t::road_vehicle};
    way_test_vehicle_t train{track_wt};
    way_test_vehicle_t walker{road_wt, obj_t::pedestrian};
    way_test_vehicle_t boat{water_wt, obj_t::water_vehicle};
};
} // namespace

TEST_F(crossing_passage, a_train_waits_for_two_cars_then_closes) {
    lay_line(1);
    crossing_logic_t* logic = crossing_at(2, 2)->get_logic();
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->get_state(), CROSSING_OPEN);
    EXPECT_TRUE(logic->request_crossing(&car1));
    logic->add_to_crossing(&car1);
    EXPECT_TRUE(logic->request_crossing(&car2));
    logic->add_to_crossing(&car2);

    // The refused request still has an effect: it moves the state to CROSSING_REQUEST_CLOSE, which
    // keeps new road users out until the two cars have left.
    EXPECT_FALSE(logic->request_crossing(&train));
    EXPECT_EQ(logic->get_state(), CROSSING_REQUEST_CLOSE);
    EXPECT_EQ(crossing_at(2, 2)->get_state(), CROSSING_REQUEST_CLOSE) << "crossings follow the logic";
    EXPECT_FALSE(logic->request_crossing(&walker)) << "road users wait once closing is asked";
    // Refusing car1 here would leave it standing on the crossing, and the train would wait for it
    // without end.
    EXPECT_TRUE(logic->request_crossing(&car1)) << "a car already on it may go on";
    logic->release_crossing(&car1);
    EXPECT_EQ(logic->get_state(), CROSSING_REQUEST_CLOSE);
    // The road count goes from 2 over 1 to 0, and only the last release closes the crossing,
    // before the train has asked again.
    logic->release_crossing(&car2);
    EXPECT_EQ(logic->get_state(), CROSSING_CLOSED);

    EXPECT_TRUE(logic->request_crossing(&train));
    logic->add_to_crossing(&train);
    EXPECT_FALSE(logic->request_crossing(&car1));
    EXPECT_TRUE(logic->request_crossing(&boat)) << "other way types are not concerned";
    logic->release_crossing(&train);
    EXPECT_EQ(logic->get_state(), CROSSING_OPEN);
    EXPECT_TRUE(logic->request_crossing(&car1));

    cbuffer_t buf;
    logic->info(buf);
    // Both counts are 0 although car1 was just let through: a granted request alone registers
    // nobody.
    EXPECT_STREQ(buf.get_str(), "\nway1 reserved by0\nway2 reserved by0cars.\nstateopen\n");
}

TEST_F(crossing_passage, a_train_that_turned_away_opens_the_crossing_again) {
    lay_line(1);
    crossing_logic_t* logic = crossing_at(2, 2)->get_logic();
    // With no car registered, the first request closes the crossing at once. The train is not
    // added afterwards, so the release has to reopen the crossing without a matching
    // add_to_crossing.
    EXPECT_TRUE(logic->request_crossing(&train));
    EXPECT_EQ(logic->get_state(), CROSSING_CLOSED);
    EXPECT_FALSE(logic->request_crossing(&car1));
    logic->release_crossing(&train);
    EXPECT_EQ(logic->get_state(), CROSSING_OPEN);
}

TEST_F(crossing_passage, pedestrians_are_never_counted) {
    lay_line(1);
    crossing_logic_t* logic = crossing_at(2, 2)->get_logic();
    logic->add_to_crossing(&walker);
    EXPECT_EQ(logic->get_way1_count(), 0u);
    // Since the walker left the count at 0, the train gets through at its first request, unlike
    // behind a registered car.
    EXPECT_TRUE(logic->request_crossing(&train));
}

TEST_F(crossing_passage, parallel_tracks_share_one_logic_and_split_when_the_middle_goes) {
    lay_line(3);
    crossing_logic_t* logic = crossing_at(2, 2)->get_logic();
    EXPECT_EQ(crossing_at(3, 2)->get_logic(), logic);
    EXPECT_EQ(crossing_at(4, 2)->get_logic(), logic);
    EXPECT_EQ(logic->get_crossings().get_count(), 3u);

    // A train on one closes them all.
    logic->add_to_crossing(&train);
    // Read at x = 4 while the logic came from x = 2, so the new state must have reached the far
    // end of the row.
    EXPECT_EQ(crossing_at(4, 2)->get_state(), CROSSING_CLOSED);
    logic->release_crossing(&train);

    ground(3, 2)->weg_entfernen(track_wt, false);
    EXPECT_EQ(ground(3, 2)->suche_obj(obj_t::crossing), nullptr);
    // Both pointers are fetched anew, as after the split at most one half can still have the old
    // logic.
    crossing_logic_t* west = crossing_at(2, 2)->get_logic();
    crossing_logic_t* east = crossing_at(4, 2)->get_logic();
    ASSERT_NE(west, nullptr);
    ASSERT_NE(east, nullptr);
    EXPECT_NE(west, east);
    EXPECT_EQ(west->get_crossings().get_count(), 1u);
    EXPECT_EQ(east->get_crossings().get_count(), 1u);
    EXPECT_EQ(west->get_state(), CROSSING_OPEN);
    EXPECT_EQ(east->get_state(), CROSSING_OPEN);

    // Closing one half leaves the other open.
    west->add_to_crossing(&train);
    EXPECT_EQ(crossing_at(2, 2)->get_state(), CROSSING_CLOSED);
    EXPECT_EQ(crossing_at(4, 2)->get_state(), CROSSING_OPEN);
}

TEST_F(crossing_passage, removing_an_end_crossing_keeps_one_logic) {
    lay_line(3);
    // The end at x = 4 goes first and leaves two crossings, then x = 2 goes and leaves the middle
    // one alone.
    for (sint16 x : {4, 2}) {
        ground(x, 2)->weg_entfernen(track_wt, false);
        crossing_logic_t* logic = crossing_at(3, 2)->get_logic();
        ASSERT_NE(logic, nullptr);
        EXPECT_EQ(logic->get_crossings().get_count(), x == 4 ? 2u : 1u);
        if (x == 4) {
            EXPECT_EQ(crossing_at(2, 2)->get_logic(), logic);
        }
    }
}

TEST_F(crossing_passage, a_crossing_built_between_two_logics_merges_them) {
    build(rail, 2, 2, ribi_t::northsouth);
    build(road, 2, 2, ribi_t::eastwest);
    build(rail, 4, 2, ribi_t::northsouth);
    build(road, 4, 2, ribi_t::eastwest);
    // The empty tile at x = 3 keeps the two crossings apart, each with its own logic.
    EXPECT_NE(crossing_at(2, 2)->get_logic(), crossing_at(4, 2)->get_logic());
    build(rail, 3, 2, ribi_t::northsouth);
    build(road, 3, 2, ribi_t::eastwest);
    crossing_logic_t* logic = crossing_at(3, 2)->get_logic();
    EXPECT_EQ(crossing_at(2, 2)->get_logic(), logic);
    EXPECT_EQ(crossing_at(4, 2)->get_logic(), logic);
    EXPECT_EQ(logic->get_crossings().get_count(), 3u);
}
