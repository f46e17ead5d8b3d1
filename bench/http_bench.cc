// The HTTP client against a raw socket read, measured in the same run and reported as the
// counter "ratio" (client time / baseline time): a GET of a 60 KB body from a loopback server
// vs connecting, sending the same request and reading the whole answer with plain recv calls
// (target at most 1.5). Both talk to the same server thread.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "dataobj/environment.h"
#include "network/network.h"
#include "network/network_http.h"
#include "utils/cbuffer.h"

namespace {

using clock_type = std::chrono::steady_clock;

double seconds_since(clock_type::time_point t) {
    return std::chrono::duration<double>(clock_type::now() - t).count();
}

// Answers every connection's request with the same 60 KB answer until stopped.
class body_server_t {
public:
    body_server_t() {
        body = std::string(60000, 'x');
        answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, (sockaddr*)&a, sizeof(a));
        listen(fd, 16);
        socklen_t len = sizeof(a);
        getsockname(fd, (sockaddr*)&a, &len);
        port = ntohs(a.sin_port);
        worker = std::thread([this] { serve(); });
    }
    ~body_server_t() {
        stop = true;
        worker.join();
        close(fd);
    }
    std::string address() const { return "127.0.0.1:" + std::to_string(port); }
    std::string body;
    int port = 0;

private:
    void serve() {
        while (!stop) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const int c = accept(fd, nullptr, nullptr);
            std::string in;
            char buf[2048];
            while (in.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof(buf), 0);
                if (n <= 0) break;
                in.append(buf, (size_t)n);
            }
            send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            close(c);
        }
    }
    std::string answer;
    int fd = -1;
    std::atomic<bool> stop{false};
    std::thread worker;
};

// Connects, sends the request and reads until the peer closes; the bytes read.
size_t raw_get(int port, const std::string& request) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons((uint16_t)port);
    size_t total = 0;
    if (connect(s, (sockaddr*)&a, sizeof(a)) == 0) {
        send(s, request.data(), request.size(), MSG_NOSIGNAL);
        char buf[65536];
        for (ssize_t n; (n = recv(s, buf, sizeof(buf), 0)) > 0;) total += (size_t)n;
    }
    close(s);
    return total;
}

void BM_http_get_vs_raw_read(benchmark::State& state) {
    const vector_tpl<std::string> saved_listen = env_t::listen;
    env_t::listen.clear();
    env_t::listen.append("127.0.0.1");
    body_server_t server;
    const std::string request =
        "GET /list?format=csv HTTP/1.1\r\nUser-Agent: Jorvalund/r8794\r\nHost: " + server.address() +
        "\r\nConnection: close\r\n\r\n";
    double layer = 0, base = 0;
    for (auto _ : state) {
        auto t = clock_type::now();
        cbuffer_t body;
        if (network_http_get(server.address().c_str(), "/list?format=csv", body) ||
            body.len() != server.body.size()) {
            state.SkipWithError("GET failed");
            break;
        }
        layer += seconds_since(t);
        t = clock_type::now();
        benchmark::DoNotOptimize(raw_get(server.port, request));
        base += seconds_since(t);
    }
    state.counters["ratio"] = layer / base;
    network_core_shutdown();
    env_t::listen = saved_listen;
}
BENCHMARK(BM_http_get_vs_raw_read)->Unit(benchmark::kMicrosecond);

} // namespace
