// Compresses a savegame on several threads into one standard gzip or bzip2 stream: the data is cut
// into chunks packed apart and joined in order. Cost: one copy of each chunk, at most 2 × threads in flight.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "jortypes.h"

class savegame_packer_t {
public:
    enum kind_t { gzip, bzip2 };

    // Input bytes per chunk. A bzip2 chunk stays below the 9 × 100k block even when its runs
    // grow by a quarter, so every chunk becomes exactly one block.
    static constexpr size_t GZIP_CHUNK = 1u << 20;
    static constexpr size_t BZIP2_CHUNK = 719000;

    // Writes the stream's header to fp at once; fp stays the caller's to close.
    savegame_packer_t(FILE* fp, kind_t kind, int threads);
    ~savegame_packer_t();
    savegame_packer_t(const savegame_packer_t&) = delete;
    savegame_packer_t& operator=(const savegame_packer_t&) = delete;

    // Appends bytes; false once anything went wrong.
    bool write(const void* data, size_t len);
    // Packs the rest and writes the trailer; false once anything went wrong.
    bool finish();
    // The text of the first error, empty while all is well.
    const std::string& get_error() const { return error; }

    // The bzip2 stream checksum after one more block: rotated left and the block's checksum xored in.
    static uint32 combine_bzip2_crc(uint32 stream_crc, uint32 block_crc) {
        return ((stream_crc << 1) | (stream_crc >> 31)) ^ block_crc;
    }

private:
    struct job_t {
        std::string in;
        // zlib: the 32 KiB of input before this chunk.
        std::string dict;
        std::string out;
        uint32 crc = 0;
        bool last = false;
        bool done = false;
        bool ok = false;
    };

    void worker();
    static void pack_gzip(job_t& job);
    static void pack_bzip2(job_t& job);
    // Queues the current chunk.
    void submit(bool last);
    // Waits for the oldest chunk and writes it out.
    void emit_front();
    // Appends the block of a one-block bzip2 stream to the output bits.
    bool splice_block(const std::string& stream);
    void put_bits(uint32 bits, int n);
    void write_out(bool all);
    void fail(const std::string& text);

    FILE* fp;
    kind_t kind;
    size_t chunk_size;
    std::string current;
    std::string previous_tail;

    std::mutex mutex;
    std::condition_variable work_ready;
    std::condition_variable job_done;
    std::deque<std::shared_ptr<job_t>> queue;
    std::deque<std::shared_ptr<job_t>> in_flight;
    size_t max_in_flight;
    bool stopping = false;
    std::vector<std::thread> workers;

    // zlib: checksum and length of all input; bzip2: the stream checksum.
    uint32 crc = 0;
    uint64 total_in = 0;
    bool finished = false;
    std::string error;

    // Output bits not yet written, most significant first.
    std::string out_bytes;
    uint64 bit_acc = 0;
    int bit_count = 0;
};
