// Both computer players in one generated world, as a game has them: within a year the freight
// player links the coal mine to the power plant and the passenger player links towns, each
// without getting in the other's way, and both companies earn from their own convoys.
#include "ai_end_to_end_kit.h"
#include "jorconvoi.h"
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
    make();
    ASSERT_NE(add_player(2, player_t::AI_GOODS, true, true, false, false), nullptr);
    ASSERT_NE(add_player(3, player_t::AI_PASSENGER, true, false, false, false), nullptr);
    run_months(12);

    const company_t freight = census(world.get_player(2)), passenger = census(world.get_player(3));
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
}

} // namespace
