// The freight player: the estimate's figures, supply trees (gaps, loops, forbidden links), the
// plan's states and their interruptions, convoy retirement, and the savegame record.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ai_kit.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/schedule.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jormesg.h"
#include "obj/gebaeude.h"
#include "player/finance.h"
#include "../convoy_kit.h"
#include "descriptor/vehicle_desc.h"
#include "vehicle/vehicle.h"

namespace {

TEST(ai_goods_estimate, rail_cars_are_odd_at_most_23_and_within_the_engines_pull) {
    struct row_t {
        uint32 prod, dist, capacity, speed, power, gear;
        sint32 cars;
    } rows[] = {
        {0, 10, 30, 51, 900, 64, 1},                 // nothing to carry: 0 rounds to 1
        {100, 40, 30, 51, 900, 64, 5},               // 12000 / 3060 = 3, rounded up to odd
        {200, 40, 30, 51, 900, 64, 9},               // 24000 / 3060 = 7, odd ones go up by 2
        {100000, 200, 30, 51, 900, 64, 13},          // 22 cars would need more pull: 57600 / 5120 = 11
        {100000, 200, 30, 51, 100000, 64, 23},       // capped at 22, odd 23
        {4000000000u, 4000, 30, 51, 100000, 64, 23}, // a product beyond 32 bits does not wrap
        {100, 40, 0, 51, 900, 64, 255},              // a car that carries nothing is no car
        {100, 40, 30, 0, 900, 64, 255},              // nor one that does not move
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(testing::Message() << r.prod << " x " << r.dist);
        const sint32 n = ai_goods_t::guess_rail_cars(r.prod, r.dist, r.capacity, r.speed, r.power, r.gear);
        EXPECT_EQ(n, r.cars);
        if (n != 255) {
            EXPECT_EQ(n % 2, 1);
            EXPECT_LE(n, 23);
        }
    }
}

TEST(ai_goods_estimate, trucks_and_daily_costs_follow_distance_speed_and_value) {
    struct row_t {
        uint32 prod, dist, capacity, speed;
        sint32 trucks;
    } trucks[] = {
        {100, 40, 20, 60, 3},   // 4000 / 2400 + 2 = 3, under 15 x 40 / 60 = 10
        {1000, 40, 20, 60, 10}, // 35 trucks, limited to 10
        {1000, 2, 20, 60, 2},   // short link: at least 2
        {100, 0, 20, 60, 2},    // a zero distance counts as 1
        {100, 40, 0, 60, 255},  // a truck that carries nothing
        {100, 40, 20, 0, 255},  // or cannot move
    };
    for (const row_t& r : trucks) {
        SCOPED_TRACE(testing::Message() << r.prod << " over " << r.dist);
        EXPECT_EQ(ai_goods_t::guess_road_cars(r.prod, r.dist, r.capacity, r.speed), r.trucks);
    }
    // Speed factor: 1000 = 1.0 at 80 km/h, bonus per km/h above.
    EXPECT_EQ(ai_goods_t::speed_factor(80, 10), 8);
    EXPECT_EQ(ai_goods_t::speed_factor(180, 10), 9);
    EXPECT_EQ(ai_goods_t::speed_factor(0, 200), -8);
    // Rail: 5 cars of 30, value 24: price 24 x 30 x 5 / 24 x 8 = 1200; income 1200 x 50 / 85 = 705;
    // cost 3 x 300 / 40 + 10 + (5 x 40 + 100) x 50 / 85 = 22 + 10 + 176.
    sint64 income = 0;
    EXPECT_EQ(ai_goods_t::rail_net_cost(5, 40, 24, 0, 50, 30, 40, 100, 10, &income), 22 + 10 + 176 - 705);
    EXPECT_EQ(income, 705);
    // Fewer than 3 cars cost as 3; the price uses the count given.
    EXPECT_EQ(ai_goods_t::rail_net_cost(1, 40, 24, 0, 50, 30, 40, 100, 0),
              2 * 300 / 40 + (3 * 40 + 100) * 50 / 83 - (24 * 30 * 1 / 24 * 8) * 50 / 83);
    // Road: 3 trucks of 20 at 60 over 40: cost 7 + 5 + 30 x 60 x 3 / 85; income 480 x 60 / 85.
    EXPECT_EQ(ai_goods_t::road_net_cost(3, 40, 24, 0, 60, 20, 30, 5, &income), 7 + 5 + 63 - 338);
    EXPECT_EQ(income, 338);
    // A zero distance never divides by zero.
    EXPECT_EQ(ai_goods_t::road_net_cost(2, 0, 24, 0, 60, 20, 30, 0), 300 + 30 * 60 * 2 / 7 - 320 * 60 / 7);
    // A negative speed factor gives a negative income, never a wrapped huge one.
    EXPECT_GT(ai_goods_t::rail_net_cost(5, 40, 24, 300, 20, 30, 40, 100, 10), 0);
}

TEST(ai_goods_estimate, stations_and_terraformed_track) {
    // 3 cars of length 8 behind an engine of 8 need (24 + 8 + 15) / 16 = 2 tiles, holding 3.
    EXPECT_EQ(ai_goods_t::station_tiles(3, 8, 8), 2);
    EXPECT_EQ(ai_goods_t::cars_in_station(2, 8, 8), 3);
    EXPECT_EQ(ai_goods_t::station_tiles(0, 8, 0), 1);
    EXPECT_EQ(ai_goods_t::cars_in_station(2, 0, 8), 0);
    struct row_t {
        uint32 plain, steep;
        bool pays;
    } rows[] = {
        {21, 18, true},  // 180 < 189
        {20, 18, false}, // 180 = 180
        {0, 18, true},   // no plain route
        {4, 5, true},    // a plain route of 4 tiles is none
        {21, 4, false},  // nor is a terraformed one
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(testing::Message() << r.plain << " vs " << r.steep);
        EXPECT_EQ(ai_goods_t::terraformed_track_pays(r.plain, r.steep), r.pays);
    }
}

TEST(ai_goods_estimate, neighbourhoods_are_unique_in_order_and_on_the_map) {
    karte_t w;
    w.init_tiles(8, 8);
    karte_t* old = karte_t::world;
    karte_t::world = &w;
    vector_tpl<koord> list;
    list.append(koord(3, 3));
    ai_goods_t::add_neighbourhood(list, 0);
    EXPECT_EQ(list.get_count(), 1u);
    ai_goods_t::add_neighbourhood(list, 1);
    ASSERT_EQ(list.get_count(), 9u);
    EXPECT_EQ(list[0], koord(3, 3));
    EXPECT_EQ(list[1], koord(2, 2));
    EXPECT_EQ(list[2], koord(2, 3));
    EXPECT_EQ(list[8], koord(4, 4));
    list.clear();
    list.append(koord(0, 0));
    list.append(koord(1, 0));
    ai_goods_t::add_neighbourhood(list, 1);
    // (0, 0) brings 4 tiles on the map, (1, 0) two more; nothing off the map, nothing twice.
    EXPECT_EQ(list.get_count(), 6u);
    for (koord k : list) EXPECT_TRUE(w.is_within_limits(k));
    karte_t::world = old;
}

class ai_goods_tree_test : public ai_goods_test {};

TEST_F(ai_goods_tree_test, missing_links_count_down_the_tree_and_gaps_make_it_incomplete) {
    chain_t c = land_chain();
    // Three unconnected links below the store, two below the mill, none below a producer.
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(c.store), 3);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(c.mill), 2);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(c.mine), 0);
    // A slot with no supplier link: the mill without its forest cannot be completed.
    fabrik_t* lone = found(mill, 20, 24);
    link(c.mine, lone);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(lone), -1);
    // A consumer with no supplier at all.
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(found(store, 28, 2)), -1);
    // A forbidden link counts as missing supply.
    goods_ai->add_forbidden(c.forest, c.mill, wood);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(c.store), -1);
    EXPECT_TRUE(goods_ai->is_forbidden(c.forest, c.mill, wood));
    EXPECT_FALSE(goods_ai->is_forbidden(c.mill, c.forest, wood));
}

