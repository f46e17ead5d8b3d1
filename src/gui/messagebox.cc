#include "gui/messagebox.h"

#include <algorithm>

#include "dataobj/translator.h"
#include "display/colors.h"
#include "display/text.h"
#include "gui/gui_theme.h"

news_window::news_window(const char* t, uint32 c)
    : title(translator::translate("Meldung")), text(translator::translate(t ? t : "")), color(c) {
    set_name(title.c_str());
    set_windowsize(scr_size(260, 40 + 12 * (scr_coord_val)(1 + std::count(text.begin(), text.end(), '\n'))));
}

void news_window::draw(scr_coord pos, scr_size size) {
    // The title is drawn by the window manager in the title bar.
    gui_frame_t::draw(pos, size);
    display_multiline_text_rgb((scr_coord_val)(pos.x + 8),
                               (scr_coord_val)(pos.y + gui_theme_t::gui_titlebar_height + 4), text.c_str(),
                               color ? (PIXVAL)color : color_idx_to_rgb(COL_BLACK));
}

news_img::news_img(const char* t, image_id img, uint32 c) : news_window(t, c), image(img) {}

news_loc::news_loc(const char* t, koord p, uint32 c) : news_window(t, c), pos(p) {}
