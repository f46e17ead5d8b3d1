// Test kit for the computer player base: the way world with a computer company in slot 3 and
// generated maps (two town sites 40 tiles apart on flat land; two across a lake with shore
// slopes), and a general tool stand-in that answers a chosen error. ai_tools_test adds the
// general tool table and the stop, dock and headquarters buildings the tools build.
#pragma once

#include <string>
#include <vector>

#include "../bauer/ascii_terrain.h"
#include "../obj/building_fixture.h"
#include "../obj/infra_obj_fixture.h"
#include "jortool.h"
#include "jortool_build_wayobj.h"
#include "player/ai.h"
#include "player/finance.h"

// A general tool that records its calls and answers err.
class answering_tool_t : public tool_t {
public:
    answering_tool_t() : tool_t(0) {}
    const char* work(player_t* p, koord3d pos) override {
        calls++;
        last_player = p;
        last_pos = pos;
        param_seen = get_default_param();
        return err;
    }
    const char* err = nullptr;
    int calls = 0;
    player_t* last_player = nullptr;
    koord3d last_pos = koord3d::invalid;
    std::string param_seen;
};

class ai_world_test : public infra_obj_test {
protected:
    ai_t* ai = nullptr;

    uint32 tools_before = 0;
    void SetUp() override {
        infra_obj_test::SetUp();
        tools_before = tool_t::general_tool.get_count();
    }
    // Removes the tools a test appended; builder tools of registered types stay their
    // registry's to delete.
    void TearDown() override {
        while (tool_t::general_tool.get_count() > tools_before) {
            delete dynamic_cast<answering_tool_t*>(tool_t::general_tool.back());
            tool_t::general_tool.pop_back();
        }
        infra_obj_test::TearDown();
    }
    // Lays out rows and puts a fresh computer company in slot 3 and the public service in 1.
    void terrain(const std::vector<std::string>& rows) {
        ascii_terrain::lay_out(*world, rows);
        public_player = world->get_player(1);
        if (!public_player) {
            public_player = new player_t(1);
            world->set_player(1, public_player);
        }
        ai = new ai_t(COMPANY);
        company = ai;
        world->set_player(COMPANY, ai);
        ai->get_finance()->set_account_balance(100000000);
    }
    grund_t* surface(sint16 x, sint16 y) const { return world->lookup_kartenboden(koord(x, y)); }

    // w x h flat land at height 1.
    static std::vector<std::string> flat(int w, int h) {
        std::string row;
        for (int x = 0; x < w; x++) row += "1. ";
        return std::vector<std::string>((size_t)h, row);
    }
    // Two town sites, (2, 4) and (42, 4), on flat land 48 x 9.
    static std::vector<std::string> two_towns() { return flat(48, 9); }
    static constexpr koord town_a{2, 4};
    static constexpr koord town_b{42, 4};

    // A 24 x 12 map: land at height 1, a lake at height 0 in columns 8 to 15 of rows 2 to 9,
    // with the shore tiles in columns 7 and 16 of those rows sloping down into it.
    static std::vector<std::string> lake() {
        std::vector<std::string> rows;
        for (int y = 0; y < 12; y++) {
            std::string row;
            for (int x = 0; x < 24; x++) {
                const bool in_rows = y >= 2 && y <= 9;
                const char* c = !in_rows            ? "1."
                                : x == 7            ? "0W"
                                : x >= 8 && x <= 15 ? "0~"
                                : x == 16           ? "0E"
                                                    : "1.";
                row += c;
                row += ' ';
            }
            rows.push_back(row);
        }
        return rows;
    }
};

// ---- the general tool table and the buildings its tools build
// The way world of ai_world_test with tool_t::init_menu's table (deleted again in TearDown)
// and buildings registered as the pak loader does: through stops for roads and tracks, a
// terminal stop for lorries, a bigger bus stop, a one-tile dock, and headquarters of levels
// 1 and 2 (1 x 1) and 3 (2 x 2).
class ai_tools_test : public ai_world_test {
protected:
    const building_desc_t* bus_stop = nullptr;
    const building_desc_t* big_bus_stop = nullptr;
    const building_desc_t* lorry_terminal = nullptr;
    const building_desc_t* rail_stop = nullptr;
    const building_desc_t* dock = nullptr;
    const building_desc_t* hq[3] = {};

