// Test helper: a TCP listener on 127.0.0.1 at an ephemeral port that accepts a given number of
// connections one after another in a thread, captures each request (headers and the body announced by
// Content-Length) and sends a canned answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <thread>
#include <vector>

class loopback_listener_t {
public:
    explicit loopback_listener_t(std::string answer, int connections = 1)
        : answer(std::move(answer)), connections(connections) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(fd, (sockaddr*)&addr, sizeof(addr));
        listen(fd, 4);
        socklen_t len = sizeof(addr);
        getsockname(fd, (sockaddr*)&addr, &len);
        port = ntohs(addr.sin_port);
    }
    ~loopback_listener_t() {
        if (worker.joinable()) worker.join();
        close(fd);
    }
    // "127.0.0.1:port"
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    // Starts accepting the connections.
    void start() {
        worker = std::thread([this] {
            for (int i = 0; i < connections; i++) serve();
        });
    }
    // Waits for the connections to end; the captured request i.
    const std::string& request(size_t i = 0) {
        if (worker.joinable()) worker.join();
        static const std::string none;
        return i < captured_all.size() ? captured_all[i] : none;
    }
    // True when a connection waits to be accepted (without starting the thread).
    bool has_pending_connection() const {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    void serve() {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) return;
        const int c = accept(fd, nullptr, nullptr);
        if (c < 0) return;
        std::string captured;
        char buf[4096];
        size_t body_start = std::string::npos;
        size_t body_len = 0;
        for (;;) {
            pollfd q{c, POLLIN, 0};
            if (poll(&q, 1, 5000) <= 0) break;
            const ssize_t got = recv(c, buf, sizeof(buf), 0);
            if (got <= 0) break;
            captured.append(buf, (size_t)got);
            if (body_start == std::string::npos) {
                const size_t end = captured.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                body_start = end + 4;
                const char* cl = strcasestr(captured.c_str(), "Content-Length:");
                if (cl && (size_t)(cl - captured.c_str()) < end) body_len = strtoul(cl + 15, nullptr, 10);
            }
            if (captured.size() >= body_start + body_len) break;
        }
        send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
        close(c);
        captured_all.push_back(captured);
    }

    std::string answer;
    int connections;
    std::vector<std::string> captured_all;
    int fd = -1;
    int port = 0;
    std::thread worker;
};
