// Vehicle cargo: unloading by next stop or destination, loading for given next stops with
// merging, stale packets after a schedule change, revenue by distance mode and sale value.
#include <cmath>
#include <gtest/gtest.h>

#include "dataobj/schedule.h"
#include "loading_kit.h"
#include "utils/cbuffer.h"
#include "utils/log_capture.h"

namespace {

class vehicle_cargo_test : public loading_test {
protected:
    // A bus at A with schedule "AB", loaded with what waits at A for B.
    convoihandle_t loaded_bus(const char* road = "A---B-C") {
        layout({road});
        passengers('A', 'B', 20);
        convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
        c->front()->load_cargo(stop('A'), dest('B'));
        return c;
    }
    const vector_tpl<halthandle_t>& dest(char s) {
        destinations.clear();
        destinations.append(stop(s));
        return destinations;
    }
    vector_tpl<halthandle_t> destinations;
};

TEST_F(vehicle_cargo_test, unloading_takes_what_is_bound_here_unless_all_must_go) {
    convoihandle_t c = loaded_bus();
    vehicle_t* v = c->front();
    ASSERT_EQ(v->total_freight, 20);
    // Neither next stop nor destination: stays.
    EXPECT_EQ(v->unload_cargo(stop('C'), false), 0);
    EXPECT_EQ(v->total_freight, 20);
    // A stop that takes no passengers unloads nothing and books nothing.
    add_stop_tile('F', ground(5, 0), freight_stop);
    EXPECT_EQ(v->unload_cargo(stop('F'), true), 0);
    EXPECT_EQ(stop('F')->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED), 0);
    // With unload_all every packet leaves.
    EXPECT_EQ(v->unload_cargo(stop('C'), true), 20);
    EXPECT_EQ(v->total_freight, 0);
    EXPECT_EQ(v->get_total_weight(), v->get_desc()->get_weight());
    EXPECT_EQ(stop('C')->get_finance_history(0, haltestelle_t::HALT_STAT_ARRIVED), 20);
    EXPECT_EQ(c->get_finance_history(0, convoi_t::CONVOI_TRANSPORTED_GOODS), 20);
}

TEST_F(vehicle_cargo_test, packets_whose_stop_vanished_are_dropped_with_a_log_line) {
    convoihandle_t c = loaded_bus();
    vehicle_t* v = c->front();
    halthandle_t b = stop('B');
    b->rem_grund(ground(4, 0));
    haltestelle_t::destroy(b);
    stops.erase('B');
    log_capture_t log;
    EXPECT_EQ(v->unload_cargo(stop('A'), false), 0);
    EXPECT_EQ(v->total_freight, 0);
    EXPECT_TRUE(v->get_cargo().empty());
    EXPECT_NE(log.text().find("destination of 20"), std::string::npos) << log.text();
}

TEST_F(vehicle_cargo_test, loading_merges_packets_of_one_destination) {
    layout({"A---B"});
    passengers('A', 'B', 7);
    passengers('A', 'B', 5);
    // Two stored packets of one destination merge at the stop already; load twice instead.
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
    vehicle_t* v = c->front();
    EXPECT_EQ(v->load_cargo(stop('A'), dest('B')), 12);
    passengers('A', 'B', 8);
    EXPECT_EQ(v->load_cargo(stop('A'), dest('B')), 8);
    EXPECT_EQ(v->get_cargo().get_count(), 1u);
    EXPECT_EQ(v->get_cargo().front().get_amount(), 20u);
    EXPECT_EQ(v->get_cargo_weight(), 20u * pas->get_weight_per_unit());
    EXPECT_EQ(v->get_total_weight(), v->get_desc()->get_weight() + v->get_cargo_weight());
    // Nothing for other next stops, and never beyond the capacity of 60.
    passengers('A', 'B', 100);
    EXPECT_EQ(v->load_cargo(stop('A'), dest('A')), 0);
    EXPECT_EQ(v->load_cargo(stop('A'), dest('B')), 40);
    EXPECT_TRUE(v->is_full());
    EXPECT_EQ(v->load_cargo(stop('A'), dest('B')), 0);
    // After discarding, the full capacity loads again.
    v->discard_cargo();
    EXPECT_EQ(v->total_freight, 0);
    EXPECT_EQ(v->load_cargo(stop('A'), dest('B')), 60);
}

TEST_F(vehicle_cargo_test, stale_cargo_is_redirected_or_dropped) {
    convoihandle_t c = loaded_bus();
    vehicle_t* v = c->front();
    // A new schedule without B: the packets head for its first entry that takes passengers.
    schedule_t* s = new truck_schedule_t();
    s->append(world.lookup(stop('C')->get_basis_pos3d()));
    s->append(world.lookup(stop('A')->get_basis_pos3d()));
    s->finish_editing();
    c->set_schedule(s);
    c->check_freight();
    ASSERT_EQ(v->get_cargo().get_count(), 1u);
    EXPECT_EQ(v->get_cargo().front().get_zwischenziel(), stop('C'));
    EXPECT_EQ(v->get_cargo().front().get_ziel(), stop('B'));
    EXPECT_EQ(v->total_freight, 20);

    // A schedule of stops that take no passengers drops them.
    add_stop_tile('F', ground(5, 0), freight_stop);
    schedule_t* f = new truck_schedule_t();
    f->append(world.lookup(stop('F')->get_basis_pos3d()));
    f->finish_editing();
    c->set_schedule(f);
    c->check_freight();
    EXPECT_TRUE(v->get_cargo().empty());
    EXPECT_EQ(v->total_freight, 0);
    EXPECT_EQ(c->get_loading_level(), 0);
    EXPECT_EQ(v->get_total_weight(), v->get_desc()->get_weight());
}

