/*
 * Keeps the vehicle types in three sets of containers: a table by name, display lists for each
 * sort key, and lists in raw name order for the automatic choices. register_desc puts a type into
 * all of them unsorted, so successfully_loaded has to run once registering is done. After that the
 * searches walk the lists with filters and scores to pick a type, and build turns a type into a
 * vehicle and books its price. The containers hold bare pointers and delete nothing.
 */
#include "bauer/vehikelbauer.h"

#include <algorithm>
#include <cstring>

#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jordebug.h"
#include "player/jorplay.h"
#include "tpl/stringhashtable_tpl.h"
#include "utils/jorrandom.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/maglev_vehicle.h"
#include "vehicle/monorail_vehicle.h"
#include "vehicle/narrowgauge_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"

namespace {

constexpr int SLOTS = 9;

stringhashtable_tpl<const vehicle_desc_t*> name_fahrzeuge;
vector_tpl<const vehicle_desc_t*> typ_fahrzeuge[vehicle_builder_t::sb_length][SLOTS];
// The lists the choices walk while drawing game random numbers, ordered by raw names: every
// machine of a network game must walk them alike, whatever language it shows.
vector_tpl<const vehicle_desc_t*> search_fahrzeuge[SLOTS];

// Lists of road_wt (1) to narrowgauge_wt (8) have their number; air and the rest share 0.
int slot_of(waytype_t wt) {
    return wt >= road_wt && wt <= narrowgauge_wt ? int(wt) : 0;
}

uint32 effective_power(const vehicle_desc_t* v) {
    // Gear counts in 64ths, so 64 leaves the power as it is: 1000 with gear 96 gives 1500.
    return v->get_power() * v->get_gear() / 64;
}

// Unpowered kinds sort after every engine.
sint32 sort_power(const vehicle_desc_t* v) {
    return v->get_power() == 0 ? 134217727 : sint32(v->get_power());
}

int compare_names(const vehicle_desc_t* a, const vehicle_desc_t* b, bool translated) {
    if (!translated) return strcmp(a->get_name(), b->get_name());
    return strcmp(translator::translate(a->get_name()), translator::translate(b->get_name()));
}

// Negative puts a first and zero leaves the decision to the tie-breaks in compare, which is also
// what an unknown key does. Price and running cost break each other's ties, as do the two dates.
int compare_by_key(const vehicle_desc_t* a, const vehicle_desc_t* b, uint8 key, bool translated) {
    int d = 0;
    switch (key) {
    case vehicle_builder_t::sb_name:
        return compare_names(a, b, translated);
    case vehicle_builder_t::sb_price:
        d = a->get_price() - b->get_price();
        return d ? d : a->get_running_cost() - b->get_running_cost();
    case vehicle_builder_t::sb_cost:
        d = a->get_running_cost() - b->get_running_cost();
        return d ? d : a->get_price() - b->get_price();
    case vehicle_builder_t::sb_cost_per_unit:
        // Compares cost per unit by cross-multiplying, so a capacity of 0 causes no division. Cost
        // 100 for 50 units against 90 for 30 gives 3000 - 4500, which is negative: the first is
        // cheaper per unit.
        return sint32(a->get_running_cost() * b->get_capacity()) -
               sint32(b->get_running_cost() * a->get_capacity());
    case vehicle_builder_t::sb_speed:
        return a->get_topspeed() - b->get_topspeed();
    case vehicle_builder_t::sb_power:
        return sort_power(a) - sort_power(b);
    case vehicle_builder_t::sb_weight:
        return sint32(a->get_weight() - b->get_weight());
    case vehicle_builder_t::sb_intro_date:
        d = a->get_intro_year_month() - b->get_intro_year_month();
        return d ? d : a->get_retire_year_month() - b->get_retire_year_month();
    case vehicle_builder_t::sb_retire_date:
        d = a->get_retire_year_month() - b->get_retire_year_month();
        return d ? d : a->get_intro_year_month() - b->get_intro_year_month();
    default:
        return 0;
    }
}

int sort_engine_type(const vehicle_desc_t* v) {
    // Vehicles with neither capacity nor power count as engine type 0, whatever their descriptor
    // says.
    return v->get_capacity() == 0 && v->get_power() == 0 ? 0 : v->get_engine_type();
}

bool is_retired(const vehicle_desc_t* v, uint16 month_now) {
    // Month 0 switches the timeline off, so nothing counts as retired.
    return month_now && v->is_retired(month_now);
}

// The score of an engine for pulling target_weight at target_speed.
sint32 engine_score(const vehicle_desc_t* v, uint32 target_weight, sint32 target_speed) {
    // With effective power 1000 and speed 100, max_weight is 1000 / (4 + 1) = 200. A running cost
    // of 99, a weight of 50000 and a price of 250000 then give 1000 + 100 - 50 - 10 = 1040. The
    // added ones keep both divisors above zero, for a slow engine as well as for one that costs
    // nothing to run.
    const sint32 speed = v->get_topspeed();
    const uint32 power = effective_power(v);
    const sint32 max_weight = sint32(power / uint32(speed * speed / 2500 + 1));
    sint32 score = sint32(power * 100 / (uint32(v->get_running_cost()) + 1)) + speed -
                   sint32(v->get_weight() / 1000) - v->get_price() / 25000;
    if (target_speed > speed) score -= 250;
    // The engine has to move itself too. In the example above a target weight of 200 needs 250,
    // which is 50 more than max_weight, so the score drops to 990; spare strength earns nothing.
    const sint32 needed = sint32(target_weight) + sint32(v->get_weight() / 1000);
    if (max_weight < needed) score += max_weight - needed;
    return score;
}

// The score of a car against the current choice; a lower score favours the candidate.
sint32 car_score(const vehicle_desc_t* v, const vehicle_desc_t* current, uint32 target_weight,
                 uint16 month_now) {
    // Equal values count against the candidate, so a twin of the current choice scores 20 + 10 + 5
    // = 35 without a target weight. A better capacity for the money outweighs being slower and
    // dearer: -20 + 10 + 5 = -5.
    sint32 score = 0;
    const uint32 v_ratio = uint32(v->get_capacity()) * 1000 / (uint32(v->get_running_cost()) + 1);
    const uint32 c_ratio = uint32(current->get_capacity()) * 1000 / (uint32(current->get_running_cost()) + 1);
    score += v_ratio > c_ratio ? -20 : 20;
    if (target_weight) score += effective_power(v) > effective_power(current) ? -10 : 10;
    score += v->get_topspeed() > current->get_topspeed() ? -10 : 10;
    score += v->get_price() < current->get_price() ? -5 : 5;
    if (is_retired(v, month_now)) score += 5;
    return score;
}

bool same_category(const vehicle_desc_t* v, const goods_desc_t* freight) {
    // A vehicle without a freight type matches no goods.
    const goods_desc_t* own = v->get_freight_type();
    return own && own->get_catg_index() == freight->get_catg_index();
}

// Declared ahead because compare_vehicles uses it before its definition.
bool compare(const vehicle_desc_t* a, const vehicle_desc_t* b, uint8 sortkey, bool translated);

// The candidates of a way type's choices, in raw name order.
const vector_tpl<const vehicle_desc_t*>& search_list(waytype_t wt) {
    return search_fahrzeuge[slot_of(wt)];
}

} // namespace

