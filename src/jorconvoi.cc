/*
 * Runs a convoy, a row of vehicles that moves as one, from its composition through route search,
 * driving and loading to its removal. Two clocks drive it: step() takes the slow decisions of the
 * state machine and sets wait_lock, while sync_step() counts that wait down and moves the vehicles
 * frame by frame. A trip goes from start() to ROUTING_1, where drive_to() finds the route and
 * vorfahren() places the vehicles; ziel_erreicht() ends a leg with loading, a depot or the next
 * search. Changes in load or route leave recalc flags that calc_acceleration() settles before the
 * next speed step. A waiting convoy or a lone road vehicle may sleep through frames, so methods
 * that change its motion wake it first.
 */
#include "jorconvoi.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "dataobj/translator.h"
#include "bauer/goods_manager.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/viewport.h"
#include "gui/convoi_info.h"
#include "gui/depot_frame.h"
#include "gui/jorwin.h"
#include "jorconvoi_held.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorline.h"
#include "jormesg.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/vehicle.h"

namespace {

// May be null, for instance while a world is set up or taken down, so most callers test the result
// before using it.
karte_t* world() {
    return karte_t::world;
}

// km/h to internal speed units.
sint32 kmh_to_speed(sint32 k) {
    // Integer arithmetic: 100 km/h gives 100 * 64 / 5 = 1280. drive_to() turns it back with (1280
    // * 5 + 31) / 64 = 100.
    return k * 64 / 5;
}

// Road vehicles, ships and planes fall to the default, so drive_to() skips the release of track
// between vehicles for them.
bool is_rail_kind(const vehicle_t* v) {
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

// The rail way of v's way type on gr, or null.
schiene_t* rail_way(const grund_t* gr, const vehicle_t* v) {
    // The dynamic cast also yields null when the tile has no way of this type or the way is not a
    // rail way. Callers can thus use the result as the test for rail.
    if (!gr) return nullptr;
    return dynamic_cast<schiene_t*>(gr->get_weg(v->get_waytype()));
}

// Frees the track for whichever convoy holds it, not just for the vehicle's own: the holder is
// read from the track itself.
void clear_reservation(const grund_t* gr, const vehicle_t* v) {
    if (schiene_t* sch = rail_way(gr, v)) sch->unreserve(sch->get_reserved_convoi());
}

// Saturates a 128-bit intermediate into sint32.
sint32 clamp32(__int128 v) {
    // The comparison happens in 128 bits before the cast, so a value outside the range ends at the
    // nearest limit instead of wrapping to the other sign.
    if (v > std::numeric_limits<sint32>::max()) return std::numeric_limits<sint32>::max();
    if (v < std::numeric_limits<sint32>::min()) return std::numeric_limits<sint32>::min();
    return (sint32)v;
}

} // namespace

// Indexed by the numeric state, as start() does for its warning, so the order and number of
// entries must follow the state enumeration.
const char* const convoi_t::state_names[MAX_STATES] = {"INITIAL",
                                                       "EDIT_SCHEDULE",
                                                       "ROUTING_1",
                                                       "",
                                                       "",
                                                       "NO_ROUTE",
                                                       "DRIVING",
                                                       "LOADING",
                                                       "WAITING_FOR_CLEARANCE",
                                                       "WAITING_FOR_CLEARANCE_ONE_MONTH",
                                                       "CAN_START",
                                                       "CAN_START_ONE_MONTH",
                                                       "SELF_DESTRUCT",
                                                       "WAITING_FOR_CLEARANCE_TWO_MONTHS",
                                                       "CAN_START_TWO_MONTHS",
                                                       "LEAVING_DEPOT",
                                                       "ENTERING_DEPOT",
                                                       "COUPLED",
                                                       "COUPLED_LOADING"};

// ---------------------------------------------------------------- creation and destruction

convoi_t::convoi_t(player_t* player) : fahr(4) {
    // The handle comes first because the numbered name and the registration with the world both
    // need it.
    self = convoihandle_t(this);
    if (player) player->book_convoi_number(1);
    init(player);
    set_name("Unnamed", true);
    if (world()) world()->add_convoi(self);
}

// Builds a convoy without binding a handle, booking it with the player or registering it with the
// world. The name is taken as given, with no id prefix.
convoi_t::convoi_t(player_t* player, const char* name) : fahr(4) {
    init(player);
    set_name(name ? name : "", false);
}

// Puts the fields into the state of an empty convoy in a depot. It releases nothing, so it must
// run just once, on a convoy that owns no vehicles or schedule yet.
void convoi_t::init(player_t* player) {
    owner = player;
    is_electric = withdraw = has_obsolete = no_load = coupling_done = false;
    schedule = nullptr;
    schedule_target = home_depot = koord3d::invalid;
    // A negative value means the convoy is not on its way out of a depot. From 0 on it counts the
    // steps driven out, and step() picks LEAVING_DEPOT instead of DRIVING by it.
    steps_driven = -1;
    sum_running_costs = 0;
    sum_power = 0;
    sum_gear_and_power = sum_weight = sum_gesamtweight = 0;
    set_wait(0);
    arrived_time = 0;
    yielding_quit_index = -1;
    alte_richtung = next_initial_direction = ribi_t::none;
    state = INITIAL;
    freight_info_resort = true;
    anz_vehikel = 0;
    loading_level = loading_limit = 0;
    max_record_speed = 0;
    // The limits start without effect, so that taking the minimum with the first vehicle's top
    // speed gives that vehicle's speed.
    brake_speed_soll = speed_limit = min_top_speed = SPEED_UNLIMITED;
    akt_speed_soll = akt_speed = sp_soll = previous_delta_v = 0;
    next_wolke = 0;
    next_stop_index = 65535;
    next_reservation_index = 0;
    next_coupling_index = INVALID_INDEX;
    next_coupling_steps = 0;
    name_offset = 0;
    name_and_id[0] = 0;
    // With the flags set, the first speed step goes through calc_acceleration(), which works out
    // weight, limits and braking before they are used.
    recalc_data_front = recalc_data = recalc_min_top_speed = true;
    tiles_overtaking = prev_tiles_overtaking = diff = 0;
    max_power_speed = 0;
    lane_affinity = 0;
    lane_affinity_end_index = 0;
    next_cross_lane = requested_change_lane = false;
    request_cross_ticks = 0;
    init_financial_history();
    jahresgewinn = total_distance_traveled = 0;
    distance_since_last_stop = sum_speed_limit = 0;
    // Unlimited until the first start computes it.
    speedbonus_kmh = SPEED_UNLIMITED;
    maxspeed_average_count = 0;
    freight_info_order = 0;
}

// Writes prefix and name into one buffer, with name_offset marking where the bare name begins.
// With a new id the text is also translated; otherwise it is copied as given and cut to the
// buffer.
void convoi_t::set_name(const char* name, bool with_new_id) {
    if (with_new_id) {
        const int n = snprintf(name_and_id, sizeof(name_and_id), "(%i) ", (int)self.get_id());
        // snprintf returns the length it would have needed, which can exceed the buffer. The clamp
        // keeps the offset inside it, so the size left for the name stays at least 1.
        name_offset = (uint8)std::clamp(n, 0, (int)sizeof(name_and_id) - 1);
        const char* text = translator::translate(name);
        snprintf(name_and_id + name_offset, sizeof(name_and_id) - name_offset, "%s", text ? text : name);
    } else {
        // A name that carries this convoy's own id prefix keeps it as the prefix.
        char prefix[16];
        // For id 12 the prefix is "(12) ", five characters. A name "(12) Express" sets name_offset
        // to 5, while "(13) Express" counts as a plain name with offset 0.
        const int n = snprintf(prefix, sizeof(prefix), "(%i) ", (int)self.get_id());
        const bool own = self.is_bound() && n > 0 && strncmp(name, prefix, (size_t)n) == 0;
        snprintf(name_and_id, sizeof(name_and_id), "%s", name);
        name_offset = own ? (uint8)n : 0;
    }
    // The window is looked up by the id of the handle, so an unbound convoy has none to refresh.
    if (!self.is_bound()) return;
    if (auto* win =
            dynamic_cast<convoi_info_t*>(win_get_magic((ptrdiff_t)magic_convoi_info + self.get_id()))) {
        win->reset_cnv_name();
        win->set_dirty();
    }
}

// A convoy outside a depot gets its own info window. In the INITIAL state the depot's window opens
// instead with this convoy selected, and just for the active player who owns it.
void convoi_t::open_info_window() {
    if (state != INITIAL) {
        dump();
        convoi_info_t::open_for(self);
        return;
    }
    karte_t* w = world();
    if (!w || !owner || owner != w->get_active_player()) return;
    const grund_t* gr = w->lookup(home_depot);
    depot_t* dep = gr ? gr->get_depot() : nullptr;
    if (!dep) return;
    dep->show_info();
    // The depot window is registered under the depot's address, which is how the frame opened just
    // before is found again.
    if (auto* frame = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)dep)))
        frame->activate_convoi(self);
}

convoi_t::~convoi_t() {
    // Its drive is written out while the vehicles are there (the list may be cleared already).
    wake_drive_if_asleep();
    // Balances the booking made by the constructor that binds a handle. An unbound convoy was not
    // counted and so is not taken off.
    if (owner && self.is_bound()) owner->book_convoi_number(-1);
    destroy_win((ptrdiff_t)magic_convoi_info + self.get_id());
    // A depot search this convoy waited for will never report.
    if (self.is_bound()) convoi_info_t::end_route_search(self.get_id());
    dbg->message("convoi_t::~convoi_t()", "destroying %d, %p", (int)self.get_id(), (void*)this);
    if (karte_t* w = world()) {
        if (self.is_bound()) {
            viewport_t* view = w->get_viewport();
            // The view must stop following before the handle is detached, or it would follow a
            // convoy that no longer exists.
            if (view && view->get_follow_convoi() == self) view->set_follow_convoi(convoihandle_t());
        }
        // Leaves the frame clock and the world's list while the object is still whole, so neither
        // can step it during the rest of the teardown.
        w->sync_remove(this);
        if (self.is_bound()) w->rem_convoi(self);
    }
    // Vehicles this convoy still holds (a world taken down with its convoys) go with it; rows
    // restored without binding belong to whoever appended them.
    for (uint32 i = 0; i < anz_vehikel; i++) {
        vehicle_t* v = fahr[i];
        // The back pointer decides ownership: a vehicle that names another convoy, or none, is
        // left alone.
        if (!v || v->get_convoi() != this) continue;
        // A vehicle on the map must leave its tile before it is deleted, or the tile would keep a
        // pointer to freed memory.
        if (!v->get_flag(obj_t::not_on_map)) v->leave_tile();
        v->set_flag(obj_t::not_on_map);
        v->set_convoi(nullptr);
        delete v;
        fahr[i] = nullptr;
    }
    anz_vehikel = 0;
    // Needs the schedule, so it has to come before the schedule is deleted. With a line it is
    // skipped here.
    if (!line.is_bound()) unregister_stops();
    if (schedule) {
        // An edit window still open works on this schedule and is closed before the object goes.
        if (!schedule->is_editing_finished()) destroy_win((ptrdiff_t)schedule);
        // The stops' connections must forget this convoy's.
        if (!schedule->empty() && !line.is_bound() && world()) world()->set_schedule_counter();
        delete schedule;
        schedule = nullptr;
    }
    // A line must not keep a convoy that is gone.
    unset_line();
    // The handle is detached last, since the steps before still use it, and just when it really
    // points to this object.
    if (self.is_bound() && self.get_rep() == this) self.detach();
}

