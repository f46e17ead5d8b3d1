// Tree, ground-object, city-car and pedestrian nodes of every version, and where their
// readers hand the descriptors.
#include <gtest/gtest.h>

#include "../desc_fixture.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/pedestrian_desc.h"
#include "descriptor/tree_desc.h"
#include "network/pakset_info.h"
#include "obj/groundobj.h"
#include "pakwriter/pak_bytes.h"
#include "utils/log_capture.h"
#include "vehicle/movingobj.h"

TEST(tree_reader, versions_give_climates_weight_and_seasons) {
    struct case_t {
        const char* what;
        std::vector<uint8> data;
        uint16 climates;
        uint8 weight, seasons;
    } cases[] = {
        {"version 2", pak_bytes_t().version(2).u16(0x0012).u8(7).u8(4).take(), 0x12, 7, 4},
        {"version 1", pak_bytes_t().version(1).u8(99).u8(9).take(), 127, 9, 0},
        {"version 3 falls back", pak_bytes_t().version(3).u16(0x12).u8(7).u8(4).take(), 127, 3, 0},
        {"unversioned", pak_bytes_t().u16(5).take(), 127, 3, 0},
        {"empty unversioned", {}, 127, 3, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        tree_desc_t* desc = node_bytes_t(obj_tree, c.data).read<tree_desc_t>();
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->get_allowed_climate_bits(), c.climates);
        EXPECT_EQ(desc->get_distribution_weight(), c.weight);
        EXPECT_EQ(desc->get_seasons(), c.seasons);
        // read() hands the descriptor to the caller. No children were attached here, so a plain
        // delete will do; tests that add children use delete_tree().
        delete desc;
    }
}

TEST(tree_desc, old_trees_have_five_lists_per_season) {
    tree_desc_t* desc =
        node_bytes_t(obj_tree, pak_bytes_t().version(1).u8(0).u8(1).take()).read<tree_desc_t>();
    make_children(desc, 3);
    std::vector<std::vector<image_id>> rows;
    // Ten lists of one image each, numbered 100 to 109. The node stores no number of seasons, so
    // it follows from the lists: 10 / 5 = 2.
    for (image_id i = 0; i < 10; i++) rows.push_back({100 + i});
    desc->children[2] = make_image_array(rows);
    EXPECT_EQ(desc->get_seasons(), 2);
    // The list index is season * 5 + age: 1 * 5 + 2 = 7 gives image 107. Season 2 would start at
    // list 10, one past the end, and gives IMG_EMPTY.
    EXPECT_EQ(desc->get_image_id(1, 2), 107u);
    EXPECT_EQ(desc->get_image_id(0, 4), 104u);
    EXPECT_EQ(desc->get_image_id(2, 0), IMG_EMPTY) << "beyond the array";
    // Two seasons are summer and snow: autumn, winter and spring show the summer row.
    EXPECT_EQ(desc->get_image_id(desc->get_season_column(2), 0), 100u);
    EXPECT_EQ(desc->get_image_id(desc->get_season_column(4), 2), 107u);
    delete_tree(desc);
}

TEST(tree_desc, seasoned_trees_index_age_then_season) {
    tree_desc_t* desc =
        node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(16).u8(1).u8(2).take()).read<tree_desc_t>();
    make_children(desc, 3);
    desc->children[2] = make_image_array({{1, 2}, {3, 4}, {5, 6}});
    // The arguments are season, then age, while the array has a list per age with the seasons
    // inside it. Season 1 of age 2 is therefore the second entry of {5, 6}.
    EXPECT_EQ(desc->get_image_id(1, 2), 6u);
    EXPECT_EQ(desc->get_image_id(0, 1), 3u);
    EXPECT_EQ(desc->get_image_id(2, 2), IMG_EMPTY) << "beyond the array";
    EXPECT_EQ(desc->get_image_id(0, 5), IMG_EMPTY) << "beyond the array";
    // The climates were stored as 16, which is bit 4 alone.
    EXPECT_TRUE(desc->is_allowed_climate(4));
    EXPECT_FALSE(desc->is_allowed_climate(3));
    delete_tree(desc);
}

