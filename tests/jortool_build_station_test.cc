// The station tool: a stop on a way joins the company's stop beside it or founds a named one,
// upgrades only to a bigger building, refuses ways of the wrong shape and other companies'
// stops; wide platforms continue their neighbours' side; Ctrl builds a rectangle, dragging
// every tile passed; extension buildings turn towards the stops beside them; docks go on a
// coast slope and join their neighbours, flat docks need one clear water side.
#include <gtest/gtest.h>

#include <string>

#include "dataobj/translator.h"
#include "gui/components/gui_building.h"
#include "gui/jorwin.h"
#include "gui/station_building_select.h"
#include "jorevent.h"
#include "jorhalt.h"
#include "jortool_build_station.h"
#include "obj/gebaeude.h"
#include "player/ai_kit.h"

namespace {

// Clicks stops, terminals, docks and extension buildings onto small maps and compares the
// building, its layout, the stop it belongs to and the balance with what is expected. The helpers
// send clicks through one shared station tool whose parameter names the building, with an optional
// rotation after a comma. Ways and neighbouring stops have to stand before the click, since they
// decide layout and membership. The balance is read again before a step whose cost is checked, and
// a test that sets the tool's flags or parameter itself clears them afterwards.
class station_tool_test : public ai_tools_test {
protected:
    // A public road from (1, y) to (5, y), east-west.
    void road_row(sint16 y) {
        // The end tiles lead only inwards, so x = 1 and x = 5 are dead ends and the three tiles
        // between are straight road. The public owner lets any company build stops on it.
        for (sint16 x = 1; x <= 5; x++) {
            ribi_t::ribi r = (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 5 ? ribi_t::east : 0));
            build_on(surface(x, y), road, r, public_player);
        }
    }
    const char* station(player_t* p, sint16 x, sint16 y, const char* name) {
        return work(tool_t::TOOL_BUILD_STATION, p, at(x, y), name);
    }
    sint64 cash() const { return ai->get_finance()->get_account_balance(); }
    // The price depends on the world's settings, so it is asked for with them, as the tool's
    // booking does; a fixed number would break when the settings change.
    sint64 price(const building_desc_t* d) const { return d->get_price(world->get_settings()); }
    const building_desc_t* building_at(sint16 x, sint16 y) const {
        const gebaeude_t* gb = gebaeude_at(x, y);
        return gb ? gb->get_tile()->get_desc() : nullptr;
    }
    gebaeude_t* gebaeude_at(sint16 x, sint16 y) const {
        return static_cast<gebaeude_t*>(surface(x, y)->suche_obj(obj_t::gebaeude));
    }
    // Gives -1 on a tile without a building, so a stop that was not built cannot pass for layout
    // 0.
    int layout_at(sint16 x, sint16 y) const {
        const gebaeude_t* gb = gebaeude_at(x, y);
        return gb ? gb->get_tile()->get_layout() : -1;
    }
    sint64 maintenance(const building_desc_t* d) const { return d->get_maintenance(world->get_settings()); }
    // The size defaults to one tile. What extra means follows from the type; here it holds the way
    // type the building serves.
    const building_desc_t* stop_kind(const char* name, uint8 type, uint32 extra, uint8 layouts, sint16 sx = 1,
                                     sint16 sy = 1) {
        building_def_t d;
        d.name = name;
        d.type = type;
        d.extra = extra;
        d.layouts = layouts;
        d.sx = sx;
        d.sy = sy;
        d.enables = 1;
        return add(d);
    }
};

TEST_F(station_tool_test, a_stop_joins_its_neighbour_and_upgrades_only_to_a_bigger_building) {
    terrain(flat(8, 8));
    road_row(3);
    sint64 before = cash();
    // Takes the way a computer player takes to the tool; the later clicks go to the tool through
    // the helper.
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
    // The old building gives back half its price, so only the difference is paid. The stop itself
    // stays the same object, as the next check shows.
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
    // The player's own click (a local one) hears the same reason a computer player does.
    for (const uint8 flags : {uint8(0), uint8(tool_t::WFL_LOCAL)}) {
        for (const row_t& r : rows) {
            SCOPED_TRACE(std::string(r.what) + (flags ? ", clicked" : ""));
            // The flags are set on the shared tool before the helper works it and cleared right
            // after, so the second round does not leak into later clicks.
            general(tool_t::TOOL_BUILD_STATION)->flags = flags;
            const char* err = work(tool_t::TOOL_BUILD_STATION, ai, r.pos, r.name);
            general(tool_t::TOOL_BUILD_STATION)->flags = 0;
            ASSERT_NE(err, nullptr);
            EXPECT_STREQ(err, r.err);
        }
    }
    EXPECT_EQ(cash(), before) << "a refusal books nothing";
    // The tile was the target of two refusals, one for the wrong way type and one for the unknown
    // name; neither may leave a stop behind.
    EXPECT_FALSE(surface(2, 3)->is_halt());

    // A terminal fits a dead end and faces its way.
    EXPECT_EQ(station(ai, 1, 8, "LorryTerminal"), nullptr);
    const auto* gb = static_cast<const gebaeude_t*>(surface(1, 8)->suche_obj(obj_t::gebaeude));
    ASSERT_NE(gb, nullptr);
    // Layout 1 faces east, the only direction the road on (1, 8) has.
    EXPECT_EQ(gb->get_tile()->get_layout(), 1);
}

