// The first bus line on a generated map: two towns, a road built between them, a stop in each
// and a depot, a bus bought and started through the depot's command texts; it carries
// passengers both ways, is paid at each stop what the fare formula gives and books its money on
// the company, and a saved game goes on alike.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "descriptor/building_desc.h"
#include "descriptor/goods_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "obj/gebaeude.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "tool_dispatch_kit.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

#include "world_save_helper.h"

namespace {

class first_bus_line_test : public world_save_test_base_t {
protected:
    first_bus_line_test() : world_save_test_base_t("first_bus_line_") {}
    uint8 saved_river_types = env_t::river_types;
    sint32 saved_road_length = env_t::intercity_road_length;
    void SetUp() override {
        world_save_test_base_t::SetUp();
        env_t::river_types = 0;
        env_t::intercity_road_length = 0;
    }
    void TearDown() override {
        env_t::river_types = saved_river_types;
        env_t::intercity_road_length = saved_road_length;
        world_save_test_base_t::TearDown();
    }
    // The generated 128 x 128 world of seed with two towns, no rivers, trees or factories,
    // and no road between the towns.
    void make(sint32 seed) {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(128);
        s.set_size_y(128);
        s.set_map_number(seed);
        s.set_city_count(2);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        // The user's company alone: no computer player builds or books beside it.
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }

    // A world step every four frames of 20 ms (the towns send their passengers from there),
    // until done() or limit_ms of world time; false when the limit came first. Each frame and
    // step in which the bus is paid checks the pay against the fare formula.
    bool run(uint32 limit_ms, const std::function<bool()>& done) {
        const uint32 end = world.get_ticks() + limit_ms;
        for (uint32 frame = 1; world.get_ticks() < end; frame++) {
            fare_checked([&] { world.sync_step(20, true, false); });
            if (frame % 4 == 0) {
                fare_checked([&] { world.step(); });
                if (done()) return true;
            }
        }
        return false;
    }
    // Runs advance and checks what the bus was paid in it, if anything.
    void fare_checked(const std::function<void()>& advance) {
        const std::vector<fare_basis_t> basis = fare_bases();
        const sint64 booked = bus.is_bound() ? sum_months(*bus, convoi_t::CONVOI_REVENUE) : 0;
        advance();
        check_fares(basis, booked);
    }
    // What a vehicle's next pay is made of, taken before a frame: its cargo, where it last
    // stopped and the bus's speed for the bonus.
    struct fare_basis_t {
        std::vector<ware_t> cargo;
        koord3d from;
        sint32 kmh = 0;
    };
    std::vector<fare_basis_t> fare_bases() const {
        std::vector<fare_basis_t> basis;
        if (!bus.is_bound()) return basis;
        for (uint8 i = 0; i < bus->get_vehicle_count(); i++) {
            const vehicle_t* v = bus->get_vehikel(i);
            fare_basis_t b;
            for (const ware_t& w : v->get_cargo()) b.cargo.push_back(w);
            b.from = v->last_stop_pos;
            b.kmh = bus->get_speedbonus_kmh();
            basis.push_back(b);
        }
        return basis;
    }
    // The fare formula for cargo carried from b.from to to: per packet the goods' value times the
    // speed factor (the bonus base factor at least) times the paid distance and the amount,
    // summed, in 1/3000 rounded to the nearest.
    sint64 fare(const fare_basis_t& b, koord3d to) const {
        const settings_t& s = world.get_settings();
        const sint32 average = world.get_average_speed(road_wt - 1);
        const koord from = b.from.get_2d(), end = to.get_2d();
        const auto d = [](koord p, koord q) { return (sint64)std::abs(p.x - q.x) + std::abs(p.y - q.y); };
        sint64 value = 0;
        for (const ware_t& w : b.cargo) {
            sint64 distance = d(from, end);
            if (s.get_pay_for_total_distance() == 1 && w.get_zwischenziel().is_bound()) {
                const koord t = w.get_zwischenziel()->get_basis_pos();
                distance = d(from, t) - d(end, t);
            } else if (s.get_pay_for_total_distance() == 2) {
                distance = d(from, w.get_zielpos()) - d(end, w.get_zielpos());
            }
            const goods_desc_t* g = w.get_desc();
            const sint64 bonus = 1000 + ((sint64)b.kmh * 100 / average - 100) * g->get_speed_bonus();
            const sint64 factor = std::max<sint64>(s.get_bonus_basefactor(), bonus);
            value += g->get_value() * factor * distance * (sint64)w.get_amount();
        }
        return (value + 1500) / 3000;
    }
    // A vehicle whose last stop moved in the frame was paid: the revenue the bus booked in the
    // frame is the fare of what it carried there from basis.
    void check_fares(const std::vector<fare_basis_t>& basis, sint64 booked_before) {
        if (!bus.is_bound() || basis.size() != bus->get_vehicle_count()) return;
        bool paid = false;
        sint64 expected = 0;
        for (uint8 i = 0; i < bus->get_vehicle_count(); i++) {
            const koord3d to = bus->get_vehikel(i)->last_stop_pos;
            if (to == basis[i].from) continue;
            paid = true;
            expected += fare(basis[i], to);
        }
        if (!paid) return;
        const sint64 booked = sum_months(*bus, convoi_t::CONVOI_REVENUE) - booked_before;
        fares.expected += expected;
        if (expected != 0) fares.paid_stops++;
        if (booked != expected && fares.mismatch.empty()) {
            fares.mismatch = "at " + std::string(bus->front()->get_pos().get_str()) + " booked " +
                             std::to_string(booked) + ", the formula gives " + std::to_string(expected);
        }
    }

