// The SHA-1 message digest (FIPS 180-1) over a stream of bytes.
// Constant memory; each 64-byte block is hashed as soon as it is complete.
#pragma once

#include <cstddef>

#include "jortypes.h"

class SHA1 {
public:
    SHA1() { Reset(); }

    // Starts a new digest.
    void Reset();
    void Input(const uint8* bytes, size_t length);
    void Input(uint8 byte);
    // Pads, finishes and writes 20 bytes: the words H[0]..H[4], each least significant
    // byte first. False when the digest is corrupted (input after Result, or too long).
    bool Result(uint8* digest);

private:
    void ProcessMessageBlock();
    void PadMessage();

    uint32 H[5];
    uint32 Length_Low;
    uint32 Length_High;
    uint8 Message_Block[64];
    int Message_Block_Index;
    bool Computed;
    bool Corrupted;
};
