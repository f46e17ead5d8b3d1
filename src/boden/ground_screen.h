// Where the world view shows a map position, so that a ground can mark the screen area of a
// changed picture dirty. The world view installs its implementation; lookups are cheap.
#pragma once

#include "dataobj/koord3d.h"
#include "display/scr_coord.h"

class ground_screen_t {
public:
    virtual ~ground_screen_t() = default;
    // The screen position of the tile picture box at pos.
    virtual scr_coord get_screen_coord(koord3d pos) const = 0;

    // The installed view; null while no world view shows the map (nothing is marked then).
    static const ground_screen_t* view;
};
