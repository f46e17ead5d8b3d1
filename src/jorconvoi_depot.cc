// The depot side of convoi_t: entering a depot, being sent to the nearest depot, withdrawal
// and self-destruction.
#include "boden/grund.h"
#include "dataobj/route.h"
#include "dataobj/schedule.h"
#include "descriptor/vehicle_desc.h"
#include "gui/convoi_info.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorworld.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

// Takes the vehicles off the map, hands the convoy to the depot and puts it into INITIAL, the
// state by which set_withdraw and self_destruct recognise a convoy in a depot.
void convoi_t::betrete_depot(depot_t* dep) {
    wake_drive_if_asleep();
    unreserve_route();
    karte_t* w = karte_t::world;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* v = fahr[i];
        // Vehicles already off the map have no tile to leave and must not leave one twice.
        if (v->get_flag(obj_t::not_on_map) || !w || !w->lookup(v->get_pos())) continue;
        // Marked last so that a rail vehicle frees its tile.
        v->set_last(true);
        v->leave_tile();
        // Set only after the tile has been left; a later pass then skips this vehicle.
        v->set_flag(obj_t::not_on_map);
    }
    if (dep) dep->convoi_arrived(self, schedule != nullptr);
    // The info window is keyed by the convoy's id added to a fixed base, so only this convoy's
    // window is closed.
    destroy_win((ptrdiff_t)magic_convoi_info + self.get_id());
    maxspeed_average_count = 0;
    akt_speed = 0;
    state = INITIAL;
    set_wait(0);
}

// Tries the owner's depots of the right way type, keeps the one with the shortest route and adds
// it to the schedule as a stop. Every path returns a text for the player, on success as on
// failure.
const char* convoi_t::send_to_depot(bool local) {
    wake_drive_if_asleep();
    (void)local;
    // Whatever the search finds, the go-home buttons may be used again.
    struct end_search_t {
        uint16 id;
        ~end_search_t() { convoi_info_t::end_route_search(id); }
    } end_search{self.get_id()};
    route_t best, found;
    koord3d best_pos = koord3d::invalid;
    vehicle_t* v = anz_vehikel ? fahr[0] : nullptr;
    // Without vehicles the type is invalid_wt, and the loop below passes over every depot.
    const waytype_t wt = v ? (v->get_desc() ? v->get_desc()->get_waytype() : v->get_waytype()) : invalid_wt;
    const koord3d start = get_pos();
    for (depot_t* depot : depot_t::get_depot_list()) {
        if (!v || depot->get_waytype() != wt || depot->get_owner() != owner) continue;
        // If the best route so far has 11 tiles, it is 10 steps long, and a depot 10 or more away
        // in a straight line is skipped without the costly route search.
        const koord3d target = depot->get_pos();
        // A depot no nearer as the crow flies than the best route's length cannot be nearer.
        if (best.get_count() > 1 && best.get_count() - 1 <= koord_distance(start, target)) continue;
        if (!v->calc_route(start, target, 50, &found)) continue;
        // A best route of one tile or none counts as not found yet. Of two equally long routes the
        // earlier one stays.
        if (found.get_count() < best.get_count() || best.get_count() <= 1) {
            best.clear();
            best.append(&found);
            best_pos = target;
        }
    }
    // Steps are one fewer than tiles; the test for zero keeps the unsigned count from wrapping
    // round.
    const uint32 hops = best.get_count() > 0 ? best.get_count() - 1 : 0;
    dbg->message("shortest route has ", "%i hops", (int)hops);

    karte_t* w = karte_t::world;
    grund_t* gr = w && best.get_count() >= 2 ? w->lookup(best_pos) : nullptr;
    if (gr && schedule) {
        // The stop is added to a copy, so a failure leaves the running schedule untouched. The
        // copy belongs to this method until set_schedule accepts it, hence the delete on both
        // failing paths.
        schedule_t* s = schedule->copy();
        if (!s->insert(gr, 0, 0, 0)) {
            delete s;
            return "Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually.";
        }
        const uint8 n = s->get_count();
        // Moves the current stop back by one, wrapping at the start: with 4 entries, 2 becomes 1
        // and 0 becomes 3. Adding n first keeps the sum from going negative.
        s->set_current_stop((uint8)((s->get_current_stop() + n - 1) % n));
        if (!set_schedule(s)) {
            delete s;
            return "Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually.";
        }
        return "Convoi has been sent\nto the nearest depot\nof appropriate type.\n";
    }
    return "Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually.";
}

void convoi_t::set_withdraw(bool new_withdraw) {
    withdraw = new_withdraw;
    // A convoy with load on board only keeps the mark; one that is empty, or has no goods
    // categories at all, goes on to be removed at once.
    if (!new_withdraw || (loading_level != 0 && !goods_catg_index.empty())) return;
    karte_t* w = karte_t::world;
    const grund_t* gr = w ? w->lookup(get_pos()) : nullptr;
    if (gr && gr->get_depot() && state == INITIAL) {
        // It stands in its depot: nothing to withdraw from.
        withdraw = false;
        no_load = false;
        return;
    }
    self_destruct();
}

// In a depot the convoy is destroyed before this returns, so a caller must not touch it
// afterwards. Elsewhere only the state changes, and the removal is left to the handling of
// SELF_DESTRUCT.
void convoi_t::self_destruct() {
    wake_drive_if_asleep();
    line_update_pending = linehandle_t();
    if (state == INITIAL) {
        // The depot it stands in lets it go first.
        karte_t* w = karte_t::world;
        const grund_t* gr = w ? w->lookup(home_depot) : nullptr;
        if (depot_t* dep = gr ? gr->get_depot() : nullptr) {
            // Taken off the depot's list before destroy, or the list would still name a convoy
            // that is gone.
            if (dep->get_convoy_list().is_contained(self)) dep->remove_convoi(self);
        }
        destroy();
        return;
    }
    state = SELF_DESTRUCT;
    set_wait(0);
}
