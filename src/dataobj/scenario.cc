/*
 * Loads a scenario's script into a VM, polls it for each company's completion, keeps the sorted
 * tool rules and answers whether a tool, schedule or convoy is allowed. A scenario begins in init,
 * which can load a map, or in rdwr, which restores a savegame; both run load_script, then
 * load_compatibility_script, and register the completion callback. Results reach update_won_lost
 * from step or from the callback set_completion. Rule changes go through call_forbid_tool to
 * intern_forbid, or to the network on a server. A network client runs without a VM and relies on
 * the rules, the won and lost masks and the cached texts.
 */
#include "dataobj/scenario.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "dataobj/environment.h"
#include "dataobj/koord.h"
#include "dataobj/loadsave.h"
#include "dataobj/settings.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/scenario_info.h"
#include "jordebug.h"
#include "jormesg.h"
#include "jordepot.h"
#include "jorsys.h"
#include "jortool.h"
#include "network/network.h"
#include "network/nwc_scenario.h"
#include "network/nwc_scenario_rules.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_const.h"
#include "script/api_function.h"
#include "script/api_param.h"
#include "script/coordinate_transform.h"
#include "script/export_objs.h"
#include "script/script.h"

namespace {

// The contents of the scenario's text files by path in the current language.
std::unordered_map<std::string, std::string>& text_files() {
    // never destroyed, as scenarios may be deleted during static destruction
    static auto* files = new std::unordered_map<std::string, std::string>();
    return *files;
}

// Null parts count as empty, so a path or name that was never set can be passed without a check.
std::string format2(const char* a, const char* b, const char* c = "") {
    return std::string(a ? a : "") + (b ? b : "") + (c ? c : "");
}

// The whole file up to its first zero byte, or false when it cannot be opened.
bool read_text_file(const std::string& path, std::string& text) {
    FILE* f = dr_fopen(path.c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file is open, so a failed attempt leaves text as it was and the caller
    // can try the next path.
    text.clear();
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) text.append(buf, n);
    fclose(f);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return true;
}

} // namespace

// A convoy as scripts see it: an instance of convoy_x made from its id.
struct script_convoy_t {
    uint16 id;
};

namespace script_api {
// Lets call_function take a script_convoy_t as an argument, which is_convoy_allowed does.
template <>
struct param<script_convoy_t> {
    static SQInteger push(HSQUIRRELVM vm, const script_convoy_t& c) {
        return push_instance(vm, "convoy_x", c.id);
    }
};
} // namespace script_api

// The cache is shared by the process and outlives any one scenario, so both ends of a scenario's
// life empty it.
scenario_t::scenario_t(karte_t* welt) : welt(welt) {
    clear_text_file_cache();
}

scenario_t::~scenario_t() {
    clear_text_file_cache();
}

void scenario_t::clear_text_file_cache() {
    text_files().clear();
}

// Any two adjacent dots are refused, not just a parent folder: "a..b" fails as well as "../a".
// Null and empty names fail too.
bool scenario_t::is_safe_name(const char* name) {
    if (!name || !*name || name[0] == '/' || strstr(name, "..") || strchr(name, '\\')) return false;
    for (const char* p = name; *p; p++) {
        // Without the cast, bytes from 128 up would be negative where char is signed, and names
        // with UTF-8 letters would be refused as control bytes.
        if ((unsigned char)*p < 32) return false;
    }
    return true;
}

// 15 doubles as the number for rules that bind everyone, so a caller without a company meets just
// those general rules.
uint8 scenario_t::player_nr_of(const player_t* player) {
    return player ? player->get_player_nr() : 15;
}

// ---- loading and running

