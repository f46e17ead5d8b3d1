/*
 * Runs a road: its one-way mask, traffic counts by axis, sidewalk limit, and the reservation of
 * its four quarters by vehicles. A passage from one neighbour tile to the next becomes a mask of
 * quarters, and two vehicles can share the road while their masks do not overlap. Reservations are
 * dropped on loading and must be released through their holders when the road goes away. The
 * record has grown over time, so its fields depend on the version and their order must stay.
 */
#include "boden/wege/strasse.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/way_desc.h"
#include "display/colors.h"
#include "jordebug.h"
#include "jorworld.h"
#include "utils/cbuffer.h"
#include "vehicle/private_car.h"
#include "vehicle/road_vehicle.h"

namespace {
// Outline colour bits: outline blending at the renderer's transparency level.
constexpr uint32 OUTLINE_BITS = 0x680000;

// Right-hand lane masks by [dir_in][dir_out] for single directions (north 1, east 2,
// south 4, west 8); everything else needs no quarter.
uint8 lane_mask(ribi_t::ribi in, ribi_t::ribi out) {
    // A right turn takes one quarter, a straight pass two and a left turn three. Opposite straight
    // passes do not meet: north to south is 5, south to north is 10, and 5 & 10 = 0. Crossing ones
    // do: 5 and east to west, 3, share quarter 1.
    switch (in) {
    case ribi_t::north:
        return out == ribi_t::east ? 13 : out == ribi_t::south ? 5 : out == ribi_t::west ? 1 : 0;
    case ribi_t::east:
        return out == ribi_t::north ? 2 : out == ribi_t::south ? 7 : out == ribi_t::west ? 3 : 0;
    case ribi_t::south:
        return out == ribi_t::north ? 10 : out == ribi_t::east ? 8 : out == ribi_t::west ? 11 : 0;
    case ribi_t::west:
        return out == ribi_t::north ? 14 : out == ribi_t::east ? 12 : out == ribi_t::south ? 4 : 0;
    default:
        return 0;
    }
}

bool drive_on_left() {
    return karte_t::world && karte_t::world->get_settings().is_drive_on_left();
}
} // namespace

strasse_t::strasse_t() : weg_t() {
    set_gehweg(false);
    set_desc(default_strasse);
    ribi_mask_oneway = 0;
    overtaking_mode = twoway_mode;
    street_flags = 0;
    prior_direction_setting = 0;
    // A base constructor cannot reach this class's override, so the call here is what clears the
    // directional counts.
    init_statistics();
    for (auto& r : reserved_by) r = nullptr;
}

strasse_t::strasse_t(loadsave_t* file) : weg_t() {
    ribi_mask_oneway = 0;
    overtaking_mode = twoway_mode;
    street_flags = 0;
    prior_direction_setting = 0;
    init_statistics();
    rdwr(file);
    // The record holds no reservations, so a loaded road starts with all quarters free.
    for (auto& r : reserved_by) r = nullptr;
}

void strasse_t::set_gehweg(bool on) {
    weg_t::set_gehweg(on);
    // Removing the sidewalk does not raise the limit again.
    if (on && desc && desc->get_topspeed() > 50) set_max_speed(50);
}

ribi_t::ribi strasse_t::get_ribi() const {
    const ribi_t::ribi r = weg_t::get_ribi();
    // The mask takes effect only in modes up to oneway_mode: directions 5 with mask 1 leave 4. In
    // other modes it stays stored but unused here.
    if (get_waytype() == road_wt && overtaking_mode <= oneway_mode)
        return (ribi_t::ribi)(r & ~ribi_mask_oneway);
    return r;
}

void strasse_t::rotate90() {
    weg_t::rotate90();
    ribi_mask_oneway = ribi_t::rotate90(ribi_mask_oneway);
}

void strasse_t::init_statistics() {
    weg_t::init_statistics();
    memset(directional_statistics, 0, sizeof(directional_statistics));
}

