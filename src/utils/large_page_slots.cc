// Under AddressSanitizer a free slot is poisoned: an object used after its deletion, or deleted
// twice, is still caught.
#include "utils/large_page_slots.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

#include "utils/asan_poison.h"

namespace {

constexpr std::size_t BLOCK = std::size_t(2) << 20;

} // namespace

large_page_slots_t::large_page_slots_t(std::size_t slot_size, std::size_t align) {
    // A free slot stores the list link in its own memory, so it must be large enough and aligned
    // for a pointer.
    if (align < alignof(free_slot_t)) align = alignof(free_slot_t);
    if (slot_size < sizeof(free_slot_t)) slot_size = sizeof(free_slot_t);
    if ((align & (align - 1)) != 0 || BLOCK % align != 0) std::abort();
    // Rounds up to a multiple of align: 20 bytes with align 16 take 32. As blocks start on a 2 MiB
    // boundary, every slot cut from them is aligned.
    slot = (slot_size + align - 1) / align * align;
    if (slot > BLOCK) std::abort();
}

large_page_slots_t::~large_page_slots_t() {
    for (void* block : blocks) {
        asan_unpoison(block, BLOCK);
        std::free(block);
    }
}

void* large_page_slots_t::take() {
    std::lock_guard<std::mutex> guard(lock);
    if (free_slot_t* f = free_slots) {
        // Must come before f->next is read, since the link lies inside the poisoned slot.
        asan_unpoison(f, slot);
        free_slots = f->next;
        return f;
    }
    // A remainder too small for a slot is left unused at the end of the block.
    if (next == nullptr || (std::size_t)(end - next) < slot) {
        void* block = std::aligned_alloc(BLOCK, BLOCK);
        if (!block) throw std::bad_alloc();
        blocks.push_back(block);
        // Only a wish: without large pages the slots work the same.
        madvise(block, BLOCK, MADV_HUGEPAGE);
        next = static_cast<char*>(block);
        end = next + BLOCK;
        asan_poison(block, BLOCK);
    }
    void* p = next;
    next += slot;
    asan_unpoison(p, slot);
    return p;
}

void large_page_slots_t::give_back(void* p) {
    std::lock_guard<std::mutex> guard(lock);
    if (asan_is_poisoned(p)) std::abort();
    free_slot_t* f = static_cast<free_slot_t*>(p);
    // The link is written before poisoning, which forbids any further access to the slot.
    f->next = free_slots;
    free_slots = f;
    asan_poison(f, slot);
}
