/*
 * Moves vehicles between a depot's store and the convoys parked in it, and hands convoys that
 * start over to the map. A vehicle is held either by the store or by a convoy: buying and
 * uncoupling put it into the store, coupling takes it out, and selling or the destructor deletes
 * it. Convoys are listed by handle, so one may be unbound and is checked before use. An open depot
 * window is looked up by the depot's address and told about changes. Saving writes the loose
 * vehicles only; the loading constructor reads them back.
 */
#include "jordepot.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "dataobj/schedule.h"
#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "descriptor/vehicle_desc.h"
#include "gui/depot_frame.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorconvoi.h"
#include "jordepot_kinds.h"
#include "jortool.h"
#include "jortool_change_depot.h"
#include "jortool_scenario_permission.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/log.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/maglev_vehicle.h"
#include "vehicle/monorail_vehicle.h"
#include "vehicle/narrowgauge_vehicle.h"
#include "vehicle/rail_vehicle.h"
#include "vehicle/road_vehicle.h"
#include "vehicle/water_vehicle.h"
#include "jorteardown.h"

// Both constructors append to this list and the destructor removes from it. Its order is the order
// of construction, so find_depot compares positions instead of relying on it.
slist_tpl<depot_t*> depot_t::all_depots;

namespace {

void show_news(const char* text) {
    create_win(new news_img(text), w_time_delete, magic_none);
}

// The map order of depots: by row, then column, then height, each at full width.
std::tuple<sint16, sint16, sint8> map_order(koord3d k) {
    // Tuples compare from left to right, so x counts only within equal y: (x 9, y 2) comes before
    // (x 1, y 3), and height decides only between depots on the same square.
    return {k.y, k.x, k.z};
}

// One instance per depot kind gives register_loaders a plain function pointer. The constructor of
// T reads the record itself, so the object is complete when it is returned.
template <class T>
obj_t* load_kind(loadsave_t* file) {
    return new T(file);
}

} // namespace

depot_t::depot_t(koord3d pos, player_t* owner, const building_tile_desc_t* tile)
    : gebaeude_t(pos, owner, tile) {
    all_depots.append(this);
}

depot_t::depot_t(loadsave_t* file) : gebaeude_t(file) {
    // The building record was read by the base; the store follows.
    read_vehicles(file);
    // Records before 81.33 hold a second vehicle list right after the first. Both go into the one
    // store, and skipping the second would leave the file position wrong for whatever follows.
    if (file->is_version_less(81, 33)) read_vehicles(file);
    all_depots.append(this);
}

depot_t::~depot_t() {
    // A world that goes as a whole has emptied the list and deleted its convoys already.
    const bool world_going = world_teardown_t::active();
    // When the world goes as a whole, the window, the list and the convoys are left alone, and the
    // only work here is to delete the stored vehicles, which belong to this depot.
    if (!world_going) {
        destroy_win((ptrdiff_t)this);
        all_depots.remove(this);
    }
    // Empty convoys have nowhere else to be (the removal check refuses a depot with vehicles;
    // a world taken down has already unbound its convoys).
    while (!world_going && !convois.empty()) {
        // The handle leaves the list before it is looked at, so the loop ends even when the convoy
        // is unbound or still has vehicles and is not destroyed.
        convoihandle_t cnv = convois.remove_first();
        if (cnv.is_bound() && cnv->get_vehicle_count() == 0) cnv->destroy();
    }
    while (!vehicles.empty()) {
        vehicle_t* v = vehicles.remove_first();
        v->set_flag(not_on_map);
        delete v;
    }
}

void depot_t::register_loaders() {
    objlist_t::register_loader(bahndepot, load_kind<bahndepot_t>);
    objlist_t::register_loader(tramdepot, load_kind<tramdepot_t>);
    objlist_t::register_loader(monoraildepot, load_kind<monoraildepot_t>);
    objlist_t::register_loader(maglevdepot, load_kind<maglevdepot_t>);
    objlist_t::register_loader(narrowgaugedepot, load_kind<narrowgaugedepot_t>);
    objlist_t::register_loader(strassendepot, load_kind<strassendepot_t>);
    objlist_t::register_loader(schiffdepot, load_kind<schiffdepot_t>);
    objlist_t::register_loader(airdepot, load_kind<airdepot_t>);
}

