// The economy in motion on a generated map: a coal mine, a power plant some twenty tiles away and
// a town among the plant's workers; trucks carry the mine's coal to the plant, a bus links town
// and plant. Every unit and every coin of six months is accounted for, and a game saved halfway
// loads as it was saved and goes on the same way each time it is loaded. Without the town's side,
// at the game's own month and prices, the coal line alone pays its way.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bauer/fabrikbauer.h"
#include "bauer/goods_manager.h"
#include "bauer/hausbauer.h"
#include "bauer/wegbauer.h"
#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/schedule.h"
#include "dataobj/settings.h"
#include "dataobj/tabfile.h"
#include "descriptor/building_desc.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "jorcity.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorfab.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jortool_change_convoi.h"
#include "jortool_change_depot.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/finance.h"
#include "player/jorplay.h"
#include "tool_dispatch_kit.h"
#include "utils/cbuffer.h"
#include "utils/jorrandom.h"
#include "vehicle/vehicle.h"

#include "factory_site_kit.h"
#include "world_save_helper.h"

namespace {

// One unloading of a truck at the plant: what it carried from where, at which speed, and what
// its convoy booked for it.
struct unloading_t {
    std::vector<std::pair<const goods_desc_t*, uint32>> cargo;
    koord3d from, to;
    sint32 speed_kmh = 0;
    sint64 unloaded = 0;
    sint64 booked = 0;
};

// What a run leaves behind: its statistics and cash, and the next random draws.
struct outcome_t {
    std::vector<sint64> numbers;
    std::vector<uint32> draws;
};

class economy_in_motion_test : public world_save_test_base_t {
protected:
    economy_in_motion_test() : world_save_test_base_t("economy_in_motion_") {}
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

    static constexpr sint16 worker_radius = 14;

    // The generated 64 x 64 world with one town and no factories, with months of 2^16 ms so
    // that six of them run quickly.
    void make() {
        settings_t s;
        s.set_default_climates();
        s.set_size_x(64);
        s.set_size_y(64);
        s.set_map_number(5);
        s.set_city_count(1);
        s.set_factory_count(0);
        s.set_tourist_attractions(0);
        s.set_no_trees(true);
        s.set_use_timeline(0);
        s.set_bits_per_month(month_bits);
        if (stop_upkeep >= 0) s.set_maint_building(stop_upkeep);
        // Busy houses, so that each month sends a few hundred passengers.
        s.set_passenger_factor(64);
        s.set_factory_worker_radius(worker_radius);
        s.set_factory_worker_minimum_towns(0);
        s.set_just_in_time(just_in_time);
        // The user's company alone: no computer player builds or books beside it.
        s.set_player_active(3, false);
        s.set_player_active(6, false);
        setjorrand(777, 0xFFFFFFFFu);
        world.init(&s, nullptr);
    }