    void SetUp() override {
        ai_world_test::SetUp();
        gebaeude_t::register_loader();
        tool_t::init_menu();
        building_def_t d;
        d.type = building_desc_t::generic_stop;
        d.extra = road_wt;
        d.layouts = 2;
        d.enables = 1;
        d.capacity = 32;
        d.name = "BusStop";
        bus_stop = add(d);
        d.name = "BigBusStop";
        d.capacity = 64;
        big_bus_stop = add(d);
        d.name = "LorryTerminal";
        d.layouts = 4;
        d.enables = 4;
        lorry_terminal = add(d);
        d.name = "RailStop";
        d.extra = track_wt;
        d.layouts = 2;
        rail_stop = add(d);
        d.name = "Dock";
        d.type = building_desc_t::dock;
        d.extra = water_wt;
        d.layouts = 4;
        d.enables = 7;
        dock = add(d);
        for (int level = 0; level < 3; level++) {
            building_def_t h;
            h.name = "Headquarters_" + std::to_string(level + 1);
            h.type = building_desc_t::headquarters;
            h.level = uint16(level + 1);
            h.extra = uint32(level);
            h.sx = h.sy = level == 2 ? 2 : 1;
            hq[level] = add(h);
        }
    }
    void TearDown() override {
        tool_t::exit_menu();
        tool_build_wayobj_t::default_electric = nullptr;
        ai_world_test::TearDown();
        hausbauer_t::clear_descs();
        for (obj_desc_t* a : building_arrays) delete_tree(a);
        building_arrays.clear();
    }
    const building_desc_t* add(const building_def_t& d) { return register_test_building(d, building_arrays); }
    // ai_world_test's map with temperate land, so that stops on land are no docks' business.
    void terrain(const std::vector<std::string>& rows) {
        ai_world_test::terrain(rows);
        for (sint16 y = 0; y < world->get_size().y; y++) {
            for (sint16 x = 0; x < world->get_size().x; x++) {
                if (!surface(x, y)->is_water()) world->access(koord(x, y))->set_climate(temperate_climate);
            }
        }
    }
    // The general tool of that number from the table.
    static tool_t* general(int n) { return tool_t::general_tool[(uint32)n]; }
    // Works general tool n as player at pos with param, as the computer players do.
    static const char* work(int n, player_t* player, koord3d pos, const char* param) {
        tool_t* tool = general(n);
        tool->set_default_param(param);
        const char* err = tool->work(player, pos);
        tool->set_default_param(nullptr);
        return err;
    }
    koord3d at(sint16 x, sint16 y) const { return surface(x, y)->get_pos(); }
    // A human company in slot 4 with money.
    player_t* other_company() {
        if (!world->get_player(4)) {
            world->set_player(4, new player_t(4));
            world->get_player(4)->get_finance()->set_account_balance(100000000);
        }
        return world->get_player(4);
    }

private:
    std::vector<obj_desc_t*> building_arrays;
};

// ---- freight player: supply chains on land and from a water producer
#include <functional>

#include "../fab_kit.h"
#include "bauer/vehikelbauer.h"
#include "player/ai_goods.h"

// The factory kit's flat 32 x 32 map with a freight player in slot 3, and the kinds of a
// chain: forest (wood) and mine (coal) feed the mill (grain), which feeds the store; a coal rig
// stands on water.
class ai_goods_test : public fab_test {
protected:
    ai_goods_t* goods_ai = nullptr;
    const factory_desc_t *forest = nullptr, *rig = nullptr;

