/*
 * Tests route_t from editing and saving point lists up to the road, nearest-target and ship
 * searches. Search tests draw a world as text, pass the fixture's driver to calc_route,
 * intern_calc_route or find_route, and compare the points found, where the cheapest route follows
 * from the grid's digits plus the turn costs. The searches borrow their nodes from a limited set
 * of pools in static state. A test that takes a pool with GET_NODE therefore has to release it, or
 * later tests would count it as in use. The frame clock test also installs global hooks, which it
 * must remove before its local objects go away.
 */
#include "dataobj/route.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "display/main_view.h"
#include "jorintr.h"
#include "jorsys_s2.h"
#include "route_search_world.h"
#include "sync_steppable.h"
#include "utils/log_capture.h"

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer's allocation hooks (its header is not installed everywhere).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// Decides whether the allocation test at the end runs or skips itself.
#define JOR_COUNT_ALLOCATIONS 1
#endif

namespace {

route_t make(std::initializer_list<koord3d> points) {
    route_t r;
    for (const koord3d& k : points) r.append(k);
    return r;
}

TEST(route_edit, joining_keeps_a_shared_end_once) {
    // The last point of a equals the first of b, so it is stored once: 3 + 3 - 1 = 5 points.
    route_t a = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const route_t b = make({{2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    a.append(&b);
    ASSERT_EQ(a.get_count(), 5u);
    for (uint16 i = 0; i < 5; i++) EXPECT_EQ(a.at(i), koord3d(i, 0, 0));

    // Here the ends differ, so nothing is dropped and 1 + 3 = 4 points remain. That 9,9 and 2,0
    // are no neighbours does not stop the joining.
    route_t c = make({{9, 9, 0}});
    c.append(&b);
    EXPECT_EQ(c.get_count(), 4u);
    c.insert(koord3d(8, 9, 0));
    EXPECT_EQ(c.front(), koord3d(8, 9, 0));
    EXPECT_EQ(c.back(), koord3d(4, 0, 0));
    EXPECT_EQ(c.index_of(koord3d(3, 0, 0)), 3u);
}

TEST(route_edit, cutting_behind_an_index) {
    // The point at the index itself stays: index 1 leaves points 0 and 1. From the last index
    // upwards there is nothing behind to cut, and an index beyond the end is harmless.
    struct {
        uint32 index;
        uint32 left;
    } cases[] = {{0, 1}, {1, 2}, {3, 4}, {4, 4}, {100, 4}};
    for (const auto& c : cases) {
        route_t r = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
        r.remove_koord_from(c.index);
        EXPECT_EQ(r.get_count(), c.left) << c.index;
    }
}

// ---------------------------------------------------------------- record

class route_record : public ::testing::Test {
protected:
    // Process id and test name together keep tests that run at the same time apart.
    std::string path = ::testing::TempDir() + "jor_route_" + std::to_string(getpid()) + "_" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".sve";
    void TearDown() override { remove(path.c_str()); }

    // Opens the file, lets fn write its records and closes it again; a null result from close
    // means that the data was written.
    template <class F>
    void write(F fn, loadsave_t::mode_t mode = loadsave_t::binary) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), mode, "pak/", "0.120.8"));
        fn(f);
        ASSERT_EQ(f.close(), nullptr);
    }
};

TEST_F(route_record, count_minus_one_then_the_points) {
    // The stored number is the count minus one, so an empty route is saved as -1 with no points
    // behind it.
    for (int n : {0, 1, 3}) {
        route_t r;
        // The three coordinates differ from each other, as in 2,4,-2 for i = 2, so swapped fields
        // would show.
        for (int i = 0; i < n; i++) r.append(koord3d((sint16)i, (sint16)(2 * i), (sint8)-i));
        write([&](loadsave_t& f) { r.rdwr(&f); });
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        sint32 first = 0;
        f.rdwr_long(first);
        EXPECT_EQ(first, n - 1);
        for (int i = 0; i < n; i++) {
            koord3d k;
            k.rdwr(&f);
            EXPECT_EQ(k, r.at((uint16)i));
        }
        f.close();

        // Starts with a point of its own to prove that reading replaces the content instead of
        // adding to it.
        route_t back = make({{7, 7, 7}});
        ASSERT_TRUE(f.rd_open(path.c_str()));
        back.rdwr(&f);
        EXPECT_FALSE(f.is_error());
        f.close();
        EXPECT_EQ(route_search_world::text(back), route_search_world::text(r)) << n;
    }
}

