// The convoy details page: its five labels, when sell and withdraw may be used and what they
// send, and the vehicle blocks (lines by the vehicle's kind, income speed, month-scaled
// maintenance, blocks made anew when the vehicles change).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../depot_kit.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_vehicleinfo.h"
#include "gui/convoi_detail.h"
#include "gui/gui_theme.h"
#include "gui_test_kit.h"
#include "tool_recorder.h"
#include "utils/cbuffer.h"
#include "vehicle/air_vehicle.h"

namespace {

// Opens convoy details pages on convoys made by hand and reads back what their labels, buttons and
// vehicle blocks hold. The helpers flatten the nested components into texts, pick out the vehicle
// blocks and format money the way the page does. Buttons are triggered by calling the page's
// handler, with a recorder catching the tool calls. Where a test changes the convoy or the players
// after the page was made, it calls draw before it looks, because draw brings the page up to date.
class convoi_detail_test : public depot_world {
protected:
    // The screen and the theme defaults come before the world. The one row of way drawn here
    // carries the tiles at x 2 and 5 that bus() uses, and player 2 is the other company that a
    // later test switches to.
    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "convoidetail");
        gui_theme_t::init_gui_defaults();
        depot_world::SetUp();
        draw({"######"});
        world->init_new_player(2, player_t::HUMAN);
    }
    // Takes things down in the reverse order of SetUp, so the screen is still there while the
    // world goes.
    void TearDown() override {
        depot_world::TearDown();
        gui_kit::stop_screen(font);
    }
    // The convoy starts on tile 2 with a single destination on tile 5. Its state is set to driving
    // by hand; no simulation step runs, so it stays where it is and its odometer stays at 0.
    convoihandle_t bus(int n = 1, vehicle_spec_t spec = {}) {
        convoihandle_t c = road_convoy(ground(2, 0)->get_pos(), n, spec, {ground(5, 0)->get_pos()});
        c->set_state(convoi_t::DRIVING);
        return c;
    }
    // Walks depth first in component order, so a caption and the value added after it end up next
    // to each other. A label without text adds an empty string rather than being skipped, which
    // keeps the positions in step.
    static void texts(const gui_container_t& c, std::vector<std::string>& out) {
        for (const gui_component_t* comp : c.get_components()) {
            if (auto* l = dynamic_cast<const gui_label_t*>(comp)) {
                out.push_back(l->get_text_pointer() ? l->get_text_pointer() : "");
            } else if (auto* inner = dynamic_cast<const gui_container_t*>(comp)) {
                texts(*inner, out);
            }
        }
    }
    static std::vector<std::string> texts(const gui_container_t& c) {
        std::vector<std::string> out;
        texts(c, out);
        return out;
    }
    // Searching backwards from position 0 can only match at the very start, so this is a plain
    // test for a prefix.
    static bool has_prefix(const std::vector<std::string>& v, const std::string& p) {
        for (const std::string& t : v)
            if (t.rfind(p, 0) == 0) return true;
        return false;
    }
    // Looks at direct children of the vehicle list only. The pointers belong to the page, so fetch
    // them again after a draw that may have rebuilt the blocks.
    static std::vector<const gui_vehicleinfo_t*> blocks(const convoi_detail_t& d) {
        std::vector<const gui_vehicleinfo_t*> out;
        for (const gui_component_t* comp : d.get_vehicle_list().get_components())
            if (auto* b = dynamic_cast<const gui_vehicleinfo_t*>(comp)) out.push_back(b);
        return out;
    }
    // Uses the same formatter as the page instead of fixed strings, so the expected text follows
    // the current number format. 1200 hundredths are passed on as 12.0.
    static std::string money(sint64 hundredths) {
        cbuffer_t b;
        b.append_money((double)hundredths / 100.0);
        return b.get_str();
    }

    std::string font;
};

