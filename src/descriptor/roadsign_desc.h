// Description of a road sign or signal: its kind bits, the way type it stands on, a minimum
// speed, its side offset, costs, timeline and images. Read-only once registered with roadsign_t.
#pragma once

#include "descriptor/image_list.h"
#include "descriptor/obj_desc_transport_infrastructure.h"
#include "display/image_id.h"

class checksum_t;
class skin_desc_t;

class roadsign_desc_t : public obj_desc_transport_infrastructure_t {
    friend class roadsign_reader_t;

public:
    enum types {
        NONE = 0,
        ONE_WAY = 1,
        CHOOSE_SIGN = 2,
        PRIVATE_ROAD = 4,
        SIGN_SIGNAL = 8,
        SIGN_PRE_SIGNAL = 16,
        ONLY_BACKIMAGE = 32,
        SIGN_LONGBLOCK_SIGNAL = 64,
        END_OF_CHOOSE_AREA = 128,
        SIGN_PRIORITY_SIGNAL = 256
    };

    uint16 get_flags() const { return flags; }
    // Pixel offset of the sign to the left side of the way.
    sint8 get_offset_left() const { return offset_left; }
    // Minimum speed in internal units (km/h * 1024 / 80).
    uint16 get_min_speed() const { return min_speed; }

    // Image i of the image list (child 2); IMG_EMPTY when absent.
    image_id get_image_id(uint16 i) const {
        const image_list_t* list = find_child<image_list_t>(2, obj_imagelist);
        return list ? list->get_image_id(i) : IMG_EMPTY;
    }
    // Number of images of the image list (0 without one).
    uint16 get_count() const {
        const image_list_t* list = find_child<image_list_t>(2, obj_imagelist);
        return list ? list->get_count() : 0;
    }
    // The build tool's cursor; image 1 is the menu icon.
    const skin_desc_t* get_cursor() const;

    bool is_single_way() const { return flags & ONE_WAY; }
    bool is_private_way() const { return flags & PRIVATE_ROAD; }
    bool is_choose_sign() const { return flags & CHOOSE_SIGN; }
    bool is_signal() const { return flags & SIGN_SIGNAL; }
    bool is_pre_signal() const { return flags & SIGN_PRE_SIGNAL; }
    bool is_priority_signal() const { return flags & SIGN_PRIORITY_SIGNAL; }
    bool is_longblock_signal() const { return flags & SIGN_LONGBLOCK_SIGNAL; }
    bool is_end_choose_signal() const { return flags & END_OF_CHOOSE_AREA; }
    // A sign of more than four images (one set per phase) that is no kind of signal.
    bool is_traffic_light() const {
        return !(flags & (SIGN_SIGNAL | SIGN_PRE_SIGNAL | SIGN_LONGBLOCK_SIGNAL | SIGN_PRIORITY_SIGNAL)) &&
               get_count() > 4;
    }

    // The common transport values, then flags and minimum speed.
    void calc_checksum(checksum_t* chk) const;

private:
    uint16 flags = NONE;
    sint8 offset_left = 0;
    uint16 min_speed = 0;
};
