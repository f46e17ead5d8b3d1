#include "dataobj/savegame_unpacker.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "dataobj/savegame_packer.h"

namespace {

constexpr uint64 BLOCK_MAGIC = 0x314159265359ull;
constexpr uint64 END_MAGIC = 0x177245385090ull;
constexpr uint64 MASK48 = (1ull << 48) - 1;

// n (at most 32) bits from bit pos on, most significant first; the caller keeps them inside s.
uint32 bits_at(const std::string& s, uint64 pos, int n) {
    uint32 v = 0;
    for (int i = 0; i < n; i++, pos++)
        v = (v << 1) | (((uint8)s[(size_t)(pos >> 3)] >> (7 - (pos & 7))) & 1u);
    return v;
}

// The byte of s starting at bit pos; the bits past the end of s read as zero.
uint8 byte_at(const std::string& s, uint64 pos) {
    const size_t i = (size_t)(pos >> 3);
    const int shift = (int)(pos & 7);
    if (shift == 0) return (uint8)s[i];
    const uint32 hi = (uint8)s[i];
    const uint32 lo = i + 1 < s.size() ? (uint8)s[i + 1] : 0;
    return (uint8)((hi << shift) | (lo >> (8 - shift)));
}

// Appends bits most significant first.
struct bit_writer {
    std::string out;
    uint64 acc = 0;
    int count = 0;
    void put(uint32 bits, int n) {
        acc = (acc << n) | (bits & (uint32)((1ull << n) - 1));
        count += n;
        while (count >= 8) {
            count -= 8;
            out.push_back((char)(uint8)(acc >> count));
        }
        acc &= (1ull << count) - 1;
    }
};

// A worker's decoder memory: the library asks for its state and its tables on every block's
// start and frees them at the block's end; kept here, they stay mapped and their pages warm, so
// no block pays page faults and the kernel's zeroing again.
struct decoder_arena_t {
    struct chunk_t {
        void* p;
        size_t size;
        bool used;
    };
    std::vector<chunk_t> chunks;

    decoder_arena_t() = default;
    decoder_arena_t(const decoder_arena_t&) = delete;
    decoder_arena_t& operator=(const decoder_arena_t&) = delete;
    ~decoder_arena_t() {
        for (chunk_t& c : chunks) free(c.p);
    }

