// Convoys at stops and their accounts: a bus carrying passengers from A to B, platform
// lengths, stop times and minimum loads, tolls, the monthly roll and converted statistics.
#include <gtest/gtest.h>

#include "boden/wege/weg.h"
#include "dataobj/schedule.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "gui/messagebox.h"
#include "jorconvoi.h"
#include "loading_kit.h"
#include "player/finance.h"
#include "utils/cbuffer.h"

namespace {

// Checks the loading pass and accounts of real convoys on small maps drawn as text, where a letter
// marks a stop. A typical case draws the map, puts cargo at a stop, builds a convoy with a
// schedule over the lettered stops and calls hat_gehalten, which unloads, loads, books and decides
// on departure. The checks then read the convoy's own history, the stop's and the player's, which
// are separate tables fed by the same events. A departure moves the convoy to ROUTING_1 and its
// schedule to the next entry, so cases that load again at the same stop must first set the state
// or the entry back.
class convoy_load_test : public loading_test {};

TEST_F(convoy_load_test, a_bus_carries_fifty_passengers_from_a_to_b) {
    layout({"A----B"});
    drivable_roads();
    passengers('A', 'B', 50);
    const halthandle_t a = stop('A'), b = stop('B');
    convoihandle_t c = bus(a->get_basis_pos3d(), vdesc(pas), 1, "AB");
    // Running cost is negative and is booked once per tile driven, so the five tiles to B cost 5 ×
    // -10 = -50 in the checks below.
    const sint32 rc = c->get_sum_running_costs();
    ASSERT_EQ(rc, -10);
    // These asserts check the ground the loading stands on: the vehicle takes this cargo, A
    // accepts it, B is found from its tile for this owner, and the bus stands on a real tile. A
    // mistake in the set-up stops here instead of showing up as a wrong amount later.
    ASSERT_TRUE(c->front()->get_desc()->get_freight_type() == pas);
    ASSERT_TRUE(a->is_enabled(pas));
    ASSERT_EQ(haltestelle_t::get_halt(b->get_basis_pos3d(), owner), b);
    ASSERT_TRUE(world.lookup(c->front()->get_pos()) != nullptr);

    c->hat_gehalten(a);
    EXPECT_EQ(c->front()->total_freight, 50);
    // 50 of 60 places give 5000 / 60 = 83 percent, cut down and not rounded.
    EXPECT_EQ(c->get_loading_level(), 83);
    // Loading time 2000 × 50 / 60 is below the least stop of 2000 ms.
    EXPECT_EQ(c->get_wait_lock(), 2000);
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    EXPECT_EQ(c->get_schedule()->get_current_stop(), 1);
    // The capacity row counts places left free at departure, here 60 - 50 = 10. It adds up over
    // the month's departures, which is why 10 + 60 is expected after B.
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_CAPACITY), 10);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_REVENUE), 0);
    EXPECT_EQ(a->get_finance_history(0, haltestelle_t::HALT_STAT_DEPARTED), 50);
    EXPECT_EQ(a->get_ware_summe(pas), 0u);

    // The bus drives on the frame clock until it stands loading at B.
    put_on_road(c);
    // State and position are both needed to recognise the arrival, because LOADING alone does not
    // say where the bus stands.
    const int frames = run_frames(c, [&] {
        return c->get_state() == convoi_t::LOADING && c->front()->get_pos() == b->get_basis_pos3d();
    });
    // Repeats the condition of the run, so a bus that did not reach B ends the test here and not
    // in the bookkeeping.
    ASSERT_EQ(c->get_state(), convoi_t::LOADING);
    ASSERT_EQ(c->front()->get_pos(), b->get_basis_pos3d());
    // Five tiles at up to 100 km/h, after the 2000 ms stop at A, take a few seconds.
    EXPECT_GT(frames, 40);
    EXPECT_LT(frames, 400);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_DISTANCE), 5);
    const sint32 speedbonus = c->get_speedbonus_kmh();
    // 100 km/h on roads whose average is 60: factor 1000 + (100 × 100 / 60 − 100) × bonus 10.
    ASSERT_EQ(speedbonus, 100);
    // Fixes both inputs of the speed bonus. In whole numbers 100 × 100 / 60 is 166, less 100
    // leaves 66, times 10 is 660, and the factor becomes 1660.
    ASSERT_EQ(world.get_average_speed(road_wt - 1), 60);
    // B's loading pass, which the stop runs once per world step.
    c->hat_gehalten(b);
    // Value 100 × factor 1660 × 5 tiles × 50 passengers / 3000, rounded.
    const sint64 revenue = (100 * 1660 * 5 * 50 + 1500) / 3000;
    ASSERT_EQ(revenue, 13833);
    EXPECT_EQ(c->front()->total_freight, 0);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_REVENUE), revenue);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_OPERATIONS), 5 * rc);
    // Profit is revenue and running cost together: 13833 - 50 = 13783. The toll row stays at zero
    // on this road.
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_PROFIT), revenue + 5 * rc);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_TRANSPORTED_GOODS), 50);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_WAYTOLL), 0);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), speedbonus);
    // Nothing waits at B, so the bus leaves again with all 60 places free.
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_CAPACITY), 10 + 60);
    EXPECT_EQ(c->get_jahresgewinn(), revenue + 5 * rc);
    EXPECT_EQ(c->get_total_distance_traveled(), 5);
    EXPECT_EQ(b->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED), 50);
    EXPECT_EQ(b->get_finance_history(0, haltestelle_t::HALT_STAT_DEPARTED), 0);
    EXPECT_EQ(a->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED), 0);
    const finance_t* f = owner->get_finance();
    // The player's table must show the same two amounts under road transport, with revenue filed
    // by cargo kind, here passengers.
    EXPECT_EQ(f->get_history_veh_month(TT_ROAD, 0, ATV_REVENUE_PASSENGER), revenue);
    EXPECT_EQ(f->get_history_veh_month(TT_ROAD, 0, ATV_RUNNING_COST), 5 * rc);

    // The month change moves every row back a month.
    c->new_month();
    b->new_month();
    EXPECT_EQ(c->get_finance_history(1, convoi_t::CONVOI_REVENUE), revenue);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_REVENUE), 0);
    EXPECT_EQ(b->get_finance_history(1, haltestelle_t::HALT_STAT_ARRIVED), 50);
    EXPECT_EQ(b->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED), 0);
}

