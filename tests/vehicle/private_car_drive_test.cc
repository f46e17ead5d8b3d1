// City cars drive: the planned tiles ahead, turning back at dead ends, waiting and retrying,
// replanning when jammed, the traffic-jam news, the speed, and the weighted choice of roads.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "city_car_kit.h"
#include "dataobj/environment.h"
#include "jormesg.h"
#include "test_objects.h"

namespace {

// The body is empty because the helpers come from the base class. GoogleTest builds a new fixture
// object for each test, so no test may count on a car or road laid by another.
class private_car_drive_test : public city_car_world {};

// A move takes two calls in a fixed order: hop_check() plans the tile after the next one, here
// back to (3,0), and hop() then enters the next tile and makes that planned tile the new pos_next.
TEST_F(private_car_drive_test, a_dead_end_turns_the_car_back_at_once) {
    lay(road_layouts::dead_end);
    test_car_t* car = car_at(3, 0, 4, 0);
    grund_t* next = car->hop_check();
    ASSERT_EQ(next, ground(4, 0));
    EXPECT_EQ(car->route[car->idx_in_scope(car->route_index, 1)], pos(3, 0)) << "the tile it came from";
    car->hop(next);
    EXPECT_EQ(car->get_pos(), pos(4, 0));
    EXPECT_EQ(car->pos_next, pos(3, 0));
    EXPECT_EQ(car->direction, ribi_t::west);
    EXPECT_EQ(car->steps_next, 0) << "the end tile is left again at once";
    EXPECT_EQ(car->get_pos_prev(), pos(3, 0));

    // Back on the road the plan goes on westwards.
    ASSERT_EQ(car->hop_check(), ground(3, 0));
    // Entry 1 lies one tile beyond pos_next. The car stands on (4,0) with (3,0) as its next tile,
    // so the plan has to hold (2,0) here, which shows that route_index moved on with the hop.
    EXPECT_EQ(car->route[car->idx_in_scope(car->route_index, 1)], pos(2, 0));
}

TEST_F(private_car_drive_test, a_turn_is_driven_on_the_diagonal_of_the_bend_tile) {
    lay(road_layouts::t_junction);
    test_car_t* car = car_at(2, 1, 3, 1);
    // Fixing the tile after the junction by hand keeps the random choice of roads out of the test.
    // From (3,1) the tile (3,0) lies north, so a car coming in eastwards turns on the northeast
    // diagonal.
    plan(car, {pos(3, 0)});
    ASSERT_EQ(car->hop_check(), ground(3, 1));
    car->hop(ground(3, 1));
    EXPECT_EQ(car->direction, ribi_t::northeast);
    // steps_next is the index of the last step, counted from 0, hence one less than the number of
    // steps on the diagonal.
    EXPECT_EQ(car->steps_next, vehicle_base_t::get_diagonal_vehicle_steps_per_tile() - 1);
    EXPECT_EQ(car->pos_next, pos(3, 0));
    EXPECT_EQ(road_at(3, 1)->get_directional_statistics(0, weg_t::WAY_STAT_CONVOIS, 1), 1)
        << "the pass is booked on the east-west axis it came by";
}

TEST_F(private_car_drive_test, a_waiting_car_retries_once_each_1024_ms) {
    lay(road_layouts::traffic_light);
    test_car_t* car = car_at(2, 3, 3, 3);
    car->current_speed = 0;
    // The waiting time adds up over the rows to 1023, 1024, 2047, 2048 and 5048 ms, and a check is
    // made when a step passes a multiple of 1024. The last step passes both 3072 and 4096 and
    // still makes just one check, so a long frame does not catch up on missed retries.
    struct step_t {
        uint32 dt;
        int checks;
    } steps[] = {{1023, 0}, {1, 1}, {1023, 1}, {1, 2}, {3000, 3}};
    for (const step_t& s : steps) {
        EXPECT_EQ(car->sync_step(s.dt), SYNC_OK);
        EXPECT_EQ(car->hop_checks, s.checks) << "after " << car->ms_traffic_jam << " ms";
        EXPECT_EQ(car->current_speed, 0) << "red for eastbound cars";
    }
    light(koord(3, 3), ribi_t::eastwest);
    // A step of 1024 ms passes a multiple of 1024 whatever the sum was before, here from 5048 to
    // 6072, so exactly one retry falls into it. It finds the light green, and the car starts off
    // with its waiting time cleared.
    car->sync_step(1024);
    EXPECT_EQ(car->hop_checks, 4);
    EXPECT_EQ(car->current_speed, private_car_t::START_SPEED);
    EXPECT_EQ(car->ms_traffic_jam, 0u);
}

TEST_F(private_car_drive_test, a_jammed_car_replans_in_alternate_seconds_at_junctions_only) {
    // Dividing the jam time by 1024 and dropping the rest gives the second that counts: replanning
    // is due when it is even and not 0. So 2048 and 3071 both give 2 and replan, 3072 and 4095
    // give 3 and do not, and 1023 gives 0. The straight road has no other way to offer and stays
    // false throughout.
    struct case_t {
        uint32 jam;
        bool at_junction, straight;
    } cases[] = {{0, false, false},    {1023, false, false}, {2047, false, false}, {2048, true, false},
                 {3071, true, false},  {3072, false, false}, {4095, false, false}, {4096, true, false},
                 {5120, false, false}, {6144, true, false}};
    lay(road_layouts::t_junction);
    test_car_t* at_t = car_at(2, 1, 3, 1);
    // Both cars get an open road as their planned tile, because a plan onto a closed road asks for
    // rerouting by itself and would hide the effect of the jam time.
    at_t->route[at_t->idx_in_scope(at_t->route_index, 1)] = pos(4, 1);
    test_car_t* on_straight = car_at(0, 1, 1, 1);
    on_straight->route[on_straight->idx_in_scope(on_straight->route_index, 1)] = pos(2, 1);
    for (const case_t& c : cases) {
        at_t->ms_traffic_jam = on_straight->ms_traffic_jam = c.jam;
        EXPECT_EQ(at_t->is_rerouting_needed(), c.at_junction) << c.jam << " ms at the junction";
        EXPECT_EQ(on_straight->is_rerouting_needed(), c.straight) << c.jam << " ms on the straight";
    }
}

TEST_F(private_car_drive_test, the_jam_news_comes_once_per_jam) {
    lay(road_layouts::traffic_light);
    world->set_ticks_per_world_month_shift(13);
    // Read after the month length is set, since the waiting loops below are measured in this
    // value.
    const uint32 month = world->ticks_per_world_month();
    test_car_t* car = car_at(2, 3, 3, 3);
    car->current_speed = 0;
    auto jam_news = [&] {
        int n = 0;
        for (const message_t::node* m : world->get_message()->get_list())
            if (m->get_type_shed() == message_t::traffic_jams && strstr(m->msg, "traffic jam")) n++;
        return n;
    };
    // The loop ends with less than a month of waiting: its last step starts before month - 1024
    // and adds only 512 ms.
    for (uint32 t = 0; t < month - 1024; t += 512) car->sync_step(512);
    EXPECT_EQ(jam_news(), 0) << "not before a month of waiting";
    // Three more months of the same jam pass, so the count of 1 checks both that the news comes
    // and that it is not repeated.
    for (uint32 t = 0; t < 3 * month; t += 512) car->sync_step(512);
    EXPECT_EQ(jam_news(), 1);
    const message_t::node& m = world->get_message()->get_message(0);
    // The news points at the tile where the car stands, not at the light on (3,3) it is waiting
    // for.
    EXPECT_EQ(m.pos, koord(2, 3));

    // Driving on ends the jam; the next long wait is news again.
    light(koord(3, 3), ribi_t::eastwest);
    car->sync_step(1024);
    ASSERT_GT(car->current_speed, 0);
    light(koord(3, 3), ribi_t::northsouth);
    // Stopping the car by hand starts a second jam, whose waiting time counts from zero again
    // because driving off cleared it.
    car->current_speed = 0;
    // The news list itself drops a repeat from the same place within two months.
    world->get_message()->clear();
    // Steps of 300 ms do not land on the multiples of 1024 as steps of 512 do, so the news must
    // not depend on the waiting time hitting an exact value.
    for (uint32 t = 0; t < 2 * month; t += 300) car->sync_step(300);
    EXPECT_EQ(jam_news(), 1);
}

TEST_F(private_car_drive_test, roads_closed_to_city_cars_are_never_chosen_and_force_a_new_plan) {
    lay({"...x...", "#######"});
    test_car_t* car = car_at(2, 1, 3, 1);
    const uint8 slot = car->idx_in_scope(car->route_index, 1);
    // The choice is random, so a single draw could miss the closed northern road by luck; fifty
    // draws make that very unlikely.
    for (int i = 0; i < 50; i++) EXPECT_EQ(car->find_destination(slot), pos(4, 1));

    // Puts the closed tile into a plan already made. The car has not waited at all, so the request
    // for a new plan can come only from the road. The next tile (3,1) is still good, and
    // hop_check() returns it while replacing the entry behind it.
    car->route[slot] = pos(3, 0);
    EXPECT_TRUE(car->is_rerouting_needed());
    ASSERT_EQ(car->hop_check(), ground(3, 1));
    EXPECT_EQ(car->route[slot], pos(4, 1)) << "replanned";
}

// From (3, 2) the car may go on east or turn north, both roads leading on.
const std::vector<std::string> fork = {"...#...", "...#...", "#######"};

TEST_F(private_car_drive_test, routing_weights_below_one_count_as_one) {
    lay(fork);
    // With weights of 0 or less nothing would be left to draw from, and with the largest ones a
    // sum that wraps could shut out a road. In each case both (3,1) and (4,2) must turn up within
    // 200 draws.
    struct case_t {
        const char* what;
        uint16 crowded, vacant;
        sint16 speed;
    } cases[] = {
        {"a negative speed weight", 20, 100, -5},
        {"every weight 0", 0, 0, 0},
        {"the largest weights", 65535, 65535, 32767},
    };
    test_car_t* car = car_at(2, 2, 3, 2);
    const uint8 slot = car->idx_in_scope(car->route_index, 1);
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        settings_t& s = world->get_settings();
        s.set_citycar_route_weight_crowded(c.crowded);
        s.set_citycar_route_weight_vacant(c.vacant);
        s.set_citycar_route_weight_speed(c.speed);
        std::set<std::pair<int, int>> seen;
        for (int i = 0; i < 200; i++) {
            const koord3d k = car->find_destination(slot);
            seen.insert({k.x, k.y});
        }
        EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{3, 1}, {4, 2}})) << "both ways drawn";
    }
}