    // The tables, from a megabyte on, aligned for huge pages and asking for them: the decoder
    // walks them at random, a step a byte, and small pages miss the address cache on nearly
    // every step. The system may say no; the memory serves all the same. Null for small ones.
    static void* big_chunk(size_t want) {
        constexpr size_t HUGE_PAGE = 2u << 20;
        if (want < (1u << 20)) return nullptr;
        const size_t size = (want + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
        void* p = nullptr;
        if (posix_memalign(&p, HUGE_PAGE, size) != 0) return nullptr;
        madvise(p, size, MADV_HUGEPAGE);
        return p;
    }

    static void* alloc(void* opaque, int items, int size) {
        decoder_arena_t& arena = *static_cast<decoder_arena_t*>(opaque);
        if (items < 0 || size < 0) return nullptr;
        const size_t want = (size_t)items * (size_t)size;
        // The smallest free chunk that fits: the state and the tables each find their own again.
        chunk_t* best = nullptr;
        for (chunk_t& c : arena.chunks)
            if (!c.used && c.size >= want && (!best || c.size < best->size)) best = &c;
        if (!best) {
            void* p = big_chunk(want);
            if (!p) p = malloc(want ? want : 1);
            if (!p) return nullptr;
            arena.chunks.push_back({p, want, false});
            best = &arena.chunks.back();
        }
        best->used = true;
        return best->p;
    }

    static void release(void* opaque, void* p) {
        for (chunk_t& c : static_cast<decoder_arena_t*>(opaque)->chunks)
            if (c.p == p) c.used = false;
    }
};

} // namespace

bool savegame_unpacker_t::find_magics(const std::string& data, std::vector<uint64>& starts, uint64& end_at) {
    // A magic starting at bit k of byte b holds, in byte b + 1, its bits 8 - k to 15 - k: a table
    // of those bytes by shift passes over nearly every byte at one look-up. The header's bytes
    // count as zero, and magics end inside the data.
    struct shift_table_t {
        uint8 shifts[256] = {};
        shift_table_t() {
            for (int k = 0; k < 8; k++) {
                shifts[(BLOCK_MAGIC >> (32 + k)) & 0xFF] |= (uint8)(1 << k);
                shifts[(END_MAGIC >> (32 + k)) & 0xFF] |= (uint8)(1 << k);
            }
        }
    };
    static const shift_table_t table;
    const size_t size = data.size();
    const uint8* bytes = reinterpret_cast<const uint8*>(data.data());
    const uint64 total = (uint64)size * 8;
    for (size_t p = 4; p < size; p++) {
        uint32 shifts = table.shifts[bytes[p]];
        if (shifts == 0) continue;
        // The 64 bits from byte p - 1 on.
        uint64 v = 0;
        for (size_t i = p - 1; i < p + 7; i++) v = (v << 8) | (i >= 4 && i < size ? bytes[i] : 0u);
        for (int k = 0; shifts != 0; k++, shifts >>= 1) {
            if (!(shifts & 1)) continue;
            const uint64 start = (uint64)(p - 1) * 8 + (uint64)k;
            if (start < 25 || start + 48 > total) continue;
            const uint64 m = (v >> (16 - k)) & MASK48;
            if (m == END_MAGIC) {
                end_at = start;
                return true;
            }
            if (m == BLOCK_MAGIC) starts.push_back(start);
        }
    }
    return false;
}

savegame_unpacker_t::savegame_unpacker_t(FILE* fp_, int threads) : fp(fp_) {
    threads = std::max(threads, 1);
    look_ahead = (size_t)threads + 2;
    // The size is only a hint: the file is read to its end whatever it says.
    if (fseek(fp, 0, SEEK_END) == 0) {
        const long size = ftell(fp);
        if (size > 0) data.reserve((size_t)size + 1);
    }
    fseek(fp, 0, SEEK_SET);
    char piece[1 << 16];
    size_t n;
    while ((n = fread(piece, 1, sizeof(piece), fp)) > 0) data.append(piece, n);
    fseek(fp, 0, SEEK_SET);

    const uint64 total = (uint64)data.size() * 8;
    bool valid = data.size() >= 4 && data.compare(0, 3, "BZh") == 0 && data[3] >= '1' && data[3] <= '9';
    if (valid) level = data[3];
    std::vector<uint64> starts;
    uint64 end_at = 0;
    const bool end_found = valid && find_magics(data, starts, end_at);
    // The first block follows the header directly; a block holds at least its magic and checksum.
    if (valid && (starts.empty() ? !end_found || end_at != 32 : starts[0] != 32)) valid = false;
    uint32 combined = 0;
    for (size_t b = 0; valid && b < starts.size(); b++) {
        auto block = std::make_shared<block_t>();
        block->begin = starts[b];
        block->end = b + 1 < starts.size() ? starts[b + 1] : (end_found ? end_at : total);
        if (block->end < block->begin + 80) {
            valid = false;
            break;
        }
        block->crc = bits_at(data, block->begin + 48, 32);
        combined = savegame_packer_t::combine_bzip2_crc(combined, block->crc);
        blocks.push_back(block);
    }
    stream_valid = valid && end_found && end_at + 80 <= total && bits_at(data, end_at + 48, 32) == combined;
    if (!valid) {
        blocks.clear();
        go_sequential();
        return;
    }
    for (int i = 0; i < threads; i++) workers.emplace_back([this] { worker(); });
    submit_ahead(0);
}

savegame_unpacker_t::~savegame_unpacker_t() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    work_ready.notify_all();
    for (std::thread& t : workers) t.join();
    if (bz) {
        int state;
        BZ2_bzReadClose(&state, bz);
    }
}

