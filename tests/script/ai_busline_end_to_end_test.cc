// A scripted company runs a bus line by the script interface alone: on a generated 128 x 128 map
// of two towns its ai.nut plans and builds a road, stops, a depot and a line, buys a bus and
// starts it; the bus earns within a year, also after saving and loading in the middle of the
// road; withdrawn with passengers aboard, the bus delivers them and goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ai_builder_kit.h"
#include "dataobj/scenario.h"
#include "script/coordinate_transform.h"
#include "script/dynamic_string.h"
#include "jorconvoi.h"
#include "bauer/goods_manager.h"
#include "jorhalt.h"
#include "jorline.h"
#include "player/finance.h"

namespace {

class ai_busline_test : public ai_builder_kit_t {
protected:
    ai_busline_test() : ai_builder_kit_t("ai_busline_") {}

    // The kit's world with a map whose two towns lie 30 to 40 tiles apart.
    void make_line_towns() {
        make_towns(2);
        const koord a = world.get_cities()[0]->get_pos(), b = world.get_cities()[1]->get_pos();
        ASSERT_GE(koord_distance(a, b), 30u);
        ASSERT_LE(koord_distance(a, b), 40u);
    }
    void copy_script() {
        const std::filesystem::path dir = std::filesystem::path(ai_folder()) / "busline";
        std::filesystem::create_directories(dir);
        std::filesystem::copy_file(std::string(JOR_TEST_DATA_DIR) + "/../tests/data/ai/busline/ai.nut",
                                   dir / "ai.nut");
    }
    // The script's phase, read from its state ("" when unreadable); a failed one with its reason.
    std::string phase() {
        const std::string p = read_state("persistent.phase");
        return p == "failed" ? p + " (" + read_state("persistent.error") + ")" : p;
    }
    std::string read_state(const std::string& expression) {
        return read_state_of(company() ? company()->get_script() : nullptr, expression);
    }
    // The text of expression evaluated in vm ("" when it fails or is no text).
    static std::string read_state_of(script_vm_t* vm, const std::string& expression) {
        if (!vm || vm->eval_string(("::probe <- " + expression).c_str()) != nullptr) return "";
        sq_pushroottable(vm->get_vm());
        sq_pushstring(vm->get_vm(), "probe", -1);
        std::string text;
        if (SQ_SUCCEEDED(sq_get(vm->get_vm(), -2))) {
            const SQChar* s = nullptr;
            if (SQ_SUCCEEDED(sq_getstring(vm->get_vm(), -1, &s)) && s) text = s;
            sq_poptop(vm->get_vm());
        }
        sq_poptop(vm->get_vm());
        return text;
    }
    // The road the script planned, tile by tile; empty before it planned.
    std::vector<koord> route() {
        std::istringstream in(read_state("(function() { local s = \"\"; foreach (p in persistent.route) "
                                         "s += p.x + \" \" + p.y + \" \"; return s })()"));
        std::vector<koord> tiles;
        for (int x, y; in >> x >> y;) tiles.emplace_back((sint16)x, (sint16)y);
        return tiles;
    }
    linehandle_t line() {
        player_t* p = world.get_player(3);
        if (!p || p->jorlinemgmt.get_line_count() == 0) return linehandle_t();
        return p->jorlinemgmt.get_line_list()[0];
    }
    sint64 line_revenue() {
        const linehandle_t l = line();
        if (!l.is_bound()) return 0;
        sint64 sum = 0;
        for (int m = 0; m < 12; m++) sum += l->get_finance_history(m, LINE_REVENUE);
        return sum;
    }
    sint64 departed(const grund_t* gr) {
        const halthandle_t h = gr ? gr->get_halt() : halthandle_t();
        if (!h.is_bound()) return 0;
        sint64 sum = 0;
        for (int m = 0; m < 12; m++) sum += h->get_finance_history(m, haltestelle_t::HALT_STAT_DEPARTED);
        return sum;
    }
    bool departed_both() {
        const linehandle_t l = line();
        const schedule_t* s = l.is_bound() ? l->get_schedule() : nullptr;
        if (!s || s->get_count() != 2) return false;
        return departed(world.lookup(s->get_entry(0).pos)) > 0 &&
               departed(world.lookup(s->get_entry(1).pos)) > 0;
    }
    bool round_trip_saves_equal() {
        if (!world.save((folder + "a.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true))
            return false;
        if (!world.load((folder + "a.sve").c_str())) return false;
        if (!world.save((folder + "b.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true))
            return false;
        if (!world.load((folder + "b.sve").c_str())) return false;
        if (!world.save((folder + "c.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true))
            return false;
        return bytes_of(folder + "b.sve") == bytes_of(folder + "c.sve");
    }
    // Company 3's profit (revenue less running costs, maintenance, vehicles and construction)
    // booked in this month and the months back before it.
    sint64 profit_since(uint32 months_back) {
        const finance_t* f = world.get_player(3)->get_finance();
        sint64 veh[TT_MAX][ATV_MAX], com[ATC_MAX];
        f->get_current_figures(true, veh, com);
        sint64 sum = veh[TT_ALL][ATV_PROFIT];
        for (uint32 m = 1; m <= months_back; m++) sum += f->get_history_veh_month(TT_ALL, (int)m, ATV_PROFIT);
        return sum;
    }
    sint64 cash() { return world.get_player(3)->get_finance()->get_account_balance(); }
    // What the cash and this month's booked profit were when the company began.
    sint64 start_cash = 0, start_profit = 0;
    uint32 start_month = 0;
    void note_start() {
        start_cash = cash();
        start_profit = profit_since(0);
        start_month = world.get_current_month();
    }
    // The cash moved by exactly the revenue less the costs booked since the start.
    void check_cash_follows_the_books() {
        const uint32 months = world.get_current_month() - start_month;
        ASSERT_LT(months, (uint32)MAX_PLAYER_HISTORY_MONTHS);
        const sint64 booked = profit_since(months) - start_profit;
        EXPECT_EQ(cash() - start_cash, booked) << "cash moves by the booked profit";
        const finance_t* f = world.get_player(3)->get_finance();
        sint64 veh[TT_MAX][ATV_MAX], com[ATC_MAX];
        f->get_current_figures(true, veh, com);
        sint64 revenue = veh[TT_ALL][ATV_REVENUE], running = veh[TT_ALL][ATV_RUNNING_COST];
        for (uint32 m = 1; m <= months; m++) {
            revenue += f->get_history_veh_month(TT_ALL, (int)m, ATV_REVENUE);
            running += f->get_history_veh_month(TT_ALL, (int)m, ATV_RUNNING_COST);
        }
        EXPECT_GT(revenue, 0) << "the company earns";
        EXPECT_LT(running, 0) << "the bus costs to run";
        EXPECT_LT(booked, revenue) << "costs are booked against the revenue";
    }
    void check_line_earns() {
        ASSERT_EQ(phase(), "running");
        const linehandle_t l = line();
        ASSERT_TRUE(l.is_bound()) << "a line";
        ASSERT_EQ(l->count_convoys(), 1u) << "a bus on the line";
        EXPECT_GT(line_revenue(), 0) << "the line earns";
        const schedule_t* s = l->get_schedule();
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->get_count(), 2u);
        const grund_t* a = world.lookup(s->get_entry(0).pos);
        const grund_t* b = world.lookup(s->get_entry(1).pos);
        EXPECT_TRUE(joined(s->get_entry(0).pos, s->get_entry(1).pos)) << "a road joins the stops";
        EXPECT_GT(departed(a), 0) << "passengers leave the first stop";
        EXPECT_GT(departed(b), 0) << "passengers leave the second stop";
        EXPECT_EQ(company()->get_script()->get_error(), nullptr) << company()->get_script()->get_error();
    }
    // The script withdraws the bus while it carries passengers between the stops: it drives on,
    // unloads at the next stop without letting anyone board, and then is gone.
    void check_loaded_bus_withdraws() {
        const linehandle_t l = line();
        ASSERT_TRUE(l.is_bound());
        ASSERT_EQ(l->count_convoys(), 1u);
        const convoihandle_t cnv = l->get_convoy(0);
        run_months(2, [&] { return cnv->get_state() == convoi_t::DRIVING && cnv->get_loading_level() > 0; });
        ASSERT_EQ(cnv->get_state(), convoi_t::DRIVING);
        const sint32 level = cnv->get_loading_level();
        ASSERT_GT(level, 0) << "passengers aboard";
        const sint64 revenue = line_revenue();
        const std::string c = "convoy_x(" + std::to_string(cnv.get_id()) + ")";
        EXPECT_EQ(read_state("\"\" + " + c + ".toggle_withdraw(player_x(3))"), "true");
        ASSERT_TRUE(cnv.is_bound()) << "a loaded bus is not removed at once";
        EXPECT_EQ(read_state("\"\" + " + c + ".is_withdrawn()"), "true");
        EXPECT_TRUE(cnv->get_no_load()) << "it takes no one on";
        EXPECT_EQ(cnv->get_loading_level(), level) << "its passengers stay aboard";
        EXPECT_EQ(cnv->get_line(), l);
        bool boarded = false;
        run_months(2, [&] {
            if (!cnv.is_bound()) return true;
            if (cnv->get_loading_level() > level) boarded = true;
            return false;
        });
        EXPECT_FALSE(cnv.is_bound()) << "the emptied bus is gone";
        EXPECT_FALSE(boarded) << "nobody boarded the withdrawn bus";
        EXPECT_GT(line_revenue(), revenue) << "it brought its passengers before it went";
        EXPECT_EQ(l->count_convoys(), 0u);
        EXPECT_EQ(read_state("\"\" + " + c + ".is_valid()"), "false");
        EXPECT_EQ(company()->get_script()->get_error(), nullptr) << company()->get_script()->get_error();
    }
};

TEST_F(ai_busline_test,
       plans_builds_and_runs_a_bus_line_that_earns_after_loading_mid_road_then_withdraws_the_loaded_bus) {
    make_line_towns();
    copy_script();
    ASSERT_NE(company(), nullptr);
    ASSERT_EQ(company()->init(ai_folder().c_str(), "busline"), nullptr);
    company()->set_active(true);
    const uint32 month0 = world.get_current_month();
    note_start();

    run_months(3, [&] { return phase() == "road"; });
    ASSERT_EQ(phase(), "road") << "the route is planned";
    ASSERT_TRUE(round_trip_saves_equal());
    ASSERT_NE(company(), nullptr);
    ASSERT_TRUE(company()->has_script());
    EXPECT_EQ(phase(), "road") << "the plan comes back from the savegame";
    company()->set_active(true);

    run_months(12, [&] { return phase() == "running" && line_revenue() > 0 && departed_both(); });
    check_line_earns();
    check_cash_follows_the_books();
    EXPECT_LE(world.get_current_month() - month0, 12u) << "within a year";
    check_loaded_bus_withdraws();
}

} // namespace

namespace {

class ai_busline_scenario_test : public ai_busline_test {
protected:
    void TearDown() override {
        world.set_scenario(nullptr);
        dynamic_string::clear_cache();
        script_api::new_world();
        ai_busline_test::TearDown();
    }
    void attach_scenario() {
        script_api::new_world();
        auto* scen = new scenario_t(&world);
        const std::string base = std::string(JOR_TEST_DATA_DIR) + "/../tests/data/scenario/";
        const char* err = scen->init(base.c_str(), "busline", &world);
        if (err) delete scen;
        ASSERT_EQ(err, nullptr) << err;
    }
    // The box the scenario keeps free, read from its state: its two corners; false before it has one.
    bool scenario_box(koord& lo, koord& hi) {
        const scenario_t* scen = world.get_scenario();
        std::istringstream in(read_state_of(
            scen ? scen->get_script() : nullptr,
            "(function() { if (!(\"box\" in persistent)) return \"\"; local b = persistent.box; "
            "return b[0].x + \" \" + b[0].y + \" \" + b[1].x + \" \" + b[1].y })()"));
        int x0, y0, x1, y1;
        if (!(in >> x0 >> y0 >> x1 >> y1)) return false;
        lo = koord((sint16)x0, (sint16)y0);
        hi = koord((sint16)x1, (sint16)y1);
        return true;
    }
};

// The scenario puts its box on the road the company plans without it; with the box the company
// goes round it and still earns. The scenario sees the line through the script interface alone:
// 0 without a line, 50 once a bus runs on it, 100 once it earns.
TEST_F(ai_busline_scenario_test, a_scenario_follows_the_line_and_the_company_wins) {
    make_line_towns();
    copy_script();
    // A town's figures for scripts are its own from its first step on: one world step first, as a
    // game shows the map before a scenario starts.
    for (int f = 0; f < 4; f++) world.sync_step(20, true, false);
    world.step();
    ASSERT_TRUE(
        world.save((folder + "start.sve").c_str(), loadsave_t::binary, env_t::savegame_version_str, true));

    // Without the scenario: the road the company plans.
    ASSERT_EQ(company()->init(ai_folder().c_str(), "busline"), nullptr);
    company()->set_active(true);
    run_months(3, [&] { return phase() == "road"; });
    ASSERT_EQ(phase(), "road");
    const std::vector<koord> unbanned = route();
    ASSERT_FALSE(unbanned.empty());

    // The same world again, now with the scenario.
    ASSERT_TRUE(world.load((folder + "start.sve").c_str()));
    const stadt_t* a = world.get_cities()[0];
    const stadt_t* b = world.get_cities()[1];
    ASSERT_NE(a->get_einwohner(), b->get_einwohner());
    const stadt_t* larger = a->get_einwohner() > b->get_einwohner() ? a : b;
    const sint64 cash0 = cash();
    attach_scenario();
    // Its search runs over a few steps; the company starts once the box is there.
    koord lo, hi;
    for (int n = 0; n < 200 && !scenario_box(lo, hi); n++) {
        for (int f = 0; f < 4; f++) world.sync_step(20, true, false);
        world.step();
    }
    ASSERT_TRUE(scenario_box(lo, hi)) << "the scenario found the planned road";
    EXPECT_EQ(hi - lo, koord(2, 2)) << "a 3 x 3 box";
    const auto in_box = [&](koord p) { return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y; };
    EXPECT_TRUE(std::any_of(unbanned.begin(), unbanned.end(), in_box))
        << "the road planned without the ban crosses the box";
    EXPECT_EQ(cash() - cash0, 100000) << "a grant of 1,000";
    EXPECT_STREQ(larger->get_name(), "Busborough") << "the larger town is renamed";

    ASSERT_EQ(company()->init(ai_folder().c_str(), "busline"), nullptr);
    company()->set_active(true);
    EXPECT_EQ(world.get_scenario()->get_completion(3), 0);
    std::vector<int> seen{0};
    bool early = false;
    run_months(12, [&] {
        const int c = world.get_scenario()->get_completion(3);
        if (c != seen.back()) seen.push_back(c);
        if (c >= 50 && (!line().is_bound() || line()->count_convoys() == 0)) early = true;
        if (c >= 100 && line_revenue() <= 0) early = true;
        return c >= 100 && departed_both();
    });
    EXPECT_EQ(seen, (std::vector<int>{0, 50, 100}));
    EXPECT_FALSE(early) << "progress follows the line";
    EXPECT_TRUE(world.get_scenario()->get_won() & (1u << 3)) << "company 3 won";
    check_line_earns();
    const std::vector<koord> banned = route();
    ASSERT_FALSE(banned.empty());
    EXPECT_NE(banned, unbanned) << "the road goes another way";
    EXPECT_TRUE(std::none_of(banned.begin(), banned.end(), in_box)) << "the planned road goes round the box";
    for (sint16 x = lo.x; x <= hi.x; x++)
        for (sint16 y = lo.y; y <= hi.y; y++) {
            const grund_t* gr = world.lookup_kartenboden(koord(x, y));
            const weg_t* w = gr ? gr->get_weg(road_wt) : nullptr;
            EXPECT_FALSE(w && w->get_owner() == world.get_player(3)) << "road at " << koord(x, y).get_str();
        }
}

} // namespace
