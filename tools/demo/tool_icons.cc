/*
 * Paints a square icon for a tool, chosen by the tool's group and its number within that group.
 * The number indexes one of four tables, whose entry pairs a picture with a tile colour; find
 * turns a number outside the table into null. The icon function then paints the tile, the picture
 * or a pattern of dots, and finally the outline, so later steps cover earlier ones. The pictures
 * use fixed coordinates for a raster of 32 by 32 pixels and are drawn at that size only. Apart
 * from the constant colours and tables there is no shared state, and each call returns a raster of
 * its own.
 */
#include "demo/tool_icons.h"

#include "pakwriter/pak_draw.h"

namespace {

using rgb = pak_raster_t;
using D = pak_draw_t;

// Colours shared by the pictures. INK also serves for the dots and the outline in icon, so
// changing it affects every icon and not just the pictures.
const PIXVAL INK = rgb::rgb(24, 24, 32), WHITE = rgb::rgb(248, 248, 248), GREY = rgb::rgb(120, 120, 128),
             ROAD = rgb::rgb(90, 90, 96), GREEN = rgb::rgb(50, 150, 60), BROWN = rgb::rgb(130, 90, 50),
             RED = rgb::rgb(210, 50, 40), BLUE = rgb::rgb(50, 100, 210), YELLOW = rgb::rgb(240, 200, 40),
             WATER = rgb::rgb(60, 130, 220);

// The pictures; every tool names one with a tile colour.
enum glyph_t {
    // Draws nothing and leaves the bare tile. Simple tool 27 uses it; since that number is in its
    // table, it gets no dots at 32 pixels either.
    G_NONE,
    G_QUERY,
    G_REMOVE,
    G_RAISE,
    G_LOWER,
    G_SLOPE,
    G_FLAG,
    G_ROAD,
    G_RAIL,
    G_BRIDGE,
    G_TUNNEL,
    G_WIRE,
    G_STOP,
    G_SIGN,
    G_DEPOT,
    G_HOUSE,
    G_CITY,
    G_FACTORY,
    G_LINK,
    G_TREE,
    G_FOREST,
    G_LOCK,
    G_CAR,
    G_ARROWS,
    G_EYE,
    G_WAVE,
    G_ROTATE,
    G_SCHEDULE,
    G_PAUSE,
    G_FAST,
    G_ZOOM_IN,
    G_ZOOM_OUT,
    G_CAMERA,
    G_GRID,
    G_LIST,
    G_WINDOW,
    G_HELP,
    G_MAP,
    G_MONEY,
    G_SHIP,
    G_PLANE,
    G_TOOLS,
    G_CLOCK,
    G_GEAR,
};

// One table entry. The tool number is not stored, it is the entry's position, so inserting or
// removing an entry in the middle gives all later tools of that table the wrong icon. The same
// picture may appear with several tile colours to tell tools apart, as G_SLOPE does on T_LAND and
// T_VIEW.
struct look_t {
    glyph_t glyph;
    PIXVAL tile;
};

// x and w give the left edge and width of the wall, y the tip of the roof. The roof takes the
// upper w / 2 rows and the wall starts below it, with the eaves one pixel further left. For x 7, y
// 6, w 18 the wall starts at row 15 and is 11 high, and the roof runs from (6, 15) over (16, 6) to
// (25, 15).
void house(pak_raster_t& r, int x, int y, int w, PIXVAL wall, PIXVAL roof) {
    D::fill_rect(r, x, y + w / 2, w, w / 2 + 2, wall);
    D::fill_triangle(r, x - 1, y + w / 2, x + w / 2, y, x + w, y + w / 2, roof);
}

// A sign of 0 gives the plain lens, a negative one adds a minus and a positive one a plus. The
// smaller light disc painted over the dark one leaves the rim.
void magnifier(pak_raster_t& r, int sign) {
    D::fill_circle(r, 13, 13, 8, INK);
    D::fill_circle(r, 13, 13, 6, rgb::rgb(200, 230, 250));
    // Three lines, each shifted by one pixel, make the handle thick.
    for (int d = -1; d <= 1; d++) D::line(r, 19 + d, 19, 27 + d, 27, INK);
    // Both signs need the horizontal bar; only the plus gets the vertical one as well. Each bar is
    // 9 long and starts at 9, so they cross at the lens centre, 13.
    if (sign) D::fill_rect(r, 9, 12, 9, 2, INK);
    if (sign > 0) D::fill_rect(r, 12, 9, 2, 9, INK);
}

// Paints onto a tile that is already filled, and the order of calls within a case matters because
// later shapes cover earlier ones. The tile colour is not passed in, so holes in rings are filled
// with a fixed light grey and do not show the tile. There is no default label: a glyph added to
// the enum without a case here draws nothing.
void draw(pak_raster_t& r, glyph_t g) {
    switch (g) {
    case G_NONE:
        break;
    case G_QUERY:
        magnifier(r, 0);
        break;
    case G_REMOVE:
        // Five shifted copies of each diagonal make the strokes of the cross thick.
        for (int d = -2; d <= 2; d++) {
            D::line(r, 7 + d, 7, 24 + d, 24, RED);
            D::line(r, 24 + d, 7, 7 + d, 24, RED);
        }
        break;
    case G_RAISE:
        D::fill_triangle(r, 16, 5, 26, 16, 6, 16, INK);
        D::fill_rect(r, 12, 16, 8, 10, INK);
        break;
    case G_LOWER:
        D::fill_triangle(r, 16, 26, 26, 15, 6, 15, INK);
        D::fill_rect(r, 12, 5, 8, 10, INK);
        break;
    case G_SLOPE:
        D::fill_triangle(r, 5, 25, 26, 25, 26, 8, BROWN);
        D::fill_triangle(r, 5, 25, 26, 8, 26, 11, GREEN);
        break;
    case G_FLAG:
        D::fill_rect(r, 9, 6, 2, 20, INK);
        D::fill_triangle(r, 11, 6, 24, 10, 11, 15, RED);
        break;
    case G_ROAD:
        // Two triangles sharing the edge from (10, 27) to (18, 4) form the road, 11 wide at the
        // bottom and narrowing to the top.
        D::fill_triangle(r, 10, 27, 21, 27, 18, 4, ROAD);
        D::fill_triangle(r, 10, 27, 18, 4, 14, 4, ROAD);
        // The dashes move left as they come down, following the middle of the road: at y 6 and 12
        // they start at column 16, at 18 at 15 and at 24 at 14.
        for (int y = 6; y < 26; y += 6) D::fill_rect(r, 16 - (y - 4) / 10, y, 2, 3, WHITE);
        break;
    case G_RAIL:
        // The sleepers come first so that the rails lie on top of them.
        for (int y = 6; y < 28; y += 4) D::fill_rect(r, 8, y, 16, 2, BROWN);
        D::fill_rect(r, 10, 4, 2, 24, GREY);
        D::fill_rect(r, 20, 4, 2, 24, GREY);
        break;
    case G_BRIDGE:
        D::fill_rect(r, 3, 10, 26, 3, INK);
        D::fill_rect(r, 5, 13, 3, 12, INK);
        D::fill_rect(r, 24, 13, 3, 12, INK);
        // Painted after the pillars, so that the water covers their feet from row 22.
        D::fill_rect(r, 3, 22, 26, 5, WATER);
        break;
    case G_TUNNEL:
        D::fill_triangle(r, 2, 27, 16, 4, 30, 27, BROWN);
        D::fill_circle(r, 16, 24, 7, INK);
        D::fill_rect(r, 4, 25, 24, 3, BROWN);
        break;
    case G_WIRE:
        D::fill_rect(r, 7, 6, 2, 22, INK);
        D::fill_rect(r, 23, 6, 2, 22, INK);
        D::fill_rect(r, 5, 8, 22, 2, INK);
        D::line(r, 8, 12, 24, 12, YELLOW);
        D::line(r, 8, 13, 24, 13, YELLOW);
        break;
    case G_STOP:
        D::fill_rect(r, 15, 14, 2, 14, INK);
        D::fill_circle(r, 16, 10, 7, YELLOW);
        D::fill_rect(r, 12, 6, 2, 9, INK);
        D::fill_rect(r, 18, 6, 2, 9, INK);
        D::fill_rect(r, 12, 9, 8, 2, INK);
        break;
    case G_SIGN:
        D::fill_rect(r, 15, 12, 2, 16, INK);
        D::fill_triangle(r, 16, 3, 25, 15, 7, 15, RED);
        // The smaller white triangle leaves a red border of the larger one.
        D::fill_triangle(r, 16, 7, 21, 13, 11, 13, WHITE);
        break;
    case G_DEPOT:
        D::fill_rect(r, 5, 12, 22, 15, rgb::rgb(170, 90, 60));
        D::fill_triangle(r, 3, 13, 16, 4, 29, 13, INK);
        D::fill_rect(r, 10, 16, 12, 11, INK);
        for (int y = 18; y < 27; y += 3) D::fill_rect(r, 11, y, 10, 1, GREY);
        break;
    case G_HOUSE:
        house(r, 7, 6, 18, rgb::rgb(230, 210, 170), RED);
        D::fill_rect(r, 14, 20, 4, 7, INK);
        break;
    case G_CITY:
        house(r, 3, 12, 12, rgb::rgb(230, 210, 170), RED);
        house(r, 16, 6, 13, rgb::rgb(200, 200, 210), BLUE);
        D::fill_rect(r, 12, 18, 8, 10, rgb::rgb(220, 180, 140));
        // Drawn last, so this block stands in front of both houses.
        break;
    case G_FACTORY:
        D::fill_rect(r, 4, 16, 24, 11, GREY);
        D::fill_rect(r, 20, 5, 4, 11, INK);
        D::fill_triangle(r, 4, 16, 10, 11, 10, 16, GREY);
        D::fill_triangle(r, 10, 16, 16, 11, 16, 16, GREY);
        break;
    case G_LINK:
        D::fill_circle(r, 9, 16, 5, INK);
        D::fill_circle(r, 23, 16, 5, INK);
        D::fill_rect(r, 9, 15, 14, 3, INK);
        break;
    case G_TREE:
        D::fill_rect(r, 14, 18, 4, 10, BROWN);
        D::fill_circle(r, 16, 12, 8, GREEN);
        break;
    case G_FOREST:
        for (int i = 0; i < 3; i++) {
            D::fill_rect(r, 6 + 9 * i, 20, 2, 7, BROWN);
            // The term with i % 2 makes the middle tree shorter: the tips are at rows 5, 8 and 5.
            // The crown comes after the trunk and covers its top.
            D::fill_triangle(r, 7 + 9 * i, 5 + 3 * (i % 2), 13 + 9 * i, 21, 1 + 9 * i, 21, GREEN);
        }
        break;
    case G_LOCK:
        D::fill_circle(r, 16, 12, 7, INK);
        D::fill_circle(r, 16, 12, 4, rgb::rgb(200, 200, 200));
        // The body hides the lower part of the ring, and what remains above it is the shackle.
        D::fill_rect(r, 7, 14, 18, 13, YELLOW);
        D::fill_rect(r, 15, 18, 2, 5, INK);
        break;
    case G_CAR:
        D::fill_rect(r, 4, 15, 24, 7, RED);
        D::fill_rect(r, 9, 10, 13, 6, RED);
        D::fill_rect(r, 11, 11, 9, 4, rgb::rgb(200, 230, 250));
        D::fill_circle(r, 9, 23, 3, INK);
        D::fill_circle(r, 23, 23, 3, INK);
        break;
    case G_ARROWS:
        D::fill_triangle(r, 4, 10, 12, 4, 12, 16, INK);
        D::fill_rect(r, 12, 8, 14, 4, INK);
        D::fill_triangle(r, 28, 22, 20, 16, 20, 28, INK);
        D::fill_rect(r, 6, 20, 14, 4, INK);
        break;
    case G_EYE:
        D::fill_circle(r, 16, 16, 10, WHITE);
        D::fill_circle(r, 16, 16, 5, BLUE);
        D::fill_circle(r, 16, 16, 2, INK);
        break;
    case G_WAVE:
        for (int x = 3; x < 29; x++) {
            // Every four columns the band jumps between row 12 and row 16: columns 4 to 7 are at
            // 16, columns 8 to 11 at 12. The second band repeats it 8 rows lower.
            const int y = 14 + ((x / 4) % 2 ? 2 : -2);
            D::fill_rect(r, x, y, 1, 3, WATER);
            D::fill_rect(r, x, y + 8, 1, 3, WATER);
        }
        break;
    case G_ROTATE:
        D::fill_circle(r, 16, 16, 10, INK);
        D::fill_circle(r, 16, 16, 7, rgb::rgb(200, 200, 200));
        // Wipes the upper right quarter of the ring with the colour of its hole, making the gap
        // that the arrowhead then fills.
        D::fill_rect(r, 16, 4, 12, 12, rgb::rgb(200, 200, 200));
        D::fill_triangle(r, 20, 3, 20, 15, 28, 9, INK);
        break;
    case G_SCHEDULE:
        D::fill_rect(r, 7, 4, 18, 24, WHITE);
        for (int y = 8; y < 26; y += 5) D::fill_rect(r, 10, y, 12, 2, INK);
        break;
    case G_PAUSE:
        D::fill_rect(r, 9, 7, 5, 18, INK);
        D::fill_rect(r, 18, 7, 5, 18, INK);
        break;
    case G_FAST:
        D::fill_triangle(r, 5, 7, 16, 16, 5, 25, INK);
        D::fill_triangle(r, 16, 7, 27, 16, 16, 25, INK);
        break;
    case G_ZOOM_IN:
        magnifier(r, 1);
        break;
    case G_ZOOM_OUT:
        magnifier(r, -1);
        break;
    case G_CAMERA:
        D::fill_rect(r, 4, 10, 24, 16, INK);
        D::fill_rect(r, 10, 7, 8, 4, INK);
        D::fill_circle(r, 16, 18, 5, rgb::rgb(200, 230, 250));
        break;
    case G_GRID:
        for (int i = 6; i < 28; i += 7) {
            D::fill_rect(r, i, 5, 1, 22, INK);
            D::fill_rect(r, 5, i, 22, 1, INK);
        }
        break;
    case G_LIST:
        for (int y = 7; y < 26; y += 6) {
            D::fill_rect(r, 6, y, 3, 3, INK);
            D::fill_rect(r, 11, y, 15, 3, INK);
        }
        break;
    case G_WINDOW:
        D::fill_rect(r, 4, 6, 24, 20, WHITE);
        D::fill_rect(r, 4, 6, 24, 5, BLUE);
        // The side lines come after the title bar so that they run over its ends.
        D::fill_rect(r, 4, 6, 1, 20, INK);
        D::fill_rect(r, 27, 6, 1, 20, INK);
        D::fill_rect(r, 4, 25, 24, 1, INK);
        break;
    case G_HELP:
        D::fill_circle(r, 16, 11, 7, INK);
        D::fill_circle(r, 16, 11, 4, rgb::rgb(200, 200, 200));
        // Opens the ring on its left side, so that with the stem and the dot below it reads as a
        // question mark.
        D::fill_rect(r, 9, 11, 7, 4, rgb::rgb(200, 200, 200));
        D::fill_rect(r, 15, 15, 3, 6, INK);
        D::fill_rect(r, 15, 23, 3, 3, INK);
        break;
    case G_MAP:
        D::fill_rect(r, 4, 6, 24, 20, GREEN);
        D::fill_rect(r, 4, 18, 12, 8, WATER);
        D::line(r, 6, 8, 26, 22, ROAD);
        break;
    case G_MONEY:
        D::fill_circle(r, 16, 16, 10, YELLOW);
        D::fill_rect(r, 14, 8, 4, 16, INK);
        D::fill_rect(r, 11, 11, 10, 2, INK);
        D::fill_rect(r, 11, 19, 10, 2, INK);
        break;
    case G_SHIP:
        // Two triangles sharing the diagonal from (3, 17) to (24, 24) form the hull, wider at the
        // deck than at the keel.
        D::fill_triangle(r, 3, 17, 29, 17, 24, 24, INK);
        D::fill_triangle(r, 3, 17, 24, 24, 8, 24, INK);
        D::fill_rect(r, 12, 9, 8, 8, WHITE);
        D::fill_rect(r, 3, 25, 26, 3, WATER);
        break;
    case G_PLANE:
        D::fill_rect(r, 5, 14, 22, 4, INK);
        D::fill_triangle(r, 13, 15, 19, 15, 11, 4, INK);
        D::fill_triangle(r, 13, 17, 19, 17, 11, 28, INK);
        D::fill_triangle(r, 5, 14, 9, 14, 5, 9, INK);
        break;
    case G_TOOLS:
        D::fill_rect(r, 7, 14, 18, 4, INK);
        D::fill_circle(r, 8, 16, 5, INK);
        D::fill_circle(r, 8, 16, 2, rgb::rgb(200, 200, 200));
        D::fill_rect(r, 22, 9, 4, 14, INK);
        break;
    // The braces are needed: without them the jump to the G_CLOCK label would pass the
    // initialisation of dx and dy, which C++ rejects.
    case G_GEAR: {
        // Eight teeth round a wheel with a hole: the settings, unlike the spanner of the toolbars.
        const int dx[8] = {0, 7, 10, 7, 0, -7, -10, -7}, dy[8] = {-10, -7, 0, 7, 10, 7, 0, -7};
        // The offsets are tooth centres relative to (16, 16), and the -2 centres each 5 by 5
        // square on its point. The wheel is painted afterwards and covers the inner ends of the
        // teeth.
        for (int k = 0; k < 8; k++) D::fill_rect(r, 16 + dx[k] - 2, 16 + dy[k] - 2, 5, 5, INK);
        D::fill_circle(r, 16, 16, 8, INK);
        D::fill_circle(r, 16, 16, 3, rgb::rgb(200, 200, 200));
        break;
    }
    case G_CLOCK:
        D::fill_circle(r, 16, 16, 11, INK);
        D::fill_circle(r, 16, 16, 9, WHITE);
        D::fill_rect(r, 15, 8, 2, 9, INK);
        D::fill_rect(r, 15, 15, 7, 2, INK);
        break;
    }
}

// Tile colours. They have to stay above the tables, which copy their values: namespace variables
// of one file are initialised from top to bottom. T_CMD is also the tile of a number that no table
// entry covers.
const PIXVAL T_BUILD = rgb::rgb(200, 200, 180), T_LAND = rgb::rgb(170, 210, 150),
             T_VIEW = rgb::rgb(180, 200, 230), T_EDIT = rgb::rgb(230, 190, 150),
             T_GAME = rgb::rgb(210, 210, 210), T_CMD = rgb::rgb(160, 160, 160);

// General tools by number.
const look_t general[] = {
    {G_QUERY, T_VIEW},    {G_REMOVE, T_BUILD}, {G_RAISE, T_LAND},   {G_LOWER, T_LAND},   {G_SLOPE, T_LAND},
    {G_SLOPE, T_VIEW},    {G_FLAG, T_BUILD},   {G_RAIL, T_VIEW},    {G_WIRE, T_EDIT},    {G_CITY, T_EDIT},
    {G_ARROWS, T_EDIT},   {G_TREE, T_EDIT},    {G_SCHEDULE, T_CMD}, {G_SCHEDULE, T_CMD}, {G_ROAD, T_BUILD},
    {G_BRIDGE, T_BUILD},  {G_TUNNEL, T_BUILD}, {G_REMOVE, T_VIEW},  {G_WIRE, T_BUILD},   {G_STOP, T_BUILD},
    {G_SIGN, T_BUILD},    {G_DEPOT, T_BUILD},  {G_HOUSE, T_EDIT},   {G_FACTORY, T_EDIT}, {G_FACTORY, T_VIEW},
    {G_FACTORY, T_BUILD}, {G_LINK, T_EDIT},    {G_HOUSE, T_BUILD},  {G_LOCK, T_GAME},    {G_CAR, T_EDIT},
    {G_FOREST, T_EDIT},   {G_ARROWS, T_BUILD}, {G_STOP, T_VIEW},    {G_REMOVE, T_EDIT},  {G_TUNNEL, T_VIEW},
    {G_MONEY, T_BUILD},   {G_ROAD, T_EDIT},    {G_SIGN, T_CMD},     {G_WAVE, T_EDIT},    {G_TREE, T_VIEW},
    {G_ROTATE, T_EDIT},   {G_LINK, T_BUILD},
};

// Simple tools by number.
const look_t simple[] = {
    {G_PAUSE, T_GAME},  {G_FAST, T_GAME},    {G_CAMERA, T_GAME},  {G_FACTORY, T_EDIT}, {G_ROTATE, T_GAME},
    {G_ARROWS, T_GAME}, {G_CLOCK, T_EDIT},   {G_FAST, T_EDIT},    {G_ZOOM_IN, T_VIEW}, {G_ZOOM_OUT, T_VIEW},
    {G_STOP, T_VIEW},   {G_LIST, T_VIEW},    {G_GRID, T_VIEW},    {G_TREE, T_VIEW},    {G_HOUSE, T_VIEW},
    {G_TUNNEL, T_VIEW}, {G_ROTATE, T_VIEW},  {G_REMOVE, T_GAME},  {G_FOREST, T_EDIT},  {G_CLOCK, T_VIEW},
    {G_CAR, T_VIEW},    {G_STOP, T_EDIT},    {G_HOUSE, T_EDIT},   {G_CAR, T_EDIT},     {G_CAR, T_CMD},
    {G_LIST, T_CMD},    {G_DEPOT, T_CMD},    {G_NONE, T_CMD},     {G_LOCK, T_CMD},     {G_SIGN, T_CMD},
    {G_CITY, T_CMD},    {G_SCHEDULE, T_CMD}, {G_SCHEDULE, T_CMD}, {G_RAIL, T_VIEW},    {G_EYE, T_VIEW},
    {G_EYE, T_GAME},    {G_SIGN, T_CMD},     {G_ARROWS, T_VIEW},  {G_MONEY, T_VIEW},
};

// Dialog tools by number.
const look_t dialog[] = {
    {G_HELP, T_GAME},    {G_GEAR, T_GAME},   {G_MAP, T_VIEW},    {G_LIST, T_BUILD},   {G_SCHEDULE, T_GAME},
    {G_MONEY, T_GAME},   {G_CITY, T_GAME},   {G_EYE, T_GAME},    {G_WAVE, T_GAME},    {G_SCHEDULE, T_VIEW},
    {G_FLAG, T_GAME},    {G_ARROWS, T_VIEW}, {G_WINDOW, T_GAME}, {G_WINDOW, T_BUILD}, {G_STOP, T_VIEW},
    {G_CAR, T_VIEW},     {G_CITY, T_VIEW},   {G_LIST, T_VIEW},   {G_FACTORY, T_VIEW}, {G_HOUSE, T_VIEW},
    {G_FACTORY, T_EDIT}, {G_HOUSE, T_EDIT},  {G_CITY, T_EDIT},   {G_TREE, T_EDIT},    {G_MAP, T_EDIT},
    {G_FLAG, T_VIEW},    {G_WAVE, T_EDIT},   {G_GEAR, T_EDIT},   {G_HELP, T_VIEW},    {G_WINDOW, T_VIEW},
    {G_MAP, T_GAME},     {G_HELP, T_EDIT},
};

// Toolbar icons, in the order the demo menu configuration names them.
const look_t toolbars[] = {
    {G_ROAD, T_BUILD},   {G_RAIL, T_BUILD}, {G_SHIP, T_BUILD},  {G_PLANE, T_BUILD},
    {G_SLOPE, T_LAND},   {G_TOOLS, T_GAME}, {G_LIST, T_VIEW},   {G_TOOLS, T_EDIT},
    {G_CLOCK, T_GAME},   {G_STOP, T_BUILD}, {G_DEPOT, T_BUILD}, {G_BRIDGE, T_BUILD},
    {G_TUNNEL, T_BUILD}, {G_SIGN, T_BUILD}, {G_WIRE, T_BUILD},  {G_EYE, T_VIEW},
};

// Taking the array by reference lets the compiler deduce N, so the bound follows the table when
// entries are added. A plain pointer would not compile here.
template <size_t N>
const look_t* find(const look_t (&table)[N], int nr) {
    // Negative numbers are ruled out before the cast to the unsigned type. With the 42 general
    // tools, 41 is the last number found and 42 gives null.
    return nr >= 0 && (size_t)nr < N ? &table[nr] : nullptr;
}

} // namespace

