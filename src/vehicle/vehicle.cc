/*
 * Moves the vehicles of a convoy tile by tile along its route and draws their state.
 * initialise_journey sets a vehicle on the route; then hop_check decides at each tile's end
 * whether the next one may be entered, and hop makes the move and updates direction, speed limit
 * and friction. The leading vehicle checks the way and reports arrival, while the others just
 * follow. route_index is the index of pos_next, and check_for_finish marks that no further tile is
 * to be entered; hop_check, hop and set_convoi depend on both.
 */
#include "vehicle/vehicle.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/vehicle_desc.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/text.h"
#include "gui/reliefkarte.h"
#include "jorconvoi.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "obj/wolke.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "jorteardown.h"

// The largest value means no limit; hop replaces it with that of the way entered.
vehicle_t::vehicle_t() : speed_limit(std::numeric_limits<sint32>::max()) {}

vehicle_t::vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player)
    : vehicle_base_t(pos), speed_limit(std::numeric_limits<sint32>::max()), desc(desc) {
    // The company's number, so that a vehicle made before its world knows its owner.
    set_player_nr(player ? player->get_player_nr() : NO_OWNER);
    // Without a world there is no month to record, and without a descriptor a weight of 10 stands
    // in.
    purchase_time = welt ? (sint32)welt->get_current_month() : 0;
    sum_weight = desc ? desc->get_weight() : 10;
}

vehicle_t::~vehicle_t() {
    // While the world is torn down the map must not be touched any more, so the destructor leaves
    // at once.
    if (world_teardown_t::active()) return;
    if (welt && reliefkarte_t::is_visible) reliefkarte_t::get_karte()->calc_map_pixel(get_pos().get_2d());
}

void vehicle_t::enter_tile(grund_t* gr) {
    vehicle_base_t::enter_tile(gr);
    // Drawn after the base class has entered the tile, so that the map pixel is computed with the
    // vehicle on it.
    if (reliefkarte_t::is_visible) reliefkarte_t::get_karte()->calc_map_pixel(get_pos().get_2d());
}

void vehicle_t::leave_tile() {
    vehicle_base_t::leave_tile();
    // Only the last vehicle refreshes the pixel, since the convoy is still on the tile until then.
    if (last && reliefkarte_t::is_visible) reliefkarte_t::get_karte()->calc_map_pixel(get_pos().get_2d());
}

// Any text returned forbids the removal, here for every player.
const char* vehicle_t::is_deletable(const player_t*) {
    return "Fahrzeuge koennen so nicht entfernt werden";
}

ribi_t::ribi vehicle_t::get_ribi(const grund_t* gr) const {
    return gr->get_weg_ribi(get_waytype());
}

bool vehicle_t::needs_electrification() const {
    return desc && desc->get_engine_type() == vehicle_desc_t::electric;
}

void vehicle_t::set_convoi(convoi_t* c) {
    if (!c) {
        cnv = nullptr;
        return;
    }
    // A vehicle must be detached with null before it joins another convoy. The address 1 is a
    // marker and not a convoy, so it may be replaced and must not be dereferenced.
    if (cnv && cnv != c && cnv != reinterpret_cast<convoi_t*>(1)) {
        dbg->fatal("vehicle_t::set_convoi()", "vehicle already belongs to convoy %s", cnv->get_name());
    }
    cnv = c;
    const route_t* r = cnv->get_route();
    if (leading) {
        const uint16 ci = cnv->get_next_coupling_index();
        // The journey counts as finished if the route has no second point, the index is past its
        // end, or the vehicle already stands on the point to enter or on the coupling point. ci
        // may lie outside the route and is tested before use.
        check_for_finish = r->get_count() <= 1 || route_index >= r->get_count() ||
                           get_pos() == r->at(route_index) || (ci < r->get_count() && get_pos() == r->at(ci));
    }
    // Aircraft fly over tiles without ways: their next tile is always the route's.
    if (pos_next != koord3d::invalid && r->get_count() > 1 && route_index + 1u < r->get_count() && welt &&
        get_waytype() != air_wt) {
        const grund_t* gr = welt->lookup(pos_next);
        const bool fits = gr && (gr->hat_weg(get_waytype()) || (get_waytype() == water_wt && gr->is_water()));
        if (!fits) pos_next = r->at((uint16)(route_index + 1));
    }
    // Packets read from a savegame name their stops and factories only now that all exist.
    for (ware_t& w : fracht) w.finish_rd(welt);
}