    void SetUp() override {
        fab_test::SetUp();
        // A pak set loaded by an earlier test may have left its vehicles registered.
        vehicle_builder_t::clear_descs();
        tools_before = tool_t::general_tool.get_count();
        fab_kind_t k;
        k.name = "Forest";
        k.outputs = {wood};
        forest = add_kind(k);
        k = fab_kind_t();
        k.name = "Coal Rig";
        k.outputs = {coal};
        k.placement = factory_desc_t::Water;
        rig = add_kind(k);
        // The kit's land lies at height 0: its water a step below keeps it dry for site searches.
        for (sint16 y = 0; y < world.get_size().y; y++) {
            for (sint16 x = 0; x < world.get_size().x; x++) world.set_water_hgt(koord(x, y), -1);
        }
        goods_ai = new ai_goods_t(COMPANY);
        world.set_player(COMPANY, goods_ai);
        goods_ai->get_finance()->set_account_balance(100000000);
        goods_ai->get_finance()->set_starting_money(100000000);
    }
    void TearDown() override {
        // Newest first, so a slot filled twice gets back what it held before the test.
        for (auto it = tool_slots.rbegin(); it != tool_slots.rend(); ++it) {
            delete tool_t::general_tool[it->first];
            tool_t::general_tool[it->first] = it->second;
        }
        while (!tool_t::general_tool.empty() && tool_t::general_tool.get_count() > tools_before &&
               !tool_t::general_tool.back())
            tool_t::general_tool.pop_back();
        tool_slots.clear();
        world.set_player(COMPANY, nullptr);
        goods_ai = nullptr;
        fab_test::TearDown();
    }
    // Puts tool at its number in the general tool list (padding with empty slots); the
    // teardown deletes it and puts back the tool the slot held, which is not the test's to delete.
    void put_tool(uint32 nr, tool_t* tool) {
        while (tool_t::general_tool.get_count() <= nr) tool_t::general_tool.append(nullptr);
        tool_slots.emplace_back(nr, tool_t::general_tool[nr]);
        tool_t::general_tool[nr] = tool;
    }
    // Makes sup a supplier of con, both ways round.
    static void link(fabrik_t* sup, fabrik_t* con) {
        con->add_supplier(sup->get_pos().get_2d());
        sup->add_lieferziel(con->get_pos().get_2d());
    }
    // The land chain: forest (2, 2) and mine (2, 20) feed the mill at (14, 10), which feeds
    // the store at (26, 10).
    struct chain_t {
        fabrik_t *forest, *mine, *mill, *store;
    };
    chain_t land_chain() {
        chain_t c{found(forest, 2, 2), found(mine, 2, 20), found(mill, 14, 10), found(store, 26, 10)};
        link(c.forest, c.mill);
        link(c.mine, c.mill);
        link(c.mill, c.store);
        return c;
    }
    // A coal rig at (4, 4) feeding a power plant at (20, 20).
    std::pair<fabrik_t*, fabrik_t*> water_chain() {
        fabrik_t* r = found(rig, 4, 4);
        fabrik_t* p = found(power_plant, 20, 20);
        link(r, p);
        return {r, p};
    }
    // Lets the player act at its next step.
    void step_now() {
        goods_ai->next_construction_steps = 0;
        goods_ai->step();
    }
    // Sets the link being built, its goods and its state.
    void plan(fabrik_t* from, fabrik_t* to, const goods_desc_t* g, ai_goods_t::state st) {
        goods_ai->start = from;
        goods_ai->ziel = to;
        goods_ai->freight = g;
        goods_ai->plan_state = st;
    }
    void set_ship(const vehicle_desc_t* v) { goods_ai->ship_vehicle = v; }
    const vehicle_desc_t* get_ship() const { return goods_ai->ship_vehicle; }
    void set_site1(koord p, koord size) {
        goods_ai->platz1 = p;
        goods_ai->size1 = size;
    }
    // The player's next action comes steps from now.
    void wait(sint32 steps) { goods_ai->next_construction_steps = world.get_steps() + steps; }
    vector_tpl<ai_goods_t::connection_answer_t>& answers() { return goods_ai->connection_answers; }
    static constexpr uint8 COMPANY = 3;

private:
    std::vector<std::pair<uint32, tool_t*>> tool_slots; // slot, the tool it held before
    uint32 tools_before = 0;
};

// A general tool that runs a callback as its work and answers success.
class callback_tool_t : public tool_t {
public:
    explicit callback_tool_t(std::function<void()> f) : on_work(std::move(f)) {}
    const char* work(player_t*, koord3d) override {
        calls++;
        if (on_work) on_work();
        return nullptr;
    }
    std::function<void()> on_work;
    int calls = 0;
};

