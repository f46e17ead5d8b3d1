// Passenger and mail generation: how much one building tile sends, in which groups, where to,
// and what the city, the stops and the factories book for each way the route search ends.
#include <gtest/gtest.h>
#include <memory>

#include "dataobj/settings.h"
#include "display/colors.h"
#include "jorcity.h"
#include "stops_kit.h"

namespace {

class generation_test : public stops_test {
protected:
    // Stops A, B, C on one road; lines A-B and B-C, so that A reaches C through B. Every
    // building stands in row 1 (A covers x 0..1, B 3..5, C 7..9) or in row 2 at x 12 (no stop).
    void SetUp() override {
        stops_test::SetUp();
        fresh();
        settings_t& s = world.get_settings();
        s.set_random_pedestrians(false);
        s.set_tourist_percentage(0);
        s.set_factory_worker_percentage(0);
        s.set_factory_enforce_demand(true);
        s.set_no_routing_over_overcrowding(true);
    }
    void TearDown() override {
        home.reset();
        far.reset();
        stops_test::TearDown();
    }
    // A new map with fresh stops and lines; the cities go first.
    void fresh() {
        home.reset();
        far.reset();
        layout({"A---B---C----", ".............", "............."});
        // The old map took its factories with it.
        factories.clear();
        line("AB", {0, 1});
        line("BC", {0, 1});
        settle();
    }
    const building_desc_t* town_kind(uint8 type, uint16 level) {
        building_def_t d;
        d.name = "Kind" + std::to_string(type) + "_" + std::to_string(level);
        if (const building_desc_t* known = hausbauer_t::get_desc(d.name.c_str())) return known;
        d.type = type;
        d.level = level;
        return add_building(d);
    }
    // A city of one building of type and level at k, not in the world's list.
    std::unique_ptr<stadt_t> city_at(const char* name, koord k, uint8 type, uint16 level) {
        auto c = std::make_unique<stadt_t>(k, name);
        c->add_gebaeude_to_stadt(place_building(ground(k.x, k.y), town_kind(type, level)));
        return c;
    }
    // Seeds the generator so that the next step is a mail step (mail) or a passenger step;
    // the seed.
    static uint32 next_step_sends(bool mail) {
        for (uint32 seed = 1;; seed++) {
            setjorrand(seed, 0xFFFFFFFFu);
            if ((jorrand(4) == 3) == mail) {
                setjorrand(seed, 0xFFFFFFFFu);
                return seed;
            }
        }
    }
    sint64 stat(char s, int type) const { return stops.at(s)->get_finance_history(0, type); }
    uint16 mark_at(const stadt_t& c, koord k) const {
        const koord size = world.get_size();
        return c.get_pax_destinations_new()->get(
            koord(sint16(k.x * 256 / size.x), sint16(k.y * 256 / size.y)));
    }
    static sint64 month(const stadt_t& c, int col) { return c.get_city_history_month()[col]; }
    static sint64 year(const stadt_t& c, int col) { return c.get_city_history_year()[col]; }

