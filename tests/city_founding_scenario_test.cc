// A town founded with 1,000 citizens on a new 64 x 64 world with the whole demo set and
// its city rules: the same seed gives the same buildings and the same following game random
// numbers, saving and loading keep both, and saving the loaded world gives the same bytes.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

#include "boden/grund.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "jorcity.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "world_save_helper.h"

namespace {

constexpr uint32 SEED = 20261227;
constexpr sint32 CITIZENS = 1000;

// What a founding leaves behind: the town's buildings and the generator's next draws.
struct outcome_t {
    uint64 buildings = 0;
    uint32 tiles = 0;
    sint32 citizens = 0;
    std::vector<uint32> draws;
    bool operator==(const outcome_t&) const = default;
};

class city_founding_scenario_test : public world_save_test_base_t {
protected:
    city_founding_scenario_test() : world_save_test_base_t("city_founding_") {}

    void SetUp() override {
        world_save_test_base_t::SetUp();
        std::string error;
        ASSERT_TRUE(stadt_t::cityrules_reload(demo_pakset::folder(), error)) << error;
    }
    void TearDown() override {
        stadt_t::cityrules_reset();
        world_save_test_base_t::TearDown();
    }

    // A new world with one town founded near its middle from SEED.
    stadt_t* found_town() {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(64);
        s.set_size_y(64);
        s.set_map_number(33);
        s.set_city_count(0);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
        setjorrand(SEED, 0xFFFFFFFFu);
        stadt_t* city = new stadt_t(world.get_public_player(), land_near(koord(32, 32)), CITIZENS);
        EXPECT_FALSE(city->get_buildings().empty());
        world.add_city(city);
        city->finish_rd();
        return city;
    }

    // The flat land square nearest to k along a spiral of rows (the founders take land).
    koord land_near(koord k) const {
        for (sint16 r = 0; r < 32; r++)
            for (sint16 dy = (sint16)-r; dy <= r; dy++)
                for (sint16 dx = (sint16)-r; dx <= r; dx++) {
                    const grund_t* gr = world.lookup_kartenboden(k + koord(dx, dy));
                    if (gr && !gr->is_water() && gr->get_grund_hang() == slope_t::flat)
                        return k + koord(dx, dy);
                }
        return k;
    }
    // The town's building tiles as a checksum, in position order: a loaded town lists its
    // buildings sorted, a founded one in the order they were built.
    static outcome_t outcome_of(const stadt_t* city) {
        std::vector<std::tuple<sint16, sint16, std::string, int>> tiles;
        for (const gebaeude_t* gb : city->get_buildings()) {
            const koord k = gb->get_pos().get_2d();
            tiles.emplace_back(k.y, k.x, gb->get_tile()->get_desc()->get_name(),
                               gb->get_tile()->get_layout());
        }
        std::sort(tiles.begin(), tiles.end());
        outcome_t o;
        o.buildings = 1469598103934665603ull;
        auto mix = [&](uint64 v) { o.buildings = (o.buildings ^ v) * 1099511628211ull; };
        for (const auto& [y, x, name, layout] : tiles) {
            mix((uint64)(uint16)x << 16 | (uint16)y);
            for (char c : name) mix((uint8)c);
            mix((uint64)layout);
        }
        o.tiles = (uint32)tiles.size();
        o.citizens = city->get_einwohner();
        return o;
    }
    static void draw(outcome_t& o) {
        for (int i = 0; i < 8; i++) o.draws.push_back(jorrand(1u << 30));
    }
};

TEST_F(city_founding_scenario_test,
       a_town_of_1000_citizens_repeats_from_its_seed_and_survives_save_and_load) {
    outcome_t first = outcome_of(found_town());
    draw(first);
    EXPECT_GT(first.tiles, 4u) << "the town grew beyond its town hall";
    EXPECT_GT(first.citizens, CITIZENS);
    {
        const stadt_t* town = world.get_cities()[0];
        const obj_t* hall = world.lookup_kartenboden(town->get_pos())->first_obj();
        ASSERT_NE(hall, nullptr);
        EXPECT_STREQ(static_cast<const gebaeude_t*>(hall)->get_tile()->get_desc()->get_name(),
                     "Townhall_1000")
            << "the town hall of 1,000 citizens took the first one's place";
    }

    // The same seed, the same town and the same draws after it.
    stadt_t* city = found_town();
    outcome_t second = outcome_of(city);
    draw(second);
    EXPECT_EQ(second, first);

    // Saving and loading draw no game random numbers: after them the generator goes on as
    // after the founding alone; the loaded town has the same buildings. The save records the
    // generator's state for the machines that join a network game.
    city = found_town();
    const uint32 state = get_random_seed();
    ASSERT_TRUE(
        world.save((folder + "a.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    EXPECT_EQ(world.get_settings().get_random_counter(), state);
    ASSERT_EQ(world.get_cities().get_count(), 1u);
    outcome_t after = outcome_of(world.get_cities()[0]);

    // Saving the loaded world again gives the same bytes.
    ASSERT_TRUE(
        world.save((folder + "b.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
    draw(after);
    EXPECT_EQ(after, first);
    const std::vector<char> a = bytes_of(folder + "a.sve"), b = bytes_of(folder + "b.sve");
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size();
}

// The towns of the default new world build homes and jobs for their citizens as they are founded
// and grown: a town that can only build inside the rectangle of its sparse first buildings
// stops at a few of them while its citizen count goes on rising.
TEST_F(city_founding_scenario_test, every_town_of_the_default_world_houses_and_employs_its_citizens) {
    generate_seeded({256, 256, 33, 16, 12, 16});
    ASSERT_GE(world.get_cities().get_count(), 12u);
    for (const stadt_t* town : world.get_cities()) {
        SCOPED_TRACE(town->get_name());
        // Growth builds while twice the citizens exceed homes and jobs by more than 100.
        EXPECT_LE(town->get_unemployed() + town->get_homeless(), 250);
        // A town of the demo set's small buildings has a building for every 40 citizens at most.
        EXPECT_GE((sint64)town->get_buildings().get_count() * 40, (sint64)town->get_einwohner());
    }
}

} // namespace
