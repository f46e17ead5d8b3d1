// Special colour indices, 0xRRGGBB values and display pixels: the conversions between them
// and the mixing of two display pixels. Each call is a table look-up or a few bit operations.
#pragma once

#include "display/jorgraph.h"
#include "jortypes.h"

// Special colour indices used by name.
enum : uint8 {
    COL_WHITE = 215,
    COL_BLACK = 240,
};

// 0xRRGGBB of special colour index idx: palette for 0-223, day lights for 224-238, black above.
uint32 get_color_rgb(uint8 idx);
// The all-day display pixel of special colour index idx (only its low 8 bits count).
PIXVAL color_idx_to_rgb(PIXVAL idx);
// The first special colour index whose all-day display pixel is color; 0 when none is.
uint8 color_rgb_to_idx(PIXVAL color);
// Converts the configured interface colours from 0xRRGGBB into display pixels.
void env_t_rgb_to_system_colors();
// Mixes foreground into background by percent (0 background, 100 foreground).
PIXVAL display_blend_colors(PIXVAL background, PIXVAL foreground, int percent);
