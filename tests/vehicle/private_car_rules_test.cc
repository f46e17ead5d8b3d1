// City cars obey the road rules at the end of each tile: lights, crossings, vehicles ahead,
// junctions that must be clear, crowded tiles, roads closed to them, and the lanes of one-way
// roads. One table of scenarios: layout, movers, the entry check, then speed and lane.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "city_car_kit.h"
#include "test_objects.h"

namespace {

// A road running east through six four-way junctions, (1, 1) to (6, 1).
const std::vector<std::string> junction_row = {
    ".######.",
    "########",
    ".######.",
};

// How an outcome shows on the car: for enters ist_weg_frei() is true. The other two both refuse
// and are told apart by time_to_life, which stays above 0 for a car that waits and is 0 for one
// that is to go.
enum class result_t { enters, waits, vanishes };

class private_car_rules_test : public city_car_world {
protected:
    // Adds plain objects to (x, y) until it holds n.
    void crowd(sint16 x, sint16 y, int n) {
        // get_top() counts what already lies on the tile, the road included, so n is the final
        // number and not the number added. With n = 201 on a tile holding just its road, 200
        // labels are added; a tile with n or more objects is left as it is.
        grund_t* gr = ground(x, y);
        while (gr->get_top() < n) gr->obj_add(new test_obj_t(obj_t::label));
    }
    // A car standing on (x, y), facing (nx, ny).
    test_car_t* standing(sint16 x, sint16 y, sint16 nx, sint16 ny) {
        test_car_t* c = car_at(x, y, nx, ny);
        c->current_speed = 0;
        return c;
    }
};

// Each row runs the same steps: draw the layout, place the movers, put the car on from heading for
// to, write the planned tiles into its ring and ask ist_weg_frei() about to.
TEST_F(private_car_rules_test, scenarios) {
    struct scenario_t {
        const char* what;
        std::vector<std::string> rows;
        koord from, to;
        // The tiles after to, in driving order; to itself is already the car's next tile. They
        // tell the check where the car goes on: from (5, 0) over (5, 1) to (6, 1) is a left turn.
        std::vector<koord> planned;
        // Runs once the layout exists and before the car is placed. A nullptr gives an empty
        // function, which must be tested before the call, since calling it would throw
        // std::bad_function_call.
        std::function<void()> movers;
        result_t result;
        // Expected next_lane, compared only when the car enters: 1 takes the passing lane, -1 goes
        // back to the traffic lane, 0 asks for neither.
        sint8 lane = 0;
        // Of 500 before the check: a car following a slower one drops to three quarters.
        uint16 speed_after = 500;
    };
    // The limits are inclusive: 200 objects on the tile to enter are accepted and 201 make the car
    // wait, while on a tile further ahead 250 are accepted and 251 remove the car. In the junction
    // row the car enters (1, 1) and looks four tiles beyond it, so a car on (5, 1) stops it and
    // one on (6, 1) does not. light() names the directions that have green, so northsouth is red
    // for the eastbound car.
    const std::vector<scenario_t> scenarios = {
        {"a free road", road_layouts::two_way, {3, 0}, {4, 0}, {{5, 0}}, nullptr, result_t::enters},
        {"a red light",
         road_layouts::traffic_light,
         {2, 3},
         {3, 3},
         {{4, 3}},
         [this] { light(koord(3, 3), ribi_t::northsouth); },
         result_t::waits},
        {"a green light",
         road_layouts::traffic_light,
         {2, 3},
         {3, 3},
         {{4, 3}},
         [this] { light(koord(3, 3), ribi_t::eastwest); },
         result_t::enters},
        {"a red light behind the junction tile",
         road_layouts::traffic_light,
         {1, 3},
         {2, 3},
         {{3, 3}, {4, 3}},
         [this] { light(koord(3, 3), ribi_t::northsouth); },
         result_t::enters},
        {"a car standing ahead",
         road_layouts::two_way,
         {3, 0},
         {4, 0},
         {{5, 0}},
         [this] { standing(4, 0, 5, 0); },
         result_t::waits},
        {"a slower car ahead that may not be passed",
         road_layouts::two_way,
         {3, 0},
         {4, 0},
         {{5, 0}},
         [this] { car_at(4, 0, 5, 0)->current_speed = 100; },
         result_t::waits,
         0,
         375},
        {"a car ahead driving the other way",
         road_layouts::two_way,
         {3, 0},
         {4, 0},
         {{5, 0}},
         [this] { car_at(4, 0, 3, 0)->current_speed = 0; },
         result_t::enters},
        {"a road closed to city cars", {"#x#"}, {0, 0}, {1, 0}, {{2, 0}}, nullptr, result_t::vanishes},
        {"a tile of 200 objects",
         road_layouts::two_way,
         {3, 0},
         {4, 0},
         {{5, 0}},
         [this] { crowd(4, 0, 200); },
         result_t::enters},
        {"a tile of 201 objects",
         road_layouts::two_way,
         {3, 0},
         {4, 0},
         {{5, 0}},
         [this] { crowd(4, 0, 201); },
         result_t::waits},
        {"a look-ahead tile of 250 objects",
         junction_row,
         {0, 1},
         {1, 1},
         {{2, 1}, {3, 1}},
         [this] { crowd(2, 1, 250); },
         result_t::enters},
        {"a look-ahead tile of 251 objects",
         junction_row,
         {0, 1},
         {1, 1},
         {{2, 1}, {3, 1}},
         [this] { crowd(2, 1, 251); },
         result_t::vanishes},
        {"a car in the fourth tile through the junctions",
         junction_row,
         {0, 1},
         {1, 1},
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
         [this] { standing(5, 1, 6, 1); },
         result_t::waits},
        {"a car in the fifth tile through the junctions",
         junction_row,
         {0, 1},
         {1, 1},
         {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}},
         [this] { standing(6, 1, 7, 1); },
         result_t::enters},
        {"no look-through on a plain road",
         road_layouts::two_way,
         {2, 0},
         {3, 0},
         {{4, 0}, {5, 0}},
         [this] { standing(5, 0, 6, 0); },
         result_t::enters},
        {"no stop at a junction without lights, even when convoys must",
         road_layouts::x_junction,
         {2, 3},
         {3, 3},
         {{4, 3}},
         [this] { world->get_settings().set_stop_at_intersection_without_traffic_light(true); },
         result_t::enters},
        {"from a side road across the one-way traffic: the passing lane",
         road_layouts::one_way_junction,
         {5, 0},
         {5, 1},
         {{6, 1}},
         nullptr,
         result_t::enters,
         1},
        {"from a side road with the one-way traffic: the traffic lane",
         road_layouts::one_way_junction,
         {7, 2},
         {7, 1},
         {{8, 1}},
         nullptr,
         result_t::enters,
         0},
        {"driving on the left, a turn across the traffic from the south: the passing lane",
         road_layouts::one_way_junction,
         {7, 2},
         {7, 1},
         {{8, 1}},
         [this] { world->get_settings().set_drive_on_left(true); },
         result_t::enters,
         1},
        {"a dead end where a car is turning",
         road_layouts::dead_end,
         {3, 0},
         {4, 0},
         {{3, 0}},
         [this] { standing(4, 0, 3, 0); },
         result_t::waits},
        {"a free dead end", road_layouts::dead_end, {3, 0}, {4, 0}, {{3, 0}}, nullptr, result_t::enters},
        {"off a one-way road onto a two-way road: the traffic lane",
         road_layouts::one_way_junction,
         {7, 1},
         {7, 2},
         {},
         nullptr,
         result_t::enters,
         -1},
    };
    for (const scenario_t& s : scenarios) {
        SCOPED_TRACE(s.what);
        lay(s.rows);
        if (s.movers) s.movers();
        test_car_t* car = car_at(s.from.x, s.from.y, s.to.x, s.to.y);
        std::vector<koord3d> tiles;
        for (koord k : s.planned) tiles.push_back(pos(k.x, k.y));
        // Starts at 1 because the slot at route_index belongs to the tile being entered;
        // idx_in_scope() wraps the sum at the ring's end.
        sint8 k = 1;
        for (const koord3d& t : tiles) car->route[private_car_t::idx_in_scope(car->route_index, k++)] = t;
        const uint16 speed = 500;
        car->current_speed = speed;
        const bool free = car->ist_weg_frei(ground(s.to.x, s.to.y));
        // Read before hop_check() below, which sets the speed of a waiting car to 0. By now a car
        // ahead at 100 has cut the speed to 500 * 3 / 4 = 375, while a standing one has left it at
        // 500.
        EXPECT_EQ(car->current_speed, s.speed_after);
        switch (s.result) {
        case result_t::enters:
            EXPECT_TRUE(free);
            EXPECT_EQ(car->next_lane, s.lane);
            break;
        case result_t::waits:
            EXPECT_FALSE(free);
            EXPECT_GT(car->time_to_life, 0);
            break;
        case result_t::vanishes:
            EXPECT_FALSE(free);
            EXPECT_EQ(car->time_to_life, 0);
            break;
        }
        // The entry check of the driving car stops it when refused.
        const uint8 slot1 = private_car_t::idx_in_scope(car->route_index, 1);
        if (s.planned.empty()) car->route[slot1] = koord3d::invalid;
        if (s.result == result_t::waits) {
            car->time_to_life = 1000;
            // A nullptr means there is no tile to hop onto. Unlike the direct call above,
            // hop_check() also brings the car to a stop, from 500 or 375 down to 0.
            EXPECT_EQ(car->hop_check(), nullptr);
            EXPECT_EQ(car->current_speed, 0);
            EXPECT_TRUE(car->get_reserving_tiles().empty()) << "a waiting car holds no lanes";
        }
    }
}

