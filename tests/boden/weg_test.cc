/*
 * Checks ways of the different kinds through their life: how they are created and listed, which
 * image they show, how convoys reserve them, and how they are saved, loaded and deleted. Image
 * tests give a descriptor numbered images, so that an expected picture can be worked out from the
 * directions. Loading tests write a way to a temporary file and read it back, sometimes as another
 * kind, with the registered descriptors deciding what it becomes. Defaults, handles and the
 * underground mode are shared by the whole program, so tests that change them set or restore them
 * themselves.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "boden/brueckenboden.h"
#include "boden/tunnelboden.h"
#include "boden/wege/kanal.h"
#include "boden/wege/maglev.h"
#include "boden/wege/monorail.h"
#include "boden/wege/narrowgauge.h"
#include "boden/wege/runway.h"
#include "dataobj/loadsave.h"
#include "jorconvoi.h"
#include "player/jorplay.h"
#include "test_objects.h"
#include "utils/log_capture.h"
#include "way_world.h"

namespace {
// Must be called before ways are built, as their images are worked out from the lists at that
// time. The lists hang below the descriptor, which the fixture frees as a tree.
class way_images : public way_world_test {
protected:
    // Flat images 100 + ribi with switch images behind (100 + 16 ...), diagonals 200 + index.
    void give_images(way_desc_t* d) {
        // Images 0 to 15 are indexed by direction bits, the ten behind them belong to switches.
        // South-west with north, for example, is 1 + 4 + 8 = 13 and shows 113.
        std::vector<image_id> flat;
        for (image_id i = 0; i < 26; i++) flat.push_back((image_id)(100 + i));
        d->children[2] = infra_test::image_list(flat);
        d->children[4] = infra_test::image_list({200, 201, 202, 203});
    }
};

} // namespace

TEST_F(way_images, alternating_bends_are_diagonal_and_a_u_turn_is_not) {
    give_images(rail);
    ASSERT_TRUE(rail->has_diagonal_image());
    // A staircase to the south-east: north-east and south-west bends in turn.
    weg_t* steps[] = {build(rail, 2, 2, ribi_t::northeast), build(rail, 3, 2, ribi_t::southwest),
                      build(rail, 3, 3, ribi_t::northeast), build(rail, 4, 3, ribi_t::southwest)};
    // Looked at only once all four stand: whether a bend is diagonal depends on the bends it
    // joins, so the first one can't be judged when it is built.
    for (weg_t* w : steps) {
        EXPECT_TRUE(w->is_diagonal()) << w->get_pos().get_str();
        EXPECT_EQ(w->get_image(), rail->get_diagonal_image_id(w->get_ribi_unmasked(), false));
    }
    EXPECT_EQ(steps[0]->get_image(), 200) << "north-east (3) is diagonal image 3 / 3 - 1";

    // Both bends open to the north and join each other in the middle, so the line turns back on
    // itself. They keep the flat image, here 100 + 3 = 103.
    weg_t* left = build(rail, 2, 5, ribi_t::northeast);
    weg_t* right = build(rail, 3, 5, ribi_t::northwest);
    EXPECT_FALSE(left->is_diagonal());
    EXPECT_FALSE(right->is_diagonal());
    EXPECT_EQ(left->get_image(), 100 + ribi_t::northeast);
}

TEST_F(way_images, a_junction_shows_its_switch_only_for_a_bend_passage) {
    give_images(rail);
    ASSERT_TRUE(rail->has_switch_image());
    // The handle table has to exist before the first handle is made.
    convoihandle_t::init(16);
    convoi_t cnv(nullptr, "train");
    convoihandle_t c(&cnv);
    schiene_t* track = static_cast<schiene_t*>(build(rail, 3, 3, ribi_t::northsouthwest));
    const image_id plain = track->get_image();
    EXPECT_EQ(plain, 100 + ribi_t::northsouthwest);

    EXPECT_TRUE(track->reserve(c, ribi_t::south));
    EXPECT_EQ(track->get_image(), plain) << "a straight passage keeps the plain image";
    // A passage heading north-east runs between the west and north arms, and so does one heading
    // south-west: both need switch position 1. South-east joins the west and south arms, which is
    // position 0. The same convoy may reserve again and so move the switch.
    EXPECT_TRUE(track->reserve(c, ribi_t::northeast));
    const image_id nw_switch = rail->get_switch_image_id(ribi_t::northsouthwest, false, 1);
    EXPECT_NE(nw_switch, IMG_EMPTY);
    EXPECT_NE(nw_switch, plain);
    EXPECT_EQ(track->get_image(), nw_switch);
    EXPECT_TRUE(track->reserve(c, ribi_t::southeast));
    EXPECT_EQ(track->get_image(), rail->get_switch_image_id(ribi_t::northsouthwest, false, 0));

    // A snow line passing keeps the switch position.
    EXPECT_TRUE(track->reserve(c, ribi_t::southwest));
    // The new climate alone doesn't touch the way. The call with true leaves the picture as it is,
    // the one with false turns the track snowy, and the snow image still has position 1 from the
    // south-west passage.
    world->access(koord(3, 3))->set_climate(arctic_climate);
    EXPECT_TRUE(track->check_season(true));
    EXPECT_EQ(track->get_image(), nw_switch) << "the season alone changes nothing";
    track->check_season(false);
    EXPECT_TRUE(track->is_snow());
    EXPECT_EQ(track->get_image(), rail->get_switch_image_id(ribi_t::northsouthwest, true, 1));

    // Another convoy may not reserve; the holder releases.
    convoi_t other(nullptr, "other");
    convoihandle_t d(&other);
    EXPECT_FALSE(track->reserve(d, ribi_t::south));
    EXPECT_FALSE(track->unreserve(d));
    EXPECT_TRUE(track->unreserve(c));
    EXPECT_FALSE(track->is_reserved());

    // Removing a reserved track sends its convoy to search a new route.
    EXPECT_TRUE(track->reserve(c, ribi_t::south));
    // The track must be reserved at this point, or there would be no convoy to send searching. The
    // track is gone afterwards, so only the convoy is looked at.
    ground(3, 3)->weg_entfernen(track_wt, false);
    EXPECT_EQ(cnv.get_state(), convoi_t::STATE_ROUTING_1);
    // The convoys live on the stack, so their handles are given up while they still exist.
    c.detach();
    d.detach();
}

TEST_F(way_images, runways_list_each_waiting_convoy_once) {
    convoihandle_t::init(16);
    convoi_t plane(nullptr, "plane");
    convoihandle_t c(&plane);
    runway_t strip;
    strip.add_convoi_reservation(c);
    strip.add_convoi_reservation(c);
    EXPECT_EQ(strip.get_reservation_count(), 1u);
    // An unbound handle gives true as well, so the result doesn't tell whether an entry was
    // removed. The count does.
    EXPECT_TRUE(strip.unreserve(convoihandle_t()));
    EXPECT_TRUE(strip.unreserve(c));
    EXPECT_EQ(strip.get_reservation_count(), 0u);
    c.detach();
}

// Tram is the one row where the kind differs from the type asked for: it is made as a track, while
// its name stays its own. No way here stands on a ground; creating and deleting alone put it into
// the list of all ways and take it out.
TEST(way_kinds, every_way_type_has_its_kind_and_name) {
    const struct {
        waytype_t wt, kind;
        const char* name;
    } table[] = {
        {road_wt, road_wt, "road"},
        {track_wt, track_wt, "track"},
        {tram_wt, track_wt, "tram_track"},
        {water_wt, water_wt, "water"},
        {monorail_wt, monorail_wt, "monorail_track"},
        {maglev_wt, maglev_wt, "maglev_track"},
        {narrowgauge_wt, narrowgauge_wt, "narrowgauge_track"},
        {air_wt, air_wt, "air"},
    };
    for (const auto& row : table) {
        weg_t* w = weg_t::alloc(row.wt);
        ASSERT_NE(w, nullptr) << row.name;
        EXPECT_EQ(w->get_waytype(), row.kind);
        EXPECT_STREQ(weg_t::waytype_to_string(row.wt), row.name);
        EXPECT_TRUE(weg_t::get_alle_wege().is_contained(w));
        delete w;
        EXPECT_FALSE(weg_t::get_alle_wege().is_contained(w));
    }
    // A type without a way of its own gives null, so callers with an arbitrary type must check the
    // result.
    EXPECT_EQ(weg_t::alloc(overheadlines_wt), nullptr);
    EXPECT_STREQ(weg_t::waytype_to_string(overheadlines_wt), "invalid waytype");
}

namespace {
// T need not be the class of the way that was saved, which lets a test read a rail record as a
// monorail.
class way_loading : public way_world_test {
protected:
    void TearDown() override {
        // The loaded ways must go before the world and the descriptors they refer to. Left to the
        // destructor of the member, they would be deleted after the base had freed both.
        loaded.clear();
        way_world_test::TearDown();
    }
    std::vector<std::unique_ptr<weg_t>> loaded;
    // Saves w at that version and reads it back as a T (deleted with the test).
    template <class T>
    weg_t* round_trip(weg_t* w, const char* version) {
        temp_save_t save("way");
        {
            // The inner block ends the writing before the same path is opened for reading.
            loadsave_t file;
            // Fatal assertions can't be used in a function that returns a value, so failures here
            // are recorded and the test runs on.
            EXPECT_TRUE(file.wr_open(save.path.c_str(), loadsave_t::binary, "pak/", version));
            w->rdwr(&file);
            EXPECT_EQ(file.close(), nullptr);
        }
        loadsave_t file;
        EXPECT_TRUE(file.rd_open(save.path.c_str()));
        weg_t* back = new T(&file);
        // The list owns the way from here on; callers must not delete the returned pointer.
        loaded.emplace_back(back);
        EXPECT_FALSE(file.is_error());
        file.close();
        return back;
    }
};
} // namespace

TEST_F(way_loading, an_unknown_road_is_replaced_logged_and_reported) {
    way_desc_t* gravel = add_way({.name = "gravel", .wtyp = road_wt, .topspeed = 30});
    strasse_t* str = new strasse_t();
    str->set_desc(gravel);
    str->set_ribi(ribi_t::eastwest);
    str->set_max_speed(40);
    str->set_gehweg(true);
    str->book(7, weg_t::WAY_STAT_CONVOIS);
    // Only the registration of gravel is dropped. The descriptor itself stays alive in the
    // fixture's list, so the road can still be saved under that name, which loading then fails to
    // find.
    way_builder_t::clear_descs();
    way_builder_t::register_desc(road);
    strasse_t::default_strasse = road;

    log_capture_t log(4);
    weg_t* back = round_trip<strasse_t>(str, "0.120.8");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->get_desc(), road);
    EXPECT_EQ(back->get_ribi_unmasked(), ribi_t::eastwest);
    EXPECT_TRUE(back->hat_gehweg());
    EXPECT_EQ(back->get_max_speed(), 50) << "a fast road with sidewalk ends at 50";
    EXPECT_EQ(back->get_statistics(0, weg_t::WAY_STAT_CONVOIS), 7);
    EXPECT_EQ(world->get_missing_level("gravel"), karte_t::MISSING_WAY);
    EXPECT_EQ(world->get_missing_pak_count(), 1u);
    EXPECT_NE(log.text().find("Unknown street gravel replaced by road (old_max_speed 40)"), std::string::npos)
        << log.text();
    delete str;
}

TEST_F(way_loading, a_known_way_loads_quietly_and_a_monorail_insists_on_its_type) {
    schiene_t* track = new schiene_t();
    track->set_ribi(ribi_t::northsouth);
    // A stored speed of 0 is not kept: the loaded track takes the 160 of its descriptor.
    track->set_max_speed(0);
    log_capture_t log(4);
    weg_t* back = round_trip<schiene_t>(track, "0.120.8");
    EXPECT_EQ(back->get_desc(), rail);
    EXPECT_EQ(back->get_max_speed(), 160);
    EXPECT_EQ(world->get_missing_pak_count(), 0u);

    // Records of the other track kinds naming a rail get their own type that fits 120 km/h.
    add_way({.name = "mono_slow", .wtyp = monorail_wt, .topspeed = 60});
    // Of the two monorails, 60 and 120 both fit the limit and the faster wins. The only maglev has
    // 300, beyond the limit, and is taken all the same. The narrow gauge has 90 and fits.
    const way_desc_t* mono = add_way({.name = "mono", .wtyp = monorail_wt, .topspeed = 120});
    const way_desc_t* mag = add_way({.name = "mag", .wtyp = maglev_wt, .topspeed = 300});
    const way_desc_t* narrow = add_way({.name = "narrow", .wtyp = narrowgauge_wt, .topspeed = 90});
    EXPECT_EQ(round_trip<monorail_t>(track, "0.120.8")->get_desc(), mono);
    EXPECT_EQ(round_trip<maglev_t>(track, "0.120.8")->get_desc(), mag) << "none fits the limit: the slowest";
    EXPECT_EQ(round_trip<narrowgauge_t>(track, "0.120.8")->get_desc(), narrow);
    for (const char* text : {"Unknown way replaced by monorail mono (old_max_speed 0)",
                             "Unknown way replaced by maglev mag (old_max_speed 0)",
                             "Unknown way replaced by narrow gauge narrow (old_max_speed 0)"}) {
        EXPECT_NE(log.text().find(text), std::string::npos) << log.text();
    }
    EXPECT_EQ(world->get_missing_pak_count(), 0u) << "the rail itself is known";
    delete track;
}

TEST_F(way_loading, an_old_canal_gets_the_default_and_old_flags_are_dropped) {
    way_desc_t* canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20});
    kanal_t::default_kanal = canal;
    kanal_t* k = new kanal_t();
    // Sets a flag first, so that there is something for loading to drop.
    k->set_electrify(true);
    weg_t* back = round_trip<kanal_t>(k, "0.87.0");
    EXPECT_EQ(back->get_desc(), canal);
    EXPECT_EQ(back->get_flags(), 0) << "flags are not stored before 89000";
    back = round_trip<kanal_t>(k, "0.120.8");
    EXPECT_EQ(back->get_flags(), 0) << "only the sidewalk survives loading";
    delete k;
    // The fixture resets the defaults of road and rail only, and it frees this descriptor at the
    // end. Without the reset the default would point to freed memory in later tests.
    kanal_t::default_kanal = nullptr;
}

TEST_F(way_loading, a_stored_record_reads_alike_at_once_and_value_by_value) {
    // Binary reads the fixed record at once, XML value by value: both keep the same fields,
    // drop the same bits and stop counters beyond 16 bits at the limit.
    way_desc_t* canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20});
    kanal_t::default_kanal = canal;
    for (loadsave_t::mode_t mode : {loadsave_t::binary, loadsave_t::xml}) {
        SCOPED_TRACE(mode);
        temp_save_t save("way_record");
        {
            loadsave_t file;
            ASSERT_TRUE(file.wr_open(save.path.c_str(), mode, "pak/", "0.120.8"));
            // This byte exists to be read before the way, so that the buffer is already filled
            // when the record is reached.
            uint8 lead = 7;
            file.rdwr_byte(lead);
            file.start_tag("weg_t");
            sint8 owner = 3;
            // Just the low four bits are directions: 0xF5 becomes 5, north and south. Of the eight
            // flag bits, only the sidewalk is kept.
            uint8 ribi = 0xF5, flags = 0xFF;
            uint16 speed = 300;
            // The record is written by hand, so order and width of the values must match what the
            // way reads.
            file.rdwr_byte(owner);
            file.rdwr_byte(ribi);
            file.rdwr_short(speed);
            file.rdwr_byte(flags);
            // Both months of goods come first, then both months of convoys. 70000 and -70000 don't
            // fit 16 bits and end at 32767 and -32768, while 12 and -1 pass unchanged.
            for (sint32 v : {70000, -70000, 12, -1}) file.rdwr_long(v);
            file.end_tag("weg_t");
            const char* name = "canal";
            file.rdwr_str(name);
            EXPECT_EQ(file.close(), nullptr);
        }
        loadsave_t file;
        ASSERT_TRUE(file.rd_open(save.path.c_str()));
        // Buffered as a map is read; the first read brings in the buffer.
        file.set_buffered(true);
        uint8 lead = 0;
        file.rdwr_byte(lead);
        EXPECT_EQ(lead, 7);
        kanal_t back(&file);
        EXPECT_FALSE(file.is_error());
        file.set_buffered(false);
        file.close();
        EXPECT_EQ(back.get_player_nr(), 3);
        EXPECT_EQ(back.get_ribi_unmasked(), 5);
        EXPECT_EQ(back.get_max_speed(), 300);
        EXPECT_EQ(back.get_flags(), weg_t::HAS_SIDEWALK);
        EXPECT_EQ(back.get_statistics(0, weg_t::WAY_STAT_GOODS), 32767);
        EXPECT_EQ(back.get_statistics(1, weg_t::WAY_STAT_GOODS), -32768);
        EXPECT_EQ(back.get_statistics(0, weg_t::WAY_STAT_CONVOIS), 12);
        EXPECT_EQ(back.get_statistics(1, weg_t::WAY_STAT_CONVOIS), -1);
        EXPECT_EQ(back.get_desc(), canal);
    }
    kanal_t::default_kanal = nullptr;
}

TEST_F(way_images, bridges_draw_their_way_and_portals_hide_theirs_above_ground) {
    give_images(road);
    // A bridge deck's first way keeps what it had: the bridge draws it.
    world->access(koord(1, 1))->boden_hinzufuegen(new brueckenboden_t(koord3d(1, 1, 2), 0, 0));
    weg_t* deck = weg_t::alloc(road_wt);
    world->lookup(koord3d(1, 1, 2))->neuen_weg_bauen(deck, ribi_t::northsouth, nullptr);
    EXPECT_EQ(deck->get_image(), IMG_EMPTY);

    world->access(koord(5, 5))->kartenboden_setzen(new tunnelboden_t(koord3d(5, 5, 0), slope_t::flat), true);
    weg_t* portal = build(road, 5, 5, ribi_t::northsouth);
    EXPECT_EQ(portal->get_image(), IMG_EMPTY) << "underground view off";
    // Changing the mode doesn't redraw anything, so the image has to be worked out again.
    grund_t::underground_mode = grund_t::ugm_all;
    portal->calc_image();
    EXPECT_EQ(portal->get_image(), 100 + ribi_t::northsouth);
    // The mode is static and would otherwise carry over into the following tests.
    grund_t::underground_mode = grund_t::ugm_none;

    weg_t* plain = build(road, 3, 3, ribi_t::eastwest);
    const image_id before = plain->get_image();
    // True is returned although the picture stays the same, so the result is no sign of a change.
    EXPECT_TRUE(plain->check_season(false));
    EXPECT_EQ(plain->get_image(), before) << "no snow line passed";
    EXPECT_FALSE(plain->is_snow());
}

TEST_F(way_images, loaded_ways_book_their_maintenance_until_deleted) {
    player_t* company = new player_t(4);
    world->set_player(4, company); // the world owns it from here
    weg_t* w = weg_t::alloc(track_wt);
    // The owner has to be set before finish_rd, which books the 20 of the rail descriptor on that
    // company. Deleting the way takes the same amount off again.
    w->set_owner(company);
    w->finish_rd();
    EXPECT_EQ(company->get_maintenance(track_wt), 20);
    EXPECT_NE(w->is_deletable(nullptr), nullptr) << "another company's way";
    delete w;
    EXPECT_EQ(company->get_maintenance(track_wt), 0);
}
