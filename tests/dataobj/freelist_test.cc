#include "dataobj/freelist.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <malloc.h>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(freelist_test, zero_and_null_are_ignored) {
    EXPECT_EQ(freelist_t::gimme_node(0), nullptr);
    freelist_t::putback_node(0, nullptr);
    freelist_t::putback_node(16, nullptr);
    int dummy;
    freelist_t::putback_node(0, &dummy); // size 0 must not touch the pointer
}

TEST(freelist_test, requests_map_to_their_size_class) {
    struct class_case {
        size_t given_back;
        size_t asked;
        bool same_block; // the block given back is the next one handed out
    };
    const class_case cases[] = {
        {1, 8, true},    {8, 1, true},      {4, 7, true},     {9, 12, true},    {12, 9, true},
        {8, 9, false},   {13, 16, true},    {125, 128, true}, {128, 125, true}, {16, 20, false},
        {97, 100, true}, {100, 101, false}, {97, 96, false},
    };
    for (const class_case& c : cases) {
        void* p = freelist_t::gimme_node(c.given_back);
        freelist_t::putback_node(c.given_back, p);
        void* q = freelist_t::gimme_node(c.asked);
        EXPECT_EQ(p == q, c.same_block) << c.given_back << " -> " << c.asked;
        freelist_t::putback_node(c.asked, q);
    }
}

TEST(freelist_test, freed_blocks_are_reused_last_in_first_out) {
    void* a = freelist_t::gimme_node(24);
    void* b = freelist_t::gimme_node(24);
    freelist_t::putback_node(24, a);
    freelist_t::putback_node(24, b);
    EXPECT_EQ(freelist_t::gimme_node(24), b);
    EXPECT_EQ(freelist_t::gimme_node(24), a);
    freelist_t::putback_node(24, a);
    freelist_t::putback_node(24, b);
}

TEST(freelist_test, large_blocks_come_from_the_allocator) {
    void* p = freelist_t::gimme_node(129);
    ASSERT_NE(p, nullptr);
    // A plain allocation rounded up to 132 bytes; all of it is usable (the sanitizer
    // build catches a shorter one) and putback_node frees it (the leak check catches
    // one that does not).
    EXPECT_GE(malloc_usable_size(p), 132u);
    memset(p, 0xAB, 132);
    freelist_t::putback_node(129, p);

    void* q = freelist_t::gimme_node(100000);
    memset(q, 1, 100000);
    freelist_t::putback_node(100000, q);
}

// Empties every list; the number of chunks free_all_nodes listed, its text in out.
size_t free_all_counting_chunks(std::string& out) {
    testing::internal::CaptureStdout();
    freelist_t::free_all_nodes();
    out = testing::internal::GetCapturedStdout();
    size_t chunks = 0;
    for (size_t at = out.find("free node "); at != std::string::npos; at = out.find("free node ", at + 1))
        chunks++;
    return chunks;
}

// Blocks of a fresh class: the highest address first, one block size apart, and a
// chunk holds 32764 / size blocks. Runs in a child process with all lists emptied, so
// it sees chunks no other code has touched.
void check_fresh_chunks(size_t size) {
    freelist_t::free_all_nodes();
    const size_t per_chunk = 32764 / size;
    std::vector<char*> blocks;
    for (size_t i = 0; i < per_chunk + 1; i++)
        blocks.push_back(static_cast<char*>(freelist_t::gimme_node(size)));
    for (size_t i = 1; i < per_chunk; i++) {
        if (blocks[i] != blocks[i - 1] - size) {
            fprintf(stderr, "block %zu of size %zu not right below the previous one\n", i, size);
            exit(1);
        }
    }
    // The next request starts a second chunk, which free_all_nodes lists.
    std::string out;
    const size_t chunks = free_all_counting_chunks(out);
    if (chunks != 2) {
        fprintf(stderr, "%zu chunks instead of 2 for %zu blocks of size %zu\n%s", chunks, per_chunk + 1, size,
                out.c_str());
        exit(1);
    }
    fprintf(stderr, "fresh chunks fine");
    exit(0);
}

TEST(freelist_death_test, fresh_chunk_hands_out_blocks_top_down) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (size_t size : {16u, 8u, 12u, 128u}) {
        EXPECT_EXIT(check_fresh_chunks(size), ::testing::ExitedWithCode(0), "fresh chunks fine") << size;
    }
}

