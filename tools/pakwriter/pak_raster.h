// A rectangle of RGB565 pixels with transparency, the drawing surface of the pak writer.
// Pixels are stored row by row; player-colour pixels are the values 0x8000-0x800F.
#pragma once

#include <vector>

#include "display/jorgraph.h"

class pak_raster_t {
public:
    // The value of a transparent pixel; drawing this colour stores its neighbour 0xF81E.
    static constexpr PIXVAL TRANSPARENT = 0xF81F;
    // First of the sixteen player-colour pixel values (shade 0 darkest).
    static constexpr PIXVAL PLAYER_COLOUR = 0x8000;

    static constexpr PIXVAL rgb(int r, int g, int b) {
        return PIXVAL(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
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