    // The first site (rows from the top) of a 2 x 2 factory of kind d whose distance to from lies
    // in [lo, hi] and to avoid is at least away; invalid when none.
    koord3d site(const factory_desc_t* d, koord from, uint32 lo, uint32 hi, koord avoid, uint32 away) {
        return first_factory_site(world, d, 2, [&](koord k) {
            const uint32 dist = koord_distance(k, from);
            return dist >= lo && dist <= hi && koord_distance(k, avoid) >= away;
        });
    }
    // A free flat square beside the factory's footprint at the height of its ground, the one
    // nearest to toward.
    koord3d beside(const fabrik_t* fab, koord toward) {
        const koord o = fab->get_pos().get_2d(), size = fab->get_desc()->get_building()->get_size();
        koord3d best = koord3d::invalid;
        for (sint16 y = -1; y <= size.y; y++) {
            for (sint16 x = -1; x <= size.x; x++) {
                if (x >= 0 && y >= 0 && x < size.x && y < size.y) continue;
                if ((x < 0 || x >= size.x) && (y < 0 || y >= size.y)) continue; // no corners
                const grund_t* gr = world.lookup_kartenboden(o + koord(x, y));
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                    gr->get_top() != 0 || gr->hat_wege()) {
                    continue;
                }
                if (best == koord3d::invalid ||
                    koord_distance(gr->get_pos().get_2d(), toward) < koord_distance(best.get_2d(), toward)) {
                    best = gr->get_pos();
                }
            }
        }
        return best;
    }
    // A road from a to b as the road tool builds it; its squares.
    vector_tpl<koord3d> road(koord3d a, koord3d b) {
        vector_tpl<koord3d> route;
        way_builder_t builder(player);
        builder.init_builder(way_builder_t::strasse, road_desc);
        builder.calc_route(a, b);
        for (const koord3d& k : builder.get_route()) route.append(k);
        builder.build();
        return route;
    }
    // A stop of kind desc on the road square at pos, built for the player.
    halthandle_t stop(koord3d pos, const char* desc) {
        const building_desc_t* d = hausbauer_t::get_desc(desc);
        if (!d) return halthandle_t();
        halthandle_t h = haltestelle_t::create(pos.get_2d(), player);
        for (int layout = 0; layout < 4; layout++) {
            if (hausbauer_t::build_station_extension_depot(player, pos, layout, d, &h)) return h;
        }
        haltestelle_t::destroy(h);
        return halthandle_t();
    }
    // The demo set's biggest one-square houses on the free flat squares of the town stop's
    // catchment that no other stop reaches; the number built.
    int add_houses(stadt_t* town, halthandle_t at) {
        const vector_tpl<const building_desc_t*>* houses =
            hausbauer_t::get_citybuilding_list(building_desc_t::city_res);
        if (!houses || houses->empty()) return 0;
        const building_desc_t* house = nullptr;
        for (const building_desc_t* d : *houses) {
            if (d->get_size() == koord(1, 1) && (!house || d->get_level() > house->get_level())) house = d;
        }
        if (!house) return 0;
        const sint16 cov = (sint16)world.get_settings().get_station_coverage();
        int built = 0;
        for (sint16 dy = -cov; dy <= cov; dy++) {
            for (sint16 dx = -cov; dx <= cov; dx++) {
                const koord k = at->get_basis_pos() + koord(dx, dy);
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
    // The depot window's command text "letter,x,y,z,convoy id[,extra]".
    tool_dispatch_t::result_t depot_command(char letter, convoihandle_t cnv, const char* extra) {
        std::string text =
            std::string(1, letter) + "," + depot->get_pos().get_str() + "," + std::to_string(cnv.get_id());
        if (extra) text += std::string(",") + extra;
        return tool_dispatch_t::run(world, tool_change_depot_t::TOOL_CHANGE_DEPOT, text, player);
    }
    // A convoy of the named vehicle bought in the depot, given the schedule (square, minimum
    // load) in the text the schedule window sends, and started.
    convoihandle_t buy(const char* vehicle, const std::vector<std::pair<koord3d, uint8>>& entries) {
        tool_dispatch_t::result_t r = depot_command('a', convoihandle_t(), vehicle);
        if (!r.made || r.refused()) return convoihandle_t();
        const convoihandle_t cnv = depot->get_convoy_list().back();
        truck_schedule_t edited;
        for (const auto& e : entries) edited.append(world.lookup(e.first), e.second);
        cbuffer_t text;
        edited.sprintf_schedule(text);
        r = tool_dispatch_t::run(world, tool_change_convoi_t::ID,
                                 std::string("g,") + std::to_string(cnv.get_id()) + "," + text.get_str(),
                                 player);
        if (!r.made || r.refused()) return convoihandle_t();
        r = depot_command('b', cnv, nullptr);
        if (r.refused()) return convoihandle_t();
        return cnv;
    }

    // The bus stops in town and beside the plant, the town's houses in their reach and a stop
    // no line serves on the town road to_plant.
    void build_town_side(const vector_tpl<koord3d>& to_plant) {
        const halthandle_t town_stop = stop(town_stop_pos, "BusStop");
        const halthandle_t plant_bus = stop(plant_bus_pos, "BusStop");
        ASSERT_TRUE(town_stop.is_bound());
        ASSERT_TRUE(plant_bus.is_bound());
        ASSERT_TRUE(world.access(plant->get_pos().get_2d())->is_connected(plant_bus));
        // The test places the town's houses in its stop's catchment, rather than growing them; every
        // building of the town then lies in reach of a passenger stop.
        ASSERT_GT(add_houses(town, town_stop), 0);
        // A stop no line serves, on the road out of town, with houses of its own: their
        // passengers find no route.
        for (uint32 i = 2; i + 2 < to_plant.get_count() && !lonely_stop_pos.get_2d().x; i++) {
            if (koord_distance(to_plant[i], town_stop_pos) < 4 ||
                koord_distance(to_plant[i], plant_bus_pos) < 4) {
                continue;
            }
            const halthandle_t h = stop(to_plant[i], "BusStop");
            if (!h.is_bound()) continue;
            lonely_stop_pos = to_plant[i];
            ASSERT_GT(add_houses(town, h), 0);
        }
        ASSERT_NE(lonely_stop_pos, koord3d());
        for (const gebaeude_t* gb : town->get_buildings()) {
            const planquadrat_t* plan = world.access(gb->get_pos().get_2d());
            bool served = false;
            for (uint8 i = 0; i < plan->get_haltlist_count(); i++) {
                served = served || plan->get_haltlist()[i]->is_enabled(goods_manager_t::passengers);
            }
            ASSERT_TRUE(served) << gb->get_pos().get_str();
        }
    }

    // The whole scenario up to the moment the convoys leave the depot.
    void build_scenario() {
        make();
        ASSERT_EQ(world.get_cities().get_count(), 1u);
        town = world.get_cities()[0];
        player = world.get_active_player();
        ASSERT_NE(player, nullptr);
        road_desc = way_builder_t::weg_search(road_wt, 50, world.get_timeline_year_month(), type_flat);
        ASSERT_NE(road_desc, nullptr);
        const factory_desc_t* mine_desc = factory_builder_t::get_desc("Kohlebergwerk");
        const factory_desc_t* plant_desc = factory_builder_t::get_desc("Coal Power Plant");
        ASSERT_NE(mine_desc, nullptr);
        ASSERT_NE(plant_desc, nullptr);

        // The plant within the workers' reach of the town, the mine mine_near to mine_far squares
        // from the plant and out of the town's reach, so that the plant alone takes the town's
        // workers.
        const koord centre = town->get_pos();
        koord3d plant_at = site(plant_desc, centre, 6, 9, centre, 6);
        ASSERT_NE(plant_at, koord3d::invalid);
        koord3d mine_at = site(mine_desc, plant_at.get_2d(), mine_near, mine_far, centre, worker_radius + 4);
        ASSERT_NE(mine_at, koord3d::invalid);
        plant =
            factory_builder_t::build_factory(nullptr, plant_desc, -1, 0, plant_at, world.get_public_player());
        ASSERT_NE(plant, nullptr);
        mine = factory_builder_t::build_factory(&plant_at, mine_desc, mine_production, 0, mine_at,
                                                world.get_public_player());
        ASSERT_NE(mine, nullptr);
        ASSERT_EQ(mine->get_lieferziele().get_count(), 1u);
        ASSERT_EQ(mine->get_lieferziele()[0], plant->get_pos().get_2d());
        ASSERT_EQ(plant->get_target_cities().get_count(), 1u);
        ASSERT_TRUE(mine->get_target_cities().empty());

        // One road from the town hall past the plant to the mine.
        const koord3d town_road = world.lookup_kartenboden(town->get_townhall_road())->get_pos();
        const koord3d plant_side = beside(plant, centre);
        const koord3d mine_side = beside(mine, plant->get_pos().get_2d());
        ASSERT_NE(plant_side, koord3d::invalid);
        ASSERT_NE(mine_side, koord3d::invalid);
        // The town road only for the bus.
        vector_tpl<koord3d> to_plant;
        if (with_bus) {
            for (const koord3d& k : road(town_road, plant_side)) to_plant.append(k);
            ASSERT_GT(to_plant.get_count(), 1u);
        }
        const vector_tpl<koord3d> to_mine = road(plant_side, mine_side);
        line_road_tiles = to_mine.get_count();
        ASSERT_GT(to_mine.get_count(), 2u);
        for (const koord3d& k : to_plant) ASSERT_TRUE(world.lookup(k)->hat_weg(road_wt)) << k.get_str();
        for (const koord3d& k : to_mine) ASSERT_TRUE(world.lookup(k)->hat_weg(road_wt)) << k.get_str();

        // A bus stop in town and beside the plant, truck stops at the plant and the mine.
        town_stop_pos = town_road;
        plant_bus_pos = plant_side;
        plant_truck_pos = to_mine[0] == plant_side ? to_mine[1] : to_mine[to_mine.get_count() - 2];
        mine_stop_pos = mine_side;
        const halthandle_t plant_truck = stop(plant_truck_pos, "TruckStop");
        const halthandle_t mine_stop = stop(mine_stop_pos, "TruckStop");
        ASSERT_TRUE(plant_truck.is_bound());
        ASSERT_TRUE(mine_stop.is_bound());
        ASSERT_TRUE(world.access(plant->get_pos().get_2d())->is_connected(plant_truck));
        ASSERT_TRUE(world.access(mine->get_pos().get_2d())->is_connected(mine_stop));
        if (with_bus) {
            ASSERT_NO_FATAL_FAILURE(build_town_side(to_plant));
        }

        // A depot beside the road between plant and mine, joined to it by a road square of its own.
        for (uint32 i = 1; i + 1 < to_mine.get_count() && !depot; i++) {
            const grund_t* on = world.lookup(to_mine[i]);
            if (on->get_grund_hang() != slope_t::flat || on->get_weg_hang() != slope_t::flat) continue;
            for (ribi_t::ribi dir : ribi_t::nsew) {
                const koord k = to_mine[i].get_2d() + koord(dir);
                grund_t* gr = world.lookup_kartenboden(k);
                if (!gr || gr->get_typ() != grund_t::boden || gr->get_grund_hang() != slope_t::flat ||
                    gr->get_pos().z != to_mine[i].z || gr->hat_wege() || gr->get_top() != 0 ||
                    world.access(k)->get_haltlist_count() != 0)
                    continue;
                way_builder_t builder(player);
                builder.init_builder(way_builder_t::strasse, road_desc);
                builder.calc_route(gr->get_pos(), to_mine[i]);
                if (builder.get_count() != 2) continue;
                builder.build();
                ASSERT_NE(hausbauer_t::build_station_extension_depot(
                              player, gr->get_pos(), 0, hausbauer_t::get_desc("CarDepot"), nullptr),
                          nullptr);
                depot = gr->get_depot();
                break;
            }
        }
        ASSERT_NE(depot, nullptr);

        // The trucks wait at the mine for a full load; the bus shuttles between town and plant.
        for (int i = 0; i < truck_count; i++) {
            const convoihandle_t truck = buy("Bulk_Truck", {{mine_stop_pos, 100}, {plant_truck_pos, 0}});
            ASSERT_TRUE(truck.is_bound()) << i;
            trucks.push_back(truck);
        }
        if (!with_bus) {
            start_month = world.get_current_month();
            return;
        }
        bus = buy("Bus", {{town_stop_pos, 0}, {plant_bus_pos, 0}});
        ASSERT_TRUE(bus.is_bound());
        start_month = world.get_current_month();
    }

    // The same scenario on a new map, from the same seed.
    void rebuild() {
        now = 100000;
        depot = nullptr;
        trucks.clear();
        lonely_stop_pos = koord3d();
        build_scenario();
    }

    // World frames of 20 ms with a world step every fourth, until the month start_month + months
    // has begun; watch is told about every call.
    void run_until(uint32 months, const std::function<void(bool before)>& watch = nullptr) {
        for (uint32 frame = 1; world.get_current_month() < start_month + months; frame++) {
            if (watch) watch(true);
            world.sync_step(20, true, false);
            if (watch) watch(false);
            if (frame % 4 == 0) {
                if (watch) watch(true);
                world.step();
                if (watch) watch(false);
            }
        }
    }

    // A column of the convoy's statistics over all months it keeps.
    static sint64 revenue_of(const convoi_t& c, int type = convoi_t::CONVOI_REVENUE) {
        sint64 n = 0;
        for (int m = 0; m < convoi_t::MAX_MONTHS; m++) n += c.get_finance_history(m, type);
        return n;
    }
    // The maintenance of vehicles and ways the company booked in the months it keeps.
    sint64 maintenance() const {
        sint64 n = 0;
        for (int m = 0; m < MAX_PLAYER_HISTORY_MONTHS; m++) {
            for (int type : {ATV_VEHICLE_MAINTENANCE, ATV_INFRASTRUCTURE_MAINTENANCE}) {
                n += player->get_finance()->get_history_veh_month(TT_ALL, m, type);
            }
        }
        return n;
    }
    // The stops of the scenario, found again by their squares (they are new objects after loading).
    std::vector<halthandle_t> stops() const {
        std::vector<halthandle_t> all;
        for (const koord3d& k :
             {town_stop_pos, plant_bus_pos, plant_truck_pos, mine_stop_pos, lonely_stop_pos}) {
            all.push_back(haltestelle_t::get_halt(k, world.get_player(0)));
        }
        return all;
    }

    // The statistics and cash of the world as it stands; outcome() adds the next random draws.
    outcome_t outcome_numbers() const {
        outcome_t o;
        auto add = [&](sint64 v) { o.numbers.push_back(v); };
        for (const stadt_t* c : world.get_cities()) {
            for (int i = 0; i < 12 * MAX_CITY_HISTORY; i++) add(c->get_city_history_month()[i]);
            add(c->get_einwohner());
        }
        for (const fabrik_t* f : world.get_fab_list()) {
            for (int m = 0; m < MAX_MONTH; m++) {
                for (int s = 0; s < MAX_FAB_STAT; s++) add(f->get_stat(m, s));
                for (const ware_production_t& w : f->get_input()) {
                    for (int s = 0; s < MAX_FAB_GOODS_STAT; s++) add(w.get_stat(m, s));
                }
                for (const ware_production_t& w : f->get_output()) {
                    for (int s = 0; s < MAX_FAB_GOODS_STAT; s++) add(w.get_stat(m, s));
                }
            }
        }
        for (const halthandle_t& h : stops()) {
            for (int m = 0; m < haltestelle_t::MAX_MONTHS; m++) {
                for (int s = 0; s < haltestelle_t::MAX_HALT_COST; s++) add(h->get_finance_history(m, s));
            }
        }
        for (const convoihandle_t& c : world.convoys()) {
            for (int m = 0; m < convoi_t::MAX_MONTHS; m++) {
                for (int s = 0; s < convoi_t::MAX_CONVOI_COST; s++) add(c->get_finance_history(m, s));
            }
        }
        add(world.get_player(0)->get_finance()->get_account_balance());
        return o;
    }
    outcome_t outcome() {
        outcome_t o = outcome_numbers();
        for (int i = 0; i < 8; i++) o.draws.push_back(jorrand_plain());
        return o;
    }

    // What the game holds at this moment beyond its statistics, each as a line: stocks, waiting
    // goods, the convoys where they stand with what they carry, and the random generator's state.
    // (A factory's status and its distribution's turn are worked out anew after loading.)
    std::vector<std::string> holdings() const {
        std::vector<std::string> h;
        for (const fabrik_t* f : world.get_fab_list()) {
            std::ostringstream line;
            line << "factory " << f->get_pos().get_str();
            for (const ware_production_t& w : f->get_input()) {
                line << " in " << w.menge << "/" << w.max << " " << w.placing_orders;
            }
            for (const ware_production_t& w : f->get_output()) {
                line << " out " << w.menge << "/" << w.max << " " << w.min_shipment;
            }
            h.push_back(line.str());
        }
        for (const halthandle_t& s : stops()) {
            std::ostringstream line;
            line << "stop " << s->get_basis_pos().get_str();
            for (const goods_desc_t* g : {goods_manager_t::passengers, goods_manager_t::get_info("Kohle")}) {
                line << " " << s->get_ware_summe(g);
            }
            h.push_back(line.str());
        }
        for (const convoihandle_t& c : world.convoys()) {
            std::ostringstream line;
            line << "convoy " << c->get_pos().get_str() << " state " << c->get_state() << " speed "
                 << c->get_akt_speed() << " wait " << c->get_wait_lock() << " freight "
                 << c->front()->total_freight;
            line << " from " << c->front()->last_stop_pos.get_str() << " bonus " << c->get_speedbonus_kmh()
                 << " route " << c->get_route()->get_count() << " stop "
                 << (int)c->get_schedule()->get_current_stop();
            for (const ware_t& w : c->front()->get_cargo()) {
                line << " " << w.get_amount() << ">";
                line << w.get_zielpos().get_str();
            }
            h.push_back(line.str());
        }
        for (const stadt_t* c : world.get_cities()) {
            std::ostringstream line;
            line << "town " << c->get_einwohner() << " buildings " << c->get_buildings().get_count();
            h.push_back(line.str());
        }
        h.push_back(std::string("random ") + std::to_string(get_random_seed()));
        return h;
    }

    bool save(const std::string& name) {
        return world.save((folder + name).c_str(), loadsave_t::binary, env_t::savegame_version_str, true);
    }

    // After loading: the scenario's objects are new ones, found again.
    void find_again() {
        town = world.get_cities()[0];
        player = world.get_player(0);
        plant = mine = nullptr;
        for (fabrik_t* f : world.get_fab_list()) {
            (f->get_desc()->is_electricity_producer() ? plant : mine) = f;
        }
        trucks.clear();
        bus = convoihandle_t();
        for (const convoihandle_t& c : world.convoys()) {
            if (c->front()->get_desc()->get_freight_type() == goods_manager_t::passengers) {
                bus = c;
            } else {
                trucks.push_back(c);
            }
        }
    }

    // Coal the plant's input booked as arrived, over all months it keeps.
    sint64 plant_arrived() const {
        sint64 n = 0;
        for (int m = 0; m < MAX_MONTH; m++) n += plant->get_input()[0].get_stat(m, GOODS_STAT_ARRIVED);
        return n;
    }

    // A watcher for run_until that logs every unloading of a truck: before each world call the
    // trucks' cargo, after it what they left and what their convoys booked.
    std::function<void(bool)> truck_log(std::vector<unloading_t>& log) {
        pending.assign(trucks.size(), unloading_t());
        revenue_before.assign(trucks.size(), 0);
        freight_before.assign(trucks.size(), 0);
        filled.assign(trucks.size(), false);
        return [this, &log](bool before) {
            for (size_t i = 0; i < trucks.size(); i++) {
                const convoi_t& c = *trucks[i];
                const vehicle_t* v = c.front();
                if (before) {
                    unloading_t& u = pending[i];
                    u.cargo.clear();
                    for (const ware_t& w : v->get_cargo()) u.cargo.push_back({w.get_desc(), w.get_amount()});
                    u.from = v->last_stop_pos;
                    u.speed_kmh = c.get_speedbonus_kmh();
                    revenue_before[i] = revenue_of(c);
                    freight_before[i] = v->total_freight;
                    continue;
                }
                if (v->total_freight == v->get_cargo_max()) filled[i] = true;
                const sint64 booked = revenue_of(c) - revenue_before[i];
                const sint64 left = freight_before[i] - v->total_freight;
                if (booked == 0 && left <= 0) continue;
                unloading_t u = pending[i];
                u.to = v->get_pos();
                u.booked = booked;
                u.unloaded = left > 0 ? left : 0;
                log.push_back(u);
            }
        };
    }

    // Every unloading of the log was at the plant and paid value x distance x amount x speed
    // factor, the factor from the speed the truck left the mine with against the average road
    // speed, never below the base factor; the coal unloaded.
    sint64 check_unloadings(const std::vector<unloading_t>& log) const {
        const sint32 average = world.get_average_speed(road_wt - 1);
        const sint64 base = world.get_settings().get_bonus_basefactor();
        sint64 unloaded = 0;
        for (const unloading_t& u : log) {
            EXPECT_EQ(u.to, plant_truck_pos) << "unloaded elsewhere";
            unloaded += u.unloaded;
            const sint64 distance = std::abs(u.to.x - u.from.x) + std::abs(u.to.y - u.from.y);
            sint64 value = 0;
            for (const auto& [goods, amount] : u.cargo) {
                sint64 factor = 1000;
                if (average > 0) {
                    factor = (u.speed_kmh * 100 / average - 100) * (sint64)goods->get_speed_bonus() + 1000;
                }
                value += std::max(factor, base) * goods->get_value() * distance * amount;
            }
            EXPECT_GT(u.booked, 0);
            EXPECT_EQ(u.booked, (value + 1500) / 3000) << u.from.get_str() << " -> " << u.to.get_str();
        }
        return unloaded;
    }

    // Nothing is lost on the way: what the mine shipped arrived at the plant, is on board or
    // waits at a stop, and the plant counts what is on its way to it.
    void check_coal_on_the_way() const {
        const ware_production_t& out = mine->get_output()[0];
        sint64 shipped = 0, on_board = 0, waiting = 0;
        for (int m = 0; m < MAX_MONTH; m++) shipped += out.get_stat(m, GOODS_STAT_DELIVERED);
        for (const convoihandle_t& t : trucks) on_board += t->front()->total_freight;
        for (const halthandle_t& h : stops()) waiting += h->get_ware_summe(out.get_typ());
        EXPECT_GT(shipped, 0);
        EXPECT_EQ(shipped, plant_arrived() + on_board + waiting);
        EXPECT_EQ(plant->get_input()[0].get_in_transit(), on_board + waiting);
    }

    // Each passenger the town generated went by bus, walked, or was booked unhappy or without a
    // route at a stop; so far this run.
    void check_town_books() const {
        sint64 generated = 0, served = 0, turned_away = 0;
        const int months = (int)(world.get_current_month() - start_month) + 1;
        ASSERT_LE(months, MAX_CITY_HISTORY_MONTHS);
        for (int m = 0; m < months; m++) {
            const sint64* row = town->get_city_history_month() + m * MAX_CITY_HISTORY;
            generated += row[HIST_PAS_GENERATED];
            served += row[HIST_PAS_TRANSPORTED] + row[HIST_PAS_WALKED];
        }
        for (const halthandle_t& h : stops()) {
            for (int m = 0; m < months; m++) {
                turned_away += h->get_finance_history(m, haltestelle_t::HALT_STAT_UNHAPPY) +
                               h->get_finance_history(m, haltestelle_t::HALT_STAT_NO_ROUTE);
            }
        }
        EXPECT_GT(generated, 0);
        EXPECT_GT(served, 0);
        EXPECT_EQ(generated, served + turned_away);
    }

    stadt_t* town = nullptr;
    player_t* player = nullptr;
    const way_desc_t* road_desc = nullptr;
    fabrik_t *mine = nullptr, *plant = nullptr;
    koord3d town_stop_pos, plant_bus_pos, plant_truck_pos, mine_stop_pos, lonely_stop_pos;
    depot_t* depot = nullptr;
    std::vector<convoihandle_t> trucks;
    convoihandle_t bus;
    uint32 start_month = 0;
    // The factories' scheme: 1 classic, 2 with demand buffers.
    uint8 just_in_time = 1;
    // Months of 2^16 ms and a generous mine, so that three trucks fill within the first month;
    // a freight case takes the game's month, the mine's own production and its own distance.
    sint16 month_bits = 16;
    sint32 mine_production = 800;
    uint32 mine_near = 20, mine_far = 30;
    int truck_count = 3;
    bool with_bus = true;
    // A stop's and depot's upkeep (negative: the built-in one).
    sint32 stop_upkeep = -1;
    uint32 line_road_tiles = 0;
    std::vector<unloading_t> pending;
    std::vector<sint64> revenue_before, freight_before;
    std::vector<bool> filled;
};

} // namespace

TEST_F(economy_in_motion_test, six_months_of_coal_and_workers_add_up) {
    for (uint8 scheme : {1, 2}) {
        SCOPED_TRACE(scheme);
        just_in_time = scheme;
        ASSERT_NO_FATAL_FAILURE(rebuild());
        const sint64 cash_before = player->get_finance()->get_account_balance();
        const sint64 maintenance_before = maintenance();
        std::vector<unloading_t> log;
        run_until(6, truck_log(log));

        // Every truck loaded full, and what they unloaded is what the plant booked as arrived.
        for (size_t i = 0; i < filled.size(); i++) EXPECT_TRUE(filled[i]) << "truck " << i;
        EXPECT_GE(log.size(), 6u);
        const sint64 unloaded = check_unloadings(log);
        EXPECT_GT(unloaded, 0);
        EXPECT_EQ(plant_arrived(), unloaded);
        check_coal_on_the_way();
        check_town_books();
        // The bus earned its fares between town and plant.
        EXPECT_GT(revenue_of(*bus), 0);
        // The company's cash moved by what the convoys earned and cost and the maintenance,
        // nothing else.
        sint64 convoys = 0;
        for (const convoihandle_t& c : world.convoys()) {
            convoys += revenue_of(*c) + revenue_of(*c, convoi_t::CONVOI_OPERATIONS);
        }
        EXPECT_NE(maintenance(), maintenance_before);
        EXPECT_EQ(player->get_finance()->get_account_balance() - cash_before,
                  convoys + maintenance() - maintenance_before);
    }
}

// Loading restarts what the records do not keep (the towns' generation and growth clocks, the
// factories' production remainders, the convoys' speed fractions), so a loaded game goes its
// own way from there: it must hold what was saved, keep the months before, account as exactly,
// and go the same way each time it is loaded.
TEST_F(economy_in_motion_test, a_game_saved_at_month_three_loads_as_it_was_and_goes_on_alike) {
    // The uninterrupted run, and one that only saved at month three: saving leaves the game alone.
    ASSERT_NO_FATAL_FAILURE(build_scenario());
    run_until(6);
    const outcome_t straight = outcome();
    ASSERT_NO_FATAL_FAILURE(rebuild());
    run_until(3);
    ASSERT_TRUE(save("s.sve"));
    run_until(6);
    {
        const outcome_t saved_only = outcome();
        EXPECT_TRUE(saved_only.numbers == straight.numbers);
        EXPECT_EQ(saved_only.draws, straight.draws);
    }

    // Saved and loaded at month three, it holds what it held and saves the same bytes again.
    ASSERT_NO_FATAL_FAILURE(rebuild());
    run_until(3);
    const std::vector<std::string> held = holdings();
    const outcome_t at_save = outcome_numbers();
    ASSERT_TRUE(save("a.sve"));
    ASSERT_TRUE(world.load((folder + "a.sve").c_str()));
    ASSERT_TRUE(save("b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    EXPECT_EQ(holdings(), held);
    EXPECT_TRUE(outcome_numbers().numbers == at_save.numbers);
    ASSERT_EQ(world.convoys().get_count(), 4u);
    find_again();
    ASSERT_NE(plant, nullptr);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(trucks.size(), 3u);

    // From there on every unloading pays as it should and reaches the plant, and the town's
    // passengers still add up.
    const sint64 arrived_at_save = plant_arrived();
    std::vector<unloading_t> log;
    run_until(6, truck_log(log));
    EXPECT_GE(log.size(), 3u);
    EXPECT_EQ(plant_arrived() - arrived_at_save, check_unloadings(log));
    check_coal_on_the_way();
    check_town_books();
    const outcome_t reloaded = outcome();

    // The town's months before the save are the uninterrupted run's.
    for (int m = 4; m < MAX_CITY_HISTORY_MONTHS; m++) {
        for (int c = 0; c < MAX_CITY_HISTORY; c++) {
            EXPECT_EQ(reloaded.numbers[(size_t)(m * MAX_CITY_HISTORY + c)],
                      straight.numbers[(size_t)(m * MAX_CITY_HISTORY + c)])
                << "row " << m << " column " << c;
        }
    }

    // The same game saved and loaded once more goes the same way to the same statistics, cash
    // and random draws.
    ASSERT_NO_FATAL_FAILURE(rebuild());
    run_until(3);
    ASSERT_TRUE(save("c.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "c.sve"));
    ASSERT_TRUE(world.load((folder + "c.sve").c_str()));
    run_until(6);
    const outcome_t again = outcome();
    EXPECT_TRUE(again.numbers == reloaded.numbers);
    EXPECT_EQ(again.draws, reloaded.draws);
}

// A player's first freight line at the game's own month length and prices: two trucks carry the
// coal of the least productive demo mine some forty squares along a new dirt road to a power
// plant.
// Over four months its fares exceed its trucks' running costs and the upkeep of its road, stops
// and depot.
TEST_F(economy_in_motion_test, a_coal_truck_line_earns_more_than_its_running_costs_and_upkeep) {
    tabfile_t file;
    ASSERT_TRUE(file.open(JOR_BUILD_DIR "/config/jorvconf.tab"));
    tabfileobj_t config;
    file.read(config);
    stop_upkeep = config.get_int("maintenance_building", -1);
    ASSERT_GT(stop_upkeep, 0);
    month_bits = settings_t().get_bits_per_month();
    // The least a generated demo mine produces.
    mine_production = factory_builder_t::get_desc("Kohlebergwerk")->get_productivity();
    mine_near = 36;
    mine_far = 50;
    truck_count = 2;
    with_bus = false;
    ASSERT_NO_FATAL_FAILURE(build_scenario());
    const sint64 cash_at_start = player->get_finance()->get_account_balance();
    const sint64 maintenance_at_start = maintenance();
    run_until(4);

    sint64 revenue = 0, running = 0;
    for (const convoihandle_t& t : trucks) {
        revenue += revenue_of(*t);
        running += revenue_of(*t, convoi_t::CONVOI_OPERATIONS);
    }
    const sint64 upkeep = maintenance() - maintenance_at_start;
    const sint64 earned = player->get_finance()->get_account_balance() - cash_at_start;
    printf("coal line of %u road squares, four months: revenue %.2f, running %.2f, upkeep %.2f, earned %.2f, "
           "coal arrived %lld\n",
           line_road_tiles, revenue / 100.0, running / 100.0, upkeep / 100.0, earned / 100.0,
           (long long)plant_arrived());
    EXPECT_GE(line_road_tiles, 30u);
    EXPECT_GT(plant_arrived(), 0);
    EXPECT_LT(running, 0);
    EXPECT_LT(upkeep, 0);
    EXPECT_EQ(earned, revenue + running + upkeep);
    EXPECT_GT(earned, 0);
}
