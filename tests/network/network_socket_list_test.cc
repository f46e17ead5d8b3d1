/*
 * Drives the socket list directly, with loopback socket pairs in place of accepted connections,
 * and checks slot states, client counts, the choice of receivers and the bytes on the wire. The
 * fixture puts one end of a pair into the list and leaves the other to the test, which reads there
 * what the list sends. The list is static state shared by the tests, so slot numbers follow from
 * the order of the add calls, and a server socket has to be added first where slot 0 is to be the
 * server's. The serialisation tests receive their packets through a real pair before reading them.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "network/network_layer_kit.h"
#include "network/network_packet.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_step.h"

namespace {

class socket_list_test : public network_layer_test_t {
protected:
    // Pairs are kept until TearDown, so a peer descriptor handed out by client() stays usable for
    // the whole test.
    std::vector<tcp_pair_kit::pair_t*> pairs;
    void TearDown() override {
        network_layer_test_t::TearDown();
        for (auto* p : pairs) delete p;
    }
    // A client slot on a fresh loopback connection; the peer's end in peer.
    uint32 client(uint8 state, int* peer = nullptr) {
        auto* p = new tcp_pair_kit::pair_t();
        pairs.push_back(p);
        // The slot gets a duplicate of b, so closing the slot's descriptor leaves the pair's own
        // one open. The number is 127.0.0.1.
        const uint32 id = socket_list_t::add_client(dup(p->b), 0x7F000001);
        // A slot fresh from add_client is already connected, so that state needs no change.
        if (state != socket_info_t::connected) socket_list_t::change_state(id, state);
        if (peer) *peer = p->a;
        return id;
    }
};

TEST_F(socket_list_test, SlotsComeAndGoAndLeftSlotsAreNeverReused) {
    // The port decides what removal leaves behind: with a port set, a playing client turns into
    // has_left, and with port 0, further down, into inactive.
    network_server_port = 4000;
    int peer = -1;
    const uint32 first = client(socket_info_t::connected, &peer);
    // Adding a socket that is already listed returns its existing slot and does not raise the
    // client count.
    EXPECT_EQ(socket_list_t::add_client(socket_list_t::get_client(first).socket), first);
    EXPECT_EQ(socket_list_t::get_connected_clients(), 1u);
    EXPECT_STREQ(socket_list_t::get_client(first).address.get_str(), "127.0.0.1");
    EXPECT_EQ(socket_list_t::get_client(first).address.get_mask(), 0u);

    socket_list_t::change_state(first, socket_info_t::playing);
    // The two counts are by state, so a client that starts playing moves from one to the other and
    // is never in both.
    EXPECT_EQ(socket_list_t::get_connected_clients(), 0u);
    EXPECT_EQ(socket_list_t::get_playing_clients(), 1u);
    EXPECT_TRUE(socket_list_t::remove_client(socket_list_t::get_client(first).socket));
    EXPECT_EQ(socket_list_t::get_client(first).state, socket_info_t::has_left);
    EXPECT_EQ(socket_list_t::get_playing_clients(), 0u);
    EXPECT_FALSE(socket_list_t::remove_client(12345));
    // An unknown socket yields the slot count, one past the last valid id, so callers must compare
    // the result with get_count() before using it.
    EXPECT_EQ(socket_list_t::get_client_id(12345), socket_list_t::get_count());

    const uint32 second = client(socket_info_t::playing);
    EXPECT_NE(second, first);
    // A reset keeps the left slot; off the server a removed player just goes.
    socket_list_t::reset();
    EXPECT_EQ(socket_list_t::get_client(first).state, socket_info_t::has_left);
    network_server_port = 0;
    const uint32 third = client(socket_info_t::playing);
    EXPECT_TRUE(socket_list_t::remove_client(socket_list_t::get_client(third).socket));
    EXPECT_EQ(socket_list_t::get_client(third).state, socket_info_t::inactive);
    EXPECT_DEATH(socket_list_t::get_client(socket_list_t::get_count()), "client_id < list.get_count\\(\\)");
}

// Company 15 puts no company condition on the receivers, while another number demands that the
// client has it unlocked. For {true, 3} just p3 qualifies, as po plays without company 3; for
// {false, 15} even the connected and the admin client get a copy.
TEST_F(socket_list_test, SendAllPicksClientsByStateAndCompany) {
    struct row_t {
        bool only_playing;
        uint8 company;
        bool connected, playing3, playing_other, admin;
    } rows[] = {{true, 15, true, true, true, false},
                {true, 3, false, true, false, false},
                {false, 15, true, true, true, true},
                {false, 3, false, true, false, false}};
    for (const row_t& r : rows) {
        socket_list_t::reset();
        const uint32 c = client(socket_info_t::connected);
        const uint32 p3 = client(socket_info_t::playing);
        socket_list_t::get_client(p3).unlock_player(3);
        const uint32 po = client(socket_info_t::playing);
        const uint32 ad = client(socket_info_t::connected);
        // Written directly, past change_state, and set back the same way at the end of the row, so
        // the next reset finds the slot in the state add_client gave it.
        socket_list_t::get_client(ad).state = socket_info_t::admin;
        nwc_step_t step(1, 1);
        step.prepare_to_send();
        socket_list_t::send_all(&step, r.only_playing, r.company);
        // Nothing flushes the queues in this test, so a queued packet shows that send_all chose
        // the client.
        const auto queued = [](uint32 id) { return socket_list_t::get_client(id).has_queued_packets(); };
        EXPECT_EQ(queued(c), r.connected) << int(r.company);
        EXPECT_EQ(queued(p3), r.playing3) << int(r.company);
        EXPECT_EQ(queued(po), r.playing_other) << int(r.company);
        EXPECT_EQ(queued(ad), r.admin) << int(r.company);
        socket_list_t::get_client(ad).state = socket_info_t::connected;
    }
}

TEST_F(socket_list_test, UnlockingTellsEachChangedConnection) {
    network_server_port = 4000;
    // Added before the clients so that the server takes slot 0.
    socket_list_t::add_server(socket(AF_INET, SOCK_STREAM, 0));
    int peer = -1;
    const uint32 player = client(socket_info_t::playing, &peer);
    const uint32 joining = client(socket_info_t::connected);

    // The last argument is the client to leave out; get_count() matches no slot, so nobody is
    // excepted. Company 15 has no bit in the unlocked set, and no message results.
    socket_list_t::unlock_player_all(15, true, socket_list_t::get_count());
    EXPECT_EQ(network_get_received_command(), nullptr);

    socket_list_t::unlock_player_all(2, true, socket_list_t::get_count());
    // Company 2 is bit 2, so the set becomes 1 << 2 = 4. The client that is merely connected keeps
    // 0.
    EXPECT_EQ(socket_list_t::get_client(player).player_unlocked, 4);
    EXPECT_EQ(socket_list_t::get_client(joining).player_unlocked, 0);
    // Slot 0 hears it through the server's own queue, a client directly.
    network_command_t* own = network_get_received_command();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->get_id(), network_command_t::NWC_AUTH_PLAYER);
    EXPECT_EQ(((nwc_auth_player_t*)own)->player_nr, 255);
    EXPECT_EQ(((nwc_auth_player_t*)own)->player_unlocked, 4);
    delete own;
    const std::string sent = tcp_pair_kit::read_some(peer);
    // 6 bytes of packet header, 4 of command data, 20 of password hash, 1 for player_nr and 2 for
    // player_unlocked make 33. That puts player_nr at offset 30 and the low byte of the set at 31.
    ASSERT_EQ(sent.size(), 6u + 4 + 20 + 1 + 2);
    EXPECT_EQ((uint8)sent[30], 255);
    EXPECT_EQ((uint8)sent[31], 4);

    // Nothing changes, nothing is sent; the excepted client keeps its set.
    socket_list_t::unlock_player_all(2, true, socket_list_t::get_count());
    EXPECT_EQ(network_get_received_command(), nullptr);
    EXPECT_EQ(tcp_pair_kit::read_some(peer, 50), "");
    socket_list_t::unlock_player_all(2, false, player);
    EXPECT_EQ(socket_list_t::get_client(player).player_unlocked, 4);
    // Slot 0 was not excepted and may have queued a notice for itself; deleting a null pointer
    // does nothing if it has not.
    delete network_get_received_command();
}

TEST_F(socket_list_test, TheClientListHoldsStatesAndPlayingAddresses) {
    network_server_port = 4000;
    socket_list_t::add_server(socket(AF_INET, SOCK_STREAM, 0));
    socket_list_t::add_server(socket(AF_INET6, SOCK_STREAM, 0));
    const uint32 player = client(socket_info_t::playing);
    const uint32 left = client(socket_info_t::playing);
    socket_list_t::remove_client(socket_list_t::get_client(left).socket);
    // The expected bytes below rely on this layout: two servers in slots 0 and 1, the player in 2,
    // the one who left in 3.
    ASSERT_EQ(player, 2u);

    packet_t out;
    socket_list_t::rdwr(&out, nullptr);
    tcp_pair_kit::pair_t wire;
    ASSERT_TRUE(wire.ok());
    out.send(wire.a, true);
    packet_t in(wire.b);
    tcp_pair_kit::wait_until([&] { return in.is_ready() || in.has_failed(); }, [&] { in.recv(); });
    ASSERT_TRUE(in.is_ready());
    // Slots unused since earlier tests follow as inactive ones.
    const uint32 n = socket_list_t::get_count();
    std::vector<uint8> want = {uint8(n), 0, 0, 0, 1, 1, 3, 1, 0, 0, 0x7F, 0, 0, 0, 0, 4};
    want.resize(want.size() + n - 4, 0);
    ASSERT_EQ(in.get_remaining(), want.size());
    std::vector<uint8> got(want.size());
    memory_rw_t peek(got.data(), (uint32)got.size(), true);
    // Copies the unread bytes without consuming them, as the same packet is read again by rdwr
    // below.
    peek.append_tail(in);
    EXPECT_EQ(got, want);

    // Read back into the caller's vector, never into the live list.
    vector_tpl<socket_info_t*> list;
    socket_list_t::rdwr(&in, &list);
    EXPECT_FALSE(in.has_failed());
    ASSERT_EQ(list.get_count(), n);
    EXPECT_EQ(list[2]->state, socket_info_t::playing);
    EXPECT_STREQ(list[2]->address.get_str(), "127.0.0.1");
    EXPECT_EQ(list[3]->state, socket_info_t::has_left);
    // Reading creates the entries on the heap and leaves them to the caller.
    for (uint32 i = 0; i < list.get_count(); i++) delete list[i];
    // A null list stands for the live one, which may be saved but not loaded into; the assertion
    // stops the process.
    EXPECT_DEATH(
        {
            packet_t reader(INVALID_SOCKET);
            socket_list_t::rdwr(&reader, nullptr);
        },
        "p->is_saving\\(\\) \\|\\| list!=&socket_list_t::list");
}

TEST_F(socket_list_test, CountsBeyondThePacketFailItBeforeAnythingIsMade) {
    tcp_pair_kit::pair_t wire;
    ASSERT_TRUE(wire.ok());
    // A count of a million with eight bytes behind it.
    const uint8 bytes[] = {18, 0, 1, 0, 11, 0, 0x40, 0x42, 0x0F, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The count bytes 40 42 0F 00 are 0x000F4240 = 1000000 in little-endian order. The leading 18
    // is the length of the whole packet, so the packet itself arrives complete and the count alone
    // is wrong.
    ASSERT_EQ(send(wire.a, bytes, sizeof(bytes), 0), (ssize_t)sizeof(bytes));
    for (int kind = 0; kind < 2; kind++) {
        packet_t in(wire.b);
        // The first round consumed the bytes sent above, so the second needs its own.
        if (kind == 1) {
            ASSERT_EQ(send(wire.a, bytes, sizeof(bytes), 0), (ssize_t)sizeof(bytes));
        }
        tcp_pair_kit::wait_until([&] { return in.is_ready() || in.has_failed(); }, [&] { in.recv(); });
        ASSERT_TRUE(in.is_ready());
        if (kind == 0) {
            vector_tpl<socket_info_t*> list;
            socket_list_t::rdwr(&in, &list);
            // An empty list shows that the count was checked against the remaining bytes before
            // any entry was created.
            EXPECT_EQ(list.get_count(), 0u);
        } else {
            address_list_t bans;
            bans.rdwr(&in);
            EXPECT_EQ(bans.get_count(), 0u);
        }
        EXPECT_TRUE(in.has_failed()) << kind;
    }
}

} // namespace