TEST_F(vehicle_cargo_test, revenue_by_distance_mode) {
    struct row_t {
        uint8 mode;
        koord target;
        sint32 distance;
    } rows[] = {
        {0, koord(4, 0), 4},   // to the previous stop
        {1, koord(4, 0), 4},   // towards the next transfer at B
        {2, koord(4, 0), 4},   // towards the target square
        {2, koord(-5, 0), -4}, // carried away from its target: negative
    };
    for (const row_t& r : rows) {
        layout({"A---B"});
        world.get_settings().set_pay_for_total_distance(r.mode);
        ware_t w = packet(pas, 10, r.target);
        w.set_ziel(stop('B'));
        w.set_zwischenziel(stop('B'));
        stop('A')->add_ware_to_halt(w);
        convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas), 1, "AB");
        vehicle_t* v = c->front();
        v->load_cargo(stop('A'), dest('B'));
        const sint64 rate = ware_t::calc_revenue(pas, road_wt, c->get_speedbonus_kmh());
        const sint64 expect = (rate * r.distance * 10 + 1500) / 3000;
        EXPECT_EQ(v->calc_revenue(koord3d(0, 0, 0), koord3d(4, 0, 0)), expect) << (int)r.mode;
        EXPECT_EQ(v->calc_revenue(koord3d(4, 0, 0), koord3d(4, 0, 0)), 0);
        if (r.distance < 0) {
            EXPECT_LT(expect, 0);
        }
        c->destroy();
        buses.clear();
    }
    world.get_settings().set_pay_for_total_distance(0);
}

TEST_F(vehicle_cargo_test, the_image_follows_the_cargo_on_board) {
    layout({"A---B"});
    vehicle_desc_t* d = const_cast<vehicle_desc_t*>(vdesc(pas));
    // Empty images for all eight directions; loaded ones only for the first four.
    d->children[4] = make_image_list({100, 101, 102, 103, 104, 105, 106, 107});
    d->children[5] = make_image_list({200, 201, 202, 203});
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), d, 1, "AB", ribi_t::north);
    vehicle_t* v = c->front();
    passengers('A', 'B', 20);
    struct {
        const char* what;
        bool loaded;
        image_id facing_north, south;
    } cases[] = {
        {"empty", false, 104, 100},
        {"loaded: north falls back to south", true, 200, 200},
        {"emptied again", false, 104, 100},
    };
    for (const auto& r : cases) {
        if (r.loaded) {
            ASSERT_EQ(v->load_cargo(stop('A'), dest('B')), 20);
        } else {
            v->discard_cargo();
        }
        v->calc_image();
        EXPECT_EQ(v->get_image(), r.facing_north) << r.what;
        EXPECT_EQ(v->get_loaded_image(), r.south) << r.what;
    }
}

// Packets read with a vehicle are finished when it joins its convoy: one bound for a factory
// heads for the factory's origin tile.
TEST_F(vehicle_cargo_test, joining_a_convoy_finishes_the_packets_read_with_the_vehicle) {
    struct read_vehicle_t : road_vehicle_t {
        using road_vehicle_t::road_vehicle_t;
        void carry(const ware_t& w) { fracht.append(w); }
    };
    layout({"A---B", "....."});
    factory_at(koord(2, 1), koord(2, 1));
    read_vehicle_t* v = new read_vehicle_t(stop('A')->get_basis_pos3d(), vdesc(pas), owner, nullptr);
    v->set_flag(obj_t::not_on_map);
    ware_t w = packet(pas, 5, koord(3, 1));
    w.set_to_factory(true);
    v->carry(w);
    convoi_t* cnv = new convoi_t(owner);
    buses.push_back(cnv->get_handle());
    cnv->add_vehikel(v);
    ASSERT_EQ(v->get_cargo().get_count(), 1u);
    EXPECT_EQ(v->get_cargo().front().get_zielpos(), koord(2, 1));
}

TEST_F(vehicle_cargo_test, sale_value_falls_with_use_and_age) {
    layout({"A---B"});
    cargo_spec_t s;
    s.price = 100000;
    convoihandle_t c = bus(stop('A')->get_basis_pos3d(), vdesc(pas, s), 1, "AB");
    vehicle_t* v = c->front();
    EXPECT_EQ(v->calc_sale_value(), 100000);
    const sint32 year = (sint32)world.get_current_month() / 12,
                 month = (sint32)world.get_current_month() % 12;
    world.set_date(year + 1, month, 0);
    EXPECT_EQ(v->calc_sale_value(), (sint64)(100000.0 * std::pow(0.997, 12)));
    EXPECT_NEAR((double)v->calc_sale_value() / 100000.0, 0.965, 0.001);
    world.set_date(year, month, 0);
}

TEST_F(vehicle_cargo_test, cargo_text) {
    convoihandle_t c = loaded_bus();
    cbuffer_t buf;
    c->front()->get_cargo_info(buf);
    EXPECT_NE(std::string(buf.get_str()).find("   20units Passagiere > "), std::string::npos)
        << buf.get_str();
    c->front()->discard_cargo();
    buf.clear();
    c->front()->get_cargo_info(buf);
    EXPECT_STREQ(buf.get_str(), "  leer\n");
}

} // namespace
