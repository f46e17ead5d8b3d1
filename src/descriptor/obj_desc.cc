#include "descriptor/obj_desc.h"

#include <cstdlib>
#include <cstring>

#include "jormem.h"

void* obj_desc_t::operator new(size_t size) {
    return xmalloc(size);
}

void obj_desc_t::operator delete(void* p) {
    free(p);
}

void* obj_desc_t::alloc_with_extra(size_t size, size_t extra_bytes) {
    void* p = xmalloc(size + extra_bytes);
    memset(p, 0, size + extra_bytes);
    return p;
}
