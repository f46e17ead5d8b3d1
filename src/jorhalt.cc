#include "jorhalt.h"

#include "boden/grund.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/shapes.h"
#include "jorworld.h"

vector_tpl<halthandle_t> haltestelle_t::alle_haltestellen;

halthandle_t haltestelle_t::create(player_t* owner, uint16 station_type) {
    haltestelle_t* h = new haltestelle_t(owner, station_type);
    h->self = halthandle_t(h);
    alle_haltestellen.append(h->self);
    return h->self;
}

void haltestelle_t::destroy(halthandle_t halt) {
    haltestelle_t* h = halt.get_rep();
    if (!h) return;
    for (grund_t* gr : h->tiles) gr->set_halt(halthandle_t());
    alle_haltestellen.remove(halt);
    halt.detach();
    delete h;
}

void haltestelle_t::destroy_all() {
    while (!alle_haltestellen.empty()) destroy(alle_haltestellen.back());
}

void haltestelle_t::mark_unmark_coverage(bool mark) const {
    const karte_t* welt = karte_t::world;
    if (!welt) return;
    const sint16 r = (sint16)welt->get_settings().get_station_coverage();
    for (const grund_t* gr : tiles) {
        const koord3d p = gr->get_pos();
        welt->mark_area(koord3d(p.x - r, p.y - r, p.z), koord((sint16)(2 * r + 1), (sint16)(2 * r + 1)),
                        mark);
    }
}

void haltestelle_t::add_grund(grund_t* gr) {
    gr->set_halt(self);
    if (gr->get_halt() == self) tiles.append_unique(gr);
}

void haltestelle_t::rem_grund(grund_t* gr) {
    tiles.remove(gr);
}

koord3d haltestelle_t::get_basis_pos3d() const {
    return tiles.empty() ? koord3d::invalid : tiles[0]->get_pos();
}

koord haltestelle_t::get_next_pos(koord start) const {
    koord best = koord::invalid;
    uint32 best_dist = UINT32_MAX;
    for (const grund_t* gr : tiles) {
        const koord p = gr->get_pos().get_2d();
        const uint32 d = koord_distance(start, p);
        if (d < best_dist) {
            best_dist = d;
            best = p;
        }
    }
    return best;
}

void haltestelle_t::display_status(sint16 xpos, sint16 ypos) {
    const sint16 S = get_tile_raster_width();
    // Goods categories with a packet vector here; stops hold no goods yet.
    const uint32 count = 0;
    if (count != last_bar_count) {
        sint16 highest = 0;
        for (sint16 h : last_bar_height) highest = h > highest ? h : highest;
        const sint16 x0 = (sint16)(xpos - ((sint32)last_bar_count * 4 - S) / 2);
        mark_rect_dirty_wc((scr_coord_val)(x0 - 5), (scr_coord_val)(ypos - highest - 17),
                           (scr_coord_val)(x0 + last_bar_count * 4 + 10), (scr_coord_val)(ypos - 11));
        last_bar_height.clear();
        for (uint32 i = 0; i < count; i++) last_bar_height.append(0);
        last_bar_count = count;
    }
    const sint16 x = (sint16)(xpos - ((sint32)count * 4 - S) / 2);
    const bool changed = status_color != last_status_color;
    display_fillbox_wh_clip_rgb((scr_coord_val)(x - 5), (scr_coord_val)(ypos - 11),
                                (scr_coord_val)(count * 4 + 10), 4, color_idx_to_rgb(status_color), changed);
    last_status_color = status_color;
}
