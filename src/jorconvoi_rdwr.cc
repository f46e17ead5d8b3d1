// The convoy's savegame record: fields, vehicles, schedule and route in one routine that
// writes and reads, with the repairs a broken or old record needs.
#include <algorithm>
#include <cstring>

#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "descriptor/vehicle_desc.h"
#include "jorconvoi.h"
#include "jorline.h"
#include "jorworld.h"
#include "obj/crossing.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/maglev_vehicle.h"
#include "vehicle/monorail_vehicle.h"
#include "vehicle/narrowgauge_vehicle.h"
#include "vehicle/rail_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"

namespace {

constexpr const char* WHO = "convoi_t::rdwr()";
// Ceiling for a wait lock read from a record: a stored 70000 becomes 60000. Saving applies no
// ceiling.
constexpr sint32 MAX_WAIT_LOCK = 60000;
// Each stored vehicle takes at least its type id and purchase month.
constexpr uint64 MIN_VEHICLE_BYTES = 6;
// A binary koord3d: two 16-bit coordinates and a height byte.
constexpr uint64 KOORD3D_BYTES = 5;

// The pointer can be null, so callers test it before use and fall back to a neutral value: 0
// ticks, player 0, a null owner, or a convoy that stays off the map.
karte_t* world() {
    return karte_t::world;
}

// These five way types have track that can be reserved. Callers also test the object type, because
// a road_vehicle must not count as a rail convoy whatever its way type says.
bool is_track_kind(waytype_t wt) {
    return wt == track_wt || wt == monorail_wt || wt == maglev_wt || wt == tram_wt || wt == narrowgauge_wt;
}

// The schedule kind a convoy led by v follows; a rail schedule without vehicles.
schedule_t* new_schedule_for(const vehicle_t* v) {
    // The cast comes first because a rail vehicle picks its own schedule kind, which the switch
    // below would flatten to a train schedule. A null v fails the cast and falls through to
    // track_wt, so it ends in the default branch.
    if (const rail_vehicle_t* r = dynamic_cast<const rail_vehicle_t*>(v)) return r->generate_new_schedule();
    switch (v ? v->get_waytype() : track_wt) {
    case road_wt:
        return new truck_schedule_t();
    case water_wt:
        return new ship_schedule_t();
    case air_wt:
        return new airplane_schedule_t();
    default:
        return new train_schedule_t();
    }
}

// The ticks of the current entry's longest wait, as the loading pass counts them.
uint32 wait_ticks(sint8 shift) {
    // Each step of shift doubles the wait. With 1048576 ticks per month, shift 16 gives the whole
    // month, shift 15 half of it, and shift 4 gives 1048576 >> 12 = 256. The clamp keeps the shift
    // count within 0 to 16 for values outside that range. Without a world the wait is 0.
    const uint32 tpm = world() ? world()->ticks_per_world_month() : 0;
    const int bits = 16 - std::clamp<int>(shift, 0, 16);
    return tpm >> bits;
}

// Creates the vehicle of type id from the stream; null (stream refused) for an unknown id.
vehicle_t* read_vehicle(loadsave_t* file, sint16 id, bool first, bool last, bool monorail) {
    // Set once the leading vehicle turned out to be a monorail stored as a rail vehicle. The
    // stored id is then ignored, since the followers carry the same rail id.
    if (monorail) return new monorail_vehicle_t(file, first, last);
    // Old and current ids of a kind lead to the same class. The constructor reads the rest of the
    // vehicle from the stream, so exactly one may run per id.
    switch (id) {
    case obj_t::old_automobil:
    case obj_t::road_vehicle:
        return new road_vehicle_t(file, first, last);
    case obj_t::old_waggon:
    case obj_t::rail_vehicle:
        return new rail_vehicle_t(file, first, last);
    case obj_t::old_monorailwaggon:
    case obj_t::monorail_vehicle:
        return new monorail_vehicle_t(file, first, last);
    case obj_t::maglev_vehicle:
        return new maglev_vehicle_t(file, first, last);
    case obj_t::narrowgauge_vehicle:
        return new narrowgauge_vehicle_t(file, first, last);
    case obj_t::old_schiff:
    case obj_t::water_vehicle:
        return new water_vehicle_t(file, first, last);
    case obj_t::old_aircraft:
    case obj_t::air_vehicle:
        return new air_vehicle_t(file, first, last);
    default:
        // A broken record ends the read, not the program.
        file->set_error("convoi_t::convoi_t()", "Can't load vehicle type %d", (int)id);
        return nullptr;
    }
}

} // namespace

