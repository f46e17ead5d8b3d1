// Writes whole savegames of small worlds (hills, water, trees, texts, several companies, lines,
// stops with waiting goods, convoys, towns) in each
// fuzzed version, one in an old layout, whole compressed files, headers claiming more squares
// than their bodies hold, and the files a network join writes (the server's and a client's game
// file, the password digests, the game summary of a query) and a world running the project's
// scenario, as seeds for the world loader. Every
// seed fits the target's input limit.
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/generated_world.h"
#include "../tests/savegame_writer.h"
#include "dataobj/environment.h"
#include "dataobj/gameinfo.h"
#include "bauer/goods_manager.h"
#include "dataobj/scenario.h"
#include "dataobj/schedule.h"
#include "gui/convoi_info.h"
#include "gui/goods_frame.h"
#include "gui/jorwin.h"
#include "gui/money_frame.h"
#include "player/jorplay.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorworld.h"
#include "jorware.h"
#include "map_stream.h"
#include "network/nwc_sync.h"
#include "script/dynamic_string.h"
#include "vehicle/road_vehicle.h"
#include "vehicle_stream.h"

namespace {

// A savegame of world's settings with the map size claimed, followed by a few bytes only.
bool write_claim(karte_t& world, const std::string& tmp, int v, sint32 side, const std::string& out) {
    const long header = write_map_header(tmp, v);
    if (!header) return false;
    settings_t claim = world.get_settings();
    claim.set_size_x(side);
    claim.set_size_y(side);
    {
        loadsave_t f;
        if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return false;
        claim.rdwr(&f);
        for (sint32 i = 0; i < 16; i++) f.rdwr_long(i);
        if (f.close()) return false;
    }
    return write_stream_seed(tmp, header, {(unsigned char)v}, out);
}

// Two stops of company 0 with a packet each, on grounds without stop buildings (the seed
// program loads no pak set), so the loader reads the records and then drops the stops.
void add_stops(karte_t& world) {
    for (sint16 x : {3, 7}) {
        grund_t* gr = world.lookup_kartenboden(x, 4);
        halthandle_t h = haltestelle_t::create(koord(x, 4), world.get_player(0));
        h->add_grund(gr);
        h->book(x, haltestelle_t::HALT_STAT_HAPPY);
        if (goods_manager_t::get_count() > 0) {
            ware_t w(goods_manager_t::get_info((uint16)0));
            w.set_amount(25);
            w.set_zielpos(koord(1, 1));
            w.set_ziel(h);
            w.set_zwischenziel(h);
            h->add_ware_to_halt(w);
        }
    }
}

// The target's input limit. From 0.112 on a company's finance history alone takes some 114 kB,
// so the plain bodies of those versions are cut there (the map, stops, convoys and the first
// company record come before it); each of them goes in whole as a compressed file as well.
constexpr std::uintmax_t INPUT_LIMIT = 1 << 16;

bool fit_seed(const std::string& out) {
    std::error_code error;
    if (std::filesystem::file_size(out, error) > INPUT_LIMIT)
        std::filesystem::resize_file(out, INPUT_LIMIT, error);
    return !error;
}

// The world saved whole as a zlib file, as the target's whole-file seeds are.
bool write_whole_seed(karte_t& world, const std::string& tmp, int v, const std::string& out) {
    {
        loadsave_t f;
        if (!f.wr_open(tmp.c_str(), loadsave_t::zipped, "pak/", map_versions[v])) return false;
        world.save(&f, true);
        if (f.close()) return false;
    }
    return write_stream_seed(tmp, 0, {0x80}, out);
}

// The files of a join, each whole as the target takes them: the game file as the server and a
// client save it (network flag, city rules and speed bonuses, windows), the password digests
// kept aside meanwhile, and the summary a game-info query is answered with.
bool write_join_seeds(karte_t& world, const std::string& tmp, const std::string& dir) {
    const bool networkmode = env_t::networkmode;
    const bool restore_UI = env_t::restore_UI;
    const std::string objfilename = env_t::objfilename;
    env_t::networkmode = true;
    env_t::restore_UI = true;
    env_t::objfilename = "pak/";
    bool ok = true;
    const struct {
        loadsave_t::mode_t mode;
        const char* name;
    } games[] = {{loadsave_t::save_mode, "sync_server"}, {loadsave_t::autosave_mode, "sync_client"}};
    for (const auto& game : games) {
        ok = ok && world.save(tmp.c_str(), game.mode, nwc_sync_t::SYNC_VERSION, true) &&
             write_stream_seed(tmp, 0, {0x80}, dir + "/savegame_" + game.name);
    }
    env_t::networkmode = networkmode;
    env_t::restore_UI = restore_UI;
    env_t::objfilename = objfilename;
    if (!ok) return false;
    world.get_player(0)->access_password_hash().hash[0] = 0x5A;
    {
        loadsave_t f;
        if (!f.wr_open(tmp.c_str(), loadsave_t::zipped, "hashes", nwc_sync_t::SYNC_VERSION)) return false;
        world.rdwr_player_password_hashes(&f);
        if (f.close()) return false;
    }
    world.get_player(0)->access_password_hash().clear();
    if (!write_stream_seed(tmp, 0, {0x80}, dir + "/savegame_sync_pwdhash")) return false;
    {
        loadsave_t f;
        if (!f.wr_open(tmp.c_str(), loadsave_t::xml_bzip2, "info", nwc_sync_t::SYNC_VERSION)) return false;
        gameinfo_t info(&world);
        info.rdwr(&f);
        if (f.close()) return false;
    }
    return write_stream_seed(tmp, 0, {0x80}, dir + "/savegame_serverinfo");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 1;
    const std::string dir = argv[1];
    const std::string tmp = dir + "/seed.tmp";
    karte_t world;
    const vehicle_desc_t* lorry = register_vehicle_stream_descs();
    for (int v = 0; v < 4; v++) {
        const long header = write_map_header(tmp, v);
        if (!header) return 1;
        // The stops go before the map their tiles are on.
        haltestelle_t::destroy_all();
        generated_world::make(world, 12, 9);
        world.init_new_player(3, player_t::AI_PASSENGER);
        // A company with lines, one of them calling at two squares.
        player_t* p = world.get_player(3);
        truck_schedule_t calls;
        for (koord k : {koord(2, 2), koord(6, 4)}) {
            schedule_entry_t e;
            e.pos = world.lookup_kartenboden(k)->get_pos();
            calls.get_entries().append(e);
        }
        p->jorlinemgmt.create_line(jorline_t::truckline, p, &calls)->book(900, LINE_PROFIT);
        p->jorlinemgmt.create_line(jorline_t::shipline, p);
        world.lookup_kartenboden(2, 2)->set_text("Harbour");
        add_stops(world);
        // Two towns, one with histories and a name, one nameless.
        stadt_t* town = new stadt_t(koord(4, 6), "Seedby");
        for (int col = 0; col < MAX_CITY_HISTORY; col++) town->get_city_history_month()[col] = 40 + col;
        town->set_area(koord(1, 3), koord(7, 8));
        world.add_city(town);
        world.add_city(new stadt_t(koord(10, 1), ""));
        // A driving lorry convoy on the schedule of the line, and one waiting in a depot that
        // is not there.
        for (convoi_t::states state : {convoi_t::DRIVING, convoi_t::INITIAL}) {
            convoi_t* cnv = new convoi_t(p);
            vehicle_t* veh = new road_vehicle_t(world.lookup_kartenboden(2, 2)->get_pos(), lorry, p, nullptr);
            veh->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(veh);
            cnv->set_schedule(calls.copy());
            cnv->set_state(state);
            cnv->set_home_depot(world.lookup_kartenboden(6, 4)->get_pos());
        }
        // The newest version carries open windows: a stop's, a convoy's, company 3's finances
        // and the goods list, restored by the loader after everything else.
        env_t::restore_UI = v == 0;
        if (v == 0) {
            halthandle_t stop = world.lookup_kartenboden(3, 4)->get_halt();
            if (stop.is_bound()) stop->open_info_window();
            create_win(40, 60, new money_frame_t(world.get_player(3)), w_info, magic_finances_t + 3);
            create_win(80, 90, new goods_frame_t(), w_info, magic_goodslist);
            if (world.get_convoi_count() > 0) convoi_info_t::open_for(world.convoys()[0]);
        }
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[v])) return 1;
            world.save(&f, true);
            if (f.close()) return 1;
        }
        destroy_all_win(true);
        env_t::restore_UI = false;
        const std::string out = dir + "/savegame_" + std::to_string(v);
        if (!write_stream_seed(tmp, header, {(unsigned char)v}, out) || !fit_seed(out)) return 1;
        if (v < 2 && !write_whole_seed(world, tmp, v, dir + "/savegame_whole_full_" + std::to_string(v)))
            return 1;
        // A join's files of the newest version, with the lines, convoys and towns.
        if (v == 0 && !write_join_seeds(world, tmp, dir)) return 1;
        while (world.get_convoi_count() > 0) world.convoys()[0]->destroy();
        while (!world.get_cities().empty()) world.remove_city(world.get_cities()[0]);
    }
    haltestelle_t::destroy_all();
    // The oldest fuzzed version (0.99.17) also in the hand-written old layout of the tests.
    const long header = write_map_header(tmp, 3);
    generated_world::make(world, 10, 10);
    if (!header || !savegame_writer::write(tmp, map_versions[3], world, savegame_writer::old_game_t()))
        return 1;
    if (!write_stream_seed(tmp, header, {(unsigned char)3}, dir + "/savegame_old")) return 1;
    // Whole files in each compressed mode, written on several threads.
    generated_world::make(world, 12, 9);
    env_t::num_threads = 4;
    const loadsave_t::mode_t packed[] = {loadsave_t::bzip2, loadsave_t::zipped};
    for (loadsave_t::mode_t m : packed) {
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), m, "pak/", map_versions[0])) return 1;
            world.save(&f, true);
            if (f.close()) return 1;
        }
        if (!write_stream_seed(tmp, 0, {0x80}, dir + "/savegame_whole_" + std::to_string((int)m))) return 1;
    }
    // A world a month into the project's scenario: its block carries the rules, the persistent
    // table and the cache of texts.
    {
        const long scen_header = write_map_header(tmp, 0);
        if (!scen_header) return 1;
        snprintf(env_t::program_dir, sizeof(env_t::program_dir), "%s/", JOR_DATA_DIR);
        env_t::objfilename = "";
        // The script writes its log beside the program; a log not there before is not kept.
        std::error_code error_ignored;
        const bool had_log = std::filesystem::exists("script-scenario.log");
        generated_world::make(world, 12, 9);
        auto* scen = new scenario_t(&world);
        const std::string base = std::string(env_t::program_dir) + "scenario/";
        if (scen->init(base.c_str(), "parkway", &world)) {
            delete scen;
            return 1;
        }
        world.step_month(1);
        scen->step();
        scen->update_scenario_texts();
        {
            loadsave_t f;
            if (!f.wr_open(tmp.c_str(), loadsave_t::binary, "pak/", map_versions[0])) return 1;
            world.save(&f, true);
            if (f.close()) return 1;
        }
        const std::string out = dir + "/savegame_scenario";
        if (!write_stream_seed(tmp, scen_header, {(unsigned char)0}, out) || !fit_seed(out)) return 1;
        world.set_scenario(nullptr);
        dynamic_string::clear_cache();
        if (!had_log) std::filesystem::remove("script-scenario.log", error_ignored);
    }
    // The largest map a header may claim, and the largest whole-file map, over a body of a few bytes.
    if (!write_claim(world, tmp, 0, 32766, dir + "/savegame_claim_largest")) return 1;
    if (!write_claim(world, tmp, 0, 16, dir + "/savegame_claim_limit")) return 1;
    haltestelle_t::destroy_all();
    remove(tmp.c_str());
    return 0;
}
