// Building and tile nodes of every version: old classes, old stations and depots, layouts,
// derived prices, tile lookup.
#include <gtest/gtest.h>

#include "../desc_fixture.h"
#include "bauer/hausbauer.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "network/pakset_info.h"
#include "pakwriter/pak_bytes.h"
#include "utils/log_capture.h"

namespace {

// The defaults describe a building of one tile and one layout, which needs 3 children: two leading
// ones and the tile. Old class 3 leaves the type as given, whereas 0, 1 and 2 replace it in old
// versions.
struct head_t {
    uint8 old_class = 3, type = building_desc_t::townhall;
    uint16 level = 2;
    uint32 extra = 0;
    sint16 sx = 1, sy = 1;
    uint8 layouts = 1;
};

// A BUIL node of versions 1 to 9 with the given head and fixed remaining fields.
std::vector<uint8> building_node(int version, const head_t& h) {
    pak_bytes_t b;
    b.version(uint16(version))
        .u8(h.old_class)
        .u8(h.type)
        .u16(h.level)
        .u32(h.extra)
        .s16(h.sx)
        .s16(h.sy)
        .u8(h.layouts);
    // Fields are added in the middle of the node as the version rises, so the order of these
    // conditions is the byte order of the format. The underground byte stands alone in version 7;
    // from version 8 it follows the capacity and two 32-bit values.
    if (version >= 4) b.u16(0x0010);
    if (version >= 3) b.u8(3); // enables
    b.u8(0).u8(50);            // flags, weight
    if (version >= 2) b.u16(23000).u16(24000);
    if (version >= 5) b.u16(200);
    if (version == 7) b.u8(1);
    if (version >= 8) b.u16(77).s32(1234).s32(5678).u8(1);
    return b.take();
}

// The child count is passed separately because the reader checks it against size and layouts. No
// children are attached here.
building_desc_t* read_building(const std::vector<uint8>& data, uint16 children) {
    return node_bytes_t(obj_building, data, children).read<building_desc_t>();
}

// Tiles are counted for each layout: a 2 x 1 building with 2 layouts has 4.
uint16 tiles_of(const head_t& h) {
    return uint16(h.sx * h.sy * h.layouts);
}

} // namespace

// Each row shows the fields that its version begins to store; those still absent keep their
// defaults. Capacity is derived as level * 32 until it is stored, so level 2 gives 64, while
// version 9 reads 77. Until a price is stored, PRICE_MAGIC marks it as one to be derived from the
// settings.
TEST(building_reader, versions_and_their_defaults) {
    struct case_t {
        int version;
        uint16 climates;
        uint8 enables;
        uint16 anim, capacity, intro, retire;
        uint8 underground;
        sint32 price;
    } cases[] = {
        {1, 0xFFFE, 128, 300, 64, 22800, 36000, 255, building_desc_t::PRICE_MAGIC},
        {2, 0xFFFE, 128, 300, 64, 23000, 24000, 255, building_desc_t::PRICE_MAGIC},
        {3, 0xFFFE, 3, 300, 64, 23000, 24000, 255, building_desc_t::PRICE_MAGIC},
        {4, 0x10, 3, 300, 64, 23000, 24000, 255, building_desc_t::PRICE_MAGIC},
        {6, 0x10, 3, 200, 64, 23000, 24000, 255, building_desc_t::PRICE_MAGIC},
        {7, 0x10, 3, 200, 64, 23000, 24000, 1, building_desc_t::PRICE_MAGIC},
        {9, 0x10, 3, 200, 77, 23000, 24000, 1, 5678},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        head_t h;
        building_desc_t* b = read_building(building_node(c.version, h), 3);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->get_type(), building_desc_t::townhall);
        EXPECT_EQ(b->get_allowed_climate_bits(), c.climates);
        EXPECT_EQ(b->get_enabled(), c.enables);
        EXPECT_EQ(b->get_animation_time(), c.anim);
        EXPECT_EQ(b->get_capacity(), c.capacity);
        EXPECT_EQ(b->get_intro_year_month(), c.intro);
        EXPECT_EQ(b->get_retire_year_month(), c.retire);
        EXPECT_EQ(b->get_allow_underground(), c.underground);
        EXPECT_EQ(b->get_distribution_weight(), 50);
        EXPECT_EQ(b->get_level(), 2);
        delete b;
    }
}