const char* scenario_t::init(const char* scenario_base, const char* scenario_name_, karte_t* w) {
    welt = w;
    scenario_name = scenario_name_;
    // The path keeps its trailing slash, as file names are appended to it directly: "scenario/"
    // and "foo" give "scenario/foo/", then "scenario/foo/scenario.nut".
    scenario_path = format2(scenario_base, scenario_name_, "/").c_str();
    const std::string file = format2(scenario_path, "scenario.nut");
    // The script has to run before the map is loaded, because it is the script that names the map
    // file.
    if (!load_script(file.c_str())) {
        dbg->warning("scenario_t::init", "could not load script file %s", file.c_str());
        return "Loading scenario script failed";
    }
    plainstring map_file;
    if (const char* err = script->call_function(script_vm_t::FORCE, "get_map_file", map_file)) {
        dbg->warning("scenario_t::init", "error [%s] calling get_map_file", err);
        return "No scenario map specified";
    }
    // The name comes from the script and is joined to the folder's path below, so it must pass the
    // same test as any other file name.
    if (!map_file.c_str() || !is_safe_name(map_file.c_str())) {
        dbg->warning("scenario_t::init", "unusable map file name");
        return "No scenario map specified";
    }
    // "<attach>" keeps the world that is already there, so the load and the reset of the script
    // coordinates are both skipped.
    if (strcmp(map_file.c_str(), "<attach>") != 0) {
        const std::string path = std::string(scenario_base) + scenario_name_ + "/" + map_file.c_str();
        if (!welt->load(path.c_str())) {
            dbg->warning("scenario_t::init", "error loading savegame %s", path.c_str());
            return "Could not load scenario map!";
        }
        welt->get_settings().set_filename(format2(scenario_name, ".sve").c_str());
        script_api::new_world();
        script_api::coordinate_transform_t::initialize();
    }
    load_compatibility_script();
    translator::load_files_from_folder(scenario_path, "scenario");
    clear_text_file_cache();
    // Set only after every step that can fail: on an early return the state is unchanged, and a
    // new scenario stays inactive and forbids nothing.
    what_scenario = SCRIPTED;
    register_completion_callback();
    welt->set_scenario(this);
    if (welt->get_message()) welt->get_message()->clear();
    // The current month counts through all years: 23165 gives year 1930 and month 5, as 1930 * 12
    // = 23160.
    welt->get_settings().set_starting_year((sint16)(welt->get_current_month() / 12));
    welt->get_settings().set_starting_month((sint16)(welt->get_current_month() % 12));
    script->set_my_player(15);
    const char* err = script->call_function(script_vm_t::QUEUE, "start");
    // A suspended call is not a failure, it just has not finished. Even a real error in start is
    // only logged, and the scenario counts as started.
    if (err && !script_vm_t::is_call_suspended(err)) {
        dbg->warning("scenario_t::init", "error [%s] calling start", err);
    }
    return nullptr;
}

// The order matters: constants, base scripts and exported functions must be in the VM before the
// scenario's own file runs, as that file may use them at its top level. On failure the new VM
// stays in script, so callers must go by the returned value and not by whether a VM exists.
bool scenario_t::load_script(const char* filename) {
    script = std::make_unique<script_vm_t>(scenario_path.c_str() ? scenario_path.c_str() : "",
                                           "script-scenario.log");
    export_global_constants(script->get_vm());
    if (!load_base_script(script.get(), "script_base.nut") ||
        !load_base_script(script.get(), "scenario_base.nut"))
        return false;
    register_export_function(script->get_vm(), true);
    // Registering returns no result of its own, so a failure shows only in the VM's last error; an
    // empty text counts as none.
    if (const char* err = script->get_error(); err && *err) {
        dbg->error("scenario_t::load_script", "error [%s] calling register_export_function", err);
        return false;
    }
    dynamic_string::init(script.get());
    if (env_t::server) nwc_scenario_t::init(script.get());
    if (const char* err = script->call_script(filename)) {
        dbg->error("scenario_t::load_script", "error [%s] calling %s", err, filename);
        return false;
    }
    return true;
}

void scenario_t::load_compatibility_script() {
    plainstring version;
    if (const char* err = script->call_function(script_vm_t::FORCE, "get_api_version", version)) {
        dbg->warning("scenario_t::init", "error [%s] calling get_api_version", err);
        // A script that cannot tell its version is treated as one written for this old interface.
        version = "120.1";
    }
    // "*" opts out: the script asks for the current interface, whatever it is.
    if (version == "*") return;
    if (!load_base_script(script.get(), "script_compat.nut")) return;
    // Fills the result slot that call_function takes before the arguments; the answer itself is
    // not used.
    bool ignored = false;
    if (const char* err = script->call_function(script_vm_t::FORCE, "compat", ignored, version)) {
        dbg->warning("scenario_t::init", "error [%s] calling compat", err);
    }
}

// The name must stay the same as the one step passes to prepare_callback, or late answers would
// not arrive.
void scenario_t::register_completion_callback() {
    script->register_callback(&scenario_t::set_completion, "scenario_t_set_completed");
}

