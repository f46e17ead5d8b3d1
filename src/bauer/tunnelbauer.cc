#include "bauer/tunnelbauer.h"

#include "bauer/speed_maintenance_choice.h"
#include "descriptor/tunnel_desc.h"
#include "jordebug.h"
#include "tpl/stringhashtable_tpl.h"

namespace {
// Walked bucket by bucket, names in byte order within one: that order breaks the ties.
stringhashtable_tpl<tunnel_desc_t*>& tunnel_by_name() {
    static stringhashtable_tpl<tunnel_desc_t*> table;
    return table;
}
} // namespace

void tunnel_builder_t::register_desc(tunnel_desc_t* desc) {
    if (tunnel_by_name().remove(desc->get_name())) dbg->doubled("tunnel", desc->get_name());
    // Build tools do not exist yet; the descriptor has none.
    desc->set_builder(nullptr);
    tunnel_by_name().put(desc->get_name(), desc);
}

const tunnel_desc_t* tunnel_builder_t::get_desc(const char* name) {
    return name ? tunnel_by_name().get(name) : nullptr;
}

const tunnel_desc_t* tunnel_builder_t::get_tunnel_desc(waytype_t wtyp, sint32 min_speed, uint16 time) {
    return choose_by_speed_and_maintenance<tunnel_desc_t>(tunnel_by_name(), wtyp, min_speed, time);
}

void tunnel_builder_t::clear_descs() {
    tunnel_by_name().clear();
}
