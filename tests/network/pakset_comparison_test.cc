// The pak-set comparison: the server's walk through its table (real server on the loopback,
// raw clients) and the client's exchange and report against a scripted server in a thread.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "descriptor/reader/obj_node_info.h"
#include "network/network_cmp_pakset.h"
#include "network/network_layer_kit.h"
#include "network/nwc_pakset_info.h"
#include "network/pakset_info.h"
#include "utils/cbuffer.h"

namespace {

checksum_t* checksum_of(uint32 v) {
    checksum_t* c = new checksum_t();
    c->input(v);
    c->finish();
    return c;
}

// The key the table stores for a kind and name.
std::string key_of(uint32 type, const char* name) {
    return std::string{char(type), char(type >> 8), char(type >> 16)} + name;
}

// Empties the process's pak table for the test and puts the earlier one back afterwards.
class pakset_comparison_test : public network_layer_test_t {
protected:
    std::vector<std::pair<std::string, checksum_t>> saved;
    checksum_t saved_general = pakset_info_t::get_pakset_checksum();

    void SetUp() override {
        network_layer_test_t::SetUp();
        for (const auto& entry : pakset_info_t::get_info()) saved.emplace_back(entry.key, *entry.value);
        pakset_info_t::clear();
    }
    void TearDown() override {
        pakset_info_t::clear();
        for (const auto& [key, chk] : saved) {
            const uint32 type = uint8(key[0]) | uint32(uint8(key[1])) << 8 | uint32(uint8(key[2])) << 16;
            pakset_info_t::append(key.c_str() + 3, type, new checksum_t(chk));
        }
        pakset_info_t::general = saved_general;
        network_layer_test_t::TearDown();
    }
    // Fills the own table with objects (kind, name, value) and combines it.
    static void own_set(const std::vector<std::tuple<uint32, const char*, uint32>>& objects) {
        pakset_info_t::clear();
        for (const auto& [type, name, v] : objects) pakset_info_t::append(name, type, checksum_of(v));
        pakset_info_t::calculate_checksum();
    }
};

// The bytes a command becomes on the wire.
std::string wire(nwc_pakset_info_t& nwc) {
    tcp_pair_kit::pair_t pair;
    EXPECT_TRUE(nwc.send(pair.a));
    return tcp_pair_kit::read_some(pair.b, 500);
}

std::string answer_bytes(uint8 flag, const char* name = nullptr, checksum_t* chk = nullptr) {
    nwc_pakset_info_t nwc(flag);
    if (name) nwc.name = name;
    nwc.chk = chk;
    return wire(nwc);
}

// Reads one packet from a raw socket within 2 s; the command or null.
nwc_pakset_info_t* read_answer(int fd, int ms = 2000) {
    packet_t* p = new packet_t(fd);
    tcp_pair_kit::wait_until([&] { return p->is_ready() || p->has_failed(); }, [&] { p->recv(); }, ms);
    if (!p->is_ready()) {
        delete p;
        return nullptr;
    }
    network_command_t* nwc = network_command_t::read_from_packet(p);
    if (nwc && nwc->get_id() != network_command_t::NWC_PAKSETINFO) {
        delete nwc;
        return nullptr;
    }
    return static_cast<nwc_pakset_info_t*>(nwc);
}

// A server that answers each request of one connection with the next prepared answer, stays
// silent when none is left, and records the flags it was sent. Touches nothing global.
class scripted_server_t {
public:
    explicit scripted_server_t(std::vector<std::string> answers) : answers(std::move(answers)) {
        listener = tcp_pair_kit::listen_loopback(false, port);
        worker = std::thread([this] { serve(); });
    }
    ~scripted_server_t() {
        if (worker.joinable()) worker.join();
        close(listener);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    // The flags received, once the client closed.
    const std::vector<int>& requests() {
        if (worker.joinable()) worker.join();
        return flags;
    }

private:
    void serve() {
        pollfd p{listener, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        const int fd = accept(listener, nullptr, nullptr);
        std::string in;
        size_t next = 0;
        pollfd q{fd, POLLIN, 0};
        while (poll(&q, 1, 5000) > 0) {
            char buf[4096];
            const ssize_t n = recv(fd, buf, sizeof(buf), 0);
            if (n <= 0) break;
            in.append(buf, (size_t)n);
            // Header: size, version, id; then client id (4 bytes) and the flag.
            while (in.size() >= 2) {
                const size_t size = uint8(in[0]) | size_t(uint8(in[1])) << 8;
                if (size < 11 || in.size() < size) break;
                flags.push_back(uint8(in[10]));
                in.erase(0, size);
                if (flags.back() != nwc_pakset_info_t::CL_QUIT && next < answers.size()) {
                    send(fd, answers[next].data(), answers[next].size(), MSG_NOSIGNAL);
                    next++;
                }
            }
        }
        close(fd);
    }

    std::vector<std::string> answers;
    std::vector<int> flags;
    int listener = -1;
    int port = 0;
    std::thread worker;
};

// The server's side of its table as a scripted walk: the set's checksum, the objects, the end.
std::vector<std::string> walk(const checksum_t& general,
                              const std::vector<std::pair<std::string, uint32>>& objects) {
    std::vector<std::string> out;
    out.push_back(answer_bytes(nwc_pakset_info_t::SV_PAKSET, "pakset", new checksum_t(general)));
    for (const auto& [key, v] : objects)
        out.push_back(answer_bytes(nwc_pakset_info_t::SV_DATA, key.c_str(), checksum_of(v)));
    out.push_back(answer_bytes(nwc_pakset_info_t::SV_LAST));
    return out;
}

const char* const TITLE = "<title>Pakset differences</title>\n";

TEST_F(pakset_comparison_test, ServerWalksItsTableForOneClientAtATime) {
    own_set({{obj_good, "coal", 1}, {obj_factory, "coal", 2}});
    serve();
    int a = -1, b = -1;
    connect_client(a);
    connect_client(b);
    // Sends a request from a raw client and lets the server execute what arrives.
    auto ask = [&](int fd, uint8 flag) {
        nwc_pakset_info_t req(flag);
        ASSERT_TRUE(req.send(fd));
        network_command_t* got = nullptr;
        tcp_pair_kit::wait_until([&] { return got != nullptr; },
                                 [&] { got = network_check_activity(nullptr, 5); });
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(got->execute(nullptr));
        delete got;
    };
    auto flag_of = [](nwc_pakset_info_t* nwc) {
        const int f = nwc ? nwc->flag : -1;
        delete nwc;
        return f;
    };

    ask(a, nwc_pakset_info_t::CL_INIT);
    nwc_pakset_info_t* first = read_answer(a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->flag, nwc_pakset_info_t::SV_PAKSET);
    EXPECT_STREQ(first->name.c_str(), "pakset");
    ASSERT_NE(first->chk, nullptr);
    EXPECT_TRUE(*first->chk == pakset_info_t::get_pakset_checksum());
    delete first;

    // A second client is told the server is busy; its other requests change nothing.
    ask(b, nwc_pakset_info_t::CL_INIT);
    EXPECT_EQ(flag_of(read_answer(b)), nwc_pakset_info_t::SV_ERROR);
    ask(b, nwc_pakset_info_t::CL_WANT_NEXT);
    ask(b, nwc_pakset_info_t::CL_QUIT);
    EXPECT_EQ(read_answer(b, 100), nullptr);
    EXPECT_EQ(read_answer(a, 100), nullptr);

    std::vector<std::string> keys;
    for (int i = 0; i < 2; i++) {
        ask(a, nwc_pakset_info_t::CL_WANT_NEXT);
        nwc_pakset_info_t* data = read_answer(a);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->flag, nwc_pakset_info_t::SV_DATA);
        ASSERT_NE(data->chk, nullptr);
        EXPECT_TRUE(*data->chk == **pakset_info_t::get_info().access(data->name.c_str()));
        keys.push_back(data->name.c_str());
        delete data;
    }
    EXPECT_NE(keys[0], keys[1]);
    ask(a, nwc_pakset_info_t::CL_WANT_NEXT);
    EXPECT_EQ(flag_of(read_answer(a)), nwc_pakset_info_t::SV_LAST);
    EXPECT_EQ(nwc_pakset_info_t::server_receiver, INVALID_SOCKET);

    // Free again: b is served, and its leaving ends the exchange.
    ask(b, nwc_pakset_info_t::CL_INIT);
    EXPECT_EQ(flag_of(read_answer(b)), nwc_pakset_info_t::SV_PAKSET);
    EXPECT_NE(nwc_pakset_info_t::server_receiver, INVALID_SOCKET);
    close(b);
    pump([] { return nwc_pakset_info_t::server_receiver == INVALID_SOCKET; });
    EXPECT_EQ(nwc_pakset_info_t::server_receiver, INVALID_SOCKET);
    close(a);
}

TEST_F(pakset_comparison_test, ClientReportsWhatDiffersAgainstTheServersWalk) {
    // Every case: the client's objects, the server's objects (same values are equal), the
    // whole set equal or not, the report after the title and the requests the server got.
    using objects_t = std::vector<std::pair<std::string, uint32>>;
    const objects_t base = {
        {key_of(obj_good, "coal"), 1}, {key_of(obj_factory, "coal"), 2}, {key_of(obj_way, "road"), 3}};
    objects_t more = base;
    more.push_back({key_of(obj_tree, "oak"), 4});
    more.push_back({key_of(obj_tree, "ash"), 5});
    objects_t changed_good = base;
    changed_good[0].second = 9;
    objects_t server_extra = base;
    server_extra.push_back({key_of(obj_good, "<b>x&y\""), 6});
    objects_t many_own, many_server;
    for (uint32 i = 0; i < 12; i++) {
        const std::string name = "veh" + std::to_string(10 + i);
        many_own.push_back({key_of(obj_vehicle, name.c_str()), i});
        many_server.push_back({key_of(obj_vehicle, name.c_str()), 100 + i});
    }
    std::string many_report = "<h1>Pak(s) different:</h1><br>\n";
    for (uint32 i = 0; i < 10; i++) many_report += "veh" + std::to_string(10 + i) + "<br>\n";
    many_report += "<br>\n<br>\n<br>\nOnly first 11 differing paks reported. There are probably more.<br>\n";
    struct {
        const char* what;
        objects_t own, server;
        bool equal_set;
        std::string report;
        std::vector<int> requests;
    } const cases[] = {
        {"equal sets", base, base, true, "", {0, 1, 1, 1, 1}},
        {"two more on the client",
         more,
         base,
         false,
         "<h1>Pak(s) not on server:</h1><br>\nash<br>\noak<br>\n<br>\n",
         {0, 1, 1, 1, 1}},
        {"same name, other kind differs",
         changed_good,
         base,
         false,
         "<h1>Pak(s) different:</h1><br>\ncoal<br>\n<br>\n",
         {0, 1, 1, 1, 1}},
        {"missing on the client, mark-up escaped",
         base,
         server_extra,
         false,
         "<h1>Pak(s) missing on client:</h1><br>\n&lt;b&gt;x&amp;y&quot;<br>\n",
         {0, 1, 1, 1, 1, 1}},
        {"eleven differences stop the walk",
         many_own,
         many_server,
         false,
         many_report,
         {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2}},
    };
    for (const auto& c : cases) {
        pakset_info_t::clear();
        for (const auto& [key, v] : c.own)
            pakset_info_t::append(key.c_str() + 3, uint8(key[0]) | uint8(key[1]) << 8 | uint8(key[2]) << 16,
                                  checksum_of(v));
        pakset_info_t::calculate_checksum();
        checksum_t other;
        other.input(uint32(77));
        other.finish();
        scripted_server_t server(walk(c.equal_set ? pakset_info_t::get_pakset_checksum() : other, c.server));
        cbuffer_t msg;
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
        network_compare_pakset_with_server(server.address().c_str(), msg, 2000);
        EXPECT_EQ(std::string(msg.get_str()), TITLE + c.report) << c.what;
        EXPECT_EQ(server.requests(), c.requests) << c.what;
        EXPECT_EQ(socket_list_t::get_connected_clients(), 0u) << c.what;
    }
}

TEST_F(pakset_comparison_test, BusySilentAndUnreachableServers) {
    own_set({{obj_good, "coal", 1}});
    env_t::listen.clear();
    env_t::listen.append("127.0.0.1");
    {
        scripted_server_t busy({answer_bytes(nwc_pakset_info_t::SV_ERROR)});
        cbuffer_t msg;
        network_compare_pakset_with_server(busy.address().c_str(), msg, 2000);
        EXPECT_EQ(std::string(msg.get_str()),
                  std::string(TITLE) +
                      "The server is comparing pak files with another client. Try again later.<br>\n");
        EXPECT_EQ(busy.requests(), std::vector<int>{0});
    }
    {
        // Answers the set's checksum, then nothing: what was not compared counts as not on the server.
        scripted_server_t silent({answer_bytes(nwc_pakset_info_t::SV_PAKSET, "pakset",
                                               new checksum_t(pakset_info_t::get_pakset_checksum()))});
        cbuffer_t msg;
        network_compare_pakset_with_server(silent.address().c_str(), msg, 20);
        EXPECT_EQ(std::string(msg.get_str()),
                  std::string(TITLE) + "<h1>Pak(s) not on server:</h1><br>\ncoal<br>\n<br>\n");
        EXPECT_EQ(silent.requests(), (std::vector<int>{0, 1, 2}));
    }
    {
        std::string address;
        {
            scripted_server_t gone({});
            address = gone.address();
            const int fd = tcp_pair_kit::connect_loopback(false, std::stoi(address.substr(10)));
            close(fd);
        }
        cbuffer_t msg;
        msg.append("kept");
        network_compare_pakset_with_server(address.c_str(), msg, 20);
        EXPECT_STREQ(msg.get_str(), "kept");
    }
}

} // namespace
