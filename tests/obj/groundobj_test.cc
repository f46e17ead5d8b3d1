// Ground objects: the weighted climate and slope choice, the season images through the year and
// in snow, removal price and the savegame record.
#include "obj/groundobj.h"

#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "descriptor/groundobj_desc.h"
#include "map_obj_fixture.h"
#include "pakwriter/pak_bytes.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

// Tests decorations on the ground, from registering their kinds to picking, drawing, saving and
// removing them. add_kind builds a descriptor from bytes in the pak format and registers it;
// successfully_loaded must follow before kinds are looked up or chosen. The list of kinds is
// shared by the whole process, so the fixture empties it before and after each test. Image numbers
// encode phase and season, so a single number shows which picture was picked.
class groundobj_test : public map_obj_test {
protected:
    // A pak set loaded by an earlier test may have left its kinds registered.
    void SetUp() override {
        map_obj_test::SetUp();
        groundobj_t::clear_descs();
    }
    void TearDown() override {
        // The shared list is emptied before the descriptors are freed, so that it never points to
        // deleted kinds.
        groundobj_t::clear_descs();
        for (obj_desc_t* d : made) delete_tree(d);
    }
    // A kind with seasons images per phase row; image numbers are 100 * phase + season.
    groundobj_desc_t* add_kind(const char* name, uint16 climates, uint16 weight, uint8 seasons, uint16 phases,
                               sint32 price = 0) {
        // The bytes are read in sequence, so the order and width of the fields have to match what
        // the descriptor reader expects.
        groundobj_desc_t* g = node_bytes_t(obj_groundobj, pak_bytes_t()
                                                              .version(1)
                                                              .u16(climates)
                                                              .u16(weight)
                                                              .u8(seasons)
                                                              .u8(0)
                                                              .u16(0)
                                                              .u16(0)
                                                              .u32(uint32(price))
                                                              .take())
                                  .read<groundobj_desc_t>();
        set_name(g, name, 3);
        std::vector<std::vector<image_id>> rows;
        for (uint16 p = 0; p < phases; p++) {
            rows.emplace_back();
            // The rows are the slope phases and the columns the seasons: phase 4, season 3 gives
            // image 403.
            for (uint8 s = 0; s < seasons; s++) rows.back().push_back(100u * p + s);
        }
        g->children[2] = make_image_array(rows);
        // The fixture frees the kinds through this list, including one that a later kind of the
        // same name has pushed out of the register.
        made.push_back(g);
        groundobj_t::register_desc(g);
        return g;
    }
    std::vector<obj_desc_t*> made;
};

} // namespace

TEST_F(groundobj_test, season_rows_by_number_of_seasons) {
    struct row_t {
        uint8 n;
        bool snow;
        uint8 season;
        uint32 phase;
        uint8 expected;
    };
    // With two or more pictures the last one is for snow: 1 of 2, 2 of 3, 3 of 4. A single picture
    // serves for everything. With four or five, the snow-free rows here are told apart by the
    // phase of the year, as the season passed is 0 in each of them.
    for (const row_t& r : {row_t{1, true, 2, 50, 0},
                           {2, false, 2, 50, 0},
                           {2, true, 0, 50, 1},
                           {3, false, 1, 80, 1},
                           {3, false, 2, 10, 0},
                           {3, true, 0, 10, 2},
                           {4, true, 0, 41, 3},
                           {4, false, 0, 1, 0},
                           {4, false, 0, 96, 2},
                           {5, false, 0, 72, 2}}) {
        EXPECT_EQ(groundobj_t::season_index(r.n, r.snow, r.season, r.phase), r.expected)
            << int(r.n) << " seasons, phase " << r.phase;
    }
    // Mid-June: every eighth of the month shows the second of three snow-free images.
    for (uint32 k = 0; k < 8; k++) EXPECT_EQ(groundobj_t::season_index(4, false, 0, 8 * 5 + k + 1), 1);
}

