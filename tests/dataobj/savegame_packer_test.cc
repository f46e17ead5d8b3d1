/*
 * Checks that packed save data forms one standard gzip or bzip2 stream, whatever the input size,
 * thread count and write sizes. Repeatable sample data goes through the packer into a temporary
 * file; after the file is closed it is read back, unpacked with zlib or libbz2 and compared with
 * the input. Separate tests cover the folding of bzip2 checksums and the reporting of a failed
 * write. The packer is finished and destroyed before its FILE is closed.
 */
#include "dataobj/savegame_packer.h"

#include <bzlib.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

// The process id keeps test programs that run at the same time apart; within one process the same
// tag gives the same path.
std::string temp_file(const std::string& tag) {
    return ::testing::TempDir() + "jor_packer_" + std::to_string(getpid()) + "_" + tag;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Long runs (the bzip2 run coding), counting bytes and noise, so chunks differ and runs
// cross chunk boundaries.
std::string sample_bytes(size_t n) {
    std::string s;
    s.reserve(n);
    uint32 x = 7;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        // May be 0, in which case this round adds nothing and the loop draws again.
        size_t run = (x >> 8) % 3000;
        char c = (char)(x >> 24);
        switch ((x >> 4) % 3) {
        case 0:
            s.append(std::min(run, n - s.size()), c);
            break;
        case 1:
            for (size_t i = 0; i < run && s.size() < n; i++) s.push_back((char)i);
            break;
        default:
            for (size_t i = 0; i < run && s.size() < n; i++) {
                x = x * 1103515245u + 12345u;
                s.push_back((char)(x >> 16));
            }
        }
    }
    return s;
}

std::string gunzip(const std::string& packed) {
    z_stream z = {};
    // 16 + 15 accepts a gzip wrapper only, with the largest window, so a bare zlib stream would
    // fail.
    EXPECT_EQ(inflateInit2(&z, 16 + 15), Z_OK);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = (uInt)packed.size();
    std::string out;
    char buf[65536];
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof(buf);
        // A full output buffer gives Z_OK and another round. Input that stops too early ends in
        // Z_BUF_ERROR, which leaves the loop and fails the check below.
        r = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof(buf) - z.avail_out);
    } while (r == Z_OK);
    EXPECT_EQ(r, Z_STREAM_END);
    // inflate stops after the first gzip member, so output made of several members would leave
    // input over here.
    EXPECT_EQ(z.avail_in, 0u) << "one stream, nothing after it";
    inflateEnd(&z);
    return out;
}

std::string bunzip(const std::string& packed) {
    bz_stream z = {};
    EXPECT_EQ(BZ2_bzDecompressInit(&z, 0, 0), BZ_OK);
    z.next_in = const_cast<char*>(packed.data());
    z.avail_in = (unsigned)packed.size();
    std::string out;
    char buf[65536];
    int r;
    do {
        z.next_out = buf;
        z.avail_out = sizeof(buf);
        r = BZ2_bzDecompress(&z);
        out.append(buf, sizeof(buf) - z.avail_out);
    } while (r == BZ_OK);
    EXPECT_EQ(r, BZ_STREAM_END);
    EXPECT_EQ(z.avail_in, 0u) << "one stream, nothing after it";
    BZ2_bzDecompressEnd(&z);
    return out;
}

// True when the system's tool accepts the file (or the tool is missing).
bool tool_accepts(const char* tool, const std::string& path) {
    std::string probe = std::string("command -v ") + tool + " >/dev/null 2>&1";
    if (system(probe.c_str()) != 0) return true;
    std::string cmd = std::string(tool) + " -t '" + path + "' >/dev/null 2>&1";
    return system(cmd.c_str()) == 0;
}

struct pack_case {
    savegame_packer_t::kind_t kind;
    size_t size;
    int threads;
    // Bytes per write call; 0 writes all at once.
    size_t piece;
};

