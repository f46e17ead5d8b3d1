// RGB value (0xRRGGBB) of a palette index as older settings files and the configuration
// give colours: the 224 special colours, then the 15 day lights, then black. Header only.
#pragma once

#include "display/palette.h"
#include "jortypes.h"

inline uint32 palette_index_rgb(uint32 index) {
    const uint8* rgb;
    if (index < (uint32)SPECIAL_PALETTE_SIZE) {
        rgb = special_pal + 3 * index;
    } else if (index < (uint32)(SPECIAL_PALETTE_SIZE + LIGHT_COLOUR_COUNT)) {
        rgb = display_day_lights + 3 * (index - SPECIAL_PALETTE_SIZE);
    } else {
        return 0;
    }
    return (uint32)rgb[0] << 16 | (uint32)rgb[1] << 8 | rgb[2];
}
