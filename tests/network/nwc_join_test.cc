// The server's side of joining: settling a newcomer's name, one join at a time, the ready
// handshake judged by checklist and the seven newest map counters, and applying the set of
// unlocked companies the server sends.
#include "loopback_server_fixture.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_join.h"
#include "network/nwc_ready.h"
#include "network/nwc_sync.h"
#include "player/jorplay.h"

namespace {

// The joining and ready tests drive a command over the loopback: arrive hands back what the server
// received, execute runs it against the world, and on_client reads what the client gets in return.
// The pending join and the list of map counters are static and outlive a test, so TearDown resets
// both before the base teardown runs.
class nwc_join_test : public loopback_server_test_t {
protected:
    void TearDown() override {
        nwc_join_t::pending_join_client = INVALID_SOCKET;
        nwc_ready_t::clear_map_counters();
        loopback_server_test_t::TearDown();
    }
};

TEST_F(nwc_join_test, names_that_are_taken_become_client_numbers) {
    socket_list_t::get_client(0).nickname = "Host";
    // A second, playing client.
    const uint32 other = socket_list_t::add_client(9999);
    socket_list_t::change_state(other, socket_info_t::playing);
    socket_list_t::get_client(other).nickname = "Bea";
    // The client's own slot already holds this name, so the row "Ann" shows that a client's
    // present name does not count as taken by somebody else.
    socket_list_t::get_client(client_slot).nickname = "Ann";
    // free is the expected result of settle_nickname. A missing name is refused like a taken one,
    // and the comparison minds case: "Admin" is refused while "admin" passes.
    struct row_t {
        const char* name;
        bool free;
    } rows[] = {{nullptr, false}, {"Admin", false}, {"Host", false}, {"Bea", false},
                {"Ann", true},    {"admin", true},  {"Cid", true}};
    for (const row_t& row : rows) {
        plainstring nick(row.name);
        EXPECT_EQ(nwc_nick_t::settle_nickname(client_slot, nick), row.free)
            << (row.name ? row.name : "absent");
        if (!row.free) {
            // The substitute is built from the slot number, so a client in slot 2 becomes
            // "Client#2".
            const std::string expected = "Client#" + std::to_string(client_slot);
            EXPECT_STREQ(nick.c_str(), expected.c_str());
        }
    }
    // 9999 is no real connection, so the slot gives the number up before it turns inactive and no
    // invented handle stays in the shared list.
    socket_list_t::get_client(other).socket = INVALID_SOCKET;
    socket_list_t::change_state(other, socket_info_t::inactive);
}

TEST_F(nwc_join_test, one_join_at_a_time) {
    // "Admin" cannot be had as a nickname, so this join is accepted but answered with the
    // substitute name.
    nwc_join_t ask("Admin");
    std::unique_ptr<network_command_t> got = arrive(ask);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->execute(&world));
    std::unique_ptr<network_command_t> answer = on_client();
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->get_id(), network_command_t::NWC_JOIN);
    auto* join = static_cast<nwc_join_t*>(answer.get());
    EXPECT_EQ(join->answer, 1);
    EXPECT_EQ(join->client_id, client_slot);
    EXPECT_STREQ(join->nickname.c_str(), ("Client#" + std::to_string(client_slot)).c_str());
    // The synchronisation follows the answer on the same connection and has to be read second. It
    // is set for the step after the current one: at step 20 it carries 21.
    std::unique_ptr<network_command_t> sync = on_client();
    ASSERT_TRUE(sync);
    ASSERT_EQ(sync->get_id(), network_command_t::NWC_SYNC);
    EXPECT_EQ(static_cast<nwc_sync_t*>(sync.get())->get_sync_step(), world.get_sync_steps() + 1);
    // The pending join is remembered by socket, not by slot number.
    EXPECT_EQ(nwc_join_t::pending_join_client, socket_list_t::get_client(client_slot).socket);
    // The server runs the synchronisation itself too.
    bool queued = false;
    // Whoever takes a command from the queue owns it. Emptying the queue here also matters further
    // down, where an empty queue proves that the refused join started nothing.
    while (network_command_t* c = network_get_received_command()) {
        queued |= c->get_id() == network_command_t::NWC_SYNC;
        delete c;
    }
    EXPECT_TRUE(queued);

    // While it is pending, a further join is refused and starts nothing.
    nwc_join_t again("Dan");
    got = arrive(again);
    ASSERT_TRUE(got);
    EXPECT_TRUE(got->execute(&world));
    // The client may first get the copy of the synchronisation meant for everybody.
    do {
        // A null answer ends the loop too, and the assertion behind it reports that.
        answer = on_client();
    } while (answer && answer->get_id() == network_command_t::NWC_SYNC);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->get_id(), network_command_t::NWC_JOIN);
    EXPECT_EQ(static_cast<nwc_join_t*>(answer.get())->answer, 0);
    EXPECT_FALSE(network_get_received_command());

    // Closing the pending connection frees the server for the next one.
    socket_list_t::remove_client(socket_list_t::get_client(client_slot).socket);
    EXPECT_EQ(nwc_join_t::pending_join_client, INVALID_SOCKET);
}

