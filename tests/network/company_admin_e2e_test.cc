// Company passwords and the administration service on real processes: a server with a
// generated world and two clients, each in its own user folder on the loopback, run by the
// company driver (commands written to a file, a report of the companies' locks and the
// checklist); the jorvadmin tool as a further process against the server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fed_world_test.h"
#include "network/tcp_pair_kit.h"

namespace fs = std::filesystem;

namespace {

using fed_process::command;
using fed_process::fed_processes_t;
using fed_process::process_t;
using game_process::read_file;

// One report line of the company driver.
struct report_line_t {
    uint32 step = 0;
    unsigned exists = 0, locked = 0, pending = 0;
    std::string note, checklist;
};

std::vector<report_line_t> report_of(const std::string& path) {
    std::vector<report_line_t> lines;
    std::istringstream in(read_file(path));
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream fields(text);
        report_line_t l;
        if (!(fields >> l.step >> l.exists >> l.locked >> l.pending >> l.note)) continue;
        std::getline(fields, l.checklist);
        lines.push_back(l);
    }
    return lines;
}

class company_admin_e2e_test : public fed_world_test_t {
protected:
    company_admin_e2e_test() : fed_world_test_t("company_admin_e2e_") {}

    void save_world(const std::string& home) {
        settings_t s = world_settings(64, 1);
        generate(s);
        save_for_processes(home, "e2e");
    }

    // The company driver's program named name (its nickname too) with args after the usual ones.
    process_t& start(const char* name, std::vector<std::string> args) {
        return processes->start(name, "tests/jorvalund_company_fed", std::move(args), "JOR_TEST_COMPANY",
                                "$commands,$report", std::string("nickname = ") + name + "\n");
    }

