// Factory nodes and their parts: versions and defaults, probability rescaling, sounds, power
// plants, inline field classes and smoke offsets.
#include <gtest/gtest.h>

#include "../desc_fixture.h"
#include "descriptor/factory_desc.h"
#include "descriptor/reader/factory_field_group_reader.h"
#include "descriptor/sound_desc.h"
#include "pakwriter/pak_bytes.h"
#include "utils/log_capture.h"

// The expected values match 10000 * (1 - (1 - p / 10000)^256), rounded: p = 1 gives 252.8 and so
// 253, p = 10 gives 2260, and p = 1000 already rounds to the full 10000. Inputs above 10000, up to
// the uint16 limit, stay at 10000.
TEST(factory_reader, probability_rescaling) {
    const uint16 cases[][2] = {{0, 0},        {1, 253},       {10, 2260},     {100, 9237},
                               {1000, 10000}, {10000, 10000}, {10001, 10000}, {65535, 10000}};
    for (const auto& c : cases) EXPECT_EQ(rescale_probability(c[0]), c[1]) << c[0];
}

namespace {

// A FACT node of version 1 to 4 (placement 1, productivity 30, one supplier, one product).
std::vector<uint8> factory_node(int version, sint8 sound = -1, uint8 fields = 0) {
    pak_bytes_t b;
    // Order of the words: placement, productivity, range, distribution weight, colour and field
    // group bytes, supplier count, product count, passenger level. The marker from version() comes
    // first; a version 0 node has none, so its test builds the bytes itself.
    b.version(uint16(version)).u16(1).u16(30).u16(40).u16(5).u8(7).u8(fields).u16(1).u16(1).u16(20);
    // Version 3 adds ten words. The first is the raw expand probability, 10, which reads back
    // rescaled as 2260; the fifth is the electric boost and the ninth the passenger demand.
    if (version >= 3) b.u16(10).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(8).u16(9).u16(11);
    // Version 4 appends the sound interval and a signed sound number. The sound is the last byte
    // of the node, the one broken_nodes_are_refused cuts off.
    if (version >= 4) b.u32(5000).s8(sound);
    return b.take();
}

// The reader compares the child count with the counts in the data: two fixed children, one per
// supplier, one per product and one for a field group. The default of 4 is 2 + 1 + 1. A refused
// node gives null; otherwise the caller deletes the result.
factory_desc_t* read_factory(const std::vector<uint8>& data, uint16 children = 4) {
    return node_bytes_t(obj_factory, data, children).read<factory_desc_t>();
}

} // namespace

TEST(factory_reader, versions_and_their_defaults) {
    struct case_t {
        int version;
        uint8 fields;
        uint16 probability, electric_boost, pax_demand;
        uint32 interval;
    } cases[] = {
        {1, 0, 0, 256, 65535, 0xFFFFFFFF},
        {2, 1, 0, 256, 65535, 0xFFFFFFFF},
        {3, 1, 2260, 5, 9, 0xFFFFFFFF},
        {4, 1, 2260, 5, 9, 5000},
    };
    // Every node here has a field byte of 1 and five children. Version 1 does not take the byte as
    // a field group, so it reports 0 fields and is still accepted with one child more than its
    // counts ask for.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.version);
        factory_desc_t* f = read_factory(factory_node(c.version, -1, 1), 5);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->get_placement(), factory_desc_t::Water);
        EXPECT_EQ(f->get_productivity(), 30);
        EXPECT_EQ(f->get_range(), 40);
        EXPECT_EQ(f->get_distribution_weight(), 5);
        EXPECT_EQ(f->get_color(), 7);
        EXPECT_EQ(f->get_fields(), c.fields);
        EXPECT_EQ(f->get_pax_level(), 20);
        EXPECT_EQ(f->get_expand_probability(), c.probability);
        EXPECT_EQ(f->get_electric_boost(), c.electric_boost);
        EXPECT_EQ(f->get_pax_demand(), c.pax_demand);
        EXPECT_EQ(f->get_sound_interval_ms(), c.interval);
        // Version 4 stores -1 and the older versions store no sound; both must read back as -1.
        EXPECT_EQ(f->get_sound(), -1);
        delete f;
    }
}

