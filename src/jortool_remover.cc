/*
 * Removes what stands on a clicked tile or on the tiles of a Ctrl area, one thing per pass.
 * do_work chooses the positions, process runs a pass and refreshes the neighbours, and
 * tool_remover_intern tries the kinds of object in a fixed order, ending with the way and an
 * emptied ground. With Shift, repeat runs passes until a tile yields nothing more. A pass may
 * replace or delete the ground, so positions are handed around and grounds are looked up again.
 */
#include "jortool_remover.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "bauer/brueckenbauer.h"
#include "bauer/fabrikbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/roadsign_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "obj/roadsign.h"
#include "obj/tunnel.h"
#include "obj/zeiger.h"
#include "jortool_land_marker.h"
#include "player/jorplay.h"
#include "jortool_tooltip.h"

bool tool_remover_t::init(player_t* player) {
    two_click_tool_t::init(player);
    one_click = true;
    return true;
}

// Leaves by way of init, so the tool ends up in the same one-click state in which it starts.
bool tool_remover_t::exit(player_t* player) {
    one_click = true;
    return init(player);
}

sint16 tool_remover_t::requested_kind(const char* param) {
    if (!param || !*param) return -1;
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(param, &end, 10);
    if (end == param || *end || errno == ERANGE) {
        dbg->warning("tool_remover_t", "kind parameter '%s' is no number, removing anything", param);
        return -1;
    }
    // -1 stands for anything. Zero and numbers outside -1 to 200 become -1 without a log entry:
    // "7" gives 7, while "0" and "201" give -1.
    return n >= -1 && n <= 200 && n != 0 ? (sint16)n : -1;
}

bool tool_remover_t::can_rotate(const building_desc_t* desc) {
    return desc && desc->get_all_layouts() > 0 && factory_builder_t::tiles_turn(desc);
}

// Calls f with the position of each ground in the rectangle, whose corners may come in any order.
// Without all_heights a square gives at most one ground: its surface if the start lies on the
// surface, else the ground at the start's height. With all_heights it gives those from the lower
// to the higher corner, bottom up, and Ctrl extends this to the world's maximum height.
template <class F>
void tool_remover_t::for_area_grounds(const koord3d& start, const koord3d& end, bool all_heights,
                                      F&& f) const {
    karte_t* welt = karte_t::world;
    const sint16 x0 = std::min(start.x, end.x), x1 = std::max(start.x, end.x);
    const sint16 y0 = std::min(start.y, end.y), y1 = std::max(start.y, end.y);
    sint16 z0 = std::min(start.z, end.z), z1 = std::max(start.z, end.z);
    if (flags & WFL_CTRL) z1 = welt->get_world_maximum_height();
    const grund_t* at_start = welt->lookup(start);
    const bool on_surface = at_start && at_start->ist_karten_boden();
    for (sint16 y = y0; y <= y1; y++) {
        for (sint16 x = x0; x <= x1; x++) {
            const planquadrat_t* plan = welt->access(koord(x, y));
            if (!plan) continue;
            if (!all_heights) {
                grund_t* gr = on_surface ? plan->get_kartenboden() : plan->get_boden_in_hoehe(start.z);
                if (gr) f(gr->get_pos());
                continue;
            }
            for (sint16 z = z0; z <= z1; z++) {
                // Looked up afresh at every height, because f may have removed or replaced grounds
                // of this square. For the same reason f gets a position and no pointer.
                if (plan->get_boden_in_hoehe(z)) f(koord3d(x, y, (sint8)z));
            }
        }
    }
}

namespace {

// process repeated at pos until it fails or changes nothing, at most once per object and way
// found at the start: a pass that finds only objects it leaves in place must not loop.
template <class P>
const char* repeat(const koord3d& pos, P&& process) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt->lookup(pos);
    // A tile with get_top() of 3 gets at most four passes.
    for (int budget = gr ? gr->get_top() + 1 : 1; budget > 0; budget--) {
        gr = welt->lookup(pos);
        const uint8 top = gr ? gr->get_top() : 0;
        // process answers null for a removal, so the empty text of a tile with nothing left ends
        // the loop as well.
        if (const char* msg = process(pos)) return msg;
        const grund_t* after = welt->lookup(pos);
        // The ground pointer is compared along with the count, since a pass can swap the ground
        // and leave the same number of objects.
        if (after == gr && (!after || after->get_top() == top)) break;
    }
    return "";
}

