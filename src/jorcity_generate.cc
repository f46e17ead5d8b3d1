// Passenger and mail generation of a city: one building tile per generation step sends groups of
// at most 7 to destinations among factories, attractions and cities, through the stops in reach.
#include "bauer/goods_manager.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

namespace {

// Colour indices for the outcome of a trip; merke_passagier_ziel converts them before storing.
// Groups that walk leave no mark.
constexpr uint16 COL_PAX_STARTED = 171;
constexpr uint16 COL_PAX_OVERCROWDED = 155;
constexpr uint16 COL_PAX_NO_ROUTE = 153;
// The destination maps hold at most this many marked cells.
constexpr uint32 MAX_MARKS = 32768;

// A percentage setting limited to 0..100 (logged when out of range): the destination draw
// takes 100 minus a share of it as a random bound, which must never be negative.
sint32 clamped_percent(sint32 value, const char* name) {
    if (value >= 0 && value <= 100) return value;
    const sint32 c = value < 0 ? 0 : 100;
    dbg->warning("stadt_t::step_passagiere()", "%s %i read as %i", name, (int)value, (int)c);
    return c;
}

// The first stop in reach of k that serves the goods' category, or an unbound handle.
halthandle_t first_enabled_stop(koord k, const goods_desc_t* wtyp) {
    // An unbound handle also comes back when k has no map square. Overcrowding is not checked, so
    // callers can find a crowded stop here and book complaints on it.
    const planquadrat_t* plan = karte_t::world->access(k);
    if (!plan) return halthandle_t();
    const halthandle_t* list = plan->get_haltlist();
    for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
        if (list[i].is_bound() && list[i]->is_enabled(wtyp)) return list[i];
    }
    return halthandle_t();
}

} // namespace

// One list shared by all cities. step_passagiere clears and refills it, so its content belongs to
// the step in progress and must not be kept beyond it.
vector_tpl<halthandle_t> stadt_t::start_halts(16);

void stadt_t::init_pax_destinations() {
    pax_destinations_old.clear();
    pax_destinations_new.clear();
    pax_destinations_new_change = 0;
}

void stadt_t::merke_passagier_ziel(koord k, uint16 colour) {
    const koord size = karte_t::world->get_size();
    if (size.x <= 0 || size.y <= 0) return;
    // The counter rises even if a full map then drops the mark.
    pax_destinations_new_change++;
    // Map positions are scaled to a grid of 256 x 256 cells: on a map 512 tiles wide, x = 300
    // falls into column 150. Several tiles can share a cell on larger maps.
    const koord cell((sint16)((sint32)k.x * 256 / size.x), (sint16)((sint32)k.y * 256 / size.y));
    // A full map keeps its marks rather than failing: the map shows at most every cell once.
    if (pax_destinations_new.get(cell) == 0 && pax_destinations_new.get_data_count() >= MAX_MARKS) {
        return;
    }
    // A cell that is already marked takes the newest colour, also when the map is full.
    pax_destinations_new.set(cell, (uint16)color_idx_to_rgb(colour));
}

