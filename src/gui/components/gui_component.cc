/*
 * Aligns one component to another: the vertical and the horizontal bits are worked out separately,
 * then position and size are set through the virtual calls, so that derived classes can adjust
 * their parts.
 */
#include "gui/components/gui_component.h"

#include "display/stretch.h"

void gui_component_t::align_to(gui_component_t* component, uint16 alignment, scr_coord offset) {
    if (!component || !alignment) return;
    scr_coord p = get_pos();
    scr_size s = get_size();
    const scr_coord tp = component->get_pos();
    const scr_size ts = component->get_size();
    // Stretching comes first because the centred, bottom and right cases below work with the final
    // size.
    if (alignment & ALIGN_STRETCH_V) s.h = ts.h;
    if (alignment & ALIGN_STRETCH_H) s.w = ts.w;

    switch (alignment & (ALIGN_INTERNAL_V | ALIGN_EXTERIOR_V)) {
    case 0:
        // Without vertical bits an offset of 0 keeps the current place; another value is taken as
        // the coordinate itself.
        if (offset.y) p.y = offset.y;
        break;
    case ALIGN_TOP:
        p.y = tp.y + offset.y;
        break;
    case ALIGN_CENTER_V:
    case ALIGN_CENTER_V | ALIGN_EXTERIOR_V:
        p.y = tp.y + offset.y + (ts.h - s.h) / 2;
        break;
    case ALIGN_BOTTOM:
        p.y = tp.y + offset.y + ts.h - s.h;
        break;
    case ALIGN_TOP | ALIGN_EXTERIOR_V:
        p.y = tp.y + ts.h + offset.y;
        break;
    case ALIGN_BOTTOM | ALIGN_EXTERIOR_V:
        p.y = tp.y - s.h - offset.y;
        break;
    default: // ALIGN_EXTERIOR_V alone
        break;
    }
    switch (alignment & (ALIGN_INTERNAL_H | ALIGN_EXTERIOR_H)) {
    case 0:
        if (offset.x) p.x = offset.x;
        break;
    case ALIGN_LEFT:
        p.x = tp.x + offset.x;
        break;
    case ALIGN_CENTER_H:
    case ALIGN_CENTER_H | ALIGN_EXTERIOR_H:
        p.x = tp.x + offset.x + (ts.w - s.w) / 2;
        break;
    case ALIGN_RIGHT:
        p.x = tp.x + ts.w - s.w - offset.x;
        break;
    case ALIGN_LEFT | ALIGN_EXTERIOR_H:
        // Outside the target, offset is the gap: beside one at x = 10 and 100 wide, offset 4 gives
        // 114 here, and -24 in the next case for a component 30 wide.
        p.x = tp.x + ts.w + offset.x;
        break;
    case ALIGN_RIGHT | ALIGN_EXTERIOR_H:
        p.x = tp.x - s.w - offset.x;
        break;
    default: // ALIGN_EXTERIOR_H alone
        break;
    }
    set_pos(p);
    set_size(s);
}
