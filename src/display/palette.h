// Player colours, light colours and the day/night colour maps that turn image values into
// display pixels, and the player-recoded image copies. A rebuild maps ~34000 colours and runs
// only on a night-level or active-slot colour change; drawing never maps pixels per frame.
#pragma once

#include "display/image_id.h"
#include "display/jorgraph.h"

constexpr int SPECIAL_PALETTE_SIZE = 224;
constexpr int LIGHT_COLOUR_COUNT = 15;
// Translucent colour indices: 16 player shades, 15 lights, 1024 packed colours, and one spare
// entry so that any value of a malformed translucent pixel stays inside the tables.
constexpr int TRANSPARENT_COLOUR_COUNT = 1056;
// The colour maps cover every 16-bit value, so that malformed image data maps safely;
// values from 0x801F up map to black.
constexpr int RGBMAP_SIZE = 0x10000;

// The 28 ramps of 8 shades (darkest first), red, green, blue per colour.
extern const uint8 special_pal[SPECIAL_PALETTE_SIZE * 3];
// The light colours by day and at night, red, green, blue; the configuration may change them.
extern uint8 display_day_lights[LIGHT_COLOUR_COUNT * 3];
extern uint8 display_night_lights[LIGHT_COLOUR_COUNT * 3];

// Per player slot the first palette index of its first and second colour ramp.
extern uint8 player_offsets[MAX_PLAYER_COUNT][2];

// Image value -> display pixel, tinted by the night level / never tinted.
extern PIXVAL rgbmap_day_night[RGBMAP_SIZE];
extern PIXVAL rgbmap_all_day[RGBMAP_SIZE];
// The map in use by the on-the-fly copies, one for each thread.
extern thread_local PIXVAL* rgbmap_current;
// Special colour index -> display pixel: 0-223 palette, 224-238 day lights, 239-255 black.
extern PIXVAL specialcolormap_day_night[256];
extern PIXVAL specialcolormap_all_day[256];
// Per translucent colour index: its display pixel shifted right by 2 and quarter-masked,
// and its red, green and blue fields.
extern PIXVAL transparent_map_day_night[TRANSPARENT_COLOUR_COUNT];
extern uint8 transparent_map_day_night_rgb[TRANSPARENT_COLOUR_COUNT * 3];
// The slot whose shades the all-day / day-and-night map holds; 255 for none.
extern uint8 player_day;
extern uint8 player_night;
// 16 (RGB565) or 15 (RGB555), fixed at start-up.
extern int bitdepth;

// Sets the night level (0 day, larger darker); a change rebuilds the tinted tables and marks
// the whole screen dirty.
void display_day_night_shift(int night);
int display_get_night_shift();
// Sets slot player's two palette indices; a change marks all copies stale and the screen dirty.
void display_set_player_color_scheme(int player, uint8 col1, uint8 col2);
// Makes the slot's shades current in the all-day map (daynight false) or the tinted map, and
// selects that map as rgbmap_current. On the thread that started the renderer this switches the
// shared maps; any other (drawing) thread gets a copy of its own (128 kB, copied again after a
// rebuild), so threads drawing several slots at once never see each other's shades.
void activate_player_color(sint8 player_nr, bool daynight);
// Makes slot player_nr's recoded copy of image n current (thread-safe); it takes the slot's
// shades from the special colours and leaves the shared maps as they are.
void recode_img(image_id n, sint8 player_nr);
// Rebuilds the tinted tables for night level night and marks all recoded copies stale.
void calc_base_pal_from_night_shift(int night);

// Renderer start-up: the slots' default colours.
void display_palette_init_offsets();
// Renderer start-up: day state, and the all-day twins copied from the untinted tables.
void display_palette_init_day_night();
