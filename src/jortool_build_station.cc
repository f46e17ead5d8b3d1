#include "jortool_build_station.h"

#include <cstdlib>
#include <string>

#include "bauer/hausbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/building_desc.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

namespace {

const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";

// The building on gr, or null.
gebaeude_t* building_on(const grund_t* gr) {
    return gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
}

sint64 area_of(const building_desc_t* desc) {
    return (sint64)desc->get_size().x * desc->get_size().y;
}

// Names a new stop after its square with the key of its kind.
void name_new_stop(halthandle_t halt, koord k, const char* type_name) {
    char* name = halt->create_name(k, type_name);
    halt->set_name(name);
    delete[] name;
}

} // namespace

const building_desc_t* tool_build_station_t::get_desc(sint8& rotation) const {
    std::string name = get_default_param();
    rotation = -1;
    const size_t comma = name.rfind(',');
    if (comma != std::string::npos) {
        rotation = (sint8)std::atoi(name.c_str() + comma + 1);
        name.resize(comma);
    }
    const building_tile_desc_t* tile = hausbauer_t::find_tile(name.c_str(), 0);
    return tile ? tile->get_desc() : nullptr;
}

waytype_t tool_build_station_t::get_waytype() const {
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) return invalid_wt;
    switch (desc->get_type()) {
    case building_desc_t::dock:
    case building_desc_t::flat_dock:
        return water_wt;
    case building_desc_t::generic_stop:
        return (waytype_t)desc->get_extra();
    default:
        return invalid_wt;
    }
}

const char* tool_build_station_t::check_pos(player_t*, koord3d pos) const {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return "Missing ground (fatal!)";
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    if (!desc) {
        dbg->message("tool_build_station_t::check_pos()",
                     "Cannot resolve building descriptor, default_param=\"%s\".", get_default_param());
        return "ENGINE ERROR: Build station tool cannot resolve a building descriptor.";
    }
    const grund_t* surface = welt->lookup_kartenboden(pos.get_2d());
    const bool stop_for_underground =
        desc->get_type() == building_desc_t::generic_stop && desc->get_extra() != air_wt;
    if (surface && gr->get_hoehe() < surface->get_hoehe()) {
        if (!stop_for_underground || desc->get_allow_underground() == 0) {
            return "Cannot built this station/building\nin underground mode here.";
        }
        return nullptr;
    }
    if (desc->get_type() == building_desc_t::generic_stop && desc->get_allow_underground() == 1) {
        return "This station/building\ncan only be built underground.";
    }
    return nullptr;
}

const char* tool_build_station_t::work(player_t* player, koord3d pos) {
    return process(player, pos);
}

const char* tool_build_station_t::process(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return "";
    if (gr->is_halt()) {
        const halthandle_t halt = gr->get_halt();
        if (halt.is_bound() && !player_t::check_owner(player, halt->get_owner())) return NOT_YOURS;
    }
    if (const char* msg = check_pos(player, pos)) return msg;
    sint8 rotation;
    const building_desc_t* desc = get_desc(rotation);
    switch (desc->get_type()) {
    case building_desc_t::dock:
        return tool_station_dock_aux(player, pos, desc);
    case building_desc_t::generic_stop: {
        const waytype_t wt = (waytype_t)desc->get_extra();
        switch (wt) {
        case road_wt:
            return tool_station_aux(player, pos, desc, wt, "H");
        case track_wt:
        case monorail_wt:
        case maglev_wt:
        case tram_wt:
        case narrowgauge_wt:
            return tool_station_aux(player, pos, desc, wt, "BF");
        case water_wt:
            return tool_station_aux(player, pos, desc, wt, "Dock");
        case air_wt:
            return tool_station_aux(player, pos, desc, wt, "Airport");
        default:
            return nullptr;
        }
    }
    case building_desc_t::generic_extension:
    case building_desc_t::flat_dock:
        // Extension buildings and flat docks come with the station tools; none is built yet.
        dbg->warning("tool_build_station_t::work()", "%s cannot be built by this tool yet",
                     get_default_param());
        return "";
    default:
        dbg->warning("tool_build_station_t::work()", "tool called for illegal desc \"%s\"",
                     get_default_param());
        return "Illegal station tool";
    }
}

