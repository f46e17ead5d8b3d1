// The simulation clock of the benches that run a world at normal speed: 20 ms frames with a
// world step every four frames, timed on the calling thread's CPU clock. Reading it is a system
// call, so benches read it around world steps rather than every frame where they can.
#pragma once

#include <cstdint>
#include <ctime>

namespace sim_clock {

// The length of one frame of the frame clock at normal speed, in milliseconds.
constexpr uint32_t FRAME_MS = 20;
// The world steps once every so many frames.
constexpr int FRAMES_PER_STEP = 4;

// The CPU time of the calling thread in milliseconds.
inline double cpu_ms() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

} // namespace sim_clock
