// The minimap: the whole world as one pixel per tile in one of many colour modes. So far the
// relief colours and the per-tile update hook, which has no image to paint until the minimap
// window exists; the modes, overlays and the window build on this class.
#pragma once

#include "dataobj/koord.h"
#include "display/colors.h"
#include "jortypes.h"

class grund_t;
class stadt_t;

class reliefkarte_t {
public:
    // The single minimap, created on the first call.
    static reliefkarte_t* get_karte();

    // Recomputes the minimap pixel of a tile (nothing while there is no image).
    void calc_map_pixel(koord) {}

    // The city whose passenger destinations are shown (null for none); a change redraws the
    // map once there is an image to draw.
    void set_city(const stadt_t* city) { shown_city = city; }
    const stadt_t* get_city() const { return shown_city; }

    // The relief colour of a ground (null gives the colour of the lowest water).
    static PIXVAL calc_relief_farbe(const grund_t* gr);
    // The colour of a height relative to a water level.
    static PIXVAL calc_hoehe_farbe(sint16 height, sint16 water_level);

private:
    const stadt_t* shown_city = nullptr;
};
