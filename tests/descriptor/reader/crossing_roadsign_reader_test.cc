/*
 * Decodes hand-built crossing, road sign and overhead line nodes and checks the fields, including
 * defaults for what older versions lack. Image lookups are tested by attaching children to a
 * decoded descriptor. Unsupported versions are caught through the readers' fatal hook, while
 * truncated nodes are expected to give null and a log entry. State shared between tests, namely
 * the hook and the sound table, is put back after use.
 */
#include <gtest/gtest.h>

#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/reader/way_obj_reader.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/sound_desc.h"
#include "descriptor/way_obj_desc.h"
#include "network/checksum.h"
#include "utils/log_capture.h"

using namespace infra_test;

namespace {
// Road (1) over track (2), speeds 50 and 120, open 300 ms, closed 900 ms, then the sound.
pak_bytes_t crossing_head(uint16 version, sint8 sound) {
    // Returned unfinished, so that a case can append a sound name or the version 2 dates after the
    // sound byte.
    pak_bytes_t b;
    b.version(version).u8(1).u8(2).u16(50).u16(120).u32(300).u32(900).s8(sound);
    return b;
}

// Reads nodes that must all be refused and returns the fatal messages in the order they came.
template <class T>
std::vector<std::string> fatals_of(obj_reader_t& reader, const std::vector<std::vector<uint8>>& nodes) {
    // The hook is a function pointer and its lambda cannot capture, so the messages go into a
    // static, one for each T. It is cleared on entry and returned by copy, so later calls do not
    // alter earlier results.
    static std::vector<std::string> fatals;
    fatals.clear();
    obj_reader_t::fatal_hook = [](const char* text) { fatals.push_back(text); };
    for (const std::vector<uint8>& bytes : nodes) EXPECT_EQ(read_bytes<T>(reader, bytes), nullptr);
    // The hook is reset so that a later fatal error is not collected here.
    obj_reader_t::fatal_hook = nullptr;
    return fatals;
}
} // namespace

TEST(crossing_reader, sounds_dates_and_old_nodes) {
    const sint16 saved = sound_desc_t::compatible_sound_id[3];
    // An entry of the shared sound table is set to 42 so that the translation of sound number 3
    // becomes visible; the old entry is restored after the loop.
    sound_desc_t::compatible_sound_id[3] = 42;
    struct crossing_case_t {
        const char* what;
        std::vector<uint8> bytes;
        sint16 sound;
        uint16 intro, retire;
    };
    // Sound 3 goes through the table and 19 is used as it stands, while -1 means no sound. A value
    // of -2 announces a name, given as a length byte and its characters, and the dates follow the
    // name. As "bell" is not loaded, the result is -1, but the dates 7 and 8 must still be read
    // from the right place.
    const crossing_case_t cases[] = {
        {"compatible sound 3", crossing_head(1, 3).take(), 42, 0, 65535},
        {"sound 19 stays", crossing_head(1, 19).take(), 19, 0, 65535},
        {"no sound", crossing_head(1, -1).take(), -1, 0, 65535},
        {"version 2 dates", crossing_head(2, -1).u16(100).u16(200).take(), -1, 100, 200},
        {"named sound that is not loaded", crossing_head(2, -2).u8(4).raw("bell", 4).u16(7).u16(8).take(), -1,
         7, 8},
    };
    for (const crossing_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        crossing_desc_t* d = read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, c.bytes);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_waytype(0), road_wt);
        EXPECT_EQ(d->get_waytype(1), track_wt);
        EXPECT_EQ(d->get_maxspeed(0), 50);
        EXPECT_EQ(d->get_maxspeed(1), 120);
        EXPECT_EQ(d->get_open_animation_time(), 300u);
        EXPECT_EQ(d->get_closed_animation_time(), 900u);
        EXPECT_EQ(d->get_sound(), c.sound);
        EXPECT_EQ(d->get_intro_year_month(), c.intro);
        EXPECT_EQ(d->get_retire_year_month(), c.retire);
        // Month 1 lies before the intro dates 100 and 7, so just the cases with the default dates
        // 0 and 65535 are available.
        EXPECT_EQ(d->is_available(1), c.intro == 0); // version 1: every date
        free_tree(d);
    }
    sound_desc_t::compatible_sound_id[3] = saved;

    log_capture_t log(4);
    crossing_desc_t* old =
        read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, {0x01, 0x00, 0x02, 0x00});
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->get_waytype(0), road_wt);
    EXPECT_EQ(old->get_waytype(1), track_wt);
    EXPECT_EQ(old->get_maxspeed(0), 0);
    EXPECT_NE(log.text().find("Old version of crossings cannot be used!"), std::string::npos);
    free_tree(old);

    EXPECT_EQ(fatals_of<crossing_desc_t>(crossing_reader_t::the_instance, {crossing_head(3, 0).take()}),
              std::vector<std::string>{"Invalid version 3"});
    // A name length beyond the node and a missing date are refused, not read past the end.
    EXPECT_EQ(
        read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, crossing_head(1, -2).u8(200).take()),
        nullptr);
    // The second of the two version 2 dates is missing.
    EXPECT_EQ(read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, crossing_head(2, 0).u16(1).take()),
              nullptr);
    EXPECT_NE(log.text().find("node CRSS in 'test.pak' is malformed"), std::string::npos);
}

