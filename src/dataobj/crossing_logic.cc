/*
 * Keeps the registry of crossing types, one sorted list per pair of way types, and runs the state
 * that a line of neighbouring crossings shares. A vehicle asks with request_crossing, is entered
 * by add_to_crossing and taken out by release_crossing; the two vehicle lists and the pending
 * request drive the state, which set_state passes on to the crossings. Building and removing
 * crossings merges or splits the lines, after which the vehicle lists are rebuilt from the map.
 * Logics must come from new, since the last crossing taken out ends in delete this.
 */
#include "dataobj/crossing_logic.h"

#include <cstring>

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "descriptor/crossing_desc.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "utils/cbuffer.h"
#include "vehicle/jorvehicle.h"

minivec_tpl<const crossing_desc_t*> crossing_logic_t::can_cross_array[36];

namespace {
// True when a comes before b: faster on way 1, then faster on way 2, then by name.
bool crossing_before(const crossing_desc_t* a, const crossing_desc_t* b) {
    if (a->get_maxspeed(0) != b->get_maxspeed(0)) return a->get_maxspeed(0) > b->get_maxspeed(0);
    if (a->get_maxspeed(1) != b->get_maxspeed(1)) return a->get_maxspeed(1) > b->get_maxspeed(1);
    return strcmp(a->get_name(), b->get_name()) < 0;
}

// Candidate speed x is better than the best's speed y for a requested speed w: the slowest
// that still reaches w, or a faster one while the best does not reach it.
bool better_speed(sint32 w, sint32 x, sint32 y) {
    // For w = 80 a best of 160 gives way to 120 (80 <= 120 <= 160), but 120 does not give way to
    // 60. While the best is 60, a 100 replaces it (60 <= 80 and 60 <= 100). Equal speeds count as
    // better, so a tie on one way leaves the choice to the other.
    return (w <= x && x <= y) || (y <= w && y <= x);
}
} // namespace

void crossing_logic_t::register_desc(crossing_desc_t* desc) {
    int a = desc->get_waytype(0), b = desc->get_waytype(1);
    // The smaller way type goes first, because pair_index only holds for a < b: (0, 1) gives 0,
    // (0, 8) gives 7, (7, 8) gives 35.
    if (a > b) {
        const int t = a;
        a = b;
        b = t;
    }
    if (a < 0 || a >= 8 || b >= 9 || a == b) return;
    minivec_tpl<const crossing_desc_t*>& list = can_cross_array[pair_index(a, b)];
    // The same-named entry goes before the position is searched, since the new type may have other
    // speeds and belong elsewhere in the order. The list keeps the bare pointer, so desc has to
    // outlive its entry.
    for (uint32 i = 0; i < list.get_count(); i++) {
        if (strcmp(list[i]->get_name(), desc->get_name()) == 0) {
            dbg->doubled("crossing", desc->get_name());
            list.remove_at(i);
            break;
        }
    }
    dbg->message("crossing_logic_t::register_desc()", "%s", desc->get_name());
    uint32 pos = 0;
    while (pos < list.get_count() && !crossing_before(desc, list[pos])) pos++;
    list.insert_at(pos, desc);
}

const crossing_desc_t* crossing_logic_t::get_crossing(waytype_t ns, waytype_t ow, sint32 way_0_speed,
                                                      sint32 way_1_speed, uint16 timeline_year_month) {
    // The speed asked for the smaller way type goes with topspeed1, the other with topspeed2.
    int way0 = ns, way1 = ow;
    sint32 speed0 = way_0_speed, speed1 = way_1_speed;
    // The speeds are swapped along with the way types: ns = 2 at 50 and ow = 1 at 120 become way0
    // = 1 with 120 and way1 = 2 with 50.
    if (way0 > way1) {
        const int t = way0;
        way0 = way1;
        way1 = t;
        speed0 = way_1_speed;
        speed1 = way_0_speed;
    }
    if (way0 < 0 || way1 > 8 || way0 == way1) return nullptr;
    const minivec_tpl<const crossing_desc_t*>& list = can_cross_array[pair_index(way0, way1)];
    const crossing_desc_t* best = nullptr;
    // The list runs from fast to slow on the first way, so the scan starts with the fastest type
    // and moves to a slower one only while that still reaches the wanted speed. Both ways must
    // agree before the best is replaced.
    for (uint32 i = 0; i < list.get_count(); i++) {
        const crossing_desc_t* desc = list[i];
        if (timeline_year_month != 0 && !desc->is_available(timeline_year_month)) continue;
        if (!best) {
            best = desc;
        } else if (better_speed(speed0, desc->get_maxspeed(0), best->get_maxspeed(0)) &&
                   better_speed(speed1, desc->get_maxspeed(1), best->get_maxspeed(1))) {
            best = desc;
        }
    }
    return best;
}