// Each company without a result yet is asked once per step. An answer that comes at once is
// gathered in the two masks here; that of a suspended call comes later through set_completion.
void scenario_t::step() {
    // A network client has no VM, but an open information window still needs its texts refreshed.
    if (!script) {
        if (what_scenario == SCRIPTED_NETWORK && env_t::networkmode && !env_t::server &&
            win_get_magic(magic_scenario_info)) {
            update_texts(false);
        }
        return;
    }
    uint16 new_won = 0, new_lost = 0;
    for (int i = 0; i < 15; i++) {
        const uint16 bit = (uint16)(1u << i);
        // Once a company has won or lost it is not asked again. Number 15 is outside the loop, as
        // it has no completion of its own.
        if (!welt->get_player((uint8)i) || ((won | lost) & bit)) continue;
        // Must be set before the queued call it belongs to, and is cleared right after it so that
        // it cannot attach to a later call. The two arguments match the parameters of
        // set_completion.
        script->prepare_callback("scenario_t_set_completed", 2, i, 0);
        sint32 percentage = 0;
        const char* err =
            script->call_function(script_vm_t::QUEUE, "is_scenario_completed", percentage, (uint8)i);
        script->clear_pending_callback();
        // An error counts as 0 percent, which neither wins nor loses.
        if (err && !script_vm_t::is_call_suspended(err)) percentage = 0;
        // Looked up again, since script code may have run since the check above.
        player_t* player = welt->get_player((uint8)i);
        // While the call is suspended, percentage is still the initial 0 and must not overwrite
        // the company's last known value.
        if (player && !script_vm_t::is_call_suspended(err)) {
            player->set_scenario_completion(percentage);
            if (percentage >= 100) new_won |= bit;
            if (percentage < 0) new_lost |= bit;
        }
    }
    // Passed on together, so that companies reaching 100 percent in the same step all win instead
    // of the first making the others lose.
    update_won_lost(new_won, new_lost);
    if (win_get_magic(magic_scenario_info)) update_texts(false);
    if (need_toolbar_update) {
        tool_t::update_toolbars();
        need_toolbar_update = false;
    }
}

void scenario_t::new_month() {
    if (script) script->call_function(script_vm_t::QUEUE, "new_month");
}

void scenario_t::new_year() {
    if (script) script->call_function(script_vm_t::QUEUE, "new_year");
}

// A server first sends the news and then goes on to record the same change for itself; with
// nothing new it sends no message.
void scenario_t::update_won_lost(uint16 new_won, uint16 new_lost) {
    if (env_t::server) {
        if (new_won == 0 && new_lost == 0) return;
        send_won_lost(new_won, new_lost);
    }
    uint16 affected;
    // New losers need no handling of their own in this branch, as they are among the others that
    // lose to the winner.
    if (new_won) {
        won |= new_won;
        // Example: companies 0 and 2 win, new_won is 0x0005 and others is 0xFFFA, so every other
        // bit is marked as lost. All 16 bits are then affected, and the active company sees the
        // result whether it won or lost.
        const uint16 others = (uint16)~new_won;
        if (others) lost |= others;
        affected = 0xFFFF;
    } else if (new_lost) {
        lost |= new_lost;
        affected = new_lost;
    } else {
        return;
    }
    const uint8 active = welt->get_active_player_nr();
    if (active < 16 && (affected & (1u << active))) {
        // The text is forced to refresh before the window opens, so that it tells of the new
        // result and not the state before it.
        result_text.update(script.get(), welt->get_active_player(), true);
        open_info_win("result");
    }
}

// Only 0 to 14 are accepted, the same range that step asks about.
bool scenario_t::set_completion(int player_nr, int percentage) {
    if (player_nr < 0 || player_nr > 14 || !welt->get_player((uint8)player_nr)) return false;
    welt->get_player((uint8)player_nr)->set_scenario_completion(percentage);
    const uint16 bit = (uint16)(1u << player_nr);
    // A result already recorded is not reported again; otherwise each further answer would send
    // news and raise the result window once more.
    if (percentage < 0 && !(lost & bit)) {
        update_won_lost(0, bit);
    } else if (percentage > 99 && !(won & bit)) {
        update_won_lost(bit, 0);
    }
    return true;
}

