// The road rules of road convoys on drawn road layouts: lights, crossings, junctions looked
// through, the convoys in front asked, the stop rule at junctions, lanes of one-way roads,
// overtaking and giving way.
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../test_objects.h"
#include "city_car_kit.h"

namespace {

// A train standing at a level crossing: it closes the crossing when it asks for it.
class train_at_crossing_t : public vehicle_base_t {
public:
    // A crossing is handed just a vehicle_base_t, so this type and the waytype below are what mark
    // the object as a train. There is no rail convoy behind it, and it is never put on the map.
    typ get_typ() const override { return rail_vehicle; }
    waytype_t get_waytype() const override { return track_wt; }
};

// Straight line of tiles from a to b, both included.
std::vector<koord> line(koord a, koord b) {
    std::vector<koord> out;
    // The step is the sign of the distance on each axis, so a and b must lie on one row, column or
    // exact diagonal, or the loop never meets b. From (7, 0) to (2, 0) the step is (-1, 0). With a
    // equal to b the loop does not run and the result is that one tile.
    const koord step(a.x < b.x ? 1 : a.x > b.x ? -1 : 0, a.y < b.y ? 1 : a.y > b.y ? -1 : 0);
    for (koord k = a; k != b; k = k + step) out.push_back(k);
    out.push_back(b);
    return out;
}

// Joins two legs of a route at a corner. Nothing removes a shared tile, so the second leg has to
// begin one tile after the first ends: (5, 0), (5, 1) plus (6, 1) to (9, 1) turns east at (5, 1).
std::vector<koord> operator+(std::vector<koord> a, const std::vector<koord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Row 1 of a road with a junction on every even x (stub roads south of it).
const std::vector<std::string> junction_every_other_tile = {
    "........................",
    "########################",
    "#.#.#.#.#.#.#.#.#.#.#.#.",
};

// Row 1 with junctions at x 1 to 4, crossing roads above and below.
const std::vector<std::string> junction_row = {
    ".####...",
    "########",
    ".####...",
};

// A stop of three tiles at the end of a road.
const std::vector<std::string> crowded_stop = {"##AAA."};

// A south side road meets row 1 at (3, 1), on the near side of eastbound traffic.
const std::vector<std::string> near_side_junction = {
    ".......",
    "#######",
    "...#...",
};

class road_entry_test : public city_car_world {
protected:
    void TearDown() override {
        // The tile holds bare pointers to the fillers while the vector owns them, so they leave
        // the tile before they are destroyed and before the world is torn down. With no fillers
        // the loop does not run and the null ground pointer is not used.
        for (auto& o : fillers) ground_of_fillers->obj_remove(o.get());
        fillers.clear();
        city_car_world::TearDown();
    }

    road_vehicle_t* front(convoihandle_t c) { return static_cast<road_vehicle_t*>(c->get_vehikel(0)); }

    // A one-vehicle road convoy on the map, its front on path[at] heading to path[at + 1].
    convoihandle_t place(const std::vector<koord>& path, uint16 at, sint32 speed = 0,
                         convoi_t::states state = convoi_t::DRIVING) {
        // The route is filled before the journey starts, because initialise_journey sets the
        // front's position and next tile by route index. The tile entered below is read from that
        // new position, not from path[0], where the convoy was created.
        convoihandle_t c = road_convoy(pos(path[0].x, path[0].y));
        for (koord k : path) c->access_route()->append(pos(k.x, k.y));
        road_vehicle_t* v = front(c);
        v->initialise_journey(at, true);
        // Entering the tile by hand is what lets the entry checks of other convoys find this one.
        // The path needs a point after at, since the front must have a tile to head for.
        v->clear_flag(obj_t::not_on_map);
        v->enter_tile(ground(v->get_pos().x, v->get_pos().y));
        c->set_state(state);
        c->set_akt_speed(speed);
        c->set_speed_limit(1280);
        c->calc_speedbonus_kmh();
        return c;
    }
    // A convoy standing on k that waits for the way ahead (facing the path's direction).
    convoihandle_t stuck(const std::vector<koord>& path, uint16 at = 0) {
        // Speed 0 together with the waiting state makes a convoy count as stuck. One with speed 0
        // in the LOADING state is treated differently: the scenarios expect it to be overtaken.
        return place(path, at, 0, convoi_t::WAITING_FOR_CLEARANCE);
    }
    // A city car on (x, y) driving to (nx, ny) at speed (0: it stands).
    test_car_t* city_car(sint16 x, sint16 y, sint16 nx, sint16 ny, uint16 speed) {
        test_car_t* c = car_at(x, y, nx, ny);
        c->current_speed = speed;
        return c;
    }
    // Fills k with plain objects until it holds count objects.
    void fill(koord k, uint8 count) {
        // Just one ground is remembered for the removal, so the fillers of one tile must be gone
        // before another tile is filled.
        ground_of_fillers = ground(k.x, k.y);
        // The count includes what already lies on the tile, such as the road and vehicles, so
        // fewer than count fillers are added.
        while (ground_of_fillers->get_top() < count) {
            fillers.push_back(std::make_unique<test_obj_t>(obj_t::groundobj));
            ground_of_fillers->obj_add(fillers.back().get());
        }
    }

    std::vector<std::unique_ptr<test_obj_t>> fillers;
    grund_t* ground_of_fillers = nullptr;
    train_at_crossing_t train;
};

// Lies outside the values a row can expect: result is 0 or 1, and -1 already has a meaning for
// restart.
constexpr int any = -2;

// Each row is a full run: lay the map, place our convoy, let setup add the others, ask
// can_enter_tile for path[at + 1] and compare what the convoy holds afterwards. Neighbouring rows
// often differ in one condition, so that this condition alone explains the different outcome.
TEST_F(road_entry_test, scenarios) {
    using L = std::vector<std::string>;
    using setup_t = std::function<void(convoihandle_t)>;
    const auto none = [](convoihandle_t) {};
    struct row_t {
        const char* what;
        const L* layout;
        std::vector<koord> path; // our convoy's route
        uint16 at;               // the route index its front stands on
        sint32 speed;
        setup_t setup;  // movers, signs, settings
        int checks;     // entry checks in a row; the columns are those of the last
        int result;     // 1 enters, 0 refused, any
        sint32 restart; // -1 keeps the speed
        sint8 lane;     // next_lane
        sint8 tiles;    // tiles_overtaking afterwards
        bool waits;     // the convoy's state became WAITING_FOR_CLEARANCE
    };
    const koord east_end(6, 3);
    // A speed to follow at is three quarters of the current one: 640 * 3 / 4 = 480. A restart of 0
    // is a full stop. The waits column is separate from a refusal: a closed crossing stops the
    // convoy without changing its state, while a stuck convoy ahead makes it wait for clearance.
    const row_t rows[] = {
        {"red light", &road_layouts::traffic_light, line({0, 3}, east_end), 2, 640, none, 1, 0, 16, 0, 0, false},
        {"green light", &road_layouts::traffic_light, line({0, 3}, east_end), 2, 640,
         [&](convoihandle_t) { light({3, 3}, ribi_t::eastwest); }, 1, 1, -1, 0, 0, false},
        {"a light on the route's last point is not looked at", &road_layouts::traffic_light, line({0, 3}, {3, 3}),
         2, 640, none, 1, 1, -1, 0, 0, false},
        {"an open level crossing is entered", &road_layouts::rail_crossing, line({0, 1}, {6, 1}), 2, 640, none, 1,
         1, -1, 0, 0, false},
        {"a closed level crossing stops the convoy", &road_layouts::rail_crossing, line({0, 1}, {6, 1}), 2, 640,
         [&](convoihandle_t) {
             // The train asks first, so the crossing is already closed when our convoy, one tile
             // west of it, makes its check. A failed assertion here leaves the lambda only, and
             // the row still runs on.
             ASSERT_TRUE(crossing_at({3, 1})->get_logic()->request_crossing(&train));
         },
         1, 0, 0, 0, 0, false},
        {"a convoy on a level crossing leaves it whatever waits ahead", &road_layouts::rail_crossing,
         line({0, 1}, {6, 1}), 3, 640, [&](convoihandle_t) { stuck(line({4, 1}, {6, 1})); },
         1, 1, -1, 0, 0, false},
        {"a stuck convoy ahead: wait", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { stuck(line({4, 0}, {7, 0})); }, 1, 0, 0, 0, 0, true},
        {"a driving convoy ahead: follow at three quarters", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { place(line({4, 0}, {7, 0}), 0, 300); }, 1, 0, 480, 0, 0,
         false},
        {"behind one that is overtaking itself: enter", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { place(line({4, 0}, {7, 0}), 0, 300)->set_tiles_overtaking(3); },
         1, 1, -1, 0, 0, false},
        {"a loading bus ahead on a two-way road is passed", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { place(line({4, 0}, {7, 0}), 0, 0, convoi_t::LOADING); }, 1,
         1, -1, 0, 2, false},
        {"oncoming traffic ends an overtaking at once", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t c) {
             // Our convoy stands on (3, 0) in the passing lane. The other one drives west from (5,
             // 0), index 2 of its route, so both head for (4, 0). The row looks at the overtaking
             // count falling from 3 to 0 and leaves the result and restart speed open.
             c->set_tiles_overtaking(3);
             place(line({7, 0}, {2, 0}), 2, 640);
         },
         1, any, any, 0, 0, false},
        {"an overtaking without oncoming traffic goes on", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t c) { c->set_tiles_overtaking(3); }, 1, 1, -1, 0, 3, false},
        {"junctions are looked through: a stuck convoy 3 tiles beyond the next", &junction_row,
         line({0, 1}, {7, 1}), 0, 640, [&](convoihandle_t) { stuck(line({4, 1}, {7, 1})); }, 1,
         0, 0, 0, 0, true},
        {"junctions are looked through: but not 4 tiles beyond", &junction_row, line({0, 1}, {7, 1}), 0, 640,
         [&](convoihandle_t) {
             // The next tile is (1, 1), so (5, 1) lies four tiles beyond it. The second convoy
             // keeps the first from moving on, so our convoy can enter because of the distance and
             // not because the one in front would clear the way.
             stuck(line({5, 1}, {7, 1}));
             stuck(line({6, 1}, {7, 1}));
         },
         1, 1, -1, 0, 0, false},
        {"a convoy in front beyond the junction that will move on", &road_layouts::x_junction, line({0, 3}, {6, 3}),
         2, 640, [&](convoihandle_t) { stuck(line({4, 3}, {6, 3})); }, 1, 1, -1, 0, 0, false},
        {"a convoy in front beyond the junction that cannot move on", &road_layouts::x_junction,
         line({0, 3}, {6, 3}), 2, 640,
         [&](convoihandle_t) {
             // The convoy on (4, 3) is blocked by the one on (5, 3), so it would not make room and
             // ours would be left standing on the junction at (3, 3). In the row before, the same
             // convoy has a free road ahead and ours may enter.
             stuck(line({4, 3}, {6, 3}));
             stuck(line({5, 3}, {6, 3}));
         },
         1, 0, 0, 0, 0, true},
        {"eight levels of convoys in front are asked", &junction_every_other_tile, line({1, 1}, {23, 1}), 0, 640,
         [&](convoihandle_t) {
             // The convoys stand on the odd tiles 3, 5, ... 17, each with a junction before the
             // next one. The question is passed along the chain until the eighth, on 17, finds a
             // free road and the answer comes back as yes.
             for (sint16 k = 1; k <= 8; k++) stuck(line({(sint16)(2 * k + 1), 1}, {23, 1}));
         },
         1, 1, -1, 0, 0, false},
        {"a ninth is one level too deep", &junction_every_other_tile, line({1, 1}, {23, 1}), 0, 640,
         [&](convoihandle_t) {
             // The ninth convoy, on 19, has a free road too, but the asking ends before its answer
             // counts. A chain that is too deep is taken as one that cannot move, so our convoy is
             // refused.
             for (sint16 k = 1; k <= 9; k++) stuck(line({(sint16)(2 * k + 1), 1}, {23, 1}));
         },
         1, 0, 0, 0, 0, true},
        {"from a side road onto the far lane of a one-way road", &road_layouts::one_way_junction,
         line({5, 0}, {5, 1}) + line({6, 1}, {9, 1}), 0, 640, none, 1, 1, -1, 1, 0, false},
        {"stop rule: a fast convoy going straight stops once", &near_side_junction, line({0, 1}, {6, 1}), 2, 640,
         [&](convoihandle_t) {
             world->get_settings().set_stop_at_intersection_without_traffic_light(true);
             // Five convoys booked in the southern direction make the side road the busier one at
             // (3, 1), so eastbound traffic has to stop. The row that books them eastward has no
             // stop.
             road_at(3, 1)->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::south);
         },
         1, 0, 0, 0, 0, false},
        {"stop rule: and enters at its next check", &near_side_junction, line({0, 1}, {6, 1}), 2, 640,
         [&](convoihandle_t) {
             world->get_settings().set_stop_at_intersection_without_traffic_light(true);
             // With two checks, the first is refused as in the row before and the second lets the
             // same convoy in. The stop is therefore remembered between checks, or the convoy
             // would stand there for good.
             road_at(3, 1)->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::south);
         },
         2, 1, -1, 0, 0, false},
        {"stop rule: not at 64 units", &near_side_junction, line({0, 1}, {6, 1}), 2, 64,
         [&](convoihandle_t) {
             // Same traffic and route as the row that stops at 640, so the low speed alone makes
             // the difference.
             world->get_settings().set_stop_at_intersection_without_traffic_light(true);
             road_at(3, 1)->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::south);
         },
         1, 1, -1, 0, 0, false},
        {"stop rule: not on the busier road", &near_side_junction, line({0, 1}, {6, 1}), 2, 640,
         [&](convoihandle_t) {
             world->get_settings().set_stop_at_intersection_without_traffic_light(true);
             road_at(3, 1)->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::east);
         },
         1, 1, -1, 0, 0, false},
        {"stop rule: not turning to the near side", &near_side_junction, line({0, 1}, {3, 1}) + line({3, 2}, {3, 2}),
         2, 640,
         [&](convoihandle_t) {
             // The route turns south at (3, 1) into the side road instead of crossing it, and the
             // stop is not asked for although the side road is busier.
             world->get_settings().set_stop_at_intersection_without_traffic_light(true);
             road_at(3, 1)->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::south);
         },
         1, 1, -1, 0, 0, false},
        {"a one-way road: a slower convoy ahead is passed", &road_layouts::one_way, line({2, 0}, {7, 0}), 0, 1000,
         [&](convoihandle_t) { place(line({3, 0}, {7, 0}), 0, 300); }, 1, 1, -1, 0, 1, false},
        {"a one-way road: give way to a convoy asking to cross", &road_layouts::one_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) {
             convoihandle_t o = place(line({4, 0}, {7, 0}), 0, 640);
             // The other convoy is one tile ahead at our own speed, on the passing lane. The
             // crossing request on the next line is what makes ours wait: the following row leaves
             // it out and our convoy enters.
             o->set_tiles_overtaking(3);
             o->set_next_cross_lane(true);
         },
         1, 0, 0, 0, 0, true},
        {"a one-way road: the convoy beside that does not ask is no obstacle", &road_layouts::one_way,
         line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { place(line({4, 0}, {7, 0}), 0, 640)->set_tiles_overtaking(3); },
         1, 1, -1, 0, 0, false},
        {"a one-way road: a lane sign's choice takes the free passing lane", &road_layouts::one_way_junction,
         line({0, 1}, {5, 1}) + line({5, 0}, {5, 0}), 1, 640,
         [&](convoihandle_t c) { ASSERT_TRUE(c->calc_lane_affinity(1)); }, 1, 1, -1, 0, 3, false},
        {"a choose sign before a crowded stop: a driving convoy waits its turn", &crowded_stop, line({0, 0}, {4, 0}),
         0, 640,
         [&](convoihandle_t) {
             choose_sign({1, 0}, ribi_t::east);
             // The end of our route, (4, 0), is taken by another convoy, while other tiles of the
             // stop are free. A driving convoy does not search for one of them at once: it is
             // refused with its speed kept and its state unchanged.
             ASSERT_TRUE(stops['A']->reserve_position(ground(4, 0), road_convoy(pos(4, 0))));
         },
         1, 0, -1, 0, 0, false},
        {"a choose sign before a stop with room: enter", &crowded_stop, line({0, 0}, {4, 0}), 0, 640,
         [&](convoihandle_t) { choose_sign({1, 0}, ribi_t::east); }, 1, 1, -1, 0, 0, false},
        {"a standing city car ahead: wait", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t) { city_car(4, 0, 5, 0, 0); }, 1, 0, 0, 0, 0, true},
        {"an oncoming city car ends an overtaking", &road_layouts::two_way, line({2, 0}, {7, 0}), 1, 640,
         [&](convoihandle_t c) {
             c->set_tiles_overtaking(3);
             // The car on (4, 0) heads for (3, 0), where our convoy stands, so the two meet
             // head-on.
             city_car(4, 0, 3, 0, 640);
         },
         1, any, any, 0, 0, false},
        {"a one-way road: a slower city car ahead is passed", &road_layouts::one_way, line({2, 0}, {7, 0}), 0, 1000,
         [&](convoihandle_t) { city_car(3, 0, 4, 0, 300); }, 1, 1, -1, 0, 2, false},
        {"a one-way road: give way to a city car asking to cross", &road_layouts::one_way, line({2, 0}, {7, 0}), 1,
         640,
         [&](convoihandle_t) {
             test_car_t* car = city_car(4, 0, 5, 0, 640);
             car->set_tiles_overtaking(3);
             car->set_next_cross_lane(true);
         },
         1, 0, 0, 0, 0, true},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        lay(*r.layout);
        convoihandle_t c = place(r.path, r.at, r.speed);
        // Setup comes after our convoy is placed because some rows change that convoy, for
        // instance to set it overtaking.
        r.setup(c);
        road_vehicle_t* v = front(c);
        bool result = false;
        sint32 restart = -1;
        for (int k = 0; k < r.checks; k++) {
            // Reset before each check, so that -1 afterwards means the last check did not set a
            // speed. A value left from an earlier check would hide that.
            restart = -1;
            result = v->can_enter_tile(world->lookup(v->pos_next), restart, 0);
        }
        if (r.result != any) {
            EXPECT_EQ(result, r.result == 1);
        }
        if (r.restart != any) {
            EXPECT_EQ(restart, r.restart);
        }
        EXPECT_EQ(v->next_lane, r.lane);
        EXPECT_EQ(c->get_tiles_overtaking(), r.tiles);
        EXPECT_EQ(c->get_state() == convoi_t::WAITING_FOR_CLEARANCE, r.waits);
        // Holds for each refused row: lanes kept by a convoy that does not drive on would block
        // the others at a junction.
        if (!result) {
            EXPECT_TRUE(v->get_reserving_tiles().empty()) << "a refused convoy holds no lanes";
        }
        // The stop rule is a setting of the world, not of a convoy, so a row that switches it on
        // must not pass it to the next one.
        world->get_settings().set_stop_at_intersection_without_traffic_light(false);
    }
}

