// Drawing for the demo set's ways, way objects, bridges, tunnels, crossings and signs: points
// on a (possibly sloped) tile, bands along directions, posts and small icons.
// Every function draws into a tile raster of the demo tile width; nothing is kept.
#pragma once

#include <vector>

#include "pakwriter/pak_node.h"
#include "pakwriter/pak_raster.h"

class infra_draw_t {
public:
    static constexpr PIXVAL OUTLINE = pak_raster_t::rgb(20, 20, 28);

    // A point of the tile: a from west (0) to east (1), b from north (0) to south (1),
    // lifted by z pixels above the tile surface of slope s (16 pixels per height level).
    struct point_t {
        int x, y;
    };
    static point_t at(int w, int slope, double a, double b, int z = 0);

    // A band of width (in tile units) from the tile centre towards every direction of ribi,
    // z pixels above the surface; joined at the centre.
    static void band(pak_raster_t& r, int slope, int ribi, double width, int z, PIXVAL c);
    // A straight band between two tile points (a0, b0) and (a1, b1).
    static void strip(pak_raster_t& r, int slope, double a0, double b0, double a1, double b1, double width,
                      int z, PIXVAL c);
    // A thin line between two tile points z pixels above the surface.
    static void wire(pak_raster_t& r, int slope, double a0, double b0, double a1, double b1, int z, PIXVAL c);
    // An upright post at a tile point, from the surface up to height pixels, thickness px wide.
    static void post(pak_raster_t& r, int slope, double a, double b, int height, int thickness, PIXVAL c);

    // The direction bits a way on slope s runs along (north-south or east-west); 0 for others.
    static int slope_ribi(int slope);
    // Tile centre offsets (da, db) of direction bit d (1 north, 2 east, 4 south, 8 west).
    static void direction(int d, double& da, double& db);

    // The image of a drawn tile raster, outlined in OUTLINE (an empty raster gives no data).
    static pak_node_t finish(pak_raster_t r);
    // A small menu icon (32 x 32): a band of colour c with a frame, outlined.
    static pak_raster_t icon(PIXVAL c, PIXVAL accent);
    // Image list of a cursor (image 0) and a menu icon (image 1) in colour c.
    static pak_node_t cursor_images(PIXVAL c, PIXVAL accent);
    // A tool's cursor on the map, a tile raster: a cross on the tile's centre, the point under
    // the mouse, with the badge (a small picture of the tool) just below and right of it.
    static pak_raster_t cursor_mark(const pak_raster_t& badge);
    // Colour c mixed towards white, for the snow variants.
    static PIXVAL snowy(PIXVAL c);
};
