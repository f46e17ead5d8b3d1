/*
 * Lays children out in a grid whose measurements come from the children's own size limits.
 * Children and their span markers sit in one flat list, which walk_cells turns into cells for both
 * measuring and placing, so the two number columns and rows alike. compute_sizes fills the width
 * and height lists, measure keeps them for a size pass, and set_size starts from the minimum,
 * grows it and then places each cell. While a nested table is open, child points to it and
 * additions travel down that chain, but ownership stays with the container whose take_component or
 * add_table was called.
 */
#include "gui/components/gui_aligned_container.h"

#include <algorithm>

#include "display/stretch.h"
#include "gui/components/gui_size_pass.h"
#include "gui/gui_theme.h"
#include "jordebug.h"

// One shared object stands for every extra cell of a span. It is recognised by its address and
// never measured or placed, so it can appear many times in many containers.
gui_empty_t gui_aligned_container_t::placeholder;

namespace {

// Adds in 64 bits and stops at scr_size::inf.w, so an unlimited maximum plus spacing or margins
// stays unlimited instead of wrapping round.
scr_coord_val sat_add(sint64 a, sint64 b) {
    const sint64 s = a + b;
    return s >= scr_size::inf.w ? scr_size::inf.w : (scr_coord_val)s;
}

// One cell group of the walk: the child, its first cell and its span cut at the row's end.
struct cell_t {
    gui_component_t* comp;
    uint32 x;    // first cell, counted over all rows
    uint32 span; // cells taken
    uint32 row;
};

// With 3 columns, the list A, marker, B, C gives A at x 0 with span 2, B at x 2, both in row 0,
// and C at x 3 in row 1. With 0 columns the row stays 0.
template <class F>
void walk_cells(const vector_tpl<gui_component_t*>& components, const gui_component_t* marker, uint16 columns,
                F&& f) {
    uint32 x = 0, row = 0;
    for (uint32 i = 0; i < components.get_count();) {
        gui_component_t* c = components[i];
        uint32 span = 1;
        while (i + span < components.get_count() && components[i + span] == marker) span++;
        // Stepping on before the checks below takes the markers along with a skipped child, so a
        // hidden child that is not rigid gives up its whole span and later children move up.
        i += span;
        if (c == marker) continue; // a marker without its cell: nothing to measure
        if (!c->is_visible() && !c->is_rigid()) continue;
        if (columns) {
            // With 3 columns and x at 2 one cell is left, so a span of 2 is cut to 1 when asserts
            // are compiled out. Without the cut x could jump over the row's end and the row count
            // would miss a step.
            const uint32 left = columns - x % columns;
            assert(span <= left && "a span runs past the end of its row");
            span = std::min(span, left);
        }
        f(cell_t{c, x, span, row});
        x += span;
        if (columns && x % columns == 0) row++;
    }
}

} // namespace

gui_aligned_container_t::gui_aligned_container_t(uint16 columns, uint16 rows)
    : columns(columns), rows(rows), alignment(ALIGN_CENTER_V | ALIGN_LEFT) {
    set_margin_from_theme();
    set_spacing_from_theme();
}

gui_aligned_container_t::~gui_aligned_container_t() {
    for (gui_component_t* c : owned_components) delete c;
}

void gui_aligned_container_t::set_margin_from_theme() {
    margin_tl = scr_size(gui_theme_t::gui_frame_left, gui_theme_t::gui_frame_top);
    margin_br = scr_size(gui_theme_t::gui_frame_right, gui_theme_t::gui_frame_bottom);
}

void gui_aligned_container_t::set_spacing_from_theme() {
    spacing = scr_size(gui_theme_t::gui_hspace, gui_theme_t::gui_vspace);
}

void gui_aligned_container_t::add_component(gui_component_t* comp, uint span) {
    // Each open table hands the call to its own child, so the component and its markers end up in
    // the innermost table alone.
    if (child) {
        child->add_component(comp, span);
        return;
    }
    assert((span <= 1 || columns > 0) && "a span needs columns");
    forget_measured();
    // The outer grid already provides the margin, so a nested table loses its own here. A margin
    // meant for a nested table has to be set after it is added.
    if (auto* table = dynamic_cast<gui_aligned_container_t*>(comp)) {
        table->set_margin(scr_size(0, 0), scr_size(0, 0));
    }
    gui_container_t::add_component(comp);
    for (uint i = 1; i < span; i++) gui_container_t::add_component(&placeholder);
}

