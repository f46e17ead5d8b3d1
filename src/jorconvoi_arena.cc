// Where convoys live: 2 MiB blocks asking the kernel for large pages, cut into slots of one
// convoy each, with freed slots reused. A slot is handed out at most once at a time; the blocks
// are kept for the program's life. Only the memory's address changes, never what it holds.
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <sys/mman.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define JOR_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JOR_ARENA_ASAN 1
#endif
#endif
#ifdef JOR_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "jorconvoi.h"

namespace {

// Under AddressSanitizer a free slot is poisoned: a convoy used after its deletion, or deleted
// twice, is still caught.
#ifdef JOR_ARENA_ASAN
void poison(void* p, std::size_t n) {
    __asan_poison_memory_region(p, n);
}
void unpoison(void* p, std::size_t n) {
    __asan_unpoison_memory_region(p, n);
}
bool is_poisoned(void* p) {
    return __asan_address_is_poisoned(p);
}
#else
void poison(void*, std::size_t) {}
void unpoison(void*, std::size_t) {}
bool is_poisoned(void*) {
    return false;
}
#endif

constexpr std::size_t BLOCK = std::size_t(2) << 20;
constexpr std::size_t SLOT =
    (sizeof(convoi_t) + alignof(convoi_t) - 1) / alignof(convoi_t) * alignof(convoi_t);

struct free_slot_t {
    free_slot_t* next;
};

struct arena_t {
    std::mutex lock;
    free_slot_t* free_slots = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    // Every block, so that the leak checker sees them held.
    std::vector<void*> blocks;

    void* take() {
        std::lock_guard<std::mutex> guard(lock);
        if (free_slot_t* f = free_slots) {
            unpoison(f, SLOT);
            free_slots = f->next;
            return f;
        }
        if (next == nullptr || (std::size_t)(end - next) < SLOT) {
            void* block = std::aligned_alloc(BLOCK, BLOCK);
            if (!block) throw std::bad_alloc();
            blocks.push_back(block);
            // Only a wish: without large pages the slots work the same.
            madvise(block, BLOCK, MADV_HUGEPAGE);
            next = static_cast<char*>(block);
            end = next + BLOCK;
            poison(block, BLOCK);
        }
        void* p = next;
        next += SLOT;
        unpoison(p, SLOT);
        return p;
    }
    void give_back(void* p) {
        std::lock_guard<std::mutex> guard(lock);
        if (is_poisoned(p)) std::abort();
        free_slot_t* f = static_cast<free_slot_t*>(p);
        f->next = free_slots;
        free_slots = f;
        poison(f, SLOT);
    }
};

// Never destroyed: convoys may still be deleted while the program ends.
arena_t& arena() {
    static arena_t* a = new arena_t;
    return *a;
}

} // namespace

void* convoi_t::operator new(std::size_t size) {
    return operator new(size, std::align_val_t(alignof(convoi_t)));
}

void* convoi_t::operator new(std::size_t size, std::align_val_t align) {
    static_assert(SLOT >= sizeof(free_slot_t));
    // Nothing derives from convoi_t: every size is its own.
    if (size > SLOT || (std::size_t)align > alignof(convoi_t)) std::abort();
    return arena().take();
}

void convoi_t::operator delete(void* p) noexcept {
    operator delete(p, std::align_val_t(alignof(convoi_t)));
}

void convoi_t::operator delete(void* p, std::align_val_t align) noexcept {
    (void)align;
    if (p) arena().give_back(p);
}
