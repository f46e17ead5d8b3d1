// Founding factories: base production, first stocks and types by scheme, fields grown and
// removed, quarter turns and names.
#include <gtest/gtest.h>

#include "bauer/wegbauer.h"
#include "boden/fundament.h"
#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/powernet.h"
#include "descriptor/reader/infra_node_util.h"
#include "fab_kit.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"
#include "jorworld.h"
#include "obj/field.h"
#include "obj/leitung2.h"
#include "utils/jorrandom.h"

namespace {

// Fixture for founding tests. Some tests open a window that belongs to a factory, so it adds its
// own cleanup to the one it inherits from fab_test.
class fab_found_test : public fab_test {
protected:
    // Windows close first, while the factories they refer to still exist; the inherited cleanup
    // runs after that.
    void TearDown() override {
        destroy_all_win(true);
        fab_test::TearDown();
    }
};

TEST_F(fab_found_test, initial_base_production_zero_is_kept_negative_draws) {
    fab_kind_t k;
    k.name = "Ranged";
    k.outputs = {coal};
    k.productivity = 40;
    // With productivity 40 and range 10, a draw lands in 40 to 49, the bounds asserted in the loop
    // below.
    k.range = 10;
    const factory_desc_t* d = add_kind(k);
    EXPECT_EQ(found(d, 3, 3, 0, false)->get_base_production(), 0) << "0 is a base, not a request to draw";
    EXPECT_EQ(found(d, 3, 3, 25, false)->get_base_production(), 25);
    bool varied = false;
    for (uint32 seed = 1; seed < 20; seed++) {
        // Each round sets its own seed, so the draws differ between rounds but repeat from one run
        // to the next.
        setjorrand(seed, 0xFFFFFFFF);
        const sint32 p = found(d, 3, 3, -1, false)->get_base_production();
        ASSERT_GE(p, 40);
        ASSERT_LT(p, 50);
        // A constant 40 would pass both bounds, so at least one other value is needed to show that
        // the range takes part.
        varied |= p != 40;
    }
    EXPECT_TRUE(varied);
}

TEST_F(fab_found_test, first_stocks_by_scheme) {
    struct {
        uint8 jit;
        // The table holds the address of the fixture's kind pointer, not the kind itself, hence
        // the double dereference when a row is used.
        const factory_desc_t* const* kind;
        sint32 in, out, demand;
        uint8 inactive_in, inactive_out, inactive_demand;
    } cases[] = {
        {1, &mine, 0, 99, 0, 0, 0, 0},   // classic producer: one unit below full
        {0, &mill, 0, 0, 0, 0, 0, 0},    // classic manufacturer: empty
        {2, &mine, 0, 100, 0, 0, 1, 0},  // second scheme producer: full, counted inactive
        {3, &mill, 0, 0, 100, 2, 0, 2},  // second scheme manufacturer: empty, all demand open
        {2, &store, 0, 0, 100, 1, 0, 1}, // second scheme consumer
    };
    for (const auto& c : cases) {
        scheme(c.jit);
        fabrik_t* f = found(*c.kind, 4, 4, 10, false);
        // Capacities are overwritten with a round 100 after founding, and init_stocks then runs
        // again. The expected stocks are thus plain numbers: 99 is one below full, 100 is full.
        for (uint32 i = 0; i < f->get_input().get_count(); i++) f->access_input()[i].max = 100;
        for (uint32 j = 0; j < f->get_output().get_count(); j++) f->access_output()[j].max = 100;
        f->init_stocks();
        for (const ware_production_t& w : f->get_input()) {
            EXPECT_EQ(w.menge, c.in);
            // Demand buffers are compared from scheme 2 on; the 0 in the demand column of the
            // classic rows is never checked.
            if (c.jit >= 2) {
                EXPECT_EQ(w.demand_buffer, c.demand);
            }
        }
        for (const ware_production_t& w : f->get_output()) EXPECT_EQ(w.menge, c.out) << (int)c.jit;
        EXPECT_EQ(f->get_inactive_inputs(), c.inactive_in);
        EXPECT_EQ(f->get_inactive_outputs(), c.inactive_out);
        EXPECT_EQ(f->get_inactive_demands(), c.inactive_demand);
    }
    // A classic output without capacity stays at 0, never at -1.
    scheme(1);
    fabrik_t* f = found(mine, 4, 4, 10, false);
    f->access_output()[0].max = 0;
    f->init_stocks();
    EXPECT_EQ(f->get_output()[0].menge, 0);
}

// Here founding alone sets the stock; the test neither touches max nor calls init_stocks. Had the
// stocks come first, with max still 0, the output would have stayed at 0 instead of max - 1.
TEST_F(fab_found_test, a_new_factory_gets_its_capacities_before_its_first_stocks) {
    scheme(1);
    fabrik_t* f = found(mine, 4, 4, 10, false);
    ASSERT_GT(f->get_output()[0].max, 0);
    EXPECT_EQ(f->get_output()[0].menge, f->get_output()[0].max - 1);
}

TEST_F(fab_found_test, types_by_scheme_and_kind) {
    using F = fabrik_t;
    fab_kind_t k;
    k.name = "Empty";
    const factory_desc_t* empty = add_kind(k);
    k.name = "Visited";
    // k keeps its other settings, so Visited is Empty plus a passenger demand. In the table that
    // goes with BL_PAXM, where Empty has BL_NONE under scheme 2.
    k.pax_demand = 5;
    const factory_desc_t* visited = add_kind(k);
    // A fresh kind drops the passenger demand, which would otherwise carry over into the wind
    // plant.
    k = fab_kind_t();
    k.name = "Wind Power Plant";
    k.electric_demand = 50;
    const factory_desc_t* wind = add_kind(k);
    struct {
        uint8 jit;
        const factory_desc_t* const* kind;
        F::CL_TYPE cl;
        F::DL_TYPE dl;
        F::BL_TYPE bl;
    } cases[] = {
        {1, &mine, F::CL_PROD_CLASSIC, F::DL_NONE, F::BL_CLASSIC},
        {1, &mill, F::CL_FACT_CLASSIC, F::DL_OLD, F::BL_CLASSIC},
        {0, &store, F::CL_CONS_CLASSIC, F::DL_OLD, F::BL_CLASSIC},
        {1, &empty, F::CL_ELEC_CLASSIC, F::DL_NONE, F::BL_CLASSIC},
        {2, &mine, F::CL_PROD_MANY, F::DL_NONE, F::BL_NONE},
        {2, &mill, F::CL_FACT_MANY, F::DL_SYNC, F::BL_NONE},
        {2, &store, F::CL_CONS_MANY, F::DL_ASYNC, F::BL_PAXM},
        {2, &works, F::CL_CONS_MANY, F::DL_ASYNC, F::BL_POWER},
        {2, &power_plant, F::CL_CONS_MANY, F::DL_ASYNC, F::BL_NONE},
        {2, &wind, F::CL_ELEC_PROD, F::DL_NONE, F::BL_NONE},
        {2, &empty, F::CL_NONE, F::DL_NONE, F::BL_NONE},
        {3, &visited, F::CL_NONE, F::DL_NONE, F::BL_PAXM},
    };
    // Factories stay standing through the loop, so each row needs its own site. A step of 3 leaves
    // a free column even beside the mill, which is 2 wide: at x = 4 it covers 4 and 5, and the
    // next one starts at 7.
    sint16 x = 1;
    for (const auto& c : cases) {
        scheme(c.jit);
        fabrik_t* f = found(*c.kind, x, 20, 10, true, false);
        x = (sint16)(x + 3);
        EXPECT_EQ(f->get_control_type(), c.cl) << (*c.kind)->get_name() << " " << (int)c.jit;
        EXPECT_EQ(f->get_demand_type(), c.dl) << (*c.kind)->get_name() << " " << (int)c.jit;
        EXPECT_EQ(f->get_boost_type(), c.bl) << (*c.kind)->get_name() << " " << (int)c.jit;
    }
}

// The farm starts from base 30 and each field adds 10. Two fields give 50, still short of the
// doubled 60, so a third may follow; at three the base is 60 and founding adds no more.
TEST_F(fab_found_test, the_farm_stops_once_its_fields_double_production) {
    uint32 most = 0;
    for (uint32 seed = 1; seed <= 12; seed++) {
        setjorrand(seed, 0xFFFFFFFF);
        fabrik_t* f = found(farm, 10, 10, 30);
        const uint32 n = f->get_field_count();
        ASSERT_GE(n, 2u) << "at least the minimum";
        ASSERT_LE(n, 3u) << "30 doubled after 3 fields of 10";
        EXPECT_EQ(f->get_base_production(), (sint32)(30 + 10 * n));
        for (const fabrik_t::field_data_t& fd : f->get_fields()) {
            // The link is checked from both ends: the list entry leads to a square that is now a
            // foundation, and the field object on it points back to this factory.
            const grund_t* gr = world.lookup_kartenboden(fd.location);
            ASSERT_TRUE(gr);
            EXPECT_EQ(gr->get_typ(), grund_t::fundament);
            const field_t* field = static_cast<const field_t*>(gr->suche_obj(obj_t::field));
            ASSERT_TRUE(field);
            EXPECT_EQ(field->get_factory(), f);
            EXPECT_LE(abs(fd.location.x - 10), 1) << "the first ring";
            EXPECT_LE(abs(fd.location.y - 10), 1);
        }
        most = std::max(most, n);
        // The factory goes before the next seed so that each round founds on the same, cleared
        // site.
        remove(f);
        for (sint16 y = 9; y <= 11; y++)
            for (sint16 x = 9; x <= 11; x++) {
                const grund_t* gr = world.lookup_kartenboden(koord(x, y));
                if (x == 10 && y == 10) continue;
                // ASSERT rather than EXPECT: leftovers on this ring would spoil the field counts
                // of the following seeds.
                ASSERT_EQ(gr->get_typ(), grund_t::boden) << "fields go with their factory";
                ASSERT_EQ(gr->suche_obj(obj_t::field), nullptr);
            }
    }
    // Reaching 3 at least once in the 12 seeds shows that the upper bound is really attained and
    // that founding does not just stop at the minimum of 2.
    EXPECT_EQ(most, 3u);
}

TEST_F(fab_found_test, start_fields_below_the_minimum_means_no_draw) {
    fab_kind_t k;
    k.name = "Short Farm";
    k.outputs = {grain};
    k.productivity = 30;
    k.classes = {{10, 0, 1000}};
    k.min_fields = 3;
    // The start count lies 2 below the minimum. Taken as an unsigned difference, 1 - 3 would
    // become a huge number of extra fields.
    k.start_fields = 1;
    const factory_desc_t* d = add_kind(k);
    // Several seeds, because the count must not depend on the random sequence.
    for (uint32 seed = 1; seed <= 6; seed++) {
        setjorrand(seed, 0xFFFFFFFF);
        fabrik_t* f = found(d, 10, 10, 30);
        EXPECT_EQ(f->get_field_count(), 3u) << "exactly the minimum, not a wrapped target";
        remove(f);
    }
}

TEST_F(fab_found_test, random_field_refusals_change_nothing) {
    // A farm on a single land square in water: no tile within nine rings qualifies.
    std::vector<std::string> rows(32, std::string(32, '~'));
    rows[10][10] = '.';
    std::vector<const char*> p;
    // p holds pointers into the strings of rows, so rows must stay alive and unchanged until
    // layout_rows has read them.
    for (const std::string& r : rows) p.push_back(r.c_str());
    layout_rows(p);
    fabrik_t* f = found(farm, 10, 10, 30);
    // The farm's minimum of 2 fields does not hold where no ground qualifies; founding still
    // succeeds, with none.
    EXPECT_EQ(f->get_field_count(), 0u);
    EXPECT_EQ(f->get_base_production(), 30);
    EXPECT_FALSE(f->add_random_field(10000));
    EXPECT_EQ(f->get_base_production(), 30);
    // The chance test and the maximum refuse before looking.
    flat(32, 32);
    // Founded without start fields, so the count begins at 0 and the eight additions below reach
    // the maximum exactly.
    fabrik_t* g = found(farm, 10, 10, 30, true, false);
    EXPECT_FALSE(g->add_random_field(0));
    for (int i = 0; i < 8; i++) EXPECT_TRUE(g->add_random_field(10000));
    EXPECT_FALSE(g->add_random_field(10000)) << "at its maximum";
    EXPECT_EQ(g->get_field_count(), 8u);
    // Eight fields of 10 on top of the base: 30 + 80 = 110.
    EXPECT_EQ(g->get_base_production(), 110);
    // Removing a field lowers the production again.
    const koord k = g->get_fields()[3].location;
    // Deleting the map object is enough: the factory drops its list entry and the 10 units that
    // came with it. The position was copied beforehand, as the entry it came from disappears.
    delete world.lookup_kartenboden(k)->suche_obj(obj_t::field);
    EXPECT_EQ(g->get_field_count(), 7u);
    EXPECT_EQ(g->get_base_production(), 100);
    EXPECT_FALSE(g->get_fields().is_contained(fabrik_t::field_data_t(k)));
}

TEST_F(fab_found_test, four_quarter_turns_are_the_identity) {
    scheme(1);
    fabrik_t* f = found(mill, 6, 8, 10);
    ASSERT_EQ(f->get_size(), koord(2, 1));
    f->add_lieferziel(koord(20, 3));
    f->add_supplier(koord(1, 30));
    f->add_field(koord(12, 9), 0);
    f->add_field(koord(-1, -1), 0);
    const koord3d pos = f->get_pos(), origin = f->get_pos_origin();
    // On this map of 32 squares a side, a turn takes (x, y) to (31 - y, x): the consumer at (20,
    // 3) goes to (28, 20), the field at (12, 9) to (22, 12).
    f->rotate90(31);
    // The rotation counts downwards and wraps, so one turn from 0 gives 3.
    EXPECT_EQ(f->get_rotate(), 3);
    EXPECT_EQ(f->get_size(), koord(1, 2));
    // The origin names the new north-west corner: (6..7, 8) turns to (23, 6..7).
    EXPECT_EQ(f->get_pos_origin().get_2d(), koord(23, 6));
    EXPECT_EQ(f->get_lieferziele()[0], koord(28, 20));
    EXPECT_EQ(f->get_fields()[0].location, koord(22, 12));
    EXPECT_EQ(f->get_fields()[1].location, koord(-1, -1)) << "an invalid field stays";
    // Three more turns close the circle; the consumer passes (11, 28) and (3, 11) on its way back
    // to (20, 3).
    for (int i = 0; i < 3; i++) f->rotate90(31);
    EXPECT_EQ(f->get_rotate(), 0);
    EXPECT_EQ(f->get_pos(), pos);
    EXPECT_EQ(f->get_pos_origin(), origin);
    EXPECT_EQ(f->get_size(), koord(2, 1));
    EXPECT_EQ(f->get_lieferziele()[0], koord(20, 3));
    EXPECT_EQ(f->get_suppliers()[0], koord(1, 30));
    EXPECT_EQ(f->get_fields()[0].location, koord(12, 9));
}

TEST_F(fab_found_test, a_name_like_the_kinds_is_no_own_name) {
    fabrik_t* f = found(mine, 4, 4, 10, false);
    EXPECT_STREQ(f->get_name(), "Coal Mine");
    f->open_info_window();
    // The window is registered under the factory's address, which serves as its key here and again
    // after the removal.
    fabrik_info_t* win = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_TRUE(win);
    const uint32 opened = win->get_update_count();
    f->set_name("Pit No. 3");
    EXPECT_STREQ(f->get_name(), "Pit No. 3");
    EXPECT_EQ(win->get_update_count(), opened + 1) << "the open window refreshes";
    EXPECT_STREQ(win->get_name(), "Pit No. 3");
    // The argument may point into the very text being replaced, so the new name must be taken
    // before the old one is given up.
    f->set_name(f->get_name());
    EXPECT_STREQ(f->get_name(), "Pit No. 3") << "its own text as the new name";
    f->set_name("Coal Mine");
    EXPECT_STREQ(f->get_name(), "Coal Mine");
    f->set_name("Pit");
    f->set_name(nullptr);
    EXPECT_STREQ(f->get_name(), "Coal Mine");
    // Five set_name calls since opening, five refreshes: setting the same name again and passing
    // nullptr count too.
    EXPECT_EQ(win->get_update_count(), opened + 5);
    remove(f);
    // Only the address is used as a key here; neither f nor win may be dereferenced after the
    // removal.
    EXPECT_EQ(win_get_magic((ptrdiff_t)f), nullptr) << "its window closes with it";
}

} // namespace

