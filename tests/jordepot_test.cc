// Depots: the kinds' values, the map order of find_depot, the store, starting convoys (with
// the route test's target), selection in the depot window, removal checks, copying and the
// savegame record.
#include <cstdio>
#include <iterator>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dataobj/loadsave.h"
#include "depot_kit.h"
#include "gui/depot_frame.h"
#include "refusing_scenario.h"
#include "utils/log_capture.h"

namespace {

// Reaches a kind's timeline dates, which only the pak reader sets.
struct timeline_dates : vehicle_desc_t {
    // The dates are protected, so they are named through this derived struct. The resulting member
    // pointers still apply to a plain vehicle_desc_t, so d need not be a timeline_dates object.
    static void set(vehicle_desc_t* d, uint16 intro, uint16 retire) {
        d->*(&timeline_dates::intro_date) = intro;
        d->*(&timeline_dates::retire_date) = retire;
    }
};

// The depot stands at (0,0), the reachable stop A at (6,0) and the unreachable stop B at (4,2).
// The wagon has no power of its own, so a convoy of wagons alone cannot drive.
class depot_test : public depot_world {
protected:
    // The base SetUp has to come first, because draw, kind and depot_at all work on the world it
    // prepares.
    void SetUp() override {
        depot_world::SetUp();
        // Depot D, a road to stop A, and stop B on a road of its own.
        draw({"D#####A", ".......", "....B.."});
        // No price is given here, so the engine gets the default one. The copy test relies on that
        // being 10000, well apart from the wagon's 3000.
        engine = kind("Engine", {.power = 100});
        wagon = kind("Wagon", {.power = 0, .price = 3000});
        depot = depot_at(0, 0);
    }
    // A convoy standing in the depot, made of the kinds, with a road schedule over entries.
    convoihandle_t parked(std::initializer_list<const vehicle_desc_t*> kinds,
                          std::initializer_list<koord3d> entries, bool finished = true) {
        convoihandle_t cnv = depot->add_convoi(false);
        for (const vehicle_desc_t* k : kinds) depot->append_vehicle(cnv, depot->buy_vehicle(k), false, false);
        schedule_t* s = new truck_schedule_t();
        for (const koord3d& k : entries) s->append(world->lookup(k));
        if (finished) s->finish_editing();
        cnv->set_schedule(s);
        return cnv;
    }
    const vehicle_desc_t* engine = nullptr;
    const vehicle_desc_t* wagon = nullptr;
    depot_t* depot = nullptr;
};

TEST_F(depot_test, every_kind_has_its_values) {
    // These depots are only constructed, never placed on a tile, so one position can serve for all
    // of them.
    const koord3d p(20, 20, 0);
    struct row_t {
        depot_t* d;
        obj_t::typ typ;
        const char* name;
        int line;
        waytype_t wt;
        const char* tabs[4];
        int layout[4];
        unsigned length;
    } rows[] = {
        {new bahndepot_t(p, owner, nullptr),
         obj_t::bahndepot,
         "Bahndepot",
         2,
         track_wt,
         {"Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab"},
         {24, 24, -25, -28},
         24},
        {new tramdepot_t(p, owner, nullptr),
         obj_t::tramdepot,
         "Tramdepot",
         6,
         tram_wt,
         {"Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab"},
         {24, 24, -25, -28},
         24},
        {new monoraildepot_t(p, owner, nullptr),
         obj_t::monoraildepot,
         "Monoraildepot",
         5,
         monorail_wt,
         {"Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab"},
         {24, 24, -25, -28},
         24},
        {new maglevdepot_t(p, owner, nullptr),
         obj_t::maglevdepot,
         "Maglevdepot",
         7,
         maglev_wt,
         {"Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab"},
         {24, 24, -25, -28},
         24},
        {new narrowgaugedepot_t(p, owner, nullptr),
         obj_t::narrowgaugedepot,
         "Narrowgaugedepot",
         8,
         narrowgauge_wt,
         {"Electrics_tab", "Pas_tab", "Lokomotive_tab", "Waggon_tab"},
         {24, 24, -25, -28},
         24},
        {new strassendepot_t(p, owner, nullptr),
         obj_t::strassendepot,
         "Strassendepot",
         1,
         road_wt,
         {"TrolleyBus_tab", "Bus_tab", "LKW_tab", "Anhaenger_tab"},
         {24, 24, -20, -25},
         4},
        {new schiffdepot_t(p, owner, nullptr),
         obj_t::schiffdepot,
         "Schiffdepot",
         3,
         water_wt,
         {"Electrics_tab", "Ferry_tab", "Schiff_tab", "Schleppkahn_tab"},
         {60, 46, -1, -11},
         4},
        {new airdepot_t(p, owner, nullptr),
         obj_t::airdepot,
         "Hangar",
         4,
         air_wt,
         {"Electrics_tab", "Flug_tab", "aircraft_tab", "Waggon_tab"},
         {36, 36, -10, -23},
         1},
    };
    // These kinds are depots, and no other type number is.
    int depot_kinds = 0;
    // The sum counts the type numbers that is_depot accepts, with -1 included to cover a negative
    // number. The count equals the number of rows, and every row's distinct type is accepted
    // below, so together the two checks leave no room for a further depot type.
    for (int t = -1; t < 128; t++) depot_kinds += obj_t::is_depot((obj_t::typ)t);
    EXPECT_EQ(depot_kinds, (int)std::size(rows));
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.d->get_typ(), r.typ);
        EXPECT_TRUE(obj_t::is_depot(r.typ));
        EXPECT_STREQ(r.d->get_name(), r.name);
        EXPECT_EQ(r.d->get_line_type(), r.line);
        EXPECT_EQ(r.d->get_waytype(), r.wt);
        EXPECT_STREQ(r.d->get_electrics_name(), r.tabs[0]);
        EXPECT_STREQ(r.d->get_passenger_name(), r.tabs[1]);
        EXPECT_STREQ(r.d->get_zieher_name(), r.tabs[2]);
        EXPECT_STREQ(r.d->get_haenger_name(), r.tabs[3]);
        EXPECT_EQ(r.d->get_x_grid(), r.layout[0]);
        EXPECT_EQ(r.d->get_y_grid(), r.layout[1]);
        EXPECT_EQ(r.d->get_x_placement(), r.layout[2]);
        EXPECT_EQ(r.d->get_y_placement(), r.layout[3]);
        EXPECT_EQ(r.d->get_max_convoi_length(), r.length);
    }
    // The length limit is read from the settings at every call.
    world->get_settings().set_max_road_convoi_length(7);
    // The depots already exist and have answered 24 and 4 above, so a limit remembered at
    // construction or at the first call would fail here. Road and rail get different values to
    // show which setting each kind reads.
    world->get_settings().set_max_rail_convoi_length(3);
    EXPECT_EQ(rows[5].d->get_max_convoi_length(), 7u);
    EXPECT_EQ(rows[1].d->get_max_convoi_length(), 3u) << "a tram depot uses the rail limit";
    // The depots belong to this test. find_depot is static and also finds depots that stand on no
    // tile, so leftovers could turn up in later searches.
    for (const row_t& r : rows) delete r.d;
}

