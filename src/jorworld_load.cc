// Loading the world: the savegame order of every supported version, the rebuilding of derived
// state, the file loader with its refusals, and the report of pak objects the savegame lacks.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/vehikelbauer.h"
#include "bauer/wegbauer_search_context.h"
#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "dataobj/environment.h"
#include "dataobj/powernet.h"
#include "dataobj/route.h"
#include "dataobj/translator.h"
#include "descriptor/ground_desc.h"
#include "display/jorgraph.h"
#include "display/viewport.h"
#include "gui/help_frame.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "gui/reliefkarte.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jordebug.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorintr.h"
#include "jorloadingscreen.h"
#include "jorobj.h"
#include "jorsys.h"
#include "jormenu_last_used.h"
#include "jortool.h"
#include "jorworld.h"
#include "network/network.h"
#include "network/network_file_transfer.h"
#include "old_blockmanager.h"
#include "obj/leitung2_pumpe.h"
#include "obj/leitung2_senke.h"
#include "obj/zeiger.h"
#include "script/coordinate_transform.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/jorstring.h"
#include "vehicle/private_car.h"

uint64 karte_t::max_load_tiles = (uint64)32766 * 32766;

namespace {

constexpr const char* LOAD_WHO = "karte_t::load()";

// Merges the height range of the parallel finishing bands.
std::mutex height_mutex;

// The newest savegame version this program reads.
uint32 newest_version() {
    return loadsave_t::int_version("0.120.8.22", nullptr).version;
}
// The version the program writes, which finishing code outside loading compares with.
uint32 own_version() {
    return loadsave_t::int_version(env_t::savegame_version_str, nullptr).version;
}

// The pak set name as a savegame stores it: the last folder name of the pak path.
std::string stored_pak_name(const std::string& objfilename) {
    std::string name = objfilename;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\')) name.pop_back();
    const size_t slash = name.find_last_of("/\\:");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

} // namespace

// ---------------------------------------------------------------- missing pak objects

void karte_t::add_missing_paks(const char* name, missing_level_t level) {
    if (!name) return;
    const plainstring key(name);
    if (const missing_level_t* old = missing_pak_names.access(key)) {
        if (*old != NOT_MISSING) return;
    }
    missing_pak_names.set(key, level);
}

karte_t::missing_level_t karte_t::get_missing_level(const char* name) const {
    const missing_level_t* l = name ? missing_pak_names.access(plainstring(name)) : nullptr;
    return l ? *l : NOT_MISSING;
}

uint32 karte_t::get_missing_pak_count() const {
    return missing_pak_names.get_count();
}

std::string karte_t::missing_paks_text() const {
    if (missing_pak_names.empty()) return std::string();
    std::string severe, visual, log_text = "\n";
    for (const auto& entry : missing_pak_names) {
        const char* name = entry.key.c_str();
        if (entry.value <= MISSING_ERROR) {
            severe += translator::translate(name);
            severe += "<br>\n";
            log_text += name;
            log_text += "\n";
        } else {
            visual += translator::translate(name);
            visual += "<br>\n";
        }
    }
    std::string text = "<title>";
    text += translator::translate("Missing pakfiles");
    text += "</title>\n";
    if (!severe.empty()) {
        text += "<h1>";
        text += translator::translate("Pak which may cause severe errors:");
        text += "</h1><br>\n<br>\n" + severe + "<br>\n";
    }
    if (!visual.empty()) {
        text += "<h1>";
        text += translator::translate("Pak which may cause visual errors:");
        text += "</h1><br>\n<br>\n" + visual + "<br>\n";
    }
    return text;
}

// ---------------------------------------------------------------- default world

void karte_t::init_default_world() {
    settings_t s;
    s.copy_city_road(env_t::default_settings);
    s.set_default_climates();
    s.set_size_x(64);
    s.set_size_y(64);
    s.set_use_timeline(1);
    s.set_city_count(1);
    s.set_factory_count(3);
    s.set_tourist_attractions(1);
    s.set_traffic_level(7);
    loaded_rotation = 0;
    // A generated landscape with the player's company and the public service.
    init(&s, nullptr);
    switch_active_player(0, true);
}

// ---------------------------------------------------------------- finishing the squares

void karte_t::plans_finish_rd(sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max,
                              const std::vector<bool>& finished) {
    // Other bands update the shared extremes under the lock: only merge into them there.
    sint8 min_h = 127, max_h = -128;
    const sint32 width = get_size().x;
    for (sint16 y = y_min; y < y_max; y++) {
        for (sint16 x = x_min; x < x_max; x++) {
            planquadrat_t* pl = access_nocheck(koord(x, y));
            for (int stage = 0; stage < 3; stage++) {
                const int ahead = planquadrat_t::PREFETCH_AHEAD[stage];
                if (x + ahead < x_max) pl[ahead].prefetch(stage);
            }
            pl->sort_haltlist();
            if (!finished.empty() && finished[(size_t)x + (size_t)y * (size_t)width]) continue;
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                grund_t* gr = pl->get_boden_bei(i);
                const sint8 h = gr->get_hoehe();
                if (h < min_h) min_h = h;
                if (h > max_h) max_h = h;
                // An object may remove itself or others: the count is read again each time.
                for (uint8 n = 0; n < gr->get_top(); n++) {
                    if (obj_t* obj = gr->obj_bei(n)) obj->finish_rd();
                }
                if (load_version < 111001 && gr->ist_natur()) gr->sort_trees();
                gr->calc_image();
            }
        }
    }
    std::lock_guard<std::mutex> lock(height_mutex);
    if (min_h < min_height) min_height = min_h;
    if (max_h > max_height) max_height = max_h;
}

