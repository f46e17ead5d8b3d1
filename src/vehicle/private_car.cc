/*
 * Keeps the registry of city car types and handles a car's life apart from driving: creation,
 * loading, saving, map rotation and removal. Types enter a table by name; build_timeline_list()
 * picks those of a month into the weighted list that new cars draw from, so it has to run before a
 * car is created. Both constructors begin with the same empty state; loading then lays the saved
 * record over it and repairs the route ring. The destructor takes back what the car holds in the
 * world: crossing, lane reservations, place in the sync list and its count.
 */
#include "vehicle/private_car.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "boden/grund.h"
#include "boden/wege/strasse.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/translator.h"
#include "descriptor/citycar_desc.h"
#include "descriptor/desc_table.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "jorteardown.h"

stringhashtable_tpl<const citycar_desc_t*> private_car_t::table;
weighted_vector_tpl<const citycar_desc_t*> private_car_t::liste_timeline;

namespace {

obj_t* load_private_car(loadsave_t* file) {
    return new private_car_t(file);
}

} // namespace

void private_car_t::register_loader() {
    objlist_t::register_loader(obj_t::road_user, load_private_car);
}

bool private_car_t::register_desc(const citycar_desc_t* desc) {
    register_by_name(table, desc, "citycar");
    return true;
}

// An empty table is not a failure. The weighted list is not built here but in
// build_timeline_list().
bool private_car_t::successfully_loaded() {
    if (table.empty()) dbg->message("private_car_t", "No citycars found - feature disabled");
    return true;
}

const citycar_desc_t* private_car_t::find_desc(const char* name) {
    return name ? table.get(name) : nullptr;
}

void private_car_t::build_timeline_list(uint16 month_now) {
    vector_tpl<const citycar_desc_t*> available;
    for (const auto& entry : table) {
        if (entry.value->is_available(month_now)) {
            // Names are the table's keys and so differ, which settles every tie: the result does
            // not depend on the order in which the table is walked.
            available.insert_ordered(entry.value, [](const citycar_desc_t* a, const citycar_desc_t* b) {
                if (a->get_intro_year_month() != b->get_intro_year_month())
                    return a->get_intro_year_month() < b->get_intro_year_month();
                if (a->get_topspeed() != b->get_topspeed()) return a->get_topspeed() < b->get_topspeed();
                return strcmp(a->get_name(), b->get_name()) < 0;
            });
        }
    }
    liste_timeline.clear();
    for (const citycar_desc_t* desc : available) liste_timeline.append(desc, desc->get_distribution_weight());
}

// Both go together, since the list points to the same types as the table and would otherwise still
// offer forgotten ones.
void private_car_t::clear_descs() {
    table.clear();
    liste_timeline.clear();
}

uint8 private_car_t::get_look_forward() {
    const uint16 l = welt ? welt->get_settings().get_citycar_max_look_forward() : 15;
    // At least 2 keeps the modulo in idx_after() away from zero and gives slot 1 a place in the
    // ring; at most 255 keeps every slot in use within the ROUTE_SLOTS entries of route.
    return (uint8)std::clamp<uint16>(l, 2, 255);
}

void private_car_t::init_fresh_state() {
    route.clear();
    // All slots are filled at once, so a different look-ahead setting never needs the vector
    // resized.
    for (uint16 i = 0; i < ROUTE_SLOTS; i++) route.append(koord3d::invalid);
    route_index = 0;
    reserving_tiles.clear();
    lane_affinity = 0;
    // Ring slots end at 254, so 255 cannot be mistaken for one.
    lane_affinity_end_index = 255;
    next_cross_lane = false;
    request_cross_ticks = 0;
    yielding_quit_index = -1;
    requested_change_lane = false;
    pos_prev = koord3d::invalid;
    ms_traffic_jam = 0;
    max_power_speed = 0;
}

private_car_t::private_car_t(grund_t* gr, koord) : road_user_t(gr, (uint16)jorrand(0xffff)) {
    init_fresh_state();
    desc = pick_any_weighted(liste_timeline);
    // route_index is 0 here, and its slot has to hold pos_next.
    route[0] = pos_next;
    // The setting is in 2^20 ms units; a large one saturates instead of wrapping.
    const sint64 life = (sint64)(welt ? welt->get_settings().get_stadtauto_duration() : 36) * (1 << 20);
    // A setting of 36 gives 37748736 ms, about ten and a half hours; from 2048 on the product
    // exceeds 32 bits and becomes INT32_MAX.
    time_to_life = (sint32)std::clamp<sint64>(life, INT32_MIN, INT32_MAX);
    current_speed = START_SPEED;
    calc_image();
    calc_disp_lane();
    if (welt) welt->buche(+1, karte_t::WORLD_CITYCARS);
}

