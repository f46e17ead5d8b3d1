// Smoke clouds: images over their life, rising, deletion, replacing kinds by name, the birth
// offset, dropping old saved clouds and smoke records, and the reuse of deleted clouds' memory.
#include "obj/wolke.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

#include "../descriptor/desc_fixture.h"
#include "dataobj/objlist.h"
#include "descriptor/skin_desc.h"
#include "map_obj_fixture.h"

namespace {

// Keeps the descriptor trees of the smoke kinds it builds in made. The kind list
// wolke_t::all_clouds is static and outlives a test.
class wolke_test : public map_obj_test {
protected:
    void TearDown() override {
        // Emptied before the trees go, or a later test would find freed kinds in it.
        wolke_t::all_clouds.clear();
        for (obj_desc_t* d : made) delete_tree(d);
    }
    skin_desc_t* make_smoke(const char* name, std::vector<image_id> images) {
        skin_desc_t* s = new skin_desc_t();
        s->node_type = obj_smoke;
        set_name(s, name, 3);
        s->children[2] = make_image_list(images);
        made.push_back(s);
        return s;
    }
    std::vector<obj_desc_t*> made;
};

} // namespace

// The life of 2500 is shared by five images, 500 each: age 499 shows image 10, age 500 image 11.
// The rise is age / 256 rounded down, so yoff at age 999 is -8 - 3 = -11.
TEST_F(wolke_test, images_follow_the_age_while_the_cloud_rises) {
    const skin_desc_t* smoke = make_smoke("Steam", {10, 11, 12, 13, 14});
    ASSERT_TRUE(wolke_t::register_desc(smoke));
    wolke_t cloud(koord3d(1, 1, 0), 3, 0, smoke);
    // The cloud never enters a tile's object list; the flag says so before its destructor runs.
    cloud.set_flag(obj_t::not_on_map);
    EXPECT_EQ(cloud.get_base_y_off(), -8);
    struct step_t {
        uint32 delta;
        uint16 age;
        image_id image;
        sint8 yoff;
    };
    // The deltas add up to 2498, the last age checked alive, where the rise is 2498 / 256 = 9 and
    // yoff -17.
    for (const step_t& s : {step_t{499, 499, 10, -9},
                            {1, 500, 11, -9},
                            {499, 999, 11, -11},
                            {1, 1000, 12, -11},
                            {1498, 2498, 14, -17}}) {
        EXPECT_EQ(cloud.sync_step(s.delta), SYNC_OK);
        EXPECT_EQ(cloud.get_age(), s.age);
        EXPECT_EQ(cloud.get_image(), s.image) << "age " << s.age;
        EXPECT_EQ(cloud.get_yoff(), s.yoff) << "age " << s.age;
    }
    EXPECT_EQ(cloud.get_xoff(), 3);
    // Age 2499 already ends the life. The cloud just reports it; deleting is up to the caller.
    EXPECT_EQ(cloud.sync_step(1), SYNC_DELETE);
    EXPECT_EQ(cloud.get_age(), wolke_t::LIFETIME - 1);
}

// The birth offset is the given one minus 8, held at -128, the lowest sint8: -125 - 8 = -133 would
// wrap to 123 and draw the cloud far too low.
TEST_F(wolke_test, a_long_step_deletes_a_new_cloud_and_a_low_offset_is_clamped) {
    const skin_desc_t* smoke = make_smoke("Steam", {10});
    wolke_t::register_desc(smoke);
    wolke_t cloud(koord3d(1, 1, 0), 0, -125, smoke);
    cloud.set_flag(obj_t::not_on_map);
    EXPECT_EQ(cloud.get_base_y_off(), -128);
    EXPECT_EQ(cloud.sync_step(3000), SYNC_DELETE);
    // -120 - 8 meets the limit of -128 exactly, without clamping.
    wolke_t edge(koord3d(1, 1, 0), 0, -120, smoke);
    edge.set_flag(obj_t::not_on_map);
    EXPECT_EQ(edge.get_base_y_off(), -128);
}

