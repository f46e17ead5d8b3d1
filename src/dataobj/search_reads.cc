/*
 * Sizes, fills and queries a bit set with one bit per map chunk. reset must run first, as it fixes
 * the row width chunks_x by which add_rect sets a bit and has finds it again. meets compares two
 * such sets word by word.
 */
#include "dataobj/search_reads.h"

#include <algorithm>

#include "dataobj/tile_span.h"

constinit thread_local search_reads_t* search_reads_t::current = nullptr;

void search_reads_t::reset(koord map_size) {
    size_x = map_size.x > 0 ? map_size.x : 0;
    size_y = map_size.y > 0 ? map_size.y : 0;
    // Rounds up, so a partial chunk at the edge counts: 20 tiles give (20 + 7) >> 3 = 3 chunks.
    chunks_x = (size_x + (1 << CHUNK_SHIFT) - 1) >> CHUNK_SHIFT;
    chunks_y = (size_y + (1 << CHUNK_SHIFT) - 1) >> CHUNK_SHIFT;
    bits.assign(((size_t)chunks_x * (size_t)chunks_y + 63) / 64, 0);
    // Forgotten too, otherwise add would skip a box whose bits were just cleared.
    last_box = ~0ull;
    stopped = false;
    questions = 0;
}

void search_reads_t::add_rect(koord a, koord b, sint16 margin) {
    const tile_span_t span = tile_span_t::around(a, b, margin, size_x, size_y);
    if (span.empty()) return;
    const auto [x0, y0, x1, y1] = span;
    const sint32 cx1 = x1 >> CHUNK_SHIFT, cy1 = y1 >> CHUNK_SHIFT;
    for (sint32 cy = y0 >> CHUNK_SHIFT; cy <= cy1; cy++) {
        for (sint32 cx = x0 >> CHUNK_SHIFT; cx <= cx1; cx++) {
            const size_t i = (size_t)cy * (size_t)chunks_x + (size_t)cx;
            bits[i >> 6] |= 1ull << (i & 63);
        }
    }
}

bool search_reads_t::has(koord k) const {
    if (k.x < 0 || k.y < 0 || k.x >= size_x || k.y >= size_y) return false;
    const size_t i = (size_t)(k.y >> CHUNK_SHIFT) * (size_t)chunks_x + (size_t)(k.x >> CHUNK_SHIFT);
    return (bits[i >> 6] >> (i & 63)) & 1;
}

bool search_reads_t::meets(const search_reads_t& other) const {
    const size_t n = std::min(bits.size(), other.bits.size());
    for (size_t i = 0; i < n; i++)
        if (bits[i] & other.bits[i]) return true;
    return false;
}
