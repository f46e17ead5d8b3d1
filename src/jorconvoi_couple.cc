// The convoy's share of coupling: joining two convoys into one chain at a stop, separating
// them again, and the schedule tests that decide whether two convoys may couple.
#include "boden/grund.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "vehicle/vehicle.h"

namespace {

// Whether c is one of the convoys of the chain that starts at first.
bool chain_contains(const convoi_t* first, const convoi_t* c) {
    // Bounded: a broken chain must not hang the test itself.
    uint32 n = 0;
    // Follows the links from front to back. An unbound link ends the walk, so asking about a
    // convoy that stands ahead of first gives false.
    for (const convoi_t* k = first; k && n < 65535; n++) {
        if (k == c) return true;
        const convoihandle_t next = k->get_coupling_convoi();
        k = next.is_bound() ? next.get_rep() : nullptr;
    }
    return false;
}

// Sorts out the objects worth a cast when a tile is scanned for coupled vehicles.
bool is_rail_type(obj_t::typ t) {
    return t == obj_t::rail_vehicle || t == obj_t::monorail_vehicle || t == obj_t::maglev_vehicle ||
           t == obj_t::narrowgauge_vehicle;
}

} // namespace

// Hangs c, with whatever is already coupled behind it, onto the end of this convoy. All the tests
// come before the first link or state is changed, so a false result leaves both chains as they
// were.
bool convoi_t::couple_convoi(convoihandle_t c) {
    wake_drive_if_asleep();
    if (!c.is_bound()) {
        dbg->warning("convoi_t::couple_convoi()", "%s: no convoy to couple", get_name());
        return false;
    }
    convoi_t* other = c.get_rep();
    // Links run only backwards, so each chain has to be walked from its own start: the first walk
    // finds this convoy somewhere behind other, the second finds other somewhere behind this one.
    if (other == this || chain_contains(other, this) || chain_contains(this, other)) {
        dbg->error("convoi_t::couple_convoi()", "%s: coupling %s would close the chain onto itself",
                   get_name(), other->get_name());
        return false;
    }
    // Either would drop a convoy from its chain.
    if (other->is_coupled() || coupling_convoi.is_bound()) {
        dbg->error("convoi_t::couple_convoi()", "%s: %s cannot be coupled, one of them is coupled already",
                   get_name(), other->get_name());
        return false;
    }
    other->state = COUPLED_LOADING;
    // A convoy that is itself coupled to one ahead keeps its state. Only the head of the chain is
    // set to loading.
    if (!is_coupled()) state = LOADING;
    coupling_convoi = c;
    // From here the joint lies inside one train: other's first vehicle no longer leads and this
    // convoy's final vehicle is no longer the last. uncouple_convoi sets both marks back.
    if (vehicle_t* f = other->front()) f->set_leading(false);
    if (vehicle_t* b = back()) b->set_last(false);
    recalc_min_top_speed = true;
    return true;
}

// Cuts the link directly behind this convoy. The partner becomes the head of its own chain, keeps
// the convoys behind it, and is returned; the handle is unbound if nothing was coupled.
convoihandle_t convoi_t::uncouple_convoi() {
    wake_drive_if_asleep();
    if (!coupling_convoi.is_bound()) return convoihandle_t();
    convoi_t* partner = coupling_convoi.get_rep();
    // While this convoy is loading the partner goes on loading by itself; otherwise it has to look
    // for its own route.
    partner->state = is_loading() ? LOADING : ROUTING_1;
    if (vehicle_t* f = partner->front()) f->set_leading(true);
    if (vehicle_t* b = back()) b->set_last(true);
    recalc_min_top_speed = true;
    partner->check_electrification();
    // The parted chain gets a top speed of its own, no longer held to that of the convoys ahead.
    // With A-B-C-D cut behind A, B works the speed out and C and D are given the same value.
    const sint32 top = partner->calc_min_top_speed();
    uint32 n = 0;
    for (convoihandle_t c = partner->coupling_convoi; c.is_bound() && n < 65535;
         n++, c = c->coupling_convoi) {
        c->min_top_speed = top;
    }
    // Copied before the link is cleared, or the caller would get an unbound handle.
    const convoihandle_t result = coupling_convoi;
    coupling_convoi = convoihandle_t();
    return result;
}

