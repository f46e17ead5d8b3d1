/*
 * Sends network commands through real loopback connections and checks what the factory
 * read_from_packet builds from the bytes, then what execute does with a command. The fixture gives
 * the world map counter 7 and this process client id 3, and the tests measure their commands
 * against these two values. Server behaviour is switched on inside a test, through
 * network_server_port for reading and become_server for executing. Log captures tell apart
 * refusals that return the same result.
 */
#include "network/network_cmd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/jorwin.h"
#include "jortool.h"
#include "network/memory_rw.h"
#include "network/network_layer_kit.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_chat.h"
#include "network/nwc_check.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_game.h"
#include "network/nwc_gameinfo.h"
#include "network/nwc_join.h"
#include "network/nwc_pakset_info.h"
#include "network/nwc_ready.h"
#include "network/nwc_scenario.h"
#include "network/nwc_scenario_rules.h"
#include "network/nwc_service.h"
#include "network/nwc_step.h"
#include "network/nwc_sync.h"
#include "network/nwc_tool.h"
#include "utils/log_capture.h"
#include "world_fixture.h"

namespace {

// Sends the command over a loopback connection and hands the packet to the factory.
network_command_t* round_trip(network_command_t* nwc) {
    // The result belongs to the caller and is null when the factory refuses the packet.
    return network_command_t::read_from_packet(network_layer_test_t::over_wire(nwc));
}

// Raw packet bytes received on a loopback connection, ready for the factory.
packet_t* packet_of(const std::vector<uint8>& bytes) {
    // The connection lasts only as long as this function, so the packet has to be read to its end
    // before it is returned. It is allocated with new and goes to read_from_packet, which takes it
    // over.
    tcp_pair_kit::pair_t wire;
    send(wire.a, bytes.data(), bytes.size(), 0);
    packet_t* p = new packet_t(wire.b);
    // A packet that fails ends the wait too; otherwise malformed bytes would hold the test until
    // the time limit.
    tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); });
    return p;
}

class network_cmd_test : public world_test_t {
protected:
    void SetUp() override {
        world_test_t::SetUp();
        make_map(4, 4);
        world.set_map_counter(7);
        // An id other than zero lets the round trip show that the sender's id really travels; zero
        // could pass as a mere default.
        network_set_client_id(3);
    }
    void TearDown() override {
        // The client id is global to the process, so it goes back to zero for the tests that
        // follow.
        network_set_client_id(0);
        network_core_shutdown();
        destroy_all_win(true);
        world_test_t::TearDown();
    }
};

