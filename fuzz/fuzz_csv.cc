// Feeds arbitrary text to the CSV reader: parsing, field reading and line skipping must
// terminate and stay inside the text, and a written field must read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "utils/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CSV_t csv(text.c_str());

    const std::string normal = csv.get_str();

    // Read every field of every line.
    size_t guard = 0;
    for (;;) {
        cbuffer_t field;
        const int r = csv.get_next_field(field);
        if (r == CSV_t::END_OF_LINE) {
            if (!csv.next_line()) break;
        } else if (r <= 0) {
            break;
        }
        if (++guard > 2 * normal.size() + 2) abort(); // every step consumes at least one character
    }

    // Decode the raw input field by field, as the constructor does.
    const char* pos = text.c_str();
    const char* end = pos + strlen(pos);
    for (;;) {
        cbuffer_t field;
        const int r = CSV_t::decode(pos, field);
        if (r > 0) {
            pos += r;
        } else if (r == CSV_t::END_OF_LINE) {
            pos++;
        } else {
            break;
        }
        if (pos > end) abort();
    }

    // Written fields read back unchanged.
    CSV_t out;
    out.add_field(text.c_str());
    out.add_field(text.c_str());
    cbuffer_t first, second;
    if (out.get_next_field(first) < 0 && text.c_str()[0] != 0) abort();
    if (strcmp(first.get_str(), text.c_str()) != 0) abort();
    if (text.c_str()[0] != 0 &&
        (out.get_next_field(second) < 0 || strcmp(second.get_str(), text.c_str()) != 0)) {
        abort();
    }
    return 0;
}
