/*
 * Checks overhead lines from their registry to the map: placing and extending them, their effect
 * on the way's speed and electrification, the money booked, their images, and loading and removal.
 * Most tests register wires with add_wire, build a way and call extend_wayobj, which places a new
 * line or grows, keeps or replaces the one there. The registry and the default line are static, so
 * tests that register several sets clear them in between. The last part also uses the demo pak set
 * in a world of its own.
 */
#include <gtest/gtest.h>

#include "boden/boden.h"
#include "dataobj/environment.h"
#include "../demo_pakset.h"
#include "infra_obj_fixture.h"
#include "jortool.h"
#include "obj/bruecke.h"
#include "obj/tunnel.h"
#include "utils/jorrandom.h"
#include "utils/log_capture.h"
#include "toolbar_kit.h"

namespace {
class wayobj_test : public infra_obj_test {
protected:
    // Looks at the surface ground, so it does not see lines on bridge decks; line_on takes the
    // ground itself for those. Both give null where there is no line.
    wayobj_t* line_at(sint16 x, sint16 y, waytype_t wt = track_wt) {
        return static_cast<wayobj_t*>(ground(x, y)->get_wayobj(wt));
    }
    wayobj_t* line_on(grund_t* gr, waytype_t wt = track_wt) {
        return static_cast<wayobj_t*>(gr->get_wayobj(wt));
    }
};

// Counts its image calculations.
class counting_obj_t : public test_obj_t {
public:
    counting_obj_t() : test_obj_t(obj_t::label) {}
    // Does not call the base method, so calls grows by exactly one for each computation.
    void calc_image() override { calls++; }
    int calls = 0;
};
} // namespace

TEST_F(wayobj_test, overhead_lines_electrify_and_limit_the_way_and_removal_restores_it) {
    struct case_t {
        const char* what;
        const way_desc_t* way_desc;
        char ground_kind; // 'l' land, 't' tunnel portal, 'b' bridge deck
        bool sidewalk;
        sint32 line_speed;
        sint32 speed_with_line, speed_after;
    };
    // With a line the way runs at the lower of its own and the line's speed: 160 and 200 give 160,
    // 160 and 100 give 100. After removal the limit comes from what the way lies on: 50 on a city
    // road, 90 in the tunnel, 120 on the bridge, otherwise the track's own 160.
    const case_t cases[] = {
        {"slower track keeps its speed", rail, 'l', false, 200, 160, 160},
        {"faster track is slowed", rail, 'l', false, 100, 100, 160},
        {"city road goes back to 50", road, 'l', true, 40, 40, 50},
        {"track in a tunnel gets the tunnel's speed", rail, 't', false, 60, 60, 90},
        {"track on a bridge gets the bridge's speed", rail, 'b', false, 60, 60, 120},
    };
    const tunnel_desc_t* tunnel_desc = add_tunnel("tunnel", track_wt, 90, false);
    const bridge_desc_t* bridge_desc = add_bridge({.speed = 120});
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        wayobj_t::clear_descs();
        const waytype_t wt = c.way_desc->get_waytype();
        const way_obj_desc_t* wire = add_wire({.wt = wt, .speed = c.line_speed});
        // The case's index in the array is its column, so no case finds the ground of an earlier
        // one. This works because c is a reference into cases.
        const sint16 x = (sint16)(&c - cases);
        grund_t* gr = ground(x, 1);
        if (c.ground_kind == 't') {
            gr = set_surface(new tunnelboden_t(koord3d(x, 1, 0), 4));
            gr->obj_add(new tunnel_t(gr->get_pos(), nullptr, tunnel_desc));
        } else if (c.ground_kind == 'b') {
            gr = add_deck(x, 1, 1);
        }
        weg_t* way = build_on(gr, c.way_desc, ribi_t::north | ribi_t::south, nullptr);
        if (c.sidewalk) {
            way->set_gehweg(true);
            // The type is set again once the sidewalk is there, so that the way takes its speed as
            // a city road.
            way->set_desc(c.way_desc);
        }
        if (c.ground_kind == 'b') {
            bruecke_t* piece = new bruecke_t(gr->get_pos(), nullptr, bridge_desc, bridge_desc_t::NS_Segment);
            gr->obj_add(piece);
            piece->finish_rd();
        }
        wayobj_t::extend_wayobj(gr->get_pos(), company, ribi_t::north | ribi_t::south, wire, true);
        wayobj_t* line = line_on(gr, wt);
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(way->is_electrified());
        EXPECT_EQ(way->get_max_speed(), c.speed_with_line);
        // Deleting the line is enough to restore the way; no call to cleanup is needed for speed
        // and electrification.
        gr->delete_obj(line);
        EXPECT_FALSE(way->is_electrified());
        EXPECT_EQ(way->get_max_speed(), c.speed_after);
    }
}

