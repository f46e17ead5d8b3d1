// Both computer players in one generated world, as a new game starts them: within a year the
// freight player links the coal mine to the power plant and the passenger player links towns,
// each without getting in the other's way, and both companies earn from their own convoys.
#include "ai_end_to_end_kit.h"
#include "boden/grund.h"
#include "jorconvoi.h"
#include "vehicle/vehicle.h"
#include "jorline.h"
#include "player/ai_goods.h"
#include "player/ai_passenger.h"

namespace {

class ai_end_to_end_test : public ai_end_to_end_test_t {
protected:
    ai_end_to_end_test() : ai_end_to_end_test_t("ai_e2e_both_") {}

    struct company_t {
        uint32 convoys = 0, driving = 0, earning_lines = 0;
        sint64 revenue = 0;
    };
    company_t census(const player_t* p) {
        company_t c;
        for (const convoihandle_t& cnv : world.convoys()) {
            if (!cnv.is_bound() || cnv->get_owner() != p) continue;
            c.convoys++;
            c.driving += cnv->get_total_distance_traveled() > 0;
        }
        vector_tpl<linehandle_t> lines;
        p->jorlinemgmt.get_lines(0, &lines);
        for (const linehandle_t& line : lines) {
            sint64 revenue = 0;
            for (int m = 0; m < jorline_t::MAX_MONTHS; m++)
                revenue += line->get_finance_history(m, LINE_REVENUE);
            c.earning_lines += revenue > 0;
        }
        for (int m = 0; m < 12; m++)
            c.revenue += p->get_finance()->get_history_veh_month(TT_ALL, m, ATV_REVENUE);
        return c;
    }
};

TEST_F(ai_end_to_end_test, a_freight_and_a_passenger_player_each_build_a_link_that_earns_within_a_year) {
    // The two computer players a new game starts, as the game leaves them.
    make();
    const player_t* freight_player = world.get_player(6);
    const player_t* passenger_player = world.get_player(3);
    ASSERT_NE(freight_player, nullptr);
    ASSERT_NE(passenger_player, nullptr);
    ASSERT_EQ(freight_player->get_ai_id(), player_t::AI_GOODS);
    ASSERT_EQ(passenger_player->get_ai_id(), player_t::AI_PASSENGER);
    run_months(12);

    const company_t freight = census(freight_player), passenger = census(passenger_player);
    for (const company_t* c : {&freight, &passenger}) {
        SCOPED_TRACE(c == &freight ? "freight" : "passenger");
        EXPECT_GT(c->convoys, 0u);
        EXPECT_EQ(c->driving, c->convoys) << "every convoy has left its depot";
        EXPECT_GE(c->earning_lines, 1u);
        EXPECT_GT(c->revenue, 0);
    }
    sint64 coal = 0;
    for (int m = 0; m < 12; m++) coal += plant->get_input()[0].get_stat(m, GOODS_STAT_ARRIVED);
    EXPECT_GT(coal, 0) << "the freight link delivered";

    // Neither stands in the other's way: every convoy of both finds its route, and one held
    // by the way ahead waits behind no vehicle of the other company (a queue at one's own stop
    // is that company's own affair).
    for (convoihandle_t c : world.convoys()) {
        const player_t* own = c->get_owner();
        if (own != freight_player && own != passenger_player) continue;
        const player_t* other = own == freight_player ? passenger_player : freight_player;
        EXPECT_NE(c->get_state(), convoi_t::NO_ROUTE) << c->get_name();
        if (!c->is_waiting() || !c->front()) continue;
        const route_t* r = c->get_route();
        const uint32 ahead = c->front()->route_index;
        if (ahead >= r->get_count()) continue;
        const grund_t* gr = world.lookup(r->at(ahead));
        for (uint8 n = 0; gr && n < gr->get_top(); n++) {
            const obj_t* o = gr->obj_bei(n);
            EXPECT_FALSE(o->is_moving() && o->get_owner() == other)
                << c->get_name() << " waits behind " << o->get_name() << " at " << r->at(ahead).get_str();
        }
    }
}

} // namespace
