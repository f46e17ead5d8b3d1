/*
 * Supplies the common frame of a window for picking an object from a list and placing it. The left
 * side holds the list and a picture, the right side the filter buttons, the rotation choice and a
 * text about the object. Tabs and buttons lead through action_triggered to fill_list, and a
 * selection in the list leads to change_item_info. The remaining helpers add controls to the right
 * side, refill the rotation choice or append to the text buffer that the info area displays.
 */
#include "gui/extend_edit.h"

#include <algorithm>

#include "dataobj/translator.h"
#include "descriptor/building_desc.h"
#include "display/text.h"
#include "gui/components/gui_label.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {

// The date that means never retired.
constexpr uint16 NEVER_RETIRED = 2999 * 12;

const char* const numbers[4] = {"0", "1", "2", "3"};

const char* rotation_text(uint8 rotation) {
    // This bound protects the array access; the special values for auto and random are handled
    // after it.
    if (rotation < 4) return numbers[rotation];
    if (rotation == gui_rotation_item_t::automatic) return translator::translate("auto");
    if (rotation == gui_rotation_item_t::random) return translator::translate("random");
    return "";
}

// Takes the spare width of its column and nothing else.
class horizontal_fill_t : public gui_component_t {
public:
    void draw(scr_coord) override {}
    scr_size get_min_size() const override { return scr_size(0, 0); }
    // An unlimited width with zero height lets it stretch the column without using any vertical
    // room.
    scr_size get_max_size() const override { return scr_size(scr_size::inf.w, 0); }
};

} // namespace

gui_rotation_item_t::gui_rotation_item_t(uint8 rotation)
    : gui_scrolled_list_t::const_text_scrollitem_t(rotation_text(rotation), gui_theme_t::gui_color_text),
      text(rotation_text(rotation)), rotation(rotation) {}

extend_edit_gui_t::extend_edit_gui_t(const char* name, player_t* player)
    : gui_frame_t(name, player),
      scl(gui_scrolled_list_t::listskin, gui_scrolled_list_t::scrollitem_t::compare),
      building_image(nullptr, 0), player(player),
      info_text(&buf, (sint16)(4 * gui_theme_t::gui_button_size.w)), scrolly(&info_text, true, true) {
    set_table_layout(2, 0);
    set_force_equal_columns(true);
    set_alignment(ALIGN_TOP | ALIGN_LEFT);

    add_table(1, 0);
    // Both tabs show the same container. Switching only changes which names the list is filled
    // with, as action_triggered handles it.
    tabs.add_tab(&cont_left, translator::translate("Translation"));
    tabs.add_tab(&cont_left, translator::translate("Object"));
    tabs.add_listener(this);
    add_component(&tabs);
    cont_left.set_table_layout(1, 0);
    cont_left.set_alignment(ALIGN_CENTER_H);
    cont_left.new_component<horizontal_fill_t>();
    scl.set_selection(-1);
    scl.add_listener(this);
    cont_left.add_component(&scl);
    cont_left.add_component(&building_image);
    end_table();

    add_table(1, 0);
    bt_climates.init(button_t::square_state, "ignore climates");
    karte_t* welt = karte_t::world;
    bt_timeline.init(button_t::square_state, "Use timeline start year");
    // Starts in line with the world's own timeline setting, and unpressed when there is no world.
    bt_timeline.pressed = welt && welt->get_settings().get_use_timeline();
    bt_obsolete.init(button_t::square_state, "Show obsolete");
    for (button_t* b : {&bt_climates, &bt_timeline, &bt_obsolete}) {
        b->add_listener(this);
        add_component(b);
    }
    cont_right.set_table_layout(1, 0);
    // Still empty here. add_kind_buttons and add_rotation_choice fill it later, and its place in
    // the layout keeps their controls between the common buttons and the text.
    add_component(&cont_right);
    add_component(&scrolly);
    end_table();

    set_resizemode(diagonal_resize);
}

bool extend_edit_gui_t::action_triggered(gui_action_creator_t* comp, value_t) {
    if (comp == &tabs) {
        const int tab = tabs.get_active_tab_index();
        // The list is refilled only when the kind of name really changes, so a click on the tab
        // already active costs nothing.
        if (tab == 0 && !is_show_trans_name) {
            is_show_trans_name = true;
            fill_list(true);
        } else if (tab == 1 && is_show_trans_name) {
            is_show_trans_name = false;
            fill_list(false);
        }
    } else if (comp == &scl) {
        change_item_info(scl.get_selection());
    } else if (comp == &bt_obsolete || comp == &bt_climates || comp == &bt_timeline ||
               std::any_of(kind_buttons.begin(), kind_buttons.end(),
                           [comp](const button_t* b) { return b == comp; })) {
        // The cast is valid because this branch is reached only for the three button members and
        // the pointers in kind_buttons. The state is flipped before fill_list runs, so the list
        // can be built from the new setting.
        button_t* b = static_cast<button_t*>(comp);
        b->pressed = !b->pressed;
        fill_list(is_show_trans_name);
    }
    // A new choice in cb_rotation also arrives here without matching a branch; get_rotation reads
    // it when it is needed.
    return true;
}