// Sells the convoy: credits the sale value, takes the vehicles off the map, books their upkeep out
// and deletes the convoy itself. The caller must not touch the object afterwards; step() returns
// at once for that reason.
void convoi_t::destroy() {
    wake_drive_if_asleep();
    if (anz_vehikel > 0 && fahr[0]) fahr[0]->set_convoi(nullptr);
    if (state == INITIAL) {
        // In a depot the vehicles are not on the map, and the flag makes the loop below skip the
        // tile handling for them.
        for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->set_flag(obj_t::not_on_map);
    }
    state = SELF_DESTRUCT;
    if (schedule && !schedule->is_editing_finished()) destroy_win((ptrdiff_t)schedule);
    // A convoy with a line gives up its schedule here, so the destructor finds none and skips its
    // schedule handling. Without a line the schedule stays for the destructor, which still has
    // stops to unregister.
    if (line.is_bound()) {
        unset_line();
        delete schedule;
        schedule = nullptr;
    }
    // The value, the place and the way type are read from the vehicles, so the booking has to come
    // before they are deleted.
    if (owner && anz_vehikel > 0) {
        owner->book_new_vehicle(calc_restwert(), get_pos().get_2d(), fahr[0]->get_waytype());
    }
    // Runs from the back to the front with a signed index, so that the loop can end below 0.
    for (sint32 i = (sint32)anz_vehikel - 1; i >= 0; i--) {
        vehicle_t* v = fahr[(uint32)i];
        if (!v->get_flag(obj_t::not_on_map)) {
            // Marked last so that a rail vehicle frees its tile.
            v->set_last(true);
            v->leave_tile();
            // leave_tile keeps a crossing closed for a vehicle heading on over it: not this one.
            grund_t* gr = world() ? world()->lookup(v->get_pos()) : nullptr;
            if (gr && gr->ist_uebergang()) {
                if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing)))
                    cr->release_crossing(v);
            }
            v->set_flag(obj_t::not_on_map);
        }
        if (v->get_desc())
            player_t::add_maintenance(owner, -(sint64)v->get_desc()->get_maintenance(), v->get_waytype());
        // The factories stop counting the cargo as under way.
        v->discard_cargo();
        v->cleanup(owner);
        delete v;
        fahr[(uint32)i] = nullptr;
    }
    // With the count at 0 the destructor does not visit the deleted vehicles again.
    anz_vehikel = 0;
    delete this;
}

// ---------------------------------------------------------------- composition

bool convoi_t::add_vehikel(vehicle_t* v, bool infront) {
    // Takes the vehicle into the convoy and updates the totals from its description alone, without
    // a walk over the others. Returns false at MAX_VEHICLES; the vehicle then still belongs to the
    // caller.
    wake_drive_if_asleep();
    if (anz_vehikel >= MAX_VEHICLES) {
        dbg->warning("convoi_t::add_vehikel()", "convoy already holds %i vehicles", (int)anz_vehikel);
        return false;
    }
    dbg->message("convoi_t::add_vehikel()", "at pos %i of %i total vehikels.", (int)anz_vehikel,
                 (int)fahr.get_count());
    // The array starts with four places and grows by one when full, so its count may be above
    // anz_vehikel. The valid vehicles are those below anz_vehikel.
    if (fahr.get_count() == anz_vehikel) {
        fahr.resize(anz_vehikel + 1u, nullptr);
        dbg->message("convoi_t::add_vehikel()", "extend array_tpl to %i totals.", (int)fahr.get_count());
    }
    v->set_convoi(this);
    if (infront) {
        // Moves the vehicles one place back, starting at the end, so that none is overwritten
        // before it is copied.
        for (uint32 i = anz_vehikel; i > 0; i--) fahr[i] = fahr[i - 1];
        fahr[0] = v;
    } else {
        fahr[anz_vehikel] = v;
    }
    anz_vehikel++;
    if (const vehicle_desc_t* d = v->get_desc()) {
        // An engine type counts just for vehicles with power: an unpowered wagon does not make the
        // convoy electric.
        if (d->get_power() > 0) is_electric |= d->get_engine_type() == vehicle_desc_t::electric;
        sum_power += d->get_power();
        sum_gear_and_power += (sint64)d->get_gear() * d->get_power();
        sum_weight += d->get_weight();
        // Costs are kept as a negative sum: two vehicles with running costs of 30 and 50 give -80.
        // remove_vehikel_bei() adds them back.
        sum_running_costs -= d->get_running_cost();
        // A new vehicle can only lower the minimum, so a comparison is enough here. A removal can
        // raise it and needs calc_min_top_speed().
        min_top_speed = std::min(min_top_speed, kmh_to_speed(d->get_topspeed()));
        const goods_desc_t* g = d->get_freight_type();
        if (d->get_capacity() > 0 && g && g != goods_manager_t::none)
            goods_catg_index.append_unique(g->get_catg_index());
        if (!has_obsolete && world() && world()->get_settings().get_use_timeline()) {
            // A date of 0 stands for a vehicle that does not retire, so it must be tested before
            // the comparison, which it would otherwise pass.
            const uint16 retire = d->get_retire_year_month();
            has_obsolete = retire != 0 && retire <= world()->get_timeline_year_month();
        }
        player_t::add_maintenance(owner, d->get_maintenance(), v->get_waytype());
    }
    // Sets the empty weight for now. calc_loading() raises recalc_data, so calc_acceleration()
    // later sums the vehicles' own weights, load included.
    sum_gesamtweight = sum_weight;
    calc_loading();
    freight_info_resort = true;
    set_erstes_letztes();
    dbg->message("convoi_t::add_vehikel()", "now %i of %i total vehikels.", (int)anz_vehikel,
                 (int)fahr.get_count());
    return true;
}

// A bare append: no totals, flags, upkeep or back pointer are set, unlike in add_vehikel(). At
// MAX_VEHICLES the vehicle is dropped without a message.
void convoi_t::add_vehicle(vehicle_t* v) {
    if (anz_vehikel >= MAX_VEHICLES) return;
    if (fahr.get_count() == anz_vehikel) fahr.resize(anz_vehikel + 1u, nullptr);
    fahr[anz_vehikel++] = v;
}

// Takes out the vehicle at place i and hands it to the caller, who owns it from then on. Returns
// null when i is beyond the last vehicle.
vehicle_t* convoi_t::remove_vehikel_bei(uint16 i) {
    wake_drive_if_asleep();
    if (i >= anz_vehikel) return nullptr;
    vehicle_t* v = fahr[i];
    if (v) {
        for (uint32 j = i; j + 1 < anz_vehikel; j++) fahr[j] = fahr[j + 1];
        v->set_convoi(nullptr);
        anz_vehikel--;
        // Closing the gap leaves the last pointer in the array twice; the freed place is cleared
        // so that it does not keep a second one.
        fahr[anz_vehikel] = nullptr;
        if (const vehicle_desc_t* d = v->get_desc()) {
            sum_power -= d->get_power();
            sum_gear_and_power -= (sint64)d->get_gear() * d->get_power();
            sum_weight -= d->get_weight();
            sum_running_costs += d->get_running_cost();
            player_t::add_maintenance(owner, -(sint64)d->get_maintenance(), v->get_waytype());
        }
    }
    sum_gesamtweight = sum_weight;
    calc_loading();
    freight_info_resort = true;
    if (anz_vehikel > 0) set_erstes_letztes();
    calc_min_top_speed();
    // A removal can end this flag but cannot raise it, so the remaining vehicles are searched just
    // when it was set. The electric flag below follows the same rule.
    if (has_obsolete) {
        has_obsolete = false;
        if (world() && world()->get_settings().get_use_timeline()) {
            const uint16 now = world()->get_timeline_year_month();
            for (uint8 k = 0; k < anz_vehikel; k++) {
                const vehicle_desc_t* d = fahr[k]->get_desc();
                if (d && d->get_retire_year_month() != 0 && d->get_retire_year_month() <= now)
                    has_obsolete = true;
            }
        }
    }
    recalc_catg_index();
    if (is_electric) {
        is_electric = false;
        for (uint8 k = 0; k < anz_vehikel; k++) {
            const vehicle_desc_t* d = fahr[k]->get_desc();
            if (d && d->get_power() > 0 && d->get_engine_type() == vehicle_desc_t::electric)
                is_electric = true;
        }
    }
    return v;
}

// Marks the front vehicle as leading and the rear one as last, and takes both marks from those
// between. A single vehicle gets both. Must follow a change in the order of vehicles.
void convoi_t::set_erstes_letztes() {
    if (anz_vehikel == 0) {
        dbg->warning("convoi_t::set_erstes_letzes()", "called with anz_vehikel==0!");
        return;
    }
    fahr[0]->set_leading(true);
    for (uint32 i = 1; i < anz_vehikel; i++) {
        fahr[i]->set_leading(false);
        fahr[i - 1]->set_last(false);
    }
    fahr[anz_vehikel - 1u]->set_last(true);
}

// Tests each neighbouring pair from both sides: the front one must accept its follower and the
// rear one its leader. Null stands for the open end, so the first and last vehicle must allow that
// too. An empty convoy passes.
bool convoi_t::pruefe_alle() const {
    if (anz_vehikel == 0) return true;
    if (!fahr[0]->get_desc() || !fahr[0]->get_desc()->can_follow(nullptr)) return false;
    for (uint32 i = 1; i < anz_vehikel; i++) {
        const vehicle_desc_t* a = fahr[i - 1]->get_desc();
        const vehicle_desc_t* b = fahr[i]->get_desc();
        if (!a || !b || !a->can_lead(b) || !b->can_follow(a)) return false;
    }
    const vehicle_desc_t* last = fahr[anz_vehikel - 1u]->get_desc();
    return last && last->can_lead(nullptr);
}

// Rebuilds the list from scratch, because after a removal another vehicle may still carry the same
// category. Vehicles without capacity or with the "none" goods add nothing.
void convoi_t::recalc_catg_index() {
    goods_catg_index.clear();
    for (uint8 i = 0; i < anz_vehikel; i++) {
        const vehicle_desc_t* d = fahr[i]->get_desc();
        if (!d) continue;
        const goods_desc_t* g = d->get_freight_type();
        if (d->get_capacity() > 0 && g && g != goods_manager_t::none)
            goods_catg_index.append_unique(g->get_catg_index());
    }
}

uint32 convoi_t::get_length() const {
    // In units of a sixteenth of a tile, as get_tile_length() divides them. A vehicle without a
    // description counts as 0.
    uint32 len = 0;
    for (uint8 i = 0; i < anz_vehikel; i++)
        len += fahr[i]->get_desc() ? fahr[i]->get_desc()->get_length() : 0;
    return len;
}

uint32 convoi_t::get_entire_convoy_length() const {
    // Adds the convoys coupled behind this one by following coupling_convoi from one to the next.
    uint32 len = get_length();
    // Bounded by the handle count, in case a broken chain loops.
    convoihandle_t c = coupling_convoi;
    for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) len += c->get_length();
    return len;
}

// Finds which vehicle lies at a distance from the front. With two vehicles of length 8, lengths 0
// to 7 give 0, 8 to 15 give 1, and from 16 on the result is anz_vehikel, meaning beyond the end.
sint32 convoi_t::get_vehicle_at_length(uint16 length) const {
    uint32 sum = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        sum += fahr[i]->get_desc() ? fahr[i]->get_desc()->get_length() : 0;
        if (sum > length) return i;
    }
    return anz_vehikel;
}