// The component may land in an open nested table while this container records the ownership, so
// owned_components can hold more than direct children.
void gui_aligned_container_t::take_component(gui_component_t* comp, uint span) {
    add_component(comp, span);
    owned_components.append(comp);
}

gui_aligned_container_t* gui_aligned_container_t::add_table(uint16 c, uint16 r) {
    gui_aligned_container_t* target = this;
    while (target->child) target = target->child;
    auto* table = new gui_aligned_container_t(c, r);
    target->add_component(table);
    owned_components.append(table);
    // Set only after the table has been added: with child already set, add_component would pass
    // the table on to itself.
    target->child = table;
    return table;
}

void gui_aligned_container_t::end_table() {
    assert(child && "end_table without an open table");
    if (!child) return;
    // Stops at the parent of the innermost table, since that parent's child pointer is the one to
    // clear. Outer tables stay open.
    gui_aligned_container_t* t = this;
    while (t->child->child) t = t->child;
    t->child = nullptr;
}

void gui_aligned_container_t::remove_component(gui_component_t* comp) {
    forget_measured();
    if (comp != &placeholder) {
        // Searched from the back, where remove_all takes its children.
        uint32 at = components.get_count();
        while (at > 0 && components[at - 1] != comp) at--;
        // Here at is one past the component's index, which is where its markers begin; 0 means it
        // is not in the list.
        if (at > 0) {
            // Its span markers go with it, so they never attach to the child before.
            while (at < components.get_count() && components[at] == &placeholder) components.remove_at(at);
        }
    }
    gui_container_t::remove_component(comp);
    // The placeholder is static, so it must not get as far as the delete below.
    if (comp == &placeholder) return;
    for (uint32 i = owned_components.get_count(); i-- > 0;) {
        if (owned_components[i] == comp) {
            owned_components.remove_at(i);
            delete comp;
            break;
        }
    }
}

void gui_aligned_container_t::remove_all() {
    forget_measured();
    // Goes before the loop: remove_component takes what it deletes out of owned_components, so the
    // loop meets only what is left and nothing is deleted twice.
    gui_container_t::remove_all();
    // Components owned inside tables that are not direct children.
    for (gui_component_t* c : owned_components) delete c;
    owned_components.clear();
    // The open table may just have been deleted, and later additions would follow the old pointer.
    child = nullptr;
}

void gui_aligned_container_t::compute_sizes(vector_tpl<scr_coord_val>& col_w,
                                            vector_tpl<scr_coord_val>& row_h, bool calc_max) const {
    col_w.clear();
    row_h.clear();
    // One row of height 0 exists even without children, so an empty table measures just its
    // margins.
    row_h.append(0);
    auto slot_of = [&](uint32 row) { return rows ? row % rows : row; };
    auto column_of = [&](uint32 x) { return columns ? x % columns : x; };
    walk_cells(components, &placeholder, columns, [&](const cell_t& cell) {
        const scr_size s = calc_max ? cell.comp->get_max_size() : cell.comp->get_min_size();
        const uint32 slot = slot_of(cell.row);
        while (row_h.get_count() <= slot) row_h.append(0);
        if (cell.span == 1) {
            // In the first row the list is as long as cell.x, because single cells append one
            // entry and spans pad up to their last column. Appending therefore hits the right
            // column, and later rows widen entries that already exist.
            if (columns && cell.x >= columns) {
                scr_coord_val& w = col_w[column_of(cell.x)];
                w = std::max(w, s.w);
            } else {
                col_w.append(s.w);
            }
            row_h[slot] = std::max(row_h[slot], s.h);
        } else {
            const uint32 last = column_of(cell.x) + cell.span - 1;
            while (col_w.get_count() <= last) col_w.append(0);
        }
    });
    // Spans need a second walk, since only now are the widths set by single cells complete. A span
    // adds just what its columns and the spacing between them lack, and later spans see columns
    // widened by earlier ones.
    walk_cells(components, &placeholder, columns, [&](const cell_t& cell) {
        if (cell.span == 1) return;
        const scr_size s = calc_max ? cell.comp->get_max_size() : cell.comp->get_min_size();
        const uint32 start = column_of(cell.x), end = start + cell.span - 1;
        scr_coord_val w = col_w[start];
        for (uint32 j = start + 1; j <= end; j++) w = sat_add(sat_add(w, spacing.w), col_w[j]);
        if (s.w > w) {
            if (s.w < scr_size::inf.w) {
                scr_coord_val d = s.w - w;
                for (uint32 j = start; j <= end; j++) {
                    // Dividing by the columns still to come leaves no remainder behind: 10 missing
                    // pixels over 3 columns become 3, 3 and 4.
                    const scr_coord_val share = d / scr_coord_val(end - j + 1);
                    col_w[j] += share;
                    d -= share;
                }
            } else {
                // An unlimited width cannot be shared out, so every spanned column becomes
                // unlimited.
                for (uint32 j = start; j <= end; j++) col_w[j] = scr_size::inf.w;
            }
        }
        scr_coord_val& h = row_h[slot_of(cell.row)];
        h = std::max(h, s.h);
    });
    if (force_equal_columns) {
        scr_coord_val widest = 0;
        for (scr_coord_val w : col_w) widest = std::max(widest, w);
        for (scr_coord_val& w : col_w) w = widest;
    }
}

