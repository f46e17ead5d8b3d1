// The HTTP client and its callers against the Python test server (tests/network/
// http_test_server.py) on the loopback: answer reading, the server list, the address service,
// the announcement, and a program started with -easyserver taking its address from the service.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "game_process_kit.h"
#include "network/network.h"
#include "network/http_test_server.h"
#include "network/network_http.h"
#include "network/tcp_pair_kit.h"
#include "start_savegame.h"
#include "utils/cbuffer.h"
#include "utils/csv.h"

namespace fs = std::filesystem;

namespace {

using http_test_server::http_test_server_t;
using http_test_server::SOURCE_TESTS;

using game_process::read_file;
using game_process::wait_for_text;

class http_service_test : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so these initialisers copy the
    // settings before SetUp or the test body changes them.
    vector_tpl<std::string> saved_listen = env_t::listen;
    std::string saved_list = env_t::announce_server_address;
    std::string saved_ip = env_t::external_ip_service;
    std::string saved_ipv4 = env_t::external_ipv4_service;

    void SetUp() override {
        env_t::listen.clear();
        env_t::listen.append("127.0.0.1");
    }
    void TearDown() override {
        // The network is shut down while the test's settings still hold; the saved ones return
        // afterwards, so no test leaves its addresses to the next.
        network_core_shutdown();
        env_t::listen = saved_listen;
        env_t::announce_server_address = saved_list;
        env_t::external_ip_service = saved_ip;
        env_t::external_ipv4_service = saved_ipv4;
    }
};

TEST_F(http_service_test, AnswersAreReadByTheirAnnouncedLength) {
    http_test_server_t server("127.0.0.1");
    ASSERT_GT(server.port, 0);
    struct {
        const char* path;
        const char* error;
        const char* body;
    } const cases[] = {
        {"/lower", nullptr, "hello"},
        {"/nolength", nullptr, ""},
        {"/huge", "Error: Bytes received does not match length!", ""},
        {"/longheader", nullptr, "abc"},
        {"/get_IP.php", nullptr, "127.0.0.1"},
        {"/missing", nullptr, ""},
    };
    // The buffer is new in each round, so a body can only come from its own request.
    for (const auto& c : cases) {
        cbuffer_t body;
        const char* err = network_http_get(server.address().c_str(), c.path, body);
        // A null result means no error and is turned into an empty text, because EXPECT_STREQ
        // treats a null pointer and an empty string as different. The page /missing counts as no
        // error too.
        EXPECT_STREQ(err ? err : "", c.error ? c.error : "") << c.path;
        EXPECT_STREQ(body.get_str(), c.body) << c.path;
    }
}

TEST_F(http_service_test, ServerListComesAsItsCsvLines) {
    http_test_server_t server("127.0.0.1");
    ASSERT_GT(server.port, 0);
    cbuffer_t list;
    env_t::announce_server_address = "";
    EXPECT_STREQ(network_http_get_server_list(list), "No server list address set");
    env_t::announce_server_address = server.address();
    // Null means success here, while a failure returns its message. The test stops on failure,
    // since the rest reads the list.
    ASSERT_EQ(network_http_get_server_list(list), nullptr);
    EXPECT_EQ(std::string(list.get_str()), read_file(SOURCE_TESTS + "server_list_fixture.csv"));
    // The lines read back field by field as a list window would.
    CSV_t csv(list.get_str());
    std::vector<std::vector<std::string>> rows;
    do {
        std::vector<std::string> row;
        cbuffer_t field;
        // A negative result ends the line. One buffer serves all fields of a row, so it is emptied
        // after each copy to keep fields from running together.
        while (csv.get_next_field(field) >= 0) {
            row.push_back(field.get_str());
            field.clear();
        }
        if (!row.empty()) rows.push_back(row);
    } while (csv.next_line());
    // Stops here on a wrong count, because the checks below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    // The comma in "Open, friendly" belongs to the name of the third field; splitting there would
    // give six fields instead of five.
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Jorvalund Nord", "nord.example:13353", "Open, friendly",
                                                 "8794", "1"}));
    EXPECT_EQ(rows[1][0], "Quote \"Q\" Server");
    EXPECT_EQ(rows[1][1], "[2001:db8::5]:2000");
}