namespace {

// Whether the finishing of a square reads nothing but the squares around it, so that it can
// run as soon as they are read: a single natural ground, land or water, with trees at most and
// no stop, beside no tunnel mouth or bridge end (those mark the grounds they rise towards).
bool finishes_from_neighbours(const karte_t* welt, const planquadrat_t* pl, koord k) {
    if (pl->get_boden_count() != 1) return false;
    const grund_t* gr = pl->get_kartenboden();
    const grund_t::typ t = gr->get_typ();
    if ((t != grund_t::boden && t != grund_t::wasser) || gr->is_halt()) return false;
    for (uint8 n = 0; n < gr->get_top(); n++) {
        if (gr->obj_bei(n)->get_typ() != obj_t::baum) return false;
    }
    for (const koord d : koord::nsew) {
        const grund_t* next = welt->lookup_kartenboden(k + d);
        if (next && (next->get_typ() == grund_t::tunnelboden || next->get_typ() == grund_t::brueckenboden))
            return false;
    }
    return true;
}

// A replaced ground changes the back walls of the squares east and south of it, and the back
// walls of a square decide whether the grounds up to MAXIMUM_HIDE_TEST_DISTANCE + 1 squares
// further east and south are drawn as objects: all of them are finished again in the final pass.
void unfinish_around(const std::vector<koord>& replaced, koord size, std::vector<bool>& finished) {
    if (finished.empty()) return;
    const sint32 w = size.x, h = size.y;
    const sint32 reach = grund_t::MAXIMUM_HIDE_TEST_DISTANCE + 2;
    for (const koord k : replaced) {
        for (sint32 y = std::max<sint32>(k.y - 1, 0); y <= std::min<sint32>(k.y + reach, h - 1); y++)
            for (sint32 x = std::max<sint32>(k.x - 1, 0); x <= std::min<sint32>(k.x + reach, w - 1); x++)
                finished[(size_t)x + (size_t)y * (size_t)w] = false;
    }
}

} // namespace

void karte_t::finish_read_row(sint16 y, std::vector<bool>& finished) {
    const sint16 width = get_size().x;
    for (sint16 x = 0; x < width; x++) {
        planquadrat_t* pl = access_nocheck(koord(x, y));
        if (pl->get_boden_count() == 0) continue;
        grund_t* gr = pl->get_kartenboden();
        if (!finishes_from_neighbours(this, pl, koord(x, y))) {
            // The back walls of the squares behind and beside come first in the final pass as
            // here; the final pass draws this one again once its objects are finished.
            gr->calc_image_internal(false);
            continue;
        }
        const sint8 h = gr->get_hoehe();
        if (h < min_height) min_height = h;
        if (h > max_height) max_height = h;
        for (uint8 n = 0; n < gr->get_top(); n++) {
            if (obj_t* obj = gr->obj_bei(n)) obj->finish_rd();
        }
        gr->calc_image();
        finished[(size_t)x + (size_t)y * (size_t)width] = true;
    }
}

// ---------------------------------------------------------------- reading a stream