TEST_F(convoi_detail_test, the_five_labels) {
    convoihandle_t c = bus(2, {.power = 120});
    convoi_detail_t d(c);
    // Two vehicles of 120 each add up to 240.
    EXPECT_STREQ(d.get_power_label().get_text_pointer(), "Leistung: 240 kW");
    EXPECT_STREQ(d.get_odometer_label().get_text_pointer(), "Odometer: 0 km");
    const std::string length = "Vehicle count: 2 Station tiles: " + std::to_string(c->get_tile_length(false));
    EXPECT_EQ(d.get_length_label().get_text_pointer(), length);
    EXPECT_EQ(d.get_resale_label().get_text_pointer(), "Restwert: " + money(c->calc_restwert()));
    EXPECT_EQ(d.get_resale_label().get_color(), gui_label_t::default_color()) << "no colour by sign";
    EXPECT_EQ(d.get_speed_label().get_text_pointer(),
              "Bonusspeed: " + std::to_string(c->get_speedbonus_kmh()) + " km/h");
}

TEST_F(convoi_detail_test, sell_and_withdraw_only_for_an_unlocked_owner_of_an_uncoupled_convoy) {
    convoihandle_t c = bus();
    convoihandle_t behind = bus();
    const struct {
        const char* what;
        // Runs after the page is made and before it is drawn, so a row passes only if draw looks
        // at the situation afresh.
        std::function<void()> setup;
        bool enabled;
    } rows[] = {
        {"own convoy", [] {}, true},
        {"another company active", [&] { world->switch_active_player(2, true); }, false},
        {"locked", [&] { owner->set_locked(true); }, false},
        {"one coupled behind", [&] { ASSERT_TRUE(c->couple_convoi(behind)); }, false},
        {"coupled to another", [&] { c->set_state(convoi_t::COUPLED); }, false},
    };
    const std::string id = std::to_string(c.get_id());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        convoi_detail_t d(c);
        r.setup();
        d.draw(scr_coord(0, 0));
        EXPECT_EQ(d.get_sale_button().enabled(), r.enabled);
        EXPECT_EQ(d.get_withdraw_button().enabled(), r.enabled);
        tool_recorder_t rec;
        // Calling the handler directly goes past the enabled state of the button. So both tools
        // are recorded in every row, sale first, even where the buttons are greyed out.
        d.action_triggered(&d.get_sale_button(), value_t());
        d.action_triggered(&d.get_withdraw_button(), value_t());
        EXPECT_EQ(rec.params(), (std::vector<std::string>{"x," + id, "w," + id}));
        // These four lines undo every setup in the table, whichever row ran, so the next row
        // starts from an uncoupled, driving convoy of an unlocked, active owner.
        c->uncouple_convoi();
        c->set_state(convoi_t::DRIVING);
        owner->set_locked(false);
        world->switch_active_player(0, true);
    }
    // After the convoy is gone a click does nothing.
    convoi_detail_t d(c);
    // The page outlives its convoy here and has to notice that its handle no longer leads
    // anywhere.
    c->destroy();
    tool_recorder_t rec;
    d.action_triggered(&d.get_sale_button(), value_t());
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(convoi_detail_test, vehicle_blocks) {
    const uint32 saved_shift = world->get_ticks_per_world_month_shift();
    const struct {
        const char* what;
        vehicle_spec_t spec;
        uint32 month_shift;
        bool power_line, load_line;
        // The expected amount is the fixed cost scaled by the month length, with shift 18 as the
        // unit: 300 at shift 20 is 300 * 4 = 1200, and at shift 16 it is 300 / 4 = 75. In the last
        // row only the low 16 bits of 65576 count, which leaves 40.
        sint64 maintenance; // 0: no row
    } rows[] = {
        {"engine", {.power = 100, .running_cost = 30}, 18, true, false, 0},
        {"wagon", {.power = 0, .running_cost = 5, .capacity = 20}, 18, false, true, 0},
        {"maintained, long month", {.power = 100, .fixed_cost = 300}, 20, true, false, 1200},
        {"maintained, short month", {.power = 100, .fixed_cost = 300}, 16, true, false, 75},
        {"maintenance above 16 bits", {.power = 100, .fixed_cost = 65536 + 40}, 18, true, false, 40},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // Set before the page is built, because the blocks compute their maintenance text when
        // they are made.
        world->set_ticks_per_world_month_shift(r.month_shift);
        convoihandle_t c = bus(1, r.spec);
        convoi_detail_t d(c);
        ASSERT_EQ(blocks(d).size(), 1u);
        const std::vector<std::string> t = texts(*blocks(d)[0]);
        EXPECT_EQ(has_prefix(t, "Power: "), r.power_line);
        // The load line reads as loaded amount over capacity, so only the wagon with its capacity
        // of 20 can match.
        EXPECT_EQ(has_prefix(t, "0/20"), r.load_line);
        EXPECT_TRUE(has_prefix(t, "Friction: "));
        EXPECT_TRUE(has_prefix(t, "Manufactured: "));
        // No goods to carry: the estimate is the running cost, negated.
        EXPECT_EQ(gui_vehicleinfo_t::max_income(c->front(), 100), -(sint64)r.spec.running_cost);
        bool row = false;
        // Stops one short of the end so that the value after the caption can be read. A vehicle
        // without maintenance must not show the caption at all, which the check after the loop
        // covers.
        for (size_t i = 0; i + 1 < t.size(); i++)
            if (t[i] == "Maintenance") {
                row = true;
                EXPECT_EQ(t[i + 1], money(r.maintenance));
            }
        EXPECT_EQ(row, r.maintenance != 0);
        c->destroy();
    }
    world->set_ticks_per_world_month_shift(saved_shift);
}

