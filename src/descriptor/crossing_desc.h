// Description of one kind of level crossing between two way types: speed limits, opening
// and closing times, closing sound and images. Read-only once registered.
#pragma once

#include "descriptor/image_list.h"
#include "descriptor/obj_desc_timelined.h"
#include "display/image_id.h"

class checksum_t;

class crossing_desc_t : public obj_desc_timelined_t {
    friend class crossing_reader_t;

public:
    // Way 0 is waytype1, way 1 waytype2 (an old node's wider value by its low byte).
    waytype_t get_waytype(uint8 way) const { return waytype_t((way == 0 ? waytype1 : waytype2) & 0xFF); }
    sint32 get_maxspeed(uint8 way) const { return way == 0 ? topspeed1 : topspeed2; }
    // Sample number of the closing sound; -1 none.
    sint16 get_sound() const { return sound; }
    uint32 get_closed_animation_time() const { return closed_animation_time; }
    uint32 get_open_animation_time() const { return open_animation_time; }

    // The image lists for direction flag ns (0 or 1) and the state (closed or not): image 0
    // normal, image 1 snow. Null when absent; no foreground list means no foreground.
    const image_list_t* get_background(uint8 ns, bool closed) const {
        return find_child<image_list_t>((closed ? 6 : 2) + (ns & 1), obj_imagelist);
    }
    const image_list_t* get_foreground(uint8 ns, bool closed) const {
        return find_child<image_list_t>((closed ? 8 : 4) + (ns & 1), obj_imagelist);
    }
    // The image of such a list for the season: the snow image, falling back to the normal one.
    static image_id get_image_id(const image_list_t* list, bool snow) {
        if (!list) return IMG_EMPTY;
        const image_id id = snow ? list->get_image_id(1) : IMG_EMPTY;
        return id != IMG_EMPTY ? id : list->get_image_id(0);
    }

    // Both way types, both animation times and speeds, then the dates.
    void calc_checksum(checksum_t* chk) const;

private:
    // As stored: old nodes keep whole 16-bit words here.
    uint16 waytype1 = ignore_wt;
    uint16 waytype2 = ignore_wt;
    sint16 sound = -1;
    uint32 closed_animation_time = 0;
    uint32 open_animation_time = 0;
    sint32 topspeed1 = 0;
    sint32 topspeed2 = 0;
};
