/*
 * Holds the size rules, event handling and drawing that windows share. Size changes run through
 * set_windowsize, which clamps the size, marks the old area for redrawing and lays out the
 * content; resize and reset_min_windowsize both end there. The content sits one title bar below
 * the window's top, so events are shifted by that height and drawing is clipped to the area
 * beneath it. A size change sets the dirty flag, and the next draw clears it.
 */
#include "gui/gui_frame.h"

#include <algorithm>

#include "gui/components/gui_scrollpane.h"
#include "dataobj/environment.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorworld.h"
#include "player/jorplay.h"

karte_ptr_t gui_frame_t::welt;

gui_frame_t::gui_frame_t(const char* name, const player_t* owner)
    : gui_aligned_container_t(0, 0), name(name), owner(owner) {
    set_pos(scr_coord(0, gui_theme_t::gui_titlebar_height));
}

scr_coord_val gui_frame_t::title_height() const {
    return const_cast<gui_frame_t*>(this)->has_title() ? gui_theme_t::gui_titlebar_height : 0;
}

FLAGGED_PIXVAL gui_frame_t::get_titlecolor() const {
    if (owner) return color_idx_to_rgb(PIXVAL(owner->get_player_color1() + 1));
    return env_t::default_window_title_color;
}

void gui_frame_t::set_windowsize(scr_size new_size) {
    const scr_coord_val t = title_height();
    set_pos(scr_coord(0, t));
    if (new_size != windowsize) {
        const scr_coord at = win_get_pos(this);
        // A position of -1, -1 counts as no place on the screen. Otherwise the old area is marked
        // before windowsize is overwritten, as a shrinking window would leave remains behind.
        if (at.x != -1 || at.y != -1) {
            mark_rect_dirty_wc(at.x, at.y, at.x + windowsize.w, at.y + windowsize.h);
        }
        // Sizes also come from saved window records: no window grows past max_side a side.
        new_size.w = std::clamp(new_size.w, std::min(min_windowsize.w, max_side), max_side);
        // std::clamp needs a lower bound no greater than the upper one, so a minimum of 9000 is
        // itself cut to 8192.
        new_size.h = std::clamp(new_size.h, std::min(min_windowsize.h, max_side), max_side);
        dirty = true;
        windowsize = new_size;
    }
    // Runs for an unchanged size too, because the content or the title bar's height may have
    // changed.
    if (is_table()) gui_aligned_container_t::set_size(scr_size(windowsize.w, windowsize.h - t));
}

void gui_frame_t::resize(scr_coord delta) {
    dirty = true;
    const scr_size old = windowsize;
    scr_size wanted(std::max(windowsize.w + delta.x, min_windowsize.w),
                    std::max(windowsize.h + delta.y, min_windowsize.h));
    set_windowsize(wanted);
    // Passes on the change that really took place, not delta: at a width of 200 with a minimum of
    // 180, a delta of -50 moves the drag start by -20.
    change_drag_start(windowsize.w - old.w, windowsize.h - old.h);
}

void gui_frame_t::set_windowsize_showing(const gui_scrollpane_t& pane) {
    const gui_component_t* content = pane.get_component();
    if (!content) return set_windowsize(min_windowsize);
    const scr_size whole = content->get_min_size(), shown = pane.get_min_size();
    // A content without a bound of its own (scr_size::inf) is left at the minimum.
    auto hidden = [](scr_coord_val all, scr_coord_val seen) {
        return all >= scr_size::inf.w ? 0 : std::max(0, all - seen);
    };
    // With a minimum height of 200, a content of 900 and a pane showing 100, the window asks for
    // 200 + 800 = 1000. The minimum has to be up to date before this call.
    set_windowsize(scr_size((scr_coord_val)(min_windowsize.w + hidden(whole.w, shown.w)),
                            (scr_coord_val)(min_windowsize.h + hidden(whole.h, shown.h))));
}

