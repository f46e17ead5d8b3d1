#include "obj/roadsign.h"

#include "descriptor/roadsign_desc.h"
#include "jordebug.h"
#include "tpl/stringhashtable_tpl.h"

const roadsign_desc_t* roadsign_t::default_signal = nullptr;

namespace {
stringhashtable_tpl<roadsign_desc_t*>& table() {
    static stringhashtable_tpl<roadsign_desc_t*> t;
    return t;
}
} // namespace

bool roadsign_t::register_desc(roadsign_desc_t* desc) {
    // The replaced descriptor stays allocated: a parent node may hold it as its child.
    if (table().remove(desc->get_name())) dbg->doubled("roadsign", desc->get_name());
    // Build tools do not exist yet; the descriptor has none.
    desc->set_builder(nullptr);
    table().put(desc->get_name(), desc);
    if (desc->get_waytype() == track_wt && desc->get_flags() == roadsign_desc_t::SIGN_SIGNAL)
        default_signal = desc;
    return true;
}

bool roadsign_t::successfully_loaded() {
    if (table().empty()) dbg->message("roadsign_t", "No signs found - feature disabled");
    return true;
}

const roadsign_desc_t* roadsign_t::find_desc(const char* name) {
    return name ? table().get(name) : nullptr;
}

const roadsign_desc_t* roadsign_t::roadsign_search(uint16 flag, waytype_t wt, uint16 time) {
    for (const auto& entry : table()) {
        const roadsign_desc_t* desc = entry.value;
        if (desc->get_flags() == flag && desc->get_waytype() == wt && desc->is_available(time)) return desc;
    }
    return nullptr;
}

void roadsign_t::clear_descs() {
    table().clear();
    default_signal = nullptr;
}
