// The administration service on the loopback: a server in this process, raw client
// connections sending service requests, and the jorvadmin tool as its own process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "network/network_file_transfer.h"
#include "network/network_layer_kit.h"
#include "network/nwc_sync.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "world_fixture.h"
#include "network/nwc_chat.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_service.h"
#include "network/socket_info.h"
#include "jorsys_s2.h"
#include "jorvadmin_kit.h"

namespace {

// Requests travel as real packets: a raw socket sends them, network_check_activity turns them into
// commands, and the test executes them and reads the answers from the same socket. Server and raw
// clients share one thread, so the helpers poll the server while they wait. The password setting
// and the record of failed logins belong to the whole process and are put back around each test.
class nwc_service_test : public network_layer_test_t {
protected:
    // Copied when the fixture is constructed, before SetUp or a test can change the setting.
    std::string saved_pw = env_t::server_admin_pw;

    void SetUp() override {
        network_layer_test_t::SetUp();
        // Failures are remembered by address and every raw client comes from the loopback, so
        // guesses of an earlier test could make the logins of this one wait.
        nwc_service_t::forget_failed_logins();
        serve();
    }
    void TearDown() override {
        env_t::server_admin_pw = saved_pw;
        nwc_service_t::forget_failed_logins();
        network_layer_test_t::TearDown();
    }
    // Sends a request from a raw client and lets the server serve what arrives.
    void ask(int fd, uint32 flag, uint32 number = 0, const char* text = nullptr) {
        nwc_service_t req(flag, number);
        if (text) req.text = text;
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(req.send(fd));
        network_command_t* got = nullptr;
        // Polling stops with the first command returned, so got is never overwritten by a second
        // one.
        tcp_pair_kit::wait_until([&] { return got != nullptr; },
                                 [&] { got = network_check_activity(nullptr, 5); });
        ASSERT_NE(got, nullptr);
        // The null world will do for the codes asked through this fixture; those that need a world
        // are tested with the second fixture.
        EXPECT_TRUE(got->execute(nullptr));
        delete got;
    }
    // The next command arriving on a raw socket within ms (owned by the caller), or null.
    static network_command_t* next_on(int fd, int ms = 2000) {
        // A complete packet is handed on to read_from_packet. One that failed or did not arrive in
        // time is deleted here.
        packet_t* p = new packet_t(fd);
        tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); }, ms);
        if (!p->is_ready()) {
            delete p;
            return nullptr;
        }
        return network_command_t::read_from_packet(p);
    }
    // The next service answer on fd, of code flag unless that is SRVC_MAX (the confirmations of
    // other codes are passed over), or null.
    static nwc_service_t* answer_on(int fd, int ms = 2000, uint32 flag = nwc_service_t::SRVC_MAX) {
        // The bound of 20 keeps a stream of other answers from holding the test forever. ms
        // applies to each read, not to the whole search, and a command that is no service answer
        // ends it.
        for (int i = 0; i < 20; i++) {
            network_command_t* nwc = next_on(fd, ms);
            if (!nwc || nwc->get_id() != network_command_t::NWC_SERVICE) {
                delete nwc;
                return nullptr;
            }
            auto* answer = static_cast<nwc_service_t*>(nwc);
            if (flag == nwc_service_t::SRVC_MAX || answer->flag == flag) return answer;
            delete answer;
        }
        return nullptr;
    }
    // Logs in with pw; the answer's number (-1 without answer).
    sint64 login(int fd, const char* pw) {
        ask(fd, nwc_service_t::SRVC_LOGIN_ADMIN, 0, pw);
        nwc_service_t* a = answer_on(fd, 2000, nwc_service_t::SRVC_LOGIN_ADMIN);
        // 0 is a refusal and a success gives the client's slot number. The wider signed type keeps
        // -1, no answer at all, apart from both.
        const sint64 n = a ? (sint64)a->number : -1;
        delete a;
        return n;
    }
    // Whether the server closed fd; what it sent before (its confirmations) is read past.
    static bool closed_by_server(int fd) {
        char buf[512];
        // recv returning 0 is the orderly close being looked for; an error does not count as one.
        // Two seconds of silence mean the connection is still open.
        for (int i = 0; i < 100; i++) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return false;
            const ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
            if (n <= 0) return n == 0;
        }
        return false;
    }
};

