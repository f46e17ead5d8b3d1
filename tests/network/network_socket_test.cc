/*
 * Exercises the network layer on real loopback sockets, from address matching and raw transfers up
 * to accepting, queueing, resetting and shutting down. The fixture tests start a server with
 * serve(), connect plain descriptors as clients and drive the server from the same thread, so
 * nothing is accepted or received unless the test pumps it. Broadcasts go into per-client queues
 * first and reach the sockets when those queues are processed, while the server's own copy is
 * fetched with network_get_received_command(). A fetched command belongs to the test, which
 * deletes it.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>

#include "network/network_layer_kit.h"
#include "network/network_socket.h"
#include "network/nwc_chat.h"
#include "network/nwc_nick.h"
#include "network/nwc_step.h"
#include "utils/log_capture.h"

namespace {

// The number of parts in the text sets the mask: "192.168" has two, giving 0xFFFF0000 and zeros
// for the rest. A part keeps its low 8 bits, so 300 becomes 300 - 256 = 44. The empty text has
// mask 0 and matches every IPv4 address, hence no outside example.
TEST(net_address, TextsAndRanges) {
    struct row_t {
        const char* text;
        const char* str;
        uint32 mask;
        const char* inside;
        const char* outside;
    } rows[] = {
        {"192.168", "192.168.0.0", 0xFFFF0000u, "192.168.200.7", "192.169.0.1"},
        {"10.1.2.3", "10.1.2.3", 0xFFFFFFFFu, "10.1.2.3", "10.1.2.4"},
        {"300.1", "44.1.0.0", 0xFFFF0000u, "44.1.9.9", "45.1.0.0"},
        {"", "0.0.0.0", 0, "1.2.3.4", nullptr},
    };
    for (const row_t& r : rows) {
        const net_address_t a(r.text);
        EXPECT_STREQ(a.get_str(), r.str) << r.text;
        EXPECT_EQ(a.get_mask(), r.mask) << r.text;
        EXPECT_TRUE(a.matches(net_address_t(r.inside))) << r.text;
        if (r.outside) {
            EXPECT_FALSE(a.matches(net_address_t(r.outside))) << r.text;
        }
    }
}

// An IPv6 socket reports an IPv4 peer as ::ffff:a.b.c.d. Turning that back into plain IPv4 is what
// lets a range such as "10.1" match the peer whichever socket it came in on.
TEST(net_address, MappedPeersAreIPv4AndNativeOnesKeepTheirAddress) {
    sockaddr_in6 mapped{};
    mapped.sin6_family = AF_INET6;
    inet_pton(AF_INET6, "::ffff:10.1.2.3", &mapped.sin6_addr);
    const net_address_t m = net_address_t::from_sockaddr((sockaddr*)&mapped);
    EXPECT_FALSE(m.is_ipv6());
    EXPECT_STREQ(m.get_str(), "10.1.2.3");
    EXPECT_TRUE(net_address_t("10.1").matches(m));

    // The copy keeps the address family; just the address bytes are replaced.
    sockaddr_in6 native = mapped;
    inet_pton(AF_INET6, "2001:db8::5", &native.sin6_addr);
    const net_address_t n = net_address_t::from_sockaddr((sockaddr*)&native);
    EXPECT_TRUE(n.is_ipv6());
    EXPECT_STREQ(n.get_str(), "2001:db8::5");
    // No IPv4 range holds it; its own entry refuses it, another IPv6 address does not match.
    EXPECT_FALSE(net_address_t("").matches(n));
    EXPECT_TRUE(n.matches(n));
    inet_pton(AF_INET6, "2001:db8::6", &native.sin6_addr);
    EXPECT_FALSE(n.matches(net_address_t::from_sockaddr((sockaddr*)&native)));
}

TEST(network_raw, SendAndReceiveEdges) {
    tcp_pair_kit::pair_t pair;
    ASSERT_TRUE(pair.ok());
    char buf[100];
    // Starts at a value no call here returns, so the 0 checked below must have been written by the
    // receive.
    uint16 got = 99;
    // Nothing within the limit: true with nothing.
    EXPECT_TRUE(network_receive_data(pair.b, buf, sizeof(buf), got, 10));
    EXPECT_EQ(got, 0);
    // A request for zero bytes is complete at once and is no failure.
    EXPECT_TRUE(network_receive_data(pair.b, buf, 0, got, 10));

    // A full socket with no time limit: true with what went.
    const int small = 4096;
    // A small send buffer makes the socket fill up after few writes.
    setsockopt(pair.a, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    // Below 65536, so that a full write still fits the uint16 count.
    static char big[60000];
    uint16 sent = 0;
    bool ok = true;
    uint32 total = 0;
    // The bound of 200 rounds, 12000000 bytes at most, keeps the test finite if the socket never
    // fills.
    for (int i = 0; i < 200 && ok; i++) {
        ok = network_send_data(pair.a, big, sizeof(big), sent, 0);
        total += sent;
        // A short count is the sign that the socket took no more; with limit 0 the call returns
        // true all the same.
        if (sent < sizeof(big)) break;
    }
    EXPECT_TRUE(ok);
    EXPECT_LT(sent, sizeof(big));
    // With a limit, a peer that does not read makes the send fail.
    EXPECT_FALSE(network_send_data(pair.a, big, sizeof(big), sent, 20));

    // Closed peers: receive is false, a write fails without ending the process.
    close(pair.a);
    // The number is free after close and may be given to the next socket opened, so it must not be
    // kept as if it were still this one.
    pair.a = -1;
    tcp_pair_kit::pair_t other;
    ASSERT_TRUE(other.ok());
    close(other.b);
    other.b = -1;
    uint16 n = 0;
    // The first write to a closed peer can still succeed, since the kernel learns of the close
    // from the peer's reply. The loop goes on writing, with short pauses, until an error is
    // reported.
    for (int i = 0; i < 50 && network_send_data(other.a, big, 1000, n, 50); i++) poll(nullptr, 0, 2);
    EXPECT_FALSE(network_send_data(other.a, big, 1000, n, 50));
    char c;
    // Bytes sent before the close are still delivered, so they have to be drained before the end
    // of the stream shows up as false.
    while (network_receive_data(pair.b, buf, sizeof(buf), got, 10) && got > 0) {}
    EXPECT_FALSE(network_receive_data(pair.b, &c, 1, got, 100));
    (void)total;
}

class network_socket_test : public network_layer_test_t {};

TEST_F(network_socket_test, ServerAcceptsOnEveryLoopbackInListOrder) {
    log_capture_t log(3);
    const uint32 servers = serve();
    // One listening socket per address family, so the number depends on whether the machine has
    // IPv6.
    ASSERT_EQ(servers, v6 ? 2u : 1u);
    EXPECT_EQ(network_server_port, port);
    int fd4 = -1, fd6 = -1;
    const uint32 id4 = connect_client(fd4);
    ASSERT_LT(id4, socket_list_t::get_count());
    // The server sockets fill the first slots, 0 to servers - 1, so the first client's id equals
    // their number, for example 2 with both families.
    EXPECT_EQ(id4, servers);
    EXPECT_STREQ(socket_list_t::get_client(id4).address.get_str(), "127.0.0.1");
    int nodelay = 0;
    socklen_t len = sizeof(nodelay);
    // Without TCP_NODELAY the kernel may hold back small packets to merge them, which would delay
    // short commands.
    getsockopt(socket_list_t::get_client(id4).socket, IPPROTO_TCP, TCP_NODELAY, &nodelay, &len);
    EXPECT_EQ(nodelay, 1);
    EXPECT_NE(log.text().find("Accepted connection from: 127.0.0.1."), std::string::npos);
    if (v6) {
        const uint32 id6 = connect_client(fd6, true);
        ASSERT_LT(id6, socket_list_t::get_count());
        EXPECT_TRUE(socket_list_t::get_client(id6).address.is_ipv6());
        EXPECT_NE(log.text().find("Accepted connection from: ::1."), std::string::npos);
        close(fd6);
    }
    close(fd4);
}

TEST_F(network_socket_test, BannedPeersAreClosedWithoutAWord) {
    struct row_t {
        const char* ban;
        bool refused;
    } rows[] = {{"127", true}, {"127.0.0.1", true}, {"127.0.0.2", false}, {"10.1.2.3", false}};
    serve();
    for (const row_t& r : rows) {
        // The blacklist is global, so each row starts from an empty one and holds just its own
        // ban.
        network_get_blacklist().clear();
        network_get_blacklist().append(net_address_t(r.ban));
        log_capture_t log(3);
        const int fd = tcp_pair_kit::connect_loopback(false, port);
        const auto accepted = [&] { return log.text().find("Accepted connection") != std::string::npos; };
        // Readable with a receive of 0 bytes means an orderly close. Had the server sent even one
        // byte first, recv would return 1 and the row would not count as closed.
        const auto closed = [&] {
            pollfd p{fd, POLLIN, 0};
            char c;
            return poll(&p, 1, 0) > 0 && recv(fd, &c, 1, MSG_DONTWAIT) == 0;
        };
        pump([&] { return accepted() || closed(); });
        EXPECT_EQ(accepted(), !r.refused) << r.ban;
        if (r.refused) {
            // The refused rows stand first in the table, so no client accepted by an earlier row
            // can be in this count.
            EXPECT_EQ(socket_list_t::get_connected_clients(), 0u) << r.ban;
        }
        close(fd);
    }
}

TEST_F(network_socket_test, CommandsSentByteByByteArriveOnceComplete) {
    serve();
    int fd = -1;
    const uint32 id = connect_client(fd);
    ASSERT_LT(id, socket_list_t::get_count());
    // The command's bytes, sent again one at a time from the client.
    tcp_pair_kit::pair_t wire;
    // Sending over a separate pair yields the exact bytes of the command without touching the
    // server.
    nwc_nick_t nick("Hedda");
    ASSERT_TRUE(nick.send(wire.a));
    const std::string bytes = tcp_pair_kit::read_some(wire.b);
    log_capture_t log(3);
    std::vector<network_command_t*> got;
    // Two passes of the activity loop per byte; after the last one, until the command is there.
    const auto passes = [&](int n) {
        for (int k = 0; k < n; k++) {
            // The first command comes from the activity check itself, and further ones that
            // arrived in the same pass from the received queue; both have to be collected.
            for (network_command_t* c = network_check_activity(nullptr, 5); c;
                 c = network_get_received_command())
                got.push_back(c);
            network_process_send_queues(0);
        }
    };
    for (char c : bytes) {
        ASSERT_EQ(send(fd, &c, 1, 0), 1);
        passes(2);
    }
    // Bounded at 600 passes, so a command that never completes ends in the assertion below and not
    // in an endless loop.
    for (int k = 0; k < 600 && got.empty(); k++) passes(1);
    // Exactly one: no partial header or payload may be taken for a command, and the complete one
    // may not be delivered twice.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_STREQ(got[0]->get_name(), "nwc_nick_t");
    EXPECT_STREQ(((nwc_nick_t*)got[0])->nickname.c_str(), "Hedda");
    // The sender is the server's end of the connection, not fd, which is the client's end.
    EXPECT_EQ(got[0]->get_sender(), socket_list_t::get_client(id).socket);
    EXPECT_NE(log.text().find("received cmd id=2 nwc_nick_t from socket"), std::string::npos);
    delete got[0];
    close(fd);
}

TEST_F(network_socket_test, SendAllQueuesOneCopyPerClientAndTheServerKeepsTheCommand) {
    serve();
    int a = -1, b = -1;
    // One client let join and still connected, one playing.
    socket_list_t::get_client(connect_client(a)).joined = true;
    const uint32 ib = connect_client(b);
    socket_list_t::change_state(ib, socket_info_t::playing);
    // Ownership of the command passes to the call. The server's own part comes back from the
    // received queue and is deleted below.
    network_send_all(new nwc_step_t(1000, 7), false, 15);
    network_command_t* own = network_get_received_command();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->get_sender(), socket_list_t::get_client(0).socket);
    delete own;
    network_process_send_queues(50);
    // The explicit length of 18 is needed because the bytes contain zeros, which would otherwise
    // end the string. 12 00 is that length, E8 03 00 00 is 1000 and 07 00 00 00 is 7, both
    // little-endian.
    const std::string step("\x12\x00\x01\x00\x10\x00\x00\x00\x00\x00\xE8\x03\x00\x00\x07\x00\x00\x00", 18);
    EXPECT_EQ(tcp_pair_kit::read_some(a), step);
    EXPECT_EQ(tcp_pair_kit::read_some(b), step);
    // exclude_us: the copies only.
    network_send_all(new nwc_step_t(1001, 7), true, 15);
    EXPECT_EQ(network_get_received_command(), nullptr);
    close(a);
    close(b);
}

TEST_F(network_socket_test, APeerThatStopsReadingFillsOnlyItsOwnQueue) {
    serve();
    int slow = -1, fast = -1;
    const uint32 is = connect_client(slow);
    socket_list_t::change_state(is, socket_info_t::playing);
    socket_list_t::change_state(connect_client(fast), socket_info_t::playing);
    const int small = 4096;
    // Shrinks the server's send buffer for the slow client, so that its data soon has to stay in
    // the queue.
    setsockopt(socket_list_t::get_client(is).socket, SOL_SOCKET, SO_SNDBUF, &small, sizeof(small));
    const std::string line(8000, 'x');
    std::string received;
    for (int i = 0; i < 40; i++) {
        network_send_all(new nwc_chat_t(line.c_str(), 1, "Ola"), true, 15);
        network_process_send_queues(5);
        // Just the fast client is read. The 40 lines of 8000 characters come to 320000 bytes of
        // text, and the slow connection is left to fill up.
        received += tcp_pair_kit::read_some(fast, 5);
    }
    pump([&] {
        received += tcp_pair_kit::read_some(fast, 5);
        return received.size() >= 40u * 8000u;
    });
    // At least, not exactly, since headers and the other fields come on top of the text.
    EXPECT_GE(received.size(), 40u * 8000u);
    EXPECT_TRUE(socket_list_t::get_client(is).has_queued_packets());
    close(slow);
    close(fast);
}

TEST_F(network_socket_test, ADirectSendGoesBehindWhatIsQueued) {
    serve();
    int fd = -1;
    const uint32 id = connect_client(fd);
    socket_list_t::change_state(id, socket_info_t::playing);
    network_send_all(new nwc_step_t(5, 1), true, 15);
    network_send_all(new nwc_step_t(6, 1), true, 15);
    nwc_step_t direct(7, 1);
    // The two steps before are still queued and no call here processes the queues. The direct send
    // must therefore write them out first, or step 7 would arrive ahead of 5 and 6.
    ASSERT_TRUE(direct.send(socket_list_t::get_client(id).socket));
    const std::string got = tcp_pair_kit::read_some(fd);
    ASSERT_EQ(got.size(), 3u * 18u);
    // Offset 10 is the low byte of the step's first number, after 6 bytes of header and 4 of
    // command data, so the three packets show 5, 6 and 7.
    for (int i = 0; i < 3; i++) EXPECT_EQ((uint8)got[18 * i + 10], 5 + i);
    // A second send does not write the payload again.
    EXPECT_TRUE(direct.is_ready());
    close(fd);
}

TEST_F(network_socket_test, HighDescriptorsAreServed) {
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    // Above FD_SETSIZE a descriptor does not fit into the fd_set that select() uses, so this
    // passes only with a way of waiting that has no such limit.
    const int high = FD_SETSIZE + 100;
    // The limit is one more than the highest usable descriptor number, so it has to be greater
    // than high for dup2 to succeed.
    if (lim.rlim_cur <= (rlim_t)high) GTEST_SKIP() << "descriptor limit too low";
    serve();
    tcp_pair_kit::pair_t pair;
    ASSERT_TRUE(pair.ok());
    ASSERT_EQ(dup2(pair.b, high), high);
    const uint32 id = socket_list_t::add_client(high);
    nwc_step_t step(9, 1);
    ASSERT_TRUE(step.send(pair.a));
    std::vector<network_command_t*> got = pump([&] { return false; });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->get_id(), network_command_t::NWC_STEP);
    EXPECT_EQ(got[0]->get_sender(), high);
    delete got[0];
    EXPECT_TRUE(socket_list_t::remove_client(high));
    // The slot outlives the connection, but its descriptor is invalidated so that a later socket
    // with the same number is not mistaken for it.
    EXPECT_EQ(socket_list_t::get_client(id).socket, INVALID_SOCKET);
}

TEST_F(network_socket_test, ResetAndShutdown) {
    serve();
    int fd = -1;
    connect_client(fd);
    // Left pending on purpose: the null after the reset shows that waiting commands are thrown
    // away.
    network_send_server(new nwc_step_t(1, 1));
    network_reset_server();
    EXPECT_EQ(network_get_received_command(), nullptr);
    EXPECT_EQ(socket_list_t::get_connected_clients(), 0u);
    // A reset drops clients and commands but keeps listening, so the server sockets and the port
    // survive; the shutdown below clears those too.
    EXPECT_GT(socket_list_t::get_server_sockets(), 0u);
    EXPECT_NE(network_server_port, 0);
    // Set by hand, so that the false checked below can be the work of the shutdown alone.
    env_t::networkmode = true;
    network_core_shutdown();
    EXPECT_EQ(network_server_port, 0);
    EXPECT_FALSE(env_t::networkmode);
    EXPECT_EQ(socket_list_t::get_server_sockets(), 0u);
    close(fd);
}

} // namespace
