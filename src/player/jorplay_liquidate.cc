// The company's liquidation and the undo of its last way construction.
#include <cstdio>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/translator.h"
#include "descriptor/bridge_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jormesg.h"
#include "jorobj.h"
#include "jorplan.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/bruecke.h"
#include "obj/gebaeude.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "vehicle/air_vehicle.h"

namespace {

// Hands obj to the public service, and with it maintenance m booked under wt.
void pass_to_public(player_t* from, player_t* pub, obj_t* obj, sint64 m, waytype_t wt) {
    // Zero maintenance skips the accounts, which is why callers may pass 0 with any way type.
    // Otherwise the sum only moves: for m = 50 the company's maintenance falls by 50 and the
    // public service's rises by 50.
    if (m != 0) {
        from->add_maintenance(-m, wt);
        player_t::add_maintenance(pub, m, wt);
    }
    obj->set_owner(pub);
}

void remove_obj(player_t* owner, obj_t* obj) {
    // Cleanup needs the object alive, so it comes before the delete; callers must not touch obj
    // afterwards.
    obj->cleanup(owner);
    delete obj;
}

// The way type of the ground's first way, or powerline_wt without one.
waytype_t first_waytype(const grund_t* gr) {
    // A bridge or tunnel that carries only a power line has no way on it, hence the fallback.
    const weg_t* w = gr->get_weg_nr(0);
    return w ? w->get_waytype() : powerline_wt;
}

} // namespace

void player_t::init_undo(waytype_t wt, uint32 count) {
    dbg->message("player_t::init_undo()", "undo tiles %i", (int)count);
    undo_tiles.clear();
    // The old record is dropped even for a count of 0; only the way type survives then. A count of
    // 5 asks for room for 6 tiles.
    undo_tiles.resize(count + 1);
    undo_started = true;
    if (count != 0) undo_wt = wt;
}

void player_t::add_undo(koord3d pos) {
    if (undo_started) undo_tiles.append(pos);
}

// Works in two passes: the first only checks every recorded tile, the second removes. Nothing may
// be removed in the first pass, or a blocked later tile would leave the construction half undone.
sint64 player_t::undo() {
    karte_t* welt = karte_t::world;
    if (undo_tiles.empty() || !welt) return 0;
    for (const koord3d& pos : undo_tiles) {
        grund_t* gr = welt->is_within_limits(pos.get_2d()) ? welt->lookup(pos) : nullptr;
        // Only plain ground qualifies. A tile off the map or without ground gives null and refuses
        // the whole undo.
        bool ok = gr && gr->get_typ() == grund_t::boden;
        // Two crossing ways count 2. If a crossing object lies there too, the ground holds 3
        // objects and the list below decides whether the extra one blocks.
        const uint8 ways = gr ? (uint8)((gr->get_weg_nr(0) ? 1 : 0) + (gr->get_weg_nr(1) ? 1 : 0)) : 0;
        // A ground holding only its ways passes without a look at the objects.
        if (ok && gr->get_top() != ways) {
            for (uint8 i = 0; ok && i < gr->get_top(); i++) {
                const obj_t* obj = gr->obj_bei(i);
                switch (obj->get_typ()) {
                case obj_t::zeiger:
                case obj_t::wolke:
                case obj_t::leitung:
                case obj_t::pillar:
                case obj_t::way:
                case obj_t::label:
                case obj_t::crossing:
                case obj_t::pedestrian:
                case obj_t::road_user:
                case obj_t::movingobj:
                    break;
                case obj_t::air_vehicle:
                    // Only an aircraft in the air leaves an air construction free.
                    if (undo_wt == air_wt) {
                        const auto* av = dynamic_cast<const air_vehicle_t*>(obj);
                        ok = av && !av->is_on_ground();
                    }
                    break;
                default:
                    // Whatever is not listed above, such as a building or a signal, blocks the
                    // undo.
                    ok = false;
                }
            }
        }
        if (!ok) {
            // The refused record is dropped as well, so calling again returns 0 at the top even if
            // the obstacle has gone.
            undo_tiles.clear();
            return 0;
        }
    }
    sint64 cost = 0;
    for (const koord3d& pos : undo_tiles) {
        // No null check is needed here, because the first pass found a ground for each of these
        // positions.
        grund_t* gr = welt->lookup(pos);
        if (undo_wt == powerline_wt) {
            // A power line is an object of its own and not a way, so weg_entfernen cannot be used
            // for it. Its price is read before remove_obj deletes it, and a tile without a line
            // adds nothing.
            if (leitung_t* lt = static_cast<leitung_t*>(gr->get_leitung())) {
                cost += lt->get_desc() ? lt->get_desc()->get_price() : 0;
                remove_obj(this, lt);
            }
        } else {
            cost += gr->weg_entfernen(undo_wt, true);
        }
    }
    undo_tiles.clear();
    return cost;
}

