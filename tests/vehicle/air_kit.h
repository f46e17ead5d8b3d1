// Test kit for ships and aircraft: the convoy kit's world drawn with water, canals, a canal
// crossing a road, runways, taxiways, stands and hangars, real ship and aircraft convoys, and
// the 48 x 48 map of two airports, a lake and a canal with a road crossing. Row characters:
// '.' land, '~' water, 'k' canal, 'x' canal crossing a road, '#' road, 'r' runway, 't' taxiway,
// 'A' / 'B' taxiway stand of stop A / B, 'H' taxiway with a hangar.
#pragma once

#include <string>
#include <vector>

#include "boden/wasser.h"
#include "boden/wege/kanal.h"
#include "boden/wege/runway.h"
#include "convoy_kit.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "obj/crossing.h"
#include "vehicle/air_vehicle.h"
#include "vehicle/water_vehicle.h"

class air_world : public convoy_world {
protected:
    way_desc_t* runway = nullptr;
    way_desc_t* taxiway = nullptr;
    way_desc_t* canal = nullptr;
    crossing_desc_t* canal_crossing = nullptr;
    sint8 saved_height_step = env_t::pak_tile_height_step;

    void SetUp() override {
        convoy_world::SetUp();
        runway =
            infra_test::make_way({.name = "runway", .wtyp = air_wt, .styp = type_runway, .topspeed = 500});
        taxiway = infra_test::make_way({.name = "taxiway", .wtyp = air_wt, .topspeed = 60});
        canal = infra_test::make_way({.name = "canal", .wtyp = water_wt, .topspeed = 20});
        for (way_desc_t* d : {runway, taxiway, canal}) way_builder_t::register_desc(d);
        runway_t::default_runway = taxiway;
        kanal_t::default_kanal = canal;
        crossing_logic_t::clear_descs();
        pak_bytes_t b;
        b.version(2)
            .u8((uint8)road_wt)
            .u8((uint8)water_wt)
            .u16(50)
            .u16(20)
            .u32(1)
            .u32(1)
            .s8(-1)
            .u16(0)
            .u16(65535);
        canal_crossing = infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
        infra_test::set_children(canal_crossing, {infra_test::text("road_canal")});
        crossing_logic_t::register_desc(canal_crossing);
        env_t::pak_tile_height_step = 16;
        air_vehicle_t::last_loaded_desc = nullptr;
        water_vehicle_t::last_loaded_desc = nullptr;
    }
    void TearDown() override {
        clear_world();
        crossing_logic_t::clear_descs();
        runway_t::default_runway = nullptr;
        kanal_t::default_kanal = nullptr;
        env_t::pak_tile_height_step = saved_height_step;
        air_vehicle_t::last_loaded_desc = nullptr;
        water_vehicle_t::last_loaded_desc = nullptr;
        convoy_world::TearDown();
        for (obj_desc_t* d : std::initializer_list<obj_desc_t*>{runway, taxiway, canal, canal_crossing})
            infra_test::free_tree(d);
    }

    static bool is_air(char c) { return c == 'r' || c == 't' || c == 'A' || c == 'B' || c == 'H'; }
    static bool is_canal(char c) { return c == 'k' || c == 'x'; }
    static bool is_road_tile(char c) { return c == '#' || c == 'x'; }

