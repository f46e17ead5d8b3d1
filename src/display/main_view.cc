/*
 * Draws one frame of the world: background, grounds, objects, then overlays, cursor and income
 * texts. main_view_t::display first sets what all strips share, such as the image routines, the
 * darkness, the areas under windows and the prepared tiles. It then runs display_region once for
 * the whole view, or once per thread on vertical strips with a clip context each. The settings
 * that hide trees and buildings are global, so a thread that changes them for tiles near the
 * cursor first brings the other threads to a halt.
 */
#include "display/main_view.h"

#include "player/jorplay.h"

#include <cassert>
#include <condition_variable>
#include <mutex>

#include "boden/grund.h"
#include "boden/wasser.h"
#include "dataobj/environment.h"
#include "dataobj/rect.h"
#include "descriptor/ground_desc.h"
#include "display/blend.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/jorgraph.h"
#include "display/palette.h"
#include "display/shapes.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "jorplan.h"
#include "jorticker.h"
#include "jorworld.h"
#include "obj/zeiger.h"
#include "player/jorplay.h"
#include "utils/jorrandom.h"
#include "utils/log.h"
#include "utils/thread_team.h"

// Darkness for each of the 48 slots of a day: 4 at night, 0 by day. Slots 12 to 14 step down from
// 3 to 1, and slots 39 to 41 climb back.
const sint8 main_view_t::hours2night[48] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 2, 1, 0,
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4, 4, 4};

