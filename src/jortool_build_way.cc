#include "jortool_build_way.h"

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "descriptor/way_desc.h"
#include "jordebug.h"
#include "jorworld.h"

const way_desc_t* tool_build_way_t::get_desc() const {
    const uint16 month = karte_t::world ? karte_t::world->get_timeline_year_month() : 0;
    return way_builder_t::get_desc(get_default_param(), month);
}

bool tool_build_way_t::init(player_t*) {
    if (get_desc()) return true;
    // A parameter from a script, a network command or an old menu may name any text.
    if (!way_builder_t::get_desc(get_default_param())) {
        dbg->error("tool_build_way_t::init()", "no way named '%s' in this pak set", get_default_param());
    }
    return false;
}

const char* tool_build_way_t::work(player_t*, koord3d) {
    if (!get_desc()) {
        dbg->error("tool_build_way_t::work()", "no way named '%s' available", get_default_param());
    }
    // Building along the dragged route comes with the way tools; until then nothing changes.
    return "";
}

waytype_t tool_build_way_t::get_waytype() const {
    const way_desc_t* desc = get_desc();
    return desc ? desc->get_finance_waytype() : invalid_wt;
}

grund_t* tool_intern_koord_to_weg_grund(const player_t* player, const karte_t* welt, koord3d pos,
                                        waytype_t wt) {
    grund_t* gr = welt ? welt->lookup(pos) : nullptr;
    if (!gr) return nullptr;
    const waytype_t search = wt == tram_wt ? track_wt : wt;
    weg_t* w = gr->get_weg(search);
    if (!w) return nullptr;
    if (wt == tram_wt && (!w->get_desc() || !w->get_desc()->is_tram())) return nullptr;
    return w->is_deletable(player) == nullptr ? gr : nullptr;
}
