// Adler-32 checksums with exactly zlib's values, several times faster than zlib's own: the
// sums are taken 16 or 32 bytes at a time and reduced modulo 65521 only once every 5552 bytes.
#pragma once

#include <cstddef>

#include "jortypes.h"

// The checksum of no bytes; the start value of a chain of calls.
constexpr uint32 ADLER32_START = 1;

// Continues the checksum adler (one this or zlib gave) over n more bytes (adler32_update(ADLER32_START, p, n)
// is zlib's adler32(adler32(0, Z_NULL, 0), p, n)); calls may be chained over consecutive pieces.
uint32 adler32_update(uint32 adler, const void* data, size_t n);
