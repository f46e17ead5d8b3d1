/*
 * Runs a computer player that links towns, attractions and factories by bus, ferry and plane. Each
 * due call of step() handles one state: pick a start and a target, settle the second hub, choose
 * bus and road, then try road, water and air until one works. The states hand the plan on through
 * shared members such as start_stadt, end_stadt, platz1 and platz2, and forget_vanished() clears
 * dead pointers among them before each state. A finished or failed plan leads to
 * step_check_convoi(), which sets the next waiting time and looks after the lines before planning
 * starts again.
 */
#include "player/ai_passenger.h"

#include <cstdio>
#include <cstdlib>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorline.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/finance.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "vehicle/vehicle.h"

namespace {

uint32 manhattan(koord a, koord b) {
    return (uint32)(std::abs((sint32)a.x - b.x) + std::abs((sint32)a.y - b.y));
}

// The index of a way type in the world's table of average speeds.
int speed_index(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return 0;
    case track_wt:
        return 1;
    case water_wt:
        return 2;
    case air_wt:
        return 3;
    case monorail_wt:
        return 4;
    case maglev_wt:
        return 5;
    case tram_wt:
        return 6;
    case narrowgauge_wt:
        return 7;
    default:
        return -1;
    }
}

// The world step count wait steps from now, kept below the largest count.
sint32 steps_from_now(uint32 wait) {
    // Added in 64 bits, because the sum may pass the 32-bit range: 2147483640 steps and a wait of
    // 25 give 2147483647, not a negative number that would be due at once.
    const sint64 t = (sint64)karte_t::world->get_steps() + wait;
    return t > 0x7FFFFFFF ? 0x7FFFFFFF : (sint32)t;
}

// Clears a guard flag when the scope ends.
struct flag_guard_t {
    // The destructor clears the flag on every way out of the scope, early returns included.
    // Copying is ruled out because the end of a copy would clear the flag while the original still
    // holds it.
    bool& flag;
    explicit flag_guard_t(bool& f) : flag(f) { flag = true; }
    ~flag_guard_t() { flag = false; }
    flag_guard_t(const flag_guard_t&) = delete;
    flag_guard_t& operator=(const flag_guard_t&) = delete;
};

} // namespace

// Starts with bus, ferry and plane allowed and rail switched off. The first plan is due 50 steps
// from now.
ai_passenger_t::ai_passenger_t(uint8 nr) : ai_t(nr) {
    road_transport = true;
    ship_transport = true;
    air_transport = true;
    rail_transport = false;
    const karte_t* welt = karte_t::world;
    next_construction_steps = (welt ? welt->get_steps() : 0) + 50;
}

// Switching on works only if a usable bus can be had at this moment; without one the player stays
// inactive even when asked to start.
void ai_passenger_t::set_active(bool on) {
    if (!on) {
        player_t::set_active(false);
        return;
    }
    player_t::set_active(
        usable_vehicle(vehikel_search(road_wt, 50, 80, goods_manager_t::passengers, false)) != nullptr);
}

// Searches the bus again after loading. Without a bus the plan is dropped and the player goes back
// to looking after its lines.
void ai_passenger_t::finish_rd() {
    player_t::finish_rd();
    road_vehicle = usable_vehicle(vehikel_search(road_wt, 50, 80, goods_manager_t::passengers, false));
    if (!road_vehicle) {
        end_stadt = nullptr;
        state_ = CHECK_CONVOI;
        return;
    }
    // A game saved in a build state goes on with the road its plan chose.
    if (!road_weg) {
        const karte_t* welt = karte_t::world;
        road_weg =
            way_builder_t::weg_search(road_wt, 10, welt ? welt->get_timeline_year_month() : 0, type_flat);
    }
}

// Treats a vehicle without seats or speed as no vehicle. The replacement loop in care_for_line
// adds up seats until it has enough and would make no progress with a capacity of 0.
const vehicle_desc_t* ai_passenger_t::usable_vehicle(const vehicle_desc_t* desc) {
    return desc && desc->get_capacity() > 0 && desc->get_topspeed() > 0 ? desc : nullptr;
}

// Calls interrupt_check during long searches, except in network mode. This can run a frame in the
// middle of a step, which is what the stepping flag in step() is there for.
void ai_passenger_t::searching(const char* caller) {
    if (!env_t::networkmode) interrupt_check(caller);
}

// ---------------------------------------------------------------- hubs

