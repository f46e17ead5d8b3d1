// City roads: extending the street net from a site, with bridges at road ends.
#include "jorcity.h"

// Stand-in until city roads are built: a city builds no road.
bool stadt_t::build_road(koord, player_t*, bool) {
    return false;
}
