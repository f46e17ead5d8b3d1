// Saving and loading whole worlds: byte-identical round trips in every stream mode, old layouts,
// refused and broken files, and the report of missing pak objects.
#include <algorithm>
#include <fstream>
#include <tuple>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "boden/grund.h"
#include "boden/wege/weg.h"
#include "display/display_fixture.h"
#include "display/viewport.h"
#include "generated_world.h"
#include "gui/help_frame.h"
#include "gui/messagebox.h"
#include "gui/money_frame.h"
#include "gui/jorwin.h"
#include "jorcity.h"
#include "jortool.h"
#include "savegame_writer.h"
#include "../fuzz/old_blocks_stream.h"
#include "obj/baum.h"
#include "obj/gebaeude.h"
#include "obj/signal.h"
#include "old_blockmanager.h"
#include "dataobj/settings.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "utils/log_capture.h"
#include "world_save_helper.h"

namespace {

void write_bytes(const std::string& path, const std::vector<char>& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), (std::streamsize)data.size());
}

// Objects on all grounds of the map, and the sum of the grid heights: what a load must restore.
struct census_t {
    long objects = 0, heights = 0, water = 0;
    bool operator==(const census_t&) const = default;
};
census_t census(const karte_t& world) {
    census_t c;
    const koord size = world.get_size();
    for (sint16 y = 0; y < size.y; y++)
        for (sint16 x = 0; x < size.x; x++) {
            const planquadrat_t* pl = world.access(koord(x, y));
            for (uint8 i = 0; i < pl->get_boden_count(); i++) c.objects += pl->get_boden_bei(i)->get_top();
            if (pl->get_kartenboden()->is_water()) c.water++;
        }
    for (sint16 y = 0; y <= size.y; y++)
        for (sint16 x = 0; x <= size.x; x++) c.heights += world.lookup_hgt(koord(x, y)) * (x + 3 * y + 1);
    return c;
}

} // namespace

class world_save_test : public world_save_test_base_t {
protected:
    std::string saved_objfilename = env_t::objfilename;

    world_save_test() : world_save_test_base_t("world_save_") {}

    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::objfilename = "pak/";
    }
    void TearDown() override {
        env_t::objfilename = saved_objfilename;
        world_save_test_base_t::TearDown();
    }
    std::string file(const char* name) const { return folder + name; }
    bool save(const std::string& path, loadsave_t::mode_t mode = loadsave_t::binary,
              const char* version = env_t::savegame_version_str) {
        return world.save(path.c_str(), mode, version, true);
    }
    // A world that the refusals must leave alone.
    void make_game() { generated_world::make(world, 40, 28); }
};

TEST_F(world_save_test, save_load_save_gives_identical_bytes_in_every_mode) {
    ASSERT_NE(strasse_t::default_strasse, nullptr) << "demo pak set missing";
    for (const loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2,
                                          loadsave_t::xml, loadsave_t::xml_zipped, loadsave_t::xml_bzip2}) {
        SCOPED_TRACE(mode);
        make_game();
        world.get_viewport()->change_world_position(koord3d(12, 9, 0));
        world.set_ticks(123456);
        // Grounds with a text among the many without take the slower way through the record.
        world.lookup_kartenboden(3, 4)->set_text("Harbour");
        world.lookup_kartenboden(4, 4)->set_text("Quay");
        const census_t before = census(world);
        ASSERT_GT(before.objects, 40);
        ASSERT_GT(before.water, 0);
        ASSERT_TRUE(save(file("a.sve"), mode));
        ASSERT_TRUE(world.load(file("a.sve").c_str()));
        EXPECT_EQ(census(world), before);
        EXPECT_EQ(world.get_size(), koord(40, 28));
        EXPECT_EQ(world.get_ticks(), 123456u);
        EXPECT_STREQ(world.lookup_kartenboden(3, 4)->get_text(), "Harbour");
        EXPECT_STREQ(world.lookup_kartenboden(4, 4)->get_text(), "Quay");
        EXPECT_EQ(world.lookup_kartenboden(5, 4)->get_text(), nullptr);
        EXPECT_EQ(world.get_viewport()->get_world_position(), koord(12, 9));
        EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
        ASSERT_NE(world.get_player(1), nullptr);
        ASSERT_TRUE(save(file("b.sve"), mode));
        const std::vector<char> a = bytes_of(file("a.sve")), b = bytes_of(file("b.sve"));
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b) << "sizes " << a.size() << " and " << b.size();
    }
}

