#include "gui/reliefkarte.h"

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "jorhalt.h"
#include "jorworld.h"

namespace {

const uint8 map_type_color[36] = {97,  99,  19,  21,  23,  160, 161, 162, 163, 164, 165, 166,
                                  167, 205, 206, 207, 172, 174, 159, 158, 157, 156, 154, 115,
                                  114, 113, 112, 216, 217, 218, 219, 220, 221, 222, 223, 224};

} // namespace

reliefkarte_t* reliefkarte_t::get_karte() {
    static reliefkarte_t single_instance;
    return &single_instance;
}

PIXVAL reliefkarte_t::calc_hoehe_farbe(sint16 height, sint16 water_level) {
    const karte_t* welt = karte_t::world;
    sint32 max_h = welt ? welt->get_settings().get_world_maximum_height() : 32;
    if (max_h <= 0) max_h = 1;
    sint32 step;
    if (height > water_level) {
        const sint32 d = (height - water_level) * 31;
        step = d / max_h + (d % max_h ? 1 : 0);
    } else {
        step = height - water_level;
    }
    sint32 i = step + 4;
    if (i < 0) i = 0;
    if (i > 35) i = 35;
    return color_idx_to_rgb(map_type_color[i]);
}

PIXVAL reliefkarte_t::calc_relief_farbe(const grund_t* gr) {
    const karte_t* welt = karte_t::world;
    if (!gr || !welt) return color_idx_to_rgb(map_type_color[0]);
    if (gr->get_halt().is_bound()) return color_idx_to_rgb(131);
    switch (gr->get_typ()) {
    case grund_t::brueckenboden:
        return color_idx_to_rgb(232);
    case grund_t::tunnelboden:
        return color_idx_to_rgb(189);
    case grund_t::monorailboden:
        return color_idx_to_rgb(155);
    // Factory colours come with the factories.
    case grund_t::fundament:
        return color_idx_to_rgb(212);
    case grund_t::wasser: {
        const koord k = gr->get_pos().get_2d();
        return calc_hoehe_farbe((sint16)(welt->lookup_hgt(k) + gr->get_grund_hang() % 3),
                                welt->get_water_hgt(k));
    }
    default:
        break;
    }
    if (const weg_t* w = gr->get_weg_nr(0)) {
        switch (w->get_waytype()) {
        case road_wt:
            return color_idx_to_rgb(208);
        case track_wt:
        case tram_wt:
            return color_idx_to_rgb(185);
        case water_wt:
            return color_idx_to_rgb(147);
        case air_wt:
            return color_idx_to_rgb(28);
        default:
            return color_idx_to_rgb(135);
        }
    }
    if (gr->get_leitung()) return color_idx_to_rgb(55);
    const sint16 h = (sint16)(gr->get_hoehe() + gr->get_grund_hang() % 3);
    const sint16 gw = welt->get_groundwater();
    return gr->get_hoehe() > gw ? calc_hoehe_farbe(h, gw) : calc_hoehe_farbe(h, (sint16)(h - 1));
}
