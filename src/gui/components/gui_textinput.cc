/*
 * Edits one line of text in place in a buffer the caller supplies, and draws it with selection,
 * beam and unfinished input-method text. Both cursors are byte offsets: the head moves, the tail
 * marks the other end of the selection, and equal values mean no selection. Events change the
 * buffer and set text_dirty, which decides whether Enter or losing focus calls the listeners.
 * Drawing runs from draw() through display_with_focus(), which follows focus changes, to
 * display_with_cursor(), which scrolls and paints. The hidden variant replaces that last step and
 * the mouse release to work with stars.
 */
#include "gui/components/gui_textinput.h"

#include <cstdio>
#include <cstring>

#include "clipboard_s2.h"
#include "dataobj/translator.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "display/text.h"
#include "gui/gui_frame.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jorevent.h"
#include "jorsys_s2.h"
#include "jordebug.h"

namespace {

// UTF-8 of any code point up to U+10FFFF (surrogates and larger values become '?').
size_t encode_utf8(utf32 c, char* out) {
    // Writes 1 to 4 bytes without a terminator and returns their number. U+00E9 becomes C3 A9, and
    // U+20AC becomes E2 82 AC.
    if (c < 0x80) {
        out[0] = (char)c;
        return 1;
    }
    if (c < 0x800) {
        out[0] = (char)(0xC0 | (c >> 6));
        out[1] = (char)(0x80 | (c & 0x3F));
        return 2;
    }
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        out[0] = '?';
        return 1;
    }
    if (c < 0x10000) {
        out[0] = (char)(0xE0 | (c >> 12));
        out[1] = (char)(0x80 | ((c >> 6) & 0x3F));
        out[2] = (char)(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = (char)(0xF0 | (c >> 18));
    out[1] = (char)(0x80 | ((c >> 12) & 0x3F));
    out[2] = (char)(0x80 | ((c >> 6) & 0x3F));
    out[3] = (char)(0x80 | (c & 0x3F));
    return 4;
}

// Replaces every byte that does not start or continue a valid character by '?', in place.
void replace_invalid_utf8(char* text) {
    utf8* p = (utf8*)text;
    while (*p) {
        size_t len;
        utf8_decoder_t::decode(p, len);
        // A valid character from 0x80 up takes at least two bytes, so a length of 1 here marks a
        // stray byte. One byte replaces one byte, so the text's length and offsets into it stay
        // valid.
        if (len == 1 && *p >= 0x80) *p = '?';
        p += len;
    }
}

bool is_space(char c) {
    return c == ' ';
}

} // namespace

gui_textinput_t::gui_textinput_t()
    : gui_component_t(true), align(ALIGN_LEFT), textcol(gui_theme_t::gui_color_edit_text) {}

size_t gui_textinput_t::text_length() const {
    return text ? strlen(text) : 0;
}

// The caller can shorten the buffer between two events or draws, so the cursors are brought back
// within the text before they serve as offsets.
void gui_textinput_t::clamp_cursors() {
    const size_t len = text_length();
    if (head_cursor_pos > len) head_cursor_pos = len;
    if (tail_cursor_pos > len) tail_cursor_pos = len;
}

void gui_textinput_t::set_text(char* buffer, size_t max_len) {
    text = buffer;
    max = max_len;
    if (text && max > 0) {
        // max counts the terminator, so the longest text is max - 1 bytes.
        if (strnlen(text, max) >= max) {
            // No terminator within the capacity: cut at the last whole character that fits.
            text[max - 1] = 0;
            const sint32 start = utf8_get_prev_char((const utf8*)text, max - 1);
            size_t n = 0;
            utf8_decoder_t::decode((const utf8*)text + (start > 0 ? start : 0), n);
            if (start >= 0 && (size_t)start + n > max - 1) text[start] = 0;
        }
        replace_invalid_utf8(text);
    }
    // Selects the whole text, so the first character typed replaces it. A newly set text is no
    // edit, hence text_dirty is cleared.
    head_cursor_pos = text_length();
    tail_cursor_pos = 0;
    text_dirty = false;
}

// Keeps the unfinished input-method text apart from the buffer, which gets nothing of it until an
// EV_TEXT event arrives. An empty string, or a field without focus, just ends the composition.
void gui_textinput_t::set_composition_status(char* c, int start, int length) {
    composition.clear();
    if (!c || !*c || win_get_focus() != this) return;
    // The composition takes the place of the selection, as typed text would.
    remove_selection();
    composition.append(c);
    const size_t clen = composition.len();
    // Start and length are forced into the string: with 6 bytes, start 4 and length 5 become 4 and
    // 2.
    composition_target_start = start < 0 ? 0 : ((size_t)start > clen ? clen : (size_t)start);
    const size_t rest = clen - composition_target_start;
    composition_target_length = length < 0 ? 0 : ((size_t)length > rest ? rest : (size_t)length);
    gui_frame_t* top = win_get_top();
    const scr_coord wpos = top ? win_get_pos(top) : scr_coord(0, 0);
    // The reported position includes the composition up to its target part, so it points at the
    // part being converted rather than at the cursor.
    const int width = display_calc_proportional_string_len_width(c, composition_target_start);
    dr_notify_input_pos(wpos.x + get_current_cursor_x() + width,
                        wpos.y + pos.y + gui_theme_t::gui_titlebar_height);
}

scr_coord_val gui_textinput_t::get_current_cursor_x() {
    clamp_cursors();
    const int w = text ? display_calc_proportional_string_len_width(text, head_cursor_pos) : 0;
    // The result is relative to the parent: a field at 50 with 30 of text before the cursor and 10
    // scrolled away gives 70.
    return pos.x + w - scroll_offset;
}

size_t gui_textinput_t::calc_cursor_pos(int x) {
    if (!text) return 0;
    const char* p = text;
    int width = 0;
    unsigned char bytes, pixels;
    while (*p) {
        const char* next = p;
        get_next_char_with_metrics(next, bytes, pixels);
        // Stops at the first character whose middle is at or past x. With characters 8 wide, no
        // scrolling and x = 13, the first fails (4 < 12) and the second stops the walk (12), so
        // the result is 1.
        if (bytes == 0 || width + pixels / 2 >= x + scroll_offset - 1) break;
        width += pixels;
        p = next;
    }
    return (size_t)(p - text);
}

// Removes the bytes between the cursors, whichever comes first, and returns whether there were
// any. "abcdef" with the cursors at 4 and 1 becomes "aef" with both at 1.
bool gui_textinput_t::remove_selection() {
    if (!text) return false;
    clamp_cursors();
    if (head_cursor_pos == tail_cursor_pos) return false;
    const size_t lo = head_cursor_pos < tail_cursor_pos ? head_cursor_pos : tail_cursor_pos;
    const size_t hi = head_cursor_pos < tail_cursor_pos ? tail_cursor_pos : head_cursor_pos;
    // The extra byte moves the terminator along with the rest.
    memmove(text + lo, text + hi, strlen(text + hi) + 1);
    head_cursor_pos = tail_cursor_pos = lo;
    text_dirty = true;
    return true;
}

scr_size gui_textinput_t::get_min_size() const {
    return scr_size(16 * large_font_total_height, large_font_total_height + 4);
}

scr_size gui_textinput_t::get_max_size() const {
    return scr_size(scr_size::inf.w, large_font_total_height + 4);
}

// Inserts one character at the head cursor, or nothing if it does not fit. The text must not be
// null, the cursors must be within it, and the selection must already be gone; both callers see to
// that.
bool gui_textinput_t::insert_char(utf32 c) {
    char utf8buf[16];
    const char* ins = utf8buf;
    size_t n;
    if (c <= 127) {
        utf8buf[0] = (char)c;
        n = 1;
    } else {
        char key[16];
        // A translation may replace a character beyond ASCII: U+20AC is looked up as CHR20AC. An
        // answer equal to the key means there is none, and the character is then stored as UTF-8.
        snprintf(key, sizeof(key), "CHR%X", (unsigned)c);
        const char* replacement = translator::translate(key);
        if (replacement && strcmp(replacement, key) != 0) {
            ins = replacement;
            n = strnlen(replacement, 15);
        } else {
            n = encode_utf8(c, utf8buf);
        }
    }
    const size_t len = strlen(text);
    // One byte stays reserved for the terminator: with max 10 and 8 bytes of text, 1 more byte
    // fits and 2 do not.
    if (len + n >= max) return false;
    // Moves the rest with its terminator first, to open a gap of n bytes before the new ones are
    // copied in.
    memmove(text + head_cursor_pos + n, text + head_cursor_pos, len - head_cursor_pos + 1);
    memcpy(text + head_cursor_pos, ins, n);
    head_cursor_pos += n;
    tail_cursor_pos = head_cursor_pos;
    return true;
}

bool gui_textinput_t::infowin_event(const event_t* ev) {
    if (ev->ev_class == EV_KEYBOARD) {
        if (!text) {
            // Without a buffer there is nothing to edit, but the key still counts as handled.
            dbg->message("gui_textinput_t::infowin_event", "called but text is NULL");
            return true;
        }
        clamp_cursors();
        const bool ctrl = (ev->ev_key_mod & MOD_CTRL) != 0;
        const bool shift = (ev->ev_key_mod & MOD_SHIFT) != 0;
        size_t len = strlen(text);
        const uint32 code = ev->ev_code;
        switch (code) {
        // The control codes 1, 3, 24 and 22 select everything, copy, cut and paste, and act only
        // with Ctrl held.
        case 1:
            if (ctrl) {
                head_cursor_pos = len;
                tail_cursor_pos = 0;
            }
            break;
        case 3:
        case 24:
            if (ctrl && head_cursor_pos != tail_cursor_pos) {
                const size_t lo = head_cursor_pos < tail_cursor_pos ? head_cursor_pos : tail_cursor_pos;
                const size_t hi = head_cursor_pos < tail_cursor_pos ? tail_cursor_pos : head_cursor_pos;
                // Copies before cutting, since remove_selection() overwrites the bytes.
                dr_copy(text + lo, hi - lo);
                if (code == 24) remove_selection();
            }
            break;
        case 22:
            if (ctrl) {
                remove_selection();
                // The removal may have shortened the text, so the length is read again before the
                // free room is worked out.
                len = strlen(text);
                // Signed, so a full buffer gives 0 or less instead of wrapping round. With max 20
                // and 15 bytes of text, 4 remain next to the terminator.
                const sint64 room = (sint64)max - (sint64)len - 1;
                if (room > 0) {
                    const size_t n = dr_paste(text + head_cursor_pos, (size_t)room);
                    // Another program's clipboard may hold any bytes.
                    replace_invalid_utf8(text);
                    // n still holds after the replacement above, because that never changes the
                    // text's length.
                    head_cursor_pos = tail_cursor_pos = head_cursor_pos + n;
                }
                text_dirty = true;
            }
            break;
        case KEYCODE_BACKSPACE:
            if (len > 0) text_dirty = true;
            // A selection is removed by itself; otherwise the whole character before the cursor
            // goes, however many bytes it has. In that second case the text is still untouched, so
            // len is valid.
            if (!remove_selection() && head_cursor_pos > 0) {
                const sint32 prev = utf8_get_prev_char((const utf8*)text, head_cursor_pos);
                const size_t start = prev > 0 ? (size_t)prev : 0;
                memmove(text + start, text + head_cursor_pos, len - head_cursor_pos + 1);
                head_cursor_pos = tail_cursor_pos = start;
            }
            break;
        case KEYCODE_DELETE:
            if (len > 0) text_dirty = true;
            if (!remove_selection() && head_cursor_pos < len) {
                const size_t next = utf8_get_next_char((const utf8*)text, head_cursor_pos);
                memmove(text + head_cursor_pos, text + next, len - next + 1);
                tail_cursor_pos = head_cursor_pos;
            }
            break;
        case KEYCODE_ENTER:
            if (text_dirty) {
                // Cleared before the call, so a later loss of focus does not report the same edit
                // again. The value 1 stands for Enter, 0 for lost focus.
                text_dirty = false;
                call_listeners((long)1);
            }
            // A listener may have changed the buffer, so the length is measured again instead of
            // using len.
            head_cursor_pos = strlen(text);
            tail_cursor_pos = 0;
            cursor_reference_time = dr_time();
            // False leaves the key to the caller, as for Tab and Escape below.
            return false;
        case KEYCODE_TAB:
            head_cursor_pos = len;
            tail_cursor_pos = 0;
            cursor_reference_time = dr_time();
            return false;
        case KEYCODE_ESCAPE:
            return false;
        // Up and Down change nothing but count as handled.
        case KEYCODE_UP:
        case KEYCODE_DOWN:
            break;
        case KEYCODE_RIGHT:
            if (head_cursor_pos < len) {
                // With Ctrl, skips the rest of the word and then the blanks, to the start of the
                // next word: in "ab  cd" from 0 to 4.
                if (ctrl) {
                    while (head_cursor_pos < len && !is_space(text[head_cursor_pos])) head_cursor_pos++;
                    while (head_cursor_pos < len && is_space(text[head_cursor_pos])) head_cursor_pos++;
                } else {
                    head_cursor_pos = utf8_get_next_char((const utf8*)text, head_cursor_pos);
                }
                // Shift leaves the tail where it is, which extends the selection; without it the
                // tail follows and the selection ends.
                if (!shift) tail_cursor_pos = head_cursor_pos;
            }
            break;
        case KEYCODE_LEFT:
            if (head_cursor_pos > 0) {
                // Skips the blanks first and then the word, so it ends at a word's start: in "ab
                // cd" from 4 to 0.
                if (ctrl) {
                    while (head_cursor_pos > 0 && is_space(text[head_cursor_pos - 1])) head_cursor_pos--;
                    while (head_cursor_pos > 0 && !is_space(text[head_cursor_pos - 1])) head_cursor_pos--;
                } else {
                    const sint32 prev = utf8_get_prev_char((const utf8*)text, head_cursor_pos);
                    head_cursor_pos = prev > 0 ? (size_t)prev : 0;
                }
                if (!shift) tail_cursor_pos = head_cursor_pos;
            }
            break;
        case KEYCODE_HOME:
            head_cursor_pos = 0;
            if (!shift) tail_cursor_pos = 0;
            break;
        case KEYCODE_END:
            head_cursor_pos = len;
            if (!shift) tail_cursor_pos = len;
            break;
        default:
            // Other control codes are swallowed without any effect.
            if (code < 32) break;
            // Function and paging keys are no characters; the window may want them.
            if ((code >= KEYCODE_F1 && code <= KEYCODE_F15) || code == KEYCODE_PGUP || code == KEYCODE_PGDN) {
                return false;
            }
            // The selection goes first, which also makes room; it stays removed even if the new
            // character does not fit.
            remove_selection();
            text_dirty = true;
            insert_char(code);
            break;
        }
        // Restarting the blink time shows the beam right after a key.
        cursor_reference_time = dr_time();
        return true;
    }

    if (ev->ev_class == EV_TEXT) {
        // Finished text ends the composition, whose place it takes.
        composition.clear();
        if (text && ev->ev_ptr) {
            clamp_cursors();
            remove_selection();
            const utf8* p = (const utf8*)ev->ev_ptr;
            while (*p) {
                const utf32 c = utf8_decoder_t::decode(p);
                // Stops at the first character that does not fit; those inserted before it stay.
                if (!insert_char(c)) break;
                text_dirty = true;
            }
        }
        return false;
    }

    if (ev->ev_class == EV_WINDOW) {
        if (ev->ev_code == WINCODE_FOCUS_LOST) {
            // Reports pending edits with 0, so a listener can tell leaving the field from pressing
            // Enter.
            if (text_dirty) call_listeners((long)0);
            return true;
        }
        return false;
    }

    // The press position is relative to the field, and both edges count as inside.
    const bool press_inside = ev->cx >= 0 && ev->cx <= size.w && ev->cy >= 0 && ev->cy <= size.h;
    if (ev->ev_class == EV_PRESS && ev->ev_code == BUTTON_LEFT) {
        if (!press_inside) return false;
        tail_cursor_pos = 0;
        if (text) {
            // Adding scroll_offset turns the position in the field into one in the text. Both
            // cursors land there, which drops the selection and sets the tail for a drag.
            head_cursor_pos = tail_cursor_pos = display_fit_proportional(text, ev->cx + scroll_offset - 2);
        }
        cursor_reference_time = dr_time();
        return true;
    }
    if (ev->ev_class == EV_DRAG && (ev->button_state & BUTTON_LEFT) && press_inside) {
        // Only the head follows the mouse, so the selection spans from the press to here. The test
        // above uses the press position, so the mouse itself may leave the field.
        if (text) head_cursor_pos = display_fit_proportional(text, ev->mx + scroll_offset - 1);
        cursor_reference_time = dr_time();
        return true;
    }
    if ((ev->ev_class == EV_DOUBLE_PRESS || ev->ev_class == EV_TRIPLE_PRESS) && ev->ev_code == BUTTON_LEFT &&
        press_inside && text) {
        clamp_cursors();
        const size_t len = strlen(text);
        // Three presses select everything, two the word around the press: in "one two three" a
        // press at offset 5 gives tail 4 and head 7.
        if (ev->ev_class == EV_TRIPLE_PRESS) {
            tail_cursor_pos = 0;
            head_cursor_pos = len;
        } else {
            head_cursor_pos = display_fit_proportional(text, ev->cx + scroll_offset - 2);
            // Keeps the offset within the text before the loops below read bytes around it.
            if (head_cursor_pos > len) head_cursor_pos = len;
            tail_cursor_pos = head_cursor_pos;
            while (tail_cursor_pos > 0 && !is_space(text[tail_cursor_pos - 1])) tail_cursor_pos--;
            while (head_cursor_pos < len && !is_space(text[head_cursor_pos])) head_cursor_pos++;
        }
    }
    return false;
}

void gui_textinput_t::display_with_focus(scr_coord offset, bool has_focus) {
    // Starts or stops the system's text input once per focus change. This happens while drawing,
    // so a change takes effect with the next draw.
    if (has_focus != focus_received) {
        if (has_focus) {
            cursor_reference_time = dr_time();
            dr_start_textinput();
            gui_frame_t* top = win_get_top();
            const scr_coord wpos = top ? win_get_pos(top) : scr_coord(0, 0);
            dr_notify_input_pos(wpos.x + get_current_cursor_x(),
                                wpos.y + pos.y + gui_theme_t::gui_titlebar_height);
        } else {
            dr_stop_textinput();
        }
        focus_received = has_focus;
    }
    // The beam is shown for 512 units of dr_time() and hidden for the next 512: after 600 it is
    // off, after 1100 on again.
    const bool visible_beam = has_focus && ((dr_time() - cursor_reference_time) & 512) == 0;
    display_with_cursor(offset, has_focus, visible_beam);
}

void gui_textinput_t::draw(scr_coord offset) {
    display_with_focus(offset, win_get_focus() == this);
}

// Scrolls so that the cursor stays in view, then paints in layers: text before the cursor,
// composition, remaining text, selection, beam. A null text leaves just the empty field.
void gui_textinput_t::display_with_cursor(scr_coord offset, bool cursor_active, bool cursor_visible) {
    const scr_rect area(pos + offset, size);
    display_img_stretch(gui_theme_t::editfield, area);
    if (!text) return;
    clamp_cursors();

    const int line = large_font_total_height;
    const scr_coord_val view = area.w - 3;
    const scr_coord_val text_width =
        (scr_coord_val)display_calc_proportional_string_len_width(text, strlen(text));
    // Without focus the cursor counts as 0, so a long text scrolls back to its beginning.
    const scr_coord_val cursor_offset =
        cursor_active ? (scr_coord_val)display_calc_proportional_string_len_width(text, head_cursor_pos) : 0;
    if (text_width > view) {
        if (scroll_offset < 0) scroll_offset = 0;
        // Scrolls no further than needed: with a view of 100, scrolled by 50, a cursor at 180
        // moves the offset to 80, and one at 40 moves it to 40.
        if (cursor_offset - scroll_offset > view) {
            scroll_offset = cursor_offset - view;
        } else if (cursor_offset < scroll_offset) {
            scroll_offset = cursor_offset;
        }
        // Closes the gap at the right end after text was deleted: width 150, view 100 and offset
        // 80 give 50.
        if (scroll_offset + view > text_width) scroll_offset = text_width - view;
    } else {
        // Right alignment uses a negative offset: width 60 in a view of 100 gives -40, which
        // shifts the text 40 to the right. The branch above resets such an offset once the text
        // outgrows the view.
        scroll_offset = align == ALIGN_RIGHT ? text_width - view : 0;
    }

    const clip_dimension old_clip = display_get_clip_wh();
    display_set_clip_wh(area.x + 1, area.y + 1, area.w - 2, area.h - 2, 0, true);

    const scr_coord_val x = area.x - scroll_offset + 2;
    const scr_coord_val y = area.y + (area.h - line) / 2;
    const control_alignment_t flags = ALIGN_LEFT | DT_CLIP;
    // The text is drawn in two parts split at the cursor, so the composition can sit between them
    // and push the rest to the right.
    scr_coord_val end = x + (scr_coord_val)display_text_proportional_len_clip_rgb(
                                x, y, text, flags, textcol, true, (sint32)head_cursor_pos);
    if (composition.len() > 0) {
        const scr_coord_val comp_x = end;
        const scr_coord_val comp_w = (scr_coord_val)display_text_proportional_len_clip_rgb(
            comp_x, y, composition.get_str(), flags, textcol, true, -1);
        display_direct_line_rgb(comp_x, y + line, comp_x + comp_w, y + line - 1, textcol);
        const scr_coord_val seg_x = comp_x + display_calc_proportional_string_len_width(
                                                 composition.get_str(), composition_target_start);
        const scr_coord_val seg_w = (scr_coord_val)display_calc_proportional_string_len_width(
            composition.get_str() + composition_target_start, composition_target_length);
        // Paints the target part of the composition a second time, over the first, in the
        // selection colours.
        display_fillbox_wh_clip_rgb(seg_x, y, seg_w, line, gui_theme_t::gui_color_edit_background_selected,
                                    true);
        display_text_proportional_len_clip_rgb(seg_x, y, composition.get_str() + composition_target_start,
                                               flags, gui_theme_t::gui_color_edit_text_selected, true,
                                               (sint32)composition_target_length);
        end = comp_x + comp_w;
    }
    display_text_proportional_len_clip_rgb(end, y, text + head_cursor_pos, flags, textcol, true, -1);

    // The selection is painted over the finished text: a filled box first, then the same bytes
    // again in the selected colour.
    if (cursor_active && head_cursor_pos != tail_cursor_pos) {
        const size_t lo = head_cursor_pos < tail_cursor_pos ? head_cursor_pos : tail_cursor_pos;
        const size_t hi = head_cursor_pos < tail_cursor_pos ? tail_cursor_pos : head_cursor_pos;
        const scr_coord_val sel_x = x + display_calc_proportional_string_len_width(text, lo);
        const scr_coord_val sel_w =
            (scr_coord_val)display_calc_proportional_string_len_width(text + lo, hi - lo);
        display_fillbox_wh_clip_rgb(sel_x, y, sel_w, line, gui_theme_t::gui_color_edit_background_selected,
                                    true);
        display_text_proportional_len_clip_rgb(
            sel_x, y, text + lo, flags, gui_theme_t::gui_color_edit_text_selected, true, (sint32)(hi - lo));
    }
    // Drawn last so nothing covers it, and one pixel left of the cursor's place.
    if (cursor_visible) {
        display_fillbox_wh_clip_rgb(x + cursor_offset - 1, y, 1, line, gui_theme_t::gui_color_edit_beam,
                                    true);
    }
    // Restores the clip for whatever is drawn next; the early return above comes before the clip
    // is changed.
    display_set_clip_wh(old_clip.x, old_clip.y, old_clip.w, old_clip.h);
}

bool gui_hidden_textinput_t::infowin_event(const event_t* ev) {
    // Places the cursor by the stars shown rather than by the real characters' widths, which the
    // inherited press handling uses. The release sets both cursors, so no selection remains.
    if (ev->ev_class == EV_RELEASE && ev->ev_code == BUTTON_LEFT && ev->cx >= 0 && ev->cx <= size.w &&
        ev->cy >= 0 && ev->cy <= size.h) {
        if (text) {
            const int star = display_calc_proportional_string_len_width("*", 1);
            // Stars are equally wide, so a division gives the character: 20 with stars 6 wide
            // means 3. The loop then turns that count into a byte offset and stops at the end of
            // the text.
            size_t n = star > 0 ? (size_t)(ev->cx / star) : 0;
            size_t p = 0;
            while (n > 0 && text[p]) {
                p = utf8_get_next_char((const utf8*)text, p);
                n--;
            }
            head_cursor_pos = tail_cursor_pos = p;
        }
        cursor_reference_time = dr_time();
        return true;
    }
    return gui_textinput_t::infowin_event(ev);
}

// Draws one star per character, not per byte, from the left edge; scrolling, selection and
// composition are not shown.
void gui_hidden_textinput_t::display_with_cursor(scr_coord offset, bool, bool cursor_visible) {
    const scr_rect area(pos + offset, size);
    display_img_stretch(gui_theme_t::editfield, area);
    // Below a width of 3 the clip width area.w - 2 would be 0 or less.
    if (!text || area.w < 3) return;
    clamp_cursors();
    const clip_dimension old_clip = display_get_clip_wh();
    display_set_clip_wh(area.x + 1, old_clip.y, area.w - 2, old_clip.h, 0, true);
    const clip_dimension inner = display_get_clip_wh();
    if (inner.w > 0 && inner.h > 0) {
        const int line = large_font_total_height;
        const scr_coord_val star = (scr_coord_val)display_calc_proportional_string_len_width("*", 1);
        const scr_coord_val y = area.y + (area.h - line) / 2 + 1;
        scr_coord_val x = area.x + 2;
        size_t p = 0;
        while (p < max && text[p]) {
            // p moves by whole characters but stays a byte offset, so it can be compared with the
            // head cursor directly.
            if (cursor_visible && p == head_cursor_pos) {
                display_fillbox_wh_clip_rgb(x - 1, y, 1, line, gui_theme_t::gui_color_edit_beam, true);
            }
            display_text_proportional_len_clip_rgb(x, y, "*", ALIGN_LEFT | DT_CLIP, textcol, true, -1);
            x += star;
            p = utf8_get_next_char((const utf8*)text, p);
        }
        // The loop ends before it tests the position behind the last star, so a cursor at the end
        // of the text, or in an empty one, is drawn here.
        if (cursor_visible && p == head_cursor_pos) {
            display_fillbox_wh_clip_rgb(x - 1, y, 1, line, gui_theme_t::gui_color_edit_beam, true);
        }
    }
    display_set_clip_wh(old_clip.x, old_clip.y, old_clip.w, old_clip.h);
}
