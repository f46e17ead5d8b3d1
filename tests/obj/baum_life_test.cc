// Trees on the map: ageing through the image sizes to death, sowing once, seasons and snow,
// the site rule of planting, forests and single trees, a new world's planned trees against
// planting one by one, and the savegame record.
#include <gtest/gtest.h>

#include "../descriptor/desc_fixture.h"
#include "dataobj/environment.h"
#include "descriptor/tree_desc.h"
#include "map_obj_fixture.h"
#include "boden/wasser.h"
#include "obj/baum.h"
#include "obj/tree_plan.h"
#include "pakwriter/pak_bytes.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"

namespace {

// Takes trees through planting, ageing, sowing, rotation and saving on a small map and compares
// them with worked values. SetUp makes the whole map temperate and seeds the random generator.
// Tests register kinds with add_kind, call successfully_loaded to number them, and then plant
// trees or read them from hand-written records. The registry of kinds is static and outlives a
// test, so TearDown empties it. The descriptors belong to the fixture's list made; registry and
// trees only point to them. Tests that compare two runs seed the generator again before the
// second, as equal results need equal draws.
class baum_life_test : public map_obj_test {
protected:
    void SetUp() override {
        map_obj_test::SetUp();
        baum_t::register_loader();
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) world.access(koord(x, y))->set_climate(temperate_climate);
        setjorrand(42, 0);
    }
    void TearDown() override {
        // The registry holds plain pointers to the descriptors, so it is emptied before they are
        // deleted.
        baum_t::clear_descs();
        for (obj_desc_t* d : made) delete_tree(d);
    }
    // A kind with five seasons; image numbers are 10 * season + age class.
    const tree_desc_t* add_kind(const char* name, uint16 climates, uint8 weight) {
        // The last byte is the number of seasons and has to agree with the five columns of the
        // image array built below.
        tree_desc_t* t =
            node_bytes_t(obj_tree, pak_bytes_t().version(2).u16(climates).u8(weight).u8(5).take())
                .read<tree_desc_t>();
        set_name(t, name, 3);
        // One row for an age class, one column for a season: row 4, column 3 holds image 10 * 3 +
        // 4 = 34. An image number thus tells both indices.
        std::vector<std::vector<image_id>> rows;
        for (uint32 age = 0; age < 5; age++) {
            rows.emplace_back();
            for (uint32 season = 0; season < 5; season++) rows.back().push_back(10 * season + age);
        }
        t->children[2] = make_image_array(rows);
        // Registering does not hand over ownership; the kind is noted here so that TearDown can
        // delete it, also after clear_descs has dropped it from the registry.
        made.push_back(t);
        baum_t::register_desc(t);
        return t;
    }
    // Walks the object list of every square and counts by type, because buildings stand in the
    // same lists as trees.
    uint32 trees_on_map() {
        uint32 n = 0;
        for (sint16 y = 0; y < SIZE; y++)
            for (sint16 x = 0; x < SIZE; x++) {
                const grund_t* gr = ground(x, y);
                for (uint8 i = 0; i < gr->get_top(); i++) n += gr->obj_bei(i)->get_typ() == obj_t::baum;
            }
        return n;
    }
    std::vector<obj_desc_t*> made;
};

} // namespace

