// Vehicle nodes of every version: old units, dates, way type codes and sounds; couplings,
// images by direction and freight.
#include <gtest/gtest.h>

#include "../desc_fixture.h"
#include "descriptor/sound_desc.h"
#include "descriptor/vehicle_desc.h"
#include "network/checksum.h"
#include "pakwriter/pak_bytes.h"

namespace {

// Field values common to every layout.
struct fields_t {
    // These are raw stored values, not what a descriptor reports: code 1 is read as track up to
    // version 3 and as road from version 4.
    uint8 waycode = 1;
    // The stored weight of 12 is expected back as 12000 up to version 9 and as 12 from version 10,
    // so its unit changes between the two.
    uint16 capacity = 30, topspeed = 90, weight = 12, power = 500, running_cost = 7;
    uint32 price = 40000;
    sint8 sound = 5;
    // Length 6 differs from the 8 expected of layouts that store no length, so a decoded length
    // can be told from the default.
    uint8 leaders = 0, trailers = 0, engine = 2, len = 6, fit = 0;
    uint16 intro = 24000, retire = 25000, gear = 70, loading = 900, axle = 11, fixed = 3;
};

// The node data of a version as its layout stores the fields.
std::vector<uint8> vehicle_node(int version, const fields_t& f) {
    pak_bytes_t b;
    // Version 0 has no version stamp: the way code is the first word. Dates, gear, engine and
    // length are absent too, so the reader has to supply them.
    if (version == 0) {
        b.u16(f.waycode).u16(f.capacity).u32(f.price).u16(f.topspeed).u16(f.weight).u16(f.power);
        // The cast to uint8 comes before the widening, so a sound of -1 would be stored as 0x00FF
        // and not as 0xFFFF.
        return b.u16(f.running_cost).u16(uint8(f.sound)).u16(f.leaders).u16(f.trailers).take();
    }
    b.version(uint16(version)).u32(f.price).u16(f.capacity);
    // Gear takes one byte here and there is no retirement date. Version 1 also lacks the engine
    // byte, which leaves the reader to derive the engine.
    if (version <= 2) {
        b.u16(f.topspeed).u16(f.weight).u16(f.power).u16(f.running_cost).u16(f.intro).u8(uint8(f.gear));
        b.u8(f.waycode).s8(f.sound).u8(f.leaders).u8(f.trailers);
        if (version == 2) b.u8(f.engine);
    } else if (version <= 5) {
        // Versions 3 to 5 share this layout and differ only in meaning: way codes change at
        // version 4 and dates at version 5.
        b.u16(f.topspeed).u16(f.weight).u16(f.power).u16(f.running_cost).u16(f.intro).u16(f.retire);
        b.u8(uint8(f.gear)).u8(f.waycode).s8(f.sound).u8(f.leaders).u8(f.trailers).u8(f.engine);
    } else if (version <= 8) {
        // Power grows to 32 bits and gear to 16 bits; a wrong width here would shift every later
        // field.
        b.u16(f.topspeed)
            .u16(f.weight)
            .u32(f.power)
            .u16(f.running_cost)
            .u16(f.intro)
            .u16(f.retire)
            .u16(f.gear);
        // The engine now precedes the coupling counts, and from version 7 the length stands
        // between them.
        b.u8(f.waycode).s8(f.sound).u8(f.engine);
        if (version >= 7) b.u8(f.len);
        b.u8(f.leaders).u8(f.trailers);
        if (version == 8) b.u8(f.fit);
    } else {
        b.u16(f.loading).u16(f.topspeed);
        // Version 9 still stores a 16 bit weight; the wider field arrives together with the finer
        // unit in version 10.
        if (version == 9) {
            b.u16(f.weight);
        } else {
            b.u32(f.weight);
        }
        b.u16(f.axle).u32(f.power).u16(f.running_cost);
        if (version == 11) {
            b.u32(f.fixed);
        } else {
            b.u16(f.fixed);
        }
        b.u16(f.intro).u16(f.retire).u16(f.gear).u8(f.waycode).s8(f.sound).u8(f.engine).u8(f.len);
        b.u8(f.leaders).u8(f.trailers).u8(f.fit);
    }
    return b.take();
}

// The default of 6 covers the fixed children; leaders, trailers and freight rows each need one
// more. The result is null when the reader refuses the node, otherwise the caller must delete it.
vehicle_desc_t* read_vehicle(const std::vector<uint8>& data, uint16 children = 6) {
    return node_bytes_t(obj_vehicle, data, children).read<vehicle_desc_t>();
}

} // namespace

