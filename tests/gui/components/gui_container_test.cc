// Containers: focus cycling with TAB, Shift-TAB, RETURN and ESC, routing to the child under the
// press, focus on release, self-removal during routing, drawing order and align_to.
#include "gui/components/gui_container.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "../../display/display_fixture.h"
#include "display/stretch.h"
#include "gui/components/gui_action_creator.h"
#include "jorevent.h"

namespace {

// Shared log of the probes, in the order the calls reach them. It outlives a single test, so a
// test that compares it must clear it first.
std::vector<std::string> trace;

// A leaf component that logs what reaches it instead of acting on it. takes is its answer to
// events, and remove_from, if set, makes it drop out of that container in the middle of an event.
struct probe_t : gui_component_t, gui_action_creator_t {
    std::string name;
    bool takes = true;
    gui_container_t* remove_from = nullptr;
    explicit probe_t(const char* n, bool focusable = false) : gui_component_t(focusable), name(n) {}
    bool infowin_event(const event_t* ev) override {
        if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_FOCUS_LOST) {
            trace.push_back(name + " lost");
            return false;
        }
        // Logs the class and the click position as the probe receives them, so an entry shows the
        // container's translation: a press at 25,5 reaches c, placed at x 20, as "c 3@5,5".
        trace.push_back(name + " " + std::to_string(ev->ev_class) + "@" + std::to_string(ev->cx) + "," +
                        std::to_string(ev->cy));
        if (remove_from) remove_from->remove_component(this);
        return takes;
    }
    void draw(scr_coord) override { trace.push_back(name + " drawn"); }
};

event_t key(uint32 code, uint32 mod = 0) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

event_t mouse(uint32 cls, int x, int y) {
    event_t ev(cls);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    return ev;
}

class container_test : public ::testing::Test {
protected:
    gui_container_t box;
    probe_t a{"a", true}, b{"b", false}, c{"c", true};
    void SetUp() override {
        trace.clear();
        a.init(scr_coord(0, 0), scr_size(10, 10));
        b.init(scr_coord(10, 0), scr_size(10, 10));
        c.init(scr_coord(20, 0), scr_size(10, 10));
        a.takes = b.takes = c.takes = false; // keys are not used by the leaves
        for (gui_component_t* x : {(gui_component_t*)&a, (gui_component_t*)&b, (gui_component_t*)&c})
            box.add_component(x);
    }
};

TEST_F(container_test, tab_walks_the_focusable_children_and_leaves_after_the_last) {
    struct step_t {
        event_t ev;
        bool result;
        gui_component_t* focus;
    };
    // One box goes through all the steps, so each row starts from the focus that the row before it
    // left. From no focus, TAB enters at the first focusable child and Shift-TAB at the last.
    // RETURN gives the focus up and is handled; with no focus to give up it is not.
    const step_t steps[] = {
        {key(KEYCODE_TAB), true, &a},
        {key(KEYCODE_TAB), true, &c}, // b cannot take the focus
        {key(KEYCODE_TAB), true, nullptr},
        {key(KEYCODE_TAB, MOD_SHIFT), true, &c},
        {key(KEYCODE_TAB, MOD_SHIFT), true, &a},
        {key(KEYCODE_ENTER), true, nullptr},
        {key(KEYCODE_ENTER), false, nullptr},
    };
    for (const step_t& s : steps) {
        EXPECT_EQ(box.infowin_event(&s.ev), s.result);
        EXPECT_EQ(box.get_focus(), s.focus);
    }
    box.set_focus(&c);
    const event_t esc = key(KEYCODE_ESCAPE);
    trace.clear();
    EXPECT_FALSE(box.infowin_event(&esc));
    EXPECT_EQ(box.get_focus(), nullptr);
    // The key event carries the click position -1,-1 and c lies at 20,0, hence -1 - 20 = -21 and
    // -1 - 0 = -1.
    EXPECT_EQ(trace, (std::vector<std::string>{"c 1@-21,-1"})); // offered, but no focus-lost notice
    EXPECT_EQ(box.get_focus_pos(), scr_coord::invalid);

    gui_container_t empty;
    probe_t plain("p");
    empty.add_component(&plain);
    EXPECT_FALSE(empty.infowin_event(&steps[0].ev));
    EXPECT_FALSE(empty.is_focusable());
}

