/*
 * Compares the unpacker with libbz2's own file reader, read call by read call, on sound, damaged
 * and cut bzip2 streams. Each stream is written to a temporary file and read once through the
 * library and then through the unpacker with different thread counts; both give a transcript of
 * counts, states and bytes that must match. Sound streams must also stay in parallel decoding,
 * which is asked of the unpacker before it is destroyed. A further test holds the search for block
 * and end magics against a simple scan that tries every bit position.
 */
#include "dataobj/savegame_unpacker.h"

#include "dataobj/savegame_packer.h"

#include <algorithm>
#include <bzlib.h>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string temp_file(const std::string& tag) {
    return ::testing::TempDir() + "jor_unpacker_" + std::to_string(getpid()) + "_" + tag;
}

// Returns void because ASSERT_NE needs that; a failed assertion leaves this helper but not the
// test that called it.
void write_all(const std::string& path, const std::string& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string read_all(const std::string& path) {
    std::string s;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return s;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) s.append(buf, n);
    fclose(f);
    return s;
}

// Compressible bytes with runs and counting, different in every block.
std::string sample_bytes(size_t n) {
    std::string s;
    s.reserve(n);
    uint32 x = 99;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        // At least 1 and at most what is left, so the loop always moves on and ends at exactly n
        // bytes.
        const size_t run = std::min<size_t>((x >> 8) % 500 + 1, n - s.size());
        if (x & 0x10000) {
            s.append(run, (char)(x >> 24));
        } else {
            // Counts in steps of x >> 20, wrapping at a byte: a step of 3 gives 0, 3, 6 and so on.
            for (size_t i = 0; i < run; i++) s.push_back((char)(i * (x >> 20)));
        }
    }
    return s;
}

std::string packed_on_threads(const std::string& data) {
    const std::string path = temp_file("pack");
    FILE* fp = fopen(path.c_str(), "wb");
    {
        savegame_packer_t packer(fp, savegame_packer_t::bzip2, 4);
        packer.write(data.data(), data.size());
        EXPECT_TRUE(packer.finish());
    }
    // The file must be closed before it is read back, or bytes still in the stdio buffer would be
    // lacking.
    fclose(fp);
    std::string s = read_all(path);
    remove(path.c_str());
    return s;
}

std::string packed_by_library(const std::string& data, int level = 9) {
    // Room for data that does not shrink: bzip2 can make such input slightly larger, by up to
    // about one percent and a few hundred bytes.
    std::vector<char> out(data.size() + data.size() / 100 + 1024);
    // Holds the capacity on entry and the packed length after the call.
    unsigned int len = (unsigned)out.size();
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(out.data(), &len, const_cast<char*>(data.data()),
                                       (unsigned)data.size(), level, 0, 30),
              BZ_OK);
    return std::string(out.data(), len);
}

// What one reader gives: every read's count and state, and the bytes.
struct transcript_t {
    std::vector<std::pair<int, int>> reads;
    std::string bytes;
    // Member by member, so two readers are equal only if they split the bytes over the calls alike
    // and end in the same state.
    bool operator==(const transcript_t&) const = default;
};

template <class READ>
transcript_t transcript(READ read, const std::vector<int>& pieces) {
    transcript_t t;
    // Each requested size has to fit into these 2 MiB, as nothing below checks it.
    std::vector<char> buf(1 << 21);
    // The bound ends the loop even if a reader keeps answering BZ_OK without getting anywhere.
    for (size_t i = 0; i < 100000; i++) {
        // The sizes are used in turn, so {1, 1000000, 7} asks for 1, 1000000, 7, 1 and so on; the
        // list must not be empty.
        const int want = pieces[i % pieces.size()];
        int state = BZ_OK;
        const int got = read(&state, buf.data(), want);
        t.reads.emplace_back(got, state);
        // Done before the state is looked at, because the call that reports the end of the stream
        // can still deliver bytes.
        if (got > 0) t.bytes.append(buf.data(), (size_t)got);
        if (state != BZ_OK) break;
    }
    return t;
}

transcript_t sequential(const std::string& path, const std::vector<int>& pieces) {
    FILE* fp = fopen(path.c_str(), "rb");
    int state = BZ_OK;
    BZFILE* bz = BZ2_bzReadOpen(&state, fp, 0, 0, nullptr, 0);
    transcript_t t = transcript([bz](int* s, void* b, int n) { return BZ2_bzRead(s, bz, b, n); }, pieces);
    // Frees the decoder but leaves fp open, so fp is closed separately and afterwards.
    BZ2_bzReadClose(&state, bz);
    fclose(fp);
    return t;
}

