// The window side of haltestelle_t: opening the stop's information window, and whether the
// buildings of another stop lie within this stop's coverage.
#include <cstdlib>

#include "boden/grund.h"
#include "gui/halt_info.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorworld.h"

void haltestelle_t::open_info_window() {
    create_win(new halt_info_t(self), w_info, magic_halt_info + self.get_id());
}

bool haltestelle_t::is_halt_covered(const halthandle_t& halt) const {
    if (!halt.is_bound()) return false;
    const karte_t* welt = karte_t::world;
    const sint32 cover = welt ? welt->get_settings().get_station_coverage() : 0;
    for (const tile_t& t : halt->get_tiles()) {
        if (!t.grund || !t.grund->suche_obj(obj_t::gebaeude)) continue;
        const koord building = t.grund->get_pos().get_2d();
        const koord nearest = get_next_pos(building);
        if (nearest == koord::invalid) continue;
        if (std::abs(nearest.x - building.x) + std::abs(nearest.y - building.y) <= cover) return true;
    }
    return false;
}