// The ground's way object, if any.
obj_t* find_wayobj(const grund_t* gr) {
    return gr->suche_obj(obj_t::wayobj);
}

} // namespace

const char* tool_remover_t::do_work(player_t* player, const koord3d& start, const koord3d& end) {
    const bool shift = flags & WFL_SHIFT;
    if (end == koord3d::invalid) {
        // The first Ctrl click only stores the corner; one_click goes off so that the second click
        // delivers the area.
        if (is_first_click() && (flags & WFL_CTRL)) {
            init(player);
            one_click = false;
            start_at(start);
            return nullptr;
        }
        if (!shift) return process(player, start);
        return repeat(start, [&](const koord3d& p) { return process(player, p); });
    }
    dbg->message("tool_remover()", "at %d,%d", start.x, start.y);
    if (shift) {
        const char* result = nullptr;
        for_area_grounds(start, end, true, [&](const koord3d& p) {
            const char* msg = repeat(p, [&](const koord3d& q) { return process(player, q); });
            // Keeps the first message that has text. An empty one is held until then: "", "A", "B"
            // gives "A".
            if (!result || (!*result && msg && *msg)) result = msg;
        });
        return result;
    }
    // One pass per tile, with refusals dropped, so a tile that cannot be cleared does not stop the
    // rest of the area.
    for_area_grounds(start, end, false, [&](const koord3d& p) { process(player, p); });
    return nullptr;
}

void tool_remover_t::mark_tiles(player_t*, const koord3d& start, const koord3d& end) {
    cleanup(false);
    karte_t* welt = karte_t::world;
    // Uses the same walk and the same Shift rule as do_work, so the preview covers the grounds the
    // second click will work on.
    for_area_grounds(start, end, (flags & WFL_SHIFT) != 0, [&](const koord3d& p) {
        if (grund_t* gr = welt->lookup(p)) land_marker::mark(gr, marked);
    });
}

const char* tool_remover_t::process(player_t* player, koord3d pos) {
    const char* msg = nullptr;
    if (!tool_remover_intern(player, pos, requested_kind(get_default_param()), msg)) return msg ? msg : "";
    karte_t* welt = karte_t::world;
    // The surface grounds on the four sides may look different once their neighbour has lost
    // something, so their images are worked out again.
    for (const koord& d : koord::nsew) {
        if (grund_t* gr = welt->lookup_kartenboden(pos.get_2d() + d)) gr->calc_image();
    }
    return nullptr;
}

