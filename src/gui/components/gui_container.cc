/*
 * Holds child components by pointer, without deleting them, and passes drawing and events on to
 * them. Children earlier in the list are drawn later and asked first, so the topmost one gets the
 * click; the focused child goes ahead of them in both respects. A child's handler may change the
 * list while an event is routed: list_dirty then stops the walk, and the focus is checked against
 * the list at the end. There a change of focus is also settled and the old child told of its loss.
 */
#include "gui/components/gui_container.h"

#include <algorithm>
#include <cassert>

#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "jorevent.h"

void gui_container_t::add_component(gui_component_t* comp) {
    components.append(comp);
    list_dirty = true;
}

void gui_container_t::remove_component(gui_component_t* comp) {
    // The focus may be comp itself or the leaf that comp reports; either way it must not outlive
    // the entry in the list.
    if (comp_focus && (comp_focus == comp || comp_focus == comp->get_focus())) comp_focus = nullptr;
    // The last child first: remove_all goes from the back and must not search the list each time.
    if (!components.empty() && components.back() == comp) {
        components.pop_back();
        list_dirty = true;
    } else if (components.remove(comp)) {
        list_dirty = true;
    }
}

void gui_container_t::remove_all() {
    // A derived remove_component may take more than its child with it, or keep one.
    for (uint32 i = components.get_count(); i > 0; i = std::min(i - 1, components.get_count())) {
        // With five children, if removing the last takes two away, i goes from 5 to min(4, 3) = 3;
        // a child that stays is stepped past, so the loop still ends.
        remove_component(components[i - 1]);
    }
}

bool gui_container_t::is_focusable() {
    for (gui_component_t* c : components) {
        if (c->is_focusable()) return true;
    }
    return false;
}

gui_component_t* gui_container_t::get_focus() {
    return comp_focus ? comp_focus->get_focus() : nullptr;
}

scr_coord gui_container_t::get_focus_pos() {
    if (!comp_focus) return scr_coord::invalid;
    return pos + comp_focus->get_focus_pos();
}

void gui_container_t::set_focus(gui_component_t* c) {
    // Routing works on its own new_focus and writes it back at the end, which would overwrite a
    // focus set in between.
    assert(!inside_infowin_event && "set_focus while routing an event");
    if (!c || components.is_contained(c)) comp_focus = c;
}

void gui_container_t::draw(scr_coord offset) {
    const scr_coord origin = offset + pos;
    const clip_dimension cr = display_get_clip_wh();
    bool focus_held = false;
    for (uint32 i = components.get_count(); i-- > 0;) {
        gui_component_t* c = components[i];
        if (!c->is_visible()) continue;
        const scr_coord p = origin + c->get_pos();
        const scr_size s = c->get_size();
        // Touching edges count as overlapping.
        if (p.x > cr.xx || p.y > cr.yy || p.x + s.w < cr.x || p.y + s.h < cr.y) continue;
        if (!win_shows(scr_rect(p, s))) continue;
        if (c == comp_focus) {
            // Left for the end, so that a part reaching over its neighbours, such as an open
            // drop-down list, stays on top.
            focus_held = true;
            continue;
        }
        c->draw(origin);
    }
    if (focus_held && comp_focus) comp_focus->draw(origin);
}

namespace {

event_t translated(const event_t* ev, scr_coord by) {
    event_t t = *ev;
    t.mx -= by.x;
    t.my -= by.y;
    t.cx -= by.x;
    t.cy -= by.y;
    return t;
}

bool is_window_event(uint32 cls) {
    return cls == EV_WINDOW || cls == EV_WINDOW_RESIZE || cls == EV_WINDOW_MIN_SIZE;
}

} // namespace