// Positions compare by y first, then x, then z. Depots of another owner or another type are passed
// over, and so is one at the start position itself.
TEST_F(depot_test, find_depot_steps_in_row_column_height_order_at_full_width) {
    world->init_new_player(2, player_t::HUMAN);
    player_t* rival = world->get_player(2);
    ASSERT_NE(rival, nullptr);
    std::vector<depot_t*> made_here;
    // Every depot goes through this helper so that the loop at the end can delete it, including
    // those the test keeps no pointer to.
    auto add = [&](depot_t* d) {
        made_here.push_back(d);
        return d;
    };
    depot_t* a = add(new strassendepot_t(koord3d(3, 2, 0), owner, nullptr));
    depot_t* b = add(new strassendepot_t(koord3d(9, 1, 0), owner, nullptr));
    add(new strassendepot_t(koord3d(6, 1, 0), rival, nullptr)); // another company
    add(new bahndepot_t(koord3d(7, 1, 0), owner, nullptr));     // another kind
    add(new strassendepot_t(koord3d(5, 1, 0), owner, nullptr)); // at the start itself
    // The large x checks that a column never spills into the next row. A key holding x in 13 bits
    // below y would give 9000 here against 8192 + 5 = 8197 for the start at (5,1), and would sort
    // this depot on the wrong side.
    depot_t* far = add(new strassendepot_t(koord3d(9000, 0, 0), owner, nullptr));
    depot_t* up = add(new strassendepot_t(koord3d(3, 2, 1), owner, nullptr));

    const koord3d start(5, 1, 0);
    // Going forward from (5,1), the search skips the start, the rival's depot at x 6 and the rail
    // depot at x 7, and stops at x 9.
    EXPECT_EQ(depot_t::find_depot(start, obj_t::strassendepot, owner, true), b);
    EXPECT_EQ(depot_t::find_depot(start, obj_t::strassendepot, owner, false), far)
        << "x 9000 of row 0 lies before every depot of row 1";
    // The start need not hold a depot. Searching backward from (0,1) crosses into row 0 and meets
    // its largest x first, not the fixture's depot at (0,0).
    EXPECT_EQ(depot_t::find_depot(koord3d(0, 1, 0), obj_t::strassendepot, owner, false), far);
    EXPECT_EQ(depot_t::find_depot(b->get_pos(), obj_t::strassendepot, owner, true), a);
    EXPECT_EQ(depot_t::find_depot(a->get_pos(), obj_t::strassendepot, owner, true), up) << "height last";
    // The search does not wrap around: after the last matching depot the result is null, although
    // others lie before the start.
    EXPECT_EQ(depot_t::find_depot(up->get_pos(), obj_t::strassendepot, owner, true), nullptr);
    for (depot_t* d : made_here) delete d;
}

