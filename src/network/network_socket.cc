/*
 * Turns an address text into a connected TCP socket and moves bytes over it. network_open_address
 * splits the text, resolves it and tries local against remote addresses until a pair connects.
 * Connecting, sending and receiving share network_wait_for for their timed waits. A short transfer
 * is not a failure, so callers compare the returned count with what they asked for.
 */
#include "network/network_socket.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "network/network.h"

namespace {
// A connect that gives up after timeout_ms, so a silent host cannot hold the game.
bool connect_with_timeout(SOCKET s, const sockaddr* addr, socklen_t len, int timeout_ms) {
    const int flags = fcntl(s, F_GETFL, 0);
    // The time limit needs a non-blocking connect. If the flags cannot be read or set, a plain
    // connect follows, which the limit does not cover.
    if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) < 0) return connect(s, addr, len) == 0;
    bool ok = connect(s, addr, len) == 0;
    if (!ok && errno == EINPROGRESS && network_wait_for(s, POLLOUT, timeout_ms)) {
        // Becoming writable only means that the attempt has ended; SO_ERROR tells how, with 0 for
        // success. The code goes into errno because the caller logs strerror(errno).
        int error = 0;
        socklen_t elen = sizeof(error);
        ok = getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &elen) == 0 && error == 0;
        if (!ok && error) errno = error;
    }
    // The socket gets its old flags back whether or not it connected, so it blocks again as the
    // rest of the layer expects.
    fcntl(s, F_SETFL, flags);
    return ok;
}

// The numeric text of a resolved address, or false.
bool numeric_text(const addrinfo* a, char* out, size_t len) {
    const int r = getnameinfo(a->ai_addr, a->ai_addrlen, out, (socklen_t)len, nullptr, 0, NI_NUMERICHOST);
    if (r != 0) {
        dbg->warning("network_open_address()", "Call to getnameinfo() failed with error: \"%s\"",
                     gai_strerror(r));
        return false;
    }
    return true;
}

// The limit holds for one attempt: one local address and a host with three silent addresses can
// take 30 s.
constexpr int CONNECT_TIMEOUT_MS = 10000;
char err_buf[256];
} // namespace

bool network_wait_for(SOCKET s, short events, int timeout_ms) {
    pollfd p{};
    p.fd = s;
    p.events = events;
    for (;;) {
        // poll would take a negative timeout as "wait forever", so it becomes 0, a mere look at
        // the socket.
        const int r = poll(&p, 1, timeout_ms < 0 ? 0 : timeout_ms);
        // A signal restarts the wait with the full timeout.
        if (r < 0 && errno == EINTR) continue;
        // A hung-up or failed socket counts as ready, so that the caller's next send or receive
        // runs and meets the real error.
        return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
    }
}

