// Way tools in a network game: the command a way tool with a waytype number, or a way-object
// tool without parameter, sends builds the same on a machine whose own remembered choices
// differ from the sender's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jortool_build_way.h"
#include "jortool_build_wayobj.h"
#include "nwc_two_worlds_kit.h"
#include "obj/wayobj.h"
#include "way_tools_kit.h"

namespace {

class way_command_test : public way_tools_test {
protected:
    void SetUp() override {
        way_tools_test::SetUp();
        forget_choices();
    }
    void TearDown() override {
        forget_choices();
        nwc_tool_t::clear_tool_cache();
        way_tools_test::TearDown();
    }
    static void forget_choices() {
        for (const way_desc_t*& d : tool_build_way_t::defaults) d = nullptr;
        tool_build_wayobj_t::default_electric = nullptr;
    }
    // The bytes of the command that tool sends for the second click b after a local first
    // click at a, as the other machines receive them.
    std::vector<uint8> second_click(two_click_tool_t& tool, koord3d a, koord3d b) {
        select(tool, company);
        tool.flags = tool_t::WFL_LOCAL;
        tool.work(company, a);
        EXPECT_FALSE(tool.is_first_click());
        const nwc_tool_t command(company, &tool, b, 0, 0, false);
        tool.init(company);
        return two_worlds_kit::over_loopback(two_worlds_kit::encode(command));
    }
    // Runs the received command on the present world, with a tool of the same class as shape.
    void run(const std::vector<uint8>& bytes, tool_t& shape) {
        two_worlds_kit::decode(bytes, &shape)->do_command(world.get());
    }
    // The names of the ways of wt on row y from x0 to x1 ("-" where there is none).
    std::vector<std::string> ways(waytype_t wt, sint16 x0, sint16 x1, sint16 y) const {
        std::vector<std::string> names;
        for (sint16 x = x0; x <= x1; x++) {
            const weg_t* w = ground(x, y)->get_weg(wt);
            names.push_back(w ? w->get_desc()->get_name() : "-");
        }
        return names;
    }
    std::vector<std::string> wires(sint16 x0, sint16 x1, sint16 y) const {
        std::vector<std::string> names;
        for (sint16 x = x0; x <= x1; x++) {
            const auto* o = static_cast<const wayobj_t*>(ground(x, y)->get_wayobj(track_wt));
            names.push_back(o ? o->get_desc()->get_name() : "-");
        }
        return names;
    }
};

TEST_F(way_command_test, a_numeric_way_tool_builds_the_senders_way_on_every_machine) {
    const way_desc_t* fast = add_way({.name = "fast rail", .wtyp = track_wt, .topspeed = 250});
    tool_build_way_t chooser;
    chooser.set_default_param("fast rail");
    ASSERT_TRUE(select(chooser, company));
    tool_build_way_t numeric;
    numeric.set_default_param("2");
    const std::vector<uint8> bytes = second_click(numeric, at(1, 1), at(6, 1));
    ASSERT_FALSE(bytes.empty());

    run(bytes, numeric);
    const std::vector<std::string> here = ways(track_wt, 0, 7, 1);
    EXPECT_EQ(here, (std::vector<std::string>{"-", "fast rail", "fast rail", "fast rail", "fast rail",
                                              "fast rail", "fast rail", "-"}));

    // The next machine has never chosen a track: on its own it would build the plain one.
    make_world();
    forget_choices();
    ASSERT_NE(numeric.get_desc(0, false), fast);
    run(bytes, numeric);
    EXPECT_EQ(ways(track_wt, 0, 7, 1), here);
}

TEST_F(way_command_test, a_way_object_tool_without_parameter_wires_the_senders_object_everywhere) {
    add_wire({.name = "wire"});
    const way_obj_desc_t* other = add_wire({.name = "other wire"});
    row(rail, 1, 6, 2, company);
    tool_build_wayobj_t wire_tool;
    wire_tool.set_default_param("wire");
    ASSERT_TRUE(select(wire_tool, company));
    tool_build_wayobj_t plain;
    const std::vector<uint8> bytes = second_click(plain, at(1, 2), at(6, 2));

    run(bytes, plain);
    const std::vector<std::string> here = wires(1, 6, 2);
    EXPECT_EQ(here, std::vector<std::string>(6, "wire"));

    // The next machine last chose the other wire.
    make_world();
    row(rail, 1, 6, 2, company);
    tool_build_wayobj_t::default_electric = other;
    run(bytes, plain);
    EXPECT_EQ(wires(1, 6, 2), here);
}

} // namespace
