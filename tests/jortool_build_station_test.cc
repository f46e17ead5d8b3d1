// The station tool as the computer players call it: a stop on a way joins the company's stop
// beside it or founds a named one, upgrades only to a bigger building, refuses ways of the
// wrong shape and other companies' stops; a dock goes on a coast slope.
#include <gtest/gtest.h>

#include "jorhalt.h"
#include "jortool_build_station.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"

namespace {

class station_tool_test : public ai_tools_test {
protected:
    // A public road from (1, y) to (5, y), east-west.
    void road_row(sint16 y) {
        for (sint16 x = 1; x <= 5; x++) {
            ribi_t::ribi r = (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 5 ? ribi_t::east : 0));
            build_on(surface(x, y), road, r, public_player);
        }
    }
    const char* station(player_t* p, sint16 x, sint16 y, const char* name) {
        return work(tool_t::TOOL_BUILD_STATION, p, at(x, y), name);
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
    sint64 price(const building_desc_t* d) const { return d->get_price(world->get_settings()); }
    const building_desc_t* building_at(sint16 x, sint16 y) const {
        const auto* gb = static_cast<const gebaeude_t*>(surface(x, y)->suche_obj(obj_t::gebaeude));
        return gb ? gb->get_tile()->get_desc() : nullptr;
    }
};

TEST_F(station_tool_test, a_stop_joins_its_neighbour_and_upgrades_only_to_a_bigger_building) {
    terrain(flat(8, 8));
    road_row(3);
    sint64 before = cash();
    ASSERT_TRUE(ai->call_general_tool(tool_t::TOOL_BUILD_STATION, koord(2, 3), "BusStop"));
    const halthandle_t halt = surface(2, 3)->get_halt();
    ASSERT_TRUE(halt.is_bound());
    EXPECT_EQ(halt->get_owner(), ai);
    EXPECT_NE(halt->get_name(), nullptr);
    EXPECT_EQ(cash(), before - price(bus_stop));

    // The next road tile joins the stop along the road.
    EXPECT_EQ(station(ai, 3, 3, "BusStop"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_halt(), halt);

    // The same building again: nothing happens, nothing is booked.
    before = cash();
    EXPECT_EQ(station(ai, 3, 3, "BusStop"), nullptr);
    EXPECT_EQ(cash(), before);
    // A bigger one replaces it for its price less half the old one's.
    EXPECT_EQ(station(ai, 3, 3, "BigBusStop"), nullptr);
    EXPECT_EQ(building_at(3, 3), big_bus_stop);
    EXPECT_EQ(cash(), before - price(big_bus_stop) + price(bus_stop) / 2);
    EXPECT_EQ(surface(3, 3)->get_halt(), halt);
    // Back to the smaller one is refused and leaves the building.
    EXPECT_STREQ(station(ai, 3, 3, "BusStop"), "Upgrade must have\na higher level");
    EXPECT_EQ(building_at(3, 3), big_bus_stop);
}

TEST_F(station_tool_test, wrong_places_are_refused_with_the_builders_texts) {
    terrain(flat(10, 10));
    road_row(3);
    // A bend at (7, 6): north and east; a dead end facing east at (1, 8).
    build_on(surface(7, 6), road, ribi_t::northeast, public_player);
    build_on(surface(1, 8), road, ribi_t::east, public_player);
    // Another company's stop on (5, 3).
    ASSERT_EQ(station(other_company(), 5, 3, "BusStop"), nullptr);
    const sint64 before = cash();
    struct row_t {
        const char* what;
        koord3d pos;
        const char* name;
        const char* err;
    } rows[] = {
        {"no way", at(2, 6), "BusStop", "No suitable way on the ground!"},
        {"a road for a rail stop", at(2, 3), "RailStop", "No suitable way on the ground!"},
        {"a bend", at(7, 6), "BusStop", "No through station here!"},
        {"a terminal on a straight road", at(3, 3), "LorryTerminal", "No terminal station here!"},
        {"another company's stop", at(5, 3), "BusStop", "Das Feld gehoert\neinem anderen Spieler\n"},
        {"an unknown building", at(2, 3), "NoSuchStop",
         "ENGINE ERROR: Build station tool cannot resolve a building descriptor."},
        {"off the map", koord3d::invalid, "BusStop", ""},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        const char* err = work(tool_t::TOOL_BUILD_STATION, ai, r.pos, r.name);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, r.err);
    }
    EXPECT_EQ(cash(), before) << "a refusal books nothing";
    EXPECT_FALSE(surface(2, 3)->is_halt());

    // A terminal fits a dead end and faces its way.
    EXPECT_EQ(station(ai, 1, 8, "LorryTerminal"), nullptr);
    const auto* gb = static_cast<const gebaeude_t*>(surface(1, 8)->suche_obj(obj_t::gebaeude));
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->get_tile()->get_layout(), 1);
}

TEST_F(station_tool_test, a_dock_needs_a_single_slope_down_into_water) {
    terrain(lake());
    for (sint16 y = 2; y <= 9; y++) {
        world->set_water_hgt(koord(7, y), 0);
        world->set_water_hgt(koord(16, y), 0);
    }
    EXPECT_STREQ(station(ai, 4, 4, "Dock"), "Dock must be built on single slope!");
    const sint64 before = cash();
    ASSERT_EQ(station(ai, 7, 5, "Dock"), nullptr);
    const halthandle_t halt = surface(7, 5)->get_halt();
    ASSERT_TRUE(halt.is_bound());
    EXPECT_EQ(halt->get_owner(), ai);
    EXPECT_TRUE(halt->get_station_type() & haltestelle_t::dock);
    EXPECT_EQ(cash(), before - price(dock));
    // The shore tile next to it joins the same stop.
    ASSERT_EQ(station(ai, 7, 6, "Dock"), nullptr);
    EXPECT_EQ(surface(7, 6)->get_halt(), halt);
}

} // namespace
