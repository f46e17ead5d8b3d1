/*
 * Checks the traffic rules of road tiles: which quarters a passage claims, which directions a
 * one-way road closes, which axis has priority, and how sidewalk and settings show in speed and
 * text. The lane table is tested without a world; the other tests use the small flat world of the
 * fixture, which is built anew each time, so changed settings do not leak into the next test.
 * Within a test the calls build on each other, since reservations, masks and monthly counters stay
 * on the road until they are cleared or moved on.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "boden/wege/strasse.h"
#include "utils/cbuffer.h"
#include "way_world.h"

using road_rules = way_world_test;

// Bit q of a mask stands for quarter q: 0 north-west, 1 north-east, 2 south-west, 3 south-east.
// The side a vehicle comes from is its entry, so north to east is a left turn: 13 = 1 + 4 + 8, all
// but north-east. The last three rows claim nothing: a turn back, a missing entry side, and an
// entry made of two directions.
TEST(road_lanes, the_quarter_table_of_right_hand_traffic) {
    const struct {
        ribi_t::ribi in, out;
        uint8 mask;
    } table[] = {
        {ribi_t::north, ribi_t::east, 13},     {ribi_t::north, ribi_t::south, 5},
        {ribi_t::north, ribi_t::west, 1},      {ribi_t::east, ribi_t::north, 2},
        {ribi_t::east, ribi_t::south, 7},      {ribi_t::east, ribi_t::west, 3},
        {ribi_t::south, ribi_t::north, 10},    {ribi_t::south, ribi_t::east, 8},
        {ribi_t::south, ribi_t::west, 11},     {ribi_t::west, ribi_t::north, 14},
        {ribi_t::west, ribi_t::east, 12},      {ribi_t::west, ribi_t::south, 4},
        {ribi_t::north, ribi_t::north, 0},     {ribi_t::none, ribi_t::south, 0},
        {ribi_t::northeast, ribi_t::south, 0},
    };
    for (const auto& row : table) {
        EXPECT_EQ(strasse_t::calc_reservation_flag(row.in, row.out), row.mask)
            << (int)row.in << " to " << (int)row.out;
    }
}

TEST_F(road_rules, vehicles_claim_their_quarters_of_the_tile) {
    weg_t* w = build(road, 3, 3, ribi_t::northsouth);
    strasse_t* str = static_cast<strasse_t*>(w);
    const koord3d here(3, 3, 0), north(3, 2, 0), south(3, 4, 0), east(4, 3, 0);
    way_test_vehicle_t a(road_wt, obj_t::road_vehicle), b(road_wt, obj_t::road_vehicle),
        c(road_wt, obj_t::road_vehicle);

    // From the north going south: north-west and south-west (5).
    EXPECT_TRUE(str->reserve(&a, false, north, south));
    EXPECT_EQ(str->get_reserved_by(0), &a);
    EXPECT_EQ(str->get_reserved_by(2), &a);
    EXPECT_EQ(str->get_reserved_by(1), nullptr);
    EXPECT_TRUE(str->reserve(&a, false, north, south)) << "again by the same vehicle";
    // The opposite lane is free.
    EXPECT_TRUE(str->reserve(&b, false, south, north));
    EXPECT_EQ(str->get_reserved_by(1), &b);
    EXPECT_EQ(str->get_reserved_by(3), &b);
    // Turning east from the north needs quarters held by both.
    EXPECT_TRUE(str->is_reserved_by_others(&c, false, north, east));
    // The turn needs 13, that is quarters 0, 2 and 3. Vehicle a has 0 and 2, b has 3, and a
    // reservation is granted whole or not at all.
    EXPECT_FALSE(str->reserve(&c, false, north, east));
    EXPECT_EQ(str->get_reserved_by(0), &a) << "a refused reservation changes nothing";
    EXPECT_TRUE(str->reserve(&c, false, here, here)) << "no quarter needed";

    // The result tells whether the vehicle held a quarter: a did once, while c was granted a
    // passage that claimed none.
    EXPECT_TRUE(str->unreserve(&a));
    EXPECT_FALSE(str->unreserve(&a));
    EXPECT_FALSE(str->unreserve(&c));
    str->unreserve_all();
    EXPECT_EQ(str->get_reserved_by(1), nullptr);

    // Overtaking on the right-hand road, or left-hand traffic, mirrors the quarters.
    EXPECT_TRUE(str->reserve(&a, true, north, south));
    // Mirroring swaps west and east: north to south takes quarters 1 and 3 (10) instead of 0 and 2
    // (5).
    EXPECT_EQ(str->get_reserved_by(1), &a);
    EXPECT_EQ(str->get_reserved_by(3), &a);
    str->unreserve_all();
    world->get_settings().set_drive_on_left(true);
    EXPECT_TRUE(str->reserve(&a, false, north, south));
    EXPECT_EQ(str->get_reserved_by(1), &a);
    EXPECT_EQ(str->get_reserved_by(0), nullptr);
    str->unreserve_all();
}

// The first argument closes a direction, the second keeps one open and so closes the opposite. All
// rows run on the same road, so the last one also shows that none with none clears the south left
// by the row before.
TEST_F(road_rules, one_way_masks_on_a_two_direction_road) {
    strasse_t* str = static_cast<strasse_t*>(build(road, 2, 2, ribi_t::northsouth));
    const struct {
        ribi_t::ribi mask, allow, result;
    } table[] = {
        {ribi_t::north, ribi_t::none, ribi_t::north},
        {ribi_t::none, ribi_t::north, ribi_t::south},
        {ribi_t::south, ribi_t::none, ribi_t::south},
        {ribi_t::none, ribi_t::none, ribi_t::none},
    };
    for (const auto& row : table) {
        str->update_ribi_mask_oneway(row.mask, row.allow);
        EXPECT_EQ(str->get_ribi_mask_oneway(), row.result) << (int)row.mask << "/" << (int)row.allow;
    }

    str->update_ribi_mask_oneway(ribi_t::north, ribi_t::none);
    EXPECT_EQ(str->get_ribi(), ribi_t::northsouth) << "a two-way road ignores its mask";
    str->set_overtaking_mode(oneway_mode);
    // North-south without the masked north leaves south: 5 - 1 = 4.
    EXPECT_EQ(str->get_ribi(), ribi_t::south);
    str->set_overtaking_mode(halt_mode);
    EXPECT_EQ(str->get_ribi(), ribi_t::south);

    // East is no direction of this road, so just the north part shows up in the mask.
    str->update_ribi_mask_oneway(ribi_t::northeast, ribi_t::none);
    EXPECT_EQ(str->get_ribi_mask_oneway(), ribi_t::north) << "logged, still applied";
}

TEST_F(road_rules, the_busier_axis_has_priority_and_counters_saturate) {
    strasse_t* str = static_cast<strasse_t*>(build(road, 2, 2, ribi_t::all));
    EXPECT_EQ(str->get_prior_direction(), ribi_t::all);
    str->book(2, weg_t::WAY_STAT_CONVOIS, ribi_t::east);
    str->book(1, weg_t::WAY_STAT_CONVOIS, ribi_t::north);
    EXPECT_EQ(str->get_prior_direction(), ribi_t::eastwest);
    str->new_month();
    // Last month now has 2 east-west against 1 north-south. The 5 booked here would turn the
    // priority if the running month were asked first.
    str->book(5, weg_t::WAY_STAT_CONVOIS, ribi_t::south);
    EXPECT_EQ(str->get_prior_direction(), ribi_t::eastwest) << "last month decides first";
    EXPECT_EQ(str->get_statistics(1, weg_t::WAY_STAT_CONVOIS), 3);
    str->new_month();
    // The first change moves the 5 to last month, the second moves it out. With both months empty
    // there is no busier axis, so all directions are equal again.
    str->new_month();
    EXPECT_EQ(str->get_statistics(1, weg_t::WAY_STAT_CONVOIS), 0);
    EXPECT_EQ(str->get_prior_direction(), ribi_t::all);

    // Two bookings make 60000, more than a signed 16-bit counter holds. The total and the counter
    // of the axis must both stop at 32767 instead of wrapping to a negative number.
    str->book(30000, weg_t::WAY_STAT_GOODS, ribi_t::north);
    str->book(30000, weg_t::WAY_STAT_GOODS, ribi_t::north);
    EXPECT_EQ(str->get_statistics(0, weg_t::WAY_STAT_GOODS), 32767);
    EXPECT_EQ(str->get_directional_statistics(0, weg_t::WAY_STAT_GOODS, 0), 32767);
}

TEST_F(road_rules, a_sidewalk_limits_the_speed_of_roads_only) {
    strasse_t* str = static_cast<strasse_t*>(weg_t::alloc(road_wt));
    EXPECT_EQ(str->get_desc(), road);
    EXPECT_EQ(str->get_max_speed(), 100);
    str->set_gehweg(true);
    EXPECT_EQ(str->get_max_speed(), 50);
    str->set_desc(road);
    EXPECT_EQ(str->get_max_speed(), 50);
    str->set_gehweg(false);
    EXPECT_EQ(str->get_max_speed(), 50) << "taking the sidewalk away keeps the speed";
    // This road was never put on a ground, so the test has to delete it.
    delete str;
}

TEST_F(road_rules, the_information_text_lists_the_road_rules) {
    strasse_t* str = static_cast<strasse_t*>(build(road, 2, 2, ribi_t::all));
    str->set_overtaking_mode(oneway_mode);
    str->set_citycar_no_entry(true);
    str->update_ribi_mask_oneway(ribi_t::north, ribi_t::none);
    world->get_settings().set_stop_at_intersection_without_traffic_light(true);
    // A single booking is enough to make north-south the busier axis that the text names.
    str->book(1, weg_t::WAY_STAT_CONVOIS, ribi_t::north);
    cbuffer_t buf;
    str->info(buf);
    EXPECT_STREQ(buf.get_str(), "Kein Besitzer\n\n"
                                "Max. speed: 100km/h\n"
                                "\nRibi (unmasked)15\nRibi (masked)14\n"
                                "Overtaking: oneway\n"
                                "Can be cityroad: Yes\n"
                                "Citycars are excluded.\n"
                                "Prior: northsouth\n"
                                "\nnot elektrified"
                                "convoi passed last\nmonth 0\n\n");
    // A value outside the known modes must still give readable text with its number.
    str->set_overtaking_mode((overtaking_mode_t)9);
    buf.clear();
    str->info(buf);
    EXPECT_NE(strstr(buf.get_str(), "Overtaking: ERROR 9\n"), nullptr) << buf.get_str();
}