TEST_F(station_tool_test, a_dock_needs_a_single_slope_down_into_water) {
    terrain(lake());
    // The water height of the shore columns is set before the first dock is tried; the docks below
    // stand on column 7.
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
    // The station type is a set of bits, so the dock bit is picked out and others may be set
    // beside it.
    EXPECT_TRUE(halt->get_station_type() & haltestelle_t::dock);
    EXPECT_EQ(cash(), before - price(dock));
    // The shore tile next to it joins the same stop.
    ASSERT_EQ(station(ai, 7, 6, "Dock"), nullptr);
    EXPECT_EQ(surface(7, 6)->get_halt(), halt);
}

TEST_F(station_tool_test, bad_parameters_and_broken_buildings_are_refused_without_a_trace) {
    terrain(flat(8, 8));
    road_row(3);
    // A stop on a way needs at least one layout for each axis, so a kind with a single one is
    // refused when it is used, not when it is registered.
    stop_kind("OneLayout", building_desc_t::generic_stop, road_wt, 1);
    const sint64 before = cash();
    // What follows the comma must be a number in range: 16 and -2 lie outside, while a letter or
    // nothing at all is no number. The last two rows name buildings that exist but that the tool
    // cannot place as a stop.
    const struct {
        const char* param;
        const char* err;
    } rows[] = {
        {"BusStop,16", "ENGINE ERROR: Build station tool cannot resolve a building descriptor."},
        {"BusStop,-2", "ENGINE ERROR: Build station tool cannot resolve a building descriptor."},
        {"BusStop,x", "ENGINE ERROR: Build station tool cannot resolve a building descriptor."},
        {"BusStop,", "ENGINE ERROR: Build station tool cannot resolve a building descriptor."},
        {"Headquarters_1", "Illegal station tool"},
        {"OneLayout", "Illegal station tool"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.param);
        EXPECT_STREQ(station(ai, 2, 3, r.param), r.err);
    }
    EXPECT_FALSE(surface(2, 3)->is_halt());
    // Looks at the list of all stops and not just at the tile, because a stop founded before the
    // refusal would remain there without a building.
    EXPECT_EQ(haltestelle_t::alle_haltestellen.get_count(), 0u);
    EXPECT_EQ(cash(), before);
    // A rotation in range names the building.
    EXPECT_EQ(station(ai, 2, 3, "BusStop,1"), nullptr);
    // The tooltip tells what the building serves; an unknown one has an empty tooltip.
    auto* tool = static_cast<tool_build_station_t*>(general(tool_t::TOOL_BUILD_STATION));
    tool->set_default_param("BusStop");
    const std::string tip = tool->get_tooltip(ai);
    EXPECT_EQ(tip.rfind("BusStop, ", 0), 0u) << tip;
    EXPECT_NE(tip.find(", 32 Passagiere"), std::string::npos) << tip;
    tool->set_default_param("BusStop,x");
    // For an unknown building this tool gives an empty text and not nullptr, so the result can be
    // used as a string without a check.
    EXPECT_STREQ(tool->get_tooltip(ai), "");
    EXPECT_EQ(tool->get_icon(ai), IMG_EMPTY);
    EXPECT_FALSE(tool->init(ai));
    tool->set_default_param(nullptr);
}

