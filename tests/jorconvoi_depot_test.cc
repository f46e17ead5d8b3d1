// A convoy's end of service: driving into a depot, being sent to the nearest depot of its
// kind, withdrawal and self-destruction.
#include <gtest/gtest.h>

#include "depot_kit.h"
#include "gui/gui_frame.h"

namespace {

// A free vehicle that counts its route searches.
class counting_vehicle_t : public free_vehicle_t {
public:
    using free_vehicle_t::free_vehicle_t;
    bool calc_route(koord3d start, koord3d ziel, sint32 max_speed, route_t* route) override {
        searches++;
        return free_vehicle_t::calc_route(start, ziel, max_speed, route);
    }
    int searches = 0;
};

class convoy_depot_test : public depot_world {
protected:
    // A started convoy of one counting vehicle at pos with a schedule over entries.
    convoihandle_t on_road(koord3d pos, std::initializer_list<koord3d> entries,
                           counting_vehicle_t** out = nullptr) {
        convoi_t* cnv = new convoi_t(owner);
        auto* v = new counting_vehicle_t(pos, desc({}), owner);
        v->set_flag(obj_t::not_on_map);
        cnv->add_vehikel(v);
        schedule_t* s = new truck_schedule_t();
        for (const koord3d& k : entries) s->append(world->lookup(k));
        s->finish_editing();
        cnv->set_schedule(s);
        cnv->start();
        made.push_back(cnv->get_handle());
        if (out) *out = v;
        return cnv->get_handle();
    }
};

TEST_F(convoy_depot_test, a_convoy_driving_into_a_depot_is_put_away_there) {
    draw({"#####D"});
    depot_t* depot = depot_at(5, 0);
    convoihandle_t cnv = on_road(at(1, 0), {at(0, 0), at(5, 0)});
    cnv->get_schedule()->set_current_stop(1);
    const ptrdiff_t info = (ptrdiff_t)magic_convoi_info + cnv.get_id();
    create_win(new gui_frame_t("info"), w_info, info);
    for (int i = 0; i < 400 && cnv->get_state() != convoi_t::INITIAL; i++) run(cnv, 1);
    ASSERT_EQ(cnv->get_state(), convoi_t::INITIAL);
    EXPECT_TRUE(depot->get_convoy_list().is_contained(cnv));
    EXPECT_EQ(cnv->get_home_depot(), depot->get_pos());
    EXPECT_EQ(cnv->get_pos(), depot->get_pos());
    EXPECT_TRUE(cnv->front()->get_flag(obj_t::not_on_map));
    EXPECT_EQ(cnv->front()->get_pos(), koord3d::invalid);
    EXPECT_EQ(ground(5, 0)->suche_obj(obj_t::road_vehicle), nullptr);
    ASSERT_EQ(cnv->get_schedule()->get_count(), 1) << "the depot entry is dropped";
    EXPECT_EQ(cnv->get_schedule()->get_entry(0).pos, at(0, 0));
    EXPECT_EQ(win_get_magic(info), nullptr) << "the convoy's window closes";
    cnv->step();
    EXPECT_FALSE(in_sync_list(cnv.get_rep()));
}

TEST_F(convoy_depot_test, sending_to_a_depot_takes_the_nearest_of_its_kind_and_owner) {
    draw({std::string("D") + std::string(17, '#') + "D", "..........#.R.....D"});
    world->init_new_player(2, player_t::HUMAN);
    grund_t* near = ground(10, 1);
    near->obj_add(new strassendepot_t(near->get_pos(), world->get_player(2), nullptr));
    counting_vehicle_t* v = nullptr;
    convoihandle_t cnv = on_road(at(11, 0), {at(5, 0)}, &v);
    const int before = v->searches;

    EXPECT_STREQ(cnv->send_to_depot(true),
                 "Convoi has been sent\nto the nearest depot\nof appropriate type.\n");
    // 12 tiles to (0,0), then 8 to (18,0); (18,1) is 8 away as the crow flies and not searched;
    // the rival's and the rail depot are never searched.
    EXPECT_EQ(v->searches - before, 2);
    const schedule_t* s = cnv->get_schedule();
    ASSERT_EQ(s->get_count(), 2);
    EXPECT_EQ(s->get_current_entry().pos, at(18, 0));
    EXPECT_EQ(s->get_entry((uint8)((s->get_current_stop() + 1) % 2)).pos, at(5, 0));
}

TEST_F(convoy_depot_test, without_a_reachable_depot_nothing_changes) {
    struct case_t {
        const char* what;
        std::vector<std::string> rows;
        sint16 x;
    } cases[] = {
        {"only a rail depot", {"######", "R....."}, 3},
        {"standing on the depot", {"D#####"}, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        draw(c.rows);
        convoihandle_t cnv = on_road(at(c.x, 0), {at(5, 0)});
        const schedule_t* s = cnv->get_schedule();
        EXPECT_STREQ(cnv->send_to_depot(false),
                     "Home depot not found!\nYou need to send the\nconvoi to the depot\nmanually.");
        EXPECT_EQ(cnv->get_schedule(), s);
        EXPECT_EQ(s->get_count(), 1);
    }
}

TEST_F(convoy_depot_test, withdrawal_of_an_empty_convoy_depends_on_where_it_stands) {
    draw({"D#####"});
    depot_t* depot = depot_at(0, 0);
    const vehicle_desc_t* engine = kind("Engine");

    // In its depot it stays, and loads again.
    convoihandle_t parked = depot->add_convoi(false);
    depot->append_vehicle(parked, depot->buy_vehicle(engine), false, false);
    parked->set_no_load(true);
    parked->set_withdraw(true);
    ASSERT_TRUE(parked.is_bound());
    EXPECT_FALSE(parked->get_withdraw());
    EXPECT_FALSE(parked->get_no_load());

    // On the road it goes at its next step, standing still until then.
    convoihandle_t driving = on_road(at(3, 0), {at(5, 0)});
    driving->set_withdraw(true);
    ASSERT_TRUE(driving.is_bound());
    EXPECT_EQ(driving->get_state(), convoi_t::SELF_DESTRUCT);
    driving->step();
    EXPECT_FALSE(driving.is_bound());

    // Without withdrawing only the flag changes.
    convoihandle_t other = on_road(at(4, 0), {at(5, 0)});
    other->set_withdraw(false);
    EXPECT_EQ(other->get_state(), convoi_t::ROUTING_1);

    // In a depot, self-destruction is immediate.
    parked->self_destruct();
    EXPECT_FALSE(parked.is_bound());
}

} // namespace