TEST_F(nwc_service_test, LoginNeedsTheSetPasswordAndLeavesTheCountersAsTheyWere) {
    int fd = -1;
    const uint32 id = connect_client(fd);
    // Taken with the new client already counted. Turning into an administrator and then leaving
    // must lower the count by one in total: from 1 to 0, for instance.
    const uint32 before = socket_list_t::get_connected_clients();
    // An empty setting refuses every login, the empty password too; a wrong one is refused.
    env_t::server_admin_pw = "";
    EXPECT_EQ(login(fd, ""), 0);
    env_t::server_admin_pw = "s3cret";
    EXPECT_EQ(login(fd, "s3cre"), 0);
    // Requests before a login get no answer.
    ask(fd, nwc_service_t::SRVC_GET_CLIENT_LIST);
    // Nothing is expected, so the whole wait is spent each time; hence the short 100 ms.
    EXPECT_EQ(answer_on(fd, 100), nullptr);
    // At most two refusals come before the right password, one fewer than the three that close a
    // connection.
    EXPECT_EQ(login(fd, "s3cret"), (sint64)id);
    EXPECT_EQ(socket_list_t::get_client(id).state, socket_info_t::admin);

    ask(fd, nwc_service_t::SRVC_GET_CLIENT_LIST);
    nwc_service_t* list = answer_on(fd);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->socket_info, nullptr);
    // The list has an entry for every slot, the server's own included, so the slot number serves
    // as index in the next check.
    EXPECT_EQ(list->socket_info->get_count(), socket_list_t::get_count());
    EXPECT_EQ((*list->socket_info)[id]->state, socket_info_t::admin);
    delete list;

    close(fd);
    // The server learns of the close only by being polled, so the state is checked after pumping
    // and not straight away.
    pump([&] { return socket_list_t::get_client(id).state == socket_info_t::inactive; });
    EXPECT_EQ(socket_list_t::get_connected_clients(), before - 1) << "as before the administrator came";
}

TEST_F(nwc_service_test, ThreeFailedLoginsCloseTheConnection) {
    env_t::server_admin_pw = "pw";
    int fd = -1;
    connect_client(fd);
    EXPECT_EQ(login(fd, "a"), 0);
    EXPECT_EQ(login(fd, "b"), 0);
    // The third guess is still answered with 0, and the close comes behind that answer.
    EXPECT_EQ(login(fd, "c"), 0);
    EXPECT_TRUE(closed_by_server(fd));
    close(fd);
    // A new connection starts counting afresh.
    connect_client(fd);
    // Three guesses before and this one make four from the same address. The right password can
    // work next only because that is still too few to make the address wait.
    EXPECT_EQ(login(fd, "a"), 0);
    EXPECT_GT(login(fd, "pw"), 0);
    close(fd);
}

TEST_F(nwc_service_test, FailedLoginsFromOneAddressMakeItWaitOverNewConnections) {
    env_t::server_admin_pw = "pw";
    // Static, because the lambda given as time source captures nothing and still has to read it.
    static uint32 now = 5000;
    dr_set_time_source([] { return now; });
    // The destructor removes the time source however the test is left, so later tests do not run
    // on a clock that stands still.
    struct restore_t {
        ~restore_t() { dr_set_time_source(nullptr); }
    } restore;
    // A fresh connection for every two guesses, below the count that closes one.
    std::vector<int> guessers;
    int fd = -1;
    // Guesses 0 and 1 use the first connection, 2 and 3 the second, and so on. Two each stays
    // below the three that close one, so only the count for the address can reach its limit.
    for (uint32 i = 0; i < nwc_service_t::FREE_FAILED_LOGINS; i++) {
        if (i % 2 == 0) {
            connect_client(fd);
            guessers.push_back(fd);
        }
        EXPECT_EQ(login(fd, "guess"), 0);
    }
    // Opened while the guessers are still connected, so it does not get a slot one of them has
    // just left.
    connect_client(fd);
    for (int g : guessers) close(g);
    // Now even the right password waits, and the refusals do not make the wait longer.
    EXPECT_EQ(nwc_service_t::login_wait_ms(0x7F000001u), nwc_service_t::LOGIN_DELAY_MS);
    EXPECT_EQ(login(fd, "pw"), 0);
    EXPECT_EQ(nwc_service_t::login_wait_ms(0x7F000001u), nwc_service_t::LOGIN_DELAY_MS);
    // Advancing by exactly the delay ends the wait. The wrong password that follows is judged
    // again and counts as a new failure, which doubles the delay.
    now += nwc_service_t::LOGIN_DELAY_MS;
    EXPECT_EQ(login(fd, "wrong"), 0);
    EXPECT_EQ(nwc_service_t::login_wait_ms(0x7F000001u), 2 * nwc_service_t::LOGIN_DELAY_MS) << "doubles";
    now += 2 * nwc_service_t::LOGIN_DELAY_MS;
    // The third try on this connection. The two before it were refused, one for the wait and one
    // for the password, so a third refusal here could close the connection.
    EXPECT_GT(login(fd, "pw"), 0);
    EXPECT_EQ(nwc_service_t::login_wait_ms(0x7F000001u), 0u) << "a success forgets the failures";
    close(fd);
}