uint16 convoi_t::get_tile_length(bool entire) const {
    // Rounds up to whole tiles, with the rearmost vehicle counted as at least 8. Three vehicles of
    // length 6 give 6 + 6 + 8 = 20, and (20 + 15) / 16 = 2 tiles.
    if (anz_vehikel == 0) return 0;
    auto len = [](const vehicle_t* v) -> uint32 { return v->get_desc() ? v->get_desc()->get_length() : 0; };
    uint32 sum = 0;
    for (uint8 i = 0; i + 1 < anz_vehikel; i++) sum += len(fahr[i]);
    const vehicle_t* last = fahr[anz_vehikel - 1u];
    if (entire) {
        convoihandle_t c = coupling_convoi;
        for (uint32 n = 0; c.is_bound() && c->anz_vehikel > 0 && n < 65535; n++, c = c->coupling_convoi) {
            // Once another convoy follows, the vehicle that was last so far is an inner one and
            // counts with its own length, without the minimum of 8.
            sum += len(last);
            for (uint8 i = 0; i + 1 < c->anz_vehikel; i++) sum += len(c->fahr[i]);
            last = c->fahr[c->anz_vehikel - 1u];
        }
    }
    sum += std::max<uint32>(len(last), 8);
    return (uint16)(((uint16)sum + 15u) / 16u);
}

// Sums what the vehicles are worth now; get_purchase_cost() sums the list prices instead.
sint64 convoi_t::calc_restwert() const {
    sint64 sum = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) sum += fahr[i]->calc_sale_value();
    return sum;
}

sint32 convoi_t::get_fix_cost() const {
    sint32 sum = 0;
    for (uint8 i = 0; i < anz_vehikel; i++)
        sum += fahr[i]->get_desc() ? fahr[i]->get_desc()->get_maintenance() : 0;
    return sum;
}

sint32 convoi_t::get_running_cost() const {
    sint32 sum = 0;
    for (uint8 i = 0; i < anz_vehikel; i++)
        sum += fahr[i]->get_desc() ? fahr[i]->get_desc()->get_running_cost() : 0;
    return sum;
}

sint64 convoi_t::get_purchase_cost() const {
    sint64 sum = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) sum += fahr[i]->get_desc() ? fahr[i]->get_desc()->get_price() : 0;
    return sum;
}

template <class F>
void convoi_t::for_each_chain_vehicle(F f) const {
    // Visits this convoy's vehicles and then those of the convoys coupled behind it, front to
    // back. The bound on the loop ends a chain that closes on itself.
    for (uint8 i = 0; i < anz_vehikel; i++) f(fahr[i]);
    convoihandle_t c = coupling_convoi;
    for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
        for (uint8 i = 0; i < c->anz_vehikel; i++) f(c->fahr[i]);
    }
}

void convoi_t::calc_loading() {
    // 64-bit sums keep freight * 100 from overflowing before the division.
    sint64 capacity = 0, freight = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        if (fahr[i]->get_desc()) capacity += fahr[i]->get_desc()->get_capacity();
        freight += fahr[i]->total_freight;
    }
    // A convoy without capacity counts as 100 percent loaded, which also avoids a division by 0.
    // With capacity 80 and freight 20 the level is 25.
    loading_level = capacity > 0 ? (sint32)(freight * 100 / capacity) : 100;
    loading_limit = 0;
    // The load changes the weight, so the next speed step has to sum the vehicles again.
    recalc_data = true;
}

// ---------------------------------------------------------------- state machine

koord3d convoi_t::get_pos() const {
    // In a depot the position comes from home_depot, not from the front vehicle. Without vehicles
    // there is no position, even in a depot.
    if (anz_vehikel == 0 || !fahr[0]) return koord3d::invalid;
    return state == INITIAL ? home_depot : fahr[0]->get_pos();
}

bool convoi_t::has_depot(const grund_t* gr) {
    return gr && gr->get_depot();
}

bool convoi_t::is_waypoint(koord3d ziel) const {
    // For planes, a target without an air way counts as a waypoint whatever halt is there, and a
    // depot tile on an air way does not. Otherwise the owner's halt at the target decides.
    if (anz_vehikel > 0 && fahr[0]->get_waytype() == air_wt && world()) {
        const grund_t* gr = world()->lookup_kartenboden(ziel.get_2d());
        if (!gr || !gr->get_weg(air_wt)) return true;
        if (has_depot(gr)) return false;
    }
    return !haltestelle_t::get_halt(ziel, owner).is_bound();
}

void convoi_t::warten_bis_weg_frei(sint32 restart_speed) {
    wake_drive_if_asleep();
    // A convoy that waits already keeps its state and its running wait, so a repeated call does
    // not reset the month count in the state.
    if (!is_waiting()) {
        state = WAITING_FOR_CLEARANCE;
        set_wait(0);
    }
    // A negative speed means "leave it as it is"; 0 stops the convoy.
    if (restart_speed >= 0) akt_speed = restart_speed;
}

void convoi_t::suche_neue_route() {
    // Changes just the state; the search itself runs in the next step(), which the cleared wait
    // lets through.
    wake_drive_if_asleep();
    state = ROUTING_1;
    set_wait(0);
}

void convoi_t::end_overtaking_on_two_way_road() {
    // Applies to road vehicles alone, which is what makes the cast of the way to a road valid.
    if (lead()->get_typ() != obj_t::road_vehicle || !world()) return;
    const grund_t* gr = world()->lookup(get_pos());
    const strasse_t* str = gr ? static_cast<const strasse_t*>(gr->get_weg(road_wt)) : nullptr;
    if (str && str->get_overtaking_mode() > oneway_mode && str->get_overtaking_mode() != inverted_mode)
        set_tiles_overtaking(0);
}

void convoi_t::step() {
    // The slow part of the state machine. The first switch acts on the state, the second sets the
    // wait that follows from the state it ended in. sync_step() counts the wait down, and until it
    // reaches 0 this method does nothing.
    if (wait_lock > 0) return;
    // A steady sleeper's step reads nothing of its drive (a road convoy has no long blocks)
    // unless a line update is taken.
    karte_t* w = world();
    // A changed line schedule is taken before acting on the old one.
    if (line.is_bound()) check_pending_updates();

    switch (state) {
    case EDIT_SCHEDULE:
        // Until the window has finished with the schedule the convoy stays in this state and is
        // looked at again after a long wait.
        if (schedule && schedule->is_editing_finished()) {
            // Taking the edited schedule drops cargo for stops it lost; the old trip's waypoint
            // must not advance the new schedule.
            set_schedule(schedule);
            schedule_target = koord3d::invalid;
            // The old route's track is not needed any more.
            unreserve_route();
            if (schedule->empty()) {
                state = NO_ROUTE;
                if (owner) owner->report_vehicle_problem(self, koord3d::invalid);
                break;
            }
            const koord3d here = get_pos();
            const halthandle_t halt = haltestelle_t::get_halt(here, owner);
            // The convoy stands in the halt its schedule asks for. If the old route ends in that
            // halt too, it loads when it stands on the route's last tile and drives on to it
            // otherwise.
            if (halt.is_bound() &&
                halt == haltestelle_t::get_halt(schedule->get_current_entry().pos, owner)) {
                if (!route.empty()) {
                    if (haltestelle_t::get_halt(route.back(), owner) == halt) {
                        state = here == route.back() ? LOADING : DRIVING;
                        break;
                    }
                } else if (drive_to()) {
                    state = DRIVING;
                    break;
                }
            }
            // Standing in the depot that is the target, the convoy goes in at once, as a route
            // from a tile to itself would lead nowhere.
            if (here == schedule->get_current_entry().pos && w && has_depot(w->lookup(here))) {
                betrete_depot(w->lookup(here)->get_depot());
                break;
            }
            state = ROUTING_1;
        }
        break;

    case ROUTING_1: {
        vehicle_t* v = lead();
        if (!schedule || schedule->empty()) {
            state = NO_ROUTE;
            if (owner) owner->report_vehicle_problem(self, koord3d::invalid);
            break;
        }
        // Kept valid by every schedule change (make_current_stop_valid).
        if (schedule->get_current_stop() >= schedule->get_count()) {
            dbg->fatal("convoi_t::step()", "schedule->get_current_stop()<schedule->get_count()");
        }
        // A target that is already reached is passed over, so that the search goes to the next
        // stop.
        if (v->get_pos() == schedule->get_current_entry().pos) schedule->advance();
        drive_to();
        // A record is reported here, between two trips, rather than in the frame that set it. The
        // world's record for the way type is the mark to beat.
        if (w && max_record_speed > w->get_record_speed(v->get_waytype())) {
            w->notify_record(self, max_record_speed, record_pos);
        }
        break;
    }

    case NO_ROUTE:
        // Tries the search again at each step. On failure drive_to() keeps the state and sets a
        // wait of 25000, and the player is not told again.
        if (schedule && !schedule->empty()) drive_to();
        break;

    case DRIVING:
        judge_longblock_request();
        break;

    case LOADING:
        laden();
        if (w) {
            const grund_t* gr = w->lookup(get_pos());
            const strasse_t* str = gr ? static_cast<const strasse_t*>(gr->get_weg(road_wt)) : nullptr;
            if (str && str->get_overtaking_mode() != inverted_mode && str->get_overtaking_mode() != halt_mode)
                set_tiles_overtaking(0);
        }
        break;

    case WAITING_FOR_CLEARANCE:
    case WAITING_FOR_CLEARANCE_ONE_MONTH:
    case WAITING_FOR_CLEARANCE_TWO_MONTHS: {
        // Minus 1 stands for "no speed given". can_enter_tile() may replace it, and then the
        // convoy goes on with that speed.
        sint32 restart_speed = -1;
        // A negative steps_driven means open track. From 0 on, the convoy was stopped while
        // leaving a depot and goes on with that.
        if (lead()->can_enter_tile(restart_speed, 0)) state = steps_driven < 0 ? DRIVING : LEAVING_DEPOT;
        if (restart_speed >= 0) akt_speed = restart_speed;
        if (state != DRIVING) end_overtaking_on_two_way_road();
        break;
    }

    case CAN_START:
    case CAN_START_ONE_MONTH:
    case CAN_START_TWO_MONTHS: {
        vehicle_t* v = lead();
        sint32 restart_speed = -1;
        if (v->can_enter_tile(restart_speed, 0)) {
            state = steps_driven < 0 ? DRIVING : LEAVING_DEPOT;
            if (haltestelle_t::get_halt(v->get_pos(), owner).is_bound()) v->play_sound();
        } else if (steps_driven == 0 && w) {
            // Still in the depot and unable to leave, the convoy frees the track under its front
            // vehicle, so that it does not block the tile while it waits.
            clear_reservation(w->lookup(v->get_pos()), v);
        }
        if (restart_speed >= 0) akt_speed = restart_speed;
        if (state == CAN_START || state == CAN_START_ONE_MONTH) end_overtaking_on_two_way_road();
        break;
    }

    case SELF_DESTRUCT:
        if (w) w->set_dirty();
        // destroy() deletes this object, so nothing after it may read a field; hence the return
        // instead of a break.
        destroy();
        return;

    default:
        break;
    }

    switch (state) {
    case INITIAL:
        // A convoy in a depot does not need the frame clock; start() adds it again.
        if (w) w->sync_remove(this);
        set_wait(std::max(wait_lock, 25000));
        break;
    case EDIT_SCHEDULE:
    case NO_ROUTE:
        // The maximum keeps a longer wait that the first switch may have set.
        set_wait(std::max(wait_lock, 25000));
        break;
    case ROUTING_1:
    case WAITING_FOR_CLEARANCE:
    case CAN_START:
        set_wait(std::max(wait_lock, 500));
        break;
    case WAITING_FOR_CLEARANCE_ONE_MONTH:
    case CAN_START_ONE_MONTH:
    case WAITING_FOR_CLEARANCE_TWO_MONTHS:
    case CAN_START_TWO_MONTHS:
        set_wait(2500);
        break;
    // The wait set by laden() stays, and coupled convoys keep theirs too.
    case LOADING:
    case COUPLED:
    case COUPLED_LOADING:
        break;
    // Driving and the other states go on without a wait, so the next step() is let through.
    default:
        set_wait(0);
        break;
    }
}