TEST_F(private_car_drive_test, busy_roads_and_dead_ends_are_drawn_less_often) {
    // The bounds are for 1200 draws. Equal weights give about 600 for the north, 20 against 100
    // gives a sixth or about 200, and 1 against 100 gives about 12. The margins are several
    // standard deviations wide, so chance hardly ever fails the test.
    struct case_t {
        const char* what;
        std::vector<std::string> rows;
        bool stuck_car;
        int low, high;
    } cases[] = {
        {"two free roads", fork, false, 500, 700},
        // A car stuck on the northern road makes it crowded: weight 20 against 100.
        {"a stuck car", fork, true, 100, 300},
        // A side road leading nowhere further weighs 1.
        {"a dead end", {"...#...", "#######", "......."}, false, 0, 40},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        lay(c.rows);
        // Finds the row of the through road: the fork has it in row 2, the dead-end layout in row
        // 1. The side road under test then starts at y - 1 in both.
        const sint16 y = c.rows[1][0] == '#' ? 1 : 2;
        test_car_t* car = car_at(2, y, 3, y);
        if (c.stuck_car) car_at(3, (sint16)(y - 1), 3, y)->current_speed = 0;
        const uint8 slot = car->idx_in_scope(car->route_index, 1);
        int north = 0;
        for (int i = 0; i < 1200; i++) north += car->find_destination(slot) == pos(3, (sint16)(y - 1));
        EXPECT_GE(north, c.low);
        EXPECT_LE(north, c.high);
    }
}

