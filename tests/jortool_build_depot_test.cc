// The depot tool: a depot goes on a dead end and faces its way, a ship depot on open water; an
// elevated monorail depot gets a foundation on plain land; a local click hands the player the
// query tool; wrong places and parameters are refused with one message and book nothing.
#include <gtest/gtest.h>

#include <string>

#include "boden/monorailboden.h"
#include "jorworld.h"
#include "jortool_build_depot.h"
#include "jordepot.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"

namespace {

// Builds depots through the shared depot tool and checks the depot's layout, the company's balance
// and the tool that is active afterwards. A test lays out terrain, registers depot kinds, puts
// single way tiles with chosen directions on it and then clicks through the depot helper. The
// way's direction decides the layout, so the tiles have to be built before the click. A nullptr
// result means no error, which is not the same as a depot being built, so the tile is looked at as
// well.
class build_depot_tool_test : public ai_tools_test {
protected:
    // The way type goes into extra, which ties the depot to that kind of way. Four layouts give it
    // one for each side it can face.
    const building_desc_t* depot_kind(const char* name, uint32 wt, uint8 type = building_desc_t::depot) {
        building_def_t d;
        d.name = name;
        d.type = type;
        d.extra = wt;
        d.layouts = 4;
        return add(d);
    }
    // The tool is one shared object, so name and flags are put back after the click; otherwise a
    // later click would inherit them. The error is returned untouched, with nullptr for none.
    const char* depot(player_t* p, koord3d pos, const char* name, uint8 flags = 0) {
        tool_t* tool = general(tool_t::TOOL_BUILD_DEPOT);
        tool->set_default_param(name);
        tool->flags = flags;
        const char* err = tool->work(p, pos);
        tool->flags = 0;
        tool->set_default_param(nullptr);
        return err;
    }
    // Gives -1 where no depot stands, a value no layout has, so a missing depot fails the
    // comparison instead of crashing.
    static int layout_at(const grund_t* gr) {
        const depot_t* d = gr->get_depot();
        return d ? d->get_tile()->get_layout() : -1;
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
};

TEST_F(build_depot_tool_test, a_depot_faces_the_dead_end_it_stands_on) {
    terrain(flat(8, 8));
    const building_desc_t* rail_depot = depot_kind("RailDepot", track_wt);
    depot_kind("RoadDepot", road_wt);
    // Three tiles form one track with a dead end at x = 2 and another at x = 4; the middle tile
    // leads both ways and so gives a depot no side to face.
    build_on(surface(2, 2), rail, ribi_t::east, ai);
    build_on(surface(3, 2), rail, ribi_t::eastwest, ai);
    build_on(surface(4, 2), rail, ribi_t::west, ai);
    const sint64 before = cash();
    const struct {
        const char* what;
        koord3d pos;
        const char* name;
        const char* err;
    } refused[] = {
        {"the middle of a track", at(3, 2), "RailDepot", "Cannot built depot here!"},
        {"no way", at(5, 5), "RailDepot", "Cannot built depot here!"},
        {"a track for a road depot", at(2, 2), "RoadDepot", "Cannot built depot here!"},
        {"no depot of that name", at(2, 2), "NoSuchDepot", "Unknown depot object"},
        {"a stop, not a depot", at(2, 2), "BusStop", "Unknown depot object"},
        {"off the map", koord3d(40, 40, 1), "RailDepot", ""},
    };
    // These rows run before any depot exists, so one balance taken beforehand covers them all. The
    // tile off the map gets an empty text, a refusal without a message.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const char* err = depot(ai, r.pos, r.name);
        ASSERT_NE(err, nullptr);
        EXPECT_STREQ(err, r.err);
    }
    EXPECT_EQ(cash(), before);
    ASSERT_EQ(depot(ai, at(2, 2), "RailDepot"), nullptr);
    ASSERT_NE(surface(2, 2)->get_depot(), nullptr);
    EXPECT_EQ(layout_at(surface(2, 2)), 1) << "the track leads east";
    EXPECT_EQ(cash(), before - rail_depot->get_price(world->get_settings()));
    // The same click succeeded just before; the way still ends here, but the tile is taken now.
    EXPECT_STREQ(depot(ai, at(2, 2), "RailDepot"), "Cannot built depot here!") << "a depot stands there";
    ASSERT_EQ(depot(ai, at(4, 2), "RailDepot"), nullptr);
    // The track leads west from here, the opposite of layout 1 at the other end.
    EXPECT_EQ(layout_at(surface(4, 2)), 3);
    // The tooltip names the kind of depot; an unknown depot has none.
    auto* tool = static_cast<tool_build_depot_t*>(general(tool_t::TOOL_BUILD_DEPOT));
    tool->set_default_param("RailDepot");
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix and leaves the price text after it open.
    EXPECT_EQ(std::string(tool->get_tooltip(ai)).rfind("Build train depot, ", 0), 0u)
        << tool->get_tooltip(ai);
    EXPECT_TRUE(tool->init(ai));
    // The same tool and parameter are accepted for a company, so it is the player that makes the
    // difference.
    EXPECT_FALSE(tool->init(public_player));
    tool->set_default_param("BusStop");
    EXPECT_EQ(tool->get_tooltip(ai), nullptr);
    EXPECT_FALSE(tool->init(ai));
    tool->set_default_param(nullptr);
    // The public service builds no depots.
    build_on(surface(6, 6), rail, ribi_t::north, public_player);
    // No error comes back here although nothing is built; only the look at the tile tells the two
    // apart.
    EXPECT_EQ(depot(public_player, at(6, 6), "RailDepot"), nullptr);
    EXPECT_EQ(surface(6, 6)->get_depot(), nullptr);
}

TEST_F(build_depot_tool_test, a_ship_depot_on_open_water_faces_south) {
    terrain(lake());
    depot_kind("ShipDepot", water_wt);
    ASSERT_EQ(depot(ai, at(10, 5), "ShipDepot"), nullptr);
    ASSERT_NE(surface(10, 5)->get_depot(), nullptr);
    // Open water has no way whose direction could choose the layout, so the depot gets layout 0.
    EXPECT_EQ(layout_at(surface(10, 5)), 0);
}

TEST_F(build_depot_tool_test, an_elevated_monorail_depot_stands_on_a_foundation) {
    terrain(flat(8, 8));
    const way_desc_t* mono = add_way({.name = "mono", .wtyp = monorail_wt, .topspeed = 200});
    building_def_t f;
    f.name = "MonorailGround";
    f.type = building_desc_t::others;
    const building_desc_t* foundation = add(f);
    // Adding the building is enough to make it the builder's foundation; without it the elevated
    // depot below would have nothing to put on the ground.
    ASSERT_EQ(hausbauer_t::elevated_foundation_desc, foundation);
    depot_kind("MonoDepot", monorail_wt);
    auto* deck = new monorailboden_t(koord3d(3, 3, 2), slope_t::flat);
    // The deck has to belong to the map tile before a way is built on it and before the tool looks
    // it up by position.
    world->access(koord(3, 3))->boden_hinzufuegen(deck);
    build_on(deck, mono, ribi_t::south, ai);
    build_on(surface(5, 5), mono, ribi_t::south, ai);

    ASSERT_EQ(depot(ai, deck->get_pos(), "MonoDepot"), nullptr);
    EXPECT_NE(deck->get_depot(), nullptr);
    // The foundation stands on the ground at (3, 3), one level of the tile below the depot, so it
    // is searched for on the surface and not on the deck.
    const auto* below = static_cast<const gebaeude_t*>(surface(3, 3)->suche_obj(obj_t::gebaeude));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->get_tile()->get_desc(), foundation);
    // On the ground none.
    ASSERT_EQ(depot(ai, at(5, 5), "MonoDepot"), nullptr);
    EXPECT_EQ(world->access(koord(5, 5))->get_boden_count(), 1);
    EXPECT_NE(surface(5, 5)->get_depot(), nullptr);
    // The depot itself is not found under this object type, so nullptr here means that no
    // foundation was added to the tile.
    EXPECT_EQ(surface(5, 5)->suche_obj(obj_t::gebaeude), nullptr);
}

TEST_F(build_depot_tool_test, a_local_click_hands_the_player_the_query_tool) {
    terrain(flat(8, 8));
    depot_kind("RoadDepot", road_wt);
    world->switch_active_player(COMPANY, true);
    ASSERT_EQ(world->get_active_player(), ai);
    build_on(surface(2, 2), road, ribi_t::east, ai);
    build_on(surface(2, 4), road, ribi_t::east, ai);
    tool_t* query = general(tool_t::TOOL_QUERY);
    // A script's click leaves the tool as it was.
    ASSERT_EQ(depot(ai, at(2, 4), "RoadDepot", tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT), nullptr);
    EXPECT_NE(world->get_tool(COMPANY), query);
    ASSERT_EQ(depot(ai, at(2, 2), "RoadDepot", tool_t::WFL_LOCAL), nullptr);
    EXPECT_EQ(world->get_tool(COMPANY), query);
}

} // namespace
