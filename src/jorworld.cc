/*
 * Runs one game world, from an empty map through its running clock to its removal. The main loop
 * in interactive() picks by step_mode what is due. sync_step() advances the game time in ticks,
 * moves things and draws. step() takes the ticks run since the step before and hands them to
 * seasons, convoys, towns, factories, companies and stops, changing the month when ticks passes
 * next_month_ticks. In network games the count sync_steps, derived from steps and frames, orders
 * the commands in the queue. A checklist stored for each fixed frame lets server and clients find
 * out that their worlds have drifted apart.
 */
#include "jorworld.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/powernet.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "descriptor/sound_desc.h"
#include "display/jorgraph.h"
#include "display/main_view.h"
#include "display/viewport.h"
#include "display/zoom.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "gui/messagebox.h"
#include "gui/password_frame.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jordepot.h"
#include "jorconvoi.h"
#include "jordebug.h"
#include "jorhalt.h"
#include "jorinteraction.h"
#include "jorintr.h"
#include "jorsound.h"
#include "jorsys.h"
#include "jorsys_s2.h"
#include "jorteardown.h"
#include "jorticker.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "linehandle_t.h"
#include "network/network.h"
#include "network/network_frame_hook.h"
#include "network/network_socket_list.h"
#include "network/nwc_auth_player.h"
#include "network/nwc_check.h"
#include "network/nwc_chg_player.h"
#include "network/nwc_step.h"
#include "network/nwc_tool.h"
#include "descriptor/building_desc.h"
#include "jorcity.h"
#include "obj/gebaeude.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "obj/wayobj.h"
#include "obj/zeiger.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"
#include "player/ai_scripted.h"
#include "player/finance.h"
#include "script/api/script_marks.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"
#include "vehicle/private_car.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer.h"
#include "boden/wege/weg.h"
#include "descriptor/vehicle_desc.h"
#include "descriptor/factory_desc.h"
#include "bauer/goods_manager.h"
#include "jorfab.h"
#include "bauer/fabrikbauer.h"
#include "jorplan.h"
#include "display/colors.h"
#include "jorevent.h"

// The constructor puts itself here and the destructor clears it only while it still names that
// world, so a newer world keeps its place. karte_ptr_t reads it at each access.
karte_t* karte_t::world = nullptr;
// When set, it is asked before any check in set_tool(); returning true swallows the selection and
// the tool is not initialised.
std::function<bool(tool_t*, player_t*)> karte_t::set_tool_tap;
// Static, so the company number noted by network_disconnect() outlives the world it was taken
// from.
uint8 karte_t::last_active_player_nr = 0;
sint32 karte_t::last_clients = -1;

namespace {
// Network commands waiting for their sync step, ordered by it.
slist_tpl<network_world_command_t*>& command_queue() {
    // Made on the first call, so it does not depend on the order in which static objects are set
    // up. It is shared by all worlds; the map counter in each command tells which world it is
    // meant for.
    static slist_tpl<network_world_command_t*> queue;
    return queue;
}

// Season by month (0 summer, 1 autumn, 2 winter, 3 spring) and the snow factor in percent.
constexpr uint8 month_to_season[12] = {2, 2, 2, 3, 3, 0, 0, 0, 0, 1, 1, 2};
constexpr sint16 mfactor[12] = {99, 95, 80, 50, 25, 10, 0, 5, 20, 35, 65, 85};

constexpr sint16 NO_SOUND = sound_desc_t::NO_SOUND;
} // namespace

// Using the pointer without a world ends the program with a message instead of handing out null.
karte_t* karte_ptr_t::operator->() const {
    if (!karte_t::world) dbg->fatal("karte_ptr_t", "karte_t::world");
    return karte_t::world;
}

// ---------------------------------------------------------------- construction

uint64 karte_t::first_fab_list_version() {
    // Each world gets its own number range: the world's number in the upper 32 bits, its list
    // changes counted in the lower ones. The first starts at 0, the second at 4294967296, so a
    // version remembered from one world does not match the next. Relaxed order is enough, as only
    // the uniqueness of the number matters.
    static std::atomic<uint64> worlds{0};
    return worlds.fetch_add(1, std::memory_order_relaxed) << 32;
}

// Makes a paused world without squares; init_tiles() lays out the map and creates the first
// companies. The message object comes before the records, which are given a pointer to it.
karte_t::karte_t() : settings(env_t::default_settings) {
    last_clients = -1;
    attractions.resize(16);
    // A month of 1 << 20 = 1048576 ticks.
    set_ticks_per_world_month_shift(20);
    last_step_ticks = 0;
    last_interaction = dr_time();
    step_mode = PAUSE_FLAG;
    // In sixteenths: 16 is normal speed, 32 is double.
    time_multiplier = 16;
    fix_ratio_frame_time = 200;
    // The tools may not be loaded yet; then no company has a selected tool, and the code using
    // selected_tool tests for null.
    tool_t* query = tool_t::general_tool.empty() ? nullptr : tool_t::general_tool[0];
    for (tool_t*& t : selected_tool) t = query;
    if (env_t::savegame_version_str) {
        load_version = loadsave_t::int_version(env_t::savegame_version_str, nullptr).version;
    }
    last_month = 0;
    last_year = 1930;
    // Months counted from year 0, with January as month 0: 1930 * 12 + 0 = 23160. new_year() gets
    // the year back by dividing by 12.
    current_month = last_year * 12 + last_month;
    msg = std::make_unique<message_t>();
    scenario = std::make_unique<scenario_t>(this);
    records = std::make_unique<records_t>(msg.get());
    world = this;
    viewport = std::make_unique<viewport_t>(this, koord::invalid, 0, 0);
    dirty = true;
}

// The map is emptied first, while the world can still be reached through the global pointer. The
// pointers held elsewhere are then cleared one by one, each only if it still names this world.
karte_t::~karte_t() {
    is_sound = false;
    destroy();
    // The program may end next: no square of this world is freed after it.
    world_teardown_t::wait();
    viewport.reset();
    msg.reset();
    records.reset();
    if (world == this) world = nullptr;
    // The grounds ask their world for the snow line, the windows and the frame check draw and
    // step it: none may keep a destroyed world (a next world sets itself).
    if (ground_desc_t::world == this) ground_desc_t::world = nullptr;
    if (win_get_world() == this) win_set_world(nullptr);
    if (intr_get_world() == this) {
        // Switched off before the view and world are taken away and once more afterwards, so that
        // the display interrupt is off whatever state intr_set() leaves.
        intr_disable();
        intr_set(nullptr, nullptr);
        intr_disable();
    }
}

// Empties the world but keeps the object. The order follows who points to whom: convoys, stops,
// towns, squares, companies and last the factories. The flag destroying is set throughout, for
// destructors that would otherwise tidy up in things about to go as well. Afterwards plan is null
// and the size is (0, 0).
void karte_t::destroy() {
    is_sound = false;
    destroying = true;
    dbg->message("karte_t::destroy()", "destroying world");
    nosave_warning = false;
    // Buildings that cannot be stored in this rotation cannot be taken down cleanly either.
    for (int i = 0; i < 4 && nosave; i++) {
        dbg->message("karte_t::destroy()", "rotating");
        rotate90();
    }
    // Four quarter turns bring the map back to where it began, so there is no further rotation to
    // try.
    if (nosave) dbg->fatal("karte_t::destroy()", "Map cannot be cleanly destroyed in any rotation!");

    goods_in_game.clear();
    labels.clear();
    dbg->message("karte_t::destroy()", "label clear");
    if (zeiger) {
        zeiger->change_pos(koord3d::invalid);
        delete zeiger;
        zeiger = nullptr;
    }

    // Emptied before the convoys and squares go, so that no list keeps an entry for something
    // deleted below.
    sync.clear();
    sync_eyecandy.clear();
    sync_way_eyecandy.clear();
    dbg->message("karte_t::destroy()", "sync list cleared");

    while (!convoi_array.empty()) {
        // The convoy leaves the array and its handle is detached before the delete, so its
        // destructor does not meet it in the array. The plain pointer is fetched first because
        // detach() cuts the handle from it.
        convoihandle_t cnv = convoi_array.pop_back();
        convoi_t* c = cnv.get_rep();
        cnv.detach();
        delete c;
    }
    dbg->message("karte_t::destroy()", "convois destroyed");

    haltestelle_t::destroy_all();
    dbg->message("karte_t::destroy()", "stops destroyed");

    // The settings keep their city count for the next world.
    const sint32 city_count = settings.get_city_count();
    // All towns go at once: taking them one by one would update every other town's and
    // factory's destination lists for each, a cost of towns cubed. While destroying, a town's
    // destructor leaves its buildings to the map.
    for (fabrik_t* fab : fab_list) fab->clear_target_cities();
    for (stadt_t* s : stadt) delete s;
    stadt.clear();
    settings.set_city_count(city_count);
    dbg->message("karte_t::destroy()", "towns destroyed");

    // Counted before the size is zeroed two statements on, because both ways of freeing the
    // squares need it. Without a plan it is 0.
    const size_t tiles = plan ? (size_t)cached_grid_size.x * (size_t)cached_grid_size.y : 0;
    cached_grid_size = koord(0, 0);
    cached_size = koord(-1, -1);
    cached_size_max = 0;
    // With no window and no object view left to tell, nothing outside the squares points into
    // them once the lists of ways, depots, queued way objects and ground texts are emptied: a
    // worker frees them while the next world is made.
    if (plan && win_get_open_count() == 0 && !obj_t::on_delete) {
        // A factory's feeder or transformer goes with the squares: deleting the factory below
        // must not reach it.
        for (fabrik_t* fab : fab_list) fab->set_transformer(nullptr);
        weg_t::get_alle_wege().clear();
        depot_t::forget_all();
        wayobj_t::forget_orphans();
        grund_t::clear_texts();
        // release() passes the ownership on and leaves plan null, just as reset() does in the
        // other branch. The destructor and wait_for_old_worlds() wait for the worker to finish.
        world_teardown_t::free_later(plan.release(), tiles);
    } else {
        // With a window open or an object view listening, the squares are emptied and freed here,
        // on the calling thread, before anything else is taken down.
        world_teardown_t::empty_squares(plan.get(), tiles);
        plan.reset();
    }
    grid_hgts.reset();
    water_hgts.reset();
    dbg->message("karte_t::destroy()", "planquadrat destroyed");
    // The power nets belonged to the lines just deleted.
    powernet_t::new_world();
    pumpe_t::new_world();
    senke_t::new_world();
    script_marks_t::clear();

    const tool_t* query = tool_t::general_tool.empty() ? nullptr : tool_t::general_tool[0];
    // Pointed back to the first general tool before the network tools' cache is cleared, so no
    // slot keeps a tool from that cache. The tools are not told to exit, since their companies go
    // right after.
    for (tool_t*& t : selected_tool) t = (tool_t*)query;
    nwc_tool_t::clear_tool_cache();
    for (player_t*& p : players) {
        delete p;
        p = nullptr;
    }
    active_player = nullptr;
    active_player_nr = 0;
    dbg->message("karte_t::destroy()", "player destroyed");

    // The world owns the factories the factory builder put on it (their buildings went with
    // the squares above).
    while (!fab_list.empty()) delete fab_list.remove_first();
    // The slots of step_factories() still name the deleted factories; the new version makes it
    // rebuild them before they are used again.
    fab_list_version++;
    dbg->message("karte_t::destroy()", "factories destroyed");
    attractions.clear();
    dbg->message("karte_t::destroy()", "attraction list destroyed");

    dbg->message("karte_t::destroy()", "world destroyed");
    destroying = false;
}

// Blocks until the squares that destroy() handed to the worker are freed.
void karte_t::wait_for_old_worlds() {
    world_teardown_t::wait();
}