TEST_F(ai_goods_tree_test, a_factory_met_again_on_the_walk_is_not_followed) {
    // Two mills feeding each other grain through a store-less loop: each is its own supplier's
    // supplier. The walk must end, and the loop cannot complete the tree.
    fab_kind_t k;
    k.name = "Grain Loop";
    k.inputs = {grain};
    k.outputs = {grain};
    const factory_desc_t* loop = add_kind(k);
    fabrik_t* a = found(loop, 4, 4);
    fabrik_t* b = found(loop, 10, 4);
    link(a, b);
    link(b, a);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(a), -1);
    // The link itself can still be built: the walk ends at the factory met again.
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(a));
    EXPECT_EQ(goods_ai->get_start(), a);
    EXPECT_EQ(goods_ai->get_ziel(), b);
    // A farm joining the loop completes it: a <- b <- farm.
    fabrik_t* f = found(farm, 16, 4);
    link(f, b);
    EXPECT_EQ(goods_ai->get_factory_tree_missing_count(b), 1);
}

TEST_F(ai_goods_tree_test, connection_answers_are_asked_once_a_step) {
    chain_t c = land_chain();
    fabrik_t* second = found(store, 26, 20);
    link(c.mill, second);
    answers().clear();
    goods_ai->get_factory_tree_missing_count(c.store);
    goods_ai->get_factory_tree_missing_count(second);
    // Forest -> mill and mine -> mill asked once although both stores walk the mill.
    EXPECT_EQ(answers().get_count(), 4u);
}