void convoi_t::laden() {
    if (state == EDIT_SCHEDULE) return;
    // Spreads the loading of many convoys over time by their id: id 1030 gives 1030 & 1023 = 6 and
    // so a wait of 4006. The range is 4000 to 5023.
    set_wait((sint32)(self.get_id() & 1023) + 4000);
    if (!schedule) return;
    const halthandle_t halt = haltestelle_t::get_halt(schedule->get_current_entry().pos, owner);
    if (!halt.is_bound()) return;
    const player_t* public_player = world() ? world()->get_public_player() : nullptr;
    // Loading happens in the convoy's own halts and in those of the public player; elsewhere the
    // convoy just waits.
    if (halt->get_owner() == owner || (public_player && halt->get_owner() == public_player)) {
        halt->request_loading(self);
    }
}

// ---------------------------------------------------------------- routing

bool convoi_t::drive_to() {
    // Searches the route to the current stop, joins on the legs beyond waypoints and hands over to
    // vorfahren(). Returns false without vehicles or stops, or when no usable route was found. On
    // success the schedule stands where it stood before.
    wake_drive_if_asleep();
    if (anz_vehikel == 0 || !schedule || schedule->empty()) return false;
    vehicle_t* v = lead();
    karte_t* w = world();

    // Release what the old route held: the tracks between consecutive vehicles.
    if (w && is_rail_kind(v) && anz_vehikel > 1) {
        const uint32 count = route.get_count();
        // Frees the tiles between one vehicle and the next. With route indices 10, 6 and 3 the
        // first pass frees tiles 6 to 8 and the second 3 to 4. The bound by the route's count
        // covers indices beyond a shortened route.
        uint32 e = std::min<uint32>(v->route_index > 0 ? v->route_index - 1u : 0u, count);
        for (uint32 i = 1; i < anz_vehikel; i++) {
            for (uint32 k = fahr[i]->route_index; k < e; k++) {
                if (schiene_t* sch = rail_way(w->lookup(route.at((uint16)k)), v)) sch->unreserve(self);
            }
            e = std::min<uint32>(fahr[i]->route_index > 0 ? fahr[i]->route_index - 1u : 0u, count);
        }
    } else if (road_vehicle_t* car = dynamic_cast<road_vehicle_t*>(v)) {
        // The tiles held for the old route would block others while this convoy goes elsewhere.
        car->unreserve_all_tiles();
    }

    koord3d start = v->get_pos();
    if (was_coupling_with_heading(this)) {
        // The chain faces the other way: it leaves from the far end.
        const convoi_t* last = this;
        for (uint32 n = 0; last->coupling_convoi.is_bound() && n < 65535; n++)
            last = last->coupling_convoi.get_rep();
        if (last->back()) start = last->back()->get_pos();
    }
    koord3d ziel = schedule->get_current_entry().pos;
    // Start and target are the same tile of a halt. The target then moves forward along the old
    // route to the last tile in a row that belongs to this halt, so the convoy can draw up further
    // along the platform.
    if (start == ziel && w) {
        const halthandle_t halt = haltestelle_t::get_halt(ziel, owner);
        if (halt.is_bound() && route.is_contained(start)) {
            for (uint32 i = route.index_of(start); i < route.get_count(); i++) {
                const grund_t* gr = w->lookup(route.at((uint16)i));
                if (gr && gr->get_halt() == halt) {
                    ziel = gr->get_pos();
                } else {
                    break;
                }
            }
        }
    }

    // Internal speed back to km/h, rounded; the 64-bit product leaves room for the unlimited
    // speed.
    const sint32 speed_kmh = (sint32)(((sint64)min_top_speed * 5 + 31) / 64);
    if (!v->calc_route(start, ziel, speed_kmh, &route)) {
        // The player is told when the state changes, not at each retry. The wait of 25000 spaces
        // out the retries.
        if (state != NO_ROUTE) {
            state = NO_ROUTE;
            if (owner) owner->report_vehicle_problem(self, ziel);
        }
        set_wait(25000);
        return false;
    }

    // The search for further legs moves the schedule on, so the place is noted here and set again
    // at the end, on success and failure alike.
    const uint8 remembered = schedule->get_current_stop();
    bool ok = true;
    if (v->get_waytype() != water_wt) {
        // Each search sets the plane's take-off, stop-search and touch-down indices for its own
        // route: the first route's are kept, those it lacks come from the appended routes.
        air_vehicle_t* plane = dynamic_cast<air_vehicle_t*>(v);
        const air_vehicle_t::flight_state flight = plane ? plane->get_flight_state() : air_vehicle_t::taxiing;
        uint32 takeoff = plane ? plane->takeoff : 0;
        uint32 search = plane ? plane->search_for_stop : 0;
        uint32 touchdown = plane ? plane->touchdown : 0;
        // Remembers the first waypoint passed, as the joined route no longer ends there.
        if (is_waypoint(ziel)) schedule_target = ziel;
        route_t next_route;
        koord3d current = ziel;
        // A waypoint needs no stop, so the route goes on to the following entry until one that is
        // no waypoint is reached. With stops A, waypoint B and C, a convoy bound for B gets one
        // route ending at C.
        while (is_waypoint(current)) {
            schedule->advance();
            // Back at the first entry: a schedule made of waypoints alone would otherwise loop
            // without end.
            if (schedule->get_current_stop() == remembered) break;
            const koord3d next = schedule->get_current_entry().pos;
            if (!v->calc_route(current, next, speed_kmh, &next_route)) {
                // A failed later leg does no harm while there is something to drive: the convoy
                // goes to the waypoint and searches again there. With a route of one tile at most
                // it has nowhere to go.
                if (route.get_count() <= 1) {
                    if (state != NO_ROUTE) {
                        state = NO_ROUTE;
                        if (owner) owner->report_vehicle_problem(self, next);
                    }
                    set_wait(25000);
                    ok = false;
                }
                break;
            }
            // Tile 0 of the new leg is the joint, so tile 1 shows where it leads. If that tile is
            // already on the route, the convoy would have to turn back, which it does as a trip of
            // its own.
            if (v->get_waytype() != air_wt && next_route.get_count() > 1 &&
                route.is_contained(next_route.at(1))) {
                break;
            }
            // The joint tile counts once, so positions in the new leg shift by the count minus
            // one: after a route of 10 tiles, position 3 of the leg becomes 3 + 9 = 12.
            const uint32 offset = route.get_count() - 1u;
            route.append(&next_route);
            if (plane) {
                auto carry = [&](uint32& saved, uint32 now) {
                    // An index found in an earlier leg wins; later legs fill in just what is still
                    // unset.
                    if (saved == air_vehicle_t::NOT_USED && now != air_vehicle_t::NOT_USED)
                        saved = now + offset;
                };
                carry(takeoff, plane->takeoff);
                carry(search, plane->search_for_stop);
                carry(touchdown, plane->touchdown);
            }
            current = next;
        }
        if (plane) {
            // The searches for further legs have overwritten the plane's values, so the flight
            // state from before them and the collected indices are put back.
            plane->set_flight_state(flight);
            plane->takeoff = takeoff;
            plane->search_for_stop = search;
            plane->touchdown = touchdown;
        }
    }
    schedule->set_current_stop(remembered);
    if (ok) vorfahren();
    return ok;
}

void convoi_t::set_next_stop_index(uint16 n) {
    // INVALID_INDEX means no stop before the route's end. Then the last tile counts if it is a
    // halt, and otherwise there is no stop to brake for.
    if (n == INVALID_INDEX) {
        const grund_t* gr = world() && !route.empty() ? world()->lookup(route.back()) : nullptr;
        next_stop_index = gr && gr->is_halt() ? (uint16)(route.get_count() - 1) : NO_STOP_INDEX;
    } else {
        // Stored one higher than given, which the braking distance in calc_acceleration() builds
        // on.
        next_stop_index = (uint16)(n + 1);
    }
}

void convoi_t::ziel_erreicht() {
    // Ends a leg: into the depot if the tile has one, else coupling, loading at a halt, or on to
    // the next entry at a waypoint.
    wake_drive_if_asleep();
    vehicle_t* v = lead();
    karte_t* w = world();
    // Keeps the direction of arrival, also for the coupled convoys. can_go_alte_richtung()
    // compares it with the next route to tell whether the convoy can simply drive on.
    alte_richtung = v->direction;
    {
        convoihandle_t c = coupling_convoi;
        for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
            if (c->anz_vehikel) c->alte_richtung = c->fahr[0]->direction;
        }
    }
    const grund_t* gr = w ? w->lookup(v->get_pos()) : nullptr;
    if (has_depot(gr)) {
        // The leg's profit is booked first, while the convoy still stands on the map as it
        // arrived.
        calc_gewinn();
        akt_speed = 0;
        if (w && w->get_message()) {
            char buf[256];
            snprintf(buf, sizeof(buf), translator::translate("%s has entered a depot."), get_name());
            w->get_message()->add_message(buf, v->get_pos().get_2d(), message_t::warnings,
                                          owner ? ((uint32)owner->get_player_nr() | (1u << 23)) : (1u << 23),
                                          IMG_EMPTY);
        }
        betrete_depot(gr->get_depot());
        set_wait(0);
        return;
    }

    const halthandle_t halt =
        schedule ? haltestelle_t::get_halt(schedule->get_current_entry().pos, owner) : halthandle_t();
    if (next_coupling_index != INVALID_INDEX) {
        // True means the coupling has taken care of the arrival, so neither loading nor a new
        // state may follow here.
        if (v->route_index >= next_coupling_index && couple_on_arrival(halt, gr)) return;
        // Also when the route ended short of it: a stale index would stop the next trip early.
        next_coupling_index = INVALID_INDEX;
        next_coupling_steps = 0;
    }
    arrived_time = w ? w->get_ticks() : 0;
    // Loading needs both a halt at the scheduled stop and a usable way under the front vehicle.
    // Failing that, the arrival counts as a waypoint.
    if (halt.is_bound() && gr && gr->get_weg_ribi(v->get_waytype()) != ribi_t::none) {
        halt->book(1, haltestelle_t::HALT_STAT_CONVOYS);
        akt_speed = 0;
        state = LOADING;
        convoihandle_t c = coupling_convoi;
        // Coupled convoys get a loading state of their own and the same arrival time, since step()
        // and sync_step() do not drive them in that state.
        for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
            c->akt_speed = 0;
            c->state = COUPLED_LOADING;
            c->arrived_time = arrived_time;
        }
    } else {
        if (schedule) schedule->advance();
        state = ROUTING_1;
    }
    set_wait(0);
}

// ---------------------------------------------------------------- motion

