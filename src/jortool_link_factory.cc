/*
 * Links or unlinks two factories. is_valid_pos admits only factory squares, and do_work looks both
 * factories up again from the positions.
 */
#include "jortool_link_factory.h"

#include "jorfab.h"
#include "jortool_tooltip.h"

const char* tool_link_factory_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Connect factory");
}

uint8 tool_link_factory_t::is_valid_pos(player_t*, const koord3d& pos, const char*& error, const koord3d&) {
    if (fabrik_t::get_fab(pos.get_2d())) return 2;
    error = "";
    return 0;
}

const char* tool_link_factory_t::do_work(player_t*, const koord3d& start, const koord3d& end) {
    fabrik_t* from = fabrik_t::get_fab(start.get_2d());
    fabrik_t* to = end == koord3d::invalid ? nullptr : fabrik_t::get_fab(end.get_2d());
    // A missing second click, or the same factory clicked twice, ends silently without a change.
    if (!from || !to || from == to) return "";
    if (flags & WFL_CTRL) {
        const koord from_pos = from->get_pos().get_2d(), to_pos = to->get_pos().get_2d();
        // Supplier and customer entries are removed on both sides, so the order of the clicks does
        // not matter.
        to->rem_supplier(from_pos);
        to->rem_lieferziel(from_pos);
        from->rem_supplier(to_pos);
        from->rem_lieferziel(to_pos);
        return nullptr;
    }
    // The reverse link is tried only when the first attempt returns false.
    return to->add_supplier(from) || from->add_supplier(to) ? nullptr : "";
}
