// The way builder's routes without a search: runways along one axis and the staircase line of
// the straight mode, above ground, elevated or underground.
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "boden/tunnelboden.h"
#include "boden/wege/weg.h"
#include "dataobj/settings.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorworld.h"
#include "utils/log.h"

// Checks the whole line first and fills the route only when each tile has passed, so a refusal
// leaves the route empty.
bool way_builder_t::intern_calc_route_runways(koord3d start, koord3d ziel) {
    route.clear();
    terraform_index.clear();
    karte_t* welt = karte_t::world;
    const ribi_t::ribi dir = ribi_type(start, ziel);
    if (!ribi_t::is_straight(dir) || start.get_2d() == ziel.get_2d()) return false;
    // Both directions of the runway's axis, so that joining it with a way's own directions shows
    // how the two would meet.
    const ribi_t::ribi axis = ribi_t::doubles(dir);
    // Every company is held off the map edge alike; only the message is for the one at the screen.
    const koord margin(5, 5);
    // Tests the square of five tiles around each end. A start at (4,20) fails because (-1,15) lies
    // off the map, while (5,20) reaches just (0,15).
    for (const koord k :
         {start.get_2d() - margin, start.get_2d() + margin, ziel.get_2d() - margin, ziel.get_2d() + margin}) {
        if (welt->is_within_limits(k)) continue;
        if (player_builder && player_builder == welt->get_active_player()) {
            create_win(new news_img("Zu nah am Kartenrand"), w_time_delete, magic_none);
        }
        return false;
    }
    for (const koord3d& end : {start, ziel}) {
        const grund_t* gr = welt->lookup_kartenboden(end.get_2d());
        if (!gr) return false;
        if (const weg_t* w = gr->get_weg(air_wt)) {
            // An end may lie on an existing air way only if that way has no direction across the
            // axis and is not of type_flat.
            if (!ribi_t::is_straight((ribi_t::ribi)(w->get_ribi_unmasked() | axis)) || !w->get_desc() ||
                w->get_desc()->get_styp() == type_flat)
                return false;
        }
    }
    const koord step(dir);
    const sint32 n = koord_distance(start.get_2d(), ziel.get_2d());
    const grund_t* from = welt->lookup_kartenboden(start.get_2d());
    // The first pass steps from the start to itself, which tests the start tile alone; n steps
    // then cover n + 1 tiles.
    for (sint32 i = 0; i <= n; i++) {
        const grund_t* to =
            welt->lookup_kartenboden(start.get_2d() + koord((sint16)(step.x * i), (sint16)(step.y * i)));
        sint32 cost = 0;
        if (!to || !is_allowed_step(from, to, &cost, false)) return false;
        if (const weg_t* w = to->get_weg(air_wt)) {
            // Two directions continue a runway, four cross one; three would meet its end or bend.
            const ribi_t::ribi r = (ribi_t::ribi)(w->get_ribi_unmasked() | axis);
            if (w->get_desc() && w->get_desc()->get_styp() == type_runway && r != ribi_t::all &&
                ribi_t::is_threeway(r))
                return false;
        }
        from = to;
    }
    for (sint32 i = 0; i <= n; i++) {
        route.append(
            welt->lookup_kartenboden(start.get_2d() + koord((sint16)(step.x * i), (sint16)(step.y * i)))
                ->get_pos());
    }
    return true;
}

// Runways get a single attempt. Other ways are tried again from the far end if the first walk
// leaves no route, because the staircase bends at other tiles in that direction. A route found
// that way runs from ziel to start.
void way_builder_t::calc_straight_route(koord3d start, koord3d ziel) {
    dbg->message("way_builder_t::calc_straight_route()", "from %d,%d,%d to %d,%d,%d", start.x, start.y,
                 start.z, ziel.x, ziel.y, ziel.z);
    if (!desc) return;
    if (bautyp == luft && desc->get_styp() == type_runway) {
        intern_calc_route_runways(start, ziel);
        return;
    }
    intern_calc_straight_route(start, ziel);
    if (route.empty()) intern_calc_straight_route(ziel, start);
}

