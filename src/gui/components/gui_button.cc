/*
 * Draws one clickable widget in several looks and turns mouse and key events into listener calls.
 * The low bits of typ choose the look in the size, event and drawing code, while the flag bits
 * decide who changes pressed. set_typ and set_text size the widget from the theme and the
 * translated text, infowin_event updates pressed and calls the listeners, and draw picks images
 * and colours from the result. The text pointer and the map target share one storage, so the code
 * tests for posbutton before it reads text.
 */
#include "gui/components/gui_button.h"

#include "boden/grund.h"
#include "dataobj/translator.h"
#include "display/blend.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "display/viewport.h"
#include "gui/components/gui_size_pass.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jorworld.h"

namespace {

int text_width(const char* t) {
    return t ? display_calc_proportional_string_len_width(t, 0x7FFF) : 0;
}

bool has_text(const char* t) {
    return t && *t;
}

} // namespace

button_t::button_t() : gui_component_t(false), b_enabled(true), b_no_translate(false), text(nullptr) {
    background_color = color_idx_to_rgb(215);
    text_color = gui_theme_t::gui_color_button_text;
    init(box, "");
}

// The order matters: b_no_translate and the type must be in place before set_text, which reads
// both, and an explicit size comes last because set_typ and set_text may each resize the button. A
// repeated init drops the tooltip, so set_tooltip belongs after it.
void button_t::init(type typ_, const char* text_, scr_coord pos_, scr_size size_) {
    tooltip = nullptr;
    translated_tooltip = nullptr;
    b_no_translate = typ_ == posbutton;
    set_typ(typ_);
    set_text(text_);
    set_pos(pos_);
    if (size_ != scr_size::invalid) set_size(size_);
}

scr_coord_val button_t::translated_width() const {
    return measured.of(translated_text, [](const char* t) { return text_width(t); });
}

// With a 12 pixel box, a 4 pixel gap and a 50 pixel text the width is 66; without a text the gap
// goes too, which leaves 12. The height is the larger of box and font.
scr_size button_t::checkbox_size() const {
    const scr_coord_val h =
        std::max<scr_coord_val>(gui_theme_t::gui_checkbox_size.h, large_font_total_height);
    if (has_text(translated_text)) {
        return scr_size(
            gui_theme_t::gui_checkbox_size.w + gui_theme_t::gui_hspace + text_width(translated_text), h);
    }
    return scr_size(gui_theme_t::gui_checkbox_size.w, h);
}

// The flag bits are masked off for the switch, so square_automatic (1 + 128 + 256 = 385) takes the
// square case by 385 & 127 = 1. The known looks overwrite the current size, so a caller's own size
// has to be set afterwards.
void button_t::set_typ(type t) {
    typ = t;
    text_color = gui_theme_t::gui_color_button_text;
    switch (typ & TYPE_MASK) {
    case square:
        text_color = gui_theme_t::gui_color_checkbox_text;
        if (has_text(translated_text)) set_text(text);
        set_size(checkbox_size());
        break;
    case box:
        text_color = gui_theme_t::gui_color_colored_button_text;
        [[fallthrough]];
    case roundbox:
        set_size(scr_size(gui_theme_t::gui_button_size.w,
                          std::max<scr_coord_val>(gui_theme_t::gui_button_size.h, large_font_total_height)));
        break;
    case arrowleft:
    case repeatarrowleft:
        set_size(gui_theme_t::gui_arrow_left_size);
        break;
    case arrowright:
    case repeatarrowright:
        set_size(gui_theme_t::gui_arrow_right_size);
        break;
    case arrowup:
        set_size(gui_theme_t::gui_arrow_up_size);
        break;
    case arrowdown:
        set_size(gui_theme_t::gui_arrow_down_size);
        break;
    case posbutton:
        b_no_translate = true;
        set_size(gui_theme_t::gui_pos_button_size);
        break;
    default:
        break;
    }
    update_focusability();
}

void button_t::update_focusability() {
    const int low = typ & TYPE_MASK;
    set_focusable(low == square || low == box || low == roundbox);
}

