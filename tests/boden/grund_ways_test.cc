/*
 * Tests how a ground keeps its ways: building, joining and removing them on a map tile, the
 * crossing that two ways share, and what reading back a saved ground restores. The map tests put
 * ways on the fixture's world and check the ground, the way and the neighbours after the calls.
 * The loading tests write a ground, or a stream laid out by hand, and construct a new ground from
 * it that stays off the map and belongs to the test. Messages are checked through a log capture,
 * which must exist before the load.
 */
#include <gtest/gtest.h>

#include "../obj/infra_obj_fixture.h"
#include "boden/monorailboden.h"
#include "boden/tunnelboden.h"
#include "obj/bruecke.h"
#include "obj/tunnel.h"
#include "boden/wege/monorail.h"
#include "boden/wege/strasse.h"
#include "boden/wege/weg.h"
#include "dataobj/loadsave.h"
#include "dataobj/objlist.h"
#include "obj/label.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"
#include "obj/crossing.h"
#include "player/jorplay.h"
#include "test_objects.h"
#include "way_world.h"

using ways_on_ground = way_world_test;

namespace {

// A way world whose objects can also be read from a file. reload() returns a ground that the
// caller owns, which is why the tests wrap it in a unique_ptr at once; its EXPECT checks report a
// failure but still hand back the ground.
class ground_loading : public way_world_test {
protected:
    void SetUp() override {
        way_world_test::SetUp();
        // Other tests may have put their stand-ins in place of the real readers.
        weg_t::register_reader(road_wt, nullptr);
        weg_t::register_reader(track_wt, nullptr);
        label_t::register_loader();
        crossing_t::register_loader();
    }
    // Writes the ground and reads it back as a land ground of the same square (not put on the map).
    grund_t* reload(grund_t* gr, const char* version = "0.120.8") {
        temp_save_t save("ground");
        {
            loadsave_t f;
            EXPECT_TRUE(f.wr_open(save.path.c_str(), loadsave_t::binary, "pak/", version));
            gr->rdwr(&f);
            EXPECT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        EXPECT_TRUE(f.rd_open(save.path.c_str()));
        // The loading constructor takes the square from the caller; the current format stores the
        // height but not x and y.
        grund_t* back = new boden_t(&f, gr->get_pos().get_2d());
        EXPECT_FALSE(f.is_error());
        f.close();
        return back;
    }
};

} // namespace

TEST_F(ground_loading, two_ways_without_their_crossing_get_one_and_the_ground_is_a_crossing) {
    build(road, 2, 2, ribi_t::eastwest);
    build(rail, 2, 2, ribi_t::northsouth);
    grund_t* gr = ground(2, 2);
    EXPECT_STREQ(gr->get_name(), "Kreuzung");
    // Deleting the crossing before the save leaves two ways without one in the file, the state
    // that loading has to complete.
    gr->delete_obj(gr->suche_obj(obj_t::crossing));
    std::unique_ptr<grund_t> back(reload(gr));
    const crossing_t* cr = static_cast<const crossing_t*>(back->suche_obj(obj_t::crossing));
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->get_desc(), level_crossing);
    EXPECT_STREQ(back->get_name(), "Kreuzung");
    // A tram on a road is no crossing and gets none.
    build(road, 3, 3, ribi_t::eastwest);
    build(tram, 3, 3, ribi_t::eastwest);
    std::unique_ptr<grund_t> tramway(reload(ground(3, 3)));
    EXPECT_EQ(tramway->suche_obj(obj_t::crossing), nullptr);
    EXPECT_STREQ(tramway->get_name(), "road");
}

TEST_F(ground_loading, a_railroad_of_a_monorail_type_becomes_a_monorail) {
    const way_desc_t* mono = add_way({.name = "mono", .wtyp = monorail_wt, .topspeed = 120});
    monorail_t::default_monorail = mono;
    // The object is a schiene_t, so it is saved as a railroad, while its type says monorail: the
    // mismatch that loading converts.
    schiene_t* track = new schiene_t();
    track->set_desc(mono);
    ground(3, 3)->neuen_weg_bauen(track, ribi_t::north | ribi_t::east, nullptr);
    // 90 differs from the type's top speed of 120, so the later check shows that the limit was
    // carried over to the new way and not taken from its type.
    track->set_max_speed(90);
    log_capture_t log(2);
    std::unique_ptr<grund_t> back(reload(ground(3, 3)));
    const weg_t* w = back->get_weg_nr(0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->get_waytype(), monorail_wt);
    EXPECT_EQ(w->get_desc(), mono);
    EXPECT_EQ(w->get_max_speed(), 90);
    EXPECT_EQ(w->get_ribi_unmasked(), ribi_t::north | ribi_t::east);
    EXPECT_NE(log.text().find("converting railroad to monorail at (3,3)"), std::string::npos) << log.text();
    monorail_t::default_monorail = nullptr;
}

