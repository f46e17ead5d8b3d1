/*
 * Checks road signs, traffic lights and signals: their images and offsets, the directions they
 * block on the way below, their saved records, and the menus that offer them. Most tests lay a
 * road, register a sign type, place a sign on the road and then compare what sign and way report.
 * A sign on the map belongs to its ground and goes through delete_obj, which also undoes its
 * effect on the way. Signs used just for records are flagged as not on the map and stay with the
 * test. World settings such as clock, driving side and timeline are set before the call that reads
 * them.
 */
#include <gtest/gtest.h>

#include "../test_objects.h"
#include "boden/boden.h"
#include "dataobj/environment.h"
#include "jorplan.h"
#include "jortool_build_roadsign.h"
#include "player/jorplay.h"
#include "sign_world.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"
#include "toolbar_kit.h"

namespace {
class roadsign_test : public sign_world_test {
protected:
    // A junction at (3, 3) with roads to all four sides.
    void lay_junction() {
        // The centre opens to all four sides and each arm points back at it, so every connection
        // exists from both ends.
        build(road, 3, 3, ribi_t::all);
        build(road, 3, 2, ribi_t::south);
        build(road, 3, 4, ribi_t::north);
        build(road, 2, 3, ribi_t::east);
        build(road, 4, 3, ribi_t::west);
    }
    // Sixteen images make two sets of eight: 0 to 7 for the east-west phase and 8 to 15 for the
    // north-south one.
    roadsign_desc_t* light() { return add_sign({.name = "light", .images = 16}); }
};

// Writes o to a temp file and builds a new sign from it. On success the caller owns loaded and
// must delete it; when a file cannot be opened, written or closed, loaded is left untouched.
bool save_and_load(loadsave_t::mode_t mode, const char* version, obj_t* o, roadsign_t*& loaded) {
    temp_save_t file("sign");
    {
        // The writing stream has its own block, so it is closed and gone before the same file is
        // opened for reading.
        loadsave_t f;
        if (!f.wr_open(file.path.c_str(), mode, "pak/", version)) return false;
        o->rdwr(&f);
        if (f.close() != nullptr) return false;
    }
    loadsave_t f;
    if (!f.rd_open(file.path.c_str())) return false;
    loaded = new roadsign_t(&f);
    // The loaded sign is not added to any ground, so it has to be marked before the caller deletes
    // it.
    loaded->set_flag(obj_t::not_on_map);
    // The error state is read while the stream is still open.
    const bool ok = !f.is_error();
    f.close();
    return ok;
}
} // namespace

TEST_F(roadsign_test, traffic_light_switches_by_the_world_clock) {
    lay_junction();
    roadsign_t* tl = place(new roadsign_t(nullptr, at(3, 3), ribi_t::northsouth, light()));
    ASSERT_TRUE(tl->is_automatic());
    ASSERT_EQ(world->get_sync_list().get_count(), 1u);

    // The rows fit a clock in units of 1024 ticks with two phases of 16 units each. Tick 16384 is
    // unit 16 and starts the east-west phase, state 1; 32768 is unit 32 and wraps to 0. The offset
    // is added in units: 8192 ticks with offset 8 give 8 + 8 = 16, hence state 1, and 24 + 8 = 32
    // is state 0 again.
    struct {
        uint32 ticks;
        uint8 offset;
        uint8 state;
    } const cases[] = {{0, 0, 0},     {16383, 0, 0}, {16384, 0, 1}, {32767, 0, 1},
                       {32768, 0, 0}, {0, 8, 0},     {8192, 8, 1},  {24 * 1024, 8, 0}};
    for (const auto& c : cases) {
        tl->set_ticks_offset(c.offset);
        world->set_ticks(c.ticks);
        EXPECT_EQ(tl->sync_step(0), SYNC_OK);
        EXPECT_EQ(tl->get_state(), c.state) << c.ticks << " offset " << (int)c.offset;
        // North-south phase: directions 0x5 and the north image set (8); east-west: 0xA and set 0.
        EXPECT_EQ(tl->get_dir(), c.state ? ribi_t::eastwest : ribi_t::northsouth);
        EXPECT_EQ(tl->get_front_image(), img(c.state ? 4 : 12)) << "south and east";
        EXPECT_EQ(tl->get_image(), img(c.state ? 5 : 13)) << "west and north";
    }

    // Both phases of length 0 have no cycle: the light stays as it is.
    tl->set_ticks_ns(0);
    // Offset 8 is still set from the last row, so with phases of 16 this clock would give unit 16
    // + 8 = 24 and state 1. State 0 therefore shows that the light was not switched. The cycle
    // length is the sum of both phases, and 0 cannot serve as a divisor.
    tl->set_ticks_ow(0);
    world->set_ticks(16384);
    EXPECT_EQ(tl->sync_step(0), SYNC_OK);
    EXPECT_EQ(tl->get_state(), 0);

    // Deleting the light must also take it off the sync list, or the world would go on stepping a
    // freed object.
    ground(3, 3)->delete_obj(tl);
    EXPECT_EQ(world->get_sync_list().get_count(), 0u);
}