// Classes 0 and 2 override the monument type up to version 8, and version 9 ignores them. Depots
// and factories of versions 3 and 5 get one level more, or level 4 if they had 0; version 6 leaves
// the level alone. The derived capacity uses the adjusted level: 4 * 32 = 128 and 3 * 32 = 96. A
// stored level of 65535 is read as 0.
TEST(building_reader, old_classes_and_old_stations) {
    struct case_t {
        const char* what;
        int version;
        head_t head;
        building_desc_t::btype type;
        uint16 level, capacity;
    } cases[] = {
        {"class 0 is residential",
         1,
         {0, building_desc_t::monument, 2, 0, 1, 1, 1},
         building_desc_t::city_res,
         2,
         64},
        {"class 2 is industry",
         8,
         {2, building_desc_t::monument, 2, 0, 1, 1, 1},
         building_desc_t::city_ind,
         2,
         77},
        {"version 9 keeps the type",
         9,
         {2, building_desc_t::monument, 2, 0, 1, 1, 1},
         building_desc_t::monument,
         2,
         77},
        {"depot of level 0", 3, {3, building_desc_t::depot, 0, 2, 1, 1, 1}, building_desc_t::depot, 4, 128},
        {"depot of level 2", 3, {3, building_desc_t::depot, 2, 2, 1, 1, 1}, building_desc_t::depot, 3, 96},
        {"version 5 factory",
         5,
         {3, building_desc_t::factory, 2, 0, 1, 1, 1},
         building_desc_t::factory,
         3,
         96},
        {"version 6 depot keeps",
         6,
         {3, building_desc_t::depot, 2, 2, 1, 1, 1},
         building_desc_t::depot,
         2,
         64},
        {"level 65535",
         8,
         {3, building_desc_t::monument, 65535, 0, 1, 1, 1},
         building_desc_t::monument,
         0,
         77},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        building_desc_t* b = read_building(building_node(c.version, c.head), 3);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->get_type(), c.type);
        EXPECT_EQ(b->get_level(), c.level);
        EXPECT_EQ(b->get_capacity(), c.capacity);
        delete b;
    }
    // The log is captured for one more read of a level 0 depot, because the raised level must also
    // be reported.
    log_capture_t log;
    head_t h;
    h.type = building_desc_t::depot;
    h.level = 0;
    delete read_building(building_node(3, h), 3);
    EXPECT_NE(log.text().find("old station building -> set level to 4"), std::string::npos);
}

TEST(building_reader, version_0_has_32_bit_fields) {
    // The first number is the old class: 1 makes the building city_com, although the next field
    // says monument. Size 2 x 1 with 2 layouts gives 4 tiles, hence the 6 children.
    const std::vector<uint8> data =
        pak_bytes_t().u32(1).u32(building_desc_t::monument).u32(3).u32(9).s16(2).s16(1).u32(2).u32(0).take();
    building_desc_t* b = read_building(data, 6);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->get_type(), building_desc_t::city_com);
    EXPECT_EQ(b->get_level(), 3);
    EXPECT_EQ(b->get_extra(), 9u);
    EXPECT_EQ(b->get_size(), koord(2, 1));
    EXPECT_EQ(b->get_all_layouts(), 2);
    EXPECT_EQ(b->get_enabled(), 128);
    EXPECT_EQ(b->get_distribution_weight(), 100);
    EXPECT_EQ(b->get_intro_year_month(), 22800);
    delete b;
}