const char* tool_build_station_t::tool_station_aux(player_t* player, koord3d pos, const building_desc_t* desc,
                                                   waytype_t wt, const char* type_name) {
    karte_t* welt = karte_t::world;
    dbg->message("tool_station_aux()", "building %s on square %d,%d for waytype %x", desc->get_name(), pos.x,
                 pos.y, (unsigned)wt);
    const uint8 layouts = desc->get_all_layouts();
    const char* wrong_shape = layouts == 4 ? "No terminal station here!" : "No through station here!";
    grund_t* gr = tool_intern_koord_to_weg_grund(player, welt, pos, wt);
    if (!gr || gr->get_weg_hang() != slope_t::flat || (gr->ist_tunnel() && gr->ist_karten_boden())) {
        return "No suitable way on the ground!";
    }
    if (gr->get_depot()) return "No suitable ground!";
    if (const weg_t* air = gr->get_weg(air_wt)) {
        if (air->get_desc() && air->get_desc()->get_styp() != 0)
            return "Flugzeughalt muss auf\nRunway liegen!\n";
    }
    int layout = 0;
    if (layouts == 2 || layouts == 8 || layouts == 16) {
        ribi_t::ribi r = ribi_t::none;
        for (int i = 0; i < 2; i++) {
            if (const weg_t* w = gr->get_weg_nr(i)) r |= w->get_ribi_unmasked();
        }
        if (!ribi_t::is_straight(r)) return wrong_shape;
        layout = (r & ribi_t::northsouth) != 0 ? 0 : 1;
    } else if (layouts == 4) {
        const weg_t* w = gr->get_weg(wt == tram_wt ? track_wt : wt);
        const ribi_t::ribi r = w ? w->get_ribi_unmasked() : (ribi_t::ribi)ribi_t::none;
        switch (r) {
        case ribi_t::south:
            layout = 0;
            break;
        case ribi_t::east:
            layout = 1;
            break;
        case ribi_t::north:
            layout = 2;
            break;
        case ribi_t::west:
            layout = 3;
            break;
        default:
            return wrong_shape;
        }
    } else {
        // A broken pak set refuses this building, it does not stop the game.
        dbg->error("tool_station_t::tool_station_aux", "%s has wrong number of layouts (must be 2,4,8,16!)",
                   desc->get_name());
        return "";
    }

    halthandle_t halt;
    sint64 old_cost = 0;
    bool enables_changed = false;
    if (gr->is_halt()) {
        gebaeude_t* old = building_on(gr);
        const building_desc_t* old_desc = old && old->get_tile() ? old->get_tile()->get_desc() : nullptr;
        if (old_desc == desc) return nullptr;
        if (old_desc) {
            if (old_desc->get_capacity() >= desc->get_capacity() && !(flags & WFL_CTRL)) {
                return "Upgrade must have\na higher level";
            }
            old_cost = old_desc->get_price(welt->get_settings()) * area_of(old_desc);
            enables_changed = old_desc->get_enabled() != desc->get_enabled();
            gr->obj_remove(old);
            old->set_flag(obj_t::not_on_map);
            old->cleanup(nullptr);
            delete old;
        }
        halt = gr->get_halt();
    } else {
        halt = suche_nahe_haltestelle(player, welt, gr->get_pos(), 1, 1);
    }
    const bool new_stop = !halt.is_bound();
    if (new_stop) {
        if (gr->is_halt()) return NOT_YOURS;
        halt = haltestelle_t::create(pos.get_2d(), player);
    }
    hausbauer_t::build_station_extension_depot(halt->get_owner(), gr->get_pos(), layout, desc, &halt);
    halt->recalc_station_type();
    if (new_stop) {
        name_new_stop(halt, pos.get_2d(), type_name);
    } else {
        halt->recalc_basis_pos();
    }
    sint64 cost = old_cost / 2 - desc->get_price(welt->get_settings()) * area_of(desc);
    if (player != halt->get_owner() && !(player && player->is_public_service())) {
        cost -= desc->get_maintenance(welt->get_settings()) * area_of(desc) * 60;
    }
    player_t::book_construction_costs(player, cost, pos.get_2d(), wt);
    if (enables_changed) welt->set_schedule_counter();
    return nullptr;
}

