// The generation clock's wrapper of stadt_t::step_passagiere.
#include "generation_clock.h"

#include <chrono>

#include "jorcity.h"

namespace {

// Plain variables without a lock: timed steps, start and stop must not overlap on different
// threads.
bool timing = false;
double total_ms = 0;
uint64_t count = 0;
generation_clock::observer_t observer = nullptr;

} // namespace

// The linker's names for the wrapped member function and the original.
extern "C" void __real__ZN7stadt_t15step_passagiereEv(stadt_t* city);

extern "C" void __wrap__ZN7stadt_t15step_passagiereEv(stadt_t* city) {
    // An observer takes precedence: steps run under it add nothing to the time or count, even
    // between start and stop.
    if (observer) {
        observer(city, false);
        __real__ZN7stadt_t15step_passagiereEv(city);
        observer(city, true);
        return;
    }
    if (!timing) {
        __real__ZN7stadt_t15step_passagiereEv(city);
        return;
    }
    const auto t = std::chrono::steady_clock::now();
    __real__ZN7stadt_t15step_passagiereEv(city);
    // Sums over steps: two of 2 ms and 3 ms leave 5 here and 2 in count.
    total_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
    count++;
}

namespace generation_clock {

void start() {
    total_ms = 0;
    count = 0;
    timing = true;
}

void set_observer(observer_t o) {
    observer = o;
}

// Keeps both totals, so they can be read afterwards until start clears them.
void stop() {
    timing = false;
}

double elapsed_ms() {
    return total_ms;
}

uint64_t steps() {
    return count;
}

} // namespace generation_clock