// Costs are negative amounts. Removal charges the price a second time, so -300 becomes -600, while
// the maintenance returns to 0.
TEST_F(wayobj_test, placing_books_the_price_and_maintenance_and_removal_takes_them_back) {
    const way_obj_desc_t* wire = add_wire({.price = 300, .maintenance = 7});
    build(rail, 2, 2, ribi_t::east | ribi_t::west);
    wayobj_t::extend_wayobj(ground(2, 2)->get_pos(), company, ribi_t::east | ribi_t::west, wire, true);
    EXPECT_EQ(company->get_construction_costs(), -300);
    EXPECT_EQ(company->get_maintenance(track_wt), 7);
    wayobj_t* line = line_at(2, 2);
    // A text instead of null means refusal: without a player, a line owned by a company may not be
    // removed.
    EXPECT_NE(line->is_deletable(nullptr), nullptr);
    // Charging and deleting are two steps: cleanup books the removal for the given player, and
    // delete_obj then takes the line off the ground.
    line->cleanup(company);
    ground(2, 2)->delete_obj(line);
    EXPECT_EQ(company->get_construction_costs(), -600);
    EXPECT_EQ(company->get_maintenance(track_wt), 0);

    // Nothing to follow: nothing is placed and nothing booked.
    wayobj_t::extend_wayobj(ground(5, 5)->get_pos(), company, ribi_t::north, wire, true);
    EXPECT_EQ(line_at(5, 5), nullptr);
    EXPECT_EQ(company->get_construction_costs(), -600);
}

