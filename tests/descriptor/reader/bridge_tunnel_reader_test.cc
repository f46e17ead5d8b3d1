/*
 * Feeds hand-built node bytes to the bridge and tunnel readers and checks the decoded fields for
 * each format version listed. Other tests attach children to a decoded descriptor and check which
 * image, piece or way is picked for a slope, direction or season. Malformed nodes must yield a
 * null pointer along with a log entry or a fatal message. Decoded descriptors are released with
 * free_tree once their checks are done.
 */
#include <gtest/gtest.h>

#include "descriptor/bridge_desc.h"
#include "descriptor/ground_desc.h"
#include "descriptor/reader/bridge_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/reader/tunnel_reader.h"
#include "descriptor/tunnel_desc.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
// One node and the values it must decode to. Fields absent from a version are expected at their
// defaults, such as top speed 999, maintenance 800 and axle load 9999. The offset is the number of
// children that come before the image lists.
struct bridge_case_t {
    const char* what;
    std::vector<uint8> bytes;
    uint8 wtyp;
    sint32 topspeed, price, maintenance;
    uint8 pillars, max_length, max_height;
    bool asymmetric;
    uint16 intro, retire, axle_load;
    sint8 seasons;
    unsigned offset;
};

// Version 2 and later: top speed 160, price 7000, maintenance 90, way type 2.
pak_bytes_t bridge_head(uint16 version) {
    // Returned by value so that a case can chain the fields its version adds; take() then yields
    // the finished bytes.
    pak_bytes_t b;
    b.version(version).u16(160).s32(7000).s32(90).u8(2);
    return b;
}
} // namespace

// Later versions insert fields as well as appending them: version 9 puts the axle load between the
// asymmetry flag and the height. A height is filled in as 7 when there are pillars but the height
// is missing or 0, as in versions 3 and 8, while the stored 4 of versions 7 and 9 is kept. For
// version 10 the version number itself comes out as way type 10, yet the child offset is 2.
TEST(bridge_reader, decodes_every_version) {
    const bridge_case_t cases[] = {
        {"version 0", pak_bytes_t().u16(1).u16(0xFFFF).s32(300).take(), 1, 999, 300, 800, 0, 0, 0, false,
         22800, 35988, 9999, 0, 0},
        {"version 1", pak_bytes_t().version(1).u16(2).u16(120).s32(400).take(), 2, 120, 400, 800, 0, 0, 0,
         false, 22800, 35988, 9999, 0, 0},
        {"version 2", bridge_head(2).take(), 2, 160, 7000, 90, 0, 0, 0, false, 22800, 35988, 9999, 0, 0},
        {"version 3 pillars get height 7", bridge_head(3).u8(2).take(), 2, 160, 7000, 90, 2, 0, 7, false,
         22800, 35988, 9999, 0, 0},
        {"version 4", bridge_head(4).u8(0).u8(5).take(), 2, 160, 7000, 90, 0, 5, 0, false, 22800, 35988, 9999,
         0, 0},
        {"version 5 dates", bridge_head(5).u8(0).u8(5).u16(100).u16(200).take(), 2, 160, 7000, 90, 0, 5, 0,
         false, 100, 200, 9999, 0, 0},
        {"version 6 seasons", bridge_head(6).u8(0).u8(5).u16(100).u16(200).s8(1).take(), 2, 160, 7000, 90, 0,
         5, 0, false, 100, 200, 9999, 1, 0},
        {"version 7", bridge_head(7).u8(3).u8(5).u16(100).u16(200).u8(1).u8(4).s8(1).take(), 2, 160, 7000, 90,
         3, 5, 4, true, 100, 200, 9999, 1, 0},
        {"version 8 has the child offset",
         bridge_head(8).u8(3).u8(5).u16(100).u16(200).u8(0).u8(0).s8(0).take(), 2, 160, 7000, 90, 3, 5, 7,
         false, 100, 200, 9999, 0, 2},
        {"version 9 keeps height and axle load",
         bridge_head(9).u8(3).u8(5).u16(100).u16(200).u8(0).u16(11).u8(4).s8(0).take(), 2, 160, 7000, 90, 3,
         5, 4, false, 100, 200, 11, 0, 2},
        {"unknown version 10 reads as version 0", pak_bytes_t().version(10).u16(0).s32(55).take(), 10, 999,
         55, 800, 0, 0, 0, false, 22800, 35988, 9999, 0, 2},
    };
    for (const bridge_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        bridge_desc_t* d = read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, c.bytes);
        // The fatal form of the check is needed here, since the lines below dereference d.
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_wtyp(), c.wtyp);
        EXPECT_EQ(d->get_topspeed(), c.topspeed);
        EXPECT_EQ(d->get_price(), c.price);
        EXPECT_EQ(d->get_maintenance(), c.maintenance);
        EXPECT_EQ(d->get_pillar(), c.pillars);
        EXPECT_EQ(d->get_max_length(), c.max_length);
        EXPECT_EQ(d->get_max_height(), c.max_height);
        EXPECT_EQ(d->has_pillar_asymmetric(), c.asymmetric);
        EXPECT_EQ(d->get_intro_year_month(), c.intro);
        EXPECT_EQ(d->get_retire_year_month(), c.retire);
        EXPECT_EQ(d->get_axle_load(), c.axle_load);
        EXPECT_EQ(d->get_number_of_seasons(), c.seasons);
        EXPECT_EQ(d->get_offset(), c.offset);
        free_tree(d);
    }
}

