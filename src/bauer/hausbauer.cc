#include "bauer/hausbauer.h"

#include <cstring>

#include "jordebug.h"
#include "jorplan.h"
#include "tpl/weighted_vector_tpl.h"
#include "utils/jorrandom.h"

stringhashtable_tpl<building_desc_t*> hausbauer_t::desc_table;
vector_tpl<building_desc_t*> hausbauer_t::retired;
vector_tpl<const building_desc_t*> hausbauer_t::attractions_city;
vector_tpl<const building_desc_t*> hausbauer_t::attractions_land;
vector_tpl<const building_desc_t*> hausbauer_t::monuments;
vector_tpl<const building_desc_t*> hausbauer_t::townhalls;
vector_tpl<const building_desc_t*> hausbauer_t::headquarters;
vector_tpl<const building_desc_t*> hausbauer_t::station_building;
vector_tpl<const building_desc_t*> hausbauer_t::unbuilt_monuments;
vector_tpl<const building_desc_t*> hausbauer_t::city_residential;
vector_tpl<const building_desc_t*> hausbauer_t::city_commercial;
vector_tpl<const building_desc_t*> hausbauer_t::city_industry;
const building_desc_t* hausbauer_t::elevated_foundation_desc = nullptr;
sint16 hausbauer_t::largest_city_building_area = 1;

namespace {

const char* const FOUNDATION_NAME = "MonorailGround";

bool by_level(const building_desc_t* a, const building_desc_t* b) {
    if (a->get_level() != b->get_level()) return a->get_level() < b->get_level();
    return strcmp(a->get_name(), b->get_name()) < 0;
}

bool by_headquarters_level(const building_desc_t* a, const building_desc_t* b) {
    if (a->get_extra() != b->get_extra()) return a->get_extra() < b->get_extra();
    return by_level(a, b);
}

bool by_station(const building_desc_t* a, const building_desc_t* b) {
    if (a->get_enabled() != b->get_enabled()) return a->get_enabled() < b->get_enabled();
    if (a->get_capacity() != b->get_capacity()) return a->get_capacity() < b->get_capacity();
    return by_level(a, b);
}

// Deletes a building with the children only it owns (texts and tiles; images are shared).
void delete_building(building_desc_t* desc) {
    for (uint16 i = 0; i < desc->child_count; i++) {
        obj_desc_t* child = desc->children[i];
        if (!child) continue;
        if (child->node_type == obj_tile) {
            delete static_cast<building_tile_desc_t*>(child);
        } else if (child->node_type == obj_text) {
            delete child;
        }
    }
    delete desc;
}

} // namespace

bool hausbauer_t::register_desc(building_desc_t* desc) {
    const char* name = desc->get_name();
    if (strcmp(name, FOUNDATION_NAME) == 0) {
        if (elevated_foundation_desc) dbg->message("register_desc()", "Notice: obj %s already defined", name);
        elevated_foundation_desc = desc;
    }
    if (building_desc_t* old = desc_table.get(name)) {
        dbg->doubled("building", name);
        if (old->is_factory() && !desc->is_factory()) {
            dbg->error(
                "hausbauer_t::register_desc()",
                "Object %s could not be registered since it would overlay an existing factory building!",
                name);
            if (elevated_foundation_desc == desc) elevated_foundation_desc = old;
            // Its reader clears its slot; references to resolve may still point into its
            // children, so it stays allocated.
            retired.append(desc);
            return false;
        }
        desc_table.remove(name);
        if (elevated_foundation_desc == old) elevated_foundation_desc = desc;
        // A parent node (a factory, say) may still hold the old one: it stays allocated.
        retired.append(old);
    }
    desc->set_builder(nullptr);
    desc_table.put(desc->get_name(), desc);
    for (uint32 i = 0; i < desc->get_tile_count(); i++) {
        if (const building_tile_desc_t* tile = desc->get_tile(i))
            const_cast<building_tile_desc_t*>(tile)->set_desc(desc);
    }
    return true;
}

