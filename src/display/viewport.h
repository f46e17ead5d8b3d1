// The camera of the world view: which map square lies in the middle of the screen with which
// pixel offsets, and the conversions between map positions and screen pixels both ways for
// the current tile width. Map x runs to the lower right, map y to the lower left.
// All conversions are constant time except picking, which tries each height once.
#pragma once

#include "convoihandle_t.h"
#include "dataobj/koord.h"
#include "dataobj/koord3d.h"
#include "dataobj/rect.h"
#include "display/scr_coord.h"
#include "jortypes.h"

class grund_t;
class karte_t;

class viewport_t {
public:
    viewport_t(karte_t* world, koord ij_off, sint16 x_off, sint16 y_off);

    // Takes over the screen size and tile width; call after a resize or zoom change.
    void metrics_updated();
    void set_viewport_ij_offset(koord k);
    koord get_viewport_ij_offset() const { return view_ij_off; }

    // The square relative to the top-left drawn square.
    koord get_viewport_coord(koord pos) const { return pos + cached_aggregated_off; }
    // The screen point of a map position plus an offset in 1/64 tile.
    scr_coord get_screen_coord(koord3d pos, koord off = koord(0, 0)) const;
    // Both components (value.x * S) >> 6.
    scr_coord scale_offset(koord value) const;
    // The square at height 0 that is drawn where pos is drawn.
    koord get_map2d_coord(koord3d pos) const;

    // Moves the view; whole tiles in the offsets move the position (clamped into the map).
    void change_world_position(koord ij, sint16 x_off = 0, sint16 y_off = 0);
    // Centres the view on a 3-D position; stops following a convoy.
    void change_world_position(koord3d pos);
    // Moves the view so that pos plus off is drawn at screen_pos.
    void change_world_position(koord3d pos, koord off, scr_coord screen_pos);

    // The ground drawn at a screen point (with its square in found_i, found_j), or null.
    grund_t* get_ground_on_screen_coordinate(scr_coord screen_pos, sint32& found_i, sint32& found_j,
                                             bool intersect_grid = false) const;
    // Where the mouse cursor goes for a screen point; koord3d::invalid over nothing.
    koord3d get_new_cursor_position(scr_coord screen_pos, bool grid_coordinates);

    // Turns the view position with the map; an invalid position stays.
    void rotate90(sint16 y_size);

    koord get_world_position() const { return ij_off; }
    sint16 get_x_off() const { return x_off; }
    sint16 get_y_off() const { return y_off; }
    const rect_t& get_prepared_rect() const { return prepared_rect; }
    void set_prepared_rect(const rect_t& r) { prepared_rect = r; }
    convoihandle_t get_follow_convoi() const { return follow_convoi; }
    void set_follow_convoi(convoihandle_t cnv) { follow_convoi = cnv; }
    sint16 get_cached_img_size() const { return cached_img_size; }

private:
    void update_cached_values();
    // A ground that the cursor may pick in the current underground mode.
    static bool is_pickable(const grund_t* gr);
    // Height in whole half tiles, rounded to the nearest.
    sint32 height_in_lines(sint16 pixels) const;

    rect_t prepared_rect;
    karte_t* world;
    koord ij_off;
    sint16 x_off;
    sint16 y_off;
    koord view_ij_off{0, 0};
    koord cached_aggregated_off{0, 0};
    sint16 cached_disp_width = 0;
    sint16 cached_disp_height = 0;
    sint16 cached_img_size = 0;
    convoihandle_t follow_convoi;
};