// Straight and curved images are numbered by direction bits: north and east are 1 + 2 = 3, giving
// 1103, and south and west are 4 + 8 = 12, giving 1112. Diagonal images start at 1500. Front
// images lie 100 below the back ones throughout.
TEST_F(wayobj_test, images_follow_slopes_directions_and_zigzags) {
    struct case_t {
        const char* what;
        bool diagonals;
        image_id west_back, west_front, east_back;
    };
    const case_t cases[] = {
        {"diagonal images", true, 1500, 1400, 1503},
        {"no diagonal images", false, 1103, 1003, 1112},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        wayobj_t::clear_descs();
        const way_obj_desc_t* wire = add_wire({.diagonals = c.diagonals});
        // The rows are y = 2 and y = 5, far enough apart that the two zigzags do not touch.
        const sint16 y = (sint16)(2 + 3 * (&c - cases));
        // A north-east bend with a south-west bend east of it: a zigzag.
        build(rail, 2, y, ribi_t::north | ribi_t::east);
        build(rail, 3, y, ribi_t::south | ribi_t::west);
        wayobj_t::extend_wayobj(ground(2, y)->get_pos(), nullptr, ribi_t::north | ribi_t::east, wire, true);
        wayobj_t::extend_wayobj(ground(3, y)->get_pos(), nullptr, ribi_t::south | ribi_t::west, wire, true);
        // The western line was placed before its eastern neighbour existed, so its image is
        // computed again now that the zigzag is complete.
        for (sint16 x : {2, 3}) line_at(x, y)->calc_image();
        EXPECT_EQ(line_at(2, y)->is_diagonal(), c.diagonals);
        EXPECT_EQ(line_at(2, y)->get_image(), c.west_back);
        EXPECT_EQ(line_at(2, y)->get_front_image(), c.west_front);
        EXPECT_EQ(line_at(3, y)->get_image(), c.east_back);
    }

    // Slopes: single ones by index, double ones fall back to the single image.
    wayobj_t::clear_descs();
    add_wire({.diagonals = true});
    // 8 and 72 are the slopes 4 and 36 at double height. The wire has no images of its own for
    // them, so they share 1300 and 1303 with the single slopes.
    for (auto [slope, back] :
         {std::pair<slope_t::type, image_id>{4, 1300}, {36, 1303}, {8, 1300}, {72, 1303}}) {
        SCOPED_TRACE((int)slope);
        // Each pass puts a new ground on the same square, so no way or line is left from the slope
        // before.
        grund_t* gr = set_surface(new boden_t(koord3d(6, 6, 0), slope));
        build_on(gr, rail, ribi_t::north | ribi_t::south, nullptr);
        wayobj_t::extend_wayobj(gr->get_pos(), nullptr, ribi_t::north | ribi_t::south,
                                wayobj_t::find_desc("wire"), true);
        EXPECT_EQ(line_on(gr)->get_image(), back);
        EXPECT_EQ(line_on(gr)->get_front_image(), back - 100);
    }
}

TEST_F(wayobj_test, quarter_turns_turn_directions_and_slope) {
    const way_obj_desc_t* wire = add_wire({});
    wayobj_t line(koord3d(1, 2, 0), nullptr, ribi_t::north | ribi_t::east, wire);
    line.set_flag(obj_t::not_on_map);
    // One turn takes north to east and east to south.
    line.rotate90();
    EXPECT_EQ(line.get_dir(), ribi_t::east | ribi_t::south);
    // Three more turns complete the circle, so both the directions and the position must be back
    // where they began.
    for (int i = 0; i < 3; i++) line.rotate90();
    EXPECT_EQ(line.get_dir(), ribi_t::north | ribi_t::east);
    EXPECT_EQ(line.get_pos(), koord3d(1, 2, 0));
}

// Covers both ways a line can leave when its way is gone: at once, from within the ground's object
// list, and later, when a map-wide loop is running. In both cases the owner pays 300 for the
// removal.
TEST_F(wayobj_test, a_line_whose_way_went_removes_itself_without_upsetting_the_object_list) {
    const way_obj_desc_t* wire = add_wire({.price = 300});
    build(rail, 2, 2, ribi_t::north);
    build(rail, 4, 4, ribi_t::north);
    for (sint16 p : {2, 4})
        wayobj_t::extend_wayobj(ground(p, p)->get_pos(), company, ribi_t::north, wire, true);
    EXPECT_EQ(company->get_construction_costs(), -600);
    counting_obj_t* after = new counting_obj_t();
    after->set_pos(ground(2, 2)->get_pos());
    // Added behind the line, so it moves down one index when the line leaves. A loop that simply
    // stepped on would pass over it, and calls would stay 0.
    ground(2, 2)->obj_add(after);

    // Removing the way recomputes the ground: the line leaves during the object list's loop.
    log_capture_t log(1);
    ground(2, 2)->weg_entfernen(track_wt, false);
    EXPECT_EQ(line_at(2, 2), nullptr);
    EXPECT_EQ(after->calls, 1); // moved into the line's place, still computed
    // Two lines placed for 300 each, plus one removal: -600 - 300.
    EXPECT_EQ(company->get_construction_costs(), -900);
    EXPECT_NE(log.text().find("without way at (2,2,0)"), std::string::npos);

    // Inside a map-wide loop the line waits for the loop to end, then leaves.
    const uint8 threads = env_t::num_threads;
    // Lets the map loop split its work among threads. The setting is shared by the whole program,
    // so the old value is put back after the loop.
    env_t::num_threads = 4;
    bool seen_in_loop = false;
    world->world_xy_loop(
        [&](sint16 x_min, sint16 x_max, sint16 y_min, sint16 y_max) {
            // Upper bounds are exclusive. Just the one part that holds (4,4) goes on, so a single
            // thread changes the ground and writes seen_in_loop.
            if (x_min > 4 || 4 >= x_max || y_min > 4 || 4 >= y_max) return;
            ground(4, 4)->weg_entfernen(track_wt, false);
            ground(4, 4)->calc_image();
            seen_in_loop = line_at(4, 4) != nullptr;
        },
        0);
    env_t::num_threads = threads;
    EXPECT_TRUE(seen_in_loop);
    EXPECT_EQ(line_at(4, 4), nullptr);
    EXPECT_EQ(company->get_construction_costs(), -1200);
}