bool karte_t::load(loadsave_t* file) {
    script_api::new_world();
    intr_disable();
    dbg->message(LOAD_WHO, "Prepare for loading");
    destroy_all_win(true);
    clear_random_mode((uint8)~LOAD_RANDOM);
    set_random_mode(LOAD_RANDOM);
    destroy();
    missing_pak_names.clear();

    auto fail = [&](const char* what) {
        if (!file->is_error()) file->set_error(LOAD_WHO, "%s", what);
        if (file->is_error()) dbg->error(LOAD_WHO, "loading stopped: %s", file->get_error());
        file->set_buffered(false);
        old_blockmanager_t::discard();
        haltestelle_t::end_load_game();
        clear_random_mode(LOAD_RANDOM);
        load_version = own_version();
        return false;
    };

    tile_counter = 0;
    jorloops = 60;
    powernet_t::new_world();
    hausbauer_t::new_world();
    pumpe_t::new_world();
    senke_t::new_world();

    file->set_buffered(true);
    const uint32 v = file->get_version_int();
    dbg->warning(LOAD_WHO, "Fileversion: %u", v);

    settings = env_t::default_settings;
    settings.rdwr(file);
    loaded_rotation = settings.get_rotation();
    load_version = v;
    if (file->is_error()) return fail("settings");
    const sint32 W = settings.get_size_x(), H = settings.get_size_y();
    // Sizes, clock and heights come from the file: anything the world cannot hold is refused
    // before a single square is made.
    if (W < 1 || H < 1 || W > 32766 || H > 32766 || (uint64)W * (uint64)H > max_load_tiles) {
        file->set_error(LOAD_WHO, "map size %i x %i is out of range", (int)W, (int)H);
        return fail("size");
    }
    // Every square takes at least one byte: a header claiming more squares than the rest of the
    // file can hold is refused before the map is allocated.
    if (!file->holds_at_least((uint64)W * (uint64)H)) {
        file->set_error(LOAD_WHO, "map size %i x %i is more than the savegame holds", (int)W, (int)H);
        return fail("size");
    }
    if (settings.get_bits_per_month() < 0 || settings.get_bits_per_month() > 30 ||
        settings.get_rotation() > 3 || settings.get_groundwater() < -128 ||
        settings.get_groundwater() > 127 || settings.get_city_count() < 0) {
        file->set_error(LOAD_WHO,
                        "settings out of range (month bits %i, rotation %i, groundwater %i, cities %i)",
                        (int)settings.get_bits_per_month(), (int)settings.get_rotation(),
                        (int)settings.get_groundwater(), (int)settings.get_city_count());
        return fail("settings");
    }

    if (env_t::networkmode) {
        setjorrand(settings.get_random_counter(), 0xFFFFFFFFu);
        translator::init_custom_names(settings.get_name_language_id());
    }
    if (!env_t::networkmode || (env_t::server && network_get_playing_clients() == 0)) {
        if (settings.get_allow_player_change() && env_t::default_settings.get_use_timeline() < 2) {
            settings.set_use_timeline(env_t::default_settings.get_use_timeline());
            dbg->message(LOAD_WHO, "timeline: reset to %i", settings.get_use_timeline());
        }
    }
    goods_manager_t::set_multiplier(settings.is_beginner_mode() ? settings.get_beginner_price_factor()
                                                                : 1000);

    world_maximum_height = (sint8)settings.get_world_maximum_height();
    world_minimum_height = (sint8)settings.get_world_minimum_height();
    dbg->message(LOAD_WHO, "groundwater %i", settings.get_groundwater());
    if (v <= 112006) {
        const sint16 groundwater = settings.get_groundwater();
        settings.set_groundwater(settings.get_climate_borders()[0]);
        init_height_to_climate();
        settings.set_groundwater(groundwater);
    } else {
        init_height_to_climate();
    }
    snowline = (sint16)(settings.get_winter_snowline() + get_groundwater());
    dbg->message(LOAD_WHO, "settings loaded (size %i,%i) timeline=%i beginner=%i", (int)W, (int)H,
                 settings.get_use_timeline(), settings.is_beginner_mode());

    // The bar's steps: half a step a row of squares, 16 a company slot, half a row each for the
    // ground textures and for finishing the squares; the total is their sum.
    const uint32 half_rows = (uint32)H / 2;
    loadingscreen_t ls(translator::translate("Loading map ..."), 3 * half_rows + 256, true, true);
    init_tiles((sint16)W, (sint16)H);
    min_height = max_height = get_groundwater();
    dbg->message(LOAD_WHO, "init felder ok");

    file->rdwr_long(ticks);
    file->rdwr_long(last_month);
    file->rdwr_long(last_year);
    if (v <= 86005 && last_year >= 0 && last_year < 100000)
        last_year += env_t::default_settings.get_starting_year();
    if (last_year < 0 || last_year > 100000) {
        file->set_error(LOAD_WHO, "year %i is out of range", (int)last_year);
        return fail("clock");
    }
    if (last_month < 0) last_month = 0;
    last_month %= 12;
    set_ticks_per_world_month_shift((uint32)settings.get_bits_per_month());
    current_month = last_month + 12 * last_year;
    season = (uint8)((2 + last_month / 3) & 3);
    next_month_ticks = ((ticks >> ticks_per_world_month_shift) + 1) << ticks_per_world_month_shift;
    last_step_ticks = ticks;
    steps = 0;
    network_frame_count = 0;
    sync_steps = 0;
    sync_steps_barrier = 0;
    step_mode = PAUSE_FLAG;
    dbg->message(LOAD_WHO, "savegame loading at tick count %i", ticks);
    recalc_average_speed();
    koord::locality_factor = (uint32)settings.get_locality_factor((sint16)last_year);
    destroy_all_win(true);
    if (file->is_error()) return fail("clock");

    dbg->message(LOAD_WHO, "init player");
    for (uint8 i = 0; i < 16; i++) {
        if (v > 100999) {
            // The map's own companies 0 and 1 give way to the saved kinds.
            delete players[i];
            players[i] = nullptr;
            const uint8 type = settings.get_player_type(i);
            if (type != player_t::EMPTY && init_new_player(i, type) != nullptr) {
                file->set_error(LOAD_WHO, "company type %u in slot %u cannot be made", type, i);
                return fail("players");
            }
        } else if (i < 8) {
            if (!players[i]) {
                const uint8 type = i < 2    ? player_t::HUMAN
                                   : i == 3 ? player_t::AI_PASSENGER
                                            : player_t::AI_GOODS;
                init_new_player(i, type);
            }
            settings.set_player_type(i, players[i]->get_ai_id());
        }
    }
    active_player_nr = 0;
    active_player = players[0];

    senke_t::static_rdwr(file);
    if (v > 102002) {
        bool network = false;
        file->rdwr_bool(network);
        if (network && !file->is_error()) {
            stadt_t::cityrules_rdwr(file);
            if (v > 102003 && !file->is_error()) vehicle_builder_t::rdwr_speedbonus(file);
        }
    }
    dbg->message(LOAD_WHO, "init %i cities", settings.get_city_count());
    if (!file->is_error() && !load_cities(file)) return fail("cities");
    if (v <= 88999 && !file->is_error()) {
        dbg->message(LOAD_WHO, "loading blocks");
        old_blockmanager_t::rdwr(this, file);
    }
    if (file->is_error()) return fail("header");

    // The cars on the squares draw a lost type from the list of the saved month.
    private_car_t::build_timeline_list(get_timeline_year_month());
    // Season, snow line and ground pictures come from what is read so far; the squares that
    // are finished while they are read take them.
    recalc_season_snowline(false);
    // The ground pictures belong to a world: a loaded one needs its own, like a generated one,
    // but a reload with the same pak set keeps the pictures it has.
    if (ground_desc_t::outside) {
        ls.set_info(translator::translate("Calculating textures"));
        ls.display();
        ground_desc_t::use_ground_textures(this);
        ls.set_info(nullptr);
    }
    // Squares of older versions get heights, slopes and climates after they are read.
    const bool finish_while_reading = v > 112006;
    std::vector<bool> finished(finish_while_reading ? (size_t)W * (size_t)H : 0);
    dbg->message(LOAD_WHO, "loading tiles");
    for (sint16 y = 0; y < H; y++) {
        for (sint16 x = 0; x < W && !file->is_error(); x++)
            access_nocheck(koord(x, y))->rdwr(file, koord(x, y));
        if (file->is_error()) return fail("squares");
        // More records always follow the squares: an end here is a cut file.
        if (file->is_eof()) return fail("Savegame file mangled (too short)!");
        // A square's finishing reads the rows beside it.
        if (finish_while_reading && y > 0) finish_read_row((sint16)(y - 1), finished);
        ls.set_progress((uint32)y / 2);
    }
    if (finish_while_reading) finish_read_row((sint16)(H - 1), finished);
    // The records after the squares may still replace grounds of finished squares.
    std::vector<koord> replaced;
    struct collect_t {
        explicit collect_t(std::vector<koord>* to) { planquadrat_t::replaced_grounds = to; }
        ~collect_t() { planquadrat_t::replaced_grounds = nullptr; }
    } collect(finish_while_reading ? &replaced : nullptr);

    if (v <= 102001) {
        dbg->message(LOAD_WHO, "loading grid for older versions");
        const sint32 points = (W + 1) * (H + 1);
        for (sint32 i = 0; i < points; i++) {
            if (v <= 99004) {
                sint32 h = 0;
                file->rdwr_long(h);
                grid_hgts[i] = (sint8)(h / 16);
            } else {
                file->rdwr_byte(grid_hgts[i]);
            }
        }
    }
    if (v <= 88008) {
        dbg->message(LOAD_WHO, "loading slopes from older version");
        for (sint16 y = 0; y < H; y++) {
            for (sint16 x = 0; x < W; x++) {
                sint8 bits = 0;
                file->rdwr_byte(bits);
                const sint32 slope = ((bits & 1) ? 1 : 0) + ((bits & 2) ? 3 : 0) + ((bits & 4) ? 9 : 0) +
                                     ((bits & 8) ? 27 : 0);
                if (grund_t* gr = lookup_kartenboden(x, y)) {
                    gr->set_grund_hang((slope_t::type)(slope * env_t::pak_height_conversion_factor));
                }
            }
        }
    }
    if (file->is_error()) return fail("old terrain");
    if (v <= 88000) {
        for (sint16 y = 0; y < H; y++) {
            for (sint16 x = 0; x < W; x++) {
                grund_t* gr = lookup_kartenboden(x, y);
                if (!gr || gr->get_typ() != grund_t::fundament) continue;
                sint8 top = lookup_hgt(koord(x, y));
                for (const koord d : {koord(1, 0), koord(0, 1), koord(1, 1)}) {
                    const sint8 h = lookup_hgt(koord(x, y) + d);
                    if (h > top) top = h;
                }
                gr->set_grund_hang(slope_t::flat);
                gr->set_pos(koord3d(x, y, top));
                for (uint8 n = 0; n < gr->get_top(); n++) gr->obj_bei(n)->set_pos(gr->get_pos());
            }
        }
    }
    if (v <= 112006) {
        for (sint16 y = 0; y < H; y++)
            for (sint16 x = 0; x < W; x++) calc_climate(koord(x, y), false);
    }

    dbg->message(LOAD_WHO, "init relief");
    win_set_world(this);
    reliefkarte_t::get_karte()->init();
    powernet_t::step_all(1);

    haltestelle_t::start_load_game();
    sint32 fab_count = 0;
    file->rdwr_long(fab_count);
    dbg->message(LOAD_WHO, "prepare for %i factories", (int)fab_count);
    // A record takes at least its kind's name length, position and a few counts.
    if (fab_count < 0 || (fab_count > 0 && !file->holds_at_least((uint64)fab_count * 16))) {
        if (!file->is_error()) file->set_error(LOAD_WHO, "%i factories cannot be read", (int)fab_count);
    }
    for (sint32 i = 0; i < fab_count && !file->is_error(); i++) {
        fabrik_t* fab = new fabrik_t(file);
        if (fab->get_desc()) {
            // Appended, so that the list keeps its saved order.
            fab_list.append(fab);
            fab_list_version++;
            goods_in_game.clear();
        } else {
            dbg->warning(LOAD_WHO, "factory %i skipped", (int)i);
            delete fab;
        }
    }
    if (v >= 82004 && v <= 88002 && !file->is_error()) {
        dbg->message(LOAD_WHO, "load linemanagement");
        players[0]->jorlinemgmt.rdwr(file, players[0]);
    }
    if (v > 99007 && !file->is_error()) {
        dbg->message(LOAD_WHO, "load stops");
        haltestelle_t::rdwr_all(file);
        dbg->message(LOAD_WHO, "%d halts loaded", (int)haltestelle_t::alle_haltestellen.get_count());
    }
    if (!file->is_error()) {
        dbg->message(LOAD_WHO, "load convois");
        load_convoys(file);
    }
    if (file->is_error()) return fail("registries");
    dbg->message(LOAD_WHO, "%d convois/trains loaded", (int)convoi_array.get_count());

    for (uint8 i = 0; i < 16; i++) {
        if (players[i]) {
            players[i]->rdwr(file);
            settings.set_player_active(i, players[i]->is_active());
        } else {
            settings.set_player_active(i, false);
        }
        if (file->is_error()) return fail("players");
        ls.set_progress(half_rows + 16u * (i + 1u));
    }
    dbg->message(LOAD_WHO, "players loaded");

    if (v > 102004) {
        msg->rdwr(file);
    } else if (!env_t::networkmode) {
        msg->clear();
    }
    dbg->message(LOAD_WHO, "messages loaded");
    if (file->is_error()) return fail("messages");
    // Old signal pairs become signals before the objects of the squares are finished.
    old_blockmanager_t::finish_rd(this);
    dbg->message(LOAD_WHO, "blocks loaded");

    sint32 view_x = 0, view_y = 0;
    file->rdwr_long(view_x);
    file->rdwr_long(view_y);
    if (file->is_error()) return fail("view");
    dbg->message(LOAD_WHO, "Setting view to %d,%d", (int)view_x, (int)view_y);
    viewport->change_world_position(koord3d((sint16)view_x, (sint16)view_y, 0));

    ls.set_progress(2 * half_rows + 256);
    planquadrat_t::replaced_grounds = nullptr;
    unfinish_around(replaced, get_size(), finished);
    // Every way gets its images in its own square's turn: none need refreshing by a neighbour.
    weg_t::neighbours_in_pass = true;
    world_xy_loop([&](sint16 x_min, sint16 x_max, sint16 y_min,
                      sint16 y_max) { plans_finish_rd(x_min, x_max, y_min, y_max, finished); },
                  SYNCX_FLAG);
    weg_t::neighbours_in_pass = false;
    if (v <= 112006) world_xy_loop(&karte_t::recalc_transitions_loop, SYNCX_FLAG);
    dbg->message(LOAD_WHO, "laden_abschliesen for tiles finished");
    ls.set_progress(3 * half_rows + 256);
    finish_loaded_cities();
    haltestelle_t::finish_all_rd();
    haltestelle_t::end_load_game();
    {
        // finish_rd may destroy a convoy, which leaves the list.
        const vector_tpl<convoihandle_t> loaded = convoi_array;
        for (convoihandle_t cnv : loaded)
            if (cnv.is_bound()) cnv->finish_rd();
    }
    for (fabrik_t* fab : fab_list) fab->finish_rd();
    for (player_t* p : players) {
        if (p) p->finish_rd();
    }
    // Every connection is rebuilt before play starts.
    haltestelle_t::reset_routing();
    do {
        haltestelle_t::step_all();
    } while (haltestelle_t::get_rerouting_status() == 1);

    if (v > 99017) {
        for (auto& row : finance_history_year)
            for (sint64& value : row) file->rdwr_longlong(value);
        for (auto& row : finance_history_month)
            for (sint64& value : row) file->rdwr_longlong(value);
        last_month_bev = finance_history_month[1][WORLD_CITICENS];
        if (v >= 112005 && v <= 120005) restore_history(true);
        scenario->rdwr(file);
    } else {
        restore_history(false);
    }
    if (file->is_error()) return fail("history");
    if (!env_t::networkmode) {
        for (uint8 i = 0; i < 16; i++) {
            if (players[i]) players[i]->check_unlock(player_password_hash[i]);
        }
    }
    if (v > 112007) {
        file->start_tag("motd_t");
        plainstring motd;
        file->rdwr_str(motd);
        file->end_tag("motd_t");
        if (file->is_error()) return fail("motd");
        if (motd.c_str() && *motd.c_str() && !env_t::server) {
            help_frame_t* frame = new help_frame_t();
            frame->set_text(motd.c_str(), true);
            create_win(frame, w_info, magic_motd);
        }
    }
    if (v > 102003 && env_t::restore_UI) {
        uint8 nr = 0;
        file->rdwr_byte(nr);
        if (!file->is_error() && nr < 16 && players[nr]) {
            active_player_nr = nr;
            active_player = players[nr];
        }
        rdwr_all_win(file);
    }
    if (file->is_error()) return fail("windows");

    file->set_buffered(false);
    clear_random_mode(LOAD_RANDOM);
    load_version = own_version();
    // What the searches of the world before kept is not needed until a search runs again.
    route_t::free_idle_pools();
    way_search_context_t::free_idle();
    dbg->warning(LOAD_WHO, "loaded savegame from %i/%i, next month=%i, ticks=%i (per month=1<<%i)",
                 last_month, last_year, next_month_ticks, ticks, ticks_per_world_month_shift);
    return true;
}