// Lays out an empty, flat map of w by h squares and sets companies, counters, handles and history
// back to their start. It can replace a map that still stands: the old stops and squares are
// removed first. The sizes are cut to 0..32766, so that even the outer corner points, one further
// than the squares, fit into sint16.
void karte_t::init_tiles(sint16 w, sint16 h) {
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w > 32766) w = 32766;
    if (h > 32766) h = 32766;
    if (zeiger) zeiger->change_pos(koord3d::invalid);
    // Stops left from the old map would keep its grounds and their names in the stop-name
    // table after the squares are gone: they go first, while their grounds still stand.
    if (plan) haltestelle_t::destroy_all();
    // Objects deleted with the old squares look the map up: let them find nothing.
    const size_t old_tiles = plan ? (size_t)cached_grid_size.x * (size_t)cached_grid_size.y : 0;
    cached_grid_size = koord(0, 0);
    cached_size = koord(-1, -1);
    world_teardown_t::empty_squares(plan.get(), old_tiles);
    plan.reset();
    cached_grid_size = koord(w, h);
    // The last valid index rather than the size: a map of 64 by 32 gives (63, 31), an empty one
    // (-1, -1).
    cached_size = koord((sint16)(w - 1), (sint16)(h - 1));
    cached_size_max = w > h ? w : h;
    const size_t tiles = (size_t)w * (size_t)h;
    // Ground heights belong to the corners of squares, water heights to the squares themselves. A
    // map of 64 by 32 has 65 * 33 = 2145 corner points but 2048 squares.
    const size_t points = (size_t)(w + 1) * (size_t)(h + 1);
    plan.reset(new planquadrat_t[tiles]);
    grid_hgts.reset(new sint8[points]);
    water_hgts.reset(new sint8[tiles]);
    memset(grid_hgts.get(), 0, points);
    memset(water_hgts.get(), 0, tiles);
    max_height = min_height = 0;
    reliefkarte_t::get_karte()->init();
    settings.set_size_x(w);
    settings.set_size_y(h);
    world_maximum_height = settings.get_world_maximum_height();
    world_minimum_height = settings.get_world_minimum_height();
    // All 16 slots are renewed, but only 0 and 1 get a company. The other slots are null, so code
    // walking over players must test each entry.
    for (uint8 i = 0; i < 16; i++) {
        delete players[i];
        players[i] = i < 2 ? new player_t(i) : nullptr;
    }
    active_player_nr = 0;
    active_player = players[0];
    static constexpr sint32 start_speeds[4] = {60, 80, 40, 350}; // road, rail, water, air
    // Only the first four entries, in the order used by recalc_average_speed(); the remaining four
    // keep their value until that method fills all eight.
    for (int i = 0; i < 4; i++) average_speed[i] = start_speeds[i];
    records->clear_speed_records();
    for (uint32& f : last_frame_ms) f = 0x7FFFFFFF;
    for (uint32& s : last_step_nr) s = 0xFFFFFFFF;
    last_frame_idx = 0;
    pending_season_change = pending_snowline_change = 0;
    memset(finance_history_year, 0, sizeof(finance_history_year));
    memset(finance_history_month, 0, sizeof(finance_history_month));
    last_month_bev = 0;
    tile_counter = 0;
    // The map's convoys, lines and stops went with the previous map; fresh tables give a
    // loaded game on a client the same next ids as on the server.
    convoihandle_t::init(1024);
    linehandle_t::init(1024);
    halthandle_t::init(1024);
    // The cursor is made once and kept when the map is replaced; it was moved off the old squares
    // at the top.
    if (!zeiger) zeiger = new zeiger_t(koord3d::invalid, nullptr);
    scenario = std::make_unique<scenario_t>(this);
    nosave = nosave_warning = false;
    // The new companies start locked or open by the stored passwords.
    if (env_t::server) nwc_auth_player_t::init_player_lock_server(this);
    // With false the season and snow line are just set as a starting point, without queueing a
    // sweep over the squares.
    recalc_season_snowline(false);
    // ticks is not set back here, so the first month ends one full month after the present time.
    next_month_ticks = ticks + ticks_per_world_month_v;
}

// Keeps the shift and the length derived from it together. The length has to stay a power of two,
// because recalc_season_snowline() finds the place within the month by masking with length - 1.
void karte_t::set_ticks_per_world_month_shift(uint32 shift) {
    ticks_per_world_month_shift = shift;
    ticks_per_world_month_v = 1u << shift;
}

// The highest of the four corners of square k, which are the points k, one to the right, one below
// and one diagonal. Corner heights 2, 3, 2 and 5 give 5.
sint8 karte_t::max_hgt(koord k) const {
    const sint8 a = lookup_hgt(k), b = lookup_hgt(k + koord(1, 0)), c = lookup_hgt(k + koord(0, 1)),
                d = lookup_hgt(k + koord(1, 1));
    sint8 m = a > b ? a : b;
    if (c > m) m = c;
    return d > m ? d : m;
}

// Sets or clears the mark on a rectangle of squares and has each touched ground redrawn. The
// counters are sint32, so position plus size cannot run over the sint16 of a coordinate. Squares
// off the map are passed over, and where no ground lies at pos.z the surface ground is taken.
void karte_t::mark_area(koord3d pos, koord size, bool mark) const {
    for (sint32 y = pos.y; y < pos.y + size.y; y++) {
        for (sint32 x = pos.x; x < pos.x + size.x; x++) {
            const koord k((sint16)x, (sint16)y);
            if (!is_within_limits(k)) continue;
            grund_t* gr = lookup(koord3d(k, pos.z));
            if (!gr) gr = lookup_kartenboden(k);
            if (!gr) continue;
            if (mark) {
                gr->set_flag(grund_t::marked);
            } else {
                gr->clear_flag(grund_t::marked);
            }
            gr->set_flag(grund_t::dirty);
        }
    }
}

// Moves a position to the nearest square on the map: with 64 by 64 squares (-3, 70) becomes (0,
// 63). The -1 of an empty map counts as 0, so the result is then (0, 0).
koord karte_t::get_closest_coordinate(koord k) const {
    const sint16 mx = cached_size.x < 0 ? 0 : cached_size.x;
    const sint16 my = cached_size.y < 0 ? 0 : cached_size.y;
    return koord(k.x < 0 ? 0 : k.x > mx ? mx : k.x, k.y < 0 ? 0 : k.y > my ? my : k.y);
}

// The counter tells that schedules have changed. A change under INTERACTIVE_RANDOM is fatal, since
// schedules are game state and must not depend on what one machine draws.
void karte_t::set_schedule_counter() {
    if (get_random_mode() & INTERACTIVE_RANDOM) {
        dbg->fatal("karte_t::set_schedule_counter()", "changing schedules while drawing");
    }
    schedule_counter++;
}

// ---------------------------------------------------------------- registries

void karte_t::add_convoi(convoihandle_t cnv) {
    // An unbound handle is fatal, while adding a convoy twice leaves one entry.
    if (!cnv.is_bound()) dbg->fatal("karte_t::add_convoi()", "cnv.is_bound()");
    convoi_array.append_unique(cnv);
}

void karte_t::rem_convoi(convoihandle_t cnv) {
    convoi_array.remove(cnv);
}

bool karte_t::add_fab(fabrik_t* fab) {
    // The list owns the factory from here on: rem_fab() or destroy() deletes it. The raised
    // version makes step_factories() hand out new slots, and the emptied goods list is built again
    // at the next request.
    if (!fab) dbg->fatal("karte_t::add_fab()", "fab != NULL");
    fab_list.insert(fab);
    fab_list_version++;
    goods_in_game.clear();
    return true;
}

// Unlinks the factory from everything that knows it and then deletes it, so the caller's pointer
// is invalid after true. A factory not on the list is left alone and gives false.
bool karte_t::rem_fab(fabrik_t* fab) {
    if (!fab_list.remove(fab)) return false;
    fab_list_version++;
    // Companies planning with the factory forget it first.
    for (player_t* player : players) {
        if (player) player->notify_factory(player_t::notify_delete, fab);
    }
    goods_in_game.clear();
    // The other factories know this one by its position, not by pointer, so it is read before the
    // delete and used to strike it from their lists.
    const koord pos = fab->get_pos().get_2d();
    if (planquadrat_t* plan = access(pos)) {
        // The stops serving the factory are listed on its origin square; the list changes while
        // they leave and re-link, so walk a copy.
        vector_tpl<halthandle_t> halts;
        for (uint8 i = 0; i < plan->get_haltlist_count(); i++) halts.append(plan->get_haltlist()[i]);
        for (halthandle_t halt : halts) {
            plan->remove_from_haltlist(halt);
            if (!halt.is_bound()) continue;
            halt->verbinde_fabriken();
            // Tiles still bound to the factory would link it again: it must not outlive here.
            halt->remove_fabriken(fab);
        }
    }
    for (fabrik_t* other : fab_list) {
        other->rem_lieferziel(pos);
        other->rem_supplier(pos);
    }
    fab->clear_target_cities();
    delete fab;
    factory_builder_t::new_world();
    return true;
}

// The goods of this map: passengers, mail, then each product of its factories once, by translated
// name. The list is built on demand and kept until add_fab(), rem_fab() or destroy() empties it,
// so the reference should not be held across such a change.
const vector_tpl<const goods_desc_t*>& karte_t::get_goods_list() {
    if (!goods_in_game.empty()) return goods_in_game;
    // The depots' vehicle filters index this list; they are reset here once depots exist.
    for (const fabrik_t* fab : fab_list) {
        const factory_desc_t* desc = fab->get_desc();
        if (!desc) continue;
        for (uint16 i = 0; i < desc->get_product_count(); i++) {
            const factory_product_desc_t* product = desc->get_product(i);
            const goods_desc_t* good = product ? product->get_output_type() : nullptr;
            // A product without goods is passed over, and goods made by several factories are
            // listed once.
            if (!good || goods_in_game.is_contained(good)) continue;
            const char* name = translator::translate(good->get_name());
            // Bisection; an equal name goes behind the ones already there.
            uint32 lo = 0, hi = goods_in_game.get_count();
            while (lo < hi) {
                const uint32 mid = (lo + hi) / 2;
                if (strcmp(translator::translate(goods_in_game[mid]->get_name()), name) <= 0) {
                    lo = mid + 1;
                } else {
                    hi = mid;
                }
            }
            goods_in_game.insert_at(lo, good);
        }
    }
    // Put in front after the sorting, so their names play no part in it. They also keep a finished
    // list from being empty, which is why emptiness can stand for "not built yet" above.
    goods_in_game.insert_at(0, goods_manager_t::passengers);
    goods_in_game.insert_at(1, goods_manager_t::mail);
    for (depot_t* d : depot_t::get_depot_list()) d->selected_filter = 1;
    return goods_in_game;
}

// The building is listed with its level as weight, and each town is told so that it can choose it
// as a target. The list does not own the building.
void karte_t::add_attraction(gebaeude_t* gb) {
    if (!gb || !gb->get_tile()) dbg->fatal("karte_t::add_attraction()", "gb != NULL");
    attractions.append(gb, gb->get_tile()->get_desc()->get_level());
    for (stadt_t* c : stadt) c->add_target_attraction(gb);
}

// Takes the building out of the list, the towns' targets and the companies' plans. It must run
// while the building still exists; deleting it is left to others.
void karte_t::remove_attraction(gebaeude_t* gb) {
    if (!gb) dbg->fatal("karte_t::remove_attraction()", "gb != NULL");
    attractions.remove(gb);
    for (stadt_t* c : stadt) c->remove_target_attraction(gb);
    for (player_t* player : players) {
        if (player) player->notify_attraction_removed(gb);
    }
}

// A town whose area holds the square wins over one that is merely nearer: with k inside town A at
// distance 12 and town B's centre 5 away, A is returned. Among equals in that respect the distance
// to the centre, x plus y, decides, and a tie goes to the town listed first. Off the map or
// without towns the result is null.
stadt_t* karte_t::find_nearest_city(koord k) const {
    if (!is_within_limits(k) || stadt.empty()) return nullptr;
    stadt_t* best = nullptr;
    sint32 best_dist = 99999999;
    bool inside = false;
    for (stadt_t* city : stadt) {
        const koord lo = city->get_linksoben();
        const koord ur = city->get_rechtsunten();
        // Both corners lie inside the area.
        const bool contains = lo.x <= k.x && k.x <= ur.x && lo.y <= k.y && k.y <= ur.y;
        const koord c = city->get_center();
        const sint32 dist = abs(k.x - c.x) + abs(k.y - c.y);
        if (contains) {
            // The first town that contains the square replaces whatever was best so far, even one
            // nearer by; after that only closer containing towns can take over.
            if (!inside || dist < best_dist) {
                best = city;
                best_dist = dist;
                inside = true;
            }
        } else if (!inside && dist < best_dist) {
            best = city;
            best_dist = dist;
        }
    }
    return best;
}

