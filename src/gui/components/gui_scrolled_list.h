// A vertical list of selectable items in a scroll pane: the focused item is the selection,
// several items may be marked, invalid items drop out, items sort by an exchangeable ordering
// and the cursor keys step the selection. Layout, sorting and cleanup walk all items once.
#pragma once

#include <cstdint>

#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_aligned_container.h"
#include "gui/components/gui_label.h"
#include "gui/components/gui_scrollpane.h"
#include "tpl/vector_tpl.h"

class gui_scrolled_list_t : public gui_action_creator_t, public gui_scrollpane_t {
public:
    enum type { windowskin = 0, listskin = 1 };

    // True when a goes before b.
    typedef bool (*item_compare_func)(const gui_component_t* a, const gui_component_t* b);

    // What every list row is besides a component.
    class scrollitem_t : virtual public gui_component_t {
    public:
        ~scrollitem_t() override = default;
        // The text the default ordering sorts by.
        virtual const char* get_text() const = 0;
        // For editable items; others ignore it.
        virtual void set_text(const char*) {}
        // An item answering false is removed by its list.
        virtual bool is_valid() const { return true; }
        virtual bool is_editable() const { return false; }
        // Byte order of the items' texts.
        static bool compare(const gui_component_t* a, const gui_component_t* b);

        // Drawn in the colours of a selection that has the focus.
        bool focused = false;
        // Marked.
        bool selected = false;

    private:
        friend class gui_scrolled_list_t;
        // Scratch marks of replace_elements: in the list before, among the new items.
        bool listed = false, wanted = false;
    };

    // A row showing a text it does not own.
    class const_text_scrollitem_t : public gui_label_t, public scrollitem_t {
    public:
        const_text_scrollitem_t(const char* text, PIXVAL color);
        const char* get_text() const override { return get_text_pointer(); }
        void set_text(const char*) override {}
        scr_size get_min_size() const override;
        scr_size get_max_size() const override;
        void draw(scr_coord offset) override;
    };

    gui_scrolled_list_t(type skin, item_compare_func cmp = nullptr);
    ~gui_scrolled_list_t() override;

    // Adds a new item of class C made from args; the list owns it.
    template <class C, class... A>
    void new_component(A&&... args) {
        C* item = new C(std::forward<A>(args)...);
        item->set_focusable(true);
        container.take_component(item);
        rows.append(item);
    }
    // Removes and deletes every item.
    void clear_elements();
    // Makes items the list's items in that order, unmarked and without focus, as if added anew:
    // items already in the list stay, new ones are taken over, and the list's items not among
    // them are deleted. One pass, for refills that reuse their rows.
    void replace_elements(const vector_tpl<scrollitem_t*>& items);
    int get_count() const { return (int)item_list.get_count(); }
    // The item at index i, null out of range or for an entry that is no item.
    scrollitem_t* get_element(sint32 i) const;
    // Marks exactly item s and focuses it; out of range changes nothing.
    void set_selection(int s);
    // Index of the focused item, -1 without one.
    int get_selection() const;
    scrollitem_t* get_selected_item() const;
    // Indices of all marked items, in list order.
    vector_tpl<sint32> get_selections() const;
    // set_selection, then drops invalid items and scrolls the selection into view.
    void show_selection(int s);
    void enable_multiple_selection() { multiple_selection = true; }
    void set_cmp(item_compare_func cmp) { compare = cmp; }
    void set_max_width(scr_coord_val w) { max_width = w; }
    // Drops invalid items and sorts those from index offset on.
    void sort(int offset);
    // Sizes the container to its minimum (its width no more than the maximum width).
    void reset_container_size();
    // Removes the items that report themselves invalid.
    void cleanup_elements();

    void set_size(scr_size size) override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord offset) override;

private:
    // The items' one-column table; it lets the list reorder its children and draws only the
    // rows inside the clip rectangle, found by halving, since they lie top to bottom in order.
    class scroll_container_t : public gui_aligned_container_t {
    public:
        scroll_container_t() : gui_aligned_container_t(1, 0) {}
        vector_tpl<gui_component_t*>& items() { return components; }
        gui_component_t* get_focused_child() const { return comp_focus; }
        // Makes items the owned children in that order, drops the focus and deletes doomed.
        void replace_items(const vector_tpl<gui_component_t*>& items,
                           const vector_tpl<gui_component_t*>& doomed);
        // Sizes the container to its minimum, no wider than max_width, and places the rows: the
        // layout of the one-column table, asking each row for its minimum and maximum once.
        void layout_rows(scr_coord_val max_width);
        void draw(scr_coord offset) override;
        // The sizes of the last layout while the rows are the same, so that a window's layout
        // does not measure every row again.
        scr_size get_min_size() const override;
        scr_size get_max_size() const override;

    private:
        scr_size laid_min, laid_max;
        // The number of rows laid out; none when the rows were replaced since.
        uint32 laid_count = UINT32_MAX;
    };

    // The focused child when it is an item of the list.
    scrollitem_t* focused_item() const;
    // Position of item in the list, -1 when it is not there.
    int index_of_item(const scrollitem_t* item) const;
    // Updates the marks when the focus moved from old_item to new_item by ev.
    void calc_selection(scrollitem_t* old_item, scrollitem_t* new_item, const event_t& ev);
    // Lays the container out at its minimum size within the maximum width.
    void layout_container();
    // Gives hidden rows, which the layout skips, the place of the row after them, so that the
    // rows' tops never decrease down the list.
    void place_hidden_rows();

    type skin;
    scr_coord_val max_width = scr_size::inf.w;
    item_compare_func compare;
    bool multiple_selection = false;
    scroll_container_t container;
    vector_tpl<gui_component_t*>& item_list;
    // The same rows as item interfaces, index for index with item_list.
    vector_tpl<scrollitem_t*> rows;
};
