// Rivers and decorations on a hand-made coast with the demo set's ways and ground objects: a
// sea in the west and land rising eastwards in single slopes. Rivers climb from the sea, a
// wall of rails stops them, a map without a river type gets none; decorations next to water
// come from those allowed in water climate.
#include <gtest/gtest.h>
#include <string>

#include "bauer/goods_manager.h"
#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/wasser.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/groundobj_desc.h"
#include "jorworld.h"
#include "obj/groundobj.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "vehicle/movingobj.h"
#include "demo_pakset.h"
#include "world_fixture.h"

namespace {

constexpr sint16 N = 64;

// Sea up to grid column 12, then one level up every six columns.
sint8 coast(sint16 x) {
    return (sint8)(x <= 12 ? -2 : -2 + (x - 7) / 6);
}

class world_distribute_test : public world_test_t {
protected:
    uint8 saved_river_types = env_t::river_types;
    plainstring saved_river = env_t::river_type[0];
    uint32 saved_ground_objects = env_t::ground_object_probability;
    uint32 saved_moving_objects = env_t::moving_object_probability;

    static void SetUpTestSuite() {
        log_capture_t log;
        goods_manager_t::clear();
        way_builder_t::clear_descs();
        groundobj_t::clear_descs();
        movingobj_t::clear_descs();
        demo_pakset::read_and_resolve({"goods.pak", "ways.pak", "groundobjs.pak"});
        ASSERT_TRUE(way_builder_t::successfully_loaded());
        groundobj_t::successfully_loaded();
        movingobj_t::successfully_loaded();
    }
    // The set's goods, ways and ground objects stay for this suite only.
    static void TearDownTestSuite() { demo_pakset::unload(); }

    void SetUp() override {
        world_test_t::SetUp();
        env_t::river_types = 1;
        env_t::river_type[0] = "River";
        env_t::ground_object_probability = 0;
        env_t::moving_object_probability = 0;
        make_map(N, N);
        world.init_new_player(1, player_t::HUMAN);
        for (sint16 y = 0; y <= N; y++)
            for (sint16 x = 0; x <= N; x++) world.set_grid_hgt(koord(x, y), coast(x));
        const sint8 gw = world.get_groundwater();
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) {
                const koord k(x, y);
                grund_t* gr = world.max_hgt(k) <= gw
                                  ? (grund_t*)new wasser_t(koord3d(k, gw))
                                  : new boden_t(koord3d(k, coast(x)), world.calc_natural_slope(k));
                world.access(k)->kartenboden_setzen(gr, true);
            }
        world.create_flat_grounds();
        setjorrand(12345, 0xFFFFFFFFu);
    }
    void TearDown() override {
        env_t::river_types = saved_river_types;
        env_t::river_type[0] = saved_river;
        env_t::ground_object_probability = saved_ground_objects;
        env_t::moving_object_probability = saved_moving_objects;
        world_test_t::TearDown();
    }

    uint32 river_squares() const {
        uint32 n = 0;
        for (sint16 y = 0; y < N; y++)
            for (sint16 x = 0; x < N; x++) n += world.lookup_kartenboden(x, y)->hat_weg(water_wt) ? 1 : 0;
        return n;
    }
};

TEST_F(world_distribute_test, a_river_climbs_from_the_sea_without_ever_going_down) {
    world.get_settings().set_min_river_length(16);
    world.get_settings().set_max_river_length(256);
    world.create_rivers(1);
    EXPECT_GE(river_squares(), 16u);
    // Every river square joins its neighbours at their height, and a sloped one rises along it.
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            const weg_t* river = gr->get_weg(water_wt);
            if (!river) continue;
            const slope_t::type s = gr->get_grund_hang();
            if (s != slope_t::flat) {
                EXPECT_TRUE(ribi_t::is_straight(river->get_ribi_unmasked()));
            }
            for (ribi_t::ribi d : ribi_t::nsew) {
                if (!(river->get_ribi_unmasked() & d)) continue;
                const grund_t* next = world.lookup_kartenboden(koord(x, y) + koord(d));
                ASSERT_NE(next, nullptr);
                EXPECT_EQ(gr->get_vmove(d), next->get_vmove(ribi_t::backward(d))) << x << "," << y;
            }
        }
}

TEST_F(world_distribute_test, rivers_that_find_no_route_are_discarded_with_a_warning) {
    // A wall of rails along the coast: no river can leave the sea.
    for (sint16 y = 0; y < N; y++)
        world.lookup_kartenboden(12, y)->neuen_weg_bauen(weg_t::alloc(track_wt), ribi_t::northsouth, nullptr);
    log_capture_t log;
    world.create_rivers(2);
    EXPECT_EQ(river_squares(), 0u);
    EXPECT_NE(log.text().find("Too many rivers requested! (2 not constructed)"), std::string::npos);
}

TEST_F(world_distribute_test, without_a_river_type_there_is_no_river) {
    struct case_t {
        const char* name;
        uint8 types;
        const char* river;
        const char* warning;
    } cases[] = {
        {"none configured", 0, "River", "There is no river defined!"},
        {"unknown way", 1, "no_such_river", "There is no river defined!"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        env_t::river_types = c.types;
        env_t::river_type[0] = c.river;
        log_capture_t log;
        world.create_rivers(3);
        EXPECT_EQ(river_squares(), 0u);
        EXPECT_NE(log.text().find(c.warning), std::string::npos);
    }
}

TEST_F(world_distribute_test, a_map_of_nine_rows_samples_nothing) {
    make_map(N, 9);
    for (sint16 y = 0; y < 9; y++)
        for (sint16 x = 0; x < N; x++)
            world.access(koord(x, y))
                ->kartenboden_setzen(new wasser_t(koord3d(x, y, world.get_groundwater())), true);
    log_capture_t log;
    world.create_rivers(1);
    EXPECT_NE(log.text().find("There aren't any water tiles!"), std::string::npos);
}

TEST_F(world_distribute_test, decorations_next_to_water_are_of_those_allowed_in_water_climate) {
    // The demo set has no ground object for water climate: the coast stays bare.
    ASSERT_EQ(groundobj_t::random_groundobj_for_climate(1 << water_climate, slope_t::flat), nullptr);
    env_t::ground_object_probability = 1; // every square of plain land draws one
    world.distribute_groundobjs_cities(0, 1000, 0, 0);
    uint32 inland = 0;
    for (sint16 y = 0; y < N; y++)
        for (sint16 x = 0; x < N; x++) {
            const koord k(x, y);
            const grund_t* gr = world.lookup_kartenboden(k);
            bool coastal = false;
            for (const koord& d : koord::neighbours)
                coastal |= world.is_within_limits(k + d) && world.get_climate(k + d) == water_climate;
            const bool decorated = gr->suche_obj(obj_t::groundobj) != nullptr;
            if (coastal || gr->is_water()) {
                EXPECT_FALSE(decorated) << x << "," << y;
            } else if (decorated) {
                inland++;
            }
        }
    EXPECT_GT(inland, 0u);
    // No city could be placed without town halls: the settings count none.
    EXPECT_EQ(world.get_settings().get_city_count(), 0);
}

} // namespace
