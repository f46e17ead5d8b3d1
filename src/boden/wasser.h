// Water: a flat ground at the tile's water height. Its image number is the water depth, which
// the drawing turns into the animated sea; it keeps the directions in which ships may leave.
#pragma once

#include "boden/grund.h"

class wasser_t : public grund_t {
public:
    // Flat water at the world's water height of pos.
    explicit wasser_t(koord3d pos);
    // Reads the common record at (pos, height 0).
    wasser_t(loadsave_t* file, koord pos);

    // The depth as image number and the water directions; walls as a flat ground.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override { return "Water"; }
    typ get_typ() const override { return wasser; }
    bool is_water() const override { return true; }
    // Water ways leave in the water directions; no other way type does.
    ribi_t::ribi get_weg_ribi(waytype_t typ) const override {
        return typ == water_wt ? ribi : (ribi_t::ribi)ribi_t::none;
    }
    ribi_t::ribi get_weg_ribi_unmasked(waytype_t typ) const override { return get_weg_ribi(typ); }
    void rotate90() override;

    // Directions in which a river or canal meets the water end-on.
    ribi_t::ribi get_canal_ribi() const { return canal_ribi; }
    // Directions in which the water picture joins its neighbour.
    ribi_t::ribi get_display_ribi() const { return display_ribi; }

    // Advances the shared animation stage once before a screen refresh.
    static void prepare_for_refresh();
    static int stage;
    static bool change_stage;

private:
    ribi_t::ribi ribi = 0;
    ribi_t::ribi canal_ribi = 0;
    ribi_t::ribi display_ribi = 0;
};