TEST_F(ground_loading, a_tram_of_a_plain_rail_type_gets_a_tram_type) {
    schiene_t track;
    track.set_desc(rail);
    track.set_ribi(ribi_t::northsouth);
    track.set_flag(obj_t::not_on_map);
    temp_save_t save("tram_ground");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(save.path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        // The ground is written by hand, field by field in the order the loader reads them; a
        // value added, dropped or swapped shifts what follows.
        sint8 z = 0, z_w = 0;
        uint8 climate = temperate_climate, slope = 0;
        f.rdwr_byte(z);
        f.rdwr_byte(z_w);
        f.rdwr_byte(climate);
        const char* text = nullptr;
        f.rdwr_str(text);
        f.rdwr_byte(slope);
        // The id says tram, but the track written after it carries the plain rail type; loading
        // has to find the tram type for it. The -1 after the track ends the list of ways.
        f.wr_obj_id(tram_wt);
        track.rdwr(&f);
        f.wr_obj_id(-1);
        objlist_t().rdwr(&f, koord3d(6, 6, 0));
        f.wr_obj_id(-1); // no trees
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(save.path.c_str()));
    std::unique_ptr<grund_t> back(new boden_t(&f, koord(6, 6)));
    EXPECT_FALSE(f.is_error());
    f.close();
    ASSERT_NE(back->get_weg_nr(0), nullptr);
    EXPECT_EQ(back->get_weg_nr(0)->get_desc(), tram);
}

TEST_F(ground_loading, an_illegal_overtaking_mode_is_reported_and_kept) {
    strasse_t* street = static_cast<strasse_t*>(build(road, 4, 4, ribi_t::eastwest));
    // The cast forces in a number that is no legal mode; loading reports it but leaves the 9 in
    // place.
    street->set_overtaking_mode((overtaking_mode_t)9);
    log_capture_t log(1);
    std::unique_ptr<grund_t> back(reload(ground(4, 4), "0.120.8.22"));
    EXPECT_NE(log.text().find("Road 4,4,0 has illegal overtaking mode 9."), std::string::npos) << log.text();
    EXPECT_EQ((int)static_cast<const strasse_t*>(back->get_weg_nr(0))->get_overtaking_mode(), 9);
}

TEST_F(ground_loading, the_label_flag_of_old_games_becomes_a_label_with_the_ground_text) {
    temp_save_t save("old_ground");
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(save.path.c_str(), loadsave_t::binary, "pak/", "0.99.6"));
        // The old layout starts with the full 3D position and then has the text, a label flag and
        // a corner byte; unlike the stream in the tram test it holds no climate and ends after the
        // object list.
        koord3d pos(5, 5, 0);
        pos.rdwr(&f);
        const char* text = "Old Town";
        f.rdwr_str(text);
        bool label = true;
        f.rdwr_bool(label);
        uint8 corners = 0;
        f.rdwr_byte(corners);
        f.wr_obj_id(-1);
        objlist_t().rdwr(&f, pos);
        ASSERT_EQ(f.close(), nullptr);
    }
    loadsave_t f;
    ASSERT_TRUE(f.rd_open(save.path.c_str()));
    std::unique_ptr<grund_t> back(new boden_t(&f, koord(5, 5)));
    EXPECT_FALSE(f.is_error());
    f.close();
    const obj_t* label = back->suche_obj(obj_t::label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->get_player_nr(), 0);
    EXPECT_STREQ(back->get_text(), "Old Town");
}

