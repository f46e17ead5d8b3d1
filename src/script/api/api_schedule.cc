#include "boden/grund.h"
#include "dataobj/schedule.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api/api_result_values.h"
#include "script/api_class.h"
#include "script/api_function.h"

using namespace script_api;

namespace {

// A new empty schedule of the kind that runs on a waytype; null for waytypes without one.
schedule_t* new_schedule(sint16 waytype) {
    switch (waytype) {
    case road_wt:
        return new truck_schedule_t();
    case track_wt:
        return new train_schedule_t();
    case water_wt:
        return new ship_schedule_t();
    case monorail_wt:
        return new monorail_schedule_t();
    case maglev_wt:
        return new maglev_schedule_t();
    case tram_wt:
        return new tram_schedule_t();
    case narrowgauge_wt:
        return new narrowgauge_schedule_t();
    case air_wt:
        return new airplane_schedule_t();
    default:
        return nullptr;
    }
}

SQInteger schedule_release_hook(SQUserPointer up, SQInteger) {
    delete static_cast<schedule_t*>(up);
    return 1;
}

// constructor(waytype, entries): the kind is fixed here, later changes to "waytype" keep it.
SQInteger schedule_constructor(HSQUIRRELVM vm) {
    const sint16 waytype = (sint16)param<uint16>::get(vm, 2);
    sq_pushstring(vm, "waytype", -1);
    sq_pushinteger(vm, waytype);
    sq_set(vm, 1);
    sq_pushstring(vm, "entries", -1);
    sq_push(vm, 3);
    sq_set(vm, 1);
    schedule_t* schedule = new_schedule(waytype);
    if (!schedule) return sq_raise_error(vm, "Invalid waytype %d", (int)waytype);
    sq_setinstanceup(vm, 1, schedule);
    sq_setreleasehook(vm, 1, &schedule_release_hook);
    return 0;
}

// The stop at the entry's position that the player may use; null without one or player.
halthandle_t entry_get_halt(koord3d pos, player_t* player) {
    if (!player) return halthandle_t();
    return haltestelle_t::get_halt(pos, player);
}

// Appends the entry on top of the stack: a position with "load" and "wait". A place the kind
// may not stop at is logged and skipped; no news window opens for a script.
void append_entry(HSQUIRRELVM vm, schedule_t* schedule) {
    const koord3d pos = param<koord3d>::get(vm, -1);
    const uint8 load = (uint8)get_slot(vm, "load", -1, 0);
    const sint8 wait = (sint8)(uint8)get_slot(vm, "wait", -1, 0);
    grund_t* gr = karte_t::world && pos != koord3d::invalid ? karte_t::world->lookup(pos) : nullptr;
    if (!gr) return;
    if (schedule->get_count() >= schedule_t::MAX_ENTRIES) {
        dbg->message("schedule_t::append()", "schedule full at %i,%i,%i", pos.x, pos.y, pos.z);
        return;
    }
    if (!schedule->is_stop_allowed(gr)) {
        dbg->message("schedule_t::append()", "forbidden stop at %i,%i,%i", pos.x, pos.y, pos.z);
        return;
    }
    schedule->append(gr, load, (uint8)wait, 0);
}

int schedule_tag_anchor;

} // namespace

namespace script_api {

SQUserPointer param<schedule_t*>::tag() {
    return &schedule_tag_anchor;
}

schedule_t* param<schedule_t*>::get(HSQUIRRELVM vm, SQInteger index) {
    if (index < 0) index = sq_gettop(vm) + index + 1;
    SQUserPointer up = nullptr;
    if (sq_gettype(vm, index) != OT_INSTANCE || SQ_FAILED(sq_getinstanceup(vm, index, &up, tag())) || !up)
        return nullptr;
    schedule_t* schedule = static_cast<schedule_t*>(up);
    schedule->get_entries().clear();
    // a missing slot or an error of an iteration is no error of the script
    sq_getlasterror(vm);
    const SQInteger top = sq_gettop(vm);
    sq_pushstring(vm, "entries", -1);
    if (SQ_SUCCEEDED(sq_get(vm, index))) {
        const SQObjectType t = sq_gettype(vm, -1);
        if (t == OT_ARRAY || t == OT_TABLE || t == OT_INSTANCE || t == OT_CLASS) {
            sq_pushnull(vm);
            while (SQ_SUCCEEDED(sq_next(vm, -2))) {
                append_entry(vm, schedule);
                sq_pop(vm, 2);
            }
        }
    }
    sq_settop(vm, top);
    sq_throwobject(vm);
    return schedule;
}

} // namespace script_api

void export_schedule(HSQUIRRELVM vm) {
    begin_class(vm, "schedule_entry_x");
    register_method(vm, &entry_get_halt, "get_halt", true);
    end_class(vm);

    create_class(vm, "schedule_x");
    sq_settypetag(vm, -1, param<schedule_t*>::tag());
    create_slot(vm, "entries", 0);
    create_slot(vm, "waytype", 0);
    register_function(vm, &schedule_constructor, "constructor", 3, "xi.");
    end_class(vm);
}
