// Marks memory a pool holds but has not handed out, so that AddressSanitizer reports a use after
// free or a double free inside the pool; without the sanitizer every call is empty.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define JOR_ASAN_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JOR_ASAN_POISON 1
#endif
#endif

#ifdef JOR_ASAN_POISON
#include <sanitizer/asan_interface.h>
inline void asan_poison(const void* p, std::size_t n) {
    __asan_poison_memory_region(p, n);
}
inline void asan_unpoison(const void* p, std::size_t n) {
    __asan_unpoison_memory_region(p, n);
}
// Whether the byte at p is poisoned (always false without the sanitizer).
inline bool asan_is_poisoned(const void* p) {
    return __asan_address_is_poisoned(p);
}
#else
inline void asan_poison(const void*, std::size_t) {}
inline void asan_unpoison(const void*, std::size_t) {}
inline bool asan_is_poisoned(const void*) {
    return false;
}
#endif