TEST(building_reader, broken_nodes_are_refused) {
    log_capture_t log;
    std::vector<uint8> data = building_node(8, head_t());
    // Dropping just the last byte is enough to make the node too short.
    data.pop_back();
    EXPECT_EQ(read_building(data, 3), nullptr);
    head_t h;
    h.sx = 2;
    h.sy = 2;
    EXPECT_EQ(read_building(building_node(8, h), 5), nullptr) << "4 tiles need 6 children";
    // With a negative width the tile count is negative too (-1 * 2 * 1), so a large child count
    // cannot make the node valid.
    h.sx = -1;
    EXPECT_EQ(read_building(building_node(8, h), 3), nullptr);
    EXPECT_NE(log.text().find("node BUIL in 'test.pak' is malformed"), std::string::npos);
}

// One tile needs 3 children. The fourth is reported through the flag and is not taken as an error.
TEST(building_reader, a_spare_child_is_the_cursor) {
    building_desc_t* b = read_building(building_node(8, head_t()), 4);
    EXPECT_TRUE(b->get_flags() & building_desc_t::FLAG_HAS_CURSOR);
    delete b;
}

// In version 0 the phase count is the low byte of its word, so 0x0104 gives 4 phases. Seasons are
// stored from version 2 on; before that there is one.
TEST(tile_reader, versions) {
    struct case_t {
        std::vector<uint8> data;
        uint8 phases, seasons;
        uint16 index;
    } cases[] = {
        {pak_bytes_t().u32(0).u16(0x0104).u16(7).take(), 4, 1, 7},
        {pak_bytes_t().version(1).u16(3).u16(5).take(), 3, 1, 5},
        {pak_bytes_t().version(2).u16(3).u16(5).u8(2).take(), 3, 2, 5},
    };
    for (const case_t& c : cases) {
        building_tile_desc_t* t = node_bytes_t(obj_tile, c.data, 4).read<building_tile_desc_t>();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->get_phases(), c.phases);
        EXPECT_EQ(t->get_seasons(), c.seasons);
        EXPECT_EQ(t->get_index(), c.index);
        delete t;
    }
    // Every season needs a background and a foreground child, so 4 children are enough for two
    // seasons but not for three.
    EXPECT_EQ(node_bytes_t(obj_tile, pak_bytes_t().version(2).u16(3).u16(5).u8(3).take(), 4)
                  .read<building_tile_desc_t>(),
              nullptr)
        << "three seasons need six image children";
}

namespace {

// A registered-ready building of version 8 with tile children whose index is their position.
building_desc_t* make_building(const char* name, const head_t& h, int version = 8) {
    // The child count given to the reader and to set_name must agree with the loop below, which
    // fills the slots from 2 up to the last one.
    building_desc_t* b = read_building(building_node(version, h), uint16(2 + tiles_of(h)));
    set_name(b, name, uint16(2 + tiles_of(h)));
    for (uint16 i = 0; i < tiles_of(h); i++) {
        // The tile stores its own position, so a test can tell from get_index() which child a
        // lookup returned.
        std::vector<uint8> data = pak_bytes_t().version(1).u16(1).u16(i).take();
        b->children[2 + i] = node_bytes_t(obj_tile, data, 2).read<building_tile_desc_t>();
    }
    return b;
}

} // namespace

TEST(building_desc, layouts_and_tiles) {
    head_t h;
    // In layout 1 the 2 x 1 building is turned to 1 x 2. Tile x = 0, y = 1 of that layout is thus
    // index 1 * 2 + 1 * 1 + 0 = 3, after the two tiles of layout 0.
    h.sx = 2;
    h.layouts = 2;
    building_desc_t* two = make_building("Two", h);
    hausbauer_t::register_desc(two);
    const building_tile_desc_t* t = two->get_tile(5, 0, 0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->get_layout(), 1) << "layout 5 of two is layout 1";
    EXPECT_EQ(two->get_tile(1, 0, 1)->get_index(), 3);
    EXPECT_EQ(two->get_tile(1, 0, 1)->get_offset(), koord(0, 1));
    EXPECT_EQ(two->get_tile(0, 1, 0)->get_offset(), koord(1, 0));
    EXPECT_EQ(two->get_tile(0, 1, 0)->get_desc(), two);

    h.sx = 1;
    h.layouts = 1;
    building_desc_t* square = make_building("Square", h);
    // With a single layout, any requested layout comes down to 0.
    EXPECT_EQ(square->adjust_layout(5), 0);
    EXPECT_EQ(square->adjust_layout(3), 0);
    // The death check runs the statement in a child process, so this process goes on with its
    // buildings intact. Columns are 0 and 1, which makes x = 2 the first one outside.
    EXPECT_DEATH(two->get_tile(0, 2, 0), "invalid request for l=0, x=2, y=0 on building Two");
    // What registration stored outlives the test, so it is cleared for the tests that follow. The
    // square building was never registered and is deleted directly.
    hausbauer_t::clear_descs();
    pakset_info_t::clear();
    delete_tree(square);
}

