// The program environment: per-installation settings, static members only.
// Filled from defaults, settings.xml and the configuration files at start-up.
#pragma once

#include <string>

#include "jortypes.h"

class env_t {
public:
    // Log verbosity: 0 silent, 1 errors, 2 warnings, 3 messages, 4 debug.
    static uint8 verbose_debug;
    // Path of the interface font last loaded.
    static std::string fontname;
};
