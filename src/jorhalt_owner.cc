// Stops changing hands: an owner change moves the maintenance of everything on the tiles and
// books the transfer sums; merging moves statistics, tiles and goods into one stop.
#include <cstdint>
#include <cstdio>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "descriptor/way_obj_desc.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/tunnel.h"
#include "obj/wayobj.h"
#include "player/jorplay.h"

namespace {

// Searching by type makes the cast valid; the result is null when the ground holds no building, so
// callers test it before use.
gebaeude_t* building_on(const grund_t* gr) {
    return static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
}

// Monthly upkeep is the building's level times the world setting: level 3 at a setting of 50 gives
// 150. Without a tile or a world it is 0, so the callers then move and book zero amounts.
sint64 building_maintenance(const gebaeude_t* gb) {
    const karte_t* welt = karte_t::world;
    if (!gb->get_tile() || !welt) return 0;
    // The cast on the first factor makes the whole product 64 bits wide.
    return (sint64)gb->get_tile()->get_desc()->get_level() * welt->get_settings().get_maint_building();
}

// m months of maintenance as a one-off transfer sum.
sint64 transfer_sum(sint64 m) {
    const karte_t* welt = karte_t::world;
    // A monthly upkeep of 100 with the setting at 60 months hands 6000 to the month-length
    // scaling.
    return welt ? welt->scale_sum_with_month_length(m * welt->get_settings().get_cst_make_public_months())
                : 0;
}

// Does nothing without a world or its message store. The player's number is added to PLAYER_FLAG;
// a null player counts as number 0.
void post_news(const char* text, koord pos, const player_t* player) {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->get_message()) return;
    welt->get_message()->add_message(
        text, pos, message_t::ai, message_t::PLAYER_FLAG + (player ? player->get_player_nr() : 0), IMG_EMPTY);
}

} // namespace

// Adds halt's table cell by cell and empties it on the way, so a second call for the same stop
// adds nothing twice. make_private_and_join depends on this, as it calls this once per tile.
void haltestelle_t::take_statistics(haltestelle_t& halt) {
    for (int m = 0; m < MAX_MONTHS; m++) {
        for (int r = 0; r < MAX_HALT_COST; r++) {
            // Saturating: values read from a savegame may be anything.
            sint64& mine = financial_history[m][r];
            const sint64 theirs = halt.financial_history[m][r];
            // The limit is moved to the other side so that the test itself cannot overflow. With
            // theirs at 5 and mine at INT64_MAX - 3, mine exceeds INT64_MAX - 5 and is set to the
            // maximum; the branch below mirrors this for negative values.
            if (theirs > 0 && mine > INT64_MAX - theirs) {
                mine = INT64_MAX;
            } else if (theirs < 0 && mine < INT64_MIN - theirs) {
                mine = INT64_MIN;
            } else {
                mine += theirs;
            }
            halt.financial_history[m][r] = 0;
        }
    }
}