bool gui_container_t::infowin_event(const event_t* ev) {
    inside_infowin_event = true;
    gui_component_t* new_focus = comp_focus;
    bool result = false;

    if (ev->ev_class == EV_KEYBOARD) {
        bool handled_tab = false;
        if (comp_focus) {
            event_t t = translated(ev, comp_focus->get_pos());
            if (comp_focus->infowin_event(&t)) {
                // A nested container that moved past its last child hands the TAB on to us.
                if (ev->ev_code != KEYCODE_TAB || comp_focus->get_focus()) {
                    inside_infowin_event = false;
                    list_dirty = false;
                    return true;
                }
                handled_tab = true;
                result = true;
            }
        }
        if (ev->ev_code == KEYCODE_TAB) {
            const bool back = ev->ev_key_mod & MOD_SHIFT;
            const uint32 n = components.get_count();
            // n stands for no focused child: forward then starts at 0 and back at n - 1. With four
            // children and the focus on 1, forward tries 2 and 3, back tries 0.
            const uint32 at =
                comp_focus && components.is_contained(comp_focus) ? components.index_of(comp_focus) : n;
            new_focus = nullptr;
            if (!back) {
                for (uint32 i = at == n ? 0 : at + 1; i < n; i++) {
                    if (components[i]->is_focusable()) {
                        new_focus = components[i];
                        break;
                    }
                }
            } else {
                for (uint32 i = at; i-- > 0;) {
                    if (components[i]->is_focusable()) {
                        new_focus = components[i];
                        break;
                    }
                }
            }
            // A nested container without a focus of its own gets the same TAB, which makes it
            // choose its first or, with shift, its last focusable child.
            if (new_focus && !new_focus->get_focus()) {
                event_t t = translated(ev, new_focus->get_pos());
                new_focus->infowin_event(&t);
            }
            // Running past the last child leaves no focus but counts as used; a parent container
            // then sees the empty get_focus and moves on itself.
            result = handled_tab || new_focus != comp_focus;
        } else if (ev->ev_code == KEYCODE_ENTER) {
            new_focus = nullptr;
            result = comp_focus != nullptr;
        } else if (ev->ev_code == KEYCODE_ESCAPE) {
            // Cleared without a focus-lost notice, and not used, so the window manager can act.
            comp_focus = nullptr;
            list_dirty = false;
            inside_infowin_event = false;
            return false;
        }
    } else {
        const scr_coord p = ev->ev_class == EV_MOVE ? scr_coord(ev->mx, ev->my) : scr_coord(ev->cx, ev->cy);
        bool done = false;
        if (comp_focus) {
            event_t t = translated(ev, comp_focus->get_pos());
            if (comp_focus->infowin_event(&t)) {
                result = true;
                done = true;
            }
        }
        if (!done) {
            list_dirty = false;
            vector_tpl<gui_component_t*> candidates;
            // Pointer targets are gathered before their handlers run, while window events go to
            // the children straight away and unshifted. A change of the list ends either loop,
            // since the remaining pointers may no longer be valid.
            for (uint32 i = 0; i < components.get_count() && !list_dirty; i++) {
                gui_component_t* c = components[i];
                if (c == comp_focus) continue;
                if (is_window_event(ev->ev_class)) {
                    c->infowin_event(ev);
                } else if (c->is_visible() && c->getroffen(p.x, p.y)) {
                    candidates.append(c);
                }
            }
            for (uint32 i = 0; i < candidates.get_count() && !list_dirty; i++) {
                gui_component_t* c = candidates[i];
                event_t t = translated(ev, c->get_pos());
                const bool used = c->infowin_event(&t);
                // A left release gives the focus to the child under it even when the child did not
                // use the event; the hit test is repeated because the handler may have moved it.
                if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && c->get_focus() &&
                    c->getroffen(p.x, p.y)) {
                    new_focus = c;
                    result = used;
                    break;
                }
                if (used) {
                    result = true;
                    break;
                }
            }
        }
    }

    list_dirty = false;
    // A child removed during the routing never becomes the focus again.
    if (new_focus && !components.is_contained(new_focus)) new_focus = nullptr;
    if (comp_focus && !components.is_contained(comp_focus)) comp_focus = nullptr;
    if (new_focus != comp_focus && !(ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_FOCUS_LOST)) {
        gui_component_t* old = comp_focus;
        // Updated before the old child is told, so that its handler already finds the new focus.
        comp_focus = new_focus;
        if (old) {
            event_t lost(EV_WINDOW);
            lost.ev_code = WINCODE_FOCUS_LOST;
            event_t t = translated(&lost, old->get_pos());
            old->infowin_event(&t);
        }
    }
    inside_infowin_event = false;
    return result;
}