void button_t::set_text(const char* t) {
    // This test must come first: storing a pointer in text would overwrite the target, which lies
    // in the same union.
    if ((typ & TYPE_MASK) == posbutton) {
        // The storage holds the target position; a position button shows no text.
        translated_text = nullptr;
        return;
    }
    text = t;
    translated_text = (b_no_translate || !t) ? t : translator::translate(t);
    // Comes after the translation because the width depends on the translated string; an empty
    // text leaves the size alone.
    if ((typ & TYPE_MASK) == square && has_text(translated_text)) set_size(checkbox_size());
}

void button_t::set_tooltip(const char* t) {
    tooltip = t;
    translated_tooltip = !t ? nullptr : (b_no_translate ? t : translator::translate(t));
}

// For position buttons: in other types these two numbers would replace the text pointer, as both
// share the union.
void button_t::set_targetpos(koord k) {
    target.x = k.x;
    target.y = k.y;
}

// draw calls this for its tooltip test, so a non-state button with a tooltip also loses its
// pressed look there once the pointer has left.
bool button_t::getroffen(int x, int y) {
    const bool hit = gui_component_t::getroffen(x, y);
    if (!hit && !is_state()) pressed = false;
    return hit;
}

// Independent of the current size. A push button with 92 pixels in the theme, a 100 pixel text and
// a gui_hspace of 4 needs max(92, 100 + 2 * 4) = 108.
scr_size button_t::get_min_size() const {
    switch (typ & TYPE_MASK) {
    case square: {
        const scr_coord_val extra =
            has_text(translated_text) ? translated_width() + gui_theme_t::gui_hspace : 0;
        return scr_size(gui_theme_t::gui_checkbox_size.w + extra,
                        std::max<scr_coord_val>(gui_theme_t::gui_checkbox_size.h, large_font_total_height));
    }
    case box:
    case roundbox:
        return scr_size(std::max<scr_coord_val>(gui_theme_t::gui_button_size.w,
                                                translated_width() + 2 * gui_theme_t::gui_hspace),
                        std::max<scr_coord_val>(gui_theme_t::gui_button_size.h, large_font_total_height));
    case arrowleft:
    case repeatarrowleft:
        return gui_theme_t::gui_arrow_left_size;
    case arrowright:
    case repeatarrowright:
        return gui_theme_t::gui_arrow_right_size;
    case arrowup:
        return gui_theme_t::gui_arrow_up_size;
    case arrowdown:
        return gui_theme_t::gui_arrow_down_size;
    case posbutton:
        return gui_theme_t::gui_pos_button_size;
    default:
        return scr_size(0, 0);
    }
}

scr_size button_t::get_max_size() const {
    const int low = typ & TYPE_MASK;
    if ((typ & flexible) && (low == square || low == box || low == roundbox)) {
        return scr_size(scr_size::inf.w, get_min_size().h);
    }
    return get_min_size();
}

