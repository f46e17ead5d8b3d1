// A company password as its 20-byte SHA-1 digest; all zero when there is none. Compared and
// copied as plain bytes, compared in constant time; never logged.
#pragma once

#include <cstring>

#include "jortypes.h"
#include "utils/sha1.h"

struct pwd_hash_t {
    uint8 hash[20] = {};
    bool empty() const {
        for (uint8 b : hash)
            if (b) return false;
        return true;
    }
    // Looks at every byte, so the time of a comparison tells nothing about a guess.
    bool operator==(const pwd_hash_t& o) const {
        uint8 diff = 0;
        for (size_t i = 0; i < sizeof(hash); i++) diff = (uint8)(diff | (hash[i] ^ o.hash[i]));
        return diff == 0;
    }
    bool operator!=(const pwd_hash_t& o) const { return !(*this == o); }
    void clear() { memset(hash, 0, sizeof(hash)); }
    // Takes the finished digest of sha; a corrupted computation leaves no password.
    void set(SHA1& sha) {
        if (!sha.Result(hash)) clear();
    }
    uint8& operator[](size_t i) { return hash[i]; }
    uint8 operator[](size_t i) const { return hash[i]; }
    static constexpr size_t size() { return sizeof(hash); }
};
