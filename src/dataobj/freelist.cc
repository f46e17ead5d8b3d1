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

static_assert(sizeof(nodelist_node_t) == 8, "chunk header must stay 8 bytes");

// Blocks moved at once between a thread's cache and the shared lists: about 16 KiB, so
// that the mutex is taken once in hundreds of calls for small blocks. A thread keeps at
// most two batches of a class before it gives the oldest one back.
static constexpr uint32_t batch_of(size_t index) {
    const size_t block = index < 2 ? 8 : 4 * index;
    const size_t n = 16384 / block;
    return n < 32 ? 32 : n > 512 ? 512 : (uint32_t)n;
}

// Shared free blocks per class: full batches of batch_of blocks (null-ended chains, the top
// one handed out first), then loose blocks, all under the mutex.
static void** batch_heads[NUM_LISTS];
static uint32_t batch_count[NUM_LISTS];
static uint32_t batch_capacity[NUM_LISTS];
static void* all_lists[NUM_LISTS];
static nodelist_node_t* chunk_list = nullptr;
static constinit std::mutex freelist_mutex;
// Advanced by free_all_nodes: a thread cache of an older generation points into freed chunks.
static constinit std::atomic<uint32_t> generation{0};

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

namespace {

// Each thread's own free blocks per class, taken and given back without the lock. Plain
// data, so that the fast path reads it without a guard.
// The blocks form one stack per class: head (count blocks) on top of spare, a full batch
// or null, so that the oldest batch leaves without walking the chain.
struct thread_cache_t {
    void* head[NUM_LISTS];
    void* spare[NUM_LISTS];
    uint32_t count[NUM_LISTS];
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

// Drops the cache when free_all_nodes has run since it was filled.
inline void check_generation() {
    const uint32_t g = generation.load(std::memory_order_relaxed);
    if (cache.generation != g) {
        for (size_t i = 0; i < NUM_LISTS; i++) {
            cache.head[i] = cache.spare[i] = nullptr;
            cache.count[i] = 0;
        }
        cache.generation = g;
    }
}

// Puts the chain first..last in front of the loose blocks of a class; the lock is held.
void splice_to_shared(size_t index, void* first, void* last) {
    set_next(last, all_lists[index]);
    all_lists[index] = first;
}

// Hands a chain of exactly batch_of blocks to the shared lists; the lock is held. The
// table of batches only grows, it is kept for the program's run.
void push_batch(size_t index, void* first) {
    if (batch_count[index] == batch_capacity[index]) {
        const uint32_t capacity = batch_capacity[index] ? 2 * batch_capacity[index] : 64;
        batch_heads[index] = static_cast<void**>(xrealloc(batch_heads[index], capacity * sizeof(void*)));
        batch_capacity[index] = capacity;
    }
    batch_heads[index][batch_count[index]++] = first;
}

cache_owner_t::~cache_owner_t() {
    std::lock_guard<std::mutex> lock(freelist_mutex);
    if (cache.generation != generation.load(std::memory_order_relaxed)) return;
    for (size_t i = 0; i < NUM_LISTS; i++) {
        if (cache.spare[i]) push_batch(i, cache.spare[i]);
        if (void* first = cache.head[i]) {
            void* last = first;
            while (void* next = next_of(last)) last = next;
            splice_to_shared(i, first, last);
        }
        cache.head[i] = cache.spare[i] = nullptr;
        cache.count[i] = 0;
    }
}

// Carves a new chunk into the cache and the shared lists. The chunk is made and linked without
// the lock, as its blocks are nobody else's yet: only publishing it takes the lock, so that
// threads filling fresh memory (and taking its page faults) do not queue on each other. The
// highest block comes first and each block points to the one below it: the cache takes the top
// batch, the shared batches follow in address order, a short rest comes last.
void carve_chunk(size_t index, size_t block_size) {
    const size_t count = CHUNK_PAYLOAD / block_size;
    char* chunk = static_cast<char*>(xmalloc(sizeof(nodelist_node_t) + block_size * count));
    nodelist_node_t* header = reinterpret_cast<nodelist_node_t*>(chunk);
    char* const base = chunk + sizeof(nodelist_node_t);
    auto block = [&](size_t i) { return base + i * block_size; };
    // Batch k holds blocks count-1-B*k down to count-B*(k+1), each null-ended.
    const size_t BATCH = batch_of(index);
    const size_t full = count / BATCH, rest = count % BATCH;
    static_assert(CHUNK_PAYLOAD / MAX_LIST_BLOCK >= batch_of(NUM_LISTS - 1), "a chunk holds a batch");
    for (size_t i = 0; i < count; i++) {
        const bool batch_end = i >= rest && (i - rest) % BATCH == 0;
        set_next(block(i), i == 0 || batch_end ? nullptr : block(i - 1));
    }
    {
        std::lock_guard<std::mutex> lock(freelist_mutex);
        header->next = chunk_list;
        chunk_list = header;
        if (rest) splice_to_shared(index, block(rest - 1), block(0));
        // Pushed from the lowest full batch up, so that the second highest is on top.
        for (size_t k = full; k-- > 1;) {
            push_batch(index, block(count - 1 - BATCH * k));
        }
    }
    cache.head[index] = block(count - 1);
    cache.count[index] = (uint32_t)BATCH;
}

// Fills an empty cache of a class: a shared batch, else up to a batch of loose blocks in
// their order; a new chunk is carved only when the shared lists of the class are empty.
void refill(size_t index, size_t block_size) {
    cache_owner.touch();
    {
        std::lock_guard<std::mutex> lock(freelist_mutex);
        check_generation();
        if (batch_count[index] > 0) {
            cache.head[index] = batch_heads[index][--batch_count[index]];
            cache.count[index] = batch_of(index);
            return;
        }
        void*& list = all_lists[index];
        if (list != nullptr) {
            void* first = list;
            void* last = first;
            uint32_t n = 1;
            for (void* next; n < batch_of(index) && (next = next_of(last)) != nullptr; n++) last = next;
            list = next_of(last);
            set_next(last, nullptr);
            cache.head[index] = first;
            cache.count[index] = n;
            return;
        }
    }
    carve_chunk(index, block_size);
}

// Makes room on a full head: it becomes the spare, and an older spare goes to the shared
// lists.
void make_room(size_t index) {
    cache_owner.touch();
    if (void* old = cache.spare[index]) {
        std::lock_guard<std::mutex> lock(freelist_mutex);
        if (cache.generation == generation.load(std::memory_order_relaxed)) push_batch(index, old);
    }
    cache.spare[index] = cache.head[index];
    cache.head[index] = nullptr;
    cache.count[index] = 0;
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
    if (cache.head[index] == nullptr) {
        if (cache.spare[index]) {
            cache.head[index] = cache.spare[index];
            cache.spare[index] = nullptr;
            cache.count[index] = batch_of(index);
        } else {
            refill(index, size < 8 ? 8 : (size + 3) & ~(size_t)3);
        }
    }
    void* p = cache.head[index];
    cache.head[index] = next_of(p);
    // The blocks of a torn-down world lie scattered: fetch the next one while the caller
    // fills this one.
    __builtin_prefetch(cache.head[index], 1);
    cache.count[index]--;
    return p;
}

void freelist_t::putback_node(size_t size, void* p) {
    if (size == 0 || p == nullptr) return;
    if (size > MAX_LIST_BLOCK) {
        guarded_free(p);
        return;
    }
    const size_t index = list_index(size);
    check_generation();
    if (cache.count[index] == batch_of(index)) make_room(index);
    set_next(p, cache.head[index]);
    cache.head[index] = p;
    // A thread that only gives back must still hand its blocks over when it ends.
    if (++cache.count[index] == 1) cache_owner.touch();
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
    for (uint32_t& n : batch_count) n = 0;
    generation.fetch_add(1, std::memory_order_relaxed);
    printf("freelist_t::free_all_nodes(): ok\n");
}