transcript_t parallel(const std::string& path, const std::vector<int>& pieces, bool* fell_back,
                      int threads = 8) {
    FILE* fp = fopen(path.c_str(), "rb");
    transcript_t t;
    {
        // The inner scope destroys the unpacker while fp is still open.
        savegame_unpacker_t u(fp, threads);
        t = transcript([&u](int* s, void* b, int n) { return u.read(s, b, n); }, pieces);
        *fell_back = u.is_sequential();
    }
    fclose(fp);
    return t;
}

// Sets 48 bits at bit pos to the block magic.
void put_magic(std::string& s, uint64 pos) {
    const uint64 magic = 0x314159265359ull;
    for (int i = 0; i < 48; i++, pos++) {
        const uint8 bit = (uint8)((magic >> (47 - i)) & 1);
        // Bits count from the top of byte 0: pos 3 is mask 0x10 in the first byte. The bits are
        // overwritten in place, so the length stays the same, and pos + 48 must not pass the end
        // of s.
        uint8& byte = reinterpret_cast<uint8&>(s[(size_t)(pos >> 3)]);
        byte = (uint8)((byte & ~(0x80 >> (pos & 7))) | (bit << (7 - (pos & 7))));
    }
}

TEST(savegame_unpacker, gives_what_the_library_gives_for_sound_and_broken_streams) {
    const std::string data = sample_bytes(3 * savegame_packer_t::BZIP2_CHUNK + 12345);
    const std::string ours = packed_on_threads(data);
    const std::string library = packed_by_library(data);
    struct stream_case {
        const char* name;
        std::function<std::string()> make;
        // True demands that the output equals data and that decoding stays parallel. The empty
        // stream is valid but has false here, since its output cannot equal data.
        bool sound;
    } cases[] = {
        {"spliced blocks", [&] { return ours; }, true},
        {"library blocks", [&] { return library; }, true},
        {"trailing bytes after the stream", [&] { return ours + "garbage after"; }, true},
        {"magic inside a block",
         [&] {
             std::string s = ours;
             // Half of the file's bits, plus 3, so the false block start never falls on a byte
             // border.
             put_magic(s, (uint64)s.size() * 4 + 3);
             return s;
         },
         false},
        {"truncated last block", [&] { return ours.substr(0, ours.size() - 300); }, false},
        {"cut inside the end marker", [&] { return ours.substr(0, ours.size() - 5); }, false},
        {"wrong stream checksum",
         [&] {
             std::string s = ours;
             // The stream ends with a 32-bit checksum and at most 7 bits of padding, so the last
             // byte but one lies wholly inside the checksum.
             s[s.size() - 2] ^= 0x10;
             return s;
         },
         false},
        {"wrong block checksum",
         [&] {
             std::string s = ours;
             // Bytes 0 to 3 are the header, 4 to 9 the first block's magic and 10 to 13 its
             // checksum, so this damages the checksum alone.
             s[12] ^= 0x01;
             return s;
         },
         false},
        {"flipped bit in the middle",
         [&] {
             std::string s = ours;
             s[s.size() / 2] ^= 0x04;
             return s;
         },
         false},
        {"bad block size",
         [&] {
             std::string s = ours;
             // The level digit runs from '1' to '9'.
             s[3] = '0';
             return s;
         },
         false},
        {"header only", [] { return std::string("BZh9"); }, false},
        {"empty stream", [] { return packed_by_library(""); }, false},
    };
    const std::string path = temp_file("stream");
    // Reads that end inside blocks, and ones that end exactly at a block's end.
    const std::vector<std::vector<int>> patterns = {
        {65536}, {(int)savegame_packer_t::BZIP2_CHUNK}, {1, 1000000, 7}};
    // One thread decodes every block with the same decoder memory, eight mostly one block each.
    for (const stream_case& c : cases) {
        write_all(path, c.make());
        for (const std::vector<int>& pieces : patterns) {
            // The library sets the expected result for broken streams too, including how many
            // bytes come out before the error.
            const transcript_t want = sequential(path, pieces);
            for (int threads : {1, 8}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", reads of " << pieces[0] << ", " << threads << " threads");
                bool fell_back = false;
                const transcript_t got = parallel(path, pieces, &fell_back, threads);
                EXPECT_EQ(got.reads, want.reads);
                // Compared as a bool, so that a mismatch does not print megabytes of binary data.
                EXPECT_TRUE(got.bytes == want.bytes);
                if (c.sound) {
                    EXPECT_TRUE(got.bytes == data);
                    EXPECT_FALSE(fell_back) << "sound streams decode in parallel";
                }
            }
        }
    }
    remove(path.c_str());
}

