/*
 * Keeps two pictures of the world's relief with a town's destination marks on top and shows them
 * at one shared size. set_size lays the foundation: it picks the layout, works out the map size
 * and the second map's offset, and paints both pictures. draw compares the town's change counter
 * with the remembered value and updates the pictures before showing them. infowin_event uses the
 * same size and offset to turn a click back into a tile.
 */
#include "gui/components/gui_city_minimap.h"

#include <algorithm>

#include "boden/grund.h"
#include "display/shapes.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorevent.h"
#include "jorworld.h"

namespace {
// Paints a map at its place, nothing for an empty one.
void show(const array2d_tpl<PIXVAL>& map, scr_coord at) {
    // An empty map has no element at(0, 0) whose address could be passed on.
    if (map.get_width() == 0 || map.get_height() == 0) return;
    display_array_wh(at.x, at.y, (scr_coord_val)map.get_width(), (scr_coord_val)map.get_height(),
                     &map.at(0, 0));
}
} // namespace

gui_city_minimap_t::gui_city_minimap_t(stadt_t* city)
    : city(city), minimaps_size(256, 256), minimap2_offset(256 + gui_theme_t::gui_hspace, 0) {}

scr_size gui_city_minimap_t::get_min_size() const {
    return scr_size(32 + gui_theme_t::gui_hspace, 16);
}

void gui_city_minimap_t::set_size(scr_size size) {
    gui_component_t::set_size(size);
    const karte_t* welt = karte_t::world;
    // Without a world there is no ratio to fit, so size and pictures stay as they were; a height
    // of 0 would also spoil the division below.
    if (!welt || welt->get_size().x <= 0 || welt->get_size().y <= 0) return;
    const float a = (float)welt->get_size().x / (float)welt->get_size().y;
    // Both pictures are painted pixel by pixel from the relief: beyond max_side they only cost time.
    constexpr scr_coord_val max_side = 2048;
    const scr_coord_val W = std::clamp<scr_coord_val>(size.w, 1, max_side),
                        H = std::clamp<scr_coord_val>(size.h, 1, max_side);
    scr_coord_val w, h;
    // Stacks the maps when the world is clearly wider than the area. A 512 x 256 world (a = 2) in
    // 300 x 300 gives 2 > 4/3; with a gap of 4, h = 148 and w = 296, which fits the width of 300.
    if (a / ((float)W / (float)H) > 4.0f / 3.0f) {
        h = (H - gui_theme_t::gui_vspace) / 2;
        if ((float)W >= (float)h * a) {
            w = (scr_coord_val)((float)h * a);
        } else {
            w = W;
            h = std::max<scr_coord_val>(16, (scr_coord_val)((float)W / a));
        }
        minimap2_offset = scr_coord(0, gui_theme_t::gui_vspace + h);
    } else {
        w = (W - gui_theme_t::gui_hspace) / 2;
        if ((float)H >= (float)w / a) {
            h = (scr_coord_val)((float)w / a);
        } else {
            h = H;
            w = std::max<scr_coord_val>(16, (scr_coord_val)(a * (float)H));
        }
        minimap2_offset = scr_coord(gui_theme_t::gui_hspace + w, 0);
    }
    // A tiny area makes the halved side negative: H = 1 with a gap of 4 gives h = -1. It becomes
    // 0, which show and infowin_event both refuse.
    minimaps_size = scr_size(std::max<scr_coord_val>(w, 0), std::max<scr_coord_val>(h, 0));
    // A new size drops the old pictures: both are painted from the relief again.
    pax_dest_old.resize((unsigned)minimaps_size.w, (unsigned)minimaps_size.h);
    pax_dest_new.resize((unsigned)minimaps_size.w, (unsigned)minimaps_size.h);
    init_pax_dest(pax_dest_old);
    // Copied while it is still bare relief, so last month's marks don't get into this month's
    // picture.
    pax_dest_new = pax_dest_old;
    if (city) {
        add_pax_dest(pax_dest_old, city->get_pax_destinations_old());
        add_pax_dest(pax_dest_new, city->get_pax_destinations_new());
        pax_destinations_last_change = city->get_pax_destinations_new_change();
    }
}

