/*
 * Puts way objects such as overhead lines on existing ways between two clicks, or removes them
 * when build is false. refresh sets desc and wt, is_valid_pos tests the clicked ground, and
 * calc_route searches a path over the ways already there. mark_tiles and do_work then walk that
 * path in steps of the spacing, so the preview marks the tiles the work will visit. Building tools
 * share default_electric, the object chosen last, as a fallback for a parameter that names none.
 */
#include "jortool_build_wayobj.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "gui/jorwin.h"
#include "gui/simple_number_input.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jortool_wayremover.h"
#include "jorworld.h"
#include "network/memory_rw.h"
#include "obj/gebaeude.h"
#include "obj/wayobj.h"
#include "obj/zeiger.h"

const way_obj_desc_t* tool_build_wayobj_t::default_electric = nullptr;

namespace {

uint16 timeline_month() {
    return karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
}

// Shared by all tools of this kind, so a returned tooltip lasts only until the next one is made.
char wayobj_tooltip[1024];

// The image of desc for the directions on a flat way (a diagonal one for bends when it has them).
image_id flat_image(const way_obj_desc_t* desc, ribi_t::ribi dirs) {
    // An object with neither a front nor a back image in slope slot 0 is taken to have no diagonal
    // images either.
    const bool diagonals =
        desc->get_front_slope_image_id(0) != IMG_EMPTY || desc->get_back_slope_image_id(0) != IMG_EMPTY;
    if (ribi_t::is_bend(dirs) && diagonals && (dirs == 3 || dirs == 6 || dirs == 9 || dirs == 12)) {
        // The four bends 3, 6, 9 and 12 map to images 0 to 3; 9 gives 9 / 3 - 1 = 2. An empty
        // image falls through to the ordinary one.
        const image_id img = desc->get_front_diagonal_image_id((uint16)(dirs / 3 - 1));
        if (img != IMG_EMPTY) return img;
    }
    return desc->get_front_image_id(dirs);
}

} // namespace

tool_build_wayobj_t::tool_build_wayobj_t(bool build)
    : two_click_tool_t(uint16(int(TOOL_BUILD_WAYOBJ) | GENERAL_TOOL)), build(build) {}

const way_obj_desc_t* tool_build_wayobj_t::get_desc() const {
    // The name comes first, then the object chosen last, then an overhead line for railways in the
    // current month. An unknown name therefore does not by itself leave the tool without an
    // object.
    if (const way_obj_desc_t* named = wayobj_t::find_desc(tool_t::get_default_param())) return named;
    if (default_electric) return default_electric;
    return wayobj_t::get_overhead_line(track_wt, timeline_month());
}

bool tool_build_wayobj_t::is_selected() const {
    const karte_t* welt = karte_t::world;
    if (!welt) return false;
    const auto* other =
        dynamic_cast<const tool_build_wayobj_t*>(welt->get_tool(welt->get_active_player_nr()));
    // build must match as well, so a building tool and a removing tool do not appear selected
    // together.
    return other && other->build == build && other->get_desc() == get_desc();
}

void tool_build_wayobj_t::draw_after(scr_coord pos, bool dirty) const {
    if (!draw_selected_icon(pos, dirty)) return;
    char number[8];
    std::snprintf(number, sizeof(number), "%i", (int)spacing);
    draw_icon_text(pos, number, 171, false, dirty);
}

waytype_t tool_build_wayobj_t::get_waytype() const {
    if (!build) {
        // A removing tool's parameter gives a waytype, not the name of an object, so no descriptor
        // is consulted.
        const char* p = tool_t::get_default_param();
        return tool_t::waytype_param(p);
    }
    const way_obj_desc_t* d = get_desc();
    return d ? d->get_waytype() : invalid_wt;
}