bool hausbauer_t::successfully_loaded() {
    for (vector_tpl<const building_desc_t*>* list :
         {&attractions_city, &attractions_land, &monuments, &townhalls, &headquarters, &station_building,
          &city_residential, &city_commercial, &city_industry}) {
        list->clear();
    }
    for (auto& entry : desc_table) {
        const building_desc_t* desc = entry.value;
        switch (desc->get_type()) {
        case building_desc_t::attraction_city:
            attractions_city.insert_ordered(desc, by_level);
            break;
        case building_desc_t::attraction_land:
            attractions_land.insert_ordered(desc, by_level);
            break;
        case building_desc_t::monument:
            monuments.insert_ordered(desc, by_level);
            break;
        case building_desc_t::townhall:
            townhalls.insert_ordered(desc, by_level);
            break;
        case building_desc_t::headquarters:
            headquarters.insert_ordered(desc, by_headquarters_level);
            break;
        case building_desc_t::dock:
        case building_desc_t::depot:
        case building_desc_t::generic_stop:
        case building_desc_t::generic_extension:
        case building_desc_t::flat_dock:
            station_building.insert_ordered(desc, by_station);
            break;
        case building_desc_t::city_res:
        case building_desc_t::city_com:
        case building_desc_t::city_ind: {
            const koord size = desc->get_size();
            const int area = size.x * size.y;
            if (area > 9) {
                dbg->fatal("hausbauer_t::successfully_loaded()",
                           "maximum city building size (3x3) but %s is %i x %i !", desc->get_name(), size.x,
                           size.y);
            }
            if (area > largest_city_building_area) largest_city_building_area = sint16(area);
            vector_tpl<const building_desc_t*>& list =
                desc->get_type() == building_desc_t::city_res
                    ? city_residential
                    : (desc->get_type() == building_desc_t::city_com ? city_commercial : city_industry);
            list.insert_ordered(desc, by_level);
            break;
        }
        case building_desc_t::factory:
            break;
        case building_desc_t::others:
            if (strcmp(desc->get_name(), FOUNDATION_NAME) == 0) {
                elevated_foundation_desc = desc;
                break;
            }
            [[fallthrough]];
        default:
            dbg->error("hausbauer_t::successfully_loaded()", "unknown subtype %i of \"%s\" ignored",
                       desc->get_type(), desc->get_name());
        }
    }
    if (!elevated_foundation_desc) {
        dbg->message("warn_missing_objects", "Object %s not found, feature disabled", FOUNDATION_NAME);
    }
    new_world();
    return true;
}

void hausbauer_t::new_world() {
    unbuilt_monuments = monuments;
}

const building_desc_t* hausbauer_t::get_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

const building_tile_desc_t* hausbauer_t::find_tile(const char* name, int org_idx) {
    const building_desc_t* desc = get_desc(name);
    if (!desc || org_idx < 0) return nullptr;
    const int count = int(desc->get_tile_count());
    if (count == 0) return nullptr;
    int idx = org_idx;
    if (idx >= count) {
        idx = org_idx % count;
        dbg->message("gebaeude_t::rdwr()", "%s using tile %i instead of %i", name, idx, org_idx);
    }
    return desc->get_tile(uint32(idx));
}

const vector_tpl<const building_desc_t*>* hausbauer_t::get_list(building_desc_t::btype type) {
    switch (type) {
    case building_desc_t::attraction_city:
        return &attractions_city;
    case building_desc_t::attraction_land:
        return &attractions_land;
    case building_desc_t::monument:
        return &unbuilt_monuments;
    case building_desc_t::townhall:
        return &townhalls;
    case building_desc_t::headquarters:
        return &headquarters;
    case building_desc_t::dock:
    case building_desc_t::depot:
    case building_desc_t::generic_stop:
    case building_desc_t::generic_extension:
    case building_desc_t::flat_dock:
        return &station_building;
    default:
        return nullptr;
    }
}