// The companies' accounts travel with the world, in the current and in an old layout, and a
// second save gives the same bytes.
TEST_F(world_save_test, company_accounts_survive_save_and_load) {
    for (const char* version : {env_t::savegame_version_str, "0.111.0"}) {
        SCOPED_TRACE(version);
        make_game();
        world.get_viewport()->change_world_position(koord3d(12, 9, 0));
        world.init_new_player(2, player_t::HUMAN);
        player_t* p = world.get_player(2);
        p->book_revenue(43210, koord::invalid, track_wt, 2);
        p->add_maintenance(55, road_wt);
        p->book_convoi_number(1);
        p->get_finance()->set_account_overdrawn(2);
        const sint64 cash = p->get_finance()->get_account_balance();
        ASSERT_TRUE(save(file("a.sve"), loadsave_t::binary, version));
        ASSERT_TRUE(world.load(file("a.sve").c_str()));
        const finance_t* f = world.get_player(2)->get_finance();
        EXPECT_EQ(f->get_account_balance(), cash);
        EXPECT_EQ(f->get_account_overdrawn(), 2);
        EXPECT_EQ(f->get_history_veh_year(TT_ALL, 0, ATV_REVENUE_GOOD), 43210);
        EXPECT_EQ(f->get_history_com_month(0, ATC_ALL_CONVOIS), 1);
        ASSERT_TRUE(save(file("b.sve"), loadsave_t::binary, version));
        // Old layouts convert on loading; the current one comes back byte for byte.
        if (version == env_t::savegame_version_str) {
            EXPECT_TRUE(bytes_of(file("a.sve")) == bytes_of(file("b.sve")));
        }
    }
}

TEST_F(world_save_test, loading_restores_clock_companies_and_view_and_finishes_every_square) {
    make_game();
    world.init_new_player(2, player_t::AI_GOODS);
    world.get_player(0)->set_name("North Line");
    world.set_finance_history_month(1, karte_t::WORLD_CITICENS, 777);
    world.set_date(1962, 7, 0);
    ASSERT_TRUE(save(file("a.sve")));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    EXPECT_EQ(world.get_last_year(), 1962);
    EXPECT_EQ(world.get_last_month(), 7);
    EXPECT_EQ(world.get_current_month(), 1962u * 12 + 7);
    ASSERT_NE(world.get_player(2), nullptr);
    EXPECT_EQ(world.get_player(2)->get_ai_id(), player_t::AI_GOODS);
    EXPECT_EQ(world.get_player(3), nullptr);
    EXPECT_STREQ(world.get_player(0)->get_name(), "North Line");
    EXPECT_EQ(world.get_finance_history_month(1, karte_t::WORLD_CITICENS), 777);
    EXPECT_EQ(world.get_active_player_nr(), 0);
    EXPECT_EQ(world.get_load_version(),
              loadsave_t::int_version(env_t::savegame_version_str, nullptr).version);
    EXPECT_STREQ(world.get_settings().get_filename(), file("a.sve").c_str());
    // The ground images were computed by the finishing loop.
    for (sint16 y = 0; y < 28; y++)
        for (sint16 x = 0; x < 40; x++) EXPECT_NE(world.lookup_kartenboden(x, y)->get_image(), IMG_EMPTY);
}

namespace {

// What a player sees of every ground and object: the pictures, the back walls and whether the
// ground is drawn among the objects, square by square.
std::vector<sint32> looks_of(const karte_t& world) {
    std::vector<sint32> looks;
    for (sint16 y = 0; y < world.get_size().y; y++)
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const planquadrat_t* pl = world.access(koord(x, y));
            for (uint8 i = 0; i < pl->get_boden_count(); i++) {
                const grund_t* gr = pl->get_boden_bei(i);
                looks.insert(looks.end(), {x, y, (sint32)gr->get_image(), gr->get_back_imageid(),
                                           gr->get_flag(grund_t::draw_as_obj)});
                for (uint8 j = 0; j < gr->get_top(); j++) {
                    const obj_t* obj = gr->obj_bei(j);
                    looks.insert(looks.end(), {(sint32)obj->get_image(), (sint32)obj->get_front_image()});
                }
            }
        }
    return looks;
}

} // namespace

