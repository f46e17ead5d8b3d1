// A company password as its 20-byte SHA-1 digest; all zero when there is none. Compared and
// copied as plain bytes; never logged.
#pragma once

#include <cstring>

#include "jortypes.h"

struct pwd_hash_t {
    uint8 hash[20] = {};
    bool empty() const {
        for (uint8 b : hash)
            if (b) return false;
        return true;
    }
    bool operator==(const pwd_hash_t& o) const { return memcmp(hash, o.hash, sizeof(hash)) == 0; }
    bool operator!=(const pwd_hash_t& o) const { return !(*this == o); }
    void clear() { memset(hash, 0, sizeof(hash)); }
};