halthandle_t ai_passenger_t::get_our_hub(const stadt_t* city) const {
    if (!city) return halthandle_t();
    const koord lo = city->get_linksoben(), ur = city->get_rechtsunten();
    for (halthandle_t h : haltestelle_t::alle_haltestellen) {
        if (!h.is_bound() || h->get_owner() != this) continue;
        // A hub has to take passengers and include a bus stop; a pure dock or airport does not
        // count.
        if (!h->is_enabled(goods_manager_t::passengers) || !(h->get_station_type() & haltestelle_t::busstop))
            continue;
        const koord k = h->get_basis_pos();
        // The town's limits are inclusive on all four sides, and the first matching stop in the
        // list is the hub.
        if (k.x >= lo.x && k.x <= ur.x && k.y >= lo.y && k.y <= ur.y) return h;
    }
    return halthandle_t();
}

// An existing hub is used again; a new place is searched only in a town without one.
koord ai_passenger_t::find_place_for_hub(const stadt_t* city) const {
    if (!city) return koord::invalid;
    const halthandle_t h = get_our_hub(city);
    if (h.is_bound()) return h->get_basis_pos();
    return find_area_for_hub(city->get_linksoben(), city->get_rechtsunten(), city->get_pos());
}

// Finds the place for a stop in the rectangle from lo to ru, close to basis. One of the player's
// own stops on a road ends the search at once, whatever its distance. Otherwise a road tile scores
// its distance and a natural tile its distance plus 2, and the lowest score wins. A road 5 tiles
// away thus loses to open ground at 2, which scores 4. The result is koord::invalid if nothing
// fits.
koord ai_passenger_t::find_area_for_hub(koord lo, koord ru, koord basis) const {
    const karte_t* welt = karte_t::world;
    koord best = koord::invalid;
    sint32 dist = 999;
    if (!welt) return best;
    for (sint32 x = lo.x; x <= ru.x; x++) {
        for (sint32 y = lo.y; y <= ru.y; y++) {
            const koord k((sint16)x, (sint16)y);
            const grund_t* gr = welt->lookup_kartenboden(k);
            if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat) continue;
            if (const obj_t* first = gr->obj_bei(0)) {
                // Ground whose first object belongs to another player is left alone; objects
                // without an owner do not matter.
                if (first->get_owner() && first->get_owner() != this) continue;
            }
            const sint32 test_dist = std::abs(x - basis.x) + std::abs(y - basis.y);
            const bool road = gr->hat_weg(road_wt);
            if (gr->is_halt() && road && check_owner(gr->get_halt()->get_owner(), this)) return k;
            if (road && !gr->is_halt()) {
                if (test_dist < dist) {
                    const ribi_t::ribi r = gr->get_weg_ribi_unmasked(road_wt);
                    // A stop goes on a straight piece or a dead end, not on a bend or a junction.
                    if (ribi_t::is_straight(r) || ribi_t::is_single(r)) {
                        best = k;
                        dist = test_dist;
                    }
                }
                // Keeps road tiles out of the test for natural ground below.
                continue;
            }
            if (test_dist + 2 < dist && gr->ist_natur()) {
                best = k;
                dist = test_dist + 2;
            }
        }
    }
    dbg->message("ai_passenger_t::find_area_for_hub()", "suggest hub at (%i,%i)", best.x, best.y);
    return best;
}

// ---------------------------------------------------------------- the step

void ai_passenger_t::step() {
    player_t::step();
    karte_t* welt = karte_t::world;
    // A frame run from one of the searches must not step this player again.
    if (stepping || !welt || !is_active() || welt->get_steps() < next_construction_steps) return;
    // Set after the tests above, so that a nested call which returns there cannot clear the flag
    // of the outer one.
    flag_guard_t guard(stepping);
    // Runs before the state is handled, since towns, attractions and factories may have gone since
    // the last step.
    forget_vanished();
    switch (state_) {
    case NR_INIT:
        step_init();
        break;
    case NR_SAMMLE_ROUTEN:
        step_find_hub();
        break;
    case NR_BAUE_ROUTE1:
        step_choose_bus();
        break;
    case NR_BAUE_STRASSEN_ROUTE:
        step_road_route();
        break;
    case NR_BAUE_WATER_ROUTE:
        step_water_route();
        break;
    case NR_BAUE_AIRPORT_ROUTE:
        step_air_route();
        break;
    case NR_BAUE_CLEAN_UP:
        state_ = CHECK_CONVOI;
        end_stadt = nullptr;
        break;
    case NR_SUCCESS:
        state_ = CHECK_CONVOI;
        // A success brings the next step forward: with a construction_speed of 8000 the wait is
        // drawn below 500 steps. The longer wait follows in step_check_convoi.
        next_construction_steps =
            steps_from_now(jorrand((uint32)std::max<sint32>(0, construction_speed / 16)));
        break;
    case CHECK_CONVOI:
        step_check_convoi();
        break;
    default:
        dbg->warning("ai_passenger_t::step()", "Illegal state %d!", (int)state_);
        // An unknown state drops the target and starts a new plan, so the player cannot get stuck
        // in it.
        end_stadt = nullptr;
        state_ = NR_INIT;
        break;
    }
}

