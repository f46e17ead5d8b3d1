// Quarter turns of the whole world: positions, heights, water and climate corners move, four
// turns give the original savegame back, and saving looks for a rotation its buildings survive.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "dataobj/schedule.h"
#include "display/viewport.h"
#include "jorconvoi.h"
#include "generated_world.h"
#include "gui/jorwin.h"
#include "test_objects.h"
#include "utils/log_capture.h"
#include "world_save_helper.h"

namespace {

// An object that the world cannot store well in some rotations, as some buildings.
class fussy_obj_t : public test_obj_t {
public:
    // Bit r set: rotation r shows it damaged; bit 4 + r: it cannot be placed at all.
    explicit fussy_obj_t(uint8 bad) : test_obj_t(obj_t::label), bad(bad) {}
    void rotate90() override {
        test_obj_t::rotate90();
        const uint8 r = karte_t::world->get_settings().get_rotation();
        if (bad & (1 << r)) karte_t::world->set_nosave_warning();
        if (bad & (16 << r)) karte_t::world->set_nosave();
    }
    uint8 bad;
};

} // namespace

class world_rotate_test : public world_save_test_base_t {
protected:
    world_rotate_test() : world_save_test_base_t("world_rotate_") {}

    bool save(const char* name) {
        return world.save((folder + name).c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }
};

TEST_F(world_rotate_test, one_turn_moves_squares_grid_water_and_the_view) {
    generated_world::make(world, 24, 16);
    world.set_grid_hgt(koord(0, 0), 5);
    world.set_water_hgt(koord(0, 0), -3);
    world.access(koord(0, 0))->set_climate_corners(0x8); // north-west only
    const grund_t* corner = world.lookup_kartenboden(0, 0);
    world.add_label(koord(2, 3));
    world.add_label(koord::invalid);
    world.get_viewport()->change_world_position(koord3d(5, 7, 0));
    world.rotate90();
    EXPECT_EQ(world.get_size(), koord(16, 24));
    EXPECT_EQ(world.get_settings().get_size_x(), 16);
    EXPECT_EQ(world.get_settings().get_size_y(), 24);
    EXPECT_EQ(world.get_settings().get_rotation(), 1);
    EXPECT_EQ(world.lookup_kartenboden(15, 0), corner);
    EXPECT_EQ(corner->get_pos().get_2d(), koord(15, 0));
    EXPECT_EQ(world.lookup_hgt(koord(16, 0)), 5);
    EXPECT_EQ(world.get_water_hgt(koord(15, 0)), -3);
    EXPECT_EQ(world.access(koord(15, 0))->get_climate_corners(), 0x4); // north-east only
    const slist_tpl<koord>& labels = world.get_label_list();
    EXPECT_EQ(labels.front(), koord(12, 2));
    EXPECT_EQ(labels.back(), koord::invalid);
    EXPECT_EQ(world.get_viewport()->get_world_position(), koord(8, 5));
}

TEST_F(world_rotate_test, a_turn_turns_every_convoys_schedule_and_route) {
    generated_world::make(world, 24, 16);
    convoi_t* cnv = new convoi_t(nullptr);
    schedule_t* s = new truck_schedule_t();
    schedule_entry_t e;
    e.pos = koord3d(2, 3, 0);
    s->get_entries().append(e);
    s->finish_editing();
    cnv->set_schedule(s);
    cnv->access_route()->append(koord3d(2, 3, 0));
    world.rotate90();
    // (x, y) goes to (H - 1 - y, x) on a map 16 high.
    EXPECT_EQ(cnv->get_schedule()->get_entry(0).pos, koord3d(12, 2, 0));
    EXPECT_EQ(cnv->get_route()->at(0), koord3d(12, 2, 0));
    world.rem_convoi(cnv->get_handle());
    delete cnv;
}

TEST_F(world_rotate_test, four_turns_give_the_original_savegame_back) {
    generated_world::make(world, 24, 16);
    world.get_viewport()->change_world_position(koord3d(6, 4, 0));
    ASSERT_TRUE(save("a.sve"));
    for (int i = 0; i < 4; i++) world.rotate90();
    EXPECT_EQ(world.get_settings().get_rotation(), 0);
    ASSERT_TRUE(save("b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    // A turned world loads and saves back unchanged too.
    world.rotate90();
    ASSERT_TRUE(save("c.sve"));
    ASSERT_TRUE(world.load((folder + "c.sve").c_str()));
    EXPECT_EQ(world.get_loaded_rotation(), 1);
    ASSERT_TRUE(save("d.sve"));
    EXPECT_TRUE(bytes_of(folder + "c.sve") == bytes_of(folder + "d.sve"));
}

TEST_F(world_rotate_test, saving_turns_to_a_rotation_that_stores_every_building) {
    struct case_t {
        const char* name;
        uint8 bad;
        uint8 rotation_after;
        const char* logged;
    };
    // Damaged in rotations 1 and 3 only; damaged everywhere; not placeable anywhere.
    for (const case_t& c : {case_t{"damaged in odd rotations", 0x0A, 2, nullptr},
                            case_t{"damaged everywhere", 0x0F, 1, "Some buildings may be broken by saving!"},
                            case_t{"placeable nowhere", 0xFF, 1, "Map cannot be saved in any rotation!"}}) {
        SCOPED_TRACE(c.name);
        world.get_settings().set_rotation(0);
        world.init_tiles(8, 6);
        world.create_flat_grounds();
        world.lookup_kartenboden(2, 2)->obj_add(new fussy_obj_t(c.bad));
        world.rotate90(); // rotation 1
        ASSERT_TRUE(world.is_nosave_warning());
        log_capture_t log;
        ASSERT_TRUE(save("a.sve"));
        EXPECT_EQ(world.get_settings().get_rotation(), c.rotation_after);
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos);
        }
        destroy_all_win(true);
    }
    // A clean world is written as it stands.
    world.get_settings().set_rotation(0);
    world.init_tiles(8, 6);
    world.create_flat_grounds();
    world.rotate90();
    ASSERT_TRUE(save("b.sve"));
    EXPECT_EQ(world.get_settings().get_rotation(), 1);
}

TEST_F(world_rotate_test, destroying_turns_to_a_rotation_that_holds_every_building) {
    world.get_settings().set_rotation(0);
    world.init_tiles(8, 6);
    world.create_flat_grounds();
    // Not placeable in rotation 1: the first turn away from it lets the map go.
    world.lookup_kartenboden(2, 2)->obj_add(new fussy_obj_t(0x20));
    world.rotate90();
    ASSERT_TRUE(world.is_nosave());
    log_capture_t log;
    world.destroy();
    EXPECT_EQ(world.get_settings().get_rotation(), 2);
    EXPECT_NE(log.text().find("rotating"), std::string::npos);

    world.get_settings().set_rotation(0);
    world.init_tiles(8, 6);
    world.create_flat_grounds();
    world.lookup_kartenboden(2, 2)->obj_add(new fussy_obj_t(0xF0));
    world.rotate90();
    // The world's worker threads are running: the dying child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(world.destroy(), "Map cannot be cleanly destroyed in any rotation!");
    world.init_tiles(8, 6);
}
