/*
 * Lets the player choose which stops the halt list shows. The choices live in static members of
 * halt_list_frame_t, not here: a press changes that state and calls sort_list on the main frame,
 * and the next draw reads the state back into the buttons. General filters are handled by index
 * through two parallel tables, while the goods have a column each for accepted and handed out. The
 * frame and the list refer to each other, and the destructor clears the list's pointer.
 */
#include "gui/halt_list_filter_frame.h"

#include "bauer/goods_manager.h"
#include "dataobj/translator.h"
#include "display/stretch.h"
#include "descriptor/goods_desc.h"
#include "gui/components/gui_empty.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

// Parallel to filter_buttons_text, and the constructor relies on positions too: 0 goes with the
// name field, 1 and 2 head the goods columns, 3 and 13 head the groups below them. Inserting an
// entry means changing both tables and those numbers.
const halt_list_frame_t::filter_flag_t halt_list_filter_frame_t::filter_buttons_types[FILTER_BUTTONS] = {
    halt_list_frame_t::name_filter,
    halt_list_frame_t::ware_an_filter,
    halt_list_frame_t::ware_ab_filter,
    halt_list_frame_t::typ_filter,
    halt_list_frame_t::frachthof_filter,
    halt_list_frame_t::bushalt_filter,
    halt_list_frame_t::bahnhof_filter,
    halt_list_frame_t::tramstop_filter,
    halt_list_frame_t::dock_filter,
    halt_list_frame_t::airport_filter,
    halt_list_frame_t::monorailstop_filter,
    halt_list_frame_t::maglevstop_filter,
    halt_list_frame_t::narrowgaugestop_filter,
    halt_list_frame_t::spezial_filter,
    halt_list_frame_t::ueberfuellt_filter,
    halt_list_frame_t::ohneverb_filter,
};

const char* const halt_list_filter_frame_t::filter_buttons_text[FILTER_BUTTONS] = {
    "hlf_chk_name_filter",     "hlf_chk_waren_annahme",  "hlf_chk_waren_abgabe", "hlf_chk_type_filter",
    "hlf_chk_frachthof",       "hlf_chk_bushalt",        "hlf_chk_bahnhof",      "hlf_chk_tramstop",
    "hlf_chk_anleger",         "hlf_chk_airport",        "hlf_chk_monorailstop", "hlf_chk_maglevstop",
    "hlf_chk_narrowgaugestop", "hlf_chk_spezial_filter", "hlf_chk_overflow",     "hlf_chk_keine_verb",
};

// One of ab and an must be set, since the name is read from whichever is not null. The other being
// null tells later code which filter the row belongs to.
halt_list_filter_frame_t::ware_item_t::ware_item_t(halt_list_filter_frame_t* parent, const goods_desc_t* ab,
                                                   const goods_desc_t* an)
    : ware_ab(ab), ware_an(an), parent(parent) {
    const goods_desc_t* ware = ab ? ab : an;
    init(button_t::square, translator::translate(ware->get_name()));
    // The text was translated above and must not be looked up a second time.
    set_no_translate(true);
}

void halt_list_filter_frame_t::ware_item_t::draw(scr_coord offset) {
    // Read from the shared filter at each drawing, so the all, none and invert buttons need not
    // touch the rows.
    pressed = ware_ab ? halt_list_frame_t::get_ware_filter_ab(ware_ab)
                      : halt_list_frame_t::get_ware_filter_an(ware_an);
    button_t::draw(offset);
}

bool halt_list_filter_frame_t::ware_item_t::infowin_event(const event_t* ev) {
    // Counts only a left release inside the row, with the right and lower edges excluded: at width
    // 100, x 99 counts and 100 does not. Dragging off before release therefore changes nothing.
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && ev->mx >= 0 && ev->my >= 0 &&
        ev->mx < get_size().w && ev->my < get_size().h)
        parent->ware_item_triggered(ware_ab, ware_an);
    return button_t::infowin_event(ev);
}