TEST_F(nwc_service_test, BanListByTextAndByClient) {
    env_t::server_admin_pw = "pw";
    int admin = -1, other = -1;
    connect_client(admin);
    const uint32 other_id = connect_client(other);
    ASSERT_GT(login(admin, "pw"), 0);
    // A reference to the live list, so each count below shows the requests served so far.
    address_list_t& bans = network_get_blacklist();
    ask(admin, nwc_service_t::SRVC_BAN_IP, 0, "10.1");
    // Each change is confirmed, so a tool that waits for the answer knows it landed.
    nwc_service_t* done = answer_on(admin);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->flag, (uint32)nwc_service_t::SRVC_BAN_IP);
    EXPECT_EQ(done->number, 1u);
    delete done;
    // "0" is not taken as an address: four ban requests have been sent by the time the list is
    // counted, and it holds three entries.
    ask(admin, nwc_service_t::SRVC_BAN_IP, 0, "0");
    ask(admin, nwc_service_t::SRVC_BAN_IP, 0, "10.1");
    ask(admin, nwc_service_t::SRVC_BAN_IP, 0, "192.0.2.7");
    ASSERT_EQ(bans.get_count(), 3u);
    EXPECT_EQ(bans[0].get_ip(), 0x0A010000u);
    EXPECT_EQ(bans[0].get_mask(), 0xFFFF0000u);
    ask(admin, nwc_service_t::SRVC_UNBAN_IP, 0, "10.1");
    ASSERT_EQ(bans.get_count(), 2u);
    EXPECT_EQ(bans[0].get_ip(), 0x0A010000u) << "only the first of two equal entries goes";
    EXPECT_EQ(bans[1].get_ip(), 0xC0000207u);
    EXPECT_EQ(socket_list_t::get_client(other_id).state, socket_info_t::connected) << "open connections stay";

    ask(admin, nwc_service_t::SRVC_GET_BLACK_LIST);
    // The confirmations of the earlier changes still lie unread on this socket, so the list is
    // picked out by its code.
    nwc_service_t* list = answer_on(admin, 2000, nwc_service_t::SRVC_GET_BLACK_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->address_list, nullptr);
    EXPECT_EQ(list->address_list->get_count(), 2u);
    delete list;

    // Kicking a client that does not play, or one that does not exist, does nothing.
    ask(admin, nwc_service_t::SRVC_KICK_CLIENT, other_id);
    ask(admin, nwc_service_t::SRVC_KICK_CLIENT, 999);
    ask(admin, nwc_service_t::SRVC_KICK_CLIENT, 0);
    EXPECT_EQ(socket_list_t::get_client(other_id).state, socket_info_t::connected);
    // Playing is the state in which a kick applies, so the same request as above now closes the
    // connection.
    socket_list_t::change_state(other_id, socket_info_t::playing);
    ask(admin, nwc_service_t::SRVC_KICK_CLIENT, other_id);
    EXPECT_TRUE(closed_by_server(other));
    close(other);

    // A ban closes every connection of that address (the administrator's own here) and bans
    // it with the full mask.
    const uint32 third_id = connect_client(other);
    ask(admin, nwc_service_t::SRVC_BAN_CLIENT, third_id);
    EXPECT_TRUE(closed_by_server(other));
    EXPECT_TRUE(closed_by_server(admin));
    ASSERT_EQ(bans.get_count(), 3u);
    // The ban is appended behind the two entries left from above, so it is found at index 2.
    EXPECT_EQ(bans[2].get_ip(), 0x7F000001u);
    EXPECT_EQ(bans[2].get_mask(), 0xFFFFFFFFu);
    close(other);
    close(admin);
}