const char* tool_build_station_t::tool_station_dock_aux(player_t* player, koord3d pos,
                                                        const building_desc_t* desc) {
    karte_t* welt = karte_t::world;
    const koord k = pos.get_2d();
    grund_t* gr = welt->lookup_kartenboden(k);
    if (!gr || gr->get_hoehe() != pos.z) return "";
    const slope_t::type s = gr->get_grund_hang();
    if (!slope_t::is_single(s)) return "Dock must be built on single slope!";
    const koord u(s);
    const sint16 len = desc->get_size().y;
    const sint16 last = std::max<sint16>((sint16)(len - 1), 1);
    halthandle_t halt;
    for (sint16 i = 0; i <= last; i++) {
        const koord t = k - u * i;
        const planquadrat_t* pl = welt->access(t);
        for (uint8 j = 0; j < pl->get_boden_count(); j++) {
            const halthandle_t here = pl->get_boden_bei(j)->get_halt();
            if (!here.is_bound()) continue;
            if (!player_t::check_owner(player, here->get_owner())) return NOT_YOURS;
            if (halt.is_bound() && halt != here) return "Several halts found.";
            halt = here;
        }
        const grund_t* g = pl->get_kartenboden();
        if (g->get_hoehe() != pos.z) return "No suitable ground!";
        if (i <= len - 1) {
            if (const char* msg = g->kann_alle_obj_entfernen(player)) return msg;
        }
        if (i >= 1) {
            if (!g->is_water() && !(i == 1 && len == 1 && g->hat_weg(water_wt))) return "No suitable ground!";
            if (building_on(g) || g->get_depot()) return "Tile not empty.";
        } else if (g->hat_wege() || g->get_typ() != grund_t::boden) {
            return "Tile not empty.";
        }
        if (g->is_halt()) return "Tile not empty.";
        if (i < last && !welt->is_within_limits(t - u)) return "Zu nah am Kartenrand";
    }
    gr->obj_loesche_alle(player);

    koord3d at = gr->get_pos();
    if (s == slope_t::north || s == 2 * slope_t::north || s == slope_t::west || s == 2 * slope_t::west) {
        at = welt->lookup_kartenboden(k - u * (len - 1))->get_pos();
    }
    int layout = 0;
    if (s == slope_t::south || s == 2 * slope_t::south) {
        layout = 0;
    } else if (s == slope_t::east || s == 2 * slope_t::east) {
        layout = 1;
    } else if (s == slope_t::north || s == 2 * slope_t::north) {
        layout = 2;
    } else if (s == slope_t::west || s == 2 * slope_t::west) {
        layout = 3;
    }
    if (desc->get_all_layouts() == 16) {
        static const int wide[4] = {15, 14, 7, 6};
        layout = wide[layout];
    }
    if (!halt.is_bound()) halt = suche_nahe_haltestelle(player, welt, gr->get_pos(), 1, 1);
    const bool new_stop = !halt.is_bound();
    if (new_stop) halt = haltestelle_t::create(k, player);
    hausbauer_t::build(halt->get_owner(), at, layout, desc, &halt);
    sint64 cost = -desc->get_price(welt->get_settings());
    if (player != halt->get_owner() && !(player && player->is_public_service())) {
        cost -= desc->get_maintenance(welt->get_settings()) * 60;
    }
    for (sint16 i = 0; i < len; i++) player_t::book_construction_costs(player, cost, k - u * i, water_wt);
    halt->recalc_station_type();
    if (new_stop) name_new_stop(halt, k, "Dock");
    return nullptr;
}

halthandle_t suche_nahe_haltestelle(player_t* player, karte_t* welt, koord3d pos, sint16 b, sint16 h) {
    const koord k = pos.get_2d();
    const planquadrat_t* here = welt ? welt->access(k) : nullptr;
    if (!here) return halthandle_t();
    auto own = [&](koord at) {
        const planquadrat_t* pl = welt->access(at);
        if (!pl) return halthandle_t();
        const halthandle_t halt = pl->get_halt(player);
        return halt.is_bound() && halt->get_owner() == player ? halt : halthandle_t();
    };
    if (halthandle_t halt = own(k); halt.is_bound()) return halt;
    if (const grund_t* gr = welt->lookup(pos)) {
        if (const weg_t* w = gr->get_weg_nr(0)) {
            const ribi_t::ribi r = w->get_ribi_unmasked();
            for (int i = 0; i < 4; i++) {
                if (!(r & ribi_t::nsew[i])) continue;
                if (halthandle_t halt = own(k + koord::nsew[i]); halt.is_bound()) return halt;
            }
        }
    }
    for (sint16 y = -1; y <= h; y++) {
        const bool edge = y == -1 || y == h;
        for (sint16 x = -1; x <= b; x += (edge ? 1 : (sint16)(b + 1))) {
            if (halthandle_t halt = own(k + koord(x, y)); halt.is_bound()) return halt;
        }
    }
    return halthandle_t();
}