// The order matters: convoys go first, then the stops, then ways in public stops change owner, and
// only then are the squares swept. The sweep goes by owner, so anything handed over earlier is
// left alone by it.
void player_t::ai_bankrupt() {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    player_t* pub = welt->get_public_player();

    dbg->message("player_t::ai_bankrupt()", "Removing convois");
    // Walks backwards because destroying a convoy can shorten the list; the index is checked again
    // in case more than one entry went.
    for (sint32 i = (sint32)welt->convoys().get_count() - 1; i >= 0; i--) {
        if (i >= (sint32)welt->convoys().get_count()) continue;
        convoihandle_t cnv = welt->convoys()[(uint32)i];
        if (!cnv.is_bound() || cnv->get_owner() != this) continue;
        // The line is fetched while the convoy still exists, since it is needed after the
        // destruction. It is deleted once its last convoy is gone.
        linehandle_t line = cnv->get_line();
        cnv->self_destruct();
        // Gone at once rather than at the next world step.
        if (cnv.is_bound() && cnv->get_state() != convoi_t::INITIAL) cnv->step();
        if (line.is_bound() && line->count_convoys() == 0) jorlinemgmt.delete_line(line);
    }

    headquarter_pos = koord::invalid;

    // Collected first, so that no stop is destroyed while the loop is still walking the list of
    // all stops.
    vector_tpl<halthandle_t> own_halts;
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (h.is_bound() && h->get_owner() == this) own_halts.append(h);
    }
    for (halthandle_t h : own_halts) haltestelle_t::destroy(h);

    // Ways in public stops stay for the public.
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (!h.is_bound() || h->get_owner() != pub) continue;
        for (const haltestelle_t::tile_t& t : h->get_tiles()) {
            grund_t* gr = t.grund;
            for (int n = 0; n < 2; n++) {
                weg_t* w = gr->get_weg_nr(n);
                if (!w || w->get_owner() != this) continue;
                // On a bridge or tunnel the maintenance belongs to the bridge or tunnel object,
                // which liquidate_square transfers, so the way itself moves 0 here. A way without
                // a descriptor has no figure to move.
                const bool keep_maint = gr->ist_bruecke() || gr->ist_tunnel() || !w->get_desc();
                pass_to_public(this, pub, w, keep_maint ? 0 : w->get_desc()->get_maintenance(),
                               keep_maint ? w->get_waytype() : w->get_desc()->get_finance_waytype());
            }
        }
    }

    if (!tool_t::general_tool.empty()) welt->set_tool(tool_t::general_tool[0], this);

    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            // A removed building may replace grounds of this square: walk it again then.
            for (int pass = 0; pass < 8 && liquidate_square(koord(x, y)); pass++) {}
        }
    }

    active = false;
    // Read after the sweep, so amounts booked during the removals are included. A balance of 500
    // leads to a charge of 501; one of 0 or less is not touched.
    const sint64 cash = finance->get_account_balance();
    if (cash > 0) finance->charge_maintenance(cash + 1);

    if (welt->get_message()) {
        char buf[256];
        // Longer text is cut to 255 characters, which can happen because a name alone may be that
        // long.
        snprintf(buf, sizeof(buf), translator::translate("%s\nwas liquidated."), get_name());
        welt->get_message()->add_message(buf, koord::invalid, message_t::ai,
                                         (uint32)player_nr | message_t::PLAYER_FLAG, IMG_EMPTY);
    }
}

