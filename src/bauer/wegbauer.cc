/*
 * Keeps the way descriptors in one table keyed by name and answers every choice of a way from it.
 * Registration enters them one at a time and ties a build tool to those with usable icons; once
 * they are in, the default way of each type is picked by the same search that serves later
 * queries. The table, the tool list and the default pointers refer to the same descriptors, so
 * clearing takes them down together. A month of 0 means that the timeline is ignored.
 */
#include "bauer/wegbauer.h"

#include "boden/grund.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "descriptor/skin_desc.h"
#include "jordebug.h"
#include "jortool_build_way.h"
#include "jorworld.h"
#include "tpl/stringhashtable_tpl.h"

const way_desc_t* way_builder_t::leitung_desc = nullptr;

// The table is made on the first call, so it exists however early a descriptor is registered.
// Callers get the table itself and change it in place.
stringhashtable_tpl<way_desc_t*>& way_desc_table() {
    static stringhashtable_tpl<way_desc_t*> table;
    return table;
}

namespace {

// Takes the way's tool out of the general tools and deletes it.
void delete_builder(way_desc_t* desc) {
    tool_t* tool = desc->get_builder();
    if (!tool) return;
    // The list entry goes first, so the general tools never hold a pointer to a deleted tool.
    tool_t::general_tool.remove(tool);
    desc->set_builder(nullptr);
    delete tool;
}

const way_desc_t* set_default(waytype_t wtyp, sint32 speed, systemtype_t styp) {
    // Month 0 lets a default be a way that is not yet introduced or already retired. If the wanted
    // system type has no match, limit 1 over all types yields the slowest way: speeds 80, 50 and
    // 120 give 50.
    const way_desc_t* desc = way_builder_t::weg_search(wtyp, speed, 0, styp);
    return desc ? desc : way_builder_t::weg_search(wtyp, 1, 0, type_all);
}
} // namespace

bool way_builder_t::register_desc(way_desc_t* desc) {
    if (way_desc_t* old = way_desc_table().remove(desc->get_name())) {
        dbg->doubled("way", desc->get_name());
        delete_builder(old);
        // The replaced descriptor is only forgotten: a parent node (a tunnel's own way, say)
        // may still point at it; it is freed with the pak set.
    }
    desc->set_builder(nullptr);
    // An unusable descriptor still enters the table: get_desc finds it by name, but weg_search
    // passes over it.
    if (is_usable(desc)) {
        const skin_desc_t* cursor = desc->get_cursor();
        tool_build_way_t* tool = new tool_build_way_t();
        tool->icon = cursor->get_image_id(1);
        tool->cursor = cursor->get_image_id(0);
        tool->set_default_param(desc->get_name());
        tool_t::general_tool.append(tool);
        desc->set_builder(tool);
    }
    way_desc_table().put(desc->get_name(), desc);
    return true;
}

// Needs the descriptors registered beforehand, since it only searches the table. Except for roads,
// a type without a usable way leaves its default null.
bool way_builder_t::successfully_loaded() {
    strasse_t::default_strasse = set_default(road_wt, 50, type_flat);
    if (!strasse_t::default_strasse)
        dbg->fatal("way_builder_t::successfully_loaded()", "No road found at all!");
    schiene_t::default_schiene = set_default(track_wt, 80, type_flat);
    monorail_t::default_monorail = set_default(monorail_wt, 1, type_elevated);
    maglev_t::default_maglev = set_default(maglev_wt, 1, type_elevated);
    narrowgauge_t::default_narrowgauge = set_default(narrowgauge_wt, 1, type_flat);
    kanal_t::default_kanal = set_default(water_wt, 1, type_all);
    runway_t::default_runway = set_default(air_wt, 1, type_runway);
    leitung_desc = set_default(powerline_wt, 1, type_flat);
    return true;
}

const way_desc_t* way_builder_t::get_desc(const char* name, uint16 time) {
    if (!name) return nullptr;
    const way_desc_t* desc = way_desc_table().get(name);
    if (desc && time != 0 && !desc->is_available(time)) return nullptr;
    return desc;
}

bool way_builder_t::is_usable(const way_desc_t* desc) {
    const skin_desc_t* cursor = desc->get_cursor();
    // The count is tested before image 1 is asked for; register_desc takes both image 0 and image
    // 1 once this holds.
    return cursor && cursor->get_count() > 1 && cursor->get_image_id(1) != IMG_EMPTY;
}

const way_desc_t* way_builder_t::weg_search(waytype_t wtyp, sint32 speed_limit, uint16 time,
                                            systemtype_t system_type) {
    const way_desc_t* best = nullptr;
    bool best_available = false;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        const bool type_fits =
            desc->get_wtyp() == wtyp && (desc->get_styp() == system_type || system_type == type_all);
        // A search for tram ways also takes track descriptors of the tram system type, whatever
        // system type was asked for.
        const bool tram_fits =
            wtyp == tram_wt && desc->get_wtyp() == track_wt && desc->get_styp() == type_tram;
        if (!(type_fits || tram_fits) || !is_usable(desc)) continue;
        // Taken literally: with month 0 only ways introduced in month 0 count as available.
        const bool available = desc->get_intro_year_month() <= time && time < desc->get_retire_year_month();
        // Once an available way is held, unavailable ones no longer compete. If none is available,
        // the best unavailable one is returned, not null.
        if (time != 0 && best_available && !available) continue;
        const sint32 speed = desc->get_topspeed();
        // With limit 100, speeds 80, 120, 100 end at 100; with limit 60, speeds 120, 80 step down
        // to 80. The comparisons are strict, so of two equally fast ways the first in table order
        // stays.
        if (!best || (speed <= speed_limit && speed > best->get_topspeed()) ||
            (best->get_topspeed() > speed_limit && best->get_topspeed() > speed)) {
            best = desc;
            best_available = available;
        } else if (time != 0 && !best_available && available) {
            best = desc;
            best_available = true;
        }
    }
    return best;
}

const way_desc_t* way_builder_t::get_earliest_way(waytype_t wtyp) {
    const way_desc_t* best = nullptr;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_wtyp() != wtyp) continue;
        // On equal months the first in table order stays.
        if (!best || desc->get_intro_year_month() < best->get_intro_year_month()) best = desc;
    }
    return best;
}

const way_desc_t* way_builder_t::get_latest_way(waytype_t wtyp) {
    const way_desc_t* best = nullptr;
    for (const auto& entry : way_desc_table()) {
        const way_desc_t* desc = entry.value;
        if (desc->get_wtyp() != wtyp) continue;
        if (!best || desc->get_retire_year_month() > best->get_retire_year_month()) best = desc;
    }
    return best;
}

bool way_builder_t::waytype_available(waytype_t wtyp, uint16 time) {
    if (time == 0) return true;
    for (const auto& entry : way_desc_table()) {
        // The type must match exactly: unlike weg_search, a query for trams is not answered by
        // track descriptors.
        if (entry.value->get_wtyp() == wtyp && entry.value->is_available(time)) return true;
    }
    return false;
}

void way_builder_t::clear_descs() {
    // The tools go while the table still leads to their descriptors; emptying it first would lose
    // track of them.
    for (auto& entry : way_desc_table()) delete_builder(entry.value);
    way_desc_table().clear();
    strasse_t::default_strasse = nullptr;
    schiene_t::default_schiene = nullptr;
    monorail_t::default_monorail = nullptr;
    maglev_t::default_maglev = nullptr;
    narrowgauge_t::default_narrowgauge = nullptr;
    kanal_t::default_kanal = nullptr;
    runway_t::default_runway = nullptr;
    leitung_desc = nullptr;
}