TEST_F(depot_test, the_store_buys_sells_and_hands_out_by_purchase_order) {
    const sint64 before = balance();
    // Both wagons are bought in the same month, so age alone cannot tell them apart and the order
    // of purchase has to decide.
    vehicle_t* first = depot->buy_vehicle(wagon);
    vehicle_t* second = depot->buy_vehicle(wagon);
    EXPECT_EQ(balance(), before - 2 * 3000);
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 2u);
    // Equal purchase months: coupling takes the later one, selling the earlier.
    EXPECT_EQ(depot->find_oldest_newest(wagon, true), second);
    EXPECT_EQ(depot->find_oldest_newest(wagon, false), first);
    EXPECT_EQ(depot->get_oldest_vehicle(wagon), first);
    // A kind that is not in the store gives null, even when the store holds other vehicles.
    EXPECT_EQ(depot->find_oldest_newest(engine, true), nullptr);

    // The value is read before the sale because first must not be used once the depot has sold it.
    const sint64 value = first->calc_sale_value();
    depot->sell_vehicle(first);
    EXPECT_EQ(balance(), before - 2 * 3000 + value);
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 1u);
    EXPECT_EQ(depot->get_vehicle_list().front(), second);
}

TEST_F(depot_test, starting_checks_power_schedule_depot_and_the_route_to_the_next_entry) {
    const koord3d here = depot->get_pos(), a = at(6, 0), b = at(4, 2);
    // A null news means that no news may appear, while a null logged means that the log is not
    // checked. Both texts are matched as parts of the whole message.
    struct case_t {
        const char* what;
        bool powered;
        std::vector<koord3d> entries;
        bool finished;
        bool starts;
        const char* news;
        const char* logged;
    } cases[] = {
        {"wagons only",
         false,
         {here, a},
         true,
         false,
         "Diese Zusammenstellung kann nicht fahren!\n",
         nullptr},
        {"empty schedule", true, {}, true, false, "Noch kein Fahrzeug\nmit Fahrplan\nvorhanden\n", nullptr},
        {"empty, still edited",
         true,
         {},
         false,
         false,
         "Noch kein Fahrzeug",
         "Schedule is incomplete/not finished"},
        {"first stop unreachable", true, {here, b}, true, false, "can't find a route", nullptr},
        {"reachable", true, {here, a}, true, true, nullptr, nullptr},
        {"reachable, no depot entry", true, {a}, false, true, nullptr, nullptr},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        // News windows from the previous case would still be open, and top_news would then report
        // the wrong case.
        destroy_all_win(true);
        convoihandle_t cnv = depot->add_convoi(false);
        depot->append_vehicle(cnv, depot->buy_vehicle(c.powered ? engine : wagon), false, false);
        schedule_t* s = new truck_schedule_t();
        for (const koord3d& k : c.entries) s->append(world->lookup(k));
        if (c.finished) s->finish_editing();
        cnv->set_schedule(s);
        // Capturing begins just before the start, so messages from building the convoy and its
        // schedule cannot satisfy the check.
        log_capture_t log(2);
        EXPECT_EQ(depot->start_convoi(cnv, true), c.starts);
        // Refused convoys of earlier cases stay in this depot, so the check looks for this convoy
        // and not for an empty list.
        EXPECT_EQ(depot->get_convoy_list().is_contained(cnv), !c.starts);
        if (c.news) {
            EXPECT_NE(top_news().find(c.news), std::string::npos) << top_news();
        } else {
            EXPECT_EQ(top_news(), "");
        }
        if (c.logged) {
            EXPECT_NE(log.text().find(c.logged), std::string::npos);
        }
        if (c.starts) {
            EXPECT_EQ(cnv->get_state(), convoi_t::ROUTING_1);
            EXPECT_TRUE(in_sync_list(cnv.get_rep()));
            // With entries {here, a} the convoy already stands at entry 0, so the start moves on
            // to entry 1. With {a} alone, entry 0 is already the target. Both end at a.
            EXPECT_EQ(cnv->get_schedule()->get_current_entry().pos, a);
            // This matters for the last case, whose schedule was left in editing: a successful
            // start finishes it.
            EXPECT_TRUE(cnv->get_schedule()->is_editing_finished());
            // A started convoy is no longer in the depot's list, so the test hands it to the
            // fixture's list. Other tests do the same with convoys that leave the depot.
            made.push_back(cnv);
        } else if (!c.entries.empty()) {
            EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
            // In the case {here, b} the route search is for entry 1, yet after the failure the
            // current stop must still be 0, so that a later start begins from the same state.
            EXPECT_EQ(cnv->get_schedule()->get_current_stop(), 0) << "a refused start keeps the schedule";
        }
    }
}

