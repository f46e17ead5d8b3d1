#include "jortool_build_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/monorailboden.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/groundobj_desc.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "gui/overtaking_mode.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/groundobj.h"
#include "obj/leitung2.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"

namespace {

uint16 timeline_month() {
    return karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
}

char bridge_tooltip[1024];

// The price of clearing gr for a bridge end: trees and ground objects.
sint64 clearing_cost(const grund_t* gr) {
    sint64 cost = 0;
    for (uint8 i = 0; i < gr->get_top(); i++) {
        const obj_t* obj = gr->obj_bei(i);
        if (!obj) continue;
        if (obj->get_typ() == obj_t::baum) {
            cost -= karte_t::world->get_settings().get_cst_remove_tree();
        } else if (obj->get_typ() == obj_t::groundobj) {
            const groundobj_desc_t* d = static_cast<const groundobj_t*>(obj)->get_desc();
            if (d) cost += d->get_price();
        }
    }
    return cost;
}

// A marker for player at pos showing the bridge piece img.
zeiger_t* piece_marker(player_t* player, const koord3d& pos, const bridge_desc_t* desc,
                       bridge_desc_t::img_t img) {
    zeiger_t* marker = new zeiger_t(pos, player);
    if ((int)img >= 0) {
        marker->set_image(desc->get_background(img, 0));
        marker->set_foreground_image(desc->get_foreground(img, 0));
    }
    return marker;
}

// The height a ramp climbs on slope s: 1 for a single, 2 for a double slope.
sint8 ramp_height(slope_t::type s) {
    return (sint8)(slope_t::max_diff(s) >= 2 ? 2 : 1);
}

} // namespace

const bridge_desc_t* tool_build_bridge_t::get_desc() const {
    return bridge_builder_t::get_desc(get_default_param());
}

image_id tool_build_bridge_t::get_icon(player_t*) const {
    return grund_t::underground_mode == grund_t::ugm_all ? IMG_EMPTY : icon;
}

void tool_build_bridge_t::draw_after(scr_coord pos, bool dirty) const {
    const bridge_desc_t* desc = get_desc();
    if (!desc || desc->get_waytype() != road_wt) {
        tool_t::draw_after(pos, dirty);
        return;
    }
    if (!draw_selected_icon(pos, dirty)) return;
    char letter[2];
    tool_build_way_t::set_mode_str(letter, overtaking_mode);
    draw_icon_text(pos, letter, tool_build_way_t::get_flag_color(street_flag), false, dirty);
}

waytype_t tool_build_bridge_t::get_waytype() const {
    const bridge_desc_t* desc = get_desc();
    return desc ? desc->get_waytype() : invalid_wt;
}

const char* tool_build_bridge_t::get_tooltip(const player_t*) const {
    const bridge_desc_t* desc = get_desc();
    if (!desc) return "";
    std::snprintf(bridge_tooltip, sizeof(bridge_tooltip), "%s",
                  tooltip_with_price_maintenance(karte_t::world, desc->get_name(), -(sint64)desc->get_price(),
                                                 desc->get_maintenance()));
    size_t n = std::strlen(bridge_tooltip);
    if (desc->get_waytype() != powerline_wt) {
        std::snprintf(bridge_tooltip + n, sizeof(bridge_tooltip) - n, ", %dkm/h", (int)desc->get_topspeed());
        n = std::strlen(bridge_tooltip);
    }
    if (desc->get_max_length() > 0) {
        std::snprintf(bridge_tooltip + n, sizeof(bridge_tooltip) - n, ", %dkm", (int)desc->get_max_length());
    }
    return bridge_tooltip;
}

bool tool_build_bridge_t::init(player_t* player) {
    two_click_tool_t::init(player);
    const bridge_desc_t* desc = get_desc();
    if (!desc) {
        dbg->error("tool_build_bridge_t::init()", "no bridge named '%s' in this pak set",
                   get_default_param());
        return false;
    }
    const uint16 month = timeline_month();
    if (month != 0 && !desc->is_available(month) && player && !player->is_public_service()) return false;
    if ((flags & WFL_CTRL) && (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT) &&
        desc->get_waytype() == road_wt) {
        create_win(new overtaking_mode_frame_t(player, this), w_info, (ptrdiff_t)this);
    }
    return true;
}

bool tool_build_bridge_t::exit(player_t* player) {
    destroy_win((ptrdiff_t)this);
    return init(player);
}