TEST_F(nwc_join_test, a_join_from_a_closed_connection_is_dropped) {
    nwc_join_t ask("Eve");
    std::unique_ptr<network_command_t> got = arrive(ask);
    ASSERT_TRUE(got);
    // The connection goes away between arrival and execution; the command still names the socket
    // it came from.
    socket_list_t::remove_client(got->get_sender());
    EXPECT_TRUE(got->execute(&world));
    EXPECT_EQ(nwc_join_t::pending_join_client, INVALID_SOCKET);
    EXPECT_FALSE(network_get_received_command());
}

TEST_F(nwc_join_test, seven_map_counters_are_kept_newest_first) {
    nwc_ready_t::clear_map_counters();
    // Eight counters go into seven places: 1 falls out and 8, 7, 6, 5, 4, 3, 2 remain.
    for (uint32 m = 1; m <= 8; m++) world.set_map_counter(m);
    const vector_tpl<uint32>& kept = nwc_ready_t::get_map_counters();
    ASSERT_EQ(kept.get_count(), 7u);
    EXPECT_EQ(kept[0], 8u);
    EXPECT_EQ(kept[6], 2u);
    EXPECT_FALSE(kept.is_contained(1u));
}

TEST_F(nwc_join_test, ready_is_judged_by_checklist_and_map_counter) {
    nwc_ready_t::clear_map_counters();
    for (uint32 m = 1; m <= 8; m++) world.set_map_counter(m);
    const checklist_t good(1, 2, 3, 4);
    const checklist_t bad(9, 2, 3, 4);
    // The steps in the rows are measured against this 100: step 90 is 10 behind, step 36 is 64
    // behind.
    world.network_game_set_pause(false, 100);
    world.set_checklist_at(90, good);
    // A checklist is stored for step 36 as well, so the last row does disagree with a known one
    // and stays only because of its age.
    world.set_checklist_at(36, good);
    struct row_t {
        const char* what;
        uint32 step;
        uint32 map_counter;
        checklist_t checklist;
        bool stays;
    } rows[] = {
        {"current counter and checklist", 90, 8, good, true},
        {"the seventh newest counter", 90, 2, good, true},
        {"the pushed out eighth counter", 90, 1, good, false},
        {"a counter never used", 90, 4242, good, false},
        {"another checklist", 90, 8, bad, false},
        {"64 steps behind only the counter counts", 36, 8, bad, true},
    };
    for (const row_t& row : rows) {
        // A row that removed the client leaves the next one a fresh connection.
        if (!socket_list_t::get_client(client_slot).is_active()) connect_client();
        nwc_ready_t ready(row.step, row.map_counter, row.checklist);
        std::unique_ptr<network_command_t> got = arrive(ready);
        ASSERT_TRUE(got) << row.what;
        // execute may drop the client, so the socket is noted first and looked up afterwards.
        const SOCKET s = got->get_sender();
        EXPECT_TRUE(got->execute(&world));
        EXPECT_EQ(socket_list_t::has_client(s), row.stays) << row.what;
        if (row.stays) {
            // A client that stays gets its ready back with the same map counter. Reading it in
            // each such row keeps it from being taken for the next row's echo.
            std::unique_ptr<network_command_t> echo = on_client();
            ASSERT_TRUE(echo) << row.what;
            EXPECT_EQ(static_cast<nwc_ready_t*>(echo.get())->map_counter, row.map_counter) << row.what;
        }
    }
}

TEST_F(nwc_join_test, a_client_applies_the_unlocked_set) {
    world.init_new_player(3, player_t::HUMAN);
    world.init_new_player(4, player_t::HUMAN);
    world.get_player(4)->set_locked(true);
    world.get_player(3)->set_unlock_pending(true);
    // Port 0 puts this process in the client's role; the last line of the test gives the server's
    // port back.
    network_server_port = 0;
    nwc_auth_player_t answer;
    // One bit for each company: 1 << 4 is 16, so company 4 is unlocked. Bit 3 is clear, which
    // locks company 3 and also ends its pending unlock.
    answer.player_unlocked = uint16(1u << 4);
    EXPECT_TRUE(answer.execute(&world));
    EXPECT_TRUE(world.get_player(3)->is_locked());
    EXPECT_FALSE(world.get_player(3)->is_unlock_pending());
    EXPECT_FALSE(world.get_player(4)->is_locked());
    network_server_port = (uint16)env_t::server_port;
}

} // namespace
