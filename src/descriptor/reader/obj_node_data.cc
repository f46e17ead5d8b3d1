/*
 * Decodes little-endian fields from one node's bytes, moving a single cursor. A read or move past
 * the end parks the cursor there and sets a flag that nothing here clears, so a reader can check
 * once after its last field.
 */
#include "descriptor/reader/obj_node_data.h"

#include "jordebug.h"

uint8 obj_node_data_t::read_uint8() {
    if (info.size - pos < 1 || pos >= info.size) {
        overrun = true;
        pos = info.size;
        return 0;
    }
    return bytes[pos++];
}

uint16 obj_node_data_t::read_uint16() {
    if (pos + 2 > info.size) {
        overrun = true;
        pos = info.size;
        return 0;
    }
    const uint16 v = uint16(bytes[pos] | bytes[pos + 1] << 8);
    pos += 2;
    return v;
}

uint32 obj_node_data_t::read_uint32() {
    if (pos + 4 > info.size) {
        overrun = true;
        pos = info.size;
        return 0;
    }
    const uint32 v = uint32(bytes[pos]) | uint32(bytes[pos + 1]) << 8 | uint32(bytes[pos + 2]) << 16 |
                     uint32(bytes[pos + 3]) << 24;
    pos += 4;
    return v;
}

uint16 obj_node_data_t::read_version() {
    const size_t start = pos;
    const uint16 word = read_uint16();
    // 0x8003 gives version 3; 0x0005 gives version 0 and is read again as the first field.
    if (word & 0x8000) return word & 0x7FFF;
    if (!overrun) pos = start;
    return 0;
}

void obj_node_data_t::skip(size_t n) {
    // Comparing with what remains avoids the sum pos + n, which a huge n could wrap.
    if (n > remaining()) {
        overrun = true;
        pos = info.size;
        return;
    }
    pos += n;
}

void obj_node_data_t::set_pos(size_t p) {
    if (p > info.size) {
        overrun = true;
        p = info.size;
    }
    pos = p;
}

std::nullptr_t obj_node_data_t::refuse(const char* who, const char* why) const {
    const uint32 t = info.type;
    // Low byte first, the order in which JOR_NODE_TYPE packs them.
    const char letters[5] = {char(t), char(t >> 8), char(t >> 16), char(t >> 24), 0};
    dbg->error(who, "node %.4s in '%s' is malformed: %s (%u bytes)", letters, file ? file : "?", why,
               unsigned(info.size));
    return nullptr;
}
