// Test kit for the computer player base: the way world with a computer company in slot 3 and
// generated maps (two town sites 40 tiles apart on flat land; two across a lake with shore
// slopes), and a general tool stand-in that answers a chosen error.
#pragma once

#include <string>
#include <vector>

#include "../bauer/ascii_terrain.h"
#include "../obj/infra_obj_fixture.h"
#include "jortool.h"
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
    // Removes the tools a test appended.
    void TearDown() override {
        while (tool_t::general_tool.get_count() > tools_before) {
            delete tool_t::general_tool.back();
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

// ---- the passenger player's worlds: the demo set on laid-out maps with towns drawn in
#include <initializer_list>

#include "../world_save_helper.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "jorcity.h"
#include "jorhalt.h"
#include "obj/gebaeude.h"
#include "player/ai_passenger.h"

// A station tool for the players' tests: builds the stop building named by the parameter on
// the ground at pos for the player, joining a stop of the player on the tile or beside it.
class test_station_tool_t : public tool_t {
public:
    test_station_tool_t() : tool_t(uint16(int(TOOL_BUILD_STATION) | int(GENERAL_TOOL))) {}
    const char* work(player_t* player, koord3d pos) override {
        calls++;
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
    int calls = 0;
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
    test_station_tool_t* station_tool = nullptr;
    tool_t* replaced_tool = nullptr;

    // Puts the test station tool at its number for the test.
    void SetUp() override {
        world_save_test_base_t::SetUp();
        while (tool_t::general_tool.get_count() <= tool_t::TOOL_BUILD_STATION)
            tool_t::general_tool.append(nullptr);
        station_tool = new test_station_tool_t();
        replaced_tool = tool_t::general_tool[tool_t::TOOL_BUILD_STATION];
        tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = station_tool;
    }
    void TearDown() override {
        tool_t::general_tool[tool_t::TOOL_BUILD_STATION] = replaced_tool;
        delete station_tool;
        world_save_test_base_t::TearDown();
    }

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
        builder.init_builder(way_builder_t::strasse, way_builder_t::weg_search(road_wt, 50, 0, type_flat));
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
                row += !in_rows ? "1." : x == 15 ? "0W" : x >= 16 && x <= 31 ? "0~" : x == 32 ? "0E" : "1.";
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