TEST_F(baum_life_test, a_planted_tree_grows_through_five_sizes_and_dies_after_703_months) {
    const tree_desc_t* oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    set_month(1900, 0);
    grund_t* gr = ground(3, 3);
    // The third argument asks for the climate check. With false as the fourth the tree starts at
    // age 0 in the current month, which the ages below are counted from.
    ASSERT_TRUE(baum_t::plant_tree_on_coordinate(koord(3, 3), oak, true, false));
    ASSERT_EQ(gr->get_top(), 1);
    baum_t* tree = static_cast<baum_t*>(gr->obj_bei(0));
    const sint32 born = 1900 * 12;
    struct row_t {
        uint32 age;
        uint8 age_class;
    };
    // The ages sit on both sides of the class borders 63/64, 191/192 and 575/576, and 703 is the
    // last month alive. Age 64 gives month 22800 + 64 = 22864, which is 1905 * 12 + 4, so the date
    // is set to year 1905, month 4.
    for (const row_t& r : {row_t{0, 0}, {63, 0}, {64, 1}, {191, 2}, {192, 3}, {575, 3}, {576, 4}, {703, 4}}) {
        world.set_date((born + sint32(r.age)) / 12, (born + sint32(r.age)) % 12, 0);
        EXPECT_EQ(tree->get_age(), r.age);
        EXPECT_EQ(baum_t::age_class(r.age), r.age_class);
        // From the sowing age on, check_season may plant seedlings and shift the tree's age, so
        // older rows test only age and class. The world season is 0 here, where the image number
        // equals the age class.
        if (r.age < baum_t::SOWING_AGE) {
            EXPECT_TRUE(tree->check_season(false));
            EXPECT_EQ(tree->get_image(), image_id(r.age_class)) << "age " << r.age;
        }
    }
    // 64 * 11 = 704 is one month past the last living age. age_class still answers with the last
    // class there; it is check_season that reports the death by returning false.
    EXPECT_EQ(baum_t::age_class(64 * 11), 4);
    world.set_date((born + 704) / 12, (born + 704) % 12, 0);
    EXPECT_FALSE(tree->check_season(false));
    // The birth month wraps at 16 bits.
    tree->set_birth(uint16(world.get_current_month() + 10));
    // The birth month now lies ten months ahead. The age is the difference taken in 16 bits, so
    // -10 becomes 65536 - 10 = 65526 instead of a negative number.
    EXPECT_EQ(tree->get_age(), 65526u);
}

TEST_F(baum_life_test, an_old_tree_sows_once) {
    const tree_desc_t* oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    world.get_settings().set_max_no_of_trees_on_square(3);
    set_month(1900, 0);
    ASSERT_TRUE(baum_t::plant_tree_on_coordinate(koord(4, 4), oak, true, false));
    baum_t* tree = static_cast<baum_t*>(ground(4, 4)->obj_bei(0));
    // 512 = 42 * 12 + 8, so this is year 1942, month 8, exactly 512 months after planting.
    world.set_date(1900 + 512 / 12, 512 % 12, 0);
    EXPECT_TRUE(tree->check_season(false));
    const uint32 after_first = trees_on_map();
    // The count includes the old tree itself, so one to three seedlings have come up.
    EXPECT_GE(after_first, 2u);
    EXPECT_LE(after_first, 4u);
    EXPECT_EQ(tree->get_age(), 516u) << "four months older";
    // The date has not moved since the first check, but the tree now counts as 516 months old.
    // That shift takes it off the age of 512 at which it sowed, and a second check in the same
    // month adds nothing.
    EXPECT_TRUE(tree->check_season(false));
    EXPECT_EQ(trees_on_map(), after_first);
}

TEST_F(baum_life_test, seasons_snow_and_the_line_just_below_it) {
    const tree_desc_t* oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    // Four sites are compared: (1, 1) at the snow line, (2, 2) one level below it, (3, 3) on the
    // plain and (5, 5), which becomes arctic after planting.
    set_ground(1, 1, SNOWLINE);
    set_ground(2, 2, SNOWLINE - 1);
    for (koord k : {koord(1, 1), koord(2, 2), koord(3, 3), koord(5, 5)})
        ASSERT_TRUE(baum_t::plant_tree_on_coordinate(k, oak, false, false));
    world.access(koord(5, 5))->set_climate(arctic_climate);
    // Recalculates the image before reading the season, so the answer belongs to the date and
    // climate just set and not to the time of planting.
    const auto season_at = [&](sint16 x, sint16 y) {
        baum_t* t = static_cast<baum_t*>(ground(x, y)->obj_bei(0));
        t->calc_image();
        return int(t->get_season());
    };
    struct row_t {
        sint32 month;
        uint8 world_season;
        int snow, below, plain, arctic;
    };
    // Snow and arctic sites show season 4 at any date, and the plain follows the world season.
    // Just below the snow line the month counts as well: months 5 and 6 both have world season 0,
    // yet the tree goes from season 3 to season 1.
    for (const row_t& r : {row_t{5, 0, 4, 3, 0, 4},
                           {6, 0, 4, 1, 0, 4},
                           {8, 0, 4, 1, 0, 4},
                           {10, 1, 4, 1, 1, 4},
                           {0, 2, 4, 2, 2, 4}}) {
        world.set_date(1950, r.month, r.world_season);
        EXPECT_EQ(season_at(1, 1), r.snow) << "month " << r.month;
        EXPECT_EQ(season_at(2, 2), r.below) << "month " << r.month;
        EXPECT_EQ(season_at(3, 3), r.plain) << "month " << r.month;
        EXPECT_EQ(season_at(5, 5), r.arctic) << "month " << r.month;
    }
}

