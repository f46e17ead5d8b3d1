/*
 * Checks tunnel portals: their images alone and in a row, the type given to records that lack one,
 * and the speed and maintenance they bring to the way inside. Portals are put on tunnel grounds
 * made for the test. A tunnel acts on its way in finish_rd and undoes that in cleanup, so the
 * tests compare speeds and accounts around these two calls.
 */
#include <gtest/gtest.h>

#include "infra_obj_fixture.h"
#include "bauer/wegbauer.h"
#include "obj/leitung2.h"
#include "obj/tunnel.h"
#include "utils/log_capture.h"

namespace {
class tunnel_test : public infra_obj_test {
protected:
    // A portal of desc on a tunnel surface ground with that slope at (x, y).
    tunnel_t* portal(const tunnel_desc_t* desc, sint16 x, sint16 y, slope_t::type slope,
                     player_t* owner = nullptr) {
        // The ground replaces the surface at (x, y). The tunnel is added without finish_rd, so
        // speed and maintenance stay untouched until a test calls it.
        grund_t* gr = set_surface(new tunnelboden_t(koord3d(x, y, 0), slope));
        tunnel_t* t = new tunnel_t(gr->get_pos(), owner, desc);
        gr->obj_add(t);
        return t;
    }
};
} // namespace

TEST_F(tunnel_test, equal_portals_side_by_side_join_into_a_broad_portal) {
    const tunnel_desc_t* desc = add_tunnel("broad", road_wt, 100, true);
    const slope_t::type north = 4; // portal index 1
    tunnel_t* row[3] = {portal(desc, 2, 3, north), portal(desc, 3, 3, north), portal(desc, 4, 3, north)};
    // Images are computed once the whole row stands, since a portal looks at its neighbours to
    // find its broad type.
    for (tunnel_t* t : row) t->calc_image();
    // The middle one links both ways; the ends one way each, mirrored.
    EXPECT_EQ(row[1]->get_broad_type(), 3);
    // The ends have types 1 and 2 in some order: together they give 3 and share no bit. Which end
    // has which is left open.
    EXPECT_EQ(row[0]->get_broad_type() | row[2]->get_broad_type(), 3);
    EXPECT_EQ(row[0]->get_broad_type() & row[2]->get_broad_type(), 0);
    for (tunnel_t* t : row) {
        // Back images start at 10 and front images at 40, with four portal images per broad type.
        // The middle portal, type 3 and index 1, gets 10 + 12 + 1 = 23 and 53.
        EXPECT_EQ(t->get_image(), 10u + 4 * t->get_broad_type() + 1);
        EXPECT_EQ(t->get_front_image(), 40u + 4 * t->get_broad_type() + 1);
    }

    // Another type or another slope beside it keeps a portal single; so does a plain type.
    const tunnel_desc_t* other = add_tunnel("other", road_wt, 100, true);
    const tunnel_desc_t* plain = add_tunnel("plain", road_wt, 100, false);
    tunnel_t* lone[] = {portal(desc, 2, 5, north), portal(other, 3, 5, north), portal(desc, 4, 5, 36),
                        portal(plain, 5, 6, north), portal(plain, 6, 6, north)};
    for (tunnel_t* t : lone) t->calc_image();
    for (tunnel_t* t : lone) EXPECT_EQ(t->get_broad_type(), 0);
    EXPECT_EQ(lone[0]->get_image(), 11u);
    EXPECT_EQ(lone[2]->get_image(), 10u); // south: index 0

    // Inside the hill nothing is drawn.
    grund_t* inside = new tunnelboden_t(koord3d(6, 1, -2), slope_t::flat);
    // This ground is added below the surface at height -2 and does not replace it, which makes it
    // the inside of a hill and no portal.
    world->access(koord(6, 1))->boden_hinzufuegen(inside);
    tunnel_t* t = new tunnel_t(inside->get_pos(), nullptr, desc);
    inside->obj_add(t);
    t->calc_image();
    EXPECT_EQ(t->get_image(), IMG_EMPTY);
    EXPECT_EQ(t->get_front_image(), IMG_EMPTY);
}

