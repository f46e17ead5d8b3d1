/*
 * Cuts the input into chunks, lets worker threads pack them independently and joins the results in
 * input order. write fills the current chunk and submit queues it as a job; a worker packs it, and
 * emit_front waits for the oldest job and adds its output to the stream. The two job queues, the
 * done flags and stopping are shared under the mutex. Checksums, pending output and the error text
 * are touched only by the calling thread, so they need no lock. Without a call of finish the
 * stream has no trailer.
 */
#include "dataobj/savegame_packer.h"

#include <algorithm>
#include <bzlib.h>
#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace {

constexpr size_t DICT_SIZE = 32768;
constexpr uint64 BZ_END_MAGIC = 0x177245385090ull;
constexpr size_t OUT_FLUSH = 1u << 20;

// n (at most 32) bits of s from bit pos on, most significant first; s holds them all.
uint32 get_bits(const std::string& s, uint64 pos, int n) {
    uint32 v = 0;
    for (int i = 0; i < n; i++, pos++) {
        v = (v << 1) | (((uint8)s[(size_t)(pos >> 3)] >> (7 - (pos & 7))) & 1u);
    }
    return v;
}

uint32 get_be32(const std::string& s, size_t at) {
    return (uint32)(uint8)s[at] << 24 | (uint32)(uint8)s[at + 1] << 16 | (uint32)(uint8)s[at + 2] << 8 |
           (uint32)(uint8)s[at + 3];
}

} // namespace

savegame_packer_t::savegame_packer_t(FILE* fp_, kind_t kind_, int threads)
    : fp(fp_), kind(kind_), chunk_size(kind_ == gzip ? GZIP_CHUNK : BZIP2_CHUNK) {
    // At least one worker must exist, or emit_front would wait forever for its job.
    threads = std::max(threads, 1);
    max_in_flight = 2 * (size_t)threads;
    current.reserve(chunk_size);
    if (kind == gzip) {
        // The header gzopen writes: no name, no time, Unix.
        static const char header[10] = {0x1f, (char)0x8b, 8, 0, 0, 0, 0, 0, 0, 3};
        out_bytes.append(header, sizeof(header));
    } else {
        // The one header of the whole stream, at the level pack_bzip2 uses; splice_block cuts off
        // the header each packed chunk brings.
        out_bytes.append("BZh9", 4);
    }
    for (int i = 0; i < threads; i++) workers.emplace_back([this] { worker(); });
}

// Does not finish the stream: workers leave as soon as they see stopping, even with jobs still
// queued. Joining them comes before the members they use are destroyed.
savegame_packer_t::~savegame_packer_t() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    work_ready.notify_all();
    for (std::thread& t : workers) t.join();
}

void savegame_packer_t::fail(const std::string& text) {
    if (error.empty()) error = text;
}

void savegame_packer_t::worker() {
    for (;;) {
        std::shared_ptr<job_t> job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            work_ready.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping) return;
            job = queue.front();
            queue.pop_front();
        }
        if (kind == gzip) {
            pack_gzip(*job);
        } else {
            pack_bzip2(*job);
        }
        {
            // Set under the lock, so that emit_front cannot miss the wake-up between testing done
            // and going to sleep, and sees the finished output.
            std::lock_guard<std::mutex> lock(mutex);
            job->done = true;
        }
        job_done.notify_all();
    }
}