TEST_F(baum_life_test, the_site_rule_and_climates_decide_planting) {
    const tree_desc_t* palm = add_kind("Palm", 1 << tropic_climate, 0);
    baum_t::successfully_loaded();
    // The map is temperate and the palm allows only the tropic climate, so the same call fails
    // with the climate check and succeeds without it on the next line.
    EXPECT_FALSE(baum_t::plant_tree_on_coordinate(koord(1, 1), palm, true, false)) << "wrong climate";
    EXPECT_TRUE(baum_t::plant_tree_on_coordinate(koord(1, 1), palm, false, false))
        << "weight 0 still plantable";
    // x = -1 lies off the map; planting there has to return false without touching a square.
    EXPECT_FALSE(baum_t::plant_tree_on_coordinate(koord(-1, 1), palm, false, false));
    test_obj_t* building = new test_obj_t(obj_t::gebaeude);
    building->set_pos(ground(2, 2)->get_pos());
    ground(2, 2)->obj_add(building);
    EXPECT_FALSE(baum_t::plant_tree_on_coordinate(koord(2, 2), palm, false, false));
    world.access(koord(3, 3))->set_climate(tropic_climate);
    world.get_settings().set_max_no_of_trees_on_square(2);
    // This form takes a maximum and a wanted number and draws the kinds by climate. Of 9 trees it
    // plants 5, going past the setting of 2, which it does not consult. The palm weighs 0 but is
    // the only tropic kind, so the draw still yields it.
    EXPECT_EQ(baum_t::plant_tree_on_coordinate(koord(3, 3), 5, 9), 5) << "the given maximum";
    EXPECT_EQ(baum_t::plant_tree_on_coordinate(koord(3, 3), 5, 9), 0);
    // The form that takes a kind obeys the setting: five trees already stand here, and 5 is not
    // below 2.
    EXPECT_FALSE(baum_t::plant_tree_on_coordinate(koord(3, 3), palm, false, false))
        << "the setting's maximum";
    // The square is still temperate and the palm is the only kind, so there is nothing to draw and
    // the count is 0.
    EXPECT_EQ(baum_t::plant_tree_on_coordinate(koord(4, 4), 3, 3), 0) << "no kind for temperate";
}

TEST_F(baum_life_test, forests_and_single_trees) {
    // Runs before a kind is registered: a forest without kinds has to end with 0 trees, not with a
    // draw from an empty list.
    EXPECT_EQ(baum_t::create_forest(koord(4, 4), koord(4, 4)), 0u) << "no kinds";
    add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    EXPECT_EQ(baum_t::create_forest(koord(4, 4), koord(1, 1)), 0u) << "p = 16 at the centre";
    world.get_settings().set_max_no_of_trees_on_square(3);
    const uint32 planted = baum_t::create_forest(koord(4, 4), koord(4, 4));
    EXPECT_GT(planted, 0u);
    // The return value counts trees really planted, not attempts, so it matches a count over the
    // map.
    EXPECT_EQ(trees_on_map(), planted);
    EXPECT_LE(ground(4, 4)->get_top(), 3);

    world.get_settings().set_forest_inverse_spare_tree_density(1);
    // With both climate masks at 0 no climate is preferred or shut out; the temperate squares are
    // filled all the same.
    world.get_settings().set_tree_climates(0);
    world.get_settings().set_no_tree_climates(0);
    // Counted before fill_trees, which takes the empty squares away. The sum below holds only if
    // each of them gets exactly one tree and squares that already have trees get none.
    uint32 empty = 0;
    for (sint16 y = 0; y < SIZE; y++)
        for (sint16 x = 0; x < SIZE; x++) empty += ground(x, y)->get_top() == 0;
    baum_t::fill_trees(1);
    EXPECT_EQ(trees_on_map(), planted + empty) << "density below 2 plants on every empty square";
}

