/*
 * Prepares and empties the bit arrays of the two shared markers; asking for an instance again
 * discards the marks of the search before it.
 */
#include "dataobj/marker.h"

#include <cstring>

#include "boden/grund.h"

marker_t marker_t::the_instance;
marker_t marker_t::second_instance;

marker_t& marker_t::instance(int width, int height) {
    the_instance.init(width, height);
    return the_instance;
}

marker_t& marker_t::instance_second(int width, int height) {
    second_instance.init(width, height);
    return second_instance;
}

marker_t::~marker_t() {
    delete[] bits;
}

void marker_t::init(int width, int height) {
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    cached_size_x = width;
    cached_size_y = height;
    // Rounded up to whole bytes: a map of 10 by 10 tiles needs (100 + 7) / 8 = 13.
    const int length = (int)(((long)width * height + 7) / 8);
    if (length != bits_length) {
        delete[] bits;
        bits = length ? new unsigned char[length] : nullptr;
        bits_length = length;
    }
    if (bits) memset(bits, 0, bits_length);
    more.clear();
}

void marker_t::unmark_all() {
    if (bits) memset(bits, 0, bits_length);
    more.clear();
}
