/*
 * Keeps the registry of building descriptors and puts buildings on the map or takes them off.
 * Descriptors enter by register_desc, are sorted into lists per type by successfully_loaded, and
 * are then chosen by type, level, month, climate or size; some searches depend on the order of
 * those lists. build and build_station_extension_depot turn a descriptor into tiles on the ground,
 * and remove takes them away and restores natural ground. All state is static, and
 * unbuilt_monuments links both halves: building a monument takes it off that list, removal puts it
 * back.
 */
#include "bauer/hausbauer.h"

#include "jordepot_kinds.h"

#include <cstring>

#include "bauer/builder_tool_menu.h"
#include "boden/boden.h"
#include "boden/fundament.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "gui/reliefkarte.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_build_depot.h"
#include "jortool_build_station.h"
#include "jortool_headquarter.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "jorfab.h"
#include "descriptor/skin_desc.h"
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
// The monuments still free to build in the current world, a subset of monuments; new_world refills
// it, build and remove keep it current.
vector_tpl<const building_desc_t*> hausbauer_t::unbuilt_monuments;
vector_tpl<const building_desc_t*> hausbauer_t::city_residential;
vector_tpl<const building_desc_t*> hausbauer_t::city_commercial;
vector_tpl<const building_desc_t*> hausbauer_t::city_industry;
const building_desc_t* hausbauer_t::elevated_foundation_desc = nullptr;
sint16 hausbauer_t::largest_city_building_area = 1;

namespace {

const char* const FOUNDATION_NAME = "MonorailGround";

// Ascending level, then name. The name makes the order independent of the hash table's, so a
// random draw picks the same building wherever the same set is loaded; city_building_from_list and
// offers_city_building rely on the ascending levels.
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

// Takes the building's tool out of the general tools and deletes it.
void delete_builder(building_desc_t* desc) {
    tool_t* tool = desc->get_builder();
    if (!tool) return;
    // Taken out of the list first, so that general_tool does not hold a deleted tool. Clearing the
    // builder lets a second call return at once.
    tool_t::general_tool.remove(tool);
    desc->set_builder(nullptr);
    delete tool;
}

// A builder tool for a building whose cursor skin has an icon (image 1), else null.
tool_t* make_builder(const building_desc_t* desc) {
    const skin_desc_t* cursor = desc->get_cursor();
    if (!cursor || cursor->get_count() < 2 || cursor->get_image_id(1) == IMG_EMPTY) return nullptr;
    tool_t* tool;
    if (desc->get_type() == building_desc_t::depot) {
        auto* t = new tool_build_depot_t();
        t->icon = cursor->get_image_id(1);
        tool = t;
    } else if (desc->get_type() == building_desc_t::headquarters) {
        auto* t = new tool_headquarter_t();
        t->icon = cursor->get_image_id(1);
        tool = t;
    } else {
        auto* t = new tool_build_station_t();
        t->icon = cursor->get_image_id(1);
        tool = t;
    }
    tool->cursor = cursor->get_image_id(0);
    tool->set_default_param(desc->get_name());
    return tool;
}

} // namespace

// Enters a descriptor under its name. A same-named one is replaced, except that a building which
// is no factory cannot replace a factory building: that returns false and leaves the old one
// registered. The tool of a replaced building is deleted before the new one gets its own.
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
        delete_builder(old);
        if (elevated_foundation_desc == old) elevated_foundation_desc = desc;
        // A parent node (a factory, say) may still hold the old one: it stays allocated.
        retired.append(old);
    }
    desc->set_builder(make_builder(desc));
    if (desc->get_builder()) tool_t::general_tool.append(desc->get_builder());
    desc_table.put(desc->get_name(), desc);
    // The tiles need a way back to their building, which remove follows through get_desc; a
    // missing tile is skipped.
    for (uint32 i = 0; i < desc->get_tile_count(); i++) {
        if (const building_tile_desc_t* tile = desc->get_tile(i))
            const_cast<building_tile_desc_t*>(tile)->set_desc(desc);
    }
    return true;
}

// Sorts the registered buildings into the lists by type. The lists are emptied first, so a
// repeated call does not enter a building twice. Factory buildings go into no list and are found
// here by name only; an unknown type is reported and left out.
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
            city_list(desc->get_type()).insert_ordered(desc, by_level);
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