// The tool world of ai_tools_test with a freight player in slot 3 instead of the base.
class ai_goods_tools_test : public ai_tools_test {
protected:
    ai_goods_t* goods = nullptr;
    void terrain(const std::vector<std::string>& rows) {
        ai_tools_test::terrain(rows);
        goods = new ai_goods_t(COMPANY);
        world->set_player(COMPANY, goods);
        ai = goods;
        company = goods;
        goods->get_finance()->set_account_balance(100000000);
    }
    void set_rail(const vehicle_desc_t* car, const vehicle_desc_t* engine) {
        goods->rail_vehicle = car;
        goods->rail_engine = engine;
    }
    void set_sites(koord p1, koord s1, koord p2, koord s2) {
        goods->platz1 = p1;
        goods->size1 = s1;
        goods->platz2 = p2;
        goods->size2 = s2;
    }
};

// ---- the passenger player's worlds: the demo set on laid-out maps with towns drawn in
#include <initializer_list>

#include "../world_save_helper.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "obj/gebaeude.h"
#include "player/ai_passenger.h"

    // A station tool that puts the named stop building on any road, dock or air way at pos for
    // the player, joining the player's stop on the tile or beside it: the demo set's bus stops are
    // terminal stops, which the general station tool builds only at road ends.
    class any_road_station_tool_t : public tool_t {
    public:
        any_road_station_tool_t() : tool_t(uint16(int(TOOL_BUILD_STATION) | int(GENERAL_TOOL))) {}
        const char* work(player_t* player, koord3d pos) override {
            karte_t* welt = karte_t::world;
            const building_desc_t* desc = hausbauer_t::get_desc(get_default_param());
            grund_t* gr = welt ? welt->lookup(pos) : nullptr;
            if (!desc || !gr || gr->is_halt()) return "No suitable ground!";
            if (desc->get_extra() == (uint32)road_wt && !gr->hat_weg(road_wt)) return "No suitable ground!";
            if (desc->get_extra() == (uint32)air_wt && !gr->hat_weg(air_wt)) return "No suitable ground!";
            halthandle_t h;
            for (koord d : {koord(0, 0), koord(0, -1), koord(0, 1), koord(1, 0), koord(-1, 0)}) {
                const grund_t* n = welt->lookup_kartenboden(pos.get_2d() + d);
                if (n && n->is_halt() && n->get_halt()->get_owner() == player) {
                    h = n->get_halt();
                    break;
                }
            }
            if (!h.is_bound()) h = haltestelle_t::create(pos.get_2d(), player);
            if (!hausbauer_t::build_station_extension_depot(player, pos, 0, desc, &h)) return "";
            return nullptr;
        }
    };

    // A station tool refusing at one square and handing every other call to the tool it wraps.
    class refusing_station_tool_t : public tool_t {
    public:
        refusing_station_tool_t(tool_t* table_tool, koord refuse)
            : tool_t(table_tool->get_id()), table(table_tool), at(refuse) {}
        const char* work(player_t* player, koord3d pos) override {
            if (pos.get_2d() == at) return "No suitable ground!";
            table->set_default_param(get_default_param());
            return table->work(player, pos);
        }
        tool_t* table;
        koord at;
    };

    // The passenger player with its plan open to the tests.
    class pax_probe_t : public ai_passenger_t {
    public:
        using ai_passenger_t::add_convoy_on_line;
        using ai_passenger_t::ai_passenger_t;
        using ai_passenger_t::end_attraction;
        using ai_passenger_t::end_stadt;
        using ai_passenger_t::marker;
        using ai_passenger_t::next_construction_steps;
        using ai_passenger_t::platz1;
        using ai_passenger_t::platz2;
        using ai_passenger_t::road_vehicle;
        using ai_passenger_t::road_weg;
        using ai_passenger_t::start_stadt;
        using ai_passenger_t::state_;
        using ai_passenger_t::ziel;
    };

    class ai_pax_world_test : public world_save_test_base_t {
    protected:
        ai_pax_world_test() : world_save_test_base_t("ai_pax_") {}
        pax_probe_t* pax = nullptr;
        // The general tool table, as the program has it, for the test.
        void SetUp() override {
            world_save_test_base_t::SetUp();
            tool_t::init_menu();
        }
        void TearDown() override {
            if (any_road_tool) {
                tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = table_tool;
                delete any_road_tool;
            }
            tool_t::exit_menu();
            world_save_test_base_t::TearDown();
        }
        // Stops on any road for this test instead of the table's station tool.
        void stops_on_any_road() {
            any_road_tool = new any_road_station_tool_t();
            table_tool = tool_t::general_tool[tool_t::TOOL_BUILD_STATION];
            tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = any_road_tool;
        }
        any_road_station_tool_t* any_road_tool = nullptr;
        tool_t* table_tool = nullptr;

        // Lays out rows, with the public service in slot 1 and a rich passenger player in slot 3.
        void terrain(const std::vector<std::string>& rows) {
            // A table's next map: the last one goes with its convoys, stops, towns and companies.
            if (pax) world.destroy();
            ascii_terrain::lay_out(world, rows);
            // Land gets a land climate, or stops on it would need to be docks.
            for (sint16 y = 0; y < world.get_size().y; y++) {
                for (sint16 x = 0; x < world.get_size().x; x++) {
                    if (!surface(x, y)->is_water()) world.access(koord(x, y))->set_climate(temperate_climate);
                }
            }
            if (!world.get_player(1)) world.init_new_player(1, player_t::HUMAN);
            pax = new pax_probe_t(3);
            world.set_player(3, pax);
            pax->get_finance()->set_account_balance(100000000);
            pax->set_active(true);
        }
        grund_t* surface(sint16 x, sint16 y) const { return world.lookup_kartenboden(koord(x, y)); }

        // A town of that name: its 2 x 2 town hall at hall and a house on each of houses.
        stadt_t* town(const char* name, koord hall, std::initializer_list<koord> houses) {
            auto* city = new stadt_t(hall, name);
            const building_desc_t* th = hausbauer_t::get_desc("Townhall");
            const building_desc_t* house = hausbauer_t::get_desc("RES_house");
            if (gebaeude_t* gb = hausbauer_t::build(nullptr, surface(hall.x, hall.y)->get_pos(), 0, th)) {
                city->add_gebaeude_to_stadt(gb);
            }
            for (koord k : houses) {
                if (gebaeude_t* gb = hausbauer_t::build(nullptr, surface(k.x, k.y)->get_pos(), 0, house)) {
                    city->add_gebaeude_to_stadt(gb);
                }
            }
            world.add_city(city);
            return city;
        }
        // A road without owner, as towns build them, from a to b along the route the builder finds.
        void road(koord a, koord b) {
            way_builder_t builder(nullptr);
            builder.init_builder(way_builder_t::strasse,
                                 way_builder_t::weg_search(road_wt, 50, 0, type_flat));
            builder.calc_route(surface(a.x, a.y)->get_pos(), surface(b.x, b.y)->get_pos());
            builder.build();
        }
        // A stop of owner built from the demo set's building of that name on the surface at k.
        halthandle_t stop(koord k, player_t* owner, const char* desc = "BusStop") {
            halthandle_t h = haltestelle_t::get_halt(surface(k.x, k.y)->get_pos(), owner);
            if (!h.is_bound()) h = haltestelle_t::create(k, owner);
            hausbauer_t::build_station_extension_depot(owner, surface(k.x, k.y)->get_pos(), 0,
                                                       hausbauer_t::get_desc(desc), &h);
            return h;
        }

        // w x h flat land at height 1.
        static std::vector<std::string> flat(int w, int h) {
            std::string row;
            for (int x = 0; x < w; x++) row += "1. ";
            return std::vector<std::string>((size_t)h, row);
        }

        // Two town sites across a lake on 48 x 24: the lake fills columns 16 to 31 of rows 2 to 21,
        // its shores in columns 15 and 32 slope down into it at the water's height.
        void lake_between_towns() {
            std::vector<std::string> rows;
            for (int y = 0; y < 24; y++) {
                std::string row;
                for (int x = 0; x < 48; x++) {
                    const bool in_rows = y >= 2 && y <= 21;
                    row += !in_rows             ? "1."
                           : x == 15            ? "0W"
                           : x >= 16 && x <= 31 ? "0~"
                           : x == 32            ? "0E"
                                                : "1.";
                    row += ' ';
                }
                rows.push_back(row);
            }
            terrain(rows);
            for (sint16 y = 2; y <= 21; y++) {
                world.set_water_hgt(koord(15, y), 0);
                world.set_water_hgt(koord(32, y), 0);
                for (sint16 x = 16; x <= 31; x++) surface(x, y)->calc_image();
            }
        }
        static constexpr koord west_hall{4, 10};
        static constexpr koord east_hall{40, 10};
    };