TEST_F(network_cmd_test, EveryClassTravelsWithItsPayload) {
    // One row per command class: make builds it with telling values, size is the expected packet
    // length in bytes, and check looks at the received copy. A new payload field changes the size
    // and must be entered here.
    struct row_t {
        std::function<network_command_t*()> make;
        const char* name;
        uint32 size;
        std::function<void(network_command_t*)> check;
    };
    // Sizes start from a 10-byte header: length, version and command id with two bytes each, then
    // four for the client id. A string takes two bytes for its length plus its characters, so
    // nwc_nick_t with Ada needs 10 + 2 + 3 = 15.
    const std::vector<row_t> rows = {
        {[] {
             auto* c = new nwc_gameinfo_t();
             c->len = 99;
             return c;
         },
         "nwc_gameinfo_t", 14, [](network_command_t* c) { EXPECT_EQ(((nwc_gameinfo_t*)c)->len, 99u); }},
        {[] { return new nwc_nick_t("Ada"); }, "nwc_nick_t", 15,
         [](network_command_t* c) { EXPECT_STREQ(((nwc_nick_t*)c)->nickname.c_str(), "Ada"); }},
        {[] { return new nwc_chat_t("hi", 4, "Ada", "Bo"); }, "nwc_chat_t", 10 + 4 + 1 + 5 + 4,
         [](network_command_t* c) {
             auto* m = (nwc_chat_t*)c;
             EXPECT_STREQ(m->message.c_str(), "hi");
             EXPECT_EQ(m->player_nr, 4);
             EXPECT_STREQ(m->clientname.c_str(), "Ada");
             EXPECT_STREQ(m->destination.c_str(), "Bo");
         }},
        {[] {
             auto* c = new nwc_join_t("Ada");
             c->client_id = 5;
             c->answer = 1;
             return c;
         },
         "nwc_join_t", 20,
         [](network_command_t* c) {
             EXPECT_EQ(((nwc_join_t*)c)->client_id, 5u);
             EXPECT_EQ(((nwc_join_t*)c)->answer, 1);
         }},
        {[] { return new nwc_sync_t(10, 7, 2, 8); }, "nwc_sync_t", 26,
         [](network_command_t* c) { EXPECT_EQ(((nwc_sync_t*)c)->new_map_counter, 8u); }},
        {[] { return new nwc_game_t(1234); }, "nwc_game_t", 14,
         [](network_command_t* c) { EXPECT_EQ(((nwc_game_t*)c)->len, 1234u); }},
        {[] { return new nwc_ready_t(10, 7, checklist_t(1, 2, 3, 4)); }, "nwc_ready_t", 28,
         [](network_command_t* c) { EXPECT_EQ(((nwc_ready_t*)c)->checklist, checklist_t(1, 2, 3, 4)); }},
        {[] { return new nwc_check_t(10, 7, checklist_t(5, 6, 7, 8), 9); }, "nwc_check_t", 32,
         [](network_command_t* c) { EXPECT_EQ(((nwc_check_t*)c)->server_sync_step, 9u); }},
        {[] {
             auto* c = new nwc_pakset_info_t(nwc_pakset_info_t::SV_DATA);
             c->name = "GDSbus";
             return c;
         },
         "nwc_pakset_info_t", 10 + 1 + 8 + 1,
         [](network_command_t* c) { EXPECT_STREQ(((nwc_pakset_info_t*)c)->name.c_str(), "GDSbus"); }},
        {[] {
             auto* c = new nwc_service_t();
             c->flag = nwc_service_t::SRVC_ADMIN_MSG;
             c->text = "x";
             return c;
         },
         "nwc_service_t", 18 + 3,
         [](network_command_t* c) { EXPECT_STREQ(((nwc_service_t*)c)->text.c_str(), "x"); }},
        {[] {
             auto* c = new nwc_auth_player_t();
             c->player_nr = 2;
             // The value has bits 2 and 14 set, so a transfer that kept only the low byte would
             // arrive as 4 and fail.
             c->player_unlocked = 0x4004;
             return c;
         },
         "nwc_auth_player_t", 33,
         [](network_command_t* c) { EXPECT_EQ(((nwc_auth_player_t*)c)->player_unlocked, 0x4004); }},
        {[] { return new nwc_chg_player_t(10, 7, 1, 4, 1, true); }, "nwc_chg_player_t", 24,
         [](network_command_t* c) { EXPECT_TRUE(((nwc_chg_player_t*)c)->scripted_call); }},
        {[] {
             auto* c = new nwc_scenario_t();
             c->won = 3;
             c->function = "f";
             return c;
         },
         "nwc_scenario_t", 10 + 6 + 3 + 2,
         [](network_command_t* c) { EXPECT_EQ(((nwc_scenario_t*)c)->won, 3); }},
        {[] {
             auto* c = new nwc_scenario_rules_t();
             c->rule.se = koord(9, 8);
             c->forbid = true;
             return c;
         },
         "nwc_scenario_rules_t", 19 + 16 + 2 + 1,
         [](network_command_t* c) {
             EXPECT_EQ(((nwc_scenario_rules_t*)c)->rule.se, koord(9, 8));
             EXPECT_TRUE(((nwc_scenario_rules_t*)c)->forbid);
         }},
        {[] { return new nwc_step_t(1000, 7); }, "nwc_step_t", 18, [](network_command_t*) {}},
    };
    for (const row_t& r : rows) {
        std::unique_ptr<network_command_t> sent(r.make());
        // Writes the payload without sending it, so the packet's current index is the full length
        // that the row expects.
        sent->prepare_to_send();
        EXPECT_EQ(sent->get_packet()->get_current_index(), r.size) << r.name;
        std::unique_ptr<network_command_t> got(round_trip(sent.get()));
        ASSERT_TRUE(got) << r.name;
        EXPECT_STREQ(got->get_name(), r.name);
        // The id is what the factory chooses the class by; the name check before it shows that the
        // right class was built.
        EXPECT_EQ(got->get_id(), sent->get_id()) << r.name;
        EXPECT_EQ(got->get_our_client_id(), 3u) << r.name;
        r.check(got.get());
    }
}

