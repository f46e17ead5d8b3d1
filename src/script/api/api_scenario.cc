/*
 * Turns script calls about rules, texts, windows and messages into calls on the world's current
 * scenario_t. The rule functions look the scenario up afresh through scenario() and do nothing
 * without one, so a script gets the same void answer either way. Windows go through open_window,
 * which sends a network command on a server and calls the scenario directly elsewhere. Messages
 * either enter this machine's message list at once or leave as a tool call. The two export
 * functions at the end bind all of this to script names.
 */
#include "script/api/api_scenario.h"

#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "dataobj/scenario.h"
#include "display/image_id.h"
#include "jormesg.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/nwc_scenario.h"
#include "player/jorplay.h"
#include "script/api/api_exports.h"
#include "script/api_class.h"
#include "script/api_command.h"
#include "script/api_function.h"

using script_api::void_t;

namespace {

// Null without a world, otherwise whatever the world holds, so callers test the result before
// using it. Nothing is cached, so a changed world or scenario is picked up by the next call.
scenario_t* scenario() {
    return karte_t::world ? karte_t::world->get_scenario() : nullptr;
}

plainstring load_language_file(const char* filename) {
    scenario_t* s = scenario();
    return s ? s->load_language_file(filename) : plainstring("");
}

// ---- rules; way types arrive as integers, -1 for every way type
void_t forbid_tool(uint8 pl, uint16 tool) {
    // Without a scenario the rule is dropped silently and the script sees no error; the other rule
    // functions do the same.
    if (scenario_t* s = scenario()) s->forbid_tool(pl, tool);
    return void_t();
}
void_t allow_tool(uint8 pl, uint16 tool) {
    if (scenario_t* s = scenario()) s->allow_tool(pl, tool);
    return void_t();
}
void_t forbid_way_tool(uint8 pl, uint16 tool, sint16 wt) {
    // wt is signed so that -1 is still negative when it reaches the cast.
    if (scenario_t* s = scenario()) s->forbid_way_tool(pl, tool, (waytype_t)wt);
    return void_t();
}
void_t allow_way_tool(uint8 pl, uint16 tool, sint16 wt) {
    if (scenario_t* s = scenario()) s->allow_way_tool(pl, tool, (waytype_t)wt);
    return void_t();
}
void_t forbid_way_tool_rect(uint8 pl, uint16 tool, sint16 wt, koord a, koord b, plainstring err) {
    // These corners are koord and carry no height; the cube pair below takes koord3d. Only the
    // forbidding calls pass an err text along.
    if (scenario_t* s = scenario()) s->forbid_way_tool_rect(pl, tool, (waytype_t)wt, a, b, err);
    return void_t();
}
void_t allow_way_tool_rect(uint8 pl, uint16 tool, sint16 wt, koord a, koord b) {
    if (scenario_t* s = scenario()) s->allow_way_tool_rect(pl, tool, (waytype_t)wt, a, b);
    return void_t();
}
void_t forbid_way_tool_cube(uint8 pl, uint16 tool, sint16 wt, koord3d a, koord3d b, plainstring err) {
    if (scenario_t* s = scenario()) s->forbid_way_tool_cube(pl, tool, (waytype_t)wt, a, b, err);
    return void_t();
}
void_t allow_way_tool_cube(uint8 pl, uint16 tool, sint16 wt, koord3d a, koord3d b) {
    if (scenario_t* s = scenario()) s->allow_way_tool_cube(pl, tool, (waytype_t)wt, a, b);
    return void_t();
}
void_t clear_rules() {
    if (scenario_t* s = scenario()) s->clear_rules();
    return void_t();
}
plainstring get_forbidden_text() {
    scenario_t* s = scenario();
    return s ? plainstring(s->get_forbidden_text()) : plainstring("");
}

// ---- gui
// On a server the window opens on the clients (of company player_nr, all for 15 and more)
// and, through the server's own queue, here; elsewhere only here.
void open_window(const char* tab, uint8 player_nr) {
    scenario_t* s = scenario();
    if (!s) return;
    if (env_t::server) {
        // The command is handed to network_send_all and is neither used nor deleted here
        // afterwards.
        auto* nwc = new nwc_scenario_t();
        nwc->what = nwc_scenario_t::OPEN_SCEN_WIN;
        nwc->function = tab;
        network_send_all(nwc, false, player_nr);
    } else {
        // player_nr plays no part on this path, and a null tab becomes an empty one.
        s->open_info_win(tab ? tab : "");
    }
}
void_t open_info_win() {
    open_window("", 15);
    return void_t();
}
void_t open_info_win_at(const char* tab) {
    open_window(tab, 15);
    return void_t();
}
void_t open_info_win_client(const char* tab, uint8 player_nr) {
    open_window(tab, player_nr);
    return void_t();
}
// Writes straight into the local message list, with no tool call involved. Nothing is added if the
// text, the world or its message list is missing.
void_t add_scenario_message_at(const char* text, koord pos) {
    karte_t* w = karte_t::world;
    if (text && w && w->get_message()) {
        w->get_message()->add_message(text, pos, message_t::scenario,
                                      w->get_active_player_nr() | message_t::PLAYER_FLAG, IMG_EMPTY);
    }
    return void_t();
}
script_api::call_tool_init add_scenario_message(player_t* player, const char* text) {
    char buf[16];
    // A 32-bit int needs at most 11 characters with its sign; comma and terminator make 13, so 16
    // bytes are enough.
    snprintf(buf, sizeof(buf), "%d,", (int)message_t::scenario);
    // Type and text travel in one string: if the type's value were 5, "Hello" would become
    // "5,Hello". A null text leaves just the number and the comma.
    const std::string param = std::string(buf) + (text ? text : "");
    if (!player && karte_t::world) player = karte_t::world->get_active_player();
    return script_api::call_tool_init(tool_t::TOOL_ADD_MESSAGE, param.c_str(), 0, player);
}

} // namespace

void export_scenario(HSQUIRRELVM vm) {
    script_api::register_method(vm, &load_language_file, "load_language_file");

    script_api::begin_class(vm, "rules");
    script_api::register_method(vm, &forbid_tool, "forbid_tool");
    script_api::register_method(vm, &allow_tool, "allow_tool");
    script_api::register_method(vm, &forbid_way_tool, "forbid_way_tool");
    script_api::register_method(vm, &allow_way_tool, "allow_way_tool");
    script_api::register_method(vm, &forbid_way_tool_rect, "forbid_way_tool_rect");
    script_api::register_method(vm, &allow_way_tool_rect, "allow_way_tool_rect");
    script_api::register_method(vm, &forbid_way_tool_cube, "forbid_way_tool_cube");
    script_api::register_method(vm, &allow_way_tool_cube, "allow_way_tool_cube");
    script_api::register_method(vm, &clear_rules, "clear");
    script_api::end_class(vm);

    script_api::begin_class(vm, "debug");
    script_api::register_method(vm, &get_forbidden_text, "get_forbidden_text");
    script_api::end_class(vm);
}

// There is no begin_class or end_class here because the caller has the class open on the stack and
// stays responsible for closing it.
void export_scenario_gui(HSQUIRRELVM vm) {
    script_api::register_method(vm, &open_info_win, "open_info_win", true);
    script_api::register_method(vm, &open_info_win_at, "open_info_win_at");
    script_api::register_method(vm, &open_info_win_client, "open_info_win_client");
    script_api::register_method(vm, &add_scenario_message_at, "add_message_at");
    script_api::register_method(vm, &add_scenario_message, "add_message");
}
