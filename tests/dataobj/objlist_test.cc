/*
 * Checks the object list of a tile: the order it keeps, its growth and limit, and who deletes
 * what. The list deletes the objects left in it, but merely lets go of convoy vehicles, so one
 * built on the stack can be put on it. Further tests cover the rotation of offsets, deletion of an
 * object held by a ground, and the reading of counts from an old saved game.
 */
#include "dataobj/objlist.h"

#include "boden/boden.h"
#include "jorplan.h"
#include "player/jorplay.h"
#include "test_objects.h"

namespace {

struct objlist_fixture : ::testing::Test {
    objlist_t list;
    // Objects added here are owned by the list; a refused one is deleted by the test.
    obj_t* add(obj_t* o) {
        EXPECT_TRUE(list.add(o));
        return o;
    }
    std::vector<int> types() const {
        std::vector<int> t;
        for (uint8 i = 0; i < list.get_top(); i++) t.push_back(list.bei(i)->get_typ());
        return t;
    }
};

test_obj_t* way(waytype_t wt) {
    test_obj_t* o = new test_obj_t(obj_t::way);
    o->wt = wt;
    return o;
}

TEST_F(objlist_fixture, WaysKeepTheirOrderWhicheverComesFirst) {
    for (bool road_first : {true, false}) {
        objlist_t l;
        obj_t* road = way(road_wt);
        obj_t* track = way(track_wt);
        l.add(road_first ? road : track);
        l.add(road_first ? track : road);
        EXPECT_EQ(l.bei(0), road);
        EXPECT_EQ(l.bei(1), track);
    }
}

TEST_F(objlist_fixture, TreesGoBehindBuildingsAndWaysSortedByOffset) {
    add(new test_obj_t(obj_t::gebaeude));
    add(way(road_wt));
    // The third argument is yoff and the fourth, when given, xoff. Trees are sorted by rising
    // yoff, so 2 ends up before 5 although 5 was added first.
    obj_t* t5 = add(new test_obj_t(obj_t::baum, 0, 5));
    obj_t* t2 = add(new test_obj_t(obj_t::baum, 0, 2));
    // Equal yoff: the larger xoff comes first.
    obj_t* t2b = add(new test_obj_t(obj_t::baum, 0, 2, 8));
    add(new test_obj_t(obj_t::zeiger));
    add(new test_obj_t(obj_t::label));
    EXPECT_EQ(types(), (std::vector<int>{obj_t::way, obj_t::gebaeude, obj_t::label, obj_t::baum, obj_t::baum,
                                         obj_t::baum, obj_t::zeiger}));
    EXPECT_EQ(list.bei(3), t2b);
    EXPECT_EQ(list.bei(4), t2);
    EXPECT_EQ(list.bei(5), t5);
}

TEST_F(objlist_fixture, TheLimitIsRefused) {
    for (int i = 0; i < 254; i++) ASSERT_TRUE(list.add(new test_obj_t(obj_t::label)));
    EXPECT_EQ(list.get_capacity(), 254);
    test_obj_t extra(obj_t::label);
    // The refused object lives on the stack and is on no list, so it is flagged as off the map
    // before its destructor runs.
    extra.set_flag(obj_t::not_on_map);
    EXPECT_FALSE(list.add(&extra));
    EXPECT_EQ(list.get_top(), 254);
}

TEST_F(objlist_fixture, SmallListsGrowToTwoThenFourThenByFour) {
    std::vector<int> capacities;
    for (int i = 0; i < 9; i++) {
        add(new test_obj_t(obj_t::baum, 0, (sint8)i));
        capacities.push_back(list.get_capacity());
    }
    // The second object raises the capacity to 2, the third to 4, the fifth to 8 and the ninth to
    // 12.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 12}));
    // The objects stay in their order across every regrowth.
    for (uint8 i = 1; i < list.get_top(); i++)
        EXPECT_LE(list.bei(i - 1)->get_yoff(), list.bei(i)->get_yoff());
}

TEST_F(objlist_fixture, CapacityGrowsByFourAndShrinksAfterClearing) {
    obj_t* single = add(new test_obj_t(obj_t::label));
    EXPECT_EQ(list.get_capacity(), 1);
    EXPECT_TRUE(list.remove(single));
    delete single;
    EXPECT_EQ(list.get_capacity(), 0);
    EXPECT_EQ(list.get_top(), 0);

    add(way(road_wt));
    for (int i = 0; i < 19; i++) add(new test_obj_t(obj_t::baum, 0, (sint8)i));
    // Twenty objects fill five steps of four exactly. Clearing down to 3 shrinks the capacity to
    // 3, not to a multiple of four, and a second call finds nothing beyond index 2 and returns
    // false.
    EXPECT_EQ(list.get_capacity(), 20);
    EXPECT_TRUE(list.loesche_alle(nullptr, 3));
    EXPECT_EQ(list.get_top(), 3);
    EXPECT_EQ(list.get_capacity(), 3);
    EXPECT_EQ(list.bei(0)->get_typ(), obj_t::way);
    EXPECT_FALSE(list.loesche_alle(nullptr, 3));
}

TEST_F(objlist_fixture, ConvoyVehiclesOnlyLeaveTheTile) {
    add(way(road_wt));
    add(new test_obj_t(obj_t::baum));
    test_vehicle_t car(obj_t::road_vehicle, 1, ribi_t::north);
    add(&car);
    EXPECT_EQ(list.get_convoi_vehicle(), &car);
    // Clearing from index 1 deletes the tree but only unlinks the car, which must not be deleted
    // because it is on the stack.
    EXPECT_TRUE(list.loesche_alle(nullptr, 1));
    EXPECT_EQ(types(), (std::vector<int>{obj_t::way}));
    // The vehicle is still alive (owned by the test); its destructor finds no list.
    car.set_flag(obj_t::not_on_map);
}

TEST_F(objlist_fixture, MovingObjectsArePlacedByLane) {
    add(way(road_wt));
    test_vehicle_t* a = new test_vehicle_t(obj_t::road_vehicle, 1, ribi_t::north);
    test_vehicle_t* b = new test_vehicle_t(obj_t::road_vehicle, 3, ribi_t::east);
    add(a);
    add(b);
    // Lane 1 heading south goes in front of its lane group.
    test_vehicle_t* c = new test_vehicle_t(obj_t::road_vehicle, 1, ribi_t::south);
    add(c);
    EXPECT_EQ(list.bei(1), c);
    EXPECT_EQ(list.bei(2), a);
    EXPECT_EQ(list.bei(3), b);
    // Lane 3 heading west goes behind its lane group.
    test_vehicle_t* d = new test_vehicle_t(obj_t::road_vehicle, 3, ribi_t::west);
    add(d);
    EXPECT_EQ(list.bei(4), d);
    // Lanes 5 to 7 are refused.
    test_vehicle_t e(obj_t::road_vehicle, 6, ribi_t::north);
    e.set_flag(obj_t::not_on_map);
    EXPECT_FALSE(list.add(&e));
}

TEST_F(objlist_fixture, SeasonCheckDeletesThoseThatAnswerFalse) {
    test_obj_t* keep = new test_obj_t(obj_t::baum, 1, 1);
    test_obj_t* drop = new test_obj_t(obj_t::baum, 2, 2);
    drop->keep = false;
    add(keep);
    add(drop);
    // The call deletes drop, so its pointer must not be used afterwards.
    list.check_season(false);
    ASSERT_EQ(list.get_top(), 1);
    EXPECT_EQ(list.bei(0), keep);
}

TEST_F(objlist_fixture, DeletionNeedsTheOwner) {
    karte_t world;
    // The world owns its companies.
    player_t& pub = *new player_t(1);
    player_t& p2 = *new player_t(2);
    player_t& p3 = *new player_t(3);
    world.set_player(1, &pub);
    world.set_player(2, &p2);
    world.set_player(3, &p3);
    test_obj_t* o = new test_obj_t(obj_t::label);
    add(o);
    // A null result means no objection. Company 3 may remove the label while nobody owns it, but
    // gets a refusal text once company 2 does; company 2 itself and company 1 are still allowed.
    EXPECT_EQ(list.kann_alle_entfernen(&p3, 0), nullptr);
    o->set_owner(&p2);
    EXPECT_EQ(o->get_owner(), &p2);
    EXPECT_STREQ(list.kann_alle_entfernen(&p3, 0), "Der Besitzer erlaubt das Entfernen nicht");
    EXPECT_EQ(o->is_deletable(&p2), nullptr);
    EXPECT_EQ(o->is_deletable(&pub), nullptr);
    // The fixture's list outlives the local world, so the owned label is deleted here, while the
    // companies still exist.
    list.loesche_alle(nullptr, 0);
}

TEST(obj, RotationTurnsOffsets) {
    karte_t world;
    world.init_tiles(4, 4);
    test_obj_t a(obj_t::label, 0, -4, 8), b(obj_t::label, 0, 6, 0);
    a.set_pos(koord3d(1, 2, 0));
    // On this 4 x 4 map (1, 2) becomes (3 - 2, 1) = (1, 1). For a, with xoff 8 and yoff -4, the
    // new xoff is -2 * -4 = 8 and the new yoff 8 / 2 = 4. With xoff 0, b keeps both offsets.
    a.rotate90();
    b.rotate90();
    EXPECT_EQ(a.get_pos(), koord3d(1, 1, 0));
    EXPECT_EQ(a.get_xoff(), 8);
    EXPECT_EQ(a.get_yoff(), 4);
    EXPECT_EQ(b.get_xoff(), 0);
    EXPECT_EQ(b.get_yoff(), 6);
    a.set_flag(obj_t::not_on_map);
    b.set_flag(obj_t::not_on_map);
}

TEST(obj, DeletingAnObjectAtAWrongPositionStillTakesItOffItsList) {
    karte_t world;
    world.init_tiles(3, 3);
    grund_t* gr = new boden_t(koord3d(2, 2, 0), slope_t::flat);
    world.access(koord(2, 2))->kartenboden_setzen(gr, true);
    test_obj_t* o = new test_obj_t(obj_t::label);
    // The position names tile 0,0 while the ground that takes the label is at 2,2. Looking only at
    // the stored position would leave a dangling pointer in that ground's list.
    o->set_pos(koord3d(0, 0, 0));
    ASSERT_TRUE(gr->obj_add(o));
    delete o;
    EXPECT_EQ(gr->get_top(), 0);
}

} // namespace

namespace {

TEST(objlist_record, OldCountsOutOfRangeAreRefusedWithoutOverflow) {
    // Before the one-byte count the record held the index of the last object as a long.
    karte_t world;
    // The count is the stored index plus one. INT32_MAX would overflow in that addition, so the
    // range has to be checked first; 254 would mean 255 objects, one above the limit, and -2 a
    // negative count.
    for (sint32 last : {(sint32)-1, (sint32)INT32_MAX, (sint32)INT32_MIN, (sint32)-2, (sint32)254}) {
        temp_save_t file("old_count");
        {
            loadsave_t f;
            // Writing under this version makes the reader expect the long index instead of the
            // one-byte count.
            ASSERT_TRUE(f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", "0.102.2"));
            f.rdwr_long(last);
            ASSERT_EQ(f.close(), nullptr);
        }
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(file.path.c_str()));
        objlist_t list;
        list.rdwr(&f, koord3d(1, 2, 0));
        EXPECT_EQ(f.is_error(), last != -1) << last; // -1: an empty list
        EXPECT_EQ(list.get_top(), 0) << last;
        f.close();
    }
}

} // namespace
