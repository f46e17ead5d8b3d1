/*
 * Keeps a scrollable column of rows with selection marks, sorting and a layout of its own for long
 * lists. Each row stands at the same index in rows and in item_list, the container's components,
 * so code that removes or reorders rows must change both. The current selection is the container's
 * focused child, while the selected flags mark rows for multiple selection and drawing. After a
 * change of rows, layout_container sets sizes and positions and then orders the hidden rows. The
 * container's draw relies on that order to find the first row in view by halving.
 */
#include "gui/components/gui_scrolled_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"

bool gui_scrolled_list_t::scrollitem_t::compare(const gui_component_t* a, const gui_component_t* b) {
    const auto* ia = dynamic_cast<const scrollitem_t*>(a);
    const auto* ib = dynamic_cast<const scrollitem_t*>(b);
    assert(ia && ib && ia->get_text() && ib->get_text());
    // Where the assert does not stop the program, a missing text sorts as an empty one. The order
    // is by bytes, so capitals come before small letters in ASCII.
    const char* ta = ia && ia->get_text() ? ia->get_text() : "";
    const char* tb = ib && ib->get_text() ? ib->get_text() : "";
    return strcmp(ta, tb) < 0;
}

gui_scrolled_list_t::const_text_scrollitem_t::const_text_scrollitem_t(const char* t, PIXVAL c)
    : gui_label_t(nullptr, c, gui_label_t::left) {
    set_text_pointer(t, true);
}

scr_size gui_scrolled_list_t::const_text_scrollitem_t::get_min_size() const {
    // An editable row has a fixed width, so it does not change with the text being typed.
    if (is_editable()) return scr_size(gui_theme_t::gui_button_size.w, large_font_total_height);
    // The virtual text: rows standing for an object answer with the object's name.
    const char* t = get_text();
    const scr_coord_val w =
        t ? display_calc_proportional_string_len_width(t, 0x7FFF) : gui_theme_t::gui_button_size.w;
    return scr_size(2 * gui_theme_t::gui_hspace + w, large_font_total_height);
}

scr_size gui_scrolled_list_t::const_text_scrollitem_t::get_max_size() const {
    // The unlimited width lets the layout stretch the row to the full column.
    return scr_size(scr_size::inf.w, large_font_total_height);
}

void gui_scrolled_list_t::const_text_scrollitem_t::draw(scr_coord offset) {
    const scr_coord p = offset + get_pos();
    const scr_size s = get_size();
    PIXVAL c = get_color();
    // Both flags are kept by the list: selected by its selection methods, focused by its draw just
    // before the rows are drawn. A marked row without the focus gets its own pair of colours.
    if (selected) {
        display_fillbox_wh_clip_rgb(p.x + gui_theme_t::gui_hspace / 2, p.y - 1, s.w - gui_theme_t::gui_hspace,
                                    s.h + 1,
                                    focused ? gui_theme_t::gui_color_list_background_selected_f
                                            : gui_theme_t::gui_color_list_background_selected_nf,
                                    true);
        c = focused ? gui_theme_t::gui_color_list_text_selected_focus
                    : gui_theme_t::gui_color_list_text_selected_nofocus;
    }
    if (const char* t = get_text()) {
        display_text_proportional_len_clip_rgb(p.x + gui_theme_t::gui_hspace, p.y, t, ALIGN_LEFT | DT_CLIP, c,
                                               true, -1);
    }
}

gui_scrolled_list_t::gui_scrolled_list_t(type sk, item_compare_func cmp)
    : gui_scrollpane_t(nullptr, true, true), skin(sk), compare(cmp), item_list(container.items()) {
    set_component(&container);
    container.set_table_layout(1, 0);
    set_pos(scr_coord(0, 0));
    gui_scrollpane_t::set_size(scr_size(0, 0));
}

gui_scrolled_list_t::~gui_scrolled_list_t() {
    clear_elements();
}

void gui_scrolled_list_t::clear_elements() {
    // With no row wanted, every present row is deleted.
    replace_elements(vector_tpl<scrollitem_t*>());
}