void savegame_unpacker_t::worker() {
    decoder_arena_t arena;
    bz_stream z = {};
    z.bzalloc = decoder_arena_t::alloc;
    z.bzfree = decoder_arena_t::release;
    z.opaque = &arena;
    buffer_t mini;
    for (;;) {
        std::shared_ptr<block_t> block;
        {
            std::unique_lock<std::mutex> lock(mutex);
            work_ready.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            block = queue.front();
            queue.pop_front();
            if (!spare.empty()) {
                block->out = std::move(spare.back());
                spare.pop_back();
            }
        }
        if (!block->out.bytes) block->out = new_buffer();
        decode(*block, z, mini);
        {
            std::lock_guard<std::mutex> lock(mutex);
            block->done = true;
        }
        block_done.notify_all();
    }
}

void savegame_unpacker_t::decode(block_t& block, bz_stream& z, buffer_t& mini) const {
    // The block alone as a stream of its own: header, the block's bits, an end marker whose
    // checksum is the block's. The library checks the block against its checksum.
    const uint64 bits = block.end - block.begin;
    const uint64 whole = bits / 8;
    // Header, the whole bytes, the rest with end magic and checksum (at most 87 bits).
    const size_t need = 4 + (size_t)whole + 16;
    if (mini.capacity < need) {
        // With room to spare, as the next block is rarely the same size.
        mini.capacity = need + need / 4;
        mini.bytes.reset(new char[mini.capacity]);
    }
    char* out = mini.bytes.get();
    out[0] = 'B';
    out[1] = 'Z';
    out[2] = 'h';
    out[3] = level;
    const int shift = (int)(block.begin & 7);
    const size_t first = (size_t)(block.begin / 8);
    const uint8* in = reinterpret_cast<const uint8*>(data.data()) + first;
    if (shift == 0) {
        memcpy(out + 4, in, (size_t)whole);
    } else {
        // Byte by byte as byte_at gives them, with the successor read in place while it lies in
        // the data.
        const size_t inside = std::min<size_t>((size_t)whole, data.size() - first - 1);
        const int back = 8 - shift;
        char* o = out + 4;
        size_t i = 0;
        for (; i < inside; i++) o[i] = (char)(uint8)((in[i] << shift) | (in[i + 1] >> back));
        for (; i < whole; i++) o[i] = (char)byte_at(data, block.begin + 8 * i);
    }
    bit_writer tail;
    if (int rest = (int)(bits % 8))
        tail.put((uint32)byte_at(data, block.begin + 8 * whole) >> (8 - rest), rest);
    tail.put((uint32)(END_MAGIC >> 24), 24);
    tail.put((uint32)(END_MAGIC & 0xFFFFFF), 24);
    tail.put(block.crc, 32);
    if (tail.count > 0) tail.put(0, 8 - tail.count);
    memcpy(out + 4 + whole, tail.out.data(), tail.out.size());
    const size_t mini_size = 4 + (size_t)whole + tail.out.size();

    if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) return;
    z.next_in = out;
    z.avail_in = (unsigned)mini_size;
    size_t produced = 0;
    int r = BZ_OK;
    for (;;) {
        z.next_out = block.out.bytes.get() + produced;
        z.avail_out = (unsigned)(block.out.capacity - produced);
        r = BZ2_bzDecompress(&z);
        produced = block.out.capacity - z.avail_out;
        if (r != BZ_OK) break;
        if (z.avail_out == 0) {
            if (block.out.capacity >= MAX_BLOCK_OUTPUT) break;
            // Grown without the zeroing a resize would do: every byte kept is written first.
            const size_t grown = std::min(block.out.capacity * 2, MAX_BLOCK_OUTPUT);
            std::unique_ptr<char[]> bigger(new char[grown]);
            memcpy(bigger.get(), block.out.bytes.get(), produced);
            block.out.bytes = std::move(bigger);
            block.out.capacity = grown;
        } else if (z.avail_in == 0) {
            break;
        }
    }
    const bool in_all = z.avail_in == 0;
    BZ2_bzDecompressEnd(&z);
    block.out_size = produced;
    block.ok = r == BZ_STREAM_END && in_all && produced > 0;
    if (!block.ok) block.out_size = 0;
}

