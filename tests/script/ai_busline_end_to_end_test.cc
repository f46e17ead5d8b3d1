// A scripted company runs a bus line by the script interface alone: on a generated 128 x 128 map
// of two towns its ai.nut plans and builds a road, stops, a depot and a line, buys a bus and
// starts it; the bus earns within a year, also after saving and loading in the middle of the
// road.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    std::string read_state(const char* expression) {
        script_vm_t* vm = company() ? company()->get_script() : nullptr;
        if (!vm || vm->eval_string((std::string("::probe <- ") + expression).c_str()) != nullptr) return "";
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
};

TEST_F(ai_busline_test, plans_builds_and_runs_a_bus_line_that_earns_after_loading_mid_road) {
    make_towns();
    copy_script();
    ASSERT_NE(company(), nullptr);
    ASSERT_EQ(company()->init(ai_folder().c_str(), "busline"), nullptr);
    company()->set_active(true);
    const uint32 month0 = world.get_current_month();

    run_months(3, [&] { return phase() == "road"; });
    ASSERT_EQ(phase(), "road") << "the route is planned";
    ASSERT_TRUE(round_trip_saves_equal());
    ASSERT_NE(company(), nullptr);
    ASSERT_TRUE(company()->has_script());
    EXPECT_EQ(phase(), "road") << "the plan comes back from the savegame";
    company()->set_active(true);

    run_months(12, [&] { return phase() == "running" && line_revenue() > 0 && departed_both(); });
    check_line_earns();
    EXPECT_LE(world.get_current_month() - month0, 12u) << "within a year";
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
};

TEST_F(ai_busline_scenario_test, a_scenario_follows_the_line_and_the_company_wins) {
    make_towns();
    const std::string larger =
        world.get_cities()[0]->get_einwohner() >= world.get_cities()[1]->get_einwohner() ? "0" : "1";
    copy_script();
    const sint64 cash0 = world.get_player(3)->get_finance()->get_account_balance();
    attach_scenario();
    EXPECT_EQ(world.get_player(3)->get_finance()->get_account_balance() - cash0, 100000)
        << "a grant of 1,000";
    EXPECT_STREQ(world.get_cities()[larger == "0" ? 0 : 1]->get_name(), "Busborough");
    ASSERT_EQ(company()->init(ai_folder().c_str(), "busline"), nullptr);
    company()->set_active(true);
    EXPECT_EQ(world.get_scenario()->get_completion(3), 0);
    run_months(12, [&] { return world.get_scenario()->get_completion(3) >= 100; });
    EXPECT_EQ(world.get_scenario()->get_completion(3), 100);
    EXPECT_TRUE(world.get_scenario()->get_won() & (1u << 3)) << "company 3 won";
    check_line_earns();
}

} // namespace