void network_split_address(const char* cp, std::string& host, std::string& port) {
    const std::string text = cp ? cp : "";
    const size_t close_br = text.rfind(']');
    const size_t colon = text.rfind(':');
    // A colon counts as the port separator only behind the last ']', because IPv6 addresses
    // contain colons themselves: "[::1]:13000" gives "::1" and "13000", while "[::1]" gives "::1"
    // and the default port.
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
    static const char* const who = "network_open_address()";
    err = nullptr;
    network_activate();
    const char* text = cp ? cp : "";
    std::string host, port;
    network_split_address(text, host, port);
    SOCKET s = INVALID_SOCKET;
    // Without configured local addresses the system picks one.
    const bool unbound = env_t::listen.empty();
    // One round runs without configured addresses, else one per entry. i advances inside the body,
    // since a removed entry lets the next one move into its place.
    for (uint32 i = 0; (unbound ? i < 1 : i < env_t::listen.get_count()) && s == INVALID_SOCKET;) {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* remote = nullptr;
        // An empty host is refused before getaddrinfo, so remote is still null in that case and
        // there is nothing to free.
        if (host.empty() || getaddrinfo(host.c_str(), port.c_str(), &hints, &remote) != 0 || !remote) {
            if (remote) freeaddrinfo(remote);
            snprintf(err_buf, sizeof(err_buf), "Bad address %s", text);
            err = err_buf;
            i++;
            continue;
        }
        // Drops a "Bad address" from an earlier round; otherwise it would hide the "Could not
        // connect" text set after the loop.
        err = nullptr;
        const std::string local_name = unbound ? std::string() : env_t::listen[i];
        addrinfo* local = nullptr;
        int lr = 0;
        if (unbound) {
            // One entry of the remote's family that is never bound.
            addrinfo any{};
            any.ai_family = remote->ai_family;
            any.ai_socktype = SOCK_STREAM;
            // This entry has no ai_next, so the loop over local addresses runs once. It comes from
            // calloc and must go back through free, not freeaddrinfo, hence the two branches after
            // that loop.
            local = (addrinfo*)calloc(1, sizeof(addrinfo));
            *local = any;
        } else {
            dbg->message(who, "Preparing to bind address: %s", local_name.c_str());
            hints.ai_flags = AI_PASSIVE;
            lr = getaddrinfo(local_name.c_str(), nullptr, &hints, &local);
        }
        if (lr != 0) {
            dbg->warning(who, "Failed to getaddrinfo for %s, error was: %s", local_name.c_str(),
                         gai_strerror(lr));
            // The entry is gone for later calls too. If it was the last one, this call ends
            // without a connection, as unbound was settled before the loop; the next call finds
            // the list empty and lets the system pick.
            env_t::listen.remove_at(i);
            freeaddrinfo(remote);
            continue;
        }
        for (const addrinfo* l = local; l && s == INVALID_SOCKET; l = l->ai_next) {
            char name[NI_MAXHOST];
            if (!unbound && !numeric_text(l, name, sizeof(name))) continue;
            if (!unbound) dbg->message(who, "Potential local address: %s", name);
            // SOCK_CLOEXEC keeps the connection from being inherited by a program started through
            // exec.
            SOCKET candidate = socket(l->ai_family, l->ai_socktype | SOCK_CLOEXEC, l->ai_protocol);
            if (candidate == INVALID_SOCKET) {
                dbg->warning(who, "Could not create socket! Error: \"%s\"", strerror(errno));
                continue;
            }
            if (!unbound && bind(candidate, l->ai_addr, l->ai_addrlen) != 0) {
                dbg->warning(who, "Unable to bind socket to local IP address! Error: \"%s\"",
                             strerror(errno));
                close(candidate);
                continue;
            }
            for (const addrinfo* r = remote; r; r = r->ai_next) {
                if (!numeric_text(r, name, sizeof(name))) continue;
                dbg->message(who, "Potential remote address: %s", name);
                if (connect_with_timeout(candidate, r->ai_addr, r->ai_addrlen, CONNECT_TIMEOUT_MS)) {
                    s = candidate;
                    break;
                }
                dbg->warning(who, "Could not connect using this socket. Error: \"%s\"", strerror(errno));
            }
            if (s == INVALID_SOCKET) network_close_socket(candidate);
        }
        if (unbound) {
            free(local);
        } else {
            freeaddrinfo(local);
        }
        freeaddrinfo(remote);
        i++;
    }
    if (s == INVALID_SOCKET && !err) {
        snprintf(err_buf, sizeof(err_buf), "Could not connect to %s", text);
        err = err_buf;
    }
    return s;
}

void network_close_socket(SOCKET s) {
    if (s == INVALID_SOCKET) return;
    close(s);
    network_socket_closed(s);
}

void network_set_socket_nodelay(SOCKET s) {
    const int one = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
}

bool network_send_data(SOCKET dest, const char* buf, uint16 size, uint16& count, int timeout_ms) {
    count = 0;
    while (count < size) {
        // MSG_DONTWAIT makes a full socket return EAGAIN although the socket itself blocks, which
        // leaves the waiting to the code below.
        const ssize_t sent = ::send(dest, buf + count, size - count, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent > 0) {
            count = (uint16)(count + sent);
            continue;
        }
        if (sent == 0) {
            dbg->warning("network_send_data", "connection [%d] closed after %d of %d bytes", dest, count,
                         size);
            return false;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // Here true does not mean complete: count may be below size, and packet_t::send
            // continues from there later.
            if (timeout_ms <= 0) return true;
            // The limit starts anew with each wait, so a slow peer that keeps making room can
            // stretch the call far beyond timeout_ms in total.
            if (!network_wait_for(dest, POLLOUT, timeout_ms)) {
                dbg->warning("network_send_data", "timeout while sending to [%d]", dest);
                return false;
            }
            continue;
        }
        dbg->warning("network_send_data", "error \"%s\" while sending to [%d]", strerror(errno), dest);
        return false;
    }
    return true;
}

bool network_receive_data(SOCKET sender, void* dest, uint16 len, uint16& received, int timeout_ms) {
    received = 0;
    // A receive of 0 bytes would return 0 and be mistaken below for a closed connection.
    if (len == 0) return true;
    char* out = (char*)dest;
    for (;;) {
        // Running out of time is a success with fewer bytes, possibly none. If 6 are wanted and 4
        // have come, the result is true with received 4, and packet_t::recv asks for the other 2
        // next time.
        if (!network_wait_for(sender, POLLIN, timeout_ms)) return true;
        const ssize_t got = ::recv(sender, out + received, len - received, MSG_DONTWAIT);
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
            dbg->warning("network_receive_data", "error %d while receiving from [%d]", errno, sender);
            return false;
        }
        // A stream returns 0 only when the peer has closed its side. Bytes taken earlier in this
        // call stay counted in received, but the result is still false.
        if (got == 0) {
            dbg->warning("network_receive_data", "connection [%d] already closed", sender);
            return false;
        }
        received = (uint16)(received + got);
        if (received >= len) return true;
    }
}
