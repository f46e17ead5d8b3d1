// The grid layout: column and row sizes, spans, the spreading of extra space, alignment, hidden
// rigid children, nested tables and owned components.
#include "gui/components/gui_aligned_container.h"

#include <gtest/gtest.h>

#include "display/stretch.h"
#include "gui/components/gui_size_pass.h"

namespace {

// A box with fixed minimum and maximum sizes.
struct box_t : gui_component_t {
    scr_size min, max;
    explicit box_t(scr_size mn, scr_size mx = scr_size::inf) : min(mn), max(mx) {}
    scr_size get_min_size() const override { return min; }
    scr_size get_max_size() const override { return max; }
    void draw(scr_coord) override {}
};

// A box counting how often its sizes are asked.
struct counted_box_t : box_t {
    mutable int asked = 0;
    explicit counted_box_t(scr_size mn) : box_t(mn) {}
    scr_size get_min_size() const override {
        asked++;
        return min;
    }
    scr_size get_max_size() const override {
        asked++;
        return max;
    }
};

struct grid_t : gui_aligned_container_t {
    explicit grid_t(uint16 c, uint16 r = 0) : gui_aligned_container_t(c, r) {
        set_margin(scr_size(1, 2), scr_size(3, 4));
        set_spacing(scr_size(5, 6));
    }
};

TEST(grid_layout, columns_rows_and_shared_row_heights) {
    box_t a(scr_size(10, 5)), b(scr_size(20, 7)), c(scr_size(30, 3)), d(scr_size(5, 9));
    grid_t two(2);
    for (box_t* x : {&a, &b, &c}) two.add_component(x);
    // Columns max(a, c) and b; rows max(a, b) and c.
    EXPECT_EQ(two.get_min_size(), scr_size(1 + 30 + 5 + 20 + 3, 2 + 7 + 6 + 3 + 4));

    grid_t row(0, 1); // no column limit: one row
    for (box_t* x : {&a, &b, &c}) row.add_component(x);
    EXPECT_EQ(row.get_min_size(), scr_size(1 + 10 + 5 + 20 + 5 + 30 + 3, 2 + 7 + 4));

    grid_t shared(2, 1);
    for (box_t* x : {&a, &b, &c, &d}) shared.add_component(x);
    shared.set_size(shared.get_min_size());
    EXPECT_EQ(c.get_size().h, 9); // every row has the tallest row's height
    EXPECT_EQ(a.get_size().h, 9);

    grid_t empty(3);
    EXPECT_EQ(empty.get_min_size(), scr_size(4, 6));
}

TEST(grid_layout, a_span_too_wide_grows_its_columns_from_the_left) {
    box_t a(scr_size(10, 5)), b(scr_size(10, 5)), c(scr_size(10, 5)),
        wide(scr_size(10 + 5 + 10 + 5 + 10 + 10, 5));
    grid_t g(3);
    for (box_t* x : {&a, &b, &c}) g.add_component(x);
    g.add_component(&wide, 3);
    g.set_size(g.get_min_size());
    EXPECT_EQ(a.get_size().w, 13);
    EXPECT_EQ(b.get_size().w, 13);
    EXPECT_EQ(c.get_size().w, 14);
    EXPECT_EQ(b.get_pos().x, 1 + 13 + 5);
    EXPECT_EQ(wide.get_size().w, 13 + 5 + 13 + 5 + 14);
}

TEST(grid_layout, extra_space_rises_like_water) {
    struct case_t {
        std::vector<scr_coord_val> sizes, maxima;
        scr_coord_val extra;
        std::vector<scr_coord_val> after;
        scr_coord_val left;
    } const cases[] = {
        {{20, 20, 30}, {scr_size::inf.w, scr_size::inf.w, scr_size::inf.w}, 10, {25, 25, 30}, 0},
        {{20, 20, 30}, {scr_size::inf.w, scr_size::inf.w, scr_size::inf.w}, 23, {31, 31, 31}, 0},
        {{10, 10}, {12, 30}, 10, {12, 18}, 0},
        {{10, 10}, {10, 11}, 5, {10, 11}, 4},
        {{5}, {5}, 3, {5}, 3},
    };
    for (const case_t& c : cases) {
        vector_tpl<scr_coord_val> s, m;
        for (auto x : c.sizes) s.append(x);
        for (auto x : c.maxima) m.append(x);
        scr_coord_val extra = c.extra;
        gui_aligned_container_t::distribute_extra_space(s, m, extra);
        for (size_t i = 0; i < c.after.size(); i++) EXPECT_EQ(s[uint32(i)], c.after[i]) << i;
        EXPECT_EQ(extra, c.left);
    }
}

TEST(grid_layout, hidden_children_and_alignment) {
    box_t a(scr_size(10, 5), scr_size(10, 5)), hidden(scr_size(20, 5), scr_size(20, 5)),
        c(scr_size(10, 5), scr_size(10, 5));
    grid_t g(0, 1);
    for (box_t* x : {&a, &hidden, &c}) g.add_component(x);
    hidden.set_visible(false);
    hidden.set_rigid(true);
    g.set_size(g.get_min_size());
    EXPECT_EQ(c.get_pos().x, 1 + 10 + 5 + 20 + 5); // the rigid one keeps its cell
    hidden.set_rigid(false);
    const scr_size min = g.get_min_size();
    EXPECT_EQ(min.w, 1 + 10 + 5 + 10 + 3);
    // No column can grow: centred with ALIGN_CENTER_H, at the margin with ALIGN_LEFT.
    g.set_alignment(ALIGN_CENTER_H | ALIGN_TOP);
    g.set_size(scr_size(min.w + 20, min.h));
    EXPECT_EQ(a.get_pos().x, 1 + 10);
    g.set_alignment(ALIGN_LEFT | ALIGN_TOP);
    g.set_size(scr_size(min.w + 20, min.h));
    EXPECT_EQ(a.get_pos().x, 1);
    // Below the minimum the minimum layout stays but the size is taken.
    g.set_size(scr_size(5, 5));
    EXPECT_EQ(g.get_size(), scr_size(5, 5));
    EXPECT_EQ(c.get_pos().x, 1 + 10 + 5);
}

TEST(grid_layout, nested_tables_and_owned_components) {
    static int alive = 0;
    struct counted_t : box_t {
        counted_t() : box_t(scr_size(4, 4)) { alive++; }
        ~counted_t() override { alive--; }
    };
    {
        grid_t g(1);
        g.new_component<counted_t>();
        gui_aligned_container_t* t = g.add_table(2);
        g.new_component<counted_t>(); // goes into the open table
        g.new_component<counted_t>();
        g.end_table();
        g.new_component<counted_t>();
        EXPECT_EQ(alive, 4);
        EXPECT_EQ(t->get_components().get_count(), 2u);
        EXPECT_EQ(g.get_components().get_count(), 3u);
        // The nested table has no margins and the theme's spacing: 4 + 4 + 4 wide.
        EXPECT_EQ(t->get_min_size(), scr_size(12, 4));
        EXPECT_EQ(g.get_min_size(), scr_size(1 + 12 + 3, 2 + 4 + 6 + 4 + 6 + 4 + 4));
        g.remove_component(g.get_components()[0]);
        EXPECT_EQ(alive, 3);
        // A container that is not a grid sits in its cell at zero size and keeps its own.
        gui_aligned_container_t free_form;
        free_form.gui_component_t::set_size(scr_size(50, 50));
        g.add_component(&free_form);
        g.set_size(g.get_min_size());
        EXPECT_EQ(free_form.get_size(), scr_size(50, 50));
        g.remove_component(&free_form);
    }
    EXPECT_EQ(alive, 0);
}

// Emptying a grid deletes its owned children, those inside tables too, takes each direct child
// through remove_component with its span markers, and forgets an open table.
TEST(grid_layout, remove_all_deletes_owned_children_and_closes_tables) {
    static int alive = 0;
    static int removed = 0;
    struct counted_t : box_t {
        counted_t() : box_t(scr_size(4, 4)) { alive++; }
        ~counted_t() override { alive--; }
    };
    struct watching_t : grid_t {
        watching_t() : grid_t(2) {}
        void remove_component(gui_component_t* comp) override {
            removed++;
            grid_t::remove_component(comp);
        }
    } g;
    box_t kept(scr_size(2, 2));
    g.add_component(&kept, 2);
    g.new_component<counted_t>();
    g.add_table(1);
    g.new_component<counted_t>(); // owned by the grid, a child of the table
    EXPECT_EQ(alive, 2);
    g.remove_all();
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(g.get_components().empty());
    EXPECT_GE(removed, 3) << "the kept box, the counted box and the table";
    // The open table is forgotten: a new child is the grid's own.
    g.add_component(&kept);
    EXPECT_EQ(g.get_components().get_count(), 1u);
    g.remove_all();
}

} // namespace

