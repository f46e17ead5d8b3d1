/*
 * Keeps a window on a ground current by reading the ground anew at each draw, so the ground has to
 * exist as long as the window does. The map position comes from the view alone, which map_rotate90
 * turns with the map.
 */
#include "gui/grund_info.h"

#include <string>

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "jorobj.h"

grund_info_t::grund_info_t(const grund_t* gr)
    : base_infowin_t(translator::translate(gr->get_name())), gr(gr),
      view(gr->get_pos(), obj_infowin_t::view_size()) {
    if (const obj_t* first = gr->obj_bei(0)) set_owner(first->get_owner());
    gr->info(buf);
    set_embedded(&view);
}

void grund_info_t::open_for(const grund_t* gr) {
    // The constructor reads from gr at once, so null is turned away first.
    if (gr) create_win(new grund_info_t(gr), w_info, reinterpret_cast<ptrdiff_t>(gr));
}

koord3d grund_info_t::get_weltpos(bool) {
    return view.get_location();
}

bool grund_info_t::is_weltpos() {
    return obj_infowin_t::is_view_on(view.get_location());
}

void grund_info_t::refresh() {
    // An emptied ground keeps the colour the window had.
    if (const obj_t* first = gr->obj_bei(0)) set_owner(first->get_owner());
    set_name(translator::translate(gr->get_name()));
    // Has to be a copy, since the buffer is emptied and refilled before the comparison.
    const std::string old = buf.get_str();
    buf.clear();
    gr->info(buf);
    if (old != buf.get_str()) recalc_size();
}

void grund_info_t::draw(scr_coord pos, scr_size size) {
    set_dirty();
    refresh();
    base_infowin_t::draw(pos, size);
}

void grund_info_t::map_rotate90(sint16 new_ysize) {
    koord3d k = view.get_location();
    k.rotate90(new_ysize);
    view.set_location(k);
}