// Walks the tiles and treats three kinds of object: the building and the way objects go to player,
// while ways that are not already the player's go to the public player. Each previous owner is
// read from the object itself, since it need not be the stop's owner.
void haltestelle_t::change_owner(player_t* player) {
    if (player == owner) return;
    karte_t* welt = karte_t::world;
    player_t* public_player = welt ? welt->get_public_player() : nullptr;
    for (const tile_t& t : tiles) {
        grund_t* gr = t.grund;
        if (gebaeude_t* gb = building_on(gr)) {
            // Read before set_owner, because afterwards the building would name the new player and
            // the old one would keep the upkeep.
            player_t* gbplayer = gb->get_owner();
            gb->set_owner(player);
            gb->set_flag(obj_t::dirty);
            const sint64 monthly_costs = building_maintenance(gb);
            const waytype_t costs_type = gb->get_waytype();
            player_t::add_maintenance(gbplayer, -monthly_costs, costs_type);
            player_t::add_maintenance(player, monthly_costs, costs_type);
            const sint64 cost = transfer_sum(monthly_costs);
            player_t::book_construction_costs(gbplayer, -cost, get_basis_pos(), costs_type);
            player_t::book_construction_costs(player, cost, koord::invalid, costs_type);
        }
        // A ground has two way slots, either of which may be empty; a way the new owner already
        // holds stays as it is.
        for (int i = 0; i < 2; i++) {
            weg_t* w = gr->get_weg_nr(i);
            if (!w || w->get_owner() == player) continue;
            player_t* wplayer = w->get_owner();
            w->set_owner(public_player);
            w->set_flag(obj_t::dirty);
            sint64 cost = w->get_desc() ? w->get_desc()->get_maintenance() : 0;
            // In a tunnel the tunnel's upkeep replaces that of the way: with a way at 10 and a
            // tunnel at 50, 50 is moved. The tunnel changes hands together with its way.
            if (tunnel_t* tunnel = static_cast<tunnel_t*>(gr->suche_obj(obj_t::tunnel))) {
                tunnel->set_owner(public_player);
                tunnel->set_flag(obj_t::dirty);
                if (tunnel->get_desc()) cost = tunnel->get_desc()->get_maintenance();
            }
            // The descriptor decides which finance category is charged; the way's own type is the
            // fallback without one.
            const waytype_t financetype =
                w->get_desc() ? w->get_desc()->get_finance_waytype() : w->get_waytype();
            player_t::add_maintenance(wplayer, -cost, financetype);
            player_t::add_maintenance(public_player, cost, financetype);
            if (player != public_player && env_t::networkmode) {
                char text[256];
                snprintf(text, sizeof(text), translator::translate("(%s) now public way."),
                         w->get_pos().get_str());
                post_news(text, w->get_pos().get_2d(), player);
            }
            player_t::book_construction_costs(wplayer, -transfer_sum(cost), koord::invalid, financetype);
        }
        for (uint8 n = 1; n < gr->get_top(); n++) {
            obj_t* obj = gr->obj_bei(n);
            if (!obj || obj->get_typ() != obj_t::wayobj || obj->get_owner() == player) continue;
            wayobj_t* wo = static_cast<wayobj_t*>(obj);
            player_t* woplayer = wo->get_owner();
            wo->set_owner(player);
            wo->set_flag(obj_t::dirty);
            const sint64 cost = wo->get_desc() ? wo->get_desc()->get_maintenance() : 0;
            const waytype_t financetype = wo->get_desc() ? wo->get_desc()->get_waytype() : invalid_wt;
            player_t::add_maintenance(woplayer, -cost, financetype);
            player_t::add_maintenance(player, cost, financetype);
            player_t::book_construction_costs(woplayer, cost, koord::invalid, financetype);
        }
    }
    // Set only after all tiles are done and before the rebuilds, so that these run with the new
    // owner in place.
    owner = player;
    rebuild_connections();
    rebuild_linked_connections();
    if (player && player == public_player && env_t::networkmode) {
        char text[256];
        const koord p = get_basis_pos();
        snprintf(text, sizeof(text), translator::translate("%s at (%i,%i) now public stop."), get_name(), p.x,
                 p.y);
        post_news(text, p, player);
    }
}

// Order matters here: owner first, then statistics, tiles and goods, and the emptied stop is
// destroyed last. An unbound handle is ignored, as is this stop itself, which would otherwise end
// up destroyed.
void haltestelle_t::merge_halt(halthandle_t halt_merged) {
    if (!halt_merged.is_bound() || halt_merged == self) return;
    // Returns at once when both stops already share an owner; otherwise upkeep and sums are
    // settled while the tiles still belong to halt_merged.
    halt_merged->change_owner(owner);
    take_statistics(*halt_merged.get_rep());
    // The grounds are copied first because rem_grund takes entries out of the very list being
    // walked.
    vector_tpl<grund_t*> tiles_to_join;
    for (const tile_t& t : halt_merged->get_tiles()) tiles_to_join.append(t.grund);
    for (grund_t* gr : tiles_to_join) {
        halt_merged->rem_grund(gr);
        add_grund(gr, true);
    }
    // A stop that still has tiles must not be destroyed, so a leftover tile is a fatal error.
    if (halt_merged->existiert_in_welt()) {
        dbg->fatal("haltestelle_t::merge_halt()", "!halt_merged->existiert_in_welt()");
    }
    // The packets have to move before destroy, while both handles are still bound.
    if (self.is_bound() && halt_merged.is_bound()) halt_merged->transfer_goods(self);
    destroy(halt_merged);
    // The base tile, kinds and capacities are derived again from the enlarged tile list before the
    // connections are rebuilt.
    recalc_basis_pos();
    recalc_station_type();
    rebuild_connections();
    rebuild_linked_connections();
}