TEST_F(baum_life_test, a_tree_made_on_its_ground_equals_one_made_at_its_place) {
    // Three kinds with different weights make the kind a real draw, so a constructor that drew in
    // another order would show up as another kind or place.
    add_kind("Oak", 0xFF, 3);
    add_kind("Palm", 0xFF, 2);
    add_kind("Fir", 0xFF, 1);
    baum_t::successfully_loaded();
    set_month(1900, 5);
    // Slopes and earlier trees on the ground change the place within the tile.
    for (const uint8 slope : {0, 1, 3, 27, 40, 80}) {
        grund_t* gr = set_ground(2, 3, 1, (slope_t::type)slope);
        for (int on_ground = 0; on_ground < 3; on_ground++) {
            SCOPED_TRACE(testing::Message() << "slope " << int(slope) << ", trees " << on_ground);
            // Both constructors start from the same seed and so have to use the same random
            // numbers in the same order. The seed changes with the number of trees, giving three
            // different draws on a slope.
            setjorrand(77 + on_ground, 0);
            baum_t at_place(gr->get_pos());
            setjorrand(77 + on_ground, 0);
            baum_t on_ground_made(gr);
            // Both trees are locals that are never added to the ground's object list, and they
            // carry the flag that says so before they go out of scope.
            at_place.set_flag(obj_t::not_on_map);
            on_ground_made.set_flag(obj_t::not_on_map);
            EXPECT_EQ(on_ground_made.get_tree_id(), at_place.get_tree_id());
            EXPECT_EQ(on_ground_made.get_age(), at_place.get_age());
            EXPECT_EQ(on_ground_made.get_xoff(), at_place.get_xoff());
            EXPECT_EQ(on_ground_made.get_yoff(), at_place.get_yoff());
            EXPECT_EQ(on_ground_made.get_zoff(), at_place.get_zoff());
            EXPECT_EQ(on_ground_made.get_season(), at_place.get_season());
            // Adds a tree for the next round, so the comparison runs with 0, 1 and 2 trees on the
            // ground.
            ASSERT_TRUE(gr->obj_add(new baum_t(gr->get_pos())));
        }
    }
}

TEST_F(baum_life_test, record_round_trips_and_old_games_place_trees_afresh) {
    const tree_desc_t* oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    set_month(1950, 3);
    ASSERT_TRUE(baum_t::plant_tree_on_coordinate(koord(2, 2), oak, false, true));
    baum_t* tree = static_cast<baum_t*>(ground(2, 2)->obj_bei(0));
    struct case_t {
        loadsave_t::mode_t mode;
        const char* version;
        bool keeps_place;
    };
    // Records of version 0.120.8 keep the place within the tile in both file modes; a record of
    // version 0.110.0 comes back without it.
    for (const case_t& c : {case_t{loadsave_t::binary, "0.120.8", true},
                            {loadsave_t::xml, "0.120.8", true},
                            {loadsave_t::binary, "0.110.0", false}}) {
        // The loaded tree lives only inside the reading lambda, so what is checked later is copied
        // out to these.
        sint8 xoff = 0, yoff = 0;
        uint32 age = 0;
        const tree_desc_t* desc = nullptr;
        EXPECT_TRUE(map_obj_test::round_trip(
            c.mode, c.version, [&](loadsave_t* f) { tree->rdwr(f); },
            [&](loadsave_t* f) {
                baum_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                if (!c.keeps_place) {
                    // -128 marks a place not yet known. It lies outside the range of real offsets,
                    // -32 to 30, and must be gone once finish_rd has run.
                    EXPECT_EQ(loaded.get_xoff(), -128);
                }
                // The position has to be set before finish_rd, which works out a missing place for
                // the tree at that position.
                loaded.set_pos(tree->get_pos());
                loaded.finish_rd();
                xoff = loaded.get_xoff();
                yoff = loaded.get_yoff();
                age = loaded.get_age();
                desc = loaded.get_desc();
            }))
            << c.version;
        EXPECT_EQ(desc, oak);
        EXPECT_EQ(age, tree->get_age());
        if (c.keeps_place) {
            EXPECT_EQ(xoff, tree->get_xoff());
            EXPECT_EQ(yoff, tree->get_yoff());
        } else {
            EXPECT_NE(xoff, -128);
        }
    }
    // A kind the pak set lacks reads as the empty entry, for the object list to replace.
    baum_t::clear_descs();
    add_kind("Birch", 0xFF, 1);
    baum_t::successfully_loaded();
    // Starts as a valid pointer, so the null expected below can only come from the reading.
    const tree_desc_t* desc = oak;
    EXPECT_TRUE(map_obj_test::round_trip(
        loadsave_t::binary, "0.120.8",
        [&](loadsave_t* f) {
            f->start_tag("baum_t");
            // The qualified call writes just the base part of the record. The tree's own fields
            // follow by hand in the order the reader expects: age, kind name, height offset.
            tree->obj_t::rdwr(f);
            // The record holds the age in months times 2^18, so 100 << 18 is read back as an age
            // of 100 months.
            sint32 alter = 100 << 18;
            f->rdwr_long(alter);
            const char* name = "Elm";
            f->rdwr_str(name);
            uint8 z = 0;
            f->rdwr_byte(z);
            f->end_tag("baum_t");
        },
        [&](loadsave_t* f) {
            baum_t loaded(f);
            loaded.set_flag(obj_t::not_on_map);
            desc = loaded.get_desc();
            EXPECT_EQ(loaded.get_age(), 100u);
        }));
    EXPECT_EQ(desc, nullptr);
    EXPECT_EQ(world.get_missing_level("Elm"), karte_t::MISSING_BUILDING) << "reported as a visual loss";
    // The new set has no Oak either, but no record has asked for it since the change. Only a name
    // that was looked up in vain is reported.
    EXPECT_EQ(world.get_missing_level("Oak"), karte_t::NOT_MISSING);
}

