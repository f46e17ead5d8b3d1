/*
 * Opens client connections with network_open_address and listening sockets with
 * network_init_server, using real sockets on this machine. Both work from the local addresses in
 * env_t::listen, so each test fills that list first, and network_open_address can also shorten it.
 * The results show in the returned socket, the error pointer, the captured log and the socket
 * list.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "network/network_layer_kit.h"
#include "network/network_socket.h"
#include "utils/log_capture.h"

namespace {

class network_address_test : public network_layer_test_t {};

TEST_F(network_address_test, AddressTextsConnectThroughTheLocalAddresses) {
    struct row_t {
        bool v6;
        const char* local;
        const char* format;
    } rows[] = {{false, "127.0.0.1", "127.0.0.1:%d"},
                {false, "0.0.0.0", "localhost:%d"},
                {true, "::1", "[::1]:%d"},
                {true, "::", "[::1]:%d"}};
    for (const row_t& r : rows) {
        // The IPv6 rows need a loopback that supports them; the IPv4 rows run regardless.
        if (r.v6 && !tcp_pair_kit::has_ipv6_loopback()) continue;
        int port = 0;
        const int listener = tcp_pair_kit::listen_loopback(r.v6, port);
        env_t::listen.clear();
        env_t::listen.append(r.local);
        char text[64];
        snprintf(text, sizeof(text), r.format, port);
        // The marker proves that success sets err to null: a call that left it untouched would
        // fail the check below.
        const char* err = "unset";
        const SOCKET s = network_open_address(text, err);
        EXPECT_NE(s, INVALID_SOCKET) << text << " via " << r.local;
        EXPECT_EQ(err, nullptr) << text;
        network_close_socket(s);
        close(listener);
    }
}

TEST_F(network_address_test, FailuresNameTheAddressAndUnresolvableLocalsGo) {
    int port = 0;
    const int listener = tcp_pair_kit::listen_loopback(false, port);
    env_t::listen.clear();
    // Names under .invalid are reserved and never resolve. This one stands first, so a connection
    // shows that the call went on to the next entry.
    env_t::listen.append("local.invalid");
    env_t::listen.append("127.0.0.1");
    std::string text = "127.0.0.1:";
    text += std::to_string(port);
    const char* err = nullptr;
    log_capture_t log(3);
    const SOCKET s = network_open_address(text.c_str(), err);
    EXPECT_NE(s, INVALID_SOCKET);
    network_close_socket(s);
    // The call edits the setting itself: of the two entries only the one that resolved is left.
    ASSERT_EQ(env_t::listen.get_count(), 1u);
    EXPECT_EQ(env_t::listen[0], "127.0.0.1");
    EXPECT_NE(log.text().find("Failed to getaddrinfo for local.invalid"), std::string::npos);
    close(listener);

    env_t::listen.append("0.0.0.0");
    EXPECT_EQ(network_open_address("nohost.invalid:2000", err), INVALID_SOCKET);
    EXPECT_STREQ(err, "Bad address nohost.invalid:2000");
    // The listener is gone: nobody answers.
    EXPECT_EQ(network_open_address(text.c_str(), err), INVALID_SOCKET);
    EXPECT_EQ(std::string(err), "Could not connect to " + text);
}

TEST_F(network_address_test, TheDefaultPairOfListenAddressesSharesOnePort) {
    env_t::listen.clear();
    env_t::listen.append("::");
    env_t::listen.append("0.0.0.0");
    port = tcp_pair_kit::free_port();
    if (!tcp_pair_kit::has_ipv6_loopback()) GTEST_SKIP() << "no IPv6";
    ASSERT_TRUE(network_init_server(port, false));
    EXPECT_EQ(socket_list_t::get_server_sockets(), 2u);
    int v6only = 0;
    socklen_t len = sizeof(v6only);
    getsockopt(socket_list_t::get_client(0).socket, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, &len);
    EXPECT_EQ(v6only, 1);
    EXPECT_STREQ(socket_list_t::get_client(0).nickname.c_str(), env_t::nickname.c_str());
    // Keeps the comparison above from passing on two empty names.
    EXPECT_FALSE(env_t::nickname.empty());
    // A second server on the same port cannot bind: with stop_on_error the start ends the program.
    EXPECT_DEATH(network_init_server(port, true), "Unable to bind socket to IP address");
    EXPECT_DEATH(network_init_server(0, true), "Cannot host on port 0!");
}

} // namespace