// One node is empty and the other stops after the pillar byte of version 9. Both give null, and
// the log names the node type and the pak file.
TEST(bridge_reader, short_nodes_are_refused) {
    log_capture_t log(4);
    EXPECT_EQ(read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, {}), nullptr);
    EXPECT_EQ(read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, bridge_head(9).u8(3).take()), nullptr);
    EXPECT_NE(log.text().find("node BRDG in 'test.pak' is malformed"), std::string::npos);
}

TEST(bridge_desc, children_follow_the_offset_and_pieces_follow_the_slopes) {
    // All lists start out empty, so a piece has an image only where it is set below. Background
    // ids start at 100 and foreground ids at 200, which shows in a failure which list an image
    // came from.
    std::vector<image_id> back(24, IMG_EMPTY), front(24, IMG_EMPTY), snow(24, IMG_EMPTY);
    for (int i = 0; i < 12; i++) back[i] = 100 + i, front[i] = 200 + i;
    snow[bridge_desc_t::NS_Segment] = 300;
    front[bridge_desc_t::N_Ramp2] = 218;
    front[bridge_desc_t::N_Start2] = 214;

    // Version 7: images at children 0 and 1, cursor at 2; version 8: at 2, 3 and 4.
    for (uint16 version : {7, 8}) {
        SCOPED_TRACE(version);
        // The season byte is 1, so a second pair of image lists, for snow, is expected after the
        // cursor.
        bridge_desc_t* d = read_bytes<bridge_desc_t>(
            bridge_reader_t::the_instance,
            bridge_head(version).u8(0).u8(0).u16(1).u16(2).u8(0).u8(0).s8(1).take());
        skin_desc_t* cursor = cursor_skin();
        if (version == 7) {
            set_children(d, {image_list(back), image_list(front), cursor, image_list(snow), image_list({})});
        } else {
            // The two leading children are what the offset of 2 skips. Without that offset the
            // text node would be taken for the background list.
            set_children(d, {text("x"), nullptr, image_list(back), image_list(front), cursor,
                             image_list(snow), image_list({})});
        }
        EXPECT_EQ(d->get_cursor(), cursor);
        // The name comes from the cursor child in both versions, even in version 8 where a text
        // child "x" is present.
        EXPECT_STREQ(d->get_name(), "cursor");
        EXPECT_EQ(d->get_background(bridge_desc_t::OW_Segment, 0), 101u);
        EXPECT_EQ(d->get_foreground(bridge_desc_t::OW_Segment, 0), 201u);
        EXPECT_EQ(d->get_background(bridge_desc_t::NS_Segment, 1), 300u); // snow
        // A snow list that has no image for the piece falls back to the normal list, so 101 is
        // returned and not IMG_EMPTY.
        EXPECT_EQ(d->get_background(bridge_desc_t::OW_Segment, 1), 101u); // snow list lacks it
        EXPECT_EQ(d->get_foreground(bridge_desc_t::OW_Segment, 1), 201u); // empty snow list
        EXPECT_EQ(d->get_background(bridge_desc_t::OW_Pillar2, 0), IMG_EMPTY);
        free_tree(d);
    }

    bridge_desc_t* d = read_bytes<bridge_desc_t>(bridge_reader_t::the_instance, bridge_head(2).take());
    set_children(d, {image_list(back), image_list(front), cursor_skin()});
    // double_grounds is static and shared with other tests, so it is saved here and put back
    // below. The EXPECT checks in between do not leave the function on failure, so the restore is
    // still reached.
    const bool saved_doubles = ground_desc_t::double_grounds;
    ground_desc_t::double_grounds = true;
    // The start piece tests only the background list, which lacks N_Start2.
    EXPECT_EQ(d->get_start(8), bridge_desc_t::N_Start);
    // The ramp takes the double piece when either list has N_Ramp2.
    EXPECT_EQ(d->get_ramp(8), bridge_desc_t::S_Ramp2);
    // A ramp is named for the side opposite to the start piece of the same direction: slope 28
    // starts with O_Start, while its double, 56, takes W_Ramp2.
    EXPECT_EQ(d->get_ramp(56), bridge_desc_t::W_Ramp2);
    EXPECT_EQ(d->get_start(28), bridge_desc_t::O_Start);
    // Slope 3 has no start piece, and the result is then -1 cast to img_t, which must not be used
    // as an image index.
    EXPECT_EQ(d->get_start(3), (bridge_desc_t::img_t)-1);
    // With a nonzero first slope the end is a start piece; with 0 it is a ramp, although the other
    // two arguments are the same.
    EXPECT_EQ(d->get_end(4, 36, 4), bridge_desc_t::S_Start);
    EXPECT_EQ(d->get_end(0, 36, 4), bridge_desc_t::S_Ramp);
    ground_desc_t::double_grounds = false;
    // With double grounds off, slope 8 gets the single ramp even though the front list has an
    // image for N_Ramp2.
    EXPECT_EQ(d->get_ramp(8), bridge_desc_t::S_Ramp);
    ground_desc_t::double_grounds = saved_doubles;
    EXPECT_EQ(d->get_straight(ribi_t::north, 2), bridge_desc_t::NS_Segment);
    EXPECT_EQ(d->get_straight(ribi_t::east, 2), bridge_desc_t::OW_Segment);
    EXPECT_EQ(bridge_desc_t::get_pillar(ribi_t::south), bridge_desc_t::NS_Pillar);
    free_tree(d);
}

