/*
 * Implements what all map objects share: creation, unlinking from the ground that lists them,
 * saving, turning and drawing. The destructor closes the information window and then searches ever
 * wider until a ground gives the object up. Drawing scales the stored offsets to the raster width
 * and picks a plain, company-coloured or blended call by owner and flags. The world is read
 * through a reference to the global pointer, which may be null.
 */
#include "jorobj.h"

#include <cstring>

#include "boden/grund.h"
#include "dataobj/loadsave.h"
#include "dataobj/translator.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/image_store.h"
#include "display/viewport.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "jordebug.h"
#include "jorplan.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "utils/cbuffer.h"
#include "jorteardown.h"

// The position packs in five bytes, so that offsets and owner share its word: trees and ways stay
// a word smaller.
static_assert(sizeof(void*) != 8 || sizeof(obj_t) <= 16, "an object base must stay within 16 bytes");

bool obj_t::show_owner = false;
// A reference and not a copy, so that objects see at once when the world pointer changes.
karte_t*& obj_t::welt = karte_t::world;

obj_t::obj_t() {
    init();
}

obj_t::obj_t(koord3d p) {
    init();
    pos = p;
}

void obj_t::init() {
    pos = koord3d::invalid;
    pos.spare = 0;
    yoff = 0;
    // Owner 15 in the low half and the dirty flag in the high half give 0x1F.
    owner_flags = (uint8)(NO_OWNER | (dirty << 4));
}

void (*obj_t::on_delete)(const obj_t*) = nullptr;

obj_t::~obj_t() {
    // During a world teardown nothing is unlinked one by one: the callback, the window and the
    // ground lists are all left alone.
    if (world_teardown_t::active()) return;
    if (on_delete) on_delete(this);
    // The address is the key under which show_info() opened the window, so the window has to go
    // before the address can belong to another object.
    destroy_win((ptrdiff_t)this);
    // An object flagged not_on_map is in no list. planquadrat_t::boden_ersetzen() sets the flag on
    // objects that the new ground refused, which spares them the search.
    if (get_flag(not_on_map) || !welt || !welt->is_within_limits(pos.get_2d())) return;

    // No list may keep a pointer to a deleted object: look wider until it is found.
    planquadrat_t* plan = welt->access(pos.get_2d());
    grund_t* gr = plan->get_boden_in_hoehe(pos.z);
    if (gr && gr->obj_remove(this)) return;
    dbg->warning("obj_t::~obj_t()", "couldn't remove %p from %d,%d,%d", (void*)this, pos.x, pos.y, pos.z);
    // The stored height did not lead to the object, so the grounds of the same square are now
    // asked by membership instead.
    gr = plan->get_boden_von_obj(this);
    if (gr && gr->obj_remove(this)) {
        dbg->warning("obj_t::~obj_t()", "removed %p from %d,%d,%d", (void*)this, gr->get_pos().x,
                     gr->get_pos().y, gr->get_pos().z);
        return;
    }
    // The last resort asks every square of the map. This is slow, but is reached only when the
    // object's own square does not list it.
    const koord size = welt->get_size();
    for (sint16 y = 0; y < size.y; y++) {
        for (sint16 x = 0; x < size.x; x++) {
            gr = welt->access_nocheck(koord(x, y))->get_boden_von_obj(this);
            if (gr && gr->obj_remove(this)) {
                dbg->warning("obj_t::~obj_t()", "removed %p from %d,%d,%d", (void*)this, gr->get_pos().x,
                             gr->get_pos().y, gr->get_pos().z);
                return;
            }
        }
    }
}

void obj_t::show_info() {
    create_win(new obj_infowin_t(this), w_info, (ptrdiff_t)this);
}

void obj_t::set_owner(player_t* p) {
    set_player_nr(welt ? welt->sp2num(p) : NO_OWNER);
}

player_t* obj_t::get_owner() const {
    return (welt && get_player_nr() != NO_OWNER) ? welt->get_player(get_player_nr()) : nullptr;
}

const char* obj_t::is_deletable(const player_t* p) {
    if (get_player_nr() == NO_OWNER) return nullptr;
    // Besides the owner, company slot 1 may remove anything. A null company is refused for owned
    // objects.
    if (p && (p->get_player_nr() == get_player_nr() || p->get_player_nr() == 1)) return nullptr;
    return "Der Besitzer erlaubt das Entfernen nicht";
}

void obj_t::rotate90() {
    koord3d turned = pos;
    turned.rotate90(welt ? (sint16)(welt->get_size().y - 1) : 0);
    pos = turned;
    if (pos.spare != 0) {
        // The x offset counts double the y offset, hence the factor of two: (8, -2) becomes (4,
        // 4). The old x is kept because its byte is overwritten before it is needed.
        const sint8 old_x = pos.spare;
        pos.spare = (sint8)(-2 * yoff);
        yoff = (sint8)(old_x / 2);
    }
}

void obj_t::info(cbuffer_t& buf) const {
    char text[256];
    if (get_player_nr() == 1) {
        snprintf(text, sizeof(text), "%s", translator::translate("Eigenbesitz\n"));
    } else if (get_player_nr() == NO_OWNER) {
        snprintf(text, sizeof(text), "%s", translator::translate("Kein Besitzer\n"));
    } else {
        const player_t* owner = get_owner();
        snprintf(text, sizeof(text), "%s", owner ? owner->get_name() : "");
    }
    // Names and translations may end in blanks or line breaks. They are cut so that the breaks
    // appended below are the only ones.
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\n')) text[--n] = 0;
    buf.append(text);
    if (buf.len() > 0) buf.append("\n\n");
}

