// Base of every visible element of a window: a rectangle relative to its parent with the flags
// visible, rigid and focusable, and the virtual sizes, hit test, event handling, drawing and
// focus calls. Plain data plus virtual calls; no allocation. Main thread only.
#pragma once

#include "display/scr_coord.h"
#include "jortypes.h"

struct event_t;

class gui_component_t {
public:
    explicit gui_component_t(bool focusable = false) : visible(true), rigid(false), focusable(focusable) {}
    virtual ~gui_component_t() = default;
    gui_component_t(const gui_component_t&) = delete;
    gui_component_t& operator=(const gui_component_t&) = delete;

    virtual void set_focusable(bool yesno) { focusable = yesno; }
    // Visible and focusable.
    virtual bool is_focusable() { return visible && focusable; }
    virtual void set_visible(bool yesno) { visible = yesno; }
    virtual bool is_visible() const { return visible; }
    virtual void set_pos(scr_coord p) { pos = p; }
    virtual scr_coord get_pos() const { return pos; }
    virtual void set_size(scr_size s) { size = s; }
    virtual scr_size get_size() const { return size; }
    virtual void set_width(scr_coord_val w) { set_size(scr_size(w, size.h)); }
    virtual void set_height(scr_coord_val h) { set_size(scr_size(size.w, h)); }
    virtual scr_size get_max_size() const { return scr_size::inf; }
    virtual scr_size get_min_size() const { return scr_size(0, 0); }
    // Hit test in the parent's coordinates.
    virtual bool getroffen(int x, int y) {
        return pos.x <= x && x < pos.x + size.w && pos.y <= y && y < pos.y + size.h;
    }
    // Handles an event whose positions are relative to the parent; true when it used it.
    virtual bool infowin_event(const event_t*) { return false; }
    // Paints the component at its position plus offset (the parent's screen origin).
    virtual void draw(scr_coord offset) = 0;
    // The leaf component holding the keyboard focus: this when focusable, else null.
    virtual gui_component_t* get_focus() { return is_focusable() ? this : nullptr; }
    // Position of the focused leaf relative to the parent.
    virtual scr_coord get_focus_pos() { return pos; }
    virtual scr_rect get_client() { return scr_rect(pos, size); }

    void init(scr_coord p, scr_size s) {
        set_pos(p);
        set_size(s);
    }
    // A hidden rigid component still takes its cell in a grid layout.
    void set_rigid(bool yesno) { rigid = yesno; }
    bool is_rigid() const { return rigid; }
    // Places (and with the ALIGN_STRETCH bits sizes) this component relative to component by
    // the alignment bits of control_alignments_t and offset; null or alignment 0 do nothing.
    void align_to(gui_component_t* component, uint16 alignment, scr_coord offset = scr_coord(0, 0));

protected:
    bool visible : 1;
    bool rigid : 1;
    bool focusable : 1;
    scr_coord pos{0, 0};
    scr_size size{0, 0};
};
