// The way tool: a dragged route builds and books, previews leave nothing behind, the numeric
// parameter resolves through the remembered defaults, and road settings that travel with a
// network command are checked on reading.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/jorwin.h"
#include "jortool_build_cityroad.h"
#include "jortool_build_way.h"
#include "network/memory_rw.h"
#include "network/nwc_tool.h"
#include "utils/jorstring.h"
#include "way_tools_kit.h"

namespace {

// Drives the way tools by clicks, drags, parameters and serialised settings, then reads the result
// back from the grounds, the company's cash and the tool itself. A first click fixes the start, a
// move lays previews and a second click builds, so a tool is selected before it is moved. The
// state shared between tools is tool_build_way_t::defaults, the remembered ways indexed by
// waytype: a normal selection writes its slot and a numeric parameter reads it. The fixture
// empties the array on both sides of a test, so no result depends on the order of the tests.
class way_tool_test : public way_tools_test {
protected:
    // The remembered ways are the program's: any tool an earlier test ran may have set them.
    void SetUp() override {
        way_tools_test::SetUp();
        // The loop variable is a reference to the pointer, so the assignment empties the array
        // slot itself and not a copy.
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
    }
    void TearDown() override {
        // Emptied while the base fixture still stands, so that no pointer to a way added by one
        // test, such as "fast rail", is left behind.
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
        way_tools_test::TearDown();
    }
};

TEST_F(way_tool_test, two_clicks_build_the_road_book_its_cost_and_leave_no_markers) {
    tool_build_way_t tool;
    tool.set_default_param("road");
    const sint64 before = cash();
    EXPECT_EQ(two_clicks(tool, company, at(1, 1), at(6, 1)), nullptr);
    for (sint16 x = 1; x <= 6; x++) {
        const weg_t* w = ground(x, 1)->get_weg(road_wt);
        ASSERT_NE(w, nullptr) << x;
        EXPECT_EQ(w->get_desc(), road);
        EXPECT_EQ(w->get_owner(), company);
    }
    // The route ends at the clicked tiles: x = 0 and x = 7 lie just outside 1 to 6 and must stay
    // bare.
    EXPECT_FALSE(ground(0, 1)->hat_weg(road_wt));
    EXPECT_FALSE(ground(7, 1)->hat_weg(road_wt));
    EXPECT_LT(cash(), before);
    // Both clicked ends are paid for: x = 1 to 6 is six tiles, so six prices. The cast makes the
    // product 64 bits wide like the balance.
    EXPECT_EQ(cash(), before - 6 * (sint64)road->get_price());
    EXPECT_EQ(markers_on_map(), 0);
    EXPECT_TRUE(tool.is_first_click());
}

TEST_F(way_tool_test, dragging_shows_one_marker_a_tile_and_the_cost_then_clears) {
    tool_build_way_t tool;
    tool.set_default_param("road");
    ASSERT_TRUE(select(tool, company));
    EXPECT_EQ(tool.move(company, 1, at(1, 1)), std::string(""));
    // The first move acts as the first click and fixes (1, 1) as the start; the moves after it
    // drag the end.
    EXPECT_FALSE(tool.is_first_click());
    tool.move(company, 1, at(4, 1));
    // Tiles 1 to 4 inclusive give four previews. The start mark is not in this list, which is why
    // the count on the map is one higher.
    EXPECT_EQ(tool.get_marked().get_count(), 4u);
    // The start mark and the four previews.
    EXPECT_EQ(markers_on_map(), 5);
    const char* tip = win_get_static_tooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(std::strstr(tip, "4"), nullptr) << tip;
    EXPECT_NE(std::strstr(tip, "-"), nullptr) << tip;
    // Dragging back replaces the preview instead of adding to it: from (1, 1) to (2, 1) two of the
    // four tiles remain.
    tool.move(company, 1, at(2, 1));
    EXPECT_EQ(tool.get_marked().get_count(), 2u);
    // Initialising the tool again in the middle of a drag drops the previews and the tooltip and
    // builds nothing.
    EXPECT_TRUE(tool.init(company));
    EXPECT_EQ(markers_on_map(), 0);
    EXPECT_EQ(win_get_static_tooltip(), nullptr);
    EXPECT_FALSE(ground(2, 1)->hat_weg(road_wt));
}

TEST_F(way_tool_test, an_elevated_preview_makes_grounds_that_vanish_with_it) {
    const way_desc_t* elevated =
        add_way({.name = "elevated road", .wtyp = road_wt, .styp = type_elevated, .topspeed = 80});
    world->get_settings().set_way_height_clearance(1);
    tool_build_way_t tool;
    tool.set_default_param(elevated->get_name());
    ASSERT_TRUE(select(tool, company));
    tool.move(company, 1, at(1, 2));
    tool.move(company, 1, at(5, 2));
    EXPECT_TRUE(tool.remove_preview_necessary());
    EXPECT_GT(upper_grounds(), 0);
    // One preview stands on each ground made for it, so the counts agree. A ground without a
    // preview, or a preview left on the surface, would set them apart.
    EXPECT_EQ((int)tool.get_marked().get_count(), upper_grounds());
    tool.init(company);
    EXPECT_EQ(upper_grounds(), 0);
    EXPECT_EQ(markers_on_map(), 0);
}

TEST_F(way_tool_test, a_numeric_parameter_builds_the_remembered_way_and_sends_its_name) {
    const way_desc_t* fast = add_way({.name = "fast rail", .wtyp = track_wt, .topspeed = 250});
    tool_build_way_t chooser;
    chooser.set_default_param("fast rail");
    ASSERT_TRUE(select(chooser, company));
    EXPECT_EQ(tool_build_way_t::defaults[track_wt], fast);

    tool_build_way_t numeric;
    // "2" picks the track slot of defaults and is not looked up as a name. With "fast rail"
    // remembered there, that way is found although the plain rail exists too.
    numeric.set_default_param("2");
    EXPECT_EQ(numeric.get_desc(0, false), fast);
    EXPECT_STREQ(numeric.get_default_param(company), "fast rail");
    // Without a player the stored text comes back as it was set, not resolved to a name.
    EXPECT_STREQ(numeric.get_default_param(nullptr), "2");
    // The network command carries the resolved name, so no machine builds its own default.
    const nwc_tool_t command(company, &numeric, at(1, 1), 0, 0, false);
    EXPECT_EQ(command.default_param, "fast rail");
    // A script's choice does not change the default.
    tool_build_way_t scripted;
    scripted.set_default_param("rail");
    // WFL_SCRIPT lets the selection succeed but keeps it from writing the slot.
    ASSERT_TRUE(select(scripted, company, tool_t::WFL_SCRIPT));
    EXPECT_EQ(tool_build_way_t::defaults[track_wt], fast);
    // Without a remembered tram the slowest tram track; without a remembered road the default.
    numeric.set_default_param("7");
    EXPECT_EQ(numeric.get_desc(0, false), tram);
    numeric.set_default_param("1");
    EXPECT_EQ(numeric.get_desc(0, false), road);
    EXPECT_EQ(numeric.get_waytype(), road_wt);
}

TEST_F(way_tool_test, parameters_naming_no_way_find_none) {
    // The list mixes numbers that lead to no way, a negative one, one too large for 32 bits
    // (99999999999), a number with a trailing letter and an unknown name. The tool must still
    // answer get_tooltip and get_waytype when it has no way to ask.
    for (const char* param : {"", "17", "40", "63", "255", "-1", "99999999999", "2x", "no such way"}) {
        tool_build_way_t tool;
        tool.set_default_param(param);
        EXPECT_EQ(tool.get_desc(0, true), nullptr) << param;
        EXPECT_FALSE(select(tool, company)) << param;
        EXPECT_STREQ(tool.get_tooltip(company), "") << param;
        EXPECT_EQ(tool.get_waytype(), invalid_wt) << param;
    }
    // A refused selection must leave the slots alone, or a later numeric parameter would resolve
    // to something nobody chose.
    for (const way_desc_t* d : tool_build_way_t::defaults) EXPECT_EQ(d, nullptr);
}

TEST_F(way_tool_test, the_tooltip_gives_price_monthly_maintenance_and_speed) {
    tool_build_way_t tool;
    tool.set_default_param("road");
    char price[64], upkeep[64];
    money_to_string(price, road->get_price() / 100.0);
    // Maintenance is scaled to the length of the game's month first and then divided by 100 like
    // the price, so the expected text follows the world's settings.
    money_to_string(upkeep, world->scale_with_month_length(road->get_maintenance()) / 100.0);
    const std::string expected =
        std::string("road, ") + price + " (" + upkeep + "), " + std::to_string(road->get_topspeed()) + "km/h";
    EXPECT_EQ(tool.get_tooltip(company), expected);
}

TEST_F(way_tool_test, the_timeline_refuses_a_retired_way_except_to_the_public_service) {
    // The dates count months, year times 12: retirement falls at 1900 * 12 = 22800, and an
    // introduction at 1 lies long before it.
    const way_desc_t* old = add_way({.name = "old road", .wtyp = road_wt, .intro = 1, .retire = 1900 * 12});
    world->get_settings().set_use_timeline(1);
    ASSERT_NE(world->get_timeline_year_month(), 0);
    tool_build_way_t tool;
    tool.set_default_param(old->get_name());
    EXPECT_FALSE(select(tool, company));
    EXPECT_TRUE(select(tool, public_player));
    EXPECT_EQ(tool.ok_sound, 15);
    world->get_settings().set_use_timeline(0);
}

// Each row goes out through one tool and in through another. The limits show in the rows: flag 3
// passes and 4 fails, offset 32 passes and 33 fails, modes 5 and -2 fail. One bad field discards
// the set: {oneway_mode, 4, 0} arrives as twoway_mode, 0, 0.
TEST_F(way_tool_test, road_settings_round_trip_and_bad_ones_are_refused) {
    struct row_t {
        sint8 mode;
        uint8 flag;
        uint8 offset;
        bool taken;
    } rows[] = {{prohibited_mode, 3, 32, true},
                {halt_mode, 0, 0, true},
                {invalid_mode, 1, 5, true},
                {5, 0, 0, false},
                {-2, 0, 0, false},
                {oneway_mode, 4, 0, false},
                {oneway_mode, 0, 33, false}};
    for (const row_t& r : rows) {
        uint8 buf[16] = {};
        memory_rw_t out(buf, sizeof(buf), true);
        tool_build_way_t sender;
        sender.set_default_param("road");
        // The cast lets a row carry a mode that is no member of the enum, as a received byte may.
        sender.overtaking_mode = (overtaking_mode_t)r.mode;
        sender.street_flag = r.flag;
        sender.height_offset = r.offset;
        sender.rdwr_custom_data(&out);
        tool_build_way_t receiver;
        // The reader gets just the bytes that were written, so it cannot lean on the zeros behind
        // them in buf.
        memory_rw_t in(buf, out.get_current_index(), false);
        receiver.rdwr_custom_data(&in);
        EXPECT_EQ(receiver.overtaking_mode, r.taken ? (overtaking_mode_t)r.mode : twoway_mode) << (int)r.mode;
        EXPECT_EQ(receiver.street_flag, r.taken ? r.flag : 0) << (int)r.flag;
        EXPECT_EQ(receiver.height_offset, r.taken ? r.offset : 0) << (int)r.offset;
    }
    // Truncated: the two-click state alone.
    uint8 buf[16] = {};
    tool_build_way_t receiver;
    // Six bytes end before the road settings begin, so the reader has to fall back to the default
    // mode.
    memory_rw_t in(buf, 6, false);
    receiver.rdwr_custom_data(&in);
    EXPECT_EQ(receiver.overtaking_mode, twoway_mode);
}

TEST_F(way_tool_test, mode_letters_and_their_colours) {
    struct row_t {
        int mode;
        const char* letter;
    } rows[] = {{oneway_mode, "O"},   {twoway_mode, "T"}, {loading_only_mode, "L"}, {prohibited_mode, "P"},
                {inverted_mode, "I"}, {halt_mode, "H"},   {invalid_mode, "X"},      {17, "X"}};
    for (const row_t& r : rows) {
        char s[4] = "??";
        tool_build_way_t::set_mode_str(s, (overtaking_mode_t)r.mode);
        EXPECT_STREQ(s, r.letter) << r.mode;
    }
    const uint8 colours[] = {171, 140, 63, 155, 171, 171};
    // Flags 4 and 5 lie beyond the highest flag that the reader accepts, 3, and get the same
    // colour as flag 0.
    for (uint8 f = 0; f < 6; f++) EXPECT_EQ(tool_build_way_t::get_flag_color(f), colours[f]) << (int)f;
}

TEST_F(way_tool_test, the_city_road_tool_builds_the_city_road_with_sidewalks) {
    const way_desc_t* city = add_way({.name = "city road", .wtyp = road_wt, .topspeed = 50});
    // Runs after add_way so that the world's choice of city road can take in the new way; the
    // assertion ends the test if another was chosen.
    world->recalc_average_speed();
    ASSERT_EQ(world->get_city_road(), city);
    tool_build_cityroad tool;
    // This names the plain road, yet the tiles below must carry the city road: the parameter does
    // not decide what this tool builds.
    tool.set_default_param("road");
    EXPECT_EQ(tool.get_waytype(), road_wt);
    // Sidewalks come with the public service's roads.
    EXPECT_EQ(two_clicks(tool, public_player, at(1, 4), at(3, 4)), nullptr);
    for (sint16 x = 1; x <= 3; x++) {
        // The downcast relies on a way of road_wt being a strasse_t. A missing way stays null
        // through it and is caught by the next line.
        const auto* s = static_cast<const strasse_t*>(ground(x, 4)->get_weg(road_wt));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->get_desc(), city);
        EXPECT_TRUE(s->hat_gehweg());
    }
}

} // namespace