TEST_F(nwc_service_test, AdminMessageReachesPlayingClientsOnceFromAdmin) {
    env_t::server_admin_pw = "pw";
    int admin = -1, player = -1;
    connect_client(admin);
    const uint32 player_id = connect_client(player);
    socket_list_t::change_state(player_id, socket_info_t::playing);
    ASSERT_GT(login(admin, "pw"), 0);
    ask(admin, nwc_service_t::SRVC_ADMIN_MSG, 0, "Restart at noon");
    // The message waits in the send queue, and the player's socket has nothing to read until the
    // queue is worked off.
    network_process_send_queues(100);
    network_command_t* got = next_on(player);
    ASSERT_NE(got, nullptr);
    ASSERT_EQ(got->get_id(), network_command_t::NWC_CHAT);
    EXPECT_STREQ(static_cast<nwc_chat_t*>(got)->message.c_str(), "Restart at noon");
    // Joining clients cannot get this name, as settle_nickname refuses it, so players can tell the
    // administrator's messages from each other's.
    EXPECT_STREQ(static_cast<nwc_chat_t*>(got)->clientname.c_str(), "Admin");
    delete got;
    EXPECT_EQ(network_get_received_command(), nullptr) << "the server keeps no copy to relay again";
    // A second read that stays empty shows that the message went out once.
    EXPECT_EQ(next_on(player, 100), nullptr);
    close(admin);
    close(player);
}

