/*
 * Looks colours up in the special palettes and the all-day table, converts the configured colours
 * to display pixels and mixes two pixels channel by channel. The all-day table and the global
 * bitdepth must be set before these calls, because bitdepth selects between 5-5-5 and 5-6-5
 * channel masks for mixing.
 */
#include "display/colors.h"

#include "dataobj/environment.h"
#include "display/palette.h"

namespace {

struct pixel_layout_t {
    PIXVAL quarter_mask, half_mask;
    int green_bits;
};

// Masks that keep each channel's shifted bits inside the channel, and the green width.
pixel_layout_t current_layout() {
    if (bitdepth == 15) return {0x1CE7, 0x3DEF, 5};
    return {0x39E7, 0x7BEF, 6};
}

PIXVAL system_color_of(uint32 rgb) {
    return get_system_color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

} // namespace

uint32 get_color_rgb(uint8 idx) {
    const uint8* c;
    if (idx < SPECIAL_PALETTE_SIZE) {
        c = &special_pal[idx * 3];
    } else if (idx < SPECIAL_PALETTE_SIZE + LIGHT_COLOUR_COUNT) {
        c = &display_day_lights[(idx - SPECIAL_PALETTE_SIZE) * 3];
    } else {
        return 0;
    }
    return (uint32)c[0] << 16 | (uint32)c[1] << 8 | c[2];
}

PIXVAL color_idx_to_rgb(PIXVAL idx) {
    return specialcolormap_all_day[idx & 0xFF];
}

// Searches linearly; a pixel shared by several indices yields the lowest one, and a result of 0
// can also be a real match at index 0.
uint8 color_rgb_to_idx(PIXVAL color) {
    for (int i = 0; i < 256; i++) {
        if (specialcolormap_all_day[i] == color) return (uint8)i;
    }
    return 0;
}

void env_t_rgb_to_system_colors() {
    env_t::default_window_title_color = system_color_of(env_t::default_window_title_color_rgb);
    env_t::front_window_text_color = system_color_of(env_t::front_window_text_color_rgb);
    env_t::bottom_window_text_color = system_color_of(env_t::bottom_window_text_color_rgb);
    env_t::tooltip_color = system_color_of(env_t::tooltip_color_rgb);
    env_t::tooltip_textcolor = system_color_of(env_t::tooltip_textcolor_rgb);
    env_t::cursor_overlay_color = system_color_of(env_t::cursor_overlay_color_rgb);
    env_t::background_color = system_color_of(env_t::background_color_rgb);
}

PIXVAL display_blend_colors(PIXVAL background, PIXVAL foreground, int percent) {
    // out-of-range percentages are held at the ends, so channels never overflow
    const int a = (percent < 0 ? 0 : percent > 100 ? 100 : percent) * 64 / 100;
    const pixel_layout_t l = current_layout();
    // In 64ths, 25, 50 and 75 percent become exactly 16, 32 and 48, which need only shifts and
    // masks.
    switch (a) {
    case 0:
        return background;
    case 64:
        return foreground;
    case 16:
        // Masking before adding keeps a channel from carrying into its neighbour: a five-bit one
        // reaches at most 3 * 7 + 7 = 28.
        return (PIXVAL)(3 * ((background >> 2) & l.quarter_mask) + ((foreground >> 2) & l.quarter_mask));
    case 32:
        return (PIXVAL)(((background >> 1) & l.half_mask) + ((foreground >> 1) & l.half_mask));
    case 48:
        return (PIXVAL)(3 * ((foreground >> 2) & l.quarter_mask) + ((background >> 2) & l.quarter_mask));
    default:
        break;
    }
    const int green_mask = (1 << l.green_bits) - 1;
    const int red_shift = 5 + l.green_bits;
    // Adding 32 rounds to the nearest value: 10 percent gives a = 6, so 31 over 0 becomes (186 +
    // 32) >> 6 = 3.
    auto mix = [a](int f, int b) { return (a * f + (64 - a) * b + 32) >> 6; };
    const int r = mix((foreground >> red_shift) & 31, (background >> red_shift) & 31);
    const int g = mix((foreground >> 5) & green_mask, (background >> 5) & green_mask);
    const int b = mix(foreground & 31, background & 31);
    return (PIXVAL)(r << red_shift | g << 5 | b);
}
