// Times the cities' passenger and mail generation steps apart from the rest of the city step:
// the benchmark program is linked with stadt_t::step_passagiere wrapped (bench/CMakeLists.txt).
// Off, the wrapper costs one test per generation step.
#pragma once

#include <cstdint>

class stadt_t;

namespace generation_clock {

// Called around every generation step while set (null: none), timed or not.
using observer_t = void (*)(stadt_t* city, bool after);
void set_observer(observer_t observer);

// Starts timing every generation step from zero.
void start();
// Stops timing.
void stop();
// The wall time and number of the generation steps timed since start.
double elapsed_ms();
uint64_t steps();

} // namespace generation_clock
