// The depot window's texts about the selected convoy (summary, capacity totals, length bar)
// and, drawn each frame, the stored-vehicle line and the data sheet of the hovered vehicle.
#include <cstring>

#include "bauer/goods_manager.h"
#include "bauer/vehikelbauer.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "descriptor/vehicle_desc.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "jorconvoi.h"
#include "jordepot.h"
#include "jorsys.h"
#include "jorworld.h"
#include "utils/jorstring.h"
#include "vehicle/vehicle.h"

namespace {

// Multiplies by 5/64 and rounds to the nearest whole km/h; the added 31 sends an exact half down.
// A speed of 1280 gives 6431 >> 6 = 100, and 32 (2.5 km/h) gives 191 >> 6 = 2.
sint32 to_kmh(sint32 speed) {
    return (speed * 5 + 31) >> 6;
}

// An amount in hundredths as money text without decimals.
void money_text(char* out, sint64 hundredths) {
    money_to_string(out, (double)hundredths / 100.0, false);
}

// Indexed by engine type + 1, so the order is fixed; a name added at the end needs the bound 9 in
// draw_vehicle_info_text raised with it.
const char* const engine_type_names[] = {"unknown", "steam",     "diesel",    "electric", "bio",
                                         "sail",    "fuel_cell", "hydrogene", "battery"};

} // namespace

