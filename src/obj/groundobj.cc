/*
 * Keeps decorative ground objects that refer to their kind by a small index instead of a pointer.
 * Kinds first go into a table by name; successfully_loaded then makes the sorted list and numbers
 * it, and only from then on can an index be turned back into a kind. Savegames store the kind's
 * name, because indices shift when the set of kinds changes. The drawn image is cached and follows
 * from the kind, the ground slope, the season and snow.
 */
#include "obj/groundobj.h"

#include <algorithm>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/freelist.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"

stringhashtable_tpl<const groundobj_desc_t*> groundobj_t::desc_table;
vector_tpl<const groundobj_desc_t*> groundobj_t::groundobj_typen;

namespace {

obj_t* load_groundobj(loadsave_t* file) {
    return new groundobj_t(file);
}

} // namespace

void groundobj_t::register_loader() {
    objlist_t::register_loader(obj_t::groundobj, load_groundobj);
}

bool groundobj_t::register_desc(groundobj_desc_t* desc) {
    register_by_name<groundobj_desc_t>(desc_table, desc, "groundobj");
    return true;
}

bool groundobj_t::successfully_loaded() {
    // Having no kinds is only reported, not treated as a failure.
    if (desc_table.empty()) dbg->message("groundobj_t", "No groundobj found - feature disabled");
    list_by_name(desc_table, groundobj_typen);
    // The numbering must follow the sorting, because get_desc uses an index as a position in this
    // list.
    for (uint32 i = 0; i < groundobj_typen.get_count(); i++) {
        const_cast<groundobj_desc_t*>(groundobj_typen[i])->set_index(uint16(i));
    }
    return true;
}

const groundobj_desc_t* groundobj_t::find_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

void groundobj_t::clear_descs() {
    desc_table.clear();
    groundobj_typen.clear();
}

// Goes over the list twice with the same filter: the first pass adds up the weights of the
// suitable kinds, the second walks their running sum up to a random number. If nothing suits, the
// total is 0 and null is returned before the draw.
const groundobj_desc_t* groundobj_t::random_groundobj_for_climate(uint16 cl, slope_t::type slope) {
    // cl is a set of bits, so one climate in common is enough. On flat ground (slope 0) the image
    // is not checked. On a slope the kind needs more phases than the slope number and an image in
    // its first season: for slope 4, a kind with 4 phases is refused, as its phases are 0 to 3.
    const auto eligible = [cl, slope](const groundobj_desc_t* d) {
        if (!d || (d->get_allowed_climate_bits() & cl) == 0) return false;
        return slope == 0 || (d->get_phases() > slope && d->get_image_id(slope, 0) != IMG_EMPTY);
    };
    uint32 total = 0;
    for (const groundobj_desc_t* d : groundobj_typen)
        if (eligible(d)) total += d->get_distribution_weight();
    if (total == 0) return nullptr;
    const uint32 r = jorrand(total);
    uint32 sum = 0;
    for (const groundobj_desc_t* d : groundobj_typen) {
        if (!eligible(d)) continue;
        sum += d->get_distribution_weight();
        if (sum >= r) return d;
    }
    return nullptr;
}

void* groundobj_t::operator new(size_t size) {
    return freelist_t::gimme_node(size);
}

void groundobj_t::operator delete(void* p, size_t size) {
    freelist_t::putback_node(size, p);
}

// A null desc gives index 0, so the object then takes the first kind of the list, if there is one.
groundobj_t::groundobj_t(koord3d pos, const groundobj_desc_t* desc) : obj_t(pos) {
    groundobjtype = desc ? desc->get_index() : 0;
    calc_image();
}

groundobj_t::groundobj_t(loadsave_t* file) : obj_t() {
    rdwr(file);
}

// The bounds check also covers an empty list, where the default index 0 has no kind. Callers have
// to expect null.
const groundobj_desc_t* groundobj_t::get_desc() const {
    return groundobjtype < groundobj_typen.get_count() ? groundobj_typen[groundobjtype] : nullptr;
}