// Natural squares are finished while the file is read, the others after it: a world with towns,
// factories (whose buildings get their foundations after the squares), ways, tunnels and
// bridges looks as it does when every square is finished again in map order afterwards.
TEST_F(world_save_test, a_loaded_world_looks_as_when_every_square_is_finished_after_reading) {
    generate_seeded({128, 96, 4711, 6, 24, 2});
    ASSERT_TRUE(save(file("a.sve")));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    const std::vector<sint32> loaded = looks_of(world);
    weg_t::neighbours_in_pass = true;
    for (sint16 y = 0; y < world.get_size().y; y++)
        for (sint16 x = 0; x < world.get_size().x; x++) {
            const planquadrat_t* pl = world.access(koord(x, y));
            for (uint8 i = 0; i < pl->get_boden_count(); i++) pl->get_boden_bei(i)->calc_image();
        }
    weg_t::neighbours_in_pass = false;
    const std::vector<sint32> finished = looks_of(world);
    ASSERT_EQ(loaded.size(), finished.size());
    const auto differs = std::mismatch(loaded.begin(), loaded.end(), finished.begin());
    EXPECT_TRUE(differs.first == loaded.end())
        << "first difference at entry " << (differs.first - loaded.begin()) << ": " << *differs.first
        << " loaded, " << *differs.second << " finished";
}

TEST_F(world_save_test, the_loading_bar_reaches_its_total_and_never_passes_it) {
    make_game();
    ASSERT_TRUE(save(file("a.sve")));
    const std::string saved_font = env_t::fontname;
    const std::string font = start_fake_display(320, 240, "load_bar");
    ASSERT_TRUE(is_display_init());
    {
        log_capture_t log(1);
        EXPECT_TRUE(world.load(file("a.sve").c_str()));
        EXPECT_EQ(log.text().find("too much progress"), std::string::npos) << log.text();
    }
    jorgraph_exit();
    remove(font.c_str());
    env_t::fontname = saved_font;
}

TEST_F(world_save_test, refused_files_leave_the_running_world_as_it_was) {
    make_game();
    ASSERT_TRUE(save(file("good.sve")));
    const census_t before = census(world);
    struct refusal_t {
        const char* name;
        std::string path;
    };
    // A newer program's file, one too old to read, another pak set's, one that does not exist
    // and one that is no savegame at all.
    ASSERT_TRUE(save(file("future.sve"), loadsave_t::binary, "0.121.0"));
    ASSERT_TRUE(save(file("ancient.sve"), loadsave_t::binary, "0.84.5"));
    env_t::objfilename = "otherpak/";
    ASSERT_TRUE(save(file("otherpak.sve")));
    env_t::objfilename = "pak/";
    write_bytes(file("junk.sve"), std::vector<char>(300, 'x'));
    for (const refusal_t& r :
         {refusal_t{"future", file("future.sve")}, refusal_t{"ancient", file("ancient.sve")},
          refusal_t{"other pak set", file("otherpak.sve")}, refusal_t{"missing", file("missing.sve")},
          refusal_t{"junk", file("junk.sve")}}) {
        SCOPED_TRACE(r.name);
        destroy_all_win(true);
        EXPECT_FALSE(world.load(r.path.c_str()));
        EXPECT_EQ(world.get_size(), koord(40, 28));
        EXPECT_EQ(census(world), before);
        EXPECT_NE(win_get_top(), nullptr) << "no message shown";
    }
    EXPECT_TRUE(world.load(file("good.sve").c_str()));
}

TEST_F(world_save_test, files_that_break_while_loading_leave_a_fresh_default_world) {
    make_game();
    ASSERT_TRUE(save(file("good.sve")));
    ASSERT_TRUE(save(file("good.svz"), loadsave_t::zipped));
    const std::vector<char> plain = bytes_of(file("good.sve")), zipped = bytes_of(file("good.svz"));
    struct damage_t {
        const char* name;
        std::vector<char> data;
    };
    std::vector<damage_t> cases;
    // The last records (windows) are only read when the interface is restored: cuts stay before them.
    for (size_t cut : {plain.size() / 3, plain.size() * 2 / 3, plain.size() - 2400}) {
        cases.push_back({"cut", std::vector<char>(plain.begin(), plain.begin() + (long)cut)});
    }
    cases.push_back({"cut zip", std::vector<char>(zipped.begin(), zipped.begin() + (long)zipped.size() / 2)});
    std::vector<char> flipped = plain;
    // In the squares: the company accounts behind them fill most of the file, and any bytes
    // make valid figures there.
    for (size_t i = plain.size() / 10; i < plain.size() / 10 + 40; i++) flipped[i] = (char)0xFF;
    cases.push_back({"overwritten", flipped});
    for (const damage_t& d : cases) {
        SCOPED_TRACE(d.name);
        make_game();
        write_bytes(file("broken.sve"), d.data);
        EXPECT_FALSE(world.load(file("broken.sve").c_str()));
        EXPECT_EQ(world.get_size(), koord(64, 64));
        EXPECT_NE(world.get_player(0), nullptr);
        EXPECT_NE(world.get_player(1), nullptr);
        for (sint16 y = 0; y < 64; y++)
            for (sint16 x = 0; x < 64; x++) ASSERT_NE(world.lookup_kartenboden(x, y), nullptr);
        EXPECT_FALSE(world.is_paused());
    }
}

