/*
 * Gathers bytes in a 64-byte buffer and mixes each full buffer into five 32-bit words. Input
 * counts the bits and hands over full blocks; Result pads once and writes the words out, and may
 * be repeated for the same bytes. Input after Result marks the digest as corrupted, and Reset is
 * needed before it can be used again.
 */
#include "utils/sha1.h"

namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the callers use 1, 5 and 30.
inline uint32 rotl(uint32 x, int n) {
    return (x << n) | (x >> (32 - n));
}

} // namespace

void SHA1::Reset() {
    H[0] = 0x67452301;
    H[1] = 0xEFCDAB89;
    H[2] = 0x98BADCFE;
    H[3] = 0x10325476;
    H[4] = 0xC3D2E1F0;
    Length_Low = 0;
    Length_High = 0;
    Message_Block_Index = 0;
    Computed = false;
    Corrupted = false;
}

void SHA1::Input(uint8 byte) {
    if (Computed || Corrupted) {
        Corrupted = true;
        return;
    }
    Message_Block[Message_Block_Index++] = byte;
    Length_Low += 8;
    // The low word wraps to 0 after 2^29 bytes, and the carry goes to the high word.
    if (Length_Low == 0) {
        Length_High++;
        if (Length_High == 0) Corrupted = true; // more than 2^64 bits
    }
    if (Message_Block_Index == 64) ProcessMessageBlock();
}

void SHA1::Input(const uint8* bytes, size_t length) {
    for (size_t i = 0; i < length && !Corrupted; i++) Input(bytes[i]);
    // Catches an empty input after Result too, for which the loop does not run.
    if (Computed) Corrupted = true;
}

void SHA1::ProcessMessageBlock() {
    static const uint32 K[4] = {0x5A827999, 0x6ED9EBA1, 0x8F1BBCDC, 0xCA62C1D6};
    uint32 W[80];
    for (int t = 0; t < 16; t++) {
        // Joining the bytes by shifts makes the word independent of the machine's byte order: 1,
        // 2, 3, 4 give 0x01020304.
        W[t] = ((uint32)Message_Block[t * 4] << 24) | ((uint32)Message_Block[t * 4 + 1] << 16) |
               ((uint32)Message_Block[t * 4 + 2] << 8) | (uint32)Message_Block[t * 4 + 3];
    }
    for (int t = 16; t < 80; t++) W[t] = rotl(W[t - 3] ^ W[t - 8] ^ W[t - 14] ^ W[t - 16], 1);

    uint32 A = H[0], B = H[1], C = H[2], D = H[3], E = H[4];
    for (int t = 0; t < 80; t++) {
        uint32 f;
        if (t < 20) {
            f = (B & C) | (~B & D);
        } else if (t < 40) {
            f = B ^ C ^ D;
        } else if (t < 60) {
            f = (B & C) | (B & D) | (C & D);
        } else {
            f = B ^ C ^ D;
        }
        const uint32 temp = rotl(A, 5) + f + E + W[t] + K[t / 20];
        E = D;
        D = C;
        C = rotl(B, 30);
        B = A;
        A = temp;
    }
    H[0] += A;
    H[1] += B;
    H[2] += C;
    H[3] += D;
    H[4] += E;
    Message_Block_Index = 0;
}

void SHA1::PadMessage() {
    // A 1 bit, zeros, then the 64-bit length; a second block when the length no longer fits.
    Message_Block[Message_Block_Index++] = 0x80;
    // The length needs bytes 56 to 63. With 55 bytes pending the 0x80 brings the index to 56 and
    // one block is enough; with 56 pending it becomes 57, so this block is filled up and hashed
    // first.
    if (Message_Block_Index > 56) {
        while (Message_Block_Index < 64) Message_Block[Message_Block_Index++] = 0;
        ProcessMessageBlock();
    }
    while (Message_Block_Index < 56) Message_Block[Message_Block_Index++] = 0;
    for (int i = 0; i < 4; i++) Message_Block[56 + i] = (uint8)(Length_High >> (24 - 8 * i));
    for (int i = 0; i < 4; i++) Message_Block[60 + i] = (uint8)(Length_Low >> (24 - 8 * i));
    ProcessMessageBlock();
}

bool SHA1::Result(uint8* digest) {
    if (Corrupted) return false;
    if (!Computed) {
        PadMessage();
        Computed = true;
    }
    for (int i = 0; i < 5; i++) {
        for (int b = 0; b < 4; b++) digest[i * 4 + b] = (uint8)(H[i] >> (8 * b));
    }
    return true;
}