bool button_t::infowin_event(const event_t* ev) {
    const bool posbutton_type = (typ & TYPE_MASK) == posbutton;
    // Opening the window looks both strings up again, so they follow the translator's present
    // answer; the size is not recomputed.
    if (ev->ev_class == EV_WINDOW && ev->ev_code == WINCODE_OPEN) {
        if (!posbutton_type && text) translated_text = b_no_translate ? text : translator::translate(text);
        if (tooltip) translated_tooltip = b_no_translate ? tooltip : translator::translate(tooltip);
    }
    if (ev->ev_class == EV_KEYBOARD) {
        if (ev->ev_code == ' ' && get_focus()) {
            call_listeners((long)0);
            return true;
        }
        return false;
    }
    if (!b_enabled || ev->ev_class == EV_WINDOW_RESIZE) return false;

    // Both tests are half open: at a width of 20, x from 0 to 19 is inside and 20 is not.
    const bool press_inside = ev->cx >= 0 && ev->cy >= 0 && ev->cx < size.w && ev->cy < size.h;
    const bool pointer_inside = ev->mx >= 0 && ev->my >= 0 && ev->mx < size.w && ev->my < size.h;
    const bool left_release = ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT;

    // A press that began here but ends outside calls no listener. On that release a non-state
    // button takes its look from the mouse button state; other events outside leave pressed as it
    // is.
    if (!pointer_inside) {
        if (is_state()) return false;
        if (press_inside && left_release) pressed = ev->button_state == (sint32)BUTTON_LEFT;
        return false;
    }
    if (!press_inside) return false;

    // State buttons are skipped, since their pressed is the selection and not the momentary mouse
    // state.
    if (!is_state()) pressed = ev->button_state == (sint32)BUTTON_LEFT;
    if (left_release) {
        if (posbutton_type) {
            const koord k = get_targetpos();
            // The listeners get the address of a local, valid during the call; one that needs the
            // position later must copy it.
            call_listeners(&k);
            karte_t* world = karte_t::world;
            if (typ == posbutton_automatic && world && world->get_viewport()) {
                world->get_viewport()->change_world_position(koord3d(k, world->max_hgt(k)));
            }
        } else {
            // Toggled before the call, as listeners such as gui_button_to_chart_t read pressed to
            // learn the new state.
            if (typ & automatic) pressed = !pressed;
            call_listeners((long)0);
        }
    } else if (ev->ev_class == EV_REPEAT && ev->ev_code == BUTTON_LEFT) {
        // Looks numbered above arrowdown (7), such as the repeating arrows 8 and 9, fire while
        // held; the value 1 tells listeners a repeat from the 0 of a release.
        if ((typ & TYPE_MASK) > arrowdown) call_listeners((long)1);
    }
    return true;
}

// For a rectangle at x 20, 10 wide, with offset 1, the horizontal lines cover x 20 to 29 and the
// vertical ones stand at 19 and 30, so the corner pixels stay free.
void button_t::draw_focus_rect(scr_rect r, scr_coord_val offset) {
    const PIXVAL c = color_idx_to_rgb(215);
    display_fillbox_wh_clip_rgb(r.x - offset + 1, r.y - offset, r.w + 2 * offset - 2, 1, c, true);
    display_fillbox_wh_clip_rgb(r.x - offset + 1, r.y + r.h + offset - 1, r.w + 2 * offset - 2, 1, c, true);
    display_vline_wh_clip_rgb(r.x - offset, r.y - offset + 1, r.h + 2 * offset - 2, c, true);
    display_vline_wh_clip_rgb(r.x + r.w + offset - 1, r.y - offset + 1, r.h + 2 * offset - 2, c, true);
}

