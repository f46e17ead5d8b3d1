#include "descriptor/obj_desc.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "descriptor/field_group_desc.h"
#include "descriptor/image.h"
#include "descriptor/reader/obj_node_info.h"
#include "jormem.h"

namespace {

// Never destroyed: descriptors may be freed by other static destructors at exit.
struct live_descs_t {
    std::mutex lock;
    std::unordered_set<void*> all;
};
live_descs_t& live() {
    static live_descs_t* descs = new live_descs_t();
    return *descs;
}

void* remember(void* p) {
    std::lock_guard<std::mutex> guard(live().lock);
    live().all.insert(p);
    return p;
}

} // namespace

void* obj_desc_t::operator new(size_t size) {
    return remember(xmalloc(size));
}

void obj_desc_t::operator delete(void* p) {
    if (p == nullptr) return;
    {
        std::lock_guard<std::mutex> guard(live().lock);
        live().all.erase(p);
    }
    free(p);
}

void* obj_desc_t::alloc_with_extra(size_t size, size_t extra_bytes) {
    void* p = xmalloc(size + extra_bytes);
    memset(p, 0, size + extra_bytes);
    return remember(p);
}

void obj_desc_t::free_all() {
    std::unordered_set<void*> all;
    {
        std::lock_guard<std::mutex> guard(live().lock);
        all.swap(live().all);
    }
    // Destructors free only their own arrays and data, never another descriptor, so the order
    // does not matter and no pointer between descriptors is followed. Images and field groups
    // own more than their children array.
    for (void* p : all) {
        obj_desc_t* desc = static_cast<obj_desc_t*>(p);
        if (desc->node_type == obj_image) {
            static_cast<image_t*>(desc)->~image_t();
        } else if (desc->node_type == obj_ffield) {
            static_cast<field_group_desc_t*>(desc)->~field_group_desc_t();
        } else {
            desc->~obj_desc_t();
        }
        free(p);
    }
}

size_t obj_desc_t::live_count() {
    std::lock_guard<std::mutex> guard(live().lock);
    return live().all.size();
}