TEST_F(depot_test, a_convoy_of_another_depot_is_refused_silently) {
    draw({"D#####A", "D......"});
    // The second draw lays out a new map, so the pointer from SetUp has to be fetched again.
    depot = depot_at(0, 0);
    convoihandle_t cnv = depot_at(0, 1)->add_convoi(false);
    depot_at(0, 1)->append_vehicle(cnv, depot_at(0, 1)->buy_vehicle(engine), false, false);
    // The convoy has an engine but belongs to the depot at (0,1). The refusal must come from that
    // alone, without a news message and without changing the convoy's state.
    EXPECT_FALSE(depot->start_convoi(cnv, true));
    EXPECT_EQ(top_news(), "");
    EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
}

// The convoy that fails stands between two that can start. The call must go on after a failure and
// also cope with a shrinking list: once first has left, second moves from index 1 to 0 and third
// from 2 to 1.
TEST_F(depot_test, start_all_leaves_only_the_convoy_that_cannot_start) {
    const koord3d a = at(6, 0);
    convoihandle_t first = parked({engine}, {a});
    convoihandle_t second = parked({wagon}, {a});
    convoihandle_t third = parked({engine}, {a});
    // One refusal is enough to make the result false, even though the other two convoys have
    // started.
    EXPECT_FALSE(depot->start_all_convoys());
    ASSERT_EQ(depot->convoi_count(), 1u);
    EXPECT_EQ(depot->get_convoi(0), second);
    made.push_back(first);
    made.push_back(third);
    EXPECT_EQ(top_news(), "") << "start all shows no news";
}