TEST_F(route_record, impossible_counts_are_refused_and_leave_an_empty_route) {
    // -1 is the smallest valid number, so -2 is refused. 65535 would mean 65536 points, one more
    // than the largest route, and 2147483647 would overflow when one is added. The last two cases
    // have a valid count, but the stream ends before the points do: 1 asks for two points and
    // finds one.
    struct {
        sint32 stored; // count minus one
        int points;    // points actually behind it
    } cases[] = {{-2, 0}, {-2147483647 - 1, 3}, {65535, 0}, {2147483647, 2}, {999, 2}, {1, 1}};
    for (const auto& c : cases) {
        write([&](loadsave_t& f) {
            sint32 n = c.stored;
            f.rdwr_long(n);
            for (int i = 0; i < c.points; i++) {
                koord3d k(1, 2, 3);
                k.rdwr(&f);
            }
        });
        // Filled beforehand, so that an empty route afterwards shows that the failed read cleared
        // it.
        route_t r = make({{7, 7, 7}});
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        r.rdwr(&f);
        EXPECT_TRUE(f.is_error()) << c.stored;
        EXPECT_TRUE(r.empty()) << c.stored;
        f.close();
    }
}

TEST_F(route_record, routes_round_trip_in_every_stream_mode) {
    const route_t r = make({{1, 2, 3}, {1, 3, 3}, {2, 3, -4}});
    for (loadsave_t::mode_t mode :
         {loadsave_t::binary, loadsave_t::xml, loadsave_t::zipped, loadsave_t::bzip2}) {
        // One function both reads and writes, so rdwr is not const; the cast is needed to save the
        // const route.
        write([&](loadsave_t& f) { const_cast<route_t&>(r).rdwr(&f); }, mode);
        route_t back;
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        back.rdwr(&f);
        EXPECT_FALSE(f.is_error()) << mode;
        f.close();
        EXPECT_EQ(route_search_world::text(back), "1,2 1,3 2,3") << mode;
        // The text leaves out heights, so the negative one is checked separately.
        EXPECT_EQ(back.back().z, -4) << mode;
    }
}

TEST_F(route_record, the_largest_count_reads) {
    route_t r;
    // 65535 points is the upper bound, saved as 65534. Wrapping x at 300 keeps both coordinates
    // small enough for sint16, with y ending at 218.
    for (uint32 i = 0; i < 65535; i++) r.append(koord3d((sint16)(i % 300), (sint16)(i / 300), 0));
    write([&](loadsave_t& f) { r.rdwr(&f); });
    route_t back;
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(path.c_str()));
    back.rdwr(&f);
    EXPECT_FALSE(f.is_error());
    f.close();
    EXPECT_EQ(route_search_world::text(back), route_search_world::text(r));
}

// ---------------------------------------------------------------- search helpers

TEST(route_search_rules, next_directions_head_for_the_target) {
    // The axis with the longer distance comes first, then the other axis towards the target, and
    // last the direct opposite of the first choice. For a target at 9,7 seen from 5,5 the
    // distances are 4 and 2, hence east, south, north, west. Without any distance there is still a
    // fixed order, which keeps searches repeatable.
    struct {
        koord3d pos, target;
        ribi_t::ribi dirs[4];
    } cases[] = {
        {{5, 5, 0}, {9, 7, 0}, {ribi_t::east, ribi_t::south, ribi_t::north, ribi_t::west}},
        {{5, 5, 0}, {5, 9, 0}, {ribi_t::south, ribi_t::west, ribi_t::east, ribi_t::north}},
        {{5, 5, 0}, {1, 4, 0}, {ribi_t::west, ribi_t::north, ribi_t::south, ribi_t::east}},
        {{5, 5, 0}, {5, 5, 0}, {ribi_t::north, ribi_t::west, ribi_t::east, ribi_t::south}},
    };
    for (const auto& c : cases) {
        const ribi_t::ribi* d = get_next_dirs(c.pos, c.target);
        for (int i = 0; i < 4; i++) EXPECT_EQ(d[i], c.dirs[i]) << c.target.get_str() << " " << i;
    }
}

