/*
 * Keeps one speed record per kind of way, track and tram sharing theirs, and announces records in
 * two stages. notify_record first stores a run as a candidate without an owner. A later call for
 * the same place, no faster and in a different month, gives it an owner and sends the message. The
 * other functions reach the records through access_record, which gives null for way types without
 * one.
 */
#include "dataobj/records.h"

#include "dataobj/translator.h"
#include "jorconvoi.h"
#include "jormesg.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "vehicle/vehicle.h"

namespace {

// Must cover every way type that access_record knows, since notify_record passes the result on
// without a null check.
const char* record_text(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return "New world record for motorcars: %.1f km/h by %s.";
    case track_wt:
    case tram_wt:
        return "New world record for railways: %.1f km/h by %s.";
    case water_wt:
        return "New world record for ship: %.1f km/h by %s.";
    case monorail_wt:
        return "New world record for monorails: %.1f km/h by %s.";
    case maglev_wt:
        return "New world record for maglevs: %.1f km/h by %s.";
    case narrowgauge_wt:
        return "New world record for narrowgauges: %.1f km/h by %s.";
    case air_wt:
        return "New world record for planes: %.1f km/h by %s.";
    default:
        return nullptr;
    }
}

} // namespace

records_t::speed_record_t* records_t::access_record(waytype_t wt) {
    switch (wt) {
    case road_wt:
        return &max_road_speed;
    case track_wt:
    case tram_wt:
        return &max_rail_speed;
    case water_wt:
        return &max_ship_speed;
    case monorail_wt:
        return &max_monorail_speed;
    case maglev_wt:
        return &max_maglev_speed;
    case narrowgauge_wt:
        return &max_narrowgauge_speed;
    case air_wt:
        return &max_air_speed;
    default:
        return nullptr;
    }
}

const records_t::speed_record_t* records_t::get_record(waytype_t wt) const {
    return const_cast<records_t*>(this)->access_record(wt);
}

sint32 records_t::get_record_speed(waytype_t wt) const {
    const speed_record_t* r = get_record(wt);
    return r ? r->speed : 0;
}

void records_t::clear_speed_records() {
    for (speed_record_t* r : {&max_rail_speed, &max_monorail_speed, &max_maglev_speed, &max_narrowgauge_speed,
                              &max_road_speed, &max_ship_speed, &max_air_speed}) {
        // Only the speed is reset; convoy, place, month and owner stay until notify_record
        // overwrites them.
        r->speed = 0;
    }
}

void records_t::notify_record(convoihandle_t cnv, sint32 max_speed, koord k, uint32 month) {
    if (!cnv.is_bound() || !cnv->front()) return;
    const waytype_t wt = cnv->front()->get_waytype();
    speed_record_t* r = access_record(wt);
    if (!r) return;

    // Another convoy that merely equals the record does not take it over.
    if (cnv != r->cnv && max_speed == r->speed + 1) return;

    // A new place or a higher speed starts a new candidate. The speed is stored one lower, so 100
    // is kept as 99, and the same convoy reporting 100 again there passes on to the confirmation
    // below.
    if (k != r->pos || max_speed > r->speed + 1) {
        r->cnv = cnv;
        r->speed = max_speed - 1;
        r->year_month = month;
        r->pos = k;
        r->owner = nullptr;
        return;
    }

    r->cnv = cnv;
    r->speed = max_speed - 1;
    r->pos = k;
    // The missing owner marks an unannounced candidate; setting it keeps later confirmations from
    // repeating the message.
    if (r->owner == nullptr && month != r->year_month) {
        r->owner = cnv->get_owner();
        text.clear();
        // Computes tenths of km/h first, with 31 added for rounding: a stored speed of 1024 gives
        // 800, printed as 80.0.
        const double kmh = ((r->speed * 50 + 31) >> 6) / 10.0;
        text.printf(translator::translate(record_text(wt)), kmh, cnv->get_name());
        if (msg) {
            const uint32 colour = (r->owner ? r->owner->get_player_nr() : 0) | message_t::PLAYER_FLAG;
            msg->add_message(text, r->pos, message_t::new_vehicle, colour, IMG_EMPTY);
        }
    }
}
