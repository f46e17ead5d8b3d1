// Hash table keyed by C texts; the table keeps only the pointer, so the caller keeps the
// text alive. Hashing reads at most the first 16 characters.
#pragma once

#include <cstring>

#include "tpl/hashtable_tpl.h"

// Sum of the unsigned byte values of the first 16 characters; strcmp order.
struct stringhash_t {
    static uint32 hash(const char* key) {
        uint32 h = 0;
        if (key == nullptr) return 0;
        for (int i = 0; i < 16 && key[i] != 0; i++) h += (uint8)key[i];
        return h;
    }
    // A null text sorts before every text.
    static int comp(const char* a, const char* b) {
        if (a == nullptr || b == nullptr) return (a != nullptr) - (b != nullptr);
        return strcmp(a, b);
    }
};

template <class value_t>
class stringhashtable_tpl : public hashtable_tpl<const char*, value_t, stringhash_t> {};
