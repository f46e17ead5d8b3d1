// The factory's chart tabs: goods curves and their colours, the production grid with the cells a
// kind leaves empty, the reference lines, the conversions, and golden images of the grid.
#include <gtest/gtest.h>

#include <string>

#include "../fab_kit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/factory_chart.h"
#include "gui/gui_theme.h"
#include "gui_test_kit.h"
#include "jorsys.h"

namespace {

// Digests the pixels in the FNV-1a manner: each value is XORed in before the multiply, low byte
// first and then the rest, so the result does not depend on the machine's byte order. The product
// wraps modulo 2^64 by design. Changing a constant or the byte order changes the digests pinned in
// the golden image test.
uint64 fnv1a(const std::vector<PIXVAL>& px) {
    uint64 h = 1469598103934665603ull;
    for (PIXVAL p : px) {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

// The fab_test world is set up before the screen, and both go down in reverse order. start_screen
// returns the string that stop_screen needs, so it is kept in font for the whole test.
class factory_chart_test : public fab_test {
protected:
    std::string font;
    void SetUp() override {
        fab_test::SetUp();
        font = gui_kit::start_screen(640, 480, "fabchart");
        gui_theme_t::init_gui_defaults();
    }
    void TearDown() override {
        gui_kit::stop_screen(font);
        fab_test::TearDown();
    }
    // The 24 cells of the production grid.
    static std::vector<gui_component_t*> grid(factory_chart_t& c) {
        // The button table is the second child of the production container. If that child is of
        // another type the result is empty, so the caller's comparison fails instead of a null
        // pointer being used. The vector holds pointers into c's components, so c must still be
        // alive when they are read.
        const auto& top = c.get_prod_cont().get_components();
        auto* table = dynamic_cast<gui_aligned_container_t*>(top[1]);
        if (!table) return {};
        return std::vector<gui_component_t*>(table->get_components().begin(), table->get_components().end());
    }
    // A cell as text: "L:<label>", "B:<button>" or "-".
    static std::string cell(const gui_component_t* c) {
        // Any other component, and a null pointer too, ends as "?", which matches no expected cell
        // and so shows up in the failure text.
        if (auto* l = dynamic_cast<const gui_label_t*>(c)) return std::string("L:") + l->get_text_pointer();
        if (auto* b = dynamic_cast<const button_t*>(c)) return std::string("B:") + b->get_text();
        return dynamic_cast<const gui_empty_t*>(c) ? "-" : "?";
    }
};

TEST_F(factory_chart_test, production_grid_per_kind) {
    // Six rows of four cells, so index i is row i / 4 and column i % 4. Cell 13, for example, is
    // the electricity button of the demand row (3 * 4 + 1). Cell 1 is empty for each kind.
    const std::vector<std::string> full = {"B:Produktion",    "-",
                                           "L:Power (MW)",    "B:Usage/Output",
                                           "L:Boost (%)",     "B:Electricity",
                                           "B:Passagiere",    "B:Post",
                                           "L:Max Boost (%)", "B:Electricity",
                                           "B:Passagiere",    "B:Post",
                                           "L:Demand",        "B:Electricity",
                                           "B:Passagiere",    "B:Post",
                                           "L:Passagiere",    "B:Generated",
                                           "B:Departed",      "B:Arrived",
                                           "L:Post",          "B:Generated",
                                           "B:Departed",      "B:Arrived"};
    const struct {
        const factory_desc_t* const* kind;
        std::vector<int> empty; // cells beside cell 1 that lose their button
    } rows[] = {
        // No boosts at all and no demand.
        {&mine, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        // Passenger and mail boosts and demands.
        {&store, {5, 9, 13}},
        // A power plant shows no electricity boost nor its lines, even with an electric demand.
        {&power_plant, {5, 6, 7, 9, 10, 11, 13, 14, 15}},
        // Electricity boost and demand only.
        {&works, {6, 7, 10, 11, 14, 15}},
    };
    sint16 x = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE((*r.kind)->get_name());
        fabrik_t* f = found(*r.kind, x, 2);
        // The factories of earlier rows still stand, so each new one goes six tiles further along:
        // x = 2, 8, 14, 20.
        x += 6;
        factory_chart_t c(f);
        std::vector<std::string> want = full;
        // Only the listed buttons are blanked. The row labels stay, so a kind without boosts still
        // shows "L:Boost (%)" with nothing beside it.
        for (int i : r.empty) want[(size_t)i] = "-";
        std::vector<std::string> got;
        for (const gui_component_t* comp : grid(c)) got.push_back(cell(comp));
        EXPECT_EQ(got, want);
        // Every curve exists, shown or not: 11 columns and 6 lines.
        EXPECT_EQ(c.get_prod_chart().get_curve_count(), 17u);
    }
}

TEST_F(factory_chart_test, goods_curves_colours_and_headings) {
    const struct {
        const factory_desc_t* const* kind;
        std::vector<std::string> labels;
        // Curve colours in order, inputs before outputs. An input has four curves at its base
        // colour plus 0, 1, 3 and 4, an output three at plus 0, 2 and 4. The base moves on with
        // each good across both groups: the mill's goods start at 0, 33 and 48, giving 4 + 4 + 3 =
        // 11 curves.
        std::vector<uint8> colours;
    } rows[] = {
        {&mine, {"Produktion", "Coal"}, {0, 2, 4}},
        {&store, {"Verbrauch", "Grain"}, {0, 1, 3, 4}},
        {&mill,
         {"Verbrauch", "Wood", "Coal", "Produktion", "Grain"},
         {0, 1, 3, 4, 33, 34, 36, 37, 48, 50, 52}},
    };
    sint16 x = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE((*r.kind)->get_name());
        fabrik_t* f = found(*r.kind, x, 2);
        x += 6;
        factory_chart_t c(f);
        std::vector<std::string> labels;
        auto* table = dynamic_cast<gui_aligned_container_t*>(c.get_goods_cont().get_components()[1]);
        ASSERT_NE(table, nullptr);
        for (const gui_component_t* comp : table->get_components()) {
            // The table also holds components that are not labels; they are passed over, which
            // leaves just the headings and the goods' names.
            if (auto* l = dynamic_cast<const gui_label_t*>(comp)) labels.push_back(l->get_text_pointer());
        }
        EXPECT_EQ(labels, r.labels);
        const gui_chart_t& chart = c.get_goods_chart();
        // The loop below uses the curve number as an index into r.colours, so a differing count
        // has to end the test here.
        ASSERT_EQ(chart.get_curve_count(), r.colours.size());
        for (uint32 i = 0; i < chart.get_curve_count(); i++) {
            EXPECT_EQ(chart.get_curve(i).color, color_idx_to_rgb(r.colours[i])) << i;
            // Goods curves start hidden.
            EXPECT_FALSE(chart.get_curve(i).show);
        }
    }
}

TEST_F(factory_chart_test, more_than_24_goods_reuse_the_colours) {
    fab_kind_t k;
    k.name = "Bazaar";
    // The kind repeats three goods to reach the count; each slot still counts as a good of its own
    // and gets its own colours.
    for (int i = 0; i < 13; i++) k.inputs.push_back(i % 2 ? wood : coal);
    for (int i = 0; i < 12; i++) k.outputs.push_back(grain);
    fabrik_t* f = found(add_kind(k), 4, 4);
    // Guards the curve arithmetic below, which holds only for 13 inputs and 12 outputs.
    ASSERT_EQ(f->get_input().get_count() + f->get_output().get_count(), 25u);
    factory_chart_t c(f);
    const gui_chart_t& chart = c.get_goods_chart();
    // The 25th good (the last output) starts again at the first colour.
    const uint32 last_output_first_curve = 13 * 4 + 11 * 3;
    EXPECT_EQ(chart.get_curve(last_output_first_curve).color, color_idx_to_rgb(0));
    // The last output starts at curve 13 * 4 + 11 * 3 = 85. Three curves earlier, at 82, the 24th
    // good starts with the last base colour, 217.
    EXPECT_EQ(chart.get_curve(last_output_first_curve - 3).color, color_idx_to_rgb(217));
}

TEST_F(factory_chart_test, reference_lines_and_conversions) {
    fabrik_t* store_f = found(store, 2, 2);
    fabrik_t* plant = found(power_plant, 10, 2);
    // A demand other than zero, so that the 0 expected below can come only from the kind of
    // factory.
    plant->scaled_electric_demand = 4096;
    factory_chart_t c(store_f), p(plant);
    EXPECT_EQ(c.get_ref_line(1), 30);
    EXPECT_EQ(c.get_ref_line(2), 20);
    EXPECT_EQ(c.get_ref_line(4), store_f->get_scaled_pax_demand());
    EXPECT_EQ(p.get_ref_line(3), 0) << "a power plant draws no demand line";

    // Column values as stored, and what the curves show of them.
    store_f->set_stat(5 << 12, 1);
    store_f->set_stat(128, 3);
    store_f->access_input()[0].set_stat((sint64)3 << 18, 0);
    const struct {
        const gui_chart_t& chart;
        uint32 curve;
        sint64 shown;
    } rows[] = {
        {c.get_prod_chart(), 1, 5},  // power units to MW
        {c.get_prod_chart(), 3, 50}, // a boost of 128 is 50 %
        {c.get_goods_chart(), 0, 3}, // storage in whole units
    };
    for (const auto& r : rows) EXPECT_EQ(gui_chart_t::value_of(r.chart.get_curve(r.curve), 0), r.shown);
    // Goods are rounded to the nearest unit of 2^18: 131072 is exactly half a unit and goes up,
    // one less goes down.
    EXPECT_EQ(convert_goods(131071), 0);
    EXPECT_EQ(convert_goods(131072), 1);
    // Boosts are rounded as well: 1 * 100 / 256 is 0.39 and gives 0, 2 * 100 / 256 is 0.78 and
    // gives 1.
    EXPECT_EQ(convert_boost(1), 0);
    EXPECT_EQ(convert_boost(2), 1);
    EXPECT_EQ(convert_power(-1), -1) << "an arithmetic shift";
}

TEST_F(factory_chart_test, golden_images_of_the_production_grid) {
    const sint32 saved_x = sys_event.mx, saved_y = sys_event.my;
    // Puts the pointer far outside the 640 by 480 screen, so that no button can be drawn as if the
    // mouse were over it. The digest would otherwise depend on where an earlier test left the
    // pointer.
    sys_event.mx = sys_event.my = 5000;
    const struct {
        const factory_desc_t* const* kind;
        const char* name;
        uint64 digest;
    } rows[] = {{&works, "plain", 13814449030426667344ull},
                {&power_plant, "power_plant", 1807607454071892544ull}};
    sint16 x = 2;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fabrik_t* f = found(*r.kind, x, 2);
        x += 6;
        factory_chart_t c(f);
        gui_aligned_container_t& prod = c.get_prod_cont();
        // The minimum size fixes the layout; another size could move the cells and change the
        // digest.
        prod.set_size(prod.get_min_size());
        // A mid grey ground, so that dark texts and the cells' colours show.
        std::fill(fake_platform_t::buffer.begin(), fake_platform_t::buffer.end(), color_idx_to_rgb(12));
        prod.draw(scr_coord(0, 0));
        const std::vector<PIXVAL> px = gui_kit::frame_pixels();
        if (const char* keep = getenv("JOR_KEEP_GOLDEN"))
            gui_kit::write_png(std::string(keep) + "factory_grid_" + r.name + ".png", 640, 480, px);
        // Pinned after looking at the dump (JOR_KEEP_GOLDEN=dir/ writes factory_grid_plain.png, ...).
        EXPECT_EQ(fnv1a(px), r.digest);
    }
    // sys_event is shared with other tests. The checks above are EXPECTs, which do not leave the
    // function, so a digest that differs still reaches these two lines.
    sys_event.mx = saved_x;
    sys_event.my = saved_y;
}

} // namespace