// Tries factories first, then attractions, then cities. will_return and dest_city are set on every
// path, but factory_entry may stay as the caller passed it, so callers must start it at nullptr.
koord stadt_t::find_destination(factory_set_t& target_factories, sint64 generated,
                                pax_return_type* will_return, factory_entry_t*& factory_entry,
                                stadt_t*& dest_city) {
    const settings_t& s = karte_t::world->get_settings();
    // Factories are drawn while their share of the month's generation is below the ratio, both in
    // percent times 2^25. With 10 units sent to factories and generated at 199, the left side is
    // 1000 * 2^25 / 200, or 5 %, so a ratio of 8 % picks a factory. The + 1 avoids a division by
    // zero.
    if (target_factories.get_total_remaining() > 0 &&
        ((sint64)(sint32)((uint32)target_factories.get_total_generated() * 100u) << 25) / (generated + 1) <
            (sint64)target_factories.get_generation_ratio()) {
        factory_entry = target_factories.get_random_entry();
        // Without an entry the draw falls through to attractions and cities.
        if (factory_entry) {
            *will_return = factory_return;
            // Return traffic from a factory is booked on the city that sent the group.
            dest_city = this;
            return factory_entry->factory->get_pos().get_2d();
        }
    }
    // The ratio holds at most 100 % in units of 2^25; anything beyond (a damaged savegame)
    // leaves no room for tourists or cities but no negative bound either.
    const sint32 factory_share = (sint32)(target_factories.get_generation_ratio() >> 25);
    const uint32 bound = factory_share >= 100 ? 1u : (uint32)(100 - factory_share);
    // The draw covers only the part left over by factories. With a factory share of 20 the bound
    // is 80, so a tourist percentage of 16 takes 16 of 80 draws, which is 16 % of all trips.
    const uint32 r = jorrand(bound);
    const sint32 tourist_pct = clamped_percent(s.get_tourist_percentage(), "tourist_percentage");
    if ((sint32)r < tourist_pct && target_attractions.get_sum_weight() > 0) {
        gebaeude_t* attraction = pick_any_weighted(target_attractions);
        *will_return = tourist_return;
        stadt_t* owner_city = attraction->get_stadt();
        // An attraction outside any city has its return traffic booked on the sending city.
        dest_city = owner_city ? owner_city : this;
        return attraction->get_pos().get_2d();
    }
    // With no target cities the group stays in its own city, and such a trip has no return.
    if (target_cities.empty()) {
        *will_return = no_return;
        dest_city = this;
        return get_zufallspunkt();
    }
    stadt_t* city = pick_any_weighted(target_cities);
    *will_return = city == this ? no_return : city_return;
    dest_city = city;
    // This is (0,0) if the chosen city has no buildings.
    return city->get_zufallspunkt();
}