const char* tool_build_wayobj_t::get_default_param(player_t* player) const {
    // A building tool gives the object's name because get_desc may depend on this machine's
    // default_electric. A removing tool keeps its parameter, which already says everything.
    if (!player || !build) return tool_t::get_default_param();
    const way_obj_desc_t* d = desc ? desc : get_desc();
    return d ? d->get_name() : tool_t::get_default_param();
}

const char* tool_build_wayobj_t::get_tooltip(const player_t*) const {
    if (!build) {
        std::snprintf(wayobj_tooltip, sizeof(wayobj_tooltip), translator::translate("Remove wayobj %s"),
                      translator::translate(weg_t::waytype_to_string(get_waytype())));
        return wayobj_tooltip;
    }
    const way_obj_desc_t* d = get_desc();
    if (!d) return nullptr;
    const char* tip = tooltip_with_price_maintenance(karte_t::world, d->get_name(), -(sint64)d->get_price(),
                                                     d->get_maintenance());
    // Copied into the local buffer so that the speed can be appended. Only overhead lines get one;
    // other way objects show just name, price and maintenance.
    std::snprintf(wayobj_tooltip, sizeof(wayobj_tooltip), "%s", tip);
    if (d->get_own_wtyp() == overheadlines_wt) {
        const size_t n = std::strlen(wayobj_tooltip);
        std::snprintf(wayobj_tooltip + n, sizeof(wayobj_tooltip) - n, ", %dkm/h", (int)d->get_topspeed());
    }
    return wayobj_tooltip;
}

bool tool_build_wayobj_t::init(player_t* player) {
    two_click_tool_t::init(player);
    // The spacing dialog opens before the parameter is checked, for building and removing alike,
    // and is identified by the tool's address.
    if ((flags & WFL_CTRL) && (flags & WFL_LOCAL) && !(flags & WFL_SCRIPT)) {
        create_win(new wayobj_spacing_frame_t(player, this), w_info, (ptrdiff_t)this);
    }
    if (!build) {
        desc = nullptr;
        wt = get_waytype();
        // Without a real waytype there would be nothing to remove, so 0 and invalid_wt make the
        // selection fail.
        return wt != 0 && wt != invalid_wt;
    }
    desc = get_desc();
    if (!desc) return false;
    const skin_desc_t* skin = desc->get_cursor();
    cursor = skin && skin->get_count() > 0 ? skin->get_image_id(0) : IMG_EMPTY;
    // From now on, building tools whose parameter names no object use this one.
    default_electric = desc;
    wt = desc->get_waytype();
    return true;
}

bool tool_build_wayobj_t::exit(player_t* player) {
    // The dialog points to this tool, so it is closed before init sets the tool up again.
    destroy_win((ptrdiff_t)this);
    return init(player);
}

tool_build_wayobj_t* tool_build_wayobj_t::get_build_wayobj_tool_from_toolbar(const way_obj_desc_t* d) {
    // The descriptor is looked up again by name and its builder taken from there. The result is
    // null without a descriptor or builder, or when the builder is another kind of tool.
    const way_obj_desc_t* named = d ? wayobj_t::find_desc(d->get_name()) : nullptr;
    return named && named->get_builder() ? dynamic_cast<tool_build_wayobj_t*>(named->get_builder()) : nullptr;
}

uint8 tool_build_wayobj_t::current_spacing() const {
    if (look_toolbar) {
        if (const tool_build_wayobj_t* t = get_build_wayobj_tool_from_toolbar(desc ? desc : get_desc())) {
            // The toolbar tool's spacing is limited as well, so the step used in the loops stays
            // in the permitted range on either path.
            return clamp_spacing(t->spacing);
        }
    }
    return clamp_spacing(spacing);
}

