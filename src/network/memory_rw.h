// A bounded little-endian reader/writer over a caller-owned byte buffer, the one serialiser of
// network packets, checklists and tools' custom data. An operation that does not fit copies
// only the bytes left and sets the overflow flag, which stays set; the caller checks it once
// after the whole record. Never touches memory outside the buffer.
#pragma once

#include <cstring>
#include <string>

#include "jortypes.h"

class plainstring;

// The wire is little-endian; so is every machine this builds for, which the check keeps true.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "values are copied in host order");

class memory_rw_t {
public:
    // A writer (saving) or a reader over max bytes at ptr; the buffer stays the caller's.
    memory_rw_t(void* ptr, uint32 max, bool saving)
        : ptr((uint8*)ptr), room(max), max_size(max), saving(saving) {}

    bool is_saving() const { return saving; }
    bool is_loading() const { return !saving; }
    // Bytes written or read so far.
    uint32 get_current_index() const { return index; }
    void set_index(uint32 i) {
        index = i;
        room = i < max_size ? max_size - i : 0;
    }
    void set_max_size(uint32 m) {
        max_size = m;
        room = index < m ? m - index : 0;
    }
    // Bytes between the position and the end.
    uint32 get_remaining() const { return room; }
    // True once a read or write did not fit.
    bool is_overflow() const { return overflow; }

    void rdwr_byte(uint8& c) { rdwr_raw(&c, 1); }
    void rdwr_byte(sint8& c) { rdwr_raw(&c, 1); }
    void rdwr_short(uint16& i) { rdwr_raw(&i, 2); }
    void rdwr_short(sint16& i) { rdwr_raw(&i, 2); }
    void rdwr_long(uint32& i) { rdwr_raw(&i, 4); }
    void rdwr_long(sint32& i) { rdwr_raw(&i, 4); }
    void rdwr_longlong(sint64& i) { rdwr_raw(&i, 8); }
    // Written as 0 or 1; any non-zero byte reads as true.
    void rdwr_bool(bool& b) {
        uint8 c = b ? 1 : 0;
        rdwr_raw(&c, 1);
        if (!saving) b = c != 0;
    }
    // Eight bytes of the value's representation; no message of the protocol uses it.
    void rdwr_double(double& d);
    // len raw bytes.
    void rdwr(void* data, uint32 len);
    // A 16-bit length, then the bytes; the empty and the absent text are the same (length 0).
    // A text of more than 65535 bytes, or one cut by the end, sets the overflow flag; a cut
    // text reads as absent.
    void rdwr_str(char*& s);
    void rdwr_str(plainstring& s);
    void rdwr_str(std::string& s);

    // Both writing: copies what mem has written to this position.
    void append(const memory_rw_t& mem);
    // This writing, mem reading: copies what mem has not read yet to this position.
    void append_tail(const memory_rw_t& mem);

protected:
    // Copies up to n bytes between data and the buffer; bytes beyond the end are not copied.
    // Inline with the common case first: values are mostly 1 to 8 bytes. Neither the object's
    // nor the value's address is passed to a function, so both can stay in registers. The room
    // left is kept beside the position, so that a caller's check of get_remaining() lets the
    // compiler drop the checks of the values that follow it.
    void rdwr_raw(void* data, uint32 n) {
        if (n <= room) {
            if (saving) {
                memcpy(ptr + index, data, n);
            } else {
                memcpy(data, ptr + index, n);
            }
            index += n;
            room -= n;
            return;
        }
        // The bytes up to the end, fewer than n.
        overflow = true;
        if (room > 0) {
            if (saving) {
                memcpy(ptr + index, data, room);
            } else {
                memcpy(data, ptr + index, room);
            }
        }
        index += room;
        room = 0;
    }
    // Reads or writes the length of a text and returns it; 0 on overflow.
    uint16 rdwr_text_length(size_t length);

    uint8* ptr;
    uint32 index = 0;
    // Bytes between index and max_size, 0 once index lies at or past it.
    uint32 room;
    uint32 max_size;
    bool saving;
    bool overflow = false;
};