TEST_F(roadsign_test, traffic_light_turns_its_phases_with_the_map) {
    lay_junction();
    roadsign_t* tl = place(new roadsign_t(nullptr, at(3, 3), ribi_t::north, light()));
    // Each half byte holds the directions of one phase, the low one for north-south. A quarter
    // turn moves every direction bit up by one place within its half: 1 becomes 2 and 2 becomes 4,
    // so 0x21 turns into 0x42.
    tl->set_open_direction(0x21); // north-south phase north, east-west phase east
    tl->rotate90();
    EXPECT_EQ(tl->get_open_direction(), 0x42) << "north to east, east to south";
    EXPECT_EQ(tl->get_dir(), ribi_t::east);
}

TEST_F(roadsign_test, private_road_lets_only_its_company_pass) {
    world->get_settings().set_allow_player_change(1);
    ASSERT_NE(world->get_player(0), nullptr) << "a new map has company 0";
    ASSERT_EQ(world->init_new_player(3, player_t::HUMAN), nullptr);
    build(road, 2, 2, ribi_t::northsouth);
    const roadsign_desc_t* gate = add_sign({.name = "private", .flags = roadsign_desc_t::PRIVATE_ROAD});
    roadsign_t* sign = place(new roadsign_t(world->get_player(3), at(2, 2), ribi_t::north, gate));
    // The mask has one bit per company number. Bit 3 alone gives 8, which leaves company 0
    // outside.
    EXPECT_EQ(sign->get_player_mask(), 1u << 3);
    EXPECT_TRUE(sign->is_automatic()) << "more than two images";

    world->switch_active_player(0, true);
    // The image depends on the active company, so the sign is stepped after each switch before its
    // image is read.
    sign->sync_step(0);
    EXPECT_EQ(sign->get_image(), img(0)) << "closed for company 0";
    world->switch_active_player(3, true);
    sign->sync_step(0);
    EXPECT_EQ(sign->get_image(), img(2)) << "open for its own company";
    // South uses the image after the north one: 2 + 1 = 3 for the open gate.
    sign->set_dir(ribi_t::south);
    EXPECT_EQ(sign->get_image(), img(3));
    EXPECT_EQ(sign->get_front_image(), IMG_EMPTY);
}

TEST_F(roadsign_test, one_way_sign_masks_a_single_direction_and_removal_undoes_it) {
    for (sint16 x = 1; x <= 3; x++) build(road, x, 2, ribi_t::eastwest);
    const roadsign_desc_t* oneway = add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY});
    weg_t* w = ground(2, 2)->get_weg(road_wt);
    roadsign_t* sign = place(new roadsign_t(nullptr, at(2, 2), ribi_t::east, oneway));
    // The mask holds the direction the sign takes away. The road has east and west, so masking
    // east leaves west.
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::east);
    EXPECT_EQ(w->get_ribi(), ribi_t::west);
    EXPECT_TRUE(w->has_sign());
    sign->set_dir(ribi_t::eastwest);
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::none) << "two directions restrict nothing";
    // Back to a single direction, so that there is a mask for the removal to clear.
    sign->set_dir(ribi_t::west);
    ground(2, 2)->delete_obj(sign);
    EXPECT_EQ(w->get_ribi_maske(), ribi_t::none);
    EXPECT_FALSE(w->has_sign());
}

