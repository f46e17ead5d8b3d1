// Binary min-heap (1-based) for the route searches; the root is an element <= all others
// (pointers compare by the pointed-to objects). Elements are copied raw, so they must be
// trivially copyable; the storage doubles when full and never shrinks.
#pragma once

#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "jormem.h"
#include "jortypes.h"
#include "tpl/tpl_assert.h"

template <class T>
class binary_heap_tpl {
    static_assert(std::is_trivially_copyable_v<T>, "binary_heap_tpl copies its elements raw");

public:
    // Room for initial_size - 1 elements before the first doubling.
    explicit binary_heap_tpl(uint32 initial_size = 4096)
        : nodes(static_cast<T*>(xmalloc(sizeof(T) * (initial_size > 1 ? initial_size : 2)))),
          node_size(initial_size > 1 ? initial_size : 2) {}
    binary_heap_tpl(const binary_heap_tpl&) = delete;
    binary_heap_tpl& operator=(const binary_heap_tpl&) = delete;
    ~binary_heap_tpl() { free(nodes); }

    // Adds e; it rises above elements equal to it.
    void insert(const T e) {
        node_count++;
        if (node_count == node_size) {
            T* fresh = static_cast<T*>(xmalloc(sizeof(T) * node_size * 2));
            memcpy(static_cast<void*>(fresh), nodes, sizeof(T) * node_size);
            free(nodes);
            nodes = fresh;
            node_size *= 2;
        }
        uint32 slot = node_count;
        while (slot > 1 && less_equal(e, nodes[slot / 2])) {
            nodes[slot] = nodes[slot / 2];
            slot /= 2;
        }
        nodes[slot] = e;
    }

    // Removes and returns the root.
    T pop() {
        TPL_ASSERT(!empty(), "!empty()");
        const T result = nodes[1];
        const T last = nodes[node_count--];
        uint32 i = 1;
        // While both children exist the choice between them is added, not branched on: it is
        // a coin toss the branch predictor loses; only the last parent may have one child.
        while (2 * i < node_count) {
            uint32 c = 2 * i;
            c += (uint32)less_equal(nodes[c + 1], nodes[c]);
            if (!less_equal(nodes[c], last)) break;
            nodes[i] = nodes[c];
            i = c;
        }
        if (2 * i == node_count && less_equal(nodes[2 * i], last)) {
            nodes[i] = nodes[2 * i];
            i = 2 * i;
        }
        nodes[i] = last;
        return result;
    }

    // The root, which pop would return.
    const T& front() const {
        TPL_ASSERT(!empty(), "!empty()");
        return nodes[1];
    }

    // Forgets all elements; the storage is kept.
    void clear() { node_count = 0; }
    uint32 get_count() const { return node_count; }
    bool empty() const { return node_count == 0; }

private:
    static bool less_equal(const T& a, const T& b) {
        if constexpr (std::is_pointer_v<T>) {
            return *a <= *b;
        } else {
            return a <= b;
        }
    }

    T* nodes;
    uint32 node_count = 0;
    uint32 node_size;
};