// Tells others whether waiting behind this vehicle is pointless for now; the road rules stop
// behind a stuck one and merely slow down behind others. A loading convoy is not stuck, a vehicle
// without a convoy is.
bool vehicle_t::is_stuck() {
    if (!cnv) return true;
    switch (cnv->get_state()) {
    case convoi_t::WAITING_FOR_CLEARANCE:
    case convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH:
    case convoi_t::CAN_START:
    case convoi_t::CAN_START_ONE_MONTH:
    case convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS:
    case convoi_t::CAN_START_TWO_MONTHS:
        return true;
    default:
        return false;
    }
}

// Returns the tile to enter or null if the vehicle stays. On null the leading vehicle has already
// told the convoy why: arrival, need of a new route, or a wait.
grund_t* vehicle_t::hop_check() {
    if (!leading) {
        if (check_for_finish || !welt) return nullptr;
        return welt->lookup(pos_next);
    }
    if (check_for_finish) {
        cnv->ziel_erreicht();
        // The convoy is back in its initial state after arrival; initialise_journey turns the
        // height calculation on again.
        if (cnv->get_state() == convoi_t::INITIAL) use_calc_height = false;
        return nullptr;
    }
    grund_t* gr = welt ? welt->lookup(pos_next) : nullptr;
    const route_t* r = cnv->get_route();
    if (!gr || !check_next_tile(gr) || r->get_count() <= 1) {
        cnv->suche_neue_route();
        return nullptr;
    }
    if (get_waytype() != air_wt && route_index + 1u < r->get_count()) {
        const ribi_t::ribi ribi = get_ribi(gr);
        const koord3d after = r->at((uint16)(route_index + 1));
        // The route turns back on itself here. This is only logged, and the checks below still
        // decide.
        if (after == get_pos()) {
            dbg->error("vehicle_t::hop_check", "route contains point (%s) twice for %s", after.get_str(),
                       cnv->get_name());
        }
        // The next tile must also have a way out towards the point after it; otherwise the convoy
        // would drive in and be caught there.
        if ((ribi & ribi_type(pos_next, after)) == 0) {
            cnv->suche_neue_route();
            return nullptr;
        }
        // On a slope the way must also connect to the tile beyond in the direction of travel. Just
        // the success counts, the tile found is not used.
        if (gr->get_weg_hang() != slope_t::flat) {
            grund_t* to = nullptr;
            if (!gr->get_neighbour(to, get_waytype(), ribi_type(get_pos(), pos_next))) {
                cnv->suche_neue_route();
                return nullptr;
            }
        }
    }
    // Stays -1 unless the rules set a speed; warten_bis_weg_frei receives it after a refusal.
    sint32 restart_speed = -1;
    if (can_enter_tile(gr, restart_speed, 0)) return gr;
    cnv->warten_bis_weg_frei(restart_speed);
    return nullptr;
}

// Looks up the next tile itself, so a caller that knows just the vehicle can ask, as the road
// rules do for a convoy ahead. If the tile is gone, a new route is sought only for the vehicle's
// own check.
bool vehicle_t::can_enter_tile(sint32& restart_speed, uint8 second_check_count) {
    grund_t* gr = welt ? welt->lookup(pos_next) : nullptr;
    if (!gr) {
        if (second_check_count == 0 && cnv) cnv->suche_neue_route();
        return false;
    }
    return can_enter_tile(gr, restart_speed, second_check_count);
}

// The base class has no rules of the way; road_vehicle_t replaces this with its own.
bool vehicle_t::can_enter_tile(const grund_t*, sint32&, uint8) {
    return true;
}

// With recalc the vehicle is placed anew at the start point. Without it position and steps are
// kept, and the vehicle must already stand on that point, or the game stops with a fatal error.
void vehicle_t::initialise_journey(uint16 start_route_index, bool recalc) {
    check_for_finish = false;
    use_calc_height = true;
    route_index = (uint16)(start_route_index + 1);
    // Has to happen before the position changes, as it marks the picture at the old place.
    if (welt && welt->is_within_limits(get_pos().get_2d())) mark_image_dirty(get_image(), 0);
    const route_t* r = cnv->get_route();
    if (recalc) {
        if (route_index < r->get_count()) {
            pos_next = r->at(route_index);
        } else {
            check_for_finish = true;
        }
        set_pos(r->at(start_route_index));
        // pos_next can follow the position only after set_pos, hence the second test of the flag.
        if (check_for_finish) pos_next = get_pos();
        previous_direction = direction;
        direction = calc_set_direction(get_pos(), pos_next);
        zoff_start = zoff_end = 0;
        steps = 0;
        cnv->set_yielding_quit_index(-1);
        cnv->must_recalc_speed_limit();
        // Sets the vehicle back from the middle of the tile against its direction of travel: with
        // dx below 0 it starts at +16 and moves towards smaller x.
        set_xoff(dx < 0 ? 16 : -16);
        set_yoff(dy < 0 ? 8 : -8);
        calc_image();
    } else {
        if (route_index < r->get_count()) {
            pos_next = r->at(route_index);
        } else {
            pos_next = get_pos();
            check_for_finish = true;
        }
        if (get_pos() != r->at(start_route_index)) {
            dbg->fatal("vehicle_t::initialise_journey()", "vehicle is not on route point %i",
                       (int)start_route_index);
        }
    }
    // A straight tile runs to step 255, that is 256 steps; a diagonal one is shorter and ends one
    // below its step count.
    steps_next = ribi_t::is_single(direction) ? 255 : (uint8)(get_diagonal_vehicle_steps_per_tile() - 1);
}