TEST_F(convoy_load_test, platform_length_decides_how_many_vehicles_load) {
    struct row_t {
        const char* road;
        uint8 len;
        int vehicles;
        int loading;
    } rows[] = {
        {"AA--B", 8, 4, 4},  // 8, 0 on the first tile, 8, 0 on the second
        {"A---B", 8, 4, 2},  // the two behind stand off the platform
        {"A---B", 16, 2, 1}, // one long vehicle a tile
        {"AAA-B", 16, 3, 3}, {"A---B", 4, 5, 4},
    };
    for (const row_t& r : rows) {
        layout({r.road});
        // 200 passengers are far more than the 50 places of the longest convoy, so a vehicle that
        // stays empty does so because of its position and not for lack of passengers.
        passengers('A', 'B', 200);
        cargo_spec_t s;
        s.capacity = 10;
        s.len = r.len;
        convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas, s), r.vehicles, "AB");
        // The tail lies east of the front.
        c->hat_gehalten(stop('A'));
        int loaded = 0;
        // Adds one for each vehicle with cargo. On a one-tile platform vehicles of length 4 fit
        // four times (4 × 4 = 16), so the fifth stays empty.
        for (uint8 i = 0; i < c->get_vehicle_count(); i++) loaded += c->get_vehikel(i)->total_freight > 0;
        EXPECT_EQ(loaded, r.loading) << r.road << " len " << (int)r.len;
        // The vehicles off the platform keep their last loading position.
        c->destroy();
        buses.clear();
    }
}

