#include "bauer/wegbauer.h"

#include <string>
#include <unordered_map>

#include "descriptor/way_desc.h"
#include "jordebug.h"

namespace {
std::unordered_map<std::string, const way_desc_t*>& desc_table() {
    static std::unordered_map<std::string, const way_desc_t*> table;
    return table;
}
} // namespace

void way_builder_t::register_desc(const way_desc_t* desc) {
    auto [it, added] = desc_table().insert_or_assign(desc->get_name(), desc);
    if (!added) dbg->doubled("way", desc->get_name());
    (void)it;
}

const way_desc_t* way_builder_t::get_desc(const char* name, uint16 time) {
    if (!name) return nullptr;
    auto it = desc_table().find(name);
    if (it == desc_table().end()) return nullptr;
    if (time != 0 && !it->second->is_available(time)) return nullptr;
    return it->second;
}

void way_builder_t::clear_descs() {
    desc_table().clear();
}
