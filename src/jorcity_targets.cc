// Where a city's passengers and mail go: the weighted destination cities and attractions, and
// the two factory sets with their monthly quotas, savegame form and the city's offer to the
// factories around it.
#include "dataobj/loadsave.h"
#include "jorcity.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/jorrandom.h"

namespace {

constexpr sint64 MAX_S32 = 0x7FFFFFFF;
constexpr sint64 MIN_S32 = -MAX_S32 - 1;

// Loaded amounts may be anything: sums are kept in range instead of wrapping.
sint32 clamp32(sint64 v) {
    return v > MAX_S32 ? (sint32)MAX_S32 : v < MIN_S32 ? (sint32)MIN_S32 : (sint32)v;
}

// Bytes of one entry in the binary savegame: position (2 x 16 bits) and three 32-bit amounts.
constexpr uint64 ENTRY_BYTES = 16;

// History months are far below this; a larger average would overflow the quota arithmetic.
constexpr sint64 MAX_AVERAGE = sint64(1) << 40;

} // namespace

// ---------------------------------------------------------------- target cities and attractions

void stadt_t::add_target_city(stadt_t* city) {
    const uint32 distance = shortest_distance(get_center(), city->get_center());
    // The sum is made in 64 bits so that the added 1 cannot overflow. It also gives a city without
    // citizens a base of 1 instead of 0.
    const sint64 people = (sint64)city->get_einwohner() + 1;
    target_cities.append(city, weight_by_distance(clamp32(people), distance));
}

// The list runs over all cities of the world, this one included, so passengers can also have their
// own city as destination.
void stadt_t::recalc_target_cities() {
    target_cities.clear();
    if (!karte_t::world) return;
    for (stadt_t* city : karte_t::world->get_cities()) add_target_city(city);
}

void stadt_t::add_target_attraction(gebaeude_t* attraction) {
    const uint32 distance = shortest_distance(get_center(), attraction->get_pos().get_2d());
    const sint64 level = (sint64)attraction->get_passagier_level() * 16;
    target_attractions.append(attraction, weight_by_distance(clamp32(level), distance));
}

void stadt_t::recalc_target_attractions() {
    target_attractions.clear();
    if (!karte_t::world) return;
    for (gebaeude_t* a : karte_t::world->get_attractions()) add_target_attraction(a);
}

// Offers the city to each factory nearer than the worker radius that still has fewer than the
// allowed number of towns. The link is made from the factory's side, and the distance is measured
// from pos, not from the city's centre.
void stadt_t::verbinde_fabriken() {
    dbg->message("stadt_t::verbinde_fabriken()", "search factories near %s (center at %i,%i)", get_name(),
                 pos.x, pos.y);
    karte_t* welt = karte_t::world;
    if (welt) {
        const settings_t& s = welt->get_settings();
        const uint32 max_towns = (uint32)s.get_factory_worker_maximum_towns();
        const uint32 radius = (uint32)s.get_factory_worker_radius();
        for (fabrik_t* fab : welt->get_fab_list()) {
            if (fab->get_target_cities().get_count() < max_towns &&
                koord_distance(fab->get_pos().get_2d(), pos) < radius) {
                fab->add_target_city(this);
            }
        }
    }
    dbg->message("stadt_t::verbinde_fabriken()",
                 "is connected with %i/%i factories (total demand=%i/%i) for pax/mail.",
                 (int)target_factories_pax.get_entries().get_count(),
                 (int)target_factories_mail.get_entries().get_count(),
                 (int)target_factories_pax.get_total_demand(), (int)target_factories_mail.get_total_demand());
}

// ---------------------------------------------------------------- factory entries

void stadt_t::factory_entry_t::rdwr(loadsave_t* file) {
    // Saving writes the factory's position, or an invalid one if there is none. Loading fills only
    // pos; the factory pointer has to wait for resolve_factory. The order of the fields is the
    // savegame's format.
    koord k = file->is_saving() && factory ? factory->get_pos().get_2d() : koord::invalid;
    if (file->is_loading()) k = koord::invalid;
    k.rdwr(file);
    file->rdwr_long(demand);
    file->rdwr_long(supply);
    file->rdwr_long(remaining);
    if (file->is_loading()) pos = k;
}

// Can only find factories that already exist, so it must run after they are loaded. A null result
// marks the entry for removal in resolve_factories.
void stadt_t::factory_entry_t::resolve_factory() {
    const koord k = pos;
    factory = fabrik_t::get_fab(k);
}

// ---------------------------------------------------------------- factory sets

