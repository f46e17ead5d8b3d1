// Rail vehicles: the reservation walk, the leading vehicle's entry test, the five signal kinds
// driven step by step, the choose signal's platform search and the tile and target tests.
#include <gtest/gtest.h>

#include "../rail_kit.h"
#include "dataobj/crossing_logic.h"
#include "dataobj/settings.h"
#include "descriptor/crossing_desc.h"
#include "descriptor/reader/crossing_reader.h"
#include "obj/crossing.h"

namespace {

constexpr uint16 NO_INDEX = convoi_t::INVALID_INDEX;

class rail_vehicle_test : public rail_world {};

// ---------------------------------------------------------------- the reservation walk

TEST_F(rail_vehicle_test, reservation_walk) {
    draw_rails({"======S=====S=", "=============="});
    // Counted signals: count 0 stops at the first signal, count 1 at the second; a signal on
    // the route's last point is no block end.
    struct row_t {
        const char* what;
        sint16 to;
        int count;
        uint16 signal;      // next signal index
        uint16 reservation; // next reservation index
        sint16 last_held;   // the last x held
    };
    const row_t rows[] = {
        {"count 0 stops on the first signal", 13, 0, 6, 7, 6},
        {"count 1 passes it and stops at the second", 13, 1, 12, 13, 12},
        {"a signal on the last point is no block end", 12, 0, 6, 7, 6},
        {"past every signal to the route's end", 12, 100000, 6, 13, 12},
    };
    for (const row_t& r : rows) {
        convoihandle_t c = train(row(0, 0, r.to));
        uint16 sig, cr;
        ASSERT_TRUE(lead(c)->block_reserver(c->get_route(), 0, sig, cr, r.count, true, false)) << r.what;
        EXPECT_EQ(sig, r.signal) << r.what;
        EXPECT_EQ(cr, NO_INDEX) << r.what;
        EXPECT_EQ(c->get_next_reservation_index(), r.reservation) << r.what;
        for (sint16 x = 0; x <= 13; x++)
            EXPECT_EQ(held_by(x, 0, c), x <= r.last_held) << r.what << " x " << x;
        if (r.count == 1) {
            EXPECT_EQ(signal(6, 0)->get_state(), roadsign_t::gruen) << "a passed signal clears";
        }
        remove_train(c);
    }
    EXPECT_EQ(signal(12, 0)->get_state(), roadsign_t::rot);

    // The third tile taken: the first two are given back, the index returns to the start.
    convoihandle_t c = train(row(1, 0, 13));
    convoihandle_t other = train(row(1, 3, 4));
    uint16 sig, cr;
    EXPECT_FALSE(lead(c)->block_reserver(c->get_route(), 1, sig, cr, 0, true, false));
    EXPECT_FALSE(held_by(1, 1, c));
    EXPECT_FALSE(held_by(2, 1, c));
    EXPECT_TRUE(held_by(3, 1, other));
    EXPECT_EQ(c->get_next_reservation_index(), 1);

    // Releasing without force stops at the first foreign tile after its own ones; with force
    // it runs on to the route's end.
    remove_train(other);
    for (sint16 x : {1, 2, 3, 6, 7}) track(x, 1)->reserve(c, ribi_t::eastwest);
    EXPECT_FALSE(lead(c)->block_reserver(c->get_route(), 1, sig, cr, 0, false, false));
    EXPECT_FALSE(held_by(3, 1, c));
    EXPECT_TRUE(held_by(6, 1, c)) << "beyond the gap";
    EXPECT_EQ(c->get_next_reservation_index(), 1);
    lead(c)->block_reserver(c->get_route(), 1, sig, cr, 0, false, true);
    EXPECT_FALSE(held_by(7, 1, c));
    EXPECT_TRUE(held_by(0, 1, c)) << "the tile under the train";

    // Bad start indices: past the end reserves nothing; a negative count does nothing.
    EXPECT_FALSE(lead(c)->block_reserver(c->get_route(), 40, sig, cr, 0, true, false));
    EXPECT_EQ(c->get_next_reservation_index(), 13);
    EXPECT_TRUE(lead(c)->block_reserver(c->get_route(), 2, sig, cr, -1, true, false));
    EXPECT_EQ(c->get_next_reservation_index(), 2);
    EXPECT_FALSE(held_by(2, 1, c));
    // A walk from the train's own tile begins one further.
    ASSERT_TRUE(lead(c)->block_reserver(c->get_route(), 0, sig, cr, 0, true, false));
    EXPECT_EQ(c->get_next_reservation_index(), 14);
}

TEST_F(rail_vehicle_test, a_long_single_track_is_reserved_without_recursion) {
    const int n = 4000;
    std::vector<std::string> rows(1, std::string(n, '='));
    draw_rails(rows);
    convoihandle_t c = train(row(0, 0, n - 1));
    uint16 sig, cr;
    ASSERT_TRUE(lead(c)->block_reserver(c->get_route(), 0, sig, cr, 100000, true, false));
    EXPECT_TRUE(held_by(n - 1, 0, c));
    EXPECT_EQ(c->get_next_reservation_index(), n);
    lead(c)->block_reserver(c->get_route(), 1, sig, cr, 100000, false, false);
    EXPECT_FALSE(held_by(n - 1, 0, c));
}

// ---------------------------------------------------------------- the entry test

TEST_F(rail_vehicle_test, entry_test_refusals) {
    draw_rails({"========", "========"});
    convoihandle_t c = train(row(0, 0, 7));
    convoihandle_t other = train(row(0, 2, 3));
    sint32 restart = -1;
    EXPECT_FALSE(lead(c)->can_enter_tile(ground(2, 0), restart, 0)) << "held by another train";
    EXPECT_EQ(restart, 0);
    restart = -1;
    EXPECT_TRUE(lead(c)->can_enter_tile(ground(1, 0), restart, 0)) << "nothing to stop for";

    // An overfull object list is never entered.
    grund_t* crowded = ground(1, 1);
    while (crowded->get_top() <= 250) crowded->obj_add(new depot_marker_t(crowded->get_pos(), obj_t::label));
    convoihandle_t d = train(row(1, 0, 7));
    EXPECT_FALSE(lead(d)->can_enter_tile(crowded, restart, 0));
    while (crowded->get_top() > 1) delete crowded->obj_remove_top();

    // Starting: the first block is reserved, the stop set; refused with speed 0 when taken.
    remove_train(other);
    c->set_state(convoi_t::CAN_START);
    convoihandle_t blocker = train(row(0, 5, 6));
    restart = -1;
    EXPECT_FALSE(lead(c)->can_enter_tile(ground(1, 0), restart, 0));
    EXPECT_EQ(restart, 0);
    EXPECT_FALSE(held_by(1, 0, c)) << "rolled back";
    remove_train(blocker);
    EXPECT_TRUE(lead(c)->can_enter_tile(ground(1, 0), restart, 0));
    EXPECT_TRUE(held_by(7, 0, c));
    EXPECT_EQ(c->get_next_stop_index(), convoi_t::NO_STOP_INDEX);
}

TEST_F(rail_vehicle_test, a_refusing_crossing_stops_the_train_one_tile_before_it) {
    draw_rails({"..=..", "..=..", "..=..", "..=..", "..=..", "..=.."});
    pak_bytes_t b;
    b.version(2).u8(road_wt).u8(track_wt).u16(50).u16(160).u32(1).u32(1).s8(-1).u16(0).u16(65535);
    crossing_desc_t* level =
        infra_test::read_bytes<crossing_desc_t>(crossing_reader_t::the_instance, b.take());
    infra_test::set_children(level, {infra_test::text("level")});
    crossing_logic_t::register_desc(level);
    weg_t* road_way = weg_t::alloc(road_wt);
    road_way->set_desc(road);
    ground(2, 3)->neuen_weg_bauen(road_way, ribi_t::eastwest, nullptr);
    crossing_t* cr = static_cast<crossing_t*>(ground(2, 3)->suche_obj(obj_t::crossing));
    ASSERT_NE(cr, nullptr);

    std::vector<koord3d> column;
    for (sint16 y = 0; y < 6; y++) column.push_back(at(2, y));
    convoihandle_t c = train(column);
    ASSERT_TRUE(start_block(c));
    EXPECT_EQ(c->get_next_stop_index(), 4) << "the crossing's index + 1";
    free_vehicle_t car(at(2, 3), desc({}), owner);
    cr->get_logic()->add_to_crossing(&car);
    drive(c, 10);
    EXPECT_EQ(c->front()->get_pos(), at(2, 2)) << "waits one tile before the crossing";
    cr->get_logic()->release_crossing(&car);
    drive(c, 10);
    EXPECT_EQ(c->front()->get_pos(), at(2, 5));
    remove_train(c);
    crossing_logic_t::clear_descs();
    world.reset();
    infra_test::free_tree(level);
}

TEST_F(rail_vehicle_test, a_leading_vehicle_joining_a_driving_convoy_reserves_its_block) {
    draw_rails({"======S======="});
    convoi_t* cnv = new convoi_t(owner);
    made.push_back(cnv->get_handle());
    for (const koord3d& k : row(0, 0, 13)) cnv->access_route()->append(k);
    cnv->set_state(convoi_t::DRIVING);
    rail_vehicle_t* v = new rail_vehicle_t(at(2, 0), desc({.wt = track_wt}), owner, nullptr);
    v->set_flag(obj_t::not_on_map);
    v->route_index = 3;
    v->set_leading(true);
    cnv->add_vehikel(v);
    for (sint16 x = 0; x < 14; x++)
        EXPECT_EQ(held_by(x, 0, cnv->get_handle()), x >= 3 && x <= 6) << "x " << x;
    EXPECT_EQ(cnv->get_next_stop_index(), 7);
    // Leaving its convoy, it gives the block back.
    v->set_convoi(nullptr);
    for (sint16 x = 0; x < 14; x++) EXPECT_FALSE(held_by(x, 0, cnv->get_handle())) << "x " << x;
}

// ---------------------------------------------------------------- signals step by step

// One step of a scenario: train t hops up to n times, then stands with its front at x, its
// stored stop index as given, and the signals showing the aspects (R stop, G clear, N next at
// stop, one letter per signal from the west). A negative t removes train -t - 1.
struct scene_step_t {
    int t;
    int n;
    sint16 x;
    uint16 stop;
    const char* aspects;
};
struct scene_t {
    const char* what;
    const char* track;
    std::vector<std::pair<sint16, sint16>> trains; // first and last x of each route
    std::vector<scene_step_t> steps;
};

TEST_F(rail_vehicle_test, signal_kinds_step_by_step) {
    constexpr uint16 none = convoi_t::NO_STOP_INDEX;
    // A passed signal falls back to stop when the train's end leaves its tile.
    const scene_t scenes[] = {
        {"plain: clears when the block to the next signal is free",
         "=====S=====S=======",
         {{0, 18}, {14, 18}},
         {{0, 2, 2, 12, "GR"},
          {0, 1, 3, 12, "GR"},
          {0, 20, 11, 12, "RR"},
          {-2, 0, 0, 0, ""},
          {0, 1, 12, none, "RR"}}},
        {"pre-signal: shows next-at-stop and holds nothing while the main signal is at stop",
         "=====P=====S=======",
         {{0, 18}, {14, 18}},
         {{0, 3, 3, 6, "NR"}, {0, 20, 5, 6, "NR"}, {-2, 0, 0, 0, ""}, {0, 1, 6, 12, "RG"}}},
        {"priority: runs into the free block and stops at the main signal",
         "=====Q=====S=======",
         {{0, 18}, {14, 18}},
         {{0, 3, 3, 12, "NR"}, {0, 20, 11, 12, "RR"}, {-2, 0, 0, 0, ""}, {0, 1, 12, none, "RR"}}},
        {"long-block: judged by the convoy while driving, at once while waiting",
         "=====L=====S=======",
         {{0, 18}, {8, 9}},
         {{0, 20, 5, 6, "RR"}, {-2, 0, 0, 0, ""}, {0, 1, 6, 12, "RR"}, {0, 20, 18, none, "RR"}}},
        {"three trains behind two plain signals",
         "=====S=====S=======",
         {{0, 18}, {7, 18}, {14, 18}},
         {{0, 20, 5, 6, "RR"},
          {1, 20, 11, 5, "RR"},
          {-3, 0, 0, 0, ""},
          {1, 1, 12, none, "RR"},
          {0, 1, 6, 12, "RR"}}},
    };
    for (const scene_t& s : scenes) {
        draw_rails({s.track});
        std::vector<convoihandle_t> trains;
        for (auto [a, b] : s.trains) {
            trains.push_back(train(row(0, a, b)));
            ASSERT_TRUE(start_block(trains.back())) << s.what;
        }
        std::vector<sint16> signals;
        for (sint16 x = 0; x < (sint16)strlen(s.track); x++)
            if (s.track[x] != '=') signals.push_back(x);
        int i = 0;
        for (const scene_step_t& st : s.steps) {
            const std::string where = std::string(s.what) + ", step " + std::to_string(i++);
            if (st.t < 0) {
                remove_train(trains[(size_t)(-st.t - 1)]);
                continue;
            }
            convoihandle_t c = trains[(size_t)st.t];
            drive(c, st.n);
            if (c->get_longblock_signal_request().valid) {
                c->judge_longblock_request();
                drive(c, st.n);
            }
            EXPECT_EQ(c->front()->get_pos().x, st.x) << where;
            EXPECT_EQ(c->get_next_stop_index(), st.stop) << where;
            std::string aspects;
            for (sint16 x : signals) aspects += "RGN"[signal(x, 0)->get_state()];
            EXPECT_EQ(aspects, st.aspects) << where;
        }
    }
}

TEST_F(rail_vehicle_test, long_block_reserves_through_the_next_schedule_leg) {
    // The route ends at the stop after the long-block signal; the next leg runs on through a
    // single track to a signal.
    draw_rails({"====L==TT===S====="});
    for (bool taken : {false, true}) {
        draw_rails({"====L==TT===S====="});
        convoihandle_t c = train(row(0, 0, 8));
        schedule_t* s = new train_schedule_t();
        s->append(ground(8, 0));
        s->append(ground(17, 0));
        s->finish_editing();
        c->set_schedule(s);
        ASSERT_TRUE(start_block(c));
        convoihandle_t other = taken ? train(row(0, 10, 10)) : convoihandle_t();
        drive(c, 3);
        c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
        sint32 restart = -1;
        const bool clear = lead(c)->is_signal_clear(4, restart);
        EXPECT_EQ(clear, !taken);
        for (sint16 x = 5; x <= 12; x++) {
            EXPECT_EQ(held_by(x, 0, c), !taken) << "taken " << taken << " x " << x;
        }
        EXPECT_EQ(signal(4, 0)->get_state(), taken ? roadsign_t::rot : roadsign_t::gruen);
        if (!taken) {
            EXPECT_EQ(c->get_next_stop_index(), 9) << "the route's last index + 1";
        }
        if (other.is_bound()) remove_train(other);
        remove_train(c);
    }
}

// ---------------------------------------------------------------- the choose signal

// A train whose coupling search finds the partner standing on a given tile.
class coupling_train_t : public rail_vehicle_t {
public:
    using rail_vehicle_t::check_next_tile;
    using rail_vehicle_t::rail_vehicle_t;
    bool check_next_tile(const grund_t* gr, bool coupling) const override {
        return (coupling && gr->get_pos() == partner) || rail_vehicle_t::check_next_tile(gr, coupling);
    }
    bool is_coupling_target(const grund_t* gr, const grund_t*, sint16&) override {
        return gr->get_pos() == partner;
    }
    static inline koord3d partner = koord3d::invalid;
};

class choose_signal_test : public rail_vehicle_test {
protected:
    // Three platforms of stop T behind a fan; the choose signal at 3,2.
    void SetUp() override {
        rail_vehicle_test::SetUp();
        draw_rails({".......=TTTT", ".......=....", "===C====TTTT", ".......=....", ".......=TTTT"});
    }
    void TearDown() override {
        coupling_train_t::partner = koord3d::invalid;
        rail_vehicle_test::TearDown();
    }
    template <class V = rail_vehicle_t>
    convoihandle_t arriving(uint8 coupling_point = 0) {
        convoihandle_t c = train<V>(row(2, 0, 11));
        schedule_t* s = new train_schedule_t();
        s->append(ground(11, 2), 0, 0, coupling_point);
        s->finish_editing();
        c->set_schedule(s);
        EXPECT_TRUE(start_block(c));
        return c;
    }
};

TEST_F(choose_signal_test, a_waiting_train_is_sent_to_a_free_platform) {
    convoihandle_t c = arriving();
    EXPECT_EQ(c->get_next_stop_index(), 4);
    // A free target platform is taken straight on.
    drive(c, 4);
    EXPECT_EQ(c->front()->get_pos().x, 4);
    EXPECT_TRUE(held_by(11, 2, c));
    EXPECT_EQ(lead(c)->get_target_halt(), stops['T']);
    remove_train(c);

    // Taken: a driving train runs up to the signal and waits; waiting, it is sent on to the
    // first free platform, whose whole way is reserved.
    convoihandle_t parked = train(row(2, 11, 11));
    c = arriving();
    drive(c, 10);
    EXPECT_EQ(c->front()->get_pos().x, 3);
    EXPECT_EQ(c->get_state(), convoi_t::WAITING_FOR_CLEARANCE);
    EXPECT_FALSE(held_by(4, 2, c));
    ASSERT_TRUE(hop(c));
    const koord3d end = c->get_route()->back();
    EXPECT_EQ(end.x, 11);
    EXPECT_NE(end.y, 2);
    EXPECT_TRUE(held_by(11, end.y, c));
    drive(c, 20);
    EXPECT_EQ(c->front()->get_pos(), end);

    // With every platform taken the signal stays at stop.
    remove_train(c);
    convoihandle_t a = train(row(0, 11, 11));
    convoihandle_t b = train(row(4, 11, 11));
    (void)a;
    (void)b;
    c = arriving();
    drive(c, 10);
    EXPECT_FALSE(hop(c));
    EXPECT_EQ(signal(3, 2)->get_state(), roadsign_t::rot);
    EXPECT_EQ(c->get_route()->back(), at(11, 2));
    (void)parked;
}

TEST_F(choose_signal_test, a_coupling_target_is_chosen_without_reservation) {
    convoihandle_t parked = train(row(2, 11, 11));
    coupling_train_t::partner = at(11, 2);
    convoihandle_t c = arriving<coupling_train_t>(2);
    drive(c, 10);
    EXPECT_EQ(c->front()->get_pos().x, 3);
    sint32 restart = -1;
    EXPECT_TRUE(lead(c)->is_signal_clear(3, restart));
    EXPECT_EQ(c->get_route()->back(), at(11, 2)) << "to the partner, the route cut and appended";
    EXPECT_FALSE(held_by(5, 2, c)) << "a coupling route is not reserved";
    EXPECT_EQ(signal(3, 2)->get_state(), roadsign_t::gruen);
    (void)parked;
}

TEST_F(choose_signal_test, an_end_of_choose_area_makes_it_a_plain_signal) {
    draw_rails({".......=TTTT", ".......=....", "===C=E==TTTT", ".......=....", ".......=TTTT"});
    convoihandle_t parked = train(row(2, 11, 11));
    convoihandle_t c = arriving();
    drive(c, 10);
    c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
    sint32 restart = -1;
    EXPECT_FALSE(lead(c)->is_signal_clear(3, restart)) << "a plain signal: the platform is taken";
    EXPECT_EQ(c->get_route()->back(), at(11, 2)) << "not rerouted";
    EXPECT_FALSE(lead(c)->get_target_halt().is_bound());
    (void)parked;
}

// ---------------------------------------------------------------- tiles, costs and targets

TEST_F(rail_vehicle_test, tile_test_refusals) {
    // 1: unelectrified, 2: depot of another company, 3: tram depot, 4: private way of
    // company 3, 5: end of the choose area, 6: held by another train.
    draw_rails({"=======", "======="});
    grund_t* foreign = ground(2, 0);
    depot_marker_t* d = new depot_marker_t(foreign->get_pos(), obj_t::bahndepot);
    d->set_player_nr(3);
    foreign->obj_add(d);
    ground(3, 0)->obj_add(new depot_marker_t(ground(3, 0)->get_pos(), obj_t::tramdepot));
    const roadsign_desc_t* gate = sign_type("gate", roadsign_desc_t::PRIVATE_ROAD);
    roadsign_t* g = new roadsign_t(owner, at(4, 0), ribi_t::eastwest, gate);
    g->set_ticks_ns(1 << 3);
    ground(4, 0)->obj_add(g);
    g->finish_rd();
    const roadsign_desc_t* end = sign_type("end", roadsign_desc_t::END_OF_CHOOSE_AREA);
    roadsign_t* e = new roadsign_t(owner, at(5, 0), ribi_t::eastwest, end);
    ground(5, 0)->obj_add(e);
    e->finish_rd();
    for (sint16 x = 0; x < 7; x++)
        if (x != 1) track(x, 0)->set_electrify(true);
    convoihandle_t other = train(row(1, 6, 6));
    track(6, 0)->reserve(other, ribi_t::none);

    convoihandle_t c = train(row(0, 0, 6));
    rail_vehicle_t* v = lead(c);
    rail_vehicle_t electric(at(0, 1), desc({.wt = track_wt, .engine = vehicle_desc_t::electric}), owner,
                            nullptr);
    electric.set_flag(obj_t::not_on_map);
    struct row_t {
        sint16 x;
        bool diesel, electric_alone, searching;
    } rows[] = {
        {0, true, true, true},    {1, true, false, true}, {2, false, false, false}, {3, false, false, false},
        {4, false, false, false}, {5, true, true, false}, {6, true, true, false},
    };
    stops['X'] = haltestelle_t::create(koord(0, 1), owner);
    for (const row_t& r : rows) {
        c->set_state(convoi_t::DRIVING);
        v->set_target_halt(halthandle_t());
        EXPECT_EQ(v->check_next_tile(ground(r.x, 0)), r.diesel) << "x " << r.x;
        EXPECT_EQ(electric.check_next_tile(ground(r.x, 0)), r.electric_alone) << "x " << r.x;
        // A waiting train searching a platform keeps inside the choose area and off other
        // trains' track (its own tile stays allowed).
        v->set_target_halt(stops['X']);
        c->set_state(convoi_t::WAITING_FOR_CLEARANCE);
        EXPECT_EQ(v->check_next_tile(ground(r.x, 0)), r.searching) << "searching, x " << r.x;
        EXPECT_EQ(v->check_next_tile(ground(r.x, 0), true), r.searching) << "no partner to couple, x " << r.x;
    }
    v->set_target_halt(halthandle_t());
    (void)other;
}

TEST_F(rail_vehicle_test, tile_tests_costs_and_platform_targets) {
    draw_rails({"==TTT=", "======"});
    convoihandle_t c = train(row(1, 0, 5));
    rail_vehicle_t* v = lead(c);
    EXPECT_TRUE(v->check_next_tile(ground(1, 1)));
    track(2, 1)->set_max_speed(0);
    EXPECT_FALSE(v->check_next_tile(ground(2, 1))) << "speed limit 0";

    // Costs: a way at a third of the speed costs 3, a faster one 1, none 999.
    const sint32 speed = track(1, 1)->get_max_speed();
    EXPECT_EQ(v->get_cost(ground(1, 1), track(1, 1), speed * 3, ribi_t::east), 3);
    EXPECT_EQ(v->get_cost(ground(1, 1), track(1, 1), speed / 2, ribi_t::east), 1);
    EXPECT_EQ(v->get_cost(ground(1, 1), nullptr, speed, ribi_t::east), 999);

    // The front end of a platform is the target; a tile with platform ahead is not; a
    // platform shorter than the train is not.
    v->set_target_halt(stops['T']);
    EXPECT_FALSE(v->is_target(ground(2, 0), ground(1, 0))) << "the platform goes on";
    EXPECT_TRUE(v->is_target(ground(4, 0), ground(3, 0)));
    EXPECT_FALSE(v->is_target(ground(4, 0), nullptr));
    EXPECT_FALSE(v->is_target(ground(5, 0), ground(4, 0))) << "not a stop tile";
    const vehicle_spec_t whole_tile = {.wt = track_wt, .len = 16};
    convoihandle_t longer = train(row(1, 5, 0), whole_tile);
    for (int i = 0; i < 3; i++)
        longer->add_vehikel(new rail_vehicle_t(at(5, 1), desc(whole_tile), owner, nullptr));
    rail_vehicle_t* lv = lead(longer);
    lv->set_target_halt(stops['T']);
    EXPECT_FALSE(lv->is_target(ground(4, 0), ground(3, 0))) << "four tiles of train, three of platform";
    delete longer->remove_vehikel_bei(3);
    delete longer->remove_vehikel_bei(2);
    EXPECT_TRUE(lv->is_target(ground(4, 0), ground(3, 0)));
    // Track held by another train is no free platform.
    track(4, 0)->reserve(longer, ribi_t::eastwest);
    EXPECT_FALSE(v->is_target(ground(4, 0), ground(3, 0)));

    // Schedules of the kinds.
    std::unique_ptr<schedule_t> s(v->generate_new_schedule());
    EXPECT_EQ(s->get_type(), schedule_t::train_schedule);
    EXPECT_TRUE(s->empty());
}

} // namespace
