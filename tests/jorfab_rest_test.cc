// Resting factories: an idle consumer, producer or manufacturer puts its steps off and books them
// at once, and the record it leaves is byte for byte the one of a factory stepped in full, as are
// the status, totals and orders after every step, whatever wakes it (goods, base production, the
// month change, the arrival periods, the month length, direct slot access, a production that
// would do something again, a stop at its square, goods in transit, a new supplier).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <string>
#include <vector>

#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "fab_kit.h"
#include "jorhalt.h"
#include "jorplan.h"
#include "jorware.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "test_objects.h"

namespace {

class fab_rest_test : public fab_test {
protected:
    const factory_desc_t* sink = nullptr;
    uint32 saved_shift = 18;

    void SetUp() override {
        fab_test::SetUp();
        fab_kind_t k;
        k.name = "Sink";
        k.inputs = {coal};
        sink = add_kind(k);
        saved_shift = world.get_ticks_per_world_month_shift();
    }
    void TearDown() override {
        fabrik_t::rest_when_idle = true;
        world.set_ticks_per_world_month_shift(saved_shift);
        fab_test::TearDown();
    }

    // The factories' records as the savegame writes them.
    std::string records(const std::vector<fabrik_t*>& fabs, const char* tag) {
        temp_save_t file(tag);
        {
            loadsave_t f;
            EXPECT_TRUE(
                f.wr_open(file.path.c_str(), loadsave_t::binary, "pak/", env_t::savegame_version_str));
            for (fabrik_t* fab : fabs) fab->rdwr(&f);
            EXPECT_EQ(f.close(), nullptr);
        }
        std::ifstream in(file.path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // What any reader sees between two steps.
    static std::string seen(const fabrik_t* f) {
        std::string s = std::to_string(f->get_status()) + "," + std::to_string(f->get_total_in()) + "," +
                        std::to_string(f->get_total_transit()) + "," + std::to_string(f->get_total_out());
        for (const ware_production_t& in : f->get_input()) s += in.placing_orders ? "+" : "-";
        return s + ";";
    }

    // Steps a store, a sink, a small mine, a mill and a power plant through steps of varied
    // length with events between them; the records at the end, after what each step showed (and
    // whether each of them rested). through_world: all of them step through the world's factory
    // loop with the same lengths.
    std::string run(bool rest, const std::function<void(fabrik_t*, uint32)>& event, std::vector<bool>* rested,
                    bool through_world = false) {
        fabrik_t::rest_when_idle = rest;
        flat(32, 32);
        scheme(1);
        world.get_settings().set_factory_arrival_periods(4);
        world.get_settings().set_factory_maximum_intransit_percentage(0);
        world.set_ticks_per_world_month_shift(saved_shift);
        // The mine makes less than a slot unit in most steps and fills its store on its own.
        const std::vector<fabrik_t*> fabs = {found(store, 4, 4, 100), found(sink, 12, 12, 100),
                                             found(mine, 20, 4, 2), found(mill, 4, 20, 3),
                                             found(power_plant, 20, 20, 100)};
        if (rested) rested->assign(fabs.size(), false);
        // Mostly short steps, so that rests pass period ends; now and then one longer than a period.
        const uint32 lengths[] = {80, 7, 333, 80, 1, 500, 80, 80, 41, 80, 80, 1100, 80, 80};
        const size_t n = std::size(lengths);
        std::string shown;
        for (uint32 i = 0; i < 900; i++) {
            for (size_t k = 0; k < fabs.size(); k++) {
                event(fabs[k], i);
                if (!through_world) fabs[k]->step(lengths[(i + 4 * k) % n]);
            }
            if (through_world) world.step_factories(lengths[i % n]);
            for (size_t k = 0; k < fabs.size(); k++) {
                if (rested && fabs[k]->is_resting()) (*rested)[k] = true;
                shown += seen(fabs[k]);
            }
        }
        return shown + records(fabs, rest ? "rest" : "plain");
    }
};

TEST_F(fab_rest_test, an_empty_consumer_rests_and_goods_wake_it) {
    flat(32, 32);
    scheme(1);
    fabrik_t* f = found(sink, 4, 4, 100);
    f->step(80);
    EXPECT_TRUE(f->is_resting());
    ASSERT_GE(f->liefere_an(coal, 5000), 0);
    EXPECT_FALSE(f->is_resting());
    const sint32 delivered = f->get_input()[0].menge;
    ASSERT_GT(delivered, 0);
    f->step(80);
    // Stock left: the consumer is busy, not resting.
    EXPECT_FALSE(f->is_resting());
    EXPECT_LT(f->get_input()[0].menge, delivered);
    // A small consumer with stock rests while its steps consume nothing, and runs the step that
    // would consume.
    fabrik_t* small = found(sink, 20, 20, 1);
    ASSERT_GE(small->liefere_an(coal, 5000), 0);
    const sint32 stock = small->get_input()[0].menge;
    small->step(20);
    EXPECT_TRUE(small->is_resting());
    for (int i = 0; i < 40 && small->get_input()[0].menge == stock; i++) small->step(20);
    EXPECT_LT(small->get_input()[0].menge, stock);
    // The second scheme books demand buffers every step: no rest there.
    scheme(2);
    fabrik_t* g = found(sink, 12, 12, 100);
    g->step(80);
    EXPECT_FALSE(g->is_resting());
}

TEST_F(fab_rest_test, a_resting_factory_leaves_the_record_of_the_full_steps) {
    std::map<const fabrik_t*, halthandle_t> halts;
    const struct {
        const char* name;
        std::function<void(fabrik_t*, uint32)> event;
    } cases[] = {
        {"nothing", [](fabrik_t*, uint32) {}},
        {"goods arrive",
         [&](fabrik_t* f, uint32 i) {
             // Stock the mill keeps while a small production makes nothing of it, the power
             // plant and the sink burn.
             if (i == 57 || i == 301) f->liefere_an(grain, 1 << 12);
             if (i == 90 || i == 95 || i == 420) {
                 f->liefere_an(coal, 1 << 14);
                 f->liefere_an(wood, 1 << 14);
             }
         }},
        {"base production changes",
         [](fabrik_t* f, uint32 i) {
             if (i == 111 || i == 112) f->set_base_production(f->get_base_production() + 1 + (sint32)i % 3);
         }},
        {"month changes",
         [](fabrik_t* f, uint32 i) {
             // The month's averages mix two base productions: time booked in the wrong month shows.
             if (i == 150 || i == 380) f->set_base_production(f->get_base_production() + 1);
             if (i == 203 || i == 407 || i == 408) f->new_month();
         }},
        {"arrival periods change",
         [&](fabrik_t*, uint32 i) {
             if (i == 150) world.get_settings().set_factory_arrival_periods(1);
         }},
        {"month length changes",
         [&](fabrik_t*, uint32 i) {
             if (i == 250) world.set_ticks_per_world_month_shift(saved_shift + 2);
         }},
        {"a stop reaches the square",
         [&](fabrik_t* f, uint32 i) {
             // The sink and the mine show another status with a stop; the mine's consumer is
             // none, so that nothing ships.
             if (f->get_desc() != sink && f->get_desc() != mine) return;
             if (i == 200 || i == 610) {
                 if (!world.get_player(0)) world.init_new_player(0, player_t::HUMAN);
                 halts[f] = haltestelle_t::create(koord(30, 30), world.get_player(0));
                 f->link_halt(halts[f]);
             }
             if (i == 450 || i == 611) {
                 f->unlink_halt(halts[f]);
                 haltestelle_t::destroy(halts[f]);
                 halts.erase(f);
             }
         }},
        {"goods go in transit",
         [&](fabrik_t* f, uint32 i) {
             if (f->get_desc() == mine || f->get_desc() == mill) return;
             ware_t w(f->get_input()[0].get_typ());
             w.set_amount(40);
             w.set_zielpos(f->get_pos().get_2d());
             if (i == 130 || i == 500) fabrik_t::update_transit(&w, true);
             if (i == 131) fabrik_t::apply_transit(&w);
             if (i == 260) fabrik_t::update_transit(&w, false);
         }},
        {"a supplier links",
         [&](fabrik_t* f, uint32 i) {
             // The limits of the goods in transit decide the orders.
             world.get_settings().set_factory_maximum_intransit_percentage(20);
             if (f->get_desc() != power_plant) return;
             if (i == 100) {
                 ware_t w(coal);
                 w.set_amount(1 << 20);
                 w.set_zielpos(f->get_pos().get_2d());
                 fabrik_t::update_transit(&w, true);
             }
             // With that much under way, the limit stops the orders, and its end resumes them.
             if (i == 120) f->add_supplier(koord(20, 4));
             if (i == 300) f->rem_supplier(koord(20, 4));
         }},
        {"slots written directly",
         [](fabrik_t* f, uint32 i) {
             if (i == 77 && f->get_input().get_count() > 0) f->access_input()[0].menge = 3000;
             // A full store emptied: the mine makes goods again.
             if (i == 333 && f->get_input().get_count() == 0) f->access_output()[0].menge = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stepped one by one, and by the world's loop, which passes over resting factories.
        for (bool through_world : {false, true}) {
            SCOPED_TRACE(through_world ? "world loop" : "one by one");
            std::vector<bool> rested;
            const std::string resting = run(true, c.event, &rested, through_world);
            const std::string plain = run(false, c.event, nullptr, through_world);
            for (size_t k = 0; k < rested.size(); k++) EXPECT_TRUE(rested[k]) << "factory " << k;
            ASSERT_FALSE(plain.empty());
            EXPECT_TRUE(resting == plain);
        }
    }
}

TEST_F(fab_rest_test, a_rest_passes_quiet_period_ends_until_a_stop_comes) {
    flat(32, 32);
    scheme(1);
    world.get_settings().set_factory_arrival_periods(4);
    fabrik_t* f = found(sink, 4, 4, 100);
    fab_rest_slot_t slot;
    f->attach_rest_slot(&slot);
    // Through the first period end, which sets the status.
    for (int i = 0; i < 14; i++) f->step(80);
    ASSERT_TRUE(f->is_resting());
    EXPECT_EQ(f->get_status(), fabrik_t::inactive);
    // No stop, nothing to ship: the rest lasts to the next arrival slot, beyond the period.
    EXPECT_GT(slot.slack, 1024u);
    for (int i = 0; i < 20; i++) f->step(80);
    EXPECT_TRUE(f->is_resting());
    // A stop: the rest ends at the period, which shows it.
    if (!world.get_player(0)) world.init_new_player(0, player_t::HUMAN);
    const halthandle_t halt = haltestelle_t::create(koord(30, 30), world.get_player(0));
    f->link_halt(halt);
    f->step(80);
    EXPECT_LE(slot.slack, 1024u);
    for (int i = 0; i < 14; i++) f->step(80);
    EXPECT_EQ(f->get_status(), fabrik_t::bad);
    f->unlink_halt(halt);
    haltestelle_t::destroy(halt);
    f->attach_rest_slot(nullptr);
}

// The factory list version is the world's own: founding in one world leaves another's alone,
// so its views and factory rest notes stay valid; a later world never repeats an earlier value.
TEST_F(fab_rest_test, the_factory_list_version_counts_its_own_world) {
    karte_t other;
    other.init_tiles(8, 8);
    karte_t::world = &world;
    flat(32, 32);
    scheme(1);
    const uint64 others = other.get_fab_list_version(), own = world.get_fab_list_version();
    EXPECT_NE(others, own);
    fabrik_t* f = found(sink, 4, 4, 100);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(other.get_fab_list_version(), others);
    EXPECT_NE(world.get_fab_list_version(), own);
    {
        karte_t later;
        EXPECT_GT(later.get_fab_list_version(), world.get_fab_list_version());
        EXPECT_GT(later.get_fab_list_version(), other.get_fab_list_version());
    }
    karte_t::world = &world;
}

TEST_F(fab_rest_test, only_a_stop_change_in_its_own_world_ends_a_quiet_rest) {
    // A second world, built first: it makes itself the current one and starts the stop handles
    // anew.
    karte_t other;
    other.init_tiles(8, 8);
    karte_t::world = &world;
    flat(32, 32);
    scheme(1);
    world.get_settings().set_factory_arrival_periods(4);
    fabrik_t* f = found(sink, 4, 4, 100);
    fab_rest_slot_t slot;
    f->attach_rest_slot(&slot);
    if (!world.get_player(0)) world.init_new_player(0, player_t::HUMAN);
    const halthandle_t halt = haltestelle_t::create(koord(30, 30), world.get_player(0));
    for (int i = 0; i < 14; i++) f->step(80);
    ASSERT_TRUE(f->is_resting());
    ASSERT_GT(slot.slack, 1024u);
    // A stop reaches a square far from the factory and leaves it again, in one world and the other.
    const auto change_stops_in = [&](karte_t& w) {
        karte_t::world = &w;
        planquadrat_t* pl = w.access(koord(6, 6));
        pl->add_to_haltlist(halt, true);
        pl->remove_from_haltlist(halt);
        karte_t::world = &world;
    };
    change_stops_in(other);
    f->step(80);
    EXPECT_TRUE(f->is_resting());
    EXPECT_GT(slot.slack, 1024u) << "a stop change in another world";
    change_stops_in(world);
    f->step(80);
    EXPECT_LE(slot.slack, 1024u) << "a stop change in the factory's world";
    haltestelle_t::destroy(halt);
    f->attach_rest_slot(nullptr);
}

} // namespace