TEST_F(ai_goods_tree_test, the_lowest_missing_link_starts_at_the_deepest_empty_supplier) {
    chain_t c = land_chain();
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    // The mill's grain store is empty and it has suppliers: its first slot's supplier comes first.
    EXPECT_EQ(goods_ai->get_start(), c.forest);
    EXPECT_EQ(goods_ai->get_ziel(), c.mill);
    EXPECT_EQ(goods_ai->get_freight(), wood);
    // Without the wood the mill can never make grain: its coal is not worth a link either,
    // until wood is in store.
    goods_ai->add_forbidden(c.forest, c.mill, wood);
    EXPECT_FALSE(goods_ai->get_factory_tree_lowest_missing(c.store));
    for (ware_production_t& in : c.mill->access_input()) {
        if (in.get_typ() == wood) in.menge = in.max;
    }
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    EXPECT_EQ(goods_ai->get_start(), c.mine);
    // A full input is skipped.
    for (ware_production_t& in : c.mill->access_input()) in.menge = in.max;
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    EXPECT_EQ(goods_ai->get_start(), c.mill);
    EXPECT_EQ(goods_ai->get_ziel(), c.store);
    EXPECT_EQ(goods_ai->get_freight(), grain);
}

// The tree walk and the estimate with trucks the registry offers: a truck for each goods at its
// own running cost, on a road of 10 a tile.
class ai_goods_trucks_test : public ai_goods_test {
protected:
    void SetUp() override {
        ai_goods_test::SetUp();
        way_builder_t::clear_descs();
        road = infra_test::make_way({.name = "test road", .topspeed = 50, .maintenance = 10});
        way_builder_t::register_desc(road);
    }
    void TearDown() override {
        vehicle_builder_t::clear_descs();
        for (vehicle_desc_t* d : trucks) {
            // The goods belong to the goods registry.
            d->children[2] = nullptr;
            delete_tree(d);
        }
        trucks.clear();
        way_builder_t::clear_descs();
        infra_test::free_tree(road);
        ai_goods_test::TearDown();
    }
    // A registered truck of 20 units of goods at 50 km/h and the given running cost. By the
    // estimate's figures the kit's 22-tile links pay at a running cost of 100 and lose at 1000.
    void truck(const goods_desc_t* goods, uint16 running_cost) {
        const std::vector<uint8> data = pak_bytes_t()
                                            .version(11)
                                            .u32(1000)
                                            .u16(20)
                                            .u16(1000)
                                            .u16(50)
                                            .u32(10000)
                                            .u16(0)
                                            .u32(100)
                                            .u16(running_cost)
                                            .u32(0)
                                            .u16(0)
                                            .u16(0)
                                            .u16(64)
                                            .u8((uint8)road_wt)
                                            .s8(-1)
                                            .u8(vehicle_desc_t::diesel)
                                            .u8(8)
                                            .u8(0)
                                            .u8(0)
                                            .u8(0)
                                            .take();
        vehicle_desc_t* v = node_bytes_t(obj_vehicle, data, 6).read<vehicle_desc_t>();
        set_name(v, (std::string("truck for ") + goods->get_name()).c_str(), 6);
        v->children[2] = const_cast<goods_desc_t*>(goods);
        trucks.push_back(v);
        vehicle_builder_t::register_desc(v);
    }
    way_desc_t* road = nullptr;
    std::vector<vehicle_desc_t*> trucks;
};