TEST_F(road_entry_test, a_tile_of_more_than_250_objects_is_refused) {
    // The limit is tested on both sides: 250 objects still let the convoy in, 251 do not. In both
    // cases restart stays at -1, so this refusal asks for no new speed.
    for (uint8 count : {250, 251}) {
        lay(road_layouts::two_way);
        convoihandle_t c = place(line({2, 0}, {7, 0}), 1, 640);
        fill({4, 0}, count);
        sint32 restart = -1;
        EXPECT_EQ(front(c)->can_enter_tile(ground(4, 0), restart, 0), count == 250) << (int)count;
        EXPECT_EQ(restart, -1);
        // The fillers leave the ground they were added to before the next round lays the map again
        // and sets ground_of_fillers anew.
        for (auto& o : fillers) ground_of_fillers->obj_remove(o.get());
        fillers.clear();
    }
}

// Both convoys stand on (4, 1) and want the junction at (5, 1) by the same passage. A successful
// check reserves the lanes, a second convoy is refused while they are held, and it gets them once
// the holder gives them up.
TEST_F(road_entry_test, a_one_way_junction_is_reserved_for_the_passage) {
    lay(road_layouts::one_way_junction);
    convoihandle_t c = place(line({2, 1}, {9, 1}), 2, 640);
    convoihandle_t other = place(line({2, 1}, {9, 1}), 2, 640);
    sint32 restart = -1;
    ASSERT_TRUE(front(other)->can_enter_tile(ground(5, 1), restart, 0));
    EXPECT_EQ(front(other)->get_reserving_tiles().get_count(), 1u);
    EXPECT_FALSE(front(c)->can_enter_tile(ground(5, 1), restart, 0)) << "its lanes are taken";
    // The holder is driving, not stuck, so the refused convoy slows to 640 * 3 / 4 = 480 instead
    // of stopping.
    EXPECT_EQ(restart, 480) << "no stuck vehicle there: follow";
    front(other)->unreserve_all_tiles();
    restart = -1;
    EXPECT_TRUE(front(c)->can_enter_tile(ground(5, 1), restart, 0));
    EXPECT_EQ(front(c)->get_reserving_tiles().get_count(), 1u);
}