TEST_F(convoi_detail_test, aircraft_income_at_top_speed_others_at_bonus_speed) {
    convoihandle_t c = bus();
    // The top speed is given in internal units: 200 km/h becomes 200 * 64 / 5 = 2560.
    c->set_min_top_speed(200 * 64 / 5);
    convoi_detail_t road(c);
    ASSERT_EQ(blocks(road).size(), 1u);
    EXPECT_EQ(blocks(road)[0]->get_income_speed(), c->get_speedbonus_kmh());

    convoi_t* plane = new convoi_t(owner);
    made.push_back(plane->get_handle());
    auto* v = new air_vehicle_t(ground(1, 0)->get_pos(), desc({.wt = air_wt}), owner, nullptr);
    // The aircraft is added to its convoy without being entered on the tile whose position it was
    // given.
    v->set_flag(obj_t::not_on_map);
    plane->add_vehikel(v);
    plane->set_min_top_speed(200 * 64 / 5);
    convoi_detail_t air(plane->get_handle());
    ASSERT_EQ(blocks(air).size(), 1u);
    // Converts back to km/h with rounding: 2560 * 5 + 31 = 12831, and shifting right by 6 gives
    // 200.
    EXPECT_EQ(blocks(air)[0]->get_income_speed(), (200 * 64 / 5 * 5 + 31) >> 6);
}

TEST_F(convoi_detail_test, blocks_follow_the_vehicles) {
    convoihandle_t c = bus(2);
    convoi_detail_t d(c);
    ASSERT_EQ(blocks(d).size(), 2u);
    EXPECT_EQ(blocks(d)[1]->get_vehicle(), c->get_vehikel(1));
    // A vehicle leaves the convoy and is deleted: the next draw shows only the one left.
    delete c->remove_vehikel_bei(1);
    d.draw(scr_coord(0, 0));
    // The page compares its blocks with the convoy when it draws, so the count changes here and
    // not at the removal.
    ASSERT_EQ(blocks(d).size(), 1u);
    EXPECT_EQ(blocks(d)[0]->get_vehicle(), c->front());
}

} // namespace