void gui_city_minimap_t::init_pax_dest(array2d_tpl<PIXVAL>& map) {
    const karte_t* welt = karte_t::world;
    if (!welt) return;
    const sint32 w = (sint32)map.get_width(), h = (sint32)map.get_height();
    const sint32 ww = welt->get_size().x, wh = welt->get_size().y;
    for (sint32 y = 0; y < h; y++) {
        for (sint32 x = 0; x < w; x++) {
            // Scales pixel to tile, multiplying first to keep the fraction: with 256 pixels for
            // 512 tiles, x = 255 reads tile 510. As x < w, the tile stays inside the world.
            const koord k((sint16)(x * ww / w), (sint16)(y * wh / h));
            map.at(x, y) = reliefkarte_t::calc_relief_farbe(welt->lookup_kartenboden(k));
        }
    }
}

void gui_city_minimap_t::add_pax_dest(array2d_tpl<PIXVAL>& map, const sparse_tpl<PIXVAL>* dest) {
    if (!dest) return;
    const sint32 w = (sint32)map.get_width(), h = (sint32)map.get_height();
    // Block sides are w / 256 and h / 256 rounded up, so scaled cells leave no gaps: at w = 300 a
    // block is 2 wide, and cells 10 and 11 start at 11 and 12.
    const sint32 bw = (w - 1) / 256 + 1, bh = (h - 1) / 256 + 1;
    for (uint32 i = 0; i < dest->get_data_count(); i++) {
        koord cell;
        PIXVAL colour = 0;
        dest->get_nonzero(i, cell, colour);
        if (cell == koord::invalid) continue;
        const sint32 x0 = cell.x * w / 256, y0 = cell.y * h / 256;
        for (sint32 y = y0; y < std::min(y0 + bh, h); y++) {
            for (sint32 x = x0; x < std::min(x0 + bw, w); x++) map.at(x, y) = colour;
        }
    }
}

bool gui_city_minimap_t::infowin_event(const event_t* ev) {
    // Window events reach every component with unrelated positions: only pointer events count.
    if (ev->ev_class < EV_PRESS || ev->ev_class > EV_REPEAT || ev->ev_code != BUTTON_LEFT) return false;
    karte_t* welt = karte_t::world;
    viewport_t* vp = welt ? welt->get_viewport() : nullptr;
    if (!vp || minimaps_size.w <= 0 || minimaps_size.h <= 0) return false;
    const bool stacked = is_stacked();
    sint32 x = ev->mx, y = ev->my;
    // Moves a point below the first map into the second one's own coordinates. The gap gives a
    // negative value and is refused next: with a height of 148 and a gap of 4, y = 150 becomes -2
    // and y = 200 becomes 48.
    if (stacked && y >= minimaps_size.h) y -= minimaps_size.h + gui_theme_t::gui_vspace;
    if (y < 0 || y >= minimaps_size.h) return false;
    if (!stacked && x >= minimaps_size.w) x -= minimaps_size.w + gui_theme_t::gui_hspace;
    if (x < 0 || x >= minimaps_size.w) return false;
    vp->change_world_position(koord((sint16)(x * welt->get_size().x / minimaps_size.w),
                                    (sint16)(y * welt->get_size().y / minimaps_size.h)));
    return true;
}

void gui_city_minimap_t::draw(scr_coord offset) {
    if (city) {
        const uint32 change = city->get_pax_destinations_new_change();
        if (change < pax_destinations_last_change) {
            // The town began a new month: this month's picture becomes last month's.
            pax_dest_old = pax_dest_new;
            init_pax_dest(pax_dest_new);
            add_pax_dest(pax_dest_new, city->get_pax_destinations_new());
        } else if (change != pax_destinations_last_change) {
            add_pax_dest(pax_dest_new, city->get_pax_destinations_new());
        }
        pax_destinations_last_change = change;
    }
    const scr_coord at = offset + pos;
    show(pax_dest_old, at);
    show(pax_dest_new, at + minimap2_offset);
}