// A record names its type, and four outcomes are possible: an old game gets the default line, a
// known name its own type, an unknown name with "electric" in it the default, and other unknown
// names are dropped and noted as missing.
TEST_F(wayobj_test, records_load_old_games_replacements_and_drop_unknown_types) {
    const way_obj_desc_t* fast = add_wire({.name = "wire_fast", .speed = 250});
    add_wire({.name = "wire_slow", .speed = 80});
    const way_obj_desc_t* gone = add_wire({.name = "gone"});
    const way_obj_desc_t* electric = add_wire({.name = "my electric line"});
    wayobj_t::successfully_loaded();
    // The 250 wire is the default here, so it is the replacement the cases expect.
    ASSERT_EQ(wayobj_t::default_oberleitung, fast);
    struct case_t {
        const char* what;
        const char* version;
        const way_obj_desc_t* saved;
        const way_obj_desc_t* loaded; // null: dropped
        ribi_t::ribi dir;
        const char* log;
    };
    // Every record is saved with north alone. The old game still ends with north and south,
    // because its direction is taken from the way under it.
    const case_t cases[] = {
        {"old game", "0.88.9", gone, fast, ribi_t::north | ribi_t::south, nullptr},
        {"known", "0.120.8", fast, fast, ribi_t::north, nullptr},
        {"electric name", "0.120.8", electric, fast, ribi_t::north, "wayobj my electric line at"},
        {"unknown", "0.120.8", gone, nullptr, 0, "description gone for wayobj_t at"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        wayobj_t::clear_descs();
        // After clearing, fast is the one registered type. The others still exist and can be
        // saved, but their names are no longer found.
        wayobj_t::register_desc(const_cast<way_obj_desc_t*>(fast));
        wayobj_t::successfully_loaded();
        const sint16 x = (sint16)(&c - cases);
        weg_t* way = build(rail, x, 3, ribi_t::north | ribi_t::south);
        const koord3d pos = ground(x, 3)->get_pos();
        log_capture_t log(2);
        objlist_t loaded;
        wayobj_t* saved = new wayobj_t(pos, nullptr, ribi_t::north, c.saved);
        saved->set_flag(obj_t::not_on_map);
        EXPECT_TRUE(list_round_trip(c.version, saved, pos, loaded));
        if (c.log) {
            EXPECT_NE(log.text().find(c.log), std::string::npos);
        }
        if (!c.loaded) {
            EXPECT_EQ(loaded.get_top(), 0);
            EXPECT_EQ(world->get_missing_level("gone"), karte_t::MISSING_WAYOBJ);
            continue;
        }
        ASSERT_EQ(loaded.get_top(), 1);
        // Taken out of the temporary list first, so that the ground's list is the only one holding
        // the object.
        obj_t* o = loaded.remove_last();
        ground(x, 3)->obj_add(o);
        o->finish_rd();
        const wayobj_t* w = static_cast<const wayobj_t*>(o);
        EXPECT_EQ(w->get_desc(), c.loaded);
        EXPECT_EQ(w->get_dir(), c.dir);
        // No line was placed on this way before, so its electrification comes from the loaded one.
        EXPECT_TRUE(way->is_electrified());
    }
}

// The first call places a fast line facing north, the second asks for a slow one facing east.
// Whether the line is replaced depends on its owner and on keep_faster; the directions are joined
// either way.
TEST_F(wayobj_test, extending_keeps_or_replaces_lines_by_speed_and_owner) {
    const way_obj_desc_t* fast = add_wire({.name = "fast", .speed = 200, .price = 500, .maintenance = 9});
    const way_obj_desc_t* slow = add_wire({.name = "slow", .speed = 100, .price = 300, .maintenance = 7});
    player_t* other = new player_t(4);
    world->set_player(4, other);
    struct case_t {
        const char* what;
        // Null stands for the company itself.
        player_t* first_owner;
        bool keep_faster;
        const way_obj_desc_t* after;
        sint64 company_costs;
        sint64 first_maintenance, company_maintenance; // changes by the second call
    };
    // Growing a line books nothing. Replacing the company's own costs the slow wire's 300 and
    // changes its maintenance from 9 to 7, which is -2. Replacing the public line takes 9 from the
    // public player and gives 7 to the company.
    const case_t cases[] = {
        {"own faster line kept", nullptr, true, fast, 0, 0, 0},
        {"own faster line replaced", nullptr, false, slow, -300, -2, -2},
        {"another company's line only grows", other, false, fast, 0, 0, 0},
        {"the public line is replaced", public_player, false, slow, -300, -9, 7},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        player_t* first = c.first_owner ? c.first_owner : company;
        // Columns 1, 3, 5 and 7 leave a gap between the cases. Lines side by side would link and
        // change the expected directions.
        const sint16 x = (sint16)(1 + 2 * (&c - cases));
        build(rail, x, 4, ribi_t::all);
        const koord3d pos = ground(x, 4)->get_pos();
        wayobj_t::extend_wayobj(pos, first, ribi_t::north, fast, true);
        const sint64 costs_before = company->get_construction_costs();
        // When the first owner is the company, both values read the same account, which is why the
        // table repeats -2.
        const sint64 maint_before = first->get_maintenance(track_wt);
        const sint64 company_maint_before = company->get_maintenance(track_wt);
        wayobj_t::extend_wayobj(pos, company, ribi_t::east, slow, c.keep_faster);
        const wayobj_t* line = line_at(x, 4);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->get_desc(), c.after);
        EXPECT_EQ(line->get_dir(), ribi_t::north | ribi_t::east);
        EXPECT_EQ(company->get_construction_costs() - costs_before, c.company_costs);
        EXPECT_EQ(first->get_maintenance(track_wt) - maint_before, c.first_maintenance);
        EXPECT_EQ(company->get_maintenance(track_wt) - company_maint_before, c.company_maintenance);
        ground(x, 4)->delete_obj(const_cast<wayobj_t*>(line));
    }

    // A new line beside an existing one links to it, even when not asked to.
    build(rail, 2, 6, ribi_t::east);
    build(rail, 3, 6, ribi_t::west | ribi_t::east);
    wayobj_t::extend_wayobj(ground(2, 6)->get_pos(), company, ribi_t::east, slow, true);
    wayobj_t::extend_wayobj(ground(3, 6)->get_pos(), company, ribi_t::east, slow, true);
    EXPECT_EQ(line_at(2, 6)->get_dir(), ribi_t::east);
    // Only east was asked for; west was added because the line at (2,6) already points here.
    EXPECT_EQ(line_at(3, 6)->get_dir(), ribi_t::east | ribi_t::west);

    // Replacing it keeps the neighbour linked; removing it detaches the neighbour.
    wayobj_t::extend_wayobj(ground(3, 6)->get_pos(), company, ribi_t::east, fast, false);
    EXPECT_EQ(line_at(3, 6)->get_desc(), fast);
    EXPECT_EQ(line_at(2, 6)->get_dir(), ribi_t::east);
    EXPECT_EQ(line_at(3, 6)->get_dir(), ribi_t::east | ribi_t::west);
    ground(3, 6)->delete_obj(line_at(3, 6));
    // The neighbour lost its one direction but stays on the map, as a line without any.
    EXPECT_EQ(line_at(2, 6)->get_dir(), ribi_t::none);
}