TEST_F(baum_life_test, records_find_their_kind_also_when_names_alternate_and_the_pak_set_changes) {
    // A tree record of the kind name, read back; the kind it got.
    auto read_kind = [&](const char* kind) {
        // Starts as null, so a kind returned from here was found by the reader.
        const tree_desc_t* desc = nullptr;
        EXPECT_TRUE(map_obj_test::round_trip(
            loadsave_t::binary, "0.120.8",
            [&](loadsave_t* f) {
                test_obj_t plain(obj_t::baum);
                plain.obj_t::rdwr(f);
                sint32 alter = 10 << 18;
                f->rdwr_long(alter);
                const char* name = kind;
                f->rdwr_str(name);
                uint8 z = 0;
                f->rdwr_byte(z);
            },
            [&](loadsave_t* f) {
                baum_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                desc = loaded.get_desc();
            }));
        return desc;
    };
    const tree_desc_t* birch = add_kind("Birch", 0xFF, 1);
    const tree_desc_t* oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    // Oak twice in a row tests a repeated name, Birch a change, and Elm an unknown name between
    // known ones. An unknown name must not hand on the kind read before it, nor spoil the next
    // lookup of Oak.
    for (auto [name, kind] : {std::pair<const char*, const tree_desc_t*>{"Oak", oak},
                              {"Oak", oak},
                              {"Birch", birch},
                              {"Elm", nullptr},
                              {"Oak", oak},
                              {"Elm", nullptr}}) {
        EXPECT_EQ(read_kind(name), kind) << name;
    }
    EXPECT_EQ(world.get_missing_level("Elm"), karte_t::MISSING_BUILDING);
    // Another set numbers its kinds anew: the kind read last counts for nothing now.
    baum_t::clear_descs();
    // Numbers follow the sorted names. Oak was 1 after Birch and is now 2, after Apple and Ash; a
    // number remembered from the old set would give Ash.
    add_kind("Apple", 0xFF, 1);
    add_kind("Ash", 0xFF, 1);
    const tree_desc_t* new_oak = add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    EXPECT_EQ(read_kind("Oak"), new_oak);
}

