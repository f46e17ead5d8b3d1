/*
 * Builds way nodes byte by byte, has the way reader decode them and checks the resulting
 * descriptors. The first tests cover the stored layouts, the conversion of old encodings and the
 * refusal of bad nodes. The later ones hang name, image lists and cursor below a decoded
 * descriptor, because the lookups depend both on decoded fields such as the season count and on
 * the children. Each descriptor that was read is released with free_tree, which ends the use of
 * its children too.
 */
#include <gtest/gtest.h>

#include "descriptor/reader/infra_node_util.h"
#include "descriptor/reader/way_reader.h"
#include "descriptor/way_desc.h"
#include "network/checksum.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
// The bytes are the node as stored, the rest is what the getters must return. Price, maintenance
// and weight are left out since they vary only between empty and other nodes.
struct way_case_t {
    const char* what;
    std::vector<uint8> bytes;
    waytype_t wtyp;
    uint8 styp;
    sint32 topspeed;
    uint16 intro, retire, axle_load;
    bool draw_as_obj;
    sint8 seasons;
    bool front;
};

// The fields every version shares: price 500, maintenance 20, the given top speed, weight 30.
pak_bytes_t head(uint16 version, sint32 topspeed) {
    // The caller chains the tail of its version onto the result, so the order of these four values
    // must stay the same for all versions.
    pak_bytes_t b;
    b.version(version).s32(500).s32(20).s32(topspeed).u32(30);
    return b;
}
} // namespace

TEST(way_reader, decodes_every_version_and_converts_old_encodings) {
    // The tails grow with the version: 2 adds a retirement date, 3 the draw_as_obj flag, 4 the
    // season count and 6 an axle load ahead of the way type. Version 5 keeps the layout of 4, yet
    // its lists include front images. Absent fields show defaults, such as 9999 for the axle load
    // and 35988 = 2999 * 12 for retirement.
    const way_case_t cases[] = {
        {"size 0 is the oldest road", {}, road_wt, 0, 999, 22800, 35988, 9999, false, 0, false},
        {"version 1 date is year * 16 + month", head(1, 100).u32(1950 * 16 + 3).u8(2).u8(0).take(), track_wt,
         0, 100, 1950 * 12 + 3, 35988, 9999, false, 0, false},
        {"version 2 air way at 250 becomes a runway", head(2, 250).u16(100).u16(200).u8(16).u8(0).take(),
         air_wt, 1, 250, 100, 200, 9999, false, 0, false},
        {"version 2 air way at 249 stays a taxiway", head(2, 249).u16(100).u16(200).u8(16).u8(0).take(),
         air_wt, 0, 249, 100, 200, 9999, false, 0, false},
        {"version 3 runway rule no longer applies", head(3, 300).u16(1).u16(2).u8(16).u8(0).u8(1).take(),
         air_wt, 0, 300, 1, 2, 9999, true, 0, false},
        {"version 4 track of system 5 is a monorail",
         head(4, 90).u16(1).u16(2).u8(2).u8(5).u8(0).s8(1).take(), monorail_wt, 0, 90, 1, 2, 9999, false, 1,
         false},
        {"version 5 has front images", head(5, 90).u16(1).u16(2).u8(1).u8(0).u8(0).s8(0).take(), road_wt, 0,
         90, 1, 2, 9999, false, 0, true},
        {"version 6 tram keeps its axle load",
         head(6, 60).u16(1).u16(2).u16(12).u8(7).u8(0).u8(0).s8(0).take(), track_wt, 7, 60, 1, 2, 12, false,
         0, true},
        {"version 4 ignores a stored axle load", head(4, 60).u16(1).u16(2).u8(1).u8(0).u8(0).s8(0).take(),
         road_wt, 0, 60, 1, 2, 9999, false, 0, false},
    };
    for (const way_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        way_desc_t* d = read_bytes<way_desc_t>(way_reader_t::the_instance, c.bytes);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_waytype(), c.wtyp);
        EXPECT_EQ(d->get_styp(), c.styp);
        EXPECT_EQ(d->get_topspeed(), c.topspeed);
        EXPECT_EQ(d->get_intro_year_month(), c.intro);
        EXPECT_EQ(d->get_retire_year_month(), c.retire);
        EXPECT_EQ(d->get_axle_load(), c.axle_load);
        EXPECT_EQ(d->is_draw_as_obj(), c.draw_as_obj);
        EXPECT_EQ(d->get_number_of_seasons(), c.seasons);
        EXPECT_EQ(d->has_front_images(), c.front);
        // An empty node carries no fields at all, so even price, maintenance and weight come from
        // the reader's defaults.
        if (c.bytes.empty()) {
            EXPECT_EQ(d->get_price(), 10000);
            EXPECT_EQ(d->get_maintenance(), 800);
            EXPECT_EQ(d->get_max_weight(), 999u);
        } else {
            EXPECT_EQ(d->get_price(), 500);
            EXPECT_EQ(d->get_maintenance(), 20);
            EXPECT_EQ(d->get_max_weight(), 30u);
        }
        free_tree(d);
    }
}