// Follows a wire type from registration to its tool, the menu and the choice of the default line,
// including a second type registered under a name already in use.
TEST_F(wayobj_test, registry_tools_menus_and_the_default_line) {
    way_obj_desc_t* first = add_wire({.name = "w", .speed = 100});
    tool_t* first_tool = first->get_builder();
    ASSERT_NE(first_tool, nullptr);
    EXPECT_EQ(first_tool->get_id(), wayobj_t::TOOL_BUILD_WAYOBJ | tool_t::GENERAL_TOOL);
    EXPECT_STREQ(first_tool->get_default_param(), "w");
    EXPECT_EQ(first_tool->cursor, 1u);
    EXPECT_EQ(first_tool->icon, 2u);
    // Starts before the second "w" is added, so that the message about the repeated name is
    // caught.
    log_capture_t log(4);
    way_obj_desc_t* second = add_wire({.name = "w", .speed = 120});
    EXPECT_NE(log.text().find("wayobj::w"), std::string::npos);
    EXPECT_EQ(wayobj_t::find_desc("w"), second);
    // One tool builds "w", the new type's; the old one is freed and its address may be reused.
    int w_tools = 0;
    for (tool_t* t : tool_t::general_tool) {
        // General tools may be empty slots or have no parameter, so both are checked before the
        // text is compared.
        if (t && t->get_default_param() && std::string(t->get_default_param()) == "w") w_tools++;
    }
    EXPECT_EQ(w_tools, 1);
    EXPECT_TRUE(tool_t::general_tool.is_contained(second->get_builder()));

    add_wire({.name = "b_road", .wt = road_wt, .speed = 50});
    add_wire({.name = "a_fast", .speed = 300});
    add_wire({.name = "z_same", .speed = 120});
    add_wire({.name = "a_same", .speed = 120});
    add_wire({.name = "no_icon", .speed = 10, .tool = false});
    // Introduced in the year 2500, counted in months, so it is still to come when the menu is
    // filled with the timeline on.
    add_wire({.name = "future", .speed = 10, .intro = 2500 * 12});
    world->get_settings().set_use_timeline(true);
    const vector_tpl<tool_t*> menu =
        toolbar_kit::menu_tools([&](tool_selector_t* s) { wayobj_t::fill_menu(s, track_wt, 0); });
    std::vector<std::string> names;
    for (tool_t* t : menu) names.push_back(t->get_default_param());
    // Sorted by speed, then by name. "w" stands among the 120 ones because the second type
    // replaced the 100 one. The road wire, the one without a tool and the future one are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"a_same", "w", "z_same", "a_fast"}));

    // The default line does not depend on the order of registration.
    auto default_of = [&](std::vector<const char*> order) {
        wayobj_t::clear_descs();
        for (const char* n : order) add_wire({.name = n, .speed = 150});
        wayobj_t::successfully_loaded();
        return std::string(wayobj_t::default_oberleitung->get_name());
    };
    // Both wires run at 150, so speed cannot decide. The test asks for the same winner in both
    // orders, not for a certain one.
    EXPECT_EQ(default_of({"tie_a", "tie_b"}), default_of({"tie_b", "tie_a"}));
    EXPECT_EQ(wayobj_t::get_overhead_line(track_wt, 0)->get_topspeed(), 150);
}