TEST_F(world_save_test, map_sizes_beyond_the_limit_are_refused_before_any_square_is_made) {
    make_game();
    ASSERT_TRUE(save(file("big.sve")));
    const uint64 saved_limit = karte_t::max_load_tiles;
    karte_t::max_load_tiles = 40 * 27;
    EXPECT_FALSE(world.load(file("big.sve").c_str()));
    karte_t::max_load_tiles = saved_limit;
    EXPECT_EQ(world.get_size(), koord(64, 64));
}

// A header claiming the largest map over a body of a few bytes: refused before the map is made,
// in every packing, while the same claim at the size of a small map still gets to the squares.
TEST_F(world_save_test, a_header_claiming_more_squares_than_the_file_holds_is_refused) {
    make_game();
    const loadsave_t::mode_t modes[] = {loadsave_t::binary, loadsave_t::zipped, loadsave_t::bzip2,
                                        loadsave_t::xml_zipped};
    for (loadsave_t::mode_t m : modes) {
        for (sint32 side : {32766, 4}) {
            SCOPED_TRACE(::testing::Message() << "mode " << m << ", side " << side);
            settings_t claim = world.get_settings();
            claim.set_size_x(side);
            claim.set_size_y(side);
            {
                loadsave_t f;
                ASSERT_TRUE(f.wr_open(file("claim.sve").c_str(), m, "pak/", env_t::savegame_version_str));
                claim.rdwr(&f);
                // Clock and a little more, far fewer bytes than a 32766 x 32766 map needs.
                for (sint32 i = 0; i < 64; i++) f.rdwr_long(i);
                ASSERT_EQ(f.close(), nullptr);
            }
            loadsave_t f;
            ASSERT_TRUE(f.rd_open(file("claim.sve").c_str()));
            EXPECT_FALSE(world.load(&f));
            ASSERT_NE(f.get_error(), nullptr);
            const bool refused = strstr(f.get_error(), "is more than the savegame holds") != nullptr;
            EXPECT_EQ(refused, side == 32766) << f.get_error();
            if (refused) {
                EXPECT_STREQ(f.get_error(), "map size 32766 x 32766 is more than the savegame holds");
            }
            f.close();
        }
    }
}

TEST_F(world_save_test, old_layouts_are_converted) {
    make_game();
    // 0.99.4: grid heights in sixteenths, companies in the eight first slots only.
    savegame_writer::old_game_t game;
    game.raw_grid = {-17, 40, -15};
    ASSERT_TRUE(savegame_writer::write(file("v99004.sve"), "0.99.4", world, game));
    ASSERT_TRUE(world.load(file("v99004.sve").c_str()));
    EXPECT_EQ(world.lookup_hgt(koord(0, 0)), -1);
    EXPECT_EQ(world.lookup_hgt(koord(1, 0)), 2);
    EXPECT_EQ(world.lookup_hgt(koord(2, 0)), 0);
    EXPECT_EQ(world.get_last_year(), 1950);
    for (uint8 i = 2; i < 8; i++) {
        ASSERT_NE(world.get_player(i), nullptr) << (int)i;
        EXPECT_EQ(world.get_player(i)->get_ai_id(), i == 3 ? player_t::AI_PASSENGER : player_t::AI_GOODS);
    }
    for (uint8 i = 8; i < 16; i++) EXPECT_EQ(world.get_player(i), nullptr);
    EXPECT_EQ(world.get_viewport()->get_world_position(), koord(3, 2));

    // 0.86.5: the year counts from the start year; slopes, signal blocks and line management
    // stand in the world record, and maps are square.
    generated_world::make(world, 32, 32);
    const census_t before = census(world);
    game = savegame_writer::old_game_t();
    game.year = 12;
    ASSERT_TRUE(savegame_writer::write(file("v86005.sve"), "0.86.5", world, game));
    ASSERT_TRUE(world.load(file("v86005.sve").c_str()));
    EXPECT_EQ(world.get_last_year(), 12 + env_t::default_settings.get_starting_year());
    EXPECT_EQ(world.get_last_month(), 4);
    EXPECT_EQ(census(world).heights, before.heights);
    // The old slopes match the grid they were written from.
    for (sint16 y = 0; y < 32; y++)
        for (sint16 x = 0; x < 32; x++) {
            const grund_t* gr = world.lookup_kartenboden(x, y);
            if (!gr->is_water()) {
                EXPECT_EQ(gr->get_grund_hang(), world.calc_natural_slope(koord(x, y)));
            }
        }
}

