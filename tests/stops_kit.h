// Test kit of the stops, goods and schedules: six goods made in code, a world drawn from an ASCII
// layout (ways, water, stop buildings, depots), convoys with schedules that serve as lines, a
// factory that records what reaches it, and registries emptied between tests.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "bauer/goods_manager.h"
#include "boden/wasser.h"
#include "dataobj/schedule.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "obj/building_fixture.h"
#include "utils/jorrandom.h"

// A factory that records every delivery and change of goods in transit.
class recording_factory_t : public fabrik_t {
public:
    recording_factory_t() : fabrik_t(nullptr) {}
    sint32 liefere_an(const goods_desc_t* desc, sint32 amount) override {
        deliveries.push_back({desc, (uint32)amount});
        const sint32 taken = fabrik_t::liefere_an(desc, amount);
        return room < 0 ? taken : amount < room ? amount : room;
    }
    // What a delivery takes at most; below 0 the factory itself answers.
    sint32 room = -1;
    void update_transit_intern(const ware_t* ware, bool add) override {
        transit.push_back({ware->get_amount(), add});
        fabrik_t::update_transit_intern(ware, add);
    }
    struct delivery_t {
        const goods_desc_t* desc;
        uint32 amount;
    };
    struct transit_t {
        uint32 amount;
        bool add;
    };
    std::vector<delivery_t> deliveries;
    std::vector<transit_t> transit;
};

// Seeds the game's random generator and counts the draws made since: count() replays the
// sequence from the seed until it reaches the generator's present state (which it keeps).
class random_draws_t {
public:
    explicit random_draws_t(uint32 seed = 4711) : seed(seed) { setjorrand(seed, 0xFFFFFFFF); }
    // Draws made since construction; -1 when more than limit.
    int count(int limit = 100000) const {
        const uint32 now = get_random_seed();
        setjorrand(seed, 0xFFFFFFFF);
        for (int n = 0; n <= limit; n++) {
            if (get_random_seed() == now) return n;
            jorrand_plain();
        }
        return -1;
    }

private:
    uint32 seed;
};

class stops_test : public building_test {
protected:
    // Goods of the six-goods set: the three special goods and Coal (category 3), Grain and
    // Wood (both category 5), which the registry orders by name.
    const goods_desc_t *pas = nullptr, *mail = nullptr, *none = nullptr;
    const goods_desc_t *coal = nullptr, *grain = nullptr, *wood = nullptr;

    void SetUp() override {
        building_test::SetUp();
        destroy_all_win(true);
        haltestelle_t::destroy_all();
        goods_manager_t::clear();
        for (const auto& g : std::vector<std::pair<const char*, uint8>>{
                 {"Passagiere", 0}, {"Post", 0}, {"None", 0}, {"Wood", 5}, {"Coal", 3}, {"Grain", 5}})
            add_goods(g.first, g.second);
        goods_manager_t::successfully_loaded();
        pas = goods_manager_t::get_info("Passagiere");
        mail = goods_manager_t::get_info("Post");
        none = goods_manager_t::get_info("None");
        coal = goods_manager_t::get_info("Coal");
        grain = goods_manager_t::get_info("Grain");
        wood = goods_manager_t::get_info("Wood");
        building_def_t d;
        d.name = "BusStop";
        d.type = building_desc_t::generic_stop;
        d.extra = road_wt;
        d.enables = 7;
        d.capacity = 32;
        bus_stop = add_building(d);
        d.name = "FreightStop";
        d.enables = 4;
        d.capacity = 16;
        freight_stop = add_building(d);
        d.name = "TrainStop";
        d.extra = track_wt;
        d.enables = 7;
        d.level = 3;
        train_stop = add_building(d);
        d.name = "Harbour";
        d.type = building_desc_t::dock;
        d.extra = water_wt;
        d.level = 1;
        harbour = add_building(d);
        d.name = "RoadDepot";
        d.type = building_desc_t::depot;
        d.extra = road_wt;
        d.enables = 0;
        road_depot = add_building(d);
        world.get_settings().set_station_coverage(1);
    }
    void TearDown() override {
        destroy_all_win(true);
        for (convoihandle_t c : convoys) {
            world.rem_convoi(c);
            convoi_t* p = c.get_rep();
            c.detach();
            delete p;
        }
        haltestelle_t::destroy_all();
        for (fabrik_t* f : factories) world.rem_fab(f);
        building_test::TearDown();
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
    }

