// Tile offsets of a square around a start tile, nearest first (ascending x² + y², ties by row).
// Keeps one column counter per row and the rows in play in buckets by distance: a whole run over
// the square is O(radius²), a step amortised O(1).
#pragma once

#include <vector>

#include "dataobj/koord.h"
#include "jortypes.h"

class pos_list_t {
public:
    // radius 0 to 32766: every offset with |x|, |y| <= radius is handed out once.
    explicit pos_list_t(sint16 radius);
    virtual ~pos_list_t() = default;
    pos_list_t(const pos_list_t&) = delete;
    pos_list_t& operator=(const pos_list_t&) = delete;

    void restart();
    // Advances to the next offset and writes it to k; false (k unchanged) when exhausted.
    virtual bool get_next_pos(koord& k) { return step(k); }
    // The current offset; false (k unchanged) before the first step or when exhausted.
    bool get_pos(koord& k) const {
        if (row == -1 || quadrant < 1 || quadrant > 4) return false;
        const sint16 c = columns[row];
        k = koord(quadrant <= 2 ? row : (sint16)-row, (quadrant & 1) ? c : (sint16)-c);
        return true;
    }

protected:
    // get_next_pos of this class, for subclasses without a virtual call.
    bool step(koord& k) {
        if (row == -1) return false;
        // Worked on in locals: a narrow store read back wide stalls the loop.
        sint16 q = quadrant;
        if (q == 4) [[unlikely]] {
            if (!next_point()) return false;
            q = 1;
        } else {
            q++;
        }
        const sint16 r = row;
        const sint16 c = columns[(size_t)r];
        // On the axes two mirror images coincide: hand out one of them.
        if (r == 0 && q == 1) q = 3;
        if ((q & 1) && c == 0) q++;
        quadrant = q;
        k = koord(q <= 2 ? r : (sint16)-r, (q & 1) ? c : (sint16)-c);
        return true;
    }

private:
    // All images of the current point are out: moves to the nearest next point, quadrant 1;
    // false when the square is exhausted.
    bool next_point();
    // Moves the rows of the nearest bucket, ascending, to current and sets cursor to their
    // distance; false when there is none (also when a row not yet opened may hold a nearer one).
    bool take_nearest_bucket();
    void open_row();
    // Enters row r, in play, in the bucket of its next point's distance (rows ascending).
    void insert_row(sint16 r) {
        const uint32 b = (uint32)row_dist(r) & mask;
        occupied[b >> 6] |= (uint64)1 << (b & 63);
        next_in_bucket[(size_t)r] = bucket_head[b];
        bucket_head[b] = r;
        rows_in_play++;
    }
    sint32 row_dist(sint16 r) const { return (sint32)r * r + (sint32)columns[r] * columns[r]; }

    sint16 max_radius;
    std::vector<sint16> columns;
    sint16 radius = 1;
    sint16 row = 0;
    sint16 quadrant = 0;
    // The distances of the rows in play lie in [cursor, cursor + 2 · radius + 1]: bucket
    // d & mask lists the rows whose next point has distance d, linked through next_in_bucket
    // in any order (ties are common: sorting them waits until their bucket is taken).
    std::vector<sint16> bucket_head;
    std::vector<sint16> next_in_bucket;
    uint32 mask = 0;
    // Bit b set: bucket b holds a row (a word at a time finds the next one).
    std::vector<uint64> occupied;
    // The distance of the current point.
    sint32 cursor = 0;
    // The rows whose next point lies at distance cursor, ascending, handed out in turn from
    // current_at; no row joins them meanwhile (advanced rows move farther out).
    std::vector<sint16> current;
    size_t current_at = 0;
    sint32 rows_in_play = 0;
    // Rows whose column reached radius; they come back when the next row opens.
    std::vector<sint16> blocked;
};