// The turn costs paid along a path of single steps, node by node as the searches make them.
uint32 turn_costs(const std::vector<ribi_t::ribi>& steps) {
    // Sized in full at the start because the nodes point to their parents; growing the vector
    // later would move them and break those pointers.
    std::vector<route_t::ANode> n(steps.size() + 1);
    n[0] = {};
    uint32 sum = 0;
    for (size_t i = 0; i < steps.size(); i++) {
        route_t::ANode& tmp = n[i];
        // From the second step on, the direction of a node is the union of this step and the one
        // before: east after east stays a single direction, north after east becomes a bend. The
        // first node has no parent and so takes the bare step.
        const uint8 dir = tmp.parent ? (uint8)(steps[i] | tmp.ribi_from) : steps[i];
        sum += route_t::turn_cost(&tmp, dir);
        n[i + 1] = {&tmp, nullptr, 0, 0, dir, steps[i], (uint16)(i + 1), ribi_t::all, false};
    }
    return sum;
}

TEST(route_search_rules, turn_costs) {
    const ribi_t::ribi N = ribi_t::north, E = ribi_t::east, S = ribi_t::south;
    // A lone corner costs 16, but a staircase of six steps costs 3 in total, as it is treated as
    // one diagonal run. When it ends in a straight run the sum is 6.
    struct {
        const char* what;
        std::vector<ribi_t::ribi> steps;
        uint32 cost;
    } cases[] = {
        {"straight", {E, E, E, E}, 0},
        {"one corner", {E, E, N, N}, 16},
        {"corner at the start", {E, N, N}, 16},
        {"staircase", {E, N, E, N, E, N}, 3},
        {"staircase into a straight run", {E, N, E, N, E, E, E}, 6},
        // north-east to south-east: a right angle between diagonals, not a second change
        {"diagonal to diagonal", {E, E, N, E, N, E, S, E, S}, 3 + 28 + 0},
    };
    for (const auto& c : cases) EXPECT_EQ(turn_costs(c.steps), c.cost) << c.what;
}

// ---------------------------------------------------------------- A* search

using route_search = route_search_world;

TEST_F(route_search, straight_runs_beat_corners_of_the_same_length) {
    draw({
        "#####",
        "#...#",
        "#####",
    });
    route_t r;
    // Over the top or the bottom: both have two corners and seven tiles.
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, 1), route_t::valid_route);
    // The two ways tie, so the count is checked and not which of them was taken.
    EXPECT_EQ(r.get_count(), 7u);
    draw({
        "#####",
        "#...#",
        "#2###",
    });
    // The digit 2 makes the lower way dearer by one, which is enough to break the tie, so the
    // exact route can be checked.
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,1 0,0 1,0 2,0 3,0 4,0 4,1");
}

TEST_F(route_search, straight_routes_move_along_the_longer_distance_first) {
    draw(std::vector<std::string>(14, std::string(16, '.')));
    // The longer distance is chosen anew at each step, and a tie goes to x. From 10,10 to 8,13 the
    // distances 2 and 3 give a step in y, then 2 and 2 a step in x, and so on down to the target.
    // The target's height 3 does not matter on this flat land. 16,10 lies just outside the map of
    // width 16, so the call fails and the route keeps its start.
    struct {
        koord3d to;
        bool reached;
        const char* route;
    } cases[] = {
        {koord3d(13, 11, 0), true, "10,10 11,10 12,10 13,10 13,11"},
        {koord3d(10, 10, 0), true, "10,10"},
        {koord3d(8, 13, 3), true, "10,10 10,11 9,11 9,12 8,12 8,13"},
        {koord3d(16, 10, 0), false, "10,10"},
    };
    for (const auto& c : cases) {
        log_capture_t log;
        route_t r = make({at(10, 10)});
        EXPECT_EQ(r.append_straight_route(world.get(), c.to), c.reached) << c.route;
        EXPECT_EQ(text(r), c.route);
    }
}

