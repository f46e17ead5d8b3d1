/*
 * Builds the two chart pages of a factory, one for goods and one for production and boosts, and
 * keeps them current. set_factory drops the old pages, has build_goods and build_production fill
 * new ones from the factory's statistics, and then writes the values of the reference lines. A
 * curve that has a button is linked to it by an entry of button_to_chart, which is also the only
 * state rdwr passes to the file. The curves get pointers to the statistics and to
 * prod_ref_line_data, so update only has to store the new demands before a draw.
 */
#include "gui/factory_chart.h"

#include "dataobj/translator.h"
#include "descriptor/factory_desc.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_button_to_chart.h"
#include "gui/components/gui_empty.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorfab.h"

namespace {

// Labels, shades and converters share one index with the statistics: position s describes column s
// of a good's figures. Reordering one of these tables alone would put a wrong label or scale on a
// curve.
const char* const input_type[4] = {"Storage", "Arrived", "Consumed", "In Transit"};
const char* const output_type[4] = {"Storage", "Delivered", "Produced", "In Transit"};
const convert_proc goods_convert[4] = {convert_goods, nullptr, convert_goods, nullptr};
// An input takes its base colour by position and adds the shade of the column: the second input
// starts at 33, and its Consumed button, column 2, gets 33 + 3 = 36. The largest possible sum, 217
// + 4 = 221, still fits uint8.
const uint8 goods_color[24] = {0,  33,  48, 24,  57,  80,  105, 89, 144, 161, 177, 97,
                               41, 113, 73, 121, 129, 192, 136, 65, 167, 201, 152, 217};
// Colour steps of an input's four columns and of an output's three.
const uint8 input_shade[4] = {0, 1, 3, 4};
const uint8 output_shade[3] = {0, 2, 4};

const char* const prod_type[MAX_FAB_STAT] = {"Produktion", "Usage/Output", "Electricity", "Passagiere",
                                             "Post",       "Generated",    "Departed",    "Arrived",
                                             "Generated",  "Departed",     "Arrived"};
const uint8 prod_color[MAX_FAB_STAT] = {221, 31, 143, 23, 79, 55, 51, 49, 158, 155, 153};
// Entries without an initialiser are null, so curves 5 and up have no converter.
const convert_proc prod_convert[MAX_FAB_STAT] = {nullptr, convert_power, convert_boost, convert_boost,
                                                 convert_boost};

const char* const ref_type[6] = {"Electricity", "Passagiere", "Post", "Electricity", "Passagiere", "Post"};
const uint8 ref_color[6] = {137, 103, 134, 136, 100, 132};
const convert_proc ref_convert[6] = {convert_boost, convert_boost, convert_boost,
                                     convert_power, nullptr,       nullptr};

const char* const label_text[6] = {"Boost (%)",  "Max Boost (%)", "Demand",
                                   "Passagiere", "Post",          "Power (MW)"};

// The production grid, 6 rows of 4 cells: a label (6 none), a curve button (11 none) or a
// reference line button (6 none).
const uint8 prod_cell_label[24] = {6, 6, 5, 6, 0, 6, 6, 6, 1, 6, 6, 6, 2, 6, 6, 6, 3, 6, 6, 6, 4, 6, 6, 6};
// Cell n lies in row n / 4, column n % 4. Cell 7, for example, has no label but button 4, which
// puts the Post boost in row 1, column 3. A cell with none in all three tables, such as cell 1,
// becomes an empty placeholder.
const uint8 prod_cell_button[24] = {0,  11, 11, 1,  11, 2, 3, 4, 11, 11, 11, 11,
                                    11, 11, 11, 11, 11, 5, 6, 7, 11, 8,  9,  10};
const uint8 prod_cell_ref[24] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 0, 1, 2, 6, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6};

void prepare(gui_chart_t& chart) {
    // The width is that of four buttons and the three gaps between them, matching the four-column
    // tables below the charts.
    chart.set_min_size(scr_size(4 * gui_theme_t::gui_button_size.w + 3 * gui_theme_t::gui_hspace, 90));
    chart.set_dimension(MAX_MONTH, 10000);
    chart.set_background(gui_theme_t::gui_color_chart_background);
}

} // namespace

factory_chart_t::factory_chart_t(const fabrik_t* f) {
    if (f) set_factory(f);
}

