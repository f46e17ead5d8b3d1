#include "jortool_two_click.h"

#include "boden/grund.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/zeiger.h"

two_click_tool_t::~two_click_tool_t() {
    cleanup(true);
}

bool two_click_tool_t::init(player_t*) {
    first_click_var = true;
    start = koord3d::invalid;
    if ((flags & WFL_LOCAL) && karte_t::world) karte_t::world->set_show_distance(koord3d::invalid);
    cleanup(true);
    return true;
}

void two_click_tool_t::rdwr_custom_data(memory_rw_t* packet) {
    packet->rdwr_bool(first_click_var);
    packet->rdwr_short(start.x);
    packet->rdwr_short(start.y);
    packet->rdwr_byte(start.z);
}

void two_click_tool_t::start_at(koord3d& pos) {
    first_click_var = false;
    start = pos;
    if (!(flags & WFL_LOCAL)) return;
    karte_t* welt = karte_t::world;
    if (welt) welt->set_show_distance(pos);
    delete start_marker;
    start_marker = new zeiger_t(pos, nullptr);
    const skin_desc_t* skin = skinverwaltung_t::bauigelsymbol;
    start_marker->set_image(skin ? skin->get_image_id(0) : IMG_EMPTY);
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (gr) {
        gr->obj_add(start_marker);
    } else {
        start_marker->set_flag(obj_t::not_on_map);
    }
}

void two_click_tool_t::add_marker(zeiger_t* marker) {
    grund_t* gr = karte_t::world ? karte_t::world->lookup(marker->get_pos()) : nullptr;
    if (!gr || !gr->obj_add(marker)) marker->set_flag(obj_t::not_on_map);
    marked.append(marker);
}

void two_click_tool_t::cleanup(bool delete_start_marker) {
    if (delete_start_marker && start_marker) {
        delete start_marker;
        start_marker = nullptr;
    }
    karte_t* welt = karte_t::world;
    while (!marked.empty()) {
        zeiger_t* marker = marked.remove_first();
        const koord3d pos = marker->get_pos();
        delete marker;
        grund_t* gr = welt ? welt->lookup(pos) : nullptr;
        // Tunnel and elevated grounds without a way were made for the preview only.
        if (gr && !gr->ist_karten_boden() && (gr->ist_tunnel() || gr->get_typ() == grund_t::monorailboden) &&
            !gr->hat_wege() && !gr->get_leitung()) {
            welt->access(pos.get_2d())->boden_entfernen(gr);
            delete gr;
        }
    }
    win_set_static_tooltip(nullptr);
}

const char* two_click_tool_t::work(player_t* player, koord3d pos) {
    if (!first_click_var && start_marker) start = start_marker->get_pos();
    cleanup(true);
    const bool first = first_click_var;
    const char* error = "";
    const uint8 valid = is_valid_pos(player, pos, error, first ? koord3d::invalid : start);
    const char* result;
    if (first && valid != 0) {
        if (!one_click && (!(valid & 1) || ((valid & 2) && (flags & WFL_CTRL)))) {
            start_at(pos);
            return error;
        }
        return do_work(player, pos, koord3d::invalid);
    }
    if (valid == 0) {
        result = error ? error : "";
    } else if (valid & 2) {
        result = do_work(player, start, pos);
    } else {
        result = error;
    }
    flags &= (uint8) ~(WFL_SHIFT | WFL_CTRL);
    init(player);
    return result;
}

const char* two_click_tool_t::move(player_t* player, uint16 buttonstate, koord3d pos) {
    if (buttonstate == 0) return "";
    if (start != koord3d::invalid && pos == start) {
        reinit_from_move(player);
    }
    const char* error = nullptr;
    if (start == koord3d::invalid) {
        cleanup(true);
        const uint8 valid = is_valid_pos(player, pos, error, koord3d::invalid);
        if (error) return error;
        if (valid == 0) return nullptr;
        if (valid & 2) start_at(pos);
    } else {
        cleanup(false);
        if (start_marker) start = start_marker->get_pos();
        const uint8 valid = is_valid_pos(player, pos, error, start);
        if (error) return error;
        if (valid == 0) return nullptr;
        if (valid & 2) mark_tiles(player, start, pos);
    }
    return "";
}
