// Water: a flat ground at the tile's water height. Adds nothing to the ground record;
// its images and water directions come with the ground images.
#pragma once

#include "boden/grund.h"

class wasser_t : public grund_t {
public:
    // Flat water at the world's water height of pos.
    explicit wasser_t(koord3d pos);
    // Reads the common record at (pos, height 0).
    wasser_t(loadsave_t* file, koord pos);

    void calc_image_internal(bool) override {}
    const char* get_name() const override { return "Water"; }
    typ get_typ() const override { return wasser; }
    bool is_water() const override { return true; }
};
