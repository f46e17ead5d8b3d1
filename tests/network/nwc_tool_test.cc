// Tool commands: what a command carries of its tool (parameter, flags, callback id, the tool's
// own state) and how it runs: with that state restored, the result to the right receiver, and
// a waiting preview out of the way.
#include "network/nwc_tool.h"

#include <gtest/gtest.h>

#include "../two_click_probe.h"
#include "../world_fixture.h"
#include "boden/boden.h"
#include "network/memory_rw.h"

namespace {

constexpr uint16 PROBE = tool_t::GENERAL_TOOL | 99;

class nwc_tool_test : public world_test_t {
protected:
    probe_tool_t* runner = nullptr;
    // Selected in place of a test's own tool before that one goes.
    probe_tool_t parking{tool_t::GENERAL_TOOL | 97};

    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8);
        for (sint16 y = 0; y < 8; y++) {
            for (sint16 x = 0; x < 8; x++) {
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
            }
        }
        world.set_map_counter(4711);
        ASSERT_NE(world.get_player(0), nullptr) << "a new map has company 0";
        world.switch_active_player(0, true);
        // No id makes the probe: commands of company 0 run with this one.
        runner = new probe_tool_t(PROBE);
        nwc_tool_t::keep_tool(0, runner);
    }
    void TearDown() override {
        nwc_tool_t::clear_tool_cache();
        nwc_tool_t::report_to_script = nullptr;
        world_test_t::TearDown();
    }
    void pass_at(uint32 sync_step) {
        world.network_game_set_pause(false, sync_step);
        sint32 ms = 0;
        world.process_network_commands(&ms);
    }
    koord3d at(sint16 x, sint16 y) const { return koord3d(x, y, 0); }
};

TEST_F(nwc_tool_test, SecondClickTravelsWithTheStart) {
    become_server();
    pass_at(20);
    world.set_checklist_at(20, world.generate_checklist());
    probe_tool_t mine(PROBE);
    mine.flags = tool_t::WFL_CTRL;
    bool suspended = true;
    // The first click only sets the start: it runs here at once, with its marker.
    EXPECT_STREQ(world.call_work(&mine, world.get_player(0), at(1, 1), suspended), "");
    EXPECT_FALSE(suspended);
    EXPECT_NE(mine.get_start_marker(), nullptr);
    EXPECT_EQ(world.lookup_kartenboden(koord(1, 1))->obj_count(), 1u);

    mine.set_default_param("rail");
    EXPECT_EQ(world.call_work(&mine, world.get_player(0), at(4, 1), suspended), nullptr);
    EXPECT_TRUE(suspended);
    EXPECT_TRUE(mine.is_first_click()) << "the local tool waits for the next first click";
    EXPECT_EQ(world.lookup_kartenboden(koord(1, 1))->obj_count(), 0u);
    EXPECT_TRUE(mine.done.empty());

    sint32 ms = 0;
    world.process_network_commands(&ms);
    pass_at(21);
    ASSERT_EQ(runner->done.size(), 1u);
    EXPECT_EQ(runner->done[0], std::make_pair(at(1, 1), at(4, 1)));
    EXPECT_STREQ(runner->get_default_param(), "rail");
    EXPECT_TRUE(runner->done_flags & tool_t::WFL_CTRL);
    EXPECT_TRUE(runner->done_flags & tool_t::WFL_LOCAL) << "this machine issued it";
    EXPECT_TRUE(runner->is_first_click()) << "exit after work";
}

TEST_F(nwc_tool_test, CarriesTheToolAndReportsToTheWaitingScript) {
    probe_tool_t proto(PROBE);
    proto.set_default_param("p");
    proto.callback_id = 77;
    proto.flags = tool_t::WFL_SHIFT | tool_t::WFL_LOCAL;
    nwc_tool_t cmd(world.get_player(0), &proto, at(2, 2), 0, 4711, false);
    EXPECT_EQ(cmd.tool_id, PROBE);
    EXPECT_EQ(cmd.default_param, "p");
    EXPECT_EQ(cmd.callback_id, 77u);
    EXPECT_EQ(cmd.custom_data.size(), 6u);
    // Another machine's command runs without the local flag; its result goes to the script.
    cmd.tool_client_id = 5;
    struct seen_t {
        uint32 id = 0;
        player_t* player = nullptr;
        int calls = 0;
    };
    static seen_t seen;
    seen = {};
    nwc_tool_t::report_to_script = [](uint32 id, player_t* p, const char*) {
        seen.id = id;
        seen.player = p;
        seen.calls++;
    };
    runner->answer = 1;
    cmd.do_command(&world);
    EXPECT_EQ(runner->done.size(), 1u);
    EXPECT_EQ(runner->done_flags, tool_t::WFL_SHIFT);
    EXPECT_EQ(seen.calls, 0) << "only the issuing machine wakes its script";
    cmd.tool_client_id = network_get_client_id();
    cmd.do_command(&world);
    EXPECT_EQ(runner->done.size(), 2u);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.id, 77u);
    EXPECT_EQ(seen.player, world.get_player(0));

    // A cut-off state is logged; the command still runs.
    cmd.custom_data.resize(2);
    cmd.do_command(&world);
    EXPECT_EQ(runner->done.size(), 3u);
}

TEST_F(nwc_tool_test, WorkRemovesAWaitingPreviewThatAsksForIt) {
    for (bool asks : {false, true}) {
        probe_tool_t selected(tool_t::GENERAL_TOOL | 98);
        selected.remove_preview = asks;
        world.set_tool(&selected, world.get_player(0));
        ASSERT_EQ(world.get_tool(0), &selected);
        selected.flags = tool_t::WFL_LOCAL;
        selected.move(nullptr, 1, at(1, 1));
        selected.move(nullptr, 1, at(3, 3));
        ASSERT_EQ(selected.preview_count(), 1u);

        probe_tool_t proto(PROBE);
        nwc_tool_t cmd(world.get_player(0), &proto, at(5, 5), 0, 4711, false);
        cmd.do_command(&world);
        EXPECT_EQ(selected.preview_count(), asks ? 0u : 1u) << asks;
        EXPECT_EQ(world.lookup(koord3d(3, 3, -1)) == nullptr, asks) << asks;
        world.set_tool(&parking, world.get_player(0));
    }
}

TEST_F(nwc_tool_test, TextsTravelWithTheirLength) {
    uint8 buf[8];
    memory_rw_t w(buf, sizeof(buf), true);
    std::string text = "abc", empty;
    w.rdwr_str(text);
    w.rdwr_str(empty);
    EXPECT_EQ(w.get_current_index(), 7u);
    memory_rw_t r(buf, 7, false);
    std::string a = "x", b = "y";
    r.rdwr_str(a);
    r.rdwr_str(b);
    EXPECT_EQ(a, "abc");
    EXPECT_EQ(b, "");
    EXPECT_FALSE(r.is_overflow());
    // A length beyond the buffer reads nothing past it.
    memory_rw_t cut(buf, 4, false);
    std::string c = "z";
    cut.rdwr_str(c);
    EXPECT_TRUE(cut.is_overflow());
    EXPECT_EQ(c, "");
}

} // namespace
