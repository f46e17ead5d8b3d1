// The vehicle's savegame record, written and read by its convoy or depot.
#include <cassert>
#include <cstring>
#include <algorithm>
#include <limits>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorfab.h"
#include "jorworld.h"
#include "utils/log.h"
#include "vehicle/vehicle.h"

namespace {

// The smallest packet record in a binary stream: amount, two flag bytes, an empty name, two
// stop ids and a target position.
constexpr uint64 MIN_PACKET_BYTES = 4 + 1 + 1 + 2 + 2 + 2 + 4;

// A stored height offset back in screen units: H × value / 16, truncating towards zero.
sint64 height_from_record(sint32 value) {
    // Multiplies in 64 bits before dividing, so a large value from a record cannot overflow; a
    // step of 8 with value 3 gives 24 / 16 = 1.
    return (sint64)env_t::pak_tile_height_step * value / 16;
}

} // namespace

void vehicle_t::rdwr(loadsave_t* file) {
    // Only the convoy or the depot may write a vehicle, never its tile.
    assert(file->is_saving());
    (void)file;
}

// Saving and loading share this one path, so the order of the calls and their version tests are
// the file format: a field moved or left out shifts everything after it. Totals, image and offsets
// per step are not taken from the record but worked out again after loading.
void vehicle_t::rdwr_from_convoi(loadsave_t* file) {
    file->start_tag("vehikel_t");
    obj_t::rdwr(file);
    if (file->is_version_atleast(101, 0)) {
        koord3d pos = get_pos();
        pos.rdwr(file);
        if (file->is_loading()) set_pos(pos);
    }
    file->rdwr_long(purchase_time);

    sint32 hoff = 0;
    uint32 packets = 0;
    const bool has_steps = file->is_version_atleast(99, 18);
    if (file->is_saving()) {
        const sint32 h_step = env_t::pak_tile_height_step;
        // Mixes the heights of both tile ends with weights that add up to 256, then the next line
        // converts to sixteenths of the height step. With both ends at 1, a step of 16 gives -8
        // and a step of 8 gives -4, yet both store -8.
        const sint32 h = ((-h_step * zoff_start) * steps + (-h_step * zoff_end) * (256 - steps)) >> 9;
        hoff = h_step ? h * 16 / h_step : 0;
        packets = fracht.get_count();
        const goods_desc_t* freight = desc ? desc->get_freight_type() : nullptr;
        // An empty car announces one packet, the placeholder written further down. The count goes
        // into the record before the packets, so both conditions must agree.
        if (packets == 0 && freight && freight != goods_manager_t::none && desc->get_capacity() > 0)
            packets = 1;
    }
    // The record holds directions as 32 bits; loading masks them back to valid direction bits.
    sint32 dir = direction, prev_dir = previous_direction;
    if (file->is_version_atleast(86, 6)) {
        if (has_steps) {
            file->rdwr_byte(steps);
            file->rdwr_byte(steps_next);
            // A step count that matches the diagonal length of the saved game is replaced by the
            // present one, so the vehicle covers diagonal tiles at the current length.
            if (file->is_loading() && steps_next == get_old_diagonal_vehicle_steps_per_tile() - 1) {
                steps_next = (uint8)(get_diagonal_vehicle_steps_per_tile() - 1);
            }
        } else {
            file->rdwr_byte(dx);
            file->rdwr_byte(dy);
        }
        sint16 hoff16 = (sint16)hoff;
        file->rdwr_short(hoff16);
        hoff = hoff16;
        file->rdwr_long(speed_limit);
        file->rdwr_long(dir);
        file->rdwr_long(prev_dir);
        file->rdwr_long(packets);
        file->rdwr_short(route_index);
    } else {
        // The older layout stores these small fields as 32 bits, so each passes through l in both
        // directions.
        sint32 l = dx;
        file->rdwr_long(l);
        dx = (sint8)l;
        l = dy;
        file->rdwr_long(l);
        dy = (sint8)l;
        file->rdwr_long(hoff);
        file->rdwr_long(speed_limit);
        file->rdwr_long(dir);
        file->rdwr_long(prev_dir);
        file->rdwr_long(packets);
        l = route_index;
        file->rdwr_long(l);
        route_index = (uint16)l;
        if (file->is_loading() && welt) {
            // Ticks since the game began: count the months from the world's starting month.
            const uint32 shift = welt->get_ticks_per_world_month_shift();
            // With a shift of 20, tick 5242880 is month 5; a game begun in month 0 of 1930 then
            // gives 1930 × 12 + 5 = 23165. A shift of 32 or more would be undefined on 32 bits.
            const sint64 months = shift < 32 ? (sint64)((uint32)purchase_time >> shift) : 0;
            const settings_t& s = welt->get_settings();
            const sint64 month = (sint64)s.get_starting_year() * 12 + s.get_starting_month() + months;
            purchase_time = (sint32)std::min<sint64>(month, std::numeric_limits<sint32>::max());
            dbg->message("vehicle_t::rdwr_from_convoi()", "bought at %i/%i.", purchase_time % 12 + 1,
                         purchase_time / 12);
        }
    }
    if (file->is_loading()) {
        direction = (ribi_t::ribi)(dir & ribi_t::all);
        previous_direction = (ribi_t::ribi)(prev_dir & ribi_t::all);
        // The offsets per step follow from the direction and replace the stored ones; the search
        // below already relies on them.
        const ribi_t::dir d = ribi_t::get_dir(direction);
        dx = dxdy[d][0];
        dy = dxdy[d][1];
        if (!has_steps) {
            // Old games kept the offsets only: find how far across the tile the vehicle was.
            const sint64 x0 = get_xoff();
            // Offsets are 8 bits wide: a broken height wraps like the stored byte would.
            const sint64 y0 = get_yoff() - height_from_record(hoff);
            // n is the number of steps left before the vehicle would leave the tile, 15 if no step
            // up to 16 does. Leaving at k = 5 gives n = 4, and the offsets are then set back by 16
            // - 4 = 12 steps.
            int n = 15;
            for (int k = 1; k <= 16; k++) {
                if (is_about_to_hop((sint8)(x0 + k * dx), (sint8)(y0 + k * dy))) {
                    n = k - 1;
                    break;
                }
            }
            set_xoff((sint8)(x0 - dx * (16 - n)));
            set_yoff((sint8)(y0 - dy * (16 - n)));
            // A direction that changes both offsets uses the full tile length, so n = 4 gives step
            // 255 - 64 = 191. Others use the diagonal length: with s = 180, n = 4 gives 180 - 90 =
            // 90.
            if (dx && dy) {
                steps_next = 255;
                steps = (uint8)(255 - 16 * n);
            } else {
                const int s = get_diagonal_vehicle_steps_per_tile() - 1;
                steps_next = (uint8)s;
                steps = (uint8)(n < 8 ? s - ((s * n) >> 3) : 0);
            }
        }
    }

    if (file->is_version_atleast(88, 7)) {
        // The loaded flag is saved too, so a vehicle not yet bound to its convoy keeps the
        // information.
        bool target_info = file->is_saving() ? has_target_halt() || loaded_target_halt : false;
        file->rdwr_bool(target_info);
        if (file->is_loading()) loaded_target_halt = target_info;
    } else if (file->is_loading()) {
        loaded_target_halt = false;
    }
    if (file->is_version_less(112, 9)) {
        // Positions without a use here still have to pass through the stream, or pos_next would be
        // read from the wrong place.
        koord3d unused = koord3d::invalid;
        unused.rdwr(file);
        if (file->is_version_less(99, 5)) {
            koord3d unused2(0, 0, 0);
            unused2.rdwr(file);
        }
    }
    pos_next.rdwr(file);

    if (file->is_saving()) {
        const char* name = desc ? desc->get_name() : "";
        file->rdwr_str(name);
    } else {
        char name[256];
        file->rdwr_str(name, sizeof(name));
        desc = vehicle_builder_t::get_info(name);
        if (!desc) desc = vehicle_builder_t::get_info(translator::compatibility_name(name));
        // Reading goes on without a descriptor, so that the records that follow stay aligned.
        if (!desc) {
            if (welt) welt->add_missing_paks(name, karte_t::MISSING_VEHICLE);
            dbg->warning("vehicle_t::rdwr_from_convoi()",
                         "no vehicle pak for '%s' search for something similar", name);
        }
    }

    if (file->is_saving()) {
        if (fracht.empty() && packets == 1) {
            // An empty car keeps its freight type for a pak set that lacks the vehicle.
            ware_t placeholder(desc->get_freight_type());
            // The vehicle's own tile serves as target, because loading discards packets whose
            // target is off the map.
            placeholder.set_zielpos(get_pos().get_2d());
            placeholder.rdwr(file);
        } else {
            for (ware_t& w : fracht) w.rdwr(file);
        }
    } else {
        fracht.clear();
        // The product needs 64 bits: a broken count near 2^32 times 16 bytes would wrap in 32.
        if (!file->holds_at_least((uint64)packets * MIN_PACKET_BYTES)) {
            dbg->error("vehicle_t::rdwr_from_convoi()", "%u packets cannot follow in what is left", packets);
        }
        const goods_desc_t* freight = desc ? desc->get_freight_type() : nullptr;
        for (uint32 i = 0; i < packets && !file->is_error() && !file->is_eof(); i++) {
            // The packet is read completely before any test, so skipping it leaves the stream at
            // the next one.
            ware_t w(file);
            if (file->is_error()) break;
            const goods_desc_t* g = w.get_desc();
            // Empty packets matter only while the vehicle type is unknown, when they still tell
            // the freight type.
            if (desc && w.get_amount() == 0) continue;
            if (!welt || !welt->is_within_limits(w.get_zielpos())) {
                if (w.get_amount() > 0) {
                    if (g) {
                        dbg->error("vehicle_t::rdwr_from_convoi()", "%i of %s to %s ignored!",
                                   (int)w.get_amount(), w.get_name(), w.get_zielpos().get_str());
                    } else {
                        dbg->error("vehicle_t::rdwr_from_convoi()", "%i of unknown to %s ignored!",
                                   (int)w.get_amount(), w.get_zielpos().get_str());
                    }
                }
                continue;
            }
            if (!g) {
                if (w.get_amount() > 0) {
                    dbg->error("vehicle_t::rdwr_from_convoi()", "%i of unknown to %s ignored!",
                               (int)w.get_amount(), w.get_zielpos().get_str());
                }
                continue;
            }
            if (freight && freight != goods_manager_t::none &&
                g->get_catg_index() != freight->get_catg_index()) {
                // This car cannot carry them: a broken record, not something to unload later.
                dbg->error("vehicle_t::rdwr_from_convoi()", "%i of %s do not fit a car for %s: dropped",
                           (int)w.get_amount(), w.get_name(), freight->get_name());
                continue;
            }
            fracht.insert(w);
            // Registers the goods as in transit, the counterpart of the calls with false when
            // cargo is dropped.
            if (w.get_amount() > 0) fabrik_t::update_transit(&w, true);
        }
    }

    if (file->is_version_less(88, 7)) {
        bool unused = false;
        file->rdwr_bool(unused);
        file->rdwr_bool(unused);
    }
    if (file->is_version_atleast(99, 15)) {
        if (file->is_version_atleast(112, 8)) {
            last_stop_pos.rdwr(file);
        } else {
            koord k = last_stop_pos.get_2d();
            k.rdwr(file);
            if (file->is_loading()) {
                // Older records have no height for the last stop, so it comes from the ground
                // there, or the position becomes invalid.
                const grund_t* gr = welt ? welt->lookup_kartenboden(k) : nullptr;
                last_stop_pos = gr ? gr->get_pos() : koord3d::invalid;
            }
        }
    }

    if (file->is_loading()) {
        leading = last = false;
        uint32 freight_sum = 0;
        // Amounts and weights from a record can be huge, so they are summed wide and capped: 70000
        // units become 65535.
        uint64 cargo_weight = 0;
        for (const ware_t& w : fracht) {
            freight_sum += w.get_amount();
            if (const goods_desc_t* g = w.get_desc())
                cargo_weight += (uint64)w.get_amount() * g->get_weight_per_unit();
        }
        if (desc) {
            // The image depends on the first packet, so it can only be chosen once the cargo is
            // read.
            calc_image();
            const uint64 weight = desc->get_weight() + cargo_weight;
            sum_weight = weight > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32)weight;
        }
        total_freight = freight_sum > 0xFFFFu ? 0xFFFFu : (uint16)freight_sum;
    }

    if (file->is_version_atleast(110, 0)) {
        file->rdwr_bool(has_driven);
    } else if (file->is_loading()) {
        // Vehicles from older records count as not driven, so calc_sale_value() leaves out the
        // reduction for used ones.
        has_driven = false;
    }
    file->end_tag("vehikel_t");
}
