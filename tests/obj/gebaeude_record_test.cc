// The building record: round trips in binary and XML, fall-backs for missing descriptors
// (old city names, generic stops, tile index wrap), damaged city indices, finishing after
// loading and the info text.
#include <gtest/gtest.h>

#include "building_fixture.h"
#include "dataobj/translator.h"
#include "jorcity.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {

// Sends building records through a real object list, so that the list's handling of a rejected
// record is tested too. Tests either save a live building with rdwr or use raw_record to make
// contents that the present descriptors could not produce.
class building_record_test : public building_test {
protected:
    // Writes one object list holding a record made by write, reads it back at (x, y); the
    // building read, or null when the list discarded it.
    gebaeude_t* load_one(loadsave_t::mode_t mode, sint16 x, sint16 y,
                         const std::function<void(loadsave_t*)>& write) {
        // The tile must hold no building yet: the result is looked up on the tile afterwards, and
        // an older building there would hide that the new one was dropped.
        grund_t* gr = ground(x, y);
        EXPECT_TRUE(round_trip(
            mode, "0.120.8",
            [&](loadsave_t* f) {
                // An object list starts with its count, followed by the id and the record of each
                // object. With a count of 1, write must produce exactly one record.
                uint8 count = 1;
                f->rdwr_byte(count);
                f->wr_obj_id(obj_t::gebaeude);
                write(f);
            },
            [&](loadsave_t* f) {
                // The list is local, so the building is taken out and handed to the tile before
                // the list goes. A dropped record leaves the list empty and the tile untouched.
                objlist_t list;
                list.rdwr(f, gr->get_pos());
                if (obj_t* o = list.remove_last()) gr->obj_add(o);
            }));
        return static_cast<gebaeude_t*>(gr->suche_obj(obj_t::gebaeude));
    }
    // A record as an old game or another pak set wrote it.
    static void raw_record(loadsave_t* f, const char* name, sint16 idx, uint32 insta, sint32 city) {
        // The fields must follow the reader's order: the base part with two bytes and the owner,
        // then name, tile index, time and city index. A city of -1 means none.
        sint8 b = 0;
        f->start_tag("obj_t");
        f->rdwr_byte(b);
        f->rdwr_byte(b);
        sint8 owner = obj_t::NO_OWNER;
        f->rdwr_byte(owner);
        f->end_tag("obj_t");
        f->start_tag("gebaeude_t");
        char buf[128];
        snprintf(buf, sizeof(buf), "%s", name);
        f->rdwr_str(buf, sizeof(buf));
        f->rdwr_short(idx);
        f->rdwr_long(insta);
        f->rdwr_long(city);
        f->end_tag("gebaeude_t");
    }
};

} // namespace

TEST_F(building_record_test, a_building_round_trips_in_binary_and_xml) {
    building_def_t def;
    def.name = "Hall";
    def.sx = 2;
    def.layouts = 2;
    def.phases = 3;
    def.type = building_desc_t::attraction_land;
    const building_desc_t* desc = add_building(def);
    sint16 x = 0;
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(int(mode));
        // The clock is set before the building is made, because the building takes its
        // construction time from it.
        world.set_ticks(4321);
        // The arguments are layout, x and y. The hall is two wide and one deep, and in layout 1
        // its sides are swapped, which makes x 0 and y 1 a valid tile.
        gebaeude_t saved(ground(x, 0)->get_pos(), nullptr, desc->get_tile(1, 0, 1));
        saved.set_player_nr(3);
        gebaeude_t* gb = load_one(mode, x, 0, [&](loadsave_t* f) { saved.rdwr(f); });
        ASSERT_NE(gb, nullptr);
        EXPECT_EQ(gb->get_tile(), desc->get_tile(1, 0, 1));
        EXPECT_EQ(gb->get_insta_zeit(), 4321u);
        EXPECT_EQ(gb->get_player_nr(), 3);
        EXPECT_FALSE(gb->is_construction_shown()) << "never a pit after loading";
        EXPECT_TRUE(gb->is_sync()) << "three phases animate";
        EXPECT_EQ(gb->get_anim_frame(), 0);
        x++;
    }
    // One comes from each mode; the saved buildings were never placed and do not count.
    EXPECT_EQ(world.get_attraction_count(), 2u) << "loaded attractions enter the list";
}