TEST_F(ways_on_ground, road_plus_rail_gives_a_crossing_behind_the_ways_in_type_order) {
    // Track first, road second: the road still has to end up at index 0, the track at 1 and the
    // crossing at 2.
    weg_t* track = build(rail, 2, 2, ribi_t::northsouth);
    weg_t* street = build(road, 2, 2, ribi_t::eastwest);
    grund_t* gr = ground(2, 2);
    EXPECT_EQ(gr->get_weg_nr(0), street);
    EXPECT_EQ(gr->get_weg_nr(1), track);
    EXPECT_TRUE(gr->ist_uebergang());
    const crossing_t* cr = static_cast<const crossing_t*>(gr->obj_bei(2));
    ASSERT_NE(cr, nullptr);
    EXPECT_EQ(cr->get_typ(), obj_t::crossing);
    EXPECT_EQ(cr->get_desc(), level_crossing);
    EXPECT_EQ(cr->get_dir(), 1) << "the track runs north-south";
    EXPECT_EQ(cr->get_state(), CROSSING_OPEN);

    EXPECT_EQ(gr->get_weg(any_wt), street);
    EXPECT_EQ(gr->get_weg(track_wt), track);
    EXPECT_EQ(gr->get_weg(ignore_wt), nullptr);
    EXPECT_EQ(gr->get_weg(water_wt), nullptr);
    EXPECT_EQ(gr->get_max_speed(), 50) << "the finished crossing limits the road at once";

    // count_sign recomputes the way's flags, so it is called before is_crossing is asked, here and
    // again after the track is gone.
    street->count_sign();
    EXPECT_TRUE(street->is_crossing());
    EXPECT_EQ(street->get_max_speed(), 50) << "the crossing type's road speed";

    // A second road on the same ground adds nothing; the caller keeps it.
    weg_t* again = weg_t::alloc(road_wt);
    // 0 means nothing was built: the ground did not take the object, so the test deletes it.
    EXPECT_EQ(gr->neuen_weg_bauen(again, ribi_t::northsouth, nullptr), 0);
    EXPECT_EQ(gr->get_weg(road_wt), street);
    delete again;

    // Removing the track takes the crossing with it and gives the road its own speed back.
    EXPECT_EQ(gr->weg_entfernen(track_wt, true), 1000);
    EXPECT_FALSE(gr->has_two_ways());
    EXPECT_EQ(gr->suche_obj(obj_t::crossing), nullptr);
    EXPECT_EQ(gr->get_weg_nr(0), street);
    EXPECT_EQ(street->get_max_speed(), 100);
    street->count_sign();
    EXPECT_FALSE(street->is_crossing());
}

TEST_F(ways_on_ground, a_second_way_without_a_crossing_type_is_refused_and_left_to_its_caller) {
    const way_desc_t* canal = add_way({.name = "canal", .wtyp = water_wt, .topspeed = 20});
    struct case_t {
        const way_desc_t *first, *second;
    } cases[] = {{canal, road}, {road, canal}, {rail, canal}};
    sint16 x = 0;
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.second->get_name());
        weg_t* there = build(c.first, x, 1, ribi_t::northsouth);
        grund_t* gr = ground(x, 1);
        weg_t* extra = weg_t::alloc(c.second->get_waytype());
        extra->set_desc(c.second);
        log_capture_t log(1);
        // -1 is the refusal, unlike the 0 for a way type that is already there. The ground has not
        // taken extra, so it is deleted below.
        EXPECT_EQ(gr->neuen_weg_bauen(extra, ribi_t::eastwest, nullptr), -1);
        EXPECT_NE(log.text().find("no crossing of waytypes"), std::string::npos);
        EXPECT_FALSE(gr->has_two_ways());
        EXPECT_EQ(gr->get_weg_nr(0), there);
        EXPECT_EQ(gr->suche_obj(obj_t::crossing), nullptr);
        delete extra;
        x++;
    }
}

TEST_F(ways_on_ground, a_tram_on_a_road_is_no_crossing) {
    build(road, 3, 3, ribi_t::northsouth);
    weg_t* rails = build(tram, 3, 3, ribi_t::northsouth);
    grund_t* gr = ground(3, 3);
    EXPECT_TRUE(gr->has_two_ways());
    EXPECT_EQ(gr->get_weg_nr(1), rails);
    EXPECT_FALSE(gr->ist_uebergang());
    EXPECT_EQ(gr->suche_obj(obj_t::crossing), nullptr);
    // The tram is found under track_wt; what tells it from a railroad is the system type.
    EXPECT_EQ(gr->get_styp(track_wt), type_tram);
}

