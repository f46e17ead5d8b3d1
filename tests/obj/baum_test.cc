// The registries of trees, ground objects and city cars: sorted id lists, climate lists,
// the tree limit and the city-car timeline order.
#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/tree_desc.h"
#include "obj/baum.h"
#include "obj/groundobj.h"
#include "pakwriter/pak_bytes.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "vehicle/private_car.h"

namespace {

// Fills the static registries of trees, ground objects and city cars with small descriptors built
// from bytes and checks the numbering, lookup and choice that follow. A test registers its
// descriptors, lets the registry finish its lists where ids or a timeline are needed, and then
// queries it. The fixture empties the three registries before and after a test and owns the
// descriptors through made, since the registries keep only pointers.
tree_desc_t* make_tree(const std::string& name, uint16 climates, uint8 weight) {
    tree_desc_t* t = node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(climates).u8(weight).u8(1).take())
                         .read<tree_desc_t>();
    set_name(t, name.c_str(), 3);
    t->children[2] = make_image_array({{10}, {11}, {12}, {13}, {14}});
    return t;
}

class registry_test : public ::testing::Test {
protected:
    // Start without kinds another suite left registered.
    void SetUp() override {
        baum_t::clear_descs();
        groundobj_t::clear_descs();
        private_car_t::clear_descs();
    }
    void TearDown() override {
        // Comes before the deletion below, so that no registry is left pointing at a deleted
        // descriptor.
        baum_t::clear_descs();
        groundobj_t::clear_descs();
        private_car_t::clear_descs();
        for (obj_desc_t* d : made) delete_tree(d);
    }
    std::vector<obj_desc_t*> made;
};

} // namespace

TEST_F(registry_test, tree_ids_follow_the_names_and_climates_pick_by_weight) {
    // Registered out of order; sorted by name they become Birch 0, Oak 1, Palm 2. Climate 4 has
    // Birch and Oak, climate 2 has Oak and Palm.
    for (auto [name, climates, weight] : {std::tuple<const char*, uint16, uint8>{"Palm", 1 << 2, 5},
                                          {"Birch", 1 << 4, 0},
                                          {"Oak", (1 << 4) | (1 << 2), 7}}) {
        made.push_back(make_tree(name, climates, weight));
        baum_t::register_desc(static_cast<tree_desc_t*>(made.back()));
    }
    EXPECT_TRUE(baum_t::successfully_loaded());
    ASSERT_EQ(baum_t::get_count(), 3u);
    EXPECT_STREQ(baum_t::get_desc(0)->get_name(), "Birch");
    EXPECT_STREQ(baum_t::get_desc(2)->get_name(), "Palm");
    EXPECT_EQ(baum_t::get_desc(3), nullptr) << "the empty entry";
    EXPECT_EQ(baum_t::find_tree("Oak"), baum_t::get_desc(1));
    EXPECT_EQ(baum_t::get_count(4), 2u);
    EXPECT_EQ(baum_t::get_count(2), 2u);
    EXPECT_EQ(baum_t::get_tree_image(1, 0, 3), 13u);
    EXPECT_EQ(baum_t::get_tree_image(1, 4, 3), 13u) << "one season shows its images in snow too";
    setjorrand(1, 0xFFFFFFFF);
    // The weights for climate 4 add up to 0 + 7, so each draw falls to Oak, number 1.
    for (int i = 0; i < 20; i++) EXPECT_EQ(baum_t::random_tree_for_climate(4), 1) << "Birch weighs 0";
    // No kind allows climate 7. The answer 0xFFFF lies outside the tree numbers, which end at 254.
    EXPECT_EQ(baum_t::random_tree_for_climate(7), 0xFFFF);
}

TEST_F(registry_test, at_most_255_tree_kinds_get_an_id) {
    for (int i = 0; i < 256; i++) {
        char name[16];
        // Three digits keep the order of names equal to the order of numbers, T000 to T255.
        snprintf(name, sizeof(name), "T%03d", i);
        made.push_back(make_tree(name, 16, 1));
        baum_t::register_desc(static_cast<tree_desc_t*>(made.back()));
    }
    log_capture_t log;
    baum_t::successfully_loaded();
    EXPECT_EQ(baum_t::get_count(), 255u);
    EXPECT_NE(log.text().find("Maximum tree count exceeded! (max 255 instead of 256)"), std::string::npos);
}

TEST_F(registry_test, a_same_named_tree_replaces_the_earlier) {
    made.push_back(make_tree("Oak", 16, 1));
    baum_t::register_desc(static_cast<tree_desc_t*>(made.back()));
    // The first Oak stays in made: replacing it in the registry does not delete it.
    made.push_back(make_tree("Oak", 32, 1));
    log_capture_t log;
    baum_t::register_desc(static_cast<tree_desc_t*>(made.back()));
    EXPECT_EQ(baum_t::find_tree("Oak"), made.back());
    EXPECT_TRUE(dbg->had_overlaid());
}

TEST_F(registry_test, ground_objects_are_numbered_by_name) {
    for (const char* name : {"Stone", "Bush", "Log"}) {
        groundobj_desc_t* g =
            node_bytes_t(obj_groundobj,
                         pak_bytes_t().version(1).u16(1).u16(1).u8(1).u8(0).u16(0).u16(0).u32(0).take())
                .read<groundobj_desc_t>();
        set_name(g, name, 3);
        made.push_back(g);
        groundobj_t::register_desc(g);
    }
    groundobj_t::successfully_loaded();
    // Sorted, the names run Bush, Log, Stone, whatever the order of registration.
    EXPECT_EQ(groundobj_t::find_desc("Bush")->get_index(), 0);
    EXPECT_EQ(groundobj_t::find_desc("Log")->get_index(), 1);
    EXPECT_EQ(groundobj_t::find_desc("Stone")->get_index(), 2);
}

TEST_F(registry_test, city_cars_of_the_month_in_introduction_speed_and_name_order) {
    struct car_t {
        const char* name;
        uint16 speed, intro, retire, weight;
    } cars[] = {{"Zephyr", 800, 1000, 2000, 1},
                {"Beetle", 800, 1000, 2000, 2},
                {"Racer", 1600, 900, 2000, 3},
                {"Old", 800, 100, 1000, 4}};
    for (const car_t& c : cars) {
        // The record starts with the weight, which the table above lists last.
        citycar_desc_t* d =
            node_bytes_t(
                obj_citycar,
                pak_bytes_t().version(2).u16(c.weight).u16(c.speed).u16(c.intro).u16(c.retire).take())
                .read<citycar_desc_t>();
        set_name(d, c.name, 3);
        made.push_back(d);
        private_car_t::register_desc(d);
    }
    // Old retired in month 1000 and is left out at 1500. Racer was introduced first, in 900;
    // Beetle and Zephyr tie on introduction and speed, so the name decides. The weights left are 3
    // + 2 + 1 = 6.
    private_car_t::build_timeline_list(1500);
    const auto& list = private_car_t::get_timeline_list();
    ASSERT_EQ(list.get_count(), 3u);
    EXPECT_STREQ(list[0]->get_name(), "Racer");
    EXPECT_STREQ(list[1]->get_name(), "Beetle");
    EXPECT_STREQ(list[2]->get_name(), "Zephyr");
    EXPECT_EQ(list.get_sum_weight(), 6u);
    // Month 0 switches the timeline off, so the retired car is back in the list.
    private_car_t::build_timeline_list(0);
    EXPECT_EQ(private_car_t::get_timeline_list().get_count(), 4u);
}