// Finds a tile by its running index over the whole building. An index past the end wraps around: 7
// with 4 tiles gives 3. The result is null for an unknown name, a negative index or a building
// without tiles.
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
        // Only monuments not yet standing, unlike the other lists, which are complete.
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

// Null for a type that is no city building, because city_list would answer with the industry list
// for it.
const vector_tpl<const building_desc_t*>* hausbauer_t::get_citybuilding_list(building_desc_t::btype type) {
    const bool city = type == building_desc_t::city_res || type == building_desc_t::city_com ||
                      type == building_desc_t::city_ind;
    return city ? &city_list(type) : nullptr;
}

// Takes every type but residential and commercial as industry, so callers must pass one of the
// three city types.
vector_tpl<const building_desc_t*>& hausbauer_t::city_list(building_desc_t::btype type) {
    return type == building_desc_t::city_res
               ? city_residential
               : (type == building_desc_t::city_com ? city_commercial : city_industry);
}

const building_desc_t* hausbauer_t::get_headquarters(int level, uint16 time) {
    if (level < 0) return nullptr;
    for (const building_desc_t* desc : headquarters) {
        if (desc->get_extra() == uint32(level) && desc->is_available(time)) return desc;
    }
    return nullptr;
}

// Offers the tools of one building type. Stops and depots appear only if their general tool is
// allowed for the way type. A building without a builder, which is one whose cursor skin has no
// icon, is left out.
void hausbauer_t::fill_menu(tool_selector_t* selector, building_desc_t::btype type, waytype_t wt,
                            sint16 /*sound_ok*/) {
    const bool stop = type == building_desc_t::generic_stop || type == building_desc_t::dock ||
                      type == building_desc_t::flat_dock || type == building_desc_t::generic_extension;
    if (stop &&
        !builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_STATION) | tool_t::GENERAL_TOOL), wt))
        return;
    if (type == building_desc_t::depot &&
        !builder_tool_menu::tool_allowed(uint16(int(tool_t::TOOL_BUILD_DEPOT) | tool_t::GENERAL_TOOL), wt))
        return;
    const karte_t* welt = karte_t::world;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    if (type == building_desc_t::headquarters) {
        // Headquarters keep their own list and carry a level, not a waytype, in extra_data:
        // their entry lists every headquarters tool in the list's order.
        for (const building_desc_t* desc : headquarters) {
            if (desc->get_builder() && desc->is_available(month))
                selector->add_tool_selector(desc->get_builder());
        }
        return;
    }
    dbg->debug("hausbauer_t::fill_menu()", "maximum %i", int(station_building.get_count()));
    for (const building_desc_t* desc : station_building) {
        if (desc->get_type() == type && desc->get_builder() && uint16(desc->get_extra()) == uint16(wt) &&
            desc->is_available(month)) {
            selector->add_tool_selector(desc->get_builder());
        }
    }
}

namespace {

// Month 0 switches the timeline off. Otherwise the introduction month counts and the retirement
// month does not: with 100 and 200, months 100 and 199 pass and 200 fails, unless ignore_retire is
// set.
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
    // No random number is used here, so the number of draws depends on the candidates; these must
    // be the same on every machine of a network game.
    if (candidates.get_count() == 1) return candidates[0];
    return pick_any_weighted(candidates);
}

} // namespace

// Draws a station building for a type and way type. enables is a mask: 0 accepts all, otherwise
// one shared bit is enough. Negative way types are refused because the cast for the comparison
// with the extra data would turn them into large numbers.
const building_desc_t* hausbauer_t::get_random_station(building_desc_t::btype type, waytype_t wt, uint16 time,
                                                       uint8 enables) {
    if (int(wt) < 0) return nullptr;
    weighted_vector_tpl<const building_desc_t*> candidates;
    for (const building_desc_t* d : station_building) {
        if (d->get_type() != type || d->get_extra() != uint32(wt)) continue;
        if (enables != 0 && !(enables & d->get_enabled())) continue;
        if (d->get_allow_underground() == 1 || !d->is_available(time)) continue;
        // Small, low-level stops are preferred: 1x1 of level 4 weighs 16 - 4 = 12, while 2x3 of
        // level 3 would give -2 and is raised to 1. The lower bound also keeps a negative value
        // from becoming a huge unsigned weight.
        const sint32 weight = 16 - sint32(d->get_size().x) * d->get_size().y * d->get_level();
        candidates.append(d, uint32(weight < 1 ? 1 : weight));
    }
    // A single candidate is drawn too: the draw keeps every machine's generator in step.
    return candidates.empty() ? nullptr : pick_any_weighted(candidates);
}

