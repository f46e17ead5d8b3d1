// Where a factory smokes: the tile of the building and the pixel offset on it, turned with
// the building's rotation, and the smoke images (child 0, a skin). Read-only once registered.
#pragma once

#include "dataobj/koord.h"
#include "descriptor/obj_desc.h"
#include "descriptor/reader/obj_node_info.h"
#include "descriptor/skin_desc.h"

class smoke_desc_t : public obj_desc_t {
    friend class factory_smoke_reader_t;

public:
    const skin_desc_t* get_images() const { return find_child<skin_desc_t>(0, obj_smoke); }
    // Smoking tile for a building rotation 0-3; size is the building's extent minus one.
    koord get_pos_off(koord size, int rotation) const {
        switch (rotation & 3) {
        case 1:
            return koord(sint16(size.y - pos_off.y), pos_off.x);
        case 2:
            return koord(sint16(size.x - pos_off.x), sint16(size.y - pos_off.y));
        case 3:
            return koord(pos_off.y, sint16(size.x - pos_off.x));
        default:
            return pos_off;
        }
    }
    // Pixel offset of the smoke for a building rotation 0-3.
    koord get_xy_off(int rotation) const {
        switch (rotation & 3) {
        case 1:
            return koord(0, sint16(xy_off.y + xy_off.x / 2));
        case 2:
            return koord(sint16(-xy_off.x), xy_off.y);
        case 3:
            return koord(0, sint16(xy_off.y - xy_off.x / 2));
        default:
            return xy_off;
        }
    }

private:
    koord pos_off = koord(0, 0);
    koord xy_off = koord(0, 0);
};