TEST_F(ai_goods_trucks_test, a_link_whose_own_figures_lose_is_refused_before_any_site_is_sought) {
    const struct {
        uint16 running_cost;
        bool built;
    } rows[] = {{100, true}, {1000, false}};
    chain_t c = land_chain();
    goods_ai->set_active(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.running_cost);
        vehicle_builder_t::clear_descs();
        truck(coal, row.running_cost);
        plan(c.mine, c.mill, coal, ai_goods_t::NR_BAUE_ROUTE1);
        step_now();
        EXPECT_EQ(goods_ai->is_forbidden(c.mine, c.mill, coal), !row.built);
        EXPECT_EQ(goods_ai->get_state(),
                  row.built ? ai_goods_t::NR_BAUE_STRASSEN_ROUTE : ai_goods_t::CHECK_CONVOI);
        EXPECT_EQ(goods_ai->get_count_road() != 255, row.built);
        EXPECT_EQ(goods_ai->road_link_loses(c.mine, c.mill, coal), !row.built);
    }
}

TEST_F(ai_goods_trucks_test, a_manufacturer_is_linked_only_while_all_its_inputs_can_come) {
    chain_t c = land_chain();
    // Wood and grain share a category, so one cheap truck carries both.
    truck(grain, 100);
    truck(coal, 1000);
    // Coal from the mine would lose: the mill can never make grain, so neither its wood nor
    // its grain is worth a link.
    EXPECT_FALSE(goods_ai->inputs_can_come(c.mill));
    EXPECT_FALSE(goods_ai->get_factory_tree_lowest_missing(c.store));
    // Coal in store counts as coming: the wood link is next.
    for (ware_production_t& in : c.mill->access_input()) {
        if (in.get_typ() == coal) in.menge = in.max;
    }
    EXPECT_TRUE(goods_ai->inputs_can_come(c.mill));
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    EXPECT_EQ(goods_ai->get_start(), c.forest);
    EXPECT_EQ(goods_ai->get_ziel(), c.mill);
    // Neither input coming once both links are forbidden: the mill's grain is not carried to
    // the store either, where its trucks would wait for ever.
    for (ware_production_t& in : c.mill->access_input()) in.menge = 0;
    goods_ai->add_forbidden(c.forest, c.mill, wood);
    goods_ai->add_forbidden(c.mine, c.mill, coal);
    EXPECT_FALSE(goods_ai->get_factory_tree_lowest_missing(c.store));
    // Both in store: the grain link is next, unless it would lose.
    for (ware_production_t& in : c.mill->access_input()) in.menge = in.max / 8;
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    EXPECT_EQ(goods_ai->get_start(), c.mill);
    EXPECT_EQ(goods_ai->get_freight(), grain);
    vehicle_builder_t::clear_descs();
    truck(grain, 1000);
    EXPECT_FALSE(goods_ai->get_factory_tree_lowest_missing(c.store));
}

TEST_F(ai_goods_trucks_test, a_manufacturer_is_linked_only_while_the_money_covers_its_whole_chain) {
    chain_t c = land_chain();
    truck(grain, 100);
    truck(coal, 100);
    // New road at 10$ a tile and a tree of 100$ to clear: 110$ a tile at least.
    ASSERT_EQ(goods_ai->rough_road_tile_cost(coal), 11000);
    // Wood 20 tiles, coal 22 and grain 12: 54 tiles, 5,940$.
    finance_t* f = goods_ai->get_finance();
    const sint64 floor = f->get_starting_money() / 8;
    for (const sint64 budget : {593999, 594000}) {
        SCOPED_TRACE(budget);
        f->set_account_balance(floor + budget);
        EXPECT_EQ(goods_ai->chain_can_complete(c.mill, c.store, grain), budget >= 594000);
        EXPECT_EQ(goods_ai->get_factory_tree_lowest_missing(c.store), budget >= 594000);
    }
    // Wood in store needs no road: the rest fits a smaller budget.
    for (ware_production_t& in : c.mill->access_input()) {
        if (in.get_typ() == wood) in.menge = in.max;
    }
    f->set_account_balance(floor + 34 * 11000);
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    EXPECT_EQ(goods_ai->get_start(), c.mine);
}

