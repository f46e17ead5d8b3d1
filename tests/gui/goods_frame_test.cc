// The goods list: the tiles-per-month label, revenue at the average and at other speeds, the sort
// keys with their name tie-break, switching the kind of line, the speed held by the fastest
// vehicle and the window state through a save and load.
#include <gtest/gtest.h>

#include <string>

#include "../depot_kit.h"
#include "bauer/goods_manager.h"
#include "dataobj/loadsave.h"
#include "descriptor/goods_desc.h"
#include "descriptor/reader/goods_reader.h"
#include "descriptor/reader/infra_node_util.h"
#include "gui/components/gui_label.h"
#include "gui/goods_frame.h"
#include "gui/gui_theme.h"
#include "gui_test_kit.h"
#include "utils/cbuffer.h"

namespace {

using G = goods_frame_t;

// One good as the fixture's table spells it. The table fills the members by position, so their
// order matters. A value of 300 earns 1.00 per row at the average speed and 600 earns 2.00; a
// value of 0 keeps the good out of the list. The bonus is the percentage shown in column 3.
struct goods_spec_t {
    const char* name;
    uint16 value, bonus;
    uint8 catg;
};

// Builds a registry of seven goods, four of them with a value, and puts the window's static
// choices into a known state. Those statics outlive each window, so they are saved before the
// first change and put back in TearDown.
class goods_frame_test : public depot_world {
protected:
    void SetUp() override {
        font = gui_kit::start_screen(640, 480, "goods");
        gui_theme_t::init_gui_defaults();
        depot_world::SetUp();
        draw({"...."});
        goods_manager_t::clear();
        // The registry numbers the goods by name after the three special ones.
        for (const goods_spec_t& g : std::initializer_list<goods_spec_t>{{"Passagiere", 0, 0, 0},
                                                                         {"Post", 0, 0, 0},
                                                                         {"None", 0, 0, 0},
                                                                         {"Wood", 300, 10, 2},
                                                                         {"Coal", 300, 10, 1},
                                                                         {"Beer", 600, 0, 2},
                                                                         {"Apples", 300, 30, 1}}) {
            // Each descriptor is made by the real reader from a byte string, so the fields have to
            // come in the order the reader expects for version 3. The 100 after the bonus is the
            // weight, which the list shows as "100Kg".
            goods_desc_t* d = infra_test::read_bytes<goods_desc_t>(
                goods_reader_t::the_instance,
                pak_bytes_t().version(3).u16(g.value).u8(g.catg).u16(g.bonus).u16(100).u8(7).take());
            infra_test::set_children(d,
                                     {infra_test::text(g.name), infra_test::text(""), infra_test::text("t")});
            // The pointers are kept here as well because TearDown has to free the descriptors
            // itself.
            goods.push_back(d);
            goods_manager_t::register_desc(d);
        }
        goods_manager_t::successfully_loaded();
        // The bonus compares the chosen speed with these averages. 80 and 35 differ so that a
        // change from road to track shows in the results.
        world->set_average_speed(0, 80); // road
        world->set_average_speed(1, 35); // track
        world->get_settings().set_use_timeline(0);
        // Filled by position, so the order has to match the members of saved.
        saved = {G::selected_speed, G::average_selection, G::sortby,
                 G::sortreverse,    G::filter_goods,      G::last_scheduletype};
        G::selected_speed = 1;
        G::average_selection = true;
        G::sortby = G::unsortiert;
        G::sortreverse = false;
        G::filter_goods = false;
        G::last_scheduletype = jorline_t::truckline;
    }
    void TearDown() override {
        G::selected_speed = saved.speed;
        G::average_selection = saved.average;
        G::sortby = saved.sortby;
        G::sortreverse = saved.reverse;
        G::filter_goods = saved.filter;
        G::last_scheduletype = saved.lt;
        depot_world::TearDown();
        // The registry is emptied before the descriptors are freed, so it never holds pointers to
        // freed goods.
        goods_manager_t::clear();
        for (goods_desc_t* d : goods) infra_test::free_tree(d);
        gui_kit::stop_screen(font);
    }
    static std::string names(const G& f) {
        std::string s;
        // Two letters are enough to tell the goods apart, and a whole order fits into one short
        // string such as "ApBeCoWo".
        for (const goods_desc_t* g : f.get_good_list()) s += std::string(g->get_name()).substr(0, 2);
        return s;
    }
    // The text of cell col of row row in the goods rows.
    static std::string cell(const G& f, int row, int col) {
        // Each row has six components, so row 3, column 2 is component 20. A component that is not
        // a label, or a label without text, gives an empty string.
        auto* l = dynamic_cast<gui_label_t*>(f.get_goods_stats().get_components()[(uint32)(row * 6 + col)]);
        return l && l->get_text_pointer() ? l->get_text_pointer() : "";
    }
    // Formats an expected amount with cbuffer_t itself, so the tests state numbers and not the
    // spelling of the currency.
    static std::string money(double v) {
        cbuffer_t b;
        b.append_money(v);
        return (const char*)b;
    }
    std::vector<goods_desc_t*> goods;
    std::string font;
    struct {
        sint32 speed;
        bool average;
        G::sort_mode_t sortby;
        bool reverse, filter;
        jorline_t::linetype lt;
    } saved{};
};

TEST_F(goods_frame_test, tiles_per_month_follow_the_month_length) {
    // Each step of the shift doubles the month's ticks and with them the distance: 160 tiles at
    // 17, 320 at 18, up to 2560 at 21.
    const std::pair<uint32, const char*> rows[] = {
        {17, "100 km/h = 160 tiles/month"},  {18, "100 km/h = 320 tiles/month"},
        {19, "100 km/h = 640 tiles/month"},  {20, "100 km/h = 1280 tiles/month"},
        {21, "100 km/h = 2560 tiles/month"},
    };
    for (const auto& [shift, text] : rows) {
        // Set before the window is made, because the text is read straight after construction.
        world->set_ticks_per_world_month_shift(shift);
        G f;
        EXPECT_STREQ(f.get_tiles_text(), text) << shift;
    }
    world->set_ticks_per_world_month_shift(20);
}

TEST_F(goods_frame_test, revenue_and_bonus_multiplier_by_speed) {
    // The speed input stops at the fastest vehicle of the line kind, so a bus of 200 km/h is
    // needed to enter 160.
    kind("Bus", {.wt = road_wt, .speed_kmh = 200});
    struct row_t {
        sint32 speed;
        const char* multiplier;
        // In thousandths, the factor is 1000 plus the percentage above the average times the
        // good's bonus. At 160 against 80 that is +100 %: Wood gets 1000 + 100 * 10 = 2000, twice
        // its 1.00, and Apples 1000 + 100 * 30 = 4000. At 40 it is -50 %: Wood gets 500, while
        // Apples would get -500 and is held at 125. Beer has no bonus and stays at 2.00.
        double apples, beer, wood; // revenue per row, in registry (name) order
    } rows[] = {
        {80, "Bonus Multiplier: 0%", 1.0, 2.0, 1.0},
        {160, "Bonus Multiplier: 1000%", 4.0, 2.0, 2.0},
        // Below the average the base factor of 125 is the floor.
        {40, "Bonus Multiplier: -500%", 0.125, 2.0, 0.5},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.speed);
        G f;
        f.get_speed().set_value(r.speed);
        // The action is sent by hand in place of user input; it makes the window take over the
        // value just set.
        f.action_triggered(&f.get_speed(), value_t());
        EXPECT_EQ(names(f), "ApBeCoWo") << "goods of value 0 never appear";
        EXPECT_NE(std::string(f.get_speed_message()).find(r.multiplier), std::string::npos)
            << f.get_speed_message();
        EXPECT_EQ(cell(f, 0, 2), money(r.apples));
        EXPECT_EQ(cell(f, 1, 2), money(r.beer));
        EXPECT_EQ(cell(f, 3, 2), money(r.wood));
        EXPECT_EQ(cell(f, 0, 1), "Apples");
        EXPECT_EQ(cell(f, 0, 3), "30%");
        EXPECT_EQ(cell(f, 0, 4), "CATEGORY_01");
        EXPECT_EQ(cell(f, 0, 5), "100Kg");
    }
}