private_car_t::private_car_t(loadsave_t* file) : road_user_t() {
    init_fresh_state();
    rdwr(file);
    max_power_speed = 0;
    calc_disp_lane();
    if (!desc || broken_record) {
        // The object list drops it; it never joined the sync list.
        set_flag(not_on_map);
        // Zero tells the destructor that there is no sync list entry to remove.
        time_to_life = 0;
    } else if (welt) {
        welt->sync_add(this);
    }
    // Dropped cars are counted too, because the destructor uncounts without asking whether the car
    // was kept.
    if (welt) welt->buche(+1, karte_t::WORLD_CITYCARS);
}

private_car_t::~private_car_t() {
    if (world_teardown_t::active()) return;
    if (welt) {
        if (!get_flag(not_on_map)) {
            grund_t* gr = welt->lookup(get_pos());
            if (gr && gr->ist_uebergang()) {
                if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing)))
                    cr->release_crossing(this);
            }
        }
        unreserve_all_tiles();
        // A lifetime above zero stands for a car still in the sync list.
        if (time_to_life > 0) welt->sync_remove(this);
        welt->buche(-1, karte_t::WORLD_CITYCARS);
    }
}

void private_car_t::unreserve_all_tiles() {
    for (const koord3d& k : reserving_tiles) {
        const grund_t* gr = welt ? welt->lookup(k) : nullptr;
        // A tile whose ground or road has gone is passed over.
        if (strasse_t* str = gr ? static_cast<strasse_t*>(gr->get_weg(road_wt)) : nullptr)
            str->unreserve(this);
    }
    reserving_tiles.clear();
}

void private_car_t::calc_disp_lane() {
    const bool left = welt && welt->get_settings().is_drive_on_left();
    const ribi_t::ribi side =
        left ? (ribi_t::ribi)(ribi_t::north | ribi_t::east) : (ribi_t::ribi)(ribi_t::south | ribi_t::west);
    // In right-hand traffic a car heading south or west gets lane 1, one heading north or east
    // lane 3; on a diagonal a single matching bit is enough, so northwest gives 1.
    disp_lane = (direction & side) ? 1 : 3;
}

void private_car_t::calc_image() {
    image = desc ? desc->get_image_id(ribi_t::get_dir(direction)) : IMG_EMPTY;
}

void private_car_t::info(cbuffer_t& buf) const {
    if (!desc) return;
    // Adding 31 rounds to the nearest km/h: the starting speed 48 gives 271 / 64, shown as 4.
    buf.printf(translator::translate("%s\nspeed %i\nmax_speed %i\ndx:%i dy:%i"),
               translator::translate(desc->get_name()), (current_speed * 5 + 31) / 64,
               (desc->get_topspeed() * 5 + 31) / 64, (int)dx, (int)dy);
    const char* maker = desc->get_copyright();
    if (maker && *maker) {
        buf.append("\n");
        buf.printf(translator::translate("Constructed by %s"), maker);
    }
}

void private_car_t::rotate90() {
    road_user_t::rotate90();
    const sint16 y_size = welt ? (sint16)(welt->get_size().y - 1) : 0;
    const uint8 n = get_look_forward();
    for (uint8 i = 0; i < n; i++) {
        // Empty slots stay as they are: turned, the invalid marker would no longer compare equal
        // to koord3d::invalid.
        if (route[i] != koord3d::invalid) route[i].rotate90(y_size);
    }
    for (koord3d& k : reserving_tiles) k.rotate90(y_size);
    if (pos_prev != koord3d::invalid) pos_prev.rotate90(y_size);
    // The turned position may name another tile's old coordinates: look the road up again.
    speed_tile = koord3d::invalid;
    calc_disp_lane();
}

