#include "dataobj/freelist.h"

#include <atomic>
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
// A block handed out asks for the one this many places further down its batch, so that the
// blocks of a torn-down world, scattered over the heap, are in the cache when their turn comes.
static const uint32_t PREFETCH_AHEAD = 4;

static_assert(sizeof(nodelist_node_t) == 8, "chunk header must stay 8 bytes");

// Blocks moved at once between a thread's cache and the shared lists: about 16 KiB, so
// that the mutex is taken once in hundreds of calls for small blocks. A thread keeps at
// most two batches of a class before it gives the oldest one back.
static constexpr uint32_t batch_of(size_t index) {
    const size_t block = index < 2 ? 8 : 4 * index;
    const size_t n = 16384 / block;
    return n < 32 ? 32 : n > 512 ? 512 : (uint32_t)n;
}

namespace {

// Free blocks as an array of their addresses, the last one handed out first: the next
// block is known without reading the current one, and a free block itself is never written.
// Every array of a class holds batch_of blocks.
struct batch_t {
    void** slots;
    uint32_t count;
};

// A growing table of plain data, kept for the program's run (threads may end after the
// static objects are gone); used under the mutex only.
template <typename T>
struct table_t {
    T* items = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;

    void push(const T& item) {
        if (count == capacity) {
            capacity = capacity ? 2 * capacity : 64;
            items = static_cast<T*>(xrealloc(items, capacity * sizeof(T)));
        }
        items[count++] = item;
    }
    T pop() { return items[--count]; }
};

} // namespace

// Shared free blocks per class: full and partial batches, the top one handed out first, and
// empty arrays for the threads, all under the mutex.
static constinit table_t<batch_t> shared_batches[NUM_LISTS];
static constinit table_t<void**> empty_arrays[NUM_LISTS];
static nodelist_node_t* chunk_list = nullptr;
static constinit std::mutex freelist_mutex;
// Advanced by free_all_nodes: the blocks a thread cache of an older generation holds lie in
// freed chunks (its arrays stay valid).
static constinit std::atomic<uint32_t> generation{0};

static size_t list_index(size_t size) {
    return size < 8 ? 2 : (size + 3) / 4;
}