// bev must equal the extra data exactly; no nearby value is substituted. Types other than city
// attraction and town hall have no list here and give null.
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
    // Forgets only: the descriptors, replaced ones too, are freed by the pak loader's unload
    // (children may be shared between objects of broken files). Their tools are ours.
    for (auto& entry : desc_table) delete_builder(entry.value);
    // Retired ones need no delete_builder: replaced ones lost their tool in register_desc, and
    // refused ones were given none there.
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

namespace {

// The area test is a quick first sieve; then one of the two orientations has to lie within the
// limits. With limits 1x1 to 1x3, a 3x1 building has area 3 and passes when turned to 1x3, while
// 2x2 already fails on its area of 4.
bool fits(const building_desc_t* d, koord minsize, koord maxsize) {
    const sint16 maxarea = sint16(maxsize.x * maxsize.y);
    const sint16 minarea = sint16(minsize.x * minsize.y);
    const koord s = d->get_size();
    const int area = s.x * s.y;
    if (area < minarea || area > maxarea) return false;
    // The building may stand in either rotation, but in one of them both sides must fit.
    auto within = [](koord a, koord lo, koord hi) {
        return lo.x <= a.x && a.x <= hi.x && lo.y <= a.y && a.y <= hi.y;
    };
    return within(s, minsize, maxsize) || within(koord(s.y, s.x), minsize, maxsize);
}

// Whether d may be chosen as a city building for the month, climate and footprint limits,
// whatever its level and the clusters.
bool city_candidate(const building_desc_t* d, uint16 time, int cl, koord minsize, koord maxsize) {
    return d->get_distribution_weight() > 0 && climate_ok(d, cl) && available(d, time, false) &&
           fits(d, minsize, maxsize);
}

// Picks from the lowest level at or above the wanted one that has candidates. level climbs along
// the ascending list until the first candidate is found, and the search ends when the list moves
// past that level. With usable buildings of levels 1, 3, 3, 5, a wish for 2 draws between the two
// 3s; a wish for 6 collects none and returns the fallback, here the 5. For "any" climate there is
// no fallback, so the result can be null.
const building_desc_t* city_building_from_list(const vector_tpl<const building_desc_t*>& list, int level,
                                               uint16 time, int cl, uint32 clusters, koord minsize,
                                               koord maxsize) {
    const building_desc_t* fallback = nullptr;
    // Kept between calls: a growing town asks this for nearly every house it builds or renews.
    static thread_local weighted_vector_tpl<const building_desc_t*> candidates(16);
    candidates.clear();
    // The fallback is a candidate of a real climate (not "any").
    const bool real_climate = cl >= 0 && cl < MAX_CLIMATES;
    for (const building_desc_t* d : list) {
        const bool candidate = city_candidate(d, time, cl, minsize, maxsize);
        // Set before the level test, so that buildings below the wanted level count too; as the
        // list ascends, the last one met has the highest level.
        if (candidate && real_climate) fallback = d;
        const int l = d->get_level();
        if (level > l) continue;
        if (level < l && !candidates.empty()) break;
        level = l;
        if (!candidate) continue;
        uint32 weight = d->get_distribution_weight();
        if (clusters) {
            // A factor of 0 counts as 1, which avoids a division by zero. With factor 10 and
            // weight 50, a building of a wanted cluster gets 500 and another one 5. A weight below
            // 10 drops to 0 by integer division; if the total ends at 0, the fallback is returned.
            const uint32 factor = stadt_t::cluster_factor ? stadt_t::cluster_factor : 1;
            if (d->is_city_building() && (d->get_extra() & clusters))
                weight *= factor;
            else
                weight /= factor;
        }
        candidates.append(d, weight);
    }
    if (candidates.get_sum_weight() == 0) return fallback;
    if (candidates.get_count() == 1) return candidates[0];
    return pick_any_weighted(candidates);
}

} // namespace

