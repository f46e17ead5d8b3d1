#include "vehicle/movingobj.h"

#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "descriptor/desc_table.h"
#include "descriptor/groundobj_desc.h"
#include "jorworld.h"
#include "obj/groundobj.h"
#include "utils/jorrandom.h"
#include "utils/log.h"

stringhashtable_tpl<const groundobj_desc_t*> movingobj_t::desc_table;
vector_tpl<const groundobj_desc_t*> movingobj_t::movingobj_typen;

namespace {

obj_t* load_movingobj(loadsave_t* file) {
    return new movingobj_t(file);
}

} // namespace

void movingobj_t::register_loader() {
    objlist_t::register_loader(obj_t::movingobj, load_movingobj);
}

bool movingobj_t::register_desc(groundobj_desc_t* desc) {
    register_by_name<groundobj_desc_t>(desc_table, desc, "movingobj");
    return true;
}

bool movingobj_t::successfully_loaded() {
    list_by_name(desc_table, movingobj_typen);
    for (uint32 i = 0; i < movingobj_typen.get_count(); i++) {
        const_cast<groundobj_desc_t*>(movingobj_typen[i])->set_index(uint16(i));
    }
    if (desc_table.empty()) {
        movingobj_typen.append(nullptr);
        dbg->message("movingobj_t", "No movingobj found - feature disabled");
    }
    return true;
}

const groundobj_desc_t* movingobj_t::find_desc(const char* name) {
    return name ? desc_table.get(name) : nullptr;
}

const groundobj_desc_t* movingobj_t::random_movingobj_for_climate(climate cl) {
    uint32 total = 0;
    for (const groundobj_desc_t* d : movingobj_typen) {
        if (d && (d->get_allowed_climate_bits() & (1u << cl))) total += d->get_distribution_weight();
    }
    if (total == 0) return nullptr;
    const uint32 r = jorrand(total);
    uint32 sum = 0;
    for (const groundobj_desc_t* d : movingobj_typen) {
        if (!d || !(d->get_allowed_climate_bits() & (1u << cl))) continue;
        sum += d->get_distribution_weight();
        if (r < sum) return d;
    }
    return nullptr;
}

void movingobj_t::clear_descs() {
    desc_table.clear();
    movingobj_typen.clear();
}

movingobj_t::movingobj_t(koord3d pos, const groundobj_desc_t* desc) : obj_t(pos) {
    movingobjtype = desc ? desc->get_index() : 0;
    calc_image();
}

movingobj_t::movingobj_t(loadsave_t* file) : obj_t() {
    rdwr(file);
    calc_image();
}

const groundobj_desc_t* movingobj_t::get_desc() const {
    return movingobjtype < movingobj_typen.get_count() ? movingobj_typen[movingobjtype] : nullptr;
}

void movingobj_t::calc_image() {
    const groundobj_desc_t* desc = get_desc();
    if (!desc) {
        image = IMG_EMPTY;
        return;
    }
    // Phase 0 of the images faces south; seasons as for ground objects.
    const karte_t* w = welt;
    const uint8 s =
        groundobj_t::season_index(desc->get_seasons(), is_in_snow(), w ? w->get_season() : 0, year_phase());
    image = desc->get_image_id(0, s);
}

bool movingobj_t::check_season(bool) {
    const image_id old = image;
    calc_image();
    if (old != image) set_flag(dirty);
    return true;
}

void movingobj_t::rdwr(loadsave_t* file) {
    file->start_tag("movingobj_t");
    obj_t::rdwr(file);
    char name[128] = {};
    const groundobj_desc_t* desc = groundobj_t::rdwr_desc_name(file, get_desc(), name, find_desc);
    // A lost kind takes the first kind there is (or none, drawn as nothing).
    if (file->is_loading()) movingobjtype = desc ? desc->get_index() : 0;
    file->end_tag("movingobj_t");
}