TEST_F(goods_frame_test, sort_keys_break_ties_by_name_in_both_directions) {
    kind("Bus", {.wt = road_wt, .speed_kmh = 200});
    G f; // at the average: Wood, Coal and Apples earn alike, Beer twice as much
    struct row_t {
        // The expected orders for both directions. down is the exact reverse of up, ties included:
        // by revenue Apples, Coal and Wood tie at 1.00 and run ApCoWo upwards but WoCoAp
        // downwards.
        G::sort_mode_t key;
        const char *up, *down, *button;
    } rows[] = {
        {G::nach_name, "ApBeCoWo", "WoCoBeAp", "gl_btn_sort_name"},
        {G::nach_gewinn, "ApCoWoBe", "BeWoCoAp", "gl_btn_sort_revenue"},
        {G::nach_bonus, "BeCoWoAp", "ApWoCoBe", "gl_btn_sort_bonus"},
        {G::nach_catg, "ApCoBeWo", "WoBeCoAp", "gl_btn_sort_catg"},
        {G::unsortiert, "ApBeCoWo", "WoCoBeAp", "gl_btn_unsort"},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.button);
        // SetUp leaves the key at unsortiert, so the first press gives nach_name and the fifth
        // comes round to unsortiert again.
        f.action_triggered(&f.get_sortedby(), value_t()); // cycles through the keys in this order
        EXPECT_EQ(G::sortby, r.key);
        EXPECT_STREQ(f.get_sortedby().get_text(), r.button);
        EXPECT_EQ(names(f), r.up);
        f.action_triggered(&f.get_sorteddir(), value_t());
        EXPECT_STREQ(f.get_sorteddir().get_text(), "hl_btn_sort_desc");
        EXPECT_EQ(names(f), r.down);
        // Back to ascending, since the next row checks its upward order first.
        f.action_triggered(&f.get_sorteddir(), value_t());
    }
}

