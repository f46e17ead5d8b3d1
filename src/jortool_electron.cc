/*
 * Keeps a route search on tiles that carry a power line.
 */
#include "jortool_electron.h"

#include "boden/grund.h"
#include "obj/leitung2.h"

bool electron_t::check_next_tile(const grund_t* gr) const {
    return gr->get_leitung() != nullptr;
}

// A tile without a line offers no directions, so a route cannot continue there.
ribi_t::ribi electron_t::get_ribi(const grund_t* gr) const {
    const auto* line = static_cast<const leitung_t*>(gr->get_leitung());
    return line ? line->get_ribi() : (ribi_t::ribi)ribi_t::none;
}