TEST_F(route_search, costs_steer_the_route) {
    // Below, 10 steps + two corners of 16 = 42 win against 5 × 9 + 1 = 46 over the top.
    draw({
        "#99999#",
        "#.....#",
        "#######",
    });
    route_t r;
    // A step costs what the tile entered costs, so the start is free: over the top that is five
    // tiles of 9 and the last one of 1.
    EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(6, 0), &driver, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,0 0,1 0,2 1,2 2,2 3,2 4,2 5,2 6,2 6,1 6,0");
    // Two corners cost 32: below, 9 steps + 32 = 41 lose against 4 × 9 + 1 = 37 over the top.
    draw({
        "#9999#",
        "#....#",
        "######",
    });
    EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(5, 0), &driver, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,0 1,0 2,0 3,0 4,0 5,0");
}

TEST_F(route_search, failures_leave_the_destination_alone) {
    draw({
        "###.##",
        "......",
    });
    // A destination equal to the start is a failure too, not an empty success.
    struct {
        const char* what;
        koord3d from, to;
    } cases[] = {
        {"to itself", at(1, 0), at(1, 0)},
        {"cut off", at(0, 0), at(5, 0)},
        {"start off the road", at(3, 0), at(0, 0)},
        {"no ground at that height", koord3d(0, 0, 5), at(2, 0)},
    };
    for (const auto& c : cases) {
        log_capture_t log;
        route_t r = make({{9, 9, 9}});
        EXPECT_EQ(r.calc_route(world.get(), c.from, c.to, &driver, 100, 1), route_t::no_route) << c.what;
        EXPECT_EQ(r.get_count(), 1u) << c.what;
        // After a failure the old points are gone and the route holds the destination as its
        // single point, so a caller must go by the result and not by whether the route is empty.
        EXPECT_EQ(r.back(), c.to) << c.what;
        EXPECT_NE(log.text().find("No route from"), std::string::npos) << c.what;
    }
}

TEST_F(route_search, the_step_limit_is_met_exactly) {
    // A corridor of 8 tiles makes one node per expansion: the target is node 7, made when
    // the counter becomes 8; the search must still take it off the list.
    struct {
        sint32 steps;
        bool found;
    } cases[] = {{7, false}, {8, false}, {9, true}, {10, true}};
    for (const auto& c : cases) {
        draw({"########"}, c.steps);
        log_capture_t log(2);
        route_t r;
        EXPECT_EQ(r.intern_calc_route(world.get(), at(7, 0), at(0, 0), &driver, 100, 0xFFFFFFFFu), c.found)
            << c.steps;
        // The limit is taken from the world's settings when the search starts, so each newly drawn
        // world brings its own.
        EXPECT_EQ(route_t::MAX_STEP, (uint32)c.steps);
        // The warning has to appear exactly when the search gives up, which at 8 steps is still
        // the case.
        EXPECT_EQ(log.text().find("Too many steps") != std::string::npos, !c.found) << c.steps;
        EXPECT_EQ(r.get_count(), c.found ? 8u : 0u);
    }
}

TEST_F(route_search, the_pool_follows_the_current_step_setting) {
    draw({"####"}, 50);
    route_t r;
    ASSERT_TRUE(r.intern_calc_route(world.get(), at(3, 0), at(0, 0), &driver, 100, 0xFFFFFFFFu));
    // Taking a pool by hand shows the capacity the search before it has left behind.
    route_t::node_pool_t* pool = route_t::GET_NODE();
    ASSERT_NE(pool, nullptr);
    EXPECT_GE(route_t::get_node_capacity(pool), 50u + route_t::MAX_EXPANSION);
    // Must be given back before the next search, which could otherwise not reuse and enlarge this
    // pool.
    route_t::RELEASE_NODE(pool);

    // A server's larger setting arriving later grows the pool for the next search.
    world->get_settings().set_max_route_steps(5000);
    ASSERT_TRUE(r.intern_calc_route(world.get(), at(3, 0), at(0, 0), &driver, 100, 0xFFFFFFFFu));
    EXPECT_EQ(route_t::MAX_STEP, 5000u);
    pool = route_t::GET_NODE();
    EXPECT_GE(route_t::get_node_capacity(pool), 5000u + route_t::MAX_EXPANSION);
    route_t::RELEASE_NODE(pool);
    EXPECT_EQ(route_t::get_pools_in_use(), 0u);
}