TEST_F(network_cmd_test, ToolCommandsCarryTheirStateToTheEnd) {
    // A tool whose custom data has an adjustable length: rdwr_custom_data hands over the first n
    // bytes of the buffer. The buffer has 300 bytes, so n = 257 still reads inside it.
    struct state_tool_t : tool_t {
        state_tool_t() : tool_t(tool_t::GENERAL_TOOL | 97) {}
        void rdwr_custom_data(memory_rw_t* m) override { m->rdwr(bytes, n); }
        uint8 bytes[300] = {1, 2, 3};
        uint32 n = 3;
    } tool;
    tool.set_default_param("abc");
    // The tool's state is collected into the command, so the received copy can be checked without
    // the tool: its custom data must be exactly the bytes 1, 2, 3.
    nwc_tool_t sent(nullptr, &tool, koord3d(1, 2, 3), 0, 7, true);
    std::unique_ptr<network_command_t> got(round_trip(&sent));
    ASSERT_TRUE(got);
    auto* t = (nwc_tool_t*)got.get();
    EXPECT_EQ(t->pos, koord3d(1, 2, 3));
    EXPECT_EQ(t->default_param, "abc");
    EXPECT_EQ(t->custom_data, (std::vector<uint8>{1, 2, 3}));
    EXPECT_EQ(t->tool_client_id, 0u) << "a request names no client: the server sets it";
    // Beyond 256 bytes the packet fails and nothing is sent.
    tool.n = 257;
    // A fresh command is needed, as the first one already carries the three-byte state.
    nwc_tool_t big(nullptr, &tool, koord3d(1, 2, 3), 0, 7, true);
    tcp_pair_kit::pair_t wire;
    EXPECT_FALSE(big.send(wire.a));
    // The short wait gives stray bytes time to arrive; an empty text means that not even a header
    // went out.
    EXPECT_EQ(tcp_pair_kit::read_some(wire.b, 50), "");
}

