#include "finder/pos_list.h"

#include <algorithm>
#include <bit>
#include <utility>

pos_list_t::pos_list_t(sint16 r)
    : max_radius((sint16)(r + 1)), columns((size_t)(r + 1)), next_in_bucket((size_t)(r + 1)) {
    uint32 buckets = 64;
    while (buckets < 2u * (uint32)max_radius + 2u) buckets *= 2;
    mask = buckets - 1;
    bucket_head.resize(buckets);
    occupied.resize(buckets / 64);
    restart();
}

void pos_list_t::restart() {
    radius = 1;
    columns[0] = 0;
    row = 0;
    quadrant = 0;
    std::fill(bucket_head.begin(), bucket_head.end(), (sint16)-1);
    std::fill(occupied.begin(), occupied.end(), 0);
    blocked.clear();
    cursor = 0;
    rows_in_play = 0;
    current.assign(1, 0);
    current_at = 0;
}

bool pos_list_t::take_nearest_bucket() {
    if (rows_in_play == 0) return false;
    // Every distance in play lies less than a full turn of the buckets ahead of the cursor.
    const uint32 start = (uint32)cursor & mask;
    const uint32 last_word = (uint32)occupied.size() - 1;
    uint32 word = start >> 6;
    uint64 bits = occupied[word] & (~(uint64)0 << (start & 63));
    while (bits == 0) {
        word = (word + 1) & last_word;
        bits = occupied[word];
    }
    const uint32 found = word * 64 + (uint32)std::countr_zero(bits);
    const sint32 d = cursor + (sint32)((found - start) & mask);
    if (radius < max_radius && d > (sint32)radius * radius) return false;
    current.clear();
    for (sint16 r = bucket_head[found]; r != -1; r = next_in_bucket[(size_t)r]) {
        // Insertion keeps them ascending: the first of equal distances is the lowest row.
        current.push_back(r);
        for (size_t i = current.size() - 1; i > 0 && current[i - 1] > r; i--)
            std::swap(current[i - 1], current[i]);
        rows_in_play--;
    }
    bucket_head[found] = -1;
    occupied[word] &= ~((uint64)1 << (found & 63));
    current_at = 0;
    cursor = d;
    return true;
}

void pos_list_t::open_row() {
    columns[(size_t)radius] = 0;
    insert_row(radius);
    radius++;
    // Their column equals the old radius, now below the new one.
    for (sint16 r : blocked) insert_row(r);
    blocked.clear();
}

bool pos_list_t::next_point() {
    quadrant = 1;
    // Move the current row to its next column.
    const sint16 cur = row;
    const sint16 c = ++columns[(size_t)cur];
    if (c < radius) [[likely]] {
        insert_row(cur);
    } else {
        blocked.push_back(cur);
    }
    if (++current_at < current.size()) {
        row = current[current_at];
        return true;
    }
    if (!take_nearest_bucket()) {
        if (radius < max_radius) open_row();
        if (!take_nearest_bucket()) {
            row = -1;
            return false;
        }
    }
    row = current[0];
    return true;
}