TEST_F(route_search, a_cost_limit_ends_the_search) {
    draw({"########"});
    route_t r;
    // The corridor takes seven steps of cost 1, which is above the limit of 5 but below 8.
    EXPECT_FALSE(r.intern_calc_route(world.get(), at(7, 0), at(0, 0), &driver, 100, 5));
    EXPECT_TRUE(r.intern_calc_route(world.get(), at(7, 0), at(0, 0), &driver, 100, 8));
}

TEST_F(route_search, a_sign_that_only_leads_back_is_not_entered) {
    draw({
        "#####",
        "#...#",
        "#####",
    });
    // A one-way sign on (2,0) lets vehicles leave it only westwards.
    weg_t* w = ground(2, 0)->get_weg(road_wt);
    // The mask names the direction that is taken away. Without the sign both ways would tie; now
    // the lower one is the only one left, so the text can be compared.
    w->set_ribi_maske(ribi_t::east);
    route_t r;
    EXPECT_EQ(r.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, 1), route_t::valid_route);
    EXPECT_EQ(text(r), "0,1 0,2 1,2 2,2 3,2 4,2 4,1");
}

TEST_F(route_search, the_stop_is_filled_in_the_direction_of_travel) {
    // The last argument of calc_route is the number of stop tiles the route should cover. In the
    // first row the route to x = 4 has five points, two of them in the stop; asking for three adds
    // x = 5 and makes six. If the stop or the road ends earlier, the result says so but the route
    // is kept.
    struct {
        const char* row;
        sint16 dest;
        sint32 max_len;
        route_t::route_result_t result;
        uint32 count;
    } cases[] = {
        {"###HHHH##", 4, 3, route_t::valid_route, 6},                // two on the route, one more
        {"###HH####", 4, 3, route_t::valid_route_halt_too_short, 5}, // the stop ends there
        {"###HHHH##", 4, 1, route_t::valid_route, 5},                // no extension asked
        {"#######HH", 8, 4, route_t::valid_route_halt_too_short, 9}, // the road ends
        {"#########", 4, 4, route_t::valid_route, 5},                // no stop
        {"HHHHHHHHH", 4, 3, route_t::valid_route, 5},                // enough stop on the route
    };
    for (const auto& c : cases) {
        draw({c.row});
        route_t r;
        // With a single tile wanted, or a destination without a stop, nothing is added behind the
        // destination.
        EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(c.dest, 0), &driver, 100, c.max_len), c.result)
            << c.row;
        EXPECT_EQ(r.get_count(), c.count) << c.row;
    }
}

// ---------------------------------------------------------------- nearest target

TEST_F(route_search, nearest_target_within_direction_and_depth) {
    draw({
        "###########",
        "#.........#",
        "#.........#",
        "###########",
    });
    route_t r;
    // The start is itself a target, so the route is that one point and no step is taken.
    driver.targets = {{4, 0}, {10, 0}};
    ASSERT_TRUE(r.find_route(world.get(), at(4, 0), &driver, 100, ribi_t::all, 100));
    EXPECT_EQ(text(r), "4,0");

    // 2,0 is three steps away and 9,0 four, so the nearer one to the west wins while all
    // directions are open.
    driver.targets = {{2, 0}, {9, 0}};
    ASSERT_TRUE(r.find_route(world.get(), at(5, 0), &driver, 100, ribi_t::all, 100));
    EXPECT_EQ(text(r), "5,0 4,0 3,0 2,0");
    // Forced east first, the nearer goal behind is out of reach without turning.
    ASSERT_TRUE(r.find_route(world.get(), at(5, 0), &driver, 100, ribi_t::east, 100));
    EXPECT_EQ(text(r), "5,0 6,0 7,0 8,0 9,0");

    // Depth 4: (9,0) lies at distance 4 from (5,0) and is never entered.
    driver.asked.clear();
    EXPECT_FALSE(r.find_route(world.get(), at(5, 0), &driver, 100, ribi_t::east, 4));
    // The driver notes a tile when its cost is asked, so this list shows how far the search went:
    // no further than three tiles from the start.
    for (const koord3d& k : driver.asked) EXPECT_LT(std::abs(k.x - 5) + std::abs(k.y - 0), 4);
    // Unlike calc_route, a failed find_route leaves nothing in the route; the five points of the
    // search before are cleared.
    EXPECT_TRUE(r.empty());

    // Forced north where the road goes only east and west: no first step at all.
    driver.targets = {{10, 3}};
    driver.asked.clear();
    EXPECT_FALSE(r.find_route(world.get(), at(5, 0), &driver, 100, ribi_t::north, 100));
    // The forbidden first step is dropped before its cost is asked.
    EXPECT_TRUE(driver.asked.empty());
    driver.targets = {{1, 3}};
    driver.asked.clear();
    ASSERT_TRUE(r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::south, 100));
    // The forced direction applies to the first step, which the first cost question shows.
    EXPECT_EQ(driver.asked.front(), at(0, 1));
    EXPECT_EQ(text(r), "0,0 0,1 0,2 0,3 1,3");

    // A node budget: the goal 5 steps away needs more than 5 nodes, so a budget of 5 fails
    // where 20 finds it.
    driver.targets = {{5, 3}};
    EXPECT_FALSE(r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::south, 100, false, 5));
    ASSERT_TRUE(r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::south, 100, false, 20));
    EXPECT_EQ(text(r), "0,0 0,1 0,2 0,3 1,3 2,3 3,3 4,3 5,3");
}

