// The passenger level scripts read of a factory's building tiles: the building's level times its
// size, on every tile and whichever way the factory is turned. The demo set has no factory of
// several rows, so a 2 x 3 brickworks of level 4 comes in a pak made in memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "descriptor/factory_desc.h"
#include "desc_script_kit.h"
#include "jorfab.h"
#include "pakwriter/factory_writer.h"

namespace {

class factory_building_level_test : public desc_script_kit {
protected:
    static void SetUpTestSuite() {
        building_writer_t::building_t b;
        b.name = "Ziegelei";
        b.type = building_desc_t::factory;
        b.level = 4;
        b.size_x = 2;
        b.size_y = 3;
        b.layouts = 4;
        factory_writer_t::factory_t f;
        f.productivity = 10;
        std::vector<pak_node_t> nodes;
        nodes.push_back(factory_writer_t::factory(f, building(b), nullptr, {}, {{"Kohle", 200, 256}}));
        ASSERT_TRUE(load(std::move(nodes)));
    }

    static std::string at(koord3d p) {
        return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z);
    }
};

TEST_F(factory_building_level_test, every_tile_of_a_two_by_three_factory_of_level_four_has_level_24) {
    start(true);
    const factory_desc_t* desc = factory_builder_t::get_desc("Ziegelei");
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->get_building()->get_level(), 4);
    // turned once, its footprint is 3 x 2
    for (int rotation : {0, 1}) {
        const koord size = desc->get_building()->get_size(rotation);
        const koord3d pos = find_flat(size.x, size.y);
        fabrik_t* fab =
            factory_builder_t::build_factory(nullptr, desc, -1, rotation, pos, world->get_public_player());
        ASSERT_NE(fab, nullptr);
        vector_tpl<koord> tiles;
        fab->get_tile_list(tiles);
        ASSERT_EQ(tiles.get_count(), 6u) << "rotation " << rotation;
        for (koord k : tiles) {
            const std::string b = "building_x(" + at(world->lookup_kartenboden(k)->get_pos()) + ")";
            EXPECT_EQ(eval(b + ".get_passenger_level()"), "24") << b << " rotation " << rotation;
            EXPECT_EQ(eval(b + ".get_factory().x"), std::to_string(fab->get_pos().x)) << b;
            EXPECT_EQ(eval(b + ".get_city() == null"), "true") << b;
        }
    }
}

} // namespace
