// Hash table keyed by pointers; the bag is the address's low 32 bits modulo 101.
// Keys within a bag stand in ascending address order.
#pragma once

#include <cstdint>

#include "tpl/hashtable_tpl.h"

template <class key_t>
struct ptrhash_tpl {
    static uint32 hash(const key_t key) { return (uint32)(uintptr_t)key; }
    static int comp(const key_t a, const key_t b) {
        const uintptr_t x = (uintptr_t)a, y = (uintptr_t)b;
        return x < y ? -1 : (y < x ? 1 : 0);
    }
};

template <class key_t, class value_t>
class ptrhashtable_tpl : public hashtable_tpl<key_t, value_t, ptrhash_tpl<key_t>> {};