// Kinds are told apart by name: second takes slot 0 from first, and other keeps slot 1.
TEST_F(wolke_test, a_kind_of_the_same_name_replaces_the_first_in_place) {
    const skin_desc_t* first = make_smoke("Steam", {10, 11});
    const skin_desc_t* other = make_smoke("Soot", {30});
    const skin_desc_t* second = make_smoke("Steam", {20, 21});
    EXPECT_TRUE(wolke_t::register_desc(first));
    EXPECT_TRUE(wolke_t::register_desc(other));
    EXPECT_TRUE(wolke_t::register_desc(other)) << "its own slot again";
    wolke_t cloud(koord3d(1, 1, 0), 0, 0, first);
    cloud.set_flag(obj_t::not_on_map);
    EXPECT_EQ(cloud.get_image(), 10u);
    EXPECT_TRUE(wolke_t::register_desc(second));
    ASSERT_EQ(wolke_t::all_clouds.get_count(), 2u);
    EXPECT_EQ(wolke_t::all_clouds[0], second);
    // The cloud was born from first; showing image 20 means that it reaches its kind through the
    // list slot, not through a pointer of its own.
    EXPECT_EQ(cloud.get_image(), 20u);
}

// The destructor has to take the cloud out of both lists, or the next sync step would follow a
// dangling pointer.
TEST_F(wolke_test, a_listed_cloud_leaves_ground_and_sync_list_when_deleted) {
    const skin_desc_t* smoke = make_smoke("Steam", {10});
    wolke_t::register_desc(smoke);
    grund_t* gr = ground(2, 2);
    wolke_t* cloud = new wolke_t(gr->get_pos(), 0, 0, smoke);
    ASSERT_TRUE(gr->obj_add(cloud));
    world.sync_way_eyecandy_add(cloud);
    ASSERT_EQ(world.get_sync_way_eyecandy_list().get_count(), 1u);
    delete cloud;
    EXPECT_EQ(world.get_sync_way_eyecandy_list().get_count(), 0u);
    EXPECT_EQ(gr->get_top(), 0);
}

// Three smoke records stand before a building. The loader can drop a record only by reading
// exactly its fields; one too many or too few and the building would be misread.
TEST_F(wolke_test, saved_clouds_and_smoke_records_load_as_nothing) {
    // No smoke kind is registered: dropping the old records must not need one.
    const koord3d pos = ground(3, 3)->get_pos();
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        EXPECT_TRUE(map_obj_test::round_trip(
            mode, "0.120.8",
            [&](loadsave_t* f) {
                uint8 count = 4;
                f->rdwr_byte(count);
                test_obj_t plain(obj_t::sync_wolke);
                f->wr_obj_id(obj_t::sync_wolke);
                // The qualified call writes the common object fields; the smoke's own follow by
                // hand.
                plain.obj_t::rdwr(f);
                sint32 l = 7;
                sint16 s = 8;
                f->rdwr_long(l);
                f->rdwr_short(s);
                f->rdwr_short(s);
                f->wr_obj_id(obj_t::raucher);
                plain.obj_t::rdwr(f);
                const char* text = "Raucher";
                f->rdwr_str(text);
                f->wr_obj_id(obj_t::async_wolke);
                plain.obj_t::rdwr(f);
                f->rdwr_long(l);
                test_obj_t building(obj_t::gebaeude, 9);
                f->wr_obj_id(obj_t::gebaeude);
                building.rdwr(f);
            },
            [&](loadsave_t* f) {
                // The loader table is static, so the built-in loaders are put back at the end.
                objlist_t::register_loader(obj_t::gebaeude, load_test_obj<obj_t::gebaeude>);
                objlist_t list;
                list.rdwr(f, pos);
                EXPECT_EQ(list.get_top(), 1) << "only the building after the smoke";
                if (list.get_top()) {
                    EXPECT_EQ(list.bei(0)->get_typ(), obj_t::gebaeude);
                }
                objlist_t::register_builtin_loaders();
            }));
    }
}