// One sequence of calls serves both directions, so the order of the fields is the file format.
void private_car_t::rdwr(loadsave_t* file) {
    file->start_tag("stadtauto_t");
    road_user_t::rdwr(file);
    const bool loading = file->is_loading();
    const uint32 version = file->get_version_int();
    const uint8 edition = file->get_QELT_version();

    // Read into a bounded buffer: a longer name is a read error.
    char name[256] = {};
    if (loading) {
        file->rdwr_str(name, sizeof(name));
    } else {
        const char* saved = desc ? desc->get_name() : "";
        file->rdwr_str(saved);
    }
    if (loading) {
        name[sizeof(name) - 1] = 0;
        desc = table.get(name);
        if (!desc) {
            if (!liste_timeline.empty()) {
                dbg->warning("private_car_t::rdwr()",
                             "Object '%s' not found in table, trying random stadtauto object type", name);
                desc = pick_any_weighted(liste_timeline);
            } else {
                dbg->warning(
                    "private_car_t::rdwr()",
                    "loading game with private cars, but no private car objects found in PAK files.");
            }
        }
        if (desc) calc_image();
    }

    if (version >= 86002 && version <= 89004) {
        // Stored in steps of 10000 ms through a copy, so saving does not round the live car:
        // 37748736 is written as 3774 and read back as 37740000.
        sint32 t = time_to_life / 10000;
        file->rdwr_long(t);
        if (loading) time_to_life = (sint32)std::clamp<sint64>((sint64)t * 10000, INT32_MIN, INT32_MAX);
    }
    if (version >= 86005) {
        sint32 s = current_speed;
        file->rdwr_long(s);
        // The file holds 32 bits, the field 16: 70000 becomes 65535 and a negative speed 0.
        if (loading) current_speed = (uint16)std::clamp<sint32>(s, 0, 65535);
    }

    // The slots are stored without a count, so the look-ahead setting must already have its saved
    // value when cars are read, or the fields after the ring would be read from the wrong place.
    const uint8 n = get_look_forward();
    if (edition > 15) {
        file->rdwr_byte(route_index);
        for (uint8 i = 0; i < n; i++) route[i].rdwr(file);
        file->rdwr_byte(lane_affinity);
        file->rdwr_byte(lane_affinity_end_index);
        file->rdwr_bool(next_cross_lane);
        file->rdwr_byte(yielding_quit_index);
        file->rdwr_bool(requested_change_lane);
    } else if (version >= 99011) {
        // This format keeps only the tile after pos_next. It is read into slot 1 because
        // route_index is set to 0 further down.
        koord3d target = route[idx_after(route_index, n)];
        target.rdwr(file);
        if (loading) route[1] = target;
    }
    sint8 overtaking = tiles_overtaking;
    if (version >= 100001) file->rdwr_byte(overtaking);
    if (edition > 16) {
        file->rdwr_long(ms_traffic_jam);
        pos_prev.rdwr(file);
    }

    if (loading) {
        // Draws 10000 to 1009999 ms, at most about 17 minutes.
        if (version < 86002) time_to_life = (sint32)jorrand(1000000) + 10000;
        if (version < 86005) current_speed = START_SPEED;
        // The loading constructor adds the car to the sync list, and the destructor removes it
        // only while the lifetime is above zero.
        if (time_to_life <= 0) time_to_life = 1;
        if (edition <= 15) {
            route_index = 0;
            route[0] = pos_next;
            lane_affinity = 0;
            lane_affinity_end_index = 255;
            next_cross_lane = false;
            yielding_quit_index = -1;
            requested_change_lane = false;
        }
        request_cross_ticks = 0;
        if (edition <= 16) {
            ms_traffic_jam = 0;
            pos_prev = koord3d::invalid;
        }
        repair_loaded_ring(n);
        set_tiles_overtaking(overtaking);
        // A loaded car never starts at speed 0.
        if (current_speed < 65535) current_speed++;
    }
    file->end_tag("stadtauto_t");
}

uint8 private_car_t::idx_after(uint8 index, uint8 n) {
    // The sum is formed in unsigned int, so it cannot wrap at 8 bits before the modulo: in a ring
    // of 15, slot 14 is followed by 0.
    return (uint8)((index + 1u) % n);
}

void private_car_t::repair_loaded_ring(uint8 n) {
    // The raw setting is read again because n is already clamped and would hide a ring that is too
    // long: 300 arrives here as 255.
    const uint16 wanted = welt ? welt->get_settings().get_citycar_max_look_forward() : n;
    if (wanted > 255) {
        dbg->warning("private_car_t::rdwr()", "route ring of %u tiles is longer than %u: car at (%s) dropped",
                     (unsigned)wanted, (unsigned)n, get_pos().get_str());
        // The loading constructor checks this and keeps the car out of the sync list.
        broken_record = true;
    }
    if (route_index >= n) {
        dbg->warning("private_car_t::rdwr()", "route index %u past the ring of %u at (%s) reset",
                     (unsigned)route_index, (unsigned)n, get_pos().get_str());
        route_index = 0;
        // Slot 0 becomes the current one and so must hold pos_next.
        route[0] = pos_next;
    }
    for (uint8 i = 0; i < n; i++) {
        // Without a world no tile counts as within the limits, and the whole ring is emptied.
        if (route[i] != koord3d::invalid && !(welt && welt->is_within_limits(route[i].get_2d()))) {
            route[i] = koord3d::invalid;
        }
    }
    // 255 passes, as it means that no end is set.
    if (lane_affinity_end_index != 255 && lane_affinity_end_index >= n) lane_affinity_end_index = 255;
    if (yielding_quit_index >= (sint16)n || yielding_quit_index < -1) yielding_quit_index = -1;
    if (pos_prev != koord3d::invalid && !(welt && welt->is_within_limits(pos_prev.get_2d())))
        pos_prev = koord3d::invalid;
}
