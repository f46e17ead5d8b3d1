#include "jorcity.h"

#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/tabfile.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "gui/city_info.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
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

stadt_t::stadt_t() : buildings(16) {}

stadt_t::stadt_t(koord p, const char* n) : name(n ? n : ""), buildings(16), pos(p), lo(p), ur(p) {}

stadt_t::stadt_t(player_t* player, koord p, sint32 citizens)
    : owner(player), buildings(16), pos(p), lo(p), ur(p), last_center(koord::invalid) {
    const vector_tpl<char*>& names = translator::get_city_name_list();
    if (!names.empty()) {
        name = names[jorrand(names.get_count())];
    } else {
        name = "City " + std::to_string(karte_t::world ? karte_t::world->get_city_count() + 1 : 1);
    }
    if (build_townhall()) bev = citizens;
    const sint64 e = get_einwohner();
    for (int row = 0; row < MAX_CITY_HISTORY_YEARS; row++) city_history_year[row][HIST_CITICENS] = e;
    for (int row = 0; row < MAX_CITY_HISTORY_MONTHS; row++) city_history_month[row][HIST_CITICENS] = e;
}

stadt_t::~stadt_t() {
    destroy_win((ptrdiff_t)this);
    karte_t* welt = karte_t::world;
    if (welt && welt->get_size().x > 1) {
        if (grund_t* gr = welt->lookup_kartenboden(pos)) gr->set_text(nullptr);
    }
    // While the world is torn down its buildings go with the map.
    if (!welt || welt->is_destroying()) return;
    for (gebaeude_t* gb : buildings) gb->set_stadt(nullptr);
}

void stadt_t::finish_rd() {
    step_count = 0;
    next_step = 0;
    next_growth_step = 0;
    const uint32 interval = (1u << 19) / (4 * buildings.get_count() + 1);
    step_interval = interval ? interval : 1;
    recalc_city_size();
    target_factories_pax.resolve_factories();
    target_factories_mail.resolve_factories();
}

sint32 stadt_t::get_einwohner() const {
    // 64 bits so that no sum can wrap; the result is clamped into the 32-bit count.
    const sint64 e = 6 * (sint64)buildings.get_sum_weight() + ((2 * (sint64)bev - arb - won) >> 1);
    return e > 0x7FFFFFFF ? 0x7FFFFFFF : e < -0x7FFFFFFF ? -0x7FFFFFFF : (sint32)e;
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

bool stadt_t::build_townhall() {
    karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(pos) : nullptr;
    if (!gr) return false;
    const uint16 time = welt->get_timeline_year_month();
    const building_desc_t* desc =
        hausbauer_t::get_special(0, building_desc_t::townhall, time, false, welt->get_climate(pos));
    if (!desc) return false;
    const koord size = desc->get_size(0);
    // The town hall and the row in front of it stand on one level of free land.
    if (!welt->square_is_free(pos, size.x, (sint16)(size.y + 1), nullptr,
                              (climate_bits)desc->get_allowed_climate_bits())) {
        return false;
    }
    gebaeude_t* gb = hausbauer_t::build(owner, gr->get_pos(), 0, desc);
    if (!gb) return false;
    add_gebaeude_to_stadt(gb);
    townhall_road = pos + koord(0, size.y);
    const way_desc_t* road = welt->get_city_road();
    if (!road) road = way_builder_t::weg_search(road_wt, 50, time, type_flat);
    grund_t* rg = welt->lookup_kartenboden(townhall_road);
    if (road && rg && !rg->hat_wege()) {
        weg_t* w = weg_t::alloc(road_wt);
        w->set_desc(road);
        rg->neuen_weg_bauen(w, ribi_t::none, owner);
    }
    return true;
}

int stadt_t::orient_city_building(koord, const building_desc_t*, koord) const {
    return 0;
}
