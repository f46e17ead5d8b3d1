// Plain land: the common ground of the map. Adds to the ground record the trees that a
// network server sends with the map. No fields of its own (40 bytes, from the free lists).
#pragma once

#include "boden/grund.h"

class boden_t : public grund_t {
public:
    boden_t(koord3d pos, slope_t::type sl);
    // Reads the common record and the trees at (pos, height 0).
    boden_t(loadsave_t* file, koord pos);

    // The sidewalk picture of the road when it has one, else the natural ground; then the walls.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override;
    typ get_typ() const override { return boden; }
    // True without ways and stop.
    bool ist_natur() const override { return !get_flag(has_way1) && !get_flag(has_way2) && !is_halt(); }
    void rdwr(loadsave_t* file) override;

    // The image of a skin at the sidewalk index of a slope (snowy variants by height and
    // climate), IMG_EMPTY without the skin.
    image_id sidewalk_image(const class skin_desc_t* skin, slope_t::type slope_this) const;

protected:
    // A ground that does not read the tree list (for kinds that build on land).
    explicit boden_t(koord3d pos) : grund_t(pos) {}
};