convoi_t::convoi_t(loadsave_t* file) : fahr(4) {
    // init() has to run first: rdwr() reads fields such as anz_vehikel and state before it
    // overwrites them, deletes the previous schedule, and leaves fields that an older record lacks
    // as they are.
    init(nullptr);
    rdwr(file);
}

void convoi_t::rdwr_convoihandle_t(loadsave_t* file, convoihandle_t& cnv) {
    // A handle travels as its 16-bit id, with 0 standing for an unbound one. Loading sets the id
    // without asking whether a convoy already has it.
    uint16 id = file->is_saving() && cnv.is_bound() ? cnv.get_id() : 0;
    file->rdwr_short(id);
    if (file->is_loading()) cnv.set_id(id);
}

// Nearly every rdwr call serves both directions, so the order of the calls is the record format. A
// field added, dropped or moved without a version test shifts everything behind it. Values that
// need checking go through a local, so that a bad number does not reach the convoy and saving does
// not alter it.
void convoi_t::rdwr(loadsave_t* file) {
    const bool loading = file->is_loading();
    const uint32 v = file->get_version_int();
    file->start_tag("convoi_t");

    if (!loading) {
        // The record shows the drive as the frame clock has it.
        wake_drive_if_asleep();
        if (v < 101000) file->wr_obj_id("Convoi");
        // A line change that still waits is applied before the line handle and the schedule are
        // written. The record has no field for a pending line, and loading clears it.
        check_pending_updates();
    }
    jorline_t::rdwr_linehandle_t(file, line);

    if (v > 112002) {
        uint16 id = self.get_id();
        file->rdwr_short(id);
        if (loading) {
            // A probe handle: if it is bound after taking the id, another convoy already owns that
            // number.
            convoihandle_t taken;
            taken.set_id(id);
            // 65535 lies beyond the largest handle table.
            if (id != 0 && id != 0xFFFF && !taken.is_bound()) {
                // Keeping the stored id matters because other records name convoys by id, as
                // coupling_convoi does below.
                self = convoihandle_t(this, id);
            } else {
                if (id != 0) dbg->warning(WHO, "convoy id %u taken or out of range: a new one is given", id);
                self = convoihandle_t(this);
            }
        }
    } else if (loading) {
        self = convoihandle_t(this);
    }

    // The count stays in a local while loading. anz_vehikel is set only after the vehicle loop,
    // because records can be dropped on the way.
    sint32 count = anz_vehikel;
    file->rdwr_long(count);
    if (loading) {
        // Besides the limit, the rest of the stream must be long enough: 3 vehicles need at least
        // 18 bytes. A failing count becomes 0, so the remaining code runs without vehicles, and an
        // error set earlier is kept.
        if (count < 0 || count > MAX_VEHICLES || !file->holds_at_least((uint64)count * MIN_VEHICLE_BYTES)) {
            if (!file->is_error()) file->set_error(WHO, "a convoy of %d vehicles cannot be read", (int)count);
            count = 0;
        }
    }
    if (v <= 99013) {
        // Older layouts repeat the vehicle count at several places. The copy is written and read
        // to keep the stream in step, and the value read is ignored.
        sint32 again = count;
        file->rdwr_long(again);
    }
    if (file->is_saving()) {
        // Saving asks get_wait_lock() instead of taking the raw field. Loading fills the field
        // itself, so the asleep flag is cleared with it.
        sint32 wait = get_wait_lock();
        file->rdwr_long(wait);
    } else {
        wait_asleep = false;
        file->rdwr_long(wait_lock);
    }
    if (loading && wait_lock > MAX_WAIT_LOCK) {
        dbg->warning("convoi_t::sync_prepre()",
                     "Convoi %d: wait lock out of bounds: wait_lock = %d, setting to 60000",
                     (int)self.get_id(), (int)wait_lock);
        wait_lock = MAX_WAIT_LOCK;
    }
    // A placeholder in the format: written as false, and ignored when read.
    bool reserved = false;
    file->rdwr_bool(reserved);

    sint32 owner_n = world() && owner ? world()->sp2num(owner) : 0;
    file->rdwr_long(owner_n);
    // Brings any number into 0 to 15: 17 becomes 1 and -1 becomes 15. The second step is needed
    // because % keeps the sign in C++, so -1 % 16 is -1. The owner must be known before the
    // vehicle loop, which books maintenance on it.
    if (loading) owner = world() ? world()->get_player((uint8)(((owner_n % 16) + 16) % 16)) : nullptr;

    file->rdwr_long(akt_speed);
    file->rdwr_long(akt_speed_soll);
    file->rdwr_long(sp_soll);
    // A negative value would turn into a large one under the 16-bit mask further down: -1 would
    // become 65535.
    if (loading && sp_soll < 0) sp_soll = 0;

    sint32 st = state;
    file->rdwr_long(st);
    if (loading) {
        if (st < 0 || st >= MAX_STATES) {
            // Read on so the stream stays in step; the loader drops the convoy.
            dbg->error(WHO, "convoy %d has the unknown state %d: dropped", (int)self.get_id(), (int)st);
            load_refused = true;
            // With INITIAL the vehicles of a refused convoy are not put on tiles by the loop
            // below, and load_refused keeps it from reserving track at the end.
            st = INITIAL;
        }
        state = (states)st;
    }
    sint32 dir = alte_richtung;
    file->rdwr_long(dir);
    // Only direction bits survive, so a stray number cannot enter the enum.
    if (loading) alte_richtung = (ribi_t::ribi)(dir & ribi_t::all);

    if (v <= 89003) {
        sint32 again = count;
        file->rdwr_long(again);
    }
    route.rdwr(file);
    // The loop below writes fahr by index, so the slots must exist beforehand. The vector only
    // grows here, and new slots are null.
    if (loading && (uint32)count > fahr.get_count()) fahr.resize((uint32)count, nullptr);

    if (loading) {
        char buf[128];
        file->rdwr_str(buf, sizeof(buf));
        set_name(buf, true);
    } else {
        const char* n = get_internal_name();
        file->rdwr_str(n);
    }

    if (!loading) {
        for (uint8 i = 0; i < anz_vehikel; i++) {
            // The type id goes ahead of the vehicle because loading needs it to choose the class
            // before a constructor can read the rest.
            file->wr_obj_id((sint16)fahr[i]->get_typ());
            fahr[i]->rdwr_from_convoi(file);
            // Files this old carried the position again; written so that they read back.
            if (v <= 99003) {
                koord3d pos = fahr[i]->get_pos();
                pos.rdwr(file);
            }
        }
    } else {
        bool monorail = false;
        // i counts the vehicles kept, while n below counts the records read. If the second of
        // three records is dropped, the third lands in fahr[1] and anz_vehikel becomes 2, without
        // a gap.
        sint32 i = 0;
        // A convoy in a depot has no vehicle on the map: when a broken position sends it
        // there, the vehicles placed so far come off again.
        const auto to_depot = [&]() {
            // The state change also steers the rest of the loop: later vehicles take the INITIAL
            // branch and stay off the map as well.
            state = INITIAL;
            for (sint32 k = 0; k < i; k++) {
                vehicle_t* placed = fahr[(uint32)k];
                // Skipping vehicles that are already off the map allows a second call, which
                // happens when a later vehicle also has an invalid position.
                if (placed->get_flag(obj_t::not_on_map)) continue;
                if (grund_t* gr = world() ? world()->lookup(placed->get_pos()) : nullptr) {
                    if (schiene_t* sch = dynamic_cast<schiene_t*>(gr->get_weg(placed->get_waytype())))
                        sch->unreserve(self);
                }
                placed->leave_tile();
                placed->set_flag(obj_t::not_on_map);
            }
        };
        for (sint32 n = 0; n < count && !file->is_error(); n++) {
            const sint16 id = file->rd_obj_id();
            if (file->is_error()) break;
            // "First" follows the vehicles kept, so when the leading record is dropped the next
            // one becomes the front. "Last" follows the records.
            vehicle_t* veh = read_vehicle(file, id, i == 0, n == count - 1, monorail);
            if (!veh) break;
            if (file->is_error()) {
                // The vehicle was not added to a tile, so it is flagged as off the map before it
                // is deleted.
                veh->set_flag(obj_t::not_on_map);
                delete veh;
                break;
            }
            if (!veh->get_desc()) {
                dbg->error("convoi_t::convoi_t()", "Can't load vehicle and no replacement found!");
                veh->set_flag(obj_t::not_on_map);
                delete veh;
                // The trailing position of an old record is read even for a dropped vehicle.
                // Otherwise the next type id would be taken from the middle of it.
                if (v <= 99003) {
                    koord3d skip;
                    skip.rdwr(file);
                }
                continue;
            }
            // A rail vehicle whose descriptor says monorail is rebuilt as a monorail vehicle from
            // its position and descriptor. Only the leading vehicle needs this, because the
            // monorail flag makes read_vehicle() build the followers correctly.
            if (i == 0 && veh->get_typ() == obj_t::rail_vehicle &&
                veh->get_desc()->get_waytype() == monorail_wt) {
                vehicle_t* mono = new monorail_vehicle_t(veh->get_pos(), veh->get_desc(), owner, nullptr);
                veh->set_flag(obj_t::not_on_map);
                delete veh;
                veh = mono;
                monorail = true;
            }
            if (v <= 99003) {
                koord3d skip;
                skip.rdwr(file);
            }
            const vehicle_desc_t* d = veh->get_desc();
            // Only powered vehicles decide whether the convoy is electric; an unpowered wagon has
            // no say.
            if (d->get_power() > 0) is_electric |= d->get_engine_type() == vehicle_desc_t::electric;
            sum_power += d->get_power();
            // Widened before multiplying, so the product is formed in 64 bits.
            sum_gear_and_power += (sint64)d->get_gear() * d->get_power();
            sum_weight += d->get_weight();
            // Running costs are kept as a negative sum: two vehicles costing 50 each give -100.
            sum_running_costs -= d->get_running_cost();
            if (!has_obsolete && world() && world()->get_settings().get_use_timeline()) {
                const uint16 retire = d->get_retire_year_month();
                // A retirement month of 0 means the vehicle does not retire. One obsolete vehicle
                // is enough, so the test stops once the flag is set.
                has_obsolete = retire != 0 && retire <= world()->get_timeline_year_month();
            }
            player_t::add_maintenance(owner, d->get_maintenance(), veh->get_waytype());

            const koord3d pos = veh->get_pos();
            if (pos == koord3d::invalid || !world()) {
                to_depot();
                veh->set_flag(obj_t::not_on_map);
            } else if (state == INITIAL) {
                veh->set_flag(obj_t::not_on_map);
            } else {
                grund_t* gr = world()->lookup(pos);
                if (!gr) {
                    // The ground at the same x and y only supplies a real position for the
                    // vehicle. gr stays null, so the vehicle is not placed, and the convoy goes to
                    // the depot either way.
                    const grund_t* top = world()->lookup_kartenboden(pos.get_2d());
                    if (top) {
                        const koord3d to = top->get_pos();
                        dbg->error(WHO,
                                   "invalid position %s for vehicle %s in state %d (setting to %i,%i,%i)",
                                   pos.get_str(), d->get_name(), (int)state, to.x, to.y, to.z);
                        veh->set_pos(to);
                    } else {
                        // Off the map: the convoy goes back to its depot instead of ending the game.
                        dbg->error(WHO, "invalid position %s for vehicle %s in state %d", pos.get_str(),
                                   d->get_name(), (int)state);
                    }
                    to_depot();
                    veh->set_flag(obj_t::not_on_map);
                }
                if (gr) {
                    if (is_track_kind(veh->get_waytype()) && veh->get_typ() != obj_t::road_vehicle) {
                        // Holds the tile under the vehicle without a direction. reserve_route() at
                        // the end of loading sets directions for the tiles it covers.
                        if (schiene_t* sch = dynamic_cast<schiene_t*>(gr->get_weg(veh->get_waytype())))
                            sch->reserve(self, ribi_t::none);
                        if (gr->ist_uebergang()) {
                            if (crossing_t* cr = static_cast<crossing_t*>(gr->suche_obj(obj_t::crossing)))
                                cr->add_to_crossing(veh);
                        }
                    }
                    if (gr->get_top() > 253) {
                        dbg->warning(WHO, "cannot put vehicle on ground at (%s)", gr->get_pos().get_str());
                    }
                    gr->obj_add(veh);
                    veh->clear_flag(obj_t::not_on_map);
                }
            }
            // Stored only now, so that to_depot() above handles just the earlier vehicles; the
            // branch calling it flags the current one itself.
            fahr[(uint32)i] = veh;
            i++;
        }
        anz_vehikel = (uint8)i;
        sum_gesamtweight = sum_weight;
    }

    bool has_schedule = schedule != nullptr;
    file->rdwr_bool(has_schedule);
    if (has_schedule) {
        if (loading) {
            delete schedule;
            // The vehicles must be loaded before the schedule, because the front one decides which
            // kind is created.
            schedule = new_schedule_for(front());
        }
        schedule->rdwr(file);
    }
    if (loading) {
        next_wolke = 0;
        calc_loading();
    }
    // Keeps the low 16 bits: 70000 becomes 4464.
    sp_soll &= 0xFFFF;

    // The number of cost types the record holds. A record of version 105000 has 6, so types from 6
    // upwards are set to zero after reading.
    int types = MAX_CONVOI_COST;
    if (v <= 88003) {
        types = 5;
    } else if (v <= 102002) {
        types = 5;
    } else if (v <= 111000) {
        types = 6;
    } else if (v <= 112007) {
        types = 7;
    }
    // The oldest layout stores type 2 twice; the second copy wins.
    static constexpr int oldest_order[] = {0, 1, 2, 2, 3, 4};
    static constexpr int plain_order[] = {0, 1, 2, 3, 4, 5, 6, 7};
    const int* order = v <= 88003 ? oldest_order : plain_order;
    // The oldest layout has six blocks for five types. Within a block the months run from the
    // highest index down to 0.
    const int blocks = v <= 88003 ? 6 : types;
    for (int b = 0; b < blocks; b++) {
        for (int m = MAX_MONTHS - 1; m >= 0; m--) file->rdwr_longlong(financial_history[m][order[b]]);
    }
    if (loading) {
        for (int t = types; t < MAX_CONVOI_COST; t++)
            for (int m = 0; m < MAX_MONTHS; m++) financial_history[m][t] = 0;
    }

    if (v > 102002) file->rdwr_longlong(total_distance_traveled);
    if (v >= 84009 && v <= 99012) {
        sint32 again = count;
        file->rdwr_long(again);
    }
    if (v > 84009) home_depot.rdwr(file);

    // Records above version 87000 carry this position. For older ones it is the start of the route
    // if that has at least two tiles, else the place of the first vehicle. Only records up to
    // version 99014 pass it on to the vehicles; later ones read it just to stay in step.
    koord3d last_stop(0, 0, 0);
    if (!loading && anz_vehikel > 0) last_stop = fahr[0]->last_stop_pos;
    if (v > 87000) {
        last_stop.rdwr(file);
    } else if (loading) {
        if (route.get_count() > 1) {
            last_stop = route.at(0);
        } else if (anz_vehikel > 0) {
            last_stop = fahr[0]->get_pos();
        }
    }
    if (loading && v <= 99014) {
        for (uint8 i = 0; i < anz_vehikel; i++) fahr[i]->last_stop_pos = last_stop;
    }

    if (v > 99013) {
        file->rdwr_short(steps_driven);
    } else if (loading) {
        steps_driven = -1;
    }

    if (v > 99016) {
        const bool timed = schedule && schedule->get_current_entry().waiting_time_shift > 0;
        const sint8 shift = schedule ? schedule->get_current_entry().waiting_time_shift : 0;
        const uint32 now = world() ? world()->get_ticks() : 0;
        // The record holds the ticks left, not the arrival time, because the clock may differ
        // after loading. Arrived at 1000 with a wait of 256, saving at 1100 stores 156. Loaded at
        // tick 5000, the arrival becomes 156 + 5000 - 256 = 4900, so 100 ticks have passed as
        // before. A wrap in the unsigned sums cancels out.
        uint32 remaining = timed ? arrived_time + wait_ticks(shift) - now : 0xFFFFFFFFu;
        file->rdwr_long(remaining);
        if (loading) arrived_time = schedule ? remaining + now - wait_ticks(shift) : 0;
    }

    if (v > 100000) {
        sint8 tiles = tiles_overtaking;
        file->rdwr_byte(tiles);
        if (loading) set_tiles_overtaking(tiles);
    } else if (loading) {
        set_tiles_overtaking(0);
    }
    if (v > 102000) {
        file->rdwr_bool(no_load);
        file->rdwr_bool(withdraw);
    } else if (loading) {
        no_load = withdraw = false;
    }
    // Without an else branch, an older record leaves these fields, and those of the next two
    // tests, as init() set them.
    if (v > 111000) {
        file->rdwr_long(distance_since_last_stop);
        file->rdwr_long(sum_speed_limit);
    }
    if (v > 111001) file->rdwr_long(maxspeed_average_count);
    if (v > 111002) {
        file->rdwr_short(next_stop_index);
        uint16 reservation = next_reservation_index;
        if (!loading) {
            const uint32 last = route.get_count() > 0 ? route.get_count() - 1 : 0;
            // Saving limits only the written copy: with a route of 10 tiles an index of 12 is
            // stored as 9, and the live index stays untouched.
            reservation = (uint16)std::min<uint32>(reservation, last);
        }
        file->rdwr_short(reservation);
        if (loading) {
            if (reservation != 0 && (anz_vehikel == 0 || !is_track_kind(fahr[0]->get_waytype()) ||
                                     fahr[0]->get_typ() == obj_t::road_vehicle)) {
                dbg->warning(WHO,
                             "next_reservation_index of convoy %d is %d while this is not a rail convoy. "
                             "next_reservation_index is sanitized to 0.",
                             (int)self.get_id(), (int)reservation);
                reservation = 0;
            }
            // The route was read earlier in the record, so its length can bound the index here. An
            // empty route allows only 0.
            const uint32 last = route.get_count() > 0 ? route.get_count() - 1 : 0;
            if (reservation > last) {
                dbg->warning(WHO, "next_reservation_index %d of convoy %d lies past its route: set to %u",
                             (int)reservation, (int)self.get_id(), last);
                reservation = (uint16)last;
            }
            next_reservation_index = reservation;
        }
    }

    const uint8 edition = file->get_QELT_version();
    if (edition > 17) {
        uint32 n = reserved_tiles.get_count();
        file->rdwr_long(n);
        if (loading) {
            reserved_tiles.clear();
            // The count is checked against the bytes left before the loop: 3 tiles need 15. The
            // product is formed in 64 bits, so a huge count cannot wrap to a small one.
            if (!file->holds_at_least((uint64)n * KOORD3D_BYTES)) {
                if (!file->is_error()) file->set_error(WHO, "%u reserved tiles cannot follow", n);
                n = 0;
            }
            for (uint32 k = 0; k < n && !file->is_error(); k++) {
                koord3d pos;
                pos.rdwr(file);
                reserved_tiles.append(pos);
            }
        } else {
            for (koord3d pos : reserved_tiles) pos.rdwr(file);
        }
    }
    // The second half accepts these lane fields without the newer edition number, provided the
    // setting is on and the version lies above 120005.
    if (edition > 13 || (env_t::previous_QELT_data && v > 120005)) {
        file->rdwr_long(yielding_quit_index);
        file->rdwr_byte(lane_affinity);
        file->rdwr_long(lane_affinity_end_index);
    }
    if (edition > 19) {
        // The count is stored in 16 bits. The write loop below runs to this same n, so count and
        // entries agree even if the list is longer.
        uint16 n = (uint16)std::min<uint32>(crossing_reservation_index.get_count(), 0xFFFF);
        file->rdwr_short(n);
        if (loading) {
            crossing_reservation_index.clear();
            // Each entry is a pair of 16-bit numbers, 4 bytes in all.
            if (!file->holds_at_least((uint64)n * 4)) {
                if (!file->is_error()) file->set_error(WHO, "%u crossing reservations cannot follow", n);
                n = 0;
            }
            for (uint16 k = 0; k < n && !file->is_error(); k++) {
                crossing_request_t r{};
                file->rdwr_short(r.request);
                file->rdwr_short(r.crossing);
                crossing_reservation_index.append(r);
            }
        } else {
            for (uint16 k = 0; k < n; k++) {
                crossing_request_t r = crossing_reservation_index[k];
                file->rdwr_short(r.request);
                file->rdwr_short(r.crossing);
            }
        }
    }
    if (edition > 21) {
        rdwr_convoihandle_t(file, coupling_convoi);
        file->rdwr_short(next_coupling_index);
        file->rdwr_byte(next_coupling_steps);
        file->rdwr_bool(coupling_done);
        uint8 d = next_initial_direction;
        file->rdwr_byte(d);
        if (loading) next_initial_direction = (ribi_t::ribi)(d & ribi_t::all);
    }

    if (loading) {
        jahresgewinn = 0;
        // Brought into 0 to 11 like the owner number above. A last month of 2 adds the entries 2,
        // 1 and 0.
        const sint32 last_month = world() ? world()->get_last_month() : 0;
        // Saturating: the months' profits come from the file and may add up past 64 bits.
        for (int m = ((last_month % 12) + 12) % 12; m >= 0; m--) {
            const sint64 profit = financial_history[m][CONVOI_PROFIT];
            // A sum can only overflow in the direction of the number added, so the sign of the
            // profit picks the limit.
            if (__builtin_add_overflow(jahresgewinn, profit, &jahresgewinn))
                jahresgewinn = profit > 0 ? INT64_MAX : INT64_MIN;
        }
        line_update_pending = linehandle_t();
        // Comes last because reserving needs the vehicles, the route, the reservation index and
        // the reserved tiles. A broken or refused record must not hold track.
        if (!file->is_error() && !load_refused) {
            reserve_route();
            recalc_catg_index();
        }
    }
    file->end_tag("convoi_t");
}