bool convoi_t::count_wait_down(uint32 delta_t, sync_result& r) {
    // Takes one frame off the wait. Returns true while the wait goes on, with r telling the clock
    // whether to step or skip the convoy; false means it ended and the frame is free for driving.
    if (wait_asleep) {
        // Stepped from outside the frame clock, the clock's plan for it no longer holds.
        if (!world()->get_sync_list().is_stepping()) world()->sync_wake_all();
        sync_wake();
    }
    // In 64 bits, because a very long frame need not fit the signed 32-bit count.
    const sint64 rest = (sint64)wait_lock - (sint64)delta_t;
    if (rest <= 0) {
        wait_lock = 0;
        return false;
    }
    wait_lock = (sint32)rest;
    r = SYNC_OK;
    const karte_t* w = world();
    if (!w || !w->get_sync_list().may_sleep_now()) return true;
    const karte_t::sync_list_t& clock = w->get_sync_list();
    // The clock steps the convoy again in the first frame that ends at or after wake_at: the
    // frame in which the count would reach 0.
    wait_end = clock.get_clock() + clock.get_frame_delta() + (uint32)rest;
    wake_at = wait_end;
    wait_asleep = true;
    r = SYNC_SLEEP;
    return true;
}

uint32 convoi_t::get_sync_sleep() const {
    // The time from the end of the current frame to the planned wake, or 0 for a convoy that is
    // awake.
    if (!wait_asleep && !drive_asleep) return 0;
    const karte_t::sync_list_t& clock = world()->get_sync_list();
    return wake_at - (clock.get_clock() + clock.get_frame_delta());
}

sint32 convoi_t::get_wait_lock() const {
    // Asleep, the field wait_lock is out of date and the rest follows from the clock: an end at
    // 1500 read at 1050 gives 450.
    if (!wait_asleep) return wait_lock;
    return (sint32)(wait_end - world()->get_sync_list().get_clock());
}

void convoi_t::sync_wake() {
    // Brings the fields up to date as if no frame had been skipped. A drive and a wait do not
    // sleep at the same time, as try_drive_sleep() needs a wait of 0.
    if (drive_asleep) {
        drive_catch_up(world()->get_sync_list().get_clock());
        drive_asleep = false;
        return;
    }
    if (!wait_asleep) return;
    wait_lock = get_wait_lock();
    wait_asleep = false;
}

void convoi_t::sync_skip(uint32 delta_t) {
    if (drive_asleep) {
        // Moved into a slot the clock passed: the frame is not driven, as for an awake convoy.
        const karte_t::sync_list_t& clock = world()->get_sync_list();
        drive_since += delta_t;
        drive_slot = clock.get_stepping_index();
        // The difference is taken unsigned and read as signed, so the comparison still holds when
        // the clock wraps past its largest value.
        if ((sint32)(wake_at - (clock.get_clock() + clock.get_frame_delta())) > 0) {
            wake_at += delta_t;
        } else {
            // Due in the frame it misses: it steps awake in the next one.
            drive_catch_up(clock.get_clock() + clock.get_frame_delta());
            drive_asleep = false;
        }
        return;
    }
    if (!wait_asleep) return;
    // The missed frame counts nothing down, as for an awake convoy; the clock moves the wake
    // on unless it was due.
    const karte_t::sync_list_t& clock = world()->get_sync_list();
    // The end of the wait moves on in either case, while the wake stays if it is due: stepped
    // then, the convoy finds the rest still to count.
    wait_end += delta_t;
    if ((sint32)(wake_at - (clock.get_clock() + clock.get_frame_delta())) > 0) wake_at += delta_t;
}

convoi_t::drive_state_t convoi_t::get_drive_state() const {
    // These are the fields that a frame of plain driving within one tile changes;
    // set_drive_state() must write back the same ones.
    return {akt_speed, sp_soll, previous_delta_v, max_record_speed, record_pos, next_wolke, lead()->steps};
}

void convoi_t::set_drive_state(const drive_state_t& d) {
    akt_speed = d.akt_speed;
    sp_soll = d.sp_soll;
    previous_delta_v = d.previous_delta_v;
    max_record_speed = d.max_record_speed;
    record_pos = d.record_pos;
    next_wolke = d.next_wolke;
    lead()->steps = d.steps;
}

namespace {

// The limits for weight, friction, speed and power under which the products in force_64() fit into
// 64 bits.
constexpr sint64 B16 = sint64(1) << 16, B40 = sint64(1) << 40, B56 = sint64(1) << 56, B61 = sint64(1) << 61;

// Every real chain fits 64-bit intermediates (the bounds keep each product below 2^62); heavy,
// strong or very fast ones take 128 bits with the same result.
[[gnu::always_inline]] inline bool fits_64(sint64 W, sint64 F, sint64 v, sint64 P, uint32 delta_t) {
    // The weight must be positive, since it is the divisor. The largest numerator, time * force *
    // 1000, stays below 2^20 * 2^31 * 2^10 = 2^61.
    return W > 0 && W < B56 && F > -B40 && F < B40 && v > -B16 && v < B16 && P > -B61 && P < B61 &&
           delta_t < (1u << 20);
}

// The force step within 64-bit intermediates: the new speed before the lower bound and the
// target; carry takes the part below a speed unit on.
template <class Divisor>
[[gnu::always_inline]] inline sint64 force_64(sint64 W, sint64 F, sint64 v, sint64 P, uint32 delta_t,
                                              sint32& carry, Divisor& divisor) {
    // The air drag; unsigned (the same quotients, shorter) for the usual friction and speed.
    const sint64 drag = F >= 0 && v >= 0 ? (sint64)(((uint64)F * (uint64)v / 3125 + 1) * (uint64)v / 2048)
                                         : (F * v / 3125 + 1) * v / 2048;
    // The force left over is power minus rolling resistance and drag. It is limited to 32 bits
    // like in step_speed_wide(), so both ways give the same speed.
    const sint64 R = std::clamp<sint64>(P - (W * 64 / 1000 + drag), std::numeric_limits<sint32>::min(),
                                        std::numeric_limits<sint32>::max());
    // The speed change in 1/4096 of a speed unit. Adding the carry keeps small changes from being
    // lost: a gain of 1000 per frame raises the speed by 1 in the fifth frame.
    const sint64 delta = divisor.divide((sint64)delta_t * R * 1000, W) + carry;
    // The mask and the shift split the same number, also below 0: a delta of -1 gives carry 4095
    // and a change of -1, which add up to -1 again.
    carry = (sint32)(delta & 4095);
    return std::clamp<sint64>(v + (delta >> 12), std::numeric_limits<sint32>::min(),
                              std::numeric_limits<sint32>::max());
}

// Division by one weight d, rounded towards zero, for numerators below 2^61: the reciprocal
// rounded up to 61 + ceil(log2 d) bits leaves an error that never reaches the next integer.
// Plain fields, so a loop keeps them in registers.
struct fixed_divisor_t {
    // The reciprocal, rounded up. It stays at or below 2^62 because shift grows with the size of
    // d.
    uint64 multiplier;
    uint8 shift;
    explicit fixed_divisor_t(sint64 d) {
        // The smallest l with 2^l >= d: for d = 5 it is 64 - clz(4) = 64 - 61 = 3, so shift is 64.
        // d = 1 is set apart because clz of 0 is undefined.
        const int l = d > 1 ? 64 - __builtin_clzll((uint64)d - 1) : 0;
        shift = (uint8)(61 + l);
        multiplier = (uint64)((((unsigned __int128)1 << shift) - 1) / (uint64)d + 1);
    }
    // The second argument keeps the same call as for weight_divisor; the weight itself was fixed
    // when this object was built.
    sint64 divide(sint64 n, sint64) const {
        // Divides the magnitude and puts the sign back, which rounds towards zero as the built-in
        // division does.
        const uint64 mag = n < 0 ? (uint64)0 - (uint64)n : (uint64)n;
        const sint64 q = (sint64)(uint64)(((unsigned __int128)mag * multiplier) >> shift);
        return n < 0 ? -q : q;
    }
};

} // namespace

uint32 convoi_t::steady_frames(const drive_state_t& from, uint32 delta_t, uint32 most,
                               drive_state_t& out) const {
    // Works out up to "most" frames of driving without touching the convoy, and returns how many
    // stay on the current tile. The arithmetic must match drive_speed() and the DRIVING case of
    // sync_step() step for step, or a convoy that slept would end elsewhere than one that stayed
    // awake.
    out = from;
    const sint64 W = sum_gesamtweight, F = sum_friction_weight, P0 = sum_gear_and_power;
    const sint32 soll = akt_speed_soll;
    // The speed is checked per frame; 0 stands for it here.
    if (!fits_64(W, F, 0, P0, delta_t)) return 0;
    const fixed_divisor_t divisor(W);
    const uint32 last_step = lead()->steps_next;
    // In locals: the state must not be read back through out, which may be a field.
    sint64 v = from.akt_speed;
    sint32 carry = from.previous_delta_v, sp = from.sp_soll, record = from.max_record_speed;
    uint32 wolke = from.next_wolke, steps = from.steps;
    bool new_record = false;
    uint32 frames = 0;
    for (; frames < most; frames++) {
        // The frame's speed as drive_speed takes it: held (snapped to the target) or stepped.
        sint64 nv = v;
        sint32 next_carry = carry;
        const bool held = speed_holds(W, F, soll, nv);
        if (!held) {
            // The rest of fits_64 was checked before the loop, with P0 or 0 as the power.
            if (v <= -B16 || v >= B16) break;
            // Power acts just up to the target speed; above it the convoy coasts. The bound of a
            // sixteenth of the target is the one force_step() uses.
            nv = force_64(W, F, v, soll >= v ? P0 : 0, delta_t, next_carry, divisor);
            nv = limit_to_target(std::max<sint64>(nv, soll >> 4), soll);
        }
        // The distance as add_distance adds it; the front vehicle's drive stays on the tile (or
        // drives no whole step) unless it would pass the tile's last step.
        const sint64 d = (sint64)sp + std::max<sint64>(nv, 0) * (sint64)delta_t;
        const sint32 next_sp = (sint32)std::min<sint64>(d, std::numeric_limits<sint32>::max());
        const uint32 n = (uint32)next_sp >> 12;
        // The frame that would leave the tile is not counted: entering the next tile has effects
        // outside this state and needs a real sync_step().
        if (steps + n > last_step) break;
        v = nv;
        carry = next_carry;
        sp = next_sp & 4095;
        steps += n;
        // The same count as in sync_step(): past 500 it starts again at 0, so 480 + 25 becomes 0.
        wolke = wolke + delta_t > 500 ? 0 : wolke + delta_t;
        if (nv > record) {
            record = (sint32)nv;
            new_record = true;
        }
        if (held && frames + 1 < most) {
            // Held at the target, the speed holds in every later frame: the frames up to the
            // tile's last step drive the same distance each, summed at once.
            frames += 1 + held_drive_t::advance(most - frames - 1, delta_t, last_step, v, sp, steps, wolke);
            break;
        }
    }
    out.akt_speed = (sint32)v;
    out.previous_delta_v = carry;
    out.sp_soll = sp;
    out.steps = (uint8)steps;
    out.next_wolke = wolke;
    out.max_record_speed = record;
    // In these frames the front vehicle does not leave its tile, so its present position holds for
    // a record set in a later one.
    if (new_record) out.record_pos = lead()->get_pos().get_2d();
    return frames;
}

