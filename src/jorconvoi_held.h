// The frames of a sleeping convoy's drive at a held speed: each adds the same distance, so a
// stretch of them is summed at once instead of frame by frame. Integer only, constant time.
#pragma once

#include <algorithm>

#include "jortypes.h"

class held_drive_t {
public:
    // Drives up to most frames of delta_t ms (> 0) at speed v from the distance credit sp (below
    // 4096) and the front vehicle's steps, stopping before a frame that would pass last_step, as
    // the frame by frame drive does; moves sp, steps and the smoke clock wolke on and returns the
    // frames driven. 0 for a distance per frame of 2^30 or more (the frames then go one by one).
    static uint32 advance(uint32 most, uint32 delta_t, uint32 last_step, sint64 v, sint32& sp, uint32& steps,
                          uint32& wolke) {
        const sint64 per_frame = std::max<sint64>(v, 0) * (sint64)delta_t;
        uint32 k = most;
        if (per_frame > 0) {
            if (per_frame >= (sint64(1) << 30)) return 0;
            // Whole frames whose summed distance keeps the drive on or before the last step.
            const sint64 room = ((sint64)last_step - (sint64)steps + 1) * 4096 - 1 - sp;
            if (room < 0) return 0;
            k = (uint32)std::min<sint64>(most, room / per_frame);
        }
        const sint64 total = (sint64)sp + (sint64)k * per_frame;
        steps += (uint32)(total >> 12);
        sp = (sint32)(total & 4095);
        // On by delta_t a frame, back to 0 in the frame it would pass 500.
        if (k > 0) {
            const uint32 first_reset = wolke > 500 ? 1 : (500 - wolke) / delta_t + 1;
            if (k < first_reset) {
                wolke += k * delta_t;
            } else {
                const uint32 period = 500 / delta_t + 1;
                wolke = (k - first_reset) % period * delta_t;
            }
        }
        return k;
    }
};