namespace {

TEST_F(fab_found_test, the_factory_at_a_square_is_the_one_whose_building_stands_there) {
    fabrik_t* f = found(mill, 6, 8, 10);
    EXPECT_EQ(fabrik_t::get_fab(koord(6, 8)), f);
    EXPECT_EQ(fabrik_t::get_fab(koord(7, 8)), f);
    // The mill is 2 x 1 and covers (6, 8) and (7, 8), so (8, 8) is the first square past it.
    EXPECT_EQ(fabrik_t::get_fab(koord(8, 8)), nullptr);
    EXPECT_EQ(fabrik_t::get_fab(koord(-1, 8)), nullptr);
    // Listed but never built: no building, so no factory there.
    found(mine, 12, 12, 10, false);
    EXPECT_EQ(fabrik_t::get_fab(koord(12, 12)), nullptr);
}

} // namespace

namespace {

TEST_F(fab_found_test, a_loaded_field_list_keeps_only_fields_on_natural_ground) {
    // Listed without a building, so the fields can be entered by hand, as loading would leave
    // them, before build places them.
    fabrik_t* f = found(farm, 10, 10, 30, false);
    f->add_field(koord(12, 10), 0);
    f->add_field(koord(13, 10), 0);
    f->add_field(koord(14, 10), 7);
    grund_t* gr = world.lookup_kartenboden(koord(13, 10));
    // This replaces the ground object of the square, so gr must not be used afterwards.
    world.access(koord(13, 10))->kartenboden_setzen(new fundament_t(gr->get_pos(), slope_t::flat), false);
    f->build(0, true, false);
    ASSERT_EQ(f->get_field_count(), 1u) << "a built-over square and an unknown class are dropped";
    EXPECT_EQ(f->get_fields()[0].location, koord(12, 10));
    EXPECT_NE(world.lookup_kartenboden(koord(12, 10))->suche_obj(obj_t::field), nullptr);
    EXPECT_EQ(f->get_base_production(), 30) << "a loaded factory's base already counts its fields";
}

} // namespace

