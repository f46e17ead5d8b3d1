// Bounded cursor over one node's data bytes: every reader decodes its fields through it.
// Reading past the end yields 0 and marks the cursor overrun, so a short node never makes a
// reader read out of bounds; the reader then refuses the node with refuse(), which names it.
#pragma once

#include <cstddef>

#include "descriptor/reader/obj_node_info.h"
#include "jortypes.h"

class obj_node_data_t {
public:
    // The bytes are not owned and must outlive the cursor; file names the pak file for errors.
    obj_node_data_t(const obj_node_info_t& info, const uint8* bytes, const char* file)
        : info(info), bytes(bytes), file(file) {}

    uint8 read_uint8();
    uint16 read_uint16();
    uint32 read_uint32();
    sint8 read_sint8() { return sint8(read_uint8()); }
    sint16 read_sint16() { return sint16(read_uint16()); }
    sint32 read_sint32() { return sint32(read_uint32()); }
    // The version word: bit 15 set gives the version in the low bits, else the node is
    // version 0 and the cursor is left before that word (it is already the first field).
    uint16 read_version();
    // Moves the cursor by n bytes; past the end it stops there and marks the overrun.
    void skip(size_t n);

    // True once any read went past the node's data.
    bool is_overrun() const { return overrun; }
    size_t get_pos() const { return pos; }
    void set_pos(size_t p);
    uint32 get_size() const { return info.size; }
    size_t remaining() const { return pos < info.size ? info.size - pos : 0; }
    // All data bytes of the node (get_size() of them).
    const uint8* get_bytes() const { return bytes; }
    const obj_node_info_t& get_info() const { return info; }
    const char* get_file() const { return file; }

    // Logs "<who>: node <type> in '<file>' is malformed: <why> (<size> bytes)" and returns
    // null, so a reader can write `return data.refuse(...)`.
    std::nullptr_t refuse(const char* who, const char* why) const;

private:
    const obj_node_info_t& info;
    const uint8* bytes;
    const char* file;
    size_t pos = 0;
    bool overrun = false;
};