// The recorded masks come before any percentage, and won before lost.
int scenario_t::get_completion(int player_nr) const {
    if (what_scenario == INACTIVE || player_nr < 0 || player_nr > 14) return 0;
    const uint16 bit = (uint16)(1u << player_nr);
    if (won & bit) return 100;
    if (lost & bit) return -1;
    player_t* player = welt ? welt->get_player((uint8)player_nr) : nullptr;
    sint64 value = 0;
    if (what_scenario == SCRIPTED) {
        // Stored by step or set_completion; the script is not asked here.
        value = player ? player->get_scenario_completion() : 0;
    } else {
        // A client has no script to ask, so the text of the call, such as
        // "is_scenario_completed(3)", serves as the key for the server's answer. Until there is
        // one, the result is 0.
        char function[64];
        snprintf(function, sizeof(function), "is_scenario_completed(%d)", player_nr);
        const char* answer = dynamic_string::fetch_result(function, nullptr, nullptr, false);
        value = answer ? atoi(answer) : 0;
        if (player) player->set_scenario_completion(value);
    }
    // Only the upper end is capped; negative values pass through and mean lost.
    return (int)std::min<sint64>(value, 100);
}

void scenario_t::update_texts(bool force) {
    player_t* player = welt->get_active_player();
    // Null on a network client, where step still calls this while the information window is open.
    script_vm_t* vm = script.get();
    for (dynamic_string* text :
         {&info_text, &goal_text, &rule_text, &result_text, &about_text, &debug_text, &description_text}) {
        text->update(vm, player, force);
    }
}

void scenario_t::update_scenario_texts() {
    update_texts(false);
}

bool scenario_t::open_info_win(const char* tab) const {
    auto* win = dynamic_cast<scenario_info_t*>(win_get_magic(magic_scenario_info));
    // Reuses an open window, so that asking for another tab does not open a second one.
    if (!win) {
        win = new scenario_info_t();
        create_win(win, w_info, magic_scenario_info);
    }
    win->open_tab(tab);
    return true;
}

const char* scenario_t::eval_string(const char* text) const {
    // Also excludes a network client, whose state is SCRIPTED_NETWORK.
    if (what_scenario != SCRIPTED || !script) return "";
    return script->eval_string(text);
}

const char* scenario_t::get_error_text() const {
    return script ? script->get_error() : nullptr;
}

void scenario_t::koord_sq2w(koord& k) const {
    script_api::coordinate_transform_t::koord_sq2w(k);
}

// A null name gives the visible text "(null)", while an unsafe name or a file found nowhere gives
// an empty text.
plainstring scenario_t::load_language_file(const char* filename) const {
    if (!filename) return "(null)";
    if (!is_safe_name(filename)) return "";
    const char* path = scenario_path.c_str() ? scenario_path.c_str() : "";
    const translator::lang_info* lang = translator::get_lang();
    const std::string iso = lang && lang->iso ? lang->iso : "en";
    // The key is also the first path tried. It holds the language, so changing the language does
    // not return texts cached for the former one.
    const std::string key = std::string(path) + iso + "/" + filename;
    auto& files = text_files();
    auto it = files.find(key);
    if (it != files.end()) return it->second.c_str();
    std::string text;
    if (!read_text_file(key, text) && !read_text_file(std::string(path) + "en/" + filename, text) &&
        !read_text_file(std::string(path) + filename, text)) {
        text.clear();
    }
    // Misses are kept as empty texts too, so a missing file is searched for once and not at every
    // call. An English or plain fallback is stored under the current language's key.
    files[key] = text;
    return text.c_str();
}

// ---- rules

uint32 scenario_t::find_first(const forbidden_t& other) const {
    return first_of_key(other.key());
}

// Bisecting works only while the list is sorted by key; intern_forbid inserts in order and rdwr
// refuses an unsorted list. Rules with equal keys lie side by side, so callers can walk on from
// this index until the key changes. The rule count as a result ends such a loop at once.
uint32 scenario_t::first_of_key(uint64 key) const {
    auto it = std::lower_bound(forbidden_tools.begin(), forbidden_tools.end(), key,
                               [](const std::unique_ptr<forbidden_t>& r, uint64 k) { return r->key() < k; });
    if (it == forbidden_tools.end() || (*it)->key() != key) return (uint32)forbidden_tools.size();
    return (uint32)(it - forbidden_tools.begin());
}