TEST_F(ways_on_ground, the_first_way_clears_trees_and_books_maintenance_to_its_builder) {
    world->get_settings().set_cst_remove_tree(-700);
    grund_t* gr = ground(1, 1);
    gr->obj_add(new test_obj_t(obj_t::baum));
    gr->obj_add(new test_obj_t(obj_t::baum));
    player_t* company = new player_t(3);
    world->set_player(3, company); // the world owns it from here
    weg_t* w = weg_t::alloc(road_wt);
    // The price is the trees alone: two at 700 each give 1400. The setting is negative as an
    // expense, the return value positive.
    EXPECT_EQ(gr->neuen_weg_bauen(w, ribi_t::east, company), 1400);
    EXPECT_EQ(gr->suche_obj(obj_t::baum), nullptr);
    EXPECT_EQ(w->get_owner(), company);
    EXPECT_EQ(company->get_maintenance(road_wt), 10);
    gr->weg_entfernen(road_wt, false);
    EXPECT_FALSE(gr->hat_wege());
    EXPECT_EQ(company->get_maintenance(road_wt), 0) << "the removed way takes its maintenance along";
}

TEST_F(ways_on_ground, removing_a_way_cuts_its_neighbours_and_extending_joins_them) {
    weg_t* a = build(rail, 2, 2, ribi_t::east);
    weg_t* b = build(rail, 3, 2, ribi_t::west | ribi_t::east);
    grund_t* to = nullptr;
    // With a way type given, the tile's own way must lead in the direction asked: a has east but
    // not north. With invalid_wt the ways do not matter and a tile on the map is enough.
    ASSERT_TRUE(ground(2, 2)->get_neighbour(to, track_wt, ribi_t::east));
    EXPECT_EQ(to, ground(3, 2));
    EXPECT_FALSE(ground(2, 2)->get_neighbour(to, track_wt, ribi_t::north)) << "no track that way";
    EXPECT_TRUE(ground(2, 2)->get_neighbour(to, invalid_wt, ribi_t::north)) << "any ground";
    EXPECT_FALSE(ground(0, 0)->get_neighbour(to, invalid_wt, ribi_t::west)) << "off the map";

    EXPECT_TRUE(ground(2, 2)->weg_erweitern(track_wt, ribi_t::south));
    EXPECT_EQ(a->get_ribi_unmasked(), ribi_t::east | ribi_t::south);
    EXPECT_FALSE(ground(4, 4)->weg_erweitern(track_wt, ribi_t::south));

    // Passing true also cuts the link in the neighbour: b had west and east and is left with east.
    ground(2, 2)->weg_entfernen(track_wt, true);
    EXPECT_EQ(b->get_ribi_unmasked(), ribi_t::east);
}

TEST_F(ways_on_ground, a_slope_meets_the_neighbour_at_its_raised_edge) {
    // Rising to the north: north-west and north-east corners one up (27 + 9).
    world->access(koord(4, 4))->kartenboden_setzen(new boden_t(koord3d(4, 4, 0), 36), true);
    // The neighbour lies one level up. The slope at 0 rises by 1 at its north edge, so both meet
    // at 1: 0 + 1 going north, 1 + 0 coming south.
    world->access(koord(4, 3))->kartenboden_setzen(new boden_t(koord3d(4, 3, 1), slope_t::flat), true);
    build(road, 4, 4, ribi_t::north);
    build(road, 4, 3, ribi_t::south);
    grund_t* to = nullptr;
    EXPECT_EQ(ground(4, 4)->get_vmove(ribi_t::north), 1);
    EXPECT_EQ(ground(4, 4)->get_vmove(ribi_t::south), 0);
    ASSERT_TRUE(ground(4, 4)->get_neighbour(to, road_wt, ribi_t::north));
    EXPECT_EQ(to, ground(4, 3));
    ASSERT_TRUE(ground(4, 3)->get_neighbour(to, road_wt, ribi_t::south));
    EXPECT_EQ(to, ground(4, 4));
}