// The refused record says it lies at (2,2), where a real line stands. When the object read from it
// is destroyed, it must not switch off that way or take the 7 off the company's account.
TEST_F(wayobj_test, a_record_refused_by_the_object_list_changes_nothing_on_the_map) {
    const way_obj_desc_t* wire = add_wire({.maintenance = 7});
    weg_t* way = build(rail, 2, 2, ribi_t::north);
    wayobj_t::extend_wayobj(ground(2, 2)->get_pos(), company, ribi_t::north, wire, true);
    ASSERT_TRUE(way->is_electrified());
    // An old record holds its position; read at another square it is dropped.
    objlist_t loaded;
    const koord3d pos = ground(2, 2)->get_pos();
    EXPECT_TRUE(list_round_trip("0.99.17", new wayobj_t(pos, company, ribi_t::north, wire), pos, loaded,
                                ground(3, 3)->get_pos()));
    EXPECT_EQ(loaded.get_top(), 0);
    EXPECT_TRUE(way->is_electrified());
    EXPECT_EQ(company->get_maintenance(track_wt), 7);
}

// Uses no fixture: the types come from the demo pak set, and the test builds a small world by hand
// to see that they have usable images and limits.
TEST(demo_infrastructure, demo_bridges_tunnels_and_overhead_lines_find_their_images) {
    const demo_pakset::unloaded_around_t unloaded;
    demo_pakset::read_and_resolve({"ways.pak", "wayobjects.pak", "bridges.pak"});
    // Registration has to be finished before the default line and the builders are asked for
    // anything.
    ASSERT_TRUE(way_builder_t::successfully_loaded());
    ASSERT_TRUE(wayobj_t::successfully_loaded());
    ASSERT_NE(wayobj_t::default_oberleitung, nullptr);
    EXPECT_STREQ(wayobj_t::default_oberleitung->get_name(), "overheadline_fast");
    EXPECT_NE(wayobj_t::default_oberleitung->get_builder(), nullptr);
    const bridge_desc_t* bridge = bridge_builder_t::get_desc("rail_bridge");
    const tunnel_desc_t* tunnel = tunnel_builder_t::get_desc("rail_tunnel");
    ASSERT_TRUE(bridge && tunnel);
    {
        // The world lives in an inner block, so it and the objects that point to the types are
        // gone before the unloaded guard ends.
        karte_t world;
        world.init_tiles(6, 6);
        for (sint16 y = 0; y < 6; y++)
            for (sint16 x = 0; x < 6; x++)
                world.access(koord(x, y))
                    ->kartenboden_setzen(new boden_t(koord3d(x, y, 0), slope_t::flat), true);
        const ribi_t::ribi ew = ribi_t::east | ribi_t::west;
        for (sint16 x = 1; x <= 3; x++) {
            weg_t* rail = weg_t::alloc(track_wt);
            world.lookup_kartenboden(x, 1)->neuen_weg_bauen(rail, ew, nullptr);
            wayobj_t::extend_wayobj(world.lookup_kartenboden(x, 1)->get_pos(), nullptr, ew,
                                    wayobj_t::default_oberleitung, true);
            EXPECT_TRUE(rail->is_electrified());
        }
        const wayobj_t* line =
            static_cast<const wayobj_t*>(world.lookup_kartenboden(2, 1)->get_wayobj(track_wt));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->get_dir(), ew);
        // One of the two images is enough, since a line may be drawn wholly in front or wholly
        // behind.
        EXPECT_TRUE(line->get_image() != IMG_EMPTY || line->get_front_image() != IMG_EMPTY);

        // The deck lies one level above the surface at (2,3) and is added beside that ground, not
        // in its place.
        grund_t* deck = new brueckenboden_t(koord3d(2, 3, 1), slope_t::flat, slope_t::flat);
        world.access(koord(2, 3))->boden_hinzufuegen(deck);
        weg_t* rail = weg_t::alloc(track_wt);
        deck->neuen_weg_bauen(rail, ew, nullptr);
        bruecke_t* piece = new bruecke_t(deck->get_pos(), nullptr, bridge, bridge_desc_t::OW_Segment);
        deck->obj_add(piece);
        // As with tunnels, finish_rd hands the bridge's speed to the way, so the way and the piece
        // must be on the deck by then.
        piece->finish_rd();
        deck->calc_image();
        EXPECT_NE(rail->get_image(), IMG_EMPTY);
        EXPECT_EQ(rail->get_max_speed(), bridge->get_topspeed());

        grund_t* portal = new tunnelboden_t(koord3d(4, 4, 0), 4);
        world.access(koord(4, 4))->kartenboden_setzen(portal, true);
        // Looked up again, so that the tunnel goes on the ground the map now holds there.
        portal = world.lookup_kartenboden(4, 4);
        tunnel_t* t = new tunnel_t(portal->get_pos(), nullptr, tunnel);
        portal->obj_add(t);
        t->calc_image();
        EXPECT_NE(t->get_image(), IMG_EMPTY);
    }
}