TEST_F(world_save_test, old_signal_blocks_become_signals_on_the_track) {
    make_game();
    // A flat square island (old maps are square) with a short north-south track.
    world.init_tiles(16, 16);
    const sint8 land = (sint8)(world.get_groundwater() + 1);
    for (sint16 y = 0; y <= 16; y++) {
        for (sint16 x = 0; x <= 16; x++) {
            world.set_grid_hgt(koord(x, y), land);
            if (x < 16 && y < 16) world.set_water_hgt(koord(x, y), world.get_groundwater());
        }
    }
    world.create_flat_grounds();
    if (!world.get_player(0)) world.init_new_player(0, player_t::HUMAN);
    if (!world.get_player(1)) world.init_new_player(1, player_t::HUMAN);
    const koord first(5, 5);
    for (sint16 y = 4; y <= 7; y++) {
        world.lookup_kartenboden(5, y)->neuen_weg_bauen(weg_t::alloc(track_wt), ribi_t::northsouth,
                                                        world.get_player(0));
    }
    const koord second = first + koord(0, 1);
    savegame_writer::old_game_t game;
    game.blocks = [&](loadsave_t& f) {
        write_old_blocks(f, {{{world.lookup_kartenboden(first)->get_pos(), ribi_t::south},
                              {world.lookup_kartenboden(second)->get_pos(), ribi_t::north}}});
    };
    ASSERT_TRUE(savegame_writer::write(file("v86005_blocks.sve"), "0.86.5", world, game));
    ASSERT_TRUE(world.load(file("v86005_blocks.sve").c_str()));
    EXPECT_EQ(old_blockmanager_t::get_pending_count(), 0u);
    const grund_t* gr = world.lookup_kartenboden(second);
    const signal_t* sig = static_cast<const signal_t*>(gr->suche_obj(obj_t::signal));
    ASSERT_NE(sig, nullptr);
    EXPECT_EQ(sig->get_dir(), ribi_t::northsouth);
    EXPECT_EQ(world.lookup_kartenboden(first)->suche_obj(obj_t::signal), nullptr);
}

TEST_F(world_save_test, old_versions_are_written_with_their_own_records) {
    make_game();
    const census_t before = census(world);
    // 0.100.0: eight company records, grid heights after the squares, the convoy end mark.
    ASSERT_TRUE(save(file("v100.sve"), loadsave_t::binary, "0.100.0"));
    ASSERT_TRUE(world.load(file("v100.sve").c_str()));
    EXPECT_EQ(world.get_size(), koord(40, 28));
    EXPECT_EQ(census(world), before);
    for (uint8 i = 0; i < 8; i++) EXPECT_NE(world.get_player(i), nullptr) << (int)i;
}

TEST_F(world_save_test, missing_pak_objects_are_reported_under_their_headings) {
    world.add_missing_paks("FastTrain", karte_t::MISSING_VEHICLE);
    world.add_missing_paks("OldStation", karte_t::MISSING_BUILDING);
    world.add_missing_paks("Canal", karte_t::MISSING_WAY);
    world.add_missing_paks("Canal", karte_t::MISSING_FACTORY);
    EXPECT_EQ(world.get_missing_level("Canal"), karte_t::MISSING_WAY);
    EXPECT_EQ(world.get_missing_level("Nothing"), karte_t::NOT_MISSING);
    EXPECT_EQ(world.get_missing_pak_count(), 3u);
    const std::string text = world.missing_paks_text();
    const size_t severe = text.find("Pak which may cause severe errors:");
    const size_t visual = text.find("Pak which may cause visual errors:");
    ASSERT_NE(severe, std::string::npos);
    ASSERT_NE(visual, std::string::npos);
    EXPECT_EQ(text.find("<title>Missing pakfiles</title>\n"), 0u);
    const size_t train = text.find("FastTrain<br>\n");
    EXPECT_TRUE(train > severe && train < visual);
    EXPECT_GT(text.find("OldStation<br>\n"), visual);
    EXPECT_GT(text.find("Canal<br>\n"), visual);
    // A load starts the table afresh.
    make_game();
    ASSERT_TRUE(save(file("a.sve")));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    EXPECT_EQ(world.get_missing_pak_count(), 0u);
    EXPECT_EQ(win_get_magic(magic_pakset_info_t), nullptr);
}