// Answers without using a random number, so asking does not disturb the sequence of draws.
bool hausbauer_t::offers_city_building(building_desc_t::btype type, int level, uint16 time, int cl,
                                       koord minsize, koord maxsize) {
    const vector_tpl<const building_desc_t*>& list = city_list(type);
    // A candidate of city_building_from_list (its fallback is one too) of that level; the list is
    // ordered by level, so the search runs down from the top and ends below the level.
    for (uint32 i = list.get_count(); i-- > 0;) {
        const building_desc_t* d = list[i];
        if (d->get_level() < level) break;
        if (city_candidate(d, time, cl, minsize, maxsize)) return true;
    }
    return false;
}

const building_desc_t* hausbauer_t::get_residential(int level, uint16 time, int cl, uint32 clusters,
                                                    koord minsize, koord maxsize) {
    return city_building_from_list(city_residential, level, time, cl, clusters, minsize, maxsize);
}

const building_desc_t* hausbauer_t::get_commercial(int level, uint16 time, int cl, uint32 clusters,
                                                   koord minsize, koord maxsize) {
    return city_building_from_list(city_commercial, level, time, cl, clusters, minsize, maxsize);
}

const building_desc_t* hausbauer_t::get_industrial(int level, uint16 time, int cl, uint32 clusters,
                                                   koord minsize, koord maxsize) {
    return city_building_from_list(city_industry, level, time, cl, clusters, minsize, maxsize);
}

// Places a building of any size square by square, with pos as its first corner, and returns the
// first tile placed, or null if there was none. Squares without ground or without a tile are
// skipped; a tile without an image is accepted for docks only. What param points to depends on the
// building: a fabrik_t for a factory, a halthandle_t for a station building. Whether the site is
// free has to be settled by the caller, because existing objects are cleared away here.
gebaeude_t* hausbauer_t::build(player_t* owner, koord3d pos, int org_layout, const building_desc_t* desc,
                               void* param) {
    karte_t* welt = karte_t::world;
    if (!welt || !desc) return nullptr;
    const int layout = desc->adjust_layout(org_layout);
    const koord dim = desc->get_size(org_layout);
    const bool dock = desc->is_type(building_desc_t::dock) || desc->is_type(building_desc_t::flat_dock);
    gebaeude_t* first = nullptr;
    bool sloped = false;
    for (sint16 y = 0; y < dim.y; y++) {
        for (sint16 x = 0; x < dim.x; x++) {
            const koord k(x, y);
            const building_tile_desc_t* tile =
                layout < desc->get_all_layouts() ? desc->get_tile(layout, x, y) : nullptr;
            if (!tile || (!dock && !tile->has_image())) {
                dbg->debug("hausbauer_t::build()", "get_tile() empty at %i,%i", x, y);
                continue;
            }
            const koord p = pos.get_2d() + k;
            planquadrat_t* plan = welt->access(p);
            grund_t* gr = plan ? plan->get_kartenboden() : nullptr;
            if (!gr) continue;
            gebaeude_t* gb = new gebaeude_t(koord3d(p, pos.z), owner, tile);
            if (!first) first = gb;
            if (desc->is_factory()) {
                gb->set_fab(static_cast<fabrik_t*>(param));
            } else if (welt->get_ticks() <= 1) {
                // Buildings of a new world stand finished at once.
                gb->add_alter(10000);
            }
            // On water, and for a dock anywhere, the ground stays; any other square gets a
            // foundation in its place.
            if (gr->is_water() || dock) {
                gr->obj_add(gb);
            } else {
                vector_tpl<obj_t*> keep;
                // Power lines and pillars are taken off first, because obj_loesche_alle would
                // delete them with the rest; after the swap they go onto the foundation. Ground
                // with a way is not cleared.
                if (!gr->hat_wege()) {
                    for (obj_t::typ t : {obj_t::leitung, obj_t::pillar}) {
                        while (obj_t* o = gr->suche_obj(t)) {
                            gr->obj_remove(o);
                            keep.append(o);
                        }
                    }
                    gr->obj_loesche_alle(owner);
                }
                if (gr->get_grund_hang() != slope_t::flat) sloped = true;
                // The foundation takes position and slope from the old ground, so it must be made
                // before the swap; from then on gr has to name the foundation.
                grund_t* foundation = new fundament_t(gr->get_pos(), gr->get_grund_hang());
                plan->boden_ersetzen(gr, foundation);
                gr = foundation;
                gr->obj_add(gb);
                for (obj_t* o : keep) gr->obj_add(o);
                // sloped stays set for the rest of the building once one square had a slope. Only
                // the last row and column have outside neighbours to the south and east, whose
                // images are computed anew.
                if (sloped && (y == dim.y - 1 || x == dim.x - 1) && welt->is_within_limits(p + koord(1, 1))) {
                    for (koord d : {koord(1, 0), koord(0, 1), koord(1, 1)}) {
                        if (grund_t* n = welt->lookup_kartenboden(p + d)) n->calc_image();
                    }
                }
            }
            gb->set_pos(gr->get_pos());
            if (desc->is_type(building_desc_t::attraction_city) ||
                desc->is_type(building_desc_t::attraction_land))
                welt->add_attraction(gb);
            if (!desc->is_city_building()) {
                // Membership in station_building is what permits reading param as a stop handle: a
                // factory gets here too, but with a fabrik_t behind param.
                if (param && station_building.is_contained(desc)) {
                    const halthandle_t halt = *static_cast<const halthandle_t*>(param);
                    if (halt.is_bound()) halt->add_grund(gr);
                }
                if (dock) gb->set_yoff(0);
            }
            gr->calc_image();
            if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(p);
        }
    }
    if (desc->is_type(building_desc_t::monument)) unbuilt_monuments.remove(desc);
    return first;
}

