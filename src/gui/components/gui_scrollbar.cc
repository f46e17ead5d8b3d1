/*
 * Turns an extent, a visible part and an offset, all in the caller's units, into pixel areas for
 * arrows, slider and knob, and turns mouse input back into offsets. reposition_buttons does the
 * first and runs after each change of size, extent or offset. User input goes through scroll or
 * move_to, which limit the offset and tell the listeners. The setters set_knob and set_knob_offset
 * move the knob without telling them, so an owner can adjust the bar from outside without a
 * callback.
 */
#include "gui/components/gui_scrollbar.h"

#include <algorithm>

#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

// The right and bottom borders are outside, so neighbouring areas never both claim a pixel.
bool inside(const scr_rect& r, int x, int y) {
    return r.x <= x && x < r.x + r.w && r.y <= y && y < r.y + r.h;
}

// The same with the right and bottom borders counted in.
bool inside_with_borders(const scr_rect& r, int x, int y) {
    return r.x <= x && x <= r.x + r.w && r.y <= y && y <= r.y + r.h;
}

// Rounds halves up; meant for values that are not negative, since the cast cuts towards zero.
sint32 round_ratio(double v) {
    return (sint32)(v + 0.5);
}

} // namespace

scrollbar_t::scrollbar_t(type_t t) : gui_component_t(false), type(t) {
    knob_scroll_amount = large_font_total_height;
    if (type == vertical) {
        size = scr_size(gui_theme_t::gui_scrollbar_size.w, 40);
        button_def[left_top_arrow_index].set_typ(button_t::arrowup);
        button_def[right_bottom_arrow_index].set_typ(button_t::arrowdown);
    } else {
        size = scr_size(40, gui_theme_t::gui_scrollbar_size.h);
        button_def[left_top_arrow_index].set_typ(button_t::arrowleft);
        button_def[right_bottom_arrow_index].set_typ(button_t::arrowright);
    }
    // Comes last because it reads the sizes of the arrows and of the bar set above.
    reposition_buttons();
}

void scrollbar_t::set_size(scr_size s) {
    if (type == vertical) {
        size.h = s.h;
    } else {
        size.w = s.w;
    }
    reposition_buttons();
}

void scrollbar_t::set_knob(sint32 visible, sint32 total) {
    if (total != total_size && total_size > 0) {
        // Keeps the relative place: offset 50 of 200 becomes 100 when the total grows to 400.
        knob_offset = round_ratio((double)total / total_size * knob_offset);
    }
    // At least 1, because reposition_buttons divides by the total.
    total_size = std::max<sint32>(1, total);
    // Between 1 and the total, so that max_offset cannot become negative.
    knob_size = visible <= 1 ? 1 : std::min(visible, total_size);
    knob_offset = std::clamp<sint32>(knob_offset, 0, max_offset());
    reposition_buttons();
}

void scrollbar_t::set_knob_offset(sint32 offset) {
    // Any number may be stored here, since reposition_buttons limits it at once.
    knob_offset = offset;
    reposition_buttons();
}

sint32 scrollbar_t::get_knob_offset() const {
    // With steps of 10 an offset of 37 reads as 30. At the very end the exact offset is returned,
    // otherwise a last part shorter than a step could not be shown.
    if (knob_scroll_discrete && knob_scroll_amount > 0 && knob_offset + knob_size != total_size) {
        return knob_offset - knob_offset % knob_scroll_amount;
    }
    return knob_offset;
}