TEST_F(depot_test, a_scenario_that_refuses_keeps_every_convoy_in_the_depot) {
    const koord3d a = at(6, 0);
    convoihandle_t cnv = parked({engine}, {a});
    auto* scenario = new refusing_scenario_t(world.get());
    world->set_scenario(scenario);
    EXPECT_FALSE(depot->start_convoi(cnv, true));
    EXPECT_FALSE(depot->start_all_convoys());
    EXPECT_EQ(depot->convoi_count(), 1u);
    EXPECT_EQ(cnv->get_state(), convoi_t::INITIAL);
    // One question comes from start_convoi and one from start_all_convoys, which has a single
    // convoy to ask about. The counter is read while the scenario is still set.
    EXPECT_EQ(scenario->convoy_questions, 2);
    world->set_scenario(nullptr);
    // The same convoy starts once the scenario is gone, so the two refusals left nothing behind
    // that blocks it.
    EXPECT_TRUE(depot->start_convoi(cnv, true));
    made.push_back(cnv);
}

// The selection is an index into the depot's convoy list, so each removal must adjust it. The list
// goes from c0 c1 c2 c3 to c0 c2 c3, then c0 c2, then c0, then empty, and the expected indices are
// 1, 1, 0 and -1.
TEST_F(depot_test, removing_the_selected_convoy_moves_the_window_selection) {
    convoihandle_t c[4];
    for (convoihandle_t& h : c) h = depot->add_convoi(false);
    depot->show_info();
    // The depot's address is the number its window is registered under. The cast gives null if no
    // window or one of another type is found.
    depot_frame_t* win = dynamic_cast<depot_frame_t*>(win_get_magic((ptrdiff_t)depot));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_icnv(), 3) << "a new window selects the newest convoy";
    win->activate_convoi(c[1]);
    depot->remove_convoi(c[1]);
    EXPECT_EQ(win->get_icnv(), 1) << "the one that took its place";
    EXPECT_EQ(depot->get_convoi(1), c[2]);
    win->activate_convoi(c[3]);
    depot->remove_convoi(c[3]);
    EXPECT_EQ(win->get_icnv(), 1) << "the new last";
    win->activate_convoi(c[0]);
    depot->remove_convoi(c[2]);
    EXPECT_EQ(win->get_icnv(), 0) << "another selection stays";
    depot->remove_convoi(c[0]);
    EXPECT_EQ(win->get_icnv(), -1);
    // Removal only takes the convoys off the depot's list, so they still have to be handed to the
    // fixture.
    for (convoihandle_t& h : c) made.push_back(h);
}

// is_deletable returns null when removal is allowed and otherwise the message to show. Player 1 is
// the public service, which may remove another company's depot.
TEST_F(depot_test, removal_needs_the_owner_or_the_public_service_and_no_vehicles) {
    world->init_new_player(1, player_t::HUMAN);
    world->init_new_player(2, player_t::HUMAN);
    player_t* pub = world->get_player(1);
    player_t* rival = world->get_player(2);
    ASSERT_TRUE(pub && rival && pub->is_public_service());
    EXPECT_STREQ(depot->is_deletable(rival), "Das Feld gehoert\neinem anderen Spieler\n");
    EXPECT_EQ(depot->is_deletable(pub), nullptr);
    EXPECT_EQ(depot->is_deletable(owner), nullptr);
    convoihandle_t empty = depot->add_convoi(false);
    EXPECT_EQ(depot->is_deletable(owner), nullptr) << "empty convoys do not count";
    depot->buy_vehicle(wagon);
    EXPECT_STREQ(depot->is_deletable(owner), "There are still vehicles\nstored in this depot!\n");
    // The store is emptied first, so that the next refusal can only come from the wagon inside the
    // convoy.
    depot->sell_vehicle(depot->get_vehicle_list().front());
    depot->append_vehicle(empty, depot->buy_vehicle(wagon), false, false);
    EXPECT_STREQ(depot->is_deletable(owner), "There are still vehicles\nstored in this depot!\n");
}

