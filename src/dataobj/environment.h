// The program environment: per-installation settings, static members only.
// Filled from defaults, settings.xml and the configuration files at start-up.
#pragma once

#include <string>

#include "jortypes.h"

typedef uint16 PIXVAL;

class env_t {
public:
    // Log verbosity: 0 silent, 1 errors, 2 warnings, 3 messages, 4 debug.
    static uint8 verbose_debug;
    // Path of the interface font last loaded.
    static std::string fontname;

    // Interface colours as 0xRRGGBB and as display pixels (env_t_rgb_to_system_colors).
    static uint32 tooltip_color_rgb;
    static PIXVAL tooltip_color;
    static uint32 tooltip_textcolor_rgb;
    static PIXVAL tooltip_textcolor;
    static uint32 front_window_text_color_rgb;
    static PIXVAL front_window_text_color;
    static uint32 bottom_window_text_color_rgb;
    static PIXVAL bottom_window_text_color;
    static uint32 default_window_title_color_rgb;
    static PIXVAL default_window_title_color;
    static uint32 cursor_overlay_color_rgb;
    static PIXVAL cursor_overlay_color;
    static uint32 background_color_rgb;
    static PIXVAL background_color;
};