// The outer container's get_focus reports the innermost focused leaf, x or y, and not inner
// itself; that makes the steps within inner visible here.
TEST_F(container_test, a_nested_container_takes_the_tab_for_its_own_children) {
    gui_container_t outer, inner;
    probe_t x("x", true), y("y", true), z("z", true);
    x.takes = y.takes = z.takes = false;
    inner.add_component(&x);
    inner.add_component(&y);
    outer.add_component(&inner);
    outer.add_component(&z);
    const event_t tab = key(KEYCODE_TAB), back = key(KEYCODE_TAB, MOD_SHIFT);
    EXPECT_TRUE(outer.infowin_event(&tab));
    EXPECT_EQ(outer.get_focus(), &x);
    EXPECT_TRUE(outer.infowin_event(&tab));
    EXPECT_EQ(outer.get_focus(), &y);
    EXPECT_TRUE(outer.infowin_event(&tab)); // the inner one runs out and hands on
    EXPECT_EQ(outer.get_focus(), &z);
    EXPECT_TRUE(outer.infowin_event(&back));
    EXPECT_EQ(outer.get_focus(), &y); // Shift-TAB enters at the inner container's last child
}

TEST_F(container_test, a_press_goes_to_the_child_under_it_and_the_release_moves_the_focus) {
    a.takes = c.takes = true;
    box.set_focus(&a);
    trace.clear();
    // a holds the focus and so gets the press first, although 25,5 lies outside it. It has to
    // decline for the press to go on to c.
    a.takes = false;
    const event_t press = mouse(EV_PRESS, 25, 5);
    EXPECT_TRUE(box.infowin_event(&press));
    EXPECT_EQ(box.get_focus(), &a); // a click does not move the focus
    // The two positions disagree: 90,90 lies over no child, 25,5 over c. So c gets the release
    // just when the click position does the routing.
    event_t release = mouse(EV_RELEASE, 90, 90);
    release.cx = 25; // the release goes where the button went down
    release.cy = 5;
    EXPECT_TRUE(box.infowin_event(&release));
    EXPECT_EQ(box.get_focus(), &c);
    // Each event is offered to the focused a before c. The focus-lost notice comes last, so c has
    // already handled the release when a learns of it.
    EXPECT_EQ(trace, (std::vector<std::string>{"a 3@25,5", "c 3@5,5", "a 6@25,5", "c 6@5,5", "a lost"}));
}

TEST_F(container_test, a_child_removing_itself_stops_the_walk) {
    probe_t over("over");
    // over covers all three probes, so at 5,5 both a and over lie under the press. a declines, yet
    // over must be absent from the trace: the child list changed during the walk, and the walk
    // ends there.
    over.init(scr_coord(0, 0), scr_size(30, 10));
    box.add_component(&over);
    a.remove_from = &box;
    a.takes = false;
    const event_t press = mouse(EV_PRESS, 5, 5);
    box.infowin_event(&press);
    EXPECT_EQ(trace, (std::vector<std::string>{"a 3@5,5"}));
    EXPECT_FALSE(box.get_components().is_contained(&a));
}

// remove_all goes through the virtual remove_component, last child first, so a derived container
// sees every removal; the focus on a child goes with it.
TEST_F(container_test, remove_all_removes_each_child_through_remove_component_from_the_last) {
    // The cast to probe_t holds because nothing but probes is added here. The name is logged
    // before the base class does the removal, so the trace gives the order of the calls.
    struct watching_t : gui_container_t {
        void remove_component(gui_component_t* comp) override {
            trace.push_back("remove " + static_cast<probe_t*>(comp)->name);
            gui_container_t::remove_component(comp);
        }
    } watched;
    for (gui_component_t* x : {(gui_component_t*)&a, (gui_component_t*)&b, (gui_component_t*)&c})
        watched.add_component(x);
    watched.set_focus(&a);
    watched.remove_all();
    EXPECT_EQ(trace, (std::vector<std::string>{"remove c", "remove b", "remove a"}));
    EXPECT_TRUE(watched.get_components().empty());
    EXPECT_EQ(watched.get_focus(), nullptr);
}

