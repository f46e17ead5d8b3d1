// The way search's open list: a binary min-heap of 16-byte entries ordered by one 64-bit key,
// leaving its array after every insert and pop exactly as binary_heap_tpl does, so that equal
// keys leave in the same order, but popping with fewer compares and branches. Storage doubles
// and never shrinks.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "jormem.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class way_open_list_t {
    static_assert(std::is_trivially_copyable_v<T>, "the open list copies its entries raw");

public:
    explicit way_open_list_t(uint32 initial_size = 4096)
        : size(initial_size > 1 ? initial_size : 2), nodes(allocate(size)) {}
    way_open_list_t(const way_open_list_t&) = delete;
    way_open_list_t& operator=(const way_open_list_t&) = delete;
    ~way_open_list_t() { free(nodes); }

    // Adds e; it rises above entries of an equal key.
    void insert(const T e) {
        count++;
        if (count == size) {
            T* fresh = allocate(size * 2);
            memcpy(static_cast<void*>(fresh), nodes, sizeof(T) * size);
            free(nodes);
            nodes = fresh;
            size *= 2;
        }
        uint32 slot = count;
        while (slot > 1 && e.key <= nodes[slot / 2].key) {
            nodes[slot] = nodes[slot / 2];
            slot /= 2;
        }
        nodes[slot] = e;
    }

    // Removes and returns the root. The hole left by the root walks down the smaller children
    // to a leaf and the last entry then rises from there: the path is sorted, so it stops
    // exactly where a plain sift-down would have stopped, leaving the same array, but the walk
    // down compares only the two children.
    T pop() {
        TPL_ASSERT(!empty(), "!empty()");
        const T result = nodes[1];
        const T last = nodes[count--];
        uint32 i = 1;
        while (2 * i <= count) {
            uint32 c = 2 * i;
            // The right child is taken when it exists and is not above the left; the slot past
            // the last entry is always allocated, so reading it is safe.
            c += (uint32)((c + 1 <= count) & (nodes[c + 1].key <= nodes[c].key));
            nodes[i] = nodes[c];
            i = c;
        }
        // A plain sift-down moves a child up while it is <= last; here the ones above last go
        // back down.
        while (i > 1 && !(nodes[i / 2].key <= last.key)) {
            nodes[i] = nodes[i / 2];
            i /= 2;
        }
        nodes[i] = last;
        return result;
    }

    // The root, which pop would return.
    const T& front() const {
        TPL_ASSERT(!empty(), "!empty()");
        return nodes[1];
    }

    void clear() { count = 0; }
    uint32 get_count() const { return count; }
    bool empty() const { return count == 0; }

private:
    // One slot more than the heap's size, for the child read past the last entry.
    static T* allocate(uint32 n) {
        T* p = static_cast<T*>(xmalloc(sizeof(T) * (n + 1)));
        memset(static_cast<void*>(p), 0, sizeof(T) * (n + 1));
        return p;
    }

    uint32 size;
    uint32 count = 0;
    T* nodes;
};
