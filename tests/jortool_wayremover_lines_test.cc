// The way remover on power lines: the route follows the lines themselves and the junction of a
// side line stays with its branch.
#include <gtest/gtest.h>

#include "jortool_wayremover.h"
#include "obj/leitung2.h"
#include "way_tools_kit.h"

namespace {

class wayremover_lines_test : public way_tools_test {
protected:
    void SetUp() override {
        way_tools_test::SetUp();
        way_builder_t::leitung_desc = add_way({.name = "powerline", .wtyp = powerline_wt});
    }
    void TearDown() override {
        world.reset();
        way_builder_t::leitung_desc = nullptr;
        way_tools_test::TearDown();
    }
    void line(sint16 x, sint16 y) {
        leitung_t* l = new leitung_t(at(x, y), company);
        ground(x, y)->obj_add(l);
        l->finish_rd();
    }
    bool has_line(sint16 x, sint16 y) const { return ground(x, y)->get_leitung() != nullptr; }
};

TEST_F(wayremover_lines_test, removes_along_the_lines_and_keeps_the_branch) {
    for (sint16 x = 1; x <= 6; x++) line(x, 10);
    line(3, 11);
    tool_wayremover_t remover;
    remover.set_default_param("128");
    EXPECT_STREQ(remover.get_tooltip(company), "remove powerlines");
    EXPECT_EQ(two_clicks(remover, company, at(1, 10), at(6, 10)), nullptr);
    for (sint16 x : {1, 2, 4, 5, 6}) EXPECT_FALSE(has_line(x, 10)) << x;
    EXPECT_TRUE(has_line(3, 10));
    EXPECT_TRUE(has_line(3, 11));
    // No line between the two: no route.
    line(8, 10);
    line(10, 10);
    EXPECT_STREQ(two_clicks(remover, company, at(8, 10), at(10, 10)), "Ways not connected");
    EXPECT_TRUE(has_line(8, 10));
}

} // namespace
