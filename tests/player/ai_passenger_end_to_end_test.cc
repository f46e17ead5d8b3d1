#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ai_end_to_end_kit.h"
#include "jorconvoi.h"
#include "jorhalt.h"
#include "jorline.h"
#include "player/ai_passenger.h"

namespace {

// What a passenger player built and earned, to judge a run or compare two.
struct outcome_t {
    struct line_t {
        uint32 convoys = 0;
        sint64 revenue = 0, carried = 0;
    };
    // Each line by its type and its stops' positions.
    std::map<std::string, line_t> lines;
    std::vector<koord3d> stops;
    uint32 convoys = 0;
    // The company's revenue and passengers, this year and last.
    sint64 revenue = 0, carried = 0;
};

class ai_passenger_end_to_end_test : public ai_end_to_end_test_t {
protected:
    ai_passenger_end_to_end_test() : ai_end_to_end_test_t("jor_ai_pax_e2e_") {}

    static constexpr uint8 slot = 3;

    // Looked up each time: loading a game makes the company anew.
    ai_passenger_t* pax() { return dynamic_cast<ai_passenger_t*>(world.get_player(slot)); }

    void run_to_month(uint32 month) {
        if (world.get_current_month() < month) run_months(month - world.get_current_month());
    }

    outcome_t outcome() {
        outcome_t o;
        ai_passenger_t* p = pax();
        vector_tpl<linehandle_t> lines;
        p->jorlinemgmt.get_lines(0, &lines);
        for (linehandle_t l : lines) {
            std::string key = jorline_t::get_linetype_name(l->get_linetype());
            for (const schedule_entry_t& e : l->get_schedule()->get_entries()) {
                key += " ";
                key += e.pos.get_str();
            }
            outcome_t::line_t& r = o.lines[key];
            r.convoys += l->count_convoys();
            for (int m = 0; m < jorline_t::MAX_MONTHS; m++) {
                r.revenue += l->get_finance_history(m, LINE_REVENUE);
                r.carried += l->get_finance_history(m, LINE_TRANSPORTED_GOODS);
            }
        }
        for (halthandle_t h : haltestelle_t::alle_haltestellen) {
            if (h->get_owner() == p) o.stops.push_back(h->get_basis_pos3d());
        }
        for (convoihandle_t c : world.convoys()) o.convoys += c->get_owner() == p;
        const finance_t* f = p->get_finance();
        for (int y = 0; y < 2; y++) {
            o.revenue += f->get_history_veh_year(TT_ALL, y, ATV_REVENUE);
            o.carried += f->get_history_veh_year(TT_ALL, y, ATV_TRANSPORTED_PASSENGER);
        }
        return o;
    }