depot_frame_t* depot_t::window() const {
    // The key is the depot's address, the same one show_info opens the window with. The cast
    // yields null when no window is open, so callers test the result.
    return dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)this));
}

// ---------------------------------------------------------------- the global list

depot_t* depot_t::find_depot(koord3d start, obj_t::typ typ, const player_t* player, bool forward) {
    depot_t* found = nullptr;
    const auto here = map_order(start);
    for (depot_t* d : all_depots) {
        // Only the position of start matters: there need not be a depot there, and one that is
        // there is never its own neighbour.
        if (d->get_typ() != typ || d->get_owner() != player || d->get_pos() == start) continue;
        const auto key = map_order(d->get_pos());
        if (forward) {
            // Keeps the smallest key above start. With matching depots in rows 2, 5 and 9 and
            // start in row 3, forward finds row 5 and backward finds row 2. The search does not
            // wrap, so forward from row 9 gives null.
            if (key > here && (!found || key < map_order(found->get_pos()))) found = d;
        } else if (key < here && (!found || key > map_order(found->get_pos()))) {
            found = d;
        }
    }
    return found;
}

void depot_t::update_all_win() {
    for (depot_t* d : all_depots) d->update_win();
}

void depot_t::update_win() {
    if (depot_frame_t* win = window()) win->build_vehicle_lists();
}

const vector_tpl<const vehicle_desc_t*>& depot_t::get_vehicle_type(uint8 sortkey) const {
    return vehicle_builder_t::get_info(get_waytype(), sortkey);
}

// ---------------------------------------------------------------- commands and arrivals

void depot_t::call_depot_tool(char command, convoihandle_t cnv, const char* extra) {
    tool_t* tool = create_tool(tool_change_depot_t::TOOL_CHANGE_DEPOT);
    if (!tool) return;
    char head[64];
    // The fixed buffer takes only the letter, the position and the id; extra has no length limit
    // here and is therefore added to a string.
    snprintf(head, sizeof(head), "%c,%s,%hu", command, get_pos().get_str(), cnv.get_id());
    std::string param = head;
    if (extra) {
        param += ',';
        param += extra;
    }
    tool->set_default_param(param.c_str());
    if (welt) welt->set_tool(tool, get_owner());
    // The tool serves this one call and is deleted here, also when there is no world to run it.
    delete tool;
}

void depot_t::convoi_arrived(convoihandle_t acnv, bool schedule_adjust) {
    if (!acnv.is_bound()) return;
    convoi_t* cnv = acnv.get_rep();
    // The vehicles are reset to a parked state: no cargo, no map position, and end flags that fit
    // their place in the convoy. A single vehicle is both leading and last.
    if (schedule_adjust) {
        const uint8 n = cnv->get_vehicle_count();
        for (uint8 i = 0; i < n; i++) {
            vehicle_t* v = cnv->get_vehikel(i);
            v->discard_cargo();
            v->set_pos(koord3d::invalid);
            v->set_leading(i == 0);
            v->set_last(i + 1 == n);
        }
        if (schedule_t* s = cnv->get_schedule()) {
            for (uint8 i = 0; i < s->get_count(); i++) {
                if (s->get_entry(i).pos == get_pos()) {
                    // remove() takes no index and works on the current stop, so the matching entry
                    // is made current first. The loop ends right after, so only the first entry at
                    // this depot goes and no index is used on the shortened schedule.
                    s->set_current_stop(i);
                    s->remove();
                    break;
                }
            }
            cnv->set_schedule(s);
        }
    }
    // The convoy is listed before the window updates, so that the refreshed window can already
    // show it.
    convois.append(acnv);
    if (depot_frame_t* win = window()) win->update_data();
    cnv->set_home_depot(get_pos());
    dbg->message("depot_t::convoi_arrived()", "convoi %d, %p entered depot", (int)acnv.get_id(), (void*)cnv);
}