// Sums power, weights and capacities over the convoy's vehicles in one pass, then turns the totals
// into label texts and bar lengths. Four loads are compared: empty, the chosen goods, and the
// lightest and heaviest goods of each vehicle's category. draw_vehicle_info_text later adds a
// hovered vehicle's length to the bar values left here.
void depot_frame_t::update_convoy_summary() {
    txt_convoi_count.clear();
    txt_convoi_speed.clear();
    txt_convoi_cost.clear();
    txt_convoi_value.clear();
    txt_convoi_power.clear();
    txt_convoi_weight.clear();
    const convoihandle_t cnv = selected_convoy();
    if (!cnv.is_bound()) return;
    // One of these three takes the whole bar length further down and the others stay 0, so their
    // sum is the bar's length in every speed case.
    convoi_length_ok_sb = convoi_length_slower_sb = convoi_length_too_slow_sb = 0;
    convoi_tile_length_sb = new_vehicle_length_sb = 0;
    const unsigned k = cnv->get_vehicle_count();
    // The way type test below asks the first vehicle, so an empty convoy stops here with zero
    // totals and bars.
    if (k == 0) {
        txt_convoi_count.append(translator::translate("keine Fahrzeuge"));
        cont_convoi_capacity.set_totals(0, 0, 0);
        return;
    }

    const vector_tpl<const goods_desc_t*>& world_goods = welt->get_goods_list();
    const goods_desc_t* chosen = nullptr;
    // Filter values 0 and 1 name no single good. From 2 on the value is an index into the world's
    // goods list plus 2, so 5 picks entry 3; a value past the end leaves chosen null.
    if (depot->selected_filter >= 2 && (uint32)(depot->selected_filter - 2) < world_goods.get_count()) {
        chosen = world_goods[(uint32)(depot->selected_filter - 2)];
    }
    // Holds while every vehicle's load weight per unit is settled, either by the chosen goods or
    // because its category has fewer than two goods in this world. One unsettled vehicle turns the
    // whole summary to light and heavy figures.
    bool exact = true;
    // Power times gear and the weights can pass 32 bits for long, heavy convoys.
    uint64 total_power = 0, empty_weight = 0, chosen_weight = 0, heavy_weight = 0, light_weight = 0;
    uint32 pax = 0, mail = 0, goods = 0;
    for (unsigned i = 0; i < k; i++) {
        const vehicle_desc_t* t = cnv->get_vehikel((uint16)i)->get_desc();
        // The gear stays in 64ths here: 1000 kW with gear 96 adds 96000.
        total_power += (uint64)t->get_power() * t->get_gear();
        empty_weight += t->get_weight();
        const goods_desc_t* freight = t->get_freight_type();
        // A vehicle without a freight type is handled as category 0, so its capacity, if any,
        // joins the first total.
        const uint8 catg = freight ? freight->get_catg_index() : 0;
        uint32 lightest = 100000, heaviest = 0, load = 0;
        bool found = false;
        unsigned in_world = 0;
        for (const goods_desc_t* g : world_goods) in_world += g && g->get_catg_index() == catg;
        for (uint8 j = 0; j < goods_manager_t::get_count(); j++) {
            const goods_desc_t* g = goods_manager_t::get_info(j);
            if (!g || g->get_catg_index() != catg) continue;
            lightest = std::min<uint32>(lightest, g->get_weight_per_unit());
            heaviest = std::max<uint32>(heaviest, g->get_weight_per_unit());
            if (g == chosen || in_world < 2) {
                load = g->get_weight_per_unit();
                found = true;
            }
        }
        if (!found) exact = false;
        // With no goods found in the category the start values 100000 and 0 remain; lowering the
        // first to 0 makes the light load weigh nothing.
        if (lightest > heaviest) lightest = heaviest;
        const uint64 c = t->get_capacity();
        // load is still 0 for an unsettled vehicle, so the texts use chosen_weight and its speed
        // only while exact holds.
        chosen_weight += t->get_weight() + (uint64)load * c;
        heavy_weight += t->get_weight() + (uint64)heaviest * c;
        light_weight += t->get_weight() + (uint64)lightest * c;
        if (catg == 0) {
            pax += (uint32)c;
        } else if (catg == 1) {
            mail += (uint32)c;
        } else {
            goods += (uint32)c;
        }
    }

    sint32 e, s, fast, slow;
    const sint32 top = cnv->calc_min_top_speed();
    if (cnv->front()->get_waytype() == air_wt) {
        // Weight is left out for aircraft: all four speeds equal the top speed, which leads to the
        // single-figure text below.
        e = s = fast = slow = to_kmh(top);
    } else {
        e = to_kmh(convoi_t::calc_max_speed(total_power, empty_weight, top));
        s = to_kmh(convoi_t::calc_max_speed(total_power, chosen_weight, top));
        fast = to_kmh(convoi_t::calc_max_speed(total_power, light_weight, top));
        slow = to_kmh(convoi_t::calc_max_speed(total_power, heavy_weight, top));
    }

    // The bar counts 8 units a vehicle less one, whatever the real lengths. The tile mark puts the
    // room left in the occupied tiles, at 16 units a tile, behind that bar: 3 vehicles of total
    // length 20 on 2 tiles give L = 23 and 32 + 23 - 20 = 35, which is 12 beyond the bar.
    const sint32 L = (sint32)(8 * k - 1);
    convoi_tile_length_sb = 16 * (sint32)cnv->get_tile_length(false) + L - (sint32)cnv->get_length();

    if (k > 1) txt_convoi_count.printf(translator::safe_format("%i car(s),"), (int)k);
    txt_convoi_count.append(translator::translate("Station tiles:"));
    txt_convoi_count.printf("%d", (int)cnv->get_tile_length(false));

    const char* max_speed = translator::translate("Max. speed:");
    const char* loaded = translator::translate("loaded");
    // A load that costs no speed needs one figure. Without exact the heaviest load is tested,
    // because the other loads weigh no more.
    if ((exact && s == e) || (!exact && slow == e)) {
        txt_convoi_speed.printf("%s %d km/h", max_speed, (int)e);
        convoi_length_ok_sb = L;
    } else if (exact) {
        txt_convoi_speed.printf("%s %d km/h, %d km/h %s", max_speed, (int)e, (int)s, loaded);
        convoi_length_too_slow_sb = L;
    } else if (fast == slow) {
        txt_convoi_speed.printf("%s %d km/h, %d km/h %s", max_speed, (int)e, (int)slow, loaded);
        convoi_length_too_slow_sb = L;
    } else {
        // With 100 km/h empty, 70 heavy and 100 light the text ends in 70-100 and the bar counts
        // as slower, since the lightest goods still reach full speed. With 90 light even they do
        // not, and it counts as too slow.
        txt_convoi_speed.printf("%s %d km/h, %d-%d km/h %s", max_speed, (int)e, (int)slow, (int)fast, loaded);
        if (fast == e) {
            convoi_length_slower_sb = L;
        } else {
            convoi_length_too_slow_sb = L;
        }
    }

    char money[128];
    money_text(money, cnv->calc_restwert());
    txt_convoi_value.printf("%s %8s", translator::translate("Restwert:"), money);

    const sint64 fix = welt->scale_with_month_length(cnv->get_fix_cost());
    money_text(money, cnv->get_purchase_cost());
    // Without a monthly cost the shorter format is used; the arguments must match the format's
    // placeholders in number, type and order.
    if (fix != 0) {
        txt_convoi_cost.printf(translator::safe_format("Cost: %8s (%.2f$/km %.2f$/m)\n"), money,
                               cnv->get_running_cost() / 100.0, fix / 100.0);
    } else {
        txt_convoi_cost.printf(translator::safe_format("Cost: %8s (%.2f$/km)\n"), money,
                               cnv->get_running_cost() / 100.0);
    }
    txt_convoi_power.printf(translator::safe_format("Power: %4d kW\n"), (int)cnv->get_sum_power());

    const char* weight = translator::translate("Weight:");
    // Weights are summed in kilograms and shown in tonnes: 84500 prints as 84.5t.
    const double te = empty_weight / 1000.0;
    if (exact) {
        if (empty_weight == chosen_weight) {
            txt_convoi_weight.printf("%s %.1ft", weight, te);
        } else {
            txt_convoi_weight.printf("%s %.1ft, %.1ft", weight, te, chosen_weight / 1000.0);
        }
    } else if (empty_weight == heavy_weight) {
        // Even the heaviest goods add nothing, so one figure is enough.
        txt_convoi_weight.printf("%s %.1ft", weight, te);
    } else if (light_weight == heavy_weight) {
        txt_convoi_weight.printf("%s %.1ft, %.1ft", weight, te, heavy_weight / 1000.0);
    } else {
        txt_convoi_weight.printf("%s %.1ft, %.1f-%.1ft", weight, te, light_weight / 1000.0,
                                 heavy_weight / 1000.0);
    }
    cont_convoi_capacity.set_totals(pax, mail, goods);
}

