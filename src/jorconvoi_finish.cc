// Completing a convoy read from a savegame once the whole world is read: binding its vehicles,
// line and stops again, realigning trains of old games and repairing states.
#include <cstdlib>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/environment.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {

constexpr const char* WHO = "convoi_t::finish_rd()";

karte_t* world() {
    return karte_t::world;
}

// Whether the two schedules are the same journey (a missing one matches nothing).
bool same_entries(const schedule_t* a, const schedule_t* b) {
    return a && b && a->matches(world(), b);
}

// The way is looked up by the vehicle's own waytype. The cast gives null for a way that is not a
// schiene_t, so a vehicle on such a way, or a missing tile, simply yields no rail to reserve.
schiene_t* rail_way(const grund_t* gr, const vehicle_t* v) {
    return gr ? dynamic_cast<schiene_t*>(gr->get_weg(v->get_waytype())) : nullptr;
}

} // namespace

// Works in a fixed order: schedule and vehicles must exist first, then the vehicles are bound and
// measured against each other, then the line, the realignment, the state repairs and the coupling
// chain follow, and the stops and derived speeds come last. Two paths end in destroy() and return
// at once, so nothing touches the convoy after that.
void convoi_t::finish_rd() {
    const int id = (int)self.get_id();
    if (!schedule) {
        if (state != INITIAL) {
            const grund_t* gr = world() ? world()->lookup(home_depot) : nullptr;
            // With its home depot still there, a convoy without a schedule can be put back as
            // INITIAL; otherwise it has nowhere to go and is destroyed.
            if (gr && has_depot(gr)) {
                dbg->warning(WHO, "No schedule during loading convoi %i: State will be initial!", id);
                for (uint8 i = 0; i < anz_vehikel; i++) {
                    // Only a vehicle that stands on the map leaves its tile, and it does so before
                    // its position is overwritten. Setting the flag keeps it from leaving twice.
                    if (!fahr[i]->get_flag(obj_t::not_on_map)) {
                        fahr[i]->leave_tile();
                        fahr[i]->set_flag(obj_t::not_on_map);
                    }
                    fahr[i]->set_pos(home_depot);
                }
                state = INITIAL;
            } else {
                dbg->error(WHO, "No schedule during loading convoi %i: Convoi will be destroyed!", id);
                for (uint8 i = 0; i < anz_vehikel; i++) {
                    if (!fahr[i]->get_flag(obj_t::not_on_map)) {
                        fahr[i]->leave_tile();
                        fahr[i]->set_flag(obj_t::not_on_map);
                    }
                    fahr[i]->set_pos(koord3d::invalid);
                }
                destroy();
                return;
            }
        }
        // Binding the vehicles is all that is done here, since the steps below read the schedule
        // without a null check.
        for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->set_convoi(this);
        return;
    }
    // From here on fahr[0] and fahr[anz_vehikel - 1] are used without a test, so an empty convoy
    // must not get past this point.
    if (anz_vehikel == 0) {
        dbg->error(WHO, "No vehicles in Convoi %i: will be destroyed!", id);
        destroy();
        return;
    }

    const koord3d target = schedule->get_current_entry().pos;
    if (is_waypoint(target)) schedule_target = target;
    dbg->message(WHO, "state=%s, next_stop_index=%d", state_names[state], (int)next_stop_index);

    bool realign = false;
    const uint16 diagonal = vehicle_base_t::get_diagonal_vehicle_steps_per_tile();
    // The steps value the next vehicle should have if it follows without a gap. A front vehicle at
    // 200 with length 8 leaves 200 - 8 * 16 = 72 for the second. Another length of 8 wraps below
    // zero to 65480, and the 256 added for the next tile wraps it back to 200, so the uint16
    // arithmetic is part of the method.
    uint16 expected = 0;
    koord3d prev = koord3d::invalid;
    for (uint8 i = 0; i < anz_vehikel; i++) {
        vehicle_t* v = fahr[i];
        v->set_leading(i == 0);
        v->set_last(i + 1 == anz_vehikel);
        v->calc_height();
        v->set_convoi(this);
        if (steps_driven != -1) continue;
        if (v->need_realignment() && (state == DRIVING || is_waiting())) realign = true;
        // Once a realignment is due, or in states where the spacing is not tested, the comparison
        // is skipped. The loop still runs on because the lines above it must bind every vehicle.
        if (realign || state == INITIAL || state == LEAVING_DEPOT || state == COUPLED ||
            state == COUPLED_LOADING)
            continue;
        const koord3d pos = v->get_pos();
        if (i == 0) {
            expected = v->steps;
        } else {
            if (pos != prev) {
                const int dist = std::abs(pos.x - prev.x) + std::abs(pos.y - prev.y);
                // Tiles skipped between two neighbours are each counted with the diagonal length:
                // at distance 3, two diagonals are added here and the vehicle's own tile in the
                // next line.
                if (dist > 1) expected = (uint16)(expected + (dist - 1) * diagonal);
                expected = (uint16)(expected + (ribi_t::is_bend(v->direction) ? diagonal : 256));
            }
            dbg->message(WHO, "v: pos(%s) steps(%d) len=%d ribi=%d prev (%s) step(%d)", pos.get_str(),
                         (int)v->steps, (int)v->get_desc()->get_length(), (int)v->direction, prev.get_str(),
                         (int)expected);
            // One unit of vehicle length is 16 steps, so a deviation of less than one unit is
            // tolerated.
            if (std::abs((int)v->steps - (int)expected) > 15) {
                dbg->warning(WHO, "convoi (%s) is broken => realign", get_name());
                realign = true;
            }
        }
        prev = pos;
        expected = (uint16)(expected - 16u * v->get_desc()->get_length());
    }
    dbg->message(WHO, "next_stop_index=%d", (int)next_stop_index);

    // A line id no line of the stream has leaves the handle pointing nowhere.
    if (!line.is_bound()) line = linehandle_t();
    linehandle_t l = line;
    // A convoy without a line is tried against the line with id zero; it joins that line only if
    // the schedules match.
    if (!l.is_bound() && owner) l = owner->jorlinemgmt.get_line_with_id_zero();
    if (l.is_bound()) {
        if (!same_entries(schedule, l->get_schedule())) {
            // On a mismatch the convoy's own schedule wins: the first line of the same type with a
            // matching schedule is taken, and if there is none the convoy runs without a line.
            l = linehandle_t();
            if (owner) {
                vector_tpl<linehandle_t> lines;
                owner->jorlinemgmt.get_lines(schedule->get_type(), &lines);
                for (linehandle_t other : lines) {
                    if (same_entries(schedule, other->get_schedule())) {
                        l = other;
                        break;
                    }
                }
            }
        }
        line = l;
        if (l.is_bound()) {
            l->add_convoy(self);
            dbg->message(WHO, "%s registers for %d", get_name(), (int)l.get_id());
        }
    }

    bool skip_repairs = false;
    // A single vehicle has no neighbour to be out of step with, so it is left where it stands.
    if (realign && anz_vehikel > 1) {
        dbg->warning(WHO, "cnv %i is currently too long.", id);
        if (route.get_count() < 2) {
            state = NO_ROUTE;
            if (owner) owner->report_vehicle_problem(self, koord3d::invalid);
            dbg->error(WHO, "No valid route, but needs realignment at (%s)!", fahr[0]->get_pos().get_str());
        } else {
            // Starts one route tile before the last vehicle's index, as 5 becomes 4; index 0 stays
            // 0 because the subtraction would wrap.
            uint16 start = fahr[anz_vehikel - 1]->route_index;
            start = start > 0 ? (uint16)(start - 1) : 0;
            if (start > route.get_count()) {
                dbg->error(WHO, "Routeindex of last vehicle of (%s) too large!", get_name());
                start = 0;
            }
            uint16 train_length = (uint16)(move_to(start) + 1);
            const koord3d front_pos = fahr[0]->get_pos();
            fahr[0]->set_leading(false);
            for (uint8 i = 0; i < anz_vehikel; i++) {
                vehicle_t* v = fahr[i];
                const bool smoke = v->get_smoke();
                v->set_smoke(false);
                // The distance shrinks by the length of each vehicle already placed, which spaces
                // the train out again: from 25, a front vehicle of length 8 drives 25 and the
                // second 17, each shifted by 16 bits. Smoke is off meanwhile and then set back to
                // its former value.
                v->do_drive((uint32)train_length << 16);
                v->set_smoke(smoke);
                if (schiene_t* sch = rail_way(world() ? world()->lookup(v->get_pos()) : nullptr, v))
                    sch->reserve(self, ribi_t::none);
                train_length = (uint16)(train_length - v->get_desc()->get_length());
            }
            fahr[0]->set_leading(true);
            // Relies on the order of the states: from ROUTING_1 on, a front vehicle that ended on
            // another tile must ask for clearance again.
            if (state >= ROUTING_1 && fahr[0]->get_pos() != front_pos) {
                state = WAITING_FOR_CLEARANCE;
                skip_repairs = true;
            }
        }
    }

    if (!skip_repairs) {
        switch (state) {
        case LOADING:
            // The wait falls with the load: 2000 at level 0, 1000 at 50 and 0 at 100.
            set_wait(2000 - 20 * loading_level);
            break;
        case EDIT_SCHEDULE:
            if (env_t::networkmode) set_wait(30000);
            schedule->finish_editing();
            break;
        case COUPLED:
        case COUPLED_LOADING:
            // The vehicle loop marked the first vehicle as leading, which is wrong for a convoy
            // pulled by another, so it is taken back.
            fahr[0]->set_leading(false);
            break;
        default:
            break;
        }
    }

    // A chain that names a convoy no longer there, or comes back to this one, is cut here.
    if (coupling_convoi.is_bound()) {
        uint32 steps = 0;
        const uint32 limit = world() ? world()->get_convoi_count() : 0;
        for (convoihandle_t c = coupling_convoi; c.is_bound(); c = c->coupling_convoi) {
            // The comparison with self finds a ring through this convoy; the counter ends a ring
            // further back, as a proper chain cannot be longer than the number of convoys.
            if (c == self || ++steps > limit) {
                dbg->error(WHO, "coupling chain of convoy %i loops: uncoupled", id);
                coupling_convoi = convoihandle_t();
                break;
            }
        }
    } else {
        coupling_convoi = convoihandle_t();
    }
    // Done after the chain check, so that the end mark is only taken away if a convoy really
    // remains behind.
    if (coupling_convoi.is_bound()) fahr[anz_vehikel - 1]->set_last(false);

    check_freight();
    if (state <= NO_ROUTE || state == LOADING) alte_richtung = fahr[0]->direction;
    // A convoy with a line was added to it above; only one without a line registers at its stops
    // itself.
    if (!line.is_bound()) register_stops();
    check_electrification();
    calc_min_top_speed();
    calc_speedbonus_kmh();
}
