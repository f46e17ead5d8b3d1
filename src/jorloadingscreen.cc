/*
 * Draws a framed bar with a title in the middle of the screen and keeps input from being lost
 * while long work runs. The work calls set_progress, which takes one event from the window system,
 * stores the new value and lets display redraw if the bar's length in pixels differs from
 * last_bar_len. Setting last_bar_len to -1 forces a redraw, since a computed length is not
 * negative. Events kept in queued_events belong to the screen until the destructor hands them to
 * the program's queue. Without a display set_progress returns at once.
 */
#include "jorloadingscreen.h"

#include "dataobj/environment.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/image_store.h"
#include "display/jorgraph.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorsys_s2.h"
#include "jorticker.h"

// Palette colours of the start-up screens and the bar.
static const int COL_BACKGROUND = 240;
static const int COL_INFO = 215;
static const int COL_LIGHT = 15;
static const int COL_DARK = 11;
static const int COL_BAR_BACKGROUND = 213;
static const int COL_BAR = 147;

loadingscreen_t::loadingscreen_t(const char* what, uint32 max_progress, bool show_logo, bool continue_screen)
    : what(what), max_progress(max_progress), show_logo(show_logo) {
    if (is_display_init() && !continue_screen) {
        display_blend_wh_rgb(0, 0, display_get_width(), display_get_height(),
                             color_idx_to_rgb(COL_BACKGROUND), 50);
        mark_screen_dirty();
        display_logo();
    }
}

loadingscreen_t::~loadingscreen_t() {
    if (is_display_init()) {
        win_redraw_world();
        mark_screen_dirty();
        ticker::set_redraw_all(true);
    }
    // Keys typed and size changes made while loading are handled afterwards, in order.
    while (!queued_events.empty()) queue_event(queued_events.remove_first());
}

void loadingscreen_t::display_logo() {
    // The big logo comes with the skins; until they are loaded there is nothing to draw.
    const skin_desc_t* skin = skinverwaltung_t::biglogosymbol;
    if (!show_logo || !skin || skin->get_count() == 0) return;
    int ox = 0, oy = 0, w = 0, ih = 0;
    display_get_base_image_offset(skin->get_image_id(0), &ox, &oy, &w, &ih);
    const int h = oy + ih;
    // Two images of width w stand left and right of the middle: on a screen 800 wide with w = 100
    // they start at 300 and 400.
    const int x = display_get_width() / 2 - w;
    int y = display_get_height() / 4 - w;
    if (y < 0) y = 1;
    const scr_coord at[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    // A skin with fewer than four images fills only the first places: top left, top right, bottom
    // left, bottom right.
    for (uint32 i = 0; i < 4 && i < skin->get_count(); i++) {
        const image_id img = skin->get_image_id(i);
        if (img != IMG_EMPTY) display_color_img(img, at[i].x, at[i].y, 0, false, true);
    }
}

void loadingscreen_t::set_progress(uint32 p) {
    // Without a display there is nothing to show and no window to answer.
    if (!is_display_init()) return;

    // On the heap, because queued_events stores pointers and keeps the event past this call; one
    // that is not kept is deleted below.
    event_t* ev = new event_t();
    display_poll_event(ev);
    bool keep = false;
    if (ev->ev_class == EV_SYSTEM && ev->ev_code == SYSCODE_RESIZED) {
        jorgraph_resize(ev->size_x, ev->size_y);
        display_fillbox_wh_rgb(0, 0, ev->size_x, ev->size_y, color_idx_to_rgb(COL_BACKGROUND), true);
        display_logo();
        // The cleared screen needs the bar again even when its length stays.
        last_bar_len = -1;
        // Kept as well, so that the program learns of the new size after loading.
        keep = true;
    } else if (ev->ev_class == EV_SYSTEM && ev->ev_code == SYSCODE_QUIT) {
        env_t::quit_jorvalund = true;
    } else if (ev->ev_class == EV_KEYBOARD) {
        keep = true;
    }
    if (keep) {
        queued_events.append(ev);
    } else {
        delete ev;
    }

    progress = p;
    display();

    if (p > max_progress) {
        dbg->error("loadingscreen_t::set_progress", "too much progress: actual = %d max = %d", (int)p,
                   (int)max_progress);
    }
}

void loadingscreen_t::display() {
    const scr_coord_val width = display_get_width();
    const scr_coord_val height = display_get_height();
    const int half = width / 2;
    // The double keeps half * progress from overflowing. With a width of 800, half is 400, and
    // progress 30 of 120 gives a bar of 100 pixels; a maximum of 0 gives 0.
    const int bar_len = max_progress == 0 ? 0 : (int)((double)half * progress / max_progress);
    if (bar_len == last_bar_len) return;
    last_bar_len = bar_len;

    dr_prepare_flush();

    // The box is 10 higher than the font, but at least 20: a font height of 14 gives 24, one of 8
    // gives 20.
    const int hb = large_font_total_height + 10 < 20 ? 20 : large_font_total_height + 10;
    const int a = height / 2 - hb / 2;
    const int left = width / 4;

    if (info) {
        display_text_proportional_len_clip_rgb(half, a - large_font_total_height - 1, info, ALIGN_CENTER_H,
                                               color_idx_to_rgb(COL_INFO), true, -1);
    }
    display_ddd_box_rgb(left - 2, a + 1, half + 4, hb, color_idx_to_rgb(COL_LIGHT),
                        color_idx_to_rgb(COL_DARK), true);
    // The second frame lies one pixel further in with the two colours swapped, which makes the
    // border look raised outside and sunk inside.
    display_ddd_box_rgb(left - 1, a + 2, half + 2, hb - 2, color_idx_to_rgb(COL_DARK),
                        color_idx_to_rgb(COL_LIGHT), true);
    display_fillbox_wh_rgb(left, a + 3, half, hb - 4, color_idx_to_rgb(COL_BAR_BACKGROUND), true);
    display_fillbox_wh_rgb(left, a + 5, bar_len, hb - 8, color_idx_to_rgb(COL_BAR), true);
    if (what) {
        display_text_proportional_len_clip_rgb(half, height / 2 - large_font_total_height / 2 + 1, what,
                                               ALIGN_CENTER_H, gui_theme_t::gui_color_text_highlight, true,
                                               -1);
    }

    dr_flush();
}