// Stored way type 7 becomes track with system type 7, so the tram runs as track while its costs
// still go to tram_wt.
TEST(way_reader, tram_books_under_tram) {
    way_desc_t* d = read_bytes<way_desc_t>(way_reader_t::the_instance,
                                           head(6, 60).u16(1).u16(2).u16(12).u8(7).u8(0).u8(0).s8(0).take());
    EXPECT_TRUE(d->is_tram());
    EXPECT_EQ(d->get_finance_waytype(), tram_wt);
    free_tree(d);
}

TEST(way_reader, bad_versions_and_short_nodes_give_no_descriptor) {
    std::vector<std::string> fatals;
    // The hook cannot capture the local vector, so the lambda reaches it through this static
    // pointer. The pointer is valid only while the test runs.
    static std::vector<std::string>* seen;
    seen = &fatals;
    obj_reader_t::fatal_hook = [](const char* text) { seen->push_back(text); };
    log_capture_t log(4);
    EXPECT_EQ(read_bytes<way_desc_t>(way_reader_t::the_instance, head(7, 1).take()), nullptr);
    // The first word carries no version stamp and so counts as version 0, which is accepted only
    // for an empty node.
    EXPECT_EQ(read_bytes<way_desc_t>(way_reader_t::the_instance, {0x01, 0x00, 0x02}), nullptr);
    // Version 6 is known but the tail ends after the first date. That is logged and not fatal,
    // which is why only two fatal texts arrive.
    EXPECT_EQ(read_bytes<way_desc_t>(way_reader_t::the_instance, head(6, 60).u16(1).take()), nullptr);
    // The hook is cleared before the ASSERT, which may leave the test early and would otherwise
    // keep a pointer to a dead vector in use.
    obj_reader_t::fatal_hook = nullptr;
    ASSERT_EQ(fatals.size(), 2u);
    EXPECT_EQ(fatals[0], "Invalid version 7");
    EXPECT_EQ(fatals[1], "Invalid version 0");
    EXPECT_NE(log.text().find("node WAY"), std::string::npos);
}

TEST(way_desc, image_lookups) {
    way_desc_t* d = read_bytes<way_desc_t>(way_reader_t::the_instance,
                                           head(4, 60).u16(1).u16(2).u8(2).u8(0).u8(0).s8(0).take());
    // Each list has its own number range, so a result names both list and index: 105 is entry 5 of
    // the short flat list and 225 entry 25 of the long one.
    std::vector<image_id> flat16, flat26, slopes4 = {40, 41, 42, 43},
                                          slopes8 = {40, 41, 42, 43, IMG_EMPTY, 45, 46, 47};
    for (image_id i = 0; i < 16; i++) flat16.push_back(100 + i);
    for (image_id i = 0; i < 26; i++) flat26.push_back(200 + i);

    set_children(d, {text("rail"), nullptr, image_list(flat16), image_list(slopes4),
                     image_list({30, 31, 32, 33}), cursor_skin()});
    EXPECT_EQ(d->get_image_id(5, false), 105u);
    EXPECT_EQ(d->get_image_id(5, true), 105u); // no snow images: the normal list
    EXPECT_EQ(d->get_image_id(5, false, true), IMG_EMPTY);
    // With only 16 flat images there are no switch images, so direction 15 gives its normal image
    // 115.
    EXPECT_EQ(d->get_switch_image_id(15, false, 1), 115u);
    EXPECT_FALSE(d->has_switch_image());
    EXPECT_EQ(d->get_slope_image_id(8, false), 40u); // double north from the single north image
    EXPECT_EQ(d->get_slope_image_id(36, false), 43u);
    // Slope 5 has no image in the list, so the lookup gives the empty image and not a neighbour.
    EXPECT_EQ(d->get_slope_image_id(5, false), IMG_EMPTY);
    EXPECT_FALSE(d->has_double_slopes());
    EXPECT_EQ(d->get_diagonal_image_id(3, false), 30u);
    EXPECT_EQ(d->get_diagonal_image_id(12, false), 33u);
    EXPECT_TRUE(d->has_diagonal_image());
    EXPECT_NE(d->get_cursor(), nullptr);

    // The old lists are released first, since overwriting the slots would lose the only pointers
    // to them.
    free_tree(d->children[2]);
    free_tree(d->children[3]);
    d->children[2] = image_list(flat26);
    d->children[3] = image_list(slopes8);
    EXPECT_EQ(d->get_switch_image_id(15, false, 1), 225u);
    // With 26 images the switch entries start at index 16, which direction 7 uses. Direction 5 is
    // no junction and gets no switch image.
    EXPECT_EQ(d->get_switch_image_id(7, false, 0), 216u);
    EXPECT_EQ(d->get_switch_image_id(5, false, 0), IMG_EMPTY);
    EXPECT_TRUE(d->has_switch_image());
    EXPECT_EQ(d->get_slope_image_id(8, false), IMG_EMPTY); // eight slopes: no fallback
    EXPECT_EQ(d->get_slope_image_id(24, false), 45u);
    EXPECT_TRUE(d->has_double_slopes());
    free_tree(d);

    // A short children array and lists of the wrong kind give empty images, never a crash.
    d = read_bytes<way_desc_t>(way_reader_t::the_instance, {});
    // Child 2 exists but is a text, while the slots for slopes, diagonals and cursor lie beyond
    // the end of the array.
    set_children(d, {text("broken"), nullptr, text("not a list")});
    EXPECT_EQ(d->get_image_id(1, false), IMG_EMPTY);
    EXPECT_EQ(d->get_diagonal_image_id(3, false), IMG_EMPTY);
    EXPECT_EQ(d->get_cursor(), nullptr);
    EXPECT_FALSE(d->has_diagonal_image());
    free_tree(d);
}

