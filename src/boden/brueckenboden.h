// The deck of a bridge: a ground above the terrain whose ways follow their own slope.
// One byte of way slope beyond the common ground (still 40 bytes).
#pragma once

#include "boden/grund.h"

class brueckenboden_t : public grund_t {
public:
    brueckenboden_t(koord3d pos, int grund_hang, int weg_hang);
    // Reads the record at (pos, height 0).
    brueckenboden_t(loadsave_t* file, koord pos);

    // A bridge head shows the natural ground and is drawn with the objects; a deck shows nothing.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override { return "Brueckenboden"; }
    typ get_typ() const override { return brueckenboden; }
    void rdwr(loadsave_t* file) override;
    void rotate90() override;
    slope_t::type get_weg_hang() const override { return (slope_t::type)weg_hang; }
    // A bridge head on a sloped surface tile draws its way that much higher.
    sint8 get_weg_yoff() const override;
    // The bridge's name, then the common ground text.
    void info(cbuffer_t& buf) const override;

private:
    // Loading: a deck without its bridge object gets one that fits its way, when any does.
    void add_missing_bridge();

    uint8 weg_hang;
};