void ai_passenger_t::notify_town_removed(const stadt_t* town) {
    if (start_stadt == town) start_stadt = nullptr;
    if (end_stadt == town) end_stadt = nullptr;
}

void ai_passenger_t::notify_attraction_removed(const gebaeude_t* attraction) {
    if (end_attraction == attraction) end_attraction = nullptr;
}

// Compares the pointers with the world's lists and does not follow them, so it works even when the
// object is already deleted. The states test for null and give up the plan if its target is gone.
void ai_passenger_t::forget_vanished() {
    const karte_t* welt = karte_t::world;
    for (stadt_t** city : {&start_stadt, &end_stadt}) {
        if (*city && !welt->get_cities().is_contained(*city)) *city = nullptr;
    }
    if (end_attraction && !welt->get_attractions().is_contained(end_attraction)) end_attraction = nullptr;
    if (ziel && !welt->get_fab_list().is_contained(ziel)) ziel = nullptr;
}

// Picks the start town, its hub and a target. The state is set to CHECK_CONVOI early, so each
// return without a target ends there; only a chosen target moves on to NR_SAMMLE_ROUTEN.
void ai_passenger_t::step_init() {
    karte_t* welt = karte_t::world;
    built_update_headquarter();
    state_ = CHECK_CONVOI;
    if (!(get_finance()->get_account_balance() > 0 || has_money_or_assets())) return;

    const weighted_vector_tpl<stadt_t*>& cities = welt->get_cities();
    const uint32 n = cities.get_count();
    // Without towns there is nothing to link, and nothing is drawn.
    if (n == 0) {
        start_stadt = end_stadt = nullptr;
        return;
    }
    uint32 offset = n > 1 ? jorrand(n - 1) : 0;
    const stadt_t* last_start = start_stadt;
    // The last target town becomes the new start, so the network grows as a chain. Failed plans
    // clear end_stadt, and then a start is drawn anew below.
    start_stadt = end_stadt;
    end_stadt = nullptr;
    end_attraction = nullptr;
    ziel = nullptr;
    platz2 = koord::invalid;
    if (!start_stadt) {
        // A weighted draw needs a positive sum of weights; if all are zero, the first town is
        // taken.
        start_stadt = cities.get_sum_weight() > 0 ? pick_any_weighted(cities) : cities[0];
        offset = cities.index_of(start_stadt);
    }
    dbg->message("ai_passenger_t::step()", "using city %s for start", start_stadt->get_name());

    const halthandle_t hub = get_our_hub(start_stadt);
    if (hub.is_bound()) {
        platz1 = hub->get_basis_pos();
    } else {
        dbg->message("ai_passenger_t::step()", "new_hub");
        platz1 = find_place_for_hub(start_stadt);
    }
    if (platz1 == koord::invalid) return;
    dbg->message("ai_passenger_t::step()", "using place (%i,%i) for start", platz1.x, platz1.y);
    searching("ai_passenger_t::step()");

    // With a single town there is no second one to link, so an attraction or factory is sought.
    // Otherwise this happens in one case out of three.
    if (n == 1 || jorrand(3) == 0) {
        dbg->message("ai_passenger_t::step()", "searching attraction");
        const sint16 c = (sint16)welt->get_settings().get_station_coverage();
        uint32 best_dist = 4294967295u;
        // A target's hub place, or invalid when it has none or a stop of ours covers it.
        auto consider = [&](koord pos, koord size, gebaeude_t* attraction, fabrik_t* fab) {
            const stadt_t* near = welt->find_nearest_city(pos);
            // A target nearer to another town is left for plans that start there.
            if (near && near != start_stadt) return;
            // The search area reaches the station coverage beyond the target. With pos (30,30), a
            // size of (2,2) and a coverage of 2 it runs from (28,28) to (34,34).
            const koord stpos = find_area_for_hub(pos - koord(c, c), pos + size + koord(c, c), pos);
            // A target without any hub place is no candidate.
            if (stpos == koord::invalid || get_halt(stpos).is_bound()) return;
            const uint32 d = manhattan(platz1, stpos);
            // The random extra counts in the comparison but is not stored, so the nearest target
            // does not always win. With the best at 30, a target at 20 that draws 15 is refused
            // because 35 is not below 30. Targets up to 3 tiles away are left out.
            if (d + jorrand(50) < best_dist && d > 3) {
                end_attraction = attraction;
                ziel = fab;
                platz2 = stpos;
                best_dist = d;
            }
        };
        // An even chance decides between attractions and the factories that the start town's
        // passengers travel to.
        if (jorrand(2) != 0) {
            for (gebaeude_t* gb : welt->get_attractions()) {
                if (!gb || gb->get_mail_level() <= 25) continue;
                const building_tile_desc_t* tile = gb->get_tile();
                const koord size = tile ? tile->get_desc()->get_size(tile->get_layout()) : koord(1, 1);
                consider(gb->get_pos().get_2d(), size, gb, nullptr);
            }
        } else {
            for (const stadt_t::factory_entry_t& e :
                 start_stadt->get_target_factories_for_pax().get_entries()) {
                fabrik_t* fab = e.factory;
                if (!fab || !fab->get_desc()) continue;
                // A demand of 65535 is not used as a number; the factory's passenger level takes
                // its place.
                const uint16 demand = fab->get_desc()->get_pax_demand() == 65535
                                          ? fab->get_desc()->get_pax_level()
                                          : fab->get_desc()->get_pax_demand();
                if (demand <= 10) continue;
                consider(fab->get_pos().get_2d(), fab->get_size(), nullptr, fab);
            }
        }
        // platz2 was reset above and is set along with either end_attraction or ziel, so ziel can
        // be followed here when there is no attraction.
        if (platz2 != koord::invalid) {
            state_ = NR_SAMMLE_ROUTEN;
            dbg->message("ai_passenger_t::step()", "decision: %s wants to built network between %s and %s",
                         get_name(), start_stadt->get_name(),
                         end_attraction ? end_attraction->get_name() : ziel->get_name());
        }
        return;
    }

    dbg->message("ai_passenger_t::step()", "searching town");
    uint32 best = 9999999;
    // Begins at offset and wraps round, so the offset decides which of several equally near towns
    // is taken. The previous start is skipped, or the chain would go straight back.
    for (uint32 k = 0; k < n; k++) {
        stadt_t* city = cities[(offset + k) % n];
        if (city == last_start || city == start_stadt) continue;
        const uint32 d = manhattan(platz1, city->get_pos());
        const halthandle_t h = get_our_hub(city);
        // A town that can already be reached from platz1 by passengers needs no new link.
        if (h.is_bound() && is_connected(platz1, h->get_basis_pos(), goods_manager_t::passengers)) continue;
        if (d < best) {
            end_stadt = city;
            best = d;
        }
    }
    if (start_stadt && end_stadt) {
        state_ = NR_SAMMLE_ROUTEN;
        dbg->message("ai_passenger_t::step()", "%s wants to built network between %s and %s", get_name(),
                     start_stadt->get_name(), end_stadt->get_name());
    }
}

