// Feeds bytes to the HTTP answer reader as the server list or an address service might send
// them: byte by byte to the header reader, and as a whole answer over a local stream to the
// client's answer reading, whose body then goes through the server list reader as the join
// dialog reads a list answer. The same bytes go as an address text to the address splitter.
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gui/server_list_reader.h"
#include "network/http_header_reader.h"
#include "network/network_http.h"
#include "network/network_socket.h"
#include "utils/cbuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 14) return 0;
    http_header_reader_t reader;
    size_t i = 0;
    while (i < size && reader.feed(data[i])) i++;
    const sint64 length = reader.get_content_length();
    if (length < -1 || length > 0x7FFFFFFF) __builtin_trap();
    const std::string text((const char*)data, size);
    std::string host, port;
    network_split_address(text.c_str(), host, port);

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    if (send(pair[0], data, size, MSG_NOSIGNAL) == (ssize_t)size) {
        // The server ends the answer; the reader must stop at its end, never wait.
        shutdown(pair[0], SHUT_WR);
        cbuffer_t body;
        const char* err = network_http_read_answer(pair[1], body);
        // A body is taken only whole and only as announced.
        if (!err && length > 0 && body.len() != (uint32)length) __builtin_trap();
        if (body.len() > 65535) __builtin_trap();
        if (!err) {
            // A list answer: every kept entry has its fields within 255 bytes.
            server_list_reader_t::filter_t filter;
            filter.active = size & 1;
            filter.revision = 8794;
            filter.pakset = "pak";
            std::vector<server_list_reader_t::entry_t> entries;
            server_list_reader_t::read(body.get_str(), filter, true, entries);
            for (const auto& e : entries) {
                if (e.name.size() > 255 || e.address.size() > 255) __builtin_trap();
            }
        }
    }
    close(pair[0]);
    close(pair[1]);
    return 0;
}