// Finds the vehicle under the mouse, in the shown list or else in the convoy picture, then draws
// the stored-vehicle line and, if a vehicle was found, two columns of data. It also sets the
// preview length for the bar and the position number's text and place. The previous clip rectangle
// is put back on both ways out.
void depot_frame_t::draw_vehicle_info_text(scr_coord pos) {
    const clip_dimension saved = display_get_clip_wh();
    const scr_size ws = get_windowsize();
    display_set_clip_wh(pos.x, pos.y, ws.w, ws.h);
    const int mx = get_mouse_x(), my = get_mouse_y();
    const scr_coord client = pos + get_pos();

    const vehicle_desc_t* t = nullptr;
    int convoy_nr = -1;
    bool has_value = false;
    sint64 value = 0;
    bool suppress_length = false;

    // A tab that is no scroll pane gives null, and the convoy picture is tested instead.
    const gui_scrollpane_t* pane = dynamic_cast<const gui_scrollpane_t*>(tabs.get_aktives_tab());
    const scr_rect tab_rect(client + tabs.get_pos(), tabs.get_size());
    if (pane && tab_rect.contains(scr_coord(mx, my))) {
        const gui_image_list_t* list = dynamic_cast<const gui_image_list_t*>(pane->get_component());
        const vector_tpl<image_data_t*>* vec = list == &pas         ? &pas_vec
                                               : list == &electrics ? &electrics_vec
                                               : list == &loks      ? &loks_vec
                                                                    : &waggons_vec;
        // Subtracting the scroll offsets gives the screen position of the list's own corner, even
        // when that is scrolled out of view.
        const scr_coord origin =
            client + tabs.get_pos() + pane->get_pos() - scr_coord(pane->get_scroll_x(), pane->get_scroll_y());
        const int i = list ? list->index_at(origin, mx, my) : -1;
        if (i >= 0 && (uint32)i < vec->get_count()) {
            const image_data_t* e = (*vec)[(uint32)i];
            // The entry's text is the key to its type. A null result skips the value here and the
            // data sheet below.
            t = vehicle_builder_t::get_info(e->text);
            if (e->count > 0 && t) {
                has_value = true;
                // This is the sum for all stored vehicles of the type, whereas the convoy branch
                // gives the value of the one hovered vehicle.
                value = calc_restwert(t);
            }
            // No preview length is added for entries with this left bar colour, nor while a click
            // would sell.
            suppress_length = e->lcolor == color_idx_to_rgb(131) || veh_action == va_sell;
        }
    } else if (selected_convoy().is_bound()) {
        const scr_coord origin = client + scrolly_convoi.get_pos() -
                                 scr_coord(scrolly_convoi.get_scroll_x(), 0) + cont_convoi.get_pos();
        const scr_rect pane_rect(client + scrolly_convoi.get_pos(), scrolly_convoi.get_size());
        // By the grid alone: a vehicle whose kind has no picture is still hovered.
        const scr_coord in = scr_coord(mx, my) - origin - convoi.get_pos();
        const scr_coord g = convoi.get_grid();
        const int border = gui_image_list_t::BORDER;
        // The lower bound on in.x matters because integer division cuts towards zero: with cells
        // 40 wide, an offset of -5 from the border would still give vehicle 0. The test of g.x
        // keeps the division from a zero width.
        const bool inside = pane_rect.contains(scr_coord(mx, my)) && in.x >= border && in.y >= border &&
                            in.y < border + g.y && g.x > 0;
        const int i = inside ? (in.x - border) / g.x : -1;
        const convoihandle_t cnv = selected_convoy();
        if (i >= 0 && i < (int)cnv->get_vehicle_count()) {
            const vehicle_t* v = cnv->get_vehikel((uint16)i);
            t = v->get_desc();
            convoy_nr = i;
            has_value = true;
            value = v->calc_sale_value();
            suppress_length = true;
        }
    }

    const PIXVAL col = gui_theme_t::gui_color_text;
    cbuffer_t buf;
    const unsigned stored = depot->get_vehicle_list().get_count();
    if (stored == 0) {
        buf.append(translator::translate("Keine Einzelfahrzeuge im Depot"));
    } else if (stored == 1) {
        buf.append(translator::translate("1 Einzelfahrzeug im Depot"));
    } else {
        buf.printf(translator::safe_format("%d Einzelfahrzeuge im Depot"), (int)stored);
    }
    const scr_coord_val th = gui_theme_t::gui_titlebar_height;
    // Drawn ahead of the early return, so this line shows with or without a hovered vehicle.
    display_text_proportional_len_clip_rgb(pos.x + gui_theme_t::gui_frame_left,
                                           pos.y + th + div_tabbottom.get_pos().y +
                                               div_tabbottom.get_size().h + 1,
                                           buf, ALIGN_LEFT | DT_CLIP, col, true, -1);

    // Cleared on each call, so the number goes away once the mouse leaves the convoy's vehicles.
    txt_convoi_number.clear();
    if (!t) {
        new_vehicle_length_sb = 0;
        display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
        return;
    }

    buf.clear();
    buf.printf("%s", translator::translate(t->get_name(), welt->get_settings().get_name_language_id()));
    if (t->get_power() > 0) {
        // Type 255 wraps to index 0, "unknown"; types 8 to 254 would pass the table's end and are
        // sent to 0 too.
        const unsigned et = (uint8)(t->get_engine_type() + 1);
        buf.printf(" (%s)\n", translator::translate(engine_type_names[et < 9 ? et : 0]));
    } else {
        buf.append("\n");
    }
    char money[128];
    money_text(money, t->get_price());
    const sint64 fix = welt->scale_with_month_length(t->get_maintenance());
    if (fix != 0) {
        buf.printf(translator::safe_format("Cost: %8s (%.2f$/km %.2f$/m)\n"), money,
                   t->get_running_cost() / 100.0, fix / 100.0);
    } else {
        buf.printf(translator::safe_format("Cost: %8s (%.2f$/km)\n"), money, t->get_running_cost() / 100.0);
    }
    const goods_desc_t* freight = t->get_freight_type();
    if (t->get_capacity() > 0 && freight) {
        // Goods of category 0 appear under their own name, others under the name of their
        // category.
        buf.printf(
            translator::safe_format("Capacity: %d%s %s\n"), (int)t->get_capacity(),
            translator::translate(freight->get_mass()),
            translator::translate(freight->get_catg() == 0 ? freight->get_name() : freight->get_catg_name()));
    } else {
        // The blank line keeps the speed on the same row for vehicles without capacity.
        buf.append("\n");
    }
    buf.printf("%s %3d km/h\n", translator::translate("Max. speed:"), (int)t->get_topspeed());
    if (t->get_power() > 0) {
        // Gear 64 is a factor of 1 and is not shown; 96 prints as x1.50.
        if (t->get_gear() == 64) {
            buf.printf(translator::safe_format("Power: %4d kW\n"), (int)t->get_power());
        } else {
            buf.printf("%s %4d kW (x%0.2f)\n", translator::translate("Power:"), (int)t->get_power(),
                       t->get_gear() / 64.0);
        }
    }
    const scr_coord_val y0 = pos.y + th + div_action_bottom.get_pos().y + div_action_bottom.get_size().h + 2;
    display_multiline_text_rgb(pos.x + gui_theme_t::gui_frame_left, y0, buf, col);

    buf.clear();
    buf.printf("%s %4.1ft\n", translator::translate("Weight:"), t->get_weight() / 1000.0);
    // Both dates count months as year * 12 + month from 0: 23403 splits into year 1950 and month
    // 3.
    const uint16 intro = t->get_intro_year_month(), retire = t->get_retire_year_month();
    buf.printf("%s %s - ", translator::translate("Available:"),
               translator::get_short_date(intro / 12, intro % 12));
    if (retire == 35988) {
        buf.append("*\n");
    } else {
        buf.printf("%s\n", translator::get_short_date(retire / 12, retire % 12));
    }
    const char* author = t->get_copyright();
    if (author && *author) buf.printf(translator::safe_format("Constructed by %s"), author);
    buf.append("\n");
    if (has_value) {
        money_text(money, value);
        buf.printf("%s %8s", translator::translate("Restwert:"), money);
    }
    // The second column starts one line lower, so a long vehicle name in the first row can run
    // across the window.
    display_multiline_text_rgb(pos.x + second_column_x, y0 + large_font_total_height, buf, col);

    // The three bar parts add up to the convoy's present bar length: 3 vehicles give 23, and a
    // hovered vehicle of length 8 previews 31.
    new_vehicle_length_sb = suppress_length ? 0
                                            : convoi_length_ok_sb + convoi_length_slower_sb +
                                                  convoi_length_too_slow_sb + (sint32)t->get_length();
    if (convoy_nr >= 0) {
        txt_convoi_number.printf("%d", convoy_nr + 1);
        // The label moves to the hovered cell, using the width stored by layout: index 2 with
        // cells 28 wide gives x = 60 and the text "3".
        lb_convoi_number.set_pos(scr_coord(convoy_nr * convoy_cell_w + 4, 4));
    }
    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);
}