void scenario_t::intern_forbid(forbidden_t* test, bool forbid) {
    // Taken over first, so that every return below frees the rule unless it was moved into the
    // list.
    std::unique_ptr<forbidden_t> rule(test);
    // Only whole-tool rules make the toolbars need a rebuild; boxes limit where a tool works, not
    // whether it is offered.
    const bool whole = rule->type == forbidden_t::forbid_tool;
    for (uint32 i = find_first(*rule); i < forbidden_tools.size() && forbidden_tools[i]->same_key(*rule);
         i++) {
        // Forbidding the same thing twice keeps the existing rule. Allowing removes just the equal
        // rule: it does not cut a hole into a larger box, and allowing something for one company
        // does not lift a rule made for 15.
        if (*forbidden_tools[i] == *rule) {
            if (forbid) return;
            forbidden_tools.erase(forbidden_tools.begin() + i);
            if (whole) need_toolbar_update = true;
            return;
        }
    }
    // Allowing what was not forbidden changes nothing.
    if (!forbid) return;
    // Inserting after the rules that do not sort behind the new one keeps the order first_of_key
    // depends on.
    auto at =
        std::upper_bound(forbidden_tools.begin(), forbidden_tools.end(), *rule,
                         [](const forbidden_t& o, const std::unique_ptr<forbidden_t>& r) { return o < *r; });
    forbidden_tools.insert(at, std::move(rule));
    if (whole) need_toolbar_update = true;
}

// On a server the list is not touched here, as changing it at once would put the server ahead of
// its clients.
void scenario_t::call_forbid_tool(forbidden_t* test, bool forbid) {
    if (env_t::server) {
        send_rule(test, forbid);
        return;
    }
    intern_forbid(test, forbid);
}

void scenario_t::send_rule(forbidden_t* test, bool forbid) {
    std::unique_ptr<forbidden_t> rule(test);
    // The step after the current one, so that server and clients change their rules at the same
    // point of the simulation.
    auto* nwc = new nwc_scenario_rules_t(welt->get_sync_steps() + 1, welt->get_map_counter());
    nwc->set_rule(*rule);
    nwc->forbid = forbid;
    network_send_all(nwc, false, 15);
}

void scenario_t::send_won_lost(uint16 new_won, uint16 new_lost) {
    auto* nwc = new nwc_scenario_t();
    nwc->what = nwc_scenario_t::UPDATE_WON_LOST;
    nwc->won = new_won;
    nwc->lost = new_lost;
    network_send_all(nwc, true, 15);
}

// With invalid_wt the rule holds for every way type, since is_tool_allowed looks for it whatever
// way type it is asked about.
void scenario_t::forbid_tool(uint8 player_nr, uint16 tool_id) {
    call_forbid_tool(new forbidden_t(forbidden_t::forbid_tool, player_nr, tool_id, invalid_wt), true);
}
void scenario_t::allow_tool(uint8 player_nr, uint16 tool_id) {
    call_forbid_tool(new forbidden_t(forbidden_t::forbid_tool, player_nr, tool_id, invalid_wt), false);
}
// Binds only checks made with this same way type; a check with invalid_wt does not find it.
void scenario_t::forbid_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt) {
    call_forbid_tool(new forbidden_t(forbidden_t::forbid_tool, player_nr, tool_id, (sint16)wt), true);
}
void scenario_t::allow_way_tool(uint8 player_nr, uint16 tool_id, waytype_t wt) {
    call_forbid_tool(new forbidden_t(forbidden_t::forbid_tool, player_nr, tool_id, (sint16)wt), false);
}
void scenario_t::forbid_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord pos_nw,
                                      koord pos_se, plainstring err) {
    auto* rule = new forbidden_t(player_nr, tool_id, (sint16)wt, pos_nw, pos_se);
    // This text is what is_work_allowed_here returns when the box refuses a position.
    rule->error = err;
    call_forbid_tool(rule, true);
}
void scenario_t::allow_way_tool_rect(uint8 player_nr, uint16 tool_id, waytype_t wt, koord pos_nw,
                                     koord pos_se) {
    call_forbid_tool(new forbidden_t(player_nr, tool_id, (sint16)wt, pos_nw, pos_se), false);
}
void scenario_t::forbid_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d pos_nw,
                                      koord3d pos_se, plainstring err) {
    auto* rule = new forbidden_t(player_nr, tool_id, (sint16)wt, pos_nw.get_2d(), pos_se.get_2d(),
                                 std::min(pos_nw.z, pos_se.z), std::max(pos_nw.z, pos_se.z));
    rule->error = err;
    call_forbid_tool(rule, true);
}
void scenario_t::allow_way_tool_cube(uint8 player_nr, uint16 tool_id, waytype_t wt, koord3d pos_nw,
                                     koord3d pos_se) {
    // Orders the heights just as forbid_way_tool_cube does, so that swapped heights still describe
    // the same box.
    call_forbid_tool(new forbidden_t(player_nr, tool_id, (sint16)wt, pos_nw.get_2d(), pos_se.get_2d(),
                                     std::min(pos_nw.z, pos_se.z), std::max(pos_nw.z, pos_se.z)),
                     false);
}