TEST_F(ai_goods_trucks_test, a_truck_its_consumer_stopped_ordering_for_goes_after_six_idle_months) {
    chain_t c = land_chain();
    truck(coal, 100);
    // A stop beside the mill that serves it.
    grund_t* gr = world.lookup_kartenboden(koord(13, 11));
    way(gr, road_wt);
    gr->obj_add(new gebaeude_t(gr->get_pos(), goods_ai, freight_stop->get_tile(0u)));
    halthandle_t h = haltestelle_t::create(gr->get_pos().get_2d(), goods_ai);
    h->add_grund(gr);
    h->verbinde_fabriken();
    ASSERT_TRUE(h->get_fab_list().is_contained(c.mill));
    world.set_date(1950, 0, 0);
    auto make = [&] {
        convoi_t* cnv = new convoi_t(goods_ai);
        vehicle_t* v = new free_vehicle_t(gr->get_pos(), trucks.back(), goods_ai);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        schedule_t* s = new truck_schedule_t();
        s->append(gr);
        cnv->set_schedule(s);
        // A good first month, then nothing came: the year's profit stays positive.
        cnv->book(50000, convoi_t::CONVOI_PROFIT);
        cnv->book(100, convoi_t::CONVOI_TRANSPORTED_GOODS);
        return cnv->get_handle();
    };
    const struct {
        bool mill_orders;
        int retired_in_month;
    } rows[] = {{false, 7}, {true, 12}};
    goods_ai->set_active(true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mill_orders);
        world.set_date(1950, 0, 0);
        for (ware_production_t& in : c.mill->access_input()) in.placing_orders = row.mill_orders;
        const convoihandle_t cnv = make();
        for (int m = 1; m <= 12; m++) {
            cnv->new_month();
            world.set_date(1950 + m / 12, m % 12, 0);
            goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
            step_now();
            // A slow truck keeps its year; one whose consumer stopped ordering goes once it
            // stood six months.
            ASSERT_EQ(cnv.is_bound(), m < row.retired_in_month) << "month " << m;
            if (!cnv.is_bound()) break;
        }
        if (cnv.is_bound()) cnv->destroy();
    }
}

class ai_goods_state_test : public ai_goods_test {};

TEST_F(ai_goods_state_test, a_plan_chooses_a_root_and_a_link_or_waits_without_one) {
    goods_ai->set_active(true);
    // No consumer with gaps: straight to the retirement check, which pauses and starts over.
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::CHECK_CONVOI);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_INIT);
    EXPECT_GE(goods_ai->get_next_construction_steps(), world.get_steps() + 25);

    chain_t c = land_chain();
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_SAMMLE_ROUTEN);
    EXPECT_EQ(goods_ai->get_root(), c.store);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_BAUE_ROUTE1);
    EXPECT_EQ(goods_ai->get_start(), c.forest);
    EXPECT_EQ(goods_ai->get_ziel(), c.mill);
    // Nothing steps before its time.
    wait(5);
    goods_ai->step();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_BAUE_ROUTE1);
}

TEST_F(ai_goods_state_test, without_vehicles_a_link_is_forbidden) {
    goods_ai->set_active(true);
    chain_t c = land_chain();
    step_now();
    step_now();
    ASSERT_EQ(goods_ai->get_state(), ai_goods_t::NR_BAUE_ROUTE1);
    // The kit registers no vehicles: neither rail nor road is possible.
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::CHECK_CONVOI);
    EXPECT_TRUE(goods_ai->is_forbidden(c.forest, c.mill, wood));
    EXPECT_EQ(goods_ai->get_count_rail(), 255);
    EXPECT_EQ(goods_ai->get_count_road(), 255);
}

TEST_F(ai_goods_state_test, a_water_supplier_without_a_ship_is_forbidden_at_once) {
    goods_ai->set_active(true);
    auto [r, p] = water_chain();
    step_now();
    ASSERT_EQ(goods_ai->get_root(), p);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::CHECK_CONVOI);
    EXPECT_TRUE(goods_ai->is_forbidden(r, p, coal));
}

