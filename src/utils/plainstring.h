// Owned, heap-allocated, zero-terminated text (or null); copies are deep.
// Every copy or assignment allocates strlen + 1 bytes.
#pragma once

#include <cstdlib>
#include <cstring>

#include "jormem.h"

class plainstring {
public:
    plainstring() = default;
    plainstring(const char* s) : str_(copy(s)) {}
    plainstring(const plainstring& o) : str_(copy(o.str_)) {}
    ~plainstring() { free(str_); }

    // The new text is copied before the old one is freed, so self-assignment is safe.
    plainstring& operator=(const char* s) {
        char* fresh = copy(s);
        free(str_);
        str_ = fresh;
        return *this;
    }
    plainstring& operator=(const plainstring& o) { return *this = o.str_; }

    // The text, or null.
    const char* c_str() const { return str_; }
    operator const char*() const { return str_; }
    operator char*() { return str_; }

    // Content comparison; null equals only null.
    bool operator==(const char* s) const { return str_ == s || (str_ && s && strcmp(str_, s) == 0); }
    bool operator!=(const char* s) const { return !(*this == s); }
    bool operator==(const plainstring& o) const { return *this == o.str_; }
    bool operator!=(const plainstring& o) const { return !(*this == o.str_); }

private:
    static char* copy(const char* s) {
        if (s == nullptr) return nullptr;
        const size_t n = strlen(s) + 1;
        char* p = static_cast<char*>(xmalloc(n));
        memcpy(p, s, n);
        return p;
    }

    char* str_ = nullptr;
};
