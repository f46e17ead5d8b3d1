// Little-endian byte builder for the data block of one pak node.
// Appending is amortised constant time; the bytes are kept in one growing vector.
#pragma once

#include <string>
#include <vector>

#include "jortypes.h"

class pak_bytes_t {
public:
    pak_bytes_t& u8(uint8 v);
    pak_bytes_t& u16(uint16 v);
    pak_bytes_t& u32(uint32 v);
    pak_bytes_t& s8(sint8 v) { return u8(uint8(v)); }
    pak_bytes_t& s16(sint16 v) { return u16(uint16(v)); }
    pak_bytes_t& s32(sint32 v) { return u32(uint32(v)); }
    // The version word of a versioned node: bit 15 set, the version in the low 15 bits.
    pak_bytes_t& version(uint16 v) { return u16(uint16(0x8000 | v)); }
    // The characters of s followed by a zero byte.
    pak_bytes_t& str(const std::string& s);
    // Four type letters as they stand in a file (a short text is padded with zero bytes).
    pak_bytes_t& letters(const char* four);
    pak_bytes_t& raw(const std::vector<uint8>& b);
    pak_bytes_t& raw(const void* p, size_t n);

    const std::vector<uint8>& get() const { return bytes; }
    std::vector<uint8> take() { return std::move(bytes); }
    size_t size() const { return bytes.size(); }

private:
    std::vector<uint8> bytes;
};