// ---------------------------------------------------------------- ships

class ship_search : public route_search_world {
protected:
    // The base class prepares the road type and the driver first. The waytype set here survives
    // each draw, which changes nothing in the driver but its rows.
    void SetUp() override {
        route_search_world::SetUp();
        driver.wt = water_wt;
    }
    void sea(sint16 w, sint16 h) { draw(std::vector<std::string>((size_t)h, std::string((size_t)w, '~'))); }
};

TEST_F(ship_search, pruned_water_routes_are_as_short_as_the_plain_ones) {
    sea(30, 20);
    struct {
        koord from, to;
    } cases[] = {{{0, 0}, {29, 19}}, {{3, 17}, {25, 2}}, {{10, 10}, {10, 0}}, {{0, 5}, {29, 6}}};
    for (const auto& c : cases) {
        route_t r;
        ASSERT_EQ(r.calc_route(world.get(), at(c.from.x, c.from.y), at(c.to.x, c.to.y), &driver, 100, 1),
                  route_t::valid_route);
        // On open water the shortest route has as many steps as the x and y distances together,
        // plus one for the start point: 29 + 19 + 1 = 49 points for the first case. Leaving out
        // directions to save work must not make it longer.
        EXPECT_EQ(r.get_count(), (uint32)(std::abs(c.from.x - c.to.x) + std::abs(c.from.y - c.to.y) + 1));
        // Consecutive points have to be neighbours, so that a route of the right length cannot
        // hide a jump.
        for (uint32 i = 1; i < r.get_count(); i++)
            EXPECT_EQ(koord_distance(r.at((uint16)(i - 1)), r.at((uint16)i)), 1u);
    }
}

TEST_F(ship_search, a_staircase_between_straight_runs_is_evened_out) {
    // East, a staircase north-east, east again, then another staircase.
    const char* path = "0,5 1,5 2,5 3,5 3,4 4,4 4,3 5,3 6,3 7,3 7,2 8,2 8,1";
    // Turns the form that text prints back into a route. The tiles are looked up in the current
    // world, so a world must be drawn before the first call.
    auto read = [&](const char* p) {
        route_t r;
        while (*p) {
            int x, y, n;
            // The %n stores how many characters were read, which moves p on to the next pair.
            sscanf(p, "%d,%d%n", &x, &y, &n);
            r.append(at((sint16)x, (sint16)y));
            p += n;
            while (*p == ' ') p++;
        }
        return r;
    };
    sea(14, 6);
    route_t r = read(path);
    route_t four = read("0,5 1,5 2,5 3,5");
    four.postprocess_water_route(world.get());
    // A short straight route has nothing to even out and comes back unchanged.
    EXPECT_EQ(text(four), "0,5 1,5 2,5 3,5");
    r.postprocess_water_route(world.get());
    // The ends and the number of points, 13, stay the same. The early steps north are moved behind
    // the steps east, so that one long straight run is followed by one staircase instead of two
    // broken ones.
    EXPECT_EQ(text(r), "0,5 1,5 2,5 3,5 4,5 5,5 5,4 6,4 6,3 7,3 7,2 8,2 8,1");

    // Land on the shortcut keeps the staircase.
    std::vector<std::string> rows(6, std::string(14, '~'));
    // The tile 5,5 lies on the evened route but not on the original one, so the original is still
    // passable and has to be kept.
    rows[5][5] = '.';
    draw(rows);
    r = read(path);
    r.postprocess_water_route(world.get());
    EXPECT_EQ(text(r), path);
}