TEST(tunnel_reader, decodes_every_version) {
    struct tunnel_case_t {
        const char* what;
        std::vector<uint8> bytes;
        uint16 axle_load;
        sint8 seasons;
        bool has_way, broad;
    };
    // Fields common to versions 1 to 5: speed 100, price 5000, maintenance 40, way type 1 and the
    // dates 10 and 20.
    auto head = [](uint16 v) {
        pak_bytes_t b;
        b.version(v).s32(100).s32(5000).s32(40).u8(1).u16(10).u16(20);
        return b;
    };
    // Versions 2 to 4 each append one byte: seasons, way flag, broad portals. Version 5 inserts
    // the axle load before all three, so 21 is read ahead of the season byte.
    const tunnel_case_t cases[] = {
        {"version 1", head(1).take(), 9999, 0, false, false},
        {"version 2", head(2).s8(1).take(), 9999, 1, false, false},
        {"version 3", head(3).s8(1).u8(1).take(), 9999, 1, true, false},
        {"version 4", head(4).s8(0).u8(1).u8(1).take(), 9999, 0, true, true},
        {"version 5", head(5).u16(21).s8(1).u8(0).u8(1).take(), 21, 1, false, true},
    };
    for (const tunnel_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        tunnel_desc_t* d = read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, c.bytes);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_topspeed(), 100);
        EXPECT_EQ(d->get_price(), 5000);
        EXPECT_EQ(d->get_maintenance(), 40);
        EXPECT_EQ(d->get_waytype(), road_wt);
        EXPECT_EQ(d->get_intro_year_month(), 10);
        EXPECT_EQ(d->get_retire_year_month(), 20);
        EXPECT_EQ(d->get_axle_load(), c.axle_load);
        EXPECT_EQ(d->get_number_of_seasons(), c.seasons);
        EXPECT_EQ(d->has_way(), c.has_way);
        EXPECT_EQ(d->has_broad_portals(), c.broad);
        free_tree(d);
    }
}