// The rise comes from the age and must stay out of the turn. Rotating the drawn offset of -10
// instead would turn -10 + 8 = -2 into a sideways shift.
TEST_F(wolke_test, rotation_keeps_the_rise_above_the_turned_birth_offset) {
    const skin_desc_t* smoke = make_smoke("Steam", {10, 11, 12, 13, 14});
    ASSERT_TRUE(wolke_t::register_desc(smoke));
    wolke_t cloud(koord3d(1, 2, 0), 6, 0, smoke);
    cloud.set_flag(obj_t::not_on_map);
    cloud.sync_step(512);
    ASSERT_EQ(cloud.get_yoff(), -8 - 2);
    cloud.rotate90();
    EXPECT_EQ(cloud.get_pos(), koord3d(SIZE - 1 - 2, 1, 0));
    // yoff + 8 = 0 turns into xoff 0 and yoff 6 / 2 = 3; the new birth offset is 3 - 8.
    EXPECT_EQ(cloud.get_xoff(), 0);
    EXPECT_EQ(cloud.get_base_y_off(), 3 - 8);
    EXPECT_EQ(cloud.get_yoff(), 3 - 8 - 2);
}

// A static store keeps the blocks of up to KEPT_CLOUDS deleted clouds, and new clouds draw from it
// before the heap.
TEST_F(wolke_test, a_deleted_clouds_memory_goes_to_a_new_fresh_cloud_and_no_block_twice) {
    const skin_desc_t* smoke = make_smoke("Steam", {10, 11, 12});
    ASSERT_TRUE(wolke_t::register_desc(smoke));
    auto make = [&](sint8 x_off) {
        wolke_t* w = new wolke_t(koord3d(1, 1, 0), x_off, 0, smoke);
        w->set_flag(obj_t::not_on_map);
        return w;
    };
    // Blocks an earlier test left are taken first, so that the store starts empty.
    std::vector<wolke_t*> earlier;
    while (wolke_t::get_kept_clouds() > 0) earlier.push_back(make(0));

    const uint32 n = wolke_t::KEPT_CLOUDS + 8;
    std::vector<wolke_t*> first;
    for (uint32 i = 0; i < n; i++) {
        first.push_back(make(1));
        // Leaves an old age in the blocks, which the reborn clouds must not show.
        first.back()->sync_step(1000);
    }
    std::set<void*> kept;
    for (uint32 i = 0; i < n; i++) {
        // The first KEPT_CLOUDS deletes fill the store, so these blocks are expected back.
        if (i < wolke_t::KEPT_CLOUDS) kept.insert(first[i]);
        delete first[i];
    }
    ASSERT_EQ(wolke_t::get_kept_clouds(), wolke_t::KEPT_CLOUDS) << "the rest went back to the heap";

    // Every kept block comes back once, as a cloud that starts its life anew.
    std::set<void*> taken;
    std::vector<wolke_t*> second;
    for (uint32 i = 0; i < wolke_t::KEPT_CLOUDS; i++) {
        second.push_back(make(5));
        EXPECT_TRUE(taken.insert(second.back()).second) << "block handed out twice";
        EXPECT_EQ(second.back()->get_age(), 0);
        EXPECT_EQ(second.back()->get_xoff(), 5);
        EXPECT_EQ(second.back()->get_yoff(), -8);
        EXPECT_EQ(second.back()->get_image(), 10u);
    }
    EXPECT_EQ(taken, kept);
    EXPECT_EQ(wolke_t::get_kept_clouds(), 0u);
    wolke_t* from_heap = make(0);
    EXPECT_EQ(taken.count(from_heap), 0u);
    delete from_heap;
    // These deletes fill the store again, so a later run can't count on an empty one.
    for (wolke_t* w : second) delete w;
    for (wolke_t* w : earlier) delete w;
}