void strasse_t::new_month() {
    weg_t::new_month();
    for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
        for (int axis = 0; axis < 2; axis++) {
            // Index 0 is the running month and index 1 the last one, so the copy must come before
            // the reset.
            directional_statistics[1][type][axis] = directional_statistics[0][type][axis];
            directional_statistics[0][type][axis] = 0;
        }
    }
}

void strasse_t::book(int amount, way_statistics type, ribi_t::ribi dir) {
    weg_t::book(amount, type);
    // Axis 0 is north-south. A bend such as northeast has a north bit and counts there as well;
    // only pure east or west directions go to axis 1.
    const int axis = (dir & (ribi_t::north | ribi_t::south)) ? 0 : 1;
    directional_statistics[0][type][axis] = saturated_add(directional_statistics[0][type][axis], amount);
}

ribi_t::ribi strasse_t::get_prior_direction() const {
    // The last full month decides first, and the running month only breaks its tie: 5 to 5 last
    // month and 3 to 1 now gives north-south. A tie in both favours no axis.
    for (int month = 1; month >= 0; month--) {
        const sint16 ns = directional_statistics[month][WAY_STAT_CONVOIS][0];
        const sint16 ew = directional_statistics[month][WAY_STAT_CONVOIS][1];
        if (ns > ew) return ribi_t::northsouth;
        if (ew > ns) return ribi_t::eastwest;
    }
    return ribi_t::all;
}

void strasse_t::update_ribi_mask_oneway(ribi_t::ribi mask, ribi_t::ribi allow) {
    // Wrong arguments are only reported; the calculation goes on with them.
    if (mask != 0 && !ribi_t::is_single(mask)) {
        dbg->error("weg_t::update_ribi_mask_oneway()", "mask is not single or none.");
    }
    if (allow != 0 && !ribi_t::is_single(allow)) {
        dbg->error("weg_t::update_ribi_mask_oneway()", "allow is not single or none.");
    }
    const ribi_t::ribi r = get_ribi_unmasked();
    uint8 m = ribi_mask_oneway;
    if (mask != 0) {
        m |= mask;
    } else if (ribi_t::is_twoway(r)) {
        // On a two-way road one argument implies the other: with directions 5, mask 0 and allow 1,
        // direction 4 is added here and 1 is removed below, leaving 4. With both arguments 0, both
        // directions are added and then removed again, which opens the road. The subtraction needs
        // allow to be one of the road's directions.
        m |= (uint8)(r - allow);
    }
    if (allow != 0) {
        m &= (uint8)~allow;
    } else if (ribi_t::is_twoway(r)) {
        m &= (uint8) ~(r - mask);
    }
    ribi_mask_oneway = m & 15;
}

uint8 strasse_t::calc_reservation_flag(ribi_t::ribi dir_in, ribi_t::ribi dir_out) {
    return lane_mask(dir_in, dir_out);
}

uint8 strasse_t::passage_mask(bool is_overtaking, koord3d pos_prev, koord3d pos_next) const {
    // Both directions are seen from this road, towards the previous and the next tile. Turning
    // back gives the same direction twice and so mask 0.
    const uint8 m = calc_reservation_flag(ribi_type(get_pos(), pos_prev), ribi_type(get_pos(), pos_next));
    if (m == 0) return 0;
    // Overtaking and left-hand traffic each swap the mask for its complement, and together they
    // cancel out. A normal north to south pass takes 5 in right-hand traffic and 10 when
    // overtaking.
    return drive_on_left() == is_overtaking ? m : (uint8)(15 - m);
}

bool strasse_t::is_reserved_by_others(const vehicle_base_t* v, bool is_overtaking, koord3d pos_prev,
                                      koord3d pos_next) const {
    const uint8 m = passage_mask(is_overtaking, pos_prev, pos_next);
    for (int i = 0; i < 4; i++) {
        // Quarters that v holds itself do not block it, so a repeated reservation succeeds.
        if ((m & (1 << i)) && reserved_by[i] && reserved_by[i] != v) return true;
    }
    return false;
}

