// The depot window's absolute layout: picture cells scale with the tile raster width, rows of
// the vehicle lists follow the window height.
#include <algorithm>
#include <cstring>

#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/image_store.h"
#include "display/text.h"
#include "gui/depot_frame.h"
#include "gui/gui_theme.h"
#include "jordepot.h"

namespace {

// Measures in pixels; text must not be null, since strlen reads it.
scr_coord_val text_width(const char* text) {
    return (scr_coord_val)display_calc_proportional_string_len_width(text, strlen(text));
}

} // namespace

// Works from top to bottom, each block's y following from the one above, and fits the number of
// list rows into the height that remains. A width below 1 asks for the default size, a given
// height of 0 for the default rows. It must run again when the window size, tile raster or label
// texts change.
void depot_frame_t::layout(scr_size* size) {
    typedef scr_coord_val V;
    const V R = base_tile_raster_width;
    const V gx = (V)depot->get_x_grid(), gy = (V)depot->get_y_grid();
    const V px = (V)depot->get_x_placement(), py = (V)depot->get_y_placement();
    const V L = (V)depot->get_max_convoi_length();
    const V fl = gui_theme_t::gui_frame_left, fr = gui_theme_t::gui_frame_right;
    const V ft = gui_theme_t::gui_frame_top, fb = gui_theme_t::gui_frame_bottom;
    const V hs = gui_theme_t::gui_hspace, vs = gui_theme_t::gui_vspace;
    const V bw = gui_theme_t::gui_button_size.w, bh = gui_theme_t::gui_button_size.h;
    const V eh = gui_theme_t::gui_edit_size.h;
    const V sw = gui_theme_t::gui_scrollbar_size.w, sh = gui_theme_t::gui_scrollbar_size.h;
    const V th = gui_theme_t::gui_titlebar_height;
    const V lh = (V)large_font_total_height;
    const V hh = gui_tab_panel_t::header_vsize;

    // The depot's grid and placement values are for a 64 pixel raster, so they scale by R / 64: a
    // grid of 24 at raster 128 gives 48.
    const V img_h = gy * R / 64;
    const scr_coord list_grid(gx * R / 64 + 4, img_h + 6);
    const V ch = list_grid.y;
    const scr_coord list_placement(px * R / 64 + 2, py * R / 64 + 2);
    // Convoy cells drop half the picture width so that neighbours overlap: 48 + 4 - 24 = 28 for
    // grid 24 at raster 128. The placement below moves left by half of the cut, here 12, to keep
    // pictures centred.
    const V cw = gx * R / 64 + 4 - gx * R / 128;
    convoy_cell_w = cw;
    const scr_coord convoy_placement(px * R / 64 + 2 - gx * R / 256, py * R / 64 + 2);
    const V CW = L * cw + 8;
    const V MW = fl + fr + 4 * bw + 3 * hs;

    // The first column starts at 102 and widens for the longest translated text, so the selectors
    // beside it never cover a label.
    V FC = 102;
    for (const char* key : {"convoi %d of %d", "%d convois", "1 convoi", "no convois"}) {
        FC = std::max<V>(FC, text_width(translator::translate(key)) + 4);
    }
    const V line_button_w = line_button.get_min_size().w;
    const V line_button_h = line_button.get_min_size().h;
    FC = std::max<V>(FC, line_button_w + text_width(translator::translate("Serves Line:")) + 6);

    V W = size ? size->w : get_windowsize().w;
    V H = size ? size->h : get_windowsize().h;
    bool default_rows = size && size->h == 0;
    if (W < 1) {
        W = std::max<V>(18 * cw, MW);
        H = 0;
        default_rows = true;
    }
    // The four buttons share the window width but keep their theme width as a minimum: W = 500
    // with frames of 10 and gaps of 4 gives (500 - 20 - 16) / 4 = 116.
    const V B = std::max<V>(bw, (W - fl - fr - 4 * hs) / 4);
    // Kept in a member because draw_vehicle_info_text starts its second column at the same x.
    second_column_x = fl + 2 * (B + 2 * hs);
    second_column_w = 2 * (B + hs);
    // Height reserved under the tabs for the action rows and the data sheet; the row count and the
    // minimum height both rely on it.
    const V IH = bh + 7 * lh + eh + 5 * vs;
    const bool scroll = CW >= W - fl - fr;

    // Selectors at the top.
    lb_convois.set_pos(scr_coord(fl, ft + 3));
    lb_convois.set_size(scr_size(FC - hs, lh));
    const V sel_w = W - fl - fr - FC;
    convoy_selector.set_pos(scr_coord(fl + FC, ft));
    convoy_selector.set_size(scr_size(sel_w, bh));
    convoy_selector.set_max_size(scr_size(sel_w, 13 * lh + 18));
    line_selector.set_pos(scr_coord(fl + FC, ft + bh));
    line_selector.set_size(scr_size(sel_w, bh));
    line_selector.set_max_size(scr_size(sel_w, 13 * lh + 18));
    const V line_y = ft + bh + (bh - line_button_h) / 2;
    line_button.set_pos(scr_coord(fl, line_y));
    line_button.set_size(scr_size(line_button_w, line_button_h));
    lb_convoi_line.set_pos(scr_coord(fl + line_button_w + 2, line_y));
    lb_convoi_line.set_size(scr_size(FC - line_button_w - 2 - hs, lh));

    // The convoy picture.
    const V yp = ft + bh + lh + vs;
    scrolly_convoi.set_pos(scr_coord(fl, yp));
    // A convoy picture wider than the pane gets extra height, so the scrollbar does not lie over
    // the length bar.
    scrolly_convoi.set_size(scr_size(W - fl - fr, img_h + 15 + (scroll ? sh + 3 : 0)));
    cont_convoi.set_pos(scr_coord(0, 0));
    cont_convoi.set_size(scr_size(CW, img_h + 15));
    convoi.set_pos(scr_coord(0, 0));
    convoi.set_size(scr_size(CW, img_h + 19));
    convoi.set_grid(scr_coord(cw, ch));
    convoi.set_placement(convoy_placement);
    sb_convoi_length.set_pos(scr_coord(5, img_h + 11));
    sb_convoi_length.set_size(scr_size(L * cw - 2, 4));
    lb_convoi_number.set_size(scr_size(30, lh));
    // The pane shows the new content size.
    scrolly_convoi.set_size(scrolly_convoi.get_size());

    // The summary.
    const V yi = yp + img_h + 19 + (scroll ? sh : 0);
    lb_convoi_count.set_pos(scr_coord(fl, yi));
    lb_convoi_count.set_size(scr_size(second_column_w, lh));
    cont_convoi_capacity.set_pos(scr_coord(second_column_x, yi));
    cont_convoi_capacity.set_size(scr_size(second_column_w, lh));
    lb_convoi_cost.set_pos(scr_coord(fl, yi + lh));
    lb_convoi_cost.set_size(scr_size(second_column_w, lh));
    lb_convoi_value.set_pos(scr_coord(second_column_x, yi + lh));
    lb_convoi_value.set_size(scr_size(second_column_w, lh));
    lb_convoi_power.set_pos(scr_coord(fl, yi + 2 * lh));
    lb_convoi_power.set_size(scr_size(second_column_w, lh));
    lb_convoi_weight.set_pos(scr_coord(second_column_x, yi + 2 * lh));
    lb_convoi_weight.set_size(scr_size(second_column_w, lh));
    // The speed text can hold a range, so it gets the full width.
    lb_convoi_speed.set_pos(scr_coord(fl, yi + 3 * lh));
    lb_convoi_speed.set_size(scr_size(W - fl - fr, lh));

    // The convoy buttons.
    const V yb = yi + 3 * lh + bh + 1;
    button_t* buttons[] = {&bt_start, &bt_schedule, &bt_copy_convoi, &bt_sell};
    for (int k = 0; k < 4; k++) {
        buttons[k]->set_pos(scr_coord(fl + k * (B + hs), yb));
        buttons[k]->set_size(scr_size(B, bh));
    }

    // The tabs of vehicle lists.
    const V yt = yb + bh;
    V N = 3;
    // Whole rows that fit after all fixed parts are taken off: 300 pixels left with rows of 54
    // give 5. At least one row stays even in a window too low for it.
    if (!default_rows) N = std::max<V>(1, (H - (fb + hh + 9 + IH + yt + th)) / ch);
    const V TH = hh + 8 + N * ch;
    tabs.set_pos(scr_coord(0, yt));
    tabs.set_size(scr_size(W, TH));
    for (gui_image_list_t* l : {&pas, &electrics, &loks, &waggons}) {
        l->set_grid(list_grid);
        l->set_placement(list_placement);
        l->set_pos(scr_coord(0, 0));
        // The scrollbar's width is left free. Grid and width are set before recalc_size, and the
        // lists are done before their panes below take the size again.
        l->set_size(scr_size(W - sw, l->get_size().h));
        l->recalc_size();
    }
    for (gui_scrollpane_t* p : {&scrolly_pas, &scrolly_electrics, &scrolly_loks, &scrolly_waggons}) {
        p->set_scroll_amount_y(ch);
        p->set_scroll_discrete_y(false);
        p->set_size(p->get_size());
    }
    const V div_h = div_tabbottom.get_min_size().h;
    div_tabbottom.set_pos(scr_coord(0, yt + TH));
    div_tabbottom.set_size(scr_size(W, div_h));

    // The action rows.
    const V ya = yt + TH + div_h;
    const V col3 = fl + 3 * (B + hs);
    bt_veh_action.set_pos(scr_coord(col3, ya));
    bt_veh_action.set_size(scr_size(B, bh));
    // Puts a label so that it ends gap pixels before the component, which must already have its
    // position.
    auto left_of = [&](gui_label_t& label, const gui_component_t& of, V gap, V y) {
        const V w = label.get_min_size().w;
        label.set_pos(scr_coord(of.get_pos().x - gap - w, y));
        label.set_size(scr_size(w, lh));
    };
    left_of(lb_veh_action, bt_veh_action, hs, ya + (bh - lh) / 2);

    const V y2 = ya + bh + vs;
    // Shifted left by the width of the search label, which stands between this filter and the
    // search field.
    vehicle_filter.set_pos(scr_coord(fl + 2 * (B + hs) - text_width(translator::translate("Search:")), y2));
    vehicle_filter.set_size(scr_size(B, bh));
    vehicle_filter.set_max_size(scr_size(bw, 7 * lh));
    left_of(lb_vehicle_filter, vehicle_filter, 2, y2 + (bh - lh) / 2);
    name_filter_input.set_pos(scr_coord(col3, y2));
    name_filter_input.set_size(scr_size(B, eh));
    left_of(lb_name_filter_input, name_filter_input, hs, y2 + (bh - lh) / 2);
    const scr_size obs = bt_obsolete.get_min_size();
    bt_obsolete.set_pos(scr_coord(fl, y2 + (eh - obs.h) / 2));
    bt_obsolete.set_size(obs);

    const V y3 = ya + 2 * (bh + vs);
    sort_by.set_pos(scr_coord(col3, y3));
    sort_by.set_size(scr_size(B, bh));
    sort_by.set_max_size(scr_size(bw, 7 * lh));
    left_of(lb_sort_by, sort_by, hs, y3 + (bh - lh) / 2);
    bt_show_all.set_pos(scr_coord(fl, y3));
    bt_show_all.set_size(bt_show_all.get_min_size());

    // The data sheet of the hovered vehicle is drawn from this divider down.
    div_action_bottom.set_pos(scr_coord(0, ya + 3 * (bh + vs)));
    div_action_bottom.set_size(scr_size(W, div_h));

    // Stays 0 without a bolt skin or image, which leaves the icon's corner 4 pixels from the right
    // edge.
    V bolt_w = 0;
    if (skinverwaltung_t::electricity) {
        const image_id bolt = skinverwaltung_t::electricity->get_image_id(0);
        if (bolt != IMG_EMPTY) {
            int x, y, w, h;
            display_get_base_image_offset(bolt, &x, &y, &w, &h);
            bolt_w = (V)w;
        }
    }
    img_bolt.set_pos(scr_coord(W - bolt_w - 4, 4));

    // The minimum height has room for a single list row.
    const V MH = th + yt + hh + ch + 9 + vs + IH + fb;
    // Without a wanted height the window is sized from its content, using the rows chosen above.
    V height = H >= 1 ? H : th + 1 + vs + yt + TH + IH + fb;
    height = std::max(height, MH);
    // The minimum is set ahead of the size, so the frame already has the new limit when it is
    // resized.
    set_min_windowsize(scr_size(MW, MH));
    if (size) *size = scr_size(W, height);
    // The qualified call goes straight to the base class and not through this class's own
    // set_windowsize.
    gui_frame_t::set_windowsize(scr_size(W, height));
}