bool vehicle_builder_t::compare_vehicles(const vehicle_desc_t* a, const vehicle_desc_t* b, uint8 sortkey) {
    // Orders by translated names, so the result depends on the language shown. It suits the
    // display lists but not the search lists.
    return compare(a, b, sortkey, true);
}

namespace {

bool compare(const vehicle_desc_t* a, const vehicle_desc_t* b, uint8 sortkey, bool translated) {
    // Freight groups come before the sort key, so the chosen key orders vehicles within a group.
    // No freight counts as category 0, and within that category the goods are told apart by their
    // index.
    const goods_desc_t* ga = a->get_freight_type();
    const goods_desc_t* gb = b->get_freight_type();
    const int ca = ga ? ga->get_catg() : 0, cb = gb ? gb->get_catg() : 0;
    int d = ca - cb;
    if (d == 0 && ca == 0) d = (ga ? ga->get_index() : 0) - (gb ? gb->get_index() : 0);
    if (d == 0) d = compare_by_key(a, b, sortkey, translated);
    if (d == 0) d = a->get_capacity() - b->get_capacity();
    if (d == 0) d = sort_engine_type(a) - sort_engine_type(b);
    if (d == 0) d = a->get_topspeed() - b->get_topspeed();
    if (d == 0) d = sort_power(a) - sort_power(b);
    if (d == 0) d = a->get_intro_year_month() - b->get_intro_year_month();
    if (d == 0) d = compare_names(a, b, translated);
    // Two entries equal in everything give false both ways round, as std::sort requires.
    return d < 0;
}

} // namespace