    // The town whose rectangle holds k, or null.
    const stadt_t* town_at(koord k) {
        for (const stadt_t* c : world.get_cities()) {
            const koord lo = c->get_linksoben(), ur = c->get_rechtsunten();
            if (k.x >= lo.x && k.x <= ur.x && k.y >= lo.y && k.y <= ur.y) return c;
        }
        return nullptr;
    }
};

TEST_F(ai_passenger_end_to_end_test, links_towns_by_bus_within_a_year_and_the_buses_earn) {
    make();
    ASSERT_NE(use_player(slot, player_t::AI_PASSENGER, true, false, true, true), nullptr);
    alone(slot);
    run_months(12);
    const outcome_t o = outcome();

    for (const auto& [key, line] : o.lines) {
        // A line gets another bus only when its seats, those still on offer at a stop too,
        // are nearly all taken: three small towns never fill two.
        EXPECT_LE(line.convoys, 2u) << key;
    }
    uint32 town_links = 0;
    vector_tpl<linehandle_t> lines;
    pax()->jorlinemgmt.get_lines(0, &lines);
    for (linehandle_t l : lines) {
        const schedule_t* s = l->get_schedule();
        if (l->get_linetype() != jorline_t::truckline || s->get_count() != 2) continue;
        const stadt_t* a = town_at(s->get_entry(0).pos.get_2d());
        const stadt_t* b = town_at(s->get_entry(1).pos.get_2d());
        if (!a || !b || a == b) continue;
        town_links++;
        // Both ends are the towns' hubs, and the buses carried and earned.
        const halthandle_t from = pax()->get_our_hub(a), to = pax()->get_our_hub(b);
        ASSERT_TRUE(from.is_bound() && to.is_bound()) << l->get_name();
        EXPECT_EQ(from->get_basis_pos(), s->get_entry(0).pos.get_2d());
        EXPECT_EQ(to->get_basis_pos(), s->get_entry(1).pos.get_2d());
        sint64 revenue = 0, carried = 0;
        for (int m = 0; m < jorline_t::MAX_MONTHS; m++) {
            revenue += l->get_finance_history(m, LINE_REVENUE);
            carried += l->get_finance_history(m, LINE_TRANSPORTED_GOODS);
        }
        EXPECT_GT(carried, 0) << l->get_name();
        EXPECT_GT(revenue, 0) << l->get_name();
    }
    EXPECT_GE(town_links, 1u);
    EXPECT_GT(o.carried, 0);
    EXPECT_GT(o.revenue, 0);
    // No bus stands jammed: none has waited a month for the way ahead.
    for (convoihandle_t c : world.convoys()) {
        if (c->get_owner() != pax()) continue;
        const convoi_t::states st = c->get_state();
        EXPECT_TRUE(st != convoi_t::WAITING_FOR_CLEARANCE_ONE_MONTH &&
                    st != convoi_t::WAITING_FOR_CLEARANCE_TWO_MONTHS && st != convoi_t::CAN_START_ONE_MONTH &&
                    st != convoi_t::CAN_START_TWO_MONTHS)
            << c->get_name() << " " << convoi_t::state_names[st];
    }
}

TEST_F(ai_passenger_end_to_end_test, a_game_saved_while_building_finishes_the_same_link_and_earns_alike) {
    make();
    // Four times the usual passengers, so that a year's fares say more than chance.
    world.get_settings().set_passenger_factor(64);
    ASSERT_NE(use_player(slot, player_t::AI_PASSENGER, true, false, true, true), nullptr);
    alone(slot);
    run_months(12, [&] { return pax()->get_state() == ai_passenger_t::NR_BAUE_STRASSEN_ROUTE; });
    ASSERT_EQ(pax()->get_state(), ai_passenger_t::NR_BAUE_STRASSEN_ROUTE);
    // After this plan the player waits for ever, in both runs: later plans would be drawn
    // from generator states that have drifted apart, and compare nothing of the saved one.
    pax()->set_construction_speed(0x7FFFFFFF);
    const uint32 end = world.get_current_month() + 12;
    // The game generator is not in the record outside network games: both runs go on from
    // one seed, and both saves write it.
    setjorrand(4711, 0xFFFFFFFFu);
    ASSERT_TRUE(save("a.sve"));
    run_to_month(end);
    const outcome_t straight = outcome();

    ASSERT_TRUE(load("a.sve"));
    setjorrand(4711, 0xFFFFFFFFu);
    ASSERT_TRUE(save("b.sve"));
    EXPECT_TRUE(bytes_of(folder + "a.sve") == bytes_of(folder + "b.sve"));
    ASSERT_NE(pax(), nullptr);
    EXPECT_EQ(pax()->get_state(), ai_passenger_t::NR_BAUE_STRASSEN_ROUTE);
    run_to_month(end);
    const outcome_t resumed = outcome();

    // The plan built its link once, the same in both: the stops, the line and its bus.
    ASSERT_EQ(straight.lines.size(), 1u);
    EXPECT_EQ(resumed.stops, straight.stops);
    EXPECT_EQ(resumed.convoys, straight.convoys);
    ASSERT_EQ(resumed.lines.size(), straight.lines.size());
    const auto& [key, line] = *straight.lines.begin();
    ASSERT_EQ(resumed.lines.count(key), 1u) << key;
    const outcome_t::line_t& again = resumed.lines.at(key);
    EXPECT_EQ(again.convoys, line.convoys);
    ASSERT_GT(line.carried, 0);
    ASSERT_GT(again.carried, 0);
    // The world goes on from values the record does not hold (the towns' step clocks, the
    // factories' remainders, the convoys' last speed change), so passengers come at other
    // times and the towns grow apart. The link's year earned 5975 uninterrupted and 7900
    // resumed from the same seed; resumed from four other seeds, 8102 to 11039. The two
    // runs may differ by that spread, a factor under 2; each passenger pays the same fare
    // on the same link, whatever their number.
    const sint64 lo = std::min(line.revenue, again.revenue), hi = std::max(line.revenue, again.revenue);
    EXPECT_LE(hi, 2 * lo) << "uninterrupted " << line.revenue << ", resumed " << again.revenue;
    const sint64 fare = line.revenue / line.carried, fare_again = again.revenue / again.carried;
    EXPECT_LE(std::abs(fare - fare_again) * 20, fare) << fare << " and " << fare_again << " a passenger";
}

} // namespace
