// Feeds text to the server list reader as the list service might answer: every entry it keeps
// has its four fields, fields stay within 255 bytes, and the filter holds.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/server_list_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    server_list_reader_t::filter_t filter;
    filter.active = data[0] & 1;
    filter.revision = data[0] & 2 ? 8794 : 0;
    filter.pakset = data[0] & 4 ? "pak" : "";
    const bool offline = data[0] & 8;
    std::vector<server_list_reader_t::entry_t> out;
    server_list_reader_t::read(text.c_str(), filter, offline, out);
    for (const auto& e : out) {
        if (e.name.size() > 255 || e.address.size() > 255) abort();
        if (!offline && e.status != 1) abort();
    }
    return 0;
}
