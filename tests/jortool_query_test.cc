// The query tool's windows with and without single_info, the schedule tools' owner checks and
// their missing schedule, and clearing a train's or a road's reservations.
#include <gtest/gtest.h>
#include <memory>

#include "dataobj/schedule.h"
#include "gui/convoi_info.h"
#include "gui/grund_info.h"
#include "gui/gui_test_kit.h"
#include "gui/halt_info.h"
#include "jortool_query.h"
#include "rail_kit.h"
#include "utils/log_capture.h"

namespace {

class query_tool_test : public rail_world {
protected:
    std::string font;
    bool saved_single = env_t::single_info;

    void SetUp() override {
        rail_world::SetUp();
        font = gui_kit::start_screen(800, 600, "query_tool");
    }
    void TearDown() override {
        destroy_all_win(true);
        env_t::single_info = saved_single;
        gui_kit::stop_screen(font);
        rail_world::TearDown();
    }
    const char* query(koord3d pos, bool ctrl = false) {
        tool_query_t tool;
        tool.flags = ctrl ? tool_t::WFL_CTRL : 0;
        return tool.work(owner, pos);
    }
    int count_open(bool (*kind)(gui_frame_t*)) {
        int n = 0;
        // The windows are on top of each other: look at each while closing from the top.
        while (gui_frame_t* top = win_get_top()) {
            n += kind(top);
            destroy_win(top);
        }
        return n;
    }
    // A second vehicle of the train standing with it.
    void couple(convoihandle_t c) {
        auto* v = new rail_vehicle_t(c->front()->get_pos(), c->front()->get_desc(), owner, nullptr);
        c->add_vehikel(v);
        world->lookup(v->get_pos())->obj_add(v);
    }
};

template <class W>
bool is(gui_frame_t* f) {
    return dynamic_cast<W*>(f) != nullptr;
}

TEST_F(query_tool_test, single_info_opens_the_first_window_only) {
    draw_rails({"==TT=="});
    convoihandle_t a = train(row(0, 2, 5)), b = train(row(0, 2, 5));
    couple(a);
    const koord3d stop = at(2, 0);

    env_t::single_info = true;
    EXPECT_EQ(query(stop), nullptr);
    EXPECT_EQ(win_get_open_count(), 1);
    EXPECT_TRUE(is<halt_info_t>(win_get_top()));
    destroy_all_win(true);
    query(stop, true);
    EXPECT_EQ(win_get_open_count(), 1);
    EXPECT_TRUE(is<grund_info_t>(win_get_top())) << "Ctrl starts from the ground";
    destroy_all_win(true);

    // All windows: the ground, one per train, the stop (on top).
    env_t::single_info = false;
    query(stop);
    EXPECT_EQ(win_get_open_count(), 4);
    EXPECT_TRUE(is<halt_info_t>(win_get_top()));
    EXPECT_TRUE(win_get_magic(magic_convoi_info + a.get_id()));
    EXPECT_TRUE(win_get_magic(magic_convoi_info + b.get_id()));
    EXPECT_EQ(count_open(is<convoi_info_t>), 2);

    // Off the map or in the air: nothing.
    EXPECT_EQ(query(koord3d(2, 0, 5)), nullptr);
    EXPECT_EQ(query(koord3d(-1, 0, 0)), nullptr);
    EXPECT_EQ(win_get_open_count(), 0);
}

TEST_F(query_tool_test, the_ground_window_needs_a_way_or_the_setting) {
    draw_rails({"==.."});
    const bool saved = env_t::ground_info;
    env_t::single_info = true;
    const struct {
        sint16 x;
        bool setting, opens;
    } rows[] = {{2, false, false}, {2, true, true}, {0, false, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.x);
        SCOPED_TRACE(r.setting);
        env_t::ground_info = r.setting;
        query(at(r.x, 0), true);
        EXPECT_EQ(is<grund_info_t>(win_get_top()), r.opens);
        destroy_all_win(true);
    }
    env_t::ground_info = saved;
}

TEST_F(query_tool_test, schedule_entries_check_the_owners_of_tracks_depots_and_stops) {
    draw_rails({"==T==="});
    world->init_new_player(1, player_t::HUMAN);
    world->init_new_player(3, player_t::HUMAN);
    player_t* other = world->get_player(3);
    track(4, 0)->set_owner(other);
    track(5, 0)->set_owner(world->get_public_player());

    train_schedule_t rail_schedule;
    tool_schedule_add_t add;
    tool_schedule_ins_t ins;
    add.schedule = ins.schedule = &rail_schedule;
    const char* not_yours = "Das Feld gehoert\neinem anderen Spieler\n";
    EXPECT_STREQ(add.work(owner, at(4, 0)), not_yours);
    EXPECT_EQ(add.work(owner, at(5, 0)), nullptr) << "a public track";
    EXPECT_EQ(add.work(owner, at(2, 0)), nullptr) << "its own stop";
    EXPECT_STREQ(add.work(other, at(2, 0)), not_yours) << "another's stop";
    EXPECT_EQ(ins.work(owner, at(0, 0)), nullptr);
    ASSERT_EQ(rail_schedule.get_count(), 3u);
    EXPECT_EQ(rail_schedule.get_entries()[0].pos, at(0, 0)) << "inserted before the current entry";
    EXPECT_EQ(rail_schedule.get_entries()[2].pos, at(2, 0));

    // A tram schedule runs on the track of another company: refused.
    tram_schedule_t tram;
    add.schedule = &tram;
    EXPECT_STREQ(add.work(owner, at(4, 0)), not_yours);
    // A road schedule on a track: the schedule's own refusal.
    truck_schedule_t truck;
    add.schedule = &truck;
    EXPECT_STREQ(add.work(owner, at(1, 0)), truck.get_error_msg());
    EXPECT_EQ(truck.get_count(), 0u);
}

TEST_F(query_tool_test, schedule_tools_without_a_schedule_do_nothing) {
    draw_rails({"===="});
    // What a script, the menu or another machine would hand over: a text, never a schedule.
    std::unique_ptr<tool_t> add(create_general_tool(tool_t::TOOL_SCHEDULE_ADD));
    add->set_default_param("0x12345678");
    log_capture_t log(2);
    EXPECT_EQ(add->work(owner, at(1, 0)), nullptr);
    EXPECT_NE(log.text().find("Schedule is (null), doing nothing"), std::string::npos);
    EXPECT_TRUE(add->is_work_network_save());
}

TEST_F(query_tool_test, clearing_frees_the_trains_reservations_except_under_trains) {
    draw_rails({"=========="});
    convoihandle_t c = train(row(0, 1, 9));
    ASSERT_TRUE(start_block(c));
    convoihandle_t other = train(row(0, 0, 0));
    ASSERT_TRUE(held_by(5, 0, c));
    // A tile of the route a rail vehicle of another train stands on stays held.
    auto* parked = new rail_vehicle_t(at(7, 0), c->front()->get_desc(), owner, nullptr);
    ground(7, 0)->obj_add(parked);

    tool_clear_reservation_t tool;
    EXPECT_EQ(tool.work(owner, at(5, 0)), nullptr);
    EXPECT_EQ(c->get_state(), convoi_t::ROUTING_1) << "a driving train looks for a new route";
    EXPECT_TRUE(held_by(1, 0, c)) << "where it stands";
    EXPECT_TRUE(held_by(7, 0, c));
    for (sint16 x : {2, 3, 4, 5, 6, 8, 9}) EXPECT_FALSE(track(x, 0)->is_reserved()) << x;
    EXPECT_TRUE(held_by(0, 0, other)) << "another train keeps its own";
    ground(7, 0)->obj_remove(parked);
    delete parked;

    // Shown while selected, for the local user only.
    bool saved_rail = schiene_t::show_reservations, saved_road = strasse_t::show_reservations;
    tool.flags = tool_t::WFL_LOCAL;
    EXPECT_TRUE(tool.init(owner));
    EXPECT_TRUE(schiene_t::show_reservations && strasse_t::show_reservations);
    tool.flags = tool_t::WFL_LOCAL | tool_t::WFL_SCRIPT;
    tool.exit(owner);
    EXPECT_TRUE(schiene_t::show_reservations);
    tool.flags = tool_t::WFL_LOCAL;
    tool.exit(owner);
    EXPECT_FALSE(schiene_t::show_reservations || strasse_t::show_reservations);
    schiene_t::show_reservations = saved_rail;
    strasse_t::show_reservations = saved_road;
}

} // namespace