TEST_F(depot_test, removing_a_depot_deletes_the_empty_convoys_it_lists) {
    convoihandle_t empty = depot->add_convoi(false);
    // The count is taken after the empty convoy was added, so it must drop by exactly one.
    const uint32 before = world->get_convoi_count();
    ASSERT_EQ(depot->is_deletable(owner), nullptr);
    // cleanup may delete the listed convoys only because is_deletable has just confirmed that none
    // of them holds a vehicle.
    depot->cleanup(owner);
    delete depot;
    depot = nullptr;
    EXPECT_FALSE(empty.is_bound());
    EXPECT_EQ(world->get_convoi_count(), before - 1);
}

TEST_F(depot_test, a_copy_takes_stored_vehicles_first_and_buys_the_rest) {
    convoihandle_t old = parked({engine, wagon, wagon}, {at(6, 0)});
    old->set_name("Express", true);
    // parked leaves the store empty, so these two wagons are all it holds, and they match the two
    // wagons the copy needs.
    vehicle_t* w1 = depot->buy_vehicle(wagon);
    vehicle_t* w2 = depot->buy_vehicle(wagon);
    const sint64 before = balance();
    convoihandle_t copy = depot->copy_convoi(old, false);
    ASSERT_TRUE(copy.is_bound());
    EXPECT_EQ(balance(), before - 10000) << "only the engine is bought";
    EXPECT_TRUE(depot->get_vehicle_list().empty());
    ASSERT_EQ(copy->get_vehicle_count(), 3);
    EXPECT_EQ(copy->get_vehikel(0)->get_desc(), engine);
    // Stored vehicles are taken oldest first: w1, bought before w2, gets the front wagon's place.
    EXPECT_EQ(copy->get_vehikel(1), w1);
    EXPECT_EQ(copy->get_vehikel(2), w2);
    EXPECT_STREQ(copy->get_internal_name(), "Express");
    // The copy has a schedule object of its own with the same entry, so editing one convoy's
    // schedule leaves the other's alone.
    EXPECT_NE(copy->get_schedule(), old->get_schedule());
    EXPECT_EQ(copy->get_schedule()->get_count(), 1);
    EXPECT_EQ(depot->convoi_count(), 2u);
    // Nothing to copy, or the wrong way type for the depot.
    EXPECT_FALSE(depot->copy_convoi(depot->add_convoi(false), false).is_bound());
    EXPECT_FALSE(depot->copy_convoi(convoihandle_t(), false).is_bound());
}

TEST_F(depot_test, a_copy_of_a_line_convoy_joins_the_line_at_the_same_entry) {
    convoihandle_t old = parked({engine}, {at(6, 0), at(1, 0)});
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner, old->get_schedule());
    old->set_update_line(line);
    // set_update_line only notes the wish to join; this call carries it out. The current stop is
    // set afterwards, on the schedule the convoy then has.
    old->check_pending_updates();
    old->get_schedule()->set_current_stop(1);
    convoihandle_t copy = depot->copy_convoi(old, false);
    ASSERT_TRUE(copy.is_bound());
    EXPECT_EQ(copy->get_line(), line);
    EXPECT_EQ(line->count_convoys(), 2u);
    // The expected stop is 1 and not 0, which shows that the position comes from the old convoy
    // and not from a fresh schedule.
    EXPECT_EQ(copy->get_schedule()->get_current_stop(), 1);
    EXPECT_NE(copy->get_schedule(), line->get_schedule());
}