halt_list_filter_frame_t::halt_list_filter_frame_t(player_t* player, halt_list_frame_t* main_frame)
    : gui_frame_t(translator::translate("hlf_title"), player), main_frame(main_frame), ware_cont_ab(1, 0),
      ware_scrolly_ab(&ware_cont_ab), ware_cont_an(1, 0), ware_scrolly_an(&ware_cont_an) {
    for (int i = 0; i < FILTER_BUTTONS; i++) {
        filter_buttons[i].init(button_t::square, filter_buttons_text[i]);
        filter_buttons[i].add_listener(this);
    }

    set_table_layout(3, 0);
    set_margin_from_theme();
    set_spacing_from_theme();
    set_alignment(ALIGN_TOP);

    add_table(2, 0);
    add_component(&filter_buttons[0], 2);
    // The field edits the list's own static buffer, so typed text is already in the filter. The 30
    // given here must not exceed the size of that buffer.
    name_filter_input.set_text(halt_list_frame_t::name_filter_value, 30);
    name_filter_input.add_listener(this);
    add_component(&name_filter_input, 2);
    // Starts at 3 because the first three buttons are placed elsewhere. Group heads 3 and 13 span
    // both columns; the others follow an empty cell and so appear indented, such as 4 to 12 under
    // 3.
    for (int i = 3; i < FILTER_BUTTONS; i++) {
        if (i == 3 || i == 13) {
            add_component(&filter_buttons[i], 2);
        } else {
            new_component<gui_empty_t>();
            add_component(&filter_buttons[i]);
        }
    }
    end_table();

    add_goods_column(filter_buttons[1], ware_alle_an, ware_keine_an, ware_invers_an, ware_cont_an,
                     ware_scrolly_an, false);
    add_goods_column(filter_buttons[2], ware_alle_ab, ware_keine_ab, ware_invers_ab, ware_cont_ab,
                     ware_scrolly_ab, true);

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

// Builds one goods column in the next cell of the outer table. hands_out decides which of the two
// goods pointers each row receives, and so which filter it changes.
void halt_list_filter_frame_t::add_goods_column(button_t& head, button_t& all, button_t& none,
                                                button_t& invert, gui_aligned_container_t& cont,
                                                gui_scrollpane_t& scrolly, bool hands_out) {
    add_table(1, 0);
    add_component(&head);
    add_table(3, 1);
    all.init(button_t::roundbox, "hlf_btn_alle");
    none.init(button_t::roundbox, "hlf_btn_keine");
    invert.init(button_t::roundbox, "hlf_btn_invers");
    for (button_t* b : {&all, &none, &invert}) {
        b->add_listener(this);
        add_component(b);
    }
    end_table();
    const uint8 count = goods_manager_t::get_count();
    for (uint8 i = 0; i < count; i++) {
        const goods_desc_t* ware = goods_manager_t::get_info(i);
        // Empty slots and the placeholder good get no row; ware_item_t would read the name of a
        // null pointer.
        if (!ware || ware == goods_manager_t::none) continue;
        cont.new_component<ware_item_t>(this, hands_out ? ware : nullptr, hands_out ? nullptr : ware);
    }
    scrolly.set_show_scroll_x(false);
    scrolly.set_scroll_amount_y(gui_theme_t::gui_button_size.h);
    add_component(&scrolly);
    end_table();
}

// The list can outlive this window and must not keep a pointer to it.
halt_list_filter_frame_t::~halt_list_filter_frame_t() {
    if (main_frame) main_frame->filter_frame = nullptr;
}

void halt_list_filter_frame_t::draw(scr_coord pos, scr_size size) {
    // Taken from the flags each time, which overrides whatever a click did to the button's own
    // state.
    for (int i = 0; i < FILTER_BUTTONS; i++)
        filter_buttons[i].pressed = halt_list_frame_t::get_filter(filter_buttons_types[i]);
    gui_frame_t::draw(pos, size);
}

// Passes -1, the value the invert buttons use for whole columns, so the one good is switched over.
void halt_list_filter_frame_t::ware_item_triggered(const goods_desc_t* ware_ab, const goods_desc_t* ware_an) {
    if (ware_ab) halt_list_frame_t::set_ware_filter_ab(ware_ab, -1);
    if (ware_an) halt_list_frame_t::set_ware_filter_an(ware_an, -1);
    main_frame->sort_list();
}

bool halt_list_filter_frame_t::action_triggered(gui_action_creator_t* comp, value_t) {
    for (int i = 0; i < FILTER_BUTTONS; i++) {
        if (comp == &filter_buttons[i]) {
            // Exclusive or flips just this filter's bit: a first press sets it, a second clears
            // it, and the others stay as they are.
            halt_list_frame_t::filter_flags ^= filter_buttons_types[i];
            main_frame->sort_list();
            return true;
        }
    }
    // Ties each of the six buttons to a setter and a mode: 1 selects all goods, 0 none, and -1
    // reverses each choice.
    struct goods_button_t {
        button_t* button;
        void (*set_all)(int);
        int mode;
    } const goods_buttons[] = {
        {&ware_alle_ab, halt_list_frame_t::set_alle_ware_filter_ab, 1},
        {&ware_keine_ab, halt_list_frame_t::set_alle_ware_filter_ab, 0},
        {&ware_invers_ab, halt_list_frame_t::set_alle_ware_filter_ab, -1},
        {&ware_alle_an, halt_list_frame_t::set_alle_ware_filter_an, 1},
        {&ware_keine_an, halt_list_frame_t::set_alle_ware_filter_an, 0},
        {&ware_invers_an, halt_list_frame_t::set_alle_ware_filter_an, -1},
    };
    for (const goods_button_t& g : goods_buttons) {
        if (comp == g.button) {
            g.set_all(g.mode);
            main_frame->sort_list();
            return true;
        }
    }
    if (comp == &name_filter_input) {
        // The filter already holds the new text, so only the list has to be worked out again.
        main_frame->sort_list();
        return true;
    }
    return false;
}