// ---------------------------------------------------------------- sounds

sint16 karte_t::get_sound_id(const grund_t* gr) const {
    // Only open nature and water have a background sound. Below the snow line it is that of the
    // climate under the cursor, from the line upwards the arctic one. If that climate has none,
    // the beach and then the forest are tried.
    if (!gr->ist_natur() && !gr->is_water()) return NO_SOUND;
    const koord3d cursor = zeiger ? zeiger->get_pos() : koord3d::invalid;
    sint16 id;
    if (gr->get_hoehe() < snowline) {
        const planquadrat_t* pl = access(cursor.get_2d());
        // With the cursor off the map there is no square to ask, and climate 0 is used.
        id = sound_desc_t::climate_sounds[pl ? pl->get_climate() : 0];
    } else {
        id = sound_desc_t::climate_sounds[arctic_climate];
    }
    if (id != NO_SOUND) return id;
    if (cursor.z == get_groundwater() && !gr->is_water()) return sound_desc_t::beach_sound;
    if (gr->obj_bei(0) && gr->obj_bei(0)->get_typ() == obj_t::baum) return sound_desc_t::forest_sound;
    return NO_SOUND;
}

bool karte_t::play_sound_area_clipped(koord pos, sint16 id) const {
    // Plays a sound more softly the further its place is from the cursor. The result does not say
    // whether it was heard: it tells that the place is less than 25 squares away, and it is false
    // with sound off or no cursor.
    if (!is_sound || !zeiger) return false;
    const koord c = zeiger->get_pos().get_2d();
    const sint32 d = abs(pos.x - c.x) + abs(pos.y - c.y);
    if (d > 99) return false;
    const sint32 raster = tile_raster_width > 0 ? tile_raster_width : 1;
    const sint32 a = (display_get_width() * 2) / raster + (display_get_height() * 4) / raster;
    // The part of the map in view sets how fast the sound fades. A window of 1280 by 720 with 64
    // pixel tiles gives a = 40 + 45 = 85. At distance 0 the volume is 255, at 20 it is 21675 /
    // 1365 = 15, and at 40 it is 8, which is no longer played.
    const uint8 volume = (uint8)((255 * a) / (a + 64 * d > 0 ? a + 64 * d : 1));
    if (volume > 8 && id >= 0) sound_play((uint16)id, volume);
    return d < 25;
}

// ---------------------------------------------------------------- frame clock

void karte_t::sync_step(uint32 delta_t, bool do_sync_step, bool display) {
    // One frame, made of two independent halves. The main loop calls it with (0, false, true) to
    // draw a standing game, with (100, true, false) to move without drawing, and with both halves
    // on in fixed frames.
    set_random_mode(SYNC_STEP_RANDOM);
    // What is drawn must be whole: nothing sleeps through a frame that is drawn.
    if (display) sync.wake_all();
    if (do_sync_step) {
        // A longer delta is logged and cut before it reaches ticks, so the clock and the moving
        // objects advance by the same amount.
        if (delta_t > 10000) {
            dbg->error("karte_t::sync_step()", "delta_t too large: %li", (long)delta_t);
            delta_t = 10000;
        }
        ticks += delta_t;
        // The decoration lists run under INTERACTIVE_RANDOM and the real objects after them
        // without it, so the two kinds can be told apart by whoever reads the random mode.
        set_random_mode(INTERACTIVE_RANDOM);
        sync_eyecandy.sync_step(delta_t);
        sync_way_eyecandy.sync_step(delta_t);
        clear_random_mode(INTERACTIVE_RANDOM);
        // The second argument lets objects sleep in frames that are not drawn; before a drawn one
        // they were all woken above.
        sync.sync_step(delta_t, !display);
        ticker::update();
    }
    if (display) {
        for (player_t* p : players) {
            if (p) p->age_messages(delta_t);
        }
        // After the movement and before the drawing, so the view is centred on the place the
        // convoy has just reached.
        follow_convoy();
        intr_refresh_display(dirty);
        // The view drew the stops' bars from threads; what it drew is recorded here.
        haltestelle_t::after_display();
        dirty = false;
        update_frame_sleep_time();
    }
    clear_random_mode(SYNC_STEP_RANDOM);
}

void karte_t::follow_convoy() {
    // Centres the view on the first vehicle of the followed convoy. Nothing happens when no convoy
    // is followed, when it has no vehicle or when that vehicle is off the map.
    convoihandle_t cnv = viewport->get_follow_convoi();
    if (!cnv.is_bound() || !cnv->front()) return;
    const vehicle_t* v = cnv->front();
    const koord3d pos = v->get_pos();
    if (pos == koord3d::invalid) return;
    const int w = tile_raster_width;
    int x, y;
    v->get_screen_offset(x, y, w);
    // Offsets are kept for a tile 64 pixels wide and scaled to the present width by the shift: an
    // offset of 16 becomes 32 at width 128 and 8 at width 32. The height of the ground is scaled
    // the same way.
    x -= (-v->get_xoff() * w) >> 6;
    y -= ((pos.z * env_t::pak_tile_height_step * w) >> 6) + ((-v->get_yoff() * w) >> 6);
    viewport->change_world_position(pos.get_2d(), (sint16)-x, (sint16)-y);
}

// Called after each drawn frame: measures the frame rate and, in normal mode, adjusts the time
// between frames and the level of detail to what the machine manages.
void karte_t::update_frame_sleep_time() {
    const uint32 fps = env_t::fps ? env_t::fps : 1;
    const uint32 now = dr_time();
    // The present time is stored before the index moves on, so the index then points to the oldest
    // of the 32 entries.
    last_frame_ms[last_frame_idx] = now;
    last_frame_idx = (uint8)((last_frame_idx + 1) % 32);
    const uint32 d = now - last_frame_ms[last_frame_idx];
    if (d > 0) {
        // Frames per second in sixteenths, from the time the ring of 32 frames spans: 1280 ms give
        // 400, which stands for 25. The comparisons below therefore multiply the wanted rate by
        // 16.
        realFPS = 512000 / d;
    } else {
        // No measurable time has passed, so the wanted rate is assumed instead of dividing by 0.
        realFPS = fps * 16;
        jorloops = 60;
    }

    // A paused game is just redrawn at the configured rate; with 25 frames that is every 40 ms.
    if (step_mode & PAUSE_FLAG) {
        idle_time = 100;
        next_step_time = dr_time() + 1000 / fps;
        return;
    }
    if (step_mode & FIX_RATIO) {
        // Fixed frames must have the same length on each machine, so nothing is adapted here.
        jorloops = realFPS / 16;
        return;
    }
    const sint32 raster = tile_raster_width;
    if (step_mode == FAST_FORWARD) {
        // While running fast, drawing may take up to 100 ms per frame, or longer if the configured
        // rate is below 10. A longer frame time is reduced, a shorter one increased.
        const uint32 limit = 1000 / fps > 100 ? 1000 / fps : 100;
        if (get_frame_time() > limit) {
            reduce_frame_time();
        } else {
            increase_frame_time();
        }
        env_t::simple_drawing = env_t::simple_drawing_fast_forward || env_t::simple_drawing_normal >= raster;
        return;
    }

    // step_timing() wrote the last entry before steps was raised, so it lies at steps + 31 and the
    // oldest at steps, both modulo 32. In normal mode the entries are ticks: steps of 200 ticks
    // span 6200, giving 320000 / 6200 = 51, that is about 5.1 steps a second in tenths.
    const uint32 a = last_step_nr[(uint32)(steps + 31) % 32];
    const uint32 b = last_step_nr[(uint32)steps % 32];
    if (a > b) jorloops = 320000 / (a - b);

    // simple_drawing_normal is the tile width up to which simple drawing is used. For a wanted 25
    // frames it sinks back towards the default above 26.5 and rises slowly below 23.4. Below 12.5
    // it jumps just over the present width, to 65 for tiles of 64, so simple drawing starts at
    // once.
    if (realFPS > 17 * fps) {
        if (env_t::simple_drawing_normal > env_t::simple_drawing_default) env_t::simple_drawing_normal--;
    } else if (realFPS < 8 * fps) {
        if (env_t::simple_drawing_normal < raster + 1) env_t::simple_drawing_normal = (sint16)(raster + 1);
    } else if (realFPS < 15 * fps) {
        if (env_t::simple_drawing_normal <= raster * 3 / 2) env_t::simple_drawing_normal++;
    } else if (idle_time > 0 && env_t::simple_drawing_normal > env_t::simple_drawing_default) {
        env_t::simple_drawing_normal--;
    }
    env_t::simple_drawing = env_t::simple_drawing_normal >= raster;

    // In normal mode the main loop renews last_interaction at each pass, so this tells how long
    // the present pass has kept the player waiting.
    const uint32 busy = now - last_interaction;
    if (busy > 500) {
        set_frame_time(get_frame_time() + 1);
        // After 5 seconds with very small tiles the view is zoomed, since the number of squares in
        // view is what costs time.
        if (busy > 5000 && tile_raster_width < 32) {
            zoom_factor_up();
            set_dirty();
            // Counts as one second of waiting, so a further zoom in the same pass is at least 4
            // seconds away.
            last_interaction = now - 1000;
        }
    } else if (busy > 100) {
        for (int i = 0; i < 4; i++) increase_frame_time();
    } else if (realFPS > 17 * fps) {
        increase_frame_time();
    } else if (realFPS < 16 * fps) {
        const uint32 frame_ms = get_frame_time() ? get_frame_time() : 1;
        // 16000 / frame_ms is the rate the frame time would allow, in sixteenths. If it is under
        // twice the real rate, the frame time itself holds the game back and is shortened.
        // Otherwise the drawing is the slow part.
        if (16000 / frame_ms < 2 * realFPS) {
            if (realFPS < 8 * fps) {
                set_frame_time(frame_ms - 1);
                next_step_time = now;
            } else {
                reduce_frame_time();
            }
        } else {
            const uint32 r = realFPS / 16 > 1 ? realFPS / 16 : 1;
            // Half the time a frame really takes: at a real rate of 160, that is 10 frames a
            // second, it becomes 50 ms.
            set_frame_time(500 / r);
            next_step_time = now;
        }
    }
}

// ---------------------------------------------------------------- step clock and modes

sint32 karte_t::get_time_multiplier() const {
    // The two speeds have different units: max_acceleration is a plain factor used for fast
    // forward, time_multiplier counts sixteenths.
    return step_mode == FAST_FORWARD ? env_t::max_acceleration : (sint32)time_multiplier;
}

// Sets flags only; the main loop acts on them during its current pass. With exit_game the program
// is to end, otherwise interactive() returns true and its caller goes on.
void karte_t::stop(bool exit_game) {
    finish_loop = true;
    env_t::quit_jorvalund = exit_game;
}

void karte_t::reset_interaction() {
    last_interaction = dr_time();
}

