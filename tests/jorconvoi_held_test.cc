// The summed frames at a held speed against the same frames driven one by one.
#include "jorconvoi_held.h"

#include <gtest/gtest.h>
#include <random>

namespace {

struct drive_t {
    sint32 sp;
    uint32 steps, wolke, frames;
    bool operator==(const drive_t&) const = default;
};

// One frame at a time, as the sleeping drive's loop takes them.
drive_t one_by_one(uint32 most, uint32 delta_t, uint32 last_step, sint64 v, drive_t d) {
    for (d.frames = 0; d.frames < most; d.frames++) {
        const sint64 s = (sint64)d.sp + std::max<sint64>(v, 0) * (sint64)delta_t;
        const sint32 next_sp = (sint32)std::min<sint64>(s, 0x7fffffff);
        const uint32 n = (uint32)next_sp >> 12;
        if (d.steps + n > last_step) break;
        d.sp = next_sp & 4095;
        d.steps += n;
        d.wolke = d.wolke + delta_t > 500 ? 0 : d.wolke + delta_t;
    }
    return d;
}

drive_t summed(uint32 most, uint32 delta_t, uint32 last_step, sint64 v, drive_t d) {
    d.frames = held_drive_t::advance(most, delta_t, last_step, v, d.sp, d.steps, d.wolke);
    return d;
}

std::ostream& operator<<(std::ostream& o, const drive_t& d) {
    return o << "sp " << d.sp << " steps " << d.steps << " wolke " << d.wolke << " frames " << d.frames;
}

TEST(held_drive_test, SummedFramesEndWhereFrameByFrameEnds) {
    struct case_t {
        uint32 most, delta_t, last_step;
        sint64 v;
        drive_t from;
    };
    const case_t cases[] = {
        {250, 20, 255, 1000, {100, 0, 0, 0}},    // runs out of frames
        {250, 20, 40, 1000, {4095, 38, 480, 0}}, // the next frame would pass the tile's end
        {250, 20, 10, 1000, {4095, 10, 0, 0}},   // already at the last step: a frame within it only
        {250, 20, 10, 204, {4095, 10, 0, 0}},    // one frame just stays within the last step
        {250, 20, 10, 205, {4095, 10, 0, 0}},    // ... and one unit more passes it
        {250, 20, 0, 200, {96, 0, 0, 0}},        // a frame ending exactly on the next step passes
        {250, 33, 200, 0, {17, 3, 499, 0}},      // standing: every frame, nothing driven
        {250, 33, 200, -50, {17, 3, 500, 0}},    // backwards counts as standing
        {100, 501, 255, 300, {0, 0, 0, 0}},      // frames longer than the smoke clock
        {7, 500, 255, 10, {0, 0, 501, 0}},       // a clock already past its reset
        {250, 20, 255, (1 << 26), {0, 0, 0, 0}}, // far too fast: left to the frames one by one
    };
    for (const case_t& c : cases) {
        const drive_t want = c.v * c.delta_t >= (1 << 30)
                                 ? drive_t{c.from.sp, c.from.steps, c.from.wolke, 0}
                                 : one_by_one(c.most, c.delta_t, c.last_step, c.v, c.from);
        EXPECT_EQ(summed(c.most, c.delta_t, c.last_step, c.v, c.from), want)
            << "v " << c.v << " delta " << c.delta_t << " last " << c.last_step;
    }
}

TEST(held_drive_test, AgreesWithFrameByFrameOverManyStates) {
    std::mt19937 rng(4711);
    for (int i = 0; i < 20000; i++) {
        const uint32 delta_t = 1 + (uint32)(rng() % 700), last_step = (uint32)(rng() % 256);
        const uint32 most = (uint32)(rng() % 260);
        const sint64 v = (sint64)(rng() % 40000) - 2000;
        const drive_t from{(sint32)(rng() % 4096), (uint32)(rng() % (last_step + 1)), (uint32)(rng() % 520),
                           0};
        if (v * (sint64)delta_t >= (1 << 30)) continue;
        ASSERT_EQ(summed(most, delta_t, last_step, v, from), one_by_one(most, delta_t, last_step, v, from))
            << "v " << v << " delta " << delta_t << " last " << last_step << " most " << most << " from "
            << from;
    }
}

} // namespace
