/*
 * Stores three totals and draws them as one line, in which each piece starts where the one before
 * it ended.
 */
#include "gui/depot_convoi_capacity.h"

#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "utils/cbuffer.h"

// Only stores the numbers; they show at the next draw.
void depot_convoi_capacity_t::set_totals(uint32 pax, uint32 mail, uint32 goods) {
    total_pax = pax;
    total_mail = mail;
    total_goods = goods;
}

namespace {

// The symbol's first image at x, y; nothing when the skin lacks it.
void draw_symbol(const skin_desc_t* skin, scr_coord_val x, scr_coord_val y) {
    // A missing skin and a skin without a first image both end as IMG_EMPTY, which is not drawn.
    const image_id img = skin ? skin->get_image_id(0) : IMG_EMPTY;
    if (img != IMG_EMPTY) display_color_img(img, x, y, 0, false, false);
}

} // namespace

// The running width w sets the place of every later piece, so the order of the steps matters. If
// the first text is 70 pixels wide, its symbol goes to p.x + 70 and the mail number to p.x + 86,
// since 16 pixels are set aside for a symbol.
void depot_convoi_capacity_t::draw(scr_coord off) {
    const scr_coord p = off + pos;
    const PIXVAL col = gui_theme_t::gui_color_text;
    cbuffer_t buf;
    buf.printf("%s %d", translator::translate("Capacity:"), (int)total_pax);
    scr_coord_val w =
        display_text_proportional_len_clip_rgb(p.x, p.y, buf, ALIGN_LEFT | DT_CLIP, col, true, -1);
    draw_symbol(skinverwaltung_t::passengers, p.x + w, p.y);
    w += 16;
    buf.clear();
    buf.printf("%d", (int)total_mail);
    w += display_text_proportional_len_clip_rgb(p.x + w, p.y, buf, ALIGN_LEFT | DT_CLIP, col, true, -1);
    draw_symbol(skinverwaltung_t::mail, p.x + w, p.y);
    w += 16;
    buf.clear();
    buf.printf("%d", (int)total_goods);
    w += display_text_proportional_len_clip_rgb(p.x + w, p.y, buf, ALIGN_LEFT | DT_CLIP, col, true, -1);
    draw_symbol(skinverwaltung_t::goods, p.x + w, p.y);
}
