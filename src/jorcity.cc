#include "jorcity.h"

#include <algorithm>
#include <cstring>

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/building_tile_desc.h"
#include "gui/city_info.h"
#include "gui/jorwin.h"
#include "gui/reliefkarte.h"
#include "jordebug.h"
#include "jorfab.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"
#include "tpl/line_block_pool_tpl.h"
#include "utils/jorrandom.h"

namespace {

// Density in percent at or below which a city area drops its margin; set by the city rules.
uint32 min_building_density = 25;

} // namespace

uint32 stadt_t::get_min_building_density() {
    return min_building_density;
}

void stadt_t::set_min_building_density(uint32 percent) {
    min_building_density = percent;
}

namespace {

// Cities of all worlds share one pool.
line_block_pool_tpl<sizeof(stadt_t)>& city_blocks() {
    // Never destroyed: a test's world may delete its cities during static destruction.
    static auto* blocks = new line_block_pool_tpl<sizeof(stadt_t)>();
    return *blocks;
}

} // namespace

void* stadt_t::operator new(size_t size) {
    if (size == sizeof(stadt_t)) return city_blocks().take();
    return ::operator new(size);
}

void stadt_t::operator delete(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == sizeof(stadt_t)) {
        city_blocks().give_back(p);
        return;
    }
    ::operator delete(p);
}

stadt_t::stadt_t() : buildings(16) {}

stadt_t::stadt_t(koord p, const char* n) : buildings(16), name(n ? n : ""), pos(p), lo(p), ur(p) {}

namespace {

// Steps through the city name list; the first that does not divide the list's length is taken.
constexpr uint32 NAME_STEPS[] = {19,   31,   109,  199,  409,  571,  631,  829,  1489, 1999,
                                 2341, 2971, 3529, 4621, 4789, 7039, 7669, 8779, 9721};

bool name_taken(const char* n) {
    if (!karte_t::world) return false;
    for (const stadt_t* c : karte_t::world->get_cities())
        if (strcmp(c->get_name(), n) == 0) return true;
    return false;
}

} // namespace

std::string stadt_t::choose_name() {
    const vector_tpl<char*>& names = translator::get_city_name_list();
    const uint32 c = names.get_count();
    if (c == 0) {
        // The draw keeps the random sequence that of a game with names.
        (void)jorrand(5);
        return FALLBACK_NAME;
    }
    const uint32 start = jorrand(c);
    uint32 step = 1;
    for (uint32 prime : NAME_STEPS) {
        if (c % prime != 0) {
            step = prime;
            break;
        }
    }
    // Taken modulo c each time, so that no sum can wrap on a long list.
    const uint32 stride = step % c;
    uint32 i = start;
    for (uint32 tried = 0; tried < c; tried++) {
        if (!name_taken(names[i])) return names[i];
        i = (uint32)(((uint64)i + stride) % c);
    }
    return FALLBACK_NAME;
}

stadt_t::stadt_t(player_t* player, koord p, sint32 citizens)
    : buildings(16), owner(player), pos(p), lo(p), ur(p), last_center(koord::invalid) {
    name = choose_name();
    dbg->message("stadt_t::stadt_t()", "founding new city named '%s'", name.c_str());
    // The town hall of a new town, with the road in front of it.
    check_bau_townhall(true);
    unsupplied_city_growth = 0;
    allow_citygrowth = true;
    if (!buildings.empty()) change_size(citizens, true);
    const sint64 e = get_einwohner();
    for (int row = 0; row < MAX_CITY_HISTORY_YEARS; row++) city_history_year[row][HIST_CITICENS] = e;
    for (int row = 0; row < MAX_CITY_HISTORY_MONTHS; row++) city_history_month[row][HIST_CITICENS] = e;
}