    // Builds the demo set's biggest houses on the free flat squares covered by stop alone and enters
    // them into town; the number built.
    int add_houses(stadt_t* town, halthandle_t stop) {
        const vector_tpl<const building_desc_t*>* houses =
            hausbauer_t::get_citybuilding_list(building_desc_t::city_res);
        if (!houses || houses->empty()) return 0;
        // The one-square kind of the highest level: the most passengers a square sends.
        const building_desc_t* house = nullptr;
        for (const building_desc_t* d : *houses) {
            if (d->get_size() == koord(1, 1) && (!house || d->get_level() > house->get_level())) house = d;
        }
        if (!house) return 0;
        const sint16 cov = (sint16)world.get_settings().get_station_coverage();
        const koord at = stop->get_basis_pos();
        int built = 0;
        for (sint16 dy = -cov; dy <= cov; dy++) {
            for (sint16 dx = -cov; dx <= cov; dx++) {
                const koord k = at + koord(dx, dy);
                grund_t* gr = world.lookup_kartenboden(k);
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                    gr->hat_wege() || gr->get_top() != 0 || world.access(k)->get_haltlist_count() != 1) {
                    continue;
                }
                gebaeude_t* gb = hausbauer_t::build(nullptr, gr->get_pos(), 0, house);
                if (!gb) continue;
                town->add_gebaeude_to_stadt(gb);
                built++;
            }
        }
        return built;
    }
    // The depot window's command text "letter,x,y,z,convoy id[,extra]", sent for player.
    tool_dispatch_t::result_t depot_command(char letter, const depot_t* depot, convoihandle_t cnv,
                                            const char* extra, player_t* player) {
        std::string text =
            std::string(1, letter) + "," + depot->get_pos().get_str() + "," + std::to_string(cnv.get_id());
        if (extra) text += std::string(",") + extra;
        return tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT, text, player);
    }
    static sint64 sum_months(const convoi_t& c, int type) {
        sint64 n = 0;
        for (int m = 0; m < convoi_t::MAX_MONTHS; m++) n += c.get_finance_history(m, type);
        return n;
    }
    // The three months the scenario can span.
    static sint64 sum_months(const haltestelle_t& h, int type) {
        sint64 n = 0;
        for (int m = 0; m < 3; m++) n += h.get_finance_history(m, type);
        return n;
    }
    // What a player sees of the bus: where it stands, its state, its cargo and its schedule.
    static std::string describe(const convoi_t& c) {
        std::string d = std::string(c.front()->get_pos().get_str()) + " state " +
                        std::to_string(c.get_state()) + " freight " +
                        std::to_string(c.front()->total_freight) + " cargo";
        for (const ware_t& w : c.front()->get_cargo()) {
            d += std::string(" ") + std::to_string(w.get_amount()) + ">" + w.get_zielpos().get_str();
        }
        const schedule_t* s = c.get_schedule();
        d += " schedule " + std::to_string(s->get_current_stop()) + ":";
        for (uint8 i = 0; i < s->get_count(); i++) d += std::string(" ") + s->get_entry(i).pos.get_str();
        return d;
    }
    bool save(const char* name) {
        return world.save((folder + name).c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }
    // The line of the scenario: world, road, stops, depot and the bus, run until it carried
    // passengers both ways (at most two months).
    void open_line() {
        make(21);
        ASSERT_EQ(world.get_cities().get_count(), 2u);
        ta = world.get_cities()[0];
        tb = world.get_cities()[1];
        const sint32 apart = (sint32)koord_distance(ta->get_pos(), tb->get_pos());
        ASSERT_GE(apart, 30);
        ASSERT_LE(apart, 40);
        player = world.get_active_player();
        ASSERT_NE(player, nullptr);
        player_nr = player->get_player_nr();

        // The road between the roads in front of the town halls, as the road tool builds it.
        const uint16 month = world.get_timeline_year_month();
        const way_desc_t* road = way_builder_t::weg_search(road_wt, 50, month, type_flat);
        ASSERT_NE(road, nullptr);
        ra = world.lookup_kartenboden(ta->get_townhall_road())->get_pos();
        rb = world.lookup_kartenboden(tb->get_townhall_road())->get_pos();
        vector_tpl<koord3d> route;
        {
            way_builder_t builder(player);
            builder.init_builder(way_builder_t::strasse, road);
            builder.calc_route(ra, rb);
            ASSERT_GT(builder.get_count(), 1u);
            for (const koord3d& k : builder.get_route()) route.append(k);
            builder.build();
        }
        for (const koord3d& k : route) ASSERT_TRUE(world.lookup(k)->hat_weg(road_wt)) << k.get_str();

        // A stop on each of those two road squares, built for the player's company.
        const building_desc_t* stop_desc = hausbauer_t::get_desc("BusStop");
        const building_desc_t* depot_desc = hausbauer_t::get_desc("CarDepot");
        ASSERT_NE(stop_desc, nullptr);
        ASSERT_NE(depot_desc, nullptr);
        for (int i = 0; i < 2; i++) {
            const koord3d pos = i == 0 ? ra : rb;
            stops[i] = haltestelle_t::create(pos.get_2d(), player);
            ASSERT_NE(hausbauer_t::build_station_extension_depot(player, pos, 0, stop_desc, &stops[i]),
                      nullptr);
            ASSERT_EQ(world.lookup(pos)->get_halt(), stops[i]);
            ASSERT_EQ(stops[i]->get_owner(), player);
        }
        home[0] = ta->get_pos();
        home[1] = tb->get_pos();
        // Each town hall lies in the catchment of its town's stop alone.
        for (int i = 0; i < 2; i++) {
            const planquadrat_t* plan = world.access(home[i]);
            ASSERT_EQ(plan->get_haltlist_count(), 1) << i;
            ASSERT_EQ(plan->get_haltlist()[0], stops[i]) << i;
        }

        // Each town gets houses in its stop's catchment, placed here rather than grown.
        for (int i = 0; i < 2; i++) {
            ASSERT_GT(add_houses(world.get_cities()[i], stops[i]), 0) << i;
        }

        // A depot beside the road near town A, joined to it by a road square of its own.
        depot = nullptr;
        for (uint32 i = 1; i + 1 < route.get_count() && !depot; i++) {
            const grund_t* on = world.lookup(route[i]);
            if (on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat) continue;
            for (ribi_t::ribi dir : ribi_t::nsew) {
                const koord k = route[i].get_2d() + koord(dir);
                grund_t* gr = world.lookup_kartenboden(k);
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                    gr->get_pos().z != route[i].z || gr->hat_wege() || gr->get_top() != 0 ||
                    world.access(k)->get_haltlist_count() != 0)
                    continue;
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, road);
                builder.calc_route(gr->get_pos(), route[i]);
                if (builder.get_count() != 2) continue;
                builder.build();
                ASSERT_NE(
                    hausbauer_t::build_station_extension_depot(player, gr->get_pos(), 0, depot_desc, nullptr),
                    nullptr);
                depot = gr->get_depot();
                break;
            }
        }
        ASSERT_NE(depot, nullptr);
        ASSERT_EQ(depot->get_owner(), player);

        // The bus, bought and started with the texts the depot window sends.
        tool_dispatch_t::result_t r = depot_command('a', depot, convoihandle_t(), "Bus", player);
        ASSERT_TRUE(r.made);
        ASSERT_FALSE(r.refused()) << r.log;
        ASSERT_EQ(depot->get_convoy_list().get_count(), 1u);
        bus = depot->get_convoy_list().front();
        ASSERT_EQ(bus->get_vehicle_count(), 1);
        // The schedule A -> B in the text the schedule window sends for the bus.
        {
            truck_schedule_t edited;
            ASSERT_TRUE(edited.append(world.lookup(ra)));
            ASSERT_TRUE(edited.append(world.lookup(rb)));
            cbuffer_t text;
            edited.sprintf_schedule(text);
            r = tool_dispatch_t::run(world, tool_change_convoi_t::ID,
                                     "g," + std::to_string(bus.get_id()) + "," + text.get_str(), player);
            ASSERT_TRUE(r.made);
            ASSERT_FALSE(r.refused()) << r.log;
        }
        ASSERT_NE(bus->get_schedule(), nullptr);
        ASSERT_EQ(bus->get_schedule()->get_count(), 2);
        EXPECT_EQ(bus->get_schedule()->get_entry(0).pos, ra);
        EXPECT_EQ(bus->get_schedule()->get_entry(1).pos, rb);

        // The towns send passengers before the bus sets out, enough for a first round trip that
        // pays (at most a month).
        const bool waiting = run(world.ticks_per_world_month(), [&] {
            return stops[0]->get_ware_summe(goods_manager_t::passengers) >= 30 &&
                   stops[1]->get_ware_summe(goods_manager_t::passengers) >= 30;
        });
        ASSERT_TRUE(waiting) << "sent " << towns_sent() << " unrouted " << towns_unrouted();

        cash_before = player->get_finance()->get_account_balance();
        maintenance_before = year_row(ATV_VEHICLE_MAINTENANCE) + year_row(ATV_INFRASTRUCTURE_MAINTENANCE);
        r = depot_command('b', depot, bus, nullptr, player);
        ASSERT_FALSE(r.refused()) << r.log;
        ASSERT_TRUE(depot->get_convoy_list().empty());

        // Passengers both ways within two months.
        const uint32 two_months = 2 * world.ticks_per_world_month();
        const bool both_ways = run(two_months, [&] {
            return sum_months(*stops[0], haltestelle_t::HALT_STAT_ARRIVED) > 0 &&
                   sum_months(*stops[1], haltestelle_t::HALT_STAT_ARRIVED) > 0;
        });
        ASSERT_TRUE(both_ways) << "sent " << towns_sent() << " unrouted " << towns_unrouted() << " state "
                               << bus->get_state() << " at " << bus->front()->get_pos().get_str();
        carried = sum_months(*bus, convoi_t::CONVOI_TRANSPORTED_GOODS);
        EXPECT_GT(carried, 0);
        EXPECT_GT(sum_months(*stops[0], haltestelle_t::HALT_STAT_DEPARTED), 0);
        EXPECT_GT(sum_months(*stops[1], haltestelle_t::HALT_STAT_DEPARTED), 0);
    }
    // Passengers and mail the towns' stops took in this year, and those no route was found for.
    sint64 towns_sent() const { return towns_year(HIST_PAS_TRANSPORTED) + towns_year(HIST_MAIL_TRANSPORTED); }
    sint64 towns_unrouted() const {
        return towns_year(HIST_PAS_GENERATED) + towns_year(HIST_MAIL_GENERATED) - towns_sent() -
               towns_year(HIST_PAS_WALKED) - towns_year(HIST_MAIL_WALKED);
    }
    sint64 towns_year(int col) const {
        sint64 n = 0;
        for (const stadt_t* c : world.get_cities()) n += c->get_city_history_year()[col];
        return n;
    }
    sint64 year_row(int type) const { return player->get_finance()->get_history_veh_year(TT_ALL, 0, type); }

    const stadt_t* ta = nullptr;
    const stadt_t* tb = nullptr;
    player_t* player = nullptr;
    uint8 player_nr = 0;
    koord3d ra, rb;
    koord home[2];
    halthandle_t stops[2];
    depot_t* depot = nullptr;
    convoihandle_t bus;
    sint64 cash_before = 0, maintenance_before = 0, carried = 0;
    // The fares of the stops the bus was paid at, and the first stop whose pay differed.
    struct {
        sint64 expected = 0;
        int paid_stops = 0;
        std::string mismatch;
    } fares;
};
} // namespace