TEST(tunnel_reader, bad_versions_are_fatal_and_short_nodes_refused) {
    // The hook is a plain function pointer, so its lambda cannot capture and the list has to be
    // static. It is cleared first because a static keeps its content if the test is repeated in
    // the same process.
    static std::vector<std::string> fatals;
    fatals.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatals.push_back(text); };
    log_capture_t log(4);
    EXPECT_EQ(read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, pak_bytes_t().u16(5).take()), nullptr);
    EXPECT_EQ(read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, pak_bytes_t().version(6).take()),
              nullptr);
    // This version is valid but the node ends early. That is logged as malformed and adds nothing
    // to the fatal messages compared below.
    EXPECT_EQ(read_bytes<tunnel_desc_t>(tunnel_reader_t::the_instance, pak_bytes_t().version(5).u8(1).take()),
              nullptr);
    // The hook is global to the readers, so it is reset before other tests run.
    obj_reader_t::fatal_hook = nullptr;
    EXPECT_EQ(fatals, (std::vector<std::string>{"illegal version 0", "illegal version 6"}));
    EXPECT_NE(log.text().find("node TUNL"), std::string::npos);
}

TEST(tunnel_desc, portals_seasons_and_way) {
    tunnel_desc_t* d = read_bytes<tunnel_desc_t>(
        tunnel_reader_t::the_instance,
        pak_bytes_t().version(5).s32(100).s32(1).s32(1).u8(2).u16(0).u16(0).u16(1).s8(1).u8(1).u8(1).take());
    std::vector<image_id> portals;
    // Portal ids run from 10 to 25, so an id minus 10 is its position in the list: 11 is position
    // 1 and 16 is position 6.
    for (image_id i = 0; i < 16; i++) portals.push_back(10 + i);
    way_desc_t* tram = make_way({.name = "tram", .wtyp = tram_wt});
    tram->node_type = obj_way;
    // After the two leading children come the normal background and foreground, the cursor, the
    // snow background and foreground, and last the way. The empty foreground list is what makes
    // the foreground lookup below return IMG_EMPTY.
    set_children(d, {text("tunnel"), nullptr, image_list(portals), image_list({}), cursor_skin(),
                     image_list({90, 91, 92, 93}), image_list({}), tram});
    EXPECT_EQ(d->get_background_id(4, 0, 0), 11u);  // north
    EXPECT_EQ(d->get_background_id(24, 0, 1), 16u); // double west, broad piece 1
    EXPECT_EQ(d->get_background_id(36, 1, 0), 90u); // south, snow
    EXPECT_EQ(d->get_background_id(3, 0, 0), IMG_EMPTY);
    EXPECT_EQ(d->get_foreground_id(4, 0, 0), IMG_EMPTY);
    EXPECT_EQ(d->get_way_desc(), tram);
    // The node itself has way type 2; the tram type comes from the attached way, which takes
    // precedence for finance.
    EXPECT_EQ(d->get_finance_waytype(), tram_wt);
    EXPECT_NE(d->get_cursor(), nullptr);
    // Slopes without a portal are marked -1 in this table, so an entry has to be tested before it
    // is used as an index. Slope 72 maps to 0, the same position that slope 36 used above.
    EXPECT_EQ(tunnel_desc_t::slope_indices[0], -1);
    EXPECT_EQ(tunnel_desc_t::slope_indices[72], 0);
    free_tree(d);
}
