// The floor of a tunnel, or the portal when it is the surface ground. Its record is the
// common one with old slope forms; loading makes sure a tunnel object stands on it.
#pragma once

#include "boden/boden.h"

class tunnel_t;

class tunnelboden_t : public boden_t {
public:
    tunnelboden_t(koord3d pos, slope_t::type sl);
    // Reads the record at (pos, height 0).
    tunnelboden_t(loadsave_t* file, koord pos);

    // The tunnel texture below; a portal is land drawn with its objects.
    void calc_image_internal(bool calc_only_snowline_change) override;
    const char* get_name() const override { return "Tunnelboden"; }
    typ get_typ() const override { return tunnelboden; }
    void rdwr(loadsave_t* file) override;
    // A portal's ways run flat.
    slope_t::type get_weg_hang() const override {
        return ist_karten_boden() ? (slope_t::type)slope_t::flat : get_grund_hang();
    }
    // The tunnel's name, then the common ground text.
    void info(cbuffer_t& buf) const override;

private:
    void add_tunnel(tunnel_t* tunnel);
    // Loading: a ground without a tunnel object gets one for its way type (road without way).
    void add_missing_tunnel();
};