TEST_F(wayobj_test, extending_an_electrified_way_extends_its_line_to_wired_neighbours) {
    const way_obj_desc_t* wire = add_wire({});
    weg_t* middle = build(rail, 2, 2, ribi_t::east);
    // The northern track points to the middle one, but its line will face east alone. The link
    // between the two lines is therefore still open when the way is extended.
    build(rail, 2, 1, ribi_t::south | ribi_t::east);
    build(rail, 1, 2, ribi_t::east);
    wayobj_t::extend_wayobj(ground(2, 2)->get_pos(), company, ribi_t::east, wire, true);
    wayobj_t::extend_wayobj(ground(2, 1)->get_pos(), company, ribi_t::east, wire, true);
    ASSERT_TRUE(middle->is_electrified());
    ASSERT_EQ(line_at(2, 2)->get_dir(), ribi_t::east);
    ASSERT_EQ(line_at(2, 1)->get_dir(), ribi_t::east);

    // North has a line to join, west only a bare track.
    EXPECT_TRUE(ground(2, 2)->weg_erweitern(track_wt, ribi_t::north | ribi_t::west));
    EXPECT_EQ(middle->get_ribi_unmasked(), ribi_t::east | ribi_t::north | ribi_t::west);
    EXPECT_EQ(line_at(2, 2)->get_dir(), ribi_t::east | ribi_t::north);
    EXPECT_EQ(line_at(2, 1)->get_dir(), ribi_t::east | ribi_t::south);
    EXPECT_EQ(line_at(1, 2), nullptr);
}

TEST_F(wayobj_test, removing_a_whole_way_charges_its_line_and_keeps_it_while_directions_remain) {
    const way_obj_desc_t* wire = add_wire({.price = 300});
    build(rail, 2, 2, ribi_t::all);
    wayobj_t::extend_wayobj(ground(2, 2)->get_pos(), company, ribi_t::all, wire, true);
    const sint64 before = company->get_construction_costs();
    // The last argument is the set of directions that stay. While some remain the line stays too,
    // and nothing is charged.
    ASSERT_TRUE(ground(2, 2)->remove_everything_from_way(company, track_wt, ribi_t::northsouth));
    EXPECT_NE(line_at(2, 2), nullptr);
    EXPECT_EQ(company->get_construction_costs(), before);
    ASSERT_TRUE(ground(2, 2)->remove_everything_from_way(company, track_wt, ribi_t::none));
    EXPECT_EQ(line_at(2, 2), nullptr);
    // With no direction left both go, and the company pays 300 for the line and the track's own
    // price for the way.
    EXPECT_EQ(company->get_construction_costs() - before, -300 - (sint64)rail->get_price());
}