TEST_F(nwc_service_test, JorvadminLogsInAndBans) {
    env_t::server_admin_pw = "pw";
    // Runs the tool with the arguments while the server serves; its exit status and output.
    auto run = [&](std::vector<std::string> args, std::string& out) {
        // The tool gets its own copy of the password. Changing the server's setting later
        // therefore makes the two disagree.
        jorvadmin_kit::child_t c = jorvadmin_kit::start(std::move(args), "pw");
        if (c.pid < 0) return -1;
        // If the wait runs out, status is still -1. WIFEXITED does not take that for a normal
        // exit, so the run yields -1 and no false success.
        int status = -1;
        // WNOHANG only looks whether the child has ended. Waiting for it outright would block both
        // sides, since the tool needs answers from this very thread.
        tcp_pair_kit::wait_until([&] { return waitpid(c.pid, &status, WNOHANG) == c.pid; },
                                 [&] {
                                     // In this loop c is a command and hides the child of the same
                                     // name. The first one comes from the poll, the rest from the
                                     // received queue, and each is deleted once executed.
                                     for (network_command_t* c = network_check_activity(nullptr, 5); c;
                                          c = network_get_received_command()) {
                                         c->execute(nullptr);
                                         delete c;
                                     }
                                     network_process_send_queues(0);
                                 },
                                 20000);
        out = jorvadmin_kit::read_all(c);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::string out;
    EXPECT_EQ(run({address, "banip", "10.1"}, out), 0);
    ASSERT_EQ(network_get_blacklist().get_count(), 1u);
    EXPECT_EQ(network_get_blacklist()[0].get_mask(), 0xFFFF0000u);
    EXPECT_EQ(run({address, "bans"}, out), 0);
    EXPECT_EQ(out, "10.1.0.0/255.255.0.0\n");
    env_t::server_admin_pw = "other";
    // The tool still sends "pw", and the refused login shows as status 3.
    EXPECT_EQ(run({address, "bans"}, out), 3);
    // An unknown word gives 1 and not 3, although the password is still the wrong one.
    EXPECT_EQ(run({address, "nonsense"}, out), 1);
}

// The codes that act on the world: a world of a few tiles serving on the loopback.
class nwc_service_world_test : public world_test_t {
protected:
    // The members are initialised before SetUp runs and so hold the settings as the test found
    // them.
    vector_tpl<std::string> saved_listen = env_t::listen;
    std::string saved_pw = env_t::server_admin_pw;
    uint32 saved_announce = env_t::server_announce;
    std::string saved_address = env_t::announce_server_address;
    int admin = -1;

    void SetUp() override {
        world_test_t::SetUp();
        make_map(8, 8);
        network_core_shutdown();
        nwc_service_t::forget_failed_logins();
        // Listening on the loopback alone keeps the server off other interfaces and leaves one
        // listening address for connect to find.
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        ASSERT_TRUE(network_init_server(tcp_pair_kit::free_port(), false));
        env_t::server_admin_pw = "pw";
        env_t::server_announce = 1;
        env_t::announce_server_address = "";
        // Connected but not logged in; a test that needs an administrator calls log_in itself.
        admin = connect();
        ASSERT_GE(admin, 0);
    }
    void TearDown() override {
        // The forced sync reloads the world, which opens its "loaded" message.
        destroy_all_win(true);
        // The forced sync leaves the game it saved and loaded in the user folder.
        char game[64];
        snprintf(game, sizeof(game), "server%d-network.sve", (int)env_t::server);
        std::remove(network_user_file(game).c_str());
        close(admin);
        while (network_command_t* c = network_get_received_command()) delete c;
        network_core_shutdown();
        // The list of clients, the failed logins and the company founders are static, so each is
        // cleared before the next test.
        socket_list_kit::forget_left_clients();
        nwc_service_t::forget_failed_logins();
        nwc_chg_player_t::forget_all();
        env_t::listen = saved_listen;
        env_t::server_admin_pw = saved_pw;
        env_t::server_announce = saved_announce;
        env_t::announce_server_address = saved_address;
        world_test_t::TearDown();
    }
    // A raw client the server has accepted.
    static int connect() {
        int port = 0;
        for (uint32 i = 0; i < socket_list_t::get_server_sockets(); i++) {
            sockaddr_in a{};
            socklen_t len = sizeof(a);
            // The port was picked in SetUp and not stored, so it is read back from the listening
            // socket; ntohs turns it into the host's byte order.
            getsockname(socket_list_t::get_client(i).socket, (sockaddr*)&a, &len);
            port = ntohs(a.sin_port);
        }
        const int fd = tcp_pair_kit::connect_loopback(false, port);
        // Connecting succeeds in the kernel before the server has accepted. The count is read
        // before the first poll and must grow before the descriptor is returned.
        const uint32 before = socket_list_t::get_connected_clients();
        tcp_pair_kit::wait_until([&] { return socket_list_t::get_connected_clients() > before; },
                                 [] { network_check_activity(nullptr, 5); });
        return fd;
    }
    // Sends a request and serves it with the world.
    void ask(int fd, uint32 flag, uint32 number = 0, const char* text = nullptr) {
        nwc_service_t req(flag, number);
        if (text) req.text = text;
        ASSERT_TRUE(req.send(fd));
        network_command_t* got = nullptr;
        tcp_pair_kit::wait_until([&] { return got != nullptr; },
                                 [&] { got = network_check_activity(nullptr, 5); });
        ASSERT_NE(got, nullptr);
        got->execute(&world);
        delete got;
    }
    // The text of the next service answer on fd.
    static std::string answer_text(int fd) {
        packet_t* p = new packet_t(fd);
        tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); });
        network_command_t* nwc = p->is_ready() ? network_command_t::read_from_packet(p) : (delete p, nullptr);
        // No answer, another kind of command and an answer without text all come out as an empty
        // string. The next answer is taken whatever its code, so a test has to read earlier ones
        // first.
        std::string text =
            nwc && nwc->get_id() == network_command_t::NWC_SERVICE && static_cast<nwc_service_t*>(nwc)->text
                ? static_cast<nwc_service_t*>(nwc)->text.c_str()
                : "";
        delete nwc;
        return text;
    }
    void log_in() {
        ask(admin, nwc_service_t::SRVC_LOGIN_ADMIN, 0, "pw");
        // Takes the login's answer off the socket; otherwise the next answer_text would return
        // that instead of the report asked for.
        answer_text(admin);
    }
};