TEST(tree_desc, the_season_column_follows_the_number_of_seasons) {
    // Columns of age class 0 are 10 + column; {season 0..4} -> expected column.
    struct case_t {
        uint8 seasons;
        int column[5];
    } cases[] = {
        {1, {0, 0, 0, 0, 0}},
        {3, {0, 0, 0, 0, 1}},
        {4, {0, 1, 2, 3, 2}},
        {5, {0, 1, 2, 3, 4}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(int(c.seasons));
        tree_desc_t* desc =
            node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(16).u8(1).u8(c.seasons).take())
                .read<tree_desc_t>();
        make_children(desc, 3);
        std::vector<image_id> row;
        for (image_id i = 0; i < c.seasons; i++) row.push_back(10 + i);
        // One list is enough, because the loop below asks for age 0 only. The image numbers start
        // at 10, so a wrong column shows up as a wrong image.
        desc->children[2] = make_image_array({row});
        for (uint8 season = 0; season < 5; season++) {
            EXPECT_EQ(desc->get_season_column(season), c.column[season]);
            EXPECT_EQ(desc->get_image_id(desc->get_season_column(season), 0), 10u + c.column[season]);
        }
        delete_tree(desc);
    }
}

TEST(groundobj_reader, version_1_converts_the_speed) {
    groundobj_desc_t* desc =
        node_bytes_t(
            obj_groundobj,
            pak_bytes_t().version(1).u16(0x30).u16(12).u8(2).u8(1).u16(10).u16(1).u32(uint32(-500)).take())
            .read<groundobj_desc_t>();
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->get_allowed_climate_bits(), 0x30);
    EXPECT_EQ(desc->get_distribution_weight(), 12);
    EXPECT_EQ(desc->get_seasons(), 2);
    EXPECT_TRUE(desc->can_build_trees_here());
    // 10 km/h becomes 128 internal units, or 12.8 per km/h. The city cars below use the same
    // scale.
    EXPECT_EQ(desc->get_speed(), 128);
    EXPECT_EQ(desc->get_waytype(), road_wt);
    // The price is stored as 32 unsigned bits and has to come back as a signed number.
    EXPECT_EQ(desc->get_price(), -500);
    delete desc;
}

TEST(groundobj_reader, other_versions_stop_loading_and_short_nodes_are_refused) {
    static std::string fatal_text;
    // With the hook set, a fatal error returns to the reader instead of ending the process, so the
    // null result can be checked. The hook is removed before the second half, where a short node
    // is an ordinary logged error.
    obj_reader_t::fatal_hook = [](const char* text) { fatal_text = text; };
    EXPECT_EQ(node_bytes_t(obj_groundobj, pak_bytes_t().version(2).u16(1).take()).read<groundobj_desc_t>(),
              nullptr);
    EXPECT_EQ(fatal_text, "version 2 not supported!");
    obj_reader_t::fatal_hook = nullptr;

    log_capture_t log;
    EXPECT_EQ(
        node_bytes_t(obj_groundobj, pak_bytes_t().version(1).u16(1).u16(1).take()).read<groundobj_desc_t>(),
        nullptr);
    EXPECT_NE(log.text().find("node GOBJ in 'test.pak' is malformed"), std::string::npos) << log.text();
}

TEST(groundobj_reader, moving_objects_go_to_the_animals_and_standing_ones_to_the_ground_objects) {
    groundobj_t::clear_descs();
    movingobj_t::clear_descs();
    std::vector<obj_desc_t*> made;
    // A speed of 0 makes a standing object and anything above it a moving one; the names follow
    // the same split.
    for (uint16 kmh : {0, 5}) {
        obj_desc_t* desc =
            node_bytes_t(obj_groundobj,
                         pak_bytes_t().version(1).u16(1).u16(1).u8(1).u8(0).u16(kmh).u16(0).u32(0).take())
                .read<obj_desc_t>();
        set_name(desc, kmh ? "Deer" : "Rock");
        // read() builds the descriptor without registering it, so the test calls register_obj()
        // itself once the name it is filed under is in place.
        obj_reader_t::find_reader(obj_groundobj)->register_obj(desc);
        made.push_back(desc);
    }
    EXPECT_NE(groundobj_t::find_desc("Rock"), nullptr);
    EXPECT_EQ(groundobj_t::find_desc("Deer"), nullptr);
    EXPECT_NE(movingobj_t::find_desc("Deer"), nullptr);
    EXPECT_TRUE(obj_reader_t::find_reader(obj_groundobj)->successfully_loaded());
    EXPECT_EQ(movingobj_t::get_list().get_count(), 1u);
    // The registries are emptied before the descriptors are deleted, so that they do not keep
    // pointers to freed objects.
    groundobj_t::clear_descs();
    movingobj_t::clear_descs();
    pakset_info_t::clear();
    for (obj_desc_t* desc : made) delete_tree(desc);
}