void scenario_t::clear_rules() {
    forbidden_tools.clear();
    // The toolbars themselves are rebuilt by the next step of a scenario with a VM, not here.
    need_toolbar_update = true;
}

void scenario_t::rotate90(sint16 y_size) {
    for (auto& rule : forbidden_tools) rule->rotate90(y_size);
}

const char* scenario_t::get_forbidden_text() {
    forbidden_text = "<h1>Forbidden stuff:</h1><br>";
    char buf[160];
    for (size_t i = 0; i < forbidden_tools.size(); i++) {
        const forbidden_t& r = *forbidden_tools[i];
        snprintf(buf, sizeof(buf), "[%d] Player = %d, Tool = %d", (int)i, (int)r.player_nr, (int)r.toolnr);
        forbidden_text += buf;
        if (r.waytype != invalid_wt) {
            snprintf(buf, sizeof(buf), ", Waytype = %d", (int)r.waytype);
            forbidden_text += buf;
        }
        if (r.type == forbidden_t::forbid_tool_rect) {
            // The full range of heights means a box without a height limit, which is listed as a
            // rectangle; any other range is listed as a cube.
            if (r.hmin == -128 && r.hmax == 127) {
                forbidden_text += std::string(", Rect = (") + r.pos_nw.get_str() + ") x ";
                forbidden_text += std::string("(") + r.pos_se.get_str() + ")";
            } else {
                snprintf(buf, sizeof(buf), ", Cube = (%s,%d) x ", r.pos_nw.get_str(), (int)r.hmin);
                forbidden_text += buf;
                snprintf(buf, sizeof(buf), "(%s,%d)", r.pos_se.get_str(), (int)r.hmax);
                forbidden_text += buf;
            }
        }
        forbidden_text += "<br>";
    }
    return forbidden_text.c_str();
}

// ---- checks

bool scenario_t::has_rule(uint8 type, uint8 player_nr, uint16 tool_id, sint16 wt) const {
    return first_of_key(forbidden_t::key_of(type, player_nr, tool_id, wt)) < forbidden_tools.size();
}

// Boxes that share a key may overlap, so they are tested one after another and the first that
// holds pos decides.
const scenario_t::forbidden_t* scenario_t::find_box(uint8 player_nr, uint16 tool_id, sint16 wt,
                                                    koord3d pos) const {
    const uint64 key = forbidden_t::key_of(forbidden_t::forbid_tool_rect, player_nr, tool_id, wt);
    for (uint32 i = first_of_key(key); i < forbidden_tools.size() && forbidden_tools[i]->key() == key; i++) {
        if (forbidden_tools[i]->contains(pos)) return forbidden_tools[i].get();
    }
    return nullptr;
}

bool scenario_t::is_tool_allowed(const player_t* player, uint16 tool_id, sint16 wt) const {
    if (!is_scripted()) return true;
    const uint8 p = player_nr_of(player);
    if (!forbidden_tools.empty()) {
        const uint8 t = forbidden_t::forbid_tool;
        // Up to four keys can forbid a tool: everyone or this company, each for all way types or
        // for this one. Company 3 with way type 1 is checked as (15, invalid_wt), (15, 1), (3,
        // invalid_wt) and (3, 1). The conditions skip lookups that would repeat an earlier one.
        if (has_rule(t, 15, tool_id, invalid_wt) || (wt != invalid_wt && has_rule(t, 15, tool_id, wt)) ||
            (p != 15 && has_rule(t, p, tool_id, invalid_wt)) ||
            (p != 15 && wt != invalid_wt && has_rule(t, p, tool_id, wt))) {
            return false;
        }
    }
    // A network client decides by the rules alone. Elsewhere the script is asked too, but it can
    // only add refusals, as a forbidden tool has already returned.
    if (what_scenario == SCRIPTED_NETWORK || !script) return true;
    bool allowed = true;
    // A failing script call allows the tool, so a broken script does not block the player.
    if (script->call_function(script_vm_t::FORCE, "is_tool_allowed", allowed, p, tool_id, wt)) return true;
    return allowed;
}