// ---------------------------------------------------------------- pool sharing

TEST(route_pool, releasing_a_free_pool_is_fatal) {
    // This style starts the test again in a new process for the fatal call, instead of going on in
    // a forked copy of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // There is no world in this test, so the step limit is set without one before a pool is taken.
    route_t::set_max_step(nullptr);
    route_t::node_pool_t* pool = route_t::GET_NODE();
    route_t::RELEASE_NODE(pool);
    // The second release happens in the child process, so the pools of this process stay usable
    // for the tests after it.
    EXPECT_DEATH(route_t::RELEASE_NODE(pool), "called while list free");
}

// Generation and loading give the pools back when their searches are over; a pool still held
// stays as it is, and the next search takes a fresh one.
TEST_F(route_search, freeing_the_idle_pools_keeps_the_held_one) {
    draw({"####"});
    route_t::node_pool_t* held = route_t::GET_NODE();
    ASSERT_NE(held, nullptr);
    const uint32 capacity = route_t::get_node_capacity(held);
    // A mark in the very last node shows that the whole block survives; if the held pool were
    // freed or shrunk, the read further down would touch lost memory.
    route_t::get_nodes(held)[capacity - 1].g = 7;
    route_t::free_idle_pools();
    EXPECT_EQ(route_t::get_pools_in_use(), 1u);
    EXPECT_EQ(route_t::get_node_capacity(held), capacity);
    EXPECT_EQ(route_t::get_nodes(held)[capacity - 1].g, 7u);
    route_t::RELEASE_NODE(held);
    // Now the pool is idle and is freed as well, so the search below has to work from nothing.
    route_t::free_idle_pools();
    route_t r;
    ASSERT_TRUE(r.intern_calc_route(world.get(), at(3, 0), at(0, 0), &driver, 100, 0xFFFFFFFFu));
    EXPECT_EQ(r.get_count(), 4u);
    EXPECT_EQ(route_t::get_pools_in_use(), 0u);
}

TEST_F(route_search, a_search_finds_every_pool_held_and_fails_without_harm) {
    draw({"####"});
    std::vector<route_t::node_pool_t*> held;
    while (route_t::node_pool_t* p = route_t::GET_NODE()) held.push_back(p);
    // GET_NODE answers null once MAX_POOLS pools are held, which is what ended the loop.
    EXPECT_EQ(held.size(), (size_t)route_t::MAX_POOLS);
    route_t r;
    {
        log_capture_t log(1);
        // A search without a pool reports an ordinary failure and a log message; it neither waits
        // nor takes a pool from its holder.
        EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(3, 0), &driver, 100, 1), route_t::no_route);
        EXPECT_FALSE(r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::all, 10));
        EXPECT_NE(log.text().find("in use"), std::string::npos);
    }
    for (route_t::node_pool_t* p : held) route_t::RELEASE_NODE(p);
    EXPECT_EQ(r.calc_route(world.get(), at(0, 0), at(3, 0), &driver, 100, 1), route_t::valid_route);
}

uint32 fake_now = 0;
// Each reading is 100 later than the one before, so time seems to have passed whenever the frame
// clock is checked, even in the middle of a short search.
uint32 ticking_time() {
    return fake_now += 100;
}

// Searches from inside the frame clock, as a vehicle choosing a sign would.
class nested_searcher_t : public sync_steppable {
public:
    karte_t* world = nullptr;
    test_driver_t* driver = nullptr;
    koord3d from, to;
    // Counts the calls that come while a pool is in use. The first one does the search; later
    // ones, including calls made from inside that nested search, return at once, which prevents
    // endless recursion.
    int runs = 0;
    uint32 pools_seen = 0;
    std::string found;
    sync_result sync_step(uint32) override {
        // Only from a check made while the outer search holds its pool.
        if (route_t::get_pools_in_use() == 0 || runs++) return SYNC_OK;
        // Read before the own search starts, so it counts the pool of the outer search and not the
        // nested one.
        pools_seen = route_t::get_pools_in_use();
        route_t r;
        r.calc_route(world, from, to, driver, 100, 1);
        found = route_search_world::text(r);
        return SYNC_OK;
    }
};

