// The city size tool: the nearest city shrinks or grows by the parameter, and every city's
// destination list keeps one entry of it.
#include <gtest/gtest.h>

#include "city_kit.h"
#include "jortool_change_city_size.h"

namespace {

class city_size_tool_test : public city_kit_test {
protected:
    // How often city appears in the destination list of from.
    static int entries(const stadt_t* from, const stadt_t* city) {
        int n = 0;
        const auto& list = from->get_target_cities();
        for (uint32 i = 0; i < list.get_count(); i++) n += list[i] == city;
        return n;
    }
};

TEST_F(city_size_tool_test, the_nearest_city_changes_and_keeps_one_weighed_entry_everywhere) {
    two_cities();
    for (stadt_t* c : world.get_cities()) c->recalc_target_cities();
    const sint32 before = nordby->get_einwohner();
    const sint32 sudvik_before = sudvik->get_einwohner();
    tool_change_city_size_t tool;
    tool.set_default_param("-20");
    ASSERT_EQ(tool.work(nullptr, ground(3, 2)->get_pos()), nullptr);
    EXPECT_NE(nordby->get_einwohner(), before);
    EXPECT_EQ(sudvik->get_einwohner(), sudvik_before) << "only the nearest city changes";
    for (const stadt_t* c : {nordby, sudvik}) {
        EXPECT_EQ(entries(c, nordby), 1) << c->get_name();
        EXPECT_EQ(entries(c, sudvik), 1) << c->get_name();
    }
    EXPECT_STREQ(tool.get_tooltip(nullptr), "Shrink city");
    tool.set_default_param("20");
    EXPECT_STREQ(tool.get_tooltip(nullptr), "Grow city");
}

TEST_F(city_size_tool_test, without_a_city_nothing_happens) {
    tool_change_city_size_t tool;
    tool.set_default_param("100");
    EXPECT_STREQ(tool.work(nullptr, ground(3, 2)->get_pos()), "");
}

} // namespace