TEST_F(world_save_test, the_message_of_the_day_travels_with_the_game) {
    make_game();
    const std::string saved_user_dir = env_t::user_dir ? env_t::user_dir : "";
    const std::string saved_motd = env_t::server_motd_filename;
    const std::string user = folder;
    env_t::user_dir = user.c_str();
    env_t::server_motd_filename = "motd.txt";
    write_bytes(file("motd.txt"), std::vector<char>(40000, 'm'));
    ASSERT_TRUE(save(file("a.sve")));
    destroy_all_win(true);
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    const help_frame_t* motd = dynamic_cast<const help_frame_t*>(win_get_magic(magic_motd));
    ASSERT_NE(motd, nullptr);
    EXPECT_EQ(motd->get_text(), std::string(32759, 'm'));
    // Without the file an empty text is stored and nothing is shown.
    env_t::server_motd_filename = "none.txt";
    ASSERT_TRUE(save(file("b.sve")));
    destroy_all_win(true);
    ASSERT_TRUE(world.load(file("b.sve").c_str()));
    EXPECT_EQ(win_get_magic(magic_motd), nullptr);
    env_t::server_motd_filename = saved_motd;
    static std::string kept;
    kept = saved_user_dir;
    env_t::user_dir = kept.empty() ? nullptr : kept.c_str();
}

TEST_F(world_save_test, open_windows_travel_with_the_game_when_the_ui_is_restored) {
    make_game();
    const bool saved_restore = env_t::restore_UI;
    world.init_new_player(2, player_t::HUMAN);
    for (bool restore : {true, false}) {
        env_t::restore_UI = restore;
        destroy_all_win(true);
        create_win(60, 90, new money_frame_t(world.get_player(2)), w_info, magic_finances_t + 2);
        create_win(new news_img("not a saved kind"), w_info, magic_none);
        ASSERT_TRUE(save(file("w.sve")));
        destroy_all_win(true);
        ASSERT_TRUE(world.load(file("w.sve").c_str()));
        const gui_frame_t* finances = win_get_magic(magic_finances_t + 2);
        EXPECT_EQ(finances != nullptr, restore);
        if (finances) {
            EXPECT_EQ(win_get_pos(finances), scr_coord(60, 90));
            EXPECT_EQ(static_cast<const money_frame_t*>(finances)->get_player(), world.get_player(2));
        }
        // Windows of kinds without data are not saved.
        while (gui_frame_t* top = win_get_top()) {
            const auto* news = dynamic_cast<const news_window*>(top);
            EXPECT_FALSE(news && std::string(news->get_text()) == "not a saved kind");
            destroy_win(top);
        }
    }
    env_t::restore_UI = saved_restore;
    destroy_all_win(true);
}

TEST_F(world_save_test, the_file_loader_sets_the_step_mode_of_local_and_server_games) {
    make_game();
    ASSERT_TRUE(save(file("a.sve")));
    // Joining a server that cannot be reached keeps the game running as it was.
    world.set_step_mode(karte_t::PAUSE_FLAG);
    EXPECT_FALSE(world.load("net:127.0.0.1:1"));
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
    EXPECT_EQ(world.get_size(), koord(40, 28));
    // A server loading any other file than its own drops its clients and runs in fixed ratio.
    become_server();
    {
        log_capture_t log;
        ASSERT_TRUE(world.load(file("a.sve").c_str()));
        EXPECT_NE(log.text().find("disconnecting all clients"), std::string::npos);
    }
    EXPECT_EQ(world.get_step_mode(), karte_t::FIX_RATIO);
    EXPECT_EQ(world.get_settings().get_allow_player_change(), 1);
    // What a server writes for its clients loads again.
    ASSERT_TRUE(save(file("server.sve")));
    ASSERT_TRUE(world.load(file("server.sve").c_str()));
    env_t::networkmode = false;
    network_server_port = 0;
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    EXPECT_EQ(world.get_step_mode(), karte_t::NORMAL);
    EXPECT_EQ(world.get_tool(0), tool_t::general_tool.empty() ? nullptr : tool_t::general_tool[0]);
}

