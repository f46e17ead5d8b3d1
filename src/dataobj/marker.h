// A set of grounds that a search has visited: one bit per map tile for surface grounds and a
// small hash table for tunnel, bridge and elevated levels. Two markers exist; no lock: a search
// owns the marker it prepared until it ends.
#pragma once

#include "boden/grund.h"
#include "tpl/ptrhashtable_tpl.h"

class marker_t {
public:
    // Prepares the first (or second) marker for a map of that size, empty, and returns it.
    static marker_t& instance(int width, int height);
    static marker_t& instance_second(int width, int height);

    marker_t() = default;
    ~marker_t();
    marker_t(const marker_t&) = delete;
    marker_t& operator=(const marker_t&) = delete;

    // Empties the marker for a map of that size; the bit array is reused when its size fits.
    void init(int width, int height);
    void unmark_all();
    // Null does nothing; a surface ground outside the prepared size is not marked.
    void mark(const grund_t* gr) {
        if (!gr) return;
        if (gr->ist_karten_boden()) {
            const long i = bit_index(gr);
            if (i >= 0) bits[i >> 3] |= (unsigned char)(1 << (i & 7));
        } else {
            more.set(gr, true);
        }
    }
    void unmark(const grund_t* gr) {
        if (!gr) return;
        if (gr->ist_karten_boden()) {
            const long i = bit_index(gr);
            if (i >= 0) bits[i >> 3] &= (unsigned char)~(1 << (i & 7));
        } else {
            more.remove(gr);
        }
    }
    bool is_marked(const grund_t* gr) const {
        if (!gr) return false;
        if (gr->ist_karten_boden()) {
            const long i = bit_index(gr);
            return i >= 0 && (bits[i >> 3] & (1 << (i & 7))) != 0;
        }
        return more.get(gr);
    }
    // Marks the ground and tells whether it was marked before.
    bool test_and_mark(const grund_t* gr) {
        if (!gr) return false;
        if (gr->ist_karten_boden()) {
            const long i = bit_index(gr);
            if (i < 0) return false;
            const unsigned char bit = (unsigned char)(1 << (i & 7));
            const bool was = (bits[i >> 3] & bit) != 0;
            bits[i >> 3] |= bit;
            return was;
        }
        if (more.get(gr)) return true;
        more.set(gr, true);
        return false;
    }
    // The same for the surface ground of the square of bit index i (x + y * width), which must
    // lie inside the prepared size: for searches that know the square without its ground.
    void mark_square(long i) { bits[i >> 3] |= (unsigned char)(1 << (i & 7)); }
    void unmark_square(long i) { bits[i >> 3] &= (unsigned char)~(1 << (i & 7)); }
    bool is_marked_square(long i) const { return (bits[i >> 3] & (1 << (i & 7))) != 0; }
    bool test_and_mark_square(long i) {
        const unsigned char bit = (unsigned char)(1 << (i & 7));
        const bool was = (bits[i >> 3] & bit) != 0;
        bits[i >> 3] |= bit;
        return was;
    }
    // Empties a marker whose only marks are on those count grounds: one by one for a few, the
    // whole bit array at once where that costs less than looking at each ground again.
    template <class ground_of_t>
    void unmark_these(uint32 count, ground_of_t&& ground_of) {
        unmark_each(count, [&](uint32 i) { unmark(ground_of(i)); });
    }
    // The same for count marks that unmark_one(i) takes away one by one (grounds or squares).
    template <class unmark_one_t>
    void unmark_each(uint32 count, unmark_one_t&& unmark_one) {
        if ((uint64)count * 64 >= (uint64)bits_length) {
            unmark_all();
            return;
        }
        for (uint32 i = 0; i < count; i++) unmark_one(i);
    }

    int get_bits_length() const { return bits_length; }
    const unsigned char* get_bits() const { return bits; }

private:
    // The bit index of a surface ground, -1 outside the prepared size.
    long bit_index(const grund_t* gr) const {
        const koord3d p = gr->get_pos();
        if (p.x < 0 || p.y < 0 || p.x >= cached_size_x || p.y >= cached_size_y) return -1;
        return p.x + (long)p.y * cached_size_x;
    }

    unsigned char* bits = nullptr;
    int bits_length = 0;
    int cached_size_x = 0;
    int cached_size_y = 0;
    ptrhashtable_tpl<const grund_t*, bool> more;

    static marker_t the_instance;
    static marker_t second_instance;
};