// Sets the marks that tie real time to game time to the present moment, so time spent loading,
// pausing or changing mode is not made up afterwards. Callers set step_mode first, because the
// rest is laid out for that mode.
void karte_t::reset_timer() {
    const uint32 now = dr_time();
    sound_wait_time = 13000;
    mouse_rest_time = now;
    intr_set_last_time(now);
    const bool was_paused = (step_mode & PAUSE_FLAG) != 0;
    // A running network game knows no other mode than fixed frames, whatever was set before.
    if (env_t::networkmode && !was_paused) step_mode = FIX_RATIO;
    last_interaction = now;
    last_step_time = now;
    // The next step starts counting its ticks here.
    last_step_ticks = ticks;
    for (uint32& s : last_step_nr) s = (uint32)steps;

    // Tested first: with the pause flag set, step_mode equals neither plain mode below, and the
    // last branch would switch the interrupt on. The clocks are laid out when set_pause() calls
    // again after removing the flag.
    if (was_paused) {
        intr_disable();
    } else if (step_mode == FAST_FORWARD) {
        // From these two marks step_timing() works out when each fast step is due. The multiplier
        // returns to 16, so leaving fast forward leads back to normal speed.
        idle_time = 0;
        next_step_time = now + 1;
        fast_forward_since = now;
        fast_forward_ticks = ticks;
        set_frame_time(100);
        time_multiplier = 16;
        intr_enable();
    } else if (step_mode == FIX_RATIO) {
        last_frame_idx = 0;
        sint32 fps = (sint32)settings.get_frames_per_second();
        // Between 5 and 100 frames a second, so a frame lasts 200 to 10 ms; a setting of 30 gives
        // 33 ms. The display interrupt stays off because fix_ratio_frame() draws each frame
        // itself.
        fps = fps < 5 ? 5 : fps > 100 ? 100 : fps;
        fix_ratio_frame_time = 1000 / fps;
        next_step_time = now + (uint32)fix_ratio_frame_time;
        set_frame_time((uint32)fix_ratio_frame_time);
        intr_disable();
        // The sweep over the squares begins again at the first one with both changes due, so
        // machines that reset here start it alike.
        tile_counter = 0;
        pending_season_change = pending_snowline_change = 1;
    } else {
        for (uint32& f : last_frame_ms) f = dr_time();
        last_frame_idx = 0;
        jorloops = 60;
        set_frame_time(1000 / (env_t::fps ? env_t::fps : 1));
        const sint32 m = get_time_multiplier() > 0 ? get_time_multiplier() : 1;
        // Normal speed 16 gives a step every 200 ms, speed 32 one every 100 ms.
        next_step_time = now + 3200 / (uint32)m;
        intr_enable();
    }
    dbg->message("karte_t::reset_timer()", "called, mode=$%X", (unsigned)step_mode);
}

void karte_t::set_pause(bool pause) {
    // Pausing twice does nothing. The flag is flipped on its own, so the mode underneath survives
    // the pause, and reset_timer() keeps the paused time from being caught up.
    if (((step_mode & PAUSE_FLAG) != 0) == pause) return;
    step_mode ^= PAUSE_FLAG;
    if (pause) {
        intr_disable();
    } else {
        reset_timer();
    }
}

void karte_t::set_fast_forward(bool ff) {
    // Changes between normal and fast running only; in a paused or fixed-frame game neither test
    // matches and the call has no effect.
    if (env_t::networkmode) return;
    if (ff && step_mode == NORMAL) {
        step_mode = FAST_FORWARD;
        reset_timer();
    } else if (!ff && step_mode == FAST_FORWARD) {
        step_mode = NORMAL;
        reset_timer();
    }
}

void karte_t::change_time_multiplier(sint32 delta) {
    // During fast forward the change goes to its own factor, which has to stay above 2 or the
    // change is dropped. Otherwise it is counted in sixteenths, and a result of 0 becomes 1, as
    // the multiplier is used as a divisor.
    if (step_mode == FAST_FORWARD) {
        if (env_t::max_acceleration + delta > 2)
            env_t::max_acceleration = (sint16)(env_t::max_acceleration + delta);
        return;
    }
    time_multiplier += (uint32)delta;
    if (time_multiplier == 0) time_multiplier = 1;
    // Changing the speed also ends a pause.
    if (step_mode != NORMAL) {
        step_mode = NORMAL;
        reset_timer();
    }
}

// Decides when the next step is due and stores marks for the measured step rate. It returns false
// if the present step must be left out, which happens only in normal mode.
bool karte_t::step_timing(uint32 now, uint32 delta_t) {
    if (step_mode == NORMAL) {
        if (delta_t > 10000) {
            dbg->error("karte_t::step()", "delta_t (%li) out of bounds!", (long)delta_t);
            // The overlong stretch is dropped rather than handed to convoys and factories in one
            // piece, and the next try follows 10 ms later.
            last_step_ticks = ticks;
            next_step_time = now + 10;
            return false;
        }
        idle_time = 0;
        last_step_nr[(uint32)steps % 32] = ticks;
        next_step_time = now + (uint32)(3200 / (sint32)(time_multiplier ? time_multiplier : 1));
    } else if (step_mode == FAST_FORWARD) {
        const uint32 c = dr_time();
        // Here the ring holds real time, while in normal mode it holds ticks. The entry at steps +
        // 1 is the oldest, since the one at steps has just been written.
        last_step_nr[(uint32)steps % 32] = c;
        const uint32 oldest = last_step_nr[(uint32)(steps + 1) % 32];
        if (c > oldest) jorloops = 320000 / (c - oldest);
        // The next step is due when the game time run since fast forward began is
        // max_acceleration times the real time: the configured speed on average, whatever the
        // clock's granularity, and steps slower than that follow each other without a pause.
        const uint32 m = (uint32)(env_t::max_acceleration > 1 ? env_t::max_acceleration : 1);
        // With a factor of 50, 10000 ticks since the start are due 200 ms after it, so a step of
        // 100 ticks takes 2 ms on average. The signed differences below stay right when the
        // millisecond clock wraps.
        uint32 due = fast_forward_since + (ticks - fast_forward_ticks) / m;
        // Time lost to a long step or a stalled window is not made up in a burst afterwards, and
        // a lowered speed does not wait for what it ran ahead: either starts the count afresh.
        if ((sint32)(c - due) > 250 || (sint32)(due - c) > 100) {
            fast_forward_since = c;
            fast_forward_ticks = ticks;
            // After a fresh start one step of 100 ticks is waited for, 2 ms at a factor of 50.
            due = c + 100 / m;
        }
        idle_time = (sint32)(due - c) > 0 ? due - c : 0;
        next_step_time = due;
    }
    return true;
}

// Brings the squares up to date with a new season or snow line in slices, one per step, so a large
// map does not stall the game. tile_counter remembers the place between calls.
void karte_t::season_sweep() {
    const bool S = pending_season_change > 0;
    const bool W = pending_snowline_change > 0;
    if (!S && !W) return;
    const uint32 total = (uint32)cached_grid_size.x * (uint32)cached_grid_size.y;
    // At least 16384 squares, or a sixteenth of the map: 256 by 256 squares take 4 steps, 1024 by
    // 1024 take 16 with 65536 each.
    const uint32 slice = total / 16 > 16384 ? total / 16 : 16384;
    const uint32 end = total < tile_counter + slice ? total : tile_counter + slice;
    while (tile_counter < end) {
        // Each square's grounds, their object arrays and the objects lie scattered: each level
        // is asked for some squares ahead, once the level above it has come in.
        for (int stage = 0; stage < 3; stage++) {
            const uint32 ahead = (uint32)planquadrat_t::PREFETCH_AHEAD[stage];
            if (tile_counter + ahead < total) plan[tile_counter + ahead].prefetch(stage);
        }
        plan[tile_counter].check_season_snowline(S, W);
        tile_counter++;
        // Every 1024 squares the display gets a chance in between.
        if ((tile_counter & 1023) == 0) interrupt_check("karte_t::step 4a");
    }
    if (tile_counter >= total) {
        // One change is counted off per full pass, so two queued changes lead to two passes.
        if (S) pending_season_change--;
        if (W) pending_snowline_change--;
        tile_counter = 0;
    }
}

void karte_t::step_factories(uint32 delta_t) {
    // Steps the factories through an array of slots, one per factory in list order. A resting
    // factory leaves its slack there, the time it can do without a step; as long as that lasts,
    // only the numbers in the slot change and the factory's own memory is not touched.
    const uint64 version = fab_list_version;
    if (version != fab_slots_version || fab_slots.size() != fab_list.get_count()) {
        // The old slots are let go before assign(), which may move or overwrite the array the
        // factories point into.
        for (fabrik_t* fab : fab_list) fab->attach_rest_slot(nullptr);
        fab_slots.assign(fab_list.get_count(), fab_rest_slot_t());
        size_t n = 0;
        for (fabrik_t* fab : fab_list) fab->attach_rest_slot(&fab_slots[n++]);
        fab_slots_version = version;
    }
    // The slack a resting factory told holds for the month length and arrival periods it saw.
    const uint32 shift = get_ticks_per_world_month_shift();
    const uint16 periods = settings.get_factory_arrival_periods();
    // So does the one of a rest passing period ends while no stop count changes, and none but
    // steps shorter than a period are passed over.
    const uint64 halt_changes = get_halt_count_changes();
    const bool slack_holds = shift == fab_slots_shift && periods == fab_slots_periods &&
                             halt_changes == fab_slots_halt_changes && delta_t < 1024;
    // Kept even when the slack does not hold this time: the factories stepped below tell a new one
    // under these values, and the next call can rely on it.
    fab_slots_shift = shift;
    fab_slots_periods = periods;
    fab_slots_halt_changes = halt_changes;
    // A resting factory whose step fits into its slack is left untouched: the step would only
    // add time, which its note keeps. The others lie scattered: the record of one stepped eight
    // places later is asked for, its goods four places later.
    const size_t count = fab_slots.size();
    for (size_t i = 0; i < count; i++) {
        if (i + 8 < count && fab_slots[i + 8].slack < delta_t) fab_slots[i + 8].fab->prefetch_step();
        if (i + 4 < count && fab_slots[i + 4].slack < delta_t) fab_slots[i + 4].fab->prefetch_step_goods();
        fab_rest_slot_t& slot = fab_slots[i];
        // The count of stop changes is read again for each factory, because one stepped earlier in
        // this round may have changed it. A slack of 5000 with a step of 200 leaves 4800 and notes
        // 200 as skipped.
        if (slack_holds && slot.slack >= delta_t && get_halt_count_changes() == halt_changes) {
            slot.slack -= delta_t;
            slot.skipped += delta_t;
            continue;
        }
        fabrik_t* fab = slot.fab;
        fab->step(delta_t);
        // From here on slot and array may be out of date, so the rest is stepped directly, without
        // them. The factory may have been deleted in its own step: its pointer is only compared,
        // not followed.
        if (fab_list_version != version) {
            // The list changed under the step: the factories after this one step as listed now.
            auto it = fab_list.begin();
            while (it != fab_list.end() && *it != fab) ++it;
            // It is gone, so there is no place to go on from, and the round ends here.
            if (it == fab_list.end()) return;
            for (++it; it != fab_list.end(); ++it) (*it)->step(delta_t);
            return;
        }
    }
}

// One round of the slower game logic. Its callers set STEP_RANDOM around it. The time handed on is
// game time from ticks, so it does not depend on how fast the machine is. delta_t is taken before
// the month change, which may set ticks back.
void karte_t::step() {
    const uint32 now = dr_time();
    const uint32 delta_t = ticks - last_step_ticks;

    if (ticks > next_month_ticks) {
        const uint32 old_next = next_month_ticks;
        next_month_ticks += ticks_per_world_month_v;
        // The 32-bit clock has run over. With months of 1048576 ticks, next_month_ticks goes from
        // 4293918720 to 0; ticks of 4293918800 then become 80 and the next month starts at
        // 1048576.
        if (next_month_ticks < old_next) {
            dbg->warning("karte_t::step()", "Ticks were overflowing => reset");
            ticks %= ticks_per_world_month_v;
            next_month_ticks = (old_next % ticks_per_world_month_v) + ticks_per_world_month_v;
        }
        new_month();
    }

    // After the month change, so that one is not lost when the step itself is dropped.
    if (!step_timing(now, delta_t)) return;

    // Moved on only for a step that really runs. steps is raised after step_timing(), which still
    // wrote its mark under the old number.
    last_step_ticks = ticks;
    steps++;
    interrupt_check("karte_t::step 1");

    season_sweep();
    interrupt_check("karte_t::step 4");

    // From the end to the start, because a convoy may leave the array during its step. The index
    // is checked against the present length each time, as several may have gone.
    for (sint32 i = (sint32)convoi_array.get_count() - 1; i >= 0; i--) {
        // The convoys lie scattered over the heap: the first three lines of the one stepped
        // four turns later (state, line, long block request) are asked for.
        if (i >= 4 && i < (sint32)convoi_array.get_count()) {
            if (const convoi_t* ahead = convoi_array[(uint32)i - 4].get_rep()) {
                const char* p = reinterpret_cast<const char*>(ahead);
                __builtin_prefetch(p);
                __builtin_prefetch(p + 64);
                __builtin_prefetch(p + 128);
            }
        }
        if (i < (sint32)convoi_array.get_count()) {
            convoihandle_t cnv = convoi_array[(uint32)i];
            if (cnv.is_bound()) cnv->step();
        }
        if ((i & 7) == 0) interrupt_check("karte_t::step 5");
    }

    // ---- cities: each steps with the elapsed time; the world sums their citizens
    sint64 citizens = 0;
    // A city's step is short: the one asked for is stepped four cities later.
    for (uint32 i = 0; i < 4 && i < stadt.get_count(); i++) stadt[i]->prefetch_step();
    for (uint32 i = 0; i < stadt.get_count(); i++) {
        stadt_t* city = stadt[i];
        if (i + 4 < stadt.get_count()) stadt[i + 4]->prefetch_step();
        // Cut to 10000 ticks, the same limit normal mode has for a whole step.
        city->step(delta_t < 10000 ? delta_t : 10000);
        citizens += city->get_month_citizens();
    }
    // Summed up in the loop, so the current month's figure is renewed with each step; buche() and
    // update_history() write to the same row.
    finance_history_month[0][WORLD_CITICENS] = citizens;
    finance_history_month[0][WORLD_FACTORIES] = finance_history_year[0][WORLD_FACTORIES] =
        (sint64)fab_list.get_count();

    // ---- factories: each steps with the time since the last step
    step_factories(delta_t);
    interrupt_check("karte_t::step 6");

    powernet_t::step_all(delta_t);
    pumpe_t::step_all(delta_t);
    senke_t::step_all(delta_t);

    for (player_t* p : players) {
        if (p) p->step();
    }
    haltestelle_t::step_all();

    interrupt_check("karte_t::step 7");
    if ((steps & 7) == 0) check_midi();

    // At the end, so a change found now is swept from the next step on.
    recalc_season_snowline(true);

    if (scenario && scenario->is_scripted()) scenario->step();

    server_clients_changed_check();
}