TEST_F(roadsign_test, preview_keeps_the_way_and_its_direction) {
    build(road, 2, 2, ribi_t::eastwest);
    const roadsign_desc_t* oneway = add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY});
    // The last argument makes this a preview. It must not touch the way, so the mask stays empty
    // although the type is one-way, and set_dir changes the images but not the stored direction.
    roadsign_t* sign = new roadsign_t(nullptr, at(2, 2), ribi_t::east, oneway, true);
    ground(2, 2)->obj_add(sign);
    sign->set_dir(ribi_t::west);
    EXPECT_EQ(sign->get_dir(), ribi_t::east);
    EXPECT_EQ(sign->get_image(), img(2)) << "the images show the new direction";
    EXPECT_EQ(ground(2, 2)->get_weg(road_wt)->get_ribi_maske(), ribi_t::none);
    ground(2, 2)->delete_obj(sign);
}

TEST_F(roadsign_test, slopes_raise_the_back_or_the_front_image) {
    const roadsign_desc_t* plain = add_sign({.name = "plain"});
    // Slopes that rise to the south or east corners are rows with a y offset for the back image;
    // the opposite ones move the front image. One height step is 16, so the double slopes 8 (both
    // south corners, 2 * 4) and 72 (both north corners) give 32.
    struct {
        slope_t::type slope;
        sint8 yoff;
        sint8 after_yoffset;
    } const cases[] = {
        {slope_t::flat, 0, 0},    {slope_t::north, -16, 0}, {8, -32, 0}, {slope_t::east, -16, 0},
        {slope_t::south, 0, -16}, {slope_t::west, 0, -16},  {72, 0, -32}};
    for (const auto& c : cases) {
        world->access(koord(2, 2))->kartenboden_setzen(new boden_t(koord3d(2, 2, 0), c.slope), true);
        // On a slope the road runs straight up and down it. Flat ground has no slope direction to
        // double, so it gets a north-south road.
        build(road, 2, 2,
              ribi_type(c.slope) ? ribi_t::doubles(ribi_type(c.slope)) : (ribi_t::ribi)ribi_t::northsouth);
        roadsign_t* sign = place(new roadsign_t(nullptr, at(2, 2), ribi_t::north, plain));
        EXPECT_EQ(sign->get_yoff(), c.yoff) << "slope " << (int)c.slope;
        EXPECT_EQ(sign->get_after_yoffset(), c.after_yoffset) << "slope " << (int)c.slope;
        ground(2, 2)->delete_obj(sign);
    }
}

TEST_F(roadsign_test, plain_sign_images_by_direction_side_and_back_image_only) {
    build(road, 2, 2, ribi_t::all);
    // The image number follows the direction: north 0, south 1, west 2, east 3. The driving side
    // decides which one lies behind: north-east shows 0 behind 3 on the right, but 3 behind 0 on
    // the left. With the back image only, 3 remains and 0 is dropped. The offsets apply to the
    // left side alone, although every row's type has offset 4.
    struct {
        ribi_t::ribi dir;
        uint16 flags;
        bool left;
        image_id back, front;
        sint8 xoff, yoff, after_x, after_y;
    } const cases[] = {
        {ribi_t::northeast, 0, false, img(0), img(3), 0, 0, 0, 0},
        {ribi_t::northeast, roadsign_desc_t::ONLY_BACKIMAGE, false, img(3), IMG_EMPTY, 0, 0, 0, 0},
        {ribi_t::southwest, 0, false, img(2), img(1), 0, 0, 0, 0},
        {ribi_t::south, 0, false, img(1), IMG_EMPTY, 0, 0, 0, 0},
        // Left side with offset 4 (X = 8, Y = 4).
        {ribi_t::east, 0, true, img(3), IMG_EMPTY, 8, -4, 0, 0},
        {ribi_t::northeast, 0, true, img(3), img(0), 8, -4, -8, -4},
        {ribi_t::south, 0, true, IMG_EMPTY, img(1), 0, 0, 8, 4},
        {ribi_t::west, 0, true, IMG_EMPTY, img(2), 0, 0, -8, 4},
    };
    int n = 0;
    for (const auto& c : cases) {
        world->get_settings().set_drive_on_left(c.left);
        char name[16];
        // Each row needs its own name, because registering a name again replaces the earlier type.
        // As n is raised here, the failure messages count rows from 1.
        snprintf(name, sizeof(name), "plain%d", n++);
        const roadsign_desc_t* d = add_sign({.name = name, .flags = c.flags, .offset_left = 4});
        roadsign_t* sign = place(new roadsign_t(nullptr, at(2, 2), c.dir, d));
        EXPECT_EQ(sign->get_image(), c.back) << n;
        EXPECT_EQ(sign->get_front_image(), c.front) << n;
        EXPECT_EQ(sign->get_xoff(), c.xoff) << n;
        EXPECT_EQ(sign->get_yoff(), c.yoff) << n;
        EXPECT_EQ(sign->get_after_xoffset(), c.after_x) << n;
        EXPECT_EQ(sign->get_after_yoffset(), c.after_y) << n;
        ground(2, 2)->delete_obj(sign);
    }
}