void scrollbar_t::reposition_buttons() {
    knob_offset = std::clamp<sint32>(knob_offset, 0, std::max<sint32>(0, max_offset()));
    const scr_size up = button_def[left_top_arrow_index].get_size();
    const scr_size down = button_def[right_bottom_arrow_index].get_size();
    // The pixels between the two arrows, along which the whole extent is mapped.
    const scr_coord_val area = type == vertical ? size.h - up.h - down.h : size.w - up.w - down.w;
    const scr_coord_val min_len =
        type == vertical ? gui_theme_t::gui_min_scrollbar_size.h : gui_theme_t::gui_min_scrollbar_size.w;
    // Units to pixels: with an area of 200, a total of 400, a knob of 100 and an offset of 200,
    // the knob starts at 100 and is 50 long.
    sint32 start = round_ratio((double)knob_offset / total_size * area);
    // A tiny visible part still gets a knob of the theme's minimum length.
    const sint32 length =
        std::max<sint32>(min_len, std::min<sint32>(area, round_ratio((double)knob_size / total_size * area)));
    // A knob lengthened to the minimum could run past the end: in an area of 200, length 20 and
    // start 190 are pulled back to 180.
    start = std::max<sint32>(0, std::min<sint32>(start, area - length));

    const scr_size sb = gui_theme_t::gui_scrollbar_size;
    if (type == vertical) {
        button_def[left_top_arrow_index].set_pos(scr_coord((sb.w - up.w) / 2, 0));
        button_def[right_bottom_arrow_index].set_pos(scr_coord((sb.w - down.w) / 2, size.h - down.h));
        sliderarea = scr_rect(0, up.h, sb.w, area);
        knobarea = scr_rect(0, up.h + start, sb.w, length);
    } else {
        button_def[left_top_arrow_index].set_pos(scr_coord(0, (sb.h - up.h) / 2));
        button_def[right_bottom_arrow_index].set_pos(scr_coord(size.w - down.w, (sb.h - down.h) / 2));
        sliderarea = scr_rect(up.w, 0, area, sb.h);
        knobarea = scr_rect(up.w + start, 0, length, sb.h);
    }
    full = knob_size >= total_size;
    // A full bar is hidden as a component, which also makes infowin_event ignore clicks on it.
    set_visible(!full);
}

bool scrollbar_t::move_to(sint32 new_offset) {
    new_offset = std::clamp<sint32>(new_offset, 0, std::max<sint32>(0, max_offset()));
    if (new_offset == knob_offset) return false;
    knob_offset = new_offset;
    // The offset is already stored, so a listener asking for it gets the new one, while the knob
    // area is still the old one. The raw offset is passed, which in discrete mode can differ from
    // get_knob_offset.
    call_listeners((long)knob_offset);
    reposition_buttons();
    return true;
}

void scrollbar_t::scroll(sint32 delta) {
    // Saturate, so that a page or step near the limits of sint32 stays in range.
    const sint64 target = (sint64)knob_offset + delta;
    // The sum is made in 64 bits and cut to the valid range before it is narrowed.
    move_to(target <= 0 ? 0 : (sint32)std::min<sint64>(target, max_offset()));
}

scr_size scrollbar_t::get_min_size() const {
    if (type == vertical) {
        return scr_size(std::max({gui_theme_t::gui_arrow_up_size.w, gui_theme_t::gui_arrow_down_size.w,
                                  gui_theme_t::gui_scrollbar_size.w}),
                        std::max(gui_theme_t::gui_arrow_up_size.h, gui_theme_t::gui_arrow_down_size.h) + 40);
    }
    return scr_size(std::max(gui_theme_t::gui_arrow_left_size.w, gui_theme_t::gui_arrow_right_size.w) + 40,
                    std::max({gui_theme_t::gui_arrow_left_size.h, gui_theme_t::gui_arrow_right_size.h,
                              gui_theme_t::gui_scrollbar_size.h}));
}

scr_size scrollbar_t::get_max_size() const {
    const scr_size m = get_min_size();
    return type == vertical ? scr_size(m.w, scr_size::inf.h) : scr_size(scr_size::inf.w, m.h);
}