TEST_F(groundobj_test, image_follows_month_snow_and_slope) {
    // Five phases are needed because the second object stands on slope 4; the fourth season
    // picture is the one for snow.
    const groundobj_desc_t* rock = add_kind("Rock", 0xFF, 1, 4, 5);
    groundobj_t::successfully_loaded();
    world.set_ticks_per_world_month_shift(18);
    set_month(1950, 5);
    world.set_ticks(0);
    grund_t* gr = ground(1, 1);
    groundobj_t* g = new groundobj_t(gr->get_pos(), rock);
    ASSERT_TRUE(gr->obj_add(g));
    EXPECT_EQ(g->get_image(), 1u);
    set_month(1950, 11);
    // Cleared first, so that the flag found below must have been set by check_season when the
    // picture changed.
    g->clear_flag(obj_t::dirty);
    EXPECT_TRUE(g->check_season(false));
    EXPECT_EQ(g->get_image(), 2u);
    EXPECT_TRUE(g->get_flag(obj_t::dirty));

    grund_t* high = set_ground(2, 2, SNOWLINE, 4);
    groundobj_t* snowy = new groundobj_t(high->get_pos(), rock);
    ASSERT_TRUE(high->obj_add(snowy));
    EXPECT_EQ(snowy->get_image(), 403u) << "phase of slope 4, snow row";
    // Arctic climate brings the snow picture at any height: flat ground is phase 0, so the image
    // is 3.
    world.access(koord(1, 1))->set_climate(arctic_climate);
    g->check_season(false);
    EXPECT_EQ(g->get_image(), 3u);
}

TEST_F(groundobj_test, random_choice_respects_climate_slope_and_weight) {
    log_capture_t log;
    // With nothing registered, the call reports the feature as disabled, and a choice made
    // afterwards returns nullptr instead of failing.
    groundobj_t::successfully_loaded();
    EXPECT_NE(log.text().find("No groundobj found - feature disabled"), std::string::npos);
    EXPECT_EQ(groundobj_t::random_groundobj_for_climate(0xFF, 0), nullptr);

    // The climates are a bit mask, and the number of phases limits the slopes: Bush has a picture
    // for slope 0 only, Dune for slopes 0 to 2. Heavy covers slopes 0 to 9 but has weight 0.
    add_kind("Bush", 1 << 4, 3, 1, 1);
    add_kind("Dune", 1 << 1, 5, 1, 3);
    add_kind("Heavy", 1 << 4, 0, 1, 10);
    groundobj_t::successfully_loaded();
    // A fixed seed makes the ten draws repeatable. Heavy fits climate and slope as well, so each
    // draw also shows that weight 0 is never picked.
    setjorrand(7, 0);
    for (int i = 0; i < 10; i++)
        EXPECT_STREQ(groundobj_t::random_groundobj_for_climate(1 << 4, 0)->get_name(), "Bush");
    // Bush has no picture for slope 5, which leaves only Heavy, and a total weight of 0 must give
    // nullptr.
    EXPECT_EQ(groundobj_t::random_groundobj_for_climate(1 << 4, 5), nullptr) << "Heavy weighs nothing";
    EXPECT_STREQ(groundobj_t::random_groundobj_for_climate(1 << 1, 2)->get_name(), "Dune");
    EXPECT_EQ(groundobj_t::random_groundobj_for_climate(1 << 1, 3), nullptr) << "no image for that slope";
    EXPECT_EQ(groundobj_t::random_groundobj_for_climate(1 << 7, 0), nullptr);
}

TEST_F(groundobj_test, a_doubled_name_replaces_the_earlier_kind) {
    log_capture_t log;
    add_kind("Rock", 0xFF, 1, 1, 1);
    const groundobj_desc_t* later = add_kind("Rock", 0xFF, 1, 1, 1);
    groundobj_t::successfully_loaded();
    // Compared by pointer, since both kinds carry the same name: the one registered last wins, the
    // list keeps one entry, and the log names the clash.
    EXPECT_EQ(groundobj_t::find_desc("Rock"), later);
    EXPECT_EQ(groundobj_t::get_list().get_count(), 1u);
    EXPECT_NE(log.text().find("Rock"), std::string::npos);
}