void savegame_packer_t::pack_gzip(job_t& job) {
    job.crc = (uint32)crc32(0, reinterpret_cast<const Bytef*>(job.in.data()), (uInt)job.in.size());
    z_stream s = {};
    // Negative window bits give raw deflate data without header or trailer, as all chunks share
    // one of each. On this early return ok stays false, which emit_front reports.
    if (deflateInit2(&s, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    bool ok = job.dict.empty() || deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(job.dict.data()),
                                                       (uInt)job.dict.size()) == Z_OK;
    // The bound leaves out the flush marker; a little more keeps the loop to one round.
    job.out.resize(deflateBound(&s, (uLong)job.in.size()) + 64);
    s.next_in = reinterpret_cast<Bytef*>(job.in.data());
    s.avail_in = (uInt)job.in.size();
    size_t produced = 0;
    while (ok) {
        s.next_out = reinterpret_cast<Bytef*>(job.out.data() + produced);
        s.avail_out = (uInt)(job.out.size() - produced);
        // A full flush ends the chunk on a byte boundary without marking the stream's end, so the
        // next chunk's bytes can simply follow. Only the last chunk is finished.
        int r = deflate(&s, job.last ? Z_FINISH : Z_FULL_FLUSH);
        produced = job.out.size() - s.avail_out;
        if (r == Z_STREAM_END) break;
        if (r != Z_OK && r != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        // Space left over shows that the flush is complete; with none left, more output may be
        // pending, so the buffer grows and deflate is called again.
        if (!job.last && s.avail_in == 0 && s.avail_out > 0) break;
        if (s.avail_out == 0) job.out.resize(job.out.size() * 2);
    }
    deflateEnd(&s);
    job.out.resize(produced);
    job.ok = ok;
}

void savegame_packer_t::pack_bzip2(job_t& job) {
    // The library's worst case for incompressible input, so one call is enough: 719000 bytes get
    // room for 726790.
    job.out.resize(job.in.size() + job.in.size() / 100 + 600);
    unsigned int len = (unsigned)job.out.size();
    int r = BZ2_bzBuffToBuffCompress(job.out.data(), &len, job.in.data(), (unsigned)job.in.size(), 9, 0, 30);
    job.out.resize(r == BZ_OK ? len : 0);
    job.ok = r == BZ_OK;
}

void savegame_packer_t::submit(bool last) {
    auto job = std::make_shared<job_t>();
    job->in = std::move(current);
    job->last = last;
    current = std::string();
    current.reserve(chunk_size);
    if (kind == gzip) {
        // The job takes the tail as it was before this chunk; only then is the tail moved on. A
        // short chunk keeps part of the old one: 32768 bytes plus 100 new ones drop the oldest
        // 100.
        job->dict = previous_tail;
        if (job->in.size() >= DICT_SIZE) {
            previous_tail.assign(job->in, job->in.size() - DICT_SIZE, DICT_SIZE);
        } else {
            previous_tail += job->in;
            if (previous_tail.size() > DICT_SIZE) previous_tail.erase(0, previous_tail.size() - DICT_SIZE);
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        queue.push_back(job);
        // The job stands in both queues: a worker takes it from the first, while the second keeps
        // the input order until it is written.
        in_flight.push_back(job);
    }
    work_ready.notify_one();
    while (in_flight.size() > max_in_flight) emit_front();
}

// Needs a job in flight. Waits for the oldest even if later ones are done, and removes it even
// after an error, so that the loop in finish comes to its end.
void savegame_packer_t::emit_front() {
    std::shared_ptr<job_t> job;
    {
        std::unique_lock<std::mutex> lock(mutex);
        job = in_flight.front();
        job_done.wait(lock, [&job] { return job->done; });
        in_flight.pop_front();
    }
    if (!error.empty()) return;
    if (!job->ok) {
        fail(kind == gzip ? "zlib error" : "bzip2 write error");
        return;
    }
    if (kind == gzip) {
        // Joins the checksums without reading the data again; this needs the length of the
        // appended chunk and the chunks in order.
        crc = (uint32)crc32_combine(crc, job->crc, (z_off_t)job->in.size());
        total_in += job->in.size();
        out_bytes += job->out;
    } else if (!splice_block(job->out)) {
        fail("bzip2 write error");
        return;
    }
    write_out(false);
}

bool savegame_packer_t::splice_block(const std::string& s) {
    // "BZh9", the block magic, its checksum, ..., the end magic, the stream checksum, padding.
    if (s.size() < 4 + 10 + 10 || s.compare(0, 4, "BZh9") != 0) return false;
    const uint32 block_crc = get_be32(s, 10);
    const uint64 total = (uint64)s.size() * 8;
    uint64 end = 0;
    // The end magic and checksum take 80 bits, followed by 0 to 7 bits of padding, so the magic is
    // tried at each possible place. With 100 bytes and 3 bits of padding it starts at bit 800 - 80
    // - 3 = 717.
    for (int pad = 0; pad < 8 && end == 0; pad++) {
        uint64 at = total - 80 - (uint64)pad;
        uint64 magic = (uint64)get_bits(s, at, 24) << 24 | get_bits(s, at + 24, 24);
        // A one-block stream's checksum is its block's.
        if (magic == BZ_END_MAGIC && get_bits(s, at + 48, 32) == block_crc &&
            (pad == 0 || get_bits(s, at + 80, pad) == 0)) {
            end = at;
        }
    }
    if (end <= 32) return false;
    // The block alone, without the 32 header bits: 717 - 32 = 685 bits are 85 whole bytes and 5
    // bits, taken from the top of the byte after them.
    const uint64 bits = end - 32;
    const size_t whole = (size_t)(bits / 8);
    // On a byte boundary the bytes are copied as they are; otherwise each must be shifted in
    // behind the bits left by the block before.
    if (bit_count == 0) {
        out_bytes.append(s, 4, whole);
    } else {
        for (size_t i = 0; i < whole; i++) put_bits((uint8)s[4 + i], 8);
    }
    if (int rest = (int)(bits % 8)) put_bits((uint8)s[4 + whole] >> (8 - rest), rest);
    crc = combine_bzip2_crc(crc, block_crc);
    return true;
}

// Takes at most 32 bits. Fewer than 8 stay in bit_acc between calls: 5 waiting bits and 8 new ones
// give one byte and leave 5.
void savegame_packer_t::put_bits(uint32 bits, int n) {
    bit_acc = (bit_acc << n) | (bits & (uint32)((1ull << n) - 1));
    bit_count += n;
    while (bit_count >= 8) {
        bit_count -= 8;
        out_bytes.push_back((char)(uint8)(bit_acc >> bit_count));
    }
    bit_acc &= (1ull << bit_count) - 1;
}

void savegame_packer_t::write_out(bool all) {
    if (!all && out_bytes.size() < OUT_FLUSH) return;
    if (!out_bytes.empty() && error.empty() &&
        fwrite(out_bytes.data(), 1, out_bytes.size(), fp) != out_bytes.size()) {
        fail(strerror(errno ? errno : EIO));
    }
    out_bytes.clear();
}

bool savegame_packer_t::write(const void* data, size_t len) {
    const char* p = static_cast<const char*>(data);
    while (len > 0 && error.empty()) {
        // At least 1, since a full chunk is submitted at once and leaves current empty.
        size_t n = std::min(len, chunk_size - current.size());
        current.append(p, n);
        p += n;
        len -= n;
        if (current.size() == chunk_size) submit(false);
    }
    return error.empty();
}

bool savegame_packer_t::finish() {
    if (finished) return error.empty();
    finished = true;
    if (kind == gzip) {
        // Submitted even when empty, as the deflate data needs its final block; an empty bzip2
        // stream has no block at all.
        submit(true);
    } else if (!current.empty()) {
        submit(false);
    }
    while (!in_flight.empty()) emit_front();
    if (!error.empty()) return false;
    if (kind == gzip) {
        for (int i = 0; i < 4; i++) out_bytes.push_back((char)(uint8)(crc >> (8 * i)));
        // Least significant byte first; only the low 32 bits of the length are kept, as the gzip
        // format asks.
        for (int i = 0; i < 4; i++) out_bytes.push_back((char)(uint8)(total_in >> (8 * i)));
    } else {
        put_bits((uint32)(BZ_END_MAGIC >> 24), 24);
        put_bits((uint32)(BZ_END_MAGIC & 0xFFFFFF), 24);
        put_bits(crc, 32);
        // Fills the last byte with zero bits, since bits short of a byte would never reach
        // out_bytes.
        if (bit_count > 0) put_bits(0, 8 - bit_count);
    }
    write_out(true);
    return error.empty();
}