namespace {

// Each thread's own free blocks per class, taken and given back without the lock. Plain
// data, so that the fast path reads it without a guard.
// slots holds count blocks (capacity is batch_of once an array is there, else 0); spare is
// a second array, full when spare_count says so, else empty and ready for reuse.
struct thread_cache_t {
    void** slots[NUM_LISTS];
    void** spare[NUM_LISTS];
    uint32_t count[NUM_LISTS];
    uint32_t capacity[NUM_LISTS];
    uint32_t spare_count[NUM_LISTS];
    uint32_t generation;
};
constinit thread_local thread_cache_t cache{};

// Gives a leaving thread's blocks back to the shared lists. Made on a thread's first slow
// path, so the fast path never checks for it.
struct cache_owner_t {
    void touch() {}
    ~cache_owner_t();
};
thread_local cache_owner_t cache_owner;

// Forgets the blocks of the cache when free_all_nodes has run since it was filled.
inline void check_generation() {
    const uint32_t g = generation.load(std::memory_order_relaxed);
    if (cache.generation != g) {
        for (size_t i = 0; i < NUM_LISTS; i++) cache.count[i] = cache.spare_count[i] = 0;
        cache.generation = g;
    }
}

// An empty array for a class; the lock is held.
void** take_array(size_t index) {
    if (empty_arrays[index].count) return empty_arrays[index].pop();
    return static_cast<void**>(xmalloc(batch_of(index) * sizeof(void*)));
}

// Hands count blocks in slots to the shared lists, or the array alone when it is empty; the
// lock is held.
void give_batch(size_t index, void** slots, uint32_t count) {
    if (!slots) return;
    if (count)
        shared_batches[index].push(batch_t{slots, count});
    else
        empty_arrays[index].push(slots);
}

cache_owner_t::~cache_owner_t() {
    std::lock_guard<std::mutex> lock(freelist_mutex);
    check_generation();
    for (size_t i = 0; i < NUM_LISTS; i++) {
        give_batch(i, cache.slots[i], cache.count[i]);
        give_batch(i, cache.spare[i], cache.spare_count[i]);
        cache.slots[i] = cache.spare[i] = nullptr;
        cache.count[i] = cache.capacity[i] = cache.spare_count[i] = 0;
    }
}

// Carves a new chunk into the cache and the shared lists; the lock is held. The cache's
// batch hands out the highest block first, each next one right below; the shared batches
// follow from the top down, a short rest of the lowest blocks comes last.
void carve_chunk(size_t index, size_t block_size) {
    const size_t count = CHUNK_PAYLOAD / block_size;
    char* chunk = static_cast<char*>(xmalloc(sizeof(nodelist_node_t) + block_size * count));
    nodelist_node_t* header = reinterpret_cast<nodelist_node_t*>(chunk);
    header->next = chunk_list;
    chunk_list = header;
    char* const base = chunk + sizeof(nodelist_node_t);
    const uint32_t BATCH = batch_of(index);
    static_assert(CHUNK_PAYLOAD / MAX_LIST_BLOCK >= batch_of(NUM_LISTS - 1), "a chunk holds a batch");
    // Blocks first..first+n-1 into slots, so that the highest is handed out first.
    auto fill = [&](void** slots, size_t first, uint32_t n) {
        for (uint32_t j = 0; j < n; j++) slots[j] = base + (first + j) * block_size;
    };
    const size_t full = count / BATCH, rest = count % BATCH;
    if (rest) {
        void** slots = take_array(index);
        fill(slots, 0, (uint32_t)rest);
        shared_batches[index].push(batch_t{slots, (uint32_t)rest});
    }
    // Pushed from the lowest full batch up, so that the second highest is on top.
    for (size_t k = 0; k + 1 < full; k++) {
        void** slots = take_array(index);
        fill(slots, rest + k * BATCH, BATCH);
        shared_batches[index].push(batch_t{slots, BATCH});
    }
    if (!cache.slots[index]) cache.slots[index] = take_array(index);
    fill(cache.slots[index], count - BATCH, BATCH);
    cache.count[index] = BATCH;
    cache.capacity[index] = BATCH;
}

// Fills an empty cache of a class: its full spare, else a shared batch, else a new chunk.
void refill(size_t index, size_t block_size) {
    if (cache.spare_count[index]) {
        void** empty = cache.slots[index];
        cache.slots[index] = cache.spare[index];
        cache.count[index] = cache.spare_count[index];
        cache.capacity[index] = batch_of(index);
        cache.spare[index] = empty;
        cache.spare_count[index] = 0;
        return;
    }
    cache_owner.touch();
    std::lock_guard<std::mutex> lock(freelist_mutex);
    check_generation();
    if (shared_batches[index].count) {
        const batch_t b = shared_batches[index].pop();
        give_batch(index, cache.slots[index], 0);
        cache.slots[index] = b.slots;
        cache.count[index] = b.count;
        cache.capacity[index] = batch_of(index);
        return;
    }
    carve_chunk(index, block_size);
}

// Makes room for a block given back: a full array becomes the spare (an older full spare
// goes to the shared lists), and an empty one takes its place.
void make_room(size_t index) {
    cache_owner.touch();
    void** full = cache.slots[index];
    const uint32_t full_count = cache.count[index];
    void** empty = nullptr;
    if (cache.spare[index] && cache.spare_count[index] == 0) {
        empty = cache.spare[index];
    } else {
        std::lock_guard<std::mutex> lock(freelist_mutex);
        const bool current = cache.generation == generation.load(std::memory_order_relaxed);
        if (cache.spare[index]) give_batch(index, cache.spare[index], current ? cache.spare_count[index] : 0);
        empty = take_array(index);
    }
    cache.spare[index] = full;
    cache.spare_count[index] = full ? full_count : 0;
    cache.slots[index] = empty;
    cache.count[index] = 0;
    cache.capacity[index] = batch_of(index);
}

} // namespace

void* freelist_t::gimme_node(size_t size) {
    if (size == 0) return nullptr;
    if (size > MAX_LIST_BLOCK) {
        // Rounded up to a multiple of 4 like the listed sizes; a size that cannot be
        // rounded is passed on unchanged, so that the allocation fails as it must.
        return xmalloc(size <= SIZE_MAX - 3 ? (size + 3) & ~(size_t)3 : size);
    }
    const size_t index = list_index(size);
    check_generation();
    if (cache.count[index] == 0) refill(index, size < 8 ? 8 : (size + 3) & ~(size_t)3);
    void** const slots = cache.slots[index];
    const uint32_t n = --cache.count[index];
    if (n >= PREFETCH_AHEAD) __builtin_prefetch(slots[n - PREFETCH_AHEAD], 1);
    return slots[n];
}

void freelist_t::putback_node(size_t size, void* p) {
    if (size == 0 || p == nullptr) return;
    if (size > MAX_LIST_BLOCK) {
        guarded_free(p);
        return;
    }
    const size_t index = list_index(size);
    check_generation();
    if (cache.count[index] == cache.capacity[index]) make_room(index);
    cache.slots[index][cache.count[index]++] = p;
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
    // The arrays stay for the next blocks.
    for (size_t i = 0; i < NUM_LISTS; i++) {
        while (shared_batches[i].count) empty_arrays[i].push(shared_batches[i].pop().slots);
    }
    generation.fetch_add(1, std::memory_order_relaxed);
    printf("freelist_t::free_all_nodes(): ok\n");
}
