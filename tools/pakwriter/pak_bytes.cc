/*
 * Appends values to a growing byte vector, low byte first whatever the host's byte order. Each
 * method returns the same object, so a record can be written as one chain in field order.
 */
#include "pakwriter/pak_bytes.h"

pak_bytes_t& pak_bytes_t::u8(uint8 v) {
    bytes.push_back(v);
    return *this;
}

pak_bytes_t& pak_bytes_t::u16(uint16 v) {
    // 0x1234 is stored as 0x34, 0x12.
    bytes.push_back(uint8(v));
    bytes.push_back(uint8(v >> 8));
    return *this;
}

pak_bytes_t& pak_bytes_t::u32(uint32 v) {
    for (int i = 0; i < 4; i++) bytes.push_back(uint8(v >> (8 * i)));
    return *this;
}

pak_bytes_t& pak_bytes_t::str(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
}

// Adds exactly four bytes: "IMG" becomes I, M, G, 0, and longer text is cut.
pak_bytes_t& pak_bytes_t::letters(const char* four) {
    bool ended = false;
    for (int i = 0; i < 4; i++) {
        if (!four[i]) ended = true;
        bytes.push_back(ended ? 0 : uint8(four[i]));
    }
    return *this;
}

pak_bytes_t& pak_bytes_t::raw(const std::vector<uint8>& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
}

// No length or terminator is added; callers with variable data must write the length first.
pak_bytes_t& pak_bytes_t::raw(const void* p, size_t n) {
    const uint8* b = static_cast<const uint8*>(p);
    bytes.insert(bytes.end(), b, b + n);
    return *this;
}