void tool_build_bridge_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_tool_t::rdwr_custom_data(packet);
    uint8 r = ribi;
    sint8 mode = (sint8)overtaking_mode;
    uint8 flag = street_flag;
    packet->rdwr_byte(r);
    packet->rdwr_byte(mode);
    packet->rdwr_byte(flag);
    if (packet->is_loading() &&
        (packet->is_overflow() || r > ribi_t::all ||
         !((mode >= halt_mode && mode <= inverted_mode) || mode == invalid_mode) || flag > 3)) {
        dbg->error("tool_build_bridge_t::rdwr_custom_data()", "refused bridge settings %d/%d/%d", (int)r,
                   (int)mode, (int)flag);
        return;
    }
    ribi = (ribi_t::ribi)r;
    overtaking_mode = (overtaking_mode_t)mode;
    street_flag = flag;
}

koord3d tool_build_bridge_t::find_end(player_t* player, const koord3d& start_pos, const koord3d& end_pos,
                                      sint8& height) const {
    const bridge_desc_t* desc = get_desc();
    const koord d = end_pos.get_2d() - start_pos.get_2d();
    const ribi_t::ribi dir = ribi_type(d);
    if (!desc || !ribi_t::is_single(dir)) return koord3d::invalid;
    const char* error = nullptr;
    height = 0;
    return bridge_builder_t::find_end_pos(player, start_pos, koord(dir), desc, error, height, false,
                                          (uint32)(std::abs(d.x) + std::abs(d.y)), (flags & WFL_CTRL) != 0);
}

uint8 tool_build_bridge_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                        const koord3d& start_pos) {
    error = nullptr;
    const bool first = start_pos == koord3d::invalid;
    // A player's second click off the bridge is just refused; a script learns why.
    auto no_end = [&]() -> uint8 {
        if (flags & WFL_SCRIPT) error = "End position is not valid";
        return 0;
    };
    const bridge_desc_t* desc = get_desc();
    karte_t* welt = karte_t::world;
    if (!desc || !welt) return 0;
    const grund_t* gr = welt->lookup(pos);
    if (!gr || !slope_t::is_way(gr->get_grund_hang())) return first ? 0 : no_end();
    const ribi_t::ribi test =
        first ? (ribi_t::ribi)ribi_t::none : ribi_type(pos.get_2d() - start_pos.get_2d());
    const waytype_t wt = desc->get_waytype();
    if (!bridge_builder_t::can_place_ramp(player, gr, wt, test) || welt->lookup(pos + koord3d(0, 0, 1)) ||
        (welt->get_settings().get_way_height_clearance() == 2 && welt->lookup(pos + koord3d(0, 0, 2))))
        return first ? 0 : no_end();
    if (first) {
        if (gr->ist_karten_boden()) {
            ribi_t::ribi rw = ribi_t::none;
            if (wt == powerline_wt) {
                if (gr->hat_wege()) return 0;
                if (const auto* line = static_cast<const leitung_t*>(gr->get_leitung()))
                    rw = line->get_ribi();
            } else {
                if (gr->get_leitung()) return 0;
                for (int i = 0; i < 2; i++) {
                    const weg_t* w = gr->get_weg_nr(i);
                    if (!w) continue;
                    if (wt == road_wt) {
                        if (w->get_waytype() != road_wt && !(w->get_desc() && w->get_desc()->is_tram()))
                            return 0;
                        rw |= w->get_ribi_unmasked();
                    } else {
                        if (i > 0 || w->get_waytype() != wt) return 0;
                        rw |= w->get_ribi_unmasked();
                    }
                }
            }
            rw |= ribi_type(gr->get_grund_hang());
            if (rw == ribi_t::none || ribi_t::is_single(rw)) {
                ribi = rw == ribi_t::none ? (ribi_t::ribi)ribi_t::all : ribi_t::backward(rw);
                return ribi_t::is_single(ribi) ? 3 : 2;
            }
            return 0;
        }
        if (gr->get_weg_hang() != slope_t::flat) return 0;
        if (gr->get_typ() != grund_t::monorailboden && gr->get_typ() != grund_t::tunnelboden) return 0;
        const weg_t* w = gr->get_weg_nr(0);
        if (!w) return 0;
        ribi = (ribi_t::ribi)(~w->get_ribi_unmasked() & ribi_t::all);
        return 2;
    }
    if (!ribi_t::is_single(test) || !(test & ribi)) return no_end();
    sint8 height = 0;
    return find_end(player, start_pos, pos, height) == pos ? 2 : no_end();
}