savegame_unpacker_t::buffer_t savegame_unpacker_t::new_buffer() const {
    // A block's input holds at most the level's hundred thousands; runs make the output larger.
    buffer_t b;
    b.capacity = (size_t)(level - '0') * 100000 + (1 << 16);
    b.bytes.reset(new char[b.capacity]);
    return b;
}

void savegame_unpacker_t::release_block(size_t i) {
    block_t& b = *blocks[i];
    std::lock_guard<std::mutex> lock(mutex);
    b.out_size = 0;
    if (b.out.bytes) spare.push_back(std::move(b.out));
    b.out = buffer_t();
}

void savegame_unpacker_t::submit_ahead(size_t at_least) {
    bool any = false;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const size_t until = std::max(current + look_ahead, at_least + 1);
        while (submitted < blocks.size() && submitted < until) {
            queue.push_back(blocks[submitted++]);
            any = true;
        }
    }
    if (any) work_ready.notify_all();
}

bool savegame_unpacker_t::wait_ok(size_t i) {
    if (i >= submitted) submit_ahead(i);
    std::shared_ptr<block_t> block = blocks[i];
    std::unique_lock<std::mutex> lock(mutex);
    block_done.wait(lock, [&block] { return block->done; });
    return block->ok;
}

void savegame_unpacker_t::go_sequential() {
    sequential = true;
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.clear();
    }
    // The data stays: a worker may still be decoding a block of it.
    fseek(fp, 0, SEEK_SET);
    bz = BZ2_bzReadOpen(&bz_state, fp, 0, 0, nullptr, 0);
    if (!bz) {
        if (bz_state == BZ_OK) bz_state = BZ_IO_ERROR;
        return;
    }
    // Skip what the blocks gave: those were checked and the library gives them the same way.
    char skip[1 << 16];
    uint64 left = delivered;
    while (left > 0 && bz_state == BZ_OK) {
        const int n = (int)std::min<uint64>(left, sizeof(skip));
        const int got = BZ2_bzRead(&bz_state, bz, skip, n);
        left -= (uint64)std::max(got, 0);
        if (got < n) break;
    }
}

int savegame_unpacker_t::read_sequential(int* bse, void* buf, int len) {
    if (!bz || bz_state != BZ_OK) {
        *bse = bz ? bz_state : BZ_IO_ERROR;
        return 0;
    }
    const int got = BZ2_bzRead(&bz_state, bz, buf, len);
    *bse = bz_state;
    return got;
}

int savegame_unpacker_t::read(int* bse, void* buf, int len) {
    if (sequential) return read_sequential(bse, buf, len);
    if (ended || len <= 0) {
        *bse = ended ? BZ_SEQUENCE_ERROR : BZ_OK;
        return 0;
    }
    // Every block this read reaches must be sound, and so must what follows when the read ends
    // at a block's end: the library would decode the next block, or check the end, right then.
    size_t j = current;
    if (j >= blocks.size() || !wait_ok(j)) {
        go_sequential();
        return read_sequential(bse, buf, len);
    }
    uint64 avail = blocks[j]->out_size - current_offset;
    bool reaches_end = false;
    while (avail <= (uint64)len) {
        if (j + 1 == blocks.size()) {
            if (!stream_valid) {
                go_sequential();
                return read_sequential(bse, buf, len);
            }
            reaches_end = true;
            break;
        }
        j++;
        if (!wait_ok(j)) {
            go_sequential();
            return read_sequential(bse, buf, len);
        }
        avail += blocks[j]->out_size;
    }

    char* dst = static_cast<char*>(buf);
    int done = 0;
    while (done < len && current < blocks.size()) {
        block_t& b = *blocks[current];
        const size_t n = std::min<size_t>(b.out_size - current_offset, (size_t)(len - done));
        memcpy(dst + done, b.out.bytes.get() + current_offset, n);
        done += (int)n;
        current_offset += n;
        if (current_offset == b.out_size) {
            release_block(current);
            current++;
            current_offset = 0;
            submit_ahead(0);
        }
    }
    delivered += (uint64)done;
    if (reaches_end) ended = true;
    *bse = reaches_end ? BZ_STREAM_END : BZ_OK;
    return done;
}
