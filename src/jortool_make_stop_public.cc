/*
 * Changes the owner of a stop, with the modifier keys choosing the direction. Without them, work
 * adds up the price for the stop and its ways, looks for a public stop beside it, then changes the
 * owner and merges. With Shift or Ctrl it hands the stop to the player instead. Dragging leads to
 * the same work, directly or as a command to the server.
 */
#include "jortool_make_stop_public.h"

#include <cstdio>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/tunnel_desc.h"
#include "descriptor/way_desc.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_tool.h"
#include "obj/tunnel.h"
#include "player/jorplay.h"

namespace {
// get_tooltip returns a pointer to this buffer, so it must outlive the call; the next call
// overwrites the text.
char tool_text[1024];
} // namespace

bool tool_make_stop_public_t::init(player_t*) {
    win_set_static_tooltip(nullptr);
    return true;
}

bool tool_make_stop_public_t::exit(player_t*) {
    win_set_static_tooltip(nullptr);
    return true;
}

const char* tool_make_stop_public_t::get_tooltip(const player_t*) const {
    snprintf(
        tool_text, sizeof(tool_text),
        translator::translate("Make way or stop public (will join with neighbours), %i times maintainance"),
        (int)karte_t::world->get_settings().get_cst_make_public_months());
    return tool_text;
}

const char* tool_make_stop_public_t::move(player_t* player, uint16, koord3d pos) {
    karte_t* welt = karte_t::world;
    if (!env_t::networkmode) return work(player, pos);
    // In a network game nothing is changed here: the command goes to the server with the current
    // sync step and map counter.
    network_send_server(
        new nwc_tool_t(player, this, pos, welt->get_sync_steps(), welt->get_map_counter(), false));
    return nullptr;
}

const char* tool_make_stop_public_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const halthandle_t halt = welt ? haltestelle_t::get_halt(pos, player) : halthandle_t();
    if (!halt.is_bound()) return "No suitable ground!";
    const settings_t& s = welt->get_settings();
    const sint64 months = s.get_cst_make_public_months();
    if (flags & (WFL_SHIFT | WFL_CTRL)) {
        // The player's own stop needs no takeover and counts as success.
        if (halt->get_owner() == player) return nullptr;
        const sint64 price = welt->scale_sum_with_month_length(halt->calc_maintenance() * months);
        if (player && !player->is_public_service() && !player->can_afford(price))
            return "Insufficient funds!";
        // Ctrl passes true as the second argument; Shift alone passes false.
        halt->make_private_and_join(player, (flags & WFL_CTRL) != 0);
        return nullptr;
    }
    const player_t* public_player = welt->get_public_player();
    // The estimate is negative and grows with each way not yet public. Before scaling, a stop
    // costing 50 and one way costing 10 over 60 months give -3000 - 600 = -3600.
    sint64 estimate = -welt->scale_sum_with_month_length(halt->calc_maintenance() * months);
    for (const auto& t : halt->get_tiles()) {
        const grund_t* gr = t.grund;
        for (int i = 0; i < 2; i++) {
            const weg_t* w = gr->get_weg_nr(i);
            // Ways already public cost nothing and skip the checks below, so a sign on one of them
            // does not refuse the stop.
            if (!w || w->get_owner() == public_player) continue;
            if (s.is_disable_make_way_public()) return "Not allowed to make publicly owned ways!";
            if (w->has_sign()) return "No suitable ground!";
            sint64 maint = w->get_desc() ? w->get_desc()->get_maintenance() : 0;
            // In a tunnel the tunnel's maintenance replaces that of the way.
            if (const tunnel_t* tunnel = static_cast<const tunnel_t*>(gr->suche_obj(obj_t::tunnel))) {
                if (tunnel->get_desc()) maint = tunnel->get_desc()->get_maintenance();
            }
            estimate -= welt->scale_sum_with_month_length(maint * months);
            if (gr->ist_bruecke()) return "No suitable ground!";
        }
    }
    // This is the last refusal. Everything above only reads, so a refused stop keeps its owner and
    // ways.
    if (player && !player->can_afford(estimate)) return "Insufficient funds!";
    halthandle_t join;
    // The first public stop within one square of any tile is taken, diagonals included: for a tile
    // at (10,10), ground at (11,9) is close enough and (12,10) is not.
    for (const auto& t : halt->get_tiles()) {
        const koord k = t.grund->get_pos().get_2d();
        const planquadrat_t* pl = welt->access(k);
        for (uint8 i = 0; pl && i < pl->get_haltlist_count(); i++) {
            const halthandle_t other = pl->get_haltlist()[i];
            if (other == halt || !other.is_bound() || other->get_owner() != public_player) continue;
            const grund_t* closest = other->get_ground_closest_to(k);
            if (closest && std::abs(closest->get_pos().x - k.x) <= 1 &&
                std::abs(closest->get_pos().y - k.y) <= 1) {
                join = other;
                break;
            }
        }
        // The break above leaves only the inner loop; this one ends the search over the tiles.
        if (join.is_bound()) break;
    }
    // The owner changes before the merge, so both stops belong to the public service when they are
    // joined.
    halt->change_owner(welt->get_public_player());
    if (join.is_bound()) halt->merge_halt(join);
    return nullptr;
}