namespace {

// The ground of the square at height h, else one or two steps lower when that ground's way
// rises by as many steps there (a bridge ramp); null when there is none.
grund_t* ground_at_way_height(const karte_t* welt, koord k, sint16 h) {
    const planquadrat_t* plan = welt->access(k);
    if (!plan) return nullptr;
    if (grund_t* gr = plan->get_boden_in_hoehe(h)) return gr;
    const sint8 step = env_t::pak_tile_height_step;
    for (sint16 down = 1; down <= 2; down++) {
        grund_t* gr = plan->get_boden_in_hoehe(sint16(h - down));
        // With a height step of 16, ground one below h counts if its way is raised by 16, ground
        // two below if it is raised by 32.
        if (gr && gr->get_weg_yoff() == down * step) return gr;
    }
    return nullptr;
}

gebaeude_t* building_on(const grund_t* gr) {
    return gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
}

// The stop ground of a square: its first ground of a bound stop, else its last ground.
grund_t* stop_ground(const karte_t* welt, koord k) {
    const planquadrat_t* plan = welt->access(k);
    if (!plan || plan->get_boden_count() == 0) return nullptr;
    for (uint8 i = 0; i < plan->get_boden_count(); i++) {
        if (plan->get_boden_bei(i)->get_halt().is_bound()) return plan->get_boden_bei(i);
    }
    return plan->get_boden_bei(uint8(plan->get_boden_count() - 1));
}

} // namespace

namespace {

// The depot of the kind that serves the way type in the building's extra data.
gebaeude_t* make_depot(koord3d pos, player_t* player, const building_tile_desc_t* tile,
                       const building_desc_t* desc) {
    switch (desc->get_extra()) {
    case road_wt:
        return new strassendepot_t(pos, player, tile);
    case track_wt:
        return new bahndepot_t(pos, player, tile);
    case water_wt:
        return new schiffdepot_t(pos, player, tile);
    case monorail_wt:
        return new monoraildepot_t(pos, player, tile);
    case maglev_wt:
        return new maglevdepot_t(pos, player, tile);
    case tram_wt:
        return new tramdepot_t(pos, player, tile);
    case narrowgauge_wt:
        return new narrowgaugedepot_t(pos, player, tile);
    case air_wt:
        return new airdepot_t(pos, player, tile);
    default:
        dbg->fatal("hausbauer_t::build_station_extension_depot()", "waytpe %i has no depots!",
                   (int)desc->get_extra());
    }
}

} // namespace