// Settles platz2 for a town. For an attraction or factory step_init has already set it.
void ai_passenger_t::step_find_hub() {
    dbg->message("ai_passenger_t::step()", "Find hub");
    if (end_stadt) {
        dbg->message("ai_passenger_t::step()", "try to built connect to city %p", (void*)end_stadt);
        const halthandle_t h = get_our_hub(end_stadt);
        platz2 = h.is_bound() ? h->get_basis_pos() : find_place_for_hub(end_stadt);
    }
    // The target is tested again, as it may have been forgotten since it was chosen.
    if (start_stadt && platz2 != koord::invalid && (end_stadt || end_attraction || ziel)) {
        dbg->message("ai_passenger_t::step()", "hub found -> NR_BAUE_ROUTE1");
        state_ = NR_BAUE_ROUTE1;
    } else {
        dbg->message("ai_passenger_t::step()", "no suitable hub found");
        end_stadt = nullptr;
        state_ = CHECK_CONVOI;
    }
}

// Chooses the bus and the road anew for each plan. Without both the plan ends here, before the
// ferry and the plane are considered.
void ai_passenger_t::step_choose_bus() {
    const karte_t* welt = karte_t::world;
    road_vehicle = usable_vehicle(vehikel_search(road_wt, 50, 80, goods_manager_t::passengers, false));
    road_weg = road_vehicle
                   ? way_builder_t::weg_search(road_wt, 10, welt->get_timeline_year_month(), type_flat)
                   : nullptr;
    if (road_vehicle && road_weg) {
        state_ = NR_BAUE_STRASSEN_ROUTE;
        dbg->message("ai_passenger_t::step()", "using %s on %s", road_vehicle->get_name(),
                     road_weg->get_name());
    } else {
        end_stadt = nullptr;
        state_ = CHECK_CONVOI;
    }
}

