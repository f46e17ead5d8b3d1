// The mixed sequence of stream primitives that the savegame fuzz target reads and its seed
// generator writes, so seeds reach deep into the readers.
#pragma once

#include <cstdlib>

#include "dataobj/loadsave.h"

// Runs one round of every primitive; the same call order reads what it wrote.
inline void fuzz_rdwr_round(loadsave_t* f, int round) {
    f->start_tag("round");
    sint8 a = (sint8)round;
    f->rdwr_byte(a);
    uint8 b = (uint8)(255 - round);
    f->rdwr_byte(b);
    sint16 c = (sint16)(-round * 77);
    f->rdwr_short(c);
    uint16 d = (uint16)(round * 999);
    f->rdwr_short(d);
    sint32 e = -round * 100003;
    f->rdwr_long(e);
    uint32 g = (uint32)round * 4000037u;
    f->rdwr_long(g);
    sint64 h = (sint64)round * -1234567890123LL;
    f->rdwr_longlong(h);
    bool i = round & 1;
    f->rdwr_bool(i);
    double j = round * 1.5;
    f->rdwr_double(j);
    const char* k = f->is_saving() ? "text <with> ]] marks" : nullptr;
    f->rdwr_str(k);
    if (f->is_loading()) free(const_cast<char*>(k));
    char l[32] = "buffer";
    f->rdwr_str(l, sizeof(l));
    if (f->is_saving()) {
        f->wr_obj_id((sint16)(round - 1));
        f->wr_obj_id("Marker");
    } else {
        f->rd_obj_id();
        char m[16];
        f->rd_obj_id(m, sizeof(m));
    }
    f->end_tag("round");
}