void crossing_logic_t::clear_descs() {
    for (minivec_tpl<const crossing_desc_t*>& list : can_cross_array) list.clear();
}

// ---------------------------------------------------------------- the logic of a crossing line

namespace {
// The step along a line of crossings: west-east when the second way runs north-south.
koord line_step(const crossing_t* cr) {
    return cr->get_dir() ? koord::west : koord::north;
}

// The crossing at pos of the same two way types and direction as like, or null.
crossing_t* crossing_like(koord3d pos, const crossing_t* like) {
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(pos) : nullptr;
    crossing_t* cr = gr ? static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing)) : nullptr;
    // The direction has to match as well as the way types, so a crossing turned the other way ends
    // the line.
    if (!cr || cr->get_dir() != like->get_dir()) return nullptr;
    const crossing_desc_t* a = cr->get_desc();
    const crossing_desc_t* b = like->get_desc();
    if (a->get_waytype(0) != b->get_waytype(0) || a->get_waytype(1) != b->get_waytype(1)) return nullptr;
    return cr;
}
} // namespace

crossing_logic_t::crossing_logic_t(const crossing_desc_t* desc) : desc(desc) {}

int crossing_logic_t::way_of(const vehicle_base_t* v) const {
    const waytype_t wt = v->get_waytype();
    if (wt == desc->get_waytype(0)) return 1;
    if (wt == desc->get_waytype(1)) return 2;
    return 0;
}

bool crossing_logic_t::request_crossing(const vehicle_base_t* v) {
    switch (way_of(v)) {
    case 1:
        // While the crossing is not open, a way-1 vehicle passes only if it is already entered, so
        // one standing on it can still drive off.
        if (on_way2.empty() && state == CROSSING_OPEN) return true;
        return on_way1.is_contained(v);
    case 2:
        // Way 1 has to drain first: the request state turns new way-1 vehicles away, and v gets
        // false and has to ask again.
        if (!on_way1.empty()) {
            set_state(CROSSING_REQUEST_CLOSE);
            return false;
        }
        // The reservation bridges the time between this permission and add_to_crossing. Without
        // it, another way-2 vehicle leaving in between would find on_way2 empty and open the
        // crossing in front of v.
        request_close = v;
        set_state(CROSSING_CLOSED);
        return true;
    default:
        return true;
    }
}

void crossing_logic_t::add_to_crossing(const vehicle_base_t* v) {
    if (v->get_typ() == obj_t::pedestrian) return;
    const int way = way_of(v);
    if (way == 1) {
        on_way1.append_unique(v);
    } else if (way == 2) {
        on_way2.append_unique(v);
        if (request_close == v) request_close = nullptr;
        set_state(CROSSING_CLOSED);
    }
}

void crossing_logic_t::release_crossing(const vehicle_base_t* v) {
    if (way_of(v) == 1) {
        while (on_way1.remove(v)) {}
        // The last way-1 vehicle to leave completes a pending request, so the crossing is already
        // closed when the way-2 vehicle asks again.
        if (state == CROSSING_REQUEST_CLOSE && on_way1.empty()) set_state(CROSSING_CLOSED);
    } else {
        while (on_way2.remove(v)) {}
        if (request_close == v) request_close = nullptr;
        if (on_way2.empty() && request_close == nullptr) set_state(CROSSING_OPEN);
    }
}

void crossing_logic_t::set_state(crossing_state_t new_state) {
    karte_t* welt = karte_t::world;
    // This comes before the test for a change, so a repeated CROSSING_CLOSED plays the sound
    // again.
    if (new_state == CROSSING_CLOSED && desc->get_sound() >= 0 && welt && !welt->is_fast_forward() &&
        !crossings.empty()) {
        welt->play_sound_area_clipped(crossings[0]->get_pos().get_2d(), desc->get_sound());
    }
    if (new_state == state) return;
    // The new state is stored before the crossings are told, so get_state() already returns it
    // inside state_changed().
    state = new_state;
    for (uint32 i = 0; i < crossings.get_count(); i++) crossings[i]->state_changed();
}