void ai_passenger_t::announce(const char* text, koord pos) const {
    karte_t* welt = karte_t::world;
    if (!welt || !welt->get_message()) return;
    welt->get_message()->add_message(text, pos, message_t::ai, message_t::PLAYER_FLAG | player_nr,
                                     road_vehicle ? road_vehicle->get_base_image() : IMG_EMPTY);
}

// Builds the road, then the two stops, and last the bus. The next state is set to the water route
// first, so every early return falls through to the ferry; only a finished link changes it to
// success.
void ai_passenger_t::step_road_route() {
    karte_t* welt = karte_t::world;
    state_ = NR_BAUE_WATER_ROUTE;
    if (!road_transport || !start_stadt || !road_vehicle) return;
    const building_desc_t* bs = hausbauer_t::get_random_station(
        building_desc_t::generic_stop, road_wt, welt->get_timeline_year_month(), haltestelle_t::PAX);
    if (!bs || !create_simple_road_transport(platz1, koord(1, 1), platz2, koord(1, 1), road_weg)) return;
    for (koord* place : {&platz1, &platz2}) {
        // A stop of the player's own is used as it is. Elsewhere a new one is built, and if that
        // fails a second place within two tiles is tried once. Since place points to the member,
        // the bus gets the corrected position.
        const halthandle_t h = get_halt(*place);
        if (h.is_bound() && h->get_owner() == this) continue;
        if (call_general_tool(tool_t::TOOL_BUILD_STATION, *place, bs->get_name())) continue;
        *place = find_area_for_hub(*place - koord(2, 2), *place + koord(2, 2), *place);
        if (*place == koord::invalid ||
            !call_general_tool(tool_t::TOOL_BUILD_STATION, *place, bs->get_name())) {
            return;
        }
    }
    const koord stops[2] = {platz1, platz2};
    create_bus_transport_vehikel(platz1, 1, stops, 2, end_stadt == nullptr);
    state_ = NR_SUCCESS;

    char buf[512];
    if (end_attraction) {
        platz1 = end_attraction->get_pos().get_2d();
        snprintf(buf, sizeof(buf),
                 translator::translate(
                     "%s now\noffers bus services\nbetween %s\nand attraction\n%s\nat (%i,%i).\n"),
                 get_name(), start_stadt->get_name(),
                 make_single_line_string(translator::translate(end_attraction->get_name()), 2), platz1.x,
                 platz1.y);
        // Making the start town the target again lets step_init begin its next plan from this
        // town.
        end_stadt = start_stadt;
    } else if (ziel) {
        platz1 = ziel->get_pos().get_2d();
        snprintf(
            buf, sizeof(buf),
            translator::translate("%s now\noffers bus services\nbetween %s\nand factory\n%s\nat (%i,%i).\n"),
            get_name(), start_stadt->get_name(),
            make_single_line_string(translator::translate(ziel->get_name()), 2), platz1.x, platz1.y);
        end_stadt = start_stadt;
    } else {
        snprintf(buf, sizeof(buf),
                 translator::translate("Travellers now\nuse %s's\nbusses between\n%s \nand %s.\n"),
                 get_name(), start_stadt->get_name(), end_stadt ? end_stadt->get_name() : "");
        // Between two towns the buses also spread out from both hubs; a link to an attraction or
        // factory leaves this out.
        cover_city_with_bus_route(platz1, 6);
        cover_city_with_bus_route(platz2, 6);
    }
    announce(buf, platz1);
}

// Tries a ferry to a town or a factory. Attractions are not served by ship and end the plan.
void ai_passenger_t::step_water_route() {
    if (!ship_transport) {
        state_ = NR_BAUE_AIRPORT_ROUTE;
        return;
    }
    if (end_attraction || !start_stadt || (!end_stadt && !ziel)) {
        state_ = NR_BAUE_CLEAN_UP;
        return;
    }
    const koord target = end_stadt ? end_stadt->get_pos() : ziel->get_pos().get_2d();
    if (!create_water_transport_vehikel(start_stadt, target)) {
        // The air step needs a target town, so a plan for a factory is cleaned up directly.
        state_ = ziel ? NR_BAUE_CLEAN_UP : NR_BAUE_AIRPORT_ROUTE;
        return;
    }
    // The hub is looked up again after the ferry is set up, and the town is covered with buses
    // only if there is one.
    if (halthandle_t h = get_our_hub(start_stadt); h.is_bound())
        cover_city_with_bus_route(h->get_basis_pos(), 6);
    if (end_stadt) {
        if (halthandle_t h = get_our_hub(end_stadt); h.is_bound())
            cover_city_with_bus_route(h->get_basis_pos(), 6);
    } else {
        end_stadt = start_stadt;
    }
    char buf[512];
    snprintf(buf, sizeof(buf), translator::translate("Ferry service by\n%s\nnow between\n%s \nand %s.\n"),
             get_name(), start_stadt->get_name(), end_stadt->get_name());
    announce(buf, end_stadt->get_pos());
    state_ = NR_SUCCESS;
}

