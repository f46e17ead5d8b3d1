// The convoy's share of track reservation: how far ahead the track is held, tiles held off the
// route, the level crossings to request, and rebuilding or releasing all of it.
#include <algorithm>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/crossing_logic.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "vehicle/rail_vehicle.h"

namespace {

// Tests the class of the object, not its way type. judge_longblock_request() relies on this for
// its static_cast to rail_vehicle_t.
bool is_rail_front(const vehicle_t* v) {
    switch (v->get_typ()) {
    case obj_t::rail_vehicle:
    case obj_t::monorail_vehicle:
    case obj_t::maglev_vehicle:
    case obj_t::narrowgauge_vehicle:
        return true;
    default:
        return false;
    }
}

// The rail way of waytype wt at k (same height), or null.
schiene_t* rail_at(koord3d k, waytype_t wt) {
    karte_t* w = karte_t::world;
    const grund_t* gr = w ? w->lookup(k) : nullptr;
    // One null covers three cases: no ground at k, no way of that type, or a way that is not a
    // rail way.
    return gr ? dynamic_cast<schiene_t*>(gr->get_weg(wt)) : nullptr;
}

} // namespace

void convoi_t::set_next_reservation_index(uint16 n) {
    // INVALID_INDEX stands for the whole route: with 12 tiles the index becomes 11, and with an
    // empty route 0.
    if (n == INVALID_INDEX) {
        next_reservation_index = route.empty() ? 0 : (uint16)(route.get_count() - 1);
    } else {
        next_reservation_index = n;
    }
}

void convoi_t::request_longblock_signal_judge(signal_t* sig, uint16 next_block) {
    // Only noted here; judge_longblock_request() evaluates it later. There is one slot, so a newer
    // request replaces the older.
    longblock_signal_request.sig = sig;
    longblock_signal_request.next_block = next_block;
    longblock_signal_request.valid = true;
}

void convoi_t::unreserve_route() {
    if (route.get_count() <= 1 || anz_vehikel == 0) return;
    vehicle_t* v = lead();
    if (v->get_convoi() != this || !is_rail_front(v)) return;
    const waytype_t wt = v->get_waytype();
    // The track ahead: everything this convoy holds from its last vehicle to the route's end.
    for (uint32 i = back()->route_index; i < route.get_count(); i++) {
        if (schiene_t* sch = rail_at(route.at((uint16)i), wt)) {
            // Track ahead may be held by another convoy by now, so only this convoy's own hold is
            // given up.
            if (sch->get_reserved_convoi() == self) sch->unreserve(self);
        }
    }
    if (!reserved_tiles.empty()) {
        for (const koord3d& k : reserved_tiles) {
            bool under_vehicle = false;
            // A tile with a vehicle on it stays reserved, although it leaves the list with the
            // others.
            for (uint8 i = 0; i < anz_vehikel; i++) under_vehicle |= fahr[i]->get_pos() == k;
            if (under_vehicle) continue;
            if (schiene_t* sch = rail_at(k, wt)) sch->unreserve(self);
        }
        reserved_tiles.clear();
    }
}

void convoi_t::reserve_route() {
    if (anz_vehikel == 0) return;
    const waytype_t wt = lead()->get_waytype();
    // Listed tiles take the place of the route: if there are any, only they are reserved. Each
    // direction comes from the neighbours in the list. Of three tiles, the first uses 0 to 1, the
    // middle 0 to 2 and the last 1 to 2.
    if (!reserved_tiles.empty()) {
        const uint32 last = reserved_tiles.get_count() - 1;
        for (uint32 i = 0; i <= last; i++) {
            if (schiene_t* sch = rail_at(reserved_tiles[i], wt)) {
                const koord3d& from = reserved_tiles[i > 0 ? i - 1 : 0];
                const koord3d& to = reserved_tiles[std::min(i + 1, last)];
                sch->reserve(self, ribi_type(from, to));
            }
        }
        return;
    }
    const bool may_hold = is_waiting() || state == DRIVING || state == LEAVING_DEPOT;
    if (route.get_count() < 2 || !may_hold) return;
    const uint32 last = route.get_count() - 1;
    // next_reservation_index itself is excluded: with the last vehicle at 4 and the index at 9,
    // tiles 4 to 8 are held. The second test stops an index beyond the route from reading past its
    // end.
    for (uint32 i = back()->route_index; i < next_reservation_index && i <= last; i++) {
        if (schiene_t* sch = rail_at(route.at((uint16)i), wt)) {
            const koord3d& from = route.at((uint16)(i > 0 ? i - 1 : 0));
            const koord3d& to = route.at((uint16)std::min(i + 1, last));
            sch->reserve(self, ribi_type(from, to));
        }
    }
}