TEST_F(building_record_test, missing_descriptors_are_replaced_or_the_building_is_dropped) {
    // There is deliberately a gap: no residence of level 1 and no industry building at all, so the
    // cases below show which substitute is taken when the exact kind is absent.
    for (auto [name, type, level] :
         {std::tuple<const char*, uint8, uint16>{"Res2", building_desc_t::city_res, 2},
          {"Res6", building_desc_t::city_res, 6},
          {"Com1", building_desc_t::city_com, 1}}) {
        building_def_t def;
        def.name = name;
        def.type = type;
        def.level = level;
        add_building(def);
    }
    building_def_t stop;
    stop.name = "TrainStop";
    stop.type = building_desc_t::generic_stop;
    stop.layouts = 4;
    add_building(stop);
    building_def_t hall;
    hall.name = "Hall";
    hall.sx = 2;
    add_building(hall);

    // Old city names carry a level, and the one searched for is one lower: 07_WOHN gives 6,
    // RES_1_3 takes its last number and gives 2. An industry name falls back to a residence here.
    // RE_1_3 and ab match no pattern and are dropped. BigTrainStop finds the generic stop by the
    // end of its name and keeps tile 3 of four. Hall has two tiles, so index 7 wraps to 7 % 2 = 1.
    struct case_t {
        const char* name;
        sint16 idx;
        const char* replacement; // null: dropped
        sint16 tile_index;
        const char* log;
    } cases[] = {
        {"07_WOHN", 0, "Res6", 0, "replace unknown building 07_WOHN with residence level 6 by Res6"},
        {"RES_1_3", 0, "Res2", 0, "replace unknown building RES_1_3 with residence level 2 by Res2"},
        {"RE_1_3", 0, nullptr, 0, "description RE_1_3 for building at"},
        {"03_FAB", 0, "Res2", 0, "replace unknown building 03_FAB with industry level 2 by Res2"},
        {"02_SHOP", 0, "Com1", 0, "replace unknown building 02_SHOP with commercial level 1 by Com1"},
        {"BigTrainStop", 3, "TrainStop", 3, nullptr},
        {"Hall", 7, "Hall", 1, "Hall using tile 1 instead of 7"},
        {"ab", 0, nullptr, 0, "description ab for building"},
    };
    sint16 x = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case keeps a message of an earlier case from satisfying this
        // one.
        log_capture_t log;
        gebaeude_t* gb =
            load_one(loadsave_t::binary, x, 1, [&](loadsave_t* f) { raw_record(f, c.name, c.idx, 0, -1); });
        if (c.replacement) {
            ASSERT_NE(gb, nullptr);
            EXPECT_STREQ(gb->get_tile()->get_desc()->get_name(), c.replacement);
            EXPECT_EQ(gb->get_tile()->get_index(), c.tile_index);
            // A building that found a substitute is not reported as missing; only a dropped one is
            // entered, under the name in the record.
            EXPECT_EQ(world.get_missing_level(c.name), karte_t::NOT_MISSING);
        } else {
            EXPECT_EQ(gb, nullptr);
            EXPECT_EQ(world.get_missing_level(c.name), karte_t::MISSING_BUILDING);
        }
        if (c.log) {
            EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
        }
        x++;
    }
}

TEST_F(building_record_test, a_damaged_city_index_loses_only_the_link) {
    building_def_t def;
    def.name = "Res";
    def.type = building_desc_t::city_res;
    add_building(def);
    log_capture_t log;
    // The world has no city, so the valid range is printed as 0..-1 and index 7 lies outside it.
    // The building itself stays, with a null city.
    gebaeude_t* gb =
        load_one(loadsave_t::binary, 2, 2, [&](loadsave_t* f) { raw_record(f, "Res", 0, 5, 7); });
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->get_stadt(), nullptr);
    EXPECT_NE(log.text().find("index out of bounds: 7 not in 0..-1"), std::string::npos);
}