void gui_frame_t::reset_min_windowsize() {
    const scr_coord_val t = title_height();
    set_pos(scr_coord(0, t));
    if (!is_table()) return;
    const scr_size content = gui_aligned_container_t::get_min_size();
    const scr_size new_min(content.w, content.h + t);
    scr_size s = windowsize;
    // A window at its old minimum may also shrink: 200 x 100 becomes 150 x 80 with that new
    // minimum. One drawn out to 300 x 100 keeps its size and only grows where the new minimum
    // demands it.
    if (s == min_windowsize) {
        s = new_min;
    } else {
        s = scr_size(std::max(s.w, new_min.w), std::max(s.h, new_min.h));
    }
    // Stored first, because set_windowsize clamps against it.
    min_windowsize = new_min;
    set_windowsize(s);
}

bool gui_frame_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_SYSTEM && ev->ev_code == SYSCODE_BROADCAST) {
        if (is_table()) reset_min_windowsize();
        return true;
    }
    if (ev->ev_class == EV_WINDOW_RESIZE) {
        // diagonal_resize has both bits set; a direction the window does not allow contributes 0.
        const scr_coord delta((resize_mode & horizontal_resize) ? ev->mx - ev->cx : 0,
                              (resize_mode & vertical_resize) ? ev->my - ev->cy : 0);
        resize(delta);
        return true;
    }
    if (ev->ev_class == EV_WINDOW_MIN_SIZE) {
        set_windowsize(min_windowsize);
        resize(scr_coord(0, 0));
        return true;
    }
    if (ev->ev_class == EV_WINDOW &&
        (ev->ev_code == WINCODE_OPEN || ev->ev_code == WINCODE_CLOSE || ev->ev_code == WINCODE_TOP)) {
        // The event is not used up here and still goes on to the content.
        dirty = true;
        clear_dirty();
    }
    event_t shifted = *ev;
    const scr_coord_val t = title_height();
    // The content counts from below the title bar, so both the current and the click position
    // move; ev is const, hence the copy.
    shifted.my -= t;
    shifted.cy -= t;
    return gui_aligned_container_t::infowin_event(&shifted);
}

void gui_frame_t::draw(scr_coord pos, scr_size size) {
    const scr_coord_val t = title_height();
    // Skin images may let the windows beneath show through.
    body_filled = opaque && gui_theme_t::windowback[1][1] == IMG_EMPTY;
    if (opaque) {
        if (gui_theme_t::windowback[1][1] != IMG_EMPTY) {
            display_img_stretch(gui_theme_t::windowback, scr_rect(pos.x, pos.y + t, size.w, size.h - t));
        } else {
            // A theme pak without a window background: a plain body keeps the content readable.
            display_fillbox_wh_clip_rgb(pos.x, pos.y + t, size.w, size.h - t, color_idx_to_rgb(COL_WHITE - 3),
                                        true);
        }
        if (dirty) mark_rect_dirty_wc(pos.x, pos.y, pos.x + size.w, pos.y + t);
    } else {
        // The title bar lies inside the window's size already: count its height once.
        if (dirty) mark_rect_dirty_wc(pos.x, pos.y, pos.x + size.w, pos.y + size.h);
        display_blend_wh_rgb(pos.x + 1, pos.y + t, size.w - 2, size.h - t, color_transparent,
                             percent_transparent);
    }
    dirty = false;

    const clip_dimension saved = display_get_clip_wh();
    display_set_clip_wh(pos.x + 1, pos.y + t, size.w - 2, size.h - t, 0, true);
    // Takes the window's corner, since set_pos already gave the container the title bar's height
    // as its offset.
    gui_container_t::draw(pos);
    display_set_clip_wh(saved.x, saved.y, saved.w, saved.h);

    // The shadows lie outside the window, so they have to wait until the caller's clipping is
    // restored.
    if (gui_theme_t::gui_drop_shadows) {
        display_blend_wh_rgb(pos.x + size.w, pos.y + 1, 2, size.h, color_idx_to_rgb(COL_BLACK), 50);
        display_blend_wh_rgb(pos.x + 1, pos.y + size.h, size.w, 2, color_idx_to_rgb(COL_BLACK), 50);
    }
}