TEST_F(ai_goods_state_test, interruptions_fall_back_and_illegal_states_start_over) {
    chain_t c = land_chain();
    struct row_t {
        ai_goods_t::state from, to;
    } rows[] = {
        {ai_goods_t::NR_SAMMLE_ROUTEN, ai_goods_t::NR_INIT},
        {ai_goods_t::NR_BAUE_ROUTE1, ai_goods_t::NR_INIT},
        {ai_goods_t::NR_BAUE_STRASSEN_ROUTE, ai_goods_t::NR_BAUE_CLEAN_UP},
        {ai_goods_t::NR_BAUE_WATER_ROUTE, ai_goods_t::NR_BAUE_CLEAN_UP},
        {ai_goods_t::NR_ROAD_SUCCESS, ai_goods_t::CHECK_CONVOI},
        {ai_goods_t::CHECK_CONVOI, ai_goods_t::CHECK_CONVOI},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE((int)r.from);
        goods_ai->set_active(true);
        ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
        goods_ai->set_state(r.from);
        // Another factory's removal changes nothing.
        goods_ai->notify_factory(player_t::notify_delete, c.store);
        EXPECT_EQ(goods_ai->get_state(), r.from);
        goods_ai->notify_factory(player_t::notify_delete, goods_ai->get_start());
        EXPECT_EQ(goods_ai->get_state(), r.to);
        EXPECT_EQ(goods_ai->get_start(), nullptr);
        EXPECT_EQ(goods_ai->get_ziel(), nullptr);
    }
    // The removal of a factory takes its forbidden links with it.
    goods_ai->add_forbidden(c.forest, c.mill, wood);
    goods_ai->add_forbidden(c.mine, c.mill, coal);
    remove(c.forest);
    EXPECT_EQ(goods_ai->get_forbidden_connections().get_count(), 1u);
    // Switching off drops the link, and stops the plan.
    goods_ai->set_state(ai_goods_t::NR_BAUE_ROUTE1);
    goods_ai->set_active(false);
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_INIT);
    goods_ai->set_state(ai_goods_t::NR_WATER_SUCCESS);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_WATER_SUCCESS);
    goods_ai->set_active(true);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_INIT);
    // Low net wealth only lets the retirement check run.
    goods_ai->get_finance()->set_account_balance(100000000 / 8 - 1);
    goods_ai->set_state(ai_goods_t::NR_SAMMLE_ROUTEN);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_INIT);
    // So does cash at the floor, which pays no way, whatever the net wealth; a cent above it
    // plans again.
    const sint64 floor = goods_ai->get_finance()->get_starting_money() / 8;
    for (sint64 cash : {floor, floor + 1}) {
        goods_ai->get_finance()->set_account_balance(cash);
        ASSERT_GE(goods_ai->get_finance()->get_netwealth(), floor);
        goods_ai->set_state(ai_goods_t::NR_SAMMLE_ROUTEN);
        step_now();
        EXPECT_EQ(goods_ai->get_state() == ai_goods_t::NR_INIT, cash == floor) << cash;
    }
}

TEST_F(ai_goods_state_test, the_forbidden_list_drops_its_three_oldest_a_year_and_air_stays_off) {
    chain_t c = land_chain();
    fabrik_t* fabs[] = {c.forest, c.mine, c.mill, c.store};
    for (fabrik_t* f : fabs) goods_ai->add_forbidden(f, c.store, coal);
    goods_ai->new_year();
    ASSERT_EQ(goods_ai->get_forbidden_connections().get_count(), 1u);
    EXPECT_TRUE(goods_ai->is_forbidden(c.store, c.store, coal));
    goods_ai->new_year();
    goods_ai->new_year();
    EXPECT_TRUE(goods_ai->get_forbidden_connections().empty());
    goods_ai->set_air_transport(true);
    EXPECT_FALSE(goods_ai->has_air_transport());
    struct row_t {
        uint8 nr;
        bool road, rail;
    } rows[] = {{2, true, false}, {3, true, true}, {7, false, true}};
    for (const row_t& r : rows) {
        ai_goods_t p(r.nr);
        EXPECT_EQ(p.has_road_transport(), r.road) << (int)r.nr;
        EXPECT_EQ(p.has_rail_transport(), r.rail) << (int)r.nr;
        EXPECT_TRUE(p.has_ship_transport());
        EXPECT_EQ(p.get_state(), ai_goods_t::NR_INIT);
    }
}

TEST_F(ai_goods_state_test, young_convoys_and_ships_are_never_retired_for_carrying_nothing) {
    world.set_date(1950, 0, 0);
    vehicle_desc_t truck(road_wt, 50, vehicle_desc_t::diesel), ship(water_wt, 20, vehicle_desc_t::diesel);
    auto make = [&](const vehicle_desc_t* d) {
        convoi_t* cnv = new convoi_t(goods_ai);
        vehicle_t* v = new free_vehicle_t(koord3d(5, 5, 0), d, goods_ai);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        return cnv->get_handle();
    };
    const convoihandle_t young = make(&truck), boat = make(&ship);
    world.set_date(1950, 6, 0);
    convoihandle_t old_one;
    {
        world.set_date(1949, 11, 0);
        old_one = make(&truck);
        world.set_date(1950, 6, 0);
    }
    goods_ai->set_active(true);
    // Seven months old: retired; six months and ships stay.
    goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
    step_now();
    EXPECT_EQ(goods_ai->get_state(), ai_goods_t::NR_INIT);
    EXPECT_FALSE(old_one.is_bound());
    goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
    step_now();
    EXPECT_TRUE(young.is_bound());
    EXPECT_TRUE(boat.is_bound());
    // A year on the young one is old enough.
    world.set_date(1951, 6, 0);
    goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
    step_now();
    EXPECT_TRUE(boat.is_bound());
    EXPECT_FALSE(young.is_bound());
    if (boat.is_bound()) boat->destroy();
}

