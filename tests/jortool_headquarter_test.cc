// The headquarters tool: the first level on free land, the next of the same footprint in
// place, a larger one at the clicked square; money, ground and the top level refuse.
#include <gtest/gtest.h>

#include <string>

#include "obj/gebaeude.h"
#include "player/ai_kit.h"

namespace {

class headquarter_tool_test : public ai_tools_test {
protected:
    const char* build_hq(sint16 x, sint16 y, const char* param = "") {
        return work(tool_t::TOOL_HEADQUARTER, ai, at(x, y), param);
    }
    const building_desc_t* building_at(sint16 x, sint16 y) const {
        const auto* gb = static_cast<const gebaeude_t*>(surface(x, y)->suche_obj(obj_t::gebaeude));
        return gb ? gb->get_tile()->get_desc() : nullptr;
    }
};

TEST_F(headquarter_tool_test, levels_rise_in_place_and_move_when_the_footprint_grows) {
    terrain(flat(10, 10));
    const sint64 before = ai->get_finance()->get_account_balance();
    ASSERT_EQ(build_hq(3, 3), nullptr);
    EXPECT_EQ(ai->get_headquarter_level(), 1);
    EXPECT_EQ(ai->get_headquarter_pos(), koord(3, 3));
    EXPECT_EQ(building_at(3, 3), hq[0]);
    EXPECT_EQ(ai->get_finance()->get_account_balance(), before - hq[0]->get_price(world->get_settings()));

    // Level 2 has the same footprint: it replaces level 1 where it stands.
    ASSERT_EQ(build_hq(3, 3), nullptr);
    EXPECT_EQ(ai->get_headquarter_level(), 2);
    EXPECT_EQ(ai->get_headquarter_pos(), koord(3, 3));
    EXPECT_EQ(building_at(3, 3), hq[1]);

    // Level 3 is 2 x 2; a site over the map's edge is refused and the old one stays.
    EXPECT_STREQ(build_hq(9, 9), "No suitable ground!");
    EXPECT_EQ(building_at(3, 3), hq[1]);
    EXPECT_EQ(ai->get_headquarter_level(), 2);
    // On free land the old one goes, the new one stands at the clicked square.
    ASSERT_EQ(build_hq(6, 6), nullptr);
    EXPECT_EQ(ai->get_headquarter_level(), 3);
    EXPECT_EQ(ai->get_headquarter_pos(), koord(6, 6));
    EXPECT_EQ(building_at(3, 3), nullptr);
    for (sint16 y = 6; y <= 7; y++) {
        for (sint16 x = 6; x <= 7; x++) EXPECT_EQ(building_at(x, y), hq[2]) << x << "," << y;
    }
    // There is no level 4.
    EXPECT_STREQ(build_hq(2, 2), "");
}

TEST_F(headquarter_tool_test, refusals_leave_the_company_as_it_was) {
    terrain(flat(10, 10));
    build_on(surface(5, 5), road, ribi_t::eastwest, public_player);
    EXPECT_STREQ(build_hq(5, 5), "No suitable ground!") << "a road square";
    EXPECT_STREQ(build_hq(9, 9, "Headquarters_3"), "No suitable ground!") << "over the map's edge";
    EXPECT_STREQ(work(tool_t::TOOL_HEADQUARTER, ai, koord3d::invalid, ""), "");
    ai->get_finance()->set_account_balance(0);
    EXPECT_STREQ(build_hq(2, 2), "Insufficient funds!");
    EXPECT_EQ(ai->get_headquarter_level(), 0);
    EXPECT_EQ(ai->get_headquarter_pos(), koord::invalid);
}

TEST_F(headquarter_tool_test, tooltip_and_selection_follow_the_next_level) {
    terrain(flat(10, 10));
    tool_t* tool = general(tool_t::TOOL_HEADQUARTER);
    EXPECT_EQ(std::string(tool->get_tooltip(ai)).rfind("build HQ, ", 0), 0u) << tool->get_tooltip(ai);
    tool->flags = tool_t::WFL_LOCAL;
    EXPECT_TRUE(tool->init(ai));
    ASSERT_EQ(build_hq(3, 3), nullptr);
    EXPECT_EQ(std::string(tool->get_tooltip(ai)).rfind("upgrade HQ, ", 0), 0u) << tool->get_tooltip(ai);
    ASSERT_EQ(build_hq(3, 3), nullptr);
    // The next level is 2 x 2: the cursor takes its footprint.
    EXPECT_TRUE(tool->init(ai));
    EXPECT_EQ(tool->cursor_area, koord(2, 2));
    ASSERT_EQ(build_hq(6, 6), nullptr);
    EXPECT_EQ(tool->get_tooltip(ai), nullptr) << "no level left";
    EXPECT_FALSE(tool->init(ai));
    tool->flags = 0;
    tool->cursor_area = koord(1, 1);
}

} // namespace