TEST_F(http_service_test, AddressServiceAnswersFillTheServersAddresses) {
    struct {
        const char* first;
        const char* second;
        const char* mine;
        const char* alternative;
    } const cases[] = {
        {"203.0.113.9", "198.51.100.1", "203.0.113.9", ""},
        {"2001:db8::7", "198.51.100.1", "2001:db8::7", "198.51.100.1"},
        {"2001:db8::7", "2001:db8::7", "2001:db8::7", ""},
    };
    for (const auto& c : cases) {
        http_test_server_t first(c.first), second(c.second);
        ASSERT_GT(first.port, 0);
        ASSERT_GT(second.port, 0);
        env_t::external_ip_service = first.address();
        env_t::external_ipv4_service = second.address();
        cbuffer_t mine, alt;
        EXPECT_TRUE(get_external_IP(mine, alt)) << c.first;
        EXPECT_STREQ(mine.get_str(), c.mine) << c.first;
        EXPECT_STREQ(alt.get_str(), c.alternative) << c.first;
        char address[256] = "";
        EXPECT_TRUE(prepare_for_server(address, nullptr, 0));
        // The first service's answer is the one expected in every row, even where an alternative
        // address exists.
        EXPECT_STREQ(address, c.first);
    }
    env_t::external_ip_service = "";
    cbuffer_t mine, alt;
    EXPECT_FALSE(get_external_IP(mine, alt));
}

TEST_F(http_service_test, AnnouncementBodiesReachTheListServer) {
    http_test_server_t server("127.0.0.1");
    ASSERT_GT(server.port, 0);
    EXPECT_EQ(
        network_http_post(server.address().c_str(), "/announce", "&dns=a.example&port=13353&st=1", nullptr),
        nullptr);
    // The log must equal the body plus one line end, so a changed, cut or repeated announcement
    // fails.
    EXPECT_EQ(read_file(server.announce_log), "&dns=a.example&port=13353&st=1\n");
}

// Runs the real program in its own folders: the service tells it an address, and the same
// service's log shows what it then announced.
TEST_F(http_service_test, EasyServerAnnouncesTheAddressTheServiceGives) {
    http_test_server_t service("203.0.113.9");
    ASSERT_GT(service.port, 0);
    const std::string root = service.folder + "program_run/";
    const std::string home = root + "home", program = root + "program/", out = root + "output.txt";
    // The folder must exist before the configuration is written, as an ofstream creates no
    // directories.
    fs::create_directories(home + "/jorvalund");
    game_process::link_program_folder(program);
    {
        // The block closes the stream, so the settings are on disk before the program starts. Both
        // point to one server, which therefore plays address service and server list at once.
        std::ofstream conf(home + "/jorvalund/jorvconf.tab");
        conf << "announce_server_address = " << service.address() << "\n"
             << "external_ip_service = " << service.address() << "\n";
    }
    ASSERT_TRUE(start_savegame::place(home + "/jorvalund/save", "start.sve"));
    // The port is kept as text because it is needed twice: as the program's argument and in the
    // search of the log.
    const std::string port_text = std::to_string(tcp_pair_kit::free_port());
    game_process::run_t run;
    run.workdir = program;
    run.home = home;
    run.video = "dummy";
    run.out = out;
    // A saved start-up world: nobody is there to click through the start dialogs.
    run.args = {"-easyserver", port_text, "-log", "-load", "start.sve"};
    pid_t pid = game_process::launch(run);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(wait_for_text(service.announce_log, "&dns=203.0.113.9&", 90000))
        << read_file(out) << read_file(service.announce_log);
    EXPECT_NE(read_file(service.announce_log).find("&port=" + port_text + "&"), std::string::npos);
    // SIGKILL cannot be caught or ignored, so the server ends without a shutdown of its own.
    game_process::stop(pid, SIGKILL);
}

} // namespace