TEST_F(baum_life_test, a_buffered_stream_of_many_alternating_kinds_gives_each_record_its_kind) {
    // More kinds than are remembered at once, names that begin alike, and unknown ones between.
    std::vector<std::string> names;
    for (int i = 0; i < 20; i++) names.push_back("Kind" + std::to_string(i));
    std::vector<const tree_desc_t*> kinds;
    for (const std::string& n : names) kinds.push_back(add_kind(n.c_str(), 0xFF, 1));
    baum_t::successfully_loaded();
    std::vector<std::pair<std::string, const tree_desc_t*>> records;
    for (int round = 0; round < 3; round++) {
        for (int i = 0; i < 20; i++) {
            // 7 and 20 share no factor, so a round visits all 20 kinds once in a scattered order:
            // 0, 7, 14, 1, 8 and so on. The round number shifts the start.
            const int k = (i * 7 + round) % 20;
            records.push_back({names[(size_t)k], kinds[(size_t)k]});
            // "Kind" is the beginning of every registered name and the next line makes a name one
            // letter too long, such as "Kind0x". Both must find nothing, so a match on a part of
            // the name does not count.
            if (i % 5 == 0) records.push_back({"Kind", nullptr});
            if (i % 6 == 0) records.push_back({names[(size_t)k] + "x", nullptr});
        }
    }
    // The last round ends with Kind15, so Kind1 comes right after a longer name that begins with
    // it, and then once more as a plain repeat.
    records.push_back({"Kind1", kinds[1]});
    records.push_back({"Kind1", kinds[1]});
    std::vector<const tree_desc_t*> got;
    EXPECT_TRUE(round_trip(
        loadsave_t::binary, "0.120.8",
        [&](loadsave_t* f) {
            for (const auto& r : records) {
                test_obj_t plain(obj_t::baum);
                plain.obj_t::rdwr(f);
                sint32 alter = 10 << 18;
                f->rdwr_long(alter);
                const char* name = r.first.c_str();
                f->rdwr_str(name);
                // Follows the name in the record and is read back as the height offset. Getting 3
                // for each record shows that the reader took exactly the bytes of the name and is
                // still in step with the stream.
                uint8 z = 3;
                f->rdwr_byte(z);
            }
        },
        [&](loadsave_t* f) {
            // Buffering is on only while the records are read and is switched off again before the
            // stream goes back to round_trip.
            f->set_buffered(true);
            for (size_t i = 0; i < records.size(); i++) {
                baum_t loaded(f);
                loaded.set_flag(obj_t::not_on_map);
                got.push_back(loaded.get_desc());
                EXPECT_EQ(loaded.get_zoff(), 3) << i;
            }
            f->set_buffered(false);
        }));
    // Has to stop the test on a mismatch, as the loop below indexes got by the number of records.
    ASSERT_EQ(got.size(), records.size());
    for (size_t i = 0; i < records.size(); i++) EXPECT_EQ(got[i], records[i].second) << records[i].first;
}

TEST_F(baum_life_test, offsets_stay_inside_the_tile_on_slopes) {
    add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    for (uint8 slope : {0, 1, 4, 40, 80}) {
        // The slope is passed in and need not match the ground at (1, 1); this is how a sloped
        // place is tried on a flat map.
        baum_t tree(koord3d(1, 1, 0), 0, 100, slope);
        tree.set_flag(obj_t::not_on_map);
        EXPECT_LE(tree.get_zoff(), 15);
        EXPECT_GE(tree.get_xoff(), -32);
        EXPECT_LE(tree.get_xoff(), 30);
        const sint8 x = tree.get_xoff();
        // The ground under it is flat: the tree keeps its place and sinks to the ground.
        tree.recalc_off();
        EXPECT_EQ(tree.get_zoff(), 0) << int(slope);
        EXPECT_LE(std::abs(tree.get_xoff() - x), 2) << int(slope);
    }
}

TEST_F(baum_life_test, a_lost_kind_loads_as_a_kind_of_the_climate_or_not_at_all) {
    // Birch grows only in temperate climate. At (1, 1) it can stand in for the unknown Elm; (2, 2)
    // is desert, where no kind grows, so the tree is dropped and the list stays empty.
    add_kind("Birch", 1 << temperate_climate, 1);
    baum_t::successfully_loaded();
    world.access(koord(2, 2))->set_climate(desert_climate);
    for (koord k : {koord(1, 1), koord(2, 2)}) {
        const koord3d pos = ground(k.x, k.y)->get_pos();
        uint8 count = 0;
        EXPECT_TRUE(map_obj_test::round_trip(
            loadsave_t::binary, "0.120.8",
            [&](loadsave_t* f) {
                // Writes by hand what an object list reads: the number of objects, then for each
                // its type and its record.
                uint8 n = 1;
                f->rdwr_byte(n);
                f->wr_obj_id(obj_t::baum);
                f->start_tag("baum_t");
                test_obj_t plain(obj_t::baum);
                plain.obj_t::rdwr(f);
                sint32 alter = 10 << 18;
                f->rdwr_long(alter);
                const char* name = "Elm";
                f->rdwr_str(name);
                uint8 z = 0;
                f->rdwr_byte(z);
                f->end_tag("baum_t");
            },
            [&](loadsave_t* f) {
                objlist_t list;
                list.rdwr(f, pos);
                count = list.get_top();
                if (count) {
                    EXPECT_STREQ(static_cast<baum_t*>(list.bei(0))->get_desc()->get_name(), "Birch");
                }
            }));
        EXPECT_EQ(count, k == koord(1, 1) ? 1 : 0) << k.get_str();
    }
}

