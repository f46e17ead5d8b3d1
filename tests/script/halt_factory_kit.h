// The demo-set script world of world_script_kit with two stops on a road beside a furniture factory (two
// inputs, one output): stop A (a bus and a truck stop tile, company 3) with packets placed in it,
// stop B (a bus stop, public). Scripts find them as fixture.halt_a, fixture.halt_b, fixture.factory.
#pragma once

#include <string>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorline.h"
#include "jorware.h"
#include "jorlinemgmt.h"
#include "dataobj/schedule.h"
#include "demo_world_script_kit.h"

class halt_factory_kit : public demo_world_script_kit {
protected:
    halthandle_t a, b;
    fabrik_t* fab = nullptr;
    koord3d road0;
    const goods_desc_t* moebel = nullptr;
    const goods_desc_t* stahl = nullptr;

    void start_with_stops(bool scenario) {
        start(scenario);
        const size_t before = fixture_table.size();
        build_stops_and_factory();
        run(fixture_table.substr(before));
        run(eval_functions);
    }

    gebaeude_t* place(koord3d pos, const char* building, player_t* owner) {
        const building_desc_t* desc = hausbauer_t::get_desc(building);
        EXPECT_NE(desc, nullptr) << building;
        gebaeude_t* gb = new gebaeude_t(pos, owner, desc->get_tile(0u));
        ground(pos)->obj_add(gb);
        return gb;
    }

    // A road x = road0.x, y .. y + 3; A on its first two tiles, B on its fourth; the factory two
    // columns east of the road's first tile.
    void build_stops_and_factory() {
        moebel = goods_manager_t::get_info("Moebel");
        stahl = goods_manager_t::get_info("Stahl");
        ASSERT_NE(moebel, nullptr);
        road0 = find_flat(5, 4);
        for (sint16 i = 0; i < 4; i++) lay(road0 + koord(0, i), road_wt, ribi_t::northsouth);
        const factory_desc_t* desc = factory_builder_t::get_desc("Moebelfabrik");
        ASSERT_NE(desc, nullptr);
        koord3d fpos = road0 + koord(2, 0);
        fab = factory_builder_t::build_factory(nullptr, desc, 100, 0, fpos, world->get_public_player());
        ASSERT_NE(fab, nullptr);
        player_t* me = world->get_player(3);
        place(road0, "BusStop", me);
        place(road0 + koord(0, 1), "TruckStop", me);
        place(road0 + koord(0, 3), "BusStop", world->get_public_player());
        a = haltestelle_t::create(road0.get_2d(), me);
        a->add_grund(ground(road0));
        a->add_grund(ground(road0 + koord(0, 1)));
        b = haltestelle_t::create((road0 + koord(0, 3)).get_2d(), world->get_public_player());
        b->add_grund(ground(road0 + koord(0, 3)));
        add_fixture("halt_a", road0);
        add_fixture("halt_b", road0 + koord(0, 3));
        add_fixture("factory", fab->get_pos());
        fixture_table += "::fixture.a <- " + std::to_string(a.get_id()) + "\n::fixture.b <- " +
                         std::to_string(b.get_id()) + "\n";
        // packets: two Moebel for the factory (the first counts), one elsewhere, one Stahl
        const koord dest = fab->get_pos().get_2d();
        put(moebel, 10, dest, b);
        put(moebel, 7, dest, a);
        put(moebel, 5, koord(1, 1), b);
        put(stahl, 4, dest, b);
        a->add_pax_happy(5);
        a->add_pax_walked(3);
    }

    void put(const goods_desc_t* good, uint32 amount, koord dest, halthandle_t next) {
        ware_t w(good);
        w.set_amount(amount);
        w.set_zielpos(dest);
        w.set_ziel(b);
        w.set_zwischenziel(next);
        a->add_ware_to_halt(w);
    }

    // A truck line of company 3 over A and B with one convoy, so that both stops connect.
    linehandle_t line_over_stops() {
        player_t* me = world->get_player(3);
        truck_schedule_t s;
        s.append(ground(road0));
        s.append(ground(road0 + koord(0, 3)));
        const linehandle_t l = me->jorlinemgmt.create_line(jorline_t::truckline, me, &s);
        convoihandle_t c(new convoi_t(me, "on line"));
        c->add_goods_catg_index(0);
        world->add_convoi(c);
        l->add_convoy(c);
        l->recalc_catg_index();
        return l;
    }
};