    std::unique_ptr<stadt_t> home, far;
};

TEST_F(generation_test, each_way_a_route_search_ends_books_as_it_should) {
    enum dest_t { FAR_CITY, OWN_CITY };
    enum crowd_t { FREE, START_FULL, TRANSFER_FULL, NO_STOP };
    constexpr uint8 RES = building_desc_t::city_res, COM = building_desc_t::city_com,
                    IND = building_desc_t::city_ind;
    struct case_t {
        const char* what;
        uint8 type;
        uint16 level;
        bool mail;
        dest_t dest;
        crowd_t crowd;
        // Bookings: home generated, transported, walked; far generated, transported; stop A
        // happy, unhappy, no route, walked; stop C happy, unhappy, no route; mark colour index.
        sint64 gen, trans, walk, far_gen, far_trans;
        sint64 a_happy, a_unhappy, a_none, a_walked, c_happy, c_unhappy, c_none;
        uint16 mark;
    } cases[] = {
        {"level 30 sends 7 + 2 by bus", RES, 30, false, FAR_CITY, FREE, 9, 9, 0, 9, 9, 9, 0, 0, 0, 9, 0, 0,
         171},
        {"level 10 sends 4", RES, 10, false, FAR_CITY, FREE, 4, 4, 0, 4, 4, 4, 0, 0, 0, 4, 0, 0, 171},
        {"level 0 sends 1", RES, 0, false, FAR_CITY, FREE, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0, 171},
        {"a shop's mail level 16 sends 3, back once", COM, 8, true, FAR_CITY, FREE, 3, 3, 0, 3, 3, 3, 0, 0, 0,
         3, 0, 0, 171},
        {"a works' mail level 4 sends 1", IND, 8, true, FAR_CITY, FREE, 1, 1, 0, 1, 1, 1, 0, 0, 0, 1, 0, 0,
         171},
        {"within the city: walk, no return", RES, 30, false, OWN_CITY, FREE, 9, 0, 9, 0, 0, 0, 0, 0, 9, 0, 0,
         0, 0},
        {"the start stop is overcrowded", RES, 30, false, FAR_CITY, START_FULL, 9, 0, 0, 9, 0, 0, 9, 0, 0, 0,
         9, 0, 153},
        {"the transfer is overcrowded", RES, 30, false, FAR_CITY, TRANSFER_FULL, 9, 0, 0, 9, 0, 0, 9, 0, 0, 0,
         9, 0, 155},
        {"no stop in reach", RES, 30, false, FAR_CITY, NO_STOP, 9, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 9, 153},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        const koord origin = c.crowd == NO_STOP ? koord(12, 2) : koord(0, 1);
        home = city_at("Home", origin, c.type, c.level);
        far = city_at("Far", koord(8, 1), RES, 1);
        home->add_target_city(c.dest == FAR_CITY ? far.get() : home.get());
        if (c.crowd == START_FULL) stop('A')->set_overcrowded((c.mail ? mail : pas)->get_index(), true);
        if (c.crowd == TRANSFER_FULL) stop('B')->set_overcrowded((c.mail ? mail : pas)->get_index(), true);
        next_step_sends(c.mail);
        home->step_passagiere();

        const int gen = c.mail ? HIST_MAIL_GENERATED : HIST_PAS_GENERATED;
        const int trans = c.mail ? HIST_MAIL_TRANSPORTED : HIST_PAS_TRANSPORTED;
        const int walk = c.mail ? HIST_MAIL_WALKED : HIST_PAS_WALKED;
        EXPECT_EQ(month(*home, gen), c.gen);
        EXPECT_EQ(year(*home, gen), c.gen);
        EXPECT_EQ(month(*home, trans), c.trans);
        EXPECT_EQ(month(*home, walk), c.walk);
        EXPECT_EQ(month(*far, gen), c.far_gen);
        EXPECT_EQ(month(*far, trans), c.far_trans);
        EXPECT_EQ(stat('A', haltestelle_t::HALT_STAT_HAPPY), c.a_happy);
        EXPECT_EQ(stat('A', haltestelle_t::HALT_STAT_UNHAPPY), c.a_unhappy);
        EXPECT_EQ(stat('A', haltestelle_t::HALT_STAT_NO_ROUTE), c.a_none);
        EXPECT_EQ(stat('A', haltestelle_t::HALT_STAT_WALKED), c.a_walked);
        EXPECT_EQ(stat('C', haltestelle_t::HALT_STAT_HAPPY), c.c_happy);
        EXPECT_EQ(stat('C', haltestelle_t::HALT_STAT_UNHAPPY), c.c_unhappy);
        EXPECT_EQ(stat('C', haltestelle_t::HALT_STAT_NO_ROUTE), c.c_none);
        const koord dest = c.dest == FAR_CITY ? koord(8, 1) : origin;
        EXPECT_EQ(mark_at(*home, dest), c.mark ? color_idx_to_rgb(c.mark) : 0);
        // Those who reached a bus wait at A for C, the return trips at C for home.
        const goods_desc_t* g = c.mail ? mail : pas;
        EXPECT_EQ(stop('A')->get_ware_fuer_zielpos(g, koord(8, 1)), (uint32)c.a_happy);
        EXPECT_EQ(stop('C')->get_ware_fuer_zielpos(g, origin), (uint32)c.c_happy);
    }
}

TEST_F(generation_test, groups_hold_at_most_seven_and_each_chooses_its_own_destination) {
    home = city_at("Home", koord(0, 1), building_desc_t::city_res, 30);
    far = city_at("Far", koord(8, 1), building_desc_t::city_res, 1);
    home->add_target_city(far.get());
    random_draws_t draws(next_step_sends(false));
    home->step_passagiere();
    // One draw for the kind, then per group one for the attraction test and one each for the
    // city and its building: two groups.
    EXPECT_EQ(draws.count(), 1 + 2 * 3);
    const vector_tpl<ware_t>* waiting = stop('A')->get_warray(pas->get_catg_index());
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(stop('A')->get_ware_summe(pas), 9u);
}

TEST_F(generation_test, mail_returns_threefold_from_factories_and_attractions) {
    world.get_settings().set_factory_worker_percentage(100);
    world.get_settings().set_factory_enforce_demand(false);
    home = city_at("Home", koord(0, 1), building_desc_t::city_com, 8);
    far = city_at("Far", koord(8, 1), building_desc_t::city_res, 1);
    recording_factory_t* works = factory_at(koord(8, 1));
    stadt_t::factory_set_t& set = home->get_target_factories_for_mail();
    set.update_factory(works, 400);
    set.recalc_generation_ratio(100, home->get_city_history_month(), MAX_CITY_HISTORY, HIST_MAIL_GENERATED);
    next_step_sends(true);
    home->step_passagiere();
    // 3 out, 9 back, both booked by the factory and by the home city, which books the return.
    EXPECT_EQ(month(*home, HIST_MAIL_GENERATED), 3 + 9);
    EXPECT_EQ(month(*home, HIST_MAIL_TRANSPORTED), 3 + 9);
    EXPECT_EQ(works->get_stat(0, FACTORY_STAT_MAIL_GENERATED), 3 + 9);
    EXPECT_EQ(works->get_stat(0, FACTORY_STAT_MAIL_DEPARTED), 9);
    EXPECT_EQ(set.get_total_generated(), 3);
    EXPECT_EQ(stop('C')->get_ware_fuer_zielpos(mail, koord(0, 1)), 9u);

    // An attraction of no city: the home city books its threefold return.
    fresh();
    world.get_settings().set_tourist_percentage(100);
    home = city_at("Home", koord(0, 1), building_desc_t::city_com, 8);
    building_def_t d;
    d.name = "Sight";
    d.type = building_desc_t::attraction_city;
    d.level = 6;
    gebaeude_t* sight = place_building(ground(8, 1), add_building(d));
    home->add_target_attraction(sight);
    ASSERT_GT(home->get_target_attractions().get_sum_weight(), 0u);
    next_step_sends(true);
    home->step_passagiere();
    EXPECT_EQ(month(*home, HIST_MAIL_GENERATED), 3 + 9);
    EXPECT_EQ(stat('C', haltestelle_t::HALT_STAT_HAPPY), 9);
    EXPECT_EQ(mark_at(*home, koord(8, 1)), color_idx_to_rgb(171));
}

TEST_F(generation_test, an_enforced_quota_of_three_cuts_a_group_of_seven_to_three) {
    world.get_settings().set_factory_worker_percentage(100);
    home = city_at("Home", koord(0, 1), building_desc_t::city_res, 30);
    far = city_at("Far", koord(8, 1), building_desc_t::city_res, 1);
    home->add_target_city(far.get());
    recording_factory_t* works = factory_at(koord(1, 1));
    stadt_t::factory_set_t& set = home->get_target_factories_for_pax();
    // Demand 30 gives a quota of (30 x 9 + 127) >> 7 = 3.
    set.update_factory(works, 30);
    set.recalc_generation_ratio(100, home->get_city_history_month(), MAX_CITY_HISTORY, HIST_PAS_GENERATED);
    ASSERT_EQ(set.get_total_remaining(), 3);
    next_step_sends(false);
    home->step_passagiere();
    // 3 walked to the works next door and were delivered at once; the other 6 took the bus.
    EXPECT_EQ(set.get_entries()[0].remaining, 0);
    EXPECT_EQ(set.get_total_remaining(), 0);
    EXPECT_EQ(set.get_total_generated(), 3);
    ASSERT_EQ(works->deliveries.size(), 1u);
    EXPECT_EQ(works->deliveries[0].amount, 3u);
    EXPECT_EQ(works->deliveries[0].desc, pas);
    EXPECT_EQ(works->get_stat(0, FACTORY_STAT_PAX_GENERATED), 3 + 3);
    EXPECT_EQ(works->get_stat(0, FACTORY_STAT_PAX_DEPARTED), 3);
    EXPECT_EQ(month(*home, HIST_PAS_WALKED), 3 + 3);
    EXPECT_EQ(month(*home, HIST_PAS_TRANSPORTED), 6);
    EXPECT_EQ(stat('A', haltestelle_t::HALT_STAT_WALKED), 3 + 3);
    // A walking group leaves no mark.
    EXPECT_EQ(mark_at(*home, koord(1, 1)), 0);
    // The spent entry is not chosen again.
    next_step_sends(false);
    home->step_passagiere();
    EXPECT_EQ(works->deliveries.size(), 1u);
    EXPECT_EQ(month(*home, HIST_PAS_TRANSPORTED), 6 + 9);
}

TEST_F(generation_test, destinations_are_factories_attractions_and_towns_in_the_configured_shares) {
    // A third to factories while the month's share stays below the ratio, a sixth of the draws
    // that remain to the attraction, the rest to the towns by their weights.
    world.get_settings().set_factory_worker_percentage(33);
    world.get_settings().set_tourist_percentage(16);
    world.get_settings().set_factory_enforce_demand(false);
    home = city_at("Home", koord(0, 1), building_desc_t::city_res, 30);
    far = city_at("Far", koord(8, 1), building_desc_t::city_res, 30);
    // The program's locality factor, under which distance counts.
    const uint32 locality = koord::locality_factor;
    koord::locality_factor = 20;
    home->add_target_city(home.get());
    home->add_target_city(far.get());
    koord::locality_factor = locality;
    const auto& towns = home->get_target_cities();
    const double own_share = (double)(towns.weight_at(1) - towns.weight_at(0)) / towns.get_sum_weight();
    ASSERT_GT(own_share, 0.52);
    recording_factory_t* works = factory_at(koord(12, 2));
    stadt_t::factory_set_t& set = home->get_target_factories_for_pax();
    set.update_factory(works, 1600);
    set.recalc_generation_ratio(33, home->get_city_history_month(), MAX_CITY_HISTORY, HIST_PAS_GENERATED);
    building_def_t d;
    d.name = "Sight";
    d.type = building_desc_t::attraction_city;
    d.level = 6;
    home->add_target_attraction(place_building(ground(12, 1), add_building(d)));
    random_draws_t draws;
    const int n = 6000;
    int factory = 0, attraction = 0, own = 0, other = 0;
    for (int i = 0; i < n; i++) {
        stadt_t::pax_return_type back = stadt_t::no_return;
        stadt_t::factory_entry_t* entry = nullptr;
        stadt_t* dest_city = nullptr;
        const koord k = home->find_destination(set, i + 1, &back, entry, dest_city);
        if (entry) {
            factory++;
            set.add_generated(1);
            EXPECT_EQ(back, stadt_t::factory_return);
        } else if (back == stadt_t::tourist_return) {
            attraction++;
            EXPECT_EQ(k, koord(12, 1));
        } else if (dest_city == home.get()) {
            own++;
            EXPECT_EQ(back, stadt_t::no_return);
        } else {
            other++;
            EXPECT_EQ(back, stadt_t::city_return);
        }
    }
    // The factories' share follows the month's count closely; the draws are random.
    EXPECT_NEAR(factory, n * 33 / 100, n / 100);
    EXPECT_NEAR(attraction, (n - factory) * 16 / 67, n / 40);
    EXPECT_NEAR((double)own / (own + other), own_share, 0.04);
}

TEST_F(generation_test, out_of_range_percentages_are_read_within_0_to_100) {
    // 150 % of the factories' share would make 100 - 150 the bound of a draw.
    world.get_settings().set_factory_worker_percentage(150);
    world.get_settings().set_tourist_percentage(-20);
    home = city_at("Home", koord(0, 1), building_desc_t::city_res, 30);
    far = city_at("Far", koord(8, 1), building_desc_t::city_res, 1);
    home->add_target_city(far.get());
    recording_factory_t* works = factory_at(koord(8, 1));
    home->get_target_factories_for_pax().update_factory(works, 16);
    home->step(home->get_step_interval() + 1);
    EXPECT_EQ(home->get_target_factories_for_pax().get_generation_ratio(), 100u << 25);
    for (int i = 0; i < 8; i++) home->step_passagiere();
    EXPECT_GT(month(*home, HIST_PAS_GENERATED) + month(*home, HIST_MAIL_GENERATED), 0);
}

TEST_F(generation_test, a_shrunken_building_list_starts_again_at_its_first_tile) {
    home = city_at("Home", koord(0, 1), building_desc_t::city_res, 30);
    home->add_target_city(home.get());
    home->set_step_count(5);
    next_step_sends(false);
    home->step_passagiere();
    EXPECT_EQ(home->get_step_count(), 0u);
    EXPECT_EQ(month(*home, HIST_PAS_GENERATED), 9);
    // A city without buildings is a destination at (0, 0).
    far = std::make_unique<stadt_t>(koord(8, 1), "Empty");
    stadt_t::pax_return_type back = stadt_t::no_return;
    stadt_t::factory_entry_t* entry = nullptr;
    stadt_t* dest_city = nullptr;
    stadt_t other(koord(8, 1), "Other");
    other.add_target_city(far.get());
    EXPECT_EQ(other.find_destination(other.get_target_factories_for_pax(), 0, &back, entry, dest_city),
              koord(0, 0));
    EXPECT_EQ(dest_city, far.get());
    EXPECT_EQ(back, stadt_t::city_return);
    EXPECT_EQ(entry, nullptr);
}

} // namespace
