// The grid layout container: arranges its children in columns and rows (cells may span columns,
// tables nest), measures its minimum and maximum size from theirs and spreads extra space over
// the columns and rows that can grow. Every measurement walks the children again, except within a
// size pass (gui_size_pass_t), which keeps each table's measurements.
#pragma once

#include <cassert>
#include <utility>

#include "gui/components/gui_container.h"
#include "gui/components/gui_empty.h"
#include "tpl/vector_tpl.h"

class gui_aligned_container_t : public gui_container_t {
public:
    // columns 0: all cells in one row; rows (when not 0) shares row heights modulo rows.
    explicit gui_aligned_container_t(uint16 columns = 0, uint16 rows = 0);
    ~gui_aligned_container_t() override;

    // Removes comp (with the span markers behind it) and deletes it when owned.
    void remove_component(gui_component_t* comp) override;
    // Goes into the innermost open table, else appends comp as the next cell.
    void add_component(gui_component_t* comp) override { add_component(comp, 1); }
    // The same with comp spanning span columns (span > 1 needs columns).
    void add_component(gui_component_t* comp, uint span);
    // Removes every child, deletes the owned ones and closes open tables.
    void remove_all() override;
    // Lays the children out in new_size (a container without columns and rows is left alone).
    void set_size(scr_size new_size) override;
    scr_size get_max_size() const override;
    scr_size get_min_size() const override;

    // add_component, and this container deletes comp when it goes.
    void take_component(gui_component_t* comp, uint span = 1);
    template <class C, class... A>
    C* new_component(A&&... args) {
        C* comp = new C(std::forward<A>(args)...);
        take_component(comp, 1);
        return comp;
    }
    template <class C, class... A>
    C* new_component_span(uint span, A&&... args) {
        C* comp = new C(std::forward<A>(args)...);
        take_component(comp, span);
        return comp;
    }
    // Opens a nested owned table as the next cell; following adds go into it until end_table.
    gui_aligned_container_t* add_table(uint16 columns = 0, uint16 rows = 0);
    // Closes the innermost open table.
    void end_table();

    void set_table_layout(uint16 c, uint16 r) {
        columns = c;
        rows = r;
    }
    void set_alignment(uint8 a) { alignment = a; }
    void set_margin(scr_size top_left, scr_size bottom_right) {
        margin_tl = top_left;
        margin_br = bottom_right;
    }
    void set_spacing(scr_size s) { spacing = s; }
    void set_margin_from_theme();
    void set_spacing_from_theme();
    void set_force_equal_columns(bool yesno) { force_equal_columns = yesno; }
    bool is_table() const { return columns || rows; }
    scr_size get_spacing() const { return spacing; }

    // Spreads extra over the entries that can grow, narrowest first, none past its maximum;
    // what cannot be placed stays in extra.
    static void distribute_extra_space(vector_tpl<scr_coord_val>& sizes,
                                       const vector_tpl<scr_coord_val>& max_sizes, scr_coord_val& extra);

protected:
    // Column widths and row heights from the children's minimum (or maximum) sizes.
    void compute_sizes(vector_tpl<scr_coord_val>& col_w, vector_tpl<scr_coord_val>& row_h,
                       bool calc_max) const;
    scr_size get_size_of(const vector_tpl<scr_coord_val>& col_w,
                         const vector_tpl<scr_coord_val>& row_h) const;
    // Column widths and row heights from the minimum (index 0) or maximum sizes, with the size
    // pass they were measured in.
    struct measured_t {
        uint32 pass = 0;
        vector_tpl<scr_coord_val> col_w, row_h;
    };
    // compute_sizes, measured once in a size pass.
    const measured_t& measure(bool calc_max) const;
    // Forgets the measurements (the children changed).
    void forget_measured() { measured[0].pass = measured[1].pass = 0; }
    mutable measured_t measured[2];

    static gui_empty_t placeholder;

    uint16 columns;
    uint16 rows;
    scr_size margin_tl;
    scr_size margin_br;
    scr_size spacing;
    uint8 alignment;
    bool force_equal_columns = false;
    gui_aligned_container_t* child = nullptr;
    vector_tpl<gui_component_t*> owned_components;
};