TEST_F(roadsign_test, one_way_road_leads_to_its_junction) {
    build(road, 1, 3, ribi_t::eastwest);
    build(road, 2, 3, ribi_t::eastwest);
    build(road, 3, 3, ribi_t::eastwest);
    build(road, 4, 3, ribi_t::southeastwest);
    build(road, 5, 3, ribi_t::west);
    build(road, 4, 4, ribi_t::north);
    const roadsign_desc_t* oneway = add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY});
    // The sign blocks west, so traffic leaves (1, 3) to the east and the search goes that way.
    roadsign_t* sign = place(new roadsign_t(nullptr, at(1, 3), ribi_t::west, oneway));
    EXPECT_EQ(sign->get_intersection(), koord3d::invalid) << "two-way roads are not followed";
    for (sint16 x = 1; x <= 4; x++)
        static_cast<strasse_t*>(ground(x, 3)->get_weg(road_wt))->set_overtaking_mode(oneway_mode);
    // From (1, 3) the search passes two squares with just two directions and stops at (4, 3), the
    // first one with three.
    EXPECT_EQ(sign->get_intersection(), at(4, 3));
    // get_intersection works out a result on each call; after show_info the same position is also
    // stored in the sign, where get_intersection_pos finds it.
    sign->show_info();
    EXPECT_EQ(sign->get_intersection_pos(), at(4, 3));
    EXPECT_EQ(sign->get_lane_affinity(), 0) << "a known junction clears the none bit";
}

TEST_F(roadsign_test, record_keeps_every_field_in_binary_and_xml) {
    build(road, 2, 2, ribi_t::all);
    const roadsign_desc_t* tl_desc = light();
    roadsign_t sign(nullptr, at(2, 2), ribi_t::north, tl_desc);
    sign.set_flag(obj_t::not_on_map);
    // The values all differ from one another, so two fields swapped in the record would be
    // noticed.
    sign.set_ticks_ns(20);
    sign.set_ticks_ow(30);
    sign.set_ticks_offset(5);
    sign.set_open_direction(0x5A);
    sign.set_lane_affinity(1);
    sign.set_guide_signal(true);
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        roadsign_t* loaded = nullptr;
        ASSERT_TRUE(save_and_load(mode, "0.120.8.22", &sign, loaded));
        // Comparing pointers shows that the reader found the registered type again instead of
        // making a new one.
        EXPECT_EQ(loaded->get_desc(), tl_desc);
        EXPECT_EQ(loaded->get_ticks_ns(), 20);
        EXPECT_EQ(loaded->get_ticks_ow(), 30);
        EXPECT_EQ(loaded->get_ticks_offset(), 5);
        EXPECT_EQ(loaded->get_open_direction(), 0x5A);
        EXPECT_EQ(loaded->get_lane_affinity(), 1);
        EXPECT_TRUE(loaded->is_guide_signal());
        EXPECT_EQ(loaded->get_dir(), ribi_t::north);
        EXPECT_TRUE(loaded->is_automatic());
        delete loaded;
    }
}