const vector_tpl<const building_desc_t*>* hausbauer_t::get_citybuilding_list(building_desc_t::btype type) {
    switch (type) {
    case building_desc_t::city_res:
        return &city_residential;
    case building_desc_t::city_com:
        return &city_commercial;
    case building_desc_t::city_ind:
        return &city_industry;
    default:
        return nullptr;
    }
}

const building_desc_t* hausbauer_t::get_headquarters(int level, uint16 time) {
    if (level < 0) return nullptr;
    for (const building_desc_t* desc : headquarters) {
        if (desc->get_extra() == uint32(level) && desc->is_available(time)) return desc;
    }
    return nullptr;
}

namespace {

bool available(const building_desc_t* d, uint16 time, bool ignore_retire) {
    return time == 0 ||
           (d->get_intro_year_month() <= time && (ignore_retire || time < d->get_retire_year_month()));
}

bool climate_ok(const building_desc_t* d, int climate) {
    return climate == MAX_CLIMATES || d->is_allowed_climate(climate);
}

// One candidate is taken as it is; more are drawn by weight.
const building_desc_t* choose(const weighted_vector_tpl<const building_desc_t*>& candidates) {
    if (candidates.empty()) return nullptr;
    if (candidates.get_count() == 1) return candidates[0];
    return pick_any_weighted(candidates);
}

} // namespace

const building_desc_t* hausbauer_t::get_random_station(building_desc_t::btype type, waytype_t wt, uint16 time,
                                                       uint8 enables) {
    if (int(wt) < 0) return nullptr;
    weighted_vector_tpl<const building_desc_t*> candidates;
    for (const building_desc_t* d : station_building) {
        if (d->get_type() != type || d->get_extra() != uint32(wt)) continue;
        if (enables != 0 && !(enables & d->get_enabled())) continue;
        if (d->get_allow_underground() == 1 || !d->is_available(time)) continue;
        const sint32 weight = 16 - sint32(d->get_size().x) * d->get_size().y * d->get_level();
        candidates.append(d, uint32(weight < 1 ? 1 : weight));
    }
    // A single candidate is drawn too: the draw keeps every machine's generator in step.
    return candidates.empty() ? nullptr : pick_any_weighted(candidates);
}

const building_desc_t* hausbauer_t::get_special(uint32 bev, building_desc_t::btype type, uint16 time,
                                                bool ignore_retire, int climate) {
    const vector_tpl<const building_desc_t*>* list = type == building_desc_t::attraction_city
                                                         ? &attractions_city
                                                     : type == building_desc_t::townhall ? &townhalls
                                                                                         : nullptr;
    if (!list) return nullptr;
    weighted_vector_tpl<const building_desc_t*> candidates;
    for (const building_desc_t* d : *list) {
        if (d->get_extra() == bev && climate_ok(d, climate) && available(d, time, ignore_retire)) {
            candidates.append(d, d->get_distribution_weight());
        }
    }
    return choose(candidates);
}

const building_desc_t* hausbauer_t::get_random_desc(const vector_tpl<const building_desc_t*>& list,
                                                    uint16 time, bool ignore_retire, int climate) {
    weighted_vector_tpl<const building_desc_t*> candidates;
    for (const building_desc_t* d : list) {
        if (climate_ok(d, climate) && d->get_distribution_weight() > 0 && available(d, time, ignore_retire)) {
            candidates.append(d, d->get_distribution_weight());
        }
    }
    if (candidates.get_sum_weight() == 0) return nullptr;
    return choose(candidates);
}

void hausbauer_t::clear_descs() {
    for (auto& entry : desc_table) delete_building(entry.value);
    for (building_desc_t* old : retired) delete_building(old);
    retired.clear();
    desc_table.clear();
    for (vector_tpl<const building_desc_t*>* list :
         {&attractions_city, &attractions_land, &monuments, &townhalls, &headquarters, &station_building,
          &unbuilt_monuments, &city_residential, &city_commercial, &city_industry}) {
        list->clear();
    }
    elevated_foundation_desc = nullptr;
    largest_city_building_area = 1;
}