TEST(savegame_unpacker, reused_decoder_memory_and_output_areas_give_what_a_fresh_decoder_gives) {
    // Blocks of very different sizes one after the other: long runs give blocks several times the
    // level's size, which grow their output area; the areas and the tables then go to the next
    // blocks, large and small, and a bad block between sound ones must not spoil what follows.
    // (The level 9 tables are reused by the one-thread reads of the test above.)
    std::string data;
    uint32 x = 17;
    for (int i = 0; i < 6; i++) {
        for (size_t n = 0; n < 100000 + 40000 * (size_t)i; n++)
            data.push_back((char)((x = x * 1103515245u + 12345u) >> 24));
        // Run coding turns 255 equal bytes into 5, so a run of 1200000 shrinks to about 23500 and
        // fits into one level 1 block of 100000.
        data.append((size_t)(1 + i % 3) * 400000, (char)('a' + i));
    }
    struct level_case {
        int level;
        bool break_a_block;
    } cases[] = {{1, false}, {5, false}, {1, true}};
    const std::string path = temp_file("reuse");
    // Gone however the test ends, a failed assertion included.
    struct remover_t {
        // A reference, so path has to be declared before remover and is destroyed after it.
        const std::string& path;
        ~remover_t() { remove(path.c_str()); }
    } remover{path};
    for (const level_case& c : cases) {
        std::string file = packed_by_library(data, c.level);
        if (c.break_a_block) {
            std::vector<uint64> starts;
            uint64 end_at = 0;
            ASSERT_TRUE(savegame_unpacker_t::find_magics(file, starts, end_at));
            // Makes sure that sound blocks stand on both sides of the third one, which is damaged
            // next.
            ASSERT_GT(starts.size(), 4u);
            // starts holds bit positions, hence the division. 40 bytes on is past the magic and
            // the checksum, so the block is still found but its contents are bad.
            file[(size_t)(starts[2] / 8) + 40] ^= 0x20;
        }
        write_all(path, file);
        for (const std::vector<int>& pieces : std::vector<std::vector<int>>{{65536}, {1 << 20, 3}}) {
            const transcript_t want = sequential(path, pieces);
            if (!c.break_a_block) {
                // Guards the reference itself: without this, two readers that fail alike would
                // pass.
                ASSERT_TRUE(want.bytes == data);
            }
            for (int threads : {1, 3}) {
                SCOPED_TRACE(::testing::Message()
                             << "level " << c.level << (c.break_a_block ? ", broken" : "") << ", reads of "
                             << pieces[0] << ", " << threads << " threads");
                bool fell_back = false;
                const transcript_t got = parallel(path, pieces, &fell_back, threads);
                EXPECT_EQ(got.reads, want.reads);
                EXPECT_TRUE(got.bytes == want.bytes);
                // Works both ways: a broken stream must make the unpacker fall back, a sound one
                // must not.
                EXPECT_EQ(fell_back, c.break_a_block);
            }
        }
    }
}

// The magics bit by bit, as a window sliding over the bytes after the header.
bool plain_magics(const std::string& data, std::vector<uint64>& starts, uint64& end_at) {
    const uint64 block_magic = 0x314159265359ull, end_magic = 0x177245385090ull, mask = (1ull << 48) - 1;
    uint64 window = 0;
    for (size_t i = 4; i < data.size(); i++) {
        window = (window << 8) | (uint8)data[i];
        // Bytes 4 to 9 are the first six after the header and give the first 48 bits; an input of
        // nine bytes therefore yields nothing.
        if (i < 9) continue;
        // From the highest shift down, which is the earliest position first, so starts comes out
        // in ascending order.
        for (int k = 7; k >= 0; k--) {
            const uint64 m = (window >> k) & mask;
            // The position of the match's first bit in the whole file: i = 9 and k = 0 give 80 -
            // 48 = 32, the first bit after the header.
            const uint64 start = (uint64)i * 8 + 8 - (uint64)k - 48;
            // The scan ends at the first end magic; block magics after it are not recorded.
            // Without one, end_at stays untouched.
            if (m == end_magic) {
                end_at = start;
                return true;
            }
            if (m == block_magic) starts.push_back(start);
        }
    }
    return false;
}