TEST_F(network_cmd_test, TheFactoryRefusesWhatDoesNotRead) {
    // Each row is a whole packet in little-endian order: byte 0 holds the length and byte 4 the
    // command id. The lengths match the bytes given, so the packets arrive complete and the
    // refusal comes from the factory or the command's own reading. The same chg_player bytes
    // appear twice to show that only the role of the receiver decides.
    struct row_t {
        std::vector<uint8> bytes;
        bool server;
        bool command;
        const char* warning;
    } rows[] = {
        {{6, 0, 1, 0, 0, 0}, false, false, "received unknown packet id 0"},
        {{10, 0, 1, 0, 17, 0, 0, 0, 0, 0}, false, false, "received unknown packet id 17"},
        // A step without its map counter.
        {{14, 0, 1, 0, 16, 0, 0, 0, 0, 0, 1, 0, 0, 0}, false, false, "error while reading cmd from packet"},
        // A chg_player with exec set: refused by a server, taken by a client.
        {{24, 0, 1, 0, 13, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 1, 4, 1, 0, 0},
         true,
         false,
         "error while reading cmd from packet"},
        {{24, 0, 1, 0, 13, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 1, 4, 1, 0, 0}, false, true, nullptr},
        // A check reaching a server.
        {{32, 0, 1, 0, 9, 0, 0, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
         true,
         false,
         "error while reading cmd from packet"},
    };
    for (const row_t& r : rows) {
        // A port other than zero makes the reading code treat this process as a server. It is set
        // anew for each row, since the rows mix both roles.
        network_server_port = r.server ? 4000 : 0;
        log_capture_t log(3);
        std::unique_ptr<network_command_t> got(network_command_t::read_from_packet(packet_of(r.bytes)));
        EXPECT_EQ(got != nullptr, r.command) << r.bytes[4];
        // The row that is accepted has no warning to look for.
        if (r.warning) {
            EXPECT_NE(log.text().find(r.warning), std::string::npos) << r.warning;
            EXPECT_NE(log.text().find("network_command_t::read_from_packet"), std::string::npos);
        }
    }
    // Back to the client role, because the variable is global and would affect later tests.
    network_server_port = 0;
    EXPECT_EQ(network_command_t::read_from_packet(nullptr), nullptr);
}

TEST_F(network_cmd_test, ExecuteQueuesOrDropsByStepAndMap) {
    // Differs from nwc_step_t only in ignoring old events, so the different outcomes for step 49
    // here and at the end of the test come from that override alone.
    struct quiet_t : nwc_step_t {
        quiet_t(uint32 s, uint32 m) : nwc_step_t(s, m) {}
        bool ignore_old_events() const override { return true; }
    };
    env_t::networkmode = true;
    // Sets the world to step 50, the mark against which 49 counts as past and 60 as future.
    world.network_game_set_pause(false, 50);
    ASSERT_EQ(world.get_sync_steps(), 50u);
    // The current step is queued.
    auto* now = new nwc_step_t(50, 7);
    // False means that the queue has kept the command, so it must not be deleted here. True, as in
    // the cases below, leaves it with the caller, which is why those commands can live on the
    // stack.
    EXPECT_FALSE(now->execute(&world));
    EXPECT_EQ(karte_t::get_next_command_step(), 50u);
    // Empties the queue so that the queued step does not reach into the cases that follow.
    karte_t::clear_command_queue();
    // A past step is dropped quietly by a class that ignores old events.
    quiet_t quiet(49, 7);
    EXPECT_TRUE(quiet.execute(&world));
    EXPECT_TRUE(env_t::networkmode);
    // A stale map counter is dropped on the server.
    become_server();
    {
        log_capture_t log(3);
        // Step 60 lies ahead and would be queued; only map counter 6 against the world's 7 gets it
        // dropped.
        nwc_step_t stale(60, 6);
        EXPECT_TRUE(stale.execute(&world));
        EXPECT_NE(log.text().find("from another world (mpc=6)"), std::string::npos);
    }
    // A request is answered with a copy for the next step, whatever step it named.
    world.init_new_player(0, player_t::HUMAN);
    // The request names step 3, long past, yet it is not treated as late: the server puts its own
    // step 50 + 1 = 51 into the copy.
    auto* req = new nwc_chg_player_t(3, 7, karte_t::new_player, 5, player_t::HUMAN, true);
    EXPECT_TRUE(req->execute(&world));
    delete req;
    // The copy comes from the list of received commands and belongs to the caller, which deletes
    // it after the checks.
    network_command_t* copy = network_get_received_command();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(((nwc_chg_player_t*)copy)->is_exec());
    EXPECT_EQ(((nwc_chg_player_t*)copy)->get_sync_step(), 51u);
    delete copy;
    {
        log_capture_t log(3);
        nwc_chg_player_t stale(3, 6, karte_t::new_player, 5, player_t::HUMAN, true);
        EXPECT_TRUE(stale.execute(&world));
        EXPECT_NE(log.text().find("wanted to execute(13) from another world"), std::string::npos);
        // A request from another world must leave no copy behind, or the server would carry it out
        // all the same.
        EXPECT_EQ(network_get_received_command(), nullptr);
    }
    // Any other past step ends network play.
    nwc_step_t late(49, 7);
    EXPECT_TRUE(late.execute(&world));
    EXPECT_FALSE(env_t::networkmode);
}

TEST_F(network_cmd_test, StepExampleBytesAndOneWrite) {
    // Replaces the fixture's id 3, so the four client id bytes in the expected text are zero.
    network_set_client_id(0);
    nwc_step_t step(1000, 7);
    tcp_pair_kit::pair_t wire;
    ASSERT_TRUE(step.send(wire.a));
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. 0x12 is the packet length 18, 0x10 the command id 16, E8 03 the step 1000 (0x03E8) with
    // its low byte first, and 07 the map counter.
    const std::string want("\x12\x00\x01\x00\x10\x00\x00\x00\x00\x00\xE8\x03\x00\x00\x07\x00\x00\x00", 18);
    EXPECT_EQ(tcp_pair_kit::read_some(wire.b), want);
    // Sending again writes no new payload: the changed step never reaches the wire.
    step.set_sync_step(5);
    step.send(wire.a);
    // The packet still counts as ready after the second send, although the read below finds no
    // further bytes.
    EXPECT_TRUE(step.is_ready());
    EXPECT_EQ(tcp_pair_kit::read_some(wire.b, 50), "");
}

} // namespace