    // Draws the world: '.' land, '~' water, '-' road, '=' track, '#' a road depot; an upper-case
    // letter a bus stop on a road, a lower-case one a station on a track, '0'-'9' a harbour on
    // water. Tiles with the same character join one stop, built in reading order.
    void layout(std::initializer_list<const char*> rows) {
        const sint16 h = (sint16)rows.size();
        const sint16 w = (sint16)strlen(*rows.begin());
        // The old world's convoys and stops go with it.
        world.destroy();
        stops.clear();
        convoys.clear();
        world.init_tiles(w, h);
        sint16 y = 0;
        for (const char* row : rows) {
            for (sint16 x = 0; x < w; x++) {
                const char c = row[x];
                planquadrat_t* pl = world.access(koord(x, y));
                if (c == '~' || (c >= '0' && c <= '9')) {
                    pl->kartenboden_setzen(new wasser_t(koord3d(x, y, 0)), true);
                } else {
                    pl->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
                    pl->set_climate(temperate_climate);
                }
            }
            y++;
        }
        y = 0;
        for (const char* row : rows) {
            for (sint16 x = 0; x < w; x++) {
                const char c = row[x];
                grund_t* gr = ground(x, y);
                if (c == '-' || c == '#' || (c >= 'A' && c <= 'Z')) way(gr, road_wt);
                if (c == '=' || (c >= 'a' && c <= 'z')) way(gr, track_wt);
                if (c == '#') place_building(gr, road_depot);
                if (c >= 'A' && c <= 'Z') add_stop_tile(c, gr, bus_stop);
                if (c >= 'a' && c <= 'z') add_stop_tile(c, gr, train_stop);
                if (c >= '0' && c <= '9') add_stop_tile(c, gr, harbour);
            }
            y++;
        }
    }
    static void way(grund_t* gr, waytype_t wt) {
        gr->neuen_weg_bauen(new test_way_t(wt), ribi_t::all, nullptr);
    }
    gebaeude_t* place_building(grund_t* gr, const building_desc_t* desc, player_t* owner = nullptr) {
        gebaeude_t* gb = new gebaeude_t(gr->get_pos(), owner, desc->get_tile(0u));
        gr->obj_add(gb);
        return gb;
    }
    // Puts a stop building on gr and adds the tile to the stop named c (made on its first tile).
    void add_stop_tile(char c, grund_t* gr, const building_desc_t* desc) {
        place_building(gr, desc, owner);
        halthandle_t& h = stops[c];
        if (!h.is_bound()) h = haltestelle_t::create(gr->get_pos().get_2d(), owner);
        h->add_grund(gr);
    }
    halthandle_t stop(char c) { return stops[c]; }

    // A convoy of the owner with a truck schedule over the named stops' base tiles, carrying the
    // given category indices; registered at every stop it calls at.
    convoihandle_t line(const char* names, std::initializer_list<uint8> catgs, player_t* who = nullptr) {
        convoi_t* cnv = new convoi_t(who ? who : owner, "line");
        schedule_t* s = new truck_schedule_t();
        for (const char* p = names; *p; p++) {
            const grund_t* gr = world.lookup(stop(*p)->get_basis_pos3d());
            s->append(gr);
        }
        cnv->set_schedule(s);
        for (uint8 c : catgs) cnv->add_goods_catg_index(c);
        convoihandle_t h(cnv);
        world.add_convoi(h);
        convoys.push_back(h);
        for (const char* p = names; *p; p++) stop(*p)->register_convoy(h);
        world.set_schedule_counter();
        return h;
    }
    // Runs the stop pass until it rests again; returns the world steps it took.
    int settle() {
        int n = 0;
        do {
            haltestelle_t::step_all();
            n++;
        } while (haltestelle_t::get_rerouting_status() != 0 && n < 10000);
        return n;
    }
    // A packet of goods g for the square at target.
    ware_t packet(const goods_desc_t* g, uint32 amount, koord target) const {
        ware_t w(g);
        w.set_amount(amount);
        w.set_zielpos(target);
        return w;
    }
    // A fake factory covering size squares from origin, each with a hall tile bound to it.
    recording_factory_t* factory_at(koord origin, koord size = koord(1, 1)) {
        recording_factory_t* f = new recording_factory_t();
        f->set_area(koord3d(origin, 0), size);
        if (!factory_hall) {
            building_def_t d;
            d.name = "FakeHall";
            d.type = building_desc_t::factory;
            factory_hall = add_building(d);
        }
        for (sint16 y = 0; y < size.y; y++)
            for (sint16 x = 0; x < size.x; x++) {
                place((sint16)(origin.x + x), (sint16)(origin.y + y), factory_hall->get_tile(0, 0, 0))
                    ->set_fab(f);
            }
        world.add_fab(f);
        factories.push_back(f);
        return f;
    }
    const building_desc_t* factory_hall = nullptr;

    const building_desc_t *bus_stop = nullptr, *freight_stop = nullptr, *train_stop = nullptr;
    const building_desc_t *harbour = nullptr, *road_depot = nullptr;
    player_t* owner = nullptr;
    std::map<char, halthandle_t> stops;
    std::vector<convoihandle_t> convoys;
    std::vector<fabrik_t*> factories;

private:
    void add_goods(const char* name, uint8 catg) {
        goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
            goods_reader_t::the_instance,
            pak_bytes_t().version(3).u16(100).u8(catg).u16(10).u16(10).u8(255).take());
        infra_test::set_children(d,
                                 {infra_test::text(name), infra_test::text(""), infra_test::text("units")});
        goods.push_back(d);
        goods_manager_t::register_desc(d);
    }
    std::vector<goods_desc_t*> goods;
};
