// Description of one kind of tunnel: costs, limits, timeline, portal images by slope and
// season, broad portals, and optionally the way laid inside. Read-only once registered.
#pragma once

#include "dataobj/ribi.h"
#include "descriptor/obj_desc_transport_infrastructure.h"
#include "display/image_id.h"

class checksum_t;
class image_t;
class skin_desc_t;
class way_desc_t;

class tunnel_desc_t : public obj_desc_transport_infrastructure_t {
    friend class tunnel_reader_t;

public:
    // Portal image index of each slope: north 1, west 2, east 3, south 0; -1 for the rest.
    static const sint8 slope_indices[81];

    // Portal images; type 0 the ordinary portal, 1 to 3 the broad-portal pieces. Null or
    // IMG_EMPTY when the list lacks the image (and for slopes without a portal).
    const image_t* get_background(slope_t::type slope, uint8 season, uint8 type) const;
    const image_t* get_foreground(slope_t::type slope, uint8 season, uint8 type) const;
    image_id get_background_id(slope_t::type slope, uint8 season, uint8 type) const;
    image_id get_foreground_id(slope_t::type slope, uint8 season, uint8 type) const;

    const skin_desc_t* get_cursor() const;
    // The way laid in the tunnel, or null.
    const way_desc_t* get_way_desc() const;
    bool has_way() const { return has_way_ != 0; }
    bool has_broad_portals() const { return broad_portals != 0; }
    sint8 get_number_of_seasons() const { return number_of_seasons; }
    // tram_wt for a tunnel whose way is a tram track, else the way type.
    waytype_t get_finance_waytype() const;

    // The common transport values only.
    void calc_checksum(checksum_t* chk) const;

private:
    const image_t* portal_image(uint16 child, slope_t::type slope, uint8 type) const;

    sint8 number_of_seasons = 0;
    uint8 has_way_ = 0;
    uint8 broad_portals = 0;
};