// Handles one building tile per call: counts its output, collects usable stops, then routes the
// output group by group. For each group the first switch books the way out and the second one the
// way back, both from the same search result.
void stadt_t::step_passagiere() {
    karte_t* welt = karte_t::world;
    if (!welt) return;
    const settings_t& s = welt->get_settings();
    const bool is_mail = jorrand(4) == 3;
    const goods_desc_t* wtyp = is_mail ? goods_manager_t::mail : goods_manager_t::passengers;
    if (!wtyp) return;
    const int col_generated = is_mail ? HIST_MAIL_GENERATED : HIST_PAS_GENERATED;
    const int col_transported = is_mail ? HIST_MAIL_TRANSPORTED : HIST_PAS_TRANSPORTED;
    const int col_walked = is_mail ? HIST_MAIL_WALKED : HIST_PAS_WALKED;
    const int stat_generated = is_mail ? FACTORY_STAT_MAIL_GENERATED : FACTORY_STAT_PAX_GENERATED;
    const int stat_departed = is_mail ? FACTORY_STAT_MAIL_DEPARTED : FACTORY_STAT_PAX_DEPARTED;
    factory_set_t& target_factories = is_mail ? target_factories_mail : target_factories_pax;

    // The list may have shrunk since the last step, so the index is checked before use. step_count
    // is not advanced here.
    if (step_count >= buildings.get_count()) step_count = 0;
    if (buildings.empty()) return;
    gebaeude_t* gb = buildings[step_count];
    const building_desc_t* desc = gb->get_tile()->get_desc();
    // The rounding gives even level 0 an output of 1. A mail level of 20 yields 28 >> 3 = 3, a
    // passenger level of 10 yields 16 >> 2 = 4.
    const sint32 amount = is_mail ? (desc->get_mail_level() + 8) >> 3 : (desc->get_level() + 6) >> 2;
    const koord origin = gb->get_pos().get_2d();

    if (!is_mail && s.is_random_pedestrians()) haltestelle_t::generate_pedestrians(gb->get_pos(), amount);

    start_halts.clear();
    if (const planquadrat_t* plan = welt->access(origin)) {
        const halthandle_t* list = plan->get_haltlist();
        for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
            const halthandle_t h = list[i];
            // Overcrowded stops are left out, so an empty list means either no serving stop or
            // only crowded ones; book_without_start_stop tells the two apart.
            if (h.is_bound() && h->is_enabled(wtyp) && !h->is_overcrowded(wtyp->get_index())) {
                start_halts.append(h);
            }
        }
    }
    // The full amount counts as generated before any routing, whatever becomes of the groups.
    // find_destination also reads this month's figure, so it must be raised first.
    city_history_year[0][col_generated] += amount;
    city_history_month[0][col_generated] += amount;

    if (start_halts.empty()) {
        book_without_start_stop(gb, wtyp, amount, is_mail);
        return;
    }

    const bool enforce = s.is_factory_enforce_demand();
    const bool no_overcrowded_routes = s.is_no_routing_over_overcrowding();
    for (sint32 routed = 0; routed < amount;) {
        // An amount of 16 is sent as groups of 7, 7 and 2.
        sint32 n = amount - routed < 7 ? amount - routed : 7;
        // These three are reset for each group, otherwise a factory from the previous group would
        // be booked again.
        pax_return_type will_return = no_return;
        factory_entry_t* factory_entry = nullptr;
        stadt_t* dest_city = nullptr;
        const koord dest = find_destination(target_factories, city_history_month[0][col_generated],
                                            &will_return, factory_entry, dest_city);
        if (factory_entry) {
            // Under enforced demand the group is cut to what the factory still wants, possibly to
            // 0, and that quota is used up at once. Otherwise the quota stays as it is.
            if (enforce) {
                if (factory_entry->remaining < n) n = factory_entry->remaining;
                target_factories.take_remaining(*factory_entry, n);
            }
            // This raises the total that find_destination compares with the ratio, so the next
            // group already sees it.
            target_factories.add_generated(n);
            factory_entry->factory->book_stat(n, stat_generated);
        }
        ware_t pax(wtyp);
        pax.set_amount((uint32)n);
        pax.set_zielpos(dest);
        pax.set_to_factory(factory_entry != nullptr);
        ware_t return_pax(wtyp);
        // The search works on both packets: afterwards pax names the stop at the destination and
        // return_pax the one at the start, and the bookings below rely on that.
        const haltestelle_t::routing_result_flags route = haltestelle_t::search_route(
            start_halts.begin(), (uint16)start_halts.get_count(), no_overcrowded_routes, pax, &return_pax);

        switch (route) {
        case haltestelle_t::ROUTE_OK: {
            // The search names the start stop in the return packet.
            const halthandle_t start =
                return_pax.get_ziel().is_bound() ? return_pax.get_ziel() : start_halts[0];
            start->starte_mit_route(pax);
            start->add_pax_happy(n);
            city_history_year[0][col_transported] += n;
            city_history_month[0][col_transported] += n;
            merke_passagier_ziel(dest, COL_PAX_STARTED);
            break;
        }
        case haltestelle_t::ROUTE_WALK:
            // Walkers pass through no stop, so their arrival is reported to the factory directly.
            if (factory_entry) factory_entry->factory->liefere_an(wtyp, (uint32)n);
            if (return_pax.get_ziel().is_bound()) return_pax.get_ziel()->add_pax_walked(n);
            city_history_year[0][col_walked] += n;
            city_history_month[0][col_walked] += n;
            break;
        case haltestelle_t::ROUTE_OVERCROWDED:
            // The complaint goes to the stop named by the search, or to the first usable start
            // stop if none was named.
            if (return_pax.get_ziel().is_bound()) {
                return_pax.get_ziel()->add_pax_unhappy(n);
            } else {
                start_halts[0]->add_pax_unhappy(n);
            }
            merke_passagier_ziel(dest, COL_PAX_OVERCROWDED);
            break;
        case haltestelle_t::NO_ROUTE:
        default:
            start_halts[0]->add_pax_no_route(n);
            merke_passagier_ziel(dest, COL_PAX_NO_ROUTE);
            break;
        }

        if (will_return != no_return) {
            // Factories and attractions send back three times the mail they receive.
            const sint32 r = is_mail && will_return != city_return ? 3 * n : n;
            // find_destination has set dest_city on every path, so it needs no null check. A mail
            // group of 7 adds 21 here for a factory or attraction, but 7 for a city.
            dest_city->city_history_year[0][col_generated] += r;
            dest_city->city_history_month[0][col_generated] += r;
            if (factory_entry) factory_entry->factory->book_stat(r, stat_generated);
            switch (route) {
            case haltestelle_t::ROUTE_OK: {
                const halthandle_t dest_halt = pax.get_ziel();
                // Without a stop at the destination the return group counts as generated but is
                // not sent.
                if (!dest_halt.is_bound()) break;
                // The way back has its own overcrowding test, since the start stops were filtered
                // but the destination stop was not. A refused group is not booked as departed or
                // transported.
                if (dest_halt->is_overcrowded(wtyp->get_index())) {
                    dest_halt->add_pax_unhappy(r);
                } else {
                    if (factory_entry) factory_entry->factory->book_stat(r, stat_departed);
                    return_pax.set_amount((uint32)r);
                    // The return group heads for the building tile that sent the first one.
                    return_pax.set_zielpos(origin);
                    dest_halt->starte_mit_route(return_pax);
                    dest_halt->add_pax_happy(r);
                    dest_city->city_history_year[0][col_transported] += r;
                    dest_city->city_history_month[0][col_transported] += r;
                }
                break;
            }
            case haltestelle_t::ROUTE_WALK:
                if (factory_entry) factory_entry->factory->book_stat(r, stat_departed);
                if (return_pax.get_ziel().is_bound()) return_pax.get_ziel()->add_pax_walked(r);
                dest_city->city_history_year[0][col_walked] += r;
                dest_city->city_history_month[0][col_walked] += r;
                break;
            case haltestelle_t::ROUTE_OVERCROWDED:
                if (pax.get_ziel().is_bound()) {
                    // If the search named no stop at the destination, the first serving stop in
                    // reach of it takes the complaint, and if there is none, nothing is booked.
                    pax.get_ziel()->add_pax_unhappy(r);
                } else if (halthandle_t h = first_enabled_stop(dest, wtyp); h.is_bound()) {
                    h->add_pax_unhappy(r);
                }
                break;
            case haltestelle_t::NO_ROUTE:
            default:
                if (halthandle_t h = first_enabled_stop(dest, wtyp); h.is_bound()) h->add_pax_no_route(r);
                break;
            }
        }
        city_interrupt_check("stadt_t::step_passagiere");
        // A group cut to nothing by a spent quota still counts as routed, else the loop
        // would never end.
        routed += n > 0 ? n : amount - routed;
    }
}