// A convoy announces itself when it drives onto a level crossing and leaves it when it drives
// off: meanwhile a train asking for the crossing must wait, afterwards it gets it.
TEST_F(road_entry_test, a_convoy_on_a_level_crossing_keeps_it_from_the_train) {
    lay(road_layouts::rail_crossing);
    convoihandle_t c = place(line({0, 1}, {6, 1}), 2, 640);
    road_vehicle_t* v = front(c);
    crossing_logic_t* logic = crossing_at({3, 1})->get_logic();
    ASSERT_NE(logic, nullptr);

    grund_t* next = v->hop_check();
    ASSERT_EQ(next, ground(3, 1));
    v->hop(next);
    // Asking has an effect when it succeeds, so the state is checked as well: the refused request
    // must not have closed the crossing under the convoy.
    EXPECT_FALSE(logic->request_crossing(&train)) << "the convoy is on the crossing";
    EXPECT_NE(logic->get_state(), CROSSING_CLOSED);

    next = v->hop_check();
    ASSERT_EQ(next, ground(4, 1));
    // The convoy has a single vehicle, so this hop from (3, 1) to (4, 1) takes all of it off the
    // crossing.
    v->hop(next);
    EXPECT_TRUE(logic->request_crossing(&train)) << "the convoy has left";
    EXPECT_EQ(logic->get_state(), CROSSING_CLOSED);
    sint32 restart = -1;
    EXPECT_FALSE(front(place(line({0, 1}, {6, 1}), 2, 640))->can_enter_tile(ground(3, 1), restart, 0))
        << "closed for the next convoy";
    // The train never drives over the crossing, so its request has to be taken back by hand.
    logic->release_crossing(&train);
}

} // namespace
