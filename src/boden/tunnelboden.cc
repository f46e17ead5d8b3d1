/*
 * Handles the ground inside a tunnel and at its portals, which ist_karten_boden() tells apart.
 * Loading reads the common record, turns old slope values into present ones and then adds a tunnel
 * object if none stands here. Drawing picks between tunnel texture and land by the underground
 * mode.
 */
#include "boden/tunnelboden.h"

#include <cstdlib>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "bauer/tunnelbauer.h"
#include "boden/wege/weg.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "dataobj/translator.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "obj/tunnel.h"

tunnelboden_t::tunnelboden_t(koord3d pos, slope_t::type sl) : boden_t(pos) {
    set_grund_hang(sl);
}

tunnelboden_t::tunnelboden_t(loadsave_t* file, koord pos) : boden_t(koord3d(pos, 0)) {
    set_grund_hang(slope_t::flat);
    rdwr(file);
    // This has to follow rdwr, because the check searches the objects which the record has just
    // put on the ground.
    if (!file->is_error()) add_missing_tunnel();
}

void tunnelboden_t::rdwr(loadsave_t* file) {
    file->start_tag("tunnelboden_t");
    grund_t::rdwr(file);
    if (file->is_version_less(88, 9)) {
        uint32 sl = get_grund_hang();
        // The old field is a corner mask: a stored 27 has low bits 3 and a non-zero rest, which
        // gives 3 | 8 = 11.
        file->rdwr_long(sl);
        // Bits 3 and up are the north-west corner.
        if (file->is_loading()) set_grund_hang(slope_from_corner_mask((sl & 7) | (sl >> 3 ? 8 : 0)));
    }
    if (file->is_version_equal(99, 3)) {
        char name[256] = {};
        file->rdwr_str(name, sizeof(name));
        // If get_desc knows no such name, nothing is added here, and the loading constructor still
        // chooses a tunnel by way type.
        if (file->is_loading() && !suche_obj(obj_t::tunnel)) {
            if (const tunnel_desc_t* desc = tunnel_builder_t::get_desc(name)) {
                const obj_t* first = obj_bei(0);
                add_tunnel(new tunnel_t(get_pos(), first ? first->get_owner() : nullptr, desc));
            }
        }
    }
    file->end_tag("tunnelboden_t");
}

void tunnelboden_t::add_tunnel(tunnel_t* tunnel) {
    // A tunnel refused by obj_add is deleted here, so a caller must not use its pointer after this
    // call.
    if (!obj_add(tunnel)) {
        tunnel->set_flag(obj_t::not_on_map);
        delete tunnel;
    }
}

void tunnelboden_t::add_missing_tunnel() {
    if (suche_obj(obj_t::tunnel)) return;
    const obj_t* first = obj_bei(0);
    const tunnel_desc_t* desc = nullptr;
    if (first) {
        const weg_t* w = get_weg_nr(0);
        // The way's descriptor decides the type; without one, the first object on the ground is
        // asked instead.
        const waytype_t wt = w && w->get_desc() ? w->get_desc()->get_waytype() : first->get_waytype();
        desc = tunnel_builder_t::get_tunnel_desc(wt, 450, 0);
    } else {
        dbg->error("tunnelboden_t::tunnelboden_t()", "Loading without a way at (%s)! Assuming road tunnel!",
                   get_pos().get_str());
        desc = tunnel_builder_t::get_tunnel_desc(road_wt, 450, 0);
    }
    if (!desc) return;
    add_tunnel(new tunnel_t(get_pos(), first ? first->get_owner() : nullptr, desc));
    dbg->message("tunnelboden_t::tunnelboden_t()", "added tunnel to pos (%i,%i,%i)", get_pos().x, get_pos().y,
                 get_pos().z);
}

void tunnelboden_t::calc_image_internal(bool calc_only_snowline_change) {
    const skin_desc_t* texture = skinverwaltung_t::tunnel_texture;
    if (!ist_karten_boden()) {
        // An inner tunnel floor does not depend on the snowline, so its image can stay as it is.
        if (calc_only_snowline_change) return;
        clear_back_image();
        set_image(sidewalk_image(texture, get_disp_slope()));
        return;
    }
    if (underground_mode == ugm_all) {
        clear_back_image();
        set_image(texture ? texture->get_image_id(0) : IMG_EMPTY);
        clear_flag(draw_as_obj);
        return;
    }
    boden_t::calc_image_internal(calc_only_snowline_change);
    // This comes after the land drawing, so that the texture is the image that stays on a portal
    // lying exactly at the viewed level.
    if (underground_mode == ugm_level && get_hoehe() == underground_level) {
        set_image(texture ? texture->get_image_id(0) : IMG_EMPTY);
        clear_flag(draw_as_obj);
        return;
    }
    set_flag(draw_as_obj);
    if (underground_mode != ugm_none) return;
    const ribi_t::ribi rising = ribi_type(get_grund_hang());
    if ((rising == ribi_t::east && std::abs((int)get_back_imageid()) > 11) ||
        (rising == ribi_t::south && get_back_image(0) != IMG_EMPTY)) {
        // With a back wall on an east or south slope, the surface neighbour in the slope's
        // direction must be drawn as an object too.
        if (grund_t* gr =
                welt ? welt->lookup_kartenboden(get_pos().get_2d() + koord(get_grund_hang())) : nullptr)
            gr->set_flag(draw_as_obj);
    }
}

void tunnelboden_t::info(cbuffer_t& buf) const {
    const tunnel_t* tunnel = dynamic_cast<const tunnel_t*>(suche_obj(obj_t::tunnel));
    if (tunnel && tunnel->get_desc()) {
        buf.append(translator::translate(tunnel->get_desc()->get_name()));
        buf.append("\n");
    }
    grund_t::info(buf);
}