bool convoi_t::try_drive_sleep(uint32 delta_t) {
    const karte_t* w = world();
    // Tries to skip the frames in which nothing but plain driving will happen. Returns true when
    // the convoy is put to sleep. A frame length of 0 is refused, as drive_now() divides by it.
    if (!w || !w->get_sync_list().may_sleep_now() || delta_t == 0) return false;
    // Just a lone road vehicle qualifies: with followers or coupled convoys there are further
    // vehicles whose steps would have to be kept up.
    if (state != DRIVING || wait_lock != 0 || anz_vehikel != 1 || is_chained()) return false;
    // A raised flag means the limits used for the forecast are about to change.
    if (recalc_data_front | recalc_data | recalc_speed_limit | recalc_min_top_speed) return false;
    const vehicle_t* v = lead();
    // The front vehicle's frames then only add steps: drawn as dirty already, no height to
    // follow, no smoke to make.
    if (v->get_typ() != obj_t::road_vehicle || !v->get_flag(obj_t::dirty) || v->use_calc_height ||
        v->steps > v->steps_next)
        return false;
    if (v->get_smoke() && v->get_desc() && v->get_desc()->get_smoke()) return false;
    // Bounded, so a crawling convoy does not work out a long sleep at once.
    constexpr uint32 MAX_FRAMES = 250;
    const drive_state_t start = get_drive_state();
    const uint32 frames = steady_frames(start, delta_t, MAX_FRAMES, drive_end);
    if (frames == 0) return false;
    // The state at the start serves as the first noted reading, for 0 frames.
    drive_seen = start;
    drive_seen_frames = 0;
    const karte_t::sync_list_t& clock = w->get_sync_list();
    drive_since = clock.get_clock() + clock.get_frame_delta();
    drive_delta = delta_t;
    drive_slot = clock.get_stepping_index();
    // drive_end holds the state after this many frames, so waking on time needs no further work.
    drive_frames = frames;
    // Stepped again in the frame after the last one worked out.
    wake_at = drive_since + (frames + 1) * delta_t;
    drive_asleep = true;
    return true;
}

convoi_t::drive_state_t convoi_t::drive_after(uint32 frames) const {
    // Two cases need no arithmetic: the end of the sleep and the reading noted last. The fields of
    // the convoy still hold the state from when it fell asleep.
    if (frames >= drive_frames) return drive_end;
    if (frames == drive_seen_frames) return drive_seen;
    // Worked out again (a read or a wake within the sleep), on from the last state read when
    // that lies before.
    const bool on = frames > drive_seen_frames;
    drive_state_t d;
    steady_frames(on ? drive_seen : get_drive_state(), drive_delta, on ? frames - drive_seen_frames : frames,
                  d);
    // Noted for the next reader, which continues from here instead of from the start. The notes do
    // not change what the convoy does.
    drive_seen = d;
    drive_seen_frames = frames;
    return d;
}

convoi_t::drive_state_t convoi_t::drive_now() const {
    // Whole frames since falling asleep; this relies on frames of the same length throughout the
    // sleep.
    return drive_after((drive_time_now() - drive_since) / drive_delta);
}

uint32 convoi_t::drive_time_now() const {
    const karte_t::sync_list_t& clock = world()->get_sync_list();
    // Within a frame, a convoy whose slot has been reached counts as having driven this frame
    // already, while one further on has not. This gives readers what they would see if it were
    // awake.
    if (clock.is_stepping() && drive_slot <= clock.get_stepping_index())
        return clock.get_clock() + clock.get_frame_delta();
    return clock.get_clock();
}

void convoi_t::drive_catch_up(uint32 now) {
    // drive_after() reads the old fields, so it must finish before set_drive_state() overwrites
    // them.
    set_drive_state(drive_after((now - drive_since) / drive_delta));
    drive_since = now;
}

void convoi_t::wake_drive() {
    karte_t* w = world();
    // Wakes the convoy because something outside is about to change it. The state is caught up
    // first, as it would be lost once drive_asleep is false.
    drive_catch_up(drive_time_now());
    drive_asleep = false;
    // Not when the list was cleared or refilled since.
    const karte_t::sync_list_t& list = w->get_sync_list();
    // The slot may hold another object by now, so the clock is told just when this convoy is still
    // found there.
    if (drive_slot < list.get_count() && list[drive_slot] == static_cast<const sync_steppable*>(this))
        w->sync_wake_slot(drive_slot);
}

uint8 convoi_t::get_front_steps() const {
    const vehicle_t* v = front();
    if (!v) return 0;
    // Reads the place on the tile without waking: the vehicle's own field stands still while the
    // drive sleeps.
    return drive_asleep ? drive_now().steps : v->steps;
}

sint32 convoi_t::get_sp_soll() const {
    return drive_asleep ? drive_now().sp_soll : sp_soll;
}

// Sets a new wait on a convoy whose wait is asleep. If the planned wake comes no later than the
// new end, moving the end is enough; otherwise the sleep is given up.
void convoi_t::rearm_wait(sint32 w) {
    karte_t* welt = world();
    const bool stepping = welt->get_sync_list().is_stepping();
    const uint32 now = welt->get_sync_list().get_clock();
    if (w > 0 && !stepping && (sint32)(now + (uint32)w - wake_at) >= 0) {
        // The clock wakes the convoy before the new wait ends; it counts on from there.
        wait_end = now + (uint32)w;
        return;
    }
    wait_asleep = false;
    // The new value goes to the field, since after the flag is cleared get_wait_lock() reads it
    // from there.
    wait_lock = w;
    // Outside a frame only: in a frame only the convoy stepped (awake) sets its own wait.
    if (stepping) dbg->error("convoi_t::rearm_wait()", "convoy %d woken during a frame", (int)self.get_id());
    welt->sync_wake_all();
}

sync_result convoi_t::sync_step(uint32 delta_t) {
    // The fast part: called for a frame, it counts the wait down and then moves the vehicles. The
    // result tells the clock to keep, skip or drop the convoy. When the wait ends in this frame,
    // driving begins in it too.
    if (wait_lock != 0) {
        sync_result r;
        if (count_wait_down(delta_t, r)) return r;
    }
    if ((uint32)state >= MAX_STATES) {
        dbg->fatal("convoi_t::sync_step()", "Wrong state %d!\n", (int)state);
    }

    // Saturated: a stalled frame far above normal neither overflows nor drives beyond the
    // route's end (the front vehicle stops there).
    auto add_distance = [this](uint32 dt) {
        // Distance is kept in 1/4096 of a vehicle step. A negative speed adds nothing, so the
        // convoy does not run backwards.
        const sint64 s = (sint64)sp_soll + (sint64)std::max(akt_speed, 0) * (sint64)dt;
        sp_soll = (sint32)std::min<sint64>(s, std::numeric_limits<sint32>::max());
    };

    switch (state) {
    case INITIAL:
        return SYNC_REMOVE;

    case DRIVING: {
        if (drive_asleep) {
            // The frames slept through, before this one.
            drive_catch_up(world()->get_sync_list().get_clock());
            drive_asleep = false;
        }
        drive_speed(delta_t);
        add_distance(delta_t);
        // The front vehicle drives first and reports how far it got. The others are moved by that
        // distance, not by the one planned, which keeps the gaps when it is stopped.
        const uint32 driven = lead()->do_drive((uint32)sp_soll);
        // The drive can take the convoy into a depot, and then it must leave the clock without
        // moving further vehicles.
        if (state == INITIAL) return SYNC_REMOVE;
        for (uint8 i = 1; i < anz_vehikel; i++) fahr[i]->do_drive(driven);
        if (is_chained()) {
            convoihandle_t c = coupling_convoi;
            for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
                for (uint8 i = 0; i < c->anz_vehikel; i++) c->fahr[i]->do_drive(driven);
            }
        }
        // Keeps the part below one step. Distance that the front vehicle could not drive is
        // dropped: of 9000 with 4096 driven, 4904 & 4095 = 808 stays, the same as after a full
        // drive.
        sp_soll = (sint32)(((uint32)sp_soll - driven) & 4095u);
        if (lead()->prefetch_next_tile(driven >> 12) == 1) {
            // What the hop books lies beyond the frame's lines: the accounts and the schedule.
            __builtin_prefetch(&jahresgewinn);
            __builtin_prefetch(&financial_history[0][0]);
            __builtin_prefetch(&financial_history[0][MAX_CONVOI_COST - 1]);
            __builtin_prefetch(&total_distance_traveled);
            __builtin_prefetch(schedule);
        }
        // The front vehicle the next frame drives first, asked for ahead by the frame clock.
        sync_prefetch = lead();
        next_wolke += delta_t;
        if (next_wolke > 500) {
            next_wolke = 0;
            for_each_chain_vehicle([](vehicle_t* v) { v->make_smoke(); });
        }
        return try_drive_sleep(delta_t) ? SYNC_SLEEP : SYNC_OK;
    }

    case LEAVING_DEPOT: {
        // A target of at least 384, which is 30 km/h, so that a low limit does not hold up the way
        // out of the depot.
        akt_speed_soll = std::max(akt_speed_soll, 384);
        calc_acceleration(delta_t);
        add_distance(delta_t);
        // Drives single steps, as after each one another vehicle may have to start moving.
        while ((sp_soll >> 12) != 0) {
            const uint32 driven = lead()->do_drive(4096);
            // Stops counting at the largest value of the field instead of wrapping to a negative
            // one, which would mean "not leaving a depot".
            if (steps_driven < std::numeric_limits<sint16>::max()) steps_driven++;
            // Sixteen steps are one unit of length. Behind a front vehicle of length 8 the second
            // one starts to move once steps_driven reaches 128, as 128 / 16 = 8.
            const sint32 n = get_vehicle_at_length((uint16)(steps_driven / 16));
            if (state == INITIAL) return SYNC_REMOVE;
            if (state == ROUTING_1) break;
            // The convoy is out when the distance covers its whole length, or when the front
            // vehicle cannot go further. From then on the DRIVING case moves it as a whole.
            if (driven == 0 || n == anz_vehikel) {
                steps_driven = -1;
                state = DRIVING;
                return SYNC_OK;
            }
            for (sint32 i = 1; i <= n; i++) fahr[(uint32)i]->do_drive(driven);
            sp_soll -= (sint32)driven;
        }
        next_wolke += delta_t;
        if (next_wolke > 500) {
            next_wolke = 0;
            for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->make_smoke();
        }
        return SYNC_OK;
    }

    default:
        return SYNC_OK;
    }
}

sint32 convoi_t::limit_to_target(sint64 v, sint32 soll) {
    // Brings a speed above the target down gradually. With a target of 990, a speed of 1000 drops
    // to 990, 1100 to 1076 by steps of 24, and 2000 straight to 990 + 256 = 1246.
    if (v > soll) {
        v = v <= (sint64)soll + 24 ? soll : std::min<sint64>(v - 24, (sint64)soll + 256);
    }
    return (sint32)std::clamp<sint64>(v, std::numeric_limits<sint32>::min(),
                                      std::numeric_limits<sint32>::max());
}

