// The server's judgement of tool requests: rights come from the connection a request arrived
// on, public-service tools act as company 1, a message without rights goes out without
// company, and a client cannot skip the checks; what is accepted goes out stamped for the
// next step with the server's checklist.
#include "dataobj/environment.h"
#include "dataobj/scenario.h"
#include "jortool.h"
#include "loopback_server_fixture.h"
#include "player/jorplay.h"

namespace {

// Both parts go through int before they are combined, and the cast then cuts the result back to
// the 16 bits of a tool id.
constexpr uint16 REMOVER = (uint16)(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_REMOVER));
constexpr uint16 STEP_YEAR = tool_t::SIMPLE_TOOL | 6;
constexpr uint16 CITY_SIZE = (uint16)(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_CHANGE_CITY_SIZE));

// The raw client plays: a connection that never joined may not act at all.
class nwc_tool_clone_test : public loopback_server_test_t {
protected:
    void SetUp() override {
        loopback_server_test_t::SetUp();
        socket_list_t::change_state(client_slot, socket_info_t::playing);
    }
};

// Each row sets the connection's rights on the server, sends one request over that connection and
// looks at what the server would send out. Companies 3 and 4 exist, so a refusal is not due to a
// missing company.
TEST_F(nwc_tool_clone_test, rights_come_from_the_arriving_connection) {
    world.init_new_player(3, player_t::HUMAN);
    world.init_new_player(4, player_t::HUMAN);
    struct row_t {
        const char* what;
        uint16 tool_id;
        uint8 player_nr;
        // Bit n stands for company n: 1u << 3 is 8 and unlocks company 3 alone. Bit 15 gives
        // nothing, as the row with 0xFFFF shows: company 15 still may not use the remover.
        uint16 unlocked;
        // WFL_NO_CHK would let company 4 through although only 3 is unlocked, so its row expects a
        // refusal.
        uint8 flags;
        // True when the request selects the tool, false when it works with it at a position.
        bool init;
        bool goes;
        // Compared only when the request goes out; refused rows just hold 0. The value 15 means no
        // company.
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
        // The command copies the parameter from the tool when it is built, so this must come
        // before the request.
        tool->set_default_param("1,hello");
        nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, row.init);
        // The request is built without a player, so the company it claims is written in by hand.
        // That lets a row ask for a company its connection has no right to.
        request.player_nr = row.player_nr;
        request.flags = row.flags;
        request.last_sync_step = 20;
        std::unique_ptr<network_command_t> got = arrive(request);
        ASSERT_TRUE(got) << row.what;
        std::unique_ptr<nwc_tool_t> copy = distributed(got.get());
        // Compares both ways: a request that wrongly goes out fails here just like one that is
        // wrongly refused.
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
    // Two rows act as company 1, step year and city size, both from the same connection, yet it is
    // listed once. The city size request asked for company 3 but does not count there.
    EXPECT_EQ(nwc_chg_player_t::company_active_clients[1].get_count(), 1u);
}

TEST_F(nwc_tool_clone_test, a_foreign_id_in_the_prefix_gains_nothing) {
    world.init_new_player(4, player_t::HUMAN);
    socket_list_t::get_client(client_slot).player_unlocked = 0;
    // Slot 0 (the server's own) has every company unlocked; the request names it.
    socket_list_t::get_client(0).player_unlocked = 0x7FFF;
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    // Client and server share this process, so the id set here ends up in the prefix of the
    // request and makes the raw client claim to be the server.
    network_set_client_id(0);
    nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, false);
    request.player_nr = 4;
    request.tool_client_id = 0;
    std::unique_ptr<network_command_t> got = arrive(request);
    ASSERT_TRUE(got);
    // The false id did arrive, so the refusal below is not explained by its getting lost on the
    // way.
    EXPECT_EQ(got->get_our_client_id(), 0u);
    EXPECT_FALSE(distributed(got.get()));
}

