// A pool of equal slots cut from 2 MiB blocks that ask the kernel for large pages: objects
// visited every frame sit on few pages. Freed slots are reused; blocks live as long as the pool.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

class large_page_slots_t {
public:
    // Slots of slot_size bytes, rounded up to align (a power of two dividing 2 MiB).
    large_page_slots_t(std::size_t slot_size, std::size_t align);
    // Frees every block: no slot may be in use any more.
    ~large_page_slots_t();
    large_page_slots_t(const large_page_slots_t&) = delete;
    large_page_slots_t& operator=(const large_page_slots_t&) = delete;

    std::size_t slot_size() const { return slot; }
    // A slot of slot_size() bytes; the most recently freed one first. Throws std::bad_alloc.
    void* take();
    // Returns a slot from take(); a slot given back twice aborts under AddressSanitizer.
    void give_back(void* p);

private:
    struct free_slot_t {
        free_slot_t* next;
    };

    std::size_t slot;
    std::mutex lock;
    free_slot_t* free_slots = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    // Every block, so that the leak checker sees them held.
    std::vector<void*> blocks;
};