TEST_F(ai_goods_state_test, a_new_service_is_announced_at_the_start_factory) {
    chain_t c = land_chain();
    goods_ai->set_active(true);
    struct row_t {
        ai_goods_t::state st;
        fabrik_t* from;
        const char* text;
    } rows[] = {
        {ai_goods_t::NR_ROAD_SUCCESS, c.mine, "now operates"},
        {ai_goods_t::NR_RAIL_SUCCESS, c.forest, "opened a new railway"},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.text);
        // Near news of computer players are shown once: start each row afresh.
        world.get_message()->clear();
        plan(r.from, c.mill, coal, r.st);
        step_now();
        EXPECT_EQ(goods_ai->get_state(), ai_goods_t::CHECK_CONVOI);
        EXPECT_EQ(goods_ai->get_harbour(), koord::invalid);
        const auto& list = world.get_message()->get_list();
        ASSERT_EQ(list.get_count(), 1u);
        const message_t::node* news = list.front();
        EXPECT_NE(std::string(news->msg).find(r.text), std::string::npos) << news->msg;
        EXPECT_EQ(news->pos, r.from->get_pos().get_2d());
    }
    world.get_message()->clear();
}

TEST_F(ai_goods_state_test, sites_turn_with_the_map_and_missing_ones_stay_missing) {
    set_site1(koord(3, 4), koord(2, 0));
    goods_ai->rotate90(31);
    EXPECT_EQ(goods_ai->get_platz1(), koord(27, 3));
    EXPECT_EQ(goods_ai->get_size1(), koord(0, 2));
    EXPECT_EQ(goods_ai->get_harbour(), koord::invalid);
    goods_ai->rotate90(31);
    EXPECT_EQ(goods_ai->get_platz1(), koord(28, 27));
    EXPECT_EQ(goods_ai->get_size1(), koord(-2, 0));
}

TEST_F(ai_goods_state_test, a_step_run_from_inside_a_step_does_nothing) {
    world.set_date(1950, 0, 0);
    vehicle_desc_t engine(track_wt, 50, vehicle_desc_t::steam);
    auto make = [&]() {
        convoi_t* cnv = new convoi_t(goods_ai);
        vehicle_t* v = new free_vehicle_t(koord3d(5, 5, 0), &engine, goods_ai);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        return cnv->get_handle();
    };
    const convoihandle_t a = make(), b = make();
    world.set_date(1951, 0, 0);
    // Retiring a train removes its track with the way remover; a frame run from there that
    // stepped the player again would retire the second train in the same visit.
    auto* remover = new callback_tool_t([&] {
        wait(-1000);
        goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
        goods_ai->step();
    });
    put_tool(tool_t::TOOL_WAYREMOVER, remover);
    goods_ai->set_active(true);
    goods_ai->set_state(ai_goods_t::CHECK_CONVOI);
    step_now();
    EXPECT_EQ(remover->calls, 2);
    EXPECT_NE(a.is_bound(), b.is_bound());
    if (a.is_bound()) a->destroy();
    if (b.is_bound()) b->destroy();
}

class ai_goods_record_test : public ai_goods_test {
protected:
    std::string path;
    void SetUp() override {
        ai_goods_test::SetUp();
        path = testing::TempDir() + "ai_goods_record.sve";
    }
    void TearDown() override {
        std::remove(path.c_str());
        ai_goods_test::TearDown();
    }
    // Writes the player's record, then the extra longs, to the file.
    void save(ai_goods_t& p, std::initializer_list<sint32> patch_state = {}) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        p.rdwr(&f);
        for (sint32 v : patch_state) f.rdwr_long(v);
        f.close();
    }
    bool load(ai_goods_t& p) {
        loadsave_t f;
        if (!f.rd_open(path.c_str())) return false;
        p.rdwr(&f);
        const bool ok = !f.is_error();
        f.close();
        return ok;
    }
};