TEST_F(roadsign_test, old_records_reverse_directions_and_open_private_roads) {
    build(road, 2, 2, ribi_t::all);
    const roadsign_desc_t* plain = add_sign({.name = "plain"});
    const roadsign_desc_t* gate =
        add_sign({.name = "gate", .flags = roadsign_desc_t::PRIVATE_ROAD, .images = 2});
    // Only the 0.88.5 record turns the direction round. A plain sign's mask reads as its two phase
    // lengths of 16, one in each byte: 16 + 4096 = 4112. For the gate, 0.110.6 gives 0xFFFD, all
    // bits but bit 1, while 0.110.7 gives bit 15 alone, for a sign without an owner. Lane affinity
    // is 4, the none bit, in all rows.
    struct {
        const char* version;
        const roadsign_desc_t* desc;
        ribi_t::ribi dir;
        uint16 mask;
        uint8 lane;
    } const cases[] = {{"0.88.5", plain, ribi_t::south, 16 | (16 << 8), 4},
                       {"0.102.2", plain, ribi_t::north, 16 | (16 << 8), 4},
                       {"0.110.6", gate, ribi_t::north, 0xFFFD, 4},
                       {"0.110.7", gate, ribi_t::north, 1u << 15, 4}};
    for (const auto& c : cases) {
        roadsign_t sign(nullptr, at(2, 2), ribi_t::north, c.desc);
        sign.set_flag(obj_t::not_on_map);
        roadsign_t* loaded = nullptr;
        ASSERT_TRUE(save_and_load(loadsave_t::binary, c.version, &sign, loaded)) << c.version;
        EXPECT_EQ(loaded->get_dir(), c.dir) << c.version;
        EXPECT_EQ(loaded->get_player_mask(), c.mask) << c.version;
        EXPECT_EQ(loaded->get_lane_affinity(), c.lane) << c.version;
        // Both types stay unautomatic here; the gate has just two images, and it takes more than
        // two.
        EXPECT_FALSE(loaded->is_automatic());
        delete loaded;
    }
}

TEST_F(roadsign_test, sign_of_a_missing_type_is_reported_and_dropped_by_the_map) {
    build(road, 2, 2, ribi_t::eastwest);
    const roadsign_desc_t* plain = add_sign({.name = "vanishing"});
    place(new roadsign_t(nullptr, at(2, 2), ribi_t::east, plain));
    temp_save_t file("map");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        // The whole square is saved instead of the bare sign, so that the map's own loading code
        // has to cope with the missing type.
        world->access(koord(2, 2))->rdwr(&f, koord(2, 2));
        ASSERT_EQ(f.close(), nullptr);
    }
    // The old world goes first, because its sign still refers to the type that clear_descs
    // removes.
    world.reset();
    roadsign_t::clear_descs();
    world = std::make_unique<karte_t>();
    world->init_tiles(8, 8);
    {
        log_capture_t log;
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file.path.c_str()));
        // The unknown sign must still be read to its end, otherwise the stream would be out of
        // step for whatever follows it.
        world->access(koord(2, 2))->rdwr(&f, koord(2, 2));
        EXPECT_FALSE(f.is_error());
        EXPECT_NE(log.text().find("description vanishing for roadsign/signal at"), std::string::npos);
    }
    EXPECT_EQ(world->get_missing_level("vanishing"), karte_t::MISSING_SIGN);
    ASSERT_NE(ground(2, 2), nullptr);
    // Only sign types were cleared, so the road is known and comes back without its sign.
    EXPECT_NE(ground(2, 2)->get_weg(road_wt), nullptr);
    EXPECT_EQ(ground(2, 2)->suche_obj(obj_t::roadsign), nullptr);
}

TEST_F(roadsign_test, info_text_of_a_one_way_sign_with_minimum_speed) {
    build(road, 2, 2, ribi_t::eastwest);
    const roadsign_desc_t* d =
        add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY, .min_speed = 30, .maker = "Anna"});
    roadsign_t* sign = place(new roadsign_t(nullptr, at(2, 2), ribi_t::east, d));
    cbuffer_t buf;
    sign->info(buf);
    // The full text is compared, including blank lines and order. East is direction 2, and the
    // junction reads (0,0,0) because nothing has stored one in this sign yet.
    EXPECT_STREQ(buf.get_str(), "Kein Besitzer\n\nRoadsign\n\nsingle way\nminimum "
                                "speed:30\ndirection:2\nintersection:(0,0,0)\n\nConstructed by Anna");
}

// ---- registry and menus

