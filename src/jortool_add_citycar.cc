#include "jortool_add_citycar.h"

#include "boden/grund.h"
#include "jortool_build_way.h"
#include "jortool_tooltip.h"
#include "jorworld.h"
#include "vehicle/private_car.h"

const char* tool_add_citycar_t::get_tooltip(const player_t*) const {
    return tool_tooltip::plain("Add random citycar");
}

const char* tool_add_citycar_t::work(player_t* player, koord3d pos) {
    karte_t* welt = karte_t::world;
    if (private_car_t::list_empty()) return "";
    grund_t* gr = tool_intern_koord_to_weg_grund(player, welt, pos, road_wt);
    if (!gr || !ribi_t::is_twoway(gr->get_weg_ribi_unmasked(road_wt)) || gr->find<private_car_t>()) return "";
    const int count = (flags & WFL_SHIFT) ? 100 : 1;
    for (int i = 0; i < count; i++) {
        auto* car = new private_car_t(gr, koord::invalid);
        gr->obj_add(car);
        welt->sync_add(car);
    }
    return nullptr;
}
