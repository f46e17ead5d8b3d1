/*
 * Builds the filter dialog and turns its clicks into criteria for the convoy list. The static
 * flags, goods list and name text hold the choice, so a newly opened dialog starts from what the
 * last one left. A flag button, a goods box or a bulk button changes its state first and then
 * calls sort_list, which collects the pressed goods afresh and hands everything to the list
 * window. That window is given pointers to the static goods list and name buffer, which outlive
 * the dialog.
 */
#include "gui/convoi_filter_frame.h"

#include "bauer/goods_manager.h"
#include "dataobj/translator.h"
#include "descriptor/goods_desc.h"
#include "display/colors.h"
#include "gui/components/gui_empty.h"
#include "gui/convoi_frame.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

uint32 convoi_filter_frame_t::filter_flags = 0;
slist_tpl<const goods_desc_t*> convoi_filter_frame_t::active_ware;
char convoi_filter_frame_t::name_filter_text[64] = "";

// The position ties a button to its flag and to the text at the same index in filter_buttons_text.
// The constructor also places buttons by index: 0 name, 1 goods, 2 kind, 3 to 10 the single kinds,
// 11 special, 12 to 18 its states. A reordering has to change all three places.
const convoi_filter_frame_t::filter_flag_t convoi_filter_frame_t::filter_buttons_types[FILTER_BUTTONS] = {
    name_filter,    ware_filter,       typ_filter,      lkws_filter,     zuege_filter,
    schiffe_filter, aircraft_filter,   monorail_filter, maglev_filter,   narrowgauge_filter,
    tram_filter,    spezial_filter,    noroute_filter,  stucked_filter,  noincome_filter,
    indepot_filter, noschedule_filter, noline_filter,   obsolete_filter,
};

const char* const convoi_filter_frame_t::filter_buttons_text[FILTER_BUTTONS] = {
    "clf_chk_name_filter", "clf_chk_waren",       "clf_chk_type_filter", "clf_chk_cars",
    "clf_chk_trains",      "clf_chk_ships",       "clf_chk_aircrafts",   "clf_chk_monorail",
    "clf_chk_maglev",      "clf_chk_narrowgauge", "clf_chk_trams",       "clf_chk_spezial_filter",
    "clf_chk_noroute",     "clf_chk_stucked",     "clf_chk_noincome",    "clf_chk_indepot",
    "clf_chk_noschedule",  "clf_chk_noline",      "clf_chk_obsolete",
};

convoi_filter_frame_t::ware_item_t::ware_item_t(convoi_filter_frame_t* parent, const goods_desc_t* ware,
                                                const char* text)
    : ware(ware), parent(parent) {
    init(button_t::square_state, text);
    // The constructor of the dialog passes text that is already translated, so the button must not
    // look it up again.
    set_no_translate(true);
}

bool convoi_filter_frame_t::ware_item_t::infowin_event(const event_t* ev) {
    const bool taken = button_t::infowin_event(ev);
    // The toggle needs a left release inside the box, with 0 <= mx < width and the same for the
    // height. Releasing the button outside leaves the box as it was.
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && ev->mx >= 0 && ev->my >= 0 &&
        ev->mx < get_size().w && ev->my < get_size().h) {
        // Flipped before the push, because sort_list reads the pressed state of the boxes.
        pressed = !pressed;
        parent->sort_list();
    }
    return taken;
}

