// Test helper for the socket layer: connected TCP pairs on the loopback (IPv4, or IPv6 where
// the machine has ::1), free ports, and waiting with a time limit so no test can hang.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>

#include "jorsys_s2.h"

namespace tcp_pair_kit {

// A listener on the loopback at a port the system picked; -1 when the family is missing.
inline int listen_loopback(bool v6, int& port) {
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto* a = (sockaddr_in6*)&ss;
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        len = sizeof(*a);
    } else {
        auto* a = (sockaddr_in*)&ss;
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        len = sizeof(*a);
    }
    if (bind(fd, (sockaddr*)&ss, len) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return -1;
    }
    getsockname(fd, (sockaddr*)&ss, &len);
    port = ntohs(v6 ? ((sockaddr_in6*)&ss)->sin6_port : ((sockaddr_in*)&ss)->sin_port);
    return fd;
}

// A loopback port that was free a moment ago.
inline int free_port() {
    int port = 0;
    const int fd = listen_loopback(false, port);
    close(fd);
    return port;
}

// A raw client socket connected to the loopback port; -1 on failure.
inline int connect_loopback(bool v6, int port) {
    const int fd = socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage ss{};
    socklen_t len;
    if (v6) {
        auto* a = (sockaddr_in6*)&ss;
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        a->sin6_port = htons((uint16_t)port);
        len = sizeof(*a);
    } else {
        auto* a = (sockaddr_in*)&ss;
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a->sin_port = htons((uint16_t)port);
        len = sizeof(*a);
    }
    if (connect(fd, (sockaddr*)&ss, len) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Both ends of one loopback connection.
struct pair_t {
    int a = -1, b = -1;
    explicit pair_t(bool v6 = false) {
        int port = 0;
        const int l = listen_loopback(v6, port);
        if (l < 0) return;
        a = connect_loopback(v6, port);
        b = accept4(l, nullptr, nullptr, SOCK_CLOEXEC);
        close(l);
    }
    ~pair_t() {
        if (a >= 0) close(a);
        if (b >= 0) close(b);
    }
    bool ok() const { return a >= 0 && b >= 0; }
};

// Calls step until done holds or ms pass; whether done held.
inline bool wait_until(const std::function<bool()>& done, const std::function<void()>& step, int ms = 3000) {
    for (int waited = 0; waited < ms; waited += 5) {
        if (done()) return true;
        step();
        poll(nullptr, 0, 5);
    }
    return done();
}

// Reads what fd has within ms.
inline std::string read_some(int fd, int ms = 2000) {
    std::string out;
    pollfd p{fd, POLLIN, 0};
    char buf[9000];
    while (poll(&p, 1, ms) > 0) {
        const ssize_t n = recv(fd, buf, sizeof(buf), MSG_DONTWAIT);
        if (n <= 0) break;
        out.append(buf, (size_t)n);
        ms = 50;
    }
    return out;
}

inline bool has_ipv6_loopback() {
    int port = 0;
    const int fd = listen_loopback(true, port);
    if (fd < 0) return false;
    close(fd);
    return true;
}

} // namespace tcp_pair_kit