bool vehicle_builder_t::register_desc(const vehicle_desc_t* desc) {
    // Taken out before the new type goes in, because the old pointer is needed to clear the lists
    // below.
    const vehicle_desc_t* old = name_fahrzeuge.remove(desc->get_name());
    if (old) dbg->doubled("vehicle", desc->get_name());
    name_fahrzeuge.put(desc->get_name(), desc);
    const int slot = slot_of(desc->get_waytype());
    for (auto& lists : typ_fahrzeuge) {
        if (old) {
            // The old type is removed from the slot of its own way type, which need not be that of
            // the new one. Leaving it in any list would offer a type that can no longer be found
            // by name.
            lists[slot_of(old->get_waytype())].remove(old);
        }
        lists[slot].append(desc);
    }
    if (old) search_fahrzeuge[slot_of(old->get_waytype())].remove(old);
    search_fahrzeuge[slot].append(desc);
    return true;
}

bool vehicle_builder_t::successfully_loaded() {
    dbg->message("vehicle_builder_t::sort_lists()", "called");
    for (uint8 key = 0; key < sb_length; key++) {
        for (auto& list : typ_fahrzeuge[key]) {
            // Each group of lists is sorted by its own index as the key, which is what lets
            // get_info pick an order just by indexing.
            std::sort(list.begin(), list.end(), [key](const vehicle_desc_t* a, const vehicle_desc_t* b) {
                return compare_vehicles(a, b, key);
            });
        }
    }
    for (auto& list : search_fahrzeuge) {
        std::sort(list.begin(), list.end(), [](const vehicle_desc_t* a, const vehicle_desc_t* b) {
            return compare(a, b, sb_name, false);
        });
    }
    return true;
}

const vehicle_desc_t* vehicle_builder_t::get_info(const char* name) {
    return name ? name_fahrzeuge.get(name) : nullptr;
}

const vector_tpl<const vehicle_desc_t*>& vehicle_builder_t::get_info(waytype_t wt, uint8 sortkey) {
    // A key out of range falls back to the first order. The result is the live list, which later
    // registering or clearing changes, and slot 0 can mix several way types.
    return typ_fahrzeuge[sortkey < sb_length ? sortkey : 0][slot_of(wt)];
}

const vehicle_desc_t* vehicle_builder_t::vehikel_search(waytype_t wt, uint16 month_now, uint32 target_weight,
                                                        sint32 target_speed,
                                                        const goods_desc_t* target_freight,
                                                        bool include_electric, bool not_obsolete) {
    // Freight asks for a car and a weight without freight for an engine; with neither there is
    // nothing to look for.
    if (!target_freight && target_weight == 0) return nullptr;
    const vehicle_desc_t* choice = nullptr;
    sint32 best = -100000;
    for (const vehicle_desc_t* v : search_list(wt)) {
        if (wt == track_wt && v->get_trailer_count()) continue;
        if (wt == road_wt && !v->can_lead(nullptr)) continue;
        // A target weight also applies to a freight search, which then accepts only cars with
        // their own power that can stand at the front.
        if (target_weight && (v->get_power() == 0 || !v->can_follow(nullptr) ||
                              (!include_electric && v->get_engine_type() == vehicle_desc_t::electric)))
            continue;
        // Needed because way types without a list of their own share slot 0.
        if (v->get_waytype() != wt) continue;
        if (month_now && (v->is_future(month_now) || (not_obsolete && v->is_retired(month_now)))) continue;
        if (target_freight) {
            if (v->get_capacity() == 0 || !same_category(v, target_freight)) continue;
            // The first match is taken without a draw. After that, chance decides against the
            // score: a draw of 12 replaces the choice at a score of 5 but not at 15. The filters
            // above also settle how many numbers are drawn, so moving one below this point changes
            // the random sequence.
            if (!choice || sint32(jorrand(25)) > car_score(v, choice, target_weight, month_now)) {
                choice = v;
                dbg->message("vehicle_builder_t::vehikel_search", "Found car %s", v->get_name());
            }
        } else {
            if (v->get_capacity() != 0 || !v->can_follow(nullptr)) continue;
            // Drawn for every engine that gets this far, whether it wins or not, so engines of
            // similar merit take turns.
            const sint32 score = engine_score(v, target_weight, target_speed) + sint32(jorrand(100));
            if (score > best) {
                best = score;
                choice = v;
                dbg->message("vehicle_builder_t::vehikel_search", "Found engine %s", v->get_name());
            }
        }
    }
    if (!choice) {
        dbg->warning("vehicle_builder_t::vehikel_search()",
                     "could not find a suitable vehicle! (speed %i, weight %i)", target_speed,
                     int(target_weight));
    }
    return choice;
}

