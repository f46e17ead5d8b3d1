// The Python test server (tests/network/http_test_server.py) in its own process on the loopback:
// the list service, the address service and the announcement log, for tests of the HTTP callers.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace http_test_server {

const std::string SOURCE_TESTS = std::string(JOR_TEST_DATA_DIR) + "/../tests/network/";

// The Python test server in its own process, with a temporary folder for its announcement log.
class http_test_server_t {
public:
    // address_answer: what the address service answers; list: the file served as the server list.
    explicit http_test_server_t(const std::string& address_answer,
                                const std::string& list = SOURCE_TESTS + "server_list_fixture.csv") {
        folder = ::testing::TempDir() + "http_service_" + std::to_string(getpid()) + "/";
        std::filesystem::create_directories(folder);
        announce_log = folder + "announce.log";
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            close(out[0]);
            const std::string script = SOURCE_TESTS + "http_test_server.py";
            execlp("python3", "python3", script.c_str(), list.c_str(), announce_log.c_str(),
                   address_answer.c_str(), (char*)nullptr);
            _exit(127);
        }
        close(out[1]);
        FILE* in = fdopen(out[0], "r");
        if (!in || fscanf(in, "port %d", &port) != 1) port = 0;
        if (in) fclose(in);
    }
    ~http_test_server_t() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        std::filesystem::remove_all(folder);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }

    std::string folder;
    std::string announce_log;
    int port = 0;
    pid_t pid = -1;
};

} // namespace http_test_server
