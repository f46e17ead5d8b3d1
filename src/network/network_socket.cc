#include "network/network_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "jordebug.h"

namespace {
// Waits for the socket to become ready for events; false on time-out or error.
bool wait_for(SOCKET s, short events, int timeout_ms) {
    pollfd p{};
    p.fd = s;
    p.events = events;
    for (;;) {
        const int r = poll(&p, 1, timeout_ms);
        if (r < 0 && errno == EINTR) continue;
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

// A connect that gives up after timeout_ms.
bool connect_with_timeout(SOCKET s, const sockaddr* addr, socklen_t len, int timeout_ms) {
    const int flags = fcntl(s, F_GETFL, 0);
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return connect(s, addr, len) == 0;
    bool ok = connect(s, addr, len) == 0;
    if (!ok && errno == EINPROGRESS && wait_for(s, POLLOUT, timeout_ms)) {
        int error = 0;
        socklen_t elen = sizeof(error);
        ok = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &elen) == 0 && error == 0;
        if (!ok && error) errno = error;
    }
    fcntl(s, F_SETFL, flags);
    return ok;
}

constexpr int CONNECT_TIMEOUT_MS = 10000;
char err_buf[256];
} // namespace

void network_split_address(const char* cp, std::string& host, std::string& port) {
    const std::string text = cp ? cp : "";
    const size_t close_br = text.rfind(']');
    const size_t colon = text.rfind(':');
    const bool has_port = colon != std::string::npos && (close_br == std::string::npos || colon > close_br);
    port = has_port ? text.substr(colon + 1) : std::to_string(NETWORK_DEFAULT_PORT);
    const size_t open_br = text.find('[');
    if (open_br != std::string::npos && close_br != std::string::npos && close_br > open_br) {
        host = text.substr(open_br + 1, close_br - open_br - 1);
    } else {
        host = has_port ? text.substr(0, colon) : text;
    }
}

SOCKET network_open_address(const char* cp, const char*& err) {
    err = nullptr;
    std::string host, port;
    network_split_address(cp, host, port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), port.c_str(), &hints, &res) != 0 || !res) {
        snprintf(err_buf, sizeof(err_buf), "Bad address %s", cp ? cp : "");
        err = err_buf;
        return INVALID_SOCKET;
    }
    SOCKET s = INVALID_SOCKET;
    for (addrinfo* a = res; a && s == INVALID_SOCKET; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (s == INVALID_SOCKET) {
            dbg->warning("network_open_address()", "Could not create socket! Error: \"%s\"", strerror(errno));
            continue;
        }
        if (!connect_with_timeout(s, a->ai_addr, a->ai_addrlen, CONNECT_TIMEOUT_MS)) {
            dbg->warning("network_open_address()", "Could not connect using this socket. Error: \"%s\"",
                         strerror(errno));
            network_close_socket(s);
            s = INVALID_SOCKET;
        }
    }
    freeaddrinfo(res);
    if (s == INVALID_SOCKET) {
        snprintf(err_buf, sizeof(err_buf), "Could not connect to %s", cp ? cp : "");
        err = err_buf;
    }
    return s;
}

void network_close_socket(SOCKET s) {
    if (s != INVALID_SOCKET) close(s);
}

void network_set_socket_nodelay(SOCKET s) {
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

bool network_send_data(SOCKET s, const char* data, size_t size, size_t& count, int timeout_ms) {
    count = 0;
    while (count < size) {
        if (!wait_for(s, POLLOUT, timeout_ms)) return false;
        const ssize_t sent = send(s, data + count, size - count, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        if (sent == 0) return false;
        count += (size_t)sent;
    }
    return true;
}

bool network_receive_data(SOCKET s, void* dest, size_t size, size_t& count, int timeout_ms) {
    count = 0;
    char* out = (char*)dest;
    while (count < size) {
        if (!wait_for(s, POLLIN, timeout_ms)) return false;
        const ssize_t got = recv(s, out + count, size - count, 0);
        if (got < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return false;
        }
        if (got == 0) break;
        count += (size_t)got;
    }
    return true;
}
