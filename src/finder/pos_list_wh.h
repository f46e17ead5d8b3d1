// Corners of the w × h rectangles around a start tile, each rectangle handed out at the spiral
// offset of its tile nearest the start. Costs what the spiral costs per corner.
#pragma once

#include "finder/pos_list.h"

class pos_list_wh_t : public pos_list_t {
public:
    pos_list_wh_t(sint16 radius, sint16 w, sint16 h);
    void restart(sint16 w, sint16 h);
    // The next corner relative to the start; k must hold the previous result (the origin before
    // the first call). False when the square is exhausted.
    bool get_next_pos(koord& k) override {
        koord cur = k;
        if (dx > 0 || dy > 0) [[unlikely]] {
            get_pos(cur);
            if (dx > 0) {
                dx--;
                if (cur == koord(0, 0)) {
                    k = koord((sint16)-dx, (sint16)-dy);
                } else {
                    k = koord((sint16)(cur.x - dx), cur.y <= 0 ? (sint16)(cur.y - h + 1) : cur.y);
                }
                return true;
            }
            dy--;
            if (cur == koord(0, 0)) {
                // The start lies in all w · h rectangles around it: the next row of them.
                dx = (sint16)(w - 1);
                k = koord((sint16)-dx, (sint16)-dy);
            } else {
                k = koord(cur.x <= 0 ? (sint16)(cur.x - w + 1) : cur.x, (sint16)(cur.y - dy));
            }
            return true;
        }
        if (!step(cur)) return false;
        if (cur.y == 0) dy = (sint16)(h - 1);
        if (cur.x == 0) dx = (sint16)(w - 1);
        if (cur.y <= 0) cur.y = (sint16)(cur.y - h + 1);
        if (cur.x <= 0) cur.x = (sint16)(cur.x - w + 1);
        k = cur;
        return true;
    }

private:
    sint16 w;
    sint16 h;
    // Placements still to hand out shifted in x, and in y, around the current offset.
    sint16 dx = 0;
    sint16 dy = 0;
};