TEST_F(ways_on_ground, removing_everything_keeps_the_directions_asked_for) {
    weg_t* w = build(road, 2, 2, ribi_t::all);
    grund_t* gr = ground(2, 2);
    way_test_vehicle_t* car = new way_test_vehicle_t(road_wt, obj_t::road_user);
    gr->obj_add(car);
    test_obj_t* wire = new test_obj_t(obj_t::wayobj);
    wire->wt = road_wt;
    gr->obj_add(wire);
    // The last argument names the directions to keep, not those to remove: all four are cut down
    // to north-south and the way stays, so its vehicle goes but its wire does not.
    EXPECT_TRUE(gr->remove_everything_from_way(nullptr, road_wt, ribi_t::northsouth));
    EXPECT_EQ(gr->get_weg(road_wt), w);
    EXPECT_EQ(w->get_ribi_unmasked(), ribi_t::northsouth);
    EXPECT_EQ(gr->suche_obj(obj_t::road_user), nullptr);
    EXPECT_EQ(gr->suche_obj(obj_t::wayobj), wire) << "the wire stays while the way does";

    // With no direction to keep, the way itself goes and takes the wire with it.
    EXPECT_TRUE(gr->remove_everything_from_way(nullptr, road_wt, ribi_t::none));
    EXPECT_FALSE(gr->hat_wege());
    EXPECT_EQ(gr->suche_obj(obj_t::wayobj), nullptr);
    EXPECT_TRUE(gr->remove_everything_from_way(nullptr, road_wt, ribi_t::none)) << "nothing left to remove";
}

TEST_F(ways_on_ground, the_last_way_out_of_a_tunnel_portal_turns_it_into_land) {
    world->access(koord(5, 5))->kartenboden_setzen(new tunnelboden_t(koord3d(5, 5, 0), slope_t::flat), true);
    build(rail, 5, 5, ribi_t::north);
    ASSERT_EQ(ground(5, 5)->get_typ(), grund_t::tunnelboden);
    // The tunnel ground is replaced by another object, so the tile is looked up afresh after the
    // call; a pointer taken before would no longer be the map's ground.
    EXPECT_TRUE(ground(5, 5)->remove_everything_from_way(nullptr, track_wt, ribi_t::none));
    EXPECT_EQ(ground(5, 5)->get_typ(), grund_t::boden);
    EXPECT_FALSE(ground(5, 5)->hat_wege());
}

TEST_F(ways_on_ground, signs_and_signals_of_the_way_type_are_counted) {
    weg_t* track = build(rail, 6, 6, ribi_t::northsouth);
    grund_t* gr = ground(6, 6);
    test_obj_t* road_sign = new test_obj_t(obj_t::roadsign);
    road_sign->wt = road_wt;
    gr->obj_add(road_sign);
    // The flags come from the objects on the tile at the moment of this call, and a sign counts
    // when its way type matches: the road sign is skipped on a track.
    track->count_sign();
    EXPECT_FALSE(track->has_sign()) << "a sign of another way type";
    test_obj_t* signal = new test_obj_t(obj_t::signal);
    signal->wt = track_wt;
    gr->obj_add(signal);
    track->count_sign();
    EXPECT_TRUE(track->has_signal());
    EXPECT_FALSE(track->has_sign());
    track->clear_sign_flag();
    EXPECT_FALSE(track->has_signal());
}

namespace {

// Round trips for grounds other than plain land. G has to be the kind that was written, since the
// reading side constructs it directly.
class ground_kinds : public infra_obj_test {
protected:
    // Writes the ground and reads it back as a ground of kind G (not put on the map).
    template <class G>
    std::unique_ptr<grund_t> reload(grund_t* gr) {
        std::unique_ptr<grund_t> back;
        EXPECT_TRUE(round_trip(
            "0.120.8", [&](loadsave_t* f) { gr->rdwr(f); },
            [&](loadsave_t* f) { back.reset(new G(f, gr->get_pos().get_2d())); }));
        return back;
    }
};

} // namespace

