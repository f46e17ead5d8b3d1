// The builder script in a network game on real processes: a server, whose scripted company 3
// builds the road between the towns, and a client, each with its own user folder, on the
// loopback. Every road segment travels as a tool command that the script waits for; the client
// runs the same commands and both machines report equal checklists and world digests.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game_process_kit.h"
#include "ai_builder_kit.h"
#include "network/tcp_pair_kit.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// sync step -> "digest checklist" of a feed report.
std::map<uint32, std::string> report_lines(const std::string& path) {
    std::map<uint32, std::string> lines;
    std::istringstream in(read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos) continue;
        lines[(uint32)std::stoul(line.substr(0, space))] = line.substr(space + 1);
    }
    return lines;
}

class ai_builder_network_test : public ai_builder_kit_t {
protected:
    ai_builder_network_test() : ai_builder_kit_t("ai_builder_net_") {}

    struct process_t {
        pid_t pid = -1;
        std::string home;
        std::string report;
        std::string log;
    };
    std::vector<process_t> processes;
    int port = 0;
    std::string program;

    void SetUp() override {
        ai_builder_kit_t::SetUp();
        processes.reserve(4);
        program = folder + "program/";
        fs::create_directories(program);
        for (const char* part : {"config", "text", "font", "themes", "pak", "script"}) {
            fs::create_directory_symlink(JOR_BUILD_DIR "/" + std::string(part), program + part);
        }
        port = tcp_pair_kit::free_port();
    }
    void TearDown() override {
        for (process_t& p : processes) {
            if (p.pid <= 0) continue;
            kill(p.pid, SIGKILL);
            int status = 0;
            waitpid(p.pid, &status, 0);
        }
        ai_builder_kit_t::TearDown();
    }

    // The program with the feed driver (reporting only) in the user folder home.
    process_t& start(const std::string& home, std::vector<std::string> args) {
        process_t p;
        p.home = home;
        fs::create_directories(p.home + "/jorvalund");
        std::ofstream(p.home + "/jorvalund/jorvconf.tab") << "listen = 127.0.0.1\n";
        p.report = home + ".report";
        const bool server = args[0] == "-server";
        p.log =
            p.home + "/jorvalund/" + (server ? "jorv-server" + std::to_string(port) + ".log" : "jorv.log");
        const std::string feed = "1,0," + p.report + ",0";
        game_process::run_t run;
        run.exe = JOR_BUILD_DIR "/tests/jorvalund_fed";
        run.workdir = program;
        run.home = p.home;
        run.video = "dummy";
        run.out = p.home + "/stdout.txt";
        run.args = {"-nosound", "-fps", "50", "-log", "-debug", "3"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.env = {{"JOR_TEST_FEED", feed}};
        const pid_t pid = game_process::launch(run);
        p.pid = pid;
        processes.push_back(p);
        return processes.back();
    }

    using clock = std::chrono::steady_clock;
    clock::time_point deadline = clock::now() + std::chrono::seconds(240);

    // Waits (until the overall deadline) for what; whether it came.
    bool wait_until(const std::function<bool()>& what) {
        while (clock::now() < deadline) {
            if (what()) return true;
            usleep(100000);
        }
        return false;
    }
    uint32 last_step(const process_t& p) {
        const auto lines = report_lines(p.report);
        return lines.empty() ? 0 : lines.rbegin()->first;
    }
};

TEST_F(ai_builder_network_test, the_server_script_waits_for_each_segment_and_the_client_builds_the_same) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_fed"));
    const std::string server_home = folder + "server";
    use_user_dir(server_home + "/jorvalund/");
    make_towns();
    // The first segment waits long enough for the client to join.
    write_script(10, 250);
    ai_scripted_t* ai = company();
    ASSERT_NE(ai, nullptr);
    ASSERT_EQ(ai->init(ai_folder().c_str(), "builder"), nullptr);
    ai->set_active(true);
    ASSERT_GT(ai->get_headquarter_level(), 0);
    fs::create_directories(server_home + "/jorvalund/save");
    const std::string saved_pak = env_t::objfilename;
    env_t::objfilename = "pak/";
    const bool saved = world.save((server_home + "/jorvalund/save/e2e.sve").c_str(), loadsave_t::zipped,
                                  env_t::savegame_version_str, true);
    env_t::objfilename = saved_pak;
    ASSERT_TRUE(saved);

    process_t& server = start(server_home, {"-server", std::to_string(port), "-load", "e2e"});
    ASSERT_TRUE(wait_until([&] { return last_step(server) >= 50; })) << read_file(server.log);
    process_t& client = start(folder + "client", {"-load", "net:127.0.0.1:" + std::to_string(port)});
    ASSERT_TRUE(wait_until([&] { return last_step(client) > 0; })) << read_file(client.log);

    const std::string script_log = server_home + "/jorvalund/script-ai-3.log";
    const char* const done = "The road between the towns is open";
    ASSERT_TRUE(wait_until([&] { return read_file(script_log).find(done) != std::string::npos; }))
        << read_file(script_log) << read_file(server.log);
    // Both machines a while past the last segment.
    const uint32 end = last_step(server) + 200;
    ASSERT_TRUE(wait_until([&] { return last_step(server) >= end && last_step(client) >= end; }))
        << read_file(client.log);

    const std::string script_text = read_file(script_log);
    EXPECT_EQ(script_text.find("giving up"), std::string::npos) << script_text;
    EXPECT_EQ(script_text.find("Error"), std::string::npos) << script_text;
    // One way command a segment, run on the server and on the client.
    const size_t segments = waypoints.size() - 1;
    const std::string way_work =
        "tool_id " + std::to_string(int(tool_t::GENERAL_TOOL) | int(tool_t::TOOL_BUILD_WAY)) + " work";
    const std::string server_log = read_file(server.log), client_log = read_file(client.log);
    EXPECT_EQ(count_of(server_log, way_work), segments);
    EXPECT_EQ(count_of(client_log, way_work), segments) << "the client joined before the first segment";

    const auto ls = report_lines(server.report), lc = report_lines(client.report);
    int common = 0, after_road = 0;
    for (const auto& [step, line] : lc) {
        auto it = ls.find(step);
        if (it == ls.end()) continue;
        common++;
        if (step + 200 >= end) after_road++;
        EXPECT_EQ(line, it->second) << "step " << step;
    }
    EXPECT_GT(common, 20);
    EXPECT_GT(after_road, 0) << "the finished road is compared too";
    for (const std::string* log : {&server_log, &client_log}) {
        EXPECT_EQ(log->find("checklist mismatch"), std::string::npos);
        EXPECT_EQ(log->find("Lost synchronisation"), std::string::npos);
    }
}

} // namespace
