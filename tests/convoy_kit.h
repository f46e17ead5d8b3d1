// Test kit for convoys: a flat world drawn from rows of text, a vehicle kind that drives on
// any way of its type without reservations, vehicle descriptors of given figures, and a frame
// driver with a fixed frame time. Row characters: '#' road (100 km/h), '5' road of 50 km/h,
// '=' rail, 'D' road depot, 'R' rail depot, 'H' road tile of stop H, 'A'/'B' road tiles of stops A and B,
// '.' bare land.
#pragma once

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bauer/wegbauer.h"
#include "boden/boden.h"
#include "boden/grund.h"
#include "boden/wege/schiene.h"
#include "boden/wege/strasse.h"
#include "descriptor/reader/infra_node_util.h"
#include "descriptor/desc_fixture.h"
#include "descriptor/vehicle_desc.h"
#include "gui/jorwin.h"
#include "jorconvoi.h"
#include "jordepot_kinds.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorworld.h"
#include "pakwriter/pak_bytes.h"
#include "player/jorplay.h"
#include "vehicle/vehicle.h"

// Drives on every way of its way type that has a speed, enters every tile (no reservations).
class free_vehicle_t : public vehicle_t {
public:
    free_vehicle_t(koord3d pos, const vehicle_desc_t* desc, player_t* player)
        : vehicle_t(pos, desc, player), wt(desc ? desc->get_waytype() : road_wt) {}
    typ get_typ() const override { return wt == track_wt ? rail_vehicle : road_vehicle; }
    waytype_t get_waytype() const override { return wt; }
    using vehicle_t::check_next_tile;
    bool check_next_tile(const grund_t* gr) const override {
        const weg_t* w = gr->get_weg(wt);
        return w && w->get_max_speed() > 0;
    }
    int get_cost(const grund_t*, const weg_t*, sint32, ribi_t::ribi) override { return 1; }
    using vehicle_t::can_enter_tile;
    bool can_enter_tile(const grund_t* gr, sint32& restart_speed, uint8) override {
        if (gr->get_pos() == blocked) {
            restart_speed = 0;
            return false;
        }
        return true;
    }
    // A tile the vehicle may not enter (a blocked way ahead).
    static inline koord3d blocked = koord3d::invalid;

private:
    waytype_t wt;
};

// A depot without owner or building that reports the object type it is given.
class depot_marker_t : public strassendepot_t {
public:
    depot_marker_t(koord3d pos, typ t) : strassendepot_t(pos, nullptr, nullptr), t(t) {}
    typ get_typ() const override { return t; }

private:
    typ t;
};

struct vehicle_spec_t {
    waytype_t wt = road_wt;
    uint16 speed_kmh = 100;
    uint32 power = 100;
    uint32 weight = 10000;
    uint8 len = 8;
    uint16 gear = 64;
    uint8 engine = vehicle_desc_t::diesel;
    uint32 price = 10000;
    uint16 running_cost = 10;
    uint16 capacity = 0;
    uint32 fixed_cost = 0;
};

class convoy_world : public ::testing::Test {
protected:
    std::unique_ptr<karte_t> world;
    way_desc_t* road = nullptr;
    way_desc_t* slow_road = nullptr;
    way_desc_t* rail = nullptr;
    player_t* owner = nullptr;
    std::map<char, halthandle_t> stops;
    std::vector<vehicle_desc_t*> descs;
    std::vector<convoihandle_t> made;