TEST_F(private_car_drive_test, speed_grows_with_time_up_to_the_type_and_the_road) {
    lay({"##5##"});
    test_car_t* car = car_at(1, 0, 2, 0);
    const uint16 top = car->get_desc()->get_topspeed();
    // Converts km/h to the units of current_speed: 50 km/h becomes 640, and the 10 km/h set below
    // becomes 128.
    const uint16 limit50 = 50 * 64 / 5;
    road_at(3, 0)->set_max_speed(10);
    ASSERT_GT(top, limit50);
    // Yielding lowers the permitted speed by 192 instead of braking by that amount, so a car
    // already 400 below the top keeps its speed. On the 10 km/h road 128 - 192 would fall below
    // zero and wrap in an unsigned value, hence the floor of 1. A dt of 0 keeps acceleration out
    // of these rows.
    struct case_t {
        const char* what;
        sint16 x;
        uint16 from;
        uint32 dt;
        sint8 yielding;
        uint16 expect;
    } cases[] = {
        {"accelerates by dt * top / 4096", 1, 48, 100, -1, (uint16)(48 + 100 * top / 4096)},
        {"capped by the type", 1, 48, 100000, -1, top},
        {"capped by the road", 2, 48, 100000, -1, limit50},
        {"yielding near the top slows by 192", 1, top, 0, 3, (uint16)(top - 192)},
        {"yielding well below the top does not", 1, (uint16)(top - 400), 0, 3, (uint16)(top - 400)},
        {"yielding on a 10 km/h road crawls instead of wrapping", 3, 100, 0, 3, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        car->current_speed = c.from;
        car->yielding_quit_index = c.yielding;
        // The limit is taken from the ground passed in, so one car can be tested against several
        // roads without being moved.
        car->calc_current_speed(ground(c.x, 0), c.dt);
        EXPECT_EQ(car->current_speed, c.expect);
    }
}

// The frame step keeps the road's limit of the tile the car is on rather than looking it up:
// it must follow the car onto each tile it drives to and wherever else it is put.
TEST_F(private_car_drive_test, the_frame_step_takes_the_limit_of_the_road_the_car_is_on) {
    lay({"###555###"});
    const uint16 top = car_type->get_topspeed();
    const uint16 limit50 = 50 * 64 / 5;
    ASSERT_GT(top, limit50);
    test_car_t* car = car_at(1, 0, 2, 0);
    car->time_to_life = 1 << 30;
    // One below the top is enough: with a top above 640, 20 ms add at least 3, and the cap then
    // makes the result exact.
    car->current_speed = (uint16)(top - 1);
    car->sync_step(20);
    EXPECT_EQ(car->current_speed, top) << "the fast road lets it reach the type's speed";

    // Driven onto the slow road, it slows down at the first step there.
    for (int i = 0; i < 500 && car->get_pos().x < 4; i++) car->sync_step(20);
    ASSERT_EQ(car->get_pos().x, 4);
    car->sync_step(20);
    EXPECT_EQ(car->current_speed, limit50);

    // Put back onto a fast tile without driving there, it takes that road's limit again.
    grund_t* from = world->lookup(car->get_pos());
    from->obj_remove(car);
    car->set_pos(pos(7, 0));
    ground(7, 0)->obj_add(car);
    // pos_next has to be moved along with the car, or it would still name a tile near the old
    // place.
    car->pos_next = pos(8, 0);
    car->sync_step(20);
    // The speed rises from the old 640 by one step's acceleration. A limit left over from the slow
    // road would have held it at 640.
    EXPECT_EQ(car->current_speed, (uint16)(limit50 + 20 * top / 4096));
}

TEST_F(private_car_drive_test, cars_drive_a_ring_for_their_life_and_then_vanish) {
    lay(road_layouts::ring);
    world->get_settings().set_citycar_max_look_forward(5);
    test_car_t* car = car_at(1, 0, 2, 0);
    car->time_to_life = 60000;
    world->sync_add(car);
    std::set<std::pair<int, int>> visited;
    // 590 steps of 100 ms use 59000 of the 60000 ms of life, so the car is still there at each
    // check. The single step of 1000 ms after the loop uses up the rest.
    for (int i = 0; i < 590; i++) {
        world->sync_step(100, true, false);
        visited.insert({car->get_pos().x, car->get_pos().y});
        ASSERT_EQ(world->lookup(car->get_pos())->suche_obj(obj_t::road_user), car) << "on its tile";
    }
    // The border of a field of 5 by 3 tiles has 12 tiles.
    EXPECT_EQ(visited.size(), 12u) << "every ring tile";
    EXPECT_GT(car->current_speed, 0);
    // Read before the last step, so that the drop by one can be put down to this car. Afterwards
    // the test looks only at tiles and statistics and no longer goes through the car pointer.
    const sint64 cars = world->get_finance_history_month(0, karte_t::WORLD_CITYCARS);
    world->sync_step(1000, true, false);
    EXPECT_EQ(ground(0, 0)->suche_obj(obj_t::road_user), nullptr);
    for (sint16 y = 0; y < 3; y++)
        for (sint16 x = 0; x < 5; x++) EXPECT_EQ(ground(x, y)->suche_obj(obj_t::road_user), nullptr);
    EXPECT_EQ(world->get_finance_history_month(0, karte_t::WORLD_CITYCARS), cars - 1);
}

TEST_F(private_car_drive_test, cars_are_drawn_in_their_lane) {
    lay(road_layouts::two_way);
    test_car_t* car = car_at(3, 0, 4, 0);
    const int dir = ribi_t::get_dir(ribi_t::east);
    int x0 = 0, y0 = 0;
    car->get_screen_offset(x0, y0, 64);
    struct case_t {
        const char* what;
        bool left;
        sint8 overtaking;
        int dx, dy;
    } cases[] = {
        {"own lane", false, 0, 0, 0},
        {"passing", false, 3, vehicle_base_t::overtaking_base_offsets[dir][0],
         vehicle_base_t::overtaking_base_offsets[dir][1]},
        {"being passed", false, -2, -vehicle_base_t::overtaking_base_offsets[dir][0] / 5,
         -vehicle_base_t::overtaking_base_offsets[dir][1] / 5},
        {"left-hand traffic", true, 0, vehicle_base_t::driveleft_base_offsets[dir][0],
         vehicle_base_t::driveleft_base_offsets[dir][1]},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        world->get_settings().set_drive_on_left(c.left);
        car->set_tiles_overtaking(c.overtaking);
        int x = 0, y = 0;
        car->get_screen_offset(x, y, 64);
        EXPECT_EQ(x - x0, c.dx);
        EXPECT_EQ(y - y0, c.dy);
        // Setting the same value a second time makes the previous state equal to the current one.
        // Without it the last call, which asks for the previous state, would still give the offset
        // of the case before.
        car->set_tiles_overtaking(c.overtaking);
        int qx = 0, qy = 0;
        car->get_screen_offset(qx, qy, 64, true);
        EXPECT_EQ(qx, x) << "the previous state once it is set again";
        EXPECT_EQ(qy, y);
    }
    // The last case leaves left-hand traffic switched on.
    world->get_settings().set_drive_on_left(false);
}

// A town grid with a traffic light, level crossings and a dead end, full of cars drawn by the
// real constructor: for several minutes of game time every car stays on the tile it says,
// moves on, and none is lost.
TEST_F(private_car_drive_test, a_town_full_of_cars_keeps_moving) {
    lay({
        "##+######",
        "#.=.#...#",
        "#.=.#...#",
        "#.=.#...#",
        "##+#L####",
        "#.=.#....",
        "#.=.#.###",
        "#.=.#...#",
        "##+######",
    });
    light(koord(4, 4), ribi_t::northsouth);
    roadsign_t* rs = sign_at(koord(4, 4));
    std::vector<private_car_t*> cars;
    for (sint16 y = 0; y < 9; y++)
        for (sint16 x = 0; x < 9; x++) {
            grund_t* gr = ground(x, y);
            // Neighbouring tiles differ by 1 in x + y, so taking every third sum means no two cars
            // start side by side.
            if (!gr->get_weg(road_wt) || (x + y) % 3) continue;
            private_car_t* car = new private_car_t(gr);
            gr->obj_add(car);
            world->sync_add(car);
            cars.push_back(car);
        }
    ASSERT_GE(cars.size(), 10u);
    std::vector<koord3d> start;
    for (const private_car_t* c : cars) start.push_back(c->get_pos());
    std::vector<int> moves(cars.size(), 0);
    for (int frame = 0; frame < 4000; frame++) {
        // The light changes every 300 frames of 50 ms, or 15 s, so that neither direction is held
        // at red for the whole run of 200 s.
        if (frame % 300 == 0)
            rs->set_dir(rs->get_dir() == ribi_t::northsouth ? ribi_t::eastwest : ribi_t::northsouth);
        world->sync_step(50, true, false);
        for (size_t i = 0; i < cars.size(); i++) {
            const private_car_t* c = cars[i];
            const grund_t* gr = world->lookup(c->get_pos());
            ASSERT_NE(gr, nullptr);
            bool found = false;
            // Looks for the car itself in the tile's object list, since its own position could
            // name a tile that does not hold it.
            for (uint8 k = 0; k < gr->get_top(); k++) found |= gr->obj_bei(k) == c;
            ASSERT_TRUE(found) << "car " << i << " at frame " << frame;
            ASSERT_GT(c->get_time_to_life(), 0) << "no car vanishes on sound roads";
            if (c->get_pos() != start[i]) {
                // Despite its name, start holds the tile where the car was last seen, so moves
                // counts tile changes and not distance from the first tile.
                moves[i]++;
                start[i] = c->get_pos();
            }
        }
    }
    for (size_t i = 0; i < cars.size(); i++) EXPECT_GT(moves[i], 20) << "car " << i << " drove on";
}

// A car saved mid-drive and loaded again goes on along the tiles it had planned.
TEST_F(private_car_drive_test, a_loaded_car_drives_on_along_its_plan) {
    lay(road_layouts::ring);
    test_car_t* car = car_at(1, 0, 2, 0);
    world->sync_add(car);
    for (int i = 0; i < 37; i++) world->sync_step(100, true, false);
    ASSERT_GT(car->current_speed, 0);
    std::vector<koord3d> planned;
    for (sint8 k = 0; k < 4; k++)
        planned.push_back(car->route[private_car_t::idx_in_scope(car->route_index, k)]);
    // Checks that the plan reaches past the three tiles compared at the end, so none of those is
    // an empty entry.
    ASSERT_NE(planned[3], koord3d::invalid);

    private_car_t* loaded = nullptr;
    ASSERT_TRUE(save_round_trip(
        "citycar_drive", loadsave_t::binary, env_t::savegame_version_str,
        [&](loadsave_t* f) { car->rdwr(f); }, [&](loadsave_t* f) { loaded = new private_car_t(f); }));
    ASSERT_NE(loaded, nullptr);
    // The object list gives a loaded object its tile.
    loaded->set_pos(car->get_pos());
    // The loaded one takes the saved one's place.
    world->sync_remove(car);
    car->set_time_to_life(0);
    delete car;
    // Only the tile is set here, with no sync_add(): the loop below expects world->sync_step() to
    // move the car, so loading must already have put it on the step list.
    world->lookup(loaded->get_pos())->obj_add(loaded);

    std::vector<koord3d> driven;
    // Entry 0 of the plan is the next tile to enter, so the first three tile changes must match
    // entries 0 to 2. The bound of 200 steps ends the loop if the car stands still.
    for (int i = 0; i < 200 && driven.size() < 3; i++) {
        const koord3d before = loaded->get_pos();
        world->sync_step(100, true, false);
        if (loaded->get_pos() != before) driven.push_back(loaded->get_pos());
    }
    ASSERT_EQ(driven.size(), 3u);
    EXPECT_EQ(driven[0], planned[0]);
    EXPECT_EQ(driven[1], planned[1]);
    EXPECT_EQ(driven[2], planned[2]);
}

} // namespace
