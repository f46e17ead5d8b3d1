// Hash table keyed by texts it owns (each key is a plainstring copy of the caller's text).
// Same bags and order as the table keyed by C texts.
#pragma once

#include "tpl/hashtable_tpl.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/plainstring.h"

struct plainstringhash_t {
    static uint32 hash(const plainstring& key) { return stringhash_t::hash(key.c_str()); }
    static int comp(const plainstring& a, const plainstring& b) {
        return stringhash_t::comp(a.c_str(), b.c_str());
    }
};

template <class value_t>
class plainstringhashtable_tpl : public hashtable_tpl<plainstring, value_t, plainstringhash_t> {};