TEST_F(goods_frame_test, a_new_line_type_keeps_the_speed_ratio_within_its_fastest_vehicle) {
    kind("Bus", {.wt = road_wt, .speed_kmh = 200});
    kind("Loco", {.wt = track_wt, .speed_kmh = 50});
    G f;
    f.get_speed().set_value(160);
    f.action_triggered(&f.get_speed(), value_t());
    // Entering a speed ends the mode that follows the average, so from here the ratio of 160 to 80
    // is what a new line kind has to keep.
    EXPECT_FALSE(G::average_selection);
    // Road 80 → track 35 at twice the average: 70, the input held at the locomotive's 50.
    f.set_linetype(jorline_t::trainline, 0);
    f.sort_list();
    EXPECT_EQ(G::selected_speed, 70);
    // Only the input is limited to 50. The revenue still uses 70, which is why Wood earns 2.00
    // below: at 70 it is 100 % above 35, while 50 would be only about 42 % above.
    EXPECT_EQ(f.get_speed().get_value(), 50);
    EXPECT_EQ(G::last_scheduletype, jorline_t::trainline);
    EXPECT_NE(std::string(f.get_speed_message()).find("Average Speed: 35 km/h"), std::string::npos);
    EXPECT_EQ(cell(f, 3, 2), money(2.0)) << "Wood at twice the average: 70, not 50";
    // Without any ship the input is frozen and the message says so.
    f.set_linetype(jorline_t::shipline, 0);
    f.sort_list();
    // The test defines a bus and a locomotive but no ship, so there is no top speed to offer.
    EXPECT_FALSE(f.get_speed().enabled());
    EXPECT_NE(std::string(f.get_speed_message()).find("No vehicles are available for purchase."),
              std::string::npos);
}

