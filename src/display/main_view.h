// The world view painter: draws the visible part of the world into the frame buffer once per
// frame, in vertical strips on env_t::num_threads threads, leaving out what the plainly filled
// windows drawn after it hide whole. Cost: every visible tile each frame.
#pragma once

#include <atomic>
#include <vector>

#include "dataobj/koord.h"
#include "display/scr_coord.h"
#include "display/screen_covers.h"
#include "jortypes.h"

class karte_t;
class viewport_t;
class main_view_t;

// What one drawing thread draws: its strip's clip rectangle, the area whose tiles it visits
// and the rows.
struct display_region_param_t {
    main_view_t* show_routine = nullptr;
    koord lt_cl, wh_cl;
    koord lt, wh;
    sint16 y_min = 0, y_max = 0;
    sint8 thread_num = 0;
};

class main_view_t {
public:
    // Darkness added per half hour of the day, from midnight.
    static const sint8 hours2night[48];

    explicit main_view_t(karte_t* welt);
    // Draws one frame of the view; force_dirty redraws the whole screen.
    void display(bool force_dirty);
    // Draws the tiles of one strip: all grounds first, then all objects, back to front.
    void display_region(koord lt, koord wh, sint16 y_min, sint16 y_max, bool threaded, sint8 clip_num);
    // The body of one drawing thread's part of a frame.
    static void display_region_thread(const display_region_param_t& param);
    // Fills a rectangle with the background colour unless the map edge and outside are drawn.
    void display_background(scr_coord_val xp, scr_coord_val yp, scr_coord_val w, scr_coord_val h, bool dirty);
    // Forgets the prepared tiles, so that the next frame prepares every visible tile again.
    void clear_prepared();
    // The darkness of the current time of day (0 day .. 4 night), without the base level.
    static sint8 night_shift_of(uint32 ticks, uint32 ticks_per_month_shift, sint32 month);

    bool is_outside_visible() const { return outside_visible; }

private:
    // Draws the objects of one square with trees and buildings hidden, stopping the other
    // threads meanwhile when threaded.
    void display_obj_hidden(const class planquadrat_t* plan, sint16 xpos, sint16 yy, sint16 S, sint8 hmin,
                            sint8 hmax, bool threaded, sint8 clip_num);
    // Draws the cursor's tile outline and the cursor object.
    void display_cursor();

    // Takes the windows' covers for this frame and marks for sending what the last frame's
    // covers hid and these do not, which the view now paints without its tiles being dirty.
    void take_covers(const scr_rect& area, bool all_dirty);

    karte_t* welt;
    viewport_t* viewport;
    // What the windows drawn after the view paint over whole this frame, and last frame.
    screen_covers_t covers;
    std::vector<scr_rect> last_covers;
    // Written by every drawing thread that meets a position outside the map.
    std::atomic<bool> outside_visible{true};
};