// Places a one-square station building or depot on the existing ground at pos; without a ground
// there it returns null. A transport building with several layouts first looks at its neighbours
// along its axis, and both are matched: bits 2 and 4 of the new layout depend on who adjoins, and
// a neighbour loses the bit for the side that now faces the new building.
gebaeude_t* hausbauer_t::build_station_extension_depot(player_t* player, koord3d pos, int built_layout,
                                                       const building_desc_t* desc, void* param) {
    karte_t* welt = karte_t::world;
    if (!welt || !desc) return nullptr;
    grund_t* gr = welt->lookup(pos);
    if (!gr) return nullptr;
    // Bits 2 and 4 of a platform's layout: no transport building adjoins on that side.
    int corner_layout = 6;
    if (desc->is_transport_building() && desc->get_all_layouts() > 1) {
        // The lowest bit gives the axis: odd lies east-west, even north-south. Bit 8 is carried
        // along, and the two bits between are worked out anew.
        const int layout = built_layout & 9;
        const sint8 step = env_t::pak_tile_height_step;
        // The height of the way's surface, not of the ground: at z 3 with a way raised by one full
        // step, neighbours are sought at 4. Testing step prevents a division by zero.
        const sint16 h = sint16(pos.z + (step ? gr->get_weg_yoff() / step : 0));
        const bool odd = layout & 1;
        const koord east_south = pos.get_2d() + (odd ? koord::east : koord::south);
        grund_t* next = ground_at_way_height(welt, east_south, h);
        // The ground found may not be the one with the stop when several lie on the square, so the
        // stop ground is tried instead.
        if (next && !building_on(next)) next = stop_ground(welt, east_south);
        if (gebaeude_t* gb = building_on(next)) {
            const building_tile_desc_t* tile = gb->get_tile();
            if (tile && tile->get_desc()->is_transport_building()) {
                // Bit 2 belongs to the south or east side. The neighbour has the new building on
                // its opposite side, so it loses bit 4 through & 11, while its axis and bit 8
                // stay. A neighbour on the other axis keeps its tile but still clears the bit
                // here.
                corner_layout &= ~2;
                const building_desc_t* nd = tile->get_desc();
                if (nd->get_all_layouts() > 4 && (tile->get_layout() & 1) == (layout & 1)) {
                    const koord off = tile->get_offset();
                    gb->set_tile(nd->get_tile(tile->get_layout() & 11, off.x, off.y), false);
                }
            }
        }
        const koord west_north = pos.get_2d() + (odd ? koord::west : koord::north);
        if (gebaeude_t* gb = building_on(ground_at_way_height(welt, west_north, h))) {
            const building_tile_desc_t* tile = gb->get_tile();
            if (tile && tile->get_desc()->is_transport_building()) {
                // The mirror case: bit 4 goes here, and bit 2 of the neighbour through & 13.
                corner_layout &= ~4;
                const building_desc_t* nd = tile->get_desc();
                if (nd->get_all_layouts() > 4 && (tile->get_layout() & 1) == (layout & 1)) {
                    const koord off = tile->get_offset();
                    gb->set_tile(nd->get_tile(tile->get_layout() & 13, off.x, off.y), false);
                }
            }
        }
    }
    // An east-west stop (layout 1) with a neighbour only to the east has corner_layout 4 and gets
    // 1 | 4 = 5. The remainder fits the result to the layouts there are: with 8 of them, 9 | 6 =
    // 15 becomes 7.
    if (desc->get_all_layouts() > 4)
        built_layout = ((built_layout & 9) | corner_layout) % desc->get_all_layouts();
    const building_tile_desc_t* tile = desc->get_tile(desc->adjust_layout(built_layout), 0, 0);
    if (!tile) return nullptr;
    gebaeude_t* gb = desc->is_type(building_desc_t::depot) ? make_depot(pos, player, tile, desc)
                                                           : new gebaeude_t(pos, player, tile);
    if (obj_t* cursor = gr->suche_obj(obj_t::zeiger)) {
        gr->obj_remove(cursor);
        cursor->set_flag(obj_t::not_on_map);
    }
    gr->obj_add(gb);
    // A depot is in station_building as well but has an object type of its own; it gets its image
    // and joins no stop, even if param is given.
    if (station_building.is_contained(desc) && gb->get_typ() != obj_t::gebaeude) {
        gb->calc_image();
    } else if (station_building.is_contained(desc)) {
        if (param) {
            const halthandle_t halt = *static_cast<const halthandle_t*>(param);
            if (halt.is_bound()) halt->add_grund(gr);
        }
        gr->calc_image();
    } else {
        gb->calc_image();
    }
    if (desc->is_type(building_desc_t::attraction_city) || desc->is_type(building_desc_t::attraction_land))
        welt->add_attraction(gb);
    if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(pos.get_2d());
    return gb;
}