namespace {

// A size pass measures a table once however often it is asked and laid out; a child added in
// the pass is measured, and outside a pass every question walks the children again.
TEST(grid_layout, a_size_pass_measures_each_table_once) {
    counted_box_t a(scr_size(10, 5)), b(scr_size(20, 7));
    grid_t outer(1), inner(2);
    inner.add_component(&a);
    outer.add_component(&inner);
    {
        gui_size_pass_t pass;
        const scr_size min = outer.get_min_size();
        EXPECT_EQ(outer.get_min_size(), min);
        EXPECT_EQ(a.asked, 1);
        outer.set_size(scr_size(min.w + 10, min.h));
        outer.set_size(min);
        EXPECT_EQ(a.asked, 4) << "its maximum once, and its cell's size in each layout";
        inner.add_component(&b);
        EXPECT_EQ(inner.get_min_size(), scr_size(10 + 5 + 20, 7));
        a.min = scr_size(40, 5);
        EXPECT_EQ(inner.get_min_size().w, 10 + 5 + 20) << "nothing changes within a pass";
    }
    EXPECT_EQ(inner.get_min_size().w, 40 + 5 + 20);
    const int before = a.asked;
    inner.get_min_size();
    inner.get_min_size();
    EXPECT_EQ(a.asked, before + 2);
}

} // namespace