// ---------------------------------------------------------------- the store

vehicle_t* depot_t::buy_vehicle(const vehicle_desc_t* desc) {
    if (!desc) return nullptr;
    vehicle_t* veh = vehicle_builder_t::build(get_pos(), get_owner(), nullptr, desc);
    veh->set_flag(not_on_map);
    // The store owns the new vehicle from here on; the returned pointer is for coupling or selling
    // it, not for deleting it.
    vehicles.append(veh);
    return veh;
}

void depot_t::sell_vehicle(vehicle_t* veh) {
    // Removal from the store doubles as the ownership test: a vehicle that is not stored here is
    // neither booked nor deleted.
    if (!veh || !vehicles.remove(veh)) return;
    if (player_t* owner = get_owner())
        owner->book_new_vehicle(veh->calc_sale_value(), get_pos().get_2d(), get_waytype());
    dbg->message("depot_t::sell_vehicle()", "this=%p sells %p", (void*)this, (void*)veh);
    veh->set_flag(not_on_map);
    delete veh;
}

vehicle_t* depot_t::find_oldest_newest(const vehicle_desc_t* desc, bool flag) {
    vehicle_t* found = nullptr;
    for (vehicle_t* v : vehicles) {
        if (v->get_desc() != desc) continue;
        // The two comparisons differ on equal times. With purchase times 10, 10, 12, 12 in store
        // order, the newest is the second 12 and the oldest is the first 10.
        if (!found || (flag ? v->get_purchase_time() >= found->get_purchase_time()
                            : v->get_purchase_time() < found->get_purchase_time())) {
            found = v;
        }
    }
    return found;
}

vehicle_t* depot_t::get_oldest_vehicle(const vehicle_desc_t* desc) {
    return find_oldest_newest(desc, false);
}

void depot_t::append_vehicle(convoihandle_t cnv, vehicle_t* veh, bool infront, bool local_execution) {
    if (!veh) return;
    // The handle was passed by value, so a caller that gave an unbound one does not get the new
    // convoy's handle back.
    if (!cnv.is_bound()) cnv = add_convoi(local_execution);
    veh->set_pos(get_pos());
    // The vehicle leaves the store only once the convoy has accepted it; after a refusal it stays
    // stored, and a convoy made above stays listed, empty.
    if (cnv->add_vehikel(veh, infront)) vehicles.remove(veh);
}

void depot_t::remove_vehicle(convoihandle_t cnv, int ipos) {
    if (!cnv.is_bound() || ipos < 0 || ipos > 255) return;
    if (vehicle_t* veh = cnv->remove_vehikel_bei((uint16)ipos)) {
        veh->set_flag(not_on_map);
        vehicles.append(veh);
    }
}

void depot_t::remove_vehicles_to_end(convoihandle_t cnv, int ipos) {
    // The index stays put because later vehicles move up after each removal: with five vehicles
    // and ipos 2, three removals at index 2 leave the first two. An ipos at or beyond the count
    // does nothing.
    if (!cnv.is_bound() || ipos < 0) return;
    while (ipos < (int)cnv->get_vehicle_count()) remove_vehicle(cnv, ipos);
}

// ---------------------------------------------------------------- convoys

convoihandle_t depot_t::add_convoi(bool local_execution) {
    convoi_t* cnv = new convoi_t(get_owner());
    cnv->set_home_depot(get_pos());
    convois.append(cnv->get_handle());
    // Only the player who gave the command has the window switch to the new convoy.
    if (local_execution) {
        if (depot_frame_t* win = window()) win->activate_convoi(cnv->get_handle());
    }
    return cnv->get_handle();
}