namespace {

const char* const NOTE_OWNED_BY_OTHER_PLAYER = "Das Feld gehoert\neinem anderen Spieler\n";

// Deletes the transformers of fab and an otherwise empty tunnel ground at gr's square.
void remove_factory_remains(karte_t* welt, grund_t* gr, fabrik_t* fab) {
    if (!gr) return;
    for (obj_t::typ t : {obj_t::senke, obj_t::pumpe}) {
        obj_t* o = gr->suche_obj(t);
        if (!o) continue;
        const fabrik_t* owner_fab = t == obj_t::senke ? static_cast<senke_t*>(o)->get_factory()
                                                      : static_cast<pumpe_t*>(o)->get_factory();
        if (owner_fab != fab) continue;
        // Has to happen while the object still exists, as its image is needed to mark the screen
        // area for redrawing.
        o->mark_image_dirty(o->get_image(), 0);
        gr->delete_obj(o);
    }
    // At most one object means that nothing but the tunnel itself can be left; further objects
    // keep the ground in place.
    if (gr->ist_im_tunnel() && gr->obj_count() <= 1) {
        if (obj_t* tunnel = gr->suche_obj(obj_t::tunnel)) {
            tunnel->cleanup(tunnel->get_owner());
            gr->delete_obj(tunnel);
        }
        planquadrat_t* plan = welt->access(gr->get_pos().get_2d());
        if (grund_t* surface = plan->get_kartenboden()) surface->clear_flag(grund_t::marked);
        // Deleted only when the square reports that it gave the ground up; otherwise the square
        // would keep a dangling pointer. The caller must not use gr after this.
        if (plan->boden_entfernen(gr)) delete gr;
    }
}

} // namespace