TEST(savegame_packer, one_standard_stream_for_every_size_and_thread_count) {
    const size_t gz = savegame_packer_t::GZIP_CHUNK;
    const size_t bz = savegame_packer_t::BZIP2_CHUNK;
    // The sizes sit on and around chunk borders: 3 * gz + 5, for example, is three full chunks and
    // a tail of five bytes.
    const pack_case cases[] = {
        {savegame_packer_t::gzip, 0, 2, 0},
        {savegame_packer_t::gzip, 1, 2, 0},
        {savegame_packer_t::gzip, gz - 1, 2, 0},
        {savegame_packer_t::gzip, gz, 2, 0},
        {savegame_packer_t::gzip, gz + 1, 8, 777},
        {savegame_packer_t::gzip, 3 * gz + 5, 8, 0},
        {savegame_packer_t::gzip, 3 * gz + 5, 1, 65536},
        {savegame_packer_t::bzip2, 0, 2, 0},
        {savegame_packer_t::bzip2, 1, 2, 0},
        {savegame_packer_t::bzip2, bz, 2, 0},
        {savegame_packer_t::bzip2, bz + 1, 8, 777},
        {savegame_packer_t::bzip2, 4 * bz + 3, 8, 0},
        {savegame_packer_t::bzip2, 4 * bz + 3, 1, 65536},
    };
    const std::string path = temp_file("stream");
    for (const pack_case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.kind == savegame_packer_t::gzip ? "gzip " : "bzip2 ")
                                          << c.size << " bytes, " << c.threads << " threads");
        const std::string data = sample_bytes(c.size);
        FILE* fp = fopen(path.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        {
            savegame_packer_t packer(fp, c.kind, c.threads);
            size_t piece = c.piece ? c.piece : std::max<size_t>(data.size(), 1);
            // For size 0 no write is made at all, and finish alone has to give a valid empty
            // stream.
            for (size_t at = 0; at < data.size(); at += piece) {
                ASSERT_TRUE(packer.write(data.data() + at, std::min(piece, data.size() - at)));
            }
            EXPECT_TRUE(packer.finish());
            EXPECT_EQ(packer.get_error(), "");
        }
        // Closing flushes what stdio still holds, so it must come before read_all.
        fclose(fp);
        const std::string packed = read_all(path);
        EXPECT_TRUE(c.kind == savegame_packer_t::gzip ? gunzip(packed) == data : bunzip(packed) == data);
        EXPECT_TRUE(tool_accepts(c.kind == savegame_packer_t::gzip ? "gzip" : "bzip2", path));
    }
    remove(path.c_str());
}

TEST(savegame_packer, bzip2_stream_checksum_folds_block_checksums) {
    // The sum so far is rotated left by one bit, then XORed with the block's: 0x80000001 becomes 3
    // as its top bit wraps round to bit 0, and 0x80000000 becomes 1, which the block value 1
    // cancels to 0.
    EXPECT_EQ(savegame_packer_t::combine_bzip2_crc(0, 0x12345678u), 0x12345678u);
    EXPECT_EQ(savegame_packer_t::combine_bzip2_crc(0x80000001u, 0), 0x00000003u);
    EXPECT_EQ(savegame_packer_t::combine_bzip2_crc(0x80000000u, 1), 0u);
}

TEST(savegame_packer, a_write_failure_is_reported) {
    // /dev/full takes no byte; the error shows once output reaches the file.
    FILE* fp = fopen("/dev/full", "wb");
    if (!fp) GTEST_SKIP() << "no /dev/full";
    // Without a stdio buffer the error shows at the write itself, not at a later flush.
    setvbuf(fp, nullptr, _IONBF, 0);
    for (savegame_packer_t::kind_t kind : {savegame_packer_t::gzip, savegame_packer_t::bzip2}) {
        savegame_packer_t packer(fp, kind, 2);
        const std::string data = sample_bytes(3 << 20);
        // The result is left unchecked, as the failure may first show in finish.
        packer.write(data.data(), data.size());
        EXPECT_FALSE(packer.finish());
        EXPECT_NE(packer.get_error(), "");
        EXPECT_FALSE(packer.write("x", 1));
    }
    fclose(fp);
}

} // namespace