void convoi_t::calc_acceleration(uint32 delta_t) {
    // The speed allowed at 0 to 3 tiles before the stop: 320, 640, 1280 and 2560, which are 25,
    // 50, 100 and 200 km/h.
    static const sint32 brake_speed_countdown[4] = {320, 640, 1280, 2560};

    // The flags are noted before they are cleared below, because the test near the end asks
    // whether something had changed in this call.
    bool rsl = recalc_speed_limit;
    bool rmt = recalc_min_top_speed;
    // Nearly every convoy drives alone: its chain walks are skipped (nothing here couples).
    const bool chained = is_chained();
    if (chained) {
        convoihandle_t c = coupling_convoi;
        for (uint32 n = 0; !rsl && c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
            rmt |= c->recalc_min_top_speed;
            rsl = c->recalc_speed_limit;
        }
    }
    const bool had_data = recalc_data;
    const bool had_front = recalc_data_front;
    if (rmt) {
        // The top speed and the electric flag cover the coupled chain, so the result is also
        // handed to the convoys behind and their flags are cleared.
        check_electrification();
        calc_min_top_speed();
        recalc_min_top_speed = false;
        convoihandle_t c = coupling_convoi;
        for (uint32 n = 0; chained && c.is_bound() && n < 65535; n++, c = c->coupling_convoi) {
            c->recalc_min_top_speed = false;
            c->min_top_speed = min_top_speed;
        }
    }
    // Weight and friction are summed anew just when the load or route changed. A changed speed
    // limit alone leaves them as they are.
    if (recalc_data) {
        sum_gesamtweight = 0;
        sum_friction_weight = 0;
    }
    if (recalc_data || rsl) {
        speed_limit = min_top_speed;
        const bool data = recalc_data;
        for_each_chain_vehicle([&](vehicle_t* v) {
            speed_limit = std::min(speed_limit, v->speed_limit);
            if (data) {
                sum_gesamtweight += v->sum_weight;
                // Friction weighted by load: 100 at friction 2 and 50 at friction 4 give 400. The
                // drag in the force step uses this sum.
                sum_friction_weight += (sint64)v->sum_weight * v->current_friction;
            }
        });
        // While giving way the convoy runs 192, or 15 km/h, below its limit. Limits up to 192 are
        // left, as they would fall to 0 or below.
        if (yielding_quit_index != -1 && speed_limit > 192) speed_limit -= 192;
        recalc_data = false;
        recalc_speed_limit = false;
        akt_speed_soll = std::min(speed_limit, brake_speed_soll);
    }
    if (recalc_data_front) {
        brake_speed_soll = SPEED_UNLIMITED;
        // next_stop_index is one above the stop's tile. With a value of 11 and the front vehicle
        // at route index 10, i is 2 and the limit 1280. Outside 0 to 3 there is no braking.
        const sint32 i = (sint32)next_stop_index + 1 - (sint32)lead()->route_index;
        if (i >= 0 && i <= 3) brake_speed_soll = brake_speed_countdown[i];
        akt_speed_soll = std::min(speed_limit, brake_speed_soll);
        recalc_data_front = false;
    }
    // Nothing has changed and the target is held, so the force step would give the same speed
    // again.
    if (!rsl && !rmt && !had_data && !had_front && holds_speed()) return;
    step_speed(delta_t, chained);
}

void convoi_t::step_speed(uint32 delta_t, bool chained) {
    force_step(delta_t, chained);
}

void convoi_t::frame_speed(uint32 delta_t) {
    drive_speed(delta_t);
}

[[gnu::always_inline]] inline void convoi_t::drive_speed(uint32 delta_t) {
    // The bitwise "or" tests four flags with one branch. In the usual case, a single convoy with
    // no flag raised, the chain walks and limits of calc_acceleration() are skipped.
    if (!(recalc_data_front | recalc_data | recalc_speed_limit | recalc_min_top_speed) && !is_chained()) {
        if (!holds_speed()) force_step(delta_t, false);
    } else {
        calc_acceleration(delta_t);
    }
}

[[gnu::always_inline]] inline void convoi_t::force_step(uint32 delta_t, bool chained) {
    // One frame of acceleration or braking by power, weight and friction. The flags must have been
    // settled before, as the sums and the target are used as they stand.
    const sint64 W = sum_gesamtweight;
    const sint64 F = sum_friction_weight;
    sint64 v = akt_speed;
    // Without weight the division is impossible; the speed then just rises by 16 a frame up to the
    // target.
    if (W == 0) {
        v += 16;
    } else {
        sint64 P = 0;
        // The engines pull while the speed is not above the target, with the power of the coupled
        // convoys added. Above it, drag and rolling resistance slow the convoy.
        if (akt_speed_soll >= v) {
            P = sum_gear_and_power;
            convoihandle_t c = coupling_convoi;
            for (uint32 n = 0; chained && c.is_bound() && n < 65535; n++, c = c->coupling_convoi)
                P += c->sum_gear_and_power;
        }
        if (fits_64(W, F, v, P, delta_t)) {
            v = force_64(W, F, v, P, delta_t, previous_delta_v, weight_divisor);
        } else {
            v = step_speed_wide(delta_t, W, F, v, P);
        }
        // At least a sixteenth of the target, so a weak or heavy convoy still creeps on: a target
        // of 1280 gives 80.
        v = std::max<sint64>(v, akt_speed_soll >> 4);
    }
    akt_speed = limit_to_target(v, akt_speed_soll);

    if (akt_speed > max_record_speed) {
        max_record_speed = akt_speed;
        record_pos = lead()->get_pos().get_2d();
    }
    if (!chained) return;
    convoihandle_t c = coupling_convoi;
    // The coupled convoys do not work out a speed of their own and get this one.
    for (uint32 n = 0; c.is_bound() && n < 65535; n++, c = c->coupling_convoi) c->akt_speed = akt_speed;
}

[[gnu::cold]] sint64 convoi_t::step_speed_wide(uint32 delta_t, sint64 W, sint64 F, sint64 v, sint64 P) {
    // The same formula as force_64(), term for term, in 128 bits. A change to one has to be made
    // in the other.
    const __int128 res = (__int128)P - ((__int128)W * 64 / 1000 + ((__int128)F * v / 3125 + 1) * v / 2048);
    const sint32 R = clamp32(res);
    __int128 delta = (__int128)delta_t * R * 1000 / W + previous_delta_v;
    // Kept between 0 and 4095 for the next frame, also when the convoy slows down.
    previous_delta_v = (sint32)(delta & 4095);
    const __int128 nv = (__int128)v + (delta >> 12);
    return (sint64)std::clamp<__int128>(nv, std::numeric_limits<sint32>::min(),
                                        std::numeric_limits<sint32>::max());
}

// Finds the highest speed at which the power still covers the resistance, by halving the range.
// The result lies at most 6 below the true one and does not exceed speed_limit.
sint32 convoi_t::calc_max_speed(uint64 total_power, uint64 total_weight, sint32 speed_limit) {
    auto R = [&](sint64 v) -> sint32 {
        const __int128 W = (__int128)total_weight;
        return clamp32((__int128)total_power - (W * 64 / 1000 + (W * v / 3125 + 1) * v / 2048));
    };
    if (R(speed_limit) >= 0) return speed_limit;
    sint32 r1 = R(1);
    // The power does not even cover a speed of 1, so the convoy cannot move.
    if (r1 <= 0) return 0;
    sint32 low = 1, high = speed_limit;
    while (high - low > 6) {
        const sint32 mid = (sint32)(((sint64)low + high) / 2);
        if (mid == low) break;
        const sint32 rm = R(mid);
        // The force is positive at low and falls with the speed, so a product of 0 or less means
        // that the balance lies at or below mid. The product is formed in 64 bits, as two 32-bit
        // forces may overflow 32.
        if ((sint64)r1 * rm <= 0) {
            high = mid;
        } else {
            low = mid;
            r1 = rm;
        }
    }
    return low;
}

sint32 convoi_t::calc_min_top_speed() {
    // Starts from the unlimited value, so a vehicle taken out no longer counts. Covers the coupled
    // convoys as well.
    min_top_speed = SPEED_UNLIMITED;
    for_each_chain_vehicle([this](vehicle_t* v) {
        if (v->get_desc())
            min_top_speed = std::min(min_top_speed, kmh_to_speed(v->get_desc()->get_topspeed()));
    });
    return min_top_speed;
}

bool convoi_t::check_electrification() {
    // Cleared first, so the flag also goes off when the last electric vehicle of the chain has
    // left.
    is_electric = false;
    for_each_chain_vehicle([this](vehicle_t* v) {
        if (v->get_desc() && v->get_desc()->get_engine_type() == vehicle_desc_t::electric) is_electric = true;
    });
    return is_electric;
}

void convoi_t::start() {
    wake_drive_if_asleep();
    // Sends a convoy off from a depot or from a tile of the track. A convoy already under way is
    // left alone, since setting its vehicles back to the start would tear it apart.
    if (state != INITIAL && state != ROUTING_1) {
        dbg->warning("convoi_t::start()", "called with state=%s\n", state_names[state]);
        return;
    }
    if (anz_vehikel == 0) return;
    karte_t* w = world();
    vehicle_t* v = lead();
    if (route.get_count() > 1) {
        // An existing route of more than one tile decides where the convoy starts; otherwise it is
        // where the front vehicle stands.
        home_depot = route.front();
        if (v->get_pos() != home_depot) v->set_pos(home_depot);
    } else {
        home_depot = v->get_pos();
    }
    grund_t* gr = w ? w->lookup(home_depot) : nullptr;
    if (!gr) dbg->fatal("convoi_t::start()", "gr");
    // Every vehicle stands on the start tile, so that the placement finds each one in the
    // tile's list wherever the convoy starts (in a depot or on open track).
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* f = fahr[i];
        if (f->get_pos() != home_depot) f->set_pos(home_depot);
        // Added just when not listed yet, since a second entry for one vehicle would outlive its
        // removal.
        if (!gr->obj_ist_da(f)) gr->obj_add(f);
    }
    // From here on the frame clock steps the convoy, which the INITIAL case of step() and
    // sync_step() had ended.
    w->sync_add(this);
    alte_richtung = ribi_t::none;
    no_load = false;
    state = ROUTING_1;
    // Driven vehicles lose value: the company's assets follow.
    sint64 value_change = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* f = fahr[i];
        f->set_leading(false);
        f->set_last(false);
        // The first use lowers a vehicle's value. The difference before and after set_driven() is
        // summed, so a vehicle already driven adds nothing if its value stays.
        const sint64 before = f->calc_sale_value();
        f->set_driven();
        value_change += f->calc_sale_value() - before;
        f->clear_flag(obj_t::not_on_map);
    }
    if (owner && value_change != 0)
        owner->update_assets(value_change, schedule ? schedule->get_waytype() : v->get_waytype());
    fahr[0]->set_leading(true);
    fahr[anz_vehikel - 1u]->set_last(true);
    fahr[0]->image = IMG_EMPTY;
    calc_loading();
    // The bonus speed follows the vehicles and load the convoy leaves with.
    calc_speedbonus_kmh();
    maxspeed_average_count = 0;
    // A convoy joins its line in the depot, where it counts for no goods; now it does.
    if (line.is_bound()) {
        // With a line the goods are counted there; without one the world is told that connections
        // may have changed.
        line->recalc_catg_index();
    } else {
        w->set_schedule_counter();
    }
    set_wait(0);
    dbg->message("convoi_t::start()", "Convoi %s wechselt von INITIAL nach ROUTING_1", get_name());
}

// ---------------------------------------------------------------- departure and placement