// Removes a whole building, given one of its tiles, and puts natural ground in place of its
// foundations. The order matters: ownership is checked before anything changes, then headquarters,
// monument list and factory links are undone while the tiles still stand, and the tiles go last.
// It returns a message if refused and null otherwise, also when there was nothing to remove. A
// null player skips the ownership check. The caller must not use gb after a removal, since it is
// deleted with the other tiles.
const char* hausbauer_t::remove(player_t* player, gebaeude_t* gb) {
    karte_t* welt = karte_t::world;
    if (!welt || !gb || !gb->get_tile()) return nullptr;
    const building_tile_desc_t* tile = gb->get_tile();
    const building_desc_t* bdsc = tile->get_desc();
    const int layout = tile->get_layout();
    // The offset leads back to the first corner: a tile at (12,7) with offset (2,1) belongs to a
    // building at (10,6). Origin, layout and size are read now because gb itself is deleted in the
    // last loop.
    const koord3d origin = gb->get_pos() - koord3d(tile->get_offset(), 0);
    const koord dim = bdsc->get_size(layout);
    // The tile of this building at k, or null.
    auto tile_at = [&](koord k) -> gebaeude_t* {
        const grund_t* gr = welt->lookup(origin + k);
        gebaeude_t* t = gr ? static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude)) : nullptr;
        // Comparing the tile keeps gaps in the layout, and other buildings standing in them, out
        // of the removal.
        return t && t->get_tile() == bdsc->get_tile(layout, k.x, k.y) ? t : nullptr;
    };
    // A company removes a building whole or not at all: every tile must be its own to touch.
    if (player) {
        for (sint16 y = 0; y < dim.y; y++) {
            for (sint16 x = 0; x < dim.x; x++) {
                const gebaeude_t* t = tile_at(koord(x, y));
                if (t && !player_t::check_owner(t->get_owner(), player)) return NOTE_OWNED_BY_OTHER_PLAYER;
            }
        }
    }
    if (bdsc->is_type(building_desc_t::headquarters)) {
        if (player_t* owner = gb->get_owner()) owner->add_headquarter(0, koord::invalid);
    }
    // Offered for building again; append_unique prevents a second entry if the list already has
    // it.
    if (bdsc->is_type(building_desc_t::monument)) unbuilt_monuments.append_unique(bdsc);
    if (fabrik_t* fab = gb->get_fabrik()) {
        for (sint16 y = 0; y < dim.y; y++) {
            for (sint16 x = 0; x < dim.x; x++) {
                gebaeude_t* t = tile_at(koord(x, y));
                if (!t) continue;
                // The tiles let go of the factory before rem_fab, so none refers to it when they
                // are deleted further down.
                t->set_fab(nullptr);
                planquadrat_t* plan = welt->access(origin.get_2d() + koord(x, y));
                // The square's list changes while its stops leave it (one still covering the
                // square comes back): walk a copy, from the last to the first.
                vector_tpl<halthandle_t> halts;
                for (uint8 i = 0; i < plan->get_haltlist_count(); i++) halts.append(plan->get_haltlist()[i]);
                for (uint32 i = halts.get_count(); i-- > 0;) {
                    // The stop forgets the factory first, then the square forgets the stop; an
                    // unbound handle is merely taken off the list.
                    if (halts[i].is_bound()) halts[i]->remove_fabriken(fab);
                    plan->remove_from_haltlist(halts[i]);
                }
            }
        }
        // The transformers may stand on the ring around the footprint, on anybody's ground.
        for (sint16 y = -1; y <= dim.y; y++) {
            for (sint16 x = -1; x <= dim.x; x++) {
                const koord k = origin.get_2d() + koord(x, y);
                if (!welt->is_within_limits(k)) continue;
                const bool inside = x >= 0 && y >= 0 && x < dim.x && y < dim.y;
                // Below the footprint the search goes one level underground; on the ring it takes
                // the surface.
                grund_t* gr =
                    inside ? welt->lookup(koord3d(k, sint8(origin.z - 1))) : welt->lookup_kartenboden(k);
                remove_factory_remains(welt, gr, fab);
            }
        }
        welt->rem_fab(fab);
    }
    for (sint16 y = 0; y < dim.y; y++) {
        for (sint16 x = 0; x < dim.x; x++) {
            const koord newk = origin.get_2d() + koord(x, y);
            grund_t* gr = welt->lookup(koord3d(newk, origin.z));
            gebaeude_t* t = tile_at(koord(x, y));
            if (!t) continue;
            t->cleanup(player);
            gr->delete_obj(t);
            if (gr->get_halt().is_bound()) {
                // The stop may replace the ground while it lets the tile go.
                haltestelle_t::remove(player, gr->get_pos());
                gr = welt->lookup(koord3d(newk, origin.z));
                if (!gr) continue;
            }
            // Only foundations are replaced. A tile that build put straight onto water or a dock's
            // ground leaves that ground as it is.
            if (gr->get_typ() != grund_t::fundament) continue;
            sint8 new_hgt = 0;
            const slope_t::type new_slope = welt->recalc_natural_slope(newk, new_hgt);
            planquadrat_t* plan = welt->access(newk);
            // Looks for another ground in the way of the natural one: at its height, or one higher
            // if it slopes. gr itself does not count, since it is being replaced.
            grund_t* gr2 = plan->get_boden_in_hoehe(new_hgt);
            if ((!gr2 || gr2 == gr) && new_slope != slope_t::flat)
                gr2 = plan->get_boden_in_hoehe(sint16(new_hgt + 1));
            grund_t* ground;
            // Another ground in the way leaves only a flat square at the old height. Otherwise the
            // natural height decides: flat and at or below water level becomes water, all else
            // land with its natural slope. A foundation at 3 over a natural slope at 2, with no
            // other ground there, finds only itself at 3 and turns into sloped land at 2.
            if (gr2 && gr2 != gr) {
                ground = new boden_t(gr->get_pos(), slope_t::flat);
            } else if (new_hgt <= welt->get_water_hgt(newk) && new_slope == slope_t::flat) {
                ground = new wasser_t(koord3d(newk, new_hgt));
            } else {
                ground = new boden_t(koord3d(newk, new_hgt), new_slope);
            }
            // Both are noted before the swap, because the comparison needs the old ground and gr
            // is no longer the square's ground afterwards.
            const bool water = ground->is_water();
            const bool slope_changed = ground->get_grund_hang() != gr->get_grund_hang();
            plan->kartenboden_setzen(ground, false);
            if (reliefkarte_t* map = reliefkarte_t::get_karte()) map->calc_map_pixel(newk);
            if (water) welt->calc_climate(newk, true);
            if (water || slope_changed) {
                // New water or a changed slope alters the edge shared with the squares to the east
                // and south, so their images are computed again.
                for (koord d : {koord::east, koord::south}) {
                    if (grund_t* n = welt->lookup_kartenboden(newk + d)) n->calc_image();
                }
            }
        }
    }
    return nullptr;
}