// Each match is set aside while counting, so one stored vehicle cannot stand in for two. A convoy
// with two vehicles of a retired kind and only one in the store takes that one for the first and
// fails on the second. What was set aside goes back on success and failure alike, at the end of
// the store, so the order there may change but not the content.
bool depot_t::check_obsolete_inventory(convoihandle_t cnv) {
    if (!cnv.is_bound()) return false;
    const uint16 month = welt ? welt->get_timeline_year_month() : 0;
    slist_tpl<vehicle_t*> reserved;
    bool ok = true;
    for (uint8 i = 0; i < cnv->get_vehicle_count(); i++) {
        const vehicle_desc_t* d = cnv->get_vehikel(i)->get_desc();
        vehicle_t* stored = nullptr;
        for (vehicle_t* v : vehicles) {
            if (v->get_desc() == d) {
                stored = v;
                break;
            }
        }
        if (stored) {
            vehicles.remove(stored);
            reserved.append(stored);
        } else if (!d || d->is_retired(month)) {
            ok = false;
            break;
        }
    }
    while (!reserved.empty()) vehicles.append(reserved.remove_first());
    return ok;
}

convoihandle_t depot_t::copy_convoi(convoihandle_t old, bool local_execution) {
    // The count is tested before front() is called, and the way type must match because the copy
    // is parked in this depot.
    if (!old.is_bound() || convoihandle_t::is_exhausted() || old->get_vehicle_count() == 0 ||
        old->front()->get_waytype() != get_waytype()) {
        return convoihandle_t();
    }
    // Made without telling the window, which is updated once at the end when the copy is complete.
    convoihandle_t cnv = add_convoi(false);
    cnv->set_name(old->get_internal_name(), true);
    for (uint8 i = 0; i < old->get_vehicle_count(); i++) {
        const vehicle_desc_t* d = old->get_vehikel(i)->get_desc();
        // Stored vehicles are used before money is spent. A bought one passes through the store
        // too, and append_vehicle then takes it out again.
        vehicle_t* v = get_oldest_vehicle(d);
        if (!v) v = buy_vehicle(d);
        append_vehicle(cnv, v, false, false);
    }
    // The copy gets a schedule object of its own, so later edits to one convoy's schedule do not
    // reach the other.
    if (schedule_t* s = old->get_schedule()) cnv->set_schedule(s->copy());
    const linehandle_t line = old->get_line();
    if (line.is_bound() && cnv->get_schedule()) {
        // The copy joins the old convoy's line at the old convoy's entry.
        cnv->set_update_line(line);
        cnv->check_pending_updates();
        // The stop is set after the line update, on the schedule the convoy holds by then.
        cnv->get_schedule()->set_current_stop(old->get_schedule()->get_current_stop());
    }
    if (depot_frame_t* win = window()) {
        if (local_execution) {
            win->activate_convoi(cnv);
        } else {
            win->update_data();
        }
    }
    return cnv;
}

void depot_t::remove_convoi(convoihandle_t cnv) {
    depot_frame_t* win = window();
    if (!win) {
        convois.remove(cnv);
        return;
    }
    const int icnv = win->get_icnv();
    // The selection is remembered as a handle, because removing an earlier convoy shifts the
    // indices.
    const convoihandle_t selected = icnv >= 0 ? get_convoi((unsigned)icnv) : convoihandle_t();
    convois.remove(cnv);
    if (selected == cnv) {
        const unsigned count = convois.get_count();
        // The convoy that moved into the gap is selected, or the new last one: removing index 2 of
        // three leaves two, and min(2, 1) selects index 1. An empty list clears the selection.
        win->activate_convoi(count == 0 ? convoihandle_t() : get_convoi(std::min((unsigned)icnv, count - 1)));
    } else {
        win->activate_convoi(selected);
    }
}

bool depot_t::disassemble_convoi(convoihandle_t cnv, bool sell) {
    if (!cnv.is_bound()) return false;
    // Vehicles to be kept are uncoupled from the front until none is left; those to be sold stay
    // coupled and go with the convoy in self_destruct.
    if (!sell) {
        while (cnv->get_vehicle_count() > 0) {
            vehicle_t* v = cnv->remove_vehikel_bei(0);
            v->discard_cargo();
            v->set_leading(false);
            v->set_last(false);
            v->set_flag(not_on_map);
            vehicles.append(v);
        }
    }
    // Unlisting comes first, so the window has moved on to another convoy before this one goes.
    remove_convoi(cnv);
    cnv->self_destruct();
    return true;
}

