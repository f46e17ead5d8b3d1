// A bounded byte buffer that network packets are read from and written to, little-endian.
// Reading past the end never touches memory outside the buffer: it yields zeros and sets the
// overflow flag, which the caller checks once after the whole record.
#pragma once

#include <string>

#include "jortypes.h"

class memory_rw_t {
public:
    // A writer (saving) or a reader over max bytes at ptr; the buffer stays the caller's.
    memory_rw_t(void* ptr, uint32 max, bool saving) : ptr((uint8*)ptr), max_size(max), saving(saving) {}

    bool is_saving() const { return saving; }
    bool is_loading() const { return !saving; }
    // Bytes written or read so far.
    uint32 get_current_index() const { return index; }
    // True once a read or write did not fit.
    bool is_overflow() const { return overflow; }

    void rdwr_byte(uint8& c);
    void rdwr_byte(sint8& c);
    void rdwr_short(uint16& i);
    void rdwr_short(sint16& i);
    void rdwr_long(uint32& i);
    void rdwr_long(sint32& i);
    void rdwr_longlong(sint64& i);
    void rdwr_bool(bool& b);
    // A 16-bit length, then the bytes; longer texts are cut. A length beyond the buffer reads
    // as the empty text with the overflow flag set.
    void rdwr_str(std::string& s);

private:
    // Copies n bytes between the value and the buffer in little-endian order.
    void rdwr_bytes(uint64& value, uint32 n);

    uint8* ptr;
    uint32 max_size;
    uint32 index = 0;
    bool saving;
    bool overflow = false;
};