TEST_F(building_record_test, finishing_books_maintenance_and_joins_the_origin_to_its_city) {
    building_def_t def;
    def.name = "Townhall";
    def.type = building_desc_t::townhall;
    def.sx = def.sy = 2;
    const building_desc_t* desc = add_building(def);
    // The maintenance is booked on a player object, so player 0 must exist before the tiles are
    // finished.
    if (!world.get_player(0)) world.set_player(0, new player_t(0));
    player_t* owner = world.get_player(0);
    stadt_t city(koord(2, 2), "Lund");
    std::vector<gebaeude_t*> tiles;
    for (sint16 y = 0; y < 2; y++)
        for (sint16 x = 0; x < 2; x++) {
            gebaeude_t* gb =
                new gebaeude_t(ground(2 + x, 2 + y)->get_pos(), nullptr, desc->get_tile(0, x, y));
            gb->set_player_nr(0);
            gb->set_stadt(&city);
            ground(2 + x, 2 + y)->obj_add(gb);
            tiles.push_back(gb);
        }
    // Read after all tiles are placed, so the difference below holds only what finish_rd books.
    const sint64 before = owner->get_maintenance(any_wt);
    for (gebaeude_t* gb : tiles) gb->finish_rd();
    // Maintenance is booked per tile, four times for two by two, whereas the city list is filled
    // by the origin tile alone. If the other tiles entered themselves as well, the count would
    // exceed 4.
    EXPECT_EQ(owner->get_maintenance(any_wt) - before, 4 * desc->get_maintenance(world.get_settings()));
    ASSERT_EQ(city.get_buildings().get_count(), 4u) << "the origin enters every tile once";
    EXPECT_EQ(city.get_buildings()[0], tiles[0]);
    // The tiles were made row by row, so index 3 is the far corner at (3, 3).
    EXPECT_EQ(city.get_buildings()[3], tiles[3]) << "sorted by row, then column";
}

TEST_F(building_record_test, the_info_text) {
    building_def_t def;
    def.name = "Chapel";
    def.type = building_desc_t::others;
    def.level = 4;
    const building_desc_t* desc = add_building(def);
    gebaeude_t gb(koord3d(1, 1, 0), nullptr, desc->get_tile(0u));
    cbuffer_t pit;
    gb.info(pit);
    EXPECT_NE(std::string(pit.get_str()).find("Baustelle\n"), std::string::npos);

    // Until here the building is a construction pit and its text says so. Moving the clock and
    // then running one sync_step ends that state, after which the full text appears.
    world.set_ticks(100000);
    gb.sync_step(1);
    cbuffer_t buf;
    gb.info(buf);
    const std::string text = buf.get_str();
    // The level of 4 appears as both the passenger and the mail rate. The introduction is stored
    // in months, 1900 * 12, and printed as a year; the retirement in 2999 counts as never, so its
    // line is left out.
    for (const char* part : {"Chapel\n\n", "Passagierrate: 4\n", "Postrate: 4\n", "\nBauzeit von1900\n",
                             "\nWert: 5000$\n", "\n\nrotation 0 best layout 0\n"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    }
    EXPECT_EQ(text.find("Bauzeit bis"), std::string::npos) << "never retired";
}

TEST_F(building_record_test, city_building_choice_takes_the_lowest_fitting_level) {
    // Each level has a single building, so the weighted choice has one candidate and the result
    // does not depend on chance.
    struct def_t {
        const char* name;
        uint16 level;
        sint16 sx, sy;
        uint8 weight;
        uint32 cluster;
    } defs[] = {{"L1", 1, 1, 1, 10, 0}, {"L2", 2, 1, 1, 10, 0},     {"L5big", 5, 2, 2, 10, 0},
                {"L6", 6, 1, 1, 10, 0}, {"L7wide", 7, 2, 1, 10, 0}, {"L8", 8, 1, 1, 5, 0}};
    for (const def_t& d : defs) {
        building_def_t def;
        def.name = d.name;
        def.type = building_desc_t::city_res;
        def.level = d.level;
        def.sx = d.sx;
        def.sy = d.sy;
        def.weight = d.weight;
        def.extra = d.cluster;
        add_building(def);
    }
    // The search climbs from the wanted level until a level has a building that fits. From 3 it
    // skips the empty 4 and stops at 5, or goes on to 6 if two by two is too large. Nothing
    // reaches level 9, so there the last fitting building of the climate, L8, is returned.
    struct case_t {
        int level;
        koord maxsize;
        uint32 clusters;
        const char* chosen;
    } cases[] = {
        {3, koord(2, 2), 0, "L5big"}, // level 5 is the lowest at or above 3 with a candidate
        {3, koord(1, 1), 0, "L6"},    // too large: the next level is examined
        {7, koord(2, 1), 0, "L7wide"},
        {7, koord(1, 1), 0, "L8"},
        // Outside any matching cluster a weight of 5 becomes 0: the last fitting building of
        // the climate is taken instead.
        {8, koord(1, 1), 1, "L8"},
        {9, koord(3, 3), 0, "L8"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.level);
        const building_desc_t* d =
            hausbauer_t::get_residential(c.level, 0, temperate_climate, c.clusters, koord(1, 1), c.maxsize);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->get_name(), c.chosen);
    }
    // Level and sizes equal those of the last case above, which gave L8; only the climate differs.
    EXPECT_EQ(hausbauer_t::get_residential(9, 0, MAX_CLIMATES, 0, koord(1, 1), koord(3, 3)), nullptr)
        << "any climate records no fallback";
    EXPECT_EQ(hausbauer_t::get_commercial(1, 0, MAX_CLIMATES, 0, koord(1, 1), koord(3, 3)), nullptr);
}

