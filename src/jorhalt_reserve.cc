// The stop's tile reservations: which convoy will stand on which tile and lane.
#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {

// 1 for the normal lane, 2 for the passing lane, 0 for objects that take no lane.
uint8 lane_taken_by(const obj_t* obj) {
    if (!obj || !obj->is_moving()) return 0;
    if (obj->get_typ() == obj_t::road_vehicle) {
        const convoi_t* c = static_cast<const vehicle_t*>(obj)->get_convoi();
        // A road vehicle without a convoy counts as standing in the normal lane.
        return c && c->is_overtaking() ? 2 : 1;
    }
    if (obj->get_typ() == obj_t::road_user) {
        return static_cast<const vehicle_base_t*>(obj)->is_overtaking() ? 2 : 1;
    }
    return 0;
}

// With any_wt the first way on the ground is enough, whatever its type; otherwise a way of type w
// must be there.
bool has_way_of(const grund_t* gr, waytype_t w) {
    return w == any_wt ? gr->get_weg_nr(0) != nullptr : gr->get_weg(w) != nullptr;
}

} // namespace

// Returns a pointer into the list itself, so a caller's write to reservation changes the stop's
// own record.
static haltestelle_t::tile_t* find_tile(slist_tpl<haltestelle_t::tile_t>& tiles, const grund_t* gr) {
    for (haltestelle_t::tile_t& t : tiles)
        if (t.grund == gr) return &t;
    return nullptr;
}

// The result is a bit mask: 1 for the normal lane, 2 for the passing lane, 3 for both, 0 for none.
// In halt_mode, with no reservation and one car on the tile that is not overtaking, bit 1 is set
// and cleared again, bit 2 stays, and the answer is 2.
uint8 haltestelle_t::get_empty_lane(const grund_t* gr, convoihandle_t cnv) const {
    const tile_t* t = nullptr;
    for (const tile_t& i : tiles)
        if (i.grund == gr) t = &i;
    if (!t) return 0;
    // A convoy's own lane is reported to it even while its vehicles stand there. The is_bound test
    // keeps an unbound handle from matching an unreserved slot.
    if (t->reservation[0] == cnv && cnv.is_bound()) return 1;
    if (t->reservation[1] == cnv && cnv.is_bound()) return 2;
    const strasse_t* str = dynamic_cast<const strasse_t*>(gr->get_weg(road_wt));
    if (!str) return 0;
    const int lanes = str->get_overtaking_mode() == halt_mode ? 2 : 1;
    uint8 empty = 0;
    // k is both lane number and mask bit, which works because 1 and 2 are single bits; a third
    // lane would need a shift.
    for (int k = 1; k <= lanes; k++) {
        if (t->reservation[k - 1].is_bound()) continue;
        empty |= (uint8)k;
        for (uint8 i = 0; i < gr->get_top(); i++)
            if (lane_taken_by(gr->obj_bei(i)) == k) {
                empty &= (uint8)~k;
                break;
            }
    }
    return empty;
}

bool haltestelle_t::reserve_position(grund_t* gr, convoihandle_t cnv) {
    tile_t* t = find_tile(tiles, gr);
    if (!t || !cnv.is_bound()) return false;
    // A repeated request succeeds on the slot already held, so a convoy never takes both lanes of
    // a tile.
    if (t->reservation[0] == cnv || t->reservation[1] == cnv) return true;
    const vehicle_t* v = cnv->front();
    if (!v) return false;
    if (v->get_waytype() == road_wt) {
        const uint8 lanes = get_empty_lane(gr, cnv);
        if (lanes & 1) {
            t->reservation[0] = cnv;
        } else if (lanes & 2) {
            t->reservation[1] = cnv;
        } else {
            return false;
        }
        return true;
    }
    // Off the road slot 0 stands for the whole tile, and a vehicle of the same type standing there
    // blocks it even without a reservation.
    if (t->reservation[0].is_bound() || !gr->get_weg(v->get_waytype()) || gr->suche_obj(v->get_typ()))
        return false;
    t->reservation[0] = cnv;
    return true;
}

bool haltestelle_t::unreserve_position(grund_t* gr, convoihandle_t cnv) {
    tile_t* t = find_tile(tiles, gr);
    if (t && cnv.is_bound()) {
        for (convoihandle_t& r : t->reservation)
            if (r == cnv) {
                r = convoihandle_t();
                return true;
            }
    }
    dbg->message("haltestelle_t::unreserve_position()", "failed for gr=%p", (const void*)gr);
    return false;
}

bool haltestelle_t::is_reservable(const grund_t* gr, convoihandle_t cnv) const {
    const tile_t* t = nullptr;
    for (const tile_t& i : tiles)
        if (i.grund == gr) t = &i;
    if (!t) {
        dbg->message("haltestelle_t::reserve_position()", "failed for gr=%i,%i, cnv=%d",
                     gr ? gr->get_pos().x : -1, gr ? gr->get_pos().y : -1, cnv.get_id());
        return false;
    }
    // Tested before the search for vehicles below, which would otherwise find the convoy's own
    // vehicle on the tile and refuse it.
    if (cnv.is_bound() && t->reservation[0] == cnv) {
        dbg->message("haltestelle_t::is_reservable()", "gr=%d,%d already reserved by cnv=%d", gr->get_pos().x,
                     gr->get_pos().y, cnv.get_id());
        return true;
    }
    if (t->reservation[0].is_bound()) return false;
    const vehicle_t* v = cnv.is_bound() ? cnv->front() : nullptr;
    if (!v || !gr->get_weg(v->get_waytype())) return false;
    return gr->suche_obj(v->get_typ()) == nullptr;
}

bool haltestelle_t::find_free_position(waytype_t w, convoihandle_t cnv, obj_t::typ d) const {
    for (const tile_t& t : tiles) {
        if (w == road_wt) {
            if (t.reservation[0].is_bound() && t.reservation[1].is_bound()) continue;
            if (get_empty_lane(t.grund, cnv)) return true;
        } else if (!t.reservation[0].is_bound() || t.reservation[0] == cnv) {
            if (has_way_of(t.grund, w) && !t.grund->suche_obj(d)) return true;
        }
    }
    return false;
}

// Takes the first tile in list order with a fitting way; reservations and standing vehicles are
// not considered.
grund_t* haltestelle_t::find_matching_position(waytype_t w) const {
    for (const tile_t& t : tiles)
        if (has_way_of(t.grund, w)) return t.grund;
    return nullptr;
}