void gui_scrolled_list_t::replace_elements(const vector_tpl<scrollitem_t*>& items) {
    // Two flags per row replace searching one list in the other: listed means present now, wanted
    // means in the new list. When A, B is replaced by B, C, A is deleted, B is kept and C is new.
    // Items must not be null or repeated; a row held twice would be deleted twice when dropped.
    for (scrollitem_t* row : rows) row->listed = true;
    for (scrollitem_t* item : items) item->wanted = true;
    vector_tpl<gui_component_t*> doomed;
    for (scrollitem_t* row : rows) {
        if (!row->wanted) doomed.append(row);
    }
    vector_tpl<gui_component_t*> comps(items.get_count());
    for (scrollitem_t* item : items) {
        // New tables lose their margins, as when added one by one.
        if (!item->listed) {
            if (auto* table = dynamic_cast<gui_aligned_container_t*>(item))
                table->set_margin(scr_size(0, 0), scr_size(0, 0));
        }
        // The flags go back to false for the next call; dropped rows need no reset, as they are
        // deleted.
        item->listed = item->wanted = false;
        item->set_focusable(true);
        // Kept rows lose their mark too, so the list starts without a selection.
        item->selected = item->focused = false;
        comps.append(item);
    }
    // Until the next statement rows still points at deleted items, so nothing may use it in
    // between. The new rows are not laid out here; reset_container_size does that.
    container.replace_items(comps, doomed);
    rows = items;
}

void gui_scrolled_list_t::scroll_container_t::replace_items(const vector_tpl<gui_component_t*>& items,
                                                            const vector_tpl<gui_component_t*>& doomed) {
    // The focus is dropped before the rows are deleted, since it may point at one of them.
    comp_focus = nullptr;
    for (gui_component_t* c : doomed) delete c;
    components = items;
    owned_components = items;
    child = nullptr;
    list_dirty = true;
    // A count no list reaches, which marks the stored sizes as out of date.
    laid_count = UINT32_MAX;
}

scr_size gui_scrolled_list_t::scroll_container_t::get_min_size() const {
    // The sizes from the last layout_rows spare asking each row again. Only the count is compared,
    // so a row that changes its size or visibility needs a new layout before it shows up here.
    return laid_count == components.get_count() ? laid_min : gui_aligned_container_t::get_min_size();
}

scr_size gui_scrolled_list_t::scroll_container_t::get_max_size() const {
    return laid_count == components.get_count() ? laid_max : gui_aligned_container_t::get_max_size();
}

gui_scrolled_list_t::scrollitem_t* gui_scrolled_list_t::get_element(sint32 i) const {
    if (i < 0 || i >= (sint32)rows.get_count()) return nullptr;
    return rows[(uint32)i];
}

gui_scrolled_list_t::scrollitem_t* gui_scrolled_list_t::focused_item() const {
    // Null without a focused child, or when that child is not a row.
    return dynamic_cast<scrollitem_t*>(container.get_focused_child());
}

int gui_scrolled_list_t::index_of_item(const scrollitem_t* item) const {
    for (uint32 i = 0; i < rows.get_count(); i++) {
        if (rows[i] == item) return (int)i;
    }
    return -1;
}

void gui_scrolled_list_t::set_selection(int s) {
    // An index outside the list leaves the selection as it is.
    if (s < 0 || s >= get_count()) return;
    for (uint32 i = 0; i < rows.get_count(); i++) rows[i]->selected = (int)i == s;
    // The marks alone are not enough: get_selection reads the focus. The listeners are not told.
    container.set_focus(item_list[(uint32)s]);
}

int gui_scrolled_list_t::get_selection() const {
    const scrollitem_t* item = focused_item();
    // The focused row counts here, not the marks; get_selections returns the marked rows.
    return item ? index_of_item(item) : -1;
}

gui_scrolled_list_t::scrollitem_t* gui_scrolled_list_t::get_selected_item() const {
    scrollitem_t* item = focused_item();
    // The row must still be in the list, so a focus left on a removed one is not handed out.
    return item && index_of_item(item) >= 0 ? item : nullptr;
}

vector_tpl<sint32> gui_scrolled_list_t::get_selections() const {
    vector_tpl<sint32> marked;
    for (uint32 i = 0; i < rows.get_count(); i++) {
        if (rows[i]->selected) marked.append((sint32)i);
    }
    return marked;
}

void gui_scrolled_list_t::show_selection(int s) {
    // The index refers to the list before invalid rows are removed, so the selection is set first.
    // Removing rows may shift the indices, and show_focused goes by the focus instead.
    set_selection(s);
    cleanup_elements();
    show_focused();
}

