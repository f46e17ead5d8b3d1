// Feeds bytes to the HTTP answer reader as the server list or an address service might send
// them, and the same bytes as an address text to the address splitter.
#include <cstdint>
#include <string>

#include "network/http_header_reader.h"
#include "network/network_socket.h"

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
    return 0;
}
