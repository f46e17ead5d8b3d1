// Description of an object laid along a way, such as an overhead line: costs, speed limit,
// timeline and its front and back images. Read-only once registered with wayobj_t.
#pragma once

#include "dataobj/ribi.h"
#include "descriptor/image_list.h"
#include "descriptor/obj_desc_transport_infrastructure.h"
#include "display/image_id.h"

class checksum_t;
class skin_desc_t;

class way_obj_desc_t : public obj_desc_transport_infrastructure_t {
    friend class way_obj_reader_t;

public:
    // The object's own way type (overheadlines_wt for overhead lines); get_waytype() is the
    // way type it stands on.
    waytype_t get_own_wtyp() const { return (waytype_t)own_wtyp; }

    // Flat images by ribi; crossing images from 16 as for ways.
    image_id get_front_image_id(ribi_t::ribi ribi) const { return list_image_id(2, ribi); }
    image_id get_back_image_id(ribi_t::ribi ribi) const { return list_image_id(3, ribi); }
    // Slope images by slope list index (0-3 north, west, east, south).
    image_id get_front_slope_image_id(uint16 index) const { return list_image_id(4, index); }
    image_id get_back_slope_image_id(uint16 index) const { return list_image_id(5, index); }
    // Diagonal images by ribi / 3 - 1.
    image_id get_front_diagonal_image_id(uint16 index) const { return list_image_id(6, index); }
    image_id get_back_diagonal_image_id(uint16 index) const { return list_image_id(7, index); }
    // Image list at a child index (2 to 7), or null.
    const image_list_t* get_image_list(uint16 child) const {
        return find_child<image_list_t>(child, obj_imagelist);
    }
    // The build tool's cursor (image 0) and icon (image 1); null when absent.
    const skin_desc_t* get_cursor() const;

    // The common transport values, then the own way type.
    void calc_checksum(checksum_t* chk) const;

private:
    image_id list_image_id(uint16 child, uint16 i) const {
        const image_list_t* list = get_image_list(child);
        return list ? list->get_image_id(i) : IMG_EMPTY;
    }

    uint8 own_wtyp = 0;
};