TEST_F(station_tool_test, land_of_the_water_climate_takes_no_stop_and_keeps_none) {
    terrain(flat(8, 8));
    road_row(3);
    world->access(koord(2, 3))->set_climate(water_climate);
    stop_kind("PostOffice", building_desc_t::generic_extension, road_wt, 1);
    world->access(koord(4, 4))->set_climate(water_climate);
    const sint64 before = cash();
    // The road here suits a bus stop, as the click on (4, 3) shows; only the climate of the tile
    // differs.
    EXPECT_STREQ(station(ai, 2, 3, "BusStop"), "No suitable ground!");
    ASSERT_EQ(station(ai, 4, 3, "BusStop"), nullptr);
    // The stop on (4, 3) is a direct neighbour, so the refusal cannot come from a missing stop to
    // join.
    EXPECT_STREQ(station(ai, 4, 4, "PostOffice,0"), "Tile not empty.")
        << "the building takes no water climate";
    EXPECT_FALSE(surface(2, 3)->is_halt());
    EXPECT_FALSE(surface(4, 4)->is_halt());
    EXPECT_EQ(haltestelle_t::alle_haltestellen.get_count(), 1u) << "only the stop on (4, 3)";
    EXPECT_EQ(cash(), before - price(bus_stop));
}

TEST_F(station_tool_test, building_into_a_public_stop_pays_sixty_months_of_maintenance) {
    terrain(flat(8, 8));
    road_row(3);
    ASSERT_EQ(station(public_player, 2, 3, "BusStop"), nullptr);
    const halthandle_t halt = surface(2, 3)->get_halt();
    const sint64 before = cash();
    ASSERT_EQ(station(ai, 2, 3, "BigBusStop"), nullptr);
    EXPECT_EQ(surface(2, 3)->get_halt(), halt);
    EXPECT_EQ(halt->get_owner(), public_player);
    // The company pays for the bigger building, gets half the old price back and pays 60 months of
    // the new building's maintenance at once, since the stop remains with the public player.
    EXPECT_EQ(cash(), before + price(bus_stop) / 2 - price(big_bus_stop) - 60 * maintenance(big_bus_stop));
    // Beside a public stop a company founds its own.
    ASSERT_EQ(station(ai, 3, 3, "BusStop"), nullptr);
    EXPECT_EQ(surface(3, 3)->get_halt()->get_owner(), ai);
}

TEST_F(station_tool_test, a_wide_platform_takes_the_side_of_the_platform_it_continues) {
    terrain(flat(10, 6));
    for (sint16 x = 1; x <= 8; x++) {
        ribi_t::ribi r = (ribi_t::ribi)((x > 1 ? ribi_t::west : 0) | (x < 8 ? ribi_t::east : 0));
        build_on(surface(x, 3), rail, r, public_player);
    }
    const building_desc_t* wide = stop_kind("WidePlatform", building_desc_t::generic_stop, track_wt, 16);
    const building_desc_t* eight = stop_kind("EightPlatform", building_desc_t::generic_stop, track_wt, 8);
    ASSERT_EQ(station(ai, 2, 3, "WidePlatform"), nullptr);
    // Bit 1 of the layout tells east-west from north-south and bit 8 the side of the platform. The
    // mask 9 keeps just these two and leaves out bits 2 and 4.
    EXPECT_EQ(layout_at(2, 3) & 9, 1) << "east-west, platform on the first side";
    gebaeude_t* first = gebaeude_at(2, 3);
    // Moves the first platform to the other side by hand, turning its 1 into 9 under the mask.
    // Otherwise the next platform would get the same side with or without looking at its
    // neighbour.
    first->set_tile(wide->get_tile(first->get_tile()->get_layout() | 8, 0, 0), false);
    ASSERT_EQ(station(ai, 3, 3, "WidePlatform"), nullptr);
    EXPECT_EQ(layout_at(3, 3) & 9, 9) << "continues the neighbour's side";
    // Eight layouts have no second side: the neighbour's bit is dropped.
    ASSERT_EQ(station(ai, 4, 3, "EightPlatform"), nullptr);
    // With eight layouts the numbers end at 7, so taking over the neighbour's 9 unchanged would
    // name a layout the building does not have.
    EXPECT_EQ(layout_at(4, 3) & 8, 0);
    EXPECT_EQ(building_at(4, 3), eight);
    EXPECT_EQ(surface(4, 3)->get_halt(), surface(2, 3)->get_halt());
}