TEST_F(goods_frame_test, an_average_speed_of_zero_counts_as_one) {
    // A ratio to an average of zero has no meaning, so the window has to work with 1 instead.
    world->set_average_speed(0, 0);
    G f;
    EXPECT_EQ(G::selected_speed, 1);
    EXPECT_NE(std::string(f.get_speed_message()).find("Average Speed: 1 km/h"), std::string::npos);
}

TEST_F(goods_frame_test, state_survives_save_and_load_and_bad_values_fall_back) {
    kind("Bus", {.wt = road_wt, .speed_kmh = 200});
    struct row_t {
        // The values as they stand in the file. Speeds below 1 become 1, the line kinds 9 and 0
        // become trainline, and the keys 5 and -1 become unsortiert.
        sint16 speed_in, lt_in, key_in;
        sint32 speed_out;
        jorline_t::linetype lt_out;
        G::sort_mode_t key_out;
    } rows[] = {
        {100, jorline_t::truckline, G::nach_bonus, 100, jorline_t::truckline, G::nach_bonus},
        {0, jorline_t::truckline, G::nach_name, 1, jorline_t::truckline, G::nach_name},
        {-5, 9, 5, 1, jorline_t::trainline, G::unsortiert},
        {20, 0, -1, 20, jorline_t::trainline, G::unsortiert},
    };
    for (const row_t& r : rows) {
        SCOPED_TRACE(r.speed_in);
        loadsave_t out;
        ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
        sint16 speed = r.speed_in, lt = r.lt_in, key = r.key_in;
        bool reverse = true, filter = false;
        // Written by hand so that values the window itself would not choose can be stored. The
        // order has to be the one rdwr reads: speed, direction, filter, line kind, key.
        out.rdwr_short(speed);
        out.rdwr_bool(reverse);
        out.rdwr_bool(filter);
        out.rdwr_short(lt);
        out.rdwr_short(key);
        // The stream is closed before its memory is taken; a null result means that no error
        // occurred.
        ASSERT_EQ(out.close(), nullptr);
        G f;
        loadsave_t in;
        ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
        f.rdwr(&in);
        EXPECT_EQ(G::selected_speed, r.speed_out);
        EXPECT_EQ(G::last_scheduletype, r.lt_out);
        EXPECT_EQ(G::sortby, r.key_out);
        EXPECT_TRUE(G::sortreverse);
        // Without this the next row's check for true would pass on the leftover value even if
        // nothing were loaded.
        G::sortreverse = false;
    }
    // A speed above 16 bits is written as 32767; a full round trip restores the choices.
    G::sortby = G::nach_catg;
    G::last_scheduletype = jorline_t::truckline;
    G f;
    // Set after the constructor has run, so that the value reaches the save as it is.
    G::selected_speed = 40000;
    loadsave_t out;
    ASSERT_TRUE(out.wr_open_memory(loadsave_t::binary, "temp", "0.120.8.22"));
    f.rdwr(&out);
    ASSERT_EQ(out.close(), nullptr);
    // The choices are overwritten with different values, so the checks below can pass only through
    // the load.
    G::sortby = G::unsortiert;
    G::selected_speed = 1;
    G::sortreverse = true;
    G::last_scheduletype = jorline_t::trainline;
    G g;
    loadsave_t in;
    ASSERT_TRUE(in.rd_open_memory(out.take_memory()));
    g.rdwr(&in);
    // The chosen speed and the input part ways here as well: the static keeps 32767 while the
    // input shows at most 200.
    EXPECT_EQ(G::selected_speed, 32767);
    EXPECT_EQ(g.get_speed().get_value(), 200) << "the input stops at the fastest bus";
    EXPECT_EQ(G::sortby, G::nach_catg);
    EXPECT_EQ(G::last_scheduletype, jorline_t::truckline);
    EXPECT_FALSE(G::sortreverse);
    // The list itself is in the loaded order, not just the key: category 1 (Apples, Coal) before
    // category 2 (Beer, Wood).
    EXPECT_EQ(names(g), "ApCoBeWo");
}

} // namespace