void obj_t::rdwr(loadsave_t* file) {
    file->start_tag("obj_t");
    if (file->is_version_less(101, 0)) {
        // The position passes through a plain koord3d, because pos also carries the x offset in
        // its spare byte.
        koord3d at = pos;
        at.rdwr(file);
        pos = at;
    }
    // These three bytes are the same fields in the same order as in the slower path below, so a
    // change to one path needs the same change in the other. When peek() gives null, the fields
    // are handled one by one.
    if (const uint8* p = file->is_version_atleast(101, 0) ? file->peek(3) : nullptr) {
        // Offsets and owner at once: most objects of a map are read here.
        pos.spare = (sint8)p[0];
        yoff = (sint8)p[1];
        set_player_nr(p[2]);
        file->skip(3);
        file->end_tag("obj_t");
        return;
    }
    file->rdwr_byte(pos.spare);
    file->rdwr_byte(yoff);
    // The owner shares its byte with the flags, so it travels in a copy and is put back only when
    // loading.
    sint8 owner = (sint8)get_player_nr();
    file->rdwr_byte(owner);
    if (file->is_loading()) set_player_nr((uint8)owner);
    file->end_tag("obj_t");
}

void obj_t::display(int xpos, int ypos, sint8 clip_num) const {
    image_id image = get_image();
    const image_id outline = get_outline_image();
    if (image == IMG_EMPTY && outline == IMG_EMPTY) return;

    const int r = get_tile_raster_width();
    add_screen_offset(xpos, ypos, r);
    // Offsets are 64ths of the raster width: an offset of 16 at width 128 moves the image by 32
    // pixels.
    xpos += (pos.spare * r) >> 6;
    ypos += (yoff * r) >> 6;
    // The loop moves ypos up by one raster width per layer, but the outline and the highlight
    // belong to the lowest layer.
    const int start_ypos = ypos;
    const player_t* owner = get_owner();

    // Only an empty image ends the loop, so an override of get_image(n) must return IMG_EMPTY for
    // some n.
    for (int n = 1; image != IMG_EMPTY; n++) {
        if (get_player_nr() == NO_OWNER) {
            display_normal(image, xpos, ypos, 0, true, get_flag(dirty), clip_num);
        } else if (show_owner && owner) {
            display_blend(image, xpos, ypos, 0, color_idx_to_rgb(owner->get_player_color1() + 2) | 0x680000,
                          true, get_flag(dirty), clip_num);
        } else {
            display_color(image, xpos, ypos, (sint8)get_player_nr(), true, get_flag(dirty), clip_num);
        }
        ypos -= r;
        image = get_image(n);
    }

    // An outline colour without transparency bits draws no outline, and the highlight gets its
    // turn instead. The two are not drawn together.
    if (outline != IMG_EMPTY && (get_outline_colour() & 0x780000) != 0) {
        display_blend(outline, xpos, start_ypos, 0, get_outline_colour(), true, get_flag(dirty), clip_num);
    } else if (get_flag(highlight)) {
        display_blend(get_image(), xpos, start_ypos, 0, color_idx_to_rgb(131) | 0x680000, true, true,
                      clip_num);
    }
}

void obj_t::display_after(int xpos, int ypos, sint8 clip_num) const {
    const image_id image = get_front_image();
    if (image == IMG_EMPTY) return;
    const int r = get_tile_raster_width();
    add_screen_offset(xpos, ypos, r);
    xpos += (pos.spare * r) >> 6;
    ypos += (yoff * r) >> 6;
    const player_t* owner = get_owner();
    // Here the highlight replaces the normal drawing instead of lying on top as in display(), and
    // the owner blend takes precedence over it.
    const uint32 highlight_colour = color_idx_to_rgb(131) | 0x680000;
    if (get_player_nr() == NO_OWNER) {
        if (get_flag(highlight))
            display_blend(image, xpos, ypos, 0, highlight_colour, true, get_flag(dirty), clip_num);
        else
            display_normal(image, xpos, ypos, 0, true, get_flag(dirty), clip_num);
    } else if (show_owner && owner) {
        display_blend(image, xpos, ypos, 0, color_idx_to_rgb(owner->get_player_color1() + 2) | 0x680000, true,
                      get_flag(dirty), clip_num);
    } else if (get_flag(highlight)) {
        display_blend(image, xpos, ypos, 0, highlight_colour, true, get_flag(dirty), clip_num);
    } else {
        display_color(image, xpos, ypos, (sint8)get_player_nr(), true, get_flag(dirty), clip_num);
    }
}

void obj_t::mark_image_dirty(image_id img, sint8 y) const {
    const karte_t* w = welt;
    if (img == IMG_EMPTY || !w || !w->get_viewport() || pos == koord3d::invalid) return;
    // The x offset is the object's own, while the vertical one comes from the caller and may
    // differ from the stored yoff.
    const scr_coord sc = w->get_viewport()->get_screen_coord(pos, koord(pos.spare, y));
    display_mark_img_dirty(img, sc.x, sc.y);
}

bool obj_t::is_in_snow() const {
    const karte_t* w = welt;
    if (!w) return false;
    if (pos.z >= w->get_snowline()) return true;
    const planquadrat_t* plan = w->access(pos.get_2d());
    return plan && plan->get_climate() == arctic_climate;
}

uint32 obj_t::year_phase() {
    const karte_t* w = welt;
    if (!w) return 1;
    const uint32 shift = w->get_ticks_per_world_month_shift();
    // The top three bits of the time within the month give the eighth: with a shift of 20 the
    // ticks move right by 17. Month index 3 and eighth 5 give 3 * 8 + 5 + 1 = 30. A shift below 3
    // would make the shift count negative, so the eighth is then 0.
    const uint32 eighth = shift >= 3 ? (w->get_ticks() >> (shift - 3)) & 7 : 0;
    return (w->get_current_month() % 12) * 8 + eighth + 1;
}
