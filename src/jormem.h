// Allocation calls that never return null: running out of memory ends the program
// through the fatal log path. Same cost as the C allocator they wrap.
#pragma once

#include <cstddef>

// malloc that stops the program with a fatal error when it fails.
void* xmalloc(size_t size);
// realloc that stops the program with a fatal error when it fails.
void* xrealloc(void* ptr, size_t size);
void guarded_free(void* ptr);

// Typed shorthands for arrays from the C allocator.
template <typename T>
T* MALLOCN(size_t n) {
    return static_cast<T*>(xmalloc(n * sizeof(T)));
}
template <typename T>
T* REALLOC(T* p, size_t n) {
    return static_cast<T*>(xrealloc(p, n * sizeof(T)));
}
