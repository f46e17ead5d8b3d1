// The final shaping of new terrain: the clean-up of grid steps and grounds, lakes in closed
// basins above sea level, and beaches.
#include "jorworld.h"

void karte_t::cleanup_karte(int, int) {}
void karte_t::cleanup_grounds_loop(sint16, sint16, sint16, sint16) {}
void karte_t::create_lakes(int, int) {}
bool karte_t::can_flood_to_depth(koord, sint8, sint8*, sint8*) const {
    return false;
}
void karte_t::flood_to_depth(sint8, const sint8*) {}
void karte_t::create_beaches(int, int) {}