void crossing_logic_t::recalc_state() {
    if (!crossings.empty()) {
        on_way1.clear();
        on_way2.clear();
        for (uint32 i = 0; i < crossings.get_count(); i++) {
            const grund_t* gr = karte_t::world ? karte_t::world->lookup(crossings[i]->get_pos()) : nullptr;
            if (!gr) continue;
            for (uint8 n = 3; n < gr->get_top(); n++) {
                // The is_moving() test guards the cast below. A way-2 vehicle found here closes
                // the crossing at once through add_to_crossing.
                const obj_t* o = gr->obj_bei(n);
                if (o && o->is_moving()) add_to_crossing(static_cast<const vehicle_base_t*>(o));
            }
        }
    }
    request_close = nullptr;
    // Any other state survives the recount; callers that want it derived from the vehicles set
    // CROSSING_INVALID first.
    if (state == CROSSING_INVALID) set_state(on_way2.empty() ? CROSSING_OPEN : CROSSING_CLOSED);
}

void crossing_logic_t::add(crossing_t* start_cr, crossing_state_t state) {
    const koord step = line_step(start_cr);
    minivec_tpl<crossing_t*> line;
    minivec_tpl<crossing_logic_t*> logics;
    line.append(start_cr);
    if (start_cr->get_logic()) logics.append(start_cr->get_logic());
    for (int sign = 1; sign >= -1; sign -= 2) {
        koord3d pos = start_cr->get_pos();
        while (line.get_count() < 255) {
            // The height stays that of the start, so a crossing one level up or down is not
            // joined.
            pos = koord3d(pos.get_2d() + step * sign, pos.z);
            crossing_t* cr = crossing_like(pos, start_cr);
            if (!cr) break;
            line.append_unique(cr);
            if (cr->get_logic()) logics.append_unique(cr->get_logic());
        }
    }
    crossing_logic_t* kept;
    if (!logics.empty()) {
        // The logic found last survives. A new tile between a northern and a southern line meets
        // the northern logic first, so the southern one is kept and takes over all tiles.
        kept = logics[logics.get_count() - 1];
        for (uint32 i = 0; i + 1 < logics.get_count(); i++) {
            // Its crossings all move to the kept logic below; none may point at it then.
            logics[i]->crossings.clear();
            delete logics[i];
        }
    } else {
        kept = new crossing_logic_t(start_cr->get_desc());
    }
    for (uint32 i = 0; i < line.get_count(); i++) {
        line[i]->set_logic(kept);
        kept->crossings.append_unique(line[i]);
    }
    kept->set_state(state);
    kept->recalc_state();
}

void crossing_logic_t::forget(crossing_t* cr) {
    crossings.remove(cr);
    cr->set_logic(nullptr);
    if (crossings.empty()) delete this;
}

void crossing_logic_t::remove(crossing_t* cr) {
    crossings.remove(cr);
    cr->set_logic(nullptr);
    if (crossings.empty()) {
        delete this;
        // The object is gone after delete this; no member may be touched from here on.
        return;
    }
    // Split only when crossings remain on both sides of cr: the back side gets a logic of its own.
    const koord back = line_step(cr) * -1;
    minivec_tpl<crossing_t*> side;
    koord3d pos = cr->get_pos();
    while (true) {
        pos = koord3d(pos.get_2d() + back, pos.z);
        crossing_t* next = crossing_like(pos, cr);
        if (!next || next->get_logic() != this) break;
        side.append(next);
    }
    // Taking the second tile from the back out of five leaves 4 crossings with 1 on the back side,
    // so that one is split off and 3 stay. At an end tile the side holds 0 or all 4, and nothing
    // is split.
    if (!side.empty() && side.get_count() < crossings.get_count()) {
        crossing_logic_t* split = new crossing_logic_t(cr->get_desc());
        for (uint32 i = 0; i < side.get_count(); i++) {
            crossings.remove(side[i]);
            side[i]->set_logic(split);
            split->crossings.append(side[i]);
        }
        split->set_state(CROSSING_INVALID);
        split->recalc_state();
    }
    // The remaining part starts afresh too, because its lists may still hold vehicles standing on
    // the tiles that were split off.
    set_state(CROSSING_INVALID);
    recalc_state();
}

void crossing_logic_t::info(cbuffer_t& buf) const {
    static const char* const names[] = {"invalid", "open", "request closing", "closed"};
    // The mask keeps the index within the four names.
    buf.printf("%s%u%s%u%s%s\n", translator::translate("\nway1 reserved by"), (unsigned)on_way1.get_count(),
               translator::translate("\nway2 reserved by"), (unsigned)on_way2.get_count(),
               translator::translate("cars.\nstate"), translator::translate(names[state & 3]));
}