// The old tile is left before the position changes, and the new one is entered only when route
// index and direction are up to date. i is the index of the tile being entered.
void vehicle_t::hop(grund_t* gr) {
    leave_tile();
    const koord3d prev = get_pos();
    set_pos(pos_next);
    const route_t* r = cnv->get_route();
    const uint16 i = route_index;
    route_index = (uint16)(i + 1);
    // At the route's end or the coupling point pos_next is not moved on and so equals the new
    // position.
    if (i + 1u >= r->get_count() || i == cnv->get_next_coupling_index()) {
        check_for_finish = true;
    } else {
        pos_next = r->at((uint16)(i + 1));
    }
    previous_direction = direction;

    if (get_pos() == cnv->get_schedule_target()) {
        schedule_t* s = cnv->get_schedule();
        // Passing a waypoint advances the schedule without a halt, and the next entry becomes the
        // target only if it is a waypoint too. At the route's end the target is just cleared.
        if (route_index < r->get_count() && s) {
            s->advance();
            const koord3d next = s->get_current_entry().pos;
            cnv->set_schedule_target(cnv->is_waypoint(next) ? next : koord3d::invalid);
        } else {
            cnv->set_schedule_target(koord3d::invalid);
        }
    }

    const ribi_t::ribi old_direction = direction;
    if (!check_for_finish) {
        // The route goes straight back to the tile just left. The vehicle turns at once, and with
        // no steps left on this tile.
        if (prev == pos_next) {
            direction = calc_set_direction(get_pos(), pos_next);
            steps_next = 0;
        } else if (pos_next != get_pos()) {
            direction = calc_set_direction(prev, pos_next);
        } else if (gr->is_halt()) {
            direction = calc_set_direction(prev, pos_next);
        }
    } else {
        const ribi_t::ribi way = gr->get_weg_ribi_unmasked(get_waytype());
        // On the last tile the old direction is kept on a bend that is not a stop; elsewhere it is
        // taken from the last move.
        if (pos_next != get_pos() || ribi_t::is_straight(way) || gr->is_halt()) {
            direction = calc_set_direction(prev, pos_next);
        }
    }
    if (direction != old_direction) calc_image();

    const sint32 old_limit = speed_limit;
    enter_tile(gr);
    const weg_t* weg = gr->get_weg(get_waytype());
    // Converts way speed to the units of the convoy: 50 becomes 50 * 64 / 5 = 640. A tile without
    // a way sets no limit.
    speed_limit = weg ? weg->get_max_speed() * 64 / 5 : std::numeric_limits<sint32>::max();
    // Announced on entry, so the crossing stays closed to the other way until leave_tile
    // releases it.
    if (weg && weg->is_crossing()) {
        if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing)))
            cr->add_to_crossing(this);
    }

    if (leading) {
        // route_index has already moved on, so minus one is the tile just entered. On the coupling
        // point the convoy gives the steps to drive.
        if (route_index - 1 == cnv->get_next_coupling_index()) {
            steps_next = cnv->get_next_coupling_steps();
        } else if (check_for_finish && (direction == ribi_t::north || direction == ribi_t::west)) {
            // Heading north or west the last tile is driven only to its middle: 255 becomes 255 /
            // 2 + 1 = 128.
            steps_next = (uint8)(steps_next / 2 + 1);
        }
        cnv->must_recalc_data_front();
    }
    // The front vehicle alone reports the way, so a tile is charged once per convoy and not once
    // per vehicle.
    if (cnv->front() == this) cnv->add_running_cost(weg);

    const sint16 old_friction = current_friction;
    calc_friction(gr);
    if (current_friction != old_friction) {
        // The convoy keeps a sum over its vehicles, so only the change is passed: weight 20 and
        // friction from 1 to 16 add 300.
        cnv->update_friction_weight((sint64)sum_weight * (current_friction - old_friction));
    }
    // A lower limit can be applied to the convoy at once. A higher one helps only if this vehicle
    // was holding the convoy back, and then the others must be compared again.
    if (speed_limit < old_limit) {
        if (speed_limit < cnv->get_speed_limit()) cnv->set_speed_limit(speed_limit);
    } else if (speed_limit > old_limit && old_limit == cnv->get_speed_limit()) {
        cnv->must_recalc_speed_limit();
    }
}