convoi_filter_frame_t::convoi_filter_frame_t(player_t* player, convoi_frame_t* main)
    : gui_frame_t(translator::translate("clf_title"), player), main_frame(main), ware_cont(1, 0),
      ware_scrolly(&ware_cont) {
    for (int i = 0; i < FILTER_BUTTONS; i++) {
        filter_buttons[i].init(button_t::square_state, filter_buttons_text[i]);
        filter_buttons[i].add_listener(this);
        filter_buttons[i].pressed = (filter_flags & filter_buttons_types[i]) != 0;
        // The main switches have the values 2, 4, 8 and 16, below sub_filter (32), and get a
        // tinted background; lkws_filter, at 32, is the first choice without it.
        if (filter_buttons_types[i] < sub_filter) filter_buttons[i].background_color = color_idx_to_rgb(215);
    }

    set_table_layout(2, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    set_alignment(ALIGN_TOP);

    add_table(2, 0);
    add_component(&filter_buttons[0], 2);
    // The input is given the static buffer itself, so sort_list can pass on the typed text without
    // fetching it from the field.
    name_filter_input.set_text(name_filter_text, sizeof(name_filter_text));
    name_filter_input.add_listener(this);
    add_component(&name_filter_input, 2);
    for (int i = 2; i < FILTER_BUTTONS; i++) {
        // The two main switches in this column, kind and special, span both cells. The choices
        // under them get an empty first cell, which indents them.
        if (i == 2 || i == 11) {
            add_component(&filter_buttons[i], 2);
        } else {
            new_component<gui_empty_t>();
            add_component(&filter_buttons[i]);
        }
    }
    end_table();

    add_table(1, 0);
    add_component(&filter_buttons[1]);
    add_table(3, 1);
    ware_alle.init(button_t::roundbox, "clf_btn_alle");
    ware_keine.init(button_t::roundbox, "clf_btn_keine");
    ware_invers.init(button_t::roundbox, "clf_btn_invers");
    for (button_t* b : {&ware_alle, &ware_keine, &ware_invers}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();
    // Goods of category 0 one by one; every other category through its representative, since
    // the list compares a vehicle's freight of such a category by that representative.
    auto add_ware = [&](const goods_desc_t* ware, const char* text) {
        ware_item_t* item = ware_cont.new_component<ware_item_t>(this, ware, text);
        item->pressed = active_ware.is_contained(ware);
        all_ware.append(item);
    };
    const uint8 count = (uint8)goods_manager_t::get_count();
    for (uint8 i = 0; i < count; i++) {
        const goods_desc_t* ware = goods_manager_t::get_info(i);
        if (ware && ware != goods_manager_t::none && ware->get_catg() == 0)
            add_ware(ware, translator::translate(ware->get_name()));
    }
    // Every category present gets its button: the highest category number may lie beyond the
    // number of categories, and absent ones have no representative.
    bool present[256] = {};
    for (uint8 i = 0; i < count; i++)
        if (const goods_desc_t* ware = goods_manager_t::get_info(i)) present[ware->get_catg()] = true;
    // Starts at 1, since the goods of category 0 already have a box each.
    for (int c = 1; c < 256; c++) {
        if (!present[c]) continue;
        const goods_desc_t* ware = goods_manager_t::get_info_catg((uint8)c);
        if (ware && ware->get_catg() != 0) add_ware(ware, translator::translate(ware->get_catg_name()));
    }
    ware_scrolly.set_show_scroll_x(false);
    ware_scrolly.set_scroll_amount_y(gui_theme_t::gui_button_size.h);
    add_component(&ware_scrolly);
    end_table();

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// The goods list is emptied and refilled in place, so the pointer that the list window keeps stays
// the same. The name goes out as null while its switch is off, which makes the list skip the name
// test.
void convoi_filter_frame_t::sort_list() {
    active_ware.clear();
    for (ware_item_t* item : all_ware)
        if (item->pressed) active_ware.append(item->get_ware());
    if (main_frame)
        main_frame->sort_list((filter_flags & name_filter) ? name_filter_text : nullptr, filter_flags,
                              &active_ware);
}

bool convoi_filter_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    for (int i = 0; i < FILTER_BUTTONS; i++) {
        if (comp == &filter_buttons[i]) {
            filter_buttons[i].pressed = !filter_buttons[i].pressed;
            // The constructor set pressed from the same bit, so flipping both keeps box and flag
            // in step.
            filter_flags ^= filter_buttons_types[i];
            sort_list();
            return true;
        }
    }
    // All boxes change first and the list is filtered once at the end, not once per box.
    if (comp == &ware_alle || comp == &ware_keine || comp == &ware_invers) {
        for (ware_item_t* item : all_ware)
            item->pressed = comp == &ware_alle ? true : comp == &ware_keine ? false : !item->pressed;
        sort_list();
        return true;
    }
    if (comp == &name_filter_input) {
        // With the name switch off the text just stays in the buffer. Turning the switch on later
        // goes through sort_list and pushes it then.
        if (!(filter_flags & name_filter)) return false;
        sort_list();
        return true;
    }
    return false;
}