TEST_F(convoy_load_test, stop_time_minimum_load_and_waiting_time) {
    layout({"A---B"});
    cargo_spec_t s;
    s.capacity = 80;
    s.loading_time = 5000;
    const vehicle_desc_t* d = vdesc(pas, s);

    // Nothing loaded or unloaded: 2000 ms.
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), d, 1, "AB");
    c->hat_gehalten(stop('A'));
    EXPECT_EQ(c->get_wait_lock(), 2000);
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);

    // 40 of 80 with loading time 5000: 2500 ms; a minimum load of 100 keeps it waiting.
    passengers('A', 'B', 40);
    // The empty pass before sent the convoy off, which moved its schedule on to B. The entry and
    // the LOADING state are set back so that the next pass loads at A again.
    c->get_schedule()->set_current_stop(0);
    c->get_schedule()->get_entries()[0].minimum_loading = 100;
    c->set_state(convoi_t::LOADING);
    // The waiting time counts from the arrival time, so it is set to now and the convoy has not
    // waited yet.
    c->set_arrived_time(world.get_ticks());
    c->hat_gehalten(stop('A'));
    // 5000 × 40 / 80 = 2500 ms, which is above the least stop of 2000 ms and therefore counts.
    EXPECT_EQ(c->get_wait_lock(), 2500);
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_EQ(c->get_loading_limit(), 100);

    // A waiting time shift of 16 gives up after one month.
    c->get_schedule()->get_entries()[0].waiting_time_shift = 16;
    c->hat_gehalten(stop('A'));
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    // Moves the arrival one tick more than a month into the past, instead of running the clock on.
    // The load is still 40 of 80, so the time alone lets the convoy go.
    c->set_arrived_time(world.get_ticks() - world.ticks_per_world_month() - 1);
    c->hat_gehalten(stop('A'));
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);

    // no_load leaves after the first pass whatever the minimum.
    c->get_schedule()->set_current_stop(0);
    // The arrival still lies more than a month back. With the shift left at 16 the convoy would
    // leave for that reason, and the check would say nothing about no_load.
    c->get_schedule()->get_entries()[0].waiting_time_shift = 0;
    c->set_no_load(true);
    c->set_state(convoi_t::LOADING);
    c->hat_gehalten(stop('A'));
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
}

TEST_F(convoy_load_test, a_depot_next_unloads_everything_and_loads_nothing) {
    layout({"A-B--"});
    // The marker has to stand on the tile before the new schedule is built, because the entry
    // appended for that tile is meant to lead to a depot.
    world.lookup(koord3d(4, 0, 0))->obj_add(new road_depot_marker_t(koord3d(4, 0, 0)));
    passengers('A', 'B', 30);
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    c->hat_gehalten(stop('A'));
    ASSERT_EQ(c->front()->total_freight, 30);
    // A schedule A, depot: at A every packet leaves the bus, whatever its stop.
    schedule_t* s = new truck_schedule_t();
    s->append(world.lookup(stop('A')->get_basis_pos3d()));
    s->append(world.lookup(koord3d(4, 0, 0)));
    s->finish_editing();
    c->set_schedule(s);
    passengers('A', 'B', 5);
    c->set_state(convoi_t::LOADING);
    c->hat_gehalten(stop('A'));
    EXPECT_EQ(c->front()->total_freight, 0);
    // The 30 passengers taken off wait at A again beside the 5 new ones, and none of the 35 board
    // although the bus has room.
    EXPECT_EQ(stop('A')->get_ware_summe(pas), 35u);
}