// Slot 0 has no company unlocked, so without the flag the request for company 4 is refused, and
// only WFL_NO_CHK gets it out.
TEST_F(nwc_tool_clone_test, the_servers_own_unchecked_request_skips_the_rights) {
    world.init_new_player(4, player_t::HUMAN);
    socket_list_t::get_client(0).player_unlocked = 0;
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    for (uint8 flags : {uint8(0), uint8(tool_t::WFL_NO_CHK)}) {
        auto* request = new nwc_tool_t(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, false);
        request->player_nr = 4;
        request->flags = flags;
        std::unique_ptr<network_command_t> mine(request);
        // The request is handed over directly instead of through arrive(), so no client connection
        // stands behind it and it counts as the server's own.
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
    // 0x7FFF unlocks companies 0 to 14, so missing rights cannot be the reason for the refusal.
    socket_list_t::get_client(client_slot).player_unlocked = 0x7FFF;
    world.init_new_player(3, player_t::HUMAN);
    nwc_tool_t request(nullptr, tool.get(), koord3d(1, 1, 0), 20, 4711, true);
    request.player_nr = 3;
    std::unique_ptr<network_command_t> got = arrive(request);
    ASSERT_TRUE(got);
    EXPECT_FALSE(distributed(got.get()));
}

// Rules only: the server judges by the scenario's lists without asking a script.
class ruled_scenario_t : public scenario_t {
public:
    // The state is set directly because the rules count only while a scenario is running.
    explicit ruled_scenario_t(karte_t* welt) : scenario_t(welt) { what_scenario = SCRIPTED_NETWORK; }
};

TEST_F(nwc_tool_clone_test, scenario_rules_refuse_tools_and_answer_places_with_their_text) {
    world.init_new_player(3, player_t::HUMAN);
    world.init_new_player(4, player_t::HUMAN);
    // Both companies are unlocked, so whatever is refused or replaced below comes from the
    // scenario's rules.
    socket_list_t::get_client(client_slot).player_unlocked = (1u << 3) | (1u << 4);
    auto* scen = new ruled_scenario_t(&world);
    // A server sends rule changes out to take hold at a later step; here they hold at once.
    const auto server = env_t::server;
    env_t::server = 0;
    scen->forbid_tool(4, REMOVER);
    // The rule is entered for 15 and yet hits company 3. The corners belong to the box: 3,2 lies
    // on its edge and is refused, while 1,1 is outside.
    scen->forbid_way_tool_rect(15, REMOVER, invalid_wt, koord(2, 2), koord(3, 3), "Not in the park");
    env_t::server = server;
    world.set_scenario(scen);
    const struct {
        const char* what;
        uint8 player_nr;
        koord3d pos;
        // Also true for a forbidden place, because the answer with the rule's text travels as a
        // command of its own. Only a tool forbidden outright sends nothing.
        bool goes;
        const char* error; // the text the issuer is sent instead of the work
    } rows[] = {
        {"company 3 outside the box", 3, koord3d(1, 1, 0), true, nullptr},
        {"company 3 in the box", 3, koord3d(3, 2, 0), true, "Not in the park"},
        {"company 4 may not use the tool at all", 4, koord3d(1, 1, 0), false, nullptr},
    };
    for (const auto& row : rows) {
        std::unique_ptr<tool_t> tool(create_tool(REMOVER));
        nwc_tool_t request(nullptr, tool.get(), row.pos, 20, 4711, false);
        request.player_nr = row.player_nr;
        request.last_sync_step = 20;
        std::unique_ptr<network_command_t> got = arrive(request);
        ASSERT_TRUE(got) << row.what;
        std::unique_ptr<nwc_tool_t> copy = distributed(got.get());
        ASSERT_EQ(copy != nullptr, row.goes) << row.what;
        if (!copy) continue;
        EXPECT_EQ(copy->tool_client_id, client_slot) << row.what;
        EXPECT_EQ(copy->get_sync_step(), world.get_sync_steps() + 1) << row.what;
        EXPECT_EQ(copy->last_checklist, checklist_t(1, 2, 3, 4)) << row.what;
        // The refusal text takes the place of the work: the tool id is swapped and the text
        // becomes the parameter. Client id, step and checklist are stamped as for accepted work,
        // so the checks above hold for both.
        if (row.error) {
            EXPECT_EQ(copy->tool_id, uint16(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_ERROR_MESSAGE)))
                << row.what;
            EXPECT_STREQ(copy->default_param.c_str(), row.error) << row.what;
        } else {
            EXPECT_EQ(copy->tool_id, REMOVER) << row.what;
        }
    }
    // Without a running scenario the same rules are not looked at.
    scen->stop();
    std::unique_ptr<tool_t> tool(create_tool(REMOVER));
    nwc_tool_t request(nullptr, tool.get(), koord3d(3, 2, 0), 20, 4711, false);
    // Company 4 at 3,2 would break both rules at once, the ban on the tool and the box, yet the
    // remover now goes out unchanged.
    request.player_nr = 4;
    request.last_sync_step = 20;
    std::unique_ptr<network_command_t> got = arrive(request);
    ASSERT_TRUE(got);
    std::unique_ptr<nwc_tool_t> copy = distributed(got.get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->tool_id, REMOVER);
    world.set_scenario(nullptr);
}

} // namespace
