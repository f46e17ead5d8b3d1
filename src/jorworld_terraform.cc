// Terraforming of the world: the terraformer's spreading, checks and application, the plain
// grid-height spreading, and the grid raise, lower and flatten operations of the land tools.
#include "boden/grund.h"
#include "jorworld.h"

void karte_t::terraformer_t::add_raise_node(sint16, sint16, sint8, sint8, sint8, sint8) {}
void karte_t::terraformer_t::add_lower_node(sint16, sint16, sint8, sint8, sint8, sint8) {}
void karte_t::terraformer_t::add_node(bool, sint16, sint16, sint8, sint8, sint8, sint8) {}
void karte_t::terraformer_t::iterate(bool) {}
const char* karte_t::terraformer_t::can_raise_all(const player_t*, bool) const {
    return "";
}
const char* karte_t::terraformer_t::can_lower_all(const player_t*) const {
    return "";
}
int karte_t::terraformer_t::raise_all() {
    return 0;
}
int karte_t::terraformer_t::lower_all() {
    return 0;
}

void karte_t::prepare_raise(terraformer_t&, sint16, sint16, sint8, sint8, sint8, sint8) {}
void karte_t::prepare_lower(terraformer_t&, sint16, sint16, sint8, sint8, sint8, sint8) {}
int karte_t::raise_to(sint16, sint16, sint8, sint8, sint8, sint8) {
    return 0;
}
int karte_t::lower_to(sint16, sint16, sint8, sint8, sint8, sint8) {
    return 0;
}
const char* karte_t::can_raise_to(const player_t*, sint16, sint16, bool, sint8, sint8, sint8, sint8) const {
    return "";
}
const char* karte_t::can_lower_to(const player_t*, sint16, sint16, sint8, sint8, sint8, sint8) const {
    return "";
}
const char* karte_t::can_raise_plan_to(const player_t*, sint16, sint16, sint8) const {
    return "";
}
const char* karte_t::can_lower_plan_to(const player_t*, sint16, sint16, sint8) const {
    return "";
}
bool karte_t::is_plan_height_changeable(sint16, sint16) const {
    return false;
}
void karte_t::raise_grid_to(sint16, sint16, sint8) {}
void karte_t::lower_grid_to(sint16, sint16, sint8) {}

int karte_t::grid_raise(const player_t*, koord, const char*& err) {
    err = "";
    return 0;
}
int karte_t::grid_lower(const player_t*, koord, const char*& err) {
    err = "";
    return 0;
}
bool karte_t::flatten_tile(player_t*, koord, sint8, bool, bool, bool) {
    return false;
}
bool karte_t::can_flatten_tile(player_t* player, koord k, sint8 hgt, bool keep_water,
                               bool make_underwater_hill) {
    return flatten_tile(player, k, hgt, keep_water, make_underwater_hill, true);
}
sint8 karte_t::min_hgt(koord) const {
    return get_groundwater();
}
sint8 karte_t::min_hgt_nocheck(koord) const {
    return get_groundwater();
}
sint8 karte_t::max_hgt_nocheck(koord) const {
    return get_groundwater();
}
grund_t* karte_t::lookup_kartenboden_gridcoords(koord) const {
    return nullptr;
}
uint8 karte_t::get_corner_to_operate(koord) const {
    return 0;
}