const char* scenario_t::is_work_allowed_here(const player_t* player, uint16 tool_id, sint16 wt,
                                             koord3d pos) const {
    if (!is_scripted()) return nullptr;
    const uint8 p = player_nr_of(player);
    if (!forbidden_tools.empty()) {
        // General boxes come before the company's own, so where both hold the position the player
        // reads the general box's text.
        const forbidden_t* box = find_box(15, tool_id, invalid_wt, pos);
        if (!box && wt != invalid_wt) box = find_box(15, tool_id, wt, pos);
        if (!box && p != 15) box = find_box(p, tool_id, invalid_wt, pos);
        if (!box && p != 15 && wt != invalid_wt) box = find_box(p, tool_id, wt, pos);
        // A box without a text must still give "", because null would mean that the work is
        // allowed.
        if (box) return box->error.c_str() ? box->error.c_str() : "";
    }
    if (what_scenario == SCRIPTED_NETWORK || !script) return nullptr;
    plainstring answer;
    if (script->call_function(script_vm_t::FORCE, "is_work_allowed_here", answer, p, tool_id, pos))
        return nullptr;
    // The returned pointer has to outlive the local answer, so the text is kept in a member. It is
    // valid until the next call that asks the script here. A null answer passes through as
    // permission.
    work_answer = answer;
    return work_answer.c_str();
}

const char* scenario_t::is_schedule_allowed(const player_t* player, const schedule_t* schedule) const {
    // Nothing to check is a refusal without words, not permission.
    if (!schedule) return "";
    // A server and a network client do not ask the script here and allow the schedule.
    if (env_t::server || what_scenario != SCRIPTED || !script) return nullptr;
    plainstring answer;
    if (script->call_function(script_vm_t::FORCE, "is_schedule_allowed", answer, player_nr_of(player),
                              schedule))
        return nullptr;
    schedule_answer = answer;
    return schedule_answer.c_str();
}

const char* scenario_t::is_convoy_allowed(const player_t* player, convoihandle_t cnv, depot_t* depot) const {
    // An unbound convoy or a missing depot is refused with an empty text, before the script is
    // considered.
    if (!cnv.is_bound() || !depot) return "";
    if (env_t::server || what_scenario != SCRIPTED || !script) return nullptr;
    plainstring answer;
    if (script->call_function(script_vm_t::FORCE, "is_convoy_allowed", answer, player_nr_of(player),
                              script_convoy_t{cnv.get_id()}, depot->get_pos()))
        return nullptr;
    convoy_answer = answer;
    return convoy_answer.c_str();
}

// ---- savegame block

