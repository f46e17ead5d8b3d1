// Base of every descriptor read from a pak file: the array of child descriptors (texts,
// images, sub-descriptors). Every descriptor on the heap is known until it is deleted, so that
// free_all can release a whole pak set at once whoever points at whom; a set lookup per new.
// No virtual functions; only the children array is owned.
#pragma once

#include <cstddef>
#include <new>

#include "jortypes.h"

class obj_desc_t {
public:
    // One entry per child node, allocated by the pak loader; null without children. The
    // children themselves belong to their registries (or to nobody).
    obj_desc_t** children = nullptr;
    // Entries of children, set by the pak loader.
    uint16 child_count = 0;
    // The four letters of the node this came from (an obj_type), set by the pak loader; lets
    // a parent check a child's kind before viewing it as a class (broken files mix kinds).
    uint32 node_type = 0;

    obj_desc_t() = default;
    obj_desc_t(const obj_desc_t&) = delete;
    obj_desc_t& operator=(const obj_desc_t&) = delete;
    // Not virtual: the few classes with more to free are deleted as themselves (free_all tells
    // them by node_type), and no vtable lets a broken file's wrong kind pass for another.
    ~obj_desc_t() { delete[] children; }

    // Descriptors come from the C heap so that variable-length data can live inline behind
    // the object (see create).
    static void* operator new(size_t size);
    static void* operator new(size_t, void* where) { return where; }
    static void operator delete(void* p);

    // Frees every descriptor still on the heap (children arrays, texts, images, placeholders
    // alike) without following any child pointer. Whoever still holds one must forget it first:
    // obj_reader_t::unload_all empties the registries and then calls this.
    static void free_all();
    // Descriptors on the heap right now.
    static size_t live_count();

    // A new T with extra_bytes of zeroed room behind it (inline texts and names).
    template <class T>
    static T* create(size_t extra_bytes) {
        return new (alloc_with_extra(sizeof(T), extra_bytes)) T();
    }

    // Entry i of children viewed as a T; i is not checked.
    template <class T>
    T* get_child(int i) const {
        return static_cast<T*>(children[i]);
    }
    // Entry i when it exists and came from a node of that type, else null.
    template <class T>
    T* find_child(int i, uint32 type) const {
        if (i < 0 || i >= child_count || children[i] == nullptr || children[i]->node_type != type)
            return nullptr;
        return static_cast<T*>(children[i]);
    }

private:
    static void* alloc_with_extra(size_t size, size_t extra_bytes);
};
