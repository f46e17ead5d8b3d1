// Fixed-size blocks for small, often created objects, carved from chunks of just under
// 32 KiB per size class. Each thread keeps its own free blocks per class, so a call costs a
// few pointer moves; one call in about 32 moves a batch under a process-wide mutex.
#pragma once

#include <cstddef>

// Header of every chunk; links all chunks ever allocated.
struct nodelist_node_t {
    nodelist_node_t* next;
};

class freelist_t {
public:
    // A block of at least size bytes (null for 0). Sizes above 128 bytes come straight
    // from the C allocator.
    static void* gimme_node(size_t size);
    // Gives back a block from gimme_node; size must be the one it was asked for. The
    // thread's next request of that class gets it again. Ignored for size 0 or a null p.
    static void putback_node(size_t size, void* p);
    // Frees every chunk and empties all lists: blocks still in use become invalid.
    // For the program's end only; reports its progress on standard output.
    static void free_all_nodes();
};