// Tries a plane between two towns as the last resort. The tests run in order, so nothing is built
// unless the cash recorded for month 1 of the history reaches the starting money. Any failure ends
// in the clean-up.
void ai_passenger_t::step_air_route() {
    const finance_t* f = get_finance();
    if (air_transport && start_stadt && end_stadt &&
        f->get_history_com_month(1, ATC_CASH) >= f->get_starting_money() &&
        create_air_transport_vehikel(start_stadt, end_stadt)) {
        if (halthandle_t h = get_our_hub(start_stadt); h.is_bound())
            cover_city_with_bus_route(h->get_basis_pos(), 6);
        if (halthandle_t h = get_our_hub(end_stadt); h.is_bound())
            cover_city_with_bus_route(h->get_basis_pos(), 6);
        char buf[512];
        snprintf(buf, sizeof(buf),
                 translator::translate("Airline service by\n%s\nnow between\n%s \nand %s.\n"), get_name(),
                 start_stadt->get_name(), end_stadt->get_name());
        announce(buf, end_stadt->get_pos());
        state_ = NR_SUCCESS;
        return;
    }
    state_ = NR_BAUE_CLEAN_UP;
}

// ---------------------------------------------------------------- line care

ai_passenger_t::line_care_t ai_passenger_t::line_care(sint64 capacity, sint64 transported, uint32 convoys) {
    // Wide enough that no pair of 64-bit statistics overflows.
    const __int128 c = capacity, sum = (__int128)capacity + transported;
    // Without free or carried passengers there is nothing to judge, and the division below would
    // be by zero.
    if (sum == 0) return LINE_KEEP;
    // The share of free seats in percent. 29 free and 271 carried give 9, which calls for a
    // convoy; 30 and 270 give 10, which keeps the line. 41 and 59 give 41, which takes a convoy
    // away unless it is the last one.
    const __int128 ratio = 100 * c / sum;
    if (ratio < 10) return LINE_ADD_CONVOY;
    if (ratio > 40 && convoys > 1) return LINE_REMOVE_CONVOY;
    return LINE_KEEP;
}

// get_entry(0) is read from the schedule later, so an empty schedule is as bad as none.
bool ai_passenger_t::line_has_schedule(linehandle_t line) {
    return line.is_bound() && line->get_schedule() && !line->get_schedule()->empty();
}

// Builds a convoy of one vehicle at pos and starts it. Everything is tested before the vehicle is
// built, so a false result leaves nothing to undo. An unbound line gives a convoy without a line.
bool ai_passenger_t::add_convoy_on_line(const vehicle_desc_t* desc, koord3d pos, linehandle_t line) {
    karte_t* welt = karte_t::world;
    if (!desc || !welt || convoihandle_t::is_exhausted() || !welt->lookup(pos)) return false;
    vehicle_t* v = vehicle_builder_t::build(pos, this, nullptr, desc);
    auto* cnv = new convoi_t(this);
    cnv->set_name(v->get_desc()->get_name());
    cnv->add_vehikel(v);
    if (line.is_bound()) cnv->set_line(line);
    cnv->start();
    return true;
}

namespace {

// Destroys a convoy now when it can go at once, else at its next step.
void destroy_convoy(convoihandle_t cnv) {
    if (!cnv.is_bound()) return;
    cnv->self_destruct();
    // self_destruct may already have freed the convoy, so the handle is tested again before the
    // step that completes it.
    if (cnv.is_bound()) cnv->step();
}

} // namespace

// Adds up the empty seats of the convoys now loading; a vehicle for 50 with 20 on board adds 30.
// An overfull vehicle adds nothing and does not reduce the sum.
sint64 ai_passenger_t::unbooked_free_seats(linehandle_t line) {
    if (!line.is_bound()) return 0;
    sint64 seats = 0;
    for (convoihandle_t cnv : line->get_convoys()) {
        if (!cnv.is_bound() || !cnv->is_loading()) continue;
        for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
            const vehicle_t* v = cnv->get_vehikel(i);
            if (v && v->get_cargo_max() > v->total_freight) seats += v->get_cargo_max() - v->total_freight;
        }
    }
    return seats;
}

