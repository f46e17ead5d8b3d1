// The level of an elevated way above the terrain. Its record is the common one, with an old
// corner mask in a few old versions.
#pragma once

#include "boden/grund.h"

class monorailboden_t : public grund_t {
public:
    monorailboden_t(koord3d pos, slope_t::type slope);
    // Reads the record at (pos, height 0).
    monorailboden_t(loadsave_t* file, koord pos);

    // No picture of its own; only the way follows.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override { return "Monorailboden"; }
    typ get_typ() const override { return monorailboden; }
    void rdwr(loadsave_t* file) override;
};
