// The program environment: per-installation settings, static members only.
// Filled from defaults, settings.xml and the configuration files at start-up.
#pragma once

#include "jortypes.h"

class env_t {
public:
    // Log verbosity: 0 silent, 1 errors, 2 warnings, 3 messages, 4 debug.
    static uint8 verbose_debug;

    // Set to end the program at the next chance of the main loop.
    static bool quit_jorvalund;
    // Start the platform's text input only while a text field has the focus.
    static bool hide_keyboard;

    // Sound effect and music volume, 0..255.
    static sint16 global_volume;
    static sint16 midi_volume;
    static bool mute_sound;
    static bool mute_midi;
    static bool shuffle_midi;

    // Date formats of the status bar and the departure boards.
    enum date_fmt {
        DATE_FMT_SEASON = 0,
        DATE_FMT_MONTH = 1,
        DATE_FMT_JAPANESE = 2,
        DATE_FMT_US = 3,
        DATE_FMT_GERMAN = 4,
        DATE_FMT_JAPANESE_NO_SEASON = 5,
        DATE_FMT_US_NO_SEASON = 6,
        DATE_FMT_GERMAN_NO_SEASON = 7
    };
    static uint8 show_month;
    // The status bar shows the account balance (true) or the net wealth.
    static bool player_finance_display_account;
};