void tool_build_wayobj_t::rdwr_custom_data(memory_rw_t* packet) {
    two_click_tool_t::rdwr_custom_data(packet);
    // Saving writes the spacing in force, which may be the toolbar's, and the assignment at the
    // end keeps it in this tool too.
    uint8 v = packet->is_saving() ? current_spacing() : spacing;
    packet->rdwr_byte(v);
    // Unlike the way tool, which refuses bad settings, this one brings an out-of-range spacing to
    // the nearest limit and goes on.
    if (packet->is_loading() && (packet->is_overflow() || v < MIN_SPACING || v > MAX_SPACING)) {
        dbg->warning("tool_build_wayobj_t::rdwr_custom_data()", "spacing %d clamped", (int)v);
    }
    spacing = clamp_spacing(v);
}

// Called by is_valid_pos and do_work. mark_tiles does not call it and relies on the desc and wt
// already set.
void tool_build_wayobj_t::refresh() {
    // Computer players and network commands work without selecting the tool first.
    if (build) {
        desc = get_desc();
        wt = desc ? desc->get_waytype() : invalid_wt;
    } else {
        desc = nullptr;
        wt = get_waytype();
    }
}

uint8 tool_build_wayobj_t::is_valid_pos(player_t* player, const koord3d& pos, const char*& error,
                                        const koord3d&) {
    error = nullptr;
    refresh();
    // Way objects need a way to stand on, and the player must be allowed to change it. A refusal
    // is only logged; error stays null.
    if (!tool_intern_koord_to_weg_grund(player, karte_t::world, pos, wt)) {
        dbg->message("tool_build_wayobj_t::is_valid_pos()", "no ground on %s", pos.get_str());
        return 0;
    }
    return 2;
}

bool tool_build_wayobj_t::calc_route(route_t& route, player_t* player, const koord3d& start_pos,
                                     const koord3d& end_pos) {
    const karte_t* welt = karte_t::world;
    waytype_t vehicle_wt = wt;
    // With any_wt the first way on the start tile decides what kind of vehicle searches the route.
    if (vehicle_wt == any_wt) {
        const grund_t* gr = welt->lookup(start_pos);
        const weg_t* w = gr ? gr->get_weg_nr(0) : nullptr;
        vehicle_wt = w ? w->get_waytype() : invalid_wt;
    }
    // A depot on a track tells whether trains or trams use it. The depot at the start is asked
    // first, the one at the end only when the start has none.
    if (vehicle_wt == track_wt) {
        const grund_t* a = welt->lookup(start_pos);
        const grund_t* b = welt->lookup(end_pos);
        if (const depot_t* depot = a ? a->get_depot() : nullptr) {
            vehicle_wt = depot->get_waytype();
        } else if (const depot_t* other = b ? b->get_depot() : nullptr) {
            vehicle_wt = other->get_waytype();
        }
    }
    // A single click needs no search: the route is just that tile, and the loops that follow
    // handle it like any other.
    if (start_pos == end_pos) {
        route.clear();
        route.append(start_pos);
        return true;
    }
    // A tram depot's track is searched with a tram, which may enter that depot.
    return tool_route_for_waytype(route, player, vehicle_wt == tram_wt ? track_wt : vehicle_wt, start_pos,
                                  end_pos, this, vehicle_wt);
}

