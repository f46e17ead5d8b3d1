// The server's judgement of tool requests: rights come from the connection a request arrived
// on, public-service tools act as company 1, a message without rights goes out without
// company, and a client cannot skip the checks; what is accepted goes out stamped for the
// next step with the server's checklist.
#include "jortool.h"
#include "loopback_server_fixture.h"
#include "player/jorplay.h"

namespace {

constexpr uint16 REMOVER = (uint16)(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_REMOVER));
constexpr uint16 STEP_YEAR = tool_t::SIMPLE_TOOL | 6;
constexpr uint16 CITY_SIZE = (uint16)(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_CHANGE_CITY_SIZE));

class nwc_tool_clone_test : public loopback_server_test_t {};

TEST_F(nwc_tool_clone_test, rights_come_from_the_arriving_connection) {
    world.init_new_player(3, player_t::HUMAN);
    world.init_new_player(4, player_t::HUMAN);
    struct row_t {
        const char* what;
        uint16 tool_id;
        uint8 player_nr;
        uint16 unlocked;
        uint8 flags;
        bool init;
        bool goes;
        uint8 as_company;
    } rows[] = {
        {"own company", REMOVER, 3, 1u << 3, 0, false, true, 3},
        {"company 3 asking for 4", REMOVER, 4, 1u << 3, 0, false, false, 0},
        {"no checks is cleared for clients", REMOVER, 4, 1u << 3, tool_t::WFL_NO_CHK, false, false, 0},
        {"step year as 0 acts as 1", STEP_YEAR, 0, 1u << 1, 0, true, true, 1},
        {"step year without company 1", STEP_YEAR, 0, 1u << 0, 0, true, false, 0},
        {"city size is public service", CITY_SIZE, 3, (1u << 1) | (1u << 3), 0, false, true, 1},
        {"message without rights goes without company", tool_t::TOOL_ADD_MESSAGE, 4, 0, 0, true, true, 15},
        {"message with rights keeps the company", tool_t::TOOL_ADD_MESSAGE, 4, 1u << 4, 0, true, true, 4},
        {"a tool without company", REMOVER, 15, 0xFFFF, 0, false, false, 0},
        {"a message without company", tool_t::TOOL_ADD_MESSAGE, 15, 0, 0, true, true, 15},
    };
    for (const row_t& row : rows) {
        socket_list_t::get_client(client_slot).player_unlocked = row.unlocked;
        std::unique_ptr<tool_t> tool(create_tool(row.tool_id));
        ASSERT_TRUE(tool) << row.what;
        tool->set_default_param("1,hello");
        nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, row.init);
        request.player_nr = row.player_nr;
        request.flags = row.flags;
        request.last_sync_step = 20;
        std::unique_ptr<network_command_t> got = arrive(request);
        ASSERT_TRUE(got) << row.what;
        std::unique_ptr<nwc_tool_t> copy = distributed(got.get());
        ASSERT_EQ(copy != nullptr, row.goes) << row.what;
        if (!copy) continue;
        EXPECT_EQ(copy->player_nr, row.as_company) << row.what;
        EXPECT_EQ(copy->tool_client_id, client_slot) << row.what;
        EXPECT_EQ(copy->flags & tool_t::WFL_NO_CHK, 0) << row.what;
        EXPECT_TRUE(copy->is_exec()) << row.what;
        EXPECT_EQ(copy->get_sync_step(), world.get_sync_steps() + 1) << row.what;
        EXPECT_EQ(copy->last_sync_step, 20u) << row.what;
        EXPECT_EQ(copy->last_checklist, checklist_t(1, 2, 3, 4))
            << row.what << ": the server's, not the client's";
    }
    // The clients that acted for a company are recorded once.
    ASSERT_EQ(nwc_chg_player_t::company_active_clients[3].get_count(), 1u);
    EXPECT_EQ(nwc_chg_player_t::company_active_clients[1].get_count(), 1u);
}

TEST_F(nwc_tool_clone_test, a_foreign_id_in_the_prefix_gains_nothing) {
    world.init_new_player(4, player_t::HUMAN);
    socket_list_t::get_client(client_slot).player_unlocked = 0;
    // Slot 0 (the server's own) has every company unlocked; the request names it.
    socket_list_t::get_client(0).player_unlocked = 0x7FFF;
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    network_set_client_id(0);
    nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, false);
    request.player_nr = 4;
    request.tool_client_id = 0;
    std::unique_ptr<network_command_t> got = arrive(request);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->get_our_client_id(), 0u);
    EXPECT_FALSE(distributed(got.get()));
}

TEST_F(nwc_tool_clone_test, the_servers_own_unchecked_request_skips_the_rights) {
    world.init_new_player(4, player_t::HUMAN);
    socket_list_t::get_client(0).player_unlocked = 0;
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    for (uint8 flags : {uint8(0), uint8(tool_t::WFL_NO_CHK)}) {
        auto* request = new nwc_tool_t(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, false);
        request->player_nr = 4;
        request->flags = flags;
        std::unique_ptr<network_command_t> mine(request);
        std::unique_ptr<nwc_tool_t> copy = distributed(mine.get());
        EXPECT_EQ(copy != nullptr, flags != 0) << int(flags);
        if (copy) {
            EXPECT_EQ(copy->tool_client_id, 0u);
        }
    }
}

TEST_F(nwc_tool_clone_test, network_safe_requests_are_refused) {
    // Selecting the remover changes nothing anywhere, so a request for it never goes out.
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    ASSERT_TRUE(tool->is_init_network_save());
    socket_list_t::get_client(client_slot).player_unlocked = 0x7FFF;
    world.init_new_player(3, player_t::HUMAN);
    nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, true);
    request.player_nr = 3;
    std::unique_ptr<network_command_t> got = arrive(request);
    ASSERT_TRUE(got);
    EXPECT_FALSE(distributed(got.get()));
}

} // namespace