void button_t::draw(scr_coord offset) {
    if (!is_visible()) return;
    const scr_rect area(pos + offset, size);
    // Index into the theme's images: 0 normal, 1 pressed, 2 disabled. Disabled wins over pressed,
    // as it does for the colour.
    const int state_index = !b_enabled ? 2 : (pressed ? 1 : 0);
    PIXVAL colour = pressed ? gui_theme_t::gui_color_button_text_selected : text_color;
    if (!b_enabled) colour = gui_theme_t::gui_color_button_text_disabled;
    const bool focused = win_get_focus() == this;
    const int low = typ & TYPE_MASK;
    // low is tested first because text shares its storage with the target of a position button.
    const bool has_own_text = low != posbutton && text;

    switch (low) {
    case box:
    case roundbox: {
        scr_size tl;
        scr_coord br;
        if (low == box) {
            display_img_stretch(gui_theme_t::button_tiles[state_index], area);
            display_img_stretch_blend(gui_theme_t::button_color_tiles[b_enabled && pressed ? 1 : 0], area,
                                      background_color | TRANSPARENT75 | BLEND_OUTLINE);
            if (pressed) colour = gui_theme_t::gui_color_colored_button_text_selected;
            if (!b_enabled) colour = gui_theme_t::gui_color_button_text_disabled;
            tl = gui_theme_t::gui_color_button_text_offset;
            br = gui_theme_t::gui_color_button_text_offset_right;
        } else {
            display_img_stretch(gui_theme_t::round_button_tiles[state_index], area);
            tl = gui_theme_t::gui_button_text_offset;
            br = gui_theme_t::gui_button_text_offset_right;
        }
        if (has_own_text && translated_text) {
            // The text area is the button less its margins: 100 pixels with 4 left and 6 right
            // leave 90. The old clip is put back afterwards, or later drawing would be cut to this
            // area.
            const scr_rect r(area.x + tl.w, area.y + tl.h, area.w - tl.w - br.x, area.h - tl.h - br.y);
            const clip_dimension old = display_get_clip_wh();
            display_set_clip_wh(r.x, r.y, r.w, r.h, 0, true);
            display_proportional_ellipsis_rgb(r, translated_text, ALIGN_CENTER_H | ALIGN_CENTER_V | DT_CLIP,
                                              colour, true);
            display_set_clip_wh(old.x, old.y, old.w, old.h);
        }
        if (focused) draw_focus_rect(area);
        break;
    }
    case square: {
        // Centres the box in a taller widget: height 20 and box 12 leave 4 pixels above it.
        const scr_coord_val y = area.y + (area.h - gui_theme_t::gui_checkbox_size.h) / 2;
        display_img_aligned(
            gui_theme_t::check_button_img[state_index],
            scr_rect(area.x, y, gui_theme_t::gui_checkbox_size.w, gui_theme_t::gui_checkbox_size.h),
            ALIGN_LEFT | ALIGN_CENTER_V, true);
        if (has_own_text && translated_text) {
            const PIXVAL c = b_enabled ? text_color : gui_theme_t::gui_color_checkbox_text_disabled;
            const scr_coord_val left = gui_theme_t::gui_checkbox_size.w + gui_theme_t::gui_hspace;
            const scr_rect r(area.x + left, area.y, area.w - left, area.h);
            const clip_dimension old = display_get_clip_wh();
            display_set_clip_wh(r.x, r.y, r.w, r.h, 0, true);
            display_proportional_ellipsis_rgb(r, translated_text, ALIGN_LEFT | ALIGN_CENTER_V | DT_CLIP, c,
                                              true);
            display_set_clip_wh(old.x, old.y, old.w, old.h);
        }
        if (focused) {
            draw_focus_rect(
                scr_rect(area.x, y, gui_theme_t::gui_checkbox_size.w, gui_theme_t::gui_checkbox_size.h));
        }
        break;
    }
    case arrowleft:
    case repeatarrowleft:
        display_img_aligned(gui_theme_t::arrow_button_left_img[state_index], area,
                            ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        break;
    case arrowright:
    case repeatarrowright:
        display_img_aligned(gui_theme_t::arrow_button_right_img[state_index], area,
                            ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        break;
    case arrowup:
        display_img_aligned(gui_theme_t::arrow_button_up_img[state_index], area,
                            ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        break;
    case arrowdown:
        display_img_aligned(gui_theme_t::arrow_button_down_img[state_index], area,
                            ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        break;
    case posbutton: {
        int i = state_index;
        // An idle position button is drawn as pressed while the view sits exactly on its target
        // with no fine offset; pressed itself does not change.
        if (i == 0) {
            karte_t* world = karte_t::world;
            const koord k = get_targetpos();
            if (world && world->get_viewport() && world->is_within_limits(k)) {
                const viewport_t* vp = world->get_viewport();
                if (const grund_t* gr = world->lookup_kartenboden(k)) {
                    if (vp->get_x_off() == 0 && vp->get_y_off() == 0 &&
                        vp->get_world_position() == vp->get_map2d_coord(gr->get_pos())) {
                        i = 1;
                    }
                }
            }
        }
        display_img_aligned(gui_theme_t::pos_button_img[i], area, ALIGN_CENTER_H | ALIGN_CENTER_V, true);
        break;
    }
    default:
        break;
    }

    if (translated_tooltip) {
        // getroffen takes coordinates relative to the parent, so offset is subtracted but pos is
        // not. It runs after the images, so a release it causes shows in the next draw.
        const scr_coord parent_mouse(get_mouse_x() - offset.x, get_mouse_y() - offset.y);
        if (getroffen(parent_mouse.x, parent_mouse.y)) {
            win_set_tooltip(get_mouse_x() + 16, area.y + area.h + 12, translated_tooltip, this);
        }
    }
}
