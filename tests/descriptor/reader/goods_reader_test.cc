/*
 * Decodes hand-written GOOD nodes and checks the resulting descriptors, the refusal of short
 * nodes, and the category names and checksums taken from them. Nodes go through read_bytes, which
 * attaches no children, so a test that needs a name or a mass unit adds texts with set_children.
 * The stored value becomes visible only after goods_manager_t::register_desc. The manager's table
 * outlives a single test and is therefore cleared around each registration, while the test itself
 * frees the descriptors with free_tree.
 */
#include <gtest/gtest.h>

#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "network/checksum.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
struct goods_case_t {
    const char* what;
    std::vector<uint8> bytes;
    uint16 value, speed_bonus, weight;
    uint8 catg, color;
};
} // namespace

TEST(goods_reader, decodes_every_version) {
    // Words are little-endian: 0x2C, 0x01 is 0x012C = 300. A first word with the top bit set is a
    // version marker, but 0x8009 and 0x8000 name no known version and so count as the value of an
    // old node. Weight 100, bonus 0 and colour 255 are the defaults for what a version does not
    // store.
    const goods_case_t cases[] = {
        {"version 0", {0x2C, 0x01, 0x02, 0x00}, 300, 0, 100, 2, 255},
        {"version 0 keeps the category's low byte", {0x10, 0x00, 0x05, 0x01}, 16, 0, 100, 5, 255},
        {"version 1", {0x01, 0x80, 0x64, 0x00, 0x03, 0x00, 0x0A, 0x00}, 100, 10, 100, 3, 255},
        {"version 2", {0x02, 0x80, 0x64, 0x00, 0x03, 0x00, 0x0A, 0x00, 0xE8, 0x03}, 100, 10, 1000, 3, 255},
        {"version 3", {0x03, 0x80, 0x64, 0x00, 0x04, 0x14, 0x00, 0x32, 0x00, 0x07}, 100, 20, 50, 4, 7},
        {"unknown version reads the first word as value", {0x09, 0x80, 0x06, 0x00}, 0x8009, 0, 100, 6, 255},
        {"version word 0 is an unknown version", {0x00, 0x80, 0x06, 0x00}, 0x8000, 0, 100, 6, 255},
    };
    for (const goods_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        goods_desc_t* d = read_bytes<goods_desc_t>(goods_reader_t::the_instance, c.bytes);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_value(), 0); // the registry sets the value in use
        EXPECT_EQ(d->get_catg(), c.catg);
        EXPECT_EQ(d->get_speed_bonus(), c.speed_bonus);
        EXPECT_EQ(d->get_weight_per_unit(), c.weight);
        EXPECT_EQ(d->get_color(), c.color);
        // Goods are looked up by name, so the name text must be in place before the descriptor is
        // registered.
        set_children(d, {text("Kohle")});
        goods_manager_t::clear();
        goods_manager_t::register_desc(d);
        EXPECT_EQ(d->get_value(), c.value);
        // The manager must forget the descriptor before free_tree deletes it, or its table would
        // keep a dangling pointer.
        goods_manager_t::clear();
        free_tree(d);
    }
}

TEST(goods_reader, short_node_is_refused_with_its_file_named) {
    log_capture_t log(4);
    // An empty node, half a word, version 3 cut after its category, and version 1 cut inside its
    // first word after the marker.
    const std::vector<uint8> cases[] = {{}, {0x2C}, {0x03, 0x80, 0x64, 0x00, 0x04}, {0x01, 0x80, 0x64}};
    for (const std::vector<uint8>& bytes : cases) {
        EXPECT_EQ(read_bytes<goods_desc_t>(goods_reader_t::the_instance, bytes), nullptr);
    }
    EXPECT_NE(log.text().find("node GOOD in 'test.pak' is malformed"), std::string::npos) << log.text();
}

TEST(goods_desc, category_names_and_checksum) {
    goods_desc_t* d = read_bytes<goods_desc_t>(goods_reader_t::the_instance, {0x00, 0x00, 0x00, 0x00});
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->get_catg_name(), "special freight");
    EXPECT_EQ(d->get_mass(), nullptr);
    free_tree(d);
    d = read_bytes<goods_desc_t>(goods_reader_t::the_instance, {0x00, 0x00, 0x07, 0x00});
    EXPECT_STREQ(d->get_catg_name(), "CATEGORY_07");
    set_children(d, {text("Holz"), nullptr, text("t")});
    EXPECT_STREQ(d->get_mass(), "t");
    free_tree(d);
    // Category 33 gets the name of category 1: large numbers are folded back into a smaller range.
    d = read_bytes<goods_desc_t>(goods_reader_t::the_instance, {0x00, 0x00, 33, 0x00});
    EXPECT_STREQ(d->get_catg_name(), "CATEGORY_01");
    free_tree(d);

    // The colour does not take part in the checksum; the weight does.
    goods_desc_t* a = read_bytes<goods_desc_t>(goods_reader_t::the_instance,
                                               {0x03, 0x80, 0x64, 0x00, 0x04, 0x14, 0x00, 0x32, 0x00, 0x07});
    // Differs from a only in the last byte, colour 9 instead of 7; c differs from a only in the
    // weight, 51 instead of 50.
    goods_desc_t* b = read_bytes<goods_desc_t>(goods_reader_t::the_instance,
                                               {0x03, 0x80, 0x64, 0x00, 0x04, 0x14, 0x00, 0x32, 0x00, 0x09});
    goods_desc_t* c = read_bytes<goods_desc_t>(goods_reader_t::the_instance,
                                               {0x03, 0x80, 0x64, 0x00, 0x04, 0x14, 0x00, 0x33, 0x00, 0x07});
    checksum_t ca, cb, cc;
    a->calc_checksum(&ca);
    b->calc_checksum(&cb);
    c->calc_checksum(&cc);
    EXPECT_TRUE(ca == cb);
    EXPECT_FALSE(ca == cc);
    free_tree(a);
    free_tree(b);
    free_tree(c);
}
