// City cars at the month change: the cars a city has drawn are put on its two-way roads around
// one of its buildings, one car a tile.
#include "boden/grund.h"
#include "dataobj/ribi.h"
#include "jorcity.h"
#include "jorworld.h"
#include "vehicle/private_car.h"

uint32 stadt_t::place_city_cars(koord p, uint32 count) {
    karte_t* welt = karte_t::world;
    if (!welt || count == 0 || private_car_t::list_empty()) return 0;
    uint32 placed = 0;
    // The 6 x 6 tiles from three before p to two after it, row by row.
    for (int y = p.y - 3; y <= p.y + 2 && placed < count; y++) {
        for (int x = p.x - 3; x <= p.x + 2 && placed < count; x++) {
            if (!welt->is_within_limits((sint16)x, (sint16)y)) continue;
            grund_t* gr = welt->lookup_kartenboden((sint16)x, (sint16)y);
            // Straight pieces and bends only: no dead ends, no junctions.
            if (!gr || !gr->get_weg(road_wt) || !ribi_t::is_twoway(gr->get_weg_ribi_unmasked(road_wt)))
                continue;
            if (gr->find<private_car_t>()) continue;
            private_car_t* car = new private_car_t(gr, koord::invalid);
            if (!gr->obj_add(car)) {
                car->set_flag(obj_t::not_on_map);
                delete car;
                continue;
            }
            welt->sync_add(car);
            placed++;
        }
    }
    return placed;
}
