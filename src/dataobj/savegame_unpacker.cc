#include "dataobj/savegame_unpacker.h"

#include <algorithm>
#include <cstring>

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
    for (;;) {
        std::shared_ptr<block_t> block;
        {
            std::unique_lock<std::mutex> lock(mutex);
            work_ready.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            block = queue.front();
            queue.pop_front();
        }
        decode(*block);
        {
            std::lock_guard<std::mutex> lock(mutex);
            block->done = true;
        }
        block_done.notify_all();
    }
}

void savegame_unpacker_t::decode(block_t& block) const {
    // The block alone as a stream of its own: header, the block's bits, an end marker whose
    // checksum is the block's. The library checks the block against its checksum.
    bit_writer mini;
    mini.out.reserve((size_t)((block.end - block.begin) / 8) + 32);
    mini.out = "BZh";
    mini.out.push_back(level);
    const uint64 bits = block.end - block.begin;
    const int shift = (int)(block.begin & 7);
    const uint64 whole = bits / 8;
    if (shift == 0) {
        mini.out.append(data, (size_t)(block.begin / 8), (size_t)whole);
    } else {
        // Byte by byte as byte_at gives them, with the successor read in place while it lies in
        // the data; the bit writer stays empty, so they are appended directly.
        const size_t first = (size_t)(block.begin / 8);
        const size_t old = mini.out.size();
        mini.out.resize(old + (size_t)whole);
        char* out = mini.out.data() + old;
        const uint8* in = reinterpret_cast<const uint8*>(data.data()) + first;
        const size_t inside = std::min<size_t>((size_t)whole, data.size() - first - 1);
        const int back = 8 - shift;
        size_t i = 0;
        for (; i < inside; i++) out[i] = (char)(uint8)((in[i] << shift) | (in[i + 1] >> back));
        for (; i < whole; i++) out[i] = (char)byte_at(data, block.begin + 8 * i);
    }
    if (int rest = (int)(bits % 8))
        mini.put((uint32)byte_at(data, block.begin + 8 * whole) >> (8 - rest), rest);
    mini.put((uint32)(END_MAGIC >> 24), 24);
    mini.put((uint32)(END_MAGIC & 0xFFFFFF), 24);
    mini.put(block.crc, 32);
    if (mini.count > 0) mini.put(0, 8 - mini.count);

    bz_stream z = {};
    if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) return;
    block.out.resize(1 << 20);
    z.next_in = mini.out.data();
    z.avail_in = (unsigned)mini.out.size();
    size_t produced = 0;
    int r = BZ_OK;
    for (;;) {
        z.next_out = block.out.data() + produced;
        z.avail_out = (unsigned)(block.out.size() - produced);
        r = BZ2_bzDecompress(&z);
        produced = block.out.size() - z.avail_out;
        if (r != BZ_OK) break;
        if (z.avail_out == 0) {
            if (block.out.size() >= MAX_BLOCK_OUTPUT) break;
            block.out.resize(block.out.size() * 2);
        } else if (z.avail_in == 0) {
            break;
        }
    }
    BZ2_bzDecompressEnd(&z);
    block.out.resize(produced);
    block.ok = r == BZ_STREAM_END && z.avail_in == 0 && produced > 0;
    if (!block.ok) block.out = std::string();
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
    uint64 avail = blocks[j]->out.size() - current_offset;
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
        avail += blocks[j]->out.size();
    }

    char* dst = static_cast<char*>(buf);
    int done = 0;
    while (done < len && current < blocks.size()) {
        block_t& b = *blocks[current];
        const size_t n = std::min<size_t>(b.out.size() - current_offset, (size_t)(len - done));
        memcpy(dst + done, b.out.data() + current_offset, n);
        done += (int)n;
        current_offset += n;
        if (current_offset == b.out.size()) {
            b.out = std::string();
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