TEST_F(station_tool_test, ctrl_builds_a_rectangle_and_dragging_every_tile_passed) {
    terrain(flat(10, 8));
    road_row(3);
    road_row(5);
    tool_t* tool = general(tool_t::TOOL_BUILD_STATION);
    tool->set_default_param("BusStop");
    // Ctrl turns the click into the first corner; it is taken off before the second one, which
    // completes the rectangle all the same.
    tool->flags = tool_t::WFL_CTRL;
    EXPECT_EQ(tool->work(ai, at(1, 3)), nullptr);
    EXPECT_FALSE(surface(1, 3)->is_halt()) << "the first corner only starts the rectangle";
    auto* station_tool = static_cast<tool_build_station_t*>(tool);
    station_tool->mark_tiles(ai, at(1, 3), at(4, 5));
    // Called a second time with the same corners, as happens when the pointer rests, so the
    // preview has to come out the same.
    station_tool->mark_tiles(ai, at(1, 3), at(4, 5));
    int marked = 0;
    for (sint16 y = 0; y < 8; y++)
        for (sint16 x = 0; x < 10; x++) marked += surface(x, y)->suche_obj(obj_t::zeiger) ? 1 : 0;
    // Four columns times three rows. The preview covers the whole area, also row 4, where no road
    // takes a stop.
    EXPECT_EQ(marked, 12) << "the preview of the area, once";
    tool->flags = 0;
    // No error comes back although the four tiles of row 4 cannot take a bus stop: within an area,
    // tiles that do not fit are passed over.
    EXPECT_EQ(tool->work(ai, at(4, 5)), nullptr);
    for (sint16 x = 1; x <= 5; x++) {
        EXPECT_EQ(surface(x, 3)->is_halt(), x <= 4) << x;
        EXPECT_EQ(surface(x, 5)->is_halt(), x <= 4) << x;
        EXPECT_FALSE(surface(x, 4)->is_halt()) << x;
    }
    EXPECT_EQ(surface(2, 4)->suche_obj(obj_t::zeiger), nullptr) << "the preview is gone";
    // Back to single clicks; dragging builds only with the left button held.
    EXPECT_EQ(station_tool->move(ai, 0, at(5, 5)), nullptr);
    EXPECT_FALSE(surface(5, 5)->is_halt());
    EXPECT_EQ(station_tool->move(ai, 1, at(5, 5)), nullptr);
    EXPECT_TRUE(surface(5, 5)->is_halt());
    EXPECT_EQ(surface(5, 5)->get_halt(), surface(1, 5)->get_halt());
    tool->set_default_param(nullptr);
}

TEST_F(station_tool_test, an_extension_building_joins_the_stop_it_faces_most) {
    terrain(flat(10, 10));
    // A north-south road in column 2 with the company's bus stops on (2, 2) and (2, 3).
    for (sint16 y = 1; y <= 6; y++) {
        ribi_t::ribi r = (ribi_t::ribi)((y > 1 ? ribi_t::north : 0) | (y < 6 ? ribi_t::south : 0));
        build_on(surface(2, y), road, r, public_player);
    }
    ASSERT_EQ(station(ai, 2, 2, "BusStop"), nullptr);
    ASSERT_EQ(station(ai, 2, 3, "BusStop"), nullptr);
    const halthandle_t halt = surface(2, 2)->get_halt();
    // The three kinds differ in what can be turned: one tile with one layout, two tiles with two
    // layouts, and two tiles with just one.
    const building_desc_t* post = stop_kind("PostOffice", building_desc_t::generic_extension, road_wt, 1);
    const building_desc_t* hall = stop_kind("Hall", building_desc_t::generic_extension, road_wt, 2, 2, 1);
    stop_kind("Shed", building_desc_t::generic_extension, road_wt, 1, 2, 1);

    // No stop is anywhere near (7, 7), and an extension cannot found a stop of its own.
    EXPECT_STREQ(station(ai, 7, 7, "PostOffice"), "Post muss neben\nHaltestelle\nliegen!\n");
    sint64 before = cash();
    ASSERT_EQ(station(ai, 1, 4, "PostOffice"), nullptr) << "diagonal to (2, 3)";
    EXPECT_EQ(surface(1, 4)->get_halt(), halt);
    EXPECT_EQ(cash(), before - price(post));

    // Two stop tiles to the west of (3, 3): the hall stands upright along them.
    before = cash();
    ASSERT_EQ(station(ai, 3, 3, "Hall"), nullptr);
    EXPECT_EQ(building_at(3, 2), hall);
    // The hall is two by one, but turned it takes one column and two rows. From the click on (3,
    // 3) it reaches up to (3, 2), so both of its tiles touch a stop tile in column 2.
    EXPECT_EQ(building_at(3, 3), hall);
    EXPECT_EQ(layout_at(3, 2), 1);
    EXPECT_EQ(surface(3, 2)->get_halt(), halt);
    // The price counts for each tile, and the hall has two.
    EXPECT_EQ(cash(), before - 2 * price(hall));

    // A building with one layout cannot be turned.
    EXPECT_STREQ(station(ai, 3, 5, "Shed,1"), "No suitable ground!");
    EXPECT_FALSE(surface(3, 5)->is_halt());

    // Ctrl on selecting the hall offers its rotations; a choice selects the tool turned so.
    world->switch_active_player(COMPANY, true);
    tool_t* tool = general(tool_t::TOOL_BUILD_STATION);
    tool->set_default_param("Hall");
    tool->flags = tool_t::WFL_LOCAL | tool_t::WFL_CTRL;
    // With Ctrl, init opens the chooser and reports false, so the general tool itself is not taken
    // up; the chooser selects a tool once a rotation is picked.
    EXPECT_FALSE(tool->init(ai));
    tool->flags = 0;
    tool->set_default_param(nullptr);
    auto* chooser = dynamic_cast<station_building_select_t*>(win_get_magic(magic_station_building_select));
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->get_rotation_count(), 2);
    chooser->choose(1);
    // Choosing closes the window, so the chooser pointer must not be used from here on.
    EXPECT_EQ(win_get_magic(magic_station_building_select), nullptr);
    EXPECT_EQ(world->get_tool(COMPANY), &station_building_select_t::get_tool());
    EXPECT_STREQ(station_building_select_t::get_tool().get_default_param(), "Hall,1");
    // Layout 1 turns the two by one hall, so the cursor has to cover one by two tiles.
    EXPECT_EQ(station_building_select_t::get_tool().cursor_area, koord(1, 2));
}