// Expects a loaded world and a square on the map. Grounds and their objects are walked from the
// last to the first, as both lists can shrink underway.
bool player_t::liquidate_square(koord k) {
    karte_t* welt = karte_t::world;
    player_t* pub = welt->get_public_player();
    planquadrat_t* pl = welt->access(k);
    for (sint32 b = (sint32)pl->get_boden_count() - 1; b >= 0; b--) {
        if (b >= (sint32)pl->get_boden_count()) continue;
        grund_t* gr = pl->get_boden_bei((uint8)b);
        obj_t* first = gr->obj_bei(0);
        if (first && first->get_owner() == this && (gr->ist_bruecke() || gr->ist_tunnel())) {
            // Position and way type are copied now, because the builder may destroy this ground.
            // Afterwards the ground is looked up again at the same height, and null means that
            // nothing is left to do there.
            const koord3d pos = gr->get_pos();
            const waytype_t wt = first_waytype(gr);
            if (gr->ist_bruecke()) {
                bridge_builder_t::remove(this, pos, wt);
            } else {
                tunnel_builder_t::remove(this, pos, wt, true);
            }
            gr = pl->get_boden_in_hoehe(pos.z);
            if (!gr) continue;
        }
        // Still true when the removal above left the structure standing, or was not tried because
        // the first object belongs to someone else. What the company owns on it then goes mostly
        // to the public service.
        const bool on_bridge = gr->ist_bruecke();
        const bool on_deck_or_tunnel = on_bridge || gr->ist_tunnel();
        for (sint32 i = (sint32)gr->get_top() - 1; i >= 0; i--) {
            if (i >= (sint32)gr->get_top()) continue;
            obj_t* obj = gr->obj_bei((uint8)i);
            if (!obj || obj->get_owner() != this) continue;
            const obj_t::typ t = obj->get_typ();
            switch (t) {
            case obj_t::gebaeude:
                hausbauer_t::remove(this, static_cast<gebaeude_t*>(obj));
                // The ground may be replaced along with the building, so neither gr nor the loop
                // index can be used any more.
                return true;
            case obj_t::bruecke: {
                const bridge_desc_t* d = static_cast<bruecke_t*>(obj)->get_desc();
                // The structure carries the maintenance and the way on it passes 0 below, so a
                // bridge costing 80 moves 80 once and not twice.
                pass_to_public(this, pub, obj, d ? d->get_maintenance() : 0, obj->get_waytype());
                break;
            }
            case obj_t::tunnel: {
                const tunnel_desc_t* d = static_cast<tunnel_t*>(obj)->get_desc();
                pass_to_public(this, pub, obj, d ? d->get_maintenance() : 0,
                               d ? d->get_finance_waytype() : obj->get_waytype());
                break;
            }
            case obj_t::leitung:
                // A line on a remaining bridge is kept for the public; elsewhere it is removed.
                if (on_bridge) {
                    const way_desc_t* d = static_cast<leitung_t*>(obj)->get_desc();
                    pass_to_public(this, pub, obj, d ? d->get_maintenance() : 0, powerline_wt);
                } else {
                    remove_obj(this, obj);
                }
                break;
            case obj_t::way: {
                weg_t* w = static_cast<weg_t*>(obj);
                const waytype_t wt = w->get_waytype();
                if (on_deck_or_tunnel) {
                    pass_to_public(this, pub, w, 0, wt);
                } else if (wt == road_wt || wt == water_wt) {
                    pass_to_public(this, pub, w, w->get_desc() ? w->get_desc()->get_maintenance() : 0, wt);
                } else {
                    gr->weg_entfernen(wt, true);
                }
                break;
            }
            case obj_t::old_gebaeudefundament:
            case obj_t::raucher:
            case obj_t::pillar:
            case obj_t::maglevdepot:
                // With an amount of 0 nothing is booked, so the invalid way type never reaches the
                // accounts.
                pass_to_public(this, pub, obj, 0, invalid_wt);
                break;
            case obj_t::signal:
            case obj_t::bahndepot:
            case obj_t::strassendepot:
            case obj_t::schiffdepot:
            case obj_t::pumpe:
            case obj_t::senke:
            case obj_t::roadsign:
            case obj_t::airdepot:
            case obj_t::monoraildepot:
            case obj_t::tramdepot:
            case obj_t::wayobj:
            case obj_t::label:
                remove_obj(this, obj);
                break;
            default:
                // Fields, crossings, ground objects, narrow-gauge depots, vehicles and the like.
                if (t < obj_t::gebaeude || t > obj_t::label) pass_to_public(this, pub, obj, 0, invalid_wt);
                break;
            }
        }
        // An emptied ground above or below the surface has no further use. It is taken out of the
        // square before the delete, or the square would keep a dangling pointer; the map's own
        // surface ground always stays.
        if (!gr->ist_karten_boden() && gr->get_top() == 0) {
            pl->boden_entfernen(gr);
            delete gr;
        }
    }
    return false;
}