bool depot_t::start_convoi(convoihandle_t cnv, bool local_execution) {
    schedule_t* s = cnv.is_bound() ? cnv->get_schedule() : nullptr;
    // Closing the editor of the schedule finishes its editing.
    if (s && !s->is_editing_finished()) destroy_win((ptrdiff_t)s);
    // Turns away a convoy that is not parked in this depot, for example one that has already
    // started.
    if (!convois.is_contained(cnv)) return false;

    if (cnv.is_bound() && s && !s->empty()) {
        if (!scenario_check_convoy(karte_t::world, get_owner(), cnv, this, local_execution)) return false;
        const uint8 before = s->get_current_stop();
        // With the depot at entry 0 and a stop at entry 1, a convoy at entry 0 moves on to entry 1
        // and the route is tested to there; a refusal puts it back to 0.
        if (s->get_current_entry().pos == get_pos()) s->advance();
        // A refused start leaves the schedule where it was.
        auto refuse = [&](const char* news) {
            s->set_current_stop(before);
            if (news && local_execution) show_news(news);
            return false;
        };
        if (cnv->get_sum_power() == 0 || !cnv->pruefe_alle()) {
            return refuse("Diese Zusammenstellung kann nicht fahren!\n");
        }
        // The route test aims at the entry the convoy will drive to: the one after the depot
        // when the schedule began there, so a convoy that cannot reach its first stop stays.
        const sint32 kmh = (sint32)(((sint64)cnv->get_min_top_speed() * 5 + 31) / 64);
        if (!cnv->front()->calc_route(get_pos(), s->get_current_entry().pos, kmh, cnv->access_route())) {
            char buf[256];
            // A long name is cut to fit the buffer instead of running past it.
            snprintf(buf, sizeof(buf), translator::translate("Vehicle %s can't find a route!"),
                     cnv->get_name());
            return refuse(buf);
        }
        s->finish_editing();
        cnv->start();
        // Only a successful start takes the convoy off the list; start_all_convoys depends on
        // that.
        remove_convoi(cnv);
        return true;
    }

    // Reached when there is no schedule or it has no entries.
    if (local_execution) show_news("Noch kein Fahrzeug\nmit Fahrplan\nvorhanden\n");
    if (!cnv.is_bound()) {
        dbg->warning("depot_t::start_convoi()", "No convoi to start!");
    } else if (!s) {
        dbg->warning("depot_t::start_convoi()", "No schedule for convoi.");
    } else if (!s->is_editing_finished()) {
        dbg->warning("depot_t::start_convoi()", "Schedule is incomplete/not finished");
    }
    return false;
}

bool depot_t::start_all_convoys() {
    unsigned i = 0;
    while (i < convois.get_count()) {
        // The index moves on only after a refusal, since a started convoy leaves the list and the
        // next one slides into its place. If the first of three refuses and the others start, i
        // goes to 1 and stays there, and the result is false.
        if (!start_convoi(convois.at(i), false)) i++;
    }
    return convois.empty();
}

// ---------------------------------------------------------------- removal, window, record

const char* depot_t::is_deletable(const player_t* player) {
    // The public service may remove any player's depot; a null player passes only for a depot
    // without an owner.
    if (player != get_owner() && !(player && player->is_public_service())) {
        return "Das Feld gehoert\neinem anderen Spieler\n";
    }
    bool has_vehicles = !vehicles.empty();
    // Empty convoys do not block removal, as the destructor destroys them.
    for (convoihandle_t cnv : convois) has_vehicles |= cnv.is_bound() && cnv->get_vehicle_count() > 0;
    return has_vehicles ? "There are still vehicles\nstored in this depot!\n" : nullptr;
}

void depot_t::show_info() {
    create_win(new depot_frame_t(this), w_info, (ptrdiff_t)this);
}