TEST(crossing_desc, images_by_direction_and_state) {
    crossing_desc_t* d =
        read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, crossing_head(1, -1).take());
    // After the two leading children, the position is 2 + 4 for the second state + 2 for the
    // foreground + the direction. The foreground of direction 1 in the second state is therefore
    // child 2 + 4 + 2 + 1 = 9, image 8.
    set_children(d, {text("x"), nullptr, image_list({1, 11}), image_list({2}), image_list({3}), nullptr,
                     image_list({5}), image_list({6}), image_list({7}), image_list({8})});
    // The last argument asks for the snow image, which is the second entry of a list; with a
    // single entry the normal image is used.
    EXPECT_EQ(crossing_desc_t::get_image_id(d->get_background(0, false), true), 11u);
    EXPECT_EQ(crossing_desc_t::get_image_id(d->get_background(1, false), true), 2u); // no snow image
    EXPECT_EQ(crossing_desc_t::get_image_id(d->get_foreground(0, false), false), 3u);
    // A missing child comes back as a null list, so callers have to expect that for some
    // directions.
    EXPECT_EQ(d->get_foreground(1, false), nullptr);
    EXPECT_EQ(crossing_desc_t::get_image_id(d->get_background(0, true), false), 5u);
    EXPECT_EQ(crossing_desc_t::get_image_id(d->get_foreground(1, true), false), 8u);
    free_tree(d);
}

TEST(roadsign_reader, decodes_every_version) {
    struct sign_case_t {
        const char* what;
        std::vector<uint8> bytes;
        uint16 min_speed, flags;
        sint32 price;
        uint8 wtyp;
        sint8 offset_left;
        uint16 intro, retire;
    };
    // The stored speed is in km/h and is converted by 1024 / 80: 30 becomes 384 and 160 becomes
    // 2048. Before version 4 the offset is not stored: it is 14, or 0 for choose signs and private
    // road signs on roads. From version 4 the stored offset is kept, even for a choose sign on a
    // road. Version 5 widens the flags to 16 bits, without which 256 would not fit.
    const sign_case_t cases[] = {
        {"version 1, 30 km/h", pak_bytes_t().version(1).u16(30).u8(1).take(), 384, 1, 50000, 1, 14, 22800,
         35988},
        {"version 2 choose sign on road", pak_bytes_t().version(2).u16(0).s32(700).u8(2).take(), 0, 2, 700, 1,
         0, 22800, 35988},
        {"version 3 private road on road",
         pak_bytes_t().version(3).u16(0).s32(7).u8(4).u8(1).u16(5).u16(6).take(), 0, 4, 7, 1, 0, 5, 6},
        {"version 3 private road on track",
         pak_bytes_t().version(3).u16(0).s32(7).u8(4).u8(2).u16(5).u16(6).take(), 0, 4, 7, 2, 14, 5, 6},
        {"version 4 keeps its offset",
         pak_bytes_t().version(4).u16(0).s32(7).u8(8).s8(-3).u8(2).u16(5).u16(6).take(), 0, 8, 7, 2, -3, 5,
         6},
        {"version 5 wide flags",
         pak_bytes_t().version(5).u16(160).s32(7).u16(256).s8(2).u8(2).u16(5).u16(6).take(), 2048, 256, 7, 2,
         2, 5, 6},
        {"version 5 choose sign keeps its offset",
         pak_bytes_t().version(5).u16(0).s32(7).u16(2).s8(9).u8(1).u16(5).u16(6).take(), 0, 2, 7, 1, 9, 5, 6},
    };
    for (const sign_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        roadsign_desc_t* d = read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, c.bytes);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->get_min_speed(), c.min_speed);
        EXPECT_EQ(d->get_flags(), c.flags);
        EXPECT_EQ(d->get_price(), c.price);
        EXPECT_EQ(d->get_wtyp(), c.wtyp);
        EXPECT_EQ(d->get_offset_left(), c.offset_left);
        EXPECT_EQ(d->get_intro_year_month(), c.intro);
        EXPECT_EQ(d->get_retire_year_month(), c.retire);
        EXPECT_EQ(d->get_axle_load(), 9999);
        free_tree(d);
    }
    EXPECT_EQ(fatals_of<roadsign_desc_t>(roadsign_reader_t::the_instance,
                                         {pak_bytes_t().u16(1).take(), pak_bytes_t().version(6).take()}),
              (std::vector<std::string>{"version 0 not supported. File corrupt?",
                                        "version 0 not supported. File corrupt?"}));
    // A version 5 node that ends after its first field is reported in the log under the node name
    // SIGN.
    log_capture_t log(4);
    EXPECT_EQ(
        read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, pak_bytes_t().version(5).u16(1).take()),
        nullptr);
    EXPECT_NE(log.text().find("node SIGN"), std::string::npos);
}