void tool_build_wayobj_t::mark_tiles(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    route_t route;
    if (!calc_route(route, player, start_pos, end_pos)) return;
    const uint8 step = current_spacing();
    const karte_t* welt = karte_t::world;
    sint64 cost = 0;
    const koord3d_vector_t& tiles = route.get_route();
    // With spacing 3, a route of 8 tiles gets markers at 0, 3 and 6; the last tile, 7, stays bare.
    // do_work uses the same stride.
    for (uint32 i = 0; i < tiles.get_count(); i += step) {
        grund_t* gr = welt->lookup(tiles[i]);
        if (!gr) continue;
        const auto* existing = static_cast<const wayobj_t*>(gr->get_wayobj(wt));
        zeiger_t* marker;
        if (build) {
            if (!desc) return;
            ribi_t::ribi dirs = tiles.get_ribi(i);
            sint64 price = desc->get_price();
            if (existing) {
                dirs |= existing->get_dir();
                const way_obj_desc_t* old = existing->get_desc();
                // Nothing is charged where the same object already stands, or where one at least
                // as fast is kept. Holding Ctrl charges for replacing the faster one, in line with
                // the flag do_work passes on.
                if (old == desc ||
                    (old && old->get_topspeed() >= desc->get_topspeed() && !(flags & WFL_CTRL)))
                    price = 0;
            }
            marker = new zeiger_t(tiles[i], player);
            const slope_t::type slope = gr->get_weg_hang();
            if (slope != slope_t::flat) {
                const int k = way_desc_t::slope_list_index(slope);
                // A slope that is not in the image list gives a negative index, and the marker
                // then gets empty images instead of reading a wrong slot.
                marker->set_foreground_image(k >= 0 ? desc->get_front_slope_image_id((uint16)k) : IMG_EMPTY);
                marker->set_image(k >= 0 ? desc->get_back_slope_image_id((uint16)k) : IMG_EMPTY);
            } else {
                marker->set_foreground_image(flat_image(desc, dirs & ribi_t::all));
            }
            cost += price;
        } else {
            if (!existing) continue;
            marker = new zeiger_t(tiles[i], player);
            marker->set_image(cursor);
            // Removal is estimated at the full price of each object found; tiles without one are
            // neither marked nor counted.
            cost += existing->get_desc() ? existing->get_desc()->get_price() : 0;
        }
        add_marker(marker);
    }
    // The length shown is that of the whole route, not the number of tiles that get an object.
    show_preview_tooltip(tooltip_with_price_length("Building costs estimates", cost, tiles.get_count()));
}

const char* tool_build_wayobj_t::do_work(player_t* player, const koord3d& start_pos, const koord3d& end_pos) {
    // A single click arrives without an end, so the start is used for both and calc_route returns
    // a route of one tile.
    const koord3d end = end_pos == koord3d::invalid ? start_pos : end_pos;
    refresh();
    route_t route;
    const bool found = calc_route(route, player, start_pos, end);
    dbg->message("tool_build_wayobj_t::do_work()", "route search returned %d", (int)found);
    if (!found || route.get_count() == 0) return "Ways not connected";
    // The toolbar's spacing is stored in this tool, so it remains in use after the work is done.
    if (look_toolbar) spacing = current_spacing();
    const uint8 step = clamp_spacing(spacing);
    karte_t* welt = karte_t::world;
    const koord3d_vector_t& tiles = route.get_route();
    for (uint32 i = 0; i < tiles.get_count(); i += step) {
        if (build) {
            if (!desc) return "";
            wayobj_t::extend_wayobj(tiles[i], player, tiles.get_ribi(i), desc, !(flags & WFL_CTRL));
            continue;
        }
        grund_t* gr = welt->lookup(tiles[i]);
        if (!gr) continue;
        // After a deletion j stays where it is, because the next object may have moved into the
        // freed place. It advances only past objects that are to remain.
        uint8 j = 0;
        while (j < gr->get_top()) {
            obj_t* obj = gr->obj_bei(j);
            if (!obj || obj->get_typ() != obj_t::wayobj || obj->get_waytype() != wt) {
                j++;
                continue;
            }
            // An object the player may not remove ends the work on this tile only; the rest of the
            // route is still processed. Staying in the loop would meet the same object again
            // without end.
            if (obj->is_deletable(player)) break;
            // cleanup runs while the object is still on its ground, before delete_obj removes it.
            obj->cleanup(player);
            gr->delete_obj(obj);
        }
    }
    // A depot at either end updates its window, since its track may just have gained or lost an
    // overhead line. The route is not empty here, so both ends exist; for a single tile they are
    // the same.
    for (const koord3d& k : {tiles[0], tiles.back()}) {
        const grund_t* gr = welt->lookup(k);
        if (depot_t* depot = gr ? gr->get_depot() : nullptr) depot->update_win();
    }
    return nullptr;
}