void gui_scrolled_list_t::cleanup_elements() {
    bool removed = false;
    for (uint32 i = 0; i < rows.get_count();) {
        if (!rows[i]->is_valid()) {
            // Fetched before rows shrinks, while both lists still agree at this index. After a
            // removal i stays, because the next row has moved into its place.
            gui_component_t* c = item_list[i];
            rows.remove_at(i);
            container.remove_component(c);
            removed = true;
        } else {
            i++;
        }
    }
    // One layout after all removals, and none if nothing changed.
    if (removed) reset_container_size();
}

void gui_scrolled_list_t::sort(int offset) {
    cleanup_elements();
    if (!compare || item_list.get_count() < 2) return;
    // Rows before offset keep their place: offset 1 leaves the first row on top. An offset outside
    // the list sorts nothing, but the layout below still runs.
    if (offset >= 0 && offset < get_count()) {
        // Component and row pointer travel together, so one sort reorders both lists alike.
        struct entry_t {
            gui_component_t* comp;
            scrollitem_t* item;
            const char* text;
        };
        std::vector<entry_t> entries;
        entries.reserve(rows.get_count() - (uint32)offset);
        for (uint32 i = (uint32)offset; i < rows.get_count(); i++) {
            entries.push_back({item_list[i], rows[i], rows[i]->get_text()});
        }
        // Rows handed in already in order (a refill that sorted its rows) cost one pass.
        if (compare == scrollitem_t::compare) {
            // The default ordering on the texts, read once instead of at every comparison.
            assert(std::all_of(entries.begin(), entries.end(), [](const entry_t& e) { return e.text; }));
            const auto by_text = [](const entry_t& a, const entry_t& b) {
                return strcmp(a.text ? a.text : "", b.text ? b.text : "") < 0;
            };
            // Besides saving time, the test leaves sorted rows untouched, whereas std::sort may
            // swap rows with equal texts.
            if (!std::is_sorted(entries.begin(), entries.end(), by_text))
                std::sort(entries.begin(), entries.end(), by_text);
        } else {
            const item_compare_func cmp = compare;
            // A comparison set by the owner receives the components and has to be a strict
            // ordering, false for equal rows, as std::sort requires.
            const auto by_cmp = [cmp](const entry_t& a, const entry_t& b) { return cmp(a.comp, b.comp); };
            if (!std::is_sorted(entries.begin(), entries.end(), by_cmp))
                std::sort(entries.begin(), entries.end(), by_cmp);
        }
        // Written back to both lists at the same indices, which keeps them matching.
        for (uint32 i = 0; i < entries.size(); i++) {
            item_list[(uint32)offset + i] = entries[i].comp;
            rows[(uint32)offset + i] = entries[i].item;
        }
    }
    reset_container_size();
}

void gui_scrolled_list_t::reset_container_size() {
    layout_container();
}

void gui_scrolled_list_t::layout_container() {
    container.layout_rows(max_width);
    // Must follow layout_rows, as it takes its positions from the rows just placed.
    place_hidden_rows();
}

namespace {

// Adds in 64 bits and stops at the unlimited size: a row of unlimited maximum plus its spacing
// remains unlimited instead of overflowing.
scr_coord_val sat_add(sint64 a, sint64 b) {
    const sint64 s = a + b;
    return s >= scr_size::inf.w ? scr_size::inf.w : (scr_coord_val)s;
}

} // namespace