// The direction chooser shows at most four layouts, each with the button of the side it faces;
// a click on a button or a picture selects the station tool turned so and closes the window.
TEST_F(station_tool_test, the_direction_chooser_offers_four_layouts_at_most_and_arms_the_tool) {
    terrain(flat(8, 8));
    world->switch_active_player(COMPANY, true);
    const building_desc_t* two = stop_kind("Hall", building_desc_t::generic_extension, road_wt, 2, 2, 1);
    const building_desc_t* six = stop_kind("Wharf", building_desc_t::flat_dock, water_wt, 6, 1, 3);
    // In the order of the layout numbers: 0 south, 1 east, 2 north, 3 west. The texts are keys for
    // the translator.
    const char* const sides[4] = {"sued", "ost", "nord", "west"};
    // The kind with six layouts shows the cut to four. It is picked once by button and once by
    // picture, as both lead to the same choice.
    struct {
        const building_desc_t* desc;
        int offered;
        bool by_picture;
        int chosen;
        const char* param;
    } cases[] = {{two, 2, false, 1, "Hall,1"}, {six, 4, false, 2, "Wharf,2"}, {six, 4, true, 3, "Wharf,3"}};
    for (const auto& c : cases) {
        // Made anew for each case, because a choice closes the window. Handing it to create_win
        // under the magic number is what lets the later lookup tell whether it is still open.
        auto* chooser = new station_building_select_t(c.desc);
        create_win(chooser, w_info, magic_station_building_select);
        EXPECT_EQ(chooser->get_rotation_count(), c.offered) << c.param;
        for (int i = 0; i < 4; i++) {
            button_t* b = chooser->get_button(i);
            // A button must exist exactly for the numbers below the offered count: for the hall 0
            // and 1, while 2 and 3 give nullptr.
            ASSERT_EQ(b != nullptr, i < c.offered) << c.param << " " << i;
            if (!b) continue;
            EXPECT_STREQ(b->get_text(), translator::translate(sides[i]));
            EXPECT_EQ(chooser->get_picture(i)->get_layout(), i);
        }
        EXPECT_EQ(chooser->get_button(c.offered), nullptr);
        EXPECT_EQ(chooser->get_button(-1), nullptr);
        // Puts another tool in place first. The rotation tool is one static object and may still
        // be active from the case before, which would make the check below pass without a click.
        world->set_tool(general(tool_t::TOOL_QUERY), ai);

        event_t ev(EV_PRESS);
        ev.ev_code = BUTTON_LEFT;
        // Press and release share one point just inside the component, so together they count as a
        // click on it.
        ev.mx = ev.cx = ev.my = ev.cy = 1;
        ev.button_state = BUTTON_LEFT;
        gui_component_t* target = c.by_picture ? (gui_component_t*)chooser->get_picture(c.chosen)
                                               : (gui_component_t*)chooser->get_button(c.chosen);
        target->infowin_event(&ev);
        ev.ev_class = EV_RELEASE;
        ev.button_state = 0;
        target->infowin_event(&ev);
        // Windows are closed by way of a list that is worked off later; without this call the
        // chooser could still be found.
        process_kill_list();
        EXPECT_EQ(win_get_magic(magic_station_building_select), nullptr) << c.param;
        EXPECT_EQ(world->get_tool(COMPANY), &station_building_select_t::get_tool()) << c.param;
        EXPECT_STREQ(station_building_select_t::get_tool().get_default_param(), c.param);
    }
}