    void SetUp() override {
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "road", .wtyp = road_wt, .topspeed = 100});
        slow_road = infra_test::make_way({.name = "slow", .wtyp = road_wt, .topspeed = 50});
        rail = infra_test::make_way({.name = "rail", .wtyp = track_wt, .topspeed = 100});
        schiene_t::default_schiene = rail;
        way_builder_t::register_desc(road);
        strasse_t::default_strasse = road;
        free_vehicle_t::blocked = koord3d::invalid;
    }
    void TearDown() override {
        clear_world();
        strasse_t::default_strasse = nullptr;
        schiene_t::default_schiene = nullptr;
        way_builder_t::clear_descs();
        infra_test::free_tree(road);
        infra_test::free_tree(slow_road);
        infra_test::free_tree(rail);
        for (vehicle_desc_t* d : descs) delete_tree(d);
        descs.clear();
        free_vehicle_t::blocked = koord3d::invalid;
    }
    void clear_world() {
        for (convoihandle_t c : made)
            if (c.is_bound()) c->destroy();
        made.clear();
        for (auto& s : stops)
            if (s.second.is_bound()) haltestelle_t::destroy(s.second);
        stops.clear();
        // News windows of arrivals at depots.
        destroy_all_win(true);
        world.reset();
    }

    static bool is_road(char c) {
        return c == '#' || c == '5' || c == 'D' || (c >= 'A' && c <= 'C') || c == 'H';
    }

    // Makes the world of the rows (all of one length); ways join their neighbours of the
    // same kind.
    void draw(const std::vector<std::string>& rows) {
        clear_world();
        const sint16 w = (sint16)rows[0].size(), h = (sint16)rows.size();
        world = std::make_unique<karte_t>();
        world->init_tiles(w, h);
        world->init_new_player(0, player_t::HUMAN);
        owner = world->get_player(0);
        auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? rows[y][x] : '.'; };
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                grund_t* gr = new boden_t(koord3d(x, y, 0), slope_t::flat);
                planquadrat_t* plan = world->access(koord(x, y));
                plan->set_climate(temperate_climate);
                plan->kartenboden_setzen(gr, true);
            }
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const char c = at(x, y);
                grund_t* gr = ground(x, y);
                const bool is_rail = c == '=' || c == 'R';
                if (!is_road(c) && !is_rail) continue;
                ribi_t::ribi r = 0;
                for (ribi_t::ribi d : ribi_t::nsew) {
                    const koord n = koord(x, y) + koord(d);
                    const char o = at(n.x, n.y);
                    if (is_rail ? o == '=' || o == 'R' : is_road(o)) r |= d;
                }
                weg_t* weg = weg_t::alloc(is_rail ? track_wt : road_wt);
                weg->set_desc(is_rail ? rail : c == '5' ? slow_road : road);
                gr->neuen_weg_bauen(weg, r, nullptr);
                if (c == 'D') gr->obj_add(new strassendepot_t(gr->get_pos(), owner, nullptr));
                if (c == 'R') gr->obj_add(new bahndepot_t(gr->get_pos(), owner, nullptr));
                if (c == 'H' || (c >= 'A' && c <= 'C')) {
                    halthandle_t& s = stops[c];
                    if (!s.is_bound()) s = haltestelle_t::create(koord(x, y), owner);
                    s->add_grund(gr);
                }
            }
    }
    grund_t* ground(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }
    koord3d at(sint16 x, sint16 y) const { return ground(x, y)->get_pos(); }

    // A vehicle descriptor of those figures (freed in the teardown).
    const vehicle_desc_t* desc(const vehicle_spec_t& s) {
        const std::vector<uint8> data = pak_bytes_t()
                                            .version(11)
                                            .u32(s.price)
                                            .u16(s.capacity)
                                            .u16(1000)
                                            .u16(s.speed_kmh)
                                            .u32(s.weight)
                                            .u16(0)
                                            .u32(s.power)
                                            .u16(s.running_cost)
                                            .u32(s.fixed_cost)
                                            .u16(0)
                                            .u16(0)
                                            .u16(s.gear)
                                            .u8((uint8)s.wt)
                                            .s8(-1)
                                            .u8(s.engine)
                                            .u8(s.len)
                                            .u8(0)
                                            .u8(0)
                                            .u8(0)
                                            .take();
        vehicle_desc_t* v = node_bytes_t(obj_vehicle, data, 6).read<vehicle_desc_t>();
        set_name(v, "test vehicle", 6);
        descs.push_back(v);
        return v;
    }

    // A convoy of the owner with n vehicles of spec standing at pos (not started), with a
    // schedule of road or rail kind over the given positions.
    convoihandle_t convoy(koord3d pos, const vehicle_spec_t& spec, int n,
                          const std::vector<koord3d>& entries) {
        convoi_t* cnv = new convoi_t(owner);
        const vehicle_desc_t* d = desc(spec);
        for (int i = 0; i < n; i++) {
            vehicle_t* v = new free_vehicle_t(pos, d, owner);
            v->set_flag(obj_t::not_on_map);
            cnv->add_vehikel(v);
        }
        schedule_t* s = spec.wt == track_wt ? (schedule_t*)new train_schedule_t() : new truck_schedule_t();
        for (const koord3d& k : entries) s->append(world->lookup(k));
        s->finish_editing();
        cnv->set_schedule(s);
        made.push_back(cnv->get_handle());
        return cnv->get_handle();
    }

    // Runs frames of dt ms on the frame clock, with the state machine after each.
    void run(convoihandle_t cnv, int frames, uint32 dt = 100) {
        for (int i = 0; i < frames && cnv.is_bound(); i++) {
            world->sync_step(dt, true, false);
            if (cnv.is_bound()) cnv->step();
        }
    }
    bool in_sync_list(const convoi_t* cnv) const {
        const auto& l = world->get_sync_list();
        for (uint32 i = 0; i < l.get_count(); i++)
            if (l[i] == static_cast<const sync_steppable*>(cnv)) return true;
        return false;
    }
};