// A kind other than GENERAL, SIMPLE or DIALOG is looked up among the toolbars. The result may be
// null, so look must be tested before each use.
pak_raster_t demo_tool_icons_t::icon(kind_t kind, int nr, int size) {
    const look_t* look = kind == GENERAL  ? find(general, nr)
                         : kind == SIMPLE ? find(simple, nr)
                         : kind == DIALOG ? find(dialog, nr)
                                          : find(toolbars, nr);
    const PIXVAL tile = look ? look->tile : T_CMD;
    // The pictures are drawn for 32 pixels; other sizes get the tile alone.
    pak_raster_t r(size, size);
    // Leaves a border one pixel wide free on all sides; the two strips after it recolour the top
    // and bottom rows of this area.
    D::fill_rect(r, 1, 1, size - 2, size - 2, tile);
    D::fill_rect(r, 1, 1, size - 2, 1, D::shade(tile, 130));
    D::fill_rect(r, 1, size - 2, size - 2, 1, D::shade(tile, 60));
    // The other branch runs for a number outside its table and also for any size other than 32,
    // even when the number has an entry.
    if (look && size == 32) {
        draw(r, look->glyph);
    } else {
        // Beyond the named tools: as many dots as the number's last digit.
        for (int i = 0; i < nr % 10; i++)
            D::fill_rect(r, 4 + (i % 5) * (size / 6), 4 + (i / 5) * (size / 4), 3, 3, INK);
    }
    // Comes last so that no picture or dot can paint over it.
    D::outline(r, INK);
    return r;
}
