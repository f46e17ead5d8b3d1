// Drawing for the demo set's buildings, factories, vehicles, trees, ground objects, city cars
// and pedestrians: shaded isometric boxes and roofs, round crowns and small movers in eight
// directions. Every function draws into a tile raster of the demo tile width; nothing is kept.
#pragma once

#include "pakwriter/pak_node.h"
#include "pakwriter/pak_raster.h"

class obj_draw_t {
public:
    static constexpr PIXVAL OUTLINE = pak_raster_t::rgb(24, 20, 20);
    // A player-colour pixel of shade 0 (darkest) to 15.
    static constexpr PIXVAL player(int shade) { return PIXVAL(pak_raster_t::PLAYER_COLOUR + shade); }

    // A raster for objects up to height pixels above the tile (at least one tile high).
    static pak_raster_t tile_raster(int height);
    // The screen point of tile position (a west to east, b north to south, 0..1) lifted by z.
    static void at(const pak_raster_t& r, double a, double b, int z, int& x, int& y);

    // A box on the footprint [a0, a1] x [b0, b1] from z0 to z0 + h: the two visible walls
    // shaded from wall, the top in roof.
    static void box(pak_raster_t& r, double a0, double b0, double a1, double b1, int z0, int h, PIXVAL wall,
                    PIXVAL roof);
    // A gable roof on the footprint from z0, ridge height h, running west to east.
    static void gable(pak_raster_t& r, double a0, double b0, double a1, double b1, int z0, int h,
                      PIXVAL roof);
    // Windows: a row of small dark-light squares on the south wall of a box.
    static void windows(pak_raster_t& r, double a0, double a1, double b1, int z, int rows, PIXVAL c);
    // A tree crown of radius rad on a trunk of height trunk at the tile centre.
    static void tree(pak_raster_t& r, int trunk, int rad, PIXVAL crown, PIXVAL stem);
    // A vehicle body of length len (tile units) for direction 0..7 at the tile centre, with an
    // optional load box on top and a band along its foot (0: none).
    static void mover(pak_raster_t& r, int direction, double len, double width, int h, PIXVAL body,
                      PIXVAL load, PIXVAL band = 0);

    // The image node of a drawn raster, outlined; taller rasters hang above the tile.
    static pak_node_t finish(pak_raster_t r);
};