TEST_F(nwc_service_world_test, CompanyReportAndUnlock) {
    log_in();
    player_t* second = world.get_player(1);
    ASSERT_NE(second, nullptr);
    // One byte that is not zero is enough for the password to count as set. Company 0 is left
    // alone and reports "NOT set".
    second->access_password_hash().hash[3] = 7;
    second->set_locked(true);
    ask(admin, nwc_service_t::SRVC_GET_COMPANY_LIST);
    const std::string all = answer_text(admin);
    // rfind with position 0 tries only the very start, so the result is 0 when the report begins
    // with company 0.
    EXPECT_EQ(
        all.rfind(std::string("Company #0: ") + world.get_player(0)->get_name() + "\n    Password: NOT set\n",
                  0),
        0u)
        << all;
    EXPECT_NE(all.find(std::string("Company #1: ") + second->get_name() + "\n    Password: set\n"),
              std::string::npos)
        << all;
    ask(admin, nwc_service_t::SRVC_GET_COMPANY_INFO, 1);
    EXPECT_EQ(answer_text(admin).rfind("Company #1: ", 0), 0u);

    ask(admin, nwc_service_t::SRVC_LOCK_COMPANY, 1);
    // Locking keeps the password. Unlocking below clears it, opens the company and marks it as
    // unlocked for slot 0, the server itself.
    EXPECT_FALSE(second->get_password_hash().empty());
    ask(admin, nwc_service_t::SRVC_UNLOCK_COMPANY, 1);
    EXPECT_TRUE(second->get_password_hash().empty());
    EXPECT_FALSE(second->is_locked());
    EXPECT_TRUE(socket_list_t::get_client(0).is_player_unlocked(1));
    // Companies above 14 and codes above 15 are ignored.
    ask(admin, nwc_service_t::SRVC_UNLOCK_COMPANY, 15);
    ask(admin, 16);
}

TEST_F(nwc_service_world_test, RemovingACompanyIsTheServersOwnChangeForTheNextStep) {
    log_in();
    while (network_command_t* c = network_get_received_command()) delete c;
    world.init_new_player(4, player_t::HUMAN);
    connection_info_t founder;
    founder.nickname = "Ada";
    // a founder an earlier test left there goes first
    nwc_chg_player_t::company_removed(4);
    // The array holds plain pointers, so the entry must be free before a new founder is stored or
    // the old object would be lost.
    nwc_chg_player_t::company_creator[4] = new connection_info_t(founder);
    // Above 14 nothing is asked for.
    ask(admin, nwc_service_t::SRVC_REMOVE_COMPANY, 15);
    EXPECT_EQ(network_get_received_command(), nullptr);
    ask(admin, nwc_service_t::SRVC_REMOVE_COMPANY, 4);
    // The command is taken from the server's own received queue, and the unique_ptr then owns it.
    std::unique_ptr<network_command_t> change(network_get_received_command());
    ASSERT_TRUE(change);
    ASSERT_EQ(change->get_id(), network_command_t::NWC_CHG_PLAYER);
    auto* remove = static_cast<nwc_chg_player_t*>(change.get());
    // It is already marked for execution and set for the step after the current one, so it needs
    // no further approval.
    EXPECT_TRUE(remove->is_exec());
    EXPECT_EQ(remove->cmd, karte_t::delete_player);
    EXPECT_EQ(remove->get_sync_step(), world.get_sync_steps() + 1);
    // Run directly instead of waiting for that step. It must remove both the company and the
    // record of its founder.
    remove->do_command(&world);
    EXPECT_EQ(world.get_player(4), nullptr);
    EXPECT_EQ(nwc_chg_player_t::company_creator[4], nullptr);
}

