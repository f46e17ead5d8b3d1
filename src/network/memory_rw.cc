#include "network/memory_rw.h"

void memory_rw_t::rdwr_bytes(uint64& value, uint32 n) {
    if (overflow || max_size - index < n) {
        overflow = true;
        if (!saving) value = 0;
        return;
    }
    if (saving) {
        for (uint32 i = 0; i < n; i++) ptr[index + i] = (uint8)(value >> (8 * i));
    } else {
        value = 0;
        for (uint32 i = 0; i < n; i++) value |= (uint64)ptr[index + i] << (8 * i);
    }
    index += n;
}

void memory_rw_t::rdwr_byte(uint8& c) {
    uint64 v = c;
    rdwr_bytes(v, 1);
    c = (uint8)v;
}

void memory_rw_t::rdwr_byte(sint8& c) {
    uint64 v = (uint8)c;
    rdwr_bytes(v, 1);
    c = (sint8)(uint8)v;
}

void memory_rw_t::rdwr_short(uint16& i) {
    uint64 v = i;
    rdwr_bytes(v, 2);
    i = (uint16)v;
}

void memory_rw_t::rdwr_short(sint16& i) {
    uint64 v = (uint16)i;
    rdwr_bytes(v, 2);
    i = (sint16)(uint16)v;
}

void memory_rw_t::rdwr_long(uint32& i) {
    uint64 v = i;
    rdwr_bytes(v, 4);
    i = (uint32)v;
}

void memory_rw_t::rdwr_long(sint32& i) {
    uint64 v = (uint32)i;
    rdwr_bytes(v, 4);
    i = (sint32)(uint32)v;
}

void memory_rw_t::rdwr_longlong(sint64& i) {
    uint64 v = (uint64)i;
    rdwr_bytes(v, 8);
    i = (sint64)v;
}

void memory_rw_t::rdwr_bool(bool& b) {
    uint8 c = b ? 1 : 0;
    rdwr_byte(c);
    b = c != 0;
}

void memory_rw_t::rdwr_str(std::string& s) {
    uint16 len = (uint16)(s.size() < 0xFFFF ? s.size() : 0xFFFF);
    rdwr_short(len);
    if (overflow || max_size - index < len) {
        overflow = true;
        if (!saving) s.clear();
        return;
    }
    if (saving) {
        for (uint16 i = 0; i < len; i++) ptr[index + i] = (uint8)s[i];
    } else {
        s.assign((const char*)ptr + index, len);
    }
    index += len;
}
