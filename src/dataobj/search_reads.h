// The part of the map that the tile searches of one thread read while it records, as a set of
// square chunks of 8 x 8 tiles: an answer kept from a search is dropped only when a later change
// of the map meets what the search read. The vehicle A* of route_t and the way builder's searches
// (all but runways) add to it. Adding a square costs a few bit operations; with no recorder on
// the thread a search pays one thread-local load. A recorded search may also be told to give up
// once its answer cannot count (should_stop), which costs it a counter per expansion.
#pragma once

#include <vector>

#include "dataobj/koord.h"
#include "jortypes.h"

class search_reads_t {
public:
    // Empties the set for a map of that size; forgets a stop (not the rule of stop_when).
    void reset(koord map_size);
    // Adds the squares within margin of k (in both axes), clamped to the map. Searches add the
    // squares they expand, mostly next to the last one: the chunks added last are skipped.
    void add(koord k, sint16 margin) {
        const sint32 cx0 = (k.x - margin) >> CHUNK_SHIFT, cx1 = (k.x + margin) >> CHUNK_SHIFT;
        const sint32 cy0 = (k.y - margin) >> CHUNK_SHIFT, cy1 = (k.y + margin) >> CHUNK_SHIFT;
        const uint64 box = (uint64)(uint16)cx0 | (uint64)(uint16)cx1 << 16 | (uint64)(uint16)cy0 << 32 |
                           (uint64)(uint16)cy1 << 48;
        if (box == last_box) return;
        last_box = box;
        // add_rect(k, k, margin) in place, as searches add a square at nearly every expansion.
        const sint32 x0 = k.x - margin > 0 ? k.x - margin : 0;
        const sint32 y0 = k.y - margin > 0 ? k.y - margin : 0;
        const sint32 x1 = k.x + margin < size_x - 1 ? k.x + margin : size_x - 1;
        const sint32 y1 = k.y + margin < size_y - 1 ? k.y + margin : size_y - 1;
        if (x0 > x1 || y0 > y1) return;
        for (sint32 cy = y0 >> CHUNK_SHIFT; cy <= y1 >> CHUNK_SHIFT; cy++)
            for (sint32 cx = x0 >> CHUNK_SHIFT; cx <= x1 >> CHUNK_SHIFT; cx++) {
                const size_t i = (size_t)cy * (size_t)chunks_x + (size_t)cx;
                bits[i >> 6] |= 1ull << (i & 63);
            }
    }
    // Adds the squares of the rectangle spanned by a and b, grown by margin, clamped to the map.
    void add_rect(koord a, koord b, sint16 margin);
    // Whether the chunk of square k is in the set (false off the map).
    bool has(koord k) const;
    // Whether the two sets, made for the same map size, share a chunk.
    bool meets(const search_reads_t& other) const;
    // Calls f with the first square of each chunk in the set, row by row; costs the set's words
    // and its chunks, not the map's chunks.
    template <class chunk_fn_t>
    void for_each_chunk(chunk_fn_t&& f) const {
        for (size_t w = 0; w < bits.size(); w++)
            for (uint64 word = bits[w]; word; word &= word - 1) {
                const size_t i = w * 64 + (size_t)__builtin_ctzll(word);
                f(koord((sint16)((i % (size_t)chunks_x) << CHUNK_SHIFT),
                        (sint16)((i / (size_t)chunks_x) << CHUNK_SHIFT)));
            }
    }

    // The rule a recorded search asks as it expands: true means its answer is no longer wanted.
    using stop_rule_t = bool (*)(const void* context);
    // Lets the search recording here give up when rule(context) says so; a null rule never does.
    void stop_when(stop_rule_t rule, const void* context) {
        stop_rule = rule;
        stop_context = context;
    }
    // Asked by the searches at every expansion: true means return no way now. The rule is asked
    // at the first question and every 16th after it; once it said stop, every answer is stop.
    bool should_stop() {
        if (stopped) return true;
        if (!stop_rule || (questions++ & 15) != 0) return false;
        stopped = stop_rule(stop_context);
        return stopped;
    }
    // Whether a search gave up on should_stop since the last reset: its answer means nothing.
    bool was_stopped() const { return stopped; }

    // The set the searches of this thread add to, or null when none records.
    static search_reads_t* recording() { return current; }
    // Makes r the recorder of this thread's searches; null stops recording.
    static void record_into(search_reads_t* r) { current = r; }

    // A chunk is 1 << CHUNK_SHIFT squares wide and high.
    static constexpr int CHUNK_SHIFT = 3;

private:
    static constinit thread_local search_reads_t* current;

    std::vector<uint64> bits;
    sint32 chunks_x = 0;
    sint32 chunks_y = 0;
    sint32 size_x = 0;
    sint32 size_y = 0;
    uint64 last_box = ~0ull; // the chunks of the last add, packed as a key
    stop_rule_t stop_rule = nullptr;
    const void* stop_context = nullptr;
    bool stopped = false;
    uint32 questions = 0; // should_stop calls since the last reset
};