TEST_F(convoy_load_test, running_cost_and_toll_per_tile) {
    // The toll is a percentage of the running cost: 50 percent of 120 is 60 for each tile on a
    // road that charges.
    world.get_settings().set_way_toll_runningcost_percentage(50);
    struct row_t {
        const char* what;
        int way_owner; // -1 none
        sint64 toll;
    } rows[] = {
        {"own road", 0, 0},
        {"road without owner", -1, 0},
        {"another company's road", 2, 60},
        {"public road", 1, 60},
    };
    for (const row_t& r : rows) {
        layout({"A---B"});
        // Players 1 and 2 must exist before a road can be given to them or their accounts read.
        world.init_new_player(1, player_t::HUMAN); // the public service
        world.init_new_player(2, player_t::HUMAN);
        cargo_spec_t s;
        s.running_cost = 120;
        convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas, s), 1, "AB");
        weg_t* w = world.lookup(koord3d(1, 0, 0))->get_weg(road_wt);
        w->set_owner(r.way_owner < 0 ? nullptr : world.get_player((uint8)r.way_owner));
        // The receiver is checked by the difference, so tolls already in the account before this
        // row do not count.
        const sint64 received_before = r.way_owner > 0
                                           ? world.get_player((uint8)r.way_owner)
                                                 ->get_finance()
                                                 ->get_history_veh_month(TT_ROAD, 0, ATV_TOLL_RECEIVED)
                                           : 0;
        // One call stands for one tile driven: it books the running cost, the toll if one is due,
        // and a distance of 1.
        c->add_running_cost(w);
        EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_OPERATIONS), -120) << r.what;
        EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_WAYTOLL), -r.toll) << r.what;
        EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_PROFIT), -120 - r.toll) << r.what;
        EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_DISTANCE), 1) << r.what;
        // The two profit figures differ here. The history row includes the toll, -120 - 60 = -180,
        // while the year's profit leaves it out and stays at -120.
        EXPECT_EQ(c->get_jahresgewinn(), -120) << r.what;
        if (r.way_owner > 0) {
            EXPECT_EQ(world.get_player((uint8)r.way_owner)
                              ->get_finance()
                              ->get_history_veh_month(TT_ROAD, 0, ATV_TOLL_RECEIVED) -
                          received_before,
                      r.toll)
                << r.what;
        }
        c->destroy();
        buses.clear();
    }
    world.get_settings().set_way_toll_runningcost_percentage(0);
}

TEST_F(convoy_load_test, monthly_roll_speed_statistic_and_converted_money) {
    layout({"A---B"});
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    c->calc_speedbonus_kmh();
    // Not driven at all: 0.
    c->new_month();
    EXPECT_EQ(c->get_finance_history(1, convoi_t::CONVOI_MAXSPEED), 0);
    // Driven without a stop this month: the speed-bonus speed becomes the month's figure.
    c->add_running_cost(nullptr);
    const sint32 speed = c->get_speedbonus_kmh();
    EXPECT_GT(speed, 0);
    c->new_month();
    EXPECT_EQ(c->get_finance_history(1, convoi_t::CONVOI_MAXSPEED), speed);
    EXPECT_EQ(c->get_finance_history(1, convoi_t::CONVOI_OPERATIONS), -10);

    struct money_t {
        sint64 hundredths, whole;
    } money[] = {{149, 1}, {150, 2}, {-149, 0}, {-150, -1}};
    for (const money_t& m : money) {
        // Clears the history in each round, because book adds to the month and the amounts would
        // otherwise pile up.
        c->init_financial_history();
        c->book(m.hundredths, convoi_t::CONVOI_REVENUE);
        c->book(m.hundredths, convoi_t::CONVOI_DISTANCE);
        EXPECT_EQ(c->get_stat_converted(0, convoi_t::CONVOI_REVENUE), m.whole) << m.hundredths;
        // Distance is not money, so the same number comes back undivided.
        EXPECT_EQ(c->get_stat_converted(0, convoi_t::CONVOI_DISTANCE), m.hundredths);
    }
    c->new_year();
    EXPECT_EQ(c->get_jahresgewinn(), 0);
}

TEST_F(convoy_load_test, waiting_convoys_are_moved_on_at_the_month_change) {
    layout({"A---B"});
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    // Each month change moves a waiting state on by one step. The two-month states are the last of
    // their row, and NO_ROUTE is not counted in months at all.
    struct row_t {
        convoi_t::states from, to;
    } rows[] = {
        {convoi_t::CAN_START, convoi_t::CAN_START_ONE_MONTH},
        {convoi_t::CAN_START_ONE_MONTH, convoi_t::CAN_START_TWO_MONTHS},
        {convoi_t::CAN_START_TWO_MONTHS, convoi_t::CAN_START_TWO_MONTHS},
        {convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH, convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS},
        {convoi_t::NO_ROUTE, convoi_t::NO_ROUTE},
    };
    for (const row_t& r : rows) {
        c->set_state(r.from);
        c->new_month();
        EXPECT_EQ(c->get_state(), r.to) << convoi_t::state_names[r.from];
    }
}