void check_free_all_messages() {
    freelist_t::free_all_nodes();
    void* p = freelist_t::gimme_node(40);
    testing::internal::CaptureStdout();
    freelist_t::free_all_nodes();
    const std::string out = testing::internal::GetCapturedStdout();
    char chunk_line[128];
    // The chunk's header lies right below its lowest block.
    const size_t count = 32764 / 40;
    void* chunk = static_cast<char*>(p) - 40 * (count - 1) - 8;
    snprintf(chunk_line, sizeof(chunk_line), "freelist_t::free_all_nodes(): free node %p (next %p)\n", chunk,
             (void*)nullptr);
    const std::string expected = std::string("freelist_t::free_all_nodes(): frees all list memory\n") +
                                 chunk_line +
                                 "freelist_t::free_all_nodes(): zeroing\n"
                                 "freelist_t::free_all_nodes(): ok\n";
    if (out != expected) {
        fprintf(stderr, "got:\n%sexpected:\n%s", out.c_str(), expected.c_str());
        exit(1);
    }
    // The lists are empty afterwards: a new request makes a new chunk.
    void* q = freelist_t::gimme_node(40);
    if (q == nullptr) exit(1);
    fprintf(stderr, "messages fine");
    exit(0);
}

TEST(freelist_death_test, free_all_nodes_reports_every_chunk) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_free_all_messages(), ::testing::ExitedWithCode(0), "messages fine");
}

TEST(freelist_test, threads_never_share_a_block) {
    const int threads = 8;
    const int rounds = 20000;
    std::atomic<int> faults{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; t++) {
        workers.emplace_back([t, &faults] {
            const size_t sizes[] = {4, 8, 12, 16, 24, 32, 60, 128, 200};
            std::vector<std::pair<size_t, unsigned char*>> held;
            unsigned int seed = 12345u + (unsigned int)t;
            for (int i = 0; i < rounds; i++) {
                seed = seed * 1103515245u + 12345u;
                if (held.size() < 64 && (seed >> 16) % 3 != 0) {
                    const size_t size = sizes[(seed >> 8) % (sizeof(sizes) / sizeof(sizes[0]))];
                    unsigned char* p = static_cast<unsigned char*>(freelist_t::gimme_node(size));
                    memset(p, t + 1, size);
                    held.emplace_back(size, p);
                } else if (!held.empty()) {
                    const size_t k = (seed >> 4) % held.size();
                    auto [size, p] = held[k];
                    for (size_t b = 0; b < size; b++) {
                        if (p[b] != (unsigned char)(t + 1)) {
                            faults++;
                            break;
                        }
                    }
                    freelist_t::putback_node(size, p);
                    held[k] = held.back();
                    held.pop_back();
                }
            }
            for (auto [size, p] : held) freelist_t::putback_node(size, p);
        });
    }
    for (std::thread& w : workers) w.join();
    EXPECT_EQ(faults.load(), 0);
}

TEST(freelist_test, blocks_given_back_by_other_threads_are_handed_out_once) {
    const int threads = 4;
    const size_t per_thread = 5000;
    std::vector<void*> blocks(threads * per_thread);
    auto in_threads = [&](auto body) {
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; t++) workers.emplace_back(body, t);
        for (std::thread& w : workers) w.join();
    };
    auto take = [&](int t) {
        for (size_t i = 0; i < per_thread; i++) blocks[t * per_thread + i] = freelist_t::gimme_node(24);
    };
    in_threads(take);
    // Each thread gives back what its neighbour took, as the row bands of a map loop do.
    in_threads([&](int t) {
        const int from = (t + 1) % threads;
        for (size_t i = 0; i < per_thread; i++) freelist_t::putback_node(24, blocks[from * per_thread + i]);
    });
    in_threads(take);
    std::vector<void*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    for (void* p : blocks) freelist_t::putback_node(24, p);
}

// A thread's own free blocks go back to the shared lists when it ends: another thread can
// then take every block of the chunk without a second one being carved.
void check_leaving_thread_hands_back() {
    freelist_t::free_all_nodes();
    std::thread([] {
        void* a = freelist_t::gimme_node(40);
        void* b = freelist_t::gimme_node(40);
        freelist_t::putback_node(40, a);
        freelist_t::putback_node(40, b);
    }).join();
    for (size_t i = 0; i < 32764 / 40; i++) freelist_t::gimme_node(40);
    std::string out;
    if (free_all_counting_chunks(out) != 1) exit(1);
    fprintf(stderr, "handed back");
    exit(0);
}

TEST(freelist_death_test, leaving_thread_hands_its_blocks_back) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_leaving_thread_hands_back(), ::testing::ExitedWithCode(0), "handed back");
}

} // namespace

namespace {

TEST(freelist_death_test, impossible_size_is_fatal_not_small) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops oversized allocations itself";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Rounding SIZE_MAX up would wrap to a tiny block.
    EXPECT_DEATH(freelist_t::gimme_node(SIZE_MAX), "FATAL ERROR: xmalloc\\(\\) - Could not alloc");
#endif
}

} // namespace
