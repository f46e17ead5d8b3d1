// The program environment: per-installation settings, static members only.
// Filled from defaults, settings.xml and the configuration files at start-up.
#pragma once

#include "jortypes.h"

class env_t {
public:
    // Log verbosity: 0 silent, 1 errors, 2 warnings, 3 messages, 4 debug.
    static uint8 verbose_debug;
    // Drawing threads including the main thread, 1 to 12; must not change while images are drawn.
    static uint8 num_threads;
};
