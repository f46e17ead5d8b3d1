// Cities of a generated world with the whole demo set: each stands with its town hall and the
// road in front of it, a single city gets no intercity road, several are joined by roads, and
// the same seed gives the same towns.
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/route.h"
#include "dataobj/environment.h"
#include "descriptor/reader/obj_reader.h"
#include "descriptor/vehicle_desc.h"
#include "jorcity.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "vehicle/road_vehicle.h"
#include "demo_pakset.h"
#include "world_fixture.h"

namespace {

class world_cities_test : public world_test_t {
protected:
    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;

    static void SetUpTestSuite() {
        log_capture_t log;
        ASSERT_TRUE(demo_pakset::load());
        ASSERT_TRUE(obj_reader_t::finish_loading());
    }
    static void TearDownTestSuite() { demo_pakset::unload(); }
    void SetUp() override {
        world_test_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 200;
    }
    void TearDown() override {
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        world_test_t::TearDown();
    }

    void make(sint32 cities, sint32 seed = 21) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(seed);
        s.set_city_count(cities);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }
    uint32 road_squares() const {
        uint32 n = 0;
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++)
                n += world.lookup_kartenboden(x, y)->hat_weg(road_wt);
        return n;
    }
};

TEST_F(world_cities_test, a_single_city_stands_with_its_town_hall_and_gets_no_intercity_road) {
    make(1);
    ASSERT_EQ(world.get_city_count(), 1u);
    EXPECT_EQ(world.get_settings().get_city_count(), 1);
    const stadt_t* city = world.get_cities()[0];
    ASSERT_FALSE(city->get_buildings().empty());
    const grund_t* hall = world.lookup_kartenboden(city->get_pos());
    ASSERT_NE(hall, nullptr);
    const gebaeude_t* gb = static_cast<const gebaeude_t*>(hall->first_obj());
    ASSERT_NE(gb, nullptr);
    ASSERT_EQ(gb->get_typ(), obj_t::gebaeude);
    EXPECT_TRUE(gb->is_townhall());
    EXPECT_EQ(gb->get_stadt(), city);
    EXPECT_TRUE(world.lookup_kartenboden(city->get_townhall_road())->hat_weg(road_wt));
    // Grown as if since the first town hall: mean x 2500 / (100 .. 20099) citizens.
    const sint32 mean = world.get_settings().get_mean_citizen_count();
    EXPECT_GE(city->get_einwohner(), mean * 2500 / 20099);
    EXPECT_LE(city->get_einwohner(), mean * 25);
    // The two squares in front of the 2 x 2 town hall.
    EXPECT_EQ(road_squares(), 2u);
}

TEST_F(world_cities_test, several_cities_are_joined_by_roads_and_the_same_seed_repeats_them) {
    make(4);
    ASSERT_GE(world.get_city_count(), 2u);
    vector_tpl<koord> first;
    for (const stadt_t* c : world.get_cities()) first.append(c->get_pos());
    const uint32 roads = road_squares();
    EXPECT_GT(roads, world.get_city_count());
    make(4);
    ASSERT_EQ(world.get_city_count(), first.get_count());
    for (uint32 i = 0; i < first.get_count(); i++) EXPECT_EQ(world.get_cities()[i]->get_pos(), first[i]);
    EXPECT_EQ(road_squares(), roads);
}

// A seed fixed on the command line makes every new world start from it, whatever the game drew
// before (the start banner's world runs as long as the player waits).
TEST_F(world_cities_test, a_fixed_start_seed_repeats_the_towns_whatever_was_drawn_before) {
    const sint64 saved_seed = env_t::commandline_seed;
    settings_t s;
    s.set_default_climates();
    s.set_size_x(128);
    s.set_size_y(128);
    s.set_map_number(21);
    s.set_city_count(4);
    s.set_factory_count(0);
    s.set_tourist_attractions(0);
    s.set_no_trees(true);
    s.set_use_timeline(0);
    const auto towns = [&](uint32 drawn_before) {
        setjorrand(drawn_before, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        std::vector<koord> at;
        for (const stadt_t* c : world.get_cities()) at.push_back(c->get_pos());
        return at;
    };
    env_t::commandline_seed = 4242;
    const std::vector<koord> first = towns(1);
    ASSERT_GE(first.size(), 2u);
    EXPECT_EQ(towns(2), first);
    // Without it the generator goes on from where it stood.
    env_t::commandline_seed = -1;
    const std::vector<koord> free_one = towns(1), free_two = towns(2);
    env_t::commandline_seed = saved_seed;
    EXPECT_NE(free_one, free_two);
}

} // namespace