TEST_F(first_bus_line_test, a_bus_carries_passengers_between_two_towns_and_earns_its_money) {
    ASSERT_NO_FATAL_FAILURE(open_line());
    const sint64 revenue = sum_months(*bus, convoi_t::CONVOI_REVENUE);
    const sint64 operations = sum_months(*bus, convoi_t::CONVOI_OPERATIONS);
    EXPECT_GT(revenue, 0);
    EXPECT_LT(operations, 0);
    EXPECT_GT(revenue + operations, 0);
    // Each stop paid the fare of what the bus carried there, both ways.
    EXPECT_GE(fares.paid_stops, 2);
    EXPECT_EQ(fares.mismatch, "");
    EXPECT_EQ(revenue, fares.expected);
    // The company's cash moved by what the bus booked and the month's maintenance, nothing else.
    const sint64 maintenance =
        year_row(ATV_VEHICLE_MAINTENANCE) + year_row(ATV_INFRASTRUCTURE_MAINTENANCE) - maintenance_before;
    EXPECT_EQ(player->get_finance()->get_account_balance() - cash_before, revenue + operations + maintenance);
}

TEST_F(first_bus_line_test, a_saved_and_loaded_bus_stands_where_it_stood_and_drives_on) {
    ASSERT_NO_FATAL_FAILURE(open_line());
    // Saved and loaded, the bus stands where it stood with all it had, and goes on.
    ASSERT_TRUE(save("a.sve"));
    const std::string before = describe(*bus);
    const sint64 carried_before = carried;
    const sint64 assets_before = year_row(ATV_NON_FINANCIAL_ASSETS);
    ASSERT_GT(assets_before, 0) << "the bus is worth something";
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    ASSERT_TRUE(save("b.sve"));
    // The towns, the stops with their walkers and the bus come back byte for byte.
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    ASSERT_EQ(world.get_cities().get_count(), 2u);
    EXPECT_EQ(world.get_cities()[0]->get_pos(), home[0]);
    EXPECT_EQ(world.get_cities()[1]->get_pos(), home[1]);
    ASSERT_EQ(world.convoys().get_count(), 1u);
    const convoihandle_t loaded = world.convoys()[0];
    EXPECT_EQ(describe(*loaded), before);
    EXPECT_EQ(sum_months(*loaded, convoi_t::CONVOI_TRANSPORTED_GOODS), carried_before);
    player_t* owner = world.get_player(player_nr);
    ASSERT_NE(owner, nullptr);
    // The loaded company counts its bus among its assets again.
    EXPECT_EQ(owner->get_finance()->get_history_veh_year(TT_ALL, 0, ATV_NON_FINANCIAL_ASSETS), assets_before);
    const halthandle_t la = haltestelle_t::get_halt(ra, owner), lb = haltestelle_t::get_halt(rb, owner);
    ASSERT_TRUE(la.is_bound());
    ASSERT_TRUE(lb.is_bound());
    const sint64 arrived_a = sum_months(*la, haltestelle_t::HALT_STAT_ARRIVED);
    const sint64 arrived_b = sum_months(*lb, haltestelle_t::HALT_STAT_ARRIVED);
    const bool carried_again = run(world.ticks_per_world_month(), [&] {
        return sum_months(*la, haltestelle_t::HALT_STAT_ARRIVED) > arrived_a &&
               sum_months(*lb, haltestelle_t::HALT_STAT_ARRIVED) > arrived_b;
    });
    EXPECT_TRUE(carried_again) << "sent " << towns_sent() << " unrouted " << towns_unrouted() << " "
                               << describe(*loaded);
}