TEST(citycar_reader, versions_convert_speed_and_dates) {
    struct case_t {
        const char* what;
        std::vector<uint8> data;
        uint16 weight, speed, intro, retire;
    } cases[] = {
        {"version 2", pak_bytes_t().version(2).u16(4).u16(800).u16(23000).u16(24000).take(), 4, 640, 23000,
         24000},
        {"version 1 old dates", pak_bytes_t().version(1).u16(4).u16(800).u16(31203).u16(32000).take(), 4, 640,
         23403, 24000},
        {"1 km/h is raised", pak_bytes_t().version(2).u16(4).u16(16).u16(1).u16(2).take(), 4, 16, 1, 2},
        {"unversioned", pak_bytes_t().u16(7).take(), 7, 1024, 22800, 35988},
        {"version 3 is the weight", pak_bytes_t().version(3).take(), 0x8003, 1024, 22800, 35988},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        citycar_desc_t* desc = node_bytes_t(obj_citycar, c.data).read<citycar_desc_t>();
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->get_distribution_weight(), c.weight);
        EXPECT_EQ(desc->get_topspeed(), c.speed);
        EXPECT_EQ(desc->get_intro_year_month(), c.intro);
        EXPECT_EQ(desc->get_retire_year_month(), c.retire);
        delete desc;
    }
}

TEST(citycar_reader, too_slow_cars_are_corrected_with_a_warning) {
    log_capture_t log;
    // The result is deleted at once, as the test looks at the warning alone. The table above
    // checks the corrected speed.
    delete node_bytes_t(obj_citycar, pak_bytes_t().version(2).u16(4).u16(16).u16(1).u16(2).take())
        .read<citycar_desc_t>();
    EXPECT_NE(log.text().find("citycar must have minimum speed => changed to 1.25 km/h!"), std::string::npos);
}

TEST(pedestrian_reader, versions_give_weight_steps_and_offset) {
    struct case_t {
        const char* what;
        std::vector<uint8> data;
        uint16 weight, steps, offset;
    } cases[] = {
        {"unversioned", pak_bytes_t().u16(5).take(), 5, 0, 20},
        {"version 1", pak_bytes_t().version(1).u16(6).u16(3).u16(12).take(), 6, 3, 12},
        {"version 0 word", pak_bytes_t().version(0).take(), 0x8000, 0, 20},
        {"version 2 reads nothing", pak_bytes_t().version(2).u16(6).take(), 0, 0, 20},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        pedestrian_desc_t* desc = node_bytes_t(obj_pedestrian, c.data).read<pedestrian_desc_t>();
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->get_distribution_weight(), c.weight);
        EXPECT_EQ(desc->get_steps_per_frame(), c.steps);
        EXPECT_EQ(desc->get_offset(), c.offset);
        delete desc;
    }
}

TEST(pedestrian_desc, animated_form_uses_an_image_array) {
    pedestrian_desc_t* desc =
        node_bytes_t(obj_pedestrian, pak_bytes_t().version(1).u16(1).u16(2).u16(20).take())
            .read<pedestrian_desc_t>();
    make_children(desc, 3);
    desc->children[2] = make_image_array({{1, 2, 3}, {4}});
    EXPECT_EQ(desc->get_image_id(0, 2), 3u);
    // The second list has a single frame, so frame 1 does not exist and gives IMG_EMPTY. A list
    // that is missing altogether, such as 5, counts 0 frames.
    EXPECT_EQ(desc->get_image_id(1, 1), IMG_EMPTY);
    EXPECT_EQ(desc->get_animation_count(0), 3);
    EXPECT_EQ(desc->get_animation_count(5), 0);
    delete_tree(desc);
}