TEST_F(building_record_test, city_building_choice_fits_both_sides_in_either_rotation) {
    for (const auto& d :
         std::vector<std::pair<const char*, koord>>{{"Long", koord(1, 3)}, {"Square", koord(2, 2)}}) {
        building_def_t def;
        def.name = d.first;
        def.type = building_desc_t::city_res;
        // Long gets level 1 and Square level 2. As the search below starts at 1, Square can be
        // chosen only when Long does not fit.
        def.level = d.second.x == 1 ? 1 : 2;
        def.sx = d.second.x;
        def.sy = d.second.y;
        add_building(def);
    }
    // Both limits apply to the building as it stands or turned. Long is 1 by 3, so it fits 3 by 1
    // and 3 by 2 but not 2 by 2, and a minimum of 2 by 2 rules it out because one side is 1. For 2
    // by 1 neither fits, and the fallback for the climate respects the size too, so the result is
    // null.
    struct case_t {
        koord minsize, maxsize;
        const char* chosen; // null: nothing fits
    } cases[] = {
        {koord(1, 1), koord(1, 3), "Long"},
        {koord(1, 1), koord(3, 1), "Long"},   // turned
        {koord(1, 1), koord(2, 2), "Square"}, // three tiles long never fit two by two
        {koord(1, 1), koord(3, 2), "Long"},
        {koord(2, 2), koord(3, 3), "Square"}, // growing: at least two by two
        {koord(1, 1), koord(2, 1), nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.maxsize.get_str());
        const building_desc_t* d =
            hausbauer_t::get_residential(1, 0, temperate_climate, 0, c.minsize, c.maxsize);
        if (!c.chosen) {
            EXPECT_EQ(d, nullptr);
            continue;
        }
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->get_name(), c.chosen);
    }
}

TEST_F(building_record_test, a_compatibility_name_replaces_a_renamed_building) {
    building_def_t def;
    def.name = "Hall";
    def.sx = 2;
    add_building(def);
    // The process id keeps test runs that go on at the same time from sharing one file.
    const std::string path = ::testing::TempDir() + "building_compat_" + std::to_string(getpid()) + ".tab";
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The table is made of pairs of lines, the old name first and its replacement second.
        fputs("OldHall\nHall\n", f);
        fclose(f);
    }
    FILE* f = fopen(path.c_str(), "rb");
    translator::load_compatibility(f);
    fclose(f);
    remove(path.c_str());
    log_capture_t log;
    // Hall has two tiles, so index 1 is valid for the replacement and is kept.
    gebaeude_t* gb =
        load_one(loadsave_t::binary, 3, 3, [&](loadsave_t* w) { raw_record(w, "OldHall", 1, 0, -1); });
    // The table is global; it is emptied before the first assertion that can end the test, so a
    // failure does not leave it to later tests.
    translator::free_all();
    ASSERT_NE(gb, nullptr);
    EXPECT_STREQ(gb->get_tile()->get_desc()->get_name(), "Hall");
    EXPECT_EQ(gb->get_tile()->get_index(), 1);
    EXPECT_NE(log.text().find("OldHall replaced by Hall, tile 1"), std::string::npos) << log.text();
}
