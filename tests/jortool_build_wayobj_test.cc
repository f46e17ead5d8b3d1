// The way-object tools: every spacing-th route tile, the preview's cost and length, the
// remover keeping other waytypes' objects, and the spacing that travels with the command.
#include <gtest/gtest.h>

#include <cstring>

#include "gui/jorwin.h"
#include "gui/simple_number_input.h"
#include "descriptor/reader/obj_reader.h"
#include "jordepot_kinds.h"
#include "jortool_build_wayobj.h"
#include "jortool_remove_wayobj.h"
#include "jortool_wayremover.h"
#include "network/memory_rw.h"
#include "network/nwc_tool.h"
#include "way_tools_kit.h"

namespace {

class wayobj_tool_test : public way_tools_test {
protected:
    way_obj_desc_t* wire = nullptr;
    void SetUp() override {
        way_tools_test::SetUp();
        wire = add_wire({});
        row(rail, 1, 10, 2, company);
    }
    void TearDown() override {
        tool_build_wayobj_t::default_electric = nullptr;
        way_tools_test::TearDown();
    }
    bool wired(sint16 x, sint16 y) const { return ground(x, y)->get_wayobj(track_wt) != nullptr; }
};

TEST_F(wayobj_tool_test, spacing_three_wires_route_tiles_0_3_6_9_and_the_preview_says_length_10) {
    tool_build_wayobj_t tool;
    tool.set_default_param("wire");
    tool.spacing = 3;
    ASSERT_TRUE(select(tool, company));
    tool.move(company, 1, at(1, 2));
    tool.move(company, 1, at(10, 2));
    EXPECT_EQ(tool.get_marked().get_count(), 4u);
    const char* tip = win_get_static_tooltip();
    ASSERT_NE(tip, nullptr);
    EXPECT_NE(std::strstr(tip, "10"), nullptr) << tip;
    // An expense: the price of four wires shown negative.
    EXPECT_NE(std::strstr(tip, "-"), nullptr) << tip;
    tool.init(company);
    EXPECT_EQ(markers_on_map(), 0);

    const sint64 before = cash();
    EXPECT_EQ(two_clicks(tool, company, at(1, 2), at(10, 2)), nullptr);
    for (sint16 x = 1; x <= 10; x++) EXPECT_EQ(wired(x, 2), (x - 1) % 3 == 0) << x;
    EXPECT_EQ(cash(), before - 4 * (sint64)wire->get_price());
    EXPECT_EQ(tool_build_wayobj_t::default_electric, wire);
}

TEST_F(wayobj_tool_test, the_remover_takes_only_its_waytypes_objects) {
    way_obj_desc_t* road_wire = add_wire({.name = "road wire", .wt = road_wt});
    build_on(ground(4, 5), road, ribi_t::eastwest, company);
    build_on(ground(4, 5), rail, ribi_t::northsouth, company);
    tool_build_wayobj_t builder;
    builder.set_default_param("wire");
    ASSERT_EQ(two_clicks(builder, company, at(1, 2), at(6, 2)), nullptr);
    wayobj_t::extend_wayobj(at(4, 5), company, ribi_t::eastwest, road_wire, false);
    ASSERT_NE(ground(4, 5)->get_wayobj(road_wt), nullptr);

    tool_remove_wayobj_t remover;
    remover.set_default_param("2");
    EXPECT_EQ(remover.get_waytype(), track_wt);
    EXPECT_EQ(two_clicks(remover, company, at(1, 2), at(6, 2)), nullptr);
    for (sint16 x = 1; x <= 6; x++) EXPECT_FALSE(wired(x, 2)) << x;
    EXPECT_NE(ground(4, 5)->get_wayobj(road_wt), nullptr);
    // Without a waytype there is nothing to remove, nor with a number beyond every waytype
    // (parameters arrive from the network).
    for (const char* param : {"", "340", "-7", "99999999999"}) {
        remover.set_default_param(param);
        EXPECT_EQ(remover.get_waytype(), invalid_wt) << param;
        EXPECT_FALSE(select(remover, company)) << param;
        tool_wayremover_t way_remover;
        way_remover.set_default_param(param);
        EXPECT_EQ(way_remover.get_waytype(), invalid_wt) << param;
    }
}

TEST_F(wayobj_tool_test, the_spacing_travels_clamped_and_the_name_is_resolved) {
    tool_build_wayobj_t tool;
    EXPECT_STREQ(tool.get_default_param(company), "wire");
    const nwc_tool_t command(company, &tool, at(1, 2), 0, 0, false);
    EXPECT_EQ(command.default_param, "wire");
    for (uint8 sent : {0, 1, 50, 51, 200}) {
        uint8 buf[8] = {0, 0, 0, 0, 0, 0, sent};
        memory_rw_t in(buf, 7, false);
        tool_build_wayobj_t receiver;
        receiver.rdwr_custom_data(&in);
        EXPECT_EQ(receiver.spacing, sent < 1 ? 1 : sent > 50 ? 50 : sent) << (int)sent;
    }
    // The dialog writes the tool's spacing within its limits.
    wayobj_spacing_frame_t dialog(company, &tool);
    dialog.input.set_value(7);
    dialog.register_val((uint8)dialog.input.get_value());
    EXPECT_EQ(tool.spacing, 7);
    dialog.input.set_value(99);
    EXPECT_EQ(dialog.input.get_value(), 50);
}

TEST_F(wayobj_tool_test, a_route_from_a_tram_depot_is_searched_with_a_tram_and_wires_the_depot) {
    row(tram, 1, 6, 4, company);
    ground(1, 4)->obj_add(new tramdepot_t(at(1, 4), company, nullptr));
    tool_build_wayobj_t tool;
    tool.set_default_param("wire");
    EXPECT_EQ(two_clicks(tool, company, at(1, 4), at(6, 4)), nullptr);
    for (sint16 x = 1; x <= 6; x++) EXPECT_TRUE(wired(x, 4)) << x;
    // From the other end the depot at the route's end chooses the tram just as well.
    tool_remove_wayobj_t remover;
    remover.set_default_param("2");
    EXPECT_EQ(two_clicks(remover, company, at(6, 4), at(1, 4)), nullptr);
    for (sint16 x = 1; x <= 6; x++) EXPECT_FALSE(wired(x, 4)) << x;
}

// The wire tool remembers the last wire built for its next electric choice; that wire belongs to
// the object set, so unloading the set must forget it.
TEST(wayobj_tool_default, the_remembered_wire_goes_with_the_set) {
    static way_obj_desc_t remembered;
    tool_build_wayobj_t::default_electric = &remembered;
    obj_reader_t::unload_all();
    EXPECT_EQ(tool_build_wayobj_t::default_electric, nullptr);
}

} // namespace
