// The way remover and the overhead line tool: the first click sets the start, the second works
// along the connected route between the two; a gap, a foreign object or a foreign way refuse.
#include <gtest/gtest.h>

#include "bauer/wegbauer.h"
#include "jortool_two_click.h"
#include "obj/wayobj.h"
#include "player/ai_kit.h"

namespace {

class wayremover_tool_test : public ai_tools_test {
protected:
    // The company's track from (x0, y) to (x1, y), as the way builder lays it.
    void lay_rail(sint16 x0, sint16 x1, sint16 y, player_t* owner) {
        way_builder_t b(owner);
        b.init_builder(way_builder_t::schiene, rail);
        b.calc_route(at(x0, y), at(x1, y));
        ASSERT_EQ(b.get_count(), (uint32)(x1 - x0 + 1));
        b.build();
    }
    // A signal-like object of another company on the surface of (x, y).
    void put_foreign_object(sint16 x, sint16 y) {
        auto* o = new test_obj_t(obj_t::signal);
        o->set_pos(at(x, y));
        o->set_owner(other_company());
        surface(x, y)->obj_add(o);
    }
    auto* tool(int n) { return static_cast<two_click_tool_t*>(general(n)); }
    // Clicks general tool n at a and then at b with param; the second click's answer.
    const char* two_clicks(int n, koord3d a, koord3d b, const char* param) {
        const char* first = work(n, ai, a, param);
        EXPECT_EQ(first, nullptr) << "the first click only sets the start";
        EXPECT_FALSE(tool(n)->is_first_click());
        const char* second = work(n, ai, b, param);
        EXPECT_TRUE(tool(n)->is_first_click()) << "the second click resets the tool";
        return second;
    }
};

TEST_F(wayremover_tool_test, removes_between_the_clicks_and_keeps_the_rest) {
    terrain(flat(10, 8));
    lay_rail(1, 7, 3, ai);
    char param[8];
    snprintf(param, sizeof(param), "%i", (int)track_wt);
    EXPECT_EQ(two_clicks(tool_t::TOOL_WAYREMOVER, at(2, 3), at(5, 3), param), nullptr);
    // The clicked ends keep only their links away from the route.
    for (sint16 x = 3; x <= 4; x++) EXPECT_FALSE(surface(x, 3)->hat_weg(track_wt)) << x;
    EXPECT_EQ(surface(2, 3)->get_weg_ribi_unmasked(track_wt), ribi_t::west);
    EXPECT_EQ(surface(5, 3)->get_weg_ribi_unmasked(track_wt), ribi_t::east);
    EXPECT_EQ(surface(1, 3)->get_weg_ribi_unmasked(track_wt), ribi_t::east);
    EXPECT_EQ(surface(6, 3)->get_weg_ribi_unmasked(track_wt), ribi_t::eastwest);
    // One tile: click it twice.
    EXPECT_EQ(two_clicks(tool_t::TOOL_WAYREMOVER, at(7, 3), at(7, 3), param), nullptr);
    EXPECT_FALSE(surface(7, 3)->hat_weg(track_wt));

    // Across the gap there is no route; the ways stay.
    EXPECT_STREQ(two_clicks(tool_t::TOOL_WAYREMOVER, at(1, 3), at(6, 3), param), "Ways not connected");
    EXPECT_TRUE(surface(1, 3)->hat_weg(track_wt));
    // A tile without track, or another company's track, is no start.
    lay_rail(1, 4, 5, other_company());
    for (koord3d k : {at(3, 1), at(2, 5)}) {
        const char* err = work(tool_t::TOOL_WAYREMOVER, ai, k, param);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, "");
        EXPECT_TRUE(tool(tool_t::TOOL_WAYREMOVER)->is_first_click());
    }
    // Something of another company on the route refuses with its owner's text.
    lay_rail(1, 4, 6, ai);
    put_foreign_object(3, 6);
    EXPECT_STREQ(two_clicks(tool_t::TOOL_WAYREMOVER, at(1, 6), at(4, 6), param),
                 "Der Besitzer erlaubt das Entfernen nicht");
    for (sint16 x = 1; x <= 4; x++) EXPECT_TRUE(surface(x, 6)->hat_weg(track_wt)) << x;
}

TEST_F(wayremover_tool_test, the_overhead_line_runs_along_the_whole_route) {
    terrain(flat(10, 8));
    const way_obj_desc_t* wire = add_wire({.name = "wire"});
    lay_rail(1, 6, 3, ai);
    EXPECT_EQ(two_clicks(tool_t::TOOL_BUILD_WAYOBJ, at(1, 3), at(6, 3), "wire"), nullptr);
    for (sint16 x = 1; x <= 6; x++) {
        const auto* w = static_cast<const wayobj_t*>(surface(x, 3)->get_wayobj(track_wt));
        ASSERT_NE(w, nullptr) << x;
        EXPECT_EQ(w->get_desc(), wire);
    }
    lay_rail(1, 2, 5, ai);
    lay_rail(4, 5, 5, ai);
    EXPECT_STREQ(two_clicks(tool_t::TOOL_BUILD_WAYOBJ, at(1, 5), at(5, 5), "wire"), "Ways not connected");
    EXPECT_EQ(surface(1, 5)->get_wayobj(track_wt), nullptr);
}

} // namespace