void convoi_t::clear_reserved_tiles() {
    if (reserved_tiles.empty()) return;
    // Searching backwards finds the furthest route tile that is also in the list, and the
    // reservation index moves there. Listed tiles on the route stay reserved; only those off it
    // are released below. The list is needed for both steps, so it is cleared last.
    for (uint32 i = route.get_count(); i-- > 0;) {
        if (reserved_tiles.is_contained(route.at((uint16)i))) {
            set_next_reservation_index((uint16)i);
            break;
        }
    }
    const waytype_t wt = anz_vehikel ? lead()->get_waytype() : track_wt;
    for (const koord3d& k : reserved_tiles) {
        if (route.is_contained(k)) continue;
        if (schiene_t* sch = rail_at(k, wt)) sch->unreserve(self);
    }
    reserved_tiles.clear();
}

void convoi_t::calc_crossing_reservation() {
    crossing_reservation_index.clear();
    karte_t* w = karte_t::world;
    if (!w || anz_vehikel == 0 || route.empty()) return;
    const waytype_t wt = lead()->get_waytype();
    // Converts internal speed to km/h with rounding: 1280 gives (6400 + 31) / 64 = 100. The
    // product is formed in 64 bits.
    const sint32 top_kmh = (sint32)(((sint64)min_top_speed * 5 + 31) / 64);
    // Runs from the end of the route, so the list holds the furthest crossing first. Tile 0 gets
    // no entry. The empty route was excluded above, since its count minus 1 would wrap.
    for (uint32 i = route.get_count() - 1; i >= 1; i--) {
        const grund_t* gr = w->lookup(route.at((uint16)i));
        if (!gr || !gr->has_two_ways()) continue;
        const weg_t* own = gr->get_weg(wt);
        if (!own || !dynamic_cast<const schiene_t*>(own) || !own->is_crossing()) continue;
        const crossing_t* cr = static_cast<const crossing_t*>(gr->suche_obj(obj_t::crossing));
        if (!cr || !cr->get_logic()) continue;
        const weg_t* other = gr->get_weg_nr(0) == own ? gr->get_weg_nr(1) : gr->get_weg_nr(0);
        const sint32 other_speed = other ? other->get_max_speed() : 0;
        uint32 lead_tiles = 1;
        if (other_speed > 0) {
            // The faster the train relative to the crossing traffic, the earlier the request. At
            // 120 against 50 over a length of 2 this gives 240 / 50 = 4 tiles, so a crossing at
            // index 20 is requested at 16. Without a speed for the other way it stays at 1 tile.
            const sint64 f = (sint64)std::min(top_kmh, own->get_max_speed()) *
                             cr->get_logic()->get_crossing_length() / other_speed;
            // A fast train at a wide crossing with slow traffic would wrap in 8 bits.
            lead_tiles = (uint32)std::clamp<sint64>(f, 0, 255);
        }
        const uint32 request = i > lead_tiles ? i - lead_tiles : 1;
        crossing_reservation_index.append({(uint16)std::max<uint32>(request, 1), (uint16)i});
    }
}

void convoi_t::judge_longblock_request() {
    // Returning here, or for trams below, leaves the request valid.
    if (!longblock_signal_request.valid || anz_vehikel == 0 || !is_rail_front(lead())) return;
    // Trams run on sight: long blocks are for the railway kinds only. Tram cars drive as rail
    // vehicles, so their kind shows in the descriptor.
    const vehicle_desc_t* d = lead()->get_desc();
    if (lead()->get_waytype() == tram_wt || (d && d->get_waytype() == tram_wt)) return;
    sint32 scratch = -1;
    static_cast<rail_vehicle_t*>(lead())->check_longblock_signal(
        longblock_signal_request.sig, longblock_signal_request.next_block, scratch);
    longblock_signal_request.valid = false;
}