TEST(vehicle_reader, every_version_decodes_and_converts) {
    // The old sound number is mapped by the same function the reader's result is compared with, so
    // the test does not depend on the mapping itself.
    const sint16 compatible5 = sound_desc_t::get_compatible_sound_id(5);
    // Each row holds what the getters must return for the default fields. Where a layout lacks a
    // field, the row shows the default: 22800 is 1900 * 12 and 35988 is 2999 * 12.
    struct case_t {
        int version;
        waytype_t wt;
        uint8 engine;
        uint32 weight;
        uint16 intro, retire, gear, loading, axle;
        uint8 len;
        uint32 fixed;
    } cases[] = {
        // Old dates are year * 16 + month: 24000 = 1500/0 -> 18000, 25000 = 1562/8 -> 18752.
        {0, track_wt, vehicle_desc_t::diesel, 12000, 22800, 35988, 64, 1000, 0, 8, 0},
        {1, track_wt, vehicle_desc_t::diesel, 12000, 18000, 35988, 70, 1000, 0, 8, 0},
        {2, track_wt, 2, 12000, 18000, 35988, 70, 1000, 0, 8, 0},
        {3, track_wt, 2, 12000, 18000, 18752, 70, 1000, 0, 8, 0},
        {4, road_wt, 2, 12000, 18000, 18752, 70, 1000, 0, 8, 0},
        {5, road_wt, 2, 12000, 24000, 25000, 70, 1000, 0, 8, 0},
        {6, road_wt, 2, 12000, 24000, 25000, 70, 1000, 0, 8, 0},
        {7, road_wt, 2, 12000, 24000, 25000, 70, 1000, 0, 6, 0},
        {8, road_wt, 2, 12000, 24000, 25000, 70, 1000, 0, 6, 0},
        {9, road_wt, 2, 12000, 24000, 25000, 70, 900, 11, 6, 3},
        {10, road_wt, 2, 12, 24000, 25000, 70, 900, 11, 6, 3},
        {11, road_wt, 2, 12, 24000, 25000, 70, 900, 11, 6, 3},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        vehicle_desc_t* v = read_vehicle(vehicle_node(c.version, fields_t()));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->get_waytype(), c.wt);
        EXPECT_EQ(v->get_engine_type(), c.engine);
        EXPECT_EQ(v->get_weight(), c.weight);
        EXPECT_EQ(v->get_intro_year_month(), c.intro);
        EXPECT_EQ(v->get_retire_year_month(), c.retire);
        EXPECT_EQ(v->get_gear(), c.gear);
        EXPECT_EQ(v->get_loading_time(), c.loading);
        EXPECT_EQ(v->get_axle_load(), c.axle);
        EXPECT_EQ(v->get_length(), c.len);
        EXPECT_EQ(v->get_fixed_cost(), c.fixed);
        EXPECT_EQ(v->get_capacity(), 30);
        EXPECT_EQ(v->get_topspeed(), 90);
        EXPECT_EQ(v->get_price(), 40000);
        EXPECT_EQ(v->get_power(), 500u);
        EXPECT_EQ(v->get_running_cost(), 7);
        EXPECT_EQ(v->get_sound(), sint8(compatible5));
        delete v;
    }
}