void scenario_t::rdwr(loadsave_t* file) {
    // The same calls read and write, so the order of fields here is the file format. Saving and
    // loading must keep matching conditions for the optional parts.
    file->rdwr_short(what_scenario);
    // Older savegames hold three more values, which are passed over to reach the fields behind
    // them.
    if (file->get_version_int() < 111005) {
        uint32 old_value = 0;
        sint64 old_amount = 0;
        koord old_pos = koord::invalid;
        file->rdwr_long(old_value);
        file->rdwr_longlong(old_amount);
        old_pos.rdwr(file);
    }
    // Any state other than the two scripted ones ends the block here and counts as no scenario.
    if (!is_scripted()) {
        what_scenario = INACTIVE;
        return;
    }
    script_api::coordinate_transform_t::rdwr(file);
    file->rdwr_short(won);
    file->rdwr_short(lost);
    file->rdwr_str(scenario_name);
    if (file->is_saving()) {
        if (what_scenario == SCRIPTED) {
            plainstring data;
            // If the script cannot save, an empty string is written in place of its data, because
            // loading expects the field whenever the state is SCRIPTED.
            if (!script || script->call_function(script_vm_t::FORCEX, "save", data) || !data.c_str())
                data = "";
            dbg->warning("scenario_t::rdwr", "write persistent scenario data: %s", data.c_str());
            file->rdwr_str(data);
        }
        uint32 count = (uint32)forbidden_tools.size();
        file->rdwr_long(count);
        for (auto& rule : forbidden_tools) rule->rdwr(file);
        if (file->get_version_int() > 120002) dynamic_string::rdwr_cache(file);
        return;
    }

    // The name becomes part of the folder path below, so it is checked before any path is built
    // from it.
    if (!is_safe_name(scenario_name.c_str())) {
        file->set_error("scenario_t::rdwr", "unusable scenario name");
        what_scenario = INACTIVE;
        return;
    }
    if (what_scenario == SCRIPTED) {
        plainstring data;
        file->rdwr_str(data);
        if (file->get_error()) {
            what_scenario = INACTIVE;
            return;
        }
        dbg->warning("scenario_t::rdwr", "loaded persistent scenario data: %s", data.c_str());
        // The client has read the data only to move past it; it drops its VM and follows the
        // server.
        if (env_t::networkmode && !env_t::server) {
            script.reset();
            what_scenario = SCRIPTED_NETWORK;
        } else {
            // Assumed to have failed until the script has loaded. A failure is only flagged, and
            // reading goes on, as the rules still follow in the file.
            rdwr_error = true;
            bool loaded = false;
            std::string file_name;
            // The addon folder is tried first, so a scenario there takes precedence over one of
            // the same name in the program's folder.
            if (env_t::default_settings.is_with_private_paks()) {
                scenario_path =
                    (std::string("addons/") + env_t::objfilename + "scenario/" + scenario_name.c_str() + "/")
                        .c_str();
                file_name = format2(scenario_path, "scenario.nut");
                loaded = load_script(file_name.c_str());
            }
            if (!loaded) {
                scenario_path = (std::string(env_t::program_dir) + env_t::objfilename + "scenario/" +
                                 scenario_name.c_str() + "/")
                                    .c_str();
                file_name = format2(scenario_path, "scenario.nut");
                loaded = load_script(file_name.c_str());
                if (!loaded)
                    dbg->warning("scenario_t::rdwr", "could not load script file %s", file_name.c_str());
            }
            if (loaded) {
                rdwr_error = false;
                load_compatibility_script();
                // The saved data is itself script code, so it can run only after the scenario's
                // script and the compatibility functions are in place.
                if (const char* err = script->eval_string(data.c_str())) {
                    dbg->warning("scenario_t::rdwr", "error [%s] evaluating persistent scenario data", err);
                    rdwr_error = true;
                }
                translator::load_files_from_folder(scenario_path, "scenario");
                register_completion_callback();
            }
        }
    }
    uint32 count = 0;
    file->rdwr_long(count);
    forbidden_tools.clear();
    if (file->get_error() ||
        (!file->is_xml() && !file->holds_at_least((uint64)count * forbidden_t::MIN_BYTES))) {
        file->set_error("scenario_t::rdwr", "%u rules do not fit the savegame", count);
        what_scenario = INACTIVE;
        return;
    }
    for (uint32 i = 0; i < count && !file->get_error(); i++) {
        // Placeholder values that rdwr replaces with those from the file.
        auto rule = std::make_unique<forbidden_t>(forbidden_t::forbid_tool, 15, 0, invalid_wt);
        rule->rdwr(file);
        if (file->get_error()) break;
        forbidden_tools.push_back(std::move(rule));
    }
    // a list that is not sorted by key could not be searched
    if (!std::is_sorted(forbidden_tools.begin(), forbidden_tools.end(),
                        [](const auto& a, const auto& b) { return *a < *b; })) {
        file->set_error("scenario_t::rdwr", "the rules are not in order");
    }
    // Covers an error in any rule as well as a wrong order: no partial list is kept, since half of
    // the rules would allow what the others forbid.
    if (file->get_error()) {
        forbidden_tools.clear();
        what_scenario = INACTIVE;
        return;
    }
    if (file->get_version_int() > 120002) dynamic_string::rdwr_cache(file);
    if (file->get_error()) {
        what_scenario = INACTIVE;
        return;
    }
    need_toolbar_update = true;
    // Called last, so that the script resumes with its data, the rules and the won and lost masks
    // restored. It is skipped if the restore failed, and an error here marks the restore as failed
    // too.
    if (what_scenario == SCRIPTED && !rdwr_error && script) {
        if (const char* err = script->call_function(script_vm_t::FORCEX, "resume_game")) {
            dbg->warning("scenario_t::rdwr", "error [%s] calling resume_game", err);
            rdwr_error = true;
        }
    }
}