bool extend_edit_gui_t::infowin_event(const event_t* ev) {
    // Closing clears the current item first, then the event goes on to the base class like any
    // other.
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_CLOSE) change_item_info(-1);
    return gui_frame_t::infowin_event(ev);
}

int extend_edit_gui_t::get_rotation() const {
    // The cast gives null both for no selection and for an item of another type; rotation 0 is the
    // answer then.
    const auto* item = dynamic_cast<const gui_rotation_item_t*>(cb_rotation.get_selected_item());
    return item ? item->get_rotation() : 0;
}

// Puts the player back on the query tool and returns whether it did. Without force this happens
// only while the given tool is the active one, so a tool chosen elsewhere is not taken away.
bool extend_edit_gui_t::disarm(const tool_t* tool, bool force) {
    karte_t* welt = karte_t::world;
    if (!welt || !player || tool_t::general_tool.empty()) return false;
    if (!force && welt->get_tool(player->get_player_nr()) != tool) return false;
    welt->set_tool(tool_t::general_tool[tool_t::TOOL_QUERY], player);
    return true;
}

scr_coord_val extend_edit_gui_t::m_width(int n) {
    return (scr_coord_val)(n * display_get_char_width('m'));
}

void extend_edit_gui_t::ready_house_tool(tool_t& tool) {
    tool.set_default_param(nullptr);
    // The cursor is borrowed from the general house building tool. If that entry is absent, the
    // tool keeps the cursor it has.
    if (tool_t::general_tool.get_count() > tool_t::TOOL_BUILD_HOUSE &&
        tool_t::general_tool[tool_t::TOOL_BUILD_HOUSE])
        tool.cursor = tool_t::general_tool[tool_t::TOOL_BUILD_HOUSE]->cursor;
}

// All three steps are needed: a button missing from kind_buttons would be shown, but a click on it
// would not toggle it or refill the list. The pointers are stored, so the buttons must live as
// long as the window uses them.
void extend_edit_gui_t::add_kind_buttons(std::initializer_list<button_t*> buttons) {
    for (button_t* b : buttons) {
        b->add_listener(this);
        cont_right.add_component(b);
        kind_buttons.append(b);
    }
}

void extend_edit_gui_t::add_rotation_choice() {
    cont_right.new_component<gui_label_t>("Rotation", gui_theme_t::gui_color_text, gui_label_t::left);
    cb_rotation.add_listener(this);
    // Random is the only choice until offer_rotations fills in those of a concrete object.
    cb_rotation.new_component<gui_rotation_item_t>(gui_rotation_item_t::random);
    cont_right.add_component(&cb_rotation);
}

void extend_edit_gui_t::offer_rotations(const building_desc_t* desc, bool with_automatic) {
    cb_rotation.clear_elements();
    cb_rotation.new_component<gui_rotation_item_t>(gui_rotation_item_t::random);
    if (with_automatic) cb_rotation.new_component<gui_rotation_item_t>(gui_rotation_item_t::automatic);
    const uint8 layouts = desc->get_all_layouts();
    // The second bound keeps a layout number from reaching the value reserved for auto.
    for (uint8 i = 0; i < layouts && i < gui_rotation_item_t::automatic; i++)
        cb_rotation.new_component<gui_rotation_item_t>(i);
    // Without layouts only random (and auto) are offered; random then.
    if (with_automatic) {
        // The positions are random 0, auto 1, then the layouts from 2. Four layouts select auto,
        // and a single one selects position 2, which is rotation 0.
        cb_rotation.set_selection(layouts > 1 ? 1 : layouts == 1 ? 2 : 0);
    } else {
        // Without auto the layouts start at position 1, so a single layout selects rotation 0 and
        // several select random.
        cb_rotation.set_selection(layouts == 1 ? 1 : 0);
    }
}

// Drops the layouts offered for an earlier object, so none of them can be chosen any more.
void extend_edit_gui_t::offer_random_rotation() {
    cb_rotation.clear_elements();
    cb_rotation.new_component<gui_rotation_item_t>(gui_rotation_item_t::random);
}

void extend_edit_gui_t::append_build_dates(const building_desc_t* desc) {
    // Dates count months, and dividing by 12 leaves the year: 23405 / 12 gives 1950. The end year
    // is left out for objects that never retire.
    buf.printf("%s%u", translator::translate("\nBauzeit von"), (unsigned)(desc->get_intro_year_month() / 12));
    if (desc->get_retire_year_month() != NEVER_RETIRED)
        buf.printf("%s%u", translator::translate("\nBauzeit bis"),
                   (unsigned)(desc->get_retire_year_month() / 12));
}

// Only appends, so text already in buf stays in front of the details.
void extend_edit_gui_t::append_house_details(const building_desc_t* desc) {
    buf.append("\n\n");
    buf.append(translator::translate(desc->get_name()));
    buf.printf("\n\n%s: %i\n", translator::translate("Passagierrate"), (int)desc->get_level());
    buf.printf("%s: %i\n", translator::translate("Postrate"), (int)desc->get_mail_level());
    append_build_dates(desc);
    buf.append("\n");
    const char* author = desc->get_copyright();
    // A null or empty author leaves out the whole credit line.
    if (author && *author) {
        buf.append("\n");
        buf.printf(translator::safe_format("Constructed by %s"), author);
        buf.append("\n");
    }
}