// Without an engine byte, sound 3 gives steam and sound 5 diesel. Way code 4 before version 4
// means electric track and overrides even a stored engine, while version 4 reads the same code as
// overhead lines.
TEST(vehicle_reader, old_codes_for_engines_and_way_types) {
    struct case_t {
        int version;
        uint8 waycode;
        sint8 sound;
        waytype_t wt;
        uint8 engine;
    } cases[] = {
        {0, 1, 3, track_wt, vehicle_desc_t::steam},
        {0, 1, 5, track_wt, vehicle_desc_t::diesel},
        {1, 0, 3, road_wt, vehicle_desc_t::steam},
        {0, 4, 5, track_wt, vehicle_desc_t::electric},
        {3, 4, 5, track_wt, vehicle_desc_t::electric},
        {2, 6, 5, invalid_wt, 2},
        {3, 7, 5, tram_wt, 2},
        {3, 3, 5, air_wt, 2},
        {3, 9, 5, invalid_wt, 2},
        {4, 4, 5, overheadlines_wt, 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " code " << int(c.waycode));
        fields_t f;
        f.waycode = c.waycode;
        f.sound = c.sound;
        vehicle_desc_t* v = read_vehicle(vehicle_node(c.version, f));
        ASSERT_NE(v, nullptr);
        // The expected type is narrowed to a byte as well, so that invalid_wt compares equal in
        // the width get_wtyp is checked in.
        EXPECT_EQ(v->get_wtyp(), uint8(c.wt));
        EXPECT_EQ(v->get_engine_type(), c.engine);
        delete v;
    }
}

TEST(vehicle_reader, old_dates_and_sounds) {
    fields_t f;
    // 30401 is 1900 * 16 + 1, which becomes 1900 * 12 + 1 = 22801; months count from zero. Version
    // 4 is the last one whose dates are converted.
    f.intro = 30401;
    vehicle_desc_t* v = read_vehicle(vehicle_node(4, f));
    EXPECT_EQ(v->get_intro_year_month(), 22801) << "February 1900";
    delete v;

    // Sound 16 is the last old number here and maps like number 0, whereas 17 and the negative
    // values -1 and -5 pass through unchanged.
    struct case_t {
        sint8 sound;
        sint8 expected;
    } sounds[] = {{16, sint8(sound_desc_t::get_compatible_sound_id(0))}, {17, 17}, {-1, -1}, {-5, -5}};
    for (const case_t& c : sounds) {
        SCOPED_TRACE(int(c.sound));
        f.sound = c.sound;
        v = read_vehicle(vehicle_node(11, f));
        EXPECT_EQ(v->get_sound(), c.expected);
        delete v;
    }
    // A named sound that cannot be loaded is no sound.
    f.sound = -2;
    // Sound -2 announces a name behind the regular fields, stored as a length byte and the
    // characters, so the node has to grow by five bytes.
    std::vector<uint8> data = vehicle_node(11, f);
    for (uint8 byte : pak_bytes_t().u8(4).raw("none", 4).take()) data.push_back(byte);
    v = read_vehicle(data);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->get_sound(), -1);
    delete v;
}

TEST(vehicle_reader, broken_nodes_are_refused) {
    // The text is static because the hook is a plain function pointer, and a lambda converts to
    // one only if it captures nothing.
    static std::string fatal_text;
    obj_reader_t::fatal_hook = [](const char* text) { fatal_text = text; };
    EXPECT_EQ(read_vehicle(pak_bytes_t().version(12).u32(0).take()), nullptr);
    EXPECT_EQ(fatal_text, "Do not know how to handle version=12");
    obj_reader_t::fatal_hook = nullptr;

    std::vector<uint8> data = vehicle_node(11, fields_t());
    // The byte removed is the freight count, the last field of version 11.
    data.pop_back();
    EXPECT_EQ(read_vehicle(data), nullptr) << "one byte short";
    fields_t f;
    // Two trailers and one freight row on top of the six fixed children make 9, so a node with 8
    // is refused.
    f.trailers = 2;
    f.fit = 1;
    EXPECT_EQ(read_vehicle(vehicle_node(11, f), 8), nullptr) << "trailers and freight rows need 9 children";
    vehicle_desc_t* v = read_vehicle(vehicle_node(11, f), 9);
    EXPECT_NE(v, nullptr);
    delete v;
}