// Makes at most one kind of change to a line: delete it when empty, replace obsolete convoys, or
// add or remove one convoy. True reports a change and ends the round in step_check_convoi.
bool ai_passenger_t::care_for_line(linehandle_t line) {
    karte_t* welt = karte_t::world;
    if (!line.is_bound() || !welt) return false;
    if (line->count_convoys() == 0) {
        jorlinemgmt.delete_line(line);
        return true;
    }
    // A line with convoys but no schedule cannot tell where new convoys would start.
    if (!line_has_schedule(line)) return false;
    const uint16 month = welt->get_timeline_year_month();
    const convoihandle_t first = line->get_convoy(0);
    if (!first.is_bound() || !first->front()) return false;
    const vehicle_desc_t* first_desc = first->front()->get_desc();
    const koord3d start_pos = line->get_schedule()->get_entry(0).pos;

    // Renewal is considered for a line of several convoys that loses money in the current period,
    // and only if the game uses the timeline.
    if (line->get_finance_history(0, LINE_PROFIT) < 0 && welt->get_settings().get_use_timeline() &&
        line->count_convoys() > 1) {
        vector_tpl<convoihandle_t> obsolete;
        sint64 capacity = 0;
        for (convoihandle_t cnv : line->get_convoys()) {
            if (cnv.is_bound() && cnv->has_obsolete_vehicles() && cnv->front()) {
                obsolete.append(cnv);
                // Counts the front vehicle alone, as add_convoy_on_line builds convoys of a single
                // vehicle.
                capacity += cnv->front()->get_desc()->get_capacity();
            }
        }
        if (capacity > 0) {
            const waytype_t wt = first->front()->get_waytype();
            const vehicle_desc_t* repl = usable_vehicle(
                vehicle_builder_t::vehikel_search(wt, month, 50, welt->get_average_speed(speed_index(wt)),
                                                  goods_manager_t::passengers, false, true));
            // The replacement must not be retired itself, and it must differ from the first
            // convoy's model, or the exchange would gain nothing.
            if (repl && (month == 0 || !repl->is_retired(month)) && repl != first_desc) {
                sint64 made = 0;
                // The new convoys join before the old ones go. Three old ones with 40 seats make
                // 120, so three new ones with 50 are added. Running out of handles ends the loop
                // early.
                while (made < capacity && add_convoy_on_line(repl, start_pos, line))
                    made += repl->get_capacity();
                for (convoihandle_t cnv : obsolete) destroy_convoy(cnv);
                return true;
            }
        }
    }

    // Seats still on offer at a stop count as free now: else a convoy waiting all month for
    // its load leaves only carried passengers on the books and the line reads as full.
    const sint64 free_seats = line->get_finance_history(0, LINE_CAPACITY) + unbooked_free_seats(line);
    switch (
        line_care(free_seats, line->get_finance_history(0, LINE_TRANSPORTED_GOODS), line->count_convoys())) {
    case LINE_ADD_CONVOY: {
        if (convoihandle_t::is_exhausted() || !add_convoy_on_line(first_desc, start_pos, line)) {
            return false;
        }
        // Takes the last convoy in the line's list as the one just added.
        const convoihandle_t added = line->get_convoy((int)line->count_convoys() - 1);
        // Air and ferry convoys take turns waiting for a full load at the far end.
        if (line->get_schedule()->get_entry(1).minimum_loading == 90 &&
            line->get_linetype() != jorline_t::truckline && line->count_convoys() % 2 == 0 &&
            added.is_bound() && added->get_schedule() && added->get_schedule()->get_count() >= 2) {
            // Changes the schedule of the added convoy, not that of the line. It applies when the
            // count becomes even, so the second and the fourth convoy wait at the first stop
            // instead of the second.
            minivec_tpl<schedule_entry_t>& e = added->get_schedule()->get_entries();
            e[0].minimum_loading = 90;
            e[1].minimum_loading = 0;
        }
        return true;
    }
    case LINE_REMOVE_CONVOY:
        destroy_convoy(first);
        return true;
    case LINE_KEEP:
        break;
    }
    return false;
}

// Sets the next state and the waiting time before anything else, so both hold on every return. The
// wait is at least 25 steps; with a construction_speed of 8000 it runs up to 8024.
void ai_passenger_t::step_check_convoi() {
    state_ = NR_INIT;
    next_construction_steps = steps_from_now(jorrand((uint32)std::max<sint32>(0, construction_speed)) + 25u);
    vector_tpl<linehandle_t> lines;
    jorlinemgmt.get_lines(0, &lines);
    const uint32 n = lines.get_count();
    if (n == 0) return;
    // The round stops at the first line that was changed, so a random start keeps the lines at the
    // front from taking every turn.
    const uint32 start = jorrand(n);
    for (uint32 i = 0; i < n; i++) {
        const linehandle_t line = lines[(start + i) % n];
        if (!line.is_bound()) continue;
        const jorline_t::linetype t = line->get_linetype();
        if (t != jorline_t::airline && t != jorline_t::truckline) continue;
        if (care_for_line(line)) break;
    }
}