// From two rows on, the last row is the snow row. With four or more, the other n - 1 rows share
// the year evenly: for n = 5, phase 24 gives 95 / 96 = 0, phase 25 gives 99 / 96 = 1 and phase 96
// gives 383 / 96 = 3. The subtraction is unsigned, so phase must be at least 1.
uint8 groundobj_t::season_index(uint8 n, bool snow, uint8 world_season, uint32 phase) {
    if (n <= 1) return 0;
    if (n == 2) return snow ? 1 : 0;
    if (n == 3) return snow ? 2 : (world_season == 1 ? 1 : 0);
    if (snow) return uint8(n - 1);
    return uint8(((n - 1) * phase - 1) / 96);
}

image_id groundobj_t::compute_image() const {
    const groundobj_desc_t* desc = get_desc();
    if (!desc) return IMG_EMPTY;
    const karte_t* w = welt;
    const uint8 s = season_index(desc->get_seasons(), is_in_snow(), w ? w->get_season() : 0, year_phase());
    uint16 phase = 0;
    // A kind with a single phase shows it on every slope. Otherwise the slope number selects the
    // phase, and a slope beyond the kind's phases shows nothing.
    if (desc->get_phases() >= 2) {
        const grund_t* gr = w ? w->lookup(get_pos()) : nullptr;
        phase = gr ? gr->get_grund_hang() : 0;
    }
    if (phase >= desc->get_phases()) return IMG_EMPTY;
    return desc->get_image_id(phase, s);
}

void groundobj_t::calc_image() {
    image = compute_image();
}

bool groundobj_t::check_season(bool) {
    const image_id old = image;
    calc_image();
    if (old != image) set_flag(dirty);
    return true;
}

// Saving leaves the name buffer untouched and returns desc as it came. Loading tries the
// compatibility name only when the stored name finds nothing, so a kind that still exists is never
// swapped. The buffer keeps the stored name for the caller to report.
const groundobj_desc_t* groundobj_t::rdwr_desc_name(loadsave_t* file, const groundobj_desc_t* desc,
                                                    char (&name)[128],
                                                    const groundobj_desc_t* (*find)(const char*)) {
    if (file->is_saving()) {
        const char* saved = desc ? desc->get_name() : "";
        file->rdwr_str(saved);
        return desc;
    }
    file->rdwr_str(name, sizeof(name));
    const groundobj_desc_t* found = find(name);
    return found ? found : find(translator::compatibility_name(name));
}

void groundobj_t::rdwr(loadsave_t* file) {
    file->start_tag("groundobj_t");
    obj_t::rdwr(file);
    char name[128] = {};
    const groundobj_desc_t* desc = rdwr_desc_name(file, get_desc(), name, find_desc);
    if (file->is_loading()) {
        if (desc) {
            groundobjtype = desc->get_index();
        } else {
            // An unknown kind becomes a random existing one, so the object stays on the map. The
            // check for an empty list keeps jorrand from being called with 0.
            groundobjtype = groundobj_typen.empty() ? 0 : uint16(jorrand(groundobj_typen.get_count()));
            // Shown to the player after loading, among the objects that only look different.
            if (welt && name[0]) welt->add_missing_paks(name, karte_t::MISSING_BUILDING);
        }
    }
    file->end_tag("groundobj_t");
}

void groundobj_t::cleanup(player_t* player) {
    const groundobj_desc_t* desc = get_desc();
    // Without a kind there is no price to book, but the image area is still marked for redraw.
    if (desc) player_t::book_construction_costs(player, -desc->get_price(), get_pos().get_2d(), ignore_wt);
    mark_image_dirty(image, 0);
}

void groundobj_t::info(cbuffer_t& buf) const {
    obj_t::info(buf);
    const groundobj_desc_t* desc = get_desc();
    if (!desc) return;
    buf.append(translator::translate(desc->get_name()));
    if (const char* maker = desc->get_copyright(); maker && *maker) {
        buf.append("\n");
        buf.printf(translator::translate("Constructed by %s"), maker);
    }
    buf.append("\n");
    buf.append(translator::translate("cost for removal"));
    buf.append(" ");
    buf.append_money(desc->get_price() / 100.0);
}

void groundobj_t::show_info() {
    if (env_t::tree_info) obj_t::show_info();
}
