/*
 * Each drawing reads the convoy afresh into the labels and the two loading values, and only then
 * draws the table. update_label() compares the new texts with the earlier ones; a difference
 * clears the flags behind the kept sizes and the kept layout, and the closing set_size() then lays
 * the row out again. With flags and margins unchanged that call does nothing.
 */
#include "gui/components/gui_convoiinfo.h"

#include <string>

#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/viewport.h"
#include "gui/components/gui_convoi_images.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorconvoi.h"
#include "jorevent.h"
#include "jorline.h"
#include "jorworld.h"

gui_convoiinfo_t::gui_convoiinfo_t(convoihandle_t c) : cnv(c) {
    filled_bar.set_base(100);
    // The bar is handed the addresses of the two members, so update_label() only has to assign
    // them.
    filled_bar.add_color_value(&loading_limit, color_idx_to_rgb(171));
    filled_bar.add_color_value(&loading_level, color_idx_to_rgb(140));
    set_table_layout(2, 1);
    set_alignment(ALIGN_TOP | ALIGN_LEFT);
    label_name.init(gui_theme_t::gui_color_text, gui_label_t::left);
    label_profit.init(gui_theme_t::gui_color_text, gui_label_t::left);
    label_line.init(gui_theme_t::gui_color_text, gui_label_t::left);

    add_table(1, 3);
    add_component(&label_name);
    add_component(&label_line);
    add_table(2, 1);
    new_component<gui_label_t>("Gewinn", gui_theme_t::gui_color_text, gui_label_t::left);
    add_component(&label_profit);
    end_table();
    end_table();

    add_table(1, 2);
    images = new_component<gui_convoi_images_t>(cnv);
    add_component(&filled_bar);
    end_table();

    update_label();
}

gui_convoiinfo_t::~gui_convoiinfo_t() = default;

const char* gui_convoiinfo_t::get_text() const {
    return cnv.is_bound() ? cnv->get_name() : "";
}

void gui_convoiinfo_t::update_label() {
    if (!cnv.is_bound()) return;
    loading_limit = cnv->get_loading_limit();
    loading_level = cnv->get_loading_level();
    bool changed = false;
    auto show = [&changed](gui_label_buf_t& l) {
        const char* before = l.get_text_pointer();
        // A copy, because update() may overwrite the text that the pointer leads to. Going from no
        // text to an empty one counts as a change too.
        const std::string old = before ? before : "";
        l.update();
        const char* now = l.get_text_pointer();
        changed |= !before != !now || (now && old != now);
    };
    // A yearly profit of 12345 is passed on as 123.45.
    label_profit.buf().append_money((double)cnv->get_jahresgewinn() / 100.0);
    show(label_profit);

    // The earlier state is kept because the label is made visible here in any case and only the
    // last branch hides it again.
    const bool line_shown = label_line.is_visible();
    label_line.set_visible(true);
    if (cnv->get_state() == convoi_t::INITIAL) {
        label_line.buf().append(translator::translate("(in depot)"));
    } else if (const linehandle_t line = cnv->get_line(); line.is_bound()) {
        label_line.buf().printf("%s %s", translator::translate("Line"), line->get_name());
    } else {
        label_line.buf().append("");
        label_line.set_visible(false);
    }
    changed |= line_shown != label_line.is_visible();
    show(label_line);

    label_name.buf().append(cnv->get_name());
    label_name.set_color(cnv->get_status_color());
    show(label_name);
    if (changed) {
        measured = false;
        laid_out = false;
    }
    set_size(get_size());
}

void gui_convoiinfo_t::measure() const {
    min_size = gui_aligned_container_t::get_min_size();
    max_size = gui_aligned_container_t::get_max_size();
    // The margins are kept with the sizes, so a later change to either margin makes current() fail
    // and forces a new measurement.
    kept_margin_tl = margin_tl;
    kept_margin_br = margin_br;
    measured = true;
}

scr_size gui_convoiinfo_t::get_min_size() const {
    if (!current(measured)) measure();
    return min_size;
}

scr_size gui_convoiinfo_t::get_max_size() const {
    if (!current(measured)) measure();
    return max_size;
}

void gui_convoiinfo_t::set_size(scr_size s) {
    if (current(laid_out) && s == get_size()) return;
    gui_aligned_container_t::set_size(s);
    laid_out = true;
}

// The row takes the releases itself and passes nothing to its child components. Left opens the
// info window; right moves the view and counts as handled even when there is no world.
bool gui_convoiinfo_t::infowin_event(const event_t* ev) {
    if (!cnv.is_bound() || ev->ev_class != EV_RELEASE) return false;
    if (ev->ev_code == BUTTON_RIGHT) {
        if (karte_t* welt = karte_t::world) welt->get_viewport()->change_world_position(cnv->get_pos());
        return true;
    }
    if (ev->ev_code == BUTTON_LEFT) {
        cnv->open_info_window();
        return true;
    }
    return false;
}

void gui_convoiinfo_t::draw(scr_coord offset) {
    update_label();
    gui_aligned_container_t::draw(offset);
}