TEST(factory_reader, version_0_marks_old_productivity) {
    // Without a marker the first word is the placement itself. The 0xFFFF after it has no
    // counterpart in the later layouts, and the 0xFF in the place of the field byte must not turn
    // into a field group.
    const std::vector<uint8> data =
        pak_bytes_t().u16(2).u16(0xFFFF).u16(10).u16(40).u16(5).u8(7).u8(0xFF).u16(0).u16(1).take();
    // No supplier and one product: 2 + 0 + 1 = 3 children.
    factory_desc_t* f = read_factory(data, 3);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->get_placement(), factory_desc_t::City);
    // The stored 10 comes back with the top bit set, 0x8000 + 10 = 0x800A, which tells old
    // productivity figures from new ones.
    EXPECT_EQ(f->get_productivity(), 0x800A);
    // The node ends after the product count, so 12 is a default and not a stored level.
    EXPECT_EQ(f->get_pax_level(), 12);
    EXPECT_EQ(f->get_fields(), 0);
    EXPECT_EQ(f->get_electric_boost(), 256);
    EXPECT_EQ(f->get_mail_demand(), 65535);
    delete f;
}

// Small numbers are old sound ids that go through get_compatible_sound_id, where 16 stands for id
// 0. From 17 up and below zero the number is kept as stored, so the cases sit on both sides of the
// 16/17 border.
TEST(factory_reader, old_sound_numbers) {
    struct case_t {
        sint8 stored, expected;
    } cases[] = {{16, sint8(sound_desc_t::get_compatible_sound_id(0))},
                 {3, sint8(sound_desc_t::get_compatible_sound_id(3))},
                 {17, 17},
                 {127, 127},
                 {-1, -1},
                 {-7, -7}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(int(c.stored));
        factory_desc_t* f = read_factory(factory_node(4, c.stored));
        EXPECT_EQ(f->get_sound(), c.expected);
        delete f;
    }
}

TEST(factory_reader, broken_nodes_are_refused) {
    log_capture_t log;
    std::vector<uint8> data = factory_node(4);
    // Losing the one-byte sound is enough: a node even one byte short gives null, not a descriptor
    // with a default sound.
    data.pop_back();
    EXPECT_EQ(read_factory(data), nullptr);
    EXPECT_EQ(read_factory(factory_node(4), 3), nullptr) << "one input and one output need 4 children";
    EXPECT_EQ(read_factory(factory_node(2, -1, 1), 4), nullptr) << "the field group is a fifth child";
    EXPECT_NE(log.text().find("node FACT in 'test.pak' is malformed"), std::string::npos);
}

TEST(factory_parts, suppliers_products_and_smoke) {
    struct supplier_case_t {
        std::vector<uint8> data;
        uint16 capacity, count, consumption;
    } suppliers[] = {
        {pak_bytes_t().u16(10).u16(2).u16(3).take(), 10, 2, 3},
        {pak_bytes_t().version(1).u16(10).u16(2).take(), 0, 0, 0},
        {pak_bytes_t().version(2).u16(2).u16(3).take(), 0x8002, 2, 3},
    };
    // A supplier without a marker is three plain words. The version 1 node yields zeros but is not
    // refused. Version 2 is not known to the reader, so its marker 0x8002 is taken as the capacity
    // and the words after it as count and consumption.
    for (const supplier_case_t& c : suppliers) {
        factory_supplier_desc_t* s = node_bytes_t(obj_fsupplier, c.data, 1).read<factory_supplier_desc_t>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->get_capacity(), c.capacity);
        EXPECT_EQ(s->get_supplier_count(), c.count);
        EXPECT_EQ(s->get_consumption(), c.consumption);
        delete s;
    }
    struct product_case_t {
        std::vector<uint8> data;
        uint16 capacity, factor;
    } products[] = {
        {pak_bytes_t().u16(10).take(), 10, 256},
        {pak_bytes_t().version(1).u16(11).u16(128).take(), 11, 128},
        {pak_bytes_t().version(2).u16(11).u16(128).take(), 0x8002, 256},
    };
    // The factor defaults to 256 when the node has none. With the unknown version 2 the marker
    // again becomes the capacity, and the 11 and 128 behind it are not used.
    for (const product_case_t& c : products) {
        factory_product_desc_t* p = node_bytes_t(obj_fproduct, c.data, 1).read<factory_product_desc_t>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->get_capacity(), c.capacity);
        EXPECT_EQ(p->get_factor(), c.factor);
        delete p;
    }
    smoke_desc_t* smoke =
        node_bytes_t(obj_fsmoke, pak_bytes_t().s16(1).s16(0).s16(-5).s16(7).take(), 1).read<smoke_desc_t>();
    ASSERT_NE(smoke, nullptr);
    const koord size(2, 1);
    EXPECT_EQ(smoke->get_pos_off(size, 0), koord(1, 0));
    EXPECT_EQ(smoke->get_pos_off(size, 1), koord(1, 1));
    EXPECT_EQ(smoke->get_pos_off(size, 2), koord(1, 1));
    EXPECT_EQ(smoke->get_pos_off(size, 3), koord(0, 1));
    // Rotation 1 gives y = 7 + (-2) = 5 and rotation 3 gives 7 - (-2) = 9, both with x = 0;
    // rotation 2 negates x and keeps y. Rounding -5 / 2 down to -3 would give 4 and 10 instead.
    EXPECT_EQ(smoke->get_xy_off(1), koord(0, 5)) << "-5 / 2 truncates to -2";
    EXPECT_EQ(smoke->get_xy_off(2), koord(5, 7));
    EXPECT_EQ(smoke->get_xy_off(3), koord(0, 9));
    delete smoke;
}