bool scrollbar_t::infowin_event(const event_t* ev) {
    const bool shift = (ev->ev_key_mod & MOD_SHIFT) != 0;
    // A vertical bar takes the wheel without shift, a horizontal one with shift, so two bars given
    // the same event do not both move. This comes before the visibility test: a full bar uses up
    // the notch too, though its offset stays 0.
    if (ev->ev_class == EV_PRESS && (ev->ev_code == BUTTON_WHEEL_UP || ev->ev_code == BUTTON_WHEEL_DOWN) &&
        shift == (type == horizontal)) {
        scroll(ev->ev_code == BUTTON_WHEEL_UP ? -knob_scroll_amount : knob_scroll_amount);
        return true;
    }
    if (!is_visible() || full) return false;

    button_t& first = button_def[left_top_arrow_index];
    button_t& second = button_def[right_bottom_arrow_index];
    const int x = ev->mx, y = ev->my;

    // Repeat events count like presses, so a held arrow keeps scrolling.
    if ((ev->ev_class == EV_PRESS || ev->ev_class == EV_REPEAT) && ev->ev_code == BUTTON_LEFT) {
        if (first.getroffen(x, y)) {
            first.pressed = true;
            scroll(-knob_scroll_amount);
        } else if (second.getroffen(x, y)) {
            second.pressed = true;
            scroll(knob_scroll_amount);
        } else if (dragging) {
            // the knob follows the drag events
        } else if (inside(sliderarea, x, y)) {
            // Clicks beside the knob move by one visible part. While the button is held, this goes
            // on until the knob lies under the pointer; the next repeat then starts a drag.
            const bool before = type == horizontal ? x < knobarea.x : y < knobarea.y;
            const bool after =
                type == horizontal ? x >= knobarea.x + knobarea.w : y >= knobarea.y + knobarea.h;
            if (before) {
                scroll(-knob_size);
            } else if (after) {
                scroll(knob_size);
            } else {
                dragging = true;
            }
        }
        return true;
    }

    // A drag may begin on the knob's border, and once begun it continues even when the pointer
    // leaves the bar.
    if (ev->ev_class == EV_DRAG && (ev->button_state & BUTTON_LEFT) &&
        (dragging || inside_with_borders(knobarea, ev->cx, ev->cy))) {
        const scr_coord_val length = type == horizontal ? sliderarea.w : sliderarea.h;
        // The distance from the start of the drag to the pointer, along the bar only.
        const sint64 travel = type == horizontal ? (sint64)ev->mx - ev->cx : (sint64)ev->my - ev->cy;
        dragging = true;
        // A slider area of no length cannot be dragged along.
        if (length > 0 && travel != 0) {
            // Limited in floating point first: a long travel over a short area must not overflow.
            const double units = std::clamp((double)travel * total_size / length, -4e9, 4e9);
            const sint64 delta = (sint64)(units + 0.5);
            // The knob's old place in pixels, needed below to learn how far it really moved.
            const scr_coord old_knob(knobarea.x, knobarea.y);
            const sint64 target =
                std::clamp<sint64>((sint64)knob_offset + delta, 0, std::max<sint32>(0, max_offset()));
            // The start of the drag follows the knob, otherwise the same travel would be added
            // again at the next event. With an area of 200 and a total of 400, 10 pixels of travel
            // move the offset by 20 and the knob by 10 pixels, and the start moves those 10 as
            // well. At the end of the range the start stays with the knob.
            if (move_to((sint32)target)) change_drag_start(knobarea.x - old_knob.x, knobarea.y - old_knob.y);
        }
        return true;
    }

    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT) {
        // A release ends the drag wherever the pointer is, but counts as used only over an arrow.
        dragging = false;
        for (button_t* b : {&first, &second}) {
            if (b->getroffen(x, y)) {
                b->pressed = false;
                return true;
            }
        }
        return false;
    }
    return false;
}

void scrollbar_t::draw(scr_coord offset) {
    if (visible_mode == show_never) return;
    // The slider and knob areas are relative to the bar, so its origin is added to each.
    const scr_coord origin = offset + pos;
    const stretch_map_t& back =
        type == vertical ? gui_theme_t::v_scroll_back_tiles : gui_theme_t::h_scroll_back_tiles;
    const stretch_map_t& knob =
        type == vertical ? gui_theme_t::v_scroll_knob_tiles : gui_theme_t::h_scroll_knob_tiles;
    // An automatic bar is judged by its extent, the other modes by the component's visibility.
    if (visible_mode == show_auto ? full : !is_visible()) {
        // Only an automatic bar shows its empty track when there is nothing to scroll.
        if (visible_mode == show_auto) display_img_stretch(back, scr_rect(origin, size));
        return;
    }
    button_def[left_top_arrow_index].draw(origin);
    button_def[right_bottom_arrow_index].draw(origin);
    display_img_stretch(
        back, scr_rect(origin + scr_coord(sliderarea.x, sliderarea.y), scr_size(sliderarea.w, sliderarea.h)));
    display_img_stretch(
        knob, scr_rect(origin + scr_coord(knobarea.x, knobarea.y), scr_size(knobarea.w, knobarea.h)));
}
