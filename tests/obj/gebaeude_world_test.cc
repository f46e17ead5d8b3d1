// Buildings of the demo pak set in a whole world: saved, loaded and saved back byte for byte,
// and turned four times back to the same savegame.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../generated_world.h"
#include "../world_save_helper.h"
#include "bauer/hausbauer.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "obj/gebaeude.h"

namespace {

// Builds named buildings from the loaded pak set in a generated world and checks that saving,
// loading and turning lose nothing. The helpers save into the test folder, place a building by
// name and count building tiles on the surface. Files are compared byte for byte, so a change in
// any saved value shows up, not only in those of the buildings. A second test follows a station
// building into the stop it was built for.
class building_world_test : public world_save_test_base_t {
protected:
    building_world_test() : world_save_test_base_t("building_world_") {}

    bool save(const char* name, loadsave_t::mode_t mode = loadsave_t::binary) {
        return world.save((folder + name).c_str(), mode, env_t::savegame_version_str, true);
    }
    // Builds the named building with its origin on the surface of (x, y).
    gebaeude_t* build(const char* name, sint16 x, sint16 y, int layout) {
        const building_desc_t* desc = hausbauer_t::get_desc(name);
        // EXPECT is used because ASSERT cannot return from a function with a result; callers get
        // nullptr and stop with their own ASSERT.
        EXPECT_NE(desc, nullptr) << name;
        if (!desc) return nullptr;
        return hausbauer_t::build(world.get_public_player(), world.lookup_kartenboden(x, y)->get_pos(),
                                  layout, desc);
    }
    uint32 buildings_on_map() const {
        uint32 n = 0;
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++) {
                const grund_t* gr = world.lookup_kartenboden(x, y);
                // Counts tiles, not buildings: the comparison adds 0 or 1 per object, so a 2 x 2
                // building adds 4.
                for (uint8 i = 0; i < gr->get_top(); i++) n += gr->obj_bei(i)->get_typ() == obj_t::gebaeude;
            }
        return n;
    }
};

} // namespace

TEST_F(building_world_test, buildings_save_load_and_turn_back_unchanged) {
    generated_world::make(world, 24, 16);
    world.get_viewport()->change_world_position(koord3d(6, 4, 0));
    ASSERT_NE(build("Townhall", 2, 2, 1), nullptr);
    ASSERT_NE(build("Museum", 10, 3, 0), nullptr);
    ASSERT_NE(build("RES_block", 6, 9, 0), nullptr);
    ASSERT_NE(build("BusStop", 14, 12, 2), nullptr);
    const uint32 placed = buildings_on_map();
    // Only a lower bound, one tile per building, as the sizes come from the pak set.
    ASSERT_GE(placed, 4u);
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(int(mode));
        ASSERT_TRUE(save("a.sve", mode));
        // Loading replaces the world's contents, so pointers from before are not used again; only
        // the tile count is carried over.
        ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
        EXPECT_EQ(buildings_on_map(), placed);
        ASSERT_TRUE(save("b.sve", mode));
        // Compared inside EXPECT_TRUE so that a failure does not print both files.
        EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    }
    ASSERT_TRUE(save("c.sve"));
    // Four quarter turns bring the 24 x 16 map back to its shape, and each layout and tile offset
    // must return to its start as well.
    for (int i = 0; i < 4; i++) world.rotate90();
    EXPECT_FALSE(world.is_nosave_warning());
    ASSERT_TRUE(save("d.sve"));
    EXPECT_TRUE(bytes_of(folder + "c.sve") == bytes_of(folder + "d.sve"));
    EXPECT_EQ(buildings_on_map(), placed);
}

TEST_F(building_world_test, a_station_building_joins_the_stop_it_is_built_for) {
    generated_world::make(world, 12, 8);
    // The stop starts without a position or tiles, so the single tile counted below can only come
    // from the building.
    halthandle_t halt = haltestelle_t::create(koord::invalid, world.get_public_player());
    const building_desc_t* desc = hausbauer_t::get_desc("BusStop");
    ASSERT_NE(desc, nullptr);
    grund_t* gr = world.lookup_kartenboden(4, 4);
    world.access(koord(4, 4))->set_climate(temperate_climate);
    gebaeude_t* gb = hausbauer_t::build(world.get_public_player(), gr->get_pos(), 0, desc, &halt);
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(world.lookup_kartenboden(4, 4)->get_halt(), halt);
    EXPECT_EQ(halt->get_tile_count(), 1u);
    haltestelle_t::destroy(halt);
}