    // Each wait lasts while the games make progress, however slow a loaded machine makes them.
    bool wait_for(const std::function<bool()>& done) { return processes->wait_while_progressing(done); }
    // Waits for a report line after the last one seen now that satisfies test.
    bool wait_for_report(const process_t& p, const std::function<bool(const report_line_t&)>& test) {
        const size_t seen = report_of(p.report).size();
        return wait_for([&] {
            const auto lines = report_of(p.report);
            for (size_t i = seen; i < lines.size(); i++) {
                if (test(lines[i])) return true;
            }
            return false;
        });
    }
    static size_t count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }

    int jorvadmin(std::vector<std::string> args, const char* pw, std::string& out) {
        return fed_process::jorvadmin(std::move(args), pw, out);
    }
    // The server process's exit status once it ended by itself, -1 when it did not.
    int wait_exit(process_t& p) {
        int status = 0;
        const bool ended = wait_for([&] { return waitpid(p.pid, &status, WNOHANG) == p.pid; });
        if (!ended) return -1;
        p.pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(company_admin_e2e_test, passwords_lock_out_the_other_client_and_jorvadmin_runs_the_server) {
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tests/jorvalund_company_fed"));
    ASSERT_TRUE(fs::exists(JOR_BUILD_DIR "/tools/jorvadmin"));
    save_world(folder + "server");
    fs::create_directories(folder + "open/jorvalund/save");
    fs::copy_file(folder + "server/jorvalund/save/e2e.sve", folder + "open/jorvalund/save/e2e.sve");
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::string out;

    // A server without administrator password refuses every login.
    const int open_port = tcp_pair_kit::free_port();
    process_t& open = start("open", {"-server", std::to_string(open_port), "-load", "e2e"});
    ASSERT_TRUE(wait_for([&] { return !report_of(open.report).empty(); })) << read_file(open.log);
    EXPECT_EQ(jorvadmin({"127.0.0.1:" + std::to_string(open_port), "clients"}, "", out), 3);
    fed_processes_t::kill_process(open);

    process_t& server =
        start("server", {"-server", std::to_string(port), "-server_admin_pw", "adm1n", "-load", "e2e"});
    ASSERT_TRUE(wait_for([&] { return !report_of(server.report).empty(); })) << read_file(server.log);
    const std::string net = "net:" + address;
    process_t& a = start("alva", {"-load", net});
    ASSERT_TRUE(wait_for([&] {
        return count(read_file(server.log), "connect,") > 0 &&
               count(read_file(server.log), "127.0.0.1,alva\n") > 0;
    })) << read_file(server.log);
    ASSERT_TRUE(wait_for([&] { return !report_of(a.report).empty(); })) << read_file(a.log);
    process_t& b = start("bror", {"-load", net});
    ASSERT_TRUE(wait_for([&] { return count(read_file(server.log), "127.0.0.1,bror\n") > 0; }))
        << read_file(server.log);
    ASSERT_TRUE(wait_for([&] { return !report_of(b.report).empty(); })) << read_file(b.log);

    // A founds company 2 and acts for it; both clients see it open.
    command(a, "new 2");
    for (const process_t* p : {&a, &b}) {
        ASSERT_TRUE(wait_for_report(*p, [](const report_line_t& l) {
            return (l.exists & 4) && !(l.locked & 4);
        })) << read_file(p->log);
    }
    command(a, "say 2 hello from two");
    // A's password locks B out; A keeps the company.
    command(a, "pwd 2 secret");
    ASSERT_TRUE(wait_for_report(b, [](const report_line_t& l) { return (l.locked & 4) != 0; }))
        << read_file(b.log);
    ASSERT_TRUE(wait_for_report(a, [](const report_line_t& l) { return l.note == "step"; }));
    EXPECT_EQ(report_of(a.report).back().locked & 4, 0u);
    // B's line in the name of the company it lost goes out as from no company, under its name.
    command(b, "chat 2 hello all");
    for (const process_t* p : {&a, &b}) {
        EXPECT_TRUE(wait_for([&] {
            return read_file(p->log).find("rdwr message=hello all plnr=15 clientname=bror") !=
                   std::string::npos;
        })) << p->log;
    }
    EXPECT_TRUE(wait_for([&] {
        return read_file(server.log).find("attempt to send message as locked company") != std::string::npos;
    }));
    // B's wrong password is answered and keeps the lock.
    command(b, "pwd 2 wrong");
    ASSERT_TRUE(
        wait_for_report(b, [](const report_line_t& l) { return l.note == "command" && (l.pending & 4); }));
    ASSERT_TRUE(
        wait_for_report(b, [](const report_line_t& l) { return l.note == "step" && !(l.pending & 4); }));
    EXPECT_NE(report_of(b.report).back().locked & 4, 0u);

    // The administrator: a wrong password, then the client list, the company report, a
    // message, a ban by text and a forced sync.
    EXPECT_EQ(jorvadmin({address, "clients"}, "wrong", out), 3);
    ASSERT_EQ(jorvadmin({address, "clients"}, "adm1n", out), 0);
    EXPECT_EQ(count(out, "state 3 127.0.0.1"), 2u) << out;
    std::vector<int> playing;
    {
        std::istringstream lines(out);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("state 3") != std::string::npos) playing.push_back(std::stoi(line.substr(1)));
        }
    }
    ASSERT_EQ(playing.size(), 2u);
    ASSERT_EQ(jorvadmin({address, "company", "2"}, "adm1n", out), 0);
    EXPECT_EQ(out.rfind("Company #2: ", 0), 0u) << out;
    EXPECT_NE(out.find("    Password: set\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    founded by alva at 127.0.0.1\n"), std::string::npos) << out;
    EXPECT_NE(out.find("] alva at 127.0.0.1\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("] bror at"), std::string::npos) << out;
    EXPECT_NE(out.find("    played by alva at 127.0.0.1\n"), std::string::npos) << out;
    ASSERT_EQ(jorvadmin({address, "msg", "Restart at noon"}, "adm1n", out), 0);
    for (const process_t* p : {&a, &b}) {
        EXPECT_TRUE(wait_for([&] {
            return read_file(p->log).find("rdwr message=Restart at noon plnr=1 clientname=Admin") !=
                   std::string::npos;
        })) << p->log;
    }
    EXPECT_TRUE(wait_for(
        [&] { return read_file(server.log).find("adminmsg,Restart at noon") != std::string::npos; }));
    ASSERT_EQ(jorvadmin({address, "banip", "10.1"}, "adm1n", out), 0);
    ASSERT_EQ(jorvadmin({address, "bans"}, "adm1n", out), 0);
    EXPECT_EQ(out, "10.1.0.0/255.255.0.0\n");

    const uint32 before_sync = report_of(server.report).back().step;
    ASSERT_EQ(jorvadmin({address, "sync"}, "adm1n", out), 0);
    ASSERT_TRUE(wait_for([&] {
        const auto s = report_of(server.report);
        return !s.empty() && s.back().step > before_sync + 200 &&
               report_of(a.report).back().step > before_sync + 200 &&
               report_of(b.report).back().step > before_sync + 200;
    }));
    // After the sync every machine is at the same state at every common step.
    std::map<uint32, std::string> at_server;
    for (const report_line_t& l : report_of(server.report)) {
        if (l.note == "step" && l.step > before_sync + 50) at_server[l.step] = l.checklist;
    }
    for (const process_t* p : {&a, &b}) {
        int common = 0;
        for (const report_line_t& l : report_of(p->report)) {
            auto it = at_server.find(l.step);
            if (l.note != "step" || it == at_server.end()) continue;
            common++;
            EXPECT_EQ(l.checklist, it->second) << "step " << l.step << " of " << p->report;
        }
        EXPECT_GT(common, 3) << p->report;
    }
    EXPECT_TRUE(read_file(server.log).find("checklist mismatch") == std::string::npos);

    // Kicking B ends its game; the list then shows one player.
    ASSERT_EQ(jorvadmin({address, "kick", std::to_string(playing.back())}, "adm1n", out), 0);
    ASSERT_TRUE(wait_for([&] {
        jorvadmin({address, "clients"}, "adm1n", out);
        return count(out, "state 3 127.0.0.1") == 1;
    })) << out;

    ASSERT_EQ(jorvadmin({address, "shutdown"}, "adm1n", out), 0);
    EXPECT_EQ(wait_exit(server), 0) << read_file(server.log);
}

} // namespace