TEST_F(roadsign_test, menu_lists_tools_by_kind_with_choose_signals_last) {
    // The types are registered out of order on purpose of the check: a menu in order of
    // registration would begin with zsignal, and one sorted by name alone would put choose second.
    add_sign({.name = "zsignal", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    add_sign({.name = "choose",
              .flags = roadsign_desc_t::SIGN_SIGNAL | roadsign_desc_t::CHOOSE_SIGN,
              .wt = track_wt});
    add_sign({.name = "asignal", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    add_sign({.name = "pre", .flags = roadsign_desc_t::SIGN_PRE_SIGNAL, .wt = track_wt});
    add_sign({.name = "noicon", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt, .images = 1});
    add_sign({.name = "private", .flags = roadsign_desc_t::PRIVATE_ROAD});
    add_sign({.name = "plain"});
    add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY});

    // Joins the names of the signs in menu order, taken from the tools' default parameters.
    auto names = [](waytype_t wt) {
        const vector_tpl<tool_t*> tools =
            toolbar_kit::menu_tools([&](tool_selector_t* s) { roadsign_t::fill_menu(s, wt, 0); });
        std::string s;
        for (tool_t* t : tools) s += std::string(t->get_default_param()) + " ";
        return s;
    };
    EXPECT_EQ(names(track_wt), "asignal zsignal pre choose ");
    EXPECT_EQ(names(road_wt), "plain oneway private ");

    const roadsign_desc_t* plain = roadsign_t::find_desc("plain");
    const tool_build_roadsign_t* tool = static_cast<const tool_build_roadsign_t*>(plain->get_builder());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->get_id(), 4116);
    EXPECT_EQ(tool->icon, icon()) << "the cursor skin's, not the sign's own image on its tile";
    EXPECT_EQ(tool->cursor, cursor());
    EXPECT_TRUE(tool_t::general_tool.is_contained(plain->get_builder()));

    const roadsign_desc_t* noicon = roadsign_t::find_desc("noicon");
    ASSERT_NE(noicon, nullptr);
    EXPECT_EQ(noicon->get_builder(), nullptr);
    // The count is one more than the four names in the menu: noicon has a single image and gets no
    // tool, but it is still a type that can be found.
    EXPECT_EQ(roadsign_t::get_available_signs(track_wt).get_count(), 5u) << "also the type without a tool";

    // A type registered again replaces the earlier tool: one tool builds it, the new type's.
    // (The old tool is freed, so its address may come back for the new one.)
    add_sign({.name = "zsignal", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
    int zsignal_tools = 0;
    for (tool_t* t : tool_t::general_tool) {
        // Entries may be null or lack a parameter, and building a std::string from a null pointer
        // is undefined, so both are tested first.
        if (t && t->get_default_param() && std::string(t->get_default_param()) == "zsignal") zsignal_tools++;
    }
    EXPECT_EQ(zsignal_tools, 1);
    EXPECT_TRUE(tool_t::general_tool.is_contained(roadsign_t::find_desc("zsignal")->get_builder()));
    EXPECT_STREQ(roadsign_t::default_signal->get_name(), "zsignal");
    EXPECT_EQ(names(track_wt), "asignal zsignal pre choose ");
}

TEST_F(roadsign_test, menu_and_available_signs_follow_the_timeline) {
    // Dates count months, year * 12 + month, so January 1950 is 23400. The old type retires and
    // the new one appears in that very month: the first month counts as available, the retiring
    // month no longer does.
    add_sign({.name = "old", .intro = 100, .retire = 1950 * 12});
    add_sign({.name = "new", .intro = 1950 * 12, .retire = 65535});
    world->set_date(1950, 0, 0);
    auto available = [] {
        std::string s;
        for (const roadsign_desc_t* d : roadsign_t::get_available_signs(road_wt))
            s += std::string(d->get_name()) + " ";
        return s;
    };
    world->get_settings().set_use_timeline(1);
    EXPECT_EQ(available(), "new ") << "retired in the current month";
    const vector_tpl<tool_t*> tools =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { roadsign_t::fill_menu(s, road_wt, 0); });
    EXPECT_EQ(tools.get_count(), 1u);
    // Without the timeline both types are offered whatever their dates are.
    world->get_settings().set_use_timeline(0);
    EXPECT_EQ(roadsign_t::get_available_signs(road_wt).get_count(), 2u);
}

TEST_F(roadsign_test, traffic_light_images_by_road_directions_and_side) {
    const roadsign_desc_t* d = add_sign({.name = "light", .images = 16, .offset_left = 4});
    // The lights all face east-west, so the numbers stay below 8. A full crossing has its own pair
    // of images for each side, 5 and 4 or 7 and 6, and needs no offset; the two corner roads on
    // the left shift one or both images.
    struct {
        ribi_t::ribi road;
        bool left;
        image_id back, front;
        sint8 xoff, after_x, after_y;
    } const cases[] = {
        // Facing east-west (image set 0); right side.
        {ribi_t::all, false, img(5), img(4), 0, 0, 0},
        {ribi_t::southwest, false, img(3), img(0), 0, 0, 0},
        {ribi_t::northeast, false, img(1), img(2), 0, 0, 0},
        // Left side, X = 8, Y = 4.
        {ribi_t::all, true, img(7), img(6), 0, 0, 0},
        {ribi_t::northwest, true, img(3), img(1), 8, 8, 4},
        {ribi_t::southeast, true, img(0), img(2), -8, -8, 4},
    };
    for (const auto& c : cases) {
        world->get_settings().set_drive_on_left(c.left);
        build(road, 2, 2, c.road);
        roadsign_t* tl = place(new roadsign_t(nullptr, at(2, 2), ribi_t::eastwest, d));
        EXPECT_EQ(tl->get_image(), c.back) << (int)c.road << c.left;
        EXPECT_EQ(tl->get_front_image(), c.front) << (int)c.road << c.left;
        EXPECT_EQ(tl->get_xoff(), c.xoff) << (int)c.road << c.left;
        EXPECT_EQ(tl->get_after_xoffset(), c.after_x) << (int)c.road << c.left;
        EXPECT_EQ(tl->get_after_yoffset(), c.after_y) << (int)c.road << c.left;
        ground(2, 2)->delete_obj(tl);
        // The road goes as well, so that the next row's road has just its own directions.
        ground(2, 2)->weg_entfernen(road_wt, false);
    }
}

TEST_F(roadsign_test, one_way_ring_without_junction_gives_no_intersection) {
    // Four corners form a closed loop, each with two directions, so no square counts as a
    // junction. The sign blocks south at (2, 2), which leads the search east through (3, 2), (3,
    // 3) and (2, 3) back to its start. It has to notice this, or it would run round forever.
    build(road, 2, 2, ribi_t::southeast);
    build(road, 3, 2, ribi_t::southwest);
    build(road, 3, 3, ribi_t::northwest);
    build(road, 2, 3, ribi_t::northeast);
    for (koord k : {koord(2, 2), koord(3, 2), koord(3, 3), koord(2, 3)})
        static_cast<strasse_t*>(ground(k.x, k.y)->get_weg(road_wt))->set_overtaking_mode(oneway_mode);
    const roadsign_desc_t* oneway = add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY});
    roadsign_t* sign = place(new roadsign_t(nullptr, at(2, 2), ribi_t::south, oneway));
    EXPECT_EQ(sign->get_intersection(), koord3d::invalid);
}