scr_size gui_aligned_container_t::get_size_of(const vector_tpl<scr_coord_val>& col_w,
                                              const vector_tpl<scr_coord_val>& row_h) const {
    scr_coord_val w = sat_add(margin_tl.w, margin_br.w);
    for (uint32 i = 0; i < col_w.get_count(); i++) w = sat_add(sat_add(w, i ? spacing.w : 0), col_w[i]);
    scr_coord_val h = sat_add(margin_tl.h, margin_br.h);
    for (uint32 i = 0; i < row_h.get_count(); i++) h = sat_add(sat_add(h, i ? spacing.h : 0), row_h[i]);
    return scr_size(w, h);
}

const gui_aligned_container_t::measured_t& gui_aligned_container_t::measure(bool calc_max) const {
    measured_t& m = measured[calc_max ? 1 : 0];
    const uint32 pass = gui_size_pass_t::current();
    // Pass 0 means that no size pass is running, so everything is measured again. It is also the
    // mark forget_measured leaves, which can't match a running pass.
    if (pass == 0 || m.pass != pass) {
        compute_sizes(m.col_w, m.row_h, calc_max);
        m.pass = pass;
    }
    return m;
}

scr_size gui_aligned_container_t::get_min_size() const {
    // Without a grid there is nothing to measure, so the present size counts as the minimum and a
    // parent table reserves that much.
    if (!is_table()) return get_size();
    const measured_t& m = measure(false);
    return get_size_of(m.col_w, m.row_h);
}

scr_size gui_aligned_container_t::get_max_size() const {
    if (!is_table()) return scr_size(0, 0);
    const measured_t& m = measure(true);
    return get_size_of(m.col_w, m.row_h);
}

// Raises the narrowest growable entries together until they meet the next width or a maximum, then
// starts over with the larger group. Widths 10, 10, 30 with maxima of 100 and 50 extra first
// become 30, 30, 30 for 40 pixels; the last 10 make them 33, 34, 33.
void gui_aligned_container_t::distribute_extra_space(vector_tpl<scr_coord_val>& sizes,
                                                     const vector_tpl<scr_coord_val>& max_sizes,
                                                     scr_coord_val& extra) {
    const uint32 n = std::min(sizes.get_count(), max_sizes.get_count());
    while (extra > 0) {
        scr_coord_val smallest = scr_size::inf.w;
        sint64 count = 0;
        for (uint32 i = 0; i < n; i++) {
            if (max_sizes[i] <= sizes[i]) continue;
            if (sizes[i] < smallest) {
                smallest = sizes[i];
                count = 1;
            } else if (sizes[i] == smallest) {
                count++;
            }
        }
        if (count == 0) break;
        scr_coord_val next = scr_size::inf.w;
        for (uint32 i = 0; i < n; i++) {
            if (max_sizes[i] <= sizes[i]) continue;
            next = std::min(next, sizes[i] == smallest ? max_sizes[i] : sizes[i]);
        }
        const sint64 step = sint64(next) - smallest;
        sint64 amount;
        if (step < extra / count) {
            amount = step * count;
            extra -= scr_coord_val(amount);
        } else {
            amount = extra;
            extra = 0;
        }
        // Carries the rounding error from entry to entry, so the shares add up to amount. For 10
        // pixels over 3 entries running goes 11, 12, 10 and the shares are 3, 4, 3.
        sint64 running = count / 2 + amount;
        for (uint32 i = 0; i < n; i++) {
            if (max_sizes[i] <= sizes[i] || sizes[i] != smallest) continue;
            const sint64 share = running / count;
            sizes[i] = scr_coord_val(sizes[i] + share);
            running += amount - share * count;
        }
    }
}