// A server leaves trees out of the object lists and writes them with their grounds instead:
// every tree comes back with its kind and age, also after a second round.
TEST_F(world_save_test, loaded_trees_show_the_season_of_the_saved_month) {
    make_game();
    // February: a season other than the one a tree is made with.
    world.set_date(1962, 1, 0);
    ASSERT_TRUE(save(file("a.sve")));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    ASSERT_NE(world.get_season(), 0);
    int trees = 0;
    for (sint16 y = 0; y < world.get_size().y; y++)
        for (sint16 x = 0; x < world.get_size().x; x++) {
            grund_t* gr = world.lookup_kartenboden(koord(x, y));
            for (uint8 i = 0; i < gr->get_top(); i++) {
                baum_t* t = dynamic_cast<baum_t*>(gr->obj_bei(i));
                if (!t) continue;
                const uint8 loaded = t->get_season();
                t->calc_image();
                EXPECT_EQ(loaded, t->get_season()) << x << "," << y;
                trees++;
            }
        }
    EXPECT_GT(trees, 10);
}

TEST_F(world_save_test, a_server_savegame_keeps_the_trees) {
    make_game();
    auto trees = [this] {
        std::vector<std::tuple<sint16, sint16, sint8, int, uint32>> list;
        for (sint16 y = 0; y < world.get_size().y; y++)
            for (sint16 x = 0; x < world.get_size().x; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                for (uint8 i = 0; i < gr->get_top(); i++) {
                    if (const baum_t* t = dynamic_cast<const baum_t*>(gr->obj_bei(i)))
                        list.emplace_back(x, y, gr->get_hoehe(), t->get_tree_id(), t->get_age());
                }
            }
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto before = trees();
    ASSERT_GT(before.size(), 10u);
    become_server();
    ASSERT_TRUE(save(file("server.sve")));
    ASSERT_TRUE(world.load(file("server.sve").c_str()));
    EXPECT_EQ(trees(), before);
    // The place inside the square is not stored: a loaded tree draws a new one, so only kinds
    // and ages must survive a second round.
    ASSERT_TRUE(save(file("again.sve")));
    ASSERT_TRUE(world.load(file("again.sve").c_str()));
    EXPECT_EQ(trees(), before);
    env_t::networkmode = false;
    network_server_port = 0;
}

TEST_F(world_save_test, the_default_world_has_one_town_one_attraction_and_its_computer_players) {
    world.init_default_world();
    const settings_t& s = world.get_settings();
    EXPECT_EQ(world.get_size(), koord(64, 64));
    EXPECT_EQ(world.get_cities().get_count(), 1u);
    EXPECT_LE(world.get_attractions().get_count(), 1u);
    EXPECT_EQ(s.get_tourist_attractions(), 1);
    EXPECT_EQ(s.get_traffic_level(), 7);
    EXPECT_EQ(s.get_use_timeline(), 1);
    // The slots a new game switches on hold their companies, the computer players planning.
    struct slot_t {
        uint8 nr, kind;
    } slots[] = {
        {0, player_t::HUMAN}, {1, player_t::HUMAN}, {3, player_t::AI_PASSENGER}, {6, player_t::AI_GOODS}};
    for (const slot_t& c : slots) {
        const player_t* p = world.get_player(c.nr);
        ASSERT_NE(p, nullptr) << (int)c.nr;
        EXPECT_EQ(p->get_ai_id(), c.kind) << (int)c.nr;
        if (c.kind != player_t::HUMAN) {
            EXPECT_TRUE(p->is_active()) << (int)c.nr;
        }
    }
    EXPECT_EQ(world.get_player(2), nullptr);
    EXPECT_EQ(world.get_active_player_nr(), 0);
}

// A game loaded in a world that never generated one (as at start-up) gets ground pictures of
// its own: without them the ground is drawn as bare dark squares.
TEST_F(world_save_test, a_world_that_only_loads_builds_its_ground_textures) {
    make_game();
    ASSERT_TRUE(save(file("a.sve")));
    karte_t loaded;
    main_view_t loaded_view(&loaded);
    loaded.set_view(&loaded_view);
    ASSERT_NE(ground_desc_t::world, &loaded);
    ASSERT_TRUE(loaded.load(file("a.sve").c_str()));
    EXPECT_EQ(ground_desc_t::world, &loaded);
    const grund_t* gr = loaded.lookup_kartenboden(3, 3);
    EXPECT_NE(ground_desc_t::get_ground_tile(gr->get_pos(), gr->get_grund_hang()), IMG_EMPTY);
}

TEST_F(world_save_test, the_generated_default_world_saves_and_loads_with_its_buildings) {
    world.init_default_world();
    ASSERT_TRUE(save(file("a.sve")));
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    EXPECT_EQ(world.get_size(), koord(64, 64));
    const census_t first = census(world);
    ASSERT_TRUE(save(file("b.sve")));
    ASSERT_TRUE(world.load(file("b.sve").c_str()));
    EXPECT_EQ(census(world), first);
    ASSERT_TRUE(save(file("c.sve")));
    EXPECT_TRUE(bytes_of(file("b.sve")) == bytes_of(file("c.sve")));
    // Four turns of a world with buildings give its savegame back. A tree on an odd x offset
    // loses that bit on its first half turn, so the comparison starts after one full turn.
    for (int i = 0; i < 4; i++) world.rotate90();
    ASSERT_TRUE(save(file("d.sve")));
    for (int i = 0; i < 4; i++) world.rotate90();
    ASSERT_TRUE(save(file("e.sve")));
    EXPECT_TRUE(bytes_of(file("d.sve")) == bytes_of(file("e.sve")));
}

// The start-up world's towns come back with their names, places, areas, citizens and
// buildings, and the second save is the first byte for byte.
TEST_F(world_save_test, the_generated_start_up_world_keeps_every_town_byte_for_byte) {
    struct town_t {
        std::string name;
        koord pos, lo, ur, road;
        sint32 people;
        uint32 tiles;
        bool operator==(const town_t&) const = default;
    };
    auto towns = [&] {
        std::vector<town_t> t;
        for (const stadt_t* s : world.get_cities()) {
            t.push_back({s->get_name(), s->get_pos(), s->get_linksoben(), s->get_rechtsunten(),
                         s->get_townhall_road(), s->get_einwohner(), s->get_buildings().get_count()});
            for (const gebaeude_t* gb : s->get_buildings()) EXPECT_EQ(gb->get_stadt(), s) << s->get_name();
        }
        return t;
    };
    world.init_default_world();
    const std::vector<town_t> before = towns();
    ASSERT_FALSE(before.empty());
    for (const town_t& t : before) EXPECT_GT(t.tiles, 0u) << t.name;
    log_capture_t capture(2);
    ASSERT_TRUE(save(file("a.sve")));
    EXPECT_EQ(capture.text().find("cities cannot be saved"), std::string::npos) << capture.text();
    ASSERT_TRUE(world.load(file("a.sve").c_str()));
    EXPECT_EQ(world.get_settings().get_city_count(), (sint32)before.size());
    const std::vector<town_t> after = towns();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); i++) {
        EXPECT_EQ(after[i].name, before[i].name);
        EXPECT_EQ(after[i].pos, before[i].pos) << before[i].name;
        EXPECT_EQ(after[i].lo, before[i].lo) << before[i].name;
        EXPECT_EQ(after[i].ur, before[i].ur) << before[i].name;
        EXPECT_EQ(after[i].road, before[i].road) << before[i].name;
        EXPECT_EQ(after[i].people, before[i].people) << before[i].name;
        EXPECT_EQ(after[i].tiles, before[i].tiles) << before[i].name;
    }
    ASSERT_TRUE(save(file("b.sve")));
    // Factories have no record yet and leave the first save: from then on nothing changes.
    if (capture.text().find("factories cannot be saved yet") == std::string::npos) {
        EXPECT_TRUE(bytes_of(file("a.sve")) == bytes_of(file("b.sve")));
    } else {
        ASSERT_TRUE(world.load(file("b.sve").c_str()));
        EXPECT_EQ(towns(), before);
        ASSERT_TRUE(save(file("c.sve")));
        EXPECT_TRUE(bytes_of(file("b.sve")) == bytes_of(file("c.sve")));
    }
}

// A settings record claiming more towns than the file holds is refused before any is made, and a
// town standing off the map refuses the file; either leaves a fresh world.
TEST_F(world_save_test, town_records_that_cannot_be_are_refused) {
    make_game();
    settings_t claim = world.get_settings();
    claim.set_city_count(1000000);
    claim.set_size_x(4);
    claim.set_size_y(4);
    {
        loadsave_t f;
        ASSERT_TRUE(
            f.wr_open(file("claim.sve").c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
        claim.rdwr(&f);
        for (sint32 i = 0; i < 64; i++) f.rdwr_long(i);
        ASSERT_EQ(f.close(), nullptr);
    }
    {
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file("claim.sve").c_str()));
        EXPECT_FALSE(world.load(&f));
        ASSERT_NE(f.get_error(), nullptr);
        EXPECT_STREQ(f.get_error(), "1000000 city records cannot be in this file");
        f.close();
    }
    make_game();
    world.add_city(new stadt_t(koord(500, 3), "Faraway"));
    ASSERT_TRUE(save(file("far.sve")));
    log_capture_t quiet(0);
    EXPECT_FALSE(world.load(file("far.sve").c_str()));
    EXPECT_EQ(world.get_size(), koord(64, 64));
}
