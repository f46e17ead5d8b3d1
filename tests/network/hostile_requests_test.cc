// What a stranger, a client without rights or a careless window can do to a server in this
// process: connections that never joined, gifts of money, world settings from a company, overlong
// nicknames and join floods, each sent on a raw loopback connection; and the command tools that
// windows hand to the world in a network game, which must travel through the server.
#include <memory>
#include <string>

#include "jortool.h"
#include "jortool_simple.h"
#include "loopback_server_fixture.h"
#include "network/nwc_chat.h"
#include "network/nwc_join.h"
#include "network/nwc_nick.h"
#include "network/nwc_step.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {

class hostile_requests_test : public loopback_server_test_t {
protected:
    settings_t saved_settings;

    void SetUp() override {
        loopback_server_test_t::SetUp();
        saved_settings = world.get_settings();
        world.init_new_player(2, player_t::HUMAN);
        world.init_new_player(3, player_t::HUMAN);
        socket_list_t::get_client(client_slot).nickname = "Stranger";
    }
    void TearDown() override {
        world.get_settings() = saved_settings;
        nwc_join_t::pending_join_client = INVALID_SOCKET;
        loopback_server_test_t::TearDown();
    }
    socket_info_t& slot() { return socket_list_t::get_client(client_slot); }
    void play(uint16 unlocked) {
        socket_list_t::change_state(client_slot, socket_info_t::playing);
        slot().player_unlocked = unlocked;
    }
    // A tool request for company nr from the raw client: what the server distributes.
    std::unique_ptr<nwc_tool_t> tool_from_client(uint16 id, const char* param, uint8 nr) {
        std::unique_ptr<tool_t> tool(create_tool(id));
        tool->set_default_param(param);
        nwc_tool_t request(world.get_player(nr), tool.get(), koord3d::invalid, world.get_sync_steps(),
                           world.get_map_counter(), true);
        std::unique_ptr<network_command_t> got = arrive(request);
        if (!got) return nullptr;
        return distributed(got.get());
    }
    // The same request as the server's own.
    std::unique_ptr<nwc_tool_t> tool_from_server(uint16 id, const char* param, uint8 nr) {
        std::unique_ptr<tool_t> tool(create_tool(id));
        tool->set_default_param(param);
        auto* request = new nwc_tool_t(world.get_player(nr), tool.get(), koord3d::invalid,
                                       world.get_sync_steps(), world.get_map_counter(), true);
        request->prepare_to_send();
        std::unique_ptr<nwc_tool_t> copy = distributed(request);
        delete request;
        return copy;
    }
};

// A stranger that connected but never joined: the cause shared by the first rows.
TEST_F(hostile_requests_test, a_connection_that_never_joined_gets_no_traffic_and_may_not_act) {
    // The game's stream passes it by.
    network_send_all(new nwc_step_t(world.get_sync_steps(), world.get_map_counter()), true, 15);
    network_process_send_queues(50);
    EXPECT_EQ(on_client(), nullptr);

    // Its chat is dropped, not shown as ": text" to every player.
    const uint32 messages = world.get_message()->get_count();
    nwc_chat_t chat("buy gold", 15, "anyone", nullptr);
    std::unique_ptr<network_command_t> got = arrive(chat);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->execute(&world));
    EXPECT_EQ(network_get_received_command(), nullptr);
    EXPECT_EQ(world.get_message()->get_count(), messages);

    // Neither a message tool nor a company change nor a new name is taken from it.
    EXPECT_EQ(tool_from_client(tool_t::TOOL_ADD_MESSAGE, "5,hello", 15), nullptr);
    nwc_chg_player_t found(world.get_sync_steps(), world.get_map_counter(), karte_t::new_player, 4,
                           player_t::HUMAN, false);
    got = arrive(found);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->execute(&world));
    EXPECT_EQ(network_get_received_command(), nullptr);
    nwc_nick_t rename("Mallory");
    got = arrive(rename);
    ASSERT_TRUE(got);
    got->execute(&world);
    EXPECT_STREQ(slot().nickname.c_str(), "Stranger");

    // Once its join is accepted it gets the stream, on its way to playing.
    slot().joined = true;
    network_send_all(new nwc_step_t(world.get_sync_steps(), world.get_map_counter()), true, 15);
    network_process_send_queues(50);
    std::unique_ptr<network_command_t> step = on_client();
    ASSERT_TRUE(step);
    EXPECT_EQ(step->get_id(), network_command_t::NWC_STEP);
}

