// Values common to vehicles and transport infrastructure: costs, way type, speed, axle load.
// Plain fields set by the readers; getters cost nothing.
#pragma once

#include "descriptor/obj_desc_timelined.h"

class obj_desc_transport_related_t : public obj_desc_timelined_t {
public:
    sint32 get_maintenance() const { return maintenance; }
    sint32 get_price() const { return price; }
    waytype_t get_waytype() const { return static_cast<waytype_t>(wtyp); }
    uint8 get_wtyp() const { return wtyp; }
    sint32 get_topspeed() const { return topspeed; }
    uint16 get_axle_load() const { return axle_load; }

    // Feeds the dates, maintenance, price, way type, top speed and axle load in this order.
    void calc_checksum(checksum_t* chk) const;

protected:
    sint32 maintenance = 0;
    sint32 price = 0;
    // Axle load of a vehicle, or the largest one the infrastructure carries.
    uint16 axle_load = 9999;
    uint8 wtyp = 255;
    sint32 topspeed = 0;
};