// ---------------------------------------------------------------- main loop

uint32 karte_t::next_client_frame(uint32 now, uint32 due, sint32& ms_difference, sint32 F) {
    // Works out when a client's next frame is due while bringing it gently into line with the
    // server. ms_difference is the time still to be gained, or to be lost if negative, and a tenth
    // of it is used up per frame. A frame that came late adds its delay.
    const sint32 diff = (sint32)(now - due);
    uint32 base = due;
    if (diff > 0) {
        ms_difference += diff;
        base = now;
    }
    // Limits the change of one frame. For F = 40 the range is -80 to 320, so a frame lasts between
    // 8 and 48 ms. With due 1000, now 1020 and nothing owed, 20 ms are noted, 2 are used and the
    // next frame is due at 1058. Amounts under 10 stay noted, as the division gives 0.
    const sint32 clamped = ms_difference < -2 * F ? -2 * F : ms_difference > 8 * F ? 8 * F : ms_difference;
    const sint32 corr = clamped / 10;
    ms_difference -= corr;
    return base + (uint32)F - (uint32)corr;
}

void karte_t::fix_ratio_frame(uint32 now, sint32& ms_difference) {
    // One frame of fixed length, with a step after every few of them. All that changes the game
    // depends on counts and not on real time, so machines with the same settings stay equal.
    const sint32 F = fix_ratio_frame_time;
    if (env_t::server) {
        // The server adds to the planned time even when it is late, so its lag stays visible below
        // and is caught up.
        next_step_time += (uint32)F;
    } else {
        next_step_time = next_client_frame(now, next_step_time, ms_difference, F);
    }
    // At 40 ms and multiplier 16 this is 40 ticks, however long the frame really took.
    sync_step((uint32)(F * (sint32)time_multiplier) / 16, true, true);
    network_frame_count++;
    const uint32 fps_step = settings.get_frames_per_step() ? settings.get_frames_per_step() : 1;
    if (network_frame_count >= fps_step) {
        set_random_mode(STEP_RANDOM);
        step();
        clear_random_mode(STEP_RANDOM);
        network_frame_count = 0;
    }
    // Counts frames over all steps. With 4 frames a step, 10 steps and 2 frames give 42; when the
    // fourth frame triggers the step, 11 steps and 0 frames give 44 without a gap.
    // network_game_set_pause() splits the number again.
    sync_steps = (uint32)steps * fps_step + network_frame_count;
    // A ring of the last 64 frames. An older checklist has been overwritten, so those comparing
    // must test the age first.
    last_checklists[sync_steps % 64] = generate_checklist();
    if (network_frame_hook && env_t::networkmode) network_frame_hook(this);

    if (env_t::networkmode && env_t::server) {
        const sint32 lag = (sint32)(dr_time() - next_step_time);
        const uint32 every =
            env_t::server_sync_steps_between_checks ? env_t::server_sync_steps_between_checks : 1;
        // A server behind by more than half the lead it keeps sends a full check, from which
        // clients correct their clocks. This is done only on frames that ended with a step.
        const bool late =
            network_frame_count == 0 && lag > ((sint32)settings.get_server_frames_ahead() * F) / 2;
        if (sync_steps % every == 0 || late) {
            if (lag > (sint32)fps_step * F) {
                dbg->warning("karte_t::interactive", "server lagging by %lli", (long long)lag);
            }
            // The check is to be carried out one frame after the one it describes, when the client
            // has stored its own checklist for that frame. Frames in between send just their
            // number, which lets clients go on.
            network_send_all(
                new nwc_check_t(sync_steps + 1, map_counter, last_checklists[sync_steps % 64], sync_steps),
                true, 15);
        } else {
            network_send_all(new nwc_step_t(sync_steps, map_counter), true, 15);
        }
    }
    if (env_t::networkmode && env_t::pause_server_no_clients) {
        // A client's own connection to the server counts as playing.
        const uint32 playing = env_t::server ? network_get_playing_clients() : 1;
        if (playing == 0) {
            // The game stands still but the main loop keeps running, so network commands are still
            // handled.
            step_mode |= PAUSE_FLAG;
            intr_disable();
        }
    }
}

checklist_t karte_t::generate_checklist() const {
    // The random seed and the next handle numbers. Two worlds that took different decisions soon
    // differ in one of them, which makes a comparison cheap enough for each frame.
    return checklist_t(get_random_seed(), halthandle_t::get_next_check(), linehandle_t::get_next_check(),
                       convoihandle_t::get_next_check());
}

// The main loop: handles input, then does one piece of work whenever next_step_time has come. It
// returns true if stop() or a lost connection ended it, and false if the program is to quit or
// quit_month was reached. Once quit_month is reached it also asks the program to quit.
bool karte_t::interactive(uint32 quit_month) {
    finish_loop = false;
    sync_steps = 0;
    sync_steps_barrier = 0;
    network_frame_count = 0;
    // A scenario whose saved block could not be restored must not go on judging tools.
    if (scenario && scenario->rdwr_error) {
        const char* err = scenario->get_error_text();
        create_win(new news_img(err ? err : "Loading scenario failed."), w_info, magic_none);
        scenario->stop();
    }
    if (env_t::networkmode) {
        // Entries left from a game played before must not be compared with the new one.
        for (checklist_t& c : last_checklists) c = checklist_t();
    }
    sint32 ms_difference = 0;
    reset_timer();
    if (env_t::server) {
        // Added to the mode, so a set pause flag survives. The second reset lays out the clocks
        // for fixed frames.
        step_mode |= FIX_RATIO;
        reset_timer();
        if (env_t::server_announce) announce_server(0);
    }

    do {
        if (step_mode == NORMAL) {
            last_interaction = dr_time();
            // Background sound for a resting mouse. The wait starts at 13 seconds and doubles
            // while the rest lasts, so sounds come after 13, 26 and 52 seconds; reset_timer()
            // starts it over.
            if (dr_time() - mouse_rest_time > sound_wait_time) {
                if (zeiger && is_sound) {
                    const koord3d zpos = zeiger->get_pos();
                    if (const grund_t* gr = lookup(zpos)) {
                        const sint16 id = get_sound_id(gr);
                        if (id != NO_SOUND) sound_play((uint16)id, 255);
                    }
                }
                sound_wait_time *= 2;
            }
        }

        if (eventmanager) eventmanager->check_events();
        if (env_t::quit_jorvalund) break;

        if (env_t::networkmode) {
            // Waits up to 5 ms on the connections itself, so no sleep is needed in this branch.
            process_network_commands(&ms_difference);
        } else {
            interrupt_check("karte_t::interactive");
            const sint32 t = (sint32)(next_step_time - dr_time());
            if (t > 0) {
                // Short naps, at most 3 ms, keep input responsive while the next step is not due.
                dr_sleep(t < 3 ? (uint32)t : 3u);
                interrupt_check("karte_t::interactive");
            }
        }

        const uint32 now = dr_time();
        // The signed difference stays right when the millisecond clock wraps. The order of the
        // cases below matters: a pause comes before any mode, and the client's limit comes before
        // the fixed frame it may hold back.
        if ((sint32)(now - next_step_time) >= 0) {
            if (env_t::commandline_snapshot) {
                destroy_all_win(true);
                viewport->change_world_position(env_t::commandline_snapshot_world_position);
                set_zoom_factor_safe(env_t::commandline_snapshot_zoom_factor);
                viewport->metrics_updated();
                set_dirty();
                sync_step(0, false, true);
                display_snapshot(0, 0, display_get_width(), display_get_height());
                // One picture is drawn and stored, then the program ends.
                env_t::quit_jorvalund = true;
            } else if (step_mode & PAUSE_FLAG) {
                sync_step(0, false, true);
                idle_time = 100;
            } else if (env_t::networkmode && !env_t::server && sync_steps >= sync_steps_barrier) {
                // The client has reached the last frame the server has announced. Going further
                // could run past a command still on its way, so it only draws and tries again one
                // frame later.
                sync_step(0, false, true);
                next_step_time = now + (uint32)fix_ratio_frame_time;
            } else if (step_mode == FAST_FORWARD) {
                // Moves the game by 100 ticks without drawing; step_timing() spaces these rounds
                // to keep the chosen speed.
                sync_step(100, true, false);
                set_random_mode(STEP_RANDOM);
                step();
                clear_random_mode(STEP_RANDOM);
            } else if (step_mode == FIX_RATIO) {
                fix_ratio_frame(now, ms_difference);
            } else {
                interrupt_check("karte_t::interactive");
                set_random_mode(STEP_RANDOM);
                step();
                clear_random_mode(STEP_RANDOM);
                // A running mean with one eighth for the new value: a mean of 80 and 40 ms left
                // until the next step give (560 + 40) / 8 = 75.
                idle_time = (7 * idle_time + next_step_time - dr_time()) >> 3;
                interrupt_check("karte_t::interactive");
            }
        }
        if (env_t::quit_jorvalund) break;
        if (env_t::server && env_t::server_announce && env_t::server_announce_interval > 0 &&
            dr_time() - server_last_announce_time >= (uint32)env_t::server_announce_interval * 1000) {
            // The argument tells the occasion: 0 when the loop starts, 1 at each interval, 2 when
            // it ends. An interval of 0 or below turns the repeats off.
            announce_server(1);
        }
    } while (!finish_loop && get_current_month() < quit_month);

    if (get_current_month() >= quit_month) env_t::quit_jorvalund = true;
    if (env_t::server && env_t::server_announce) announce_server(2);
    intr_enable();
    show_pointer(1);
    return finish_loop;
}

// ---------------------------------------------------------------- months and years

void karte_t::set_date(sint32 year, sint32 month, uint8 s) {
    // Only sets the date, with month 0 for January; no month or year change is run and no history
    // moves.
    last_year = year;
    last_month = month;
    current_month = year * 12 + month;
    season = s;
}