bool strasse_t::reserve(const vehicle_base_t* v, bool is_overtaking, koord3d pos_prev, koord3d pos_next) {
    const uint8 m = passage_mask(is_overtaking, pos_prev, pos_next);
    // A passage without quarters is granted, but nothing is recorded for it.
    if (m == 0) return true;
    // All quarters are checked before the first is taken, so a refused vehicle gains none.
    if (is_reserved_by_others(v, is_overtaking, pos_prev, pos_next)) return false;
    for (int i = 0; i < 4; i++) {
        if (m & (1 << i)) reserved_by[i] = v;
    }
    if (show_reservations) set_flag(dirty);
    return true;
}

bool strasse_t::unreserve(const vehicle_base_t* v) {
    bool held = false;
    // The search goes through all four quarters, as one passage can hold up to three of them.
    for (auto& r : reserved_by) {
        if (r == v) {
            r = nullptr;
            held = true;
        }
    }
    if (held && show_reservations) set_flag(dirty);
    return held;
}

void strasse_t::unreserve_all() {
    // Road vehicles and city cars keep lists of their reserved tiles that name this road too:
    // each holder releases all of them. The holders are copied first, as releasing clears the
    // quarters of this road as well.
    const vehicle_base_t* holders[4];
    std::copy(std::begin(reserved_by), std::end(reserved_by), holders);
    for (const vehicle_base_t* v : holders) {
        vehicle_base_t* holder = const_cast<vehicle_base_t*>(v);
        // The cast of an empty quarter yields null in both branches and is skipped. A vehicle
        // holding several quarters is called once for each.
        if (road_vehicle_t* rv = dynamic_cast<road_vehicle_t*>(holder)) {
            rv->unreserve_all_tiles();
        } else if (private_car_t* car = dynamic_cast<private_car_t*>(holder)) {
            car->unreserve_all_tiles();
        }
    }
    // This also frees quarters whose holder is neither a road vehicle nor a private car.
    for (auto& r : reserved_by) r = nullptr;
    if (show_reservations) set_flag(dirty);
}

void strasse_t::cleanup(player_t*) {
    unreserve_all();
}

uint32 strasse_t::get_outline_colour() const {
    uint8 idx = 0;
    // A reservation hides the colours for entry restrictions; index 0 means no outline.
    if (show_reservations && (reserved_by[0] || reserved_by[1] || reserved_by[2] || reserved_by[3])) {
        idx = 131;
    } else if (show_masked_ribi) {
        const bool avoid = get_avoid_cityroad(), no_cars = get_citycar_no_entry();
        idx = avoid && no_cars ? 155 : avoid ? 140 : no_cars ? 63 : 0;
    }
    return idx ? (color_idx_to_rgb(idx) | OUTLINE_BITS) : 0;
}

image_id strasse_t::get_front_image() const {
    if (!show_masked_ribi) return weg_t::get_front_image();
    // The arrow is chosen by the directions left after the one-way mask, so closed directions do
    // not show.
    return skinverwaltung_t::ribi_arrow ? skinverwaltung_t::ribi_arrow->get_image_id(get_ribi()) : IMG_EMPTY;
}

