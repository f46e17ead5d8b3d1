// A rectangle of image values with transparency, the drawing surface of the pak writer.
// Values are the game's image colours: 15-bit RGB (red in bits 10-14, green 5-9, blue 0-4),
// 0x8000-0x800F the player-colour shades, 0x8010-0x801E the light colours.
#pragma once

#include <vector>

#include "display/jorgraph.h"

class pak_raster_t {
public:
    // The value of a transparent pixel (a translucent value no drawing helper produces).
    static constexpr PIXVAL TRANSPARENT = 0xFFFF;
    // First of the sixteen player-colour values (two ramps of eight, darkest first).
    static constexpr PIXVAL PLAYER_COLOUR = 0x8000;

    // The image colour of 8-bit channels.
    static constexpr PIXVAL rgb(int r, int g, int b) {
        return PIXVAL(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    }

    pak_raster_t() = default;
    pak_raster_t(int w, int h, PIXVAL fill = TRANSPARENT);

    int get_width() const { return w; }
    int get_height() const { return h; }
    // Pixels outside the raster read as transparent and are not written.
    PIXVAL get(int x, int y) const;
    void set(int x, int y, PIXVAL c);
    bool is_transparent(int x, int y) const { return get(x, y) == TRANSPARENT; }
    const PIXVAL* pixels() const { return pix.data(); }

private:
    int w = 0, h = 0;
    std::vector<PIXVAL> pix;
};