// Walks tile by tile towards the goal without ever going back, so the first refused step ends the
// attempt and empties the route. Positions in the route are kept at ground level even where the
// way runs on the elevated level, which lies higher by offset.
void way_builder_t::intern_calc_straight_route(koord3d start, koord3d ziel) {
    karte_t* welt = karte_t::world;
    const koord3d offset(0, 0, (sint8)(welt->get_settings().get_way_height_clearance() + height_offset));
    const bool elevated = (bautyp & elevated_flag) != 0, underground = (bautyp & tunnel_flag) != 0;
    const uint32 kind = bautyp & bautyp_mask;
    // Measured at the higher end: heights 12 and 20 with a clearance of 2 and no height_offset
    // need a world maximum of at least 22.
    if (elevated && (start.z > ziel.z ? start.z : ziel.z) + welt->get_settings().get_way_height_clearance() +
                            height_offset >
                        welt->get_world_maximum_height()) {
        dbg->error("way_builder_t::intern_calc_straight_route()",
                   "the elevated level lies above the world's heights");
        return;
    }
    sint32 cost = 0;
    // A step from a ground to itself asks whether the way may stand there at all; a missing ground
    // counts as no.
    auto may_stand = [&](const grund_t* gr, bool upper) {
        return gr && is_allowed_step(gr, gr, &cost, upper);
    };

    const grund_t* start_gr = welt->lookup(start);
    // An underground route must begin in an existing tunnel.
    bool ok = may_stand(start_gr, false) && (!underground || start_gr->ist_tunnel());
    if (!ok && elevated) ok = may_stand(welt->lookup(start + offset), true);
    if (!ok) return;
    bool must_end_at_height = true;
    if (underground) {
        const grund_t* gz = welt->lookup(ziel);
        // A goal on the surface only names the square, so a tunnel may arrive beneath it at
        // another height.
        if (gz && gz->ist_karten_boden()) must_end_at_height = false;
    } else {
        bool target_ok = may_stand(welt->lookup(ziel), false);
        if (!target_ok && elevated) target_ok = may_stand(welt->lookup(ziel + offset), true);
        if (!target_ok) return;
    }

    route.clear();
    terraform_index.clear();
    route.append(start);
    koord3d pos = start;
    // Terraforming waits until one axis is used up and the rest of the route is a single straight
    // line.
    bool can_terraform = pos.x == ziel.x || pos.y == ziel.y;
    while (pos.x != ziel.x || pos.y != ziel.y) {
        const sint32 dx = ziel.x > pos.x ? ziel.x - pos.x : pos.x - ziel.x;
        const sint32 dy = ziel.y > pos.y ? ziel.y - pos.y : pos.y - ziel.y;
        // Goes along the axis with more left, and along x on a tie. From (0,0) to (2,2) this gives
        // east, south, east, south.
        const ribi_t::ribi r = dx < dy ? (ziel.y < pos.y ? ribi_t::north : ribi_t::south)
                                       : (ziel.x < pos.x ? ribi_t::west : ribi_t::east);
        const koord next = pos.get_2d() + koord(r);
        bool allowed = false, reshape = false;
        if (underground) {
            // Temporary grounds take the place of tunnel tiles that do not exist yet, so the usual
            // step test can run on them. They last for this step only, which is why just their
            // position is kept.
            std::unique_ptr<tunnelboden_t> temp_left, temp_entered;
            const grund_t* left = welt->lookup(pos);
            if (!left) {
                temp_left = std::make_unique<tunnelboden_t>(pos, slope_t::flat);
                left = temp_left.get();
            }
            const sint8 h = left->get_vmove(r);
            const grund_t* entered = welt->lookup(koord3d(next, h));
            if (!entered) {
                // A slope one or two levels lower can still rise to meet height h. A flat ground
                // down there cannot, so it is dropped and a new tile at h is assumed instead.
                entered = welt->lookup(koord3d(next, (sint8)(h - 1)));
                if (!entered) entered = welt->lookup(koord3d(next, (sint8)(h - 2)));
                if (entered && entered->get_weg_hang() == slope_t::flat) entered = nullptr;
            }
            if (!entered) {
                temp_entered = std::make_unique<tunnelboden_t>(koord3d(next, h), slope_t::flat);
                entered = temp_entered.get();
            }
            allowed = entered->ist_tunnel() && entered->get_vmove(ribi_t::backward(r)) == h &&
                      is_allowed_step(left, entered, &cost, false);
            if (allowed) {
                pos = entered->get_pos();
                const grund_t* surface = welt->lookup_kartenboden(next);
                // The tunnel has to stay below the surface, and under water also below the height
                // that lookup_hgt gives for the square.
                if (!surface || surface->get_hoehe() <= pos.z) {
                    allowed = false;
                } else if (surface->is_water() && welt->lookup_hgt(next) <= pos.z) {
                    allowed = false;
                }
            }
        } else {
            const grund_t* left = welt->lookup(pos);
            if (left) {
                grund_t* nb = nullptr;
                if (left->get_neighbour(nb, invalid_wt, r) && check_slope(left, nb)) {
                    if (is_allowed_step(left, nb, &cost, false)) {
                        allowed = true;
                        pos = nb->get_pos();
                    }
                } else {
                    // With no neighbour of fitting slope, a river or a builder that may neither
                    // terraform nor go elevated has no other way on.
                    if (kind == river || !(bautyp & (terraform_flag | elevated_flag))) {
                        route.clear();
                        terraform_index.clear();
                        return;
                    }
                    if (can_terraform) {
                        const grund_t* surface = welt->lookup_kartenboden(next);
                        if (surface && !(check_slope(left, surface) &&
                                         left->get_vmove(r) != surface->get_vmove(ribi_t::backward(r)))) {
                            reshape = true;
                            if (is_allowed_step(left, surface, &cost, false)) {
                                allowed = true;
                                pos = surface->get_pos();
                            }
                        }
                    }
                }
            }
            if (!allowed && elevated) {
                // The ground step failed, so pos still names the tile being left, and its elevated
                // ground is tried. Taking offset off again brings pos back to ground level, where
                // there may be no ground at all; the lookup of left allows for that.
                const grund_t* up = welt->lookup(pos + offset);
                grund_t* nb = nullptr;
                if (up && up->get_neighbour(nb, invalid_wt, r) && check_slope(up, nb) &&
                    is_allowed_step(up, nb, &cost, true)) {
                    allowed = true;
                    pos = nb->get_pos() - offset;
                }
            }
        }
        route.append(pos);
        // Records the tile being left, not the one entered: with five entries after the append,
        // the index is 3.
        if (allowed && reshape) terraform_index.append(route.get_count() - 2);
        dbg->message("way_builder_t::calc_straight_route()", "step %s = %i", koord(r).get_str(),
                     (int)allowed);
        if (!allowed) {
            route.clear();
            terraform_index.clear();
            return;
        }
        can_terraform = pos.x == ziel.x || pos.y == ziel.y;
    }
    // The loop compares only x and y, so a route that arrives at the wrong height is discarded
    // here.
    if (must_end_at_height && pos.z != ziel.z) {
        route.clear();
        terraform_index.clear();
    } else {
        dbg->message("way_builder_t::intern_calc_straight_route()", "found straight route max_n=%i",
                     (int)route.get_count() - 1);
    }
}