TEST_F(convoy_load_test, a_withdrawn_empty_convoy_removes_itself_instead_of_departing) {
    layout({"A---B"});
    passengers('A', 'B', 10);
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    // Withdrawal is decided at the end of a loading pass and takes effect when the convoy is
    // empty. At A it has just taken 10 passengers, at B it has set them down.
    c->set_withdraw(true);
    c->hat_gehalten(stop('A'));
    // Still carrying cargo: it departs.
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1);
    drive_to(c, stop('B')->get_basis_pos3d());
    c->hat_gehalten(stop('B'));
    EXPECT_EQ(c->get_state(), convoi_t::SELF_DESTRUCT);
    // No waiting time is left over, so the next step can carry out the removal at once.
    EXPECT_EQ(c->get_wait_lock(), 0);
}

TEST_F(convoy_load_test, a_sold_loaded_truck_leaves_no_goods_in_transit_and_no_stop_connection) {
    layout({"A---B", "....."});
    recording_factory_t* plant = factory_at(koord(4, 1));
    ware_t coal_for_plant = packet(coal, 20, koord(4, 1));
    // Marks the packet as a delivery to the plant at (4, 1), which puts it into the plant's
    // account of goods under way. That account has to be corrected when the cargo is lost.
    coal_for_plant.set_to_factory(true);
    coal_for_plant.set_ziel(stop('B'));
    coal_for_plant.set_zwischenziel(stop('B'));
    stop('A')->add_ware_to_halt(coal_for_plant);
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(coal), 1, "AB");
    c->hat_gehalten(stop('A'));
    ASSERT_EQ(c->front()->total_freight, 20);
    ASSERT_EQ(stop('A')->get_registered_convoys().get_count(), 1u);
    ASSERT_EQ(stop('B')->get_registered_convoys().get_count(), 1u);
    // Its window and a view that follows it.
    const ptrdiff_t info = (ptrdiff_t)magic_convoi_info + c.get_id();
    create_win(new news_img("truck"), w_info, info);
    world.get_viewport()->set_follow_convoi(c);
    // Forgets the records made while loading, so that what follows comes from the removal alone.
    plant->transit.clear();

    // self_destruct only asks for the removal; the next step carries it out, provided the wait
    // lock is zero.
    c->self_destruct();
    c->set_wait_lock(0);
    c->step();
    ASSERT_FALSE(c.is_bound());
    ASSERT_EQ(plant->transit.size(), 1u);
    // One record over the full 20 with add false takes the amount off again, so the plant does not
    // go on waiting for it.
    EXPECT_EQ(plant->transit[0].amount, 20u);
    EXPECT_FALSE(plant->transit[0].add) << "the cargo is no longer under way to the plant";
    EXPECT_EQ(stop('A')->get_registered_convoys().get_count(), 0u);
    EXPECT_EQ(stop('B')->get_registered_convoys().get_count(), 0u);
    EXPECT_EQ(win_get_magic(info), nullptr);
    EXPECT_FALSE(world.get_viewport()->get_follow_convoi().is_bound());
}

TEST_F(convoy_load_test, a_destroyed_line_convoy_leaves_its_line_and_closes_its_schedule_editor) {
    layout({"A---B"});
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    schedule_t* s = c->get_schedule()->copy();
    linehandle_t line = owner->jorlinemgmt.create_line(jorline_t::truckline, owner, s);
    delete s;
    c->set_line(line);
    ASSERT_EQ(line->count_convoys(), 1u);
    // An editor still open on the schedule.
    c->get_schedule()->start_editing();
    // The editor's window is keyed by the schedule's address. It is kept as a plain number, since
    // it is still compared after the convoy has been destroyed.
    const ptrdiff_t editor = (ptrdiff_t)c->get_schedule();
    create_win(new news_img("editor"), w_info, editor);
    c->destroy();
    EXPECT_EQ(line->count_convoys(), 0u);
    EXPECT_EQ(win_get_magic(editor), nullptr);
    owner->jorlinemgmt.delete_line(line);
}