void convoi_t::vorfahren() {
    // Places the vehicles on a new route and gets the convoy ready to go. From a depot they wait
    // stacked on its tile, on open track they keep their places if possible and are laid out again
    // otherwise.
    wake_drive_if_asleep();
    karte_t* w = world();
    vehicle_t* v0 = lead();
    if (v0->get_waytype() == track_wt) calc_crossing_reservation();
    sp_soll = 0;
    if (tiles_overtaking <= 0) set_tiles_overtaking(0);
    recalc_data_front = recalc_data = true;

    const koord3d k0 = route.front();
    if (w && has_depot(w->lookup(k0))) {
        // Takes each vehicle off its old tile with its track reservation and enters it at the
        // start of the route.
        for (uint8 i = 0; i < anz_vehikel; i++) {
            vehicle_t* v = fahr[i];
            if (grund_t* gr = w->lookup(v->get_pos())) {
                gr->obj_remove(v);
                clear_reservation(gr, v);
            }
            v->initialise_journey(0, true);
            grund_t* gr = w->lookup(v->get_pos());
            if (!gr) dbg->fatal("convoi_t::vorfahren()", "gr");
            v->enter_tile(gr);
        }
        v0->set_leading(false);
        v0->set_smoke(false);
        steps_driven = 0;
        // 2^19 is 128 steps of 4096, or half a tile: the vehicles move up together to the middle
        // of the depot tile. The leading mark is off meanwhile and is set again afterwards.
        for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->do_drive(1u << 19);
        v0->set_leading(true);
        v0->set_smoke(true);
        state = CAN_START;
    } else {
        // The coupled convoys follow the same tiles, so they get a copy of the route.
        for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
            c->route.clear();
            c->route.append(&route);
        }
        bool at_dest = false;
        // A value above 0 means that the convoy was stopped half way out of a depot, with vehicles
        // still stacked, so they cannot stay as they are.
        if (steps_driven > 0 || !can_go_alte_richtung()) {
            // Lay the vehicles out again from the first route tile.
            uint32 L = move_to(0);
            const vehicle_t* chain_last = back();
            for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
                // move_to() leaves out the last vehicle of its convoy. Once another convoy
                // follows, that vehicle lies inside the chain and is added here: two convoys of
                // two vehicles of length 8 give 8 + 8 + 8 = 24.
                L += chain_last && chain_last->get_desc() ? chain_last->get_desc()->get_length() : 0;
                L += c->move_to(0);
                if (c->anz_vehikel) chain_last = c->back();
            }
            const uint32 last_len =
                chain_last && chain_last->get_desc() ? chain_last->get_desc()->get_length() : 0;
            uint32 t;
            // The distance for the front vehicle depends on the direction. For L = 24 and a last
            // vehicle of 8, east and south give 24 + min(7, 8) = 31, the other directions 25.
            if (v0->direction == ribi_t::east || v0->direction == ribi_t::south) {
                const uint32 r = L % 16;
                L += r == 0 ? last_len : std::min(r - 1, last_len);
                t = std::max<uint32>(L, 1);
            } else {
                t = std::max<uint32>(L + 1, 1);
            }
            // One unit of length is 16 steps of 4096, which is 65536.
            uint32 dist = t * 65536u;
            v0->set_leading(false);
            // Drives the vehicles forward from the same tile, each by the length of the one before
            // it less: from 24 units, a front vehicle of length 8 leaves 16 for the next. dist
            // runs on through the coupled convoys.
            auto lay_out = [&](convoi_t* c) {
                for (uint8 i = 0; i < c->anz_vehikel; i++) {
                    vehicle_t* v = c->fahr[i];
                    v->set_smoke(false);
                    const uint32 driven = v->do_drive(dist);
                    // A front vehicle that could not drive the full distance has met the end of
                    // the route, so the convoy has arrived without a trip.
                    if (i == 0 && driven < dist) at_dest = true;
                    v->set_smoke(true);
                    const uint32 len = (v->get_desc() ? v->get_desc()->get_length() : 0) * 65536u;
                    // dist is unsigned, so it must not be reduced by more than it holds. The
                    // vehicles behind then stay on the first tile.
                    if (len <= dist) {
                        dist = driven - len;
                    } else {
                        break;
                    }
                }
            };
            lay_out(this);
            for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi)
                lay_out(c.get_rep());
            v0->set_leading(true);
        }
        if (at_dest) {
            ziel_erreicht();
            set_wait(0);
            interrupt_check("convoi_t::vorfahren");
            return;
        }
        // Set before the test, so that a convoy whose way is blocked stays in CAN_START and step()
        // tries again.
        state = CAN_START;
        sint32 restart_speed = -1;
        if (v0->can_enter_tile(restart_speed, 0)) {
            if (haltestelle_t::get_halt(k0, owner).is_bound()) v0->play_sound();
            state = DRIVING;
        }
    }

    if (w && v0->get_waytype() != air_wt) {
        for (uint8 i = 0; i < anz_vehikel; i++) {
            // Reserves the track under the vehicles themselves, which the placement had released.
            // The first vehicle not on rail ends the loop.
            schiene_t* sch = rail_way(w->lookup(fahr[i]->get_pos()), fahr[i]);
            if (!sch) break;
            sch->reserve(self, ribi_t::none);
        }
    }
    // Crossing reservation points come with the rail reservation.
    set_wait(0);
    interrupt_check("convoi_t::vorfahren");
}

bool convoi_t::can_go_alte_richtung() {
    karte_t* w = world();
    // Tells whether the vehicles can stay where they stand and drive on along the new route. On
    // success they have new route indices; on false vorfahren() lays them out again.
    if (route.get_count() <= 1 || !w) return false;
    const uint32 count = route.get_count();
    // Looks two tiles ahead, or to the end of a shorter route, so a bend right at the start shows
    // in the direction.
    const ribi_t::ribi neue_richtung =
        ribi_type(route.front(), route.at((uint16)std::min<uint32>(2, count - 1)));
    // The route leads back against the arrival, so the convoy has to turn round and starts at a
    // low speed.
    if (alte_richtung & ribi_t::backward(neue_richtung)) {
        akt_speed = 8;
        return false;
    }

    uint16 convoi_length = 15;
    uint16 tiles_length = 24;
    const vehicle_t* pred = nullptr;
    uint16 s_pred = 16;
    bool broken = false;
    const char* warning = nullptr;
    uint32 total = 0;
    for_each_chain_vehicle([&](vehicle_t*) { total++; });
    uint32 idx = 0;
    for_each_chain_vehicle([&](vehicle_t* v) {
        if (broken) return;
        idx++;
        // The last vehicle's length is left out, as the distance between the first and the last
        // position is what counts.
        if (idx < total)
            convoi_length = (uint16)(convoi_length + (v->get_desc() ? v->get_desc()->get_length() : 0));
        const grund_t* gr = w->lookup(v->get_pos());
        // Neighbours more than one tile apart in x or y, or a vehicle without ground, mean that
        // the row is torn.
        if (!gr || (pred && (std::abs(v->get_pos().x - pred->get_pos().x) > 1 ||
                             std::abs(v->get_pos().y - pred->get_pos().y) > 1))) {
            warning = "broken convoy (id %i) found => fixing!";
            broken = true;
            return;
        }
        const ribi_t::ribi r = gr->get_weg_ribi_unmasked(v->get_waytype());
        // A vehicle that has not driven yet (no direction) faces along any piece.
        if (ribi_t::is_straight(r) && (r | v->direction) != r) {
            warning = "convoy with wrong vehicle directions (id %i) found => fixing!";
            broken = true;
            return;
        }
        if (pred && pred->get_pos() != v->get_pos()) {
            const sint32 d =
                std::abs(v->get_pos().x - pred->get_pos().x) + std::abs(v->get_pos().y - pred->get_pos().y);
            // Adds the length of the way on the tile before, once per change of tile, so vehicles
            // sharing a tile add nothing.
            tiles_length = (uint16)(tiles_length + s_pred * d);
        }
        const grund_t* pg = gr;
        // A tile is 16 long when straight and shorter in a bend: a multiplier of 1024 gives 8192 /
        // 1024 = 8. The maximum with 1 avoids a division by 0.
        s_pred = ribi_t::is_straight(pg->get_weg_ribi_unmasked(v->get_waytype()))
                     ? 16
                     : (uint16)(8192 / std::max<uint16>(1, vehicle_base_t::get_diagonal_multiplier()));
        pred = v;
    });
    if (!broken) {
        tiles_length = (uint16)(tiles_length + s_pred);
        // The vehicles together are longer than the tiles they stand on, so they are pushed into
        // each other and have to be laid out again.
        if (convoi_length > tiles_length) {
            warning = "convoy too short (id %i) => fixing!";
            broken = true;
        }
    }
    if (broken) {
        dbg->warning("convoi_t::go_alte_richtung()", warning, (int)self.get_id());
        akt_speed = 8;
        return false;
    }

    // Looks along the first tiles of the route for the convoy's own vehicles, into which it would
    // drive. A length of 40 gives 40 / 16 + 4 = 6 tiles at most. Tile 0 is left out, as the front
    // vehicle stands there.
    const uint32 n = std::min<uint32>(convoi_length / 16u + 4u, count);
    for (uint32 i = 1; i < n; i++) {
        const grund_t* gr = w->lookup(route.at((uint16)i));
        if (!gr) continue;
        for (uint8 k = 0; k < anz_vehikel; k++) {
            if (gr->obj_ist_da(fahr[k])) {
                akt_speed = 8;
                return false;
            }
        }
    }
    if (lead()->get_pos() != route.front())
        dbg->fatal("convoi_t::go_alte_richtung()", "pos == route.front()");
    if (has_depot(w->lookup(route.front()))) return false;

    for_each_chain_vehicle([&](vehicle_t* v) {
        // Adds the tiles under the rest of the convoy to the route, so that the vehicles behind
        // have a place on it. The test against the first two tiles keeps vehicles that share a
        // tile from adding it twice.
        const koord3d p = v->get_pos();
        if (p != route.front() && (route.get_count() < 2 || p != route.at(1))) route.insert(p);
    });
    for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
        c->route.clear();
        c->route.append(&route);
    }

    // The vehicles are looked for in the first part of the route alone, so a tile the route
    // crosses again later is not taken for their place.
    const uint32 m = std::min<uint32>(convoi_length / 8u, route.get_count() - 1);
    bool first = true;
    bool ok = true;
    auto reindex = [&](convoi_t* c) {
        for (uint8 k = 0; k < c->anz_vehikel && ok; k++) {
            vehicle_t* v = c->fahr[k];
            uint32 found = 65535;
            for (uint32 i = 0; i <= m; i++) {
                if (route.at((uint16)i) == v->get_pos()) {
                    found = i;
                    break;
                }
            }
            if (found == 65535) {
                if (first) ok = false;
                first = false;
                continue;
            }
            first = false;
            // The index changes but the position does not: false here, where the placements in
            // vorfahren() and move_to() pass true.
            v->initialise_journey((uint16)found, false);
            const ribi_t::ribi d = ribi_type(route.at((uint16)(found > 0 ? found - 1 : 0)), v->pos_next);
            // The direction the route asks for must be the one the vehicle has. A difference is
            // let pass just for the first vehicle of a longer convoy when the new direction is no
            // bend.
            if (d != v->direction && (k != 0 || c->anz_vehikel == 1 || ribi_t::is_bend(d))) ok = false;
        }
    };
    reindex(this);
    for (convoihandle_t c = coupling_convoi; ok && c.is_bound(); c = c->coupling_convoi) reindex(c.get_rep());
    return ok;
}

uint32 convoi_t::move_to(uint16 start_index) {
    // Gathers the convoy on one route tile for a new layout. Returns the length of its vehicles
    // without the last one, from which vorfahren() works out the distance to drive.
    wake_drive_if_asleep();
    karte_t* w = world();
    // The convoy counts as being on open track from here on, even if it was stopped while leaving
    // a depot.
    steps_driven = -1;
    const koord3d k = route.at(start_index);
    grund_t* target = w ? w->lookup(k) : nullptr;
    uint32 len = 0;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* v = fahr[i];
        if (grund_t* gr = w ? w->lookup(v->get_pos()) : nullptr) {
            // The old picture is marked for redrawing before the vehicle leaves, while its
            // position still tells where that is.
            v->mark_image_dirty(v->get_image(), 0);
            v->leave_tile();
            clear_reservation(gr, v);
        }
        v->initialise_journey(start_index, true);
        // Entered after initialise_journey(), which sets the vehicle up for this place on the
        // route.
        if (target) v->enter_tile(target);
        if (i + 1 < anz_vehikel && v->get_desc()) len += v->get_desc()->get_length();
    }
    return len;
}