// The test is one-sided: parent must be the one that waits at the stop and this convoy the one
// that joins it. Swapping the two gives a different answer.
bool convoi_t::can_start_coupling(convoi_t* parent) const {
    if (!parent || !parent->schedule || !schedule) return false;
    const schedule_entry_t& mine = schedule->get_current_entry();
    const schedule_entry_t& theirs = parent->schedule->get_current_entry();
    // Entry value 1 marks the waiting side and 2 the joining side, so two convoys that both have
    // 1, or both have 2, do not match.
    if (theirs.coupling_point != 1 || mine.coupling_point != 2) return false;
    if (mine.pos != theirs.pos) return false;
    // Both must also go on to the same stop, since the chain travels as one after coupling.
    return schedule->get_next_entry().pos == parent->schedule->get_next_entry().pos;
}

// Asks the last convoy of the chain, not this one, because a further convoy is attached at the
// tail. In a chain A-B it is B's current schedule entry that counts.
bool convoi_t::is_waiting_for_coupling() const {
    if (!self.is_bound()) return false;
    const convoi_t* last = this;
    uint32 n = 0;
    while (last->coupling_convoi.is_bound() && n++ < 65535) last = last->coupling_convoi.get_rep();
    return last->schedule && last->schedule->get_current_entry().coupling_point == 1;
}

// Looks for a waiting partner on gr first and then on the tile at the lead vehicle's route index.
// The first partner that can be coupled ends the search; false means that nothing was coupled.
bool convoi_t::couple_on_arrival(halthandle_t halt, const grund_t* gr) {
    const vehicle_t* v = lead();
    karte_t* w = karte_t::world;
    if (!w) return false;
    const grund_t* candidates[2] = {gr, nullptr};
    // The index may have run past the end of the route; the second candidate then stays null and
    // is skipped.
    if (v->route_index < route.get_count()) candidates[1] = w->lookup(route.at(v->route_index));
    for (const grund_t* cand : candidates) {
        if (!cand) continue;
        for (uint8 i = 1; i < cand->get_top(); i++) {
            const vehicle_t* pv = dynamic_cast<const vehicle_t*>(cand->obj_bei(i));
            convoi_t* partner = pv ? pv->get_convoi() : nullptr;
            if (!partner || partner == this || !can_start_coupling(partner) || !partner->is_loading())
                continue;
            // The partner's next departure decides who leads. If this convoy arrived heading north
            // and the partner will leave southwards, this convoy is at the front of the departing
            // train and takes the partner behind it. Otherwise the partner leads and this convoy
            // is hung on behind.
            const bool ok = partner->next_initial_direction == ribi_t::backward(v->direction)
                                ? couple_convoi(partner->self)
                                : partner->couple_convoi(self);
            // A refused coupling has changed no link, so the search can go on with the next
            // object.
            if (!ok) continue;
            akt_speed = 0;
            if (halt.is_bound() && gr && gr->get_weg_ribi(pv->get_waytype()) != ribi_t::none) {
                halt->book(1, haltestelle_t::HALT_STAT_CONVOYS);
            }
            set_wait(0);
            next_coupling_index = INVALID_INDEX;
            next_coupling_steps = 0;
            // Set on both convoys, whichever of them came to lead.
            coupling_done = true;
            partner->coupling_done = true;
            return true;
        }
    }
    return false;
}

// True if cnv and the convoy coupled directly behind it stand nose to nose: a vehicle of that
// convoy is on the next tile ahead of cnv's front vehicle and points the opposite way. Convoys
// further back in the chain are not considered.
bool was_coupling_with_heading(const convoi_t* cnv) {
    karte_t* w = karte_t::world;
    const vehicle_t* front = cnv ? cnv->front() : nullptr;
    // A null cnv gives a null front, so the test stops before cnv is used.
    if (!w || !front || !cnv->get_coupling_convoi().is_bound()) return false;
    const grund_t* gr = w->lookup(front->get_pos());
    grund_t* to = nullptr;
    if (!gr || !gr->get_neighbour(to, front->get_waytype(), front->direction)) return false;
    const convoi_t* behind = cnv->get_coupling_convoi().get_rep();
    for (uint8 i = 1; i < to->get_top(); i++) {
        const obj_t* o = to->obj_bei(i);
        if (!o || !is_rail_type(o->get_typ())) continue;
        const vehicle_t* v = dynamic_cast<const vehicle_t*>(o);
        if (v && v->get_convoi() == behind && v->direction == ribi_t::backward(front->direction)) return true;
    }
    return false;
}