TEST_F(roadsign_test, cutting_a_way_removes_and_charges_the_signs_facing_the_cut_directions) {
    world->get_settings().set_allow_player_change(1);
    ASSERT_EQ(world->init_new_player(3, player_t::HUMAN), nullptr);
    player_t* company = world->get_player(3);
    lay_junction();
    const roadsign_desc_t* kind = add_sign({.name = "plain"});
    roadsign_t* along = place(new roadsign_t(company, at(3, 3), ribi_t::north, kind));
    place(new roadsign_t(company, at(3, 3), ribi_t::east, kind));
    grund_t* gr = ground(3, 3);
    // Read after roads and signs are in place, so that the differences below hold just the cost of
    // removal.
    const sint64 before = company->get_construction_costs();

    // The last argument names the directions to keep. The sign facing east lies outside
    // north-south and is removed for 500, while the one facing north stays.
    ASSERT_TRUE(gr->remove_everything_from_way(company, road_wt, ribi_t::northsouth));
    EXPECT_EQ(gr->suche_obj(obj_t::roadsign), along) << "the sign facing a kept direction stays";
    EXPECT_EQ(company->get_construction_costs() - before, -500);

    // Keeping no direction removes the way too, and along must not be used after this. The costs
    // add up from before: two signs at 500 each plus the price of the road.
    ASSERT_TRUE(gr->remove_everything_from_way(company, road_wt, ribi_t::none));
    EXPECT_EQ(gr->suche_obj(obj_t::roadsign), nullptr);
    EXPECT_FALSE(gr->hat_wege());
    EXPECT_EQ(company->get_construction_costs() - before, -1000 - (sint64)road->get_price());
}