TEST_F(private_car_rules_test, a_red_light_turns_the_waiting_car_to_face_it) {
    lay(road_layouts::traffic_light);
    // Green for east and west is red for this car: the side it comes from counts, not the eastern
    // exit it is going to take.
    light(koord(3, 3), ribi_t::eastwest);
    // Coming down the northern road and turning east at the light.
    test_car_t* car = car_at(3, 2, 3, 3);
    // The diagonal of a car already swinging from south to east. Refused at the light, it has to
    // be turned back to plain south.
    car->direction = ribi_t::southeast;
    plan(car, {pos(4, 3)});
    EXPECT_FALSE(car->ist_weg_frei(ground(3, 3)));
    EXPECT_EQ(car->direction, ribi_t::south);
    // The image is checked as well, since a new direction alone would leave the car drawn in its
    // turn.
    EXPECT_EQ(car->get_image(), car_type->get_image_id(ribi_t::get_dir(ribi_t::south)));
}

TEST_F(private_car_rules_test, level_crossings_hold_cars_while_closed_and_reserve_nothing) {
    lay(road_layouts::rail_crossing);
    free_vehicle_t train(pos(3, 0), desc({.wt = track_wt}), owner);
    // The train is never added to a tile and acts through calls to the crossing logic alone, so it
    // is marked as being off the map.
    train.set_flag(obj_t::not_on_map);
    crossing_logic_t* logic = crossing_at(koord(3, 1))->get_logic();
    ASSERT_NE(logic, nullptr);
    test_car_t* car = car_at(2, 1, 3, 1);
    plan(car, {pos(4, 1)});
    // The request must be granted before the train is added. From then on the crossing is closed
    // to cars until release_crossing().
    ASSERT_TRUE(logic->request_crossing(&train));
    logic->add_to_crossing(&train);
    EXPECT_FALSE(car->ist_weg_frei(ground(3, 1))) << "closed for the train";
    logic->release_crossing(&train);
    EXPECT_TRUE(car->ist_weg_frei(ground(3, 1)));
    EXPECT_TRUE(car->get_reserving_tiles().empty());

    // On the crossing the car keeps it open for itself until it leaves.
    grund_t* next = car->hop_check();
    // hop_check() names the next tile and hop() makes the move, so they are called in pairs. With
    // the car on (3, 1) the train's request is refused; the hop to (4, 1) opens the crossing again
    // without the test releasing anything itself.
    ASSERT_EQ(next, ground(3, 1));
    car->hop(next);
    EXPECT_FALSE(logic->request_crossing(&train)) << "a car is on the crossing";
    ASSERT_EQ(car->hop_check(), ground(4, 1));
    car->hop(ground(4, 1));
    EXPECT_TRUE(logic->request_crossing(&train));
}