TEST_F(ground_kinds, tunnel_and_bridge_grounds_get_their_missing_objects_back) {
    // These types have to be registered before the loads below, since loading picks the
    // replacement from them by way type.
    const tunnel_desc_t* road_tunnel = add_tunnel("road tunnel", road_wt, 100, false);
    const tunnel_desc_t* rail_tunnel = add_tunnel("rail tunnel", track_wt, 160, false);
    const bridge_desc_t* rail_bridge = add_bridge({});
    // Set up as bare grounds with no tunnel or bridge object, which is the gap that loading has to
    // fill.
    grund_t* portal = set_surface(new tunnelboden_t(koord3d(2, 2, 0), slope_t::flat));
    build_on(portal, rail, ribi_t::northsouth, company);
    grund_t* empty = set_surface(new tunnelboden_t(koord3d(3, 3, 0), slope_t::flat));
    grund_t* deck = add_deck(4, 4, 2);
    build_on(deck, rail, ribi_t::northsouth, company);

    // Declared ahead of the cases, because their initialisers already do the loading; the one log
    // collects the messages of all three.
    log_capture_t log(4);
    struct case_t {
        const char* what;
        std::unique_ptr<grund_t> loaded;
        obj_t::typ kind;
        const obj_desc_t* desc;
        const player_t* owner;
        const char* logged;
    };
    case_t cases[] = {
        {"portal with a track", reload<tunnelboden_t>(portal), obj_t::tunnel, rail_tunnel, company,
         "added tunnel to pos (2,2,0)"},
        {"tunnel without way", reload<tunnelboden_t>(empty), obj_t::tunnel, road_tunnel, nullptr,
         "Loading without a way at (3,3,0)! Assuming road tunnel!"},
        {"deck with a track", reload<brueckenboden_t>(deck), obj_t::bruecke, rail_bridge, public_player,
         "no bridge on bridge ground at (4,4,2); try replacement"},
    };
    for (case_t& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.loaded, nullptr);
        const obj_t* o = c.loaded->suche_obj(c.kind);
        ASSERT_NE(o, nullptr);
        const obj_desc_t* desc = c.kind == obj_t::tunnel
                                     ? (const obj_desc_t*)static_cast<const tunnel_t*>(o)->get_desc()
                                     : static_cast<const bruecke_t*>(o)->get_desc();
        EXPECT_EQ(desc, c.desc);
        // The owner differs by case: the portal's tunnel goes to the company that built the track,
        // the tunnel without a way has none, and the bridge goes to the public player though its
        // track was built for the company.
        EXPECT_EQ(o->get_owner(), c.owner);
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        c.loaded->obj_loesche_alle(nullptr);
    }
    EXPECT_EQ(public_player->get_construction_costs(), 0) << "a repair on loading costs nothing";
}

TEST_F(ground_kinds, an_elevated_way_ground_widens_the_height_range) {
    const sint8 low = world->get_min_height(), high = world->get_max_height();
    // The constructor alone moves the limits; the grounds are never put on the map. Heights 5
    // above and 3 below the old range become the new ends.
    monorailboden_t above(koord3d(1, 1, (sint8)(high + 5)), slope_t::flat);
    monorailboden_t below(koord3d(1, 2, (sint8)(low - 3)), slope_t::flat);
    EXPECT_EQ(world->get_max_height(), high + 5);
    EXPECT_EQ(world->get_min_height(), low - 3);
}

TEST_F(ground_kinds, information_names_ways_maker_crossing_and_climate) {
    tunnel_desc_t* made_by = add_tunnel("road tunnel", road_wt, 100, false);
    made_by->children[1] = infra_test::text("Tunnel Works");
    grund_t* portal = set_surface(new tunnelboden_t(koord3d(2, 2, 0), slope_t::flat));
    build_on(portal, road, ribi_t::northsouth, company);
    portal->obj_add(new tunnel_t(portal->get_pos(), company, made_by));
    world->access(koord(2, 2))->set_climate(tundra_climate);
    world->access(koord(5, 5))->set_climate(temperate_climate);
    world->access(koord(6, 6))->set_climate(arctic_climate);
    build(road, 5, 5, ribi_t::eastwest);
    build(rail, 5, 5, ribi_t::northsouth);

    struct case_t {
        grund_t* gr;
        std::vector<std::string> shown;
    };
    // A part that spans a line break also fixes the order: the climate has to follow directly on
    // the name before it, as in "Boden" and then "arctic" for the tile without ways.
    const case_t cases[] = {
        {portal, {"road tunnel\n", "Constructed by Tunnel Works\n", "Tunnelboden\ntundra"}},
        {ground(5, 5), {"road\n", "rail\n", "Kreuzung\n", "Kreuzung\ntemperate"}},
        {ground(6, 6), {"Boden\narctic"}},
    };
    for (const case_t& c : cases) {
        cbuffer_t buf;
        c.gr->info(buf);
        for (const std::string& part : c.shown) {
            EXPECT_NE(std::string(buf.get_str()).find(part), std::string::npos)
                << part << " in " << buf.get_str();
        }
    }
}
