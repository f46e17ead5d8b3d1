// SHA-1 checksum over typed values, with a fixed byte form for every type, so that all
// machines get the same digest for the same values. Used for pak objects and pak sets.
#pragma once

#include "jortypes.h"
#include "utils/sha1.h"

class loadsave_t;
class memory_rw_t;

class checksum_t {
public:
    checksum_t();
    ~checksum_t();
    // Copying needs a finished source; the copy is finished too.
    checksum_t(const checksum_t& other);
    checksum_t& operator=(const checksum_t& other);

    // Starts a new running digest.
    void reset();

    // Feed a value: bool and 8-bit values as one byte, wider integers least significant
    // byte first, texts without their terminator (null as "null"). Not after finish().
    void input(bool value);
    void input(uint8 value);
    void input(sint8 value);
    void input(uint16 value);
    void input(sint16 value);
    void input(uint32 value);
    void input(sint32 value);
    void input(const char* text);

    // Makes the digest final; further calls do nothing.
    void finish();
    bool is_valid() const { return valid; }

    // Finishes both, then compares the digests.
    bool operator==(checksum_t& other);
    // Both must be finished already.
    bool operator==(const checksum_t& other) const;

    // The first min(maxlen, 20) digest bytes as upper-case hexadecimal, in a shared buffer
    // that the next call overwrites.
    const char* get_str(int maxlen = 20) const;

    // Feeds this checksum's 20 digest bytes into other (combining checksums).
    void calc_checksum(checksum_t* other) const;

    // The 20 digest bytes; writing finishes first, reading makes the checksum final
    // without computing anything.
    void rdwr(loadsave_t* file);
    void rdwr(memory_rw_t* packet);

private:
    void feed(const uint8* bytes, size_t length);

    uint8 message_digest[20];
    bool valid;
    SHA1* sha;
};