TEST(factory_parts, field_groups_and_classes) {
    field_group_desc_t* v3 =
        node_bytes_t(obj_ffield, pak_bytes_t().version(3).u16(10).u16(8).u16(2).u16(3).u16(2).take(), 2)
            .read<field_group_desc_t>();
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->get_probability(), 2260);
    EXPECT_EQ(v3->get_max_fields(), 8);
    EXPECT_EQ(v3->get_min_fields(), 2);
    EXPECT_EQ(v3->get_start_fields(), 3);
    EXPECT_EQ(v3->get_field_class_count(), 2);
    delete v3;
    field_group_desc_t* v2 =
        node_bytes_t(obj_ffield, pak_bytes_t().version(2).u16(1).u16(8).u16(2).u16(1).take(), 1)
            .read<field_group_desc_t>();
    // The version 2 node has no start count: its fourth word is the number of classes, so the
    // start count must be 0.
    EXPECT_EQ(v2->get_start_fields(), 0);
    EXPECT_EQ(v2->get_field_class_count(), 1);
    delete v2;

    // Version 1: the only class is inline and takes over the group's image children.
    obj_desc_t* v1 =
        node_bytes_t(obj_ffield, pak_bytes_t().version(1).u8(1).u16(100).u16(50).u16(9).u16(3).take(), 1)
            .read<obj_desc_t>();
    ASSERT_NE(v1, nullptr);
    make_children(v1, 1);
    obj_desc_t* skin = new obj_desc_t();
    skin->node_type = obj_field;
    v1->children[0] = skin;
    // Registration builds the inline class from the group's children, so the image child has to be
    // attached before this call. Afterwards the class holds the skin, and deleting the tree from
    // v1 covers both.
    obj_reader_t::find_reader(obj_ffield)->register_obj(v1);
    const field_group_desc_t* group = static_cast<field_group_desc_t*>(v1);
    EXPECT_EQ(group->get_probability(), 9237);
    EXPECT_EQ(group->get_max_fields(), 9);
    EXPECT_EQ(group->get_min_fields(), 3);
    const field_class_desc_t* fc = group->get_field_class(0);
    ASSERT_NE(fc, nullptr);
    EXPECT_TRUE(fc->has_snow_image());
    EXPECT_EQ(fc->get_field_production(), 50);
    // Version 1 stores neither a storage capacity nor a spawn weight; 0 and 1000 are the defaults
    // for the inline class.
    EXPECT_EQ(fc->get_storage_capacity(), 0);
    EXPECT_EQ(fc->get_spawn_weight(), 1000);
    EXPECT_EQ(fc->children[0], skin);
    delete_tree(v1);

    field_class_desc_t* cls =
        node_bytes_t(obj_ffldclass, pak_bytes_t().version(1).u8(0).u16(4).u16(5).u16(6).take(), 1)
            .read<field_class_desc_t>();
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->has_snow_image());
    EXPECT_EQ(cls->get_field_production(), 4);
    EXPECT_EQ(cls->get_storage_capacity(), 5);
    EXPECT_EQ(cls->get_spawn_weight(), 6);
    delete cls;

    // Static, so that the lambda can write to it without a capture. With the hook set, an unknown
    // version returns null to the caller, and the test can read the message.
    static std::string fatal_text;
    obj_reader_t::fatal_hook = [](const char* text) { fatal_text = text; };
    EXPECT_EQ(node_bytes_t(obj_ffield, pak_bytes_t().version(4).take()).read<obj_desc_t>(), nullptr);
    EXPECT_EQ(fatal_text, "unknown version 4");
    EXPECT_EQ(node_bytes_t(obj_ffldclass, pak_bytes_t().version(2).take()).read<obj_desc_t>(), nullptr);
    EXPECT_EQ(fatal_text, "unknown version 2");
    // The hook is shared by all readers, so it is reset for the tests that run later.
    obj_reader_t::fatal_hook = nullptr;
}