const stadt_t::factory_entry_t* stadt_t::factory_set_t::get_entry(const fabrik_t* factory) const {
    for (const factory_entry_t& e : entries)
        if (e.factory == factory) return &e;
    return nullptr;
}

stadt_t::factory_entry_t* stadt_t::factory_set_t::get_entry(const fabrik_t* factory) {
    // The pointer leads into the set's own storage, so it must not be kept across adding or
    // removing entries.
    for (factory_entry_t& e : entries)
        if (e.factory == factory) return &e;
    return nullptr;
}

// Only the difference goes into the total: raising an entry from 100 to 150 lifts a total of 500
// to 550. The quotas follow at the next ratio calculation.
void stadt_t::factory_set_t::update_factory(fabrik_t* factory, sint32 demand) {
    if (factory_entry_t* e = get_entry(factory)) {
        total_demand = clamp32((sint64)total_demand + demand - e->demand);
        e->demand = demand;
    } else {
        entries.append(factory_entry_t(factory, demand));
        total_demand = clamp32((sint64)total_demand + demand);
    }
    ratio_stale = true;
}

// Removes the first match only. Both totals are lowered before remove_at, because e refers to the
// slot that is about to go.
void stadt_t::factory_set_t::remove_factory(fabrik_t* factory) {
    for (uint32 i = 0; i < entries.get_count(); i++) {
        const factory_entry_t& e = entries[i];
        if (e.factory != factory) continue;
        total_demand = clamp32((sint64)total_demand - e.demand);
        total_remaining = clamp32((sint64)total_remaining - e.remaining);
        entries.remove_at(i);
        ratio_stale = true;
        return;
    }
}

// Picks an entry with a chance in proportion to its remaining quota. With 3, 0 and 5 left and a
// draw of 4, the first entry takes off 3, the second is skipped and the third is returned because
// 5 > 1. Returns null when nothing is left this month.
stadt_t::factory_entry_t* stadt_t::factory_set_t::get_random_entry() {
    if (total_remaining <= 0) return nullptr;
    sint64 r = jorrand((uint32)total_remaining);
    for (factory_entry_t& e : entries) {
        if (e.remaining <= 0) continue;
        if (e.remaining > r) return &e;
        r -= e.remaining;
    }
    // The entries hold less than the total (only after a damaged savegame).
    return nullptr;
}

// Entry and total must fall together, since get_random_entry draws from the total and then walks
// the entries.
void stadt_t::factory_set_t::take_remaining(factory_entry_t& entry, sint32 n) {
    entry.remaining = clamp32((sint64)entry.remaining - n);
    total_remaining = clamp32((sint64)total_remaining - n);
}

void stadt_t::factory_set_t::new_month() {
    for (factory_entry_t& e : entries) {
        e.supply = 0;
        e.remaining = 0;
    }
    total_remaining = 0;
    total_generated = 0;
    ratio_stale = true;
}

void stadt_t::factory_set_t::clear() {
    entries.clear();
    total_demand = 0;
    total_remaining = 0;
    total_generated = 0;
    generation_ratio = 0;
    ratio_stale = true;
}