void gui_scrolled_list_t::scroll_container_t::layout_rows(scr_coord_val max_w) {
    // The same arithmetic as the table layout of one column, with each row's sizes asked once.
    struct laid_t {
        gui_component_t* comp;
        scr_size min, max;
    };
    std::vector<laid_t> laid;
    laid.reserve(components.get_count());
    scr_coord_val col_w = 0, col_max_w = 0;
    for (gui_component_t* c : components) {
        // A hidden row takes no space unless it is rigid; place_hidden_rows gives the others a
        // position later.
        if (c == &placeholder || (!c->is_visible() && !c->is_rigid())) continue;
        const scr_size m = c->get_min_size(), mx = c->get_max_size();
        // The column is as wide as the widest minimum among its rows.
        col_w = std::max(col_w, m.w);
        col_max_w = std::max(col_max_w, mx.w);
        laid.push_back({c, m, mx});
    }
    // Without rows only the margins remain.
    scr_coord_val w = sat_add(margin_tl.w, margin_br.w), max_w_all = w;
    if (!laid.empty()) {
        w = sat_add(w, col_w);
        max_w_all = sat_add(max_w_all, col_max_w);
    }
    scr_coord_val h = sat_add(margin_tl.h, margin_br.h), max_h_all = h;
    for (size_t i = 0; i < laid.size(); i++) {
        // Spacing goes between rows, not before the first: three rows of 14 with a spacing of 2
        // take 46 plus the margins.
        h = sat_add(sat_add(h, i ? spacing.h : 0), laid[i].min.h);
        max_h_all = sat_add(sat_add(max_h_all, i ? spacing.h : 0), laid[i].max.h);
    }
    laid_min = scr_size(w, h);
    laid_max = scr_size(max_w_all, max_h_all);
    // From here on the size queries answer from the stored values, until the number of rows
    // changes or replace_items resets the count.
    laid_count = components.get_count();
    // Only the width is limited; the height is always that of all the rows.
    const scr_size new_size(std::min(w, max_w), h);
    if (new_size.w < w) {
        dbg->warning("gui_aligned_container_t::set_size", "new size (%d,%d) smaller than min size (%d,%d)",
                     (int)new_size.w, (int)new_size.h, (int)w, (int)h);
    }
    const scr_coord_val x0 = margin_tl.w;
    scr_coord_val cy = margin_tl.h;
    for (const laid_t& row : laid) {
        const scr_coord_val cell_h = row.min.h;
        const scr_size max = row.max;
        // A row fills the column up to its own maximum and gets its minimum height, or less if its
        // maximum is smaller.
        const scr_size s(std::min(max.w, col_w), std::min(max.h, cell_h));
        scr_coord p(x0, cy);
        if (s.w < col_w) {
            // A row narrower than the column is moved by the alignment: 60 in a column of 100
            // starts 20 further right when centred and 40 when aligned right.
            if ((alignment & ALIGN_INTERNAL_H) == ALIGN_CENTER_H) p.x += (col_w - s.w) / 2;
            if ((alignment & ALIGN_INTERNAL_H) == ALIGN_RIGHT) p.x += col_w - s.w;
        }
        if (s.h < cell_h) {
            if ((alignment & ALIGN_INTERNAL_V) == ALIGN_CENTER_V) p.y += (cell_h - s.h) / 2;
            if ((alignment & ALIGN_INTERNAL_V) == ALIGN_BOTTOM) p.y += cell_h - s.h;
        }
        row.comp->set_pos(p);
        row.comp->set_size(s);
        cy = sat_add(sat_add(cy, cell_h), spacing.h);
    }
    // Calls the plain component's method rather than the table container's, as the rows are
    // already placed.
    gui_component_t::set_size(new_size);
}

void gui_scrolled_list_t::place_hidden_rows() {
    scr_coord_val next_top = container.get_size().h;
    // Runs backwards and gives each hidden row the top of the next shown one, or the container's
    // height if none follows. With a shown row at 16 after it, a hidden row goes to 16. The tops
    // thus never decrease along the list; a hidden row left at an old position could mislead the
    // search in the container's draw.
    for (uint32 i = item_list.get_count(); i-- > 0;) {
        gui_component_t* c = item_list[i];
        if (!c->is_visible() && !c->is_rigid()) {
            c->set_pos(scr_coord(c->get_pos().x, next_top));
        } else {
            next_top = c->get_pos().y;
        }
    }
}