TEST_F(depot_test, an_obsolete_vehicle_can_only_be_had_from_the_store) {
    world->get_settings().set_use_timeline(true);
    // kind hands out a const description, but the dates have to be changed after the vehicle was
    // bought.
    vehicle_desc_t* old_kind = const_cast<vehicle_desc_t*>(kind("Old"));
    convoihandle_t cnv = parked({old_kind}, {at(6, 0)});
    // The vehicle retires only after the convoy exists. Month 1 lies far before the current game
    // month, which the assertion below confirms.
    timeline_dates::set(old_kind, 0, 1);
    ASSERT_TRUE(old_kind->is_retired(world->get_timeline_year_month()));
    // The store is empty here. The convoy's own vehicle does not count as a replacement for
    // itself.
    EXPECT_FALSE(depot->check_obsolete_inventory(cnv));
    depot->buy_vehicle(old_kind);
    EXPECT_TRUE(depot->check_obsolete_inventory(cnv));
    EXPECT_EQ(depot->get_vehicle_list().get_count(), 1u) << "the reserved vehicle goes back";
}

TEST_F(depot_test, the_record_reads_the_store_back_in_reverse_order) {
    const vehicle_desc_t* kinds[] = {kind("A"), kind("B"), kind("C")};
    for (const vehicle_desc_t* k : kinds) depot->buy_vehicle(k);
    // The process id keeps test runs that share a temporary directory from writing to the same
    // file.
    const std::string path = ::testing::TempDir() + "jor_depot_record_" + std::to_string(getpid()) + ".sve";
    {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
        depot->rdwr(&f);
        ASSERT_EQ(f.close(), nullptr);
    }
    {
        log_capture_t quiet;
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        // This constructor reads the whole record. The vehicles were written as A, B, C and arrive
        // in the store as C, B, A.
        strassendepot_t loaded(&f);
        EXPECT_FALSE(f.is_error());
        std::vector<const vehicle_desc_t*> read;
        for (const vehicle_t* v : loaded.get_vehicle_list()) read.push_back(v->get_desc());
        EXPECT_EQ(read, (std::vector<const vehicle_desc_t*>{kinds[2], kinds[1], kinds[0]}));
        // The loaded depot was never put on a tile. The flag must be set before the block ends,
        // because the destructor runs there.
        loaded.set_flag(obj_t::not_on_map);
    }
    remove(path.c_str());
}

TEST_F(depot_test, a_record_with_an_unknown_vehicle_type_is_refused_without_stopping) {
    const std::string path = ::testing::TempDir() + "jor_depot_bad_" + std::to_string(getpid()) + ".sve";
    struct case_t {
        const char* what;
        sint32 count;
        sint16 type;
    } cases[] = {
        {"unknown vehicle type", 1, 99}, {"negative count", -1, 0}, {"count past the file", 100000, 66}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        {
            loadsave_t f;
            ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8.22"));
            // The qualified call writes only the building part of the record. The depot's own part
            // is then written by hand, so that its count and type can be wrong.
            depot->gebaeude_t::rdwr(&f);
            sint32 count = c.count;
            f.rdwr_long(count);
            // Only this one type id follows the count, with no vehicle data. With a count of
            // 100000 the reader therefore runs into the end of the file.
            f.wr_obj_id(c.type);
            ASSERT_EQ(f.close(), nullptr);
        }
        log_capture_t quiet;
        loadsave_t f;
        ASSERT_TRUE(f.rd_open(path.c_str()));
        strassendepot_t loaded(&f);
        // A bad record shows up as an error on the file and an empty store. The constructor still
        // returns, so the caller has to ask is_error.
        EXPECT_TRUE(f.is_error());
        EXPECT_TRUE(loaded.get_vehicle_list().empty());
        loaded.set_flag(obj_t::not_on_map);
    }
    remove(path.c_str());
}

} // namespace