namespace {

// A vehicle with the given trailers (null for "may run at the end") and no leaders.
vehicle_desc_t* with_trailers(const std::vector<const vehicle_desc_t*>& trailers) {
    fields_t f;
    // With no leaders the trailers start right at child 6. The count in the data must agree with
    // the child count passed below, or the reader refuses the node.
    f.trailers = uint8(trailers.size());
    vehicle_desc_t* v = read_vehicle(vehicle_node(11, f), uint16(6 + trailers.size()));
    make_children(v, uint16(6 + trailers.size()));
    // The slots only borrow the trailers, so a caller must null them before deleting the vehicle.
    for (size_t i = 0; i < trailers.size(); i++)
        v->children[6 + i] = const_cast<vehicle_desc_t*>(trailers[i]);
    return v;
}

} // namespace

TEST(vehicle_desc, coupling_lists) {
    // Both vehicles have the same way type and engine, so only their identity can decide whether
    // they match a trailer list.
    vehicle_desc_t x(road_wt, 50, vehicle_desc_t::diesel), y(road_wt, 50, vehicle_desc_t::diesel);
    vehicle_desc_t* open_end = with_trailers({&x, nullptr});
    vehicle_desc_t* only_x = with_trailers({&x});
    vehicle_desc_t* any = with_trailers({&vehicle_desc_t::any_vehicle});
    vehicle_desc_t* free = with_trailers({});
    // A null entry permits running at the end, so {x, null} accepts x or nothing but not y. The
    // any_vehicle entry accepts every real vehicle tried here but not the end, and an empty list
    // sets no limit.
    EXPECT_TRUE(open_end->can_lead(nullptr));
    EXPECT_TRUE(open_end->can_lead(&x));
    EXPECT_FALSE(open_end->can_lead(&y));
    EXPECT_FALSE(only_x->can_lead(nullptr));
    EXPECT_FALSE(any->can_lead(nullptr));
    EXPECT_TRUE(any->can_lead(&y));
    EXPECT_TRUE(free->can_lead(nullptr));
    EXPECT_TRUE(free->can_follow(&y));
    for (vehicle_desc_t* v : {open_end, only_x, any, free}) {
        // The entries point at stack objects and a static one, which must not be deleted along
        // with the vehicle.
        for (uint16 i = 6; i < v->child_count; i++) v->children[i] = nullptr;
        delete v;
    }
}

TEST(vehicle_desc, any_vehicle_is_a_stand_alone_descriptor) {
    const vehicle_desc_t& any = vehicle_desc_t::any_vehicle;
    EXPECT_EQ(any.get_waytype(), ignore_wt);
    EXPECT_EQ(any.get_topspeed(), 1);
    EXPECT_EQ(any.get_engine_type(), vehicle_desc_t::unknown);
    EXPECT_EQ(any.get_power(), 1u);
    EXPECT_EQ(any.get_weight(), 1u);
    EXPECT_EQ(any.get_axle_load(), 0);
    // The node type is set although no reader built this object, so code that looks at the type of
    // a child sees a vehicle.
    EXPECT_EQ(any.node_type, uint32(obj_vehicle));
}

