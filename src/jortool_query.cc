/*
 * Answers a click on one ground: opens information windows, enters the ground into a schedule
 * being edited, or releases track and road reservations. Each work method looks its ground up with
 * ground_at and returns null when there is none. The schedule tools share one work method that
 * makes the checks; the derived classes supply just the final append or insert through enter. The
 * reservation tool also switches static display flags on in init and off in exit, so the two calls
 * belong together.
 */
#include "jortool_query.h"

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

namespace {

grund_t* ground_at(koord3d pos) {
    karte_t* welt = karte_t::world;
    return welt ? welt->lookup(pos) : nullptr;
}

const char* const NOT_YOURS = "Das Feld gehoert\neinem anderen Spieler\n";

} // namespace

// ---- query ----

const char* tool_query_t::get_tooltip(const player_t*) const {
    return translator::translate("Abfrage");
}

const char* tool_query_t::work(player_t*, koord3d pos) {
    grund_t* gr = ground_at(pos);
    if (!gr) return nullptr;
    const bool single = env_t::single_info;
    // Without single_info the order runs from the ground up; with it the stop comes first, and
    // Ctrl turns the order round.
    const bool reverse = !single || (flags & WFL_CTRL);
    enum { STOP, LABEL, OBJECTS, GROUND };
    const int normal[] = {STOP, LABEL, OBJECTS, GROUND}, reversed[] = {GROUND, OBJECTS, LABEL, STOP};
    for (int kind : reverse ? reversed : normal) {
        // Taken anew for each kind: a higher count afterwards is the sign that a window opened. A
        // kind that adds none lets the search go on to the next.
        const int before = win_get_open_count();
        switch (kind) {
        case STOP:
            if (gr->is_halt() && gr->get_halt().is_bound()) gr->get_halt()->open_info_window();
            break;
        case LABEL:
            if (gr->get_flag(grund_t::marked)) {
                if (obj_t* label = gr->suche_obj(obj_t::label)) label->show_info();
            }
            break;
        case OBJECTS: {
            const convoi_t* last_convoy = nullptr;
            const int top = gr->get_top();
            for (int k = 0; k < top; k++) {
                // With three objects n runs 2, 1, 0, or 0, 1, 2 in reverse order.
                const int n = reverse ? k : top - 1 - k;
                obj_t* obj = gr->obj_bei(uint8(n));
                if (!obj) continue;
                const obj_t::typ t = obj->get_typ();
                if (t == obj_t::wayobj || t == obj_t::pillar || t == obj_t::label) continue;
                // A train opens one window, not one per vehicle.
                const vehicle_t* v = dynamic_cast<const vehicle_t*>(obj);
                const convoi_t* convoy = v ? v->get_convoi() : nullptr;
                // Compares with the convoy of the object before, so this relies on the vehicles of
                // one train lying next to each other in the list.
                if (convoy && convoy == last_convoy) continue;
                last_convoy = convoy;
                dbg->message("tool_query_t()", "index %u", unsigned(n));
                obj->show_info();
                if (single && win_get_open_count() > before) return nullptr;
            }
            break;
        }
        case GROUND:
            gr->open_info_window();
            break;
        }
        if (single && win_get_open_count() > before) break;
    }
    return nullptr;
}

// ---- schedule entries ----

const char* tool_schedule_aux_t::work(player_t* player, koord3d pos) {
    if (!schedule) {
        dbg->warning("tool_schedule_insert_aux()", "Schedule is (null), doing nothing");
        return nullptr;
    }
    const grund_t* gr = ground_at(pos);
    if (!gr) return nullptr;
    if (!schedule->is_stop_allowed(gr)) return schedule->get_error_msg();
    // Off a stop, both the way and a depot are checked for their owner, and a ground with neither
    // passes. On a stop the stop's owner alone decides.
    if (!gr->is_halt()) {
        const waytype_t wt = schedule->get_waytype();
        const weg_t* way = nullptr;
        // A schedule for any way type takes the first of the two ways that has a definite type.
        // Otherwise the type must match, except that a tram schedule also accepts railway track.
        if (wt == any_wt) {
            for (int i = 0; i < 2 && !way; i++) {
                const weg_t* w = gr->get_weg_nr(i);
                if (w && w->get_waytype() != ignore_wt && w->get_waytype() != any_wt) way = w;
            }
        } else {
            way = gr->get_weg(wt);
            if (!way && wt == tram_wt) way = gr->get_weg(track_wt);
        }
        if (way) {
            const player_t* owner = way->get_owner();
            const bool public_way = owner && owner->is_public_service();
            if (!public_way && !player_t::check_owner(owner, player)) return NOT_YOURS;
        }
        if (const depot_t* depot = gr->get_depot()) {
            if (!player_t::check_owner(depot->get_owner(), player)) return NOT_YOURS;
        }
    } else if (!player_t::check_owner(player, gr->get_halt()->get_owner())) {
        return NOT_YOURS;
    }
    enter(schedule, gr);
    return nullptr;
}

void tool_schedule_add_t::enter(schedule_t* s, const grund_t* gr) const {
    s->append(gr, 0, 0, 0);
}

void tool_schedule_ins_t::enter(schedule_t* s, const grund_t* gr) const {
    s->insert(gr, 0, 0, 0);
}

// ---- reservations ----

const char* tool_clear_reservation_t::get_tooltip(const player_t*) const {
    return translator::translate("Clear block reservation");
}

namespace {

void show_reservations(tool_t* tool, bool show) {
    // Goes on only with WFL_LOCAL set and WFL_SCRIPT clear: the display flags are static, so a
    // tool run for someone else or by a script must not change what this user sees.
    if ((tool->flags & (tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT)) != tool_t::WFL_LOCAL) return;
    schiene_t::show_reservations = strasse_t::show_reservations = show;
    if (karte_t::world) karte_t::world->set_dirty();
}

} // namespace

bool tool_clear_reservation_t::init(player_t*) {
    show_reservations(this, true);
    return true;
}

bool tool_clear_reservation_t::exit(player_t*) {
    show_reservations(this, false);
    return true;
}

const char* tool_clear_reservation_t::work(player_t*, koord3d pos) {
    grund_t* gr = ground_at(pos);
    if (!gr) return nullptr;
    for (int i = 0; i < 2; i++) {
        weg_t* way = gr->get_weg_nr(i);
        if (!way) continue;
        if (auto* track = dynamic_cast<schiene_t*>(way)) {
            const convoihandle_t cnv = track->get_reserved_convoi();
            if (!cnv.is_bound()) continue;
            // Comes before the loop, so the loop works on the reservations the train holds after
            // its search for a new route.
            if (cnv->get_state() == convoi_t::DRIVING) cnv->suche_neue_route();
            const vehicle_t* front = cnv->front();
            const obj_t::typ standing = front ? front->get_typ() : obj_t::undefined;
            const waytype_t wt = track->get_waytype();
            for (weg_t* w : weg_t::get_alle_wege()) {
                if (w->get_waytype() != wt) continue;
                // The cast relies on every way with a railway track's way type being a schiene_t
                // as well.
                auto* other = static_cast<schiene_t*>(w);
                if (other->get_reserved_convoi() != cnv) continue;
                const grund_t* on = ground_at(other->get_pos());
                // Track under a vehicle stays reserved. The test goes by the front vehicle's
                // object type, not by the train; without a front vehicle nothing is held back.
                if (on && front && on->suche_obj(standing)) continue;
                other->unreserve(cnv);
            }
        } else if (auto* road = dynamic_cast<strasse_t*>(way)) {
            road->unreserve_all();
        }
    }
    return nullptr;
}
