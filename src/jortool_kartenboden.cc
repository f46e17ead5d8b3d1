/*
 * Tests a surface ground by x and y alone; a missing world or ground yields null, not a refusal.
 */
#include "jortool_kartenboden.h"

#include "boden/grund.h"
#include "jorworld.h"

const char* kartenboden_tool_t::check_surface(koord3d pos) {
    const grund_t* gr = karte_t::world ? karte_t::world->lookup_kartenboden(pos.get_2d()) : nullptr;
    return gr && !gr->is_visible() ? "" : nullptr;
}