TEST(vehicle_desc, images_by_direction_and_freight) {
    fields_t f;
    // Two freight rows and no couplings put the goods at children 6 and 7, hence 8 children.
    f.fit = 2;
    vehicle_desc_t* v = read_vehicle(vehicle_node(11, f), 8);
    make_children(v, 8);
    // The three goods differ only in their address, so a lookup can tell them apart only by
    // pointer.
    obj_desc_t* goods_a = new obj_desc_t();
    obj_desc_t* goods_b = new obj_desc_t();
    obj_desc_t* goods_c = new obj_desc_t();
    for (obj_desc_t* g : {goods_a, goods_b, goods_c}) g->node_type = obj_good;
    v->children[4] = make_image_list({10, 11, 12, 13, 14});
    // The outer index is the direction and the inner one the freight row: direction 2 with the
    // second goods gives 32. Five directions are stored, so 5 falls back to 1 and 7 to 3.
    v->children[5] = make_image_array({{20, 30}, {21, 31}, {22, 32}, {23, 33}, {24, 34}});
    v->children[6] = goods_a;
    v->children[7] = goods_b;
    const goods_desc_t* a = reinterpret_cast<const goods_desc_t*>(goods_a);
    const goods_desc_t* b = reinterpret_cast<const goods_desc_t*>(goods_b);
    const goods_desc_t* c = reinterpret_cast<const goods_desc_t*>(goods_c);
    EXPECT_EQ(v->get_image_id(2, b), 32u);
    EXPECT_EQ(v->get_image_id(5, b), 31u) << "diagonal falls back to the straight direction";
    EXPECT_EQ(v->get_image_id(2, c), 22u) << "unknown goods use row 0";
    EXPECT_EQ(v->get_image_id(2, nullptr), 12u) << "empty images";
    EXPECT_EQ(v->get_image_id(7, nullptr), 13u);
    EXPECT_EQ(v->get_image_id(0, a), 20u);
    // The goods are deleted by hand, so their slots are cleared before delete_tree walks the
    // children.
    v->children[6] = v->children[7] = nullptr;
    delete goods_a;
    delete goods_b;
    delete goods_c;
    delete_tree(v);
}

TEST(vehicle_desc, one_loaded_list_has_no_fall_back_to_the_empty_images) {
    vehicle_desc_t* v = read_vehicle(vehicle_node(11, fields_t()));
    make_children(v, 6);
    v->children[4] = make_image_list({10, 11, 12, 13, 14});
    // The list holds only directions 0 and 1. Direction 1 stays empty instead of borrowing 11 from
    // the empty images, and direction 4 falls back to 4 - 4 = 0, which gives 20.
    v->children[5] = make_image_list({20, IMG_EMPTY});
    obj_desc_t goods;
    goods.node_type = obj_good;
    const goods_desc_t* g = reinterpret_cast<const goods_desc_t*>(&goods);
    EXPECT_EQ(v->get_image_id(0, g), 20u);
    EXPECT_EQ(v->get_image_id(1, g), IMG_EMPTY);
    EXPECT_EQ(v->get_image_id(4, g), 20u);
    EXPECT_EQ(v->get_image_id(1, nullptr), 11u);
    delete_tree(v);
}

TEST(vehicle_desc, checksum_names_freight_and_couplings_while_unresolved) {
    auto checksum_of = [](const char* freight, const char* trailer) {
        fields_t f;
        f.trailers = 1;
        vehicle_desc_t* v = read_vehicle(vehicle_node(11, f), 7);
        make_children(v, 7);
        // Child 2 is the freight and child 6 the first trailer. Both stay unresolved references,
        // so the checksum has only their names to work with.
        if (freight) v->children[2] = make_xref(obj_good, freight);
        if (trailer) v->children[6] = make_xref(obj_vehicle, trailer);
        checksum_t chk;
        v->calc_checksum(&chk);
        chk.finish();
        delete_tree(v);
        // The text is copied into a string because the checksum object ends with this call.
        return std::string(chk.get_str());
    };
    const std::string base = checksum_of("Kohle", "Wagon");
    // Equal names in newly built trees must give equal sums, so no address may enter the checksum.
    EXPECT_EQ(base, checksum_of("Kohle", "Wagon"));
    EXPECT_NE(base, checksum_of("Holz", "Wagon"));
    EXPECT_NE(base, checksum_of("Kohle", "Coach"));
    EXPECT_EQ(checksum_of(nullptr, nullptr), checksum_of("NULL", "NULL")) << "absent children count as NULL";
}
