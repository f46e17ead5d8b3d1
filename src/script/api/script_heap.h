// The open list a script keeps for its own route search: a binary min-heap of (weight, value)
// pairs by weight, storage counted against the memory limit of the VM that owns it. Insert and
// pop are O(log n); the storage starts at 4096 nodes, doubles when full and never shrinks.
#pragma once

#include "jortypes.h"
#include "squirrel/squirrel.h"

class script_heap_t {
public:
    struct node_t {
        sint32 weight;
        sint32 value;
    };
    enum { initial_size = 4096 };

    // Null when the first block does not fit; a null budget counts nothing.
    static script_heap_t* create(HSQMEMORY budget);
    ~script_heap_t();
    script_heap_t(const script_heap_t&) = delete;
    script_heap_t& operator=(const script_heap_t&) = delete;

    // A new node rises above nodes of equal weight. False, nothing changed, when the storage
    // would have to grow past the memory limit or past 2^31 nodes.
    bool insert(sint32 weight, sint32 value);
    // Removes the lightest node (of equal children the right one moves up); the heap is not empty.
    node_t pop();
    // Forgets the nodes; the storage stays.
    void clear() { node_count = 0; }
    uint32 get_count() const { return node_count; }
    bool is_empty() const { return node_count == 0; }
    // Node positions allocated (position 0 is unused).
    uint32 get_size() const { return node_size; }
    // Bytes the storage holds, as counted against the budget.
    size_t get_bytes() const { return (size_t)node_size * sizeof(node_t); }

private:
    script_heap_t(HSQMEMORY budget, node_t* nodes) : budget(budget), nodes(nodes) {}

    HSQMEMORY budget;
    node_t* nodes;
    uint32 node_count = 0;
    uint32 node_size = initial_size;
};