TEST(way_desc, snow_and_front_list_indices) {
    struct index_case_t {
        sint8 seasons;
        bool front_images, snow, front;
        uint16 index;
    };
    // Children 2 to 4 are the normal lists and 5 is the cursor, so further groups of three start
    // at 6. Snow takes 6 if there is a season, and front images take the next free group: 6
    // without snow, 9 with it, and 12 for front images in snow. A request for a missing group
    // falls back to 2.
    const index_case_t cases[] = {
        {0, false, false, false, 2}, {0, false, true, false, 2}, {1, false, true, false, 6},
        {1, false, false, false, 2}, {0, true, false, true, 6},  {1, true, false, true, 9},
        {1, true, true, true, 12},   {0, false, true, true, 2},
    };
    for (const index_case_t& c : cases) {
        // Front images are not stored as a flag; they follow from the version alone.
        const uint16 version = c.front_images ? 5 : 4;
        way_desc_t* d =
            read_bytes<way_desc_t>(way_reader_t::the_instance,
                                   head(version, 1).u16(1).u16(2).u8(1).u8(0).u8(0).s8(c.seasons).take());
        EXPECT_EQ(d->image_list_base_index(c.snow, c.front), c.index)
            << "seasons " << int(c.seasons) << " front images " << c.front_images << " snow " << c.snow;
        free_tree(d);
    }
    // With snow images but no front images a front request is empty.
    way_desc_t* d = read_bytes<way_desc_t>(way_reader_t::the_instance,
                                           head(4, 1).u16(1).u16(2).u8(1).u8(0).u8(0).s8(1).take());
    set_children(d, {text("snowy"), nullptr, image_list({1}), image_list({2}), image_list({3}), nullptr,
                     image_list({4}), image_list({5}), image_list({6})});
    EXPECT_EQ(d->get_image_id(0, true), 4u);
    EXPECT_EQ(d->get_image_id(0, true, true), IMG_EMPTY);
    free_tree(d);
}

TEST(way_desc, checksum_covers_weight_system_type_and_double_slopes) {
    auto make = [](uint32 weight, uint8 styp) {
        pak_bytes_t b;
        b.version(4).s32(1).s32(2).s32(3).u32(weight).u16(4).u16(5).u8(1).u8(styp).u8(0).s8(0);
        return read_bytes<way_desc_t>(way_reader_t::the_instance, b.take());
    };
    // The second and third descriptor each differ from the first in one field, weight or system
    // type, so a differing sum points at that field.
    way_desc_t* a = make(10, 0);
    way_desc_t* b = make(11, 0);
    way_desc_t* c = make(10, 1);
    checksum_t ca, cb, cc, ca2;
    a->calc_checksum(&ca);
    b->calc_checksum(&cb);
    c->calc_checksum(&cc);
    // Five slope images are more than the four single ones, so the way now has double slopes
    // although its data is unchanged.
    set_children(a, {text("a"), nullptr, nullptr, image_list({1, 2, 3, 4, 5})});
    a->calc_checksum(&ca2);
    EXPECT_FALSE(ca == cb);
    EXPECT_FALSE(ca == cc);
    EXPECT_FALSE(ca == ca2);
    free_tree(a);
    free_tree(b);
    free_tree(c);
}
