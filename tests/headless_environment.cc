// Runs every test headless: SDL's dummy video and audio drivers, unless the caller
// has chosen others (for example the offscreen driver).
#include <cstdlib>

namespace {
struct headless_environment_t {
    headless_environment_t() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headless_environment;
} // namespace
