// The pictograms of the demo set's tool skins: one small picture per tool number of each
// kind (general, simple, dialog) and per toolbar, on a coloured tile so they read at a glance.
#pragma once

#include "pakwriter/pak_raster.h"

class demo_tool_icons_t {
public:
    enum kind_t { GENERAL, SIMPLE, DIALOG, TOOLBAR };
    // The icon of tool number nr of that kind, size x size pixels; numbers without a picture of
    // their own get a plain numbered tile.
    static pak_raster_t icon(kind_t kind, int nr, int size);
};
