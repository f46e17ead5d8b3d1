// Stop tile reservation: lanes of road stops, platforms of rail stops, and the searches for a
// free or matching tile.
#include <gtest/gtest.h>

#include "road_convoy_kit.h"
#include "utils/log_capture.h"

namespace {

class stop_reserve_test : public road_convoy_world {
protected:
    // Road stop A at x 1, 2 and 3; rail tiles at y 1 with a rail stop R at x 2.
    void stop_world() {
        // Drawing the map anew replaces the tiles, so nothing reserved before the call carries
        // over. The letter A places road stops, which is why the rail stop is put together by hand
        // below.
        draw({"#AAA#", "=====", "....."});
        rail_stop = haltestelle_t::create(koord(2, 1), owner);
        rail_stop->add_grund(ground(2, 1));
        stops['R'] = rail_stop;
    }
    halthandle_t rail_stop;
};

TEST_F(stop_reserve_test, lanes_of_a_road_stop) {
    enum obstacle { none, car, overtaking_car };
    struct row_t {
        const char* what;
        overtaking_mode_t mode;
        bool first_holds;
        obstacle standing;
        // A bit mask: 1 stands for lane 1, 2 for lane 2 and 3 for both. In halt mode a tile with
        // nothing on it gives 3, and 2 once lane 1 is held; with a single lane the most it can
        // give is 1.
        uint8 empty;   // lanes free for the second convoy
        bool reserved; // the second convoy gets a lane
        int lane;      // 1 or 2 when reserved
    } rows[] = {
        {"one lane, taken by a bus", twoway_mode, true, none, 0, false, 0},
        {"halt mode, second bus gets lane 2", halt_mode, true, none, 2, true, 2},
        {"halt mode, an overtaking car takes lane 2", halt_mode, true, overtaking_car, 0, false, 0},
        {"a city car blocks lane 1 without reservation", twoway_mode, false, car, 0, false, 0},
        {"halt mode, city car in lane 1", halt_mode, false, car, 2, true, 2},
        {"halt mode, all free", halt_mode, false, none, 3, true, 1},
        {"one lane, all free", oneway_mode, false, none, 1, true, 1},
    };
    for (const row_t& r : rows) {
        stop_world();
        halthandle_t a = stops['A'];
        grund_t* gr = ground(1, 0);
        road_at(1, 0)->set_overtaking_mode(r.mode);
        convoihandle_t first = road_convoy(at(0, 0));
        convoihandle_t second = road_convoy(at(0, 0));
        if (r.first_holds) {
            ASSERT_TRUE(a->reserve_position(gr, first)) << r.what;
        }
        // The car lives on the stack, so it has to leave the tile's object list before the row
        // ends; otherwise the ground would keep a pointer to a dead object.
        lane_car_t parked(gr->get_pos(), r.standing == overtaking_car);
        if (r.standing != none) gr->obj_add(&parked);
        EXPECT_EQ(a->get_empty_lane(gr, second), r.empty) << r.what;
        EXPECT_EQ(a->reserve_position(gr, second), r.reserved) << r.what;
        if (r.reserved) {
            // Before the reservation the call listed the free lanes; now it answers with the lane
            // this convoy holds. In the row with both lanes free, 3 turns into 1. Lane numbers 1
            // and 2 equal their mask bits, so they compare directly.
            EXPECT_EQ(a->get_empty_lane(gr, second), r.lane) << r.what << ": the held lane answers";
            const haltestelle_t::tile_t& t = a->get_tiles().front();
            // Lanes count from 1 and the array from 0, so lane 2 is reservation[1]. The first tile
            // in the list is x 1, the ground used here.
            EXPECT_EQ(t.reservation[r.lane - 1], second) << r.what;
            EXPECT_TRUE(a->unreserve_position(gr, second)) << r.what;
        }
        if (r.standing != none) gr->obj_remove(&parked);
    }
}

TEST_F(stop_reserve_test, holding_releasing_and_failures) {
    stop_world();
    halthandle_t a = stops['A'];
    grund_t* gr = ground(1, 0);
    convoihandle_t bus = road_convoy(at(0, 0));
    convoihandle_t other = road_convoy(at(0, 0));
    ASSERT_TRUE(a->reserve_position(gr, bus));
    EXPECT_TRUE(a->reserve_position(gr, bus)) << "already held";
    EXPECT_EQ(a->get_tiles().front().reservation[0], bus);
    EXPECT_FALSE(a->get_tiles().front().reservation[1].is_bound()) << "nothing more was taken";

    log_capture_t log;
    // Releasing a lane the convoy does not hold fails with a log entry and leaves the bus's
    // reservation alone, as the bus can still release it further down.
    EXPECT_FALSE(a->unreserve_position(gr, other));
    EXPECT_NE(log.text().find("failed for gr="), std::string::npos);
    EXPECT_FALSE(a->reserve_position(ground(0, 0), bus)) << "not a tile of the stop";
    EXPECT_FALSE(a->is_reservable(ground(0, 0), bus));
    EXPECT_NE(log.text().find("haltestelle_t::reserve_position()"), std::string::npos);
    EXPECT_TRUE(a->unreserve_position(gr, bus));
    EXPECT_FALSE(a->get_tiles().front().reservation[0].is_bound());
}

TEST_F(stop_reserve_test, rail_platforms_and_searches) {
    stop_world();
    grund_t* gr = ground(2, 1);
    convoihandle_t train = convoy(at(0, 1), {.wt = track_wt}, 1, {});
    convoihandle_t other = convoy(at(0, 1), {.wt = track_wt}, 1, {});
    EXPECT_TRUE(rail_stop->is_reservable(gr, train));
    EXPECT_TRUE(rail_stop->find_free_position(track_wt, train, obj_t::rail_vehicle));

    // A wagon standing on the tile makes it unusable although nobody reserved it.
    free_vehicle_t wagon(gr->get_pos(), train->front()->get_desc(), owner);
    gr->obj_add(&wagon);
    EXPECT_FALSE(rail_stop->is_reservable(gr, train));
    EXPECT_FALSE(rail_stop->reserve_position(gr, train));
    EXPECT_FALSE(rail_stop->find_free_position(track_wt, train, obj_t::rail_vehicle));
    gr->obj_remove(&wagon);

    // That this works once the wagon is gone also shows that the refused attempt above left no
    // reservation behind.
    ASSERT_TRUE(rail_stop->reserve_position(gr, train));
    EXPECT_TRUE(rail_stop->is_reservable(gr, train)) << "its own reservation";
    EXPECT_FALSE(rail_stop->is_reservable(gr, other));
    EXPECT_FALSE(rail_stop->reserve_position(gr, other));
    // A platform held by the asking train still counts as free for it, while the other train finds
    // nothing because the stop has this single tile.
    EXPECT_TRUE(rail_stop->find_free_position(track_wt, train, obj_t::rail_vehicle));
    EXPECT_FALSE(rail_stop->find_free_position(track_wt, other, obj_t::rail_vehicle));
    EXPECT_FALSE(rail_stop->find_free_position(road_wt, other, obj_t::road_vehicle)) << "no road here";

    halthandle_t a = stops['A'];
    EXPECT_EQ(a->find_matching_position(any_wt), ground(1, 0));
    EXPECT_EQ(a->find_matching_position(track_wt), nullptr);
    // The matching search goes by way type and ignores reservations: the tile is returned although
    // the train holds it.
    EXPECT_EQ(rail_stop->find_matching_position(track_wt), gr);
    // No lane of the road stop is taken, and the search succeeds even though the convoy is a
    // train: the way type passed in decides.
    EXPECT_TRUE(a->find_free_position(road_wt, train, obj_t::road_vehicle));
}

} // namespace
