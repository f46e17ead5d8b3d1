// Places of one size for objects made and freed by the thousand, cut from chunks of cache-line
// aligned places that are kept for the program's life; one lock, no allocation once warm.
#pragma once

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

#include "utils/asan_poison.h"

template <size_t SIZE, size_t BLOCKS = 64>
class line_block_pool_tpl {
public:
    static constexpr size_t LINE = 64;
    static constexpr size_t BLOCK = (SIZE + LINE - 1) / LINE * LINE;

    // A place of SIZE bytes on a cache-line bound; the place freed last is handed out first.
    void* take() {
        const std::lock_guard<std::mutex> guard(lock);
        if (!free) {
            char* chunk = static_cast<char*>(::operator new(BLOCK* BLOCKS, std::align_val_t(LINE)));
            chunks.push_back(chunk);
            // Linked so that the first place is handed out first.
            for (size_t i = BLOCKS; i-- > 0;) {
                auto* b = reinterpret_cast<free_block_t*>(chunk + i * BLOCK);
                b->next = free;
                free = b;
                asan_poison(b, BLOCK);
            }
        }
        free_block_t* b = free;
        asan_unpoison(b, BLOCK);
        free = b->next;
        return b;
    }

    void give_back(void* p) {
        const std::lock_guard<std::mutex> guard(lock);
        auto* b = static_cast<free_block_t*>(p);
        b->next = free;
        free = b;
        asan_poison(b, BLOCK);
    }

private:
    struct free_block_t {
        free_block_t* next;
    };
    std::mutex lock;
    free_block_t* free = nullptr;
    // Keeps the chunks reachable for the leak checker while all their places are out.
    std::vector<void*> chunks;
};