void vehicle_t::calc_friction(const grund_t* gr) {
    // A turn costs 8 instead of 1; hop stores previous_direction before turning for this
    // comparison. Slopes are added to it: straight up a single slope gives 1 + 15 = 16, straight
    // down a double one 1 - 28 = -27, which pushes the convoy.
    current_friction = direction == previous_direction ? 1 : 8;
    const slope_t::type hang = gr->get_weg_hang();
    if (hang != slope_t::flat) {
        const bool doubled = (hang & 7) == 0;
        if (direction == ribi_type(hang)) {
            current_friction = (sint16)(current_friction + (doubled ? 60 : 15));
        } else {
            current_friction = (sint16)(current_friction - (doubled ? 28 : 7));
        }
    }
}

bool vehicle_t::calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) {
    return route->calc_route(welt, start, ziel, this, max_speed, 0) != route_t::no_route;
}

// The direction in which the route leaves the next tile; none without a convoy or when the route
// ends there.
ribi_t::ribi vehicle_t::get_next_90direction() const {
    if (!cnv) return ribi_t::none;
    const route_t* r = cnv->get_route();
    if (route_index + 1u >= r->get_count()) return ribi_t::none;
    return ribi_type(pos_next.get_2d(), r->at((uint16)(route_index + 1)).get_2d());
}

void vehicle_t::make_smoke() const {
    if (!smoke || !desc || !desc->get_smoke() || !cnv || !welt) return;
    const bool steam = desc->get_engine_type() == vehicle_desc_t::steam;
    // Steam engines smoke at any speed, others only below seven eighths of the speed limit: at a
    // limit of 640 smoke ends from 560 on.
    if (!steam && (uint32)cnv->get_akt_speed() >= (uint32)(7u * (uint32)cnv->get_speed_limit()) / 8u) return;
    grund_t* gr = welt->lookup(get_pos());
    if (!gr) return;
    const sint8 h = env_t::pak_tile_height_step;
    // The cloud starts where the vehicle is drawn within the tile: dx 2 after 128 steps shifts it
    // by 2 * 128 * 16 / 256 = 16. zsum blends the heights at both ends of the tile by the same
    // steps.
    const sint8 xoff = (sint8)(get_xoff() + ((dx * steps * 16) >> 8));
    const sint8 zsum = (sint8)(((-h * zoff_start) * steps + (-h * zoff_end) * (256 - steps)) >> 9);
    const sint8 yoff = (sint8)(get_yoff() + ((dy * steps * 16) >> 8) + zsum);
    wolke_t* w = new wolke_t(get_pos(), xoff, yoff, desc->get_smoke());
    if (gr->obj_add(w)) {
        welt->sync_way_eyecandy_add(w);
    } else {
        // The tile did not take the cloud, so it is marked as not on the map before it is deleted
        // here.
        w->set_flag(obj_t::not_on_map);
        delete w;
    }
}

void vehicle_t::play_sound() const {
    if (desc && desc->get_sound() >= 0 && welt && !welt->is_fast_forward()) {
        welt->play_sound_area_clipped(get_pos().get_2d(), desc->get_sound());
    }
}

const goods_desc_t* vehicle_t::get_image_goods() const {
    return fracht.empty() ? nullptr : fracht.front().get_desc();
}

image_id vehicle_t::image_for(uint8 dir) const {
    image_id img = desc->get_image_id(dir, get_image_goods());
    // Vehicles with pictures for just four directions use those for the others as well: an empty
    // picture 6 falls back to 2. Callers must have tested desc.
    if (img == IMG_EMPTY && dir >= 4) img = desc->get_image_id((uint8)(dir - 4), get_image_goods());
    return img;
}

image_id vehicle_t::get_loaded_image() const {
    return desc ? image_for(0) : IMG_EMPTY;
}

void vehicle_t::calc_image() {
    if (!desc) return;
    const image_id img = image_for((uint8)ribi_t::get_dir(direction));
    // The vehicle is marked for redrawing only when its picture really changes.
    if (img != image) {
        set_flag(obj_t::dirty);
        image = img;
    }
}

