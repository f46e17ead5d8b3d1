/*
 * Gives scripts read access to the world's settings and lets them change two of them. Getters read
 * settings_t directly, either as its own member functions or through small wrappers that fix the
 * integer width. The setters never write to settings_t: they build a tool call on behalf of the
 * public player, and the change happens when that tool runs.
 */
#include "dataobj/settings.h"
#include "jortool.h"
#include "jortool_simple.h"
#include "jorworld.h"
#include "script/api/api_exports.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"
#include "utils/cbuffer.h"

using namespace script_api;

namespace {

// Null without a world; both setters pass the result on unchecked as the player of their tool
// call.
player_t* public_player() {
    return karte_t::world ? karte_t::world->get_public_player() : nullptr;
}

uint16 get_factory_worker_radius(settings_t* s) {
    return (uint16)s->get_factory_worker_radius();
}
uint32 get_factory_worker_minimum_towns(settings_t* s) {
    return (uint32)s->get_factory_worker_minimum_towns();
}
uint32 get_factory_worker_maximum_towns(settings_t* s) {
    return (uint32)s->get_factory_worker_maximum_towns();
}

// Counts months from year 0, with a negative year or month taken as 0. Year 1930 and month 5 give
// 1930 * 12 + 5 = 23165.
mytime_t get_start_time(settings_t* s) {
    const sint16 year = s->get_starting_year() < 0 ? 0 : s->get_starting_year();
    const sint16 month = s->get_starting_month() < 0 ? 0 : s->get_starting_month();
    return mytime_t((uint32)year * 12u + (uint32)month);
}

// The settings object is unnamed because it is not used: the new rate goes into the tool's
// parameter as decimal text, so 7 is sent as "7".
call_tool_init set_traffic_level(settings_t*, sint16 rate) {
    cbuffer_t buf;
    buf.printf("%i", (int)rate);
    return call_tool_init((uint16)tool_t::SIMPLE_TOOL + 23, buf, 0, public_player());
}

// settings, value: the step travels as a tool call, so every machine of a network game changes it
// at the same step; the script receives null once the tool has run, here or over the network.
SQInteger set_industry_increase_every(HSQUIRRELVM vm) {
    cbuffer_t buf;
    // Stack index 1 holds the settings object, index 2 the new value.
    buf.printf("%u", param<uint32>::get(vm, 2));
    call_tool_init call((uint16)tool_t::SIMPLE_TOOL + tool_industry_increase_every_t::NUMBER, buf, 0,
                        public_player());
    // Must be set before the push below, which is handed the finished call.
    call.answers_null = true;
    return param<call_tool_init>::push(vm, call);
}

} // namespace

void export_settings(HSQUIRRELVM vm) {
    begin_class(vm, "settings");
    register_method(vm, &settings_t::get_industry_increase_every, "get_industry_increase_every");
    // A raw function has no typed parameters to show, so its script type is logged by hand on the
    // next line.
    register_function(vm, &set_industry_increase_every, "set_industry_increase_every", 2, "t|x|y i");
    log_squirrel_type("settings", "set_industry_increase_every", "void(integer)");
    register_method(vm, &settings_t::get_traffic_level, "get_traffic_level");
    register_method(vm, &set_traffic_level, "set_traffic_level", true);
    register_method(vm, &get_start_time, "get_start_time", true);
    register_method(vm, &settings_t::get_station_coverage, "get_station_coverage");
    register_method(vm, &settings_t::get_passenger_factor, "get_passenger_factor");
    register_method(vm, &get_factory_worker_radius, "get_factory_worker_radius", true);
    register_method(vm, &get_factory_worker_minimum_towns, "get_factory_worker_minimum_towns", true);
    register_method(vm, &get_factory_worker_maximum_towns, "get_factory_worker_maximum_towns", true);
    register_method(vm, &settings_t::is_avoid_overcrowding, "avoid_overcrowding");
    register_method(vm, &settings_t::is_no_routing_over_overcrowding, "no_routing_over_overcrowding");
    register_method(vm, &settings_t::is_separate_halt_capacities, "separate_halt_capacities");
    register_method(vm, &settings_t::is_allow_buying_obsolete_vehicles, "obsolete_vehicles_allowed");
    end_class(vm);
}