// ---------------------------------------------------------------- loading a file

bool karte_t::load(const char* filename_in) {
    // A copy: the name may belong to a window that loading closes.
    const std::string filename_copy = filename_in ? filename_in : "";
    const char* filename = filename_copy.c_str();
    is_sound = false;
    display_show_load_pointer(1);
    missing_pak_names.clear();
    dbg->message("karte_t::load", "loading game from '%s'", filename);
    bool ok = false;
    auto finish = [&]() {
        settings.set_filename(filename);
        display_show_load_pointer(0);
        is_sound = true;
        return ok;
    };

    const char* current = settings.get_filename();
    const koord remembered =
        current && *current && strstart(filename, current) ? viewport->get_world_position() : koord::invalid;

    std::string name = filename;
    if (strstart(filename, "net:")) {
        if (!join_server(filename + 4, name)) {
            display_show_load_pointer(0);
            is_sound = true;
            step_mode = NORMAL;
            return false;
        }
    }
    bool own_server_file = false;
    if (env_t::networkmode) {
        // The synchronisation's own files; a bare name is taken as one in the user folder.
        const std::string full = name.find('/') == std::string::npos ? network_user_file(name.c_str()) : name;
        char own[64];
        if (env_t::server) {
            snprintf(own, sizeof(own), "server%d-network.sve", env_t::server);
            own_server_file = full == network_user_file(own);
            if (!own_server_file) dbg->warning("karte_t::load", "disconnecting all clients");
        } else {
            snprintf(own, sizeof(own), "client%u-network.sve", network_get_client_id());
            if (full != network_user_file(own)) {
                dbg->warning("karte_t::load", "finished network mode");
                network_disconnect();
                finish_loop = false;
            }
        }
    }

    loadsave_t file;
    const uint32 own = newest_version();
    if (!file.rd_open(name.c_str())) {
        if (file.get_version_int() && file.get_version_int() <= own &&
            file.get_last_error() != loadsave_t::FILE_ERROR_FUTURE_VERSION) {
            dbg->warning("karte_t::load", "%s", translator::translate("Kann Spielstand\nnicht laden.\n"));
            create_win(new news_img("Kann Spielstand\nnicht laden.\n"), w_info, magic_none);
        } else {
            dbg->warning("karte_t::load", "%s", translator::translate("WRONGSAVE"));
            create_win(new news_img("WRONGSAVE"), w_info, magic_none);
        }
        return finish();
    }
    // Refusals that need only the header leave the running world untouched.
    if (file.get_version_int() <= 84005 || file.get_version_int() > own) {
        dbg->warning("karte_t::load", "%s (version %u)", translator::translate("WRONGSAVE"),
                     file.get_version_int());
        create_win(new news_img("WRONGSAVE"), w_info, magic_none);
        file.close();
        return finish();
    }
    const std::string pak = stored_pak_name(env_t::objfilename);
    const char* stored = file.get_pak_extension();
    if (!pak.empty() && strcmp(stored, "(unknown)") != 0 && pak != stored) {
        dbg->warning("karte_t::load", "savegame is for the pak set '%s', not '%s'", stored, pak.c_str());
        create_win(new news_img("WRONGSAVE"), w_info, magic_none);
        file.close();
        return finish();
    }

    dbg->message("karte_t::load", "Savegame version is %u", file.get_version_int());
    if (!load(&file)) {
        // A world that failed half-way is never left to run: a fresh default world takes over.
        const std::string error = file.get_error() ? file.get_error() : "";
        file.close();
        dbg->error("karte_t::load", "cannot load '%s': %s", filename, error.c_str());
        missing_pak_names.clear();
        init_default_world();
        create_win(new news_img("Kann Spielstand\nnicht laden.\n"), w_info, magic_none);
        step_mode = NORMAL;
        reset_timer();
        return finish();
    }
    if (env_t::networkmode) clear_command_queue();

    if (env_t::server) {
        step_mode = FIX_RATIO;
        settings.set_allow_player_change(1);
        if (const translator::lang_info* lang = translator::get_lang())
            settings.set_name_language_iso(lang->iso);
        if (own_server_file) {
            char pwd_name[64];
            snprintf(pwd_name, sizeof(pwd_name), "server%d-pwdhash.sve", env_t::server);
            const std::string pwd = network_user_file(pwd_name);
            loadsave_t pwdfile;
            if (pwdfile.rd_open(pwd.c_str())) {
                rdwr_player_password_hashes(&pwdfile);
                pwdfile.close();
            }
        }
    } else if (env_t::networkmode) {
        step_mode = PAUSE_FLAG | FIX_RATIO;
        switch_active_player(last_active_player_nr, true);
        if (is_within_limits(remembered)) viewport->change_world_position(remembered, 0, 0);
    } else {
        step_mode = NORMAL;
    }
    file.close();

    if (scenario->rdwr_error) {
        const char* err = scenario->get_error_text();
        create_win(new news_img(err ? err : "Loading scenario failed."), w_info, magic_none);
        scenario = std::make_unique<scenario_t>(this);
    } else if (!env_t::networkmode || !env_t::restore_UI) {
        if (!missing_pak_names.empty()) {
            std::string severe_log;
            for (const auto& entry : missing_pak_names) {
                if (entry.value <= MISSING_ERROR) severe_log += std::string("\n") + entry.key.c_str();
            }
            if (!severe_log.empty()) {
                dbg->warning("The following paks are missing and may cause errors", "%s", severe_log.c_str());
            }
            help_frame_t* frame = new help_frame_t();
            frame->set_text(missing_paks_text().c_str(), true);
            create_win(frame, w_info, magic_pakset_info_t);
        }
        create_win(new news_img("Spielstand wurde\ngeladen!\n"), w_time_delete, magic_none);
    }
    set_dirty();
    reset_timer();
    recalc_average_speed();
    tool_t::update_toolbars();
    if (toolbar_last_used_t::last_used_tools) toolbar_last_used_t::last_used_tools->clear();
    if (!tool_t::general_tool.empty()) set_tool(tool_t::general_tool[0], get_active_player());
    ok = true;
    return finish();
}