// Sets 48 bits at bit pos to the end magic.
void put_end_magic(std::string& s, uint64 pos) {
    const uint64 magic = 0x177245385090ull;
    for (int i = 0; i < 48; i++, pos++) {
        const uint8 bit = (uint8)((magic >> (47 - i)) & 1);
        uint8& byte = reinterpret_cast<uint8&>(s[(size_t)(pos >> 3)]);
        byte = (uint8)((byte & ~(0x80 >> (pos & 7))) | (bit << (7 - (pos & 7))));
    }
}

TEST(savegame_unpacker, finds_the_magics_a_bitwise_scan_finds) {
    const std::string ours = packed_on_threads(sample_bytes(3 * savegame_packer_t::BZIP2_CHUNK + 777));
    std::string noise(4000, 0);
    uint32 x = 5;
    for (char& c : noise) c = (char)((x = x * 1103515245u + 12345u) >> 24);
    struct scan_case {
        const char* name;
        std::function<std::string()> make;
    } cases[] = {
        {"a packed stream", [&] { return ours; }},
        {"a stream cut inside its end marker", [&] { return ours.substr(0, ours.size() - 5); }},
        {"magics at every shift, overlapping and touching",
         [&] {
             std::string s = noise;
             // 97 is 12 * 8 + 1, so each magic is shifted one bit further within its byte than the
             // last, and the gap of 97 keeps these 48-bit patterns apart.
             for (uint64 k = 0; k < 8; k++) put_magic(s, 800 + 97 * k);
             put_magic(s, 2000);
             // Overwrites all but the first bit of the magic at 2000; the next one starts at 2049,
             // directly after this one's last bit.
             put_magic(s, 2001);
             put_magic(s, 2049);
             put_end_magic(s, 8 * s.size() - 600);
             // Lies behind the end magic, so it must not be reported.
             put_magic(s, 8 * s.size() - 100);
             return s;
         }},
        {"magics reaching into the header and out of the end",
         [&] {
             std::string s = noise.substr(0, 64);
             put_magic(s, 30);
             // Replaces the magic at 30. The plain scan sees header bits as zeros, and this magic
             // begins with a zero bit, so a start at 31 still matches.
             put_magic(s, 31);
             put_magic(s, 8 * s.size() - 48);
             // Dropping the last byte cuts the magic that ended there, so it must not be found.
             std::string t = s.substr(0, s.size() - 1);
             return t;
         }},
        {"an end magic reaching into the header",
         [&] {
             std::string s = noise.substr(0, 64);
             // The end magic begins with three zero bits, just those that fall into the header at
             // 29 to 31, so the plain scan reports it.
             put_end_magic(s, 29);
             return s;
         }},
        {"a magic ending at the last bit",
         [&] {
             std::string s = noise.substr(0, 64);
             put_magic(s, 8 * s.size() - 48);
             put_end_magic(s, 8 * s.size() - 53);
             return s;
         }},
        {"short inputs", [&] { return noise.substr(0, 9); }},
        {"nothing after the header", [] { return std::string("BZh9"); }},
    };
    for (const scan_case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = c.make();
        std::vector<uint64> want, got;
        uint64 want_end = 0, got_end = 0;
        const bool want_found = plain_magics(data, want, want_end);
        const bool got_found = savegame_unpacker_t::find_magics(data, got, got_end);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got_found, want_found);
        // Without an end magic the position has no meaning and is not compared.
        if (want_found) {
            EXPECT_EQ(got_end, want_end);
        }
    }
    // The planted ones are really there, so the cases above compare more than empty lists.
    std::string s = noise;
    for (uint64 k = 0; k < 8; k++) put_magic(s, 800 + 97 * k);
    std::vector<uint64> found;
    uint64 end_at = 0;
    savegame_unpacker_t::find_magics(s, found, end_at);
    for (uint64 k = 0; k < 8; k++)
        EXPECT_NE(std::find(found.begin(), found.end(), 800 + 97 * k), found.end()) << k;
}

} // namespace