// Derives season and snow line from the month and the place within it. With set_pending a change
// is also queued for season_sweep(); without it the values are merely set.
void karte_t::recalc_season_snowline(bool set_pending) {
    const sint32 m = last_month < 0 || last_month > 11 ? 0 : last_month;
    // The place within the month in units of 4096 ticks: 0 to 255 for a month of 1048576. Months
    // of 4096 ticks or fewer stay at 0.
    const sint32 t = (sint32)((ticks & (ticks_per_world_month_v - 1)) >> 12);
    const sint32 shift = ticks_per_world_month_shift > 12 ? (sint32)ticks_per_world_month_shift - 12 : 0;
    // Moves evenly from this month's factor to the next one's: in mid January 99 + (95 - 99) * 128
    // / 256 = 97. December leads on to January through the modulo.
    const sint32 f = mfactor[m] + (((mfactor[(m + 1) % 12] - mfactor[m]) * t) >> shift);
    const uint8 new_season = month_to_season[m];
    if (new_season != season && set_pending) pending_season_change++;
    season = new_season;
    const sint16 s = (sint16)(settings.get_climate_borders()[arctic_climate] + 1);
    // Factor 0 gives the summer line, one above the arctic border, and 100 the winter line. With
    // 10 in summer and 4 in winter, a factor of 50 gives 10 - 3 = 7.
    const sint16 new_snowline = (sint16)(s - ((s - settings.get_winter_snowline()) * f) / 100);
    if (new_snowline != snowline && set_pending) pending_snowline_change++;
    snowline = new_snowline;
}

void karte_t::shift_history(sint64 (&table)[12][MAX_WORLD_COST]) {
    // From the oldest row down, so each row is copied before it is overwritten. The last row drops
    // out, and row 0 keeps its values as the start of the new period.
    for (int row = 11; row > 0; row--) {
        for (int col = 0; col < MAX_WORLD_COST; col++) table[row][col] = table[row - 1][col];
    }
}

// Closes the old month and starts the next. The history is finished with the old figures first,
// then the date moves, then all parts of the world are told. The display may come in between the
// parts.
void karte_t::new_month() {
    update_history();
    // Taken after update_history(), which still needs the previous value for the growth, and
    // before the rows move.
    last_month_bev = finance_history_month[0][WORLD_CITICENS];
    shift_history(finance_history_month);

    current_month++;
    last_month++;
    bool locality_changed = false;
    if (last_month > 11) {
        last_month = 0;
        const uint32 old_locality = koord::locality_factor;
        // The coming year: last_year itself is raised only in new_year(), further down.
        koord::locality_factor = settings.get_locality_factor((sint16)(last_year + 1));
        locality_changed = koord::locality_factor != old_locality;
    }
    dbg->message("karte_t::new_month()", "Month (%d/%d) has started", last_month, last_year);

    for (weg_t* w : weg_t::get_alle_wege()) w->new_month();
    reliefkarte_t::get_karte()->new_month();

    interrupt_check("karte_t::new_month 1");
    for (convoihandle_t cnv : convoi_array) {
        if (cnv.is_bound()) cnv->new_month();
    }
    interrupt_check("karte_t::new_month 2");

    // Factories close their month statistics.
    for (fabrik_t* fab : fab_list) fab->new_month();
    interrupt_check("karte_t::new_month 3");

    // ---- cities: weighted by their inhabitants, then their month change
    stadt.update_weights(
        [](const stadt_t* c) { return (uint32)(c->get_einwohner() > 0 ? c->get_einwohner() : 0); });
    // locality_changed tells the towns that the factor has just moved with the new year.
    for (stadt_t* city : stadt) city->new_month(locality_changed);
    interrupt_check("karte_t::new_month 3b");

    for (uint8 i = 0; i < 16; i++) {
        // Bankrupt companies are closed in January, except for 0 and 1 and in free play. The slot
        // is read again afterwards, since remove_player() has emptied it.
        if (i >= 2 && last_month == 0 && !settings.is_freeplay() && players[i] &&
            players[i]->get_finance()->is_bancrupted()) {
            remove_player(i);
        }
        // A company also ends when its own month change says so. remove_player() still keeps
        // company 1 and replaces company 0 with a new one.
        if (players[i] && !players[i]->new_month()) remove_player(i);
    }
    interrupt_check("karte_t::new_month 4");

    for (halthandle_t halt : haltestelle_t::alle_haltestellen) {
        if (halt.is_bound()) halt->new_month();
        interrupt_check("karte_t::new_month 5");
    }
    interrupt_check("karte_t::new_month 6");

    depot_t::new_month();

    if (scenario) scenario->new_month();
    if (last_month == 0) {
        new_year();
        interrupt_check("karte_t::new_month 7");
    }

    way_builder_t::new_month();
    interrupt_check("karte_t::new_month 7b");

    // After the year change, since speeds and new vehicles depend on the date.
    recalc_average_speed();
    interrupt_check("karte_t::new_month 8");
    tool_t::update_toolbars();
    ki_kontroll_t::update_open_window();
    // Last, so the saved game holds a month change that is complete.
    autosave_if_due();
}

std::string karte_t::autosave_name(sint32 month) {
    char name[64];
    // Month 0 gives "save/autosave01.sve". The year is not part of the name, so a file is replaced
    // after twelve months.
    snprintf(name, sizeof(name), "save/autosave%02i.sve", (int)month + 1);
    return name;
}

void karte_t::autosave_if_due() {
    // With an interval of 3, games are saved at the start of months 0, 3, 6 and 9. Network games
    // and an interval of 0 or below save nothing here.
    if (env_t::networkmode || env_t::autosave <= 0 || last_month % env_t::autosave != 0) return;
    if (win_get_magic(magic_welt_gui_t)) return;
    save(autosave_name(last_month).c_str(), loadsave_t::autosave_mode, env_t::savegame_version_str, true);
}

void karte_t::new_year() {
    // Taken from the month count, which new_month() has already raised: 23172 / 12 = 1931.
    last_year = current_month / 12;
    // The closed year's figures were brought up to date at the start of new_month(), so they move
    // on complete.
    shift_history(finance_history_year);
    dbg->message("karte_t::new_year()", "speedbonus for %d %i, %i, %i, %i, %i, %i, %i, %i", last_year,
                 average_speed[0], average_speed[1], average_speed[2], average_speed[3], average_speed[4],
                 average_speed[5], average_speed[6], average_speed[7]);
    char buf[256];
    snprintf(buf, sizeof(buf), translator::translate("Year %i has started."), last_year);
    const skin_desc_t* symbol = skinverwaltung_t::neujahrsymbol;
    const image_id img = symbol ? symbol->get_image_id(0) : IMG_EMPTY;
    msg->add_message(buf, koord::invalid, message_t::general, color_idx_to_rgb(COL_BLACK), img);
    for (convoihandle_t cnv : convoi_array) {
        if (cnv.is_bound()) cnv->new_year();
    }
    for (player_t* p : players) {
        if (p) p->new_year();
    }
    if (scenario) scenario->new_year();
}

void karte_t::step_month(sint16 months) {
    // Runs the real month changes without moving ticks, so the end of the present month stays
    // where it was.
    for (sint16 i = 0; i < months; i++) new_month();
    reset_timer();
}

void karte_t::step_year() {
    dbg->message("karte_t::step_year()", "called");
    // Moves the date by twelve months without any month or year change: histories, companies and
    // towns do not notice it. The month within the year stays the same.
    current_month += 12;
    last_year++;
    reset_timer();
    recalc_average_speed();
    koord::locality_factor = settings.get_locality_factor((sint16)last_year);
}

void karte_t::update_history() {
    // Brings row 0, the running period, of both tables up to date. Rows from 1 on are closed and
    // not changed.
    for (auto* table : {&finance_history_month, &finance_history_year}) {
        (*table)[0][WORLD_CONVOIS] = (sint64)convoi_array.get_count();
        (*table)[0][WORLD_FACTORIES] = (sint64)fab_list.get_count();
        (*table)[0][WORLD_TOWNS] = (sint64)stadt.get_count();
    }
    sint64* month = finance_history_month[0];
    sint64* year = finance_history_year[0];
    fill_city_history_row(month, 0, true);
    // last_month_bev holds the citizens at the last month change: 12000 now and 11500 then give a
    // growth of 500.
    month[WORLD_GROWTH] = month[WORLD_CITICENS] - last_month_bev;
    fill_city_history_row(year, 0, false);
    // Without figures for the year before, the growth is 0; otherwise the whole population would
    // count as growth.
    year[WORLD_GROWTH] = finance_history_year[1][WORLD_CITICENS] != 0
                             ? year[WORLD_CITICENS] - finance_history_year[1][WORLD_CITICENS]
                             : 0;
}

// Renews what depends on the date: the private cars, the speed bonus per kind of way, news about
// vehicles and the road towns build. The order of speed_types is the index used by average_speed
// and get_average_speed().
void karte_t::recalc_average_speed() {
    const uint16 month_now = get_timeline_year_month();
    private_car_t::build_timeline_list(month_now);

    static const waytype_t speed_types[8] = {road_wt,     track_wt,  water_wt, air_wt,
                                             monorail_wt, maglev_wt, tram_wt,  narrowgauge_wt};
    for (int i = 0; i < 8; i++)
        average_speed[i] = vehicle_builder_t::get_speedbonus(month_now, speed_types[i]);

    if (settings.get_use_timeline()) {
        struct vehicle_kind_t {
            waytype_t wt;
            const char* name;
        };
        static const vehicle_kind_t kinds[8] = {{road_wt, "road vehicle"},
                                                {track_wt, "rail car"},
                                                {water_wt, "water vehicle"},
                                                {monorail_wt, "monorail vehicle"},
                                                {maglev_wt, "maglev vehicle"},
                                                {tram_wt, "street car"},
                                                {narrowgauge_wt, "narrowgauge vehicle"},
                                                {air_wt, "airplane"}};
        for (const vehicle_kind_t& kind : kinds) {
            for (const vehicle_desc_t* desc :
                 vehicle_builder_t::get_info(kind.wt, vehicle_builder_t::sb_name)) {
                const char* what = nullptr;
                // Compared for equality, so a vehicle is reported in the one month it appears or
                // retires. Months jumped over by step_year() give no news.
                if (current_month == desc->get_intro_year_month()) {
                    what = "New %s now available:\n%s\n";
                } else if (current_month == desc->get_retire_year_month()) {
                    what = "Production of %s has been stopped:\n%s\n";
                } else {
                    continue;
                }
                cbuffer_t buf;
                buf.printf(translator::translate(what), translator::translate(kind.name),
                           translator::translate(desc->get_name()));
                if (msg) {
                    msg->add_message(buf, koord::invalid, message_t::new_vehicle, color_idx_to_rgb(76),
                                     desc->get_base_image());
                }
            }
        }
    }

    // The road chosen in the settings comes first; if there is none for this month, the way
    // builder searches for one.
    city_road = settings.get_city_road_type(month_now);
    if (!city_road) city_road = way_builder_t::weg_search(road_wt, 50, month_now, type_flat);
}

void karte_t::buche(sint64 amount, int type) {
    // Adds to the running month and the running year alike. A wrong type is fatal here, while the
    // reading methods below answer 0.
    if (type < 0 || type >= MAX_WORLD_COST) dbg->fatal("karte_t::buche()", "type < MAX_WORLD_COST");
    finance_history_month[0][type] += amount;
    finance_history_year[0][type] += amount;
}

sint64 karte_t::get_finance_history_month(int month, int type) const {
    // Index 0 is the running month and higher ones lie further back. Anything out of range reads
    // as 0, so callers may ask without testing.
    if (month < 0 || month >= MAX_WORLD_HISTORY_MONTHS || type < 0 || type >= MAX_WORLD_COST) return 0;
    return finance_history_month[month][type];
}

sint64 karte_t::get_finance_history_year(int year, int type) const {
    if (year < 0 || year >= MAX_WORLD_HISTORY_YEARS || type < 0 || type >= MAX_WORLD_COST) return 0;
    return finance_history_year[year][type];
}

void karte_t::set_finance_history_month(int month, int type, sint64 value) {
    if (month < 0 || month >= MAX_WORLD_HISTORY_MONTHS || type < 0 || type >= MAX_WORLD_COST) return;
    finance_history_month[month][type] = value;
}

sint32 karte_t::get_average_speed(int waytype_index) const {
    // 0 to 7 in the order road, rail, water, air, monorail, maglev, tram, narrow gauge.
    return waytype_index >= 0 && waytype_index < 8 ? average_speed[waytype_index] : 0;
}

// ---------------------------------------------------------------- saving

// ---------------------------------------------------------------- tools and network commands

