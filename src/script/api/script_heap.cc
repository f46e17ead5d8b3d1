/*
 * Implements a binary min-heap in one array whose root is position 1, so the parent of i is i / 2
 * and its children are 2i and 2i + 1. Blocks come from take and return through give_back, which
 * keep the VM's memory budget in step with the allocations.
 */
#include "script/api/script_heap.h"

#include <cstdlib>
#include <cstring>

namespace {

script_heap_t::node_t* take(HSQMEMORY budget, size_t bytes) {
    if (budget && !sq_reservememory(budget, bytes)) return nullptr;
    void* p = malloc(bytes);
    // A failed malloc must return its reservation, or the budget would stay charged for nothing.
    if (!p && budget) sq_releasememory(budget, bytes);
    return static_cast<script_heap_t::node_t*>(p);
}

void give_back(HSQMEMORY budget, script_heap_t::node_t* p, size_t bytes) {
    free(p);
    if (budget) sq_releasememory(budget, bytes);
}

} // namespace

script_heap_t* script_heap_t::create(HSQMEMORY budget) {
    node_t* nodes = take(budget, (size_t)initial_size * sizeof(node_t));
    return nodes ? new script_heap_t(budget, nodes) : nullptr;
}

script_heap_t::~script_heap_t() {
    give_back(budget, nodes, get_bytes());
}

bool script_heap_t::insert(sint32 weight, sint32 value) {
    const uint32 n = node_count + 1;
    // Position 0 is unused, so 4096 positions hold 4095 nodes and the next insert grows the
    // storage.
    if (n == node_size) {
        // doubling past 2^31 positions would wrap the count
        if (node_size >= 0x80000000u) return false;
        const size_t old_bytes = get_bytes();
        // Both blocks count against the budget during the copy.
        node_t* fresh = take(budget, old_bytes * 2);
        if (!fresh) return false;
        memcpy(fresh, nodes, old_bytes);
        give_back(budget, nodes, old_bytes);
        nodes = fresh;
        node_size *= 2;
    }
    node_count = n;
    uint32 i = n;
    while (i / 2 >= 1 && weight <= nodes[i / 2].weight) {
        nodes[i] = nodes[i / 2];
        i /= 2;
    }
    nodes[i] = node_t{weight, value};
    return true;
}

script_heap_t::node_t script_heap_t::pop() {
    const node_t result = nodes[1];
    // The last node fills the gap at the root: lighter or equal children move up until its place
    // is found.
    const node_t moving = nodes[node_count];
    const uint32 n = --node_count;
    if (n == 0) return result;
    uint32 i = 1;
    for (uint32 c = 2; c <= n; c = 2 * i) {
        if (c < n && nodes[c].weight >= nodes[c + 1].weight) c++;
        if (moving.weight < nodes[c].weight) break;
        nodes[i] = nodes[c];
        i = c;
    }
    nodes[i] = moving;
    return result;
}
