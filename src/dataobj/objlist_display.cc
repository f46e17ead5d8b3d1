/*
 * Draws the objects of one ground in list order, split into background, moving and foreground
 * passes. Each of the first two passes returns the index where it stopped, which can serve as the
 * start of the next. The moving pass sets the clip mask per vehicle and puts mask 15 back before
 * it ends. The overlay pass stands apart and also clears the dirty flags.
 */
#include "dataobj/objlist.h"

#include "display/jorgraph.h"
#include "vehicle/jorvehicle.h"

uint8 objlist_t::display_obj_bg(sint16 xpos, sint16 ypos, uint8 start, sint8 clip_num) const {
    for (uint8 n = start; n < top; n++) {
        const obj_t* o = bei(n);
        if (o->is_moving()) return n;
        o->display(xpos, ypos, clip_num);
    }
    // A start at or past the end comes back unchanged, so the result is never below start.
    return start < top ? top : start;
}

uint8 objlist_t::display_obj_vh(sint16 xpos, sint16 ypos, uint8 start, ribi_t::ribi ribi, bool ontile,
                                sint8 clip_num) const {
    if (start >= top) return start;
    for (uint8 n = start; n < top; n++) {
        const obj_t* o = bei(n);
        if (!o->is_moving()) {
            // Off the tile, other objects are skipped so that vehicles behind them are still
            // found; on the tile, the first one ends the run.
            if (!ontile) continue;
            activate_ribi_clip(15, clip_num);
            return n;
        }
        const vehicle_base_t* v = static_cast<const vehicle_base_t*>(o);
        const ribi_t::ribi d = v->direction;
        const ribi_t::ribi b = ribi_t::backwards[d & 15];
        // Only those directions of ribi that lie on the vehicle's line of travel, forwards or
        // backwards, enter the clip mask.
        const ribi_t::ribi along = (ribi_t::ribi)(ribi & (d | b));
        if (ontile) {
            activate_ribi_clip(16 + along, clip_num);
            v->display(xpos, ypos, clip_num);
            continue;
        }
        const bool aircraft = v->get_typ() == obj_t::air_vehicle;
        // An aircraft in the air never crosses a tile edge on the ground.
        if (aircraft && v->is_flying()) continue;
        // Drawn when the heading or its reverse covers all of ribi; aircraft on the ground are
        // exempt from this test.
        if ((ribi & d) == ribi || (ribi & b) == ribi || aircraft) {
            const int non_convex = (ribi == ribi_t::north || ribi == ribi_t::west) ? 16 : 0;
            activate_ribi_clip(non_convex + along, clip_num);
            v->display(xpos, ypos, clip_num);
        }
    }
    activate_ribi_clip(15, clip_num);
    return top;
}

void objlist_t::display_obj_fg(sint16 xpos, sint16 ypos, uint8 start, sint8 clip_num) const {
    if (top == 0) return;
    for (uint8 n = start; n < top; n++) bei(n)->display(xpos, ypos, clip_num);
    // Runs over the whole list, including objects before start, and backwards.
    for (int n = top - 1; n >= 0; n--) bei((uint8)n)->display_after(xpos, ypos, clip_num);
}

void objlist_t::display_obj_overlay(sint16 xpos, sint16 ypos) {
    for (int n = top - 1; n >= 0; n--) {
        obj_t* o = bei((uint8)n);
        o->display_overlay(xpos, ypos);
        o->clear_flag(obj_t::dirty);
    }
}