namespace {

// The fewest bytes of a binary city record: name length, position, corners, owner, citizens.
constexpr uint64 MIN_CITY_RECORD_BYTES = 2 + 4 + 16 + 4 + 12;

uint32 city_weight(const stadt_t* s) {
    const sint32 e = s->get_einwohner();
    return e > 0 ? (uint32)e : 0u;
}

} // namespace

bool karte_t::load_cities(loadsave_t* file) {
    while (!stadt.empty()) remove_city(stadt[0]);
    const sint32 count = settings.get_city_count();
    if (count < 0 || !file->holds_at_least((uint64)count * MIN_CITY_RECORD_BYTES)) {
        if (!file->is_error())
            file->set_error(LOAD_WHO, "%i city records cannot be in this file", (int)count);
        return false;
    }
    stadt.resize((uint32)count);
    for (sint32 i = 0; i < count; i++) {
        stadt_t* s = new stadt_t(file);
        if (file->is_error()) {
            delete s;
            return false;
        }
        stadt.append(s, city_weight(s));
    }
    settings.set_city_count(count);
    return true;
}

void karte_t::finish_loaded_cities() {
    for (stadt_t* s : stadt) {
        s->finish_rd();
        s->recalc_target_cities();
        interrupt_check("karte_t::load");
    }
    // In the same order, weighted by the inhabitants of the finished cities.
    stadt.update_weights(city_weight);
    dbg->message(LOAD_WHO, "cities initialized");
}