TEST_F(route_search, a_search_nested_in_the_frame_clock_gets_its_own_pool) {
    draw({
        "#####",
        "#...#",
        "#####",
    });
    // The same search without the clock running, as the measure for the nested one.
    route_t plain;
    plain.calc_route(world.get(), at(4, 2), at(0, 0), &driver, 100, 1);

    main_view_t view(world.get());
    // The false time and the view must be in place before the clock is enabled, since the next
    // check already uses them.
    dr_set_time_source(ticking_time);
    world->set_time_multiplier(16);
    intr_set(world.get(), &view);
    intr_enable();
    nested_searcher_t nested;
    nested.world = world.get();
    nested.driver = &driver;
    nested.from = at(4, 2);
    nested.to = at(0, 0);
    world->sync_add(&nested);

    route_t outer;
    EXPECT_EQ(outer.calc_route(world.get(), at(0, 1), at(4, 1), &driver, 100, 1), route_t::valid_route);
    // The clock and the world hold pointers to nested and view, which live on this stack, so they
    // are detached before the test returns.
    world->sync_remove(&nested);
    intr_disable();
    intr_set(nullptr, nullptr);
    intr_disable();
    dr_set_time_source(nullptr);

    EXPECT_EQ(nested.runs, 1);
    EXPECT_EQ(nested.pools_seen, 1u);
    // Equal routes show that the two searches did not write into each other's nodes; the outer
    // route below shows the same from the other side.
    EXPECT_EQ(nested.found, text(plain));
    EXPECT_EQ(route_t::get_pools_in_use(), 0u);
    EXPECT_EQ(text(outer), "0,1 0,0 1,0 2,0 3,0 4,0 4,1");
}

#if defined(JOR_COUNT_ALLOCATIONS)
// Atomic because the hooks run in whichever thread allocates.
std::atomic<int> allocations{0};
std::atomic<bool> counting{false};
// Runs inside the allocation itself, so it must not allocate; it does no more than raise a
// counter.
void count_malloc(const volatile void*, size_t) {
    if (counting) allocations++;
}
// Does nothing, but the hooks are installed as a pair.
void count_free(const volatile void*) {}
#endif

TEST_F(route_search, warm_searches_allocate_nothing) {
#if !defined(JOR_COUNT_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted through the address sanitizer";
#else
    std::vector<std::string> rows(40, std::string(40, '#'));
    draw(rows);
    route_t r;
    // The first two searches may allocate: they create the pool and let the route grow to its
    // working size. The counted ones afterwards find both ready.
    ASSERT_EQ(r.calc_route(world.get(), at(0, 0), at(39, 39), &driver, 100, 1), route_t::valid_route);
    driver.targets = {{39, 39}};
    ASSERT_TRUE(r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::all, 1000));
    // The driver's own list would otherwise grow during the counted searches and spoil the result.
    driver.asked.reserve(1000000);
    // The sanitizer keeps hooks for the life of the process: install once, count while asked.
    static const int hooks = __sanitizer_install_malloc_and_free_hooks(count_malloc, count_free);
    ASSERT_GE(hooks, 1);
    allocations = 0;
    counting = true;
    // Checks the counter before it is relied on, since a hook that does not fire would also report
    // zero. The volatile pointer keeps the compiler from removing the unused allocation.
    char* volatile probe = static_cast<char*>(malloc(16));
    free(probe);
    ASSERT_EQ(allocations, 1) << "the hook counts";
    allocations = 0;
    for (int i = 0; i < 5; i++) {
        // Crossing the grid along both diagonals makes the searches differ, so reuse does not
        // depend on repeating one route.
        r.calc_route(world.get(), at(0, 0), at(39, 39), &driver, 100, 1);
        r.calc_route(world.get(), at(39, 0), at(0, 39), &driver, 100, 1);
        r.find_route(world.get(), at(0, 0), &driver, 100, ribi_t::all, 1000);
    }
    // Counting stops before the result is compared, so allocations made by the test framework are
    // not included.
    counting = false;
    const int counted = allocations;
    EXPECT_EQ(counted, 0);
#endif
}

} // namespace
