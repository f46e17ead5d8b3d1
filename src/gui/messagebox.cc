/*
 * Builds the news windows and runs the waiting loop of the fatal error window. The base
 * constructor translates the text and sizes the window; the derived constructors then embed a
 * picture or a map view, or set the width. The map view is allocated on its own, so news_loc also
 * deletes it.
 */
#include "gui/messagebox.h"

#include <algorithm>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/jorgraph.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorworld.h"

news_window::news_window(const char* text, FLAGGED_PIXVAL title_color)
    : base_infowin_t(translator::translate("Meldung")), color(title_color) {
    buf.clear();
    buf.append(translator::translate(text ? text : ""));
    recalc_size();
}

news_img::news_img(const char* text) : news_window(text, env_t::default_window_title_color) {
    const skin_desc_t* skin = skinverwaltung_t::meldungsymbol;
    if (skin && skin->get_image_id(0) != IMG_EMPTY) init(skin->get_image_id(0));
}

news_img::news_img(const char* text, image_id id, FLAGGED_PIXVAL color) : news_window(text, color) {
    init(id);
}

void news_img::init(image_id id) {
    if (id == IMG_EMPTY) return;
    image.set_image(id, true);
    image.set_size(image.get_min_size());
    set_embedded(&image);
}

news_loc::news_loc(const char* text, koord pos, FLAGGED_PIXVAL color) : news_window(text, color) {
    const karte_t* welt = karte_t::world;
    const grund_t* gr = welt ? welt->lookup_kartenboden(pos) : nullptr;
    // A position off the map (or without ground) has nothing to look at: the text stands alone.
    if (!gr) return;
    const scr_coord_val r = (scr_coord_val)base_tile_raster_width;
    // At least 64 by 56 pixels, otherwise one tile width by 7/8 of it: a raster of 128 gives 128
    // by 112.
    view =
        new location_view_t(gr->get_pos(), scr_size(std::max<scr_coord_val>(64, r),
                                                    std::max<scr_coord_val>(56, (scr_coord_val)(r * 7 / 8))));
    set_embedded(view);
}

news_loc::~news_loc() {
    // Detached first, so that the base class is not left with a pointer to the deleted view.
    set_embedded(nullptr);
    delete view;
}

koord3d news_loc::get_weltpos(bool) {
    return view ? view->get_location() : koord3d::invalid;
}

void news_loc::map_rotate90(sint16 new_ysize) {
    if (!view) return;
    koord3d k = view->get_location();
    k.rotate90(new_ysize);
    view->set_location(k);
}

fatal_news::fatal_news(const char* text) : news_window(text, env_t::default_window_title_color) {
    set_width((scr_coord_val)(display_get_width() / 2));
}

bool fatal_news::show(const char* text) {
    if (!is_display_init()) return false;
    // With the other windows gone the new one comes out on top, which the loop below needs to keep
    // running.
    destroy_all_win(true);
    fatal_news* win = new fatal_news(text);
    const scr_size s = win->get_windowsize();
    create_win((display_get_width() - s.w) / 2, (display_get_height() - s.h) / 2, win, w_info, magic_none);
    event_t ev;
    do {
        win_display_flush(0.0);
        display_get_event(&ev);
        if (ev.ev_class == EV_KEYBOARD || (ev.ev_class == EV_SYSTEM && ev.ev_code == SYSCODE_QUIT)) break;
        // The event may close the window, so from here on win is only compared with the top
        // window, never dereferenced.
        check_pos_win(&ev);
    } while (win_get_top() == win);
    return true;
}
