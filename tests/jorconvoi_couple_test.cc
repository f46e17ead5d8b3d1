// Coupling convoys into one train: the schedule test for partners, coupling and uncoupling,
// refused couplings, the waiting chain, and trains that couple at one stop and part at another.
#include <gtest/gtest.h>

#include "utils/log_capture.h"
#include "vehicle/coupling_kit.h"

namespace {

using entries_t = std::vector<std::pair<koord3d, uint8>>;

class convoy_couple_test : public coupling_world {
protected:
    // Road stops A, B and C on one road.
    void road() { layout({"A##B##C"}); }
    // A road convoy of one vehicle at A with the schedule's entries and their coupling points.
    convoihandle_t bus(const entries_t& entries, vehicle_spec_t spec = {}) {
        convoihandle_t c = convoy(at(0, 0), spec, 1, {});
        schedule_t* s = c->get_schedule();
        for (const auto& e : entries) s->append(world->lookup(e.first), 0, 0, e.second);
        return c;
    }
    koord3d A() const { return at(0, 0); }
    koord3d B() const { return at(3, 0); }
    koord3d C() const { return at(6, 0); }
};

TEST_F(convoy_couple_test, partners_wait_and_look_at_one_stop_and_go_on_to_the_same) {
    road();
    struct row_t {
        const char* what;
        entries_t mine, parent;
        bool may;
    } rows[] = {
        {"2 here, 1 there, same next stop", {{A(), 2}, {B(), 0}}, {{A(), 1}, {B(), 0}}, true},
        {"different next stops", {{A(), 2}, {B(), 0}}, {{A(), 1}, {C(), 0}}, false},
        {"both look for a partner", {{A(), 2}, {B(), 0}}, {{A(), 2}, {B(), 0}}, false},
        {"both wait", {{A(), 1}, {B(), 0}}, {{A(), 1}, {B(), 0}}, false},
        {"the wrong way round", {{A(), 1}, {B(), 0}}, {{A(), 2}, {B(), 0}}, false},
        {"different stops", {{A(), 2}, {B(), 0}}, {{C(), 1}, {B(), 0}}, false},
    };
    for (const row_t& r : rows) {
        road();
        convoihandle_t mine = bus(r.mine), parent = bus(r.parent);
        EXPECT_EQ(mine->can_start_coupling(parent.get_rep()), r.may) << r.what;
    }

    // A current entry beyond the schedule's end has no coupling point.
    road();
    convoihandle_t mine = bus({{B(), 0}, {A(), 2}}), parent = bus({{A(), 1}, {B(), 0}});
    mine->get_schedule()->set_current_stop(1);
    ASSERT_TRUE(mine->can_start_coupling(parent.get_rep()));
    mine->get_schedule()->get_entries().remove_at(1);
    ASSERT_EQ(mine->get_schedule()->get_current_stop(), 1);
    EXPECT_FALSE(mine->can_start_coupling(parent.get_rep()));
    EXPECT_FALSE(mine->can_start_coupling(nullptr));
}

TEST_F(convoy_couple_test, coupling_and_uncoupling_set_states_and_end_flags) {
    struct row_t {
        const char* what;
        convoi_t::states leader;
        convoi_t::states leader_after_coupling;
        convoi_t::states partner_after_uncoupling;
    } rows[] = {
        {"loading leader", convoi_t::LOADING, convoi_t::LOADING, convoi_t::LOADING},
        {"driving leader", convoi_t::DRIVING, convoi_t::LOADING, convoi_t::LOADING},
        {"leader coupled behind another", convoi_t::COUPLED, convoi_t::COUPLED, convoi_t::ROUTING_1},
        {"leader loading behind another", convoi_t::COUPLED_LOADING, convoi_t::COUPLED_LOADING,
         convoi_t::LOADING},
    };
    for (const row_t& r : rows) {
        road();
        convoihandle_t a = bus({{A(), 1}, {B(), 0}}), b = bus({{A(), 2}, {B(), 0}}, {.speed_kmh = 60});
        a->set_state(r.leader);
        ASSERT_TRUE(a->couple_convoi(b)) << r.what;
        EXPECT_EQ(a->get_state(), r.leader_after_coupling) << r.what;
        EXPECT_EQ(b->get_state(), convoi_t::COUPLED_LOADING) << r.what;
        EXPECT_EQ(a->get_coupling_convoi(), b) << r.what;
        EXPECT_FALSE(b->front()->is_leading()) << r.what;
        EXPECT_FALSE(a->back()->is_last()) << r.what;
        EXPECT_TRUE(a->get_recalc_min_top_speed()) << r.what;
        // The chain's top speed is its slowest vehicle's.
        EXPECT_EQ(a->calc_min_top_speed(), 60 * 64 / 5) << r.what;

        // Driving on, the leader's state decides what the partner does once separated.
        a->reset_recalc_min_top_speed();
        EXPECT_EQ(a->uncouple_convoi(), b) << r.what;
        EXPECT_EQ(b->get_state(), r.partner_after_uncoupling) << r.what;
        EXPECT_FALSE(a->get_coupling_convoi().is_bound()) << r.what;
        EXPECT_TRUE(b->front()->is_leading()) << r.what;
        EXPECT_TRUE(a->back()->is_last()) << r.what;
        EXPECT_TRUE(a->get_recalc_min_top_speed()) << r.what;
        EXPECT_EQ(a->calc_min_top_speed(), 100 * 64 / 5) << r.what;
    }

    // Nothing coupled: nothing changes.
    road();
    convoihandle_t a = bus({{A(), 0}});
    a->set_state(convoi_t::DRIVING);
    a->reset_recalc_min_top_speed();
    EXPECT_FALSE(a->uncouple_convoi().is_bound());
    EXPECT_EQ(a->get_state(), convoi_t::DRIVING);
    EXPECT_FALSE(a->get_recalc_min_top_speed());
}

TEST_F(convoy_couple_test, a_chain_of_three_waits_by_its_last_convoy_and_parts_from_the_middle) {
    road();
    convoihandle_t a = bus({{A(), 1}, {B(), 0}}), b = bus({{A(), 0}, {B(), 0}}, {.speed_kmh = 80}),
                   c = bus({{A(), 0}, {B(), 0}}, {.speed_kmh = 40});
    a->set_state(convoi_t::LOADING);
    ASSERT_TRUE(a->couple_convoi(b));
    ASSERT_TRUE(b->couple_convoi(c));
    EXPECT_EQ(a->get_state(), convoi_t::LOADING);
    EXPECT_EQ(b->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(a->get_entire_convoy_length(), 24u);
    // Only the last convoy's entry counts.
    EXPECT_FALSE(a->is_waiting_for_coupling());
    c->get_schedule()->get_entries()[0].coupling_point = 1;
    EXPECT_TRUE(a->is_waiting_for_coupling());
    EXPECT_TRUE(b->is_waiting_for_coupling());

    // Parting behind the leader: the rest keeps its chain and takes its own top speed.
    a->set_min_top_speed(1);
    b->set_min_top_speed(1);
    c->set_min_top_speed(1);
    EXPECT_EQ(a->uncouple_convoi(), b);
    EXPECT_EQ(b->get_state(), convoi_t::LOADING);
    EXPECT_EQ(b->get_coupling_convoi(), c);
    EXPECT_EQ(c->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(b->get_min_top_speed(), 40 * 64 / 5);
    EXPECT_EQ(c->get_min_top_speed(), 40 * 64 / 5);
    EXPECT_TRUE(a->is_waiting_for_coupling()) << "alone again, its own entry counts";

    convoi_t loose(owner, "loose");
    EXPECT_FALSE(loose.is_waiting_for_coupling()) << "a convoy without handle";
}

TEST_F(convoy_couple_test, couplings_that_would_lose_or_loop_a_convoy_are_refused) {
    road();
    convoihandle_t a = bus({{A(), 1}, {B(), 0}}), b = bus({{A(), 2}, {B(), 0}}),
                   c = bus({{A(), 2}, {B(), 0}});
    a->set_state(convoi_t::LOADING);
    ASSERT_TRUE(a->couple_convoi(b));
    c->set_state(convoi_t::LOADING);
    struct row_t {
        const char* what;
        convoihandle_t leader, behind;
    } rows[] = {
        {"itself", c, c},
        {"unbound", c, convoihandle_t()},
        {"its own leader", b, a},
        {"a convoy already behind another", c, b},
        {"a second one behind a leader", a, c},
    };
    for (const row_t& r : rows) {
        log_capture_t log(2);
        EXPECT_FALSE(r.leader->couple_convoi(r.behind)) << r.what;
        EXPECT_NE(log.text().find("convoi_t::couple_convoi()"), std::string::npos) << r.what;
    }
    // Nothing changed.
    EXPECT_EQ(a->get_coupling_convoi(), b);
    EXPECT_FALSE(b->get_coupling_convoi().is_bound());
    EXPECT_FALSE(c->get_coupling_convoi().is_bound());
    EXPECT_EQ(a->get_state(), convoi_t::LOADING);
    EXPECT_EQ(b->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(c->get_state(), convoi_t::LOADING);
    EXPECT_TRUE(b->front()->is_leading() == false && c->front()->is_leading());

    // Longer loops are caught too: a → b → c, then c would take a.
    ASSERT_TRUE(b->couple_convoi(c));
    log_capture_t log(2);
    EXPECT_FALSE(c->couple_convoi(a));
    EXPECT_FALSE(c->get_coupling_convoi().is_bound());
}

TEST_F(convoy_couple_test, loading_road_convoys_part_where_their_next_stops_differ) {
    road();
    struct row_t {
        const char* what;
        koord3d follower_next;
        bool parted;
    } rows[] = {{"same next stop", B(), false}, {"different next stop", C(), true}};
    for (const row_t& r : rows) {
        road();
        convoihandle_t a = bus({{A(), 0}, {B(), 0}}), b = bus({{A(), 0}, {r.follower_next, 0}});
        a->set_state(convoi_t::LOADING);
        ASSERT_TRUE(a->couple_convoi(b));
        a->hat_gehalten(stops['A']);
        EXPECT_EQ(a->get_coupling_convoi().is_bound(), !r.parted) << r.what;
        EXPECT_EQ(b->front()->is_leading(), r.parted) << r.what;
        // A leader ready to leave takes the follower along; a parted one loads on its own.
        EXPECT_EQ(a->get_state(), convoi_t::ROUTING_1) << r.what;
        EXPECT_EQ(b->get_state(), r.parted ? convoi_t::LOADING : convoi_t::COUPLED) << r.what;
        EXPECT_EQ(b->get_schedule()->get_current_stop(), r.parted ? 0 : 1) << r.what;
    }
}

// Trains on a line of 30 tracks: stop V on x 0 and 1, S on x 8 to 10, T on x 18 to 20 and U on
// x 27 to 29; every entry is the stop's east end.
class train_couple_test : public convoy_couple_test {
protected:
    void line() {
        layout({std::string(30, '=')});
        v_stop = rail_stop(0, 1);
        rail_stop(8, 10);
        rail_stop(18, 20);
        rail_stop(27, 29);
    }
    // Whether c's front stands at stop h.
    bool at_stop(convoihandle_t c, halthandle_t h) const {
        const grund_t* gr = world->lookup(c->front()->get_pos());
        return gr && gr->get_halt() == h;
    }
    halthandle_t v_stop;
    koord3d V() const { return at(1, 0); }
    koord3d S() const { return at(10, 0); }
    koord3d T() const { return at(20, 0); }
    koord3d U() const { return at(29, 0); }
    // Runs the world until done() or the frames are used up; done() is asked between the frame
    // and the world step too, as an arrival at a stop where nothing waits lasts only till then.
    template <class F>
    bool run_until(F done, int frames = 4000) {
        for (int i = 0; i < frames; i++) {
            if (done()) return true;
            world->sync_step(50, true, false);
            if (done()) return true;
            world->step();
        }
        return done();
    }
    // A started train of one vehicle at x.
    convoihandle_t started(sint16 x, const entries_t& entries) {
        convoihandle_t c = train(at(x, 0), 1, entries);
        c->start();
        return c;
    }
};

TEST_F(train_couple_test, two_trains_couple_at_one_stop_and_part_at_the_next) {
    line();
    convoihandle_t p = started(5, {{S(), 1}, {T(), 0}, {U(), 0}});
    ASSERT_TRUE(run_until([&] { return p->get_state() == convoi_t::LOADING; }));
    ASSERT_EQ(p->front()->get_pos(), S());
    // Waiting for its partner, the train stays however long it takes.
    run_world(200);
    EXPECT_EQ(p->get_state(), convoi_t::LOADING);
    EXPECT_NE(p->get_next_initial_direction(), ribi_t::none);
    EXPECT_TRUE(p->is_waiting_for_coupling());
    char label[64];
    uint8 colour = 0;
    ASSERT_TRUE(p->front()->get_state_label(label, sizeof(label), colour, true));
    EXPECT_STREQ(label, "Waiting for coupling!");

    convoihandle_t j = started(0, {{S(), 2}, {T(), 0}, {V(), 0}});
    ASSERT_TRUE(run_until([&] { return j->is_coupled(); }));
    // The joining train stopped right at the waiting train's rear and went behind it.
    EXPECT_EQ(p->get_coupling_convoi(), j);
    EXPECT_EQ(j->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(j->front()->get_pos(), S());
    EXPECT_EQ(j->front()->steps + 128, p->front()->steps);
    EXPECT_TRUE(p->is_coupling_done());
    EXPECT_TRUE(j->is_coupling_done());
    EXPECT_EQ(j->get_next_coupling_index(), convoi_t::INVALID_INDEX);
    EXPECT_FALSE(p->is_waiting_for_coupling());
    ASSERT_TRUE(p->front()->get_state_label(label, sizeof(label), colour, true));
    EXPECT_STRNE(label, "Waiting for coupling!");

    // One train to T, where the two go separate ways.
    ASSERT_TRUE(run_until([&] { return p->get_state() == convoi_t::DRIVING; }));
    EXPECT_EQ(j->get_state(), convoi_t::COUPLED);
    EXPECT_FALSE(j->is_coupling_done());
    ASSERT_TRUE(run_until([&] { return !p->get_coupling_convoi().is_bound(); }));
    EXPECT_EQ(p->front()->get_pos(), T());
    EXPECT_TRUE(j->front()->is_leading());
    EXPECT_TRUE(p->back()->is_last());
    // Each goes its own way: p on to U, j back to V.
    bool p_at_u = false, j_at_v = false;
    run_until([&] {
        p_at_u |= p->get_state() == convoi_t::LOADING && p->front()->get_pos() == U();
        j_at_v |= j->get_state() == convoi_t::LOADING && at_stop(j, v_stop);
        return p_at_u && j_at_v;
    });
    EXPECT_TRUE(p_at_u);
    EXPECT_TRUE(j_at_v);
}

TEST_F(train_couple_test, a_third_train_couples_behind_a_chain_and_the_three_run_as_one) {
    line();
    convoihandle_t p = started(5, {{S(), 1}, {T(), 0}, {U(), 0}});
    ASSERT_TRUE(run_until([&] { return p->get_state() == convoi_t::LOADING; }));
    convoihandle_t j = started(0, {{S(), 2}, {T(), 1}, {U(), 0}});
    ASSERT_TRUE(run_until([&] { return j->is_coupled(); }));
    // At T the chain waits for the third, which is held back until then.
    ASSERT_TRUE(
        run_until([&] { return p->get_state() == convoi_t::LOADING && p->front()->get_pos() == T(); }));
    run_world(100);
    EXPECT_EQ(p->get_state(), convoi_t::LOADING);
    EXPECT_TRUE(p->is_waiting_for_coupling());

    convoihandle_t k = started(0, {{V(), 0}, {T(), 2}, {U(), 0}});
    ASSERT_TRUE(run_until([&] { return k->is_coupled(); }));
    EXPECT_EQ(j->get_coupling_convoi(), k);
    EXPECT_EQ(j->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(p->get_entire_convoy_length(), 24u);
    EXPECT_FALSE(k->front()->is_leading());
    EXPECT_FALSE(j->back()->is_last());

    ASSERT_TRUE(
        run_until([&] { return p->get_state() == convoi_t::LOADING && p->front()->get_pos() == U(); }));
    EXPECT_EQ(j->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_EQ(k->get_state(), convoi_t::COUPLED_LOADING);
    // One train: each convoy right behind the one before.
    EXPECT_EQ(j->front()->get_pos(), U());
    EXPECT_EQ(k->front()->get_pos(), at(28, 0));
}

TEST_F(train_couple_test, a_partner_facing_the_front_turns_the_chain_round) {
    struct row_t {
        const char* what;
        sint16 partner_x;
        ribi_t::ribi partner_dir;
        bool coupled;
        bool facing;
    } rows[] = {
        {"just ahead, facing the front", 6, ribi_t::west, true, true},
        {"just ahead, the same way", 6, ribi_t::east, true, false},
        {"behind", 4, ribi_t::west, true, false},
        {"not coupled", 6, ribi_t::west, false, false},
    };
    for (const row_t& r : rows) {
        line();
        convoihandle_t a = train(at(5, 0), 1, {{S(), 1}, {T(), 0}}, 8, true);
        convoihandle_t b = train(at(r.partner_x, 0), 1, {{S(), 2}, {T(), 0}}, 8, true);
        b->front()->direction = r.partner_dir;
        a->set_state(convoi_t::LOADING);
        if (r.coupled) {
            ASSERT_TRUE(a->couple_convoi(b));
        }
        EXPECT_EQ(was_coupling_with_heading(a.get_rep()), r.facing) << r.what;
        if (r.coupled) a->uncouple_convoi();
    }
    EXPECT_FALSE(was_coupling_with_heading(nullptr));
}

} // namespace

TEST_F(train_couple_test, a_train_meeting_the_partner_head_on_leads_and_routes_from_the_far_end) {
    line();
    // p waits at S's east end; the first search for its departure heads east.
    convoihandle_t p = train(S(), 1, {{S(), 1}, {T(), 0}}, 8, true, 255);
    p->hat_gehalten(world->lookup(S())->get_halt());
    ASSERT_EQ(p->get_state(), convoi_t::LOADING);
    ASSERT_EQ(p->get_next_initial_direction(), ribi_t::east);

    // j arrives from the east, facing p's front on the next tile.
    convoihandle_t j = train(at(11, 0), 1, {{S(), 2}, {T(), 0}}, 8, true, 127);
    j->front()->direction = ribi_t::west;
    route_t* r = j->access_route();
    r->clear();
    for (sint16 x = 12; x >= 10; x--) r->append(at(x, 0));
    j->front()->route_index = 2;
    j->set_next_coupling(2, 127);
    j->set_state(convoi_t::DRIVING);
    j->ziel_erreicht();
    // p leaves the way j came from, so j leads and p hangs behind it.
    EXPECT_EQ(j->get_coupling_convoi(), p);
    EXPECT_EQ(j->get_state(), convoi_t::LOADING);
    EXPECT_EQ(p->get_state(), convoi_t::COUPLED_LOADING);
    EXPECT_TRUE(j->is_coupling_done() && p->is_coupling_done());
    EXPECT_EQ(j->get_next_coupling_index(), convoi_t::INVALID_INDEX);
    EXPECT_TRUE(was_coupling_with_heading(j.get_rep()));
    // Departed, the chain's route to T starts under p's rear, not under j's front.
    j->get_schedule()->advance();
    p->get_schedule()->advance();
    ASSERT_TRUE(j->drive_to());
    EXPECT_EQ(j->get_route()->front(), S());
}