TEST_F(baum_life_test, a_new_world_draws_its_forests_even_without_kinds) {
    world.get_settings().set_forest_count_divisor(2);
    world.get_settings().set_forest_map_size_divisor(1);
    setjorrand(5, 0);
    baum_t::distribute_trees(3);
    // The next random number shows how far the generator has moved. Were nothing drawn, it would
    // equal the first number after seeding with 5, which is fetched below for comparison.
    const uint32 after_without = jorrand_plain();
    EXPECT_EQ(trees_on_map(), 0u);
    setjorrand(5, 0);
    const uint32 untouched = jorrand_plain();
    EXPECT_NE(after_without, untouched) << "forest centres and sizes are drawn";

    add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    world.get_settings().set_tree_climates(1 << temperate_climate);
    setjorrand(5, 0);
    baum_t::distribute_trees(3);
    EXPECT_GT(trees_on_map(), 0u);
}

TEST_F(baum_life_test, a_forest_count_of_256_wraps_to_no_forests) {
    // With both divisors at 1 this map size gives 256 forests. A count kept in 8 bits turns that
    // into 256 - 256 = 0.
    world.init_tiles(256, 256);
    world.get_settings().set_forest_count_divisor(1);
    world.get_settings().set_forest_map_size_divisor(1);
    log_capture_t log;
    setjorrand(5, 0);
    baum_t::distribute_trees(3);
    const uint32 after = jorrand_plain();
    setjorrand(5, 0);
    // Forest centres are drawn even without kinds, as the test before shows, so an unmoved
    // generator means that the loop over the forests did not run.
    EXPECT_EQ(after, jorrand_plain()) << "no forest centre is drawn";
    EXPECT_NE(log.text().find("creating 0 forest"), std::string::npos);
}

TEST_F(baum_life_test, rotation_turns_the_place_within_the_tile) {
    add_kind("Oak", 0xFF, 1);
    baum_t::successfully_loaded();
    grund_t* gr = set_ground(2, 5, 0, slope_t::type(4));
    baum_t* tree = new baum_t(gr->get_pos(), uint8(0), 10, slope_t::type(4));
    gr->obj_add(tree);
    // Copied before the turn, which overwrites them. With x = 10, y = 3 and z = 2 the new offsets
    // are -2 * (3 + 2) = -10 and 10 / 2 - 2 = 3.
    const sint8 x = tree->get_xoff(), y = tree->get_yoff();
    const sint8 z = sint8(tree->get_zoff());
    tree->rotate90();
    EXPECT_EQ(tree->get_pos(), koord3d(SIZE - 1 - 5, 2, 0));
    EXPECT_EQ(tree->get_xoff(), sint8(-2 * (y + z)));
    EXPECT_EQ(tree->get_yoff(), sint8(x / 2 - z));
}