namespace {

// The generator asks a road vehicle whether the roads already join two cities before it builds a
// shortcut; the same search finds every pair of cities joined, and the vehicle leaves no trace.
TEST_F(world_cities_test, the_roads_join_every_city_for_a_road_vehicle_and_its_search_leaves_nothing) {
    make(4);
    const uint32 n = world.get_city_count();
    ASSERT_GE(n, 3u);
    const vehicle_desc_t desc(road_wt, 500, vehicle_desc_t::diesel);
    road_vehicle_t car(koord3d::invalid, &desc, nullptr, nullptr);
    for (uint32 i = 0; i < n; i++) {
        const koord3d from = world.lookup_kartenboden(world.get_cities()[i]->get_townhall_road())->get_pos();
        for (uint32 j = i + 1; j < n; j++) {
            const koord3d to =
                world.lookup_kartenboden(world.get_cities()[j]->get_townhall_road())->get_pos();
            route_t r;
            EXPECT_EQ(r.calc_route(&world, from, to, &car, 500, 0), route_t::valid_route) << i << "-" << j;
        }
    }
    const finance_t* f = world.get_public_player()->get_finance();
    EXPECT_EQ(f->get_history_veh_month(TT_ROAD, 0, ATV_NEW_VEHICLE), 0);
    for (sint16 y = 0; y < world.get_size().y; y++)
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            for (uint8 k = 0; k < gr->get_top(); k++)
                ASSERT_NE(gr->obj_bei(k)->get_typ(), obj_t::road_vehicle) << x << "," << y;
        }
}

TEST_F(world_cities_test, cities_farther_apart_than_the_longest_intercity_road_stay_apart) {
    env_t::intercity_road_length = 8;
    make(4);
    ASSERT_GE(world.get_city_count(), 2u);
    // Only the two road squares in front of each town hall.
    EXPECT_EQ(road_squares(), 2 * world.get_city_count());
}

} // namespace

namespace {

// The old city loses the road in front of its town hall; with a road elsewhere on the walk
// around the town hall the new city is joined to it, without one the old city has no road end
// and the road to it is given up.
TEST_F(world_cities_test, a_town_hall_without_a_road_in_front_uses_one_around_it_or_gets_none) {
    env_t::intercity_road_length = 1000;
    for (bool road_around : {true, false}) {
        SCOPED_TRACE(road_around);
        make(1);
        ASSERT_EQ(world.get_city_count(), 1u);
        const stadt_t* city = world.get_cities()[0];
        grund_t* front = world.lookup_kartenboden(city->get_townhall_road());
        ASSERT_TRUE(front->hat_weg(road_wt));
        const way_desc_t* desc = front->get_weg(road_wt)->get_desc();
        // Every square of the road in front goes.
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++) {
                grund_t* gr = world.lookup_kartenboden(x, y);
                if (gr->hat_weg(road_wt)) gr->weg_entfernen(road_wt, true);
            }
        ASSERT_EQ(road_squares(), 0u);
        if (road_around) {
            // The corner where the walk around the town hall starts.
            grund_t* corner = world.lookup_kartenboden(city->get_pos() - koord(1, 1));
            ASSERT_NE(corner, nullptr);
            weg_t* w = weg_t::alloc(road_wt);
            w->set_desc(desc);
            corner->neuen_weg_bauen(w, ribi_t::all, world.get_public_player());
        }
        const uint32 before = road_squares();
        settings_t bigger = world.get_settings();
        bigger.set_size_x(192);
        world.enlarge_map(&bigger, nullptr);
        ASSERT_EQ(world.get_city_count(), 2u);
        // The new city always has the two squares of road in front of its town hall.
        if (road_around) {
            EXPECT_GT(road_squares(), before + 2);
        } else {
            EXPECT_EQ(road_squares(), before + 2);
        }
    }
}

} // namespace
