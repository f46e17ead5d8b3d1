/*
 * Runs the ground under a bridge, where the way's slope is kept apart from that of the terrain.
 * Loading reads the common record with its ways and objects, then the way slope in the form of the
 * file's version, and at last supplies a bridge object if none came along. Drawing tells a head,
 * which is the surface ground of its square, from a deck above it: a head shows terrain and walls,
 * a deck no ground picture.
 */
#include "boden/brueckenboden.h"

#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/ground_desc.h"
#include "bauer/brueckenbauer.h"
#include "boden/wege/weg.h"
#include "descriptor/bridge_desc.h"
#include "jordebug.h"
#include "dataobj/translator.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "obj/bruecke.h"

brueckenboden_t::brueckenboden_t(koord3d pos, int grund_hang, int weg_hang)
    : grund_t(pos), weg_hang((uint8)weg_hang) {
    set_grund_hang((slope_t::type)grund_hang);
}

brueckenboden_t::brueckenboden_t(loadsave_t* file, koord pos) : grund_t(koord3d(pos, 0)), weg_hang(0) {
    rdwr(file);
}

void brueckenboden_t::rdwr(loadsave_t* file) {
    file->start_tag("brueckenboden_t");
    grund_t::rdwr(file);
    // The common record holds no slope before this version, so it is read here. A value over 80 is
    // ignored and the ground stays as it was.
    if (file->is_version_less(88, 9)) {
        uint8 sl = get_grund_hang();
        file->rdwr_byte(sl);
        if (file->is_loading() && sl < 81) set_grund_hang((slope_t::type)sl);
    }
    if (file->is_version_less(112, 7)) {
        // Older files store one bit for each raised corner. Loading turns them into a slope of the
        // pak set's step height: mask 12, the northern corners, gives 36, or 72 with a conversion
        // factor of 2.
        uint8 mask = corner_mask((slope_t::type)weg_hang);
        file->rdwr_byte(mask);
        if (file->is_loading()) weg_hang = (uint8)slope_from_corner_mask(mask);
    } else {
        file->rdwr_byte(weg_hang);
    }
    if (file->is_loading() && weg_hang >= 81) {
        file->set_error("brueckenboden_t::rdwr()", "way slope %i at %s is out of range", weg_hang,
                        get_pos().get_str());
        weg_hang = 0;
    }
    // This has to wait for the common record, since the replacement is chosen by the way read
    // there.
    if (file->is_loading() && !file->is_error()) add_missing_bridge();
    file->end_tag("brueckenboden_t");
}

void brueckenboden_t::add_missing_bridge() {
    if (suche_obj(obj_t::bruecke)) return;
    dbg->error("brueckenboden_t::rdwr()", "no bridge on bridge ground at (%s); try replacement",
               get_pos().get_str());
    const weg_t* w = get_weg_nr(0);
    const bridge_desc_t* desc =
        w ? bridge_builder_t::find_bridge(w->get_waytype(), w->get_max_speed(), 0) : nullptr;
    if (!desc) return;
    bridge_desc_t::img_t img;
    if (ist_karten_boden()) {
        img = desc->get_end(get_grund_hang(), get_grund_hang(), get_weg_hang());
    } else {
        const grund_t* surface = welt ? welt->lookup_kartenboden(get_pos().get_2d()) : nullptr;
        // A deck two or more levels above the surface takes the higher picture: surface 3 and deck
        // 5 give 2, deck 4 gives 1. The way can be used here because a bridge type was found
        // through it.
        const uint8 height = surface && get_hoehe() - surface->get_hoehe() > 1 ? 2 : 1;
        img = desc->get_straight(w->get_ribi_unmasked(), height);
    }
    // Made without owner so that loading books no price; the public company owns it.
    bruecke_t* bridge = new bruecke_t(get_pos(), nullptr, desc, img);
    bridge->set_owner(welt ? welt->get_public_player() : nullptr);
    if (!obj_add(bridge)) {
        bridge->set_flag(obj_t::not_on_map);
        delete bridge;
    }
}

void brueckenboden_t::rotate90() {
    // The base call turns the place, the ground slope and the objects but knows nothing of this
    // second slope.
    weg_hang = (uint8)slope_t::rotate90((slope_t::type)weg_hang);
    grund_t::rotate90();
}

sint8 brueckenboden_t::get_weg_yoff() const {
    if (ist_karten_boden() && weg_hang == slope_t::flat) {
        // A flat way on a sloped head lies at the upper edge: slope 36 lifts it by one height
        // step, slope 72 by two.
        return (sint8)(slope_t::max_diff(get_grund_hang()) * env_t::pak_tile_height_step);
    }
    return 0;
}

void brueckenboden_t::calc_image_internal(bool calc_only_snowline_change) {
    if (!ist_karten_boden()) {
        clear_back_image();
        set_image(IMG_EMPTY);
        return;
    }
    set_image(ground_desc_t::get_ground_tile(get_pos(), get_grund_hang()));
    // A moved snowline alters just the ground picture; walls and drawing flags stay as they were
    // set.
    if (calc_only_snowline_change) return;
    calc_back_image(get_hoehe(), get_grund_hang());
    set_flag(draw_as_obj);
    const slope_t::type s = get_grund_hang();
    if ((s == slope_t::west && std::abs((int)get_back_imageid()) > 11) ||
        (s == slope_t::north && get_back_image(0) != IMG_EMPTY)) {
        // The raised side covers the neighbour it rises towards.
        if (grund_t* gr = welt ? welt->lookup_kartenboden(get_pos().get_2d() + koord(s)) : nullptr)
            gr->set_flag(draw_as_obj);
    }
}

void brueckenboden_t::info(cbuffer_t& buf) const {
    const bruecke_t* bridge = dynamic_cast<const bruecke_t*>(suche_obj(obj_t::bruecke));
    if (bridge && bridge->get_desc()) {
        buf.append(translator::translate(bridge->get_desc()->get_name()));
        buf.append("\n");
    }
    grund_t::info(buf);
}