// Averages the city's last finished months, derives the share of passengers to send to factories
// as a percentage with 25 fraction bits, and then sets each factory's quota for the month. It can
// run again within a month without giving back what was already sent.
void stadt_t::factory_set_t::recalc_generation_ratio(sint32 default_percent, const sint64* city_stats,
                                                     sint32 stats_count, sint32 stat_type) {
    ratio_stale = false;
    // The three months before the current one.
    const sint64 m1 = city_stats[1 * stats_count + stat_type];
    const sint64 m2 = city_stats[2 * stats_count + stat_type];
    const sint64 m3 = city_stats[3 * stats_count + stat_type];
    // Only an unbroken run of months back from the last one counts, so a zero in m2 leaves m1
    // alone. Dividing before adding avoids overflow and the remainders make up the loss: 5, 4 and
    // 3 give 1 + 1 + 1 + 3 / 3 = 4.
    sint64 a;
    if (m1 <= 0)
        a = 0;
    else if (m2 <= 0)
        a = m1;
    else if (m3 <= 0)
        a = m1 / 2 + m2 / 2 + (m1 % 2 + m2 % 2) / 2;
    else
        a = m1 / 3 + m2 / 3 + m3 / 3 + (m1 % 3 + m2 % 3 + m3 % 3) / 3;
    if (a > MAX_AVERAGE) a = MAX_AVERAGE;

    // 9/128 of the demand, rounded up.
    const sint32 target_supply = clamp32(((sint64)total_demand * 9 + 127) >> 7);
    const bool enforce = karte_t::world && karte_t::world->get_settings().is_factory_enforce_demand();
    const sint64 cap = (sint64)default_percent << 25;
    sint64 ratio;
    if (total_demand == 0) {
        ratio = 0;
    } else if (enforce && a != 0) {
        // The 32-bit wrap of the product is part of the formula.
        const sint32 wanted = (sint32)(uint32)(((sint64)target_supply + entries.get_count()) * 100);
        // With a demand of 1000 the target is 71; three entries and an average of 1600 then give
        // 7400 / 1501, about 4.9 percent. The added 1 keeps the divisor above zero, and the
        // default percentage is the upper limit.
        const sint64 r = ((sint64)wanted * (sint64(1) << 25)) / (a - (a >> 4) + 1);
        ratio = r < cap ? r : cap;
    } else {
        ratio = cap;
    }
    generation_ratio = ratio < 0 ? 0 : ratio > 0xFFFFFFFFll ? 0xFFFFFFFFu : (uint32)ratio;

    // Quotas: when the generated passengers cannot fill 9/128 of the demand at the capped ratio,
    // every quota shrinks by the same fraction q / 1024.
    sint64 q = 1024;
    if (enforce && (generation_ratio >> 25) == (uint32)default_percent && total_demand > 0 && a > 0 &&
        target_supply > 0) {
        // An average of 1000 at 10 percent against a target of 200 gives q = 512, so every quota
        // is halved.
        q = (a * 1024 * default_percent / 100) / target_supply;
    }
    for (factory_entry_t& e : entries) {
        // A demand of 1000 gives a quota of 71, or 36 with q = 512. Any q outside 0 to 1023 means
        // no reduction.
        const sint64 s = q >= 0 && q <= 1023 ? ((sint64)e.demand * 9 * q + 0x1ffff) >> 17
                                             : ((sint64)e.demand * 9 + 127) >> 7;
        // Only the change of quota is applied, so what was already sent stays counted. With a
        // quota of 71 and 51 left, a new quota of 36 gives d = -35 and leaves 16.
        const sint64 d = s - e.supply;
        if (d != 0) {
            if (d < 0 && e.remaining + d < 0) {
                // Already sent more than the new quota: nothing is left this month.
                total_remaining = clamp32((sint64)total_remaining - e.remaining);
                e.remaining = 0;
            } else {
                e.remaining = clamp32(e.remaining + d);
                total_remaining = clamp32(total_remaining + d);
            }
            e.supply = clamp32(s);
        }
    }
}

void stadt_t::factory_set_t::rdwr(loadsave_t* file) {
    if (file->is_version_less(110, 5)) return;
    sint32 count = (sint32)entries.get_count();
    file->rdwr_long(count);
    if (file->is_loading()) {
        // Cleared before the count is checked, so a set that can't be read ends up empty. This
        // also marks the ratio stale, so the next step works it out anew.
        clear();
        // The count is compared with the bytes the file still holds before any memory is reserved
        // for it.
        if (count < 0 || !file->holds_at_least((uint64)count * ENTRY_BYTES)) {
            dbg->error("stadt_t::factory_set_t::rdwr()", "%i factory entries cannot be read, set left empty",
                       (int)count);
            if (!file->is_error())
                file->set_error("stadt_t::factory_set_t::rdwr()", "bad factory entry count %i", (int)count);
            return;
        }
        entries.resize((uint32)count);
        for (sint32 i = 0; i < count && !file->is_error(); i++) {
            factory_entry_t e;
            e.rdwr(file);
            entries.append(e);
            // The totals are not stored in the savegame but added up again from the entries; only
            // total_generated is read.
            total_demand = clamp32((sint64)total_demand + e.demand);
            total_remaining = clamp32((sint64)total_remaining + e.remaining);
        }
    } else {
        for (factory_entry_t& e : entries) e.rdwr(file);
    }
    file->rdwr_long(total_generated);
}

// Entries are only counted in the loop and removed afterwards, because removing would shift the
// ones still to be visited. Each call with null takes out one entry without a factory, along with
// its demand and remaining quota.
void stadt_t::factory_set_t::resolve_factories() {
    uint32 missing = 0;
    for (factory_entry_t& e : entries) {
        e.resolve_factory();
        if (!e.factory) missing++;
    }
    for (uint32 i = 0; i < missing; i++) remove_factory(nullptr);
}