bool karte_t::set_tool(tool_t* tool, player_t* player) {
    // Selects a tool after passing the tap, the loading test, the scenario and the company's lock.
    // In a network game a tool whose init() changes the game is only sent to the server, so true
    // does not mean that it has already run.
    if (set_tool_tap && set_tool_tap(tool, player)) return true;
    if (get_random_mode() & LOAD_RANDOM) {
        dbg->warning("karte_t::set_tool", "Ignored tool %i during loading.", tool->get_id());
        return false;
    }
    // Tools flagged WFL_NO_CHK skip both the scenario and the password.
    if (!(tool->flags & tool_t::WFL_NO_CHK)) {
        if (scenario && !scenario->is_tool_allowed(player, tool->get_id(), tool->get_waytype())) return false;
        // The password is asked for only if the tool can change the game. Changing the company and
        // sending a message stay possible for a locked one.
        if ((!tool->is_init_network_save() || !tool->is_work_network_save()) && player &&
            player->is_locked() && tool->get_id() != tool_t::TOOL_CHANGE_PLAYER &&
            tool->get_id() != tool_t::TOOL_ADD_MESSAGE) {
            // The company's password first: its dialog opens instead.
            create_win(-1, -1, new password_frame_t(player), w_info, magic_pwd_t + player->get_player_nr());
            return false;
        }
    }
    // Control and shift are noted now, at the moment of selection, so that init() finds them;
    // local_set_tool() clears the flags afterwards.
    tool->flags |= (uint8)event_get_last_control_shift();
    if (!env_t::networkmode || tool->is_init_network_save()) {
        local_set_tool(tool, player);
    } else {
        const koord3d pos = zeiger ? zeiger->get_pos() : koord3d::invalid;
        network_send_server(new nwc_tool_t(player, tool, pos, (uint32)steps, map_counter, true));
    }
    return true;
}

void karte_t::local_set_tool(tool_t* tool, player_t* player) {
    // Runs init() on this machine, and if the tool wants to stay, makes it the company's selected
    // tool and cursor. The flags hold for this one use and are cleared at the end.
    tool->flags |= tool_t::WFL_LOCAL;
    const bool r = tool->init(player);
    if (tool->is_init_network_save()) {
        if (player && r && !(tool->flags & tool_t::WFL_SCRIPT)) {
            set_dirty();
            const uint8 nr = player->get_player_nr();
            tool_t* previous = selected_tool[nr];
            if (previous && previous != tool) {
                const sint16 sound = sound_desc_t::get_compatible_sound_id(9);
                if (sound != NO_SOUND) sound_play((uint16)sound, 255);
                previous->flags |= tool_t::WFL_LOCAL;
                // The previous tool leaves before its slot is overwritten, so it can clean up
                // while it still counts as selected.
                previous->exit(player);
                previous->flags = 0;
            }
            if (player == active_player && zeiger) {
                const koord3d old = zeiger->get_pos();
                // Taken off the map while its shape changes to that of the new tool. It returns to
                // the old place only if the tool accepts it there.
                zeiger->change_pos(koord3d::invalid);
                tool->init_cursor(zeiger);
                if (tool->check_valid_pos(old.get_2d())) zeiger->change_pos(old);
            }
            selected_tool[nr] = tool;
        }
    } else if (r) {
        // A tool whose init() changes the game must be done after it. Were it to stay selected,
        // this would be known on one machine only.
        dbg->fatal("karte_t::local_set_tool()", "network-unsafe tool %u stays selected", tool->get_id());
    }
    if (toolbar_last_used_t::last_used_tools) toolbar_last_used_t::last_used_tools->append(tool, player);
    tool->flags = 0;
}

const char* karte_t::call_work(tool_t* tool, player_t* player, koord3d pos, bool& suspended) {
    // In a network game work that changes the map is sent to the server and suspended tells the
    // caller that nothing has happened yet. The tool is initialised again here, ready for the next
    // click, while the work itself comes back as a command.
    if (env_t::networkmode && !tool->is_work_network_save() &&
        !tool->is_work_here_network_save(player, pos)) {
        network_send_server(new nwc_tool_t(player, tool, pos, (uint32)steps, map_counter, false));
        suspended = true;
        tool->init(player);
        return nullptr;
    }
    tool->flags |= tool_t::WFL_LOCAL;
    suspended = false;
    // A scripted scenario may forbid the tool as a whole or just at this place; its explanation is
    // then returned in place of the tool's own result.
    if (!(tool->flags & tool_t::WFL_NO_CHK) && scenario && scenario->is_scripted()) {
        if (!scenario->is_tool_allowed(player, tool->get_id(), tool->get_waytype())) return "";
        if (const char* rule =
                scenario->is_work_allowed_here(player, tool->get_id(), tool->get_waytype(), pos))
            return rule;
    }
    return tool->work(player, pos);
}

void karte_t::command_queue_append(network_world_command_t* nwc) {
    // Keeps the queue sorted by sync step. Commands for the same step stay in the order they came:
    // with 10, 12, 12, 15 waiting, a new 12 goes behind the second 12. The queue owns the command
    // from here on.
    slist_tpl<network_world_command_t*>& queue = command_queue();
    // Commands mostly arrive in step order: those go to the end at once.
    if (queue.empty() || queue.back()->get_sync_step() <= nwc->get_sync_step()) {
        queue.append(nwc);
        return;
    }
    auto it = queue.begin();
    while (it != queue.end() && (*it)->get_sync_step() <= nwc->get_sync_step()) ++it;
    queue.insert(it, nwc);
}

// The queue owns its commands, so they are deleted and not merely dropped.
void karte_t::clear_command_queue() {
    while (!command_queue().empty()) delete command_queue().remove_first();
}

vector_tpl<network_world_command_t*> karte_t::take_queued_commands(uint32 counter) {
    // Takes out the commands meant for the map with this counter and gives them to the caller, who
    // must delete them. Both the taken and the remaining ones keep their order, so the queue stays
    // sorted.
    slist_tpl<network_world_command_t*>& queue = command_queue();
    vector_tpl<network_world_command_t*> taken, rest;
    while (!queue.empty()) {
        network_world_command_t* nwc = queue.remove_first();
        (nwc->get_map_counter() == counter ? taken : rest).append(nwc);
    }
    for (network_world_command_t* nwc : rest) queue.append(nwc);
    return taken;
}

uint32 karte_t::get_next_command_step() {
    // With nothing waiting the largest uint32 is returned, which lies behind any real step.
    return command_queue().empty() ? 0xFFFFFFFFu : command_queue().front()->get_sync_step();
}

// Runs one command whose step has come. It does not delete it; that is left to
// process_network_commands().
void karte_t::do_network_world_command(network_world_command_t* nwc) {
    static const char* const who = "karte_t:::do_network_world_command";
    // The step for this command has passed, so running it now would give another result than
    // elsewhere. Unless the command may be ignored when late, the game is out of step and the
    // connection is given up.
    if (nwc->get_sync_step() < sync_steps) {
        if (!nwc->ignore_old_events()) {
            dbg->warning(who, "wanted to do_command(%d) in the past", nwc->get_id());
            network_disconnect();
        }
        return;
    }
    // Meant for a map that has been replaced since; it is dropped without ending the connection.
    if (nwc->get_map_counter() != map_counter) {
        dbg->warning(who, "wanted to do_command(%d) from another world", nwc->get_id());
        return;
    }
    if (nwc->get_id() == network_command_t::NWC_CHECK) {
        const nwc_check_t* check = (const nwc_check_t*)nwc;
        const checklist_t& mine = get_checklist_at(check->server_sync_step);
        cbuffer_t buf;
        check->server_checklist.print(buf, "server");
        mine.print(buf, "client");
        dbg->warning(who, "sync_step=%u  %s", (unsigned)check->server_sync_step, buf.get_str());
        // Both lists describe the same frame. A difference means the worlds no longer agree, and
        // playing on would only drive them further apart.
        if (check->server_checklist != mine) {
            dbg->warning(who, "disconnecting due to checklist mismatch");
            network_disconnect();
        }
        return;
    }
    if (nwc->get_id() == network_command_t::NWC_TOOL) {
        nwc_tool_t* cmd = (nwc_tool_t*)nwc;
        // The checklist for that frame is no longer in the ring: at step 200 the entry of step 136
        // has been overwritten, both having place 8. The command is then run without comparison.
        if (sync_steps >= cmd->last_sync_step + 64) {
            cmd->do_command(this);
            return;
        }
        const checklist_t& mine = get_checklist_at(cmd->last_sync_step);
        if (cmd->last_checklist == mine) {
            cmd->do_command(this);
            return;
        }
        cbuffer_t buf;
        cmd->last_checklist.print(buf, "server");
        mine.print(buf, "executor");
        dbg->warning(who, "skipping command due to checklist mismatch : sync_step=%u %s",
                     (unsigned)cmd->last_sync_step, buf.get_str());
        // A client that differs leaves the game, while the server only passes over the command.
        if (!env_t::server) network_disconnect();
        return;
    }
    nwc->do_command(this);
}

void karte_t::process_network_commands(sint32* ms_difference) {
    // Receives and sends network commands, keeps a client's clock in line with the server and runs
    // the queued commands that are due. Waiting is limited to 5 ms and ends when the next frame is
    // due.
    const sint32 wait = (sint32)(next_step_time - dr_time());
    network_command_t* nwc = network_check_activity(this, wait < 0 ? 0 : wait > 5 ? 5 : wait);
    if (!nwc && !network_check_server_connection()) {
        dbg->warning("karte_t::process_network_commands", "lost connection to server");
        network_disconnect();
        return;
    }
    for (; nwc; nwc = network_get_received_command()) {
        const uint16 id = nwc->get_id();
        if (id == network_command_t::NWC_CHECK || id == network_command_t::NWC_STEP) {
            const uint32 s = id == network_command_t::NWC_CHECK ? ((nwc_check_t*)nwc)->server_sync_step
                                                                : ((nwc_step_t*)nwc)->get_sync_step();
            if (!env_t::server) {
                *ms_difference = 0;
                const uint32 t = dr_time();
                const sint64 wait_ms = (sint32)(next_step_time - t);
                const sint64 ahead =
                    (sint64)settings.get_server_frames_ahead() + env_t::additional_client_frames_behind;
                // How far the client is from its wanted place, some frames behind the server, in
                // ms. With a lead of 4, frames of 40 ms and the server at 1000, a client at 990
                // gets (10 - 4) * 40 = 240 and must hurry. One at 999 gets -120 and must wait.
                const sint64 diff = ((sint64)s - sync_steps - ahead) * fix_ratio_frame_time;
                dbg->warning("NWC_CHECK", "time difference to server %lli", (long long)diff);
                // More than half the lead too early, beyond -80 in that example: the next frame is
                // put off by the whole difference at once. Smaller amounts are left to
                // next_client_frame(), which spreads them over many frames.
                if (diff < (-ahead * fix_ratio_frame_time) / 2) {
                    next_step_time = (uint32)(t - diff);
                } else if (diff < 0) {
                    if (wait_ms > -diff) {
                        next_step_time = (uint32)(t - diff);
                    } else if (id == network_command_t::NWC_CHECK) {
                        *ms_difference = (sint32)(wait_ms + diff);
                    }
                } else if (diff > 0) {
                    // The client is behind and still has time to wait: the next frame starts now,
                    // and the rest is noted to be gained bit by bit.
                    if (wait_ms > fix_ratio_frame_time / 4) {
                        next_step_time = t;
                        *ms_difference = (sint32)diff;
                    } else if (id == network_command_t::NWC_CHECK) {
                        *ms_difference = (sint32)(wait_ms + diff);
                    }
                }
            }
            // Only ever raised here, so a late message cannot take back frames already allowed.
            if (s > sync_steps_barrier) sync_steps_barrier = s;
        }
        if (id == network_command_t::NWC_TOOL && env_t::server && !((nwc_tool_t*)nwc)->is_exec()) {
            nwc_tool_t* cmd = (nwc_tool_t*)nwc;
            // A client runs behind the server, so a command from a frame the server has not
            // reached cannot be compared and is dropped.
            if (cmd->last_sync_step > sync_steps) {
                dbg->warning("karte_t::process_network_commands", "client was too fast (skipping command)");
                delete nwc;
                continue;
            }
            // Only within the last 64 frames is the server's own checklist for that frame still
            // stored.
            if (cmd->last_sync_step + 64 > sync_steps &&
                cmd->last_checklist != get_checklist_at(cmd->last_sync_step)) {
                cbuffer_t buf;
                get_checklist_at(cmd->last_sync_step).print(buf, "server");
                cmd->last_checklist.print(buf, "initiator");
                dbg->warning("karte_t::process_network_commands",
                             "kicking client due to checklist mismatch : sync_step=%u %s",
                             (unsigned)cmd->last_sync_step, buf.get_str());
                // The connection it came on is judged, whatever client id it names.
                const uint32 sender = socket_list_t::get_client_id(cmd->get_sender());
                // The lower numbers are the server's own sockets; only those from there on can be
                // a client to remove.
                if (sender >= socket_list_t::get_server_sockets() && sender < socket_list_t::get_count()) {
                    socket_list_t::remove_client(cmd->get_sender());
                }
                delete nwc;
                continue;
            }
        }
        // True means the command is finished with. Otherwise it has been kept, as world commands
        // are until their step, and must not be deleted here.
        if (nwc->execute(this)) delete nwc;
    }
    const sint32 send_wait = (sint32)(next_step_time - dr_time());
    network_process_send_queues(send_wait < 0 ? 0 : send_wait > 5 ? 5 : send_wait);
    while (!command_queue().empty() && command_queue().front()->get_sync_step() <= sync_steps) {
        // Taken out before it runs: the command may lead to network_disconnect(), which deletes
        // all that is still in the queue, and this one would be deleted twice.
        network_world_command_t* due = command_queue().remove_first();
        do_network_world_command(due);
        delete due;
    }
}