void depot_t::rdwr(loadsave_t* file) {
    gebaeude_t::rdwr(file);
    if (file->is_loading()) return; // the loading constructor reads the store
    // The count, then a type id and record for each vehicle, is the layout read_vehicles expects,
    // so the two must change together. Parked convoys are not part of it.
    sint32 count = (sint32)vehicles.get_count();
    file->rdwr_long(count);
    for (vehicle_t* v : vehicles) {
        file->wr_obj_id((sint16)v->get_typ());
        v->rdwr_from_convoi(file);
    }
}

void depot_t::read_vehicles(loadsave_t* file) {
    // A depot whose building is unknown borrows the first tile of the first residential city
    // building, if there is one, and goes on loading.
    if (!get_tile()) {
        dbg->error("depot_t::rdwr()", "tile for depot not found!");
        const vector_tpl<const building_desc_t*>* houses =
            hausbauer_t::get_citybuilding_list(building_desc_t::city_res);
        if (houses && !houses->empty() && (*houses)[0]->get_tile(0))
            set_tile((*houses)[0]->get_tile(0), false);
    }
    // The count comes from the file and is checked before any vehicle is built: 1000 vehicles need
    // at least 6000 more bytes. The product is taken in 64 bits, as six times a large count would
    // not fit in 32.
    sint32 count = 0;
    file->rdwr_long(count);
    // Each stored vehicle takes at least its type id and purchase month.
    if (count < 0 || !file->holds_at_least((uint64)count * 6)) {
        file->set_error("depot_t::rdwr()", "vehicle count %d is out of range", (int)count);
        return;
    }
    for (sint32 i = 0; i < count && !file->is_error(); i++) {
        const sint16 id = file->rd_obj_id();
        if (file->is_error()) return;
        vehicle_t* v = nullptr;
        switch (id) {
        // Each kind accepts its older id as well, so both lead to the same class.
        case old_automobil:
        case road_vehicle:
            v = new road_vehicle_t(file, false, false);
            break;
        case old_waggon:
        case obj_t::rail_vehicle:
            // Built without place or owner; its record is read after the switch.
            v = new rail_vehicle_t(koord3d::invalid, nullptr, nullptr, nullptr);
            break;
        case old_schiff:
        case water_vehicle:
            v = new water_vehicle_t(file, false, false);
            break;
        case old_aircraft:
        case air_vehicle:
            v = new air_vehicle_t(file, false, false);
            break;
        case old_monorailwaggon:
        case monorail_vehicle:
            v = new monorail_vehicle_t(koord3d::invalid, nullptr, nullptr, nullptr);
            break;
        case maglev_vehicle:
            v = new maglev_vehicle_t(koord3d::invalid, nullptr, nullptr, nullptr);
            break;
        case narrowgauge_vehicle:
            v = new narrowgauge_vehicle_t(koord3d::invalid, nullptr, nullptr, nullptr);
            break;
        default:
            // A broken record ends the read instead of the program.
            dbg->error("depot_t::vehikel_laden()", "invalid vehicle type $%X", (unsigned)(uint16)id);
            file->set_error("depot_t::vehikel_laden()", "invalid vehicle type $%X", (unsigned)(uint16)id);
            return;
        }
        // Road, water and air kinds read their record in their loading constructors; the others here.
        if (id != old_automobil && id != road_vehicle && id != old_schiff && id != water_vehicle &&
            id != old_aircraft && id != air_vehicle)
            v->rdwr_from_convoi(file);
        v->set_leading(false);
        v->set_last(false);
        v->set_flag(not_on_map);
        // A vehicle without a description is dropped alone: its record has been read in full, so
        // the next one still starts at the right place. After a file error the loop condition ends
        // the read, and the vehicles stored so far remain.
        if (file->is_error() || !v->get_desc()) {
            if (!file->is_error()) dbg->error("depot_t::vehikel_laden()", "vehicle has no desc => ignored");
            delete v;
            continue;
        }
        vehicles.insert(v);
    }
}