void strasse_t::info_road(cbuffer_t& buf) const {
    static const char* const modes[] = {"halt mode",           "oneway",     "twoway",
                                        "only loading convoi", "prohibited", "inverted"};
    const int mode = (int)overtaking_mode;
    // The table begins with mode -1, hence the offset: mode 0 reads entry 1, "oneway". Values
    // outside the table are printed as numbers.
    if (mode >= -1 && mode <= 4) {
        buf.printf("%s %s\n", translator::translate("Overtaking:"), translator::translate(modes[mode + 1]));
    } else {
        buf.printf("%s %s %d\n", translator::translate("Overtaking:"), translator::translate("ERROR"), mode);
    }
    const grund_t* gr = karte_t::world ? karte_t::world->lookup(get_pos()) : nullptr;
    if (gr && !gr->ist_tunnel() && !gr->ist_bruecke() && desc && desc->get_styp() == type_flat &&
        !hat_gehweg()) {
        buf.printf("%s %s\n", translator::translate("Can be cityroad:"),
                   translator::translate(get_avoid_cityroad() ? "No" : "Yes"));
    }
    if (get_citycar_no_entry()) buf.printf("%s\n", translator::translate("Citycars are excluded."));
    // The preferred axis matters only at three-way junctions and only with this setting on, so it
    // is not shown elsewhere.
    if (ribi_t::is_threeway(get_ribi_unmasked()) && karte_t::world &&
        karte_t::world->get_settings().is_stop_at_intersection_without_traffic_light()) {
        const ribi_t::ribi prior = get_prior_direction();
        buf.printf("%s: %s\n", translator::translate("Prior"),
                   translator::translate(prior == ribi_t::northsouth ? "northsouth"
                                         : prior == ribi_t::eastwest ? "eastwest"
                                                                     : "all"));
    }
}

void strasse_t::rdwr(loadsave_t* file) {
    file->start_tag("strasse_t");
    weg_t::rdwr(file);
    const uint8 qelt = file->get_QELT_version();
    // The flags need a version above 14, the counts below need 14 or more: a version 14 record has
    // counts but no flags.
    if (qelt > 14) {
        file->rdwr_byte(street_flags);
    } else if (file->is_loading()) {
        street_flags = 0;
    }
    if (qelt >= 14) {
        file->rdwr_byte(prior_direction_setting);
        // The record runs by type, then month, then axis, unlike the array's own index order;
        // changing the loops would mix up saved counts.
        for (int type = 0; type < MAX_WAY_STATISTICS; type++) {
            for (int month = 0; month < 2; month++) {
                for (int axis = 0; axis < 2; axis++)
                    file->rdwr_short(directional_statistics[month][type][axis]);
            }
        }
    } else if (file->is_loading()) {
        prior_direction_setting = 0;
        memset(directional_statistics, 0, sizeof(directional_statistics));
    }
    if ((env_t::previous_QELT_data && file->get_version_int() > 120005) || qelt > 13) {
        uint8 mask = ribi_mask_oneway;
        file->rdwr_byte(mask);
        // Only the four direction bits are kept.
        ribi_mask_oneway = mask & 15;
        sint8 mode = (sint8)overtaking_mode;
        file->rdwr_byte(mode);
        overtaking_mode = (overtaking_mode_t)mode;
    } else if (file->is_loading()) {
        ribi_mask_oneway = 0;
        overtaking_mode = twoway_mode;
    }
    if (file->is_version_less(89, 0)) {
        bool gehweg = hat_gehweg();
        file->rdwr_bool(gehweg);
        set_gehweg(gehweg);
    }
    if (file->is_saving()) {
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
    } else {
        char name[128] = {};
        file->rdwr_str(name, sizeof(name));
        const sint32 old_max_speed = get_max_speed();
        const way_desc_t* d = find_loaded_desc(
            name, way_builder_t::get_desc(translator::compatibility_name(name), 0), default_strasse,
            "strasse_t::rdwr()", "Unknown street %s replaced by %s (old_max_speed %i)", old_max_speed);
        set_desc(d);
        if (old_max_speed != 0) set_max_speed(old_max_speed);
        // The restored limit may exceed what a sidewalk allows: a stored 80 is set again above and
        // cut to 50 here, so this must stay last.
        if (d && d->get_topspeed() > 50 && hat_gehweg()) set_max_speed(50);
    }
    file->end_tag("strasse_t");
}
