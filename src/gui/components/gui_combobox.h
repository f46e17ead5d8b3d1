// The drop-down chooser: a text field between a previous and a next arrow, and a scrolled list
// that opens below or above the field. Listeners receive the selected index once per choice.
// The combo box owns its list's items; opening lays the list out once.
#pragma once
#include "gui/components/action_listener.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_button.h"
#include "gui/components/gui_component.h"
#include "gui/components/gui_scrolled_list.h"
#include "gui/components/gui_textinput.h"

class loadsave_t;

class gui_combobox_t : public gui_action_creator_t, public gui_component_t, public action_listener_t {
public:
    explicit gui_combobox_t(gui_scrolled_list_t::item_compare_func cmp = nullptr);
    ~gui_combobox_t() override;

    // Adds a new item of class C made from args; the combo box owns it.
    template <class C, class... A>
    void new_component(A&&... args) {
        droplist.new_component<C>(std::forward<A>(args)...);
    }

    void set_size(scr_size size) override;
    // Places the box and its list (the text field and list live in the parent's coordinates).
    void set_pos(scr_coord pos) override;
    // The largest size the open box may take.
    void set_max_size(scr_size size);
    scr_size get_min_size() const override;
    scr_size get_max_size() const override;

    // Renames the edited item, selects s and shows its text in the field.
    void set_selection(int s);
    // Gives the edited item the field's text when it was not renamed elsewhere meanwhile.
    void rename_selected_item();
    // Copies the selected item's text into the field; without a selection the field is empty.
    void reset_selected_item_name();
    // Reports a choice made in the open list, then hides the list.
    void close_box();

    gui_component_t* get_focus() override { return this; }
    void enable();
    void disable();

    void sort(int offset) { droplist.sort(offset); }
    // Deletes the items.
    void clear_elements() { droplist.clear_elements(); }
    int count_elements() const { return droplist.get_count(); }
    gui_scrolled_list_t::scrollitem_t* get_element(sint32 i) const { return droplist.get_element(i); }
    int get_selection() const { return droplist.get_selection(); }
    gui_scrolled_list_t::scrollitem_t* get_selected_item() const { return droplist.get_selected_item(); }
    void set_wrapping(bool yesno) { wrapping = yesno; }
    bool is_dropped() const { return droplist.is_visible(); }
    const char* get_text() const { return editstr; }

    // Saves or restores the selection.
    void rdwr(loadsave_t* file);

    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;
    bool action_triggered(gui_action_creator_t* comp, value_t extra) override;

private:
    // Opens the list below or above the field, where there is more room.
    void open_box();
    // The selection after one step back or forward, wrapping when asked to.
    int stepped_selection(bool forward) const;

    char editstr[128];
    char old_editstr[128];
    gui_textinput_t textinp;
    button_t bt_prev, bt_next;
    scr_size closed_size;
    gui_scrolled_list_t droplist;
    bool opened_above : 1;
    bool first_call : 1;
    bool finish : 1;
    bool wrapping : 1;
    scr_coord last_draw_offset;
    scr_size max_size;
};