// Version 7 stores no price, so each one is worked out from the settings, where costs are
// negative. At level 3 on one tile, headquarters cost 1000 * 3, stops 300 * 3 and the monument 50
// * 3 from the removal cost. The road depot costs a flat 700 whatever its level, and the powerline
// depot 0. Maintenance is 20 * 3 = 60 in all cases.
TEST(building_desc, derived_prices_and_maintenance) {
    settings_t s;
    s.set_cst_multiply_headquarter(-1000);
    s.set_cst_multiply_station(-300);
    s.set_cst_depot_road(-700);
    s.set_cst_multiply_remove_haus(-50);
    s.set_maint_building(20);
    struct case_t {
        uint8 type;
        uint32 extra;
        sint64 price;
    } cases[] = {
        {building_desc_t::headquarters, 0, 3000},        {building_desc_t::generic_stop, track_wt, 900},
        {building_desc_t::generic_stop, maglev_wt, 900}, {building_desc_t::depot, road_wt, 700},
        {building_desc_t::depot, powerline_wt, 0},       {building_desc_t::monument, 0, 150}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(int(c.type));
        head_t h;
        h.type = c.type;
        h.level = 3;
        h.extra = c.extra;
        building_desc_t* b = read_building(building_node(7, h), 3);
        EXPECT_EQ(b->get_price(s), c.price);
        EXPECT_EQ(b->get_maintenance(s), 60);
        delete b;
    }
}

TEST(building_tile_desc, images_by_phase_height_and_season) {
    building_tile_desc_t* t = node_bytes_t(obj_tile, pak_bytes_t().version(2).u16(3).u16(0).u8(2).take(), 4)
                                  .read<building_tile_desc_t>();
    // The children come in pairs of background and foreground for each season, so child 2 is the
    // background of season 1. Child 3 is not filled, which the foreground lookup for season 1 must
    // cope with.
    make_children(t, 4);
    // The outer list is indexed by height and the inner one by phase. The fourth image, 13, lies
    // beyond the tile's 3 phases, so asking for phase 3 gives phase 0, image 10.
    t->children[0] = make_image_array({{10, 11, 12, 13}, {20}});
    t->children[1] = make_image_array({{30, 31}});
    t->children[2] = make_image_array({{40}});
    EXPECT_EQ(t->get_background(2, 0, 0), 12u);
    EXPECT_EQ(t->get_background(3, 0, 0), 10u) << "phase 3 is beyond the 3 phases";
    EXPECT_EQ(t->get_background(1, 1, 0), 20u) << "height 1 has no phase 1";
    // A missing height gives no image at all, unlike a missing phase, which falls back to phase 0.
    EXPECT_EQ(t->get_background(0, 2, 0), IMG_EMPTY);
    EXPECT_EQ(t->get_foreground(1, 0), 31u);
    EXPECT_EQ(t->get_foreground(0, 1), IMG_EMPTY) << "season 1 has no foreground";
    EXPECT_EQ(t->get_background(0, 0, 1), 40u);
    EXPECT_TRUE(t->is_background_animated(0));
    // The background of season 1 has a single phase, so that season is still although the tile
    // declares 3 phases.
    EXPECT_FALSE(t->is_background_animated(1));
    EXPECT_TRUE(t->has_image());
    delete_tree(t);
}