TEST(gui_component, align_to_table) {
    probe_t target("t"), me("m");
    target.init(scr_coord(100, 50), scr_size(40, 20));
    // Each row starts at 1,2 with size 10 x 6; the target is 40 x 20 at 100,50. Centring gives 100
    // + (40 - 10) / 2 = 115. At the right and bottom the offset is subtracted: 100 + 40 - 10 - 2 =
    // 128. With the exterior flag TOP lands below the target, 50 + 20 + 1 = 71, and BOTTOM above
    // it, 50 - 6 - 1 = 43.
    struct case_t {
        uint16 alignment;
        scr_coord offset;
        scr_coord pos;
        scr_size size;
    } const cases[] = {
        {0, {0, 0}, {1, 2}, {10, 6}},
        {ALIGN_TOP | ALIGN_LEFT, {3, 4}, {103, 54}, {10, 6}},
        {ALIGN_CENTER_V | ALIGN_CENTER_H, {0, 0}, {115, 57}, {10, 6}},
        {ALIGN_BOTTOM | ALIGN_RIGHT, {2, 0}, {128, 64}, {10, 6}},
        {ALIGN_TOP | ALIGN_EXTERIOR_V, {0, 1}, {1, 71}, {10, 6}},
        {ALIGN_BOTTOM | ALIGN_EXTERIOR_V, {0, 1}, {1, 43}, {10, 6}},
        {ALIGN_LEFT | ALIGN_EXTERIOR_H, {5, 0}, {145, 2}, {10, 6}},
        {ALIGN_RIGHT | ALIGN_EXTERIOR_H, {5, 0}, {85, 2}, {10, 6}},
        {ALIGN_EXTERIOR_V, {0, 0}, {1, 2}, {10, 6}}, // alone: the vertical place stays
        {ALIGN_TOP | ALIGN_STRETCH_H, {0, 0}, {1, 50}, {40, 6}},
    };
    for (const case_t& c : cases) {
        // align_to changes position and size in place, so both are reset; otherwise one row's
        // result would be the next row's start.
        me.init(scr_coord(1, 2), scr_size(10, 6));
        me.align_to(&target, c.alignment, c.offset);
        EXPECT_EQ(me.get_pos(), c.pos) << c.alignment;
        EXPECT_EQ(me.get_size(), c.size) << c.alignment;
    }
    me.init(scr_coord(1, 2), scr_size(10, 6));
    me.align_to(nullptr, ALIGN_TOP);
    EXPECT_EQ(me.get_pos(), scr_coord(1, 2));
}

struct listener_t : action_listener_t {
    std::vector<std::string>* log;
    const char* name;
    bool handles;
    listener_t(std::vector<std::string>* l, const char* n, bool h) : log(l), name(n), handles(h) {}
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        log->push_back(std::string(name) + std::to_string(v.i));
        return handles;
    }
};

TEST(gui_action_creator, the_newest_listener_is_asked_first_until_one_handles) {
    std::vector<std::string> log;
    listener_t first(&log, "first", false), second(&log, "second", true), third(&log, "third", false);
    probe_t widget("w");
    widget.add_listener(&first);
    widget.add_listener(&second);
    widget.add_listener(&third);
    widget.call_listeners(value_t(7L));
    EXPECT_EQ(log, (std::vector<std::string>{"third7", "second7"}));
}

class container_draw_test : public display_test {};

TEST_F(container_draw_test, the_first_child_is_drawn_last_and_the_focus_after_all) {
    trace.clear();
    gui_container_t box;
    probe_t a("a", true), b("b"), c("c", true), outside("outside");
    a.init(scr_coord(0, 0), scr_size(10, 10));
    b.init(scr_coord(5, 0), scr_size(10, 10));
    c.init(scr_coord(10, 0), scr_size(10, 10));
    outside.init(scr_coord(0, HEIGHT + 20), scr_size(10, 10));
    for (gui_component_t* x :
         {(gui_component_t*)&a, (gui_component_t*)&b, (gui_component_t*)&c, (gui_component_t*)&outside})
        box.add_component(x);
    box.set_focus(&c);
    box.draw(scr_coord(0, 0));
    // Children are drawn in the reverse order of adding, which would put c ahead of b. Holding the
    // focus, c is left out of that pass and drawn once at the end.
    EXPECT_EQ(trace, (std::vector<std::string>{"b drawn", "a drawn", "c drawn"}));
    b.set_visible(false);
    trace.clear();
    box.draw(scr_coord(0, 0));
    EXPECT_EQ(trace, (std::vector<std::string>{"a drawn", "c drawn"}));
}

} // namespace