TEST_F(baum_life_test, a_planned_new_world_gets_the_trees_and_draws_of_planting_one_by_one) {
    add_kind("Oak", (1 << temperate_climate) | (1 << arctic_climate), 3);
    add_kind("Palm", 1 << tropic_climate, 2);
    add_kind("Fir", (1 << temperate_climate) | (1 << arctic_climate), 1);
    baum_t::successfully_loaded();
    const sint16 w = 48, h = 40;
    // Climates with and without kinds, water, slopes, buildings and old trees: every rule that
    // decides whether a square takes a tree.
    auto make = [&] {
        // Lays the map out anew on each call, so trees of an earlier run are gone and both ways of
        // planting start from the same squares.
        world.init_tiles(w, h);
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const koord k(x, y);
                world.set_water_hgt(k, world.get_groundwater());
                planquadrat_t* pl = world.access(k);
                if ((x * 7 + y * 3) % 23 == 0) {
                    pl->kartenboden_setzen(new wasser_t(koord3d(k, world.get_groundwater())), true);
                    continue;
                }
                pl->kartenboden_setzen(new boden_t(koord3d(k, 0), (slope_t::type)((x + y) % 5 == 0 ? 4 : 0)),
                                       true);
                const climate cl[4] = {temperate_climate, tropic_climate, arctic_climate, desert_climate};
                // Climates lie in patches 9 squares wide and 7 high: (10, 15) gives 1 + 2 = 3,
                // desert, for which no kind is registered.
                pl->set_climate(cl[(x / 9 + y / 7) % 4]);
                grund_t* gr = ground(x, y);
                if ((x + 2 * y) % 17 == 0) {
                    test_obj_t* building = new test_obj_t(obj_t::gebaeude);
                    building->set_pos(gr->get_pos());
                    gr->obj_add(building);
                } else if ((3 * x + y) % 13 == 0) {
                    // Even columns get one old tree and odd columns two, so with a limit of 1 some
                    // squares are over the limit from the start.
                    for (int n = 0; n < 1 + (x % 2); n++)
                        gr->obj_add(new baum_t(gr->get_pos(), uint8(0), 20, 0));
                }
            }
    };
    struct tree_t {
        uint8 kind, xoff, yoff, zoff, season;
        uint32 age;
        bool operator==(const tree_t&) const = default;
    };
    // Each square's objects in list order, and the generator's next number.
    auto plant = [&](bool planned, uint32 seed) {
        make();
        tree_plan_t::in_use = planned;
        // Seeded after make, so that distribute_trees begins at the same random number in both
        // runs whatever building the map has used up.
        setjorrand(seed, 0);
        baum_t::distribute_trees(3);
        // The switch is static and would carry over into later tests, so planning is turned on
        // again at once.
        tree_plan_t::in_use = true;
        std::vector<std::vector<tree_t>> squares;
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                squares.emplace_back();
                const grund_t* gr = ground(x, y);
                for (uint8 i = 0; i < gr->get_top(); i++) {
                    const obj_t* o = gr->obj_bei(i);
                    if (o->get_typ() != obj_t::baum) {
                        // Other objects are kept in the list to compare their order too. 0xFF
                        // cannot be a tree's number, since at most 255 kinds get one, 0 to 254;
                        // the age field holds the object type instead.
                        squares.back().push_back({0xFF, 0, 0, 0, 0, (uint32)o->get_typ()});
                        continue;
                    }
                    const baum_t* t = static_cast<const baum_t*>(o);
                    squares.back().push_back({t->get_tree_id(), (uint8)t->get_xoff(), (uint8)t->get_yoff(),
                                              t->get_zoff(), t->get_season(), t->get_age()});
                }
            }
        return std::make_pair(squares, jorrand_plain());
    };
    const uint8 saved_threads = env_t::num_threads;
    world.get_settings().set_forest_count_divisor(4);
    struct variant_t {
        uint8 max_trees, threads;
        uint16 tree_climates, no_tree_climates;
    };
    // The limits and thread counts vary together with the climate masks; the plan has to give the
    // same trees on 2, 3 or 4 threads.
    for (const variant_t v :
         {variant_t{3, 4, 0, 0}, variant_t{1, 2, 0, 0}, variant_t{2, 3, 1 << desert_climate, 0},
          variant_t{3, 2, 0, 1 << tropic_climate}}) {
        SCOPED_TRACE(testing::Message()
                     << "at most " << int(v.max_trees) << " on " << int(v.threads) << " threads");
        world.get_settings().set_max_no_of_trees_on_square(v.max_trees);
        world.get_settings().set_tree_climates(v.tree_climates);
        world.get_settings().set_no_tree_climates(v.no_tree_climates);
        env_t::num_threads = v.threads;
        // Both runs of a variant use the same seed, 8 to 10 depending on the limit.
        const auto by_one = plant(false, 7 + v.max_trees);
        const auto by_plan = plant(true, 7 + v.max_trees);
        size_t crowded = 0;
        for (const auto& sq : by_one.first) crowded += sq.size() >= 2;
        EXPECT_GT(crowded, 20u) << "forests overlap the old trees and each other";
        EXPECT_EQ(by_plan.second, by_one.second) << "the same draws";
        for (size_t i = 0; i < by_one.first.size(); i++) {
            // Squares were collected row by row, so index 100 on a map 48 wide is x = 100 % 48 =
            // 4, y = 100 / 48 = 2.
            ASSERT_EQ(by_plan.first[i], by_one.first[i]) << "square " << i % w << "," << i / w;
        }
    }
    env_t::num_threads = saved_threads;
}