// Books a step whose building has no usable stop. Nothing is routed: one destination is drawn for
// the whole amount, and only the statistics of stops, factory and cities change. The caller has
// already counted the outbound amount as generated.
void stadt_t::book_without_start_stop(gebaeude_t* gb, const goods_desc_t* wtyp, sint32 amount, bool is_mail) {
    const int col_generated = is_mail ? HIST_MAIL_GENERATED : HIST_PAS_GENERATED;
    const int stat_generated = is_mail ? FACTORY_STAT_MAIL_GENERATED : FACTORY_STAT_PAX_GENERATED;
    factory_set_t& target_factories = is_mail ? target_factories_mail : target_factories_pax;
    // Stops that serve the kind here are all overcrowded.
    const halthandle_t crowded = first_enabled_stop(gb->get_pos().get_2d(), wtyp);
    const bool is_there_any_stop = crowded.is_bound();
    if (is_there_any_stop) crowded->add_pax_unhappy(amount);

    pax_return_type will_return = no_return;
    factory_entry_t* factory_entry = nullptr;
    stadt_t* dest_city = nullptr;
    const koord dest = find_destination(target_factories, city_history_month[0][col_generated], &will_return,
                                        factory_entry, dest_city);
    if (factory_entry) {
        // The factory is charged for one group of at most 7, even if amount is larger.
        sint32 n = amount < 7 ? amount : 7;
        if (karte_t::world->get_settings().is_factory_enforce_demand()) {
            if (factory_entry->remaining < n) n = factory_entry->remaining;
            target_factories.take_remaining(*factory_entry, n);
        }
        target_factories.add_generated(n);
        factory_entry->factory->book_stat(n, stat_generated);
    }
    if (will_return != no_return) {
        // The return figure uses the full amount, not the capped n: 9 units of mail to an
        // attraction give 27.
        const sint32 r = is_mail && will_return != city_return ? 3 * amount : amount;
        dest_city->city_history_year[0][col_generated] += r;
        dest_city->city_history_month[0][col_generated] += r;
        if (factory_entry) factory_entry->factory->book_stat(r, stat_generated);
        if (halthandle_t h = first_enabled_stop(dest, wtyp); h.is_bound()) {
            // If the origin has a serving stop, crowding is the cause and the destination stop
            // gets unhappy passengers; if it has none, the missing route is booked instead.
            if (is_there_any_stop) {
                h->add_pax_unhappy(r);
            } else {
                h->add_pax_no_route(r);
            }
        }
    }
    // The mark shows no route in both cases, also when the start stops were merely overcrowded.
    merke_passagier_ziel(dest, COL_PAX_NO_ROUTE);
}