// Clients without the right to change what is not theirs: each row names what a playing client
// with the given companies unlocked asks for, and whether the server passes it on.
TEST_F(hostile_requests_test, money_and_world_settings_change_only_by_their_owners) {
    struct row_t {
        const char* what;
        uint16 unlocked;
        uint16 tool;
        const char* param;
        uint8 company;
        bool passes;
    } rows[] = {
        {"a gift as the open public service", 0x0002, tool_t::TOOL_CHANGE_PLAYER, "$,2,100000", 1, false},
        {"a gift to itself", 0x0006, tool_t::TOOL_CHANGE_PLAYER, " $,2,100000", 2, false},
        {"own colours", 0x0004, tool_t::TOOL_CHANGE_PLAYER, "c,2,16,24", 2, true},
        {"traffic level from company 3", 0x0008, tool_t::SIMPLE_TOOL | 23, "9", 3, false},
        {"industry step from company 3", 0x0008, tool_t::SIMPLE_TOOL | tool_industry_increase_every_t::NUMBER,
         "0", 3, false},
        {"traffic level from the public service", 0x0002, tool_t::SIMPLE_TOOL | 23, "9", 1, true},
        {"activity as the open public service", 0x0002, tool_t::TOOL_CHANGE_PLAYER, "a,3,0", 1, false},
        {"activity of another company", 0x0004, tool_t::TOOL_CHANGE_PLAYER, "a,3,0", 2, false},
        {"activity of another company as the number 19", 0x0004, tool_t::TOOL_CHANGE_PLAYER, "a,19,0", 2,
         false},
        {"its own activity", 0x0008, tool_t::TOOL_CHANGE_PLAYER, " a,3,0", 3, true},
    };
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.what);
        play(row.unlocked);
        std::unique_ptr<nwc_tool_t> copy = tool_from_client(row.tool, row.param, row.company);
        EXPECT_EQ(copy != nullptr, row.passes);
        if (copy) {
            EXPECT_EQ(copy->player_nr, row.company) << "acts for the company it names";
        }
    }
    // A password on the public service makes its unlock a right: it may then switch others.
    player_t* pub = world.get_public_player();
    pub->access_password_hash().hash[0] = 1;
    play(0x0002);
    EXPECT_TRUE(tool_from_client(tool_t::TOOL_CHANGE_PLAYER, "a,3,0", 1));
    pub->access_password_hash() = pwd_hash_t();
    EXPECT_FALSE(tool_from_client(tool_t::TOOL_CHANGE_PLAYER, "a,3,0", 1));
    // The server itself may still give money.
    std::unique_ptr<nwc_tool_t> gift = tool_from_server(tool_t::TOOL_CHANGE_PLAYER, "$,2,100000", 1);
    ASSERT_TRUE(gift);
    const sint64 before = world.get_player(2)->get_finance()->get_account_balance();
    gift->do_command(&world);
    EXPECT_EQ(world.get_player(2)->get_finance()->get_account_balance(), before + 100000);
}

TEST_F(hostile_requests_test, world_setting_tools_act_only_for_the_public_service_in_a_network_game) {
    const sint32 level = world.get_settings().get_traffic_level();
    std::unique_ptr<tool_t> traffic(create_tool(tool_t::SIMPLE_TOOL | 23));
    traffic->set_default_param("9");
    EXPECT_FALSE(traffic->init(world.get_player(3)));
    EXPECT_EQ(world.get_settings().get_traffic_level(), level);
    traffic->init(world.get_public_player());
    EXPECT_EQ(world.get_settings().get_traffic_level(), 9);
    const uint32 every = world.get_settings().get_industry_increase_every();
    std::unique_ptr<tool_t> industry(
        create_tool(tool_t::SIMPLE_TOOL | tool_industry_increase_every_t::NUMBER));
    industry->set_default_param("77");
    industry->init(world.get_player(3));
    EXPECT_EQ(world.get_settings().get_industry_increase_every(), every);
    industry->init(world.get_public_player());
    EXPECT_EQ(world.get_settings().get_industry_increase_every(), 77u);
}

TEST_F(hostile_requests_test, an_overlong_nickname_is_refused_and_the_sender_told_its_name) {
    play(0);
    plainstring fits(std::string(nwc_nick_t::MAX_NICK, 'n').c_str());
    EXPECT_TRUE(nwc_nick_t::settle_nickname(client_slot, fits));
    plainstring huge(std::string(8000, 'n').c_str());
    EXPECT_FALSE(nwc_nick_t::settle_nickname(client_slot, huge));
    EXPECT_STREQ(huge.c_str(), ("Client#" + std::to_string(client_slot)).c_str());

    nwc_nick_t rename(std::string(8000, 'n').c_str());
    std::unique_ptr<network_command_t> got = arrive(rename);
    ASSERT_TRUE(got);
    got->execute(&world);
    EXPECT_STREQ(slot().nickname.c_str(), "Stranger");
    // No greeting of the long name went out; the sender hears the name it keeps.
    EXPECT_EQ(network_get_received_command(), nullptr);
    std::unique_ptr<network_command_t> told = on_client();
    ASSERT_TRUE(told);
    ASSERT_EQ(told->get_id(), network_command_t::NWC_NICK);
    EXPECT_STREQ(static_cast<nwc_nick_t*>(told.get())->nickname.c_str(), "Stranger");
}