void gui_aligned_container_t::set_size(scr_size new_size) {
    if (!is_table()) return;
    const measured_t& measured_min = measure(false);
    // Copies, because the lists grow below while the kept minimum must stay as measured.
    vector_tpl<scr_coord_val> col_w = measured_min.col_w, row_h = measured_min.row_h;
    const scr_size min = get_size_of(col_w, row_h);
    if (new_size.w < min.w || new_size.h < min.h) {
        dbg->warning("gui_aligned_container_t::set_size", "new size (%d,%d) smaller than min size (%d,%d)",
                     (int)new_size.w, (int)new_size.h, (int)min.w, (int)min.h);
    }
    // A size below the minimum counts as no extra space: the columns and rows keep their minimum
    // and the layout may reach beyond new_size.
    scr_size extra(std::max(0, new_size.w - min.w), std::max(0, new_size.h - min.h));
    if (extra.w > 0 || extra.h > 0) {
        const measured_t& max = measure(true);
        distribute_extra_space(col_w, max.col_w, extra.w);
        distribute_extra_space(row_h, max.row_h, extra.h);
    }
    // By now extra holds only what no column or row could take, and it shifts the whole grid. If
    // 60 was extra and the columns took 20, a centred grid moves right by 20.
    scr_coord_val x0 = margin_tl.w;
    if ((alignment & ALIGN_INTERNAL_H) == ALIGN_CENTER_H) x0 += extra.w / 2;
    if ((alignment & ALIGN_INTERNAL_H) == ALIGN_RIGHT) x0 += extra.w;
    scr_coord_val y0 = margin_tl.h;
    if ((alignment & ALIGN_INTERNAL_V) == ALIGN_BOTTOM) y0 += extra.h;

    if (components.get_count() > 0 && col_w.get_count() > 0) {
        scr_coord_val cx = x0, cy = y0;
        bool stop = false;
        walk_cells(components, &placeholder, columns, [&](const cell_t& cell) {
            if (stop) return;
            const uint32 slot = rows ? cell.row % rows : cell.row;
            const uint32 col = columns ? cell.x % columns : cell.x;
            // Measurements kept from earlier in a size pass can have fewer cells than this walk,
            // for instance after a child became visible. The walk itself can't be broken off, so
            // stop turns the remaining calls into no-ops.
            if (slot >= row_h.get_count() || col >= col_w.get_count()) {
                stop = true;
                return;
            }
            scr_coord_val cell_w = col_w[col];
            for (uint32 j = col + 1; j < col + cell.span && j < col_w.get_count(); j++) {
                cell_w = sat_add(sat_add(cell_w, spacing.w), col_w[j]);
            }
            const scr_coord_val cell_h = row_h[slot];
            const scr_size max = cell.comp->get_max_size();
            // A child gets no more than its maximum; the alignment then decides where it sits in
            // the rest of its cell.
            const scr_size s(std::min(max.w, cell_w), std::min(max.h, cell_h));
            scr_coord p(cx, cy);
            if (s.w < cell_w) {
                if ((alignment & ALIGN_INTERNAL_H) == ALIGN_CENTER_H) p.x += (cell_w - s.w) / 2;
                if ((alignment & ALIGN_INTERNAL_H) == ALIGN_RIGHT) p.x += cell_w - s.w;
            }
            if (s.h < cell_h) {
                if ((alignment & ALIGN_INTERNAL_V) == ALIGN_CENTER_V) p.y += (cell_h - s.h) / 2;
                if ((alignment & ALIGN_INTERNAL_V) == ALIGN_BOTTOM) p.y += cell_h - s.h;
            }
            cell.comp->set_pos(p);
            cell.comp->set_size(s);
            cx = sat_add(sat_add(cx, cell_w), spacing.w);
            if (columns && (cell.x + cell.span) % columns == 0) {
                cx = x0;
                cy = sat_add(sat_add(cy, cell_h), spacing.h);
            }
        });
    }
    // The base version is named because the virtual call would come back here.
    gui_component_t::set_size(new_size);
}