TEST_F(private_car_rules_test, one_way_junctions_are_reserved_and_released) {
    lay(road_layouts::one_way_junction);
    test_car_t* car = car_at(4, 1, 5, 1);
    // The planned tiles give the way through the junction: in from (4, 1), out to (6, 1).
    plan(car, {pos(6, 1), pos(7, 1)});
    // A second car on the same tile for the same passage.
    test_car_t* other = car_at(4, 1, 5, 1);
    plan(other, {pos(6, 1), pos(7, 1)});
    ASSERT_TRUE(car->ist_weg_frei(ground(5, 1)));
    // A granted entry has a lasting effect: the car holds one tile although it has not moved yet.
    // The same passage is therefore refused to the other car until unreserve_all_tiles() gives the
    // tile back.
    EXPECT_EQ(car->get_reserving_tiles().get_count(), 1u);
    EXPECT_FALSE(other->ist_weg_frei(ground(5, 1))) << "the junction's lane is held by the first car";
    car->unreserve_all_tiles();
    EXPECT_TRUE(car->get_reserving_tiles().empty());
    EXPECT_TRUE(other->ist_weg_frei(ground(5, 1)));
}

// A road dropping all its reservations (when it is removed or rebuilt) makes each city car
// holding one release every tile it holds, so none keeps a stale tile in its list.
TEST_F(private_car_rules_test, a_road_releasing_all_reservations_frees_every_tile_of_its_cars) {
    lay(road_layouts::one_way_junction);
    test_car_t* car = car_at(4, 1, 5, 1);
    plan(car, {pos(6, 1), pos(7, 1)});
    ASSERT_TRUE(car->ist_weg_frei(ground(5, 1)));
    // This reservation is made directly on the road, so the tile must be added to the car's list
    // by hand too. The list is what leads the car to the tiles it has to release, and (2, 1) lies
    // behind it, off its path.
    ASSERT_TRUE(road_at(2, 1)->reserve(car, false, pos(1, 1), pos(3, 1)));
    car->reserving_tiles.append(pos(2, 1));

    // Called on (5, 1) alone. That road reaches the car through the car's reservation there, and
    // the car then gives back its whole list, which is how (2, 1) becomes free as well.
    road_at(5, 1)->unreserve_all();
    EXPECT_TRUE(car->get_reserving_tiles().empty());
    // A road tile is reserved in four quarters with a holder each, so all four have to be empty on
    // both tiles.
    for (int q = 0; q < 4; q++) {
        EXPECT_EQ(road_at(2, 1)->get_reserved_by(q), nullptr) << "quarter " << q << " of the other road";
        EXPECT_EQ(road_at(5, 1)->get_reserved_by(q), nullptr) << "quarter " << q;
    }

    // The typed search of a ground finds the car, and nothing where no car is.
    EXPECT_EQ(ground(4, 1)->find<private_car_t>(), car);
    // The car had reserved (2, 1) but never stood on it; a reservation puts no object on the tile.
    EXPECT_EQ(ground(2, 1)->find<private_car_t>(), nullptr);
}

} // namespace
