// Test helper for network runs on real processes: programs of the build with a test driver, each
// in a user folder of its own below one scratch folder, listening on the loopback only, with a
// program folder of the build's data that they share. Processes left running are killed.
#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "game_process_kit.h"
#include "jorvadmin_kit.h"

namespace fed_process {

struct process_t {
    pid_t pid = -1;
    std::string home;     // the user folder's parent (HOME)
    std::string log;      // the program's log file
    std::string report;   // the driver's report file
    std::string commands; // the driver's command file (empty, made at the start)
};

// Appends line to the command file that p's driver reads.
inline void command(const process_t& p, const std::string& line) {
    std::ofstream(p.commands, std::ios::app) << line << "\n";
}

class fed_processes_t {
public:
    // folder ends in "/"; parts: the build's folders the program folder links.
    explicit fed_processes_t(std::string folder,
                             std::vector<std::string> parts = {"config", "text", "font", "themes", "pak"})
        : folder(std::move(folder)) {
        program = this->folder + "program/";
        std::filesystem::create_directories(program);
        for (const std::string& part : parts)
            std::filesystem::create_directory_symlink(std::string(JOR_BUILD_DIR "/") + part, program + part);
        // References to started processes stay valid.
        processes.reserve(8);
    }
    ~fed_processes_t() {
        for (process_t& p : processes) kill_process(p);
    }
    fed_processes_t(const fed_processes_t&) = delete;
    fed_processes_t& operator=(const fed_processes_t&) = delete;

    // Starts the build's program exe (relative to the build folder) named name with args after
    // the usual ones; feed_var is set to feed_value with "$commands" and "$report" replaced by the
    // process's files. A server (args starting with "-server PORT") logs to its port's log.
    process_t& start(const std::string& name, const std::string& exe, std::vector<std::string> args,
                     const std::string& feed_var, std::string feed_value, const std::string& config = "") {
        process_t p;
        p.home = folder + name;
        std::filesystem::create_directories(p.home + "/jorvalund");
        std::ofstream(p.home + "/jorvalund/jorvconf.tab") << "listen = 127.0.0.1\n" << config;
        p.report = folder + name + ".report";
        p.commands = p.home + "/commands.txt";
        std::ofstream(p.commands).flush();
        const bool server = args.size() > 1 && args[0] == "-server";
        p.log =
            p.home + "/jorvalund/" + (server ? "jorv-server" + args[1] + ".log" : std::string("jorv.log"));
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"$commands", p.commands},
                                         std::pair<std::string, std::string>{"$report", p.report}}) {
            for (size_t at = feed_value.find(key); at != std::string::npos; at = feed_value.find(key))
                feed_value.replace(at, key.size(), value);
        }
        game_process::run_t run;
        run.exe = std::string(JOR_BUILD_DIR "/") + exe;
        run.workdir = program;
        run.home = p.home;
        run.video = "dummy";
        run.out = p.home + "/stdout.txt";
        run.err = p.home + "/stderr.txt";
        run.args = {"-nosound", "-fps", "50", "-log", "-debug", "3"};
        run.args.insert(run.args.end(), args.begin(), args.end());
        run.env = {{feed_var, feed_value}};
        p.pid = game_process::launch(run);
        processes.push_back(p);
        return processes.back();
    }

    static void kill_process(process_t& p) {
        if (p.pid <= 0) return;
        kill(p.pid, SIGKILL);
        int status = 0;
        waitpid(p.pid, &status, 0);
        p.pid = -1;
    }

    using clock = std::chrono::steady_clock;
    // Waits until done holds for as long as the started processes make progress: it gives up
    // only when none of their logs and reports grew for stall_limit (a game that hangs or has
    // died), or at the cap, far beyond what a loaded machine needs. Whether done held.
    bool wait_while_progressing(const std::function<bool()>& done,
                                std::chrono::seconds stall_limit = std::chrono::seconds(180),
                                std::chrono::seconds cap = std::chrono::seconds(1800)) const {
        const clock::time_point end = clock::now() + cap;
        uintmax_t seen = progress();
        clock::time_point last_change = clock::now();
        while (clock::now() < end) {
            if (done()) return true;
            const uintmax_t now_seen = progress();
            if (now_seen != seen) {
                seen = now_seen;
                last_change = clock::now();
            } else if (clock::now() - last_change > stall_limit) {
                ADD_FAILURE() << "no process made progress for " << stall_limit.count() << " s";
                return done();
            }
            usleep(100000);
        }
        return done();
    }
    // What the started processes have written: the sizes of their logs and reports together.
    uintmax_t progress() const {
        uintmax_t sum = 0;
        for (const process_t& p : processes) {
            for (const std::string* file : {&p.log, &p.report}) {
                std::error_code ec;
                const uintmax_t size = std::filesystem::file_size(*file, ec);
                if (!ec) sum += size;
            }
        }
        return sum;
    }

    const std::string folder;
    std::string program;

private:
    std::vector<process_t> processes;
};

// Runs the build's jorvadmin with the arguments and the password; its exit status (-1 when it
// could not run) and, in out, what it printed.
inline int jorvadmin(std::vector<std::string> args, const char* pw, std::string& out) {
    jorvadmin_kit::child_t c = jorvadmin_kit::start(std::move(args), pw);
    if (c.pid < 0) return -1;
    out = jorvadmin_kit::read_all(c);
    int status = 0;
    if (waitpid(c.pid, &status, 0) != c.pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Whether the server at address (host:port) lists a playing client: only those carry an address
// in jorvadmin's client list.
inline bool server_lists_a_player(const std::string& address, const char* pw) {
    std::string out;
    return jorvadmin({address, "clients"}, pw, out) == 0 && out.find(" 127.0.0.1") != std::string::npos;
}

// How often what stands in text.
inline size_t count_of(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// sync step -> the rest of the line ("digest checklist") of a driver's report.
inline std::map<uint32_t, std::string> report_lines(const std::string& path) {
    std::map<uint32_t, std::string> lines;
    std::istringstream in(game_process::read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        const size_t space = line.find(' ');
        if (space == std::string::npos || space == 0) continue;
        lines[(uint32_t)std::stoul(line.substr(0, space))] = line.substr(space + 1);
    }
    return lines;
}

struct agreement_t {
    int common = 0; // steps both reports hold
    int since = 0;  // of those, the steps at or after the step asked for
};

// Expects the client's report to equal the server's at every step both hold.
inline agreement_t expect_reports_agree(const process_t& server, const process_t& client, uint32_t since) {
    agreement_t a;
    const auto ls = report_lines(server.report), lc = report_lines(client.report);
    for (const auto& [step, line] : lc) {
        const auto it = ls.find(step);
        if (it == ls.end()) continue;
        a.common++;
        if (step >= since) a.since++;
        EXPECT_EQ(line, it->second) << "step " << step;
    }
    return a;
}

// Expects neither log to tell of a checklist mismatch or a lost synchronisation.
inline void expect_no_desync(const std::string& server_log, const std::string& client_log) {
    for (const std::string* log : {&server_log, &client_log}) {
        EXPECT_EQ(log->find("checklist mismatch"), std::string::npos);
        EXPECT_EQ(log->find("Lost synchronisation"), std::string::npos);
    }
}

} // namespace fed_process
