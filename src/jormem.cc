#include "jormem.h"

#include <cstdlib>

#include "jordebug.h"

void* xmalloc(size_t size) {
    void* p = malloc(size);
    if (!p) dbg->fatal("xmalloc()", "Could not alloc %li bytes.", (long)size);
    return p;
}

void* xrealloc(void* ptr, size_t size) {
    void* p = realloc(ptr, size);
    if (!p && size) dbg->fatal("realloc()", "Could not alloc %li bytes.", (long)size);
    return p;
}

void guarded_free(void* ptr) {
    free(ptr);
}

// A call of a pure virtual function is a programming error; make it readable.
extern "C" void __cxa_pure_virtual() {
    dbg->fatal("unknown", "pure virtual function call");
}
