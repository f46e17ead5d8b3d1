// Decodes a bzip2 savegame's blocks, found by their magic, on several threads ahead of the reader; anything
// unusual hands over to the library's reader, so data and errors are BZ2_bzRead's. Cost: the file in memory,
// and per worker one decoder's tables, allocated once and reused for every block it decodes.
#pragma once

#include <bzlib.h>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jortypes.h"

class savegame_unpacker_t {
public:
    // A decoded block larger than this is left to the sequential reader.
    static constexpr size_t MAX_BLOCK_OUTPUT = 16u << 20;

    // Reads the whole file from the start of fp, which stays open and the caller's to close.
    savegame_unpacker_t(FILE* fp, int threads);
    ~savegame_unpacker_t();
    savegame_unpacker_t(const savegame_unpacker_t&) = delete;
    savegame_unpacker_t& operator=(const savegame_unpacker_t&) = delete;

    // As BZ2_bzRead: the bytes read, with bse set to BZ_OK, BZ_STREAM_END when the stream ended
    // with this read, or the library's error code.
    int read(int* bse, void* buf, int len);
    // True once the sequential reader has taken over.
    bool is_sequential() const { return sequential; }
    // The bit positions of every block magic of a bzip2 file's bytes after its four header bytes,
    // in order, up to the first end magic; true with end_at set when there is one.
    static bool find_magics(const std::string& data, std::vector<uint64>& starts, uint64& end_at);

private:
    // Bytes left uninitialised until written: an output area goes from the reader back to the
    // workers, a worker keeps its area for a block's own stream.
    struct buffer_t {
        std::unique_ptr<char[]> bytes;
        size_t capacity = 0;
    };

    struct block_t {
        uint64 begin = 0, end = 0;
        uint32 crc = 0;
        buffer_t out;
        size_t out_size = 0;
        bool done = false;
        bool ok = false;
    };

    void worker();
    // Decodes block with the worker's decoder memory (a bzalloc/bzfree pair over opaque) and its
    // reused area for the block's own stream.
    void decode(block_t& block, bz_stream& z, buffer_t& mini) const;
    // An output area for a block when no spare one is left.
    buffer_t new_buffer() const;
    // Gives block i's output area back to the spares.
    void release_block(size_t i);
    // Queues blocks up to the look-ahead beyond the current one, and at least up to block at_least.
    void submit_ahead(size_t at_least);
    // Waits for block i; true when it decoded cleanly.
    bool wait_ok(size_t i);
    // Hands over to the library's reader, positioned after the bytes already delivered.
    void go_sequential();
    int read_sequential(int* bse, void* buf, int len);

    FILE* fp;
    std::string data;
    char level = '9';
    std::vector<std::shared_ptr<block_t>> blocks;
    // The end marker holds the checksum of all blocks.
    bool stream_valid = false;

    size_t current = 0;
    size_t current_offset = 0;
    size_t submitted = 0;
    size_t look_ahead;
    uint64 delivered = 0;
    bool ended = false;

    bool sequential = false;
    BZFILE* bz = nullptr;
    int bz_state = BZ_OK;

    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable block_done;
    std::deque<std::shared_ptr<block_t>> queue;
    std::vector<buffer_t> spare;
    bool stopping = false;
    std::vector<std::thread> workers;
};
