#include "vehicle/vehicle.h"

#include <limits>

#include "boden/grund.h"
#include "descriptor/vehicle_desc.h"
#include "jorworld.h"
#include "player/jorplay.h"

vehicle_t::vehicle_t() : speed_limit(std::numeric_limits<sint32>::max()) {}

vehicle_t::vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player)
    : vehicle_base_t(pos), speed_limit(std::numeric_limits<sint32>::max()), desc(desc) {
    // The company's number, so that a vehicle made before its world knows its owner.
    set_player_nr(player ? player->get_player_nr() : NO_OWNER);
    purchase_time = welt ? (sint32)welt->get_current_month() : 0;
    sum_weight = desc ? desc->get_weight() : 10;
}

const char* vehicle_t::is_deletable(const player_t*) {
    return "Fahrzeuge koennen so nicht entfernt werden";
}

ribi_t::ribi vehicle_t::get_ribi(const grund_t* gr) const {
    return gr->get_weg_ribi(get_waytype());
}

bool vehicle_t::needs_electrification() const {
    return desc && desc->get_engine_type() == vehicle_desc_t::electric;
}
