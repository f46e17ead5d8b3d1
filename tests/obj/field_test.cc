// Field tiles: growth images through the year, the snow image, the minimum number of fields a
// factory keeps, the height on slopes and telling the factory when a field goes.
#include "obj/field.h"

#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "descriptor/factory_desc.h"
#include "descriptor/field_group_desc.h"
#include "jorfab.h"
#include "map_obj_fixture.h"
#include "pakwriter/pak_bytes.h"

namespace {

// Builds field classes and factory kinds in memory. A month lasts 2 to the power of 18 ticks,
// 262144, which lets the tests place the clock within a month by shifting.
class field_test : public map_obj_test {
protected:
    void SetUp() override {
        map_obj_test::SetUp();
        world.set_ticks_per_world_month_shift(18);
        world.set_ticks(0);
    }
    void TearDown() override {
        for (obj_desc_t* d : made) delete_tree(d);
    }
    // A field class with the given image numbers, the last of them snow when snow is set.
    field_class_desc_t* make_class(std::vector<image_id> images, bool snow) {
        // The first byte after the version tells whether the last image is the snow one, so {10,
        // 11, 19} with snow means two growth images and 19 for snow.
        field_class_desc_t* cls =
            node_bytes_t(obj_ffldclass, pak_bytes_t().version(1).u8(snow ? 1 : 0).u16(4).u16(5).u16(6).take(),
                         1)
                .read<field_class_desc_t>();
        make_children(cls, 1);
        skin_desc_t* skin = new skin_desc_t();
        skin->node_type = obj_field;
        set_name(skin, "Wheat", 3);
        skin->children[2] = make_image_list(images);
        cls->children[0] = skin;
        // Only the root is listed; the skin and its images hang below it and go with it in
        // delete_tree.
        made.push_back(cls);
        return cls;
    }
    // A factory kind whose field group keeps at least min_fields fields.
    factory_desc_t* make_factory(uint16 min_fields) {
        pak_bytes_t b;
        b.version(2).u16(1).u16(30).u16(40).u16(5).u8(7).u8(1).u16(0).u16(0).u16(20);
        factory_desc_t* f = node_bytes_t(obj_factory, b.take(), 3).read<factory_desc_t>();
        make_children(f, 3);
        // The field group belongs in the third child slot; its third number is the minimum that
        // is_deletable enforces.
        f->children[2] =
            node_bytes_t(obj_ffield,
                         pak_bytes_t().version(3).u16(10).u16(8).u16(min_fields).u16(3).u16(0).take(), 0)
                .read<field_group_desc_t>();
        made.push_back(f);
        return f;
    }
    std::vector<obj_desc_t*> made;
};

} // namespace

TEST_F(field_test, four_growth_images_follow_the_quarters) {
    const field_class_desc_t* cls = make_class({10, 11, 12, 13}, false);
    field_t f(koord3d(1, 1, 0), nullptr, cls, nullptr);
    f.set_flag(obj_t::not_on_map);
    const image_id expected[12] = {10, 10, 10, 11, 11, 11, 12, 12, 12, 13, 13, 13};
    for (sint32 month = 0; month < 12; month++) {
        set_month(1950, month);
        // An eighth of a month is 32768 ticks, so 0 and 7 test the start and the late part of each
        // month. The image must depend on the quarter alone: months 0 to 2 show 10, months 9 to 11
        // show 13.
        for (uint32 eighth : {0u, 7u}) {
            world.set_ticks(eighth << 15);
            EXPECT_EQ(f.get_image(), expected[month]) << "month " << month << " eighth " << eighth;
        }
    }
}

TEST_F(field_test, snow_image_only_when_the_class_has_one) {
    const field_class_desc_t* with_snow = make_class({10, 11, 19}, true);
    const field_class_desc_t* without = make_class({10, 11}, false);
    set_ground(2, 2, SNOWLINE);
    // The corners are raised along with the tile because a field takes its height from the highest
    // corner.
    for (koord k : {koord(2, 2), koord(3, 2), koord(2, 3), koord(3, 3)}) world.set_grid_hgt(k, SNOWLINE);
    // Month 6 opens the second half of the year, so with two growth images the second, 11, is due
    // wherever no snow image applies.
    set_month(1950, 6);
    field_t snowy(koord3d(2, 2, SNOWLINE), nullptr, with_snow, nullptr);
    field_t green(koord3d(2, 2, SNOWLINE), nullptr, without, nullptr);
    field_t low(koord3d(5, 5, 0), nullptr, with_snow, nullptr);
    for (field_t* f : {&snowy, &green, &low}) f->set_flag(obj_t::not_on_map);
    EXPECT_EQ(snowy.get_image(), 19u);
    EXPECT_EQ(green.get_image(), 11u);
    EXPECT_EQ(low.get_image(), 11u);
    // The same object answers differently after the climate change, so the image is worked out
    // anew at each query.
    world.access(koord(5, 5))->set_climate(arctic_climate);
    EXPECT_EQ(low.get_image(), 19u);
    EXPECT_EQ(field_t::image_index(3, true, false, 1), 0u);
    // Once the snow image is set aside no growth image is left, and the index must still stay
    // within the list.
    EXPECT_EQ(field_t::image_index(1, true, false, 50), 0u) << "only a snow image";
}

TEST_F(field_test, the_factory_keeps_its_minimum_and_forgets_removed_fields) {
    fabrik_t fab(make_factory(2));
    const field_class_desc_t* cls = make_class({10}, false);
    field_t* a = new field_t(ground(1, 1)->get_pos(), nullptr, cls, &fab);
    field_t* b = new field_t(ground(2, 1)->get_pos(), nullptr, cls, &fab);
    ASSERT_TRUE(ground(1, 1)->obj_add(a));
    ASSERT_TRUE(ground(2, 1)->obj_add(b));
    fab.add_field(koord(1, 1));
    fab.add_field(koord(2, 1));
    EXPECT_STREQ(a->is_deletable(nullptr), "Not enough fields would remain.");
    // This third field exists only in the factory's list. It lifts the count above the minimum of
    // 2, so one may go.
    fab.add_field(koord(3, 1));
    EXPECT_EQ(a->is_deletable(nullptr), nullptr);
    // Deleting the field is enough: its destructor takes it off the tile and out of the factory's
    // list.
    delete a;
    EXPECT_EQ(fab.get_field_count(), 2u);
    EXPECT_FALSE(fab.get_fields().is_contained(koord(1, 1)));
    EXPECT_EQ(ground(1, 1)->get_top(), 0);
    EXPECT_EQ(b->get_factory(), &fab);
    // The count drops to 1, below the minimum: the limit is kept by is_deletable, not by the
    // destructor.
    delete b;
    EXPECT_EQ(fab.get_field_count(), 1u);
}

TEST_F(field_test, a_field_on_a_slope_stands_at_the_highest_corner) {
    world.set_grid_hgt(koord(5, 5), 0);
    world.set_grid_hgt(koord(6, 5), 1);
    world.set_grid_hgt(koord(5, 6), 0);
    world.set_grid_hgt(koord(6, 6), 1);
    // Two of the four corners are at height 1, so the height 0 passed in becomes 1.
    field_t f(koord3d(5, 5, 0), nullptr, make_class({10}, false), nullptr);
    f.set_flag(obj_t::not_on_map);
    EXPECT_EQ(f.get_pos(), koord3d(5, 5, 1));
}