// False means that nothing is to be drawn. Without show_all only a missing route and a wait of two
// months are reported, the states a player has to act on.
bool vehicle_t::get_state_label(char* buf, size_t size, uint8& colour, bool show_all) const {
    buf[0] = 0;
    if (!cnv || !leading) return false;
    auto entry_text = [this](const char* what, char* out, size_t n) {
        const schedule_t* s = cnv->get_schedule();
        const koord3d p = s ? s->get_current_entry().pos : koord3d::invalid;
        snprintf(out, n, "%s (%s)", translator::translate(what), p.get_str());
    };
    switch (cnv->get_state()) {
    case convoi_t::EDIT_SCHEDULE:
        if (!show_all) return false;
        snprintf(buf, size, "%s", translator::translate("Schedule changing!"));
        colour = 171;
        break;
    case convoi_t::NO_ROUTE:
        snprintf(buf, size, "%s", translator::translate("clf_chk_noroute"));
        colour = 131;
        break;
    case convoi_t::DRIVING: {
        if (!show_all) return false;
        const route_t* r = cnv->get_route();
        // A route that ends at a depot is reported before a convoy told not to load; normal
        // driving gets no label.
        if (!r->empty() && welt && convoi_t::has_depot(welt->lookup(r->back()))) {
            snprintf(buf, size, "%s", translator::translate("go home"));
        } else if (cnv->get_no_load()) {
            snprintf(buf, size, "%s", translator::translate("no load"));
        } else {
            return false;
        }
        colour = 140;
        break;
    }
    case convoi_t::LOADING:
        if (!show_all) return false;
        if (cnv->is_waiting_for_coupling()) {
            snprintf(buf, size, "%s", translator::translate("Waiting for coupling!"));
        } else {
            snprintf(buf, size, translator::translate("Loading (%i->%i%%)!"), (int)cnv->get_loading_level(),
                     (int)cnv->get_loading_limit());
        }
        colour = 171;
        break;
    case convoi_t::WAITING_FOR_CLEARANCE:
    case convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH:
    case convoi_t::CAN_START:
    case convoi_t::CAN_START_ONE_MONTH:
        if (!show_all) return false;
        entry_text("Waiting for clearance!", buf, size);
        colour = 171;
        break;
    case convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS:
    case convoi_t::CAN_START_TWO_MONTHS:
        entry_text("clf_chk_stucked", buf, size);
        colour = 155;
        break;
    case convoi_t::LEAVING_DEPOT:
        if (!show_all) return false;
        snprintf(buf, size, "%s", translator::translate("Leaving depot!"));
        colour = 140;
        break;
    default:
        return false;
    }
    return buf[0] != 0;
}

void vehicle_t::display_overlay(int xpos, int ypos) const {
    if (!cnv || !leading || !welt) return;
    // Setting 2 shows the labels of all convoys, 1 just that of the one under the pointer. The two
    // warnings of get_state_label appear at any setting.
    bool show_all = env_t::show_vehicle_states == 2;
    if (env_t::show_vehicle_states == 1) {
        const zeiger_t* z = welt->get_zeiger();
        show_all = z && z->get_pos() == get_pos();
    }
    char text[1024];
    uint8 colour = 0;
    if (!get_state_label(text, sizeof(text), colour, show_all)) return;
    const int raster = get_tile_raster_width();
    int x = 0, y = 0;
    get_screen_offset(x, y, raster);
    x += xpos + get_xoff() * raster / 64;
    y += ypos + get_yoff() * raster / 64 + 14;
    const clip_dimension clip = display_get_clip_wh();
    // Labels too close to the upper or lower edge of the clipping area are left out.
    if (y > clip.y + large_font_total_height + 32 && y < clip.yy - large_font_total_height) {
        const int width = display_calc_proportional_string_len_width(text, strlen(text)) + 7;
        display_ddd_proportional_clip(x, y, width, 0, color_idx_to_rgb(colour), color_idx_to_rgb(240), text,
                                      true);
    }
}

void vehicle_t::rotate90() {
    vehicle_base_t::rotate90();
    // Must turn together with the direction in the base class, or calc_friction would take the
    // rotated map for a curve.
    previous_direction = ribi_t::rotate90(previous_direction);
    if (welt) last_stop_pos.rotate90((sint16)(welt->get_size().y - 1));
}

void vehicle_t::show_info() {
    if (!cnv) {
        dbg->warning("vehicle_t::show_info()", "cnv is null, can't open convoi window!");
        return;
    }
    cnv->open_info_window();
}

void vehicle_t::info(cbuffer_t& buf) const {
    if (cnv) cnv->info(buf);
}
