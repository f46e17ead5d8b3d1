#include "network/network_http.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "jordebug.h"
#include "jorsys_s2.h"
#include "jorversion.h"
#include "network/http_header_reader.h"
#include "network/network_file_transfer.h"
#include "network/network_socket.h"
#include "utils/cbuffer.h"

namespace {
constexpr int SEND_TIMEOUT_MS = 250;
constexpr int RECEIVE_TIMEOUT_MS = 10000;
constexpr int HEADER_TIMEOUT_MS = 10000;
constexpr sint64 MAX_BODY = 65535;
// The longest request the client builds; longer forms are refused.
constexpr size_t MAX_REQUEST = 4096;

// Reads the header lines, all of them within HEADER_TIMEOUT_MS, so a list server that stops
// answering holds the game at most that long; the announced body length (-1 without one,
// CHUNKED for a chunked body).
// Looks at what has arrived and takes from the socket only the bytes up to the end of the
// headers, so the body stays for its own receive.
constexpr sint64 CHUNKED = -2;
sint64 read_headers(SOCKET s) {
    http_header_reader_t reader;
    const uint32 start = dr_time();
    bool more = true;
    while (more) {
        const uint32 spent = dr_time() - start;
        if (spent >= (uint32)HEADER_TIMEOUT_MS ||
            !network_wait_for(s, POLLIN, HEADER_TIMEOUT_MS - (int)spent)) {
            dbg->warning("network_http()", "no end of the headers within %d ms", HEADER_TIMEOUT_MS);
            break;
        }
        uint8 chunk[1024];
        const ssize_t seen = recv(s, chunk, sizeof(chunk), MSG_PEEK | MSG_DONTWAIT);
        if (seen < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (seen <= 0) break;
        ssize_t used = 0;
        while (used < seen && more) more = reader.feed(chunk[used++]);
        if (recv(s, chunk, (size_t)used, MSG_DONTWAIT) != used) break;
    }
    return reader.is_chunked() ? CHUNKED : reader.get_content_length();
}

bool send_all(SOCKET s, const std::string& request) {
    if (request.size() > 0xFFFF) return false;
    uint16 count = 0;
    return network_send_data(s, request.data(), (uint16)request.size(), count, SEND_TIMEOUT_MS);
}
} // namespace

const char* network_http_read_answer(SOCKET s, cbuffer_t& local) {
    const sint64 length = read_headers(s);
    // Taken as empty, a chunked list would look like a list without servers.
    if (length == CHUNKED) return "Error: chunked answers are not read!";
    const sint64 want = length < 0 ? 0 : length;
    if (want > MAX_BODY) return "Error: Bytes received does not match length!";
    if (want == 0) return nullptr;
    std::vector<char> body((size_t)want);
    uint16 got = 0;
    if (!network_receive_data(s, body.data(), (uint16)body.size(), got, RECEIVE_TIMEOUT_MS) && got == 0) {
        return "Error: network_receive_data failed!";
    }
    if (got != body.size()) return "Error: Bytes received does not match length!";
    // The body is taken as text: a zero byte would cut it short of the announced length.
    if (memchr(body.data(), 0, body.size())) return "Error: Bytes received does not match length!";
    local.append(body.data(), body.size());
    return nullptr;
}

const char* network_http_get(const char* address, const char* name, cbuffer_t& local) {
    const char* err = nullptr;
    const SOCKET s = network_open_address(address, err);
    if (s == INVALID_SOCKET) return err;
    if (strlen(name) + strlen(address) > 963) {
        network_close_socket(s);
        return "Error: String too long";
    }
    std::string request = std::string("GET ") + name +
                          " HTTP/1.1\r\nUser-Agent: Jorvalund/r" JOR_REVISION "\r\nHost: " + address +
                          "\r\nConnection: close\r\n\r\n";
    const char* result = nullptr;
    if (!send_all(s, request)) result = "Server did not respond!";
    if (const char* answer_err = network_http_read_answer(s, local)) result = answer_err;
    dbg->message("network_http_get()", "received data length: %u", local.len());
    network_close_socket(s);
    return result;
}

const char* network_http_post(const char* address, const char* name, const char* poststr,
                              const char* localname) {
    if (strlen(name) + strlen(address) + strlen(poststr) > MAX_REQUEST - 168) {
        // A form too long for one request is the caller's data, not a reason to stop the game.
        dbg->error("network_http_post()", "Error: String too long (>4096)");
        return "Error: String too long (>4096)";
    }
    const char* err = nullptr;
    const SOCKET s = network_open_address(address, err);
    if (s == INVALID_SOCKET) return err;
    char length[16];
    snprintf(length, sizeof(length), "%u", (unsigned)strlen(poststr));
    const std::string request =
        std::string("POST ") + name +
        " HTTP/1.1\r\nUser-Agent: Jorvalund/r" JOR_REVISION "\r\nHost: " + address +
        "\r\nConnection: close\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
        length + "\r\n\r\n" + poststr;
    const char* result = nullptr;
    if (!send_all(s, request)) result = "Server did not respond!";
    const sint64 length_in = read_headers(s);
    dbg->message("network_http_post()", "all headers received, message body follows");
    if (length_in == CHUNKED) {
        if (!result) result = "Error: chunked answers are not read!";
    } else if (localname && *localname) {
        const char* file_err =
            network_receive_file(s, localname, length_in < 0 ? 0 : length_in, RECEIVE_TIMEOUT_MS);
        if (!result) result = file_err;
    }
    network_close_socket(s);
    return result;
}

const char* network_http_get_server_list(cbuffer_t& list) {
    if (env_t::announce_server_address.empty()) return "No server list address set";
    return network_http_get(env_t::announce_server_address.c_str(), "/list?format=csv", list);
}