TEST_F(hostile_requests_test, joins_from_one_address_come_in_a_small_burst_then_one_an_interval) {
    const uint32 home = 0x7F000001u, other = 0x0A000001u;
    for (uint32 i = 0; i < nwc_join_t::JOIN_BURST; i++) EXPECT_TRUE(nwc_join_t::take_join_slot(home)) << i;
    EXPECT_FALSE(nwc_join_t::take_join_slot(home));
    EXPECT_TRUE(nwc_join_t::take_join_slot(other)) << "another address has its own budget";
    now += nwc_join_t::JOIN_INTERVAL_MS - 1;
    EXPECT_FALSE(nwc_join_t::take_join_slot(home));
    now += 1;
    EXPECT_TRUE(nwc_join_t::take_join_slot(home));
    EXPECT_FALSE(nwc_join_t::take_join_slot(home));

    // A refused join is answered busy and starts no reload anywhere.
    nwc_join_t ask("Probe");
    std::unique_ptr<network_command_t> got = arrive(ask);
    ASSERT_TRUE(got);
    got->execute(&world);
    std::unique_ptr<network_command_t> answer = on_client();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->get_id(), network_command_t::NWC_JOIN);
    EXPECT_EQ(static_cast<nwc_join_t*>(answer.get())->answer, 0);
    EXPECT_EQ(network_get_received_command(), nullptr);
    EXPECT_FALSE(slot().joined);
    EXPECT_EQ(nwc_join_t::pending_join_client, INVALID_SOCKET);
}

// Windows hand command tools to the world; in a network game each must travel to the server
// and run at the same step everywhere, never on the issuing machine alone.
TEST_F(hostile_requests_test, every_command_tool_given_to_the_world_travels_through_the_server) {
    struct row_t {
        uint16 id;
        const char* param;
    } rows[] = {
        {tool_t::SIMPLE_TOOL | int(tool_t::TOOL_CHANGE_CONVOI), "x,1"},
        {tool_t::SIMPLE_TOOL | int(tool_t::TOOL_CHANGE_LINE), "x,1"},
        {tool_t::SIMPLE_TOOL | int(tool_t::TOOL_CHANGE_DEPOT), "x,1,1,1"},
        {tool_t::TOOL_CHANGE_PLAYER, "$,2,100000"},
        {tool_t::SIMPLE_TOOL | 29, "1,1,0,0,5"},
        {tool_t::SIMPLE_TOOL | 30, "g1,1,0"},
        {tool_t::SIMPLE_TOOL | int(tool_t::TOOL_RENAME), "p2,Renamed"},
        {tool_t::TOOL_ADD_MESSAGE, "5,hello"},
        {tool_t::SIMPLE_TOOL | 36, "1,1,0,1,l"},
    };
    player_t* pub = world.get_public_player();
    const sint64 before = world.get_player(2)->get_finance()->get_account_balance();
    const std::string name = world.get_player(2)->get_name();
    for (const row_t& row : rows) {
        SCOPED_TRACE(row.id);
        std::unique_ptr<tool_t> tool(create_tool(row.id));
        ASSERT_TRUE(tool);
        EXPECT_FALSE(tool->is_init_network_save());
        tool->set_default_param(row.param);
        ASSERT_TRUE(world.set_tool(tool.get(), pub));
        std::unique_ptr<network_command_t> sent(network_get_received_command());
        ASSERT_TRUE(sent);
        ASSERT_EQ(sent->get_id(), network_command_t::NWC_TOOL);
        auto* request = static_cast<nwc_tool_t*>(sent.get());
        EXPECT_EQ(request->tool_id, row.id);
        EXPECT_TRUE(request->init);
        EXPECT_EQ(request->default_param, row.param);
        EXPECT_EQ(network_get_received_command(), nullptr);
    }
    // Nothing ran here before the server stamped it.
    EXPECT_EQ(world.get_player(2)->get_finance()->get_account_balance(), before);
    EXPECT_EQ(world.get_player(2)->get_name(), name);
}

} // namespace
