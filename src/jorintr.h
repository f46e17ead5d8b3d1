// Frame timing: the target frame time, interrupt_check which lets long operations keep the frame
// clock and the screen running, one display refresh, and the world clock as a date text.
// Main thread only.
#pragma once

#include "jortypes.h"

class karte_t;
class main_view_t;

// The frame time in whole milliseconds.
uint32 get_frame_time();
// Sets the frame time, limited to 10..250 ms.
void set_frame_time(uint32 ms);
// Shortens the frame time a little; false when it is at its minimum already.
bool reduce_frame_time();
// Lengthens the frame time by 1/16 ms; false when it is at its maximum already.
bool increase_frame_time();

// Remembers world and view and enables the check.
void intr_set(karte_t* welt, main_view_t* view);
// The world given to intr_set, or null.
karte_t* intr_get_world();
void intr_set_last_time(uint32 ms);
void intr_enable();
void intr_disable();
// Whether the check is enabled (intr_enable, intr_disable).
bool intr_is_enabled();

// Runs one frame of the world when one is due; call it often from long work.
// caller names the calling place for diagnosis.
void interrupt_check(const char* caller = "0");

// Draws the world, the windows and the status bar and shows the frame.
void intr_refresh_display(bool dirty);

// The date and time of a world tick; show_full gives the date, else a time relative to now
// (departure boards). The text lives in a static buffer overwritten by the next call.
char const* tick_to_string(uint32 ticks, bool show_full = true);