void tool_build_bridge_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    const bridge_desc_t* desc = get_desc();
    karte_t* welt = karte_t::world;
    sint8 bridge_height = 0;
    if (!desc || find_end(player, start_pos, end_pos, bridge_height) != end_pos) return;
    const koord zv = koord(ribi_type(end_pos.get_2d() - start_pos.get_2d()));
    const ribi_t::ribi ribi_mark = ribi_type(zv);
    const bool power = desc->get_waytype() == powerline_wt;
    const grund_t* start_gr = welt->lookup(start_pos);
    const grund_t* end_gr = welt->lookup(end_pos);
    if (!start_gr || !end_gr) return;

    const slope_t::type slope = start_gr->get_weg_hang();
    const sint8 max_height = slope != slope_t::flat ? ramp_height(slope) : bridge_height;
    zeiger_t* first = piece_marker(player, start_pos, desc,
                                   desc->get_end(slope, slope, (slope_t::type)(slope_type(zv) * max_height)));
    if (slope != slope_t::flat) first->set_yoff((sint8)(-max_height * env_t::pak_tile_height_step));
    add_marker(first);
    sint64 cost = power ? 0 : clearing_cost(start_gr);

    const sint8 level = (sint8)(start_pos.z + max_height);
    for (koord3d p = start_pos + koord3d(zv.x, zv.y, 0); p.get_2d() != end_pos.get_2d();
         p += koord3d(zv.x, zv.y, 0)) {
        const koord3d deck(p.x, p.y, level);
        grund_t* gr = welt->lookup(deck);
        if (!gr) {
            gr = new monorailboden_t(deck, slope_t::flat);
            if (!add_preview_ground(gr)) continue;
        }
        const grund_t* base = welt->lookup_kartenboden(deck.get_2d());
        sint8 height = (sint8)(level - base->get_hoehe());
        if (base->get_grund_hang() != slope_t::flat)
            height = (sint8)(height - ramp_height(base->get_grund_hang()));
        add_marker(piece_marker(player, deck, desc,
                                desc->get_straight(ribi_mark, (uint8)std::max<sint8>(height, 0))));
    }
    const koord d = end_pos.get_2d() - start_pos.get_2d();
    const sint64 length = std::abs(d.x) + std::abs(d.y);
    cost += (sint64)desc->get_price() * length;

    const slope_t::type end_slope = end_gr->get_weg_hang();
    const sint8 end_max_height =
        end_slope != slope_t::flat ? ramp_height(end_slope) : (sint8)(level - end_pos.z);
    if (end_gr->ist_karten_boden() && end_pos.z + end_max_height == level) {
        const bridge_desc_t::img_t img =
            end_slope == slope_t::flat
                ? desc->get_end(end_slope, end_slope,
                                (slope_t::type)(slope_type(koord(-zv.x, -zv.y)) * end_max_height))
                : desc->get_end(end_slope, end_slope, slope_t::flat);
        add_marker(piece_marker(player, end_pos, desc, img));
        cost += desc->get_price();
    } else {
        const bool has = power ? end_gr->get_leitung() != nullptr : end_gr->hat_weg(desc->get_waytype());
        if (!has) {
            if (const way_desc_t* w = way_builder_t::weg_search(desc->get_waytype(), desc->get_topspeed(),
                                                                timeline_month(), type_flat)) {
                cost += w->get_price();
            }
        }
    }
    if (!power) cost += clearing_cost(end_gr);
    show_preview_tooltip(tooltip_with_price_length("Building costs estimates", cost, length));
}

const char* tool_build_bridge_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    const bridge_desc_t* desc = get_desc();
    if (!desc) return "";
    if (end_pos == koord3d::invalid) {
        return bridge_builder_t::build(player, start_pos, desc, overtaking_mode, street_flag);
    }
    sint8 bridge_height = 0;
    if (find_end(player, start_pos, end_pos, bridge_height) != end_pos) return "End position is not valid";
    const koord zv = koord(ribi_type(end_pos.get_2d() - start_pos.get_2d()));
    const way_desc_t* way =
        way_builder_t::weg_search(desc->get_waytype(), desc->get_topspeed(), timeline_month(), type_flat);
    bridge_builder_t::build_bridge(player, start_pos, end_pos, zv, bridge_height, desc, way, overtaking_mode,
                                   street_flag);
    return nullptr;
}
