/*
 * Reduces typed values to bytes in a fixed order and runs SHA-1 over them. A checksum is either
 * running, with sha owning the hasher, or final, with sha null and the result in message_digest.
 * The input() overloads all end in feed(), finish() turns a running checksum into a final one, and
 * reset() makes it running again. Copying and reading yield final checksums without a hasher.
 */
#include "network/checksum.h"

#include "network/memory_rw.h"

#include <cstdio>
#include <cstring>

#include "dataobj/loadsave.h"
#include "jordebug.h"

namespace {

void require(bool condition, const char* who, const char* what) {
    if (!condition) dbg->fatal(who, "Assertion failed: %s", what);
}

} // namespace

checksum_t::checksum_t() : valid(false), sha(new SHA1()) {
    memset(message_digest, 0, sizeof(message_digest));
}

checksum_t::~checksum_t() {
    delete sha;
}

checksum_t::checksum_t(const checksum_t& other) : valid(true), sha(nullptr) {
    require(other.valid, "checksum_t::checksum_t", "other.valid");
    memcpy(message_digest, other.message_digest, sizeof(message_digest));
}

checksum_t& checksum_t::operator=(const checksum_t& other) {
    require(other.valid, "checksum_t::operator=", "other.valid");
    if (this == &other) return *this;
    delete sha;
    sha = nullptr;
    memcpy(message_digest, other.message_digest, sizeof(message_digest));
    valid = true;
    return *this;
}

void checksum_t::reset() {
    if (sha) {
        sha->Reset();
    } else {
        sha = new SHA1();
    }
    valid = false;
}

// After finish(), a copy or a read there is no hasher, so feeding is fatal until reset() makes a
// new one.
void checksum_t::feed(const uint8* bytes, size_t length) {
    require(sha != nullptr, "checksum_t::input", "sha");
    sha->Input(bytes, length);
}

void checksum_t::input(bool value) {
    input((uint8)(value ? 1 : 0));
}

void checksum_t::input(uint8 value) {
    feed(&value, 1);
}

void checksum_t::input(sint8 value) {
    input((uint8)value);
}

void checksum_t::input(uint16 value) {
    // Shifting gives the same bytes on any host: 0x1234 goes in as 0x34, 0x12.
    const uint8 b[2] = {(uint8)value, (uint8)(value >> 8)};
    feed(b, 2);
}

void checksum_t::input(sint16 value) {
    input((uint16)value);
}

void checksum_t::input(uint32 value) {
    const uint8 b[4] = {(uint8)value, (uint8)(value >> 8), (uint8)(value >> 16), (uint8)(value >> 24)};
    feed(b, 4);
}

void checksum_t::input(sint32 value) {
    input((uint32)value);
}

void checksum_t::input(const char* text) {
    if (text == nullptr) text = "null";
    feed(reinterpret_cast<const uint8*>(text), strlen(text));
}

void checksum_t::finish() {
    if (valid) return;
    require(sha != nullptr, "checksum_t::finish", "sha");
    sha->Result(message_digest);
    valid = true;
    delete sha;
    sha = nullptr;
}

// Ends both running digests, so neither side takes further input without a reset().
bool checksum_t::operator==(checksum_t& other) {
    finish();
    other.finish();
    return memcmp(message_digest, other.message_digest, sizeof(message_digest)) == 0;
}

bool checksum_t::operator==(const checksum_t& other) const {
    require(valid && other.valid, "checksum_t::operator==", "valid && other.valid");
    return memcmp(message_digest, other.message_digest, sizeof(message_digest)) == 0;
}

const char* checksum_t::get_str(int maxlen) const {
    // Room for 20 bytes of two digits and the terminator. Each snprintf() ends its pair with a
    // zero that the next pair overwrites.
    static char buf[41];
    if (maxlen > 20) maxlen = 20;
    if (maxlen < 0) maxlen = 0;
    for (int i = 0; i < maxlen; i++) snprintf(buf + 2 * i, 3, "%2.2X", message_digest[i]);
    buf[2 * maxlen] = 0;
    return buf;
}

// Needs a finished checksum: being const it can't call finish(), and message_digest holds the
// result only after that.
void checksum_t::calc_checksum(checksum_t* other) const {
    for (uint8 b : message_digest) other->input(b);
}

void checksum_t::rdwr(loadsave_t* file) {
    if (file->is_saving()) {
        finish();
    } else {
        // The digest read below replaces whatever was fed so far, so the running hasher is
        // dropped.
        valid = true;
        delete sha;
        sha = nullptr;
    }
    for (uint8& b : message_digest) file->rdwr_byte(b);
}

void checksum_t::rdwr(memory_rw_t* packet) {
    if (packet->is_saving()) {
        finish();
    } else {
        valid = true;
        delete sha;
        sha = nullptr;
    }
    packet->rdwr(message_digest, sizeof(message_digest));
}
