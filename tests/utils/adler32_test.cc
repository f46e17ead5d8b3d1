/*
 * Compares adler32_update with zlib's adler32, which serves as the reference. One test varies
 * length, alignment and content within a single call, the other splits the data over many calls.
 * The checksum is the only state passed from call to call.
 */
#include "utils/adler32.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

namespace {

uint32 zlib_adler(uint32 start, const uint8* p, size_t n) {
    return uint32(adler32(start, p, uInt(n)));
}

// The fixed seed yields the same bytes on every run, so a failure can be repeated.
std::vector<uint8> random_bytes(size_t n, uint32 seed) {
    std::mt19937 gen(seed);
    std::vector<uint8> bytes(n);
    for (uint8& b : bytes) b = uint8(gen());
    return bytes;
}

TEST(adler32, matches_zlib_for_every_length_kind) {
    // With a null buffer zlib returns its initial checksum.
    EXPECT_EQ(ADLER32_START, uint32(adler32(0L, Z_NULL, 0)));
    // The lengths lie on and beside 16 and 5552, the most bytes zlib sums up before it must
    // reduce.
    const size_t lengths[] = {0, 1, 15, 16, 17, 31, 5551, 5552, 5553, 5552 * 3 + 7, size_t(1) << 20};
    // The 16 spare bytes leave room for the offset at the longest length.
    const std::vector<uint8> bytes = random_bytes((size_t(1) << 20) + 16, 7);
    // All bytes 0xFF push the sums closest to overflow between reductions.
    const std::vector<uint8> high((size_t(1) << 20) + 16, 0xFF);
    for (const size_t n : lengths) {
        // Offset 3 makes the data start off a 16-byte boundary or on another one than offset 0
        // does.
        for (const size_t offset : {size_t(0), size_t(3)}) {
            SCOPED_TRACE(testing::Message() << "length " << n << " offset " << offset);
            EXPECT_EQ(adler32_update(ADLER32_START, bytes.data() + offset, n),
                      zlib_adler(ADLER32_START, bytes.data() + offset, n));
            EXPECT_EQ(adler32_update(ADLER32_START, high.data() + offset, n),
                      zlib_adler(ADLER32_START, high.data() + offset, n));
        }
    }
}

TEST(adler32, chained_calls_give_the_checksum_of_the_whole) {
    const std::vector<uint8> bytes = random_bytes(40000, 11);
    const uint32 whole = zlib_adler(ADLER32_START, bytes.data(), bytes.size());
    // Piece lengths that cut across the 16-byte chunks and the reduction blocks.
    for (const size_t piece : {size_t(1), size_t(7), size_t(16), size_t(1000), size_t(5553), size_t(20000)}) {
        uint32 chained = ADLER32_START;
        for (size_t pos = 0; pos < bytes.size(); pos += piece) {
            // The last piece may be shorter: pieces of 7 leave 2 of the 40000 bytes.
            chained = adler32_update(chained, bytes.data() + pos, std::min(piece, bytes.size() - pos));
        }
        EXPECT_EQ(chained, whole) << "pieces of " << piece;
    }
    // Continuing from a checksum zlib gave.
    const uint32 first = zlib_adler(ADLER32_START, bytes.data(), 12345);
    EXPECT_EQ(adler32_update(first, bytes.data() + 12345, bytes.size() - 12345), whole);
}

} // namespace
