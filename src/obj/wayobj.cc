#include "obj/wayobj.h"

#include "descriptor/way_obj_desc.h"
#include "jordebug.h"
#include "tpl/stringhashtable_tpl.h"

const way_obj_desc_t* wayobj_t::default_oberleitung = nullptr;

namespace {
stringhashtable_tpl<const way_obj_desc_t*>& table() {
    static stringhashtable_tpl<const way_obj_desc_t*> t;
    return t;
}
} // namespace

bool wayobj_t::register_desc(way_obj_desc_t* desc) {
    // The replaced type stays allocated: objects on the map may still point at it.
    if (table().remove(desc->get_name())) dbg->doubled("wayobj", desc->get_name());
    // Build tools do not exist yet; the descriptor has none.
    desc->set_builder(nullptr);
    table().put(desc->get_name(), desc);
    dbg->message("wayobj_t::register_desc()", "%s", desc->get_name());
    return true;
}

bool wayobj_t::successfully_loaded() {
    if (table().empty()) {
        dbg->warning("wayobj_t::successfully_loaded()", "No obj found - may crash when loading catenary.");
    }
    default_oberleitung = nullptr;
    for (const auto& entry : table()) {
        const way_obj_desc_t* desc = entry.value;
        if (desc->get_own_wtyp() != overheadlines_wt || desc->get_waytype() != track_wt) continue;
        if (!default_oberleitung || desc->get_topspeed() > default_oberleitung->get_topspeed()) {
            default_oberleitung = desc;
        }
    }
    return true;
}

const way_obj_desc_t* wayobj_t::find_desc(const char* name) {
    return name ? table().get(name) : nullptr;
}

const way_obj_desc_t* wayobj_t::get_overhead_line(waytype_t wt, uint16 time) {
    for (const auto& entry : table()) {
        const way_obj_desc_t* desc = entry.value;
        if (desc->get_waytype() != wt || desc->get_own_wtyp() != overheadlines_wt) continue;
        if (time == 0 || (desc->get_intro_year_month() <= time && time < desc->get_retire_year_month()))
            return desc;
    }
    return nullptr;
}

void wayobj_t::clear_descs() {
    table().clear();
    default_oberleitung = nullptr;
}
