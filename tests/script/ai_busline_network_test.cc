// The bus line script in a network game on real processes: a server, whose scripted company 3
// plans and builds the road, the stops, the depot and the line and starts the bus, and a client,
// each with its own user folder, on the loopback. Every command of the script travels to the
// server and back; the client runs the same commands and both machines report equal checklists
// and world digests while the line is built and after the bus runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "../fed_process_kit.h"
#include "../fed_world_test.h"
#include "ai_builder_kit.h"
#include "network/tcp_pair_kit.h"

namespace fs = std::filesystem;

namespace {

using fed_process::count_of;
using fed_process::report_lines;

uint32 last_step(const fed_process::process_t& p) {
    const auto lines = report_lines(p.report);
    return lines.empty() ? 0 : lines.rbegin()->first;
}

class ai_busline_network_test : public ai_builder_kit_t {
protected:
    ai_busline_network_test() : ai_builder_kit_t("ai_busline_net_") {}
};

TEST_F(ai_busline_network_test, the_server_company_builds_and_runs_the_line_and_the_client_stays_in_sync) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    const std::string server_home = folder + "server";
    use_user_dir(server_home + "/jorvalund/");
    // two towns 30 to 40 tiles apart
    make_towns(2);
    const fs::path dir = fs::path(ai_folder()) / "busline";
    fs::create_directories(dir);
    fs::copy_file(std::string(JOR_TEST_DATA_DIR) + "/../tests/data/ai/busline/ai.nut", dir / "ai.nut");
    // The company starts its work once company 5 is gone, which the test removes when the server
    // lists the client as playing.
    ASSERT_EQ(world.init_new_player(5, player_t::HUMAN), nullptr);
    ai_scripted_t* ai = company();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->init(ai_folder().c_str(), "busline"), nullptr);
    ai->set_active(true);
    ASSERT_TRUE(save_world_for_processes(world, server_home, "e2e"));

    fed_process::fed_processes_t run(folder, {"config", "text", "font", "themes", "pak", "script"});
    const std::string port = std::to_string(tcp_pair_kit::free_port());
    const std::string feed = "1,0,$report,0";
    fed_process::process_t& server =
        run.start("server", "tests/jorvalund_fed",
                  {"-server", port, "-server_admin_pw", "adm1n", "-load", "e2e"}, "JOR_TEST_FEED", feed);
    ASSERT_TRUE(run.wait_while_progressing([&] { return last_step(server) >= 20; }))
        << game_process::read_file(server.log);
    fed_process::process_t& client =
        run.start("client", "tests/jorvalund_fed", {"-load", "net:127.0.0.1:" + port}, "JOR_TEST_FEED", feed);
    const std::string address = "127.0.0.1:" + port;
    std::string out;
    ASSERT_TRUE(run.wait_while_progressing([&] {
        return fed_process::server_lists_a_player(address, "adm1n");
    })) << game_process::read_file(server.log);
    ASSERT_EQ(fed_process::jorvadmin({address, "remove", "5"}, "adm1n", out), 0);
    ASSERT_TRUE(run.wait_while_progressing([&] { return last_step(client) > 0; }))
        << game_process::read_file(client.log);

    const std::string script_log = server_home + "/jorvalund/script-ai-3.log";
    ASSERT_TRUE(run.wait_while_progressing([&] {
        return game_process::read_file(script_log).find("The bus line runs") != std::string::npos;
    })) << game_process::read_file(script_log)
        << game_process::read_file(server.log);
    // Both machines a while past the start of the bus, and the client long enough in the game
    // for a good many reports of both to compare.
    const uint32 end = last_step(server) + 150;
    ASSERT_TRUE(run.wait_while_progressing([&] {
        return last_step(server) >= end && last_step(client) >= end &&
               report_lines(client.report).size() > 25;
    })) << game_process::read_file(client.log);

    const std::string script_text = game_process::read_file(script_log);
    EXPECT_EQ(script_text.find("Error"), std::string::npos) << script_text;
    // The script's own count of its commands and of the game time it waited for their answers:
    // each one waited for the server's step, so none came back at once.
    unsigned commands = 0;
    long long waited = 0;
    const size_t at = script_text.find("Commands ");
    ASSERT_NE(at, std::string::npos) << script_text;
    ASSERT_EQ(sscanf(script_text.c_str() + at, "Commands %u, game ms waited %lld", &commands, &waited), 2);
    ASSERT_GT(commands, 0u);
    EXPECT_GE(waited, (long long)commands) << "every command waits for the network";
    RecordProperty("commands", (int)commands);
    RecordProperty("round_trip_game_ms", (int)(waited / commands));
    printf("bus line commands %u, round trip %.1f game ms a command\n", commands, (double)waited / commands);
    const std::string server_log = game_process::read_file(server.log);
    const std::string client_log = game_process::read_file(client.log);
    // The company began after the client joined: the client runs each of its commands (road,
    // stops, depot, line, bus, start) as the server does.
    for (const int id : {int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY),
                         int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_STATION),
                         int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_DEPOT),
                         int(tool_t::SIMPLE_TOOL) | int(tool_t::TOOL_CHANGE_LINE),
                         int(tool_t::SIMPLE_TOOL) | int(tool_t::TOOL_CHANGE_DEPOT),
                         int(tool_t::SIMPLE_TOOL) | int(tool_t::TOOL_CHANGE_CONVOI)}) {
        const std::string work = "tool_id " + std::to_string(id) + " ";
        EXPECT_GT(count_of(server_log, work), 0u) << work;
        EXPECT_EQ(count_of(client_log, work), count_of(server_log, work)) << work;
    }

    const fed_process::agreement_t agreed = fed_process::expect_reports_agree(server, client, end - 150);
    EXPECT_GT(agreed.common, 20);
    EXPECT_GT(agreed.since, 0) << "the running bus is compared too";
    fed_process::expect_no_desync(server_log, client_log);
}

} // namespace
