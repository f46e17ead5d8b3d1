// Test helper: the bridge or tunnel descriptors one test registers, forgotten and freed at its
// end, and the names of toolbar tools and descriptor lists for comparisons.
#pragma once

#include <string>
#include <vector>

#include "bauer/brueckenbauer.h"
#include "bauer/tunnelbauer.h"
#include "jortool.h"
#include "registry_descs.h"

namespace registry_test {

// The builders' registries are static, so only one set can be in use at a time: constructing a
// second one forgets what the first registered.
struct infra_set_t {
    infra_set_t() { clear(); }
    ~infra_set_t() {
        // Cleared before the freeing, so that the registries do not hold pointers to freed
        // descriptors.
        clear();
        for (obj_desc_t* d : made) infra_test::free_tree(d);
    }
    static void clear() {
        bridge_builder_t::clear_descs();
        tunnel_builder_t::clear_descs();
    }
    bridge_desc_t* bridge(const infra_spec_t& s) {
        bridge_desc_t* d = make_bridge(s);
        // Kept even if a later bridge of the same name replaces it in the registry, so both are
        // freed at the end.
        made.push_back(d);
        bridge_builder_t::register_desc(d);
        return d;
    }
    tunnel_desc_t* tunnel(const infra_spec_t& s) {
        tunnel_desc_t* d = make_tunnel(s);
        made.push_back(d);
        tunnel_builder_t::register_desc(d);
        return d;
    }
    std::vector<obj_desc_t*> made;
};

// Names a tool by its default parameter, which for a bridge tool is the bridge's name.
inline std::vector<std::string> tool_names(const vector_tpl<tool_t*>& tools) {
    std::vector<std::string> out;
    for (const tool_t* t : tools) out.push_back(t->get_default_param());
    return out;
}

template <class desc_t>
std::vector<std::string> desc_names(const vector_tpl<const desc_t*>& list) {
    std::vector<std::string> out;
    for (const desc_t* d : list) out.push_back(d->get_name());
    return out;
}

// Going through std::string compares the characters; a plain == would compare two pointers.
inline uint32 tools_named(const char* name) {
    uint32 n = 0;
    for (const tool_t* t : tool_t::general_tool) n += std::string(t->get_default_param()) == name;
    return n;
}

} // namespace registry_test