stadt_t::~stadt_t() {
    destroy_win((ptrdiff_t)this);
    reliefkarte_t* minimap = reliefkarte_t::get_karte();
    if (minimap->get_city() == this) minimap->set_city(nullptr);
    karte_t* welt = karte_t::world;
    if (welt && welt->get_size().x > 1) {
        if (grund_t* gr = welt->lookup_kartenboden(pos)) gr->set_text(nullptr);
    }
    // While the world is torn down its buildings go with the map.
    if (!welt || welt->is_destroying()) return;
    // No factory or company may keep the town, however it is deleted.
    for (fabrik_t* fab : welt->get_fab_list()) fab->remove_target_city(this);
    for (uint8 i = 0; i < 16; i++) {
        if (player_t* player = welt->get_player(i)) player->notify_town_removed(this);
    }
    while (!buildings.empty()) {
        gebaeude_t* gb = buildings.pop_back();
        const building_tile_desc_t* tile = gb->get_tile();
        if (tile && tile->get_desc()->is_type(building_desc_t::headquarters)) {
            // A company's seat outlives the town; it belongs to the nearest one left.
            stadt_t* city = welt->find_nearest_city(gb->get_pos().get_2d());
            if (city == this) city = nullptr;
            gb->set_stadt(city);
            if (city) city->buildings.append(gb, (uint32)std::max(gb->get_passagier_level(), 0));
        } else {
            gb->set_stadt(nullptr);
            // Its other tiles leave this list through remove_gebaeude_from_stadt.
            hausbauer_t::remove(welt->get_public_player(), gb);
        }
    }
}

void stadt_t::finish_rd() {
    step_count = 0;
    next_step = 0;
    next_growth_step = 0;
    karte_t* welt = karte_t::world;
    if (name.empty()) {
        name = FALLBACK_NAME;
        if (grund_t* gr = welt ? welt->lookup_kartenboden(pos) : nullptr) gr->set_text(name.c_str());
        if (city_info_t* info = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)this)))
            info->update_data();
    }
    if (!has_townhall) {
        dbg->warning("stadt_t::finish_rd()",
                     "City %s has no valid townhall after loading the savegame, try to build a new one.",
                     name.c_str());
        // The least town hall: the one a new town gets.
        check_bau_townhall(true);
    }
    if (buildings.empty()) step_grow_city(true);
    init_pax_destinations();
    const uint32 interval = (1u << 19) / (4 * buildings.get_count() + 1);
    step_interval = interval ? interval : 1;
    // Not the step's own formula: the next step works its interval out again.
    interval_key = 0;
    if (townhall_road == koord::invalid && welt) {
        const grund_t* gr = welt->lookup_kartenboden(pos);
        const obj_t* o = gr ? gr->first_obj() : nullptr;
        const gebaeude_t* hall =
            o && o->get_typ() == obj_t::gebaeude ? static_cast<const gebaeude_t*>(o) : nullptr;
        if (hall && hall->get_tile() && hall->get_tile()->get_desc()->is_type(building_desc_t::townhall)) {
            const uint8 layout = hall->get_tile()->get_layout();
            const koord size = hall->get_tile()->get_desc()->get_size(layout);
            switch (layout) {
            case 0:
                townhall_road = pos + koord(0, size.y);
                break;
            case 1:
                townhall_road = pos + koord(size.x, 0);
                break;
            case 2:
                townhall_road = pos + koord(0, -1);
                break;
            case 3:
                townhall_road = pos + koord(-1, 0);
                break;
            default:
                break;
            }
        }
    }
    recalc_city_size();
    next_step = 0;
    next_growth_step = 0;
    target_factories_pax.resolve_factories();
    target_factories_mail.resolve_factories();
}

sint32 stadt_t::get_einwohner() const {
    // 64 bits so that no sum can wrap; the result is clamped into the 32-bit count.
    const sint64 e = 6 * (sint64)buildings.get_sum_weight() + ((2 * (sint64)bev - arb - won) >> 1);
    return e > 0x7FFFFFFF ? 0x7FFFFFFF : e < -0x7FFFFFFF ? -0x7FFFFFFF : (sint32)e;
}

sint32 stadt_t::get_wachstum() const {
    // Summed in 64 bits and clamped, as a damaged history may hold any value.
    const sint64 w = 5 * (sint64)(sint32)city_history_month[0][HIST_GROWTH] +
                     4 * (sint64)(sint32)city_history_month[1][HIST_GROWTH] +
                     (sint64)(sint32)city_history_month[2][HIST_GROWTH];
    return w > 0x7FFFFFFF ? 0x7FFFFFFF : w < -0x7FFFFFFF ? -0x7FFFFFFF : (sint32)w;
}

void stadt_t::set_name(const char* n) {
    if (!n) return;
    name = n;
    if (karte_t::world) {
        if (grund_t* gr = karte_t::world->lookup_kartenboden(pos)) gr->set_text(name.c_str());
    }
    if (city_info_t* info = dynamic_cast<city_info_t*>(win_get_magic((ptrdiff_t)this))) info->update_data();
}

void stadt_t::open_info_window() {
    create_win(new city_info_t(this), w_info, (ptrdiff_t)this);
}
