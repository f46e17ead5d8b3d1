// A gone world's squares are freed on a worker thread while the next world is loaded or made:
// files and worlds stay the same, a view or window keeps the freeing on the caller's thread.
#include "jorteardown.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "gui/gui_frame.h"
#include "jorcity.h"
#include "jordepot.h"
#include "jorfab.h"
#include "jorobj.h"
#include "obj/leitung2_pumpe.h"
#include "utils/log_capture.h"
#include "world_save_helper.h"

namespace {

class world_teardown_test : public world_save_test_base_t {
protected:
    world_teardown_test() : world_save_test_base_t("world_teardown_") {}

    const uint8 saved_threads = env_t::num_threads;
    const std::string saved_objfilename = env_t::objfilename;

    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::num_threads = 2;
        env_t::objfilename.clear();
        std::string error;
        ASSERT_TRUE(stadt_t::cityrules_reload(demo_pakset::folder(), error)) << error;
    }
    void TearDown() override {
        world.destroy();
        factory_builder_t::new_world();
        stadt_t::cityrules_reset();
        env_t::num_threads = saved_threads;
        env_t::objfilename = saved_objfilename;
        obj_t::on_delete = nullptr;
        world_save_test_base_t::TearDown();
    }

    // A 96 x 96 world with towns, factories, roads and trees from one seed.
    void generate() { generate_seeded({96, 96, 4711, 4, 6, 1}); }

    std::vector<char> saved(const char* name) {
        const std::string path = folder + name;
        EXPECT_TRUE(world.save(path.c_str(), loadsave_t::binary, env_t::savegame_version_str, true));
        return bytes_of(path);
    }
    bool load(const char* name) {
        log_capture_t log;
        return world.load((folder + name).c_str());
    }
};

// Each load frees the world before it behind the reading; a new map made right after a load
// is the map the seed made first.
TEST_F(world_teardown_test, loads_and_new_maps_behind_a_freeing_world_give_the_same_files) {
    generate();
    ASSERT_GT(weg_t::get_alle_wege().get_count(), 0u);
    const std::vector<char> first = saved("a.sve");
    ASSERT_FALSE(first.empty());
    ASSERT_TRUE(load("a.sve"));
    const std::vector<char> once = saved("b.sve");
    ASSERT_TRUE(load("b.sve"));
    EXPECT_EQ(saved("c.sve"), once) << "a second load gives another file";
    generate();
    EXPECT_EQ(saved("d.sve"), first) << "a map made while the loaded one is freed differs";
    world.destroy();
    // Nothing of the gone world is listed, even before its memory is back.
    EXPECT_EQ(weg_t::get_alle_wege().get_count(), 0u);
    EXPECT_TRUE(depot_t::get_depot_list().empty());
    EXPECT_EQ(world.lookup_kartenboden(koord(0, 0)), nullptr);
    world_teardown_t::wait();
}

int deleted_objects = 0;
void count_deleted(const obj_t*) {
    deleted_objects++;
}

// Whoever watches objects hears of every one before destroy returns, and so does a world with
// a window open.
TEST_F(world_teardown_test, a_view_or_a_window_keeps_the_freeing_in_the_call) {
    for (bool window : {false, true}) {
        SCOPED_TRACE(window ? "window" : "object view");
        generate();
        deleted_objects = 0;
        if (window) {
            // An info window of a ground closes with it.
            grund_t* gr = world.lookup_kartenboden(koord(10, 10));
            ASSERT_NE(gr, nullptr);
            create_win(new gui_frame_t("ground"), w_info, (ptrdiff_t)gr);
            ASSERT_EQ(win_get_open_count(), 1);
            world.destroy();
            EXPECT_EQ(win_get_open_count(), 0);
            process_kill_list();
        } else {
            obj_t::on_delete = &count_deleted;
            world.destroy();
            obj_t::on_delete = nullptr;
            EXPECT_GT(deleted_objects, 1000);
        }
        world_teardown_t::wait();
    }
}

// A map made and dropped while the one before is still freed waits for that one; the last is
// left to the world's owner, which waits for it as the program may end next.
TEST_F(world_teardown_test, a_factory_whose_feeder_goes_with_the_squares_leaves_it_alone) {
    generate();
    ASSERT_FALSE(world.get_fab_list().empty());
    fabrik_t* fab = world.get_fab_list().front();
    // A feeder with power on a net, linked to the factory: the net goes before the factory.
    grund_t* gr = nullptr;
    for (sint16 y = 0; y < world.get_size().y && !gr; y++)
        for (sint16 x = 0; x < world.get_size().x && !gr; x++) {
            grund_t* g = world.lookup_kartenboden(koord(x, y));
            if (g && g->get_typ() == grund_t::boden && !g->hat_wege() && !g->suche_obj(obj_t::gebaeude) &&
                !g->suche_obj(obj_t::field))
                gr = g;
        }
    ASSERT_NE(gr, nullptr);
    pumpe_t* feeder = new pumpe_t(gr->get_pos(), world.get_public_player());
    gr->obj_add(feeder);
    feeder->finish_rd();
    feeder->set_factory(fab);
    fab->set_transformer(feeder);
    feeder->set_power_supply(100);
    ASSERT_EQ(win_get_open_count(), 0);
    // Freed on the worker: deleting the factory must not reach the feeder or its net.
    world.destroy();
    EXPECT_TRUE(world.get_fab_list().empty());
}

TEST_F(world_teardown_test, worlds_dropped_in_a_row_are_freed_in_turn) {
    generate();
    world.destroy();
    generate();
    EXPECT_GT(weg_t::get_alle_wege().get_count(), 0u);
    world.destroy();
    EXPECT_EQ(weg_t::get_alle_wege().get_count(), 0u);
    generate();
    EXPECT_GT(weg_t::get_alle_wege().get_count(), 0u);
}

} // namespace
