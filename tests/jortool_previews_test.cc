// The previews of the land and station tools live in the two-click base: a drag shows them,
// dragging back to the start resets the tool, and cleanup, init and exit leave no marker on the
// map.
#include "jortool_build_station.h"
#include "jortool_two_click.h"
#include "land_tool_kit.h"

namespace {

// Puts each area tool into the middle of a drag and counts the marker objects on the map before
// and after the drag is ended. One lambda makes the first click and the move, so dragging back,
// cleanup, exit and init each start from the same state. The station tool is tested apart, because
// its preview is asked for directly through mark_tiles.
class tool_previews_test : public land_tool_test {
protected:
    // Markers on every ground of the map, start marker included.
    int markers() const {
        int n = 0;
        const koord size = world->get_size();
        for (sint16 y = 0; y < size.y; y++) {
            for (sint16 x = 0; x < size.x; x++) {
                // A map square can hold several grounds above each other, so all of them are
                // searched and not just the surface.
                const planquadrat_t* plan = world->access(koord(x, y));
                for (uint8 i = 0; i < plan->get_boden_count(); i++) {
                    const grund_t* gr = plan->get_boden_bei(i);
                    for (uint8 j = 0; j < gr->get_top(); j++) n += gr->obj_bei(j)->get_typ() == obj_t::zeiger;
                }
            }
        }
        return n;
    }
};

TEST_F(tool_previews_test, drag_previews_and_every_reset_removes_them) {
    terrain(flat(8, 6));
    struct row_t {
        int tool;
        uint8 first_flags; // of the click that sets the start
        uint8 move_flags;
        const char* param;
        int preview; // markers while dragged to (4, 4), start marker included
    };
    // From (2, 2) to (4, 4) there are 3 x 3 = 9 tiles, with the start marker 10. Raising and
    // lowering work on grid points: 3 x 3 points touch 4 x 4 = 16 tiles, with the start marker 17.
    const row_t rows[] = {
        {tool_t::TOOL_REMOVER, tool_t::WFL_CTRL, 0, "", 10},
        {tool_t::TOOL_RAISE_LAND, tool_t::WFL_CTRL, tool_t::WFL_CTRL, "", 17},
        {tool_t::TOOL_LOWER_LAND, tool_t::WFL_CTRL, tool_t::WFL_CTRL, "", 17},
        {tool_t::TOOL_SET_CLIMATE, 0, 0, "2", 10},
        {tool_t::TOOL_FOREST, 0, 0, "", 10},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.tool);
        // The cast is not checked at run time, so a tool added to the rows must derive from
        // two_click_tool_t.
        auto* tool = static_cast<two_click_tool_t*>(general(r.tool));
        tool->set_default_param(r.param);
        // An ASSERT in a lambda leaves only the lambda. If the first click fails, the test still
        // goes on with the checks after drag().
        auto drag = [&] {
            tool->flags = uint8(r.first_flags | tool_t::WFL_LOCAL);
            EXPECT_EQ(tool->work(ai, at(2, 2)), nullptr);
            ASSERT_FALSE(tool->is_first_click());
            EXPECT_EQ(markers(), 1) << "the start marker";
            tool->flags = uint8(r.move_flags | tool_t::WFL_LOCAL);
            tool->move(ai, 1, at(4, 4));
            EXPECT_EQ(markers(), r.preview);
        };
        drag();
        tool->move(ai, 1, at(2, 2));
        EXPECT_TRUE(tool->is_first_click()) << "dragged back to the start";
        EXPECT_EQ(markers(), 0);

        drag();
        tool->cleanup(true);
        EXPECT_EQ(markers(), 0) << "cleanup before another company's command";
        // The next drag needs a tool that waits for its first click, so init follows the cleanup.
        tool->init(ai);

        drag();
        tool->exit(ai);
        EXPECT_TRUE(tool->is_first_click());
        EXPECT_EQ(markers(), 0) << "exit";

        drag();
        tool->init(ai);
        EXPECT_EQ(markers(), 0) << "init";
        // The tool is fetched by number and not made here, so flags and parameter are put back for
        // whoever uses it next.
        tool->flags = 0;
        tool->set_default_param(nullptr);
    }
    // The point (3, 3) lies inside each dragged area, so raising or lowering for real would have
    // moved it from 1.
    EXPECT_EQ(grid(3, 3), 1) << "no preview changed the land";
}

TEST_F(tool_previews_test, the_station_area_preview_goes_with_exit) {
    terrain(flat(8, 6));
    auto* tool = static_cast<tool_build_station_t*>(general(tool_t::TOOL_BUILD_STATION));
    tool->set_default_param("BusStop");
    tool->flags = tool_t::WFL_CTRL | tool_t::WFL_LOCAL;
    EXPECT_EQ(tool->work(ai, at(1, 1)), nullptr);
    // The area from (1, 1) to (3, 2) has 3 x 2 = 6 tiles, and the start marker makes 7.
    tool->mark_tiles(ai, at(1, 1), at(3, 2));
    EXPECT_EQ(markers(), 7) << "the area and the start marker";
    tool->exit(ai);
    EXPECT_EQ(markers(), 0);
    EXPECT_TRUE(tool->is_first_click());
    tool->flags = 0;
    tool->set_default_param(nullptr);
}

} // namespace
