// Feeds bytes to the checklist reader as a network packet body: records are read one after
// another until the packet runs out, and each is printed as for the log.
#include <cstdint>

#include "network/checklist.h"
#include "network/memory_rw.h"
#include "utils/cbuffer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 12) return 0;
    memory_rw_t packet(const_cast<uint8_t*>(data), (uint32)size, false);
    cbuffer_t text;
    while (!packet.is_overflow()) {
        checklist_t c;
        c.rdwr(&packet);
        text.clear();
        c.print(text, "client");
    }
    return 0;
}
