// A set of grounds that a search has visited: one bit per map tile for surface grounds and a
// small hash table for tunnel, bridge and elevated levels. Two markers exist; no lock: a search
// owns the marker it prepared until it ends.
#pragma once

#include "tpl/ptrhashtable_tpl.h"

class grund_t;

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
    void mark(const grund_t* gr);
    void unmark(const grund_t* gr);
    bool is_marked(const grund_t* gr) const;
    // Marks the ground and tells whether it was marked before.
    bool test_and_mark(const grund_t* gr);

    int get_bits_length() const { return bits_length; }
    const unsigned char* get_bits() const { return bits; }

private:
    // The bit index of a surface ground, -1 outside the prepared size.
    long bit_index(const grund_t* gr) const;

    unsigned char* bits = nullptr;
    int bits_length = 0;
    int cached_size_x = 0;
    int cached_size_y = 0;
    ptrhashtable_tpl<const grund_t*, bool> more;

    static marker_t the_instance;
    static marker_t second_instance;
};
