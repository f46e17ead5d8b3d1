// The builder script in a network game on real processes: a server, whose scripted company 3
// plans and builds the road between the towns, and a client, each with its own user folder, on the
// loopback. Every road segment travels as a tool command that the script waits for; the client
// runs the same commands and both machines report equal checklists and world digests. The road
// starts once the server lists the client as playing: jorvadmin then removes the company that
// holds the script back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../fed_process_kit.h"
#include "../fed_world_test.h"
#include "ai_builder_kit.h"
#include "network/tcp_pair_kit.h"

namespace fs = std::filesystem;

namespace {

using fed_process::count_of;
using fed_process::report_lines;

using game_process::read_file;

class ai_builder_network_test : public ai_builder_kit_t {
protected:
    ai_builder_network_test() : ai_builder_kit_t("ai_builder_net_") {}

    std::unique_ptr<fed_process::fed_processes_t> processes;
    int port = 0;

    void SetUp() override {
        ai_builder_kit_t::SetUp();
        // the programs read the script base files from the build's script folder
        processes = std::make_unique<fed_process::fed_processes_t>(
            folder, std::vector<std::string>{"config", "text", "font", "themes", "pak", "script"});
        port = tcp_pair_kit::free_port();
    }
    void TearDown() override {
        processes.reset();
        ai_builder_kit_t::TearDown();
    }

    // The program with the feed driver (reporting only) in the user folder below name.
    fed_process::process_t& start(const std::string& name, std::vector<std::string> args) {
        return processes->start(name, "tests/jorvalund_fed", std::move(args), "JOR_TEST_FEED",
                                "1,0,$report,0");
    }

    // Waits for what while the games make progress; whether it came.
    bool wait_until(const std::function<bool()>& what) { return processes->wait_while_progressing(what); }
    uint32 last_step(const fed_process::process_t& p) {
        const auto lines = report_lines(p.report);
        return lines.empty() ? 0 : lines.rbegin()->first;
    }
};

TEST_F(ai_builder_network_test, the_server_script_waits_for_each_segment_and_the_client_builds_the_same) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    const std::string server_home = folder + "server";
    use_user_dir(server_home + "/jorvalund/");
    make_towns();
    // The script's first segment waits while company 5 exists.
    ASSERT_EQ(world.init_new_player(5, player_t::HUMAN), nullptr);
    install_script();
    ai_scripted_t* ai = company();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->init(ai_folder().c_str(), "builder"), nullptr);
    ai->set_active(true);
    ASSERT_GT(ai->get_headquarter_level(), 0);
    ASSERT_TRUE(save_world_for_processes(world, server_home, "e2e"));

    fed_process::process_t& server =
        start("server", {"-server", std::to_string(port), "-server_admin_pw", "adm1n", "-load", "e2e"});
    ASSERT_TRUE(wait_until([&] { return last_step(server) >= 50; })) << read_file(server.log);
    fed_process::process_t& client = start("client", {"-load", "net:127.0.0.1:" + std::to_string(port)});
    const std::string address = "127.0.0.1:" + std::to_string(port);
    ASSERT_TRUE(wait_until([&] { return fed_process::server_lists_a_player(address, "adm1n"); }))
        << read_file(server.log);
    std::string out;
    ASSERT_EQ(fed_process::jorvadmin({address, "remove", "5"}, "adm1n", out), 0);
    ASSERT_TRUE(wait_until([&] { return last_step(client) > 0; })) << read_file(client.log);

    const std::string script_log = server_home + "/jorvalund/script-ai-3.log";
    const char* const done = "The road between the towns is open";
    ASSERT_TRUE(wait_until([&] { return read_file(script_log).find(done) != std::string::npos; }))
        << read_file(script_log) << read_file(server.log);
    // Both machines a while past the last segment, and the client long enough in the game for a
    // good many reports of both to compare.
    const uint32 end = last_step(server) + 200;
    ASSERT_TRUE(wait_until([&] {
        return last_step(server) >= end && last_step(client) >= end &&
               report_lines(client.report).size() > 25;
    })) << read_file(client.log);

    const std::string script_text = read_file(script_log);
    EXPECT_EQ(script_text.find("giving up"), std::string::npos) << script_text;
    EXPECT_EQ(script_text.find("Error"), std::string::npos) << script_text;
    // One way command a segment of the server script's plan, run on the server and on the client.
    const std::string planned = "Built the road in ";
    const size_t at = script_text.find(planned);
    ASSERT_NE(at, std::string::npos) << script_text;
    const size_t segments = std::stoul(script_text.substr(at + planned.size()));
    EXPECT_GE(segments, 2u);
    const std::string way_work =
        "tool_id " + std::to_string(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY)) + " work";
    const std::string server_log = read_file(server.log), client_log = read_file(client.log);
    EXPECT_EQ(count_of(server_log, way_work), segments);
    EXPECT_EQ(count_of(client_log, way_work), segments) << "the client joined before the first segment";

    const fed_process::agreement_t agreed = fed_process::expect_reports_agree(server, client, end - 200);
    EXPECT_GT(agreed.common, 20);
    EXPECT_GT(agreed.since, 0) << "the finished road is compared too";
    fed_process::expect_no_desync(server_log, client_log);
}

} // namespace