factory_chart_t::~factory_chart_t() {
    // The ties point at buttons the containers own: they go first.
    button_to_chart.clear();
    goods_cont.remove_all();
    prod_cont.remove_all();
    remove_all();
}

void factory_chart_t::set_factory(const fabrik_t* f) {
    factory = f;
    if (!factory) return;
    // The links go before the buttons they point at. The curves are removed as well, because they
    // point into the statistics of the factory shown before.
    button_to_chart.clear();
    remove_all();
    goods_cont.remove_all();
    prod_cont.remove_all();
    goods_chart.remove_curves();
    prod_chart.remove_curves();

    set_table_layout(1, 0);
    tab_panel.clear();
    add_component(&tab_panel);
    tab_panel.add_tab(&goods_cont, translator::translate("Goods"));
    tab_panel.add_tab(&prod_cont, translator::translate("Production/Boost"));
    build_goods();
    build_production();
    set_size(get_min_size());

    const factory_desc_t* desc = factory->get_desc();
    // The curves already hold the addresses of these values, so filling them after the build is
    // enough. The three boosts come from the descriptor and are set once; update refreshes the
    // three demands.
    prod_ref_line_data[0] = desc ? desc->get_electric_boost() : 0;
    prod_ref_line_data[1] = desc ? desc->get_pax_boost() : 0;
    prod_ref_line_data[2] = desc ? desc->get_mail_boost() : 0;
    update();
}

void factory_chart_t::build_goods() {
    goods_cont.set_table_layout(1, 0);
    prepare(goods_chart);
    goods_cont.add_component(&goods_chart);
    gui_aligned_container_t* table = goods_cont.add_table(4, 0);
    table->set_force_equal_columns(true);

    // Adds the curve first, as its number is needed to link the button to it. The button takes the
    // next free cell of the table, so the order of calls decides the layout.
    auto add_button = [&](const sint64* values, int column, uint8 colour, const char* text,
                          convert_proc conv) {
        const PIXVAL c = color_idx_to_rgb(colour);
        const int curve = goods_chart.add_curve(c, values, MAX_FAB_GOODS_STAT, column, MAX_MONTH,
                                                gui_chart_t::STANDARD, false, true, 0, conv);
        button_t* b = goods_cont.new_component<button_t>();
        b->init(button_t::type(button_t::box_state_automatic | button_t::flexible), text);
        b->background_color = c;
        b->pressed = false;
        button_to_chart.append(new gui_button_to_chart_t(b, &goods_chart, curve));
    };
    auto goods_name = [](const ware_production_t& w) { return w.get_typ() ? w.get_typ()->get_name() : ""; };

    const array_tpl<ware_production_t>& in = factory->get_input();
    const array_tpl<ware_production_t>& out = factory->get_output();
    if (in.get_count() > 0) {
        goods_cont.new_component_span<gui_label_t>(4, "Verbrauch");
        for (uint32 i = 0; i < in.get_count(); i++) {
            const sint64* values = &in[i].get_stats()[0][0];
            const uint8 base = goods_color[i % 24];
            goods_cont.new_component<gui_label_t>(goods_name(in[i]));
            // Two rows: name, Storage, Arrived, empty; then empty, Consumed, In Transit, empty.
            for (int s = 0; s < 4; s++) {
                // Column 2 opens the second row: one placeholder closes the first row, the other
                // stands under the name.
                if (s == 2) {
                    goods_cont.new_component<gui_empty_t>();
                    goods_cont.new_component<gui_empty_t>();
                }
                add_button(values, s, (uint8)(base + input_shade[s]), input_type[s], goods_convert[s]);
            }
            goods_cont.new_component<gui_empty_t>();
        }
    }
    if (out.get_count() > 0) {
        goods_cont.new_component_span<gui_label_t>(4, "Produktion");
        for (uint32 j = 0; j < out.get_count(); j++) {
            const sint64* values = &out[j].get_stats()[0][0];
            // Outputs continue the colour sequence after the inputs: with two inputs the first
            // output uses entry 2, base 48, and its Produced button gets 48 + 4 = 52. After 24
            // goods the base colours repeat.
            const uint8 base = goods_color[(in.get_count() + j) % 24];
            goods_cont.new_component<gui_label_t>(goods_name(out[j]));
            for (int s = 0; s < 3; s++) {
                add_button(values, s, (uint8)(base + output_shade[s]), output_type[s], goods_convert[s]);
            }
        }
    }
    goods_cont.end_table();
    goods_cont.new_component<gui_empty_t>();
}

