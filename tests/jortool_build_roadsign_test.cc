// The sign tool: the spacing plan along a route, the facing cycle of a clicked signal, the
// one-way flip, refusals, and the per-company settings with their dialog.
#include <gtest/gtest.h>

#include "descriptor/reader/roadsign_reader.h"
#include "descriptor/roadsign_desc.h"
#include "gui/signal_spacing.h"
#include "jortool_build_roadsign.h"
#include "network/memory_rw.h"
#include "obj/signal.h"
#include "way_tools_kit.h"

namespace {

// Registers a track signal and a one-way road sign, then places them with single clicks or along a
// route of two clicks and reads back where they stand and which way they face. The sign kinds are
// made from bytes by the real reader and looked up by name through the tool's parameter, so they
// must be registered before a tool is selected. Spacing and the remove and replace choices are
// held by the tool for each player; the routes here use the default spacing of two tiles.
class roadsign_tool_test : public way_tools_test {
protected:
    roadsign_desc_t* signal_desc = nullptr;
    roadsign_desc_t* one_way = nullptr;
    void SetUp() override {
        way_tools_test::SetUp();
        signal_desc = add_sign({.name = "signal", .flags = roadsign_desc_t::SIGN_SIGNAL, .wt = track_wt});
        one_way = add_sign({.name = "oneway", .flags = roadsign_desc_t::ONE_WAY, .wt = road_wt});
    }
    // The world goes first because signs standing in it still use their descriptors; the registry
    // is emptied next, and the base class cleans up last.
    void TearDown() override {
        world.reset();
        roadsign_t::clear_descs();
        way_tools_test::TearDown();
    }
    struct sign_kind_t {
        const char* name;
        uint16 flags;
        waytype_t wt;
    };
    // Goes the same way as a sign loaded from data: bytes through the reader, then the child
    // nodes, then the registry that finds it by name. Only name, flags and way type differ between
    // kinds.
    roadsign_desc_t* add_sign(const sign_kind_t& s) {
        pak_bytes_t b;
        // The reader takes the fields by position, so their order and widths have to match what it
        // expects for version 5. A field added or left out would shift everything behind it.
        b.version(5).u16(0).s32(500).u16(s.flags).s8(0).u8((uint8)s.wt).u16(0).u16(65535);
        roadsign_desc_t* d =
            infra_test::read_bytes<roadsign_desc_t>(roadsign_reader_t::the_instance, b.take());
        // The children are found by position too, so the empty second one has to stay to keep the
        // images third.
        infra_test::set_children(
            d, {infra_test::text(s.name), nullptr, infra_test::image_list(numbered(100, 4))});
        made.push_back(d);
        roadsign_t::register_desc(d);
        return d;
    }
    // Signals and other signs are separate object types on a tile, so both are searched, signals
    // first. Gives nullptr where neither stands.
    const roadsign_t* sign_at(sint16 x, sint16 y) const {
        if (obj_t* s = ground(x, y)->suche_obj(obj_t::signal)) return static_cast<const roadsign_t*>(s);
        return static_cast<const roadsign_t*>(ground(x, y)->suche_obj(obj_t::roadsign));
    }
    // Selects the tool anew before the click, so a test can click the same tile repeatedly without
    // a half-finished route in between.
    const char* click(tool_build_roadsign_t& tool, sint16 x, sint16 y) {
        select(tool, company);
        tool.flags = tool_t::WFL_LOCAL;
        return tool.work(company, at(x, y));
    }
};

TEST_F(roadsign_tool_test, spacing_two_on_nine_straight_tiles_signals_every_second_tile) {
    // The track runs two tiles past the route on both sides, so the first and last tile of the
    // route are plain straight track as well.
    row(rail, 0, 12, 3, company);
    tool_build_roadsign_t tool;
    ASSERT_NE(dynamic_cast<two_click_tool_t*>(static_cast<tool_t*>(&tool)), nullptr);
    tool.set_default_param("signal");
    const sint64 before = cash();
    EXPECT_EQ(two_clicks(tool, company, at(2, 3), at(10, 3)), nullptr);
    // Signals belong on x = 2, 4, 6, 8 and 10, both ends included; that makes the five prices
    // booked below.
    for (sint16 x = 2; x <= 10; x++) EXPECT_EQ(sign_at(x, 3) != nullptr, (x - 2) % 2 == 0) << x;
    EXPECT_EQ(cash(), before - 5 * (sint64)signal_desc->get_price());
    EXPECT_EQ(markers_on_map(), 0);
}

TEST_F(roadsign_tool_test, a_bend_counts_half_so_the_next_signal_comes_a_tile_later) {
    row(rail, 2, 5, 3, company);
    // The row ends at (5, 3) with a way to the west only; adding east joins it to the bend, and
    // without this no route would lead round the corner.
    ground(5, 3)->get_weg(track_wt)->ribi_add(ribi_t::east);
    build_on(ground(6, 3), rail, ribi_t::southwest, company);
    for (sint16 y = 4; y <= 7; y++) {
        build_on(ground(6, y), rail, (ribi_t::ribi)(ribi_t::north | (y < 7 ? ribi_t::south : 0)), company);
    }
    tool_build_roadsign_t tool;
    tool.set_default_param("signal");
    EXPECT_EQ(two_clicks(tool, company, at(3, 3), at(6, 6)), nullptr);
    EXPECT_NE(sign_at(3, 3), nullptr);
    EXPECT_NE(sign_at(5, 3), nullptr);
    // On straight track the next would stand at (6, 4); the bend counts half.
    EXPECT_EQ(sign_at(6, 3), nullptr);
    // Counted from the signal at (5, 3), the half bend puts this tile at 1.5, still short of two.
    EXPECT_EQ(sign_at(6, 4), nullptr);
    // At 2.5 this is the first tile to reach the spacing. The last tile of the route is only one
    // further on, so it stays empty.
    EXPECT_NE(sign_at(6, 5), nullptr);
    EXPECT_EQ(sign_at(6, 6), nullptr);
}

TEST_F(roadsign_tool_test, a_junction_moves_the_due_signal_to_the_next_tile_and_signs_between_go) {
    row(rail, 0, 12, 3, company);
    // A branch south at (4, 3).
    ground(4, 3)->get_weg(track_wt)->ribi_add(ribi_t::south);
    // A junction needs both halves: the branch tile points north and the main track points south
    // to it.
    build_on(ground(4, 4), rail, ribi_t::north, company);
    tool_build_roadsign_t tool;
    tool.set_default_param("signal");
    // An older signal at (3, 3) lies between the new ones and goes.
    ASSERT_EQ(click(tool, 3, 3), nullptr);
    // The signal due at x = 4 falls on the junction and moves to 5. Counting goes on from there,
    // so the next stands at 7 and not at 6, and another at 9 would lie beyond the route.
    EXPECT_EQ(two_clicks(tool, company, at(2, 3), at(8, 3)), nullptr);
    EXPECT_NE(sign_at(2, 3), nullptr);
    EXPECT_EQ(sign_at(3, 3), nullptr);
    EXPECT_EQ(sign_at(4, 3), nullptr);
    EXPECT_NE(sign_at(5, 3), nullptr);
    EXPECT_EQ(sign_at(6, 3), nullptr);
    EXPECT_NE(sign_at(7, 3), nullptr);
}

TEST_F(roadsign_tool_test, clicking_a_signal_cycles_its_facing_without_booking) {
    for (sint16 y = 1; y <= 5; y++) {
        build_on(ground(6, y), rail,
                 (ribi_t::ribi)((y > 1 ? ribi_t::north : 0) | (y < 5 ? ribi_t::south : 0)), company);
    }
    tool_build_roadsign_t tool;
    tool.set_default_param("signal");
    ASSERT_EQ(click(tool, 6, 3), nullptr);
    EXPECT_EQ(sign_at(6, 3)->get_dir(), ribi_t::northsouth);
    const sint64 before = cash();
    // Starting from both directions, the facing goes north, south, both. The fourth click shows
    // that the cycle begins again.
    const ribi_t::ribi cycle[] = {ribi_t::north, ribi_t::south, ribi_t::northsouth, ribi_t::north};
    for (ribi_t::ribi expected : cycle) {
        ASSERT_EQ(click(tool, 6, 3), nullptr);
        EXPECT_EQ(sign_at(6, 3)->get_dir(), expected);
    }
    EXPECT_EQ(cash(), before);
}

TEST_F(roadsign_tool_test, a_one_way_sign_flips_and_wrong_places_are_refused) {
    row(road, 1, 5, 6, company);
    tool_build_roadsign_t tool;
    tool.set_default_param("oneway");
    ASSERT_EQ(click(tool, 3, 6), nullptr);
    // Which of the two directions comes first is left open; the test only needs it to be a single
    // one.
    const ribi_t::ribi first = sign_at(3, 6)->get_dir();
    EXPECT_TRUE(ribi_t::is_single(first));
    ASSERT_EQ(click(tool, 3, 6), nullptr);
    // Taking the first direction out of east-west leaves the opposite one: east gives west, and
    // west gives east.
    EXPECT_EQ(sign_at(3, 6)->get_dir(), ribi_t::eastwest & ~first);
    // A signal with no track under it, and a sign kind nobody has.
    tool_build_roadsign_t signal_tool;
    signal_tool.set_default_param("signal");
    // The row of road is at y = 6, so (3, 9) has no way at all.
    EXPECT_NE(click(signal_tool, 3, 9), nullptr);
    tool_build_roadsign_t unknown;
    unknown.set_default_param("no such sign");
    EXPECT_FALSE(select(unknown, company));
    EXPECT_EQ(unknown.get_tooltip(company), nullptr);
}

TEST_F(roadsign_tool_test, settings_are_kept_per_company_and_travel_clamped) {
    tool_build_roadsign_t tool;
    tool.set_default_param("signal");
    {
        signal_spacing_frame_t dialog(company, &tool);
        dialog.signal_spacing_inp.set_value(50);
        // The input runs from 1 to 50 and wraps, so stepping up from 50 leads to 1.
        EXPECT_EQ(dialog.signal_spacing_inp.get_next_value(), 1);
        EXPECT_EQ(dialog.signal_spacing_inp.get_prev_value(), 49);
        dialog.signal_spacing_inp.set_value(5);
        dialog.action_triggered(&dialog.signal_spacing_inp, value_t());
        // Remove is on by default, so one press turns it off. Replace is not touched and must keep
        // its value.
        dialog.action_triggered(&dialog.remove_button, value_t());
    }
    uint8 spacing;
    bool remove, replace;
    // The dialog is gone by now, so these values come from the tool itself. The public player's,
    // read next, must still be the defaults.
    tool.get_values(company, spacing, remove, replace);
    EXPECT_EQ(spacing, 5);
    EXPECT_FALSE(remove);
    EXPECT_TRUE(replace);
    tool.get_values(public_player, spacing, remove, replace);
    EXPECT_EQ(spacing, 2);
    EXPECT_TRUE(remove);

    for (uint8 sent : {0, 128, 255}) {
        // The spacing is the seventh byte, followed by the two switches; the bytes before it have
        // to be there because the reader goes through the buffer in order.
        uint8 buf[9] = {0, 0, 0, 0, 0, 0, sent, 1, 1};
        memory_rw_t in(buf, sizeof(buf), false);
        tool_build_roadsign_t receiver;
        receiver.rdwr_custom_data(&in);
        // Zero is raised to 1 and anything above 50 is cut to 50. The value 128 also shows that
        // the byte is taken as unsigned, since as a signed one it would be negative and end up at
        // 1.
        EXPECT_EQ(receiver.get_current().spacing, sent == 0 ? 1 : 50) << (int)sent;
    }
}

} // namespace
