#include "dataobj/freelist.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "jormem.h"

// Blocks of up to this many bytes come from the lists.
static const size_t MAX_LIST_BLOCK = 128;
// Usable bytes of a chunk after its header.
static const size_t CHUNK_PAYLOAD = 32764;
// Class k serves blocks of 4 * k bytes; class 2 also serves everything below 8 bytes.
static const size_t NUM_LISTS = MAX_LIST_BLOCK / 4 + 1;

static_assert(sizeof(nodelist_node_t) == 8, "chunk header must stay 8 bytes");

static void* all_lists[NUM_LISTS];
static nodelist_node_t* chunk_list = nullptr;
static constinit std::mutex freelist_mutex;

// Blocks of 12, 20, ... bytes are only 4-byte aligned, so the link to the next free
// block is read and written bytewise.
static void* next_of(void* block) {
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

static void set_next(void* block, void* next) {
    memcpy(block, &next, sizeof(next));
}

static size_t list_index(size_t size) {
    return size < 8 ? 2 : (size + 3) / 4;
}

void* freelist_t::gimme_node(size_t size) {
    if (size == 0) return nullptr;
    std::lock_guard<std::mutex> lock(freelist_mutex);
    if (size > MAX_LIST_BLOCK) {
        // Rounded up to a multiple of 4 like the listed sizes; a size that cannot be
        // rounded is passed on unchanged, so that the allocation fails as it must.
        return xmalloc(size <= SIZE_MAX - 3 ? (size + 3) & ~(size_t)3 : size);
    }
    const size_t block_size = size < 8 ? 8 : (size + 3) & ~(size_t)3;

    void*& list = all_lists[list_index(size)];
    if (list == nullptr) {
        const size_t count = CHUNK_PAYLOAD / block_size;
        char* chunk = static_cast<char*>(xmalloc(sizeof(nodelist_node_t) + block_size * count));
        nodelist_node_t* header = reinterpret_cast<nodelist_node_t*>(chunk);
        header->next = chunk_list;
        chunk_list = header;
        // The highest block comes first and each block points to the one below it.
        char* block = chunk + sizeof(nodelist_node_t);
        void* below = nullptr;
        for (size_t i = 0; i < count; i++, block += block_size) {
            set_next(block, below);
            below = block;
        }
        list = below;
    }
    void* p = list;
    list = next_of(p);
    return p;
}

void freelist_t::putback_node(size_t size, void* p) {
    if (size == 0 || p == nullptr) return;
    std::lock_guard<std::mutex> lock(freelist_mutex);
    if (size > MAX_LIST_BLOCK) {
        guarded_free(p);
        return;
    }
    void*& list = all_lists[list_index(size)];
    set_next(p, list);
    list = p;
}

void freelist_t::free_all_nodes() {
    std::lock_guard<std::mutex> lock(freelist_mutex);
    printf("freelist_t::free_all_nodes(): frees all list memory\n");
    while (chunk_list) {
        nodelist_node_t* next = chunk_list->next;
        printf("freelist_t::free_all_nodes(): free node %p (next %p)\n", (void*)chunk_list, (void*)next);
        guarded_free(chunk_list);
        chunk_list = next;
    }
    printf("freelist_t::free_all_nodes(): zeroing\n");
    for (void*& list : all_lists) list = nullptr;
    printf("freelist_t::free_all_nodes(): ok\n");
}