void factory_chart_t::build_production() {
    prod_cont.set_table_layout(1, 0);
    prepare(prod_chart);
    prod_cont.add_component(&prod_chart);
    gui_aligned_container_t* table = prod_cont.add_table(4, 0);
    table->set_force_equal_columns(true);

    const factory_desc_t* desc = factory->get_desc();
    const bool power_plant = desc && desc->is_electricity_producer();
    const uint16 eb = desc ? desc->get_electric_boost() : 0, pb = desc ? desc->get_pax_boost() : 0;
    const uint16 mb = desc ? desc->get_mail_boost() : 0;
    const uint16 ed = desc ? desc->get_electric_demand() : 0, pd = desc ? desc->get_pax_demand() : 0;
    const uint16 md = desc ? desc->get_mail_demand() : 0;
    // Curves kept without a button: boosts and demands this kind does not have.
    const bool no_button[MAX_FAB_STAT] = {false, false, power_plant || eb == 0, pb == 0, mb == 0};
    // A power plant gets no button for electric boost or demand, even when the descriptor has
    // values for them.
    const bool no_ref[6] = {power_plant || eb == 0, pb == 0, mb == 0,
                            power_plant || ed == 0, pd == 0, md == 0};

    auto add_toggle = [&](int curve, PIXVAL c, const char* text) {
        button_t* b = prod_cont.new_component<button_t>();
        b->init(button_t::type(button_t::box_state_automatic | button_t::flexible), text);
        b->background_color = c;
        b->pressed = false;
        button_to_chart.append(new gui_button_to_chart_t(b, &prod_chart, curve));
    };

    const sint64* stats = &factory->get_stats()[0][0];
    for (int cell = 0; cell < 24; cell++) {
        const uint8 l = prod_cell_label[cell], b = prod_cell_button[cell], r = prod_cell_ref[cell];
        if (l <= 5) {
            prod_cont.new_component<gui_label_t>(label_text[l]);
        } else if (b <= 10) {
            const PIXVAL c = color_idx_to_rgb(prod_color[b]);
            const int type = b >= 2 && b <= 4 ? gui_chart_t::PERCENT : gui_chart_t::STANDARD;
            const int curve = prod_chart.add_curve(c, stats, MAX_FAB_STAT, b, MAX_MONTH, type, false, true, 0,
                                                   prod_convert[b]);
            if (no_button[b]) {
                // The placeholder keeps the buttons that follow in their columns.
                prod_cont.new_component<gui_empty_t>();
            } else {
                add_toggle(curve, c, prod_type[b]);
            }
        } else if (r <= 5) {
            const PIXVAL c = color_idx_to_rgb(ref_color[r]);
            const int type = r < 3 ? gui_chart_t::PERCENT : gui_chart_t::STANDARD;
            // A step of 0 makes each month read the same element, so a single value becomes a
            // horizontal line. The pointer goes to the member array, which lets update move the
            // line without adding the curve again.
            const int curve = prod_chart.add_curve(c, &prod_ref_line_data[r], 0, 0, MAX_MONTH, type, false,
                                                   true, 0, ref_convert[r]);
            if (no_ref[r]) {
                prod_cont.new_component<gui_empty_t>();
            } else {
                add_toggle(curve, c, ref_type[r]);
            }
        } else {
            prod_cont.new_component<gui_empty_t>();
        }
    }
    prod_cont.end_table();
    prod_cont.new_component<gui_empty_t>();
}

void factory_chart_t::update() {
    if (!factory) return;
    const factory_desc_t* desc = factory->get_desc();
    // The electric demand line of a power plant is held at 0; its button is left out in
    // build_production.
    prod_ref_line_data[3] =
        desc && desc->is_electricity_producer() ? 0 : factory->get_scaled_electric_demand();
    prod_ref_line_data[4] = factory->get_scaled_pax_demand();
    prod_ref_line_data[5] = factory->get_scaled_mail_demand();
}

void factory_chart_t::rdwr(loadsave_t* file) {
    // Loading needs the links that set_factory creates, so the factory must be set before this is
    // called for reading.
    button_to_chart.rdwr(file);
}