TEST(roadsign_desc, kinds_and_images) {
    roadsign_desc_t* d = read_bytes<roadsign_desc_t>(
        roadsign_reader_t::the_instance,
        pak_bytes_t().version(5).u16(0).s32(7).u16(8 | 16 | 64 | 128 | 256).s8(0).u8(2).u16(5).u16(6).take());
    EXPECT_TRUE(d->is_signal());
    EXPECT_TRUE(d->is_pre_signal());
    EXPECT_TRUE(d->is_longblock_signal());
    EXPECT_TRUE(d->is_end_choose_signal());
    EXPECT_TRUE(d->is_priority_signal());
    EXPECT_FALSE(d->is_single_way());
    EXPECT_FALSE(d->is_private_way());
    EXPECT_FALSE(d->is_choose_sign());
    // No children are attached yet, so the count is 0 and an image request gives IMG_EMPTY.
    EXPECT_EQ(d->get_count(), 0);
    EXPECT_EQ(d->get_image_id(0), IMG_EMPTY);
    set_children(d, {text("signal"), nullptr, image_list({4, 5, 6})});
    EXPECT_EQ(d->get_count(), 3);
    EXPECT_EQ(d->get_image_id(2), 6u);
    // The children end with the image list, so there is no cursor and null is returned.
    EXPECT_EQ(d->get_cursor(), nullptr);
    free_tree(d);
}

TEST(way_obj_reader, reads_overhead_lines) {
    way_obj_desc_t* d = read_bytes<way_obj_desc_t>(
        way_obj_reader_t::the_instance,
        pak_bytes_t().version(1).s32(900).s32(30).s32(160).u16(100).u16(200).u8(2).u8(4).take());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->get_price(), 900);
    EXPECT_EQ(d->get_maintenance(), 30);
    EXPECT_EQ(d->get_topspeed(), 160);
    EXPECT_EQ(d->get_intro_year_month(), 100);
    EXPECT_EQ(d->get_retire_year_month(), 200);
    EXPECT_EQ(d->get_waytype(), track_wt);
    EXPECT_EQ(d->get_own_wtyp(), overheadlines_wt);
    EXPECT_EQ(d->get_axle_load(), 9999);
    // The front images come before the back images. The slope lists that would follow are absent,
    // so a slope lookup gives IMG_EMPTY.
    set_children(d, {text("wire"), nullptr, image_list({1, 2}), image_list({3})});
    EXPECT_EQ(d->get_front_image_id(1), 2u);
    EXPECT_EQ(d->get_back_image_id(0), 3u);
    EXPECT_EQ(d->get_front_slope_image_id(0), IMG_EMPTY);
    EXPECT_EQ(d->get_cursor(), nullptr);
    free_tree(d);

    EXPECT_EQ(fatals_of<way_obj_desc_t>(way_obj_reader_t::the_instance, {pak_bytes_t().version(2).take()}),
              std::vector<std::string>{"Invalid version 2"});
    log_capture_t log(4);
    // The node ends after the first of its fields, so it is refused with a log entry and not
    // through the fatal hook, which fatals_of has already reset.
    EXPECT_EQ(
        read_bytes<way_obj_desc_t>(way_obj_reader_t::the_instance, pak_bytes_t().version(1).s32(1).take()),
        nullptr);
    EXPECT_NE(log.text().find("node WYOB"), std::string::npos);
}