TEST_F(tunnel_test, old_tunnels_without_a_name_get_one_for_their_way) {
    const tunnel_desc_t* rail_tunnel = add_tunnel("rail", track_wt, 160, false);
    const tunnel_desc_t* road_tunnel = add_tunnel("road", road_wt, 100, false);
    add_tunnel("fast rail", track_wt, 500, false, 90);
    // Asks for the builder's own choice at speed 450. The assertion makes sure it is not the 160
    // tunnel, or the cases below could not tell a choice by speed from the first match.
    const tunnel_desc_t* fast = tunnel_builder_t::get_tunnel_desc(track_wt, 450, 0);
    ASSERT_NE(fast, rail_tunnel);
    struct case_t {
        const char* what;
        const way_desc_t* way;
        const tunnel_desc_t* expected;
    };
    const case_t cases[] = {{"rail", rail, fast}, {"no way", nullptr, road_tunnel}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // The record is written from a road tunnel in both cases, so a rail tunnel after loading
        // must come from the way on the ground.
        tunnel_t saved(koord3d(1, 1, 0), nullptr, road_tunnel);
        grund_t* gr = set_surface(new tunnelboden_t(koord3d((sint16)(2 + (&c - cases)), 2, 0), 4));
        if (c.way) build_on(gr, c.way, ribi_t::north, nullptr);
        EXPECT_TRUE(round_trip(
            "0.99.0", [&](loadsave_t* f) { saved.rdwr(f); },
            [&](loadsave_t* f) {
                tunnel_t* t = new tunnel_t(f);
                EXPECT_EQ(t->get_desc(), nullptr);
                // The tunnel has to stand on its ground, with the way already there, before
                // finish_rd, which looks at that way to choose a type.
                t->set_pos(gr->get_pos());
                gr->obj_add(t);
                t->finish_rd();
                EXPECT_EQ(t->get_desc(), c.expected);
            }));
    }

    // A name the pak set lacks is reported and replaced the same way.
    tunnel_t saved(koord3d(1, 1, 0), nullptr, rail_tunnel);
    tunnel_builder_t::clear_descs();
    tunnel_builder_t::register_desc(const_cast<tunnel_desc_t*>(road_tunnel));
    // Starts as a real type, so a null afterwards shows that the record was read and its name not
    // found.
    const tunnel_desc_t* read = rail_tunnel;
    EXPECT_TRUE(round_trip(
        "0.120.8", [&](loadsave_t* f) { saved.rdwr(f); },
        [&](loadsave_t* f) { read = tunnel_t(f).get_desc(); }));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(world->get_missing_level("rail"), karte_t::MISSING_WAY);
}

TEST_F(tunnel_test, an_owned_tunnel_carries_the_maintenance_and_sets_the_way_speed) {
    const tunnel_desc_t* desc = add_tunnel("rail", track_wt, 90, false, 40, 5000);
    tunnel_t* t = portal(desc, 3, 3, 4, company);
    grund_t* gr = ground(3, 3);
    weg_t* way = build_on(gr, rail, ribi_t::north | ribi_t::south, company);
    // 20 is the track's own maintenance. In finish_rd the tunnel's 40 takes its place and is not
    // added to it, and the track's speed drops from 160 to 90.
    EXPECT_EQ(company->get_maintenance(track_wt), 20);
    t->finish_rd();
    EXPECT_EQ(way->get_max_speed(), 90);
    EXPECT_EQ(company->get_maintenance(track_wt), 40);
    EXPECT_NE(t->is_deletable(nullptr), nullptr);

    // The maintenance goes back to the owner's track, while the removal is charged to the player
    // who does it, here the public one.
    t->cleanup(public_player);
    EXPECT_EQ(way->get_max_speed(), 160);
    EXPECT_EQ(company->get_maintenance(track_wt), 20);
    EXPECT_EQ(public_player->get_construction_costs(), -5000);

    // Without owner nothing moves, but the removal is still paid.
    tunnel_t* lone = portal(desc, 5, 5, 4);
    weg_t* free_way = build_on(ground(5, 5), rail, ribi_t::north, nullptr);
    lone->finish_rd();
    EXPECT_EQ(free_way->get_max_speed(), 160);
    lone->cleanup(company);
    // The company's first charge: the earlier removal was paid by the public player.
    EXPECT_EQ(company->get_construction_costs(), -5000);
    EXPECT_EQ(lone->is_deletable(nullptr), nullptr);
}

TEST_F(tunnel_test, a_power_line_through_an_owned_tunnel_costs_no_maintenance_of_its_own) {
    way_desc_t* line = infra_test::make_way({.name = "line", .wtyp = powerline_wt, .maintenance = 7});
    way_builder_t::leitung_desc = line;
    const tunnel_desc_t* desc = add_tunnel("cable", powerline_wt, 0, false, 30, 1000);
    tunnel_t* t = portal(desc, 3, 3, 4, company);
    leitung_t* piece = new leitung_t(ground(3, 3)->get_pos(), company);
    ground(3, 3)->obj_add(piece);
    piece->finish_rd();
    EXPECT_EQ(company->get_maintenance(any_wt), 7);
    t->finish_rd();
    // The line's 7 is taken off when the tunnel's 30 comes on; the sum would be 37.
    EXPECT_EQ(company->get_maintenance(any_wt), 30);

    // Removing the tunnel leaves the line's own maintenance off.
    t->cleanup(company);
    EXPECT_EQ(company->get_maintenance(any_wt), 0);
    ground(3, 3)->obj_remove(piece);
    delete piece;
    // This static pointer outlives the test, so it is cleared before the type it points to is
    // freed.
    way_builder_t::leitung_desc = nullptr;
    infra_test::free_tree(line);
}