TEST_F(ai_goods_record_test, the_plan_survives_a_save_and_broken_records_lose_nothing_else) {
    chain_t c = land_chain();
    ASSERT_TRUE(goods_ai->get_factory_tree_lowest_missing(c.store));
    goods_ai->get_factory_tree_missing_count(c.store);
    goods_ai->set_state(ai_goods_t::NR_BAUE_ROUTE1);
    goods_ai->add_forbidden(c.mine, c.mill, coal);
    goods_ai->add_forbidden(c.mine, c.mill, nullptr);
    wait(77);
    save(*goods_ai);
    ai_goods_t back(4);
    ASSERT_TRUE(load(back));
    EXPECT_EQ(back.get_state(), ai_goods_t::NR_BAUE_ROUTE1);
    EXPECT_EQ(back.get_start(), c.forest);
    EXPECT_EQ(back.get_ziel(), c.mill);
    EXPECT_EQ(back.get_freight(), wood);
    EXPECT_EQ(back.get_next_construction_steps(), 77);
    // The entry without goods cannot be found again and is dropped.
    ASSERT_EQ(back.get_forbidden_connections().get_count(), 1u);
    EXPECT_TRUE(back.is_forbidden(c.mine, c.mill, coal));
    EXPECT_EQ(back.get_harbour(), koord::invalid);
}

// Writes a freight record by hand: company and base first, then the fields given.
class ai_goods_bad_record_test : public ai_goods_record_test {
protected:
    void write(sint32 state, sint32 delay, koord3d root, const char* goods, sint32 forbidden) {
        loadsave_t f;
        ASSERT_TRUE(f.wr_open(path.c_str(), loadsave_t::binary, "pak/", "0.120.8"));
        ai_t base(5);
        base.rdwr(&f);
        f.rdwr_long(state);
        koord k;
        for (int i = 0; i < 4; i++) k.rdwr(&f);
        sint32 n = 0;
        for (int i = 0; i < 3; i++) f.rdwr_long(n);
        f.rdwr_long(delay);
        root.rdwr(&f);
        koord3d none = koord3d::invalid;
        none.rdwr(&f);
        none.rdwr(&f);
        const char* name = goods;
        f.rdwr_str(name);
        const char* null_name = nullptr;
        for (int i = 0; i < 6; i++) f.rdwr_str(null_name);
        f.rdwr_long(forbidden);
        koord harbour(1, 1);
        harbour.rdwr(&f);
        f.close();
    }
};

TEST_F(ai_goods_bad_record_test, unknown_values_read_as_nothing) {
    chain_t c = land_chain();
    struct row_t {
        const char* what;
        sint32 state, delay;
        koord3d root;
        const char* goods;
        sint32 forbidden;
        bool ok;
        ai_goods_t::state got;
        sint32 steps;
        bool has_root, has_goods;
    } rows[] = {
        {"sound", 2, 5, c.store->get_pos(), "Coal", 0, true, ai_goods_t::NR_BAUE_ROUTE1, 5, true, true},
        {"state beyond the list", 11, 5, c.store->get_pos(), "Coal", 0, true, ai_goods_t::NR_INIT, 5, true,
         true},
        {"negative state", -3, 5, c.store->get_pos(), "Coal", 0, true, ai_goods_t::NR_INIT, 5, true, true},
        // Overdue, as an inactive player's wait becomes: kept, so that saving again writes it.
        {"negative wait", 2, -40, c.store->get_pos(), "Coal", 0, true, ai_goods_t::NR_BAUE_ROUTE1, -40, true,
         true},
        {"off the map and unknown", 2, 5, koord3d(900, 900, 0), "Nothing", 0, true,
         ai_goods_t::NR_BAUE_ROUTE1, 5, false, false},
        {"negative forbidden count", 2, 5, c.store->get_pos(), "Coal", -1, false, ai_goods_t::NR_BAUE_ROUTE1,
         5, true, true},
        {"forbidden count beyond the file", 2, 5, c.store->get_pos(), "Coal", 1 << 30, false,
         ai_goods_t::NR_BAUE_ROUTE1, 5, true, true},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.what);
        write(r.state, r.delay, r.root, r.goods, r.forbidden);
        ai_goods_t p(5);
        EXPECT_EQ(load(p), r.ok);
        EXPECT_EQ(p.get_state(), r.got);
        EXPECT_EQ(p.get_next_construction_steps(), r.steps);
        EXPECT_EQ(p.get_root() != nullptr, r.has_root);
        EXPECT_EQ(p.get_freight() != nullptr, r.has_goods);
        EXPECT_TRUE(p.get_forbidden_connections().empty());
    }
}

} // namespace