// Removes the first thing that matches and returns, so the order of the blocks is the order of
// removal. True comes with a null msg; false comes with a refusal, or with an empty text when
// there is nothing to tell the player. A block that finds nothing falls through to the next.
bool tool_remover_t::tool_remover_intern(player_t* player, koord3d pos, sint16 kind, const char*& msg) {
    karte_t* welt = karte_t::world;
    msg = "";
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr || gr->get_top() == 0) return false;
    dbg->message("tool_remover_intern()", "at (%s)", pos.get_str());
    const bool all = kind == -1;
    const bool ctrl = (flags & WFL_CTRL) != 0;
    planquadrat_t* plan = welt->access(pos.get_2d());

    if (all || kind == obj_t::label) {
        if (obj_t* label = gr->suche_obj(obj_t::label)) {
            const char* refusal = label->is_deletable(player);
            if (!refusal) {
                delete label;
                msg = nullptr;
                return true;
            }
            // A label that refuses matters only if it was asked for or stands alone. With a tree
            // beside it, get_top() is 2 and the search goes on to the tree.
            if (gr->get_top() == 1 || kind == obj_t::label) {
                msg = refusal;
                return false;
            }
        }
    }
    if (all || kind == obj_t::road_vehicle) {
        if (obj_t* car = gr->suche_obj(obj_t::road_user)) {
            delete car;
            msg = nullptr;
            return true;
        }
    }
    if (all || kind == obj_t::pedestrian) {
        if (obj_t* walker = gr->suche_obj(obj_t::pedestrian)) {
            delete walker;
            msg = nullptr;
            return true;
        }
    }
    if (all || kind == obj_t::leitung || kind == obj_t::pumpe || kind == obj_t::senke) {
        obj_t* line = gr->get_leitung();
        // A line the player may not delete is passed over without a message, so that other things
        // on the tile can still be removed.
        if (line && line->is_deletable(player) == nullptr) {
            if (gr->ist_bruecke()) {
                auto* bridge = static_cast<bruecke_t*>(gr->suche_obj(obj_t::bruecke));
                // A bridge or tunnel mouth made for the power line is handed to its builder. On a
                // bridge of another way type, just the line goes, further down.
                if (bridge && bridge->get_desc()->get_waytype() == powerline_wt) {
                    msg = bridge_builder_t::remove(player, pos, powerline_wt);
                    return msg == nullptr;
                }
                if (!bridge) {
                    // A deck left without its bridge becomes plain land under the line.
                    boden_t* bd = new boden_t(pos, gr->get_grund_hang());
                    // The swap ends the use of the old ground, so gr must point to the new one
                    // before the checks below use it.
                    plan->boden_ersetzen(gr, bd);
                    gr = bd;
                }
            }
            if (gr->ist_tunnel() && gr->ist_karten_boden()) {
                const tunnel_t* tunnel = static_cast<const tunnel_t*>(gr->suche_obj(obj_t::tunnel));
                if (tunnel && tunnel->get_desc() && tunnel->get_desc()->get_waytype() == powerline_wt) {
                    msg = tunnel_builder_t::remove(player, pos, powerline_wt, ctrl);
                    return msg == nullptr;
                }
            } else if (gr->ist_tunnel()) {
                // Inside a tunnel the line takes the ground with it. The tunnel object is deleted
                // if it is the last one left, and the ground is taken out of its square before it
                // is freed.
                line->cleanup(player);
                delete line;
                if (obj_t* tunnel = gr->suche_obj(obj_t::tunnel); tunnel && gr->get_top() == 1) {
                    tunnel->cleanup(player);
                    delete tunnel;
                }
                if (grund_t* surface = plan->get_kartenboden()) surface->clear_flag(grund_t::marked);
                plan->boden_entfernen(gr);
                delete gr;
                msg = nullptr;
                return true;
            }
            // Asks the ground again, since it may have been swapped above.
            if (gr->get_leitung() == line) {
                line->cleanup(player);
                delete line;
                msg = nullptr;
                return true;
            }
        }
    }
    if (all || kind == obj_t::signal || kind == obj_t::roadsign) {
        roadsign_t* sign = static_cast<roadsign_t*>(gr->suche_obj(obj_t::signal));
        if (!sign) sign = static_cast<roadsign_t*>(gr->suche_obj(obj_t::roadsign));
        if (sign) {
            if ((msg = sign->is_deletable(player)) != nullptr) return false;
            dbg->message("tool_remover()", "removing roadsign at (%s)", pos.get_str());
            // Read before the sign is deleted, because it is needed afterwards to find the way.
            const waytype_t wt = sign->get_desc() ? sign->get_desc()->get_waytype() : sign->get_waytype();
            sign->cleanup(player);
            delete sign;
            weg_t* way = gr->get_weg(wt);
            // A tram sign may stand on plain railway track. count_sign has to follow the deletion,
            // or the way would still count the sign.
            if (!way && wt == tram_wt) way = gr->get_weg(track_wt);
            if (way) way->count_sign();
            msg = nullptr;
            return true;
        }
    }
    if (all) {
        if (gr->is_halt()) {
            const halthandle_t halt = gr->get_halt();
            // A stop on a factory's tile or of another owner is left alone, and the search
            // continues with the other objects.
            if (halt.is_bound() && !fabrik_t::get_fab(pos.get_2d()) &&
                player_t::check_owner(player, halt->get_owner())) {
                dbg->message("tool_remover()", "bound=%i", halt.is_bound());
                if (haltestelle_t::remove(player, pos)) {
                    msg = nullptr;
                    return true;
                }
                // msg is still empty here, so a stop that could not be removed ends the pass
                // without a text.
                return false;
            }
        }
    }
    if (all || kind == obj_t::wayobj) {
        if (obj_t* wo = find_wayobj(gr)) {
            if ((msg = wo->is_deletable(player)) != nullptr) return false;
            wo->cleanup(player);
            delete wo;
            // Comes after the deletion, so that the depot's window is updated without the way
            // object.
            if (depot_t* depot = gr->get_depot()) depot->update_win();
            msg = nullptr;
            return true;
        }
    }
    dbg->message("tool_remover()", "check tunnel/bridge");
    // Here the bridge builder gets the bridge's own way type; a bridge without a descriptor falls
    // through to the later blocks.
    if ((all || kind == obj_t::bruecke) && gr->ist_bruecke()) {
        if (auto* bridge = static_cast<bruecke_t*>(gr->suche_obj(obj_t::bruecke));
            bridge && bridge->get_desc()) {
            dbg->message("tool_remover()", "removing bridge from %d,%d,%d", pos.x, pos.y, pos.z);
            msg = bridge_builder_t::remove(player, pos, bridge->get_desc()->get_waytype());
            return msg == nullptr;
        }
    }
    // Only tunnel grounds that are also the surface are handled here; those inside the hill are
    // left to the way removal at the end.
    if ((all || kind == obj_t::tunnel) && gr->ist_tunnel() && gr->ist_karten_boden()) {
        dbg->message("tool_remover()", "removing tunnel  from %d,%d,%d", pos.x, pos.y, pos.z);
        waytype_t wt = invalid_wt;
        // The type comes from the line, then from the first way, and from the tunnel's descriptor
        // only if both are absent. A line can still be here because it refused or because just the
        // tunnel was asked for.
        if (gr->get_leitung()) {
            wt = powerline_wt;
        } else if (const weg_t* w = gr->get_weg_nr(0)) {
            wt = w->get_waytype();
        } else if (const tunnel_t* tunnel = static_cast<const tunnel_t*>(gr->suche_obj(obj_t::tunnel));
                   tunnel && tunnel->get_desc()) {
            wt = tunnel->get_desc()->get_waytype();
        }
        msg = tunnel_builder_t::remove(player, pos, wt, ctrl);
        return msg == nullptr;
    }
    if (all || kind == obj_t::field) {
        if (obj_t* field = gr->suche_obj(obj_t::field)) {
            if ((msg = field->is_deletable(player)) != nullptr) return false;
            field->cleanup(player);
            delete field;
            sint8 height = pos.z;
            const slope_t::type slope = welt->recalc_natural_slope(pos.get_2d(), height);
            // The field's ground gives way to land with the natural slope. gr must not be used
            // after this, hence the new lookup of the surface.
            plan->boden_ersetzen(gr, new boden_t(koord3d(pos.get_2d(), height), slope));
            if (grund_t* surface = plan->get_kartenboden()) {
                surface->calc_image();
                surface->set_flag(grund_t::dirty);
            }
            msg = nullptr;
            return true;
        }
    }
    // Depots of every way type answer to the kind bahndepot.
    if (depot_t* depot = gr->get_depot(); depot && (all || kind == obj_t::bahndepot)) {
        if ((msg = depot->is_deletable(player)) != nullptr) return false;
        depot->cleanup(player);
        delete depot;
        msg = nullptr;
        return true;
    }
    auto* gb = static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    // The last stop for a requested kind: whatever was not found or was passed over above ends
    // here. Beyond this point the pass deals with a building or with a request for anything.
    if ((!all && kind != obj_t::gebaeude) || (kind == obj_t::gebaeude && !gb)) {
        msg = "Requested object not found.";
        return false;
    }
    if (gb) {
        if ((msg = gb->is_deletable(player)) != nullptr) return false;
        const building_tile_desc_t* tile = gb->get_tile();
        // While the world is in its nosave state, a building whose tiles cannot turn is refused,
        // as is one without a descriptor.
        if (welt->is_nosave() && tile && !can_rotate(tile->get_desc())) {
            msg = "Not possible in this rotation!";
            return false;
        }
        dbg->message("tool_remover()", "removing building");
        // Removing a town hall removes its city, found as the one nearest to the tile.
        if (gb->is_townhall()) {
            if (!welt->remove_city(welt->find_nearest_city(pos.get_2d()))) {
                msg = "Das Feld gehoert\neinem anderen Spieler\n";
                return false;
            }
            msg = nullptr;
            return true;
        }
        msg = hausbauer_t::remove(player, gb);
        return msg == nullptr;
    }

    // Everything else, but never the line, crossing, cursor or label set aside for the moment.
    obj_t* aside[4] = {gr->get_leitung(), gr->suche_obj(obj_t::crossing), gr->suche_obj(obj_t::zeiger),
                       gr->suche_obj(obj_t::label)};
    if (aside[0]) dbg->message("tool_remover()", "took out powerline");
    // Taken off so that the count, the check and the deletion below do not touch them. There must
    // be no return before they are added again, or they would be lost to the ground.
    for (obj_t* o : aside) {
        if (o) gr->obj_remove(o);
    }
    const char* refusal = nullptr;
    bool deleted = false;
    if (gr->obj_count() > 0) {
        // Asks about all objects before deleting one, so a single refusal leaves the tile as it
        // was. On bridges and in tunnels a refusal still counts, but the objects stay.
        refusal = gr->kann_alle_obj_entfernen(player);
        if (!refusal && !gr->ist_bruecke() && !gr->ist_tunnel()) {
            dbg->message("tool_remover()", "removing everything from %d,%d,%d", pos.x, pos.y, pos.z);
            gr->obj_loesche_alle(player);
            deleted = true;
        }
    }
    for (obj_t* o : aside) {
        if (o) gr->obj_add(o);
    }
    if (aside[0]) dbg->message("tool_remover()", "add again powerline");
    // Reported only now, after the objects set aside are back.
    if (refusal) {
        msg = refusal;
        return false;
    }
    // Clearing the objects is a pass of its own: a road with two trees loses the trees first and
    // the road on the next call.
    if (deleted) {
        msg = nullptr;
        return true;
    }

    dbg->message("tool_remover()", "removing way");
    // A tunnel mouth has returned earlier, so this is a ground inside the tunnel. Once its last
    // way is gone, the remaining objects are deleted too, which lets the ground itself go below.
    if (gr->ist_tunnel() && !gr->has_two_ways()) {
        if (const weg_t* w = gr->get_weg_nr(0)) {
            gr->remove_everything_from_way(player, w->get_waytype(), ribi_t::none);
            if (!gr->hat_wege()) gr->obj_loesche_alle(nullptr);
        }
    } else {
        weg_t* w = gr->get_weg_nr(0);
        if (weg_t* second = gr->get_weg_nr(1)) {
            // The second way goes first if it is not water and may be deleted; the first way is
            // left for another pass.
            if (second->get_waytype() != water_wt && second->is_deletable(player) == nullptr) w = second;
        }
        // This counts as success although nothing was removed; repeat ends through its own
        // comparison of the ground.
        if (!w) {
            msg = nullptr;
            return true;
        }
        if ((msg = w->is_deletable(player)) != nullptr) return false;
        // Read while the way still exists, as weg_entfernen takes it away. The returned cost is
        // booked with its sign turned: 300 becomes -300.
        const waytype_t finance_wt = w->get_desc() ? w->get_desc()->get_finance_waytype() : w->get_waytype();
        const sint64 cost = gr->weg_entfernen(w->get_waytype(), true);
        player_t::book_construction_costs(player, -cost, pos.get_2d(), finance_wt);
    }
    // A ground above or below the surface has no purpose once empty and is deleted; the surface
    // ground stays. It leaves its square first, so that the square keeps no pointer to freed
    // memory.
    if (!gr->ist_karten_boden() && gr->get_top() == 0) {
        if (grund_t* surface = plan->get_kartenboden()) surface->clear_flag(grund_t::marked);
        plan->boden_entfernen(gr);
        delete gr;
    }
    msg = nullptr;
    return true;
}

const char* tool_remover_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Abriss");
}
