// Hash table keyed by an integer type; the bag is the key's low 32 bits modulo 101.
// Keys within a bag stand in ascending numeric order.
#pragma once

#include "tpl/hashtable_tpl.h"

template <class key_t>
struct inthash_tpl {
    static uint32 hash(const key_t key) { return (uint32)key; }
    // Three-way numeric comparison; a wrapped difference would not be a consistent order.
    static int comp(const key_t a, const key_t b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

template <class key_t, class value_t>
class inthashtable_tpl : public hashtable_tpl<key_t, value_t, inthash_tpl<key_t>> {};