TEST_F(convoy_load_test, an_edited_schedule_redirects_cargo_for_a_stop_it_lost) {
    layout({"A-B-C"});
    passengers('A', 'B', 10);
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "ABC");
    c->hat_gehalten(stop('A'));
    ASSERT_EQ(c->front()->total_freight, 10);
    // The editor changes the schedule in place: B goes.
    c->open_schedule_window(false);
    schedule_t* s = c->get_schedule();
    // remove drops the current entry, so the position is put on entry 1, which is B in the order
    // A, B, C.
    s->set_current_stop(1);
    s->remove();
    s->finish_editing();
    // The convoy takes up the edited schedule in its next step, and a wait lock still running from
    // the stop at A would hold that up.
    c->set_wait_lock(0);
    c->step();
    ASSERT_EQ(c->front()->get_cargo().get_count(), 1u);
    // The packet stays whole and on board. It now changes at C, the stop left on the schedule
    // ahead, and all 10 passengers are still counted.
    EXPECT_EQ(c->front()->get_cargo().front().get_zwischenziel(), stop('C'));
    EXPECT_EQ(c->front()->total_freight, 10);
}

TEST_F(convoy_load_test, a_start_begins_a_new_average_of_the_bonus_speed) {
    layout({"A---B"});
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    // In internal speed units 20 becomes 20 × 64 / 5 = 256. The slow first trip and the faster
    // second one must give clearly different speeds.
    c->set_speed_limit(20 * 64 / 5);
    drive_to(c, stop('B')->get_basis_pos3d());
    const sint32 first = c->get_speedbonus_kmh();
    c->hat_gehalten(stop('B'));
    ASSERT_EQ(c->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), first);
    ASSERT_EQ(c->get_state(), convoi_t::ROUTING_1);
    c->start();
    // The kit moves buses off the map: take the started one off again.
    world.lookup(c->front()->get_pos())->obj_remove(c->front());
    c->front()->set_flag(obj_t::not_on_map);
    c->set_speed_limit(c->get_min_top_speed());
    drive_to(c, stop('A')->get_basis_pos3d());
    const sint32 second = c->get_speedbonus_kmh();
    ASSERT_NE(first, second);
    c->hat_gehalten(stop('A'));
    // A mean over both trips would lie between the first and the second speed, so only an average
    // begun anew by start gives exactly the second.
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_MAXSPEED), second)
        << "not averaged with the trip before";
}

TEST_F(convoy_load_test, freight_list_and_information_text) {
    layout({"A---B"});
    passengers('A', 'B', 20);
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 2, "AB");
    c->hat_gehalten(stop('A'));
    cbuffer_t buf;
    c->get_freight_info(buf);
    EXPECT_NE(std::string(buf.get_str()).find("20"), std::string::npos) << buf.get_str();
    // Two vehicles with 60 places each make the 120 in the list.
    EXPECT_NE(std::string(buf.get_str()).find("120"), std::string::npos) << buf.get_str();
    // Unchanged freight leaves the buffer alone.
    buf.clear();
    buf.append("kept");
    c->get_freight_info(buf);
    // The caller must keep its own text: when the freight has not changed since the last call,
    // nothing is written, not even into a buffer that was emptied.
    EXPECT_STREQ(buf.get_str(), "kept");

    c->init_financial_history();
    cbuffer_t info;
    c->book(0, convoi_t::CONVOI_PROFIT);
    c->new_year();
    c->calc_gewinn();
    c->info(info);
    EXPECT_NE(std::string(info.get_str()).find("km/h"), std::string::npos);
}

} // namespace
