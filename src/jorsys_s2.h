// The SDL2 platform backend: window, 16-bit frame buffer and its texture, scaling, raw input into
// sys_event, time, pointers and text input. Main thread only; the frame buffer may be drawn into
// by the renderer's threads between calls of dr_flush.
#pragma once

#include "jortypes.h"

// Initialises SDL video; sync_blit presents with the vertical refresh, no_dirty_tiles copies the
// whole frame every flush. 1 on success, 0 on failure.
int dr_os_init(const int* parameter);
// true: scale by the display's dots per inch (true when known); false: fixed scale 48/32.
bool dr_auto_scale(bool on);
struct resolution {
    int w, h;
};
// The desktop size of display 0 in screen pixels.
resolution dr_query_screen_resolution();
// Opens the window; the screen width (a multiple of 16) or 0 on failure.
int dr_os_open(int width, int height, bool fullscreen);
void dr_os_close();
// The frame buffer: 16-bit RGB565 pixels, rows the screen width apart.
uint16* dr_textur_init();
// Adapts to a new screen size; the new frame buffer goes to *textur, the result is the new width.
int dr_textur_resize(uint16** textur, int w, int h);
// The RGB565 pixel of an RGB colour (8 bits each) as SDL maps it.
unsigned int get_system_color(unsigned int r, unsigned int g, unsigned int b);
void dr_prepare_flush();
// Copies the changed rectangles (through the renderer) to the texture and presents it.
void dr_flush();
// Copies one changed rectangle of the frame buffer into the texture.
void dr_textur(int x, int y, int w, int h);
// Writes the whole frame buffer as BMP; 1 on success, -1 on failure.
int dr_screenshot(const char* filename, int x, int y, int w, int h);
// How many screenshots could not be saved since the program started (each is reported).
int dr_screenshot_failures();

void move_pointer(int x, int y);
// Busy cursor when loading is non-zero, else the arrow.
void set_pointer(int loading);
// The arrow when yes is non-zero, else an invisible cursor.
void show_pointer(int yes);

// Waits for one platform event and translates it into sys_event.
void GetEvents();
// Translates at most one pending platform event into sys_event.
void GetEventsNoWait();
// Lets SDL gather pending input.
void ex_ord_update_mx_my();

// Milliseconds since SDL started (or of the clock installed by dr_set_time_source).
uint32 dr_time();
void dr_sleep(uint32 ms);
// Replaces the millisecond clock (tests); null restores SDL's.
void dr_set_time_source(uint32 (*source)());

// Start or stop text input; only acts when env_t::hide_keyboard is set.
void dr_start_textinput();
void dr_stop_textinput();
// Tells the input method where the text cursor is (screen pixels).
void dr_notify_input_pos(int x, int y);
