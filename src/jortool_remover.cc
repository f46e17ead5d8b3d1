#include "jortool_remover.h"

#include <cstdlib>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

// The object kind the parameter asks for; -1 for everything.
sint8 requested_kind(const char* param) {
    if (!param || !*param) return -1;
    const int n = std::atoi(param);
    return n >= -1 && n <= 200 && n != 0 ? (sint8)(n > 127 ? -1 : n) : -1;
}

} // namespace

const char* tool_remover_t::do_work(player_t* player, const koord3d& start, const koord3d&) {
    return process(player, start);
}

const char* tool_remover_t::process(player_t* player, koord3d pos) {
    const char* msg = nullptr;
    if (!tool_remover_intern(player, pos, requested_kind(get_default_param()), msg)) return msg ? msg : "";
    karte_t* welt = karte_t::world;
    for (const koord& d : koord::nsew) {
        if (grund_t* gr = welt->lookup_kartenboden(pos.get_2d() + d)) gr->calc_image();
    }
    return nullptr;
}

bool tool_remover_t::tool_remover_intern(player_t* player, koord3d pos, sint8 kind, const char*& msg) {
    karte_t* welt = karte_t::world;
    msg = "";
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr || gr->get_top() == 0) return false;
    dbg->message("tool_remover_intern()", "at (%s)", pos.get_str());
    const bool all = kind == -1;

    // A stop tile goes with its building, unless a factory stands on the square.
    if (all && gr->is_halt()) {
        const halthandle_t halt = gr->get_halt();
        if (halt.is_bound() && !fabrik_t::get_fab(pos.get_2d()) &&
            player_t::check_owner(player, halt->get_owner())) {
            msg = nullptr;
            if (haltestelle_t::remove(player, pos)) return true;
            msg = "";
            return false;
        }
    }
    if (all || kind == obj_t::bahndepot) {
        if (depot_t* depot = gr->get_depot()) {
            if ((msg = depot->is_deletable(player)) != nullptr) return false;
            depot->cleanup(player);
            delete depot;
            return true;
        }
    }
    auto* gb = static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    if (!all && kind != obj_t::gebaeude) {
        msg = "Requested object not found.";
        return false;
    }
    if (gb) {
        if ((msg = gb->is_deletable(player)) != nullptr) return false;
        // A town hall would take its city with it; the stand-in leaves cities alone.
        if (gb->is_townhall()) {
            msg = "Das Feld gehoert\neinem anderen Spieler\n";
            return false;
        }
        msg = hausbauer_t::remove(player, gb);
        return msg == nullptr;
    }
    if (kind == obj_t::gebaeude) {
        msg = "Requested object not found.";
        return false;
    }
    // Other objects behind the ways, unless one of them refuses.
    if (gr->obj_count() > 0 && !gr->ist_bruecke() && !gr->ist_tunnel()) {
        if ((msg = gr->kann_alle_obj_entfernen(player)) != nullptr) return false;
        gr->obj_loesche_alle(player);
        msg = nullptr;
        return true;
    }
    // Then the ways: the second one first unless it is a canal or not ours.
    weg_t* w = gr->get_weg_nr(0);
    if (weg_t* second = gr->get_weg_nr(1)) {
        if (second->get_waytype() != water_wt && second->is_deletable(player) == nullptr) w = second;
    }
    msg = nullptr;
    if (!w) return true;
    if ((msg = w->is_deletable(player)) != nullptr) return false;
    const waytype_t finance_wt = w->get_desc() ? w->get_desc()->get_finance_waytype() : w->get_waytype();
    const sint64 cost = gr->weg_entfernen(w->get_waytype(), true);
    player_t::book_construction_costs(player, -cost, pos.get_2d(), finance_wt);
    if (!gr->ist_karten_boden() && gr->get_top() == 0) {
        welt->access(pos.get_2d())->boden_entfernen(gr);
        delete gr;
    }
    return true;
}