void karte_t::load_convoys(loadsave_t* file) {
    const uint32 v = file->get_version_int();
    uint32 count = 0xFFFFFFFFu;
    if (v >= 101000) {
        uint16 n = 0;
        file->rdwr_short(n);
        count = n;
    }
    for (uint32 i = 0; i < count && !file->is_error(); i++) {
        if (v < 101000) {
            char id[80] = {};
            file->rd_obj_id(id, 79);
            if (file->is_error()) break;
            if (strcmp(id, "Ende Convois") == 0) break;
            if (strcmp(id, "Convoi") != 0) {
                file->set_error(LOAD_WHO, "a convoy record cannot start with '%s'", id);
                break;
            }
        }
        convoi_t* cnv = new convoi_t(file);
        if (file->is_error()) {
            // Its vehicles are not bound yet: destroy takes them off the map with it.
            cnv->destroy();
            break;
        }
        if (cnv->is_load_refused()) {
            cnv->destroy();
            continue;
        }
        add_convoi(cnv->get_handle());
        if (cnv->get_state() != convoi_t::INITIAL) {
            sync_add(cnv);
            continue;
        }
        const grund_t* gr = lookup(cnv->get_pos());
        depot_t* dep = gr ? gr->get_depot() : nullptr;
        if (dep) {
            dep->convoi_arrived(cnv->get_handle(), false);
        } else {
            dbg->error(LOAD_WHO, "no depot for convoi, blocks may now be wrongly reserved!");
            cnv->destroy();
        }
    }
}