namespace {

TEST_F(fab_found_test, a_power_line_stays_on_the_new_field) {
    powernet_t::new_world();
    way_desc_t* line_desc = infra_test::make_way({.name = "Line", .wtyp = powerline_wt, .maintenance = 1});
    way_builder_t::leitung_desc = line_desc;
    // Every square around the farm but one is built over; that one carries a power line.
    for (sint16 y = 9; y <= 11; y++)
        for (sint16 x = 9; x <= 11; x++) {
            // Skips the farm's own square and (11, 11), which leaves the latter as the one square
            // of the first ring that can take a field.
            if ((x == 10 && y == 10) || (x == 11 && y == 11)) continue;
            grund_t* gr = world.lookup_kartenboden(koord(x, y));
            world.access(koord(x, y))
                ->kartenboden_setzen(new fundament_t(gr->get_pos(), slope_t::flat), false);
        }
    grund_t* gr = world.lookup_kartenboden(koord(11, 11));
    leitung_t* line = new leitung_t(gr->get_pos(), nullptr);
    ASSERT_TRUE(gr->obj_add(line));
    fabrik_t* f = found(farm, 10, 10, 30, true, false);
    EXPECT_TRUE(f->add_random_field(10000));
    ASSERT_EQ(f->get_field_count(), 1u);
    EXPECT_EQ(f->get_fields()[0].location, koord(11, 11));
    const grund_t* now = world.lookup_kartenboden(koord(11, 11));
    // The ground was looked up anew because the field turned it into a foundation, a different
    // object from the one the line was added to.
    EXPECT_EQ(now->get_typ(), grund_t::fundament);
    EXPECT_EQ(now->get_leitung(), line) << "the line is put back";
    EXPECT_NE(now->suche_obj(obj_t::field), nullptr);
    // The world goes while the line's descriptor still exists; then the shared pointer is cleared,
    // and only then is the descriptor freed.
    world.destroy();
    way_builder_t::leitung_desc = nullptr;
    infra_test::free_tree(line_desc);
}

} // namespace