// Ends the network game but not the program: the main loop is left with finish_loop set and
// without the request to quit, so interactive() returns true.
void karte_t::network_disconnect() {
    dbg->warning("karte_t::network_disconnect()", "Lost synchronisation with server.");
    network_core_shutdown();
    destroy_all_win(true);
    clear_random_mode(INTERACTIVE_RANDOM);
    step_mode = NORMAL;
    reset_timer();
    clear_command_queue();
    // Opened after all windows were closed above, otherwise the message would vanish with them.
    create_win((scr_coord_val)(display_get_width() / 2 - 128), 40,
               new news_img("Lost synchronisation\nwith server."), w_info, magic_none);
    ticker::add_msg(translator::translate("Lost synchronisation\nwith server."), koord::invalid,
                    color_idx_to_rgb(COL_BLACK));
    last_active_player_nr = active_player_nr;
    finish_loop = true;
    env_t::quit_jorvalund = false;
}

void karte_t::network_game_set_pause(bool pause, uint32 syncsteps) {
    // Sets the counters of a network game to a given frame and stops it or lets it go on. Outside
    // a network game it is a plain pause.
    if (!env_t::networkmode) {
        set_pause(pause);
        return;
    }
    const uint32 fps_step = settings.get_frames_per_step() ? settings.get_frames_per_step() : 1;
    time_multiplier = 16;
    // With the barrier at the same frame a client first has to hear from the server before it
    // moves on.
    sync_steps = sync_steps_barrier = syncsteps;
    // The reverse of the sum in fix_ratio_frame(): with 4 frames a step, 42 gives 10 steps and 2
    // frames.
    steps = (sint32)(syncsteps / fps_step);
    network_frame_count = (uint8)(syncsteps % fps_step);
    dbg->warning("karte_t::network_game_set_pause", "steps=%d sync_steps=%u pause=%d", steps,
                 (unsigned)sync_steps, (int)pause);
    if (pause) {
        // Only clients stop here; a server keeps its mode.
        if (!env_t::server) {
            reset_timer();
            step_mode = FIX_RATIO | PAUSE_FLAG;
        }
    } else {
        step_mode = FIX_RATIO;
        reset_timer();
        if (!env_t::server) {
            const sint64 lead =
                (sint64)settings.get_server_frames_ahead() + env_t::additional_client_frames_behind;
            // The client starts one and a half times its wanted lead behind the server: 4 frames
            // of 40 ms give 240 ms. This leaves room for the first messages to arrive.
            next_step_time = dr_time() + (uint32)((lead * fix_ratio_frame_time * 3) / 2);
        }
    }
}

uint32 karte_t::generate_new_map_counter() {
    // The millisecond clock serves as the number of a map, so commands sent for an earlier one can
    // be told apart and dropped.
    return dr_time();
}

// ---------------------------------------------------------------- companies

void karte_t::set_player(uint8 n, player_t* player) {
    // Takes over the company and deletes the one that held the slot. Setting the same company
    // again must do nothing, since it would be deleted and then stored.
    if (n >= 16 || players[n] == player) return;
    if (active_player == players[n]) active_player = player;
    delete players[n];
    players[n] = player;
    if (n == active_player_nr) active_player = player;
}

const char* karte_t::init_new_player(uint8 nr, uint8 type) {
    // Fills an empty slot from 0 to 14 and returns null, or a text when it cannot. Slot 15 is left
    // out because sp2num() uses that number for no company. EMPTY creates nothing but is still
    // noted in the settings.
    if (nr > 14 || players[nr]) return "Id invalid/already in use!";
    switch (type) {
    case player_t::EMPTY:
        break;
    case player_t::HUMAN:
        players[nr] = new player_t(nr);
        break;
    case player_t::AI_GOODS:
        players[nr] = new ai_goods_t(nr);
        break;
    case player_t::AI_PASSENGER:
        players[nr] = new ai_passenger_t(nr);
        break;
    case player_t::AI_SCRIPTED:
        players[nr] = new ai_scripted_t(nr);
        break;
    default:
        return "Unknown AI type!";
    }
    settings.set_player_type(nr, type);
    // The active company's pointer was null as long as its slot was empty.
    if (nr == active_player_nr) active_player = players[nr];
    return nullptr;
}

void karte_t::remove_player(uint8 nr) {
    // Company 1 cannot be removed, and an empty slot is ignored.
    if (nr == 1 || nr > 14 || !players[nr]) return;
    players[nr]->ai_bankrupt();
    // The company's own windows point to it.
    destroy_win(magic_finances_t + nr);
    destroy_win(magic_line_management_t + nr);
    delete players[nr];
    players[nr] = nullptr;
    nwc_chg_player_t::company_removed(nr);
    // Slot 0 is filled again at once, so the fall back to company 0 below finds a company there.
    if (nr == 0) init_new_player(0, player_t::HUMAN);
    if (nr == active_player_nr) {
        active_player_nr = 0;
        if (!env_t::server) {
            create_win((scr_coord_val)(display_get_width() / 2 - 128), 40,
                       new news_img("Bankrott:\n\nDu bist bankrott.\n"), w_info, magic_none);
        }
    }
    active_player = players[active_player_nr];
}

// Checks a change to the companies and, with exec, carries it out. Without exec nothing is
// altered, so the same rules serve for asking and for doing.
bool karte_t::change_player_tool(uint8 cmd, uint8 nr, uint16 param, bool public_player_unlocked, bool exec) {
    // The player list follows every executed change, local or from the network.
    struct refresh_t {
        bool on;
        ~refresh_t() {
            // Run by the destructor, hence on each return below and after the change has been
            // made.
            if (on) ki_kontroll_t::update_open_window();
        }
    } refresh{exec};
    switch (cmd) {
    case new_player:
        // Anyone may open a human company in a free slot; other types need the public company
        // unlocked.
        if (param > 4 || (param != player_t::HUMAN && !public_player_unlocked) || nr > 14 || players[nr]) {
            return false;
        }
        if (exec) {
            init_new_player(nr, (uint8)param);
            if (players[nr] && param != player_t::HUMAN) {
                // A computer company starts to play at once, and the settings take over the state
                // it really reached.
                players[nr]->set_active(true);
                settings.set_player_active(nr, players[nr]->is_active());
            }
        }
        return true;
    case toggle_freeplay:
        if (!public_player_unlocked || !settings.get_allow_player_change()) return false;
        if (exec) settings.set_freeplay(!settings.is_freeplay());
        return true;
    case delete_player:
        if (nr > 14 || !players[nr]) return false;
        if (exec) remove_player(nr);
        return true;
    default:
        return false;
    }
}

void karte_t::call_change_player_tool(uint8 cmd, uint8 nr, uint16 param, bool scripted_call) {
    // In a network game the request goes to the server as a command, so that all machines make the
    // change in the same frame. Otherwise it is carried out here, where an unlocked company 1 or a
    // script gives the extra rights.
    if (env_t::networkmode) {
        network_send_server(new nwc_chg_player_t(sync_steps, map_counter, cmd, nr, param, scripted_call));
        return;
    }
    const bool unlocked = (players[1] && !players[1]->is_locked()) || scripted_call;
    change_player_tool(cmd, nr, param, unlocked, true);
}

void karte_t::switch_active_player(uint8 nr, bool silent) {
    uint8 target = nr;
    // Takes the next existing company from nr upwards, going round after 15: with only 0 and 1
    // present, nr 3 leads to 0.
    for (uint8 i = 0; i < 16; i++) {
        const uint8 slot = (uint8)((nr + i) % 16);
        if (players[slot]) {
            target = slot;
            break;
        }
    }
    const koord3d old_pos = zeiger ? zeiger->get_pos() : koord3d::invalid;
    const bool public_unlocked = players[1] && !players[1]->is_locked();
    if (settings.get_allow_player_change() || public_unlocked) {
        // The cursor is off the map while the tools change and comes back at the end with the look
        // of the new company's tool.
        if (zeiger) zeiger->change_pos(koord3d::invalid);
        // The old tool leaves with its own company, so this has to come before active_player
        // changes.
        if (tool_t* t = selected_tool[active_player_nr]) t->exit(active_player);
        active_player_nr = target;
        active_player = players[target];
        if (!silent && active_player) {
            char buf[256];
            snprintf(buf, sizeof(buf), translator::translate("Now active as %s.\n"),
                     active_player->get_name());
            msg->add_message(buf, koord::invalid, message_t::ai | message_t::local_flag,
                             message_t::PLAYER_FLAG | target, IMG_EMPTY);
        }
        tool_t::update_toolbars();
        set_dirty();
    } else {
        // Without permission the player is put back to company 0, and a notice appears if another
        // one was wanted.
        active_player_nr = 0;
        active_player = players[0];
        if (target != 0) {
            create_win(new news_img("On this map, you are not\nallowed to change player!\n"), w_time_delete,
                       magic_none);
        }
    }
    if (zeiger) {
        if (tool_t* t = selected_tool[active_player_nr]) t->init_cursor(zeiger);
        zeiger->change_pos(old_pos);
    }
}

uint8 karte_t::sp2num(const player_t* player) const {
    // The slot number of a company, with 15 standing for none. A pointer that is in no slot is
    // fatal.
    if (player == nullptr) return 15;
    for (uint8 i = 0; i < 16; i++) {
        if (players[i] == player) return i;
    }
    dbg->fatal("karte_t::sp2num()", "called with an invalid player!");
}

void karte_t::store_player_password_hash(uint8 nr, const pwd_hash_t& hash) {
    // Kept in the world's own table, apart from the hash in the company itself; numbers from 16 on
    // are ignored.
    if (nr < 16) player_password_hash[nr] = hash;
}

void karte_t::clear_player_password_hashes() {
    for (pwd_hash_t& h : player_password_hash) h = pwd_hash_t();
    for (player_t* p : players) {
        // Emptying the world's table gives no access: each company is locked again if it has a
        // password of its own.
        if (p) p->set_locked(!p->get_password_hash().empty());
    }
}

void karte_t::rdwr_player_password_hashes(loadsave_t* file) {
    // The record has the same length whichever companies exist. A slot without one is written as
    // zeros, and on loading its bytes go into scratch and are forgotten. The companies must
    // therefore exist before their hashes are read.
    for (uint8 i = 0; i < 15; i++) {
        pwd_hash_t scratch;
        pwd_hash_t& hash = players[i] ? players[i]->access_password_hash() : scratch;
        for (uint8& b : hash.hash) {
            if (!players[i] && file->is_saving()) b = 0;
            file->rdwr_byte(b);
        }
    }
}