void gui_scrolled_list_t::scroll_container_t::draw(scr_coord offset) {
    const scr_coord origin = offset + pos;
    const clip_dimension cr = display_get_clip_wh();
    // The first row whose bottom reaches the clip's top (touching edges count, as in containers).
    uint32 lo = 0, hi = components.get_count();
    while (lo < hi) {
        const uint32 mid = lo + (hi - lo) / 2;
        const gui_component_t* c = components[mid];
        // If this row ends above the clip, so do all shown rows before it, and that half can be
        // dropped.
        if (origin.y + c->get_pos().y + c->get_size().h < cr.y) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    for (uint32 i = lo; i < components.get_count(); i++) {
        gui_component_t* c = components[i];
        const scr_coord p = origin + c->get_pos();
        // The tops never decrease, so the first row starting below the clip ends the loop and a
        // long list costs little more than its rows in view.
        if (p.y > cr.yy) break;
        // Hidden rows keep their place in the list and have to be skipped here.
        if (!c->is_visible()) continue;
        const scr_size s = c->get_size();
        if (p.x > cr.xx || p.x + s.w < cr.x) continue;
        c->draw(origin);
    }
}

void gui_scrolled_list_t::set_size(scr_size s) {
    // Invalid rows go first, so that no size is asked of them below.
    cleanup_elements();
    gui_scrollpane_t::set_size(s);
    // Repeated because resizing the pane may have moved the rows.
    place_hidden_rows();
    scr_coord_val widest = 0;
    for (gui_component_t* c : item_list) widest = std::max(widest, c->get_size().w);
    // All rows get the widest row's width, so that the selection bars end at the same edge; the
    // heights stay.
    for (gui_component_t* c : item_list) c->set_size(scr_size(widest, c->get_size().h));
}

void gui_scrolled_list_t::calc_selection(scrollitem_t* old_item, scrollitem_t* new_item, const event_t& ev) {
    if (!new_item) return;
    // A plain click or key, a list without multiple selection, or a first selection marks the new
    // row alone.
    if (!old_item || !multiple_selection || ev.ev_key_mod == 0) {
        for (scrollitem_t* item : rows) item->selected = item == new_item;
        return;
    }
    if (ev.ev_key_mod & MOD_CTRL) {
        // Control turns just this row's mark over. It is tested before shift, so it wins when both
        // are held.
        new_item->selected = !new_item->selected;
        return;
    }
    if (ev.ev_key_mod & MOD_SHIFT) {
        const int i = index_of_item(old_item), j = index_of_item(new_item);
        if (i < 0 || j < 0) return;
        // The new row decides for the whole range: if it was unmarked, all are marked, otherwise
        // all are cleared. Going from row 2 to an unmarked row 5 marks 3, 4 and 5, while row 2
        // keeps the state it had.
        const bool mark = !new_item->selected;
        for (int k = std::min(i, j); k <= std::max(i, j); k++) {
            if (k == i) continue;
            if (scrollitem_t* item = get_element(k)) item->selected = mark;
        }
    }
}

bool gui_scrolled_list_t::infowin_event(const event_t* ev) {
    scrollitem_t* old_focus = focused_item();
    event_t copy = *ev;
    if (ev->ev_class == EV_KEYBOARD) {
        const int sel = get_selection();
        // Up and Down are passed on as shift-tab and tab, which move the focus from row to row. At
        // the first or last row the key stays as it is, so the focus is not tabbed out of the
        // list.
        if (ev->ev_code == KEYCODE_UP && sel > 0) {
            copy.ev_code = KEYCODE_TAB;
            copy.ev_key_mod |= MOD_SHIFT;
        } else if (ev->ev_code == KEYCODE_DOWN && sel + 1 < get_count()) {
            copy.ev_code = KEYCODE_TAB;
            copy.ev_key_mod &= ~MOD_SHIFT;
        }
    }
    const bool used = gui_scrollpane_t::infowin_event(&copy);
    scrollitem_t* new_focus = focused_item();
    // A selection change is recognised by the focus having moved; clicking the focused row again
    // changes no marks.
    if (new_focus == old_focus) return used;
    // Gets the original event, not the copy: the shift added for Up would otherwise count as a
    // range selection.
    calc_selection(old_focus, new_focus, *ev);
    // The listeners receive the index of the focused row, or -1 if none is left.
    call_listeners((long)get_selection());
    return true;
}

void gui_scrolled_list_t::draw(scr_coord offset) {
    scrollitem_t* focus = focused_item();
    const bool list_has_focus = focus && win_get_focus() == focus;
    // One pass sets the focus colours and looks for rows gone invalid.
    bool all_valid = true;
    for (scrollitem_t* item : rows) {
        // Without a focused row the flags keep their last state.
        if (focus) item->focused = item->selected && list_has_focus;
        all_valid &= item->is_valid();
    }
    // Done after the loop, since it removes entries from the list the loop walks over.
    if (!all_valid) cleanup_elements();
    // An empty list paints no background.
    if (!item_list.empty()) {
        display_img_stretch(skin == listskin ? gui_theme_t::listbox : gui_theme_t::windowback,
                            scr_rect(offset + get_pos(), get_size()));
    }
    gui_scrollpane_t::draw(offset);
}
