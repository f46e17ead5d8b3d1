// The factory window's texts: the production text in both schemes, the connected stops, and the
// window opened on the factory's building.
#include <gtest/gtest.h>

#include <string>

#include "dataobj/translator.h"
#include "fab_kit.h"
#include "gui/fabrik_info.h"
#include "gui/jorwin.h"
#include "jorhalt.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "utils/cbuffer.h"

namespace {

// The expected strings rest on these helpers: a factory with a fixed base production, and its two
// texts read through a local buffer. TearDown closes the windows and puts the in-transit
// percentage back to 0 before the base class takes over, so a test that opens a window or sets a
// limit need not undo it, even when an ASSERT ends it early.
class fab_texts_test : public fab_test {
protected:
    void TearDown() override {
        destroy_all_win(true);
        world.get_settings().set_factory_maximum_intransit_percentage(0);
        fab_test::TearDown();
    }
    fabrik_t* based(const factory_desc_t* d, sint16 x, sint16 y, sint32 prodbase) {
        fabrik_t* f = found(d, x, y, prodbase);
        f->set_base_production(prodbase);
        return f;
    }
    static std::string prod(const fabrik_t* f) {
        cbuffer_t buf;
        f->info_prod(buf);
        return buf.get_str();
    }
    // The buffer starts with leftover text, so the comparisons hold only if info_conn clears what
    // it is given instead of appending to it.
    static std::string conn(const fabrik_t* f) {
        cbuffer_t buf;
        buf.append("stale");
        f->info_conn(buf);
        return buf.get_str();
    }
};

// A kind whose product factor 384 shows as 150 % and whose consumption 128 as 50 %.
class fab_texts_kind_test : public fab_texts_test {
protected:
    void SetUp() override {
        fab_texts_test::SetUp();
        fab_kind_t k;
        k.name = "Dye Works";
        k.inputs = {wood, coal};
        k.outputs = {grain};
        // Both values count 256 as 100 %: 384 * 100 / 256 = 150 and 128 * 100 / 256 = 50.
        k.factor = 384;
        k.consumption = 128;
        dye = add_kind(k);
    }
    // Dye works at base 100: wood 2048 slot units with an empty demand buffer, grain 1000.
    fabrik_t* stocked() {
        fabrik_t* f = based(dye, 4, 4, 100);
        f->access_input()[0].menge = 2048;
        f->access_input()[0].demand_buffer = 0;
        // This 7 is the middle number of 1/7/100 in the classic wood line and the second one of
        // 1+7/100 in the other scheme. Coal gets neither stock nor booking and reads 0 in both
        // places.
        f->access_input()[0].book_stat(7, GOODS_STAT_TRANSIT);
        f->access_output()[0].menge = 1000;
        return f;
    }
    const factory_desc_t* dye = nullptr;
};

// The dye works and the hall without slots share this head, as both run at base 100. It ends
// without a line break: the blank line before a section comes with that section.
const char* const HEAD = "Durchsatz400units/day\nProduces: 23.4 units/minute";

TEST_F(fab_texts_kind_test, production_text_in_the_classic_layouts) {
    scheme(1);
    fabrik_t* f = stocked();
    EXPECT_EQ(prod(f), std::string(HEAD) +
                           "\n\nProduktion\n - Grain 1/100units, CATEGORY_05, 150%"
                           "\n\nVerbrauch\n - Wood 1/7/100units, 50%\n - Coal 0/0/100units, 50%");
    // With an in-transit limit each input shows it too.
    world.get_settings().set_factory_maximum_intransit_percentage(50);
    // Set by hand for wood alone: wood reads 1/7(12), while coal, left as founded, reads 0/0(0).
    f->access_input()[0].max_transit = 12;
    EXPECT_EQ(prod(f), std::string(HEAD) +
                           "\n\nProduktion\n - Grain 1/100units, CATEGORY_05, 150%"
                           "\n\nVerbrauch\n - Wood 1/7(12)/100units, 50%\n - Coal 0/0(0)/100units, 50%");
}

TEST_F(fab_texts_kind_test, production_text_in_the_second_scheme) {
    scheme(2);
    fabrik_t* f = stocked();
    ware_production_t& coal_in = f->access_input()[1];
    // Wood's empty buffer gives a rate of 100 %, and a buffer three quarters full gives 50 %. The
    // rate is therefore not the plain free share, which would be 25 %.
    coal_in.demand_buffer = coal_in.max * 3 / 4;
    EXPECT_EQ(prod(f), std::string(HEAD) +
                           "\n\nProduktion\n - Grain 150% : 1/100 @ 100.0%"
                           "\n\nVerbrauch\n - Wood 50% : 1+7/100 @ 100.0%\n - Coal 50% : 0+0/100 @ 50.0%");
    // A full output produces at no rate.
    f->access_output()[0].menge = f->get_output()[0].max;
    EXPECT_NE(prod(f).find(" - Grain 150% : 100/100 @ 0.0%"), std::string::npos) << prod(f);
}

TEST_F(fab_texts_test, a_factory_without_slots_writes_only_its_throughput) {
    fab_kind_t k;
    k.name = "Idle Hall";
    fabrik_t* f = based(add_kind(k), 4, 4, 100);
    EXPECT_EQ(prod(f), HEAD);
}

TEST_F(fab_texts_test, connected_stops_are_listed_and_none_give_no_heading) {
    layout({"A.B.....", "........", "........", "........", "........", "........"});
    fabrik_t* f = based(mine, 3, 3, 100);
    EXPECT_EQ(conn(f), "");
    // Linking by hand keeps the distance between mine and stops out of the test; the text lists
    // the stops in the order of linking.
    f->link_halt(stop('A'));
    f->link_halt(stop('B'));
    EXPECT_EQ(conn(f),
              std::string("Connected stops\n - ") + stop('A')->get_name() + "\n - " + stop('B')->get_name());
    f->unlink_halt(stop('A'));
    f->unlink_halt(stop('B'));
}

TEST_F(fab_texts_test, the_window_opens_on_the_factorys_building) {
    fabrik_t* f = based(mill, 4, 4, 100);
    f->open_info_window();
    // The factory's address is the key of its window. The cast yields null for a missing window
    // and for one of another type alike.
    fabrik_info_t* win = dynamic_cast<fabrik_info_t*>(win_get_magic((ptrdiff_t)f));
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->get_fabrik(), f);
    ASSERT_NE(win->get_building(), nullptr);
    EXPECT_EQ(win->get_building()->get_fabrik(), f);
    EXPECT_EQ(win->get_building()->get_pos(), f->get_pos());
}

} // namespace