// ---------------------------------------------------------------- the record

void ai_passenger_t::rdwr(loadsave_t* file) {
    if (file->is_version_less(102, 2)) {
        player_t::rdwr(file);
        return;
    }
    karte_t* welt = karte_t::world;
    file->start_tag("ai_passenger_t");
    ai_t::rdwr(file);
    sint32 s = (sint32)state_;
    file->rdwr_long(s);
    if (file->is_loading()) {
        // Tested as a number before the cast, so that a state outside the known range becomes a
        // new plan.
        if (s < NR_INIT || s > CHECK_CONVOI) {
            dbg->warning("ai_passenger_t::rdwr()", "unknown state %d, planning again", (int)s);
            s = NR_INIT;
        }
        state_ = (state)s;
    }
    if (file->is_version_less(111, 1)) {
        file->rdwr_long(construction_speed);
        file->rdwr_bool(air_transport);
        file->rdwr_bool(ship_transport);
        if (file->is_loading()) {
            road_transport = true;
            rail_transport = false;
        }
    }
    platz1.rdwr(file);
    platz2.rdwr(file);
    const sint32 now = welt ? welt->get_steps() : 0;
    // A player behind its time is due now, and is written so: a reader takes any negative
    // wait as 0, so writing it as read keeps save, load and save again byte for byte equal.
    sint32 delay = next_construction_steps > now ? next_construction_steps - now : 0;
    file->rdwr_long(delay);
    if (file->is_loading()) {
        if (delay < 0) delay = 0;
        // Compared by subtraction, because now + delay could overflow. The file holds the wait and
        // not the step count: 1250 at step 1000 is written as 250.
        next_construction_steps = delay > 0x7FFFFFFF - now ? 0x7FFFFFFF : now + delay;
    }
    for (stadt_t** city : {&start_stadt, &end_stadt}) {
        // A town is saved by its position, and by koord::invalid if there is none. Loading takes
        // the town nearest to that position and leaves null for one off the map.
        koord k = *city ? (*city)->get_pos() : koord::invalid;
        k.rdwr(file);
        if (file->is_loading())
            *city = welt && welt->is_within_limits(k) ? welt->find_nearest_city(k) : nullptr;
    }
    koord3d at = end_attraction ? end_attraction->get_pos() : koord3d::invalid;
    at.rdwr(file);
    if (file->is_loading()) {
        end_attraction = nullptr;
        const grund_t* gr = welt ? welt->lookup(at) : nullptr;
        // Takes whatever building stands on the tile; if it is not an attraction, forget_vanished
        // drops it at the next step.
        if (gr) end_attraction = static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    }
    koord3d fab = ziel ? ziel->get_pos() : koord3d::invalid;
    fab.rdwr(file);
    if (file->is_loading()) ziel = welt ? fabrik_t::get_fab(fab.get_2d()) : nullptr;
    file->end_tag("ai_passenger_t");
}

// Scans a frame around the town row by row and returns the tile with the lowest score for which
// fits holds, or koord::invalid. Since fits is asked only about tiles that would beat the best so
// far, a costly test runs seldom.
koord nearest_site_around_town(karte_t* welt, const stadt_t* s, const std::function<bool(koord)>& fits) {
    if (!welt || !s) return koord::invalid;
    const koord lo = s->get_linksoben(), ur = s->get_rechtsunten(), pos = s->get_pos();
    // The frame reaches 10 tiles beyond the town, 25 on the side of low x, and keeps clear of the
    // map's border: on a map 128 tiles high y ends at 119 at the latest.
    const sint32 y0 = std::max<sint32>(6, lo.y - 10),
                 y1 = std::min<sint32>(welt->get_size().y - 9, ur.y + 10);
    const sint32 x0 = std::max<sint32>(6, lo.x - 25),
                 x1 = std::min<sint32>(welt->get_size().x - 9, ur.x + 10);
    koord best_k = koord::invalid;
    uint32 best = 999999;
    for (sint32 y = y0; y <= y1; y++) {
        for (sint32 x = x0; x <= x1; x++) {
            const koord k((sint16)x, (sint16)y);
            uint32 d = manhattan(k, pos);
            if (d >= best) continue;
            // A tile outside the town pays 5 extra, so one at distance 8 scores 13 and loses to
            // one inside at 12. The test before it spares this work for tiles that are already too
            // far.
            if (x + 2 < lo.x || y + 2 < lo.y || x >= ur.x || y >= ur.y) {
                d += 5;
                if (d >= best) continue;
            }
            if (fits(k)) {
                best_k = k;
                best = d;
            }
        }
    }
    return best_k;
}