TEST_F(groundobj_test, record_round_trips_and_a_lost_kind_becomes_random) {
    add_kind("Bush", 0xFF, 1, 1, 1);
    const groundobj_desc_t* stone = add_kind("Stone", 0xFF, 1, 1, 1);
    groundobj_t::successfully_loaded();
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        groundobj_t saved(koord3d(3, 3, 0), stone);
        saved.set_xoff(5);
        // The object is on the stack and was never added to a ground; the flag tells it so before
        // it is destroyed. The loaded copies below get it for the same reason.
        saved.set_flag(obj_t::not_on_map);
        const groundobj_desc_t* read_desc = nullptr;
        sint8 xoff = 0;
        EXPECT_TRUE(map_obj_test::round_trip(
            mode, "0.120.8", [&](loadsave_t* f) { saved.rdwr(f); },
            [&](loadsave_t* f) {
                groundobj_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                // The copy ends with the lambda, so what is checked later is taken out here; the
                // descriptor itself belongs to the fixture and stays valid.
                read_desc = loaded.get_desc();
                xoff = loaded.get_xoff();
            }));
        EXPECT_EQ(read_desc, stone);
        EXPECT_EQ(xoff, 5);
    }
    groundobj_t saved(koord3d(3, 3, 0), stone);
    saved.set_flag(obj_t::not_on_map);
    // Only the register is emptied. The Stone descriptor still exists, so saved can write its
    // name, but loading no longer finds it and has to take Moss, the only kind left.
    groundobj_t::clear_descs();
    add_kind("Moss", 0xFF, 1, 1, 1);
    groundobj_t::successfully_loaded();
    const groundobj_desc_t* read_desc = nullptr;
    EXPECT_TRUE(map_obj_test::round_trip(
        loadsave_t::binary, "0.120.8", [&](loadsave_t* f) { saved.rdwr(f); },
        [&](loadsave_t* f) {
            groundobj_t loaded(f);
            loaded.set_flag(obj_t::not_on_map);
            read_desc = loaded.get_desc();
        }));
    EXPECT_STREQ(read_desc->get_name(), "Moss");

    // A record naming a kind the pak set lacks is reported as a visual loss.
    EXPECT_TRUE(map_obj_test::round_trip(
        loadsave_t::binary, "0.120.8",
        [&](loadsave_t* f) {
            // Writes by hand what a ground object stores, in the same order: tag, the obj_t part,
            // then the name. This allows a name that was never registered here.
            f->start_tag("groundobj_t");
            saved.obj_t::rdwr(f);
            const char* name = "Boulder";
            f->rdwr_str(name);
            f->end_tag("groundobj_t");
        },
        [&](loadsave_t* f) {
            groundobj_t loaded(f);
            loaded.set_flag(obj_t::not_on_map);
            read_desc = loaded.get_desc();
        }));
    EXPECT_STREQ(read_desc->get_name(), "Moss");
    // The lost name is noted, not the kind that took its place.
    EXPECT_EQ(world.get_missing_level("Boulder"), karte_t::MISSING_BUILDING);
    EXPECT_EQ(world.get_missing_level("Moss"), karte_t::NOT_MISSING);
}

TEST_F(groundobj_test, removal_books_the_price) {
    const groundobj_desc_t* rock = add_kind("Rock", 0xFF, 1, 1, 1, 2500);
    groundobj_t::successfully_loaded();
    groundobj_t g(ground(1, 1)->get_pos(), rock);
    // It has the position of a real square but was not added there, so it must not be treated as
    // standing on the map.
    g.set_flag(obj_t::not_on_map);
    g.cleanup(nullptr);
    cbuffer_t buf;
    g.info(buf);
    EXPECT_NE(std::string(buf.get_str()).find("cost for removal"), std::string::npos);
}

TEST_F(groundobj_test, clearing_a_ground_adds_the_price_of_its_decorations) {
    const groundobj_desc_t* rock = add_kind("Rock", 0xFF, 1, 1, 1, 250);
    const groundobj_desc_t* bush = add_kind("Bush", 0xFF, 1, 1, 1, 40);
    groundobj_t::successfully_loaded();
    grund_t* gr = ground(2, 2);
    for (const groundobj_desc_t* kind : {rock, bush}) {
        groundobj_t* o = new groundobj_t(gr->get_pos(), kind);
        gr->obj_add(o);
    }
    // The prices of both decorations add up, 250 + 40 = 290. The call also takes the objects off
    // the square, so a second call finds nothing and returns 0.
    EXPECT_EQ(gr->remove_trees(), 290);
    EXPECT_EQ(gr->suche_obj(obj_t::groundobj), nullptr);
    EXPECT_EQ(gr->remove_trees(), 0);
}