    // Makes the world of the rows (all of one length); land stands at the height of the digit
    // at its place in heights (0 where heights has none), water at 0.
    void draw_air(const std::vector<std::string>& rows, const std::vector<std::string>& heights = {}) {
        clear_world();
        const sint16 w = (sint16)rows[0].size(), h = (sint16)rows.size();
        world = std::make_unique<karte_t>();
        world->get_settings().set_groundwater(0);
        world->init_tiles(w, h);
        world->init_new_player(0, player_t::HUMAN);
        owner = world->get_player(0);
        auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? rows[y][x] : '.'; };
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const bool water = at(x, y) == '~';
                const bool raised = y < (sint16)heights.size() && x < (sint16)heights[y].size();
                const sint8 z = raised ? (sint8)(heights[y][x] - '0') : 0;
                grund_t* gr = water ? (grund_t*)new wasser_t(koord3d(x, y, 0))
                                    : (grund_t*)new boden_t(koord3d(x, y, z), slope_t::flat);
                planquadrat_t* plan = world->access(koord(x, y));
                plan->set_climate(water ? water_climate : temperate_climate);
                plan->kartenboden_setzen(gr, true);
            }
        auto joins = [&](int x, int y, bool (*kind)(char), bool water_too) {
            ribi_t::ribi r = 0;
            for (ribi_t::ribi d : ribi_t::nsew) {
                const koord n = koord(x, y) + koord(d);
                const char o = at(n.x, n.y);
                if (kind(o) || (water_too && o == '~' && world->is_within_limits(n))) r |= d;
            }
            return r;
        };
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                const char c = at(x, y);
                grund_t* gr = ground(x, y);
                if (is_road_tile(c)) {
                    weg_t* weg = weg_t::alloc(road_wt);
                    weg->set_desc(road);
                    gr->neuen_weg_bauen(weg, joins(x, y, is_road_tile, false), nullptr);
                }
                if (is_canal(c)) {
                    weg_t* weg = weg_t::alloc(water_wt);
                    weg->set_desc(canal);
                    gr->neuen_weg_bauen(weg, joins(x, y, is_canal, true), nullptr);
                }
                if (is_air(c)) {
                    weg_t* weg = weg_t::alloc(air_wt);
                    weg->set_desc(c == 'r' ? runway : taxiway);
                    gr->neuen_weg_bauen(weg, joins(x, y, is_air, false), nullptr);
                    if (c == 'H') gr->obj_add(new airdepot_t(gr->get_pos(), owner, nullptr));
                    if (c == 'A' || c == 'B') {
                        halthandle_t& s = stops[c];
                        if (!s.is_bound()) s = haltestelle_t::create(koord(x, y), owner);
                        s->add_grund(gr);
                    }
                }
            }
        for (sint16 y = 0; y < h; y++)
            for (sint16 x = 0; x < w; x++) {
                if (at(x, y) == '~') ground(x, y)->calc_image();
                if (crossing_t* cr = static_cast<crossing_t*>(ground(x, y)->suche_obj(obj_t::crossing)))
                    cr->finish_rd();
            }
    }

    // An airport of 9 x 4 tiles whose runway runs east from (x, y): taxiways down from its
    // second and eighth tile, a taxi row below with two stands of stop s and a hangar.
    static void put_airport(std::vector<std::string>& rows, int x, int y, char s) {
        rows[y].replace(x, 9, "rrrrrrrrr");
        rows[y + 1].replace(x, 9, ".t.....t.");
        rows[y + 2].replace(x, 9, ".ttttttt.");
        rows[y + 3].replace(x, 9, std::string("..") + s + "." + s + ".H..");
    }

    // The 48 x 48 map: airport A (runway from 6,6), airport B (runway from 30,36), a lake
    // (x 3..19, y 18..29) with a canal running east from it along y = 24 to x = 44, crossed
    // by a road along x = 30 from y = 20 to y = 28.
    static std::vector<std::string> standard_rows() {
        std::vector<std::string> rows(48, std::string(48, '.'));
        for (int y = 18; y <= 29; y++)
            for (int x = 3; x <= 19; x++) rows[y][x] = '~';
        for (int x = 20; x <= 44; x++) rows[24][x] = 'k';
        for (int y = 20; y <= 28; y++) rows[y][30] = y == 24 ? 'x' : '#';
        put_airport(rows, 6, 6, 'A');
        put_airport(rows, 30, 36, 'B');
        return rows;
    }
    void draw_standard() { draw_air(standard_rows()); }

    runway_t* air_at(sint16 x, sint16 y) const {
        return static_cast<runway_t*>(ground(x, y)->get_weg(air_wt));
    }

    // A convoy of one vehicle of kind V standing on the map at pos, with a schedule over the
    // given entries (the first is the current one), ready to search its route.
    template <class V>
    convoihandle_t craft(koord3d pos, const std::vector<koord3d>& entries, const vehicle_spec_t& spec) {
        convoi_t* cnv = new convoi_t(owner);
        made.push_back(cnv->get_handle());
        V* v = new V(pos, desc(spec), owner, nullptr);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        schedule_t* s = v->generate_new_schedule();
        for (const koord3d& k : entries) s->append(world->lookup(k));
        s->finish_editing();
        cnv->set_schedule(s);
        cnv->start();
        return cnv->get_handle();
    }
    convoihandle_t plane(koord3d pos, const std::vector<koord3d>& entries, uint16 kmh = 240) {
        return craft<air_vehicle_t>(pos, entries,
                                    {.wt = air_wt, .speed_kmh = kmh, .power = 2000, .weight = 20000});
    }
    convoihandle_t ship(koord3d pos, const std::vector<koord3d>& entries) {
        return craft<water_vehicle_t>(pos, entries, {.wt = water_wt, .speed_kmh = 30, .power = 500});
    }
    static air_vehicle_t* air(convoihandle_t c) { return static_cast<air_vehicle_t*>(c->front()); }

    // One frame of dt ms for every convoy, with the state machines after it.
    void frame(uint32 dt = 100) {
        world->sync_step(dt, true, false);
        for (convoihandle_t c : made)
            if (c.is_bound()) c->step();
    }
};