// Unlike change_owner, this hands over only the buildings and leaves ways and way objects with
// their owners. It first collects the player's stops nearby, then takes over their tiles one at a
// time.
void haltestelle_t::make_private_and_join(player_t* player, bool public_undertaking) {
    karte_t* welt = karte_t::world;
    player_t* public_owner = welt ? welt->get_public_player() : nullptr;
    if (player == owner) return;
    vector_tpl<halthandle_t> joining;
    for (const tile_t& t : tiles) {
        grund_t* gr = t.grund;
        if (gebaeude_t* gb = building_on(gr)) {
            player_t* current_owner = gb->get_owner();
            gb->set_owner(player);
            gb->set_flag(obj_t::dirty);
            const sint64 monthly_costs = building_maintenance(gb);
            const waytype_t costs_type = gb->get_waytype();
            player_t::add_maintenance(current_owner, -monthly_costs, costs_type);
            player_t::add_maintenance(player, monthly_costs, costs_type);
            // The monthly upkeep has moved either way; the flag suppresses only the one-off sums.
            if (!public_undertaking) {
                const sint64 cost = transfer_sum(monthly_costs);
                player_t::book_construction_costs(current_owner, cost, get_basis_pos(), costs_type);
                player_t::book_construction_costs(player, -cost, koord::invalid, costs_type);
            }
        }
        if (!welt) continue;
        const koord here = gr->get_pos().get_2d();
        // Collects the stops of player on every ground level of one square; squares off the map
        // give null and are skipped. One stop may be met from several tiles, hence append_unique.
        // This stop is not collected, because its owner is changed only after the loop.
        auto examine = [&](koord k) {
            const planquadrat_t* pl = welt->access(k);
            if (!pl) return;
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const halthandle_t h = pl->get_boden_bei(i)->get_halt();
                if (h.is_bound() && h->get_owner() == player) joining.append_unique(h);
            }
        };
        examine(here);
        for (const koord& d : koord::neighbours) examine(here + d);
    }
    owner = player;
    if (!joining.empty()) {
        // The name is copied: the first joined stop gives it up when it goes.
        char name[256];
        // The joined stop takes the name of the first stop found, not its own; names longer than
        // 255 bytes are cut.
        snprintf(name, sizeof(name), "%s", joining[0]->get_name());
        set_name(name);
        for (halthandle_t halt : joining) {
            // Each round moves one tile, so a stop with three tiles takes three rounds. The last
            // round finds it empty, moves its goods and destroys it.
            while (halt.is_bound() && halt != self) {
                take_statistics(*halt.get_rep());
                // The base position is asked for again each round, since the previous base tile
                // has just left the stop.
                grund_t* gr = welt->lookup(halt->get_basis_pos3d());
                halt->rem_grund(gr);
                add_grund(gr, true);
                if (!halt->existiert_in_welt()) {
                    halt->transfer_goods(self);
                    // This works from halt's own connection list, so it has to run before halt is
                    // destroyed.
                    halt->rebuild_linked_connections();
                    destroy(halt);
                    break;
                }
            }
        }
        // The joined stops' base tiles gave up the name on leaving them: claim it again.
        set_name(name);
    }
    if (player != public_owner && env_t::networkmode) {
        char text[256];
        const koord p = get_basis_pos();
        snprintf(text, sizeof(text), translator::translate("%s at (%i,%i) now private stop."), get_name(),
                 p.x, p.y);
        post_news(text, p, player);
    }
    // Kinds, services and capacities are derived once at the end, when all joined tiles are in
    // place.
    recalc_station_type();
}