TEST_F(station_tool_test, an_extension_beside_a_public_stop_belongs_to_the_public_service) {
    terrain(flat(8, 8));
    road_row(3);
    ASSERT_EQ(station(public_player, 2, 3, "BusStop"), nullptr);
    const building_desc_t* post = stop_kind("PostOffice", building_desc_t::generic_extension, road_wt, 1);
    const sint64 before = cash();
    ASSERT_EQ(station(ai, 2, 4, "PostOffice"), nullptr);
    EXPECT_EQ(surface(2, 4)->get_halt(), surface(2, 3)->get_halt());
    // The company clicks and pays, but the building joins the public stop and so goes to the
    // public player.
    EXPECT_EQ(gebaeude_at(2, 4)->get_owner(), public_player);
    // The building's price plus 60 months of its maintenance, the same rule as for upgrading a
    // public stop; here nothing is replaced, so nothing is paid back.
    EXPECT_EQ(cash(), before - price(post) - 60 * maintenance(post));
}

TEST_F(station_tool_test, wide_docks_join_and_a_flat_dock_needs_one_clear_water_side) {
    terrain(lake());
    for (sint16 y = 2; y <= 9; y++) world->set_water_hgt(koord(7, y), 0);
    const building_desc_t* wide = stop_kind("WideDock", building_desc_t::dock, water_wt, 16);
    ASSERT_EQ(station(ai, 7, 5, "WideDock"), nullptr);
    // 14 is 8 + 4 + 2. Bits 2 and 4 mark the two ends of the dock as open, which is right as long
    // as it stands alone.
    EXPECT_EQ(layout_at(7, 5), 14) << "water to the east";
    ASSERT_EQ(station(ai, 7, 6, "WideDock"), nullptr);
    // Clearing bit 4 leaves 10 for the new dock, whose northern end now meets its neighbour.
    EXPECT_EQ(layout_at(7, 6), 14 & ~4) << "the side facing its northern neighbour is closed";
    // Building the second dock also changes the first: its southern end closes, so 14 becomes 12.
    // Its layout is therefore read again after the second click.
    EXPECT_EQ(layout_at(7, 5), 14 & ~2) << "and so is the neighbour's";
    EXPECT_EQ(building_at(7, 5), wide);
    EXPECT_EQ(surface(7, 6)->get_halt(), surface(7, 5)->get_halt());
}

TEST_F(station_tool_test, a_flat_dock_between_two_waters_needs_a_rotation_or_a_stop) {
    terrain({"0. 0. 0. 0. 0. 0.", "0. 0~ 0. 0~ 0. 0.", "0. 0~ 0. 0~ 0. 0.", "0. 0. 0. 0. 0. 0."});
    stop_kind("FlatDock", building_desc_t::flat_dock, water_wt, 4);
    // Water lies at x = 1 and at x = 3 in this row, so both west and east would do, and the tool
    // does not choose between them.
    EXPECT_STREQ(station(ai, 2, 1, "FlatDock"), "More than one possibility to build this dock found.");
    EXPECT_FALSE(surface(2, 1)->is_halt());
    EXPECT_STREQ(station(ai, 2, 1, "FlatDock,2"), "No suitable ground!") << "no water to the north";
    // Rotation 1 faces east to the water at (3, 1). The two refusals before it left the tile
    // empty, so the same tile can be used again.
    ASSERT_EQ(station(ai, 2, 1, "FlatDock,1"), nullptr);
    EXPECT_EQ(layout_at(2, 1), 1);
    EXPECT_TRUE(surface(2, 1)->get_halt()->get_station_type() & haltestelle_t::dock);
    // One water side: no rotation needed.
    ASSERT_EQ(station(ai, 4, 2, "FlatDock"), nullptr);
    EXPECT_EQ(layout_at(4, 2), 3) << "water to the west";
}

} // namespace
