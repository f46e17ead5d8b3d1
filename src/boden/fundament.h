// The flat ground under a building; on a slope it stands that much higher. No ways on it.
// Adds nothing to the ground record.
#pragma once

#include "boden/grund.h"

class fundament_t : public grund_t {
public:
    fundament_t(koord3d pos, slope_t::type hang);
    // Reads the common record, then lies flat.
    fundament_t(loadsave_t* file, koord pos);

    // The natural picture of the tile, walls as for a flat ground.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override { return "Fundament"; }
    typ get_typ() const override { return fundament; }
};