TEST_F(nwc_service_world_test, LongReportsAreCutToFitOnePacket) {
    log_in();
    // Every company unlocked for a connection with a long name: one long line each.
    uint32 admin_id = 0;
    while (socket_list_t::get_client(admin_id).state != socket_info_t::admin) admin_id++;
    socket_info_t& slot = socket_list_t::get_client(admin_id);
    // 600 letters in the lines of 15 companies make 9000 characters of names alone, enough to pass
    // the limit.
    slot.nickname = std::string(600, 'n').c_str();
    for (uint8 i = 0; i < 15; i++) {
        if (!world.get_player(i)) world.init_new_player(i, player_t::HUMAN);
        slot.unlock_player(i);
    }
    ask(admin, nwc_service_t::SRVC_GET_COMPANY_LIST);
    const std::string report = answer_text(admin);
    EXPECT_EQ(report.size(), (size_t)nwc_service_t::MAX_REPORT);
    cbuffer_t whole;
    // The same report is built here without the cut, 15 asking for all companies. What was sent
    // must equal its beginning, so text is lost only at the end.
    nwc_service_t::company_report(&world, 15, whole);
    EXPECT_EQ(report, std::string(whole.get_str()).substr(0, nwc_service_t::MAX_REPORT));
}

TEST_F(nwc_service_world_test, AnnouncementsWithoutLoginAtMostOnceAnInterval) {
    const int guest = connect();
    ask(guest, nwc_service_t::SRVC_ANNOUNCE_SERVER);
    EXPECT_EQ(world.get_server_last_announce_time(), now);
    const uint32 first = now;
    // One second later is still within the interval, so the guest's request leaves the time of the
    // first announcement in place.
    now += 1000;
    ask(guest, nwc_service_t::SRVC_ANNOUNCE_SERVER);
    EXPECT_EQ(world.get_server_last_announce_time(), first) << "asked again too soon";
    log_in();
    ask(admin, nwc_service_t::SRVC_ANNOUNCE_SERVER);
    EXPECT_EQ(world.get_server_last_announce_time(), now) << "the administrator may always";
    // The interval is kept in seconds and the clock in milliseconds. It runs from the
    // administrator's announcement, the latest one, and reaching it exactly is enough.
    now += (uint32)env_t::server_announce_interval * 1000u;
    ask(guest, nwc_service_t::SRVC_ANNOUNCE_SERVER);
    EXPECT_EQ(world.get_server_last_announce_time(), now);
    // Before login, shutting down is not among what a guest may ask.
    ask(guest, nwc_service_t::SRVC_SHUTDOWN);
    EXPECT_FALSE(env_t::quit_jorvalund);
    close(guest);
}

TEST_F(nwc_service_world_test, ForcedSyncRunsAtTheNextStepUnlessPausedWithPlayers) {
    log_in();
    while (network_command_t* c = network_get_received_command()) delete c;
    // Paused without players: run at once, nothing goes out.
    world.set_pause(true);
    ask(admin, nwc_service_t::SRVC_FORCE_SYNC);
    EXPECT_EQ(network_get_received_command(), nullptr);
    world.set_pause(false);
    ASSERT_FALSE(world.is_paused());
    // With the game running the synchronisation is queued for the next step instead of being
    // carried out inside the request.
    ask(admin, nwc_service_t::SRVC_FORCE_SYNC);
    network_command_t* sync = network_get_received_command();
    ASSERT_NE(sync, nullptr);
    ASSERT_EQ(sync->get_id(), network_command_t::NWC_SYNC);
    EXPECT_EQ(static_cast<nwc_sync_t*>(sync)->get_sync_step(), world.get_sync_steps() + 1);
    delete sync;

    const int player = connect();
    // The search starts behind the listening slots and passes the administrator, whose state is
    // admin, so it ends at the new client.
    uint32 player_id = socket_list_t::get_server_sockets();
    while (socket_list_t::get_client(player_id).state != socket_info_t::connected) player_id++;
    socket_list_t::change_state(player_id, socket_info_t::playing);
    world.set_pause(true);
    ask(admin, nwc_service_t::SRVC_FORCE_SYNC);
    // With a playing client and a paused game, nothing is queued for a later step.
    EXPECT_EQ(network_get_received_command(), nullptr);
    world.set_pause(false);
    close(player);

    // The request a guest could not make above takes effect for the logged in administrator.
    ask(admin, nwc_service_t::SRVC_SHUTDOWN);
    EXPECT_TRUE(env_t::quit_jorvalund);
}

} // namespace
