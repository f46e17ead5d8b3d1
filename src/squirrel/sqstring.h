// Interned byte strings and the table that interns them; equal contents mean the same object.
// Creating a string hashes at most 32 sampled bytes and compares contents only on hash matches.
#pragma once

#include "squirrel/sqobject.h"

struct SQString : SQRefCounted {
    SQString* next = nullptr;
    SQString** pprev = nullptr; // the link that points at this string
    SQSharedState* ss = nullptr;
    SQInteger len = 0;
    SQHash hash = 0;
    // the node index where a table lookup last found this key (in any table): a first guess
    uint32_t slot_hint = 0;
    char val[1];
    SQString() : SQRefCounted(OT_STRING) {}
};

SQHash sq_string_hash(const char* s, SQInteger l);

class SQStringTable {
public:
    explicit SQStringTable(SQSharedState* ss);
    ~SQStringTable();
    SQString* add(const char* s, SQInteger len);
    // The interned string of s, or null when there is none (nothing is added).
    SQString* find(const char* s, SQInteger len) const;
    // Unlinks and frees a string whose count reached zero.
    void remove(SQString* s);

private:
    void resize(SQInteger size);
    SQSharedState* ss;
    SQString** strings = nullptr;
    SQInteger numslots = 0;
    SQInteger count = 0;
};

SQString* sq_newstring(SQSharedState* ss, const char* s, SQInteger len = -1);