namespace {

// Sets how many day and night cycles pass within a month; February has 28 days in every year.
const int days_per_month[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Strips of the threads other than the main one, filled before the team runs and only read while
// it draws.
display_region_param_t ka[MAX_CLIP_CONTEXTS];
// Cleared when the threads cannot be started; later frames then take the single-threaded branch.
bool can_multithreading = true;

// Hiding near the cursor while several threads draw: one thread at a time stops the others.
std::mutex hide_mutex;
// waiting_cond tells the hiding thread that another has paused or finished; hiding_cond tells the
// paused threads that they may go on.
std::condition_variable waiting_cond;
std::condition_variable hiding_cond;
// This flag and the counter below are guarded by hide_mutex. The counter includes threads that
// have finished their strip.
bool threads_req_pause = false;
uint8 num_threads_paused = 0;

// The drawing threads besides the main thread, sleeping between frames; remade when the
// thread count changes and joined at program end.
thread_team_t team;

uint32 hide_distance(koord a, koord b) {
    return shortest_distance(a, b);
}

} // namespace

// Each thread uses the clip context of its own number, so the strips do not disturb one another.
// Clip lines left from earlier drawing are removed first.
void main_view_t::display_region_thread(const display_region_param_t& p) {
    clear_all_poly_clip(p.thread_num);
    display_set_clip_wh((scr_coord_val)p.lt_cl.x, (scr_coord_val)p.lt_cl.y, (scr_coord_val)p.wh_cl.x,
                        (scr_coord_val)p.wh_cl.y, p.thread_num);
    p.show_routine->display_region(p.lt, p.wh, p.y_min, p.y_max, true, p.thread_num);
}

main_view_t::main_view_t(karte_t* welt) : welt(welt), viewport(welt ? welt->get_viewport() : nullptr) {
    assert(welt && viewport && "welt && viewport");
}

// Empties the remembered rectangle, so that the next display no longer counts its tiles as
// prepared.
void main_view_t::clear_prepared() {
    rect_t r = viewport->get_prepared_rect();
    r.discard_area();
    viewport->set_prepared_rect(r);
}

// The fill is left out only when both settings are on, since tiles are then drawn beyond the map's
// edge as well.
void main_view_t::display_background(scr_coord_val xp, scr_coord_val yp, scr_coord_val w, scr_coord_val h,
                                     bool dirty) {
    if (!(env_t::draw_earth_border && env_t::draw_outside_tile)) {
        display_fillbox_wh_rgb(xp, yp, w, h, env_t::background_color, dirty);
    }
}

// Takes the position within the month from the low shift bits of ticks and scales it to slots.
// Depending on show_month, a month passes as one day or as its real number of days.
sint8 main_view_t::night_shift_of(uint32 ticks, uint32 shift, sint32 month) {
    const uint32 r = ticks & ((1u << shift) - 1);
    uint32 slot;
    if (env_t::show_month <= 1) {
        // This is r * 48 / 2^shift, with 48 split into 3 * 16. For shift 20 and r = 524288, half a
        // month, the slot is 24, full daylight.
        slot = shift >= 4 ? (uint32)((3ull * r) >> (shift - 4)) : (uint32)((3ull * r) << (4 - shift));
    } else {
        const int days = days_per_month[month < 0 || month > 11 ? 0 : month];
        // part counts in 1/131072 of a day; 64 bits are needed because days * r can exceed 32.
        // With 30 days, shift 18 and r = 131072, part is 1966080, or 15 days; the slot is 720,
        // which modulo 48 is 0, midnight.
        const uint64 part =
            shift >= 17 ? ((uint64)days * r) >> (shift - 17) : ((uint64)days * r) << (17 - shift);
        slot = (uint32)((3 * part) >> 13);
    }
    return hours2night[slot % 48];
}

void main_view_t::display(bool force_dirty) {
    // The movers drawn must stand where they are, not where they last stepped.
    welt->sync_wake_all();
    // World drawing uses the zoomed routines; small views in windows switch to the base ones.
    display_normal = display_img_aux;
    display_color = display_color_img;
    display_blend = display_rezoomed_img_blend;
    display_alpha = display_rezoomed_img_alpha;
    current_tile_raster_width = get_tile_raster_width();
    // Kept for the assert at the end: drawing must leave the random generator as it found it.
    const uint32 rs = get_random_seed();

    const sint16 S = get_tile_raster_width();
    const scr_coord_val disp_width = display_get_width();
    const scr_coord_val disp_real_height = display_get_height();
    const scr_coord_val menu_height = env_t::iconsize.h;
    // What remains between the menu bar and the status bar; the ticker takes room only while it
    // holds text.
    const scr_coord_val disp_height =
        (scr_coord_val)(disp_real_height - win_get_statusbar_height() -
                        (ticker::empty() ? 0 : large_font_total_height + 3) - menu_height);
    display_set_clip_wh(0, menu_height, disp_width, disp_height, 0);

    // The background is set dirty as well, so that the fill below runs and marks its area even if
    // the last frame showed nothing beyond the map.
    if (force_dirty || welt->is_dirty()) {
        welt->unset_dirty();
        mark_screen_dirty();
        welt->set_background_dirty();
    }

    const sint16 const_x_off = (sint16)(disp_width / S + 2);
    // Number of tile rows in the screen height. Rows lie a quarter tile apart: 768 pixels at S =
    // 64 make 48 rows.
    const sint16 dpy_height = (sint16)((disp_real_height * 4) / S);

    // The full underground view ignores the time of day.
    if (grund_t::underground_mode == grund_t::ugm_all) {
        display_day_night_shift(0);
    } else {
        int darkness = env_t::daynight_level;
        if (env_t::night_shift) {
            darkness += night_shift_of(welt->get_ticks(), welt->get_ticks_per_world_month_shift(),
                                       welt->get_last_month());
        }
        display_day_night_shift(darkness);
    }

    // Must precede the first fill: the background and the tile passes all ask covers what is
    // hidden.
    take_covers(scr_rect(0, menu_height, disp_width, disp_height), welt->is_background_dirty());
    if (grund_t::underground_mode != grund_t::ugm_none) {
        covers.for_each_uncovered([](const scr_rect& r) {
            display_fillbox_wh_rgb(r.x, r.y, r.w, r.h, color_idx_to_rgb(240), false);
        });
    } else if (outside_visible || welt->is_background_dirty()) {
        // Nothing of the map draws beyond its edge: without painting there every frame, the
        // pixels of older frames (trees, say) stay and show wherever the area is sent again.
        const bool dirty = welt->is_background_dirty();
        covers.for_each_uncovered([&](const scr_rect& r) { display_background(r.x, r.y, r.w, r.h, dirty); });
        welt->unset_background_dirty();
        // Up to here the flag told what the previous frame met; display_region sets it again if
        // this frame still shows space beyond the map.
        outside_visible = false;
    }

    // Grounds above the chosen level are drawn at that level; 127, the largest sint8, means no
    // cut.
    const sint8 hmax_ground =
        grund_t::underground_mode == grund_t::ugm_level ? grund_t::underground_level : 127;
    sint8 min_h = welt->get_min_height();
    // A level below the lowest ground pulls grounds further down the screen, so the first row must
    // be worked out from it.
    if (grund_t::underground_mode == grund_t::ugm_level && grund_t::underground_level < min_h) {
        min_h = grund_t::underground_level;
    }

    const sint16 y_off = viewport->get_y_off();
    // Solves the row formula for the lowest ground that could still reach below the menu, with a
    // margin for rounding. With S = 64, menu height 32, y_off and min_h 0 this is -161 / 64 = -2;
    // row -1 is the first one partly visible.
    const sint16 y_min = (sint16)((4 * ((env_t::pak_tile_height_step * min_h * S) >> 6) - y_off +
                                   4 * (menu_height - S) - S / 2 - 1) /
                                  S);
    // Rows below the screen are needed because high ground is shifted upwards into view;
    // display_region goes on further when 16 are not enough.
    const sint16 y_max = (sint16)(dpy_height + 16);

    // Prepare the tiles that came into view.
    {
        const koord off = viewport->get_world_position() + viewport->get_viewport_ij_offset();
        const sint16 H2 = (sint16)((disp_width - viewport->get_x_off()) / (S / 2));
        // A tile has map x = (row + column) / 2 and map y = (row - column) / 2 plus the offset.
        // The smallest x thus comes from the first row and first column, the smallest y from the
        // first row and last column.
        const sint32 left = ((y_min - ((const_x_off + y_min) & 1) - 2) >> 1) + off.x;
        const sint32 top = ((y_min - H2 - 1) >> 1) + off.y;
        const sint32 dh = (welt->get_max_height() - welt->get_min_height()) / 2;
        // dh adds room for high ground, which shows although its row lies below the screen.
        const sint32 right = off.x + 1 + dh + ((dpy_height + 15 + H2) >> 1);
        const sint32 bottom =
            off.y + 1 + dh + ((dpy_height + 18 + ((dpy_height + 16 + const_x_off) & 1)) >> 1);
        rect_t area(koord((sint16)left, (sint16)top), (sint16)(right - left), (sint16)(bottom - top));
        area.mask(rect_t(koord(0, 0), welt->get_size()));
        const rect_t& prepared = viewport->get_prepared_rect();
        if (!(area == prepared)) {
            // Gets the old rectangle along with the new one, which is therefore stored only after
            // this call.
            welt->prepare_tiles(area, prepared);
            viewport->set_prepared_rect(area);
        }
    }

    // The thread number doubles as clip context number, so the count must not exceed
    // MAX_CLIP_CONTEXTS.
    const int num_threads = env_t::num_threads < 1                   ? 1
                            : env_t::num_threads > MAX_CLIP_CONTEXTS ? MAX_CLIP_CONTEXTS
                                                                     : env_t::num_threads;
    if (can_multithreading && num_threads > 1) {
        if (team.get_size() != num_threads) {
            // A nonzero result is the number of the thread that failed. This frame is given up;
            // the next one is drawn by a single thread.
            if (const int failed = team.start(num_threads)) {
                dbg->error("main_view_t::display()", "cannot multi-thread, error at thread #%i", failed);
                can_multithreading = false;
                return;
            }
        }
        // Whole pixels only: 1000 pixels on 3 threads give strips of 333, 333 and 334.
        const scr_coord_val wh_x = (scr_coord_val)(disp_width / num_threads);
        for (int t = 0; t < num_threads - 1; t++) {
            display_region_param_t& p = ka[t];
            p.show_routine = this;
            p.lt_cl = koord((sint16)(wh_x * t), menu_height);
            p.wh_cl = koord(wh_x, disp_height);
            // The tile range is half a tile wider on each side than the clip rectangle, so a tile
            // across a border is drawn by both threads, each keeping its own part. At S = 64 the
            // strip clipped to 333 to 665 scans tiles from 301 to 697.
            p.lt = koord((sint16)(wh_x * t - S / 2), menu_height);
            p.wh = koord((sint16)(wh_x + S), disp_height);
            p.y_min = y_min;
            p.y_max = y_max;
            p.thread_num = (sint8)t;
        }
        {
            std::lock_guard<std::mutex> lock(hide_mutex);
            // Each thread left the counter raised when it finished the last frame; without the
            // reset a hiding thread would not wait for the others.
            threads_req_pause = false;
            num_threads_paused = 0;
        }
        const sint8 last = (sint8)(num_threads - 1);
        team.run([&](int t) {
            if (t < last) {
                display_region_thread(ka[t]);
                return;
            }
            // The main thread draws the last strip, which takes the rest of the width.
            const scr_coord_val x0 = (scr_coord_val)(wh_x * last);
            clear_all_poly_clip(last);
            display_set_clip_wh(x0, menu_height, (scr_coord_val)(disp_width - x0), disp_height, last);
            display_region(koord((sint16)(x0 - S / 2), menu_height),
                           koord((sint16)(disp_width - x0 + S), disp_height), y_min, y_max, true, last);
        });
        // The first thread narrowed context 0 to its strip, but the overlays need the whole view.
        clear_all_poly_clip(0);
        display_set_clip_wh(0, menu_height, disp_width, disp_height, 0);
    } else {
        clear_all_poly_clip(0);
        display_region(koord(0, menu_height), koord(disp_width, disp_height), y_min, y_max, false, 0);
    }

    // Overlays: labels, stop coverage and object overlays, on the main thread.
    const koord off = viewport->get_world_position() + viewport->get_viewport_ij_offset();
    const sint16 x_off = viewport->get_x_off();
    if (dpy_height + 15 >= y_min) {
        bool plotted = true;
        // Goes on below the screen while rows still show something, as high ground there may reach
        // into view.
        for (sint16 y = y_min; y <= dpy_height + 15 || plotted; y++) {
            plotted = false;
            // The start alternates between -2 and -3, so neighbouring rows are shifted by half a
            // tile. With const_x_off even, row 3 visits columns -3, -1, 1 and row 4 visits -2, 0,
            // 2.
            for (sint16 x = (sint16)(-2 - ((y + const_x_off) & 1)); x * (S / 2) + x_off < disp_width;
                 x += 2) {
                const sint16 xpos = (sint16)(x * (S / 2) + x_off);
                if (xpos + S <= 0) continue;
                const koord k((sint16)(((y + x) >> 1) + off.x), (sint16)(((y - x) >> 1) + off.y));
                const planquadrat_t* plan = welt->access(k);
                if (!plan || !plan->get_kartenboden()) continue;
                sint8 h = plan->get_kartenboden()->get_hoehe();
                if (h > hmax_ground) h = hmax_ground;
                const sint16 yypos =
                    (sint16)(y * (S / 4) + y_off - ((h * env_t::pak_tile_height_step * S) >> 6));
                if (yypos - S < disp_real_height && yypos + S >= menu_height) {
                    // A bare square's overlays (coverage, power) stay within its tile; names
                    // and vehicle states may reach out of it.
                    const grund_t* gr = plan->get_kartenboden();
                    const bool bare = plan->get_boden_count() == 1 && gr->get_top() == 0 &&
                                      !gr->get_flag(grund_t::has_text);
                    if (!bare || !covers.hides((scr_coord_val)xpos, (scr_coord_val)(yypos - S / 2),
                                               (scr_coord_val)S, (scr_coord_val)(S + S / 2))) {
                        plan->display_overlay(xpos, yypos);
                    }
                    plotted = true;
                }
            }
            // Keeps the 16-bit row counter from overflowing while rows keep plotting.
            if (y > 32000) break;
        }
    }

    // Drawn after the overlays, so that the cursor lies on top of them.
    display_cursor();

    // Floating income texts of every company, or only of the one this machine plays.
    if (env_t::show_money_message == 0) {
        for (uint8 i = 0; i < 16; i++) {
            if (player_t* p = welt->get_player(i)) p->display_messages();
        }
    } else if (env_t::show_money_message == 1) {
        if (player_t* p = welt->get_active_player()) p->display_messages();
    }
    assert(rs == get_random_seed() && "rs == get_random_seed()");
    (void)rs;
}

// Fetches the window areas, cut to the view, and compares them with those of the last frame.
void main_view_t::take_covers(const scr_rect& area, bool all_dirty) {
    std::vector<scr_rect> now;
    win_get_covers(now);
    covers.set(now, area);
    const std::vector<scr_rect>& cut = covers.get_rects();
    if (cut != last_covers) {
        // Nothing of the world was drawn under a window that has since moved or closed, so its old
        // place must be sent again.
        for (const scr_rect& r : last_covers) mark_rect_dirty_wc(r.x, r.y, r.get_right(), r.get_bottom());
        last_covers = cut;
    }
    // A full redraw sends the whole view, the part beneath the windows too, as before.
    if (all_dirty)
        for (const scr_rect& r : cut) mark_rect_dirty_wc(r.x, r.y, r.get_right(), r.get_bottom());
}

void main_view_t::display_cursor() {
    zeiger_t* zeiger = welt->get_zeiger();
    if (!zeiger || zeiger->get_pos() == koord3d::invalid) return;
    const scr_coord base = viewport->get_screen_coord(zeiger->get_pos(), koord(0, 0));
    const scr_coord shift = viewport->scale_offset(koord(zeiger->get_xoff(), zeiger->get_yoff()));
    const scr_coord sp((scr_coord_val)(base.x + shift.x), (scr_coord_val)(base.y + shift.y));
    if (zeiger->get_yoff() == 4) {
        const grund_t* gr = welt->lookup(zeiger->get_pos());
        if (gr && gr->is_visible()) {
            image_id img = gr->get_image();
            if (img == IMG_EMPTY) {
                // A ground without an image of its own is represented by its first object if it
                // has ways, otherwise by the plain ground tile for its slope.
                img = gr->hat_wege() && gr->obj_bei(0)
                          ? gr->obj_bei(0)->get_image()
                          : ground_desc_t::get_ground_tile(gr->get_pos(), gr->get_grund_hang());
            } else if (gr->is_water()) {
                img = ground_desc_t::get_water_tile(gr->get_grund_hang(), (uint8)wasser_t::stage);
            }
            display_blend(img, sp.x, sp.y, 0,
                          (uint32)env_t::cursor_overlay_color | BLEND_OUTLINE | TRANSPARENT25, 0,
                          zeiger->get_flag(obj_t::dirty), 0);
        }
    }
    zeiger->display(sp.x, sp.y, 0);
    // Cleared last, since the overlay above reads the flag too.
    zeiger->clear_flag(obj_t::dirty);
}

// Draws one tile with trees and buildings hidden by changing the global settings and putting them
// back. The threaded case must be entered with hide_mutex locked and returns with it still locked.
void main_view_t::display_obj_hidden(const planquadrat_t* plan, sint16 xpos, sint16 yy, sint16 S, sint8 hmin,
                                     sint8 hmax, bool threaded, sint8 clip_num) {
    const bool saved_trees = env_t::hide_trees;
    const uint8 saved_buildings = env_t::hide_buildings;
    if (!threaded) {
        env_t::hide_trees = true;
        env_t::hide_buildings = 2;
        plan->display_obj(xpos, yy, S, true, hmin, hmax, clip_num);
        env_t::hide_trees = saved_trees;
        env_t::hide_buildings = saved_buildings;
        return;
    }
    // Called with hide_mutex held: wait until every other thread pauses or has finished.
    const int others = (env_t::num_threads > MAX_CLIP_CONTEXTS ? MAX_CLIP_CONTEXTS : env_t::num_threads) - 1;
    // Adopts the mutex already held, because a condition can only wait through such a lock.
    std::unique_lock<std::mutex> lock(hide_mutex, std::adopt_lock);
    threads_req_pause = true;
    // Waiting releases the mutex, so the others can reach their check between two tiles. Once all
    // have paused or finished, none of them reads the settings changed below.
    waiting_cond.wait(lock, [&] { return num_threads_paused >= others; });
    env_t::hide_trees = true;
    env_t::hide_buildings = 2;
    plan->display_obj(xpos, yy, S, true, hmin, hmax, clip_num);
    env_t::hide_trees = saved_trees;
    env_t::hide_buildings = saved_buildings;
    threads_req_pause = false;
    hiding_cond.notify_all();
    // Gives up the lock object without unlocking; the caller unlocks. The threads just notified
    // cannot go on before that.
    lock.release();
}

// Scans the same rows twice, grounds before objects, so that the ground of a nearer row does not
// paint over an object behind it. lt and wh choose the tiles; the clip context limits the pixels.
void main_view_t::display_region(koord lt, koord wh, sint16 y_min, sint16 y_max, bool threaded,
                                 sint8 clip_num) {
    const sint16 S = get_tile_raster_width();
    const sint8 hmax_ground =
        grund_t::underground_mode == grund_t::ugm_level ? grund_t::underground_level : 127;
    const koord off = viewport->get_world_position() + viewport->get_viewport_ij_offset();
    const sint16 x_off = viewport->get_x_off();
    const sint16 y_off = viewport->get_y_off();
    const zeiger_t* zeiger = welt->get_zeiger();
    // Without a cursor a place far off the map stands in, so no tile on the map counts as near it.
    const koord cursor =
        zeiger && zeiger->get_pos() != koord3d::invalid ? zeiger->get_pos().get_2d() : koord(-1000, -1000);
    // When trees and buildings are hidden everywhere, tiles near the cursor need no special
    // treatment, and the threads need not stop.
    const bool needs_hiding = !(env_t::hide_trees && env_t::hide_buildings == 2);
    const sint16 const_x_off = (sint16)(display_get_width() / S + 2);
    const sint32 step = env_t::pak_tile_height_step;
    // Rows lie a quarter tile apart and height lifts a tile: with S = 64, a step of 16 and y_off
    // 0, row 10 at height 2 lands at 160 - 32 = 128.
    auto ypos = [&](sint16 y, sint32 h) { return (sint16)(y * (S / 4) + y_off - ((h * step * S) >> 6)); };
    const sint32 right = lt.x + wh.x, bottom = lt.y + wh.y;

    // Pass 1: the grounds. The shared outside flag is written once, not per tile: every
    // thread reads the view's other members from the same cache line.
    bool met_outside = false;
    sint16 y_pass2 = y_min;
    for (sint16 y = y_min; y < y_max; y++) {
        bool plotted = false;
        for (sint16 x = (sint16)(-2 - ((const_x_off + y) & 1)); x * (S / 2) + x_off < right; x += 2) {
            const sint16 xpos = (sint16)(x * (S / 2) + x_off);
            if (xpos + S <= lt.x) continue;
            const koord k((sint16)(((y + x) >> 1) + off.x), (sint16)(((y - x) >> 1) + off.y));
            const planquadrat_t* plan = welt->access(k);
            grund_t* gr = plan ? plan->get_kartenboden() : nullptr;
            if (gr) {
                const sint8 h = gr->get_hoehe() < hmax_ground ? gr->get_hoehe() : hmax_ground;
                const sint16 yy = ypos(y, h);
                if (yy - S < bottom && yy + S > lt.y) {
                    bool force_show_grid = false;
                    if (env_t::hide_under_cursor) {
                        const uint32 d = hide_distance(k, cursor);
                        // Reaches two tiles beyond the hidden range, so that ground a moving
                        // cursor has just left is set dirty too.
                        if (d <= (uint32)env_t::cursor_hide_range + 2) gr->set_flag(grund_t::dirty);
                        force_show_grid = d <= env_t::cursor_hide_range;
                    }
                    // A ground's walls may reach a tile above its place, as the bounds above say.
                    if (!covers.hides((scr_coord_val)xpos, (scr_coord_val)(yy - S), (scr_coord_val)S,
                                      (scr_coord_val)(2 * S))) {
                        gr->display_if_visible(xpos, yy, S, clip_num, force_show_grid);
                    }
                    // Counts for tiles under a window as well: they are in view, and the row must
                    // not pass for empty.
                    plotted = true;
                } else if (env_t::draw_earth_border &&
                           (k.x == welt->get_size().x - 1 || k.y == welt->get_size().y - 1)) {
                    // Tiles on the last column or row of the map draw their border even when they
                    // lie outside the vertical bounds.
                    gr->display_border(xpos, yy, S, clip_num);
                }
            } else {
                met_outside = true;
                // There is no ground to take a height from, so the lowest height of the map is
                // used.
                const sint16 yy = ypos(y, welt->get_min_height());
                if (env_t::draw_outside_tile && ground_desc_t::outside &&
                    !covers.hides((scr_coord_val)xpos, (scr_coord_val)(yy - S), (scr_coord_val)S,
                                  (scr_coord_val)(2 * S))) {
                    display_normal(ground_desc_t::outside->get_image(0, 0), xpos, yy, 0, true, false,
                                   clip_num);
                }
            }
        }
        // Adds one row as long as the last one still showed something; the limit keeps y within 16
        // bits. The second pass uses the extended end.
        if (plotted && y == y_max - 1 && y_max < 32000) y_max++;
        // Skips only the empty rows at the start: if rows -2 and -1 plot nothing and row 0 does,
        // the second pass begins at 0, and later gaps change nothing.
        if (!plotted && y == y_pass2) y_pass2++;
    }

    if (met_outside) outside_visible = true;

    // Pass 2: the objects, which may stand up to three tiles tall.
    const bool hiding = env_t::hide_under_cursor && needs_hiding;
    for (sint16 y = y_pass2; y < y_max; y++) {
        for (sint16 x = (sint16)(-2 - ((const_x_off + y) & 1)); x * (S / 2) + x_off < right; x += 2) {
            const sint16 xpos = (sint16)(x * (S / 2) + x_off);
            if (xpos + S <= lt.x) continue;
            const koord k((sint16)(((y + x) >> 1) + off.x), (sint16)(((y - x) >> 1) + off.y));
            const planquadrat_t* plan = welt->access(k);
            const grund_t* gr = plan ? plan->get_kartenboden() : nullptr;
            if (!gr) continue;
            const sint8 hmin = gr->get_hoehe();
            sint8 hmax = grund_t::underground_level;
            if (grund_t::underground_mode == grund_t::ugm_none) hmax = 127;
            // The full underground view stops one level below the surface, except at tunnels: on
            // ground at height 3 objects are drawn up to 2, in a tunnel up to 3.
            if (grund_t::underground_mode == grund_t::ugm_all) {
                hmax = gr->ist_tunnel() ? gr->get_hoehe() : (sint8)(gr->get_hoehe() - 1);
            }
            // The lower limit is the ground or the chosen level, whichever is deeper, so a level
            // beneath the surface is included.
            const sint8 low = hmin < grund_t::underground_level ? hmin : grund_t::underground_level;
            const sint8 h = gr->get_hoehe() < hmax_ground ? gr->get_hoehe() : hmax_ground;
            const sint16 yy = ypos(y, h);
            if (!(yy - 3 * S < bottom && yy + S > lt.y)) continue;
            // Objects reach three tiles above their place, as the bounds above say, and may lean
            // half a tile out of their square, as the strips' margins do. A bare square has none.
            if ((gr->get_top() > 0 || plan->get_boden_count() > 1) &&
                covers.hides((scr_coord_val)(xpos - S / 2), (scr_coord_val)(yy - 3 * S),
                             (scr_coord_val)(2 * S), (scr_coord_val)(4 * S)))
                continue;
            if (!hiding) {
                plan->display_obj(xpos, yy, S, true, low, hmax, clip_num);
                continue;
            }
            const bool near = hide_distance(k, cursor) <= env_t::cursor_hide_range;
            if (!threaded) {
                if (near) {
                    display_obj_hidden(plan, xpos, yy, S, low, hmax, false, clip_num);
                } else {
                    plan->display_obj(xpos, yy, S, true, low, hmax, clip_num);
                }
                continue;
            }
            // Pause requests are looked at between tiles, so a thread does not stop halfway
            // through an object while the settings change.
            hide_mutex.lock();
            while (threads_req_pause) {
                // Lends the held mutex to the wait, which returns with it locked; release then
                // leaves it locked for the code below.
                std::unique_lock<std::mutex> lock(hide_mutex, std::adopt_lock);
                num_threads_paused++;
                waiting_cond.notify_all();
                hiding_cond.wait(lock, [] { return !threads_req_pause; });
                num_threads_paused--;
                lock.release();
            }
            // The mutex stays locked while the hidden tile is drawn, so only one thread at a time
            // changes the settings.
            if (near) {
                display_obj_hidden(plan, xpos, yy, S, low, hmax, true, clip_num);
                hide_mutex.unlock();
            } else {
                // Unlocked before drawing, otherwise the threads would draw their ordinary tiles
                // one after another.
                hide_mutex.unlock();
                plan->display_obj(xpos, yy, S, true, low, hmax, clip_num);
            }
        }
    }

    if (threaded) {
        // A finished thread makes no further checks, so it counts as paused for the rest of the
        // frame; otherwise a thread that wants to hide would wait for it forever.
        std::lock_guard<std::mutex> lock(hide_mutex);
        num_threads_paused++;
        waiting_cond.notify_all();
    }
}