const vehicle_desc_t* vehicle_builder_t::get_best_matching(
    waytype_t wt, uint16 month_now, uint32 target_weight, uint32 target_power, sint32 target_speed,
    const goods_desc_t* target_freight, bool not_obsolete, const vehicle_desc_t* prev_veh, bool is_last) {
    const vehicle_desc_t* choice = nullptr;
    sint32 best = -100000;
    for (const vehicle_desc_t* v : search_list(wt)) {
        // target_power acts as a switch: any value but 0 demands an engine, and the amount is not
        // compared.
        if (target_power && v->get_power() == 0) continue;
        if (!v->can_follow(prev_veh)) continue;
        // The last place refuses a vehicle whose first listed trailer is a real one. Any other
        // place refuses one whose sole listed trailer is null, since nothing may follow it.
        if (is_last && v->get_trailer_count() && v->get_trailer(0)) continue;
        if (!is_last && v->get_trailer_count() == 1 && !v->get_trailer(0)) continue;
        if (v->get_waytype() != wt) continue;
        if (month_now && v->is_future(month_now)) continue;
        if (v->get_power() && v->get_engine_type() == vehicle_desc_t::electric) continue;
        // With neither freight nor weight asked for, only vehicles without capacity remain.
        if (!target_freight && target_weight == 0 && v->get_capacity() != 0) continue;
        if (month_now && not_obsolete && v->is_retired(month_now)) continue;
        if (target_freight) {
            if (v->get_capacity() == 0 || !same_category(v, target_freight)) continue;
            // A fixed limit replaces the draw of vehikel_search, so equal input gives an equal
            // choice. Without a target weight, a car with a worse ratio that is faster and cheaper
            // scores 20 - 10 - 5 = 5 and wins; if it is faster but dearer it scores 15 and does
            // not.
            if (!choice || car_score(v, choice, target_weight, month_now) <= 11) {
                choice = v;
                dbg->message("vehicle_builder_t::get_best_matching", "Found car %s", v->get_name());
            }
        } else {
            // The 50 is the same for every candidate and so does not change their ranking. On
            // equal scores the earlier name stays.
            const sint32 score = engine_score(v, target_weight, target_speed) + 50;
            if (score > best) {
                best = score;
                choice = v;
                dbg->message("vehicle_builder_t::get_best_matching", "Found engine %s", v->get_name());
            }
        }
    }
    if (!choice) {
        dbg->warning("vehicle_builder_t::get_best_matching()",
                     "could not find a suitable vehicle! (speed %i, weight %i)", target_speed,
                     int(target_weight));
    }
    return choice;
}

sint32 vehicle_builder_t::get_fastest_vehicle_speed(waytype_t wt, uint16 month_now, bool use_timeline,
                                                    bool allow_obsolete) {
    // Stays 0 when no powered vehicle is available. The walk may use a list in translated order
    // because a maximum does not depend on the order.
    sint32 fastest = 0;
    for (const vehicle_desc_t* v : get_info(wt, sb_name)) {
        if (v->get_power() == 0) continue;
        if (month_now && use_timeline &&
            (v->is_future(month_now) || (!allow_obsolete && v->is_retired(month_now))))
            continue;
        fastest = std::max(fastest, v->get_topspeed());
    }
    return fastest;
}

void vehicle_builder_t::clear_descs() {
    // All three sets are emptied together, so none keeps a pointer to a type that the others have
    // forgotten.
    name_fahrzeuge.clear();
    for (auto& lists : typ_fahrzeuge)
        for (auto& list : lists) list.clear();
    for (auto& list : search_fahrzeuge) list.clear();
}

vehicle_t* vehicle_builder_t::build(koord3d k, player_t* player, convoi_t* cnv, const vehicle_desc_t* vb) {
    // The class follows the descriptor's way type, with track and tram sharing one. No pointer to
    // the new vehicle is kept here; the caller gets it.
    vehicle_t* v = nullptr;
    switch (vb->get_waytype()) {
    case road_wt:
        v = new road_vehicle_t(k, vb, player, cnv);
        break;
    case track_wt:
    case tram_wt:
        v = new rail_vehicle_t(k, vb, player, cnv);
        break;
    case water_wt:
        v = new water_vehicle_t(k, vb, player, cnv);
        break;
    case monorail_wt:
        v = new monorail_vehicle_t(k, vb, player, cnv);
        break;
    case maglev_wt:
        v = new maglev_vehicle_t(k, vb, player, cnv);
        break;
    case narrowgauge_wt:
        v = new narrowgauge_vehicle_t(k, vb, player, cnv);
        break;
    case air_wt:
        v = new air_vehicle_t(k, vb, player, cnv);
        break;
    default:
        // A way type without a vehicle class is a fatal error, so a new way type needs its own
        // case above.
        dbg->fatal("vehicle_builder_t::build()", "cannot built a vehicle with waytype %i", vb->get_waytype());
    }
    // A vehicle without a company (a generator's driver) has nobody to pay.
    if (player) player->book_new_vehicle(-(sint64)vb->get_price(), k.get_2d(), vb->get_waytype());
    return v;
}
