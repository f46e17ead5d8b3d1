#include "jortool_build_bridge.h"

#include "bauer/brueckenbauer.h"
#include "descriptor/bridge_desc.h"
#include "jordebug.h"

const bridge_desc_t* tool_build_bridge_t::get_desc() const {
    return bridge_builder_t::get_desc(get_default_param());
}

bool tool_build_bridge_t::init(player_t*) {
    if (get_desc()) return true;
    // A parameter from a script, a network command or an old menu may name any text.
    dbg->error("tool_build_bridge_t::init()", "no bridge named '%s' in this pak set", get_default_param());
    return false;
}

const char* tool_build_bridge_t::work(player_t*, koord3d) {
    if (!get_desc()) {
        dbg->error("tool_build_bridge_t::work()", "no bridge named '%s' in this pak set",
                   get_default_param());
    }
    // Building comes with the bridge tools; until then nothing changes.
    return "";
}

waytype_t tool_build_bridge_t::get_waytype() const {
    const bridge_desc_t* desc = get_desc();
    return desc ? desc->get_waytype() : invalid_wt;
}
