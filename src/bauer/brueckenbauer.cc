#include "bauer/brueckenbauer.h"

#include "bauer/speed_maintenance_choice.h"
#include "descriptor/bridge_desc.h"
#include "jordebug.h"
#include "tpl/stringhashtable_tpl.h"

namespace {
// Walked bucket by bucket, names in byte order within one: that order breaks the ties.
stringhashtable_tpl<bridge_desc_t*>& desc_table() {
    static stringhashtable_tpl<bridge_desc_t*> table;
    return table;
}
} // namespace

void bridge_builder_t::register_desc(bridge_desc_t* desc) {
    // The replaced descriptor stays allocated: a parent node may hold it as its child.
    if (desc_table().remove(desc->get_name())) dbg->doubled("bridge", desc->get_name());
    // Build tools do not exist yet; the descriptor has none.
    desc->set_builder(nullptr);
    desc_table().put(desc->get_name(), desc);
}

const bridge_desc_t* bridge_builder_t::get_desc(const char* name) {
    return name ? desc_table().get(name) : nullptr;
}

const bridge_desc_t* bridge_builder_t::find_bridge(waytype_t wtyp, sint32 min_speed, uint16 time) {
    return choose_by_speed_and_maintenance<bridge_desc_t>(desc_table(), wtyp, min_speed, time);
}

void bridge_builder_t::clear_descs() {
    desc_table().clear();
}
