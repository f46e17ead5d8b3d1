// The single-line text field: edits a caller-owned UTF-8 buffer of fixed capacity in place, with
// cursor and selection on character boundaries, clipboard, input-method composition and horizontal
// scrolling. The buffer must outlive the field; every edit is a memmove of the tail of the text.
#pragma once
#include <cstddef>

#include "display/jorgraph.h"
#include "gui/components/gui_action_creator.h"
#include "gui/components/gui_component.h"
#include "unicode.h"
#include "utils/cbuffer.h"

class gui_textinput_t : public gui_action_creator_t, public gui_component_t {
public:
    gui_textinput_t();

    // Draws the field; the cursor is shown when cursor_active and cursor_visible.
    virtual void display_with_cursor(scr_coord offset, bool cursor_active, bool cursor_visible);

    // Binds buffer (capacity max bytes with the terminator) and selects the whole text. Invalid
    // UTF-8 in it is replaced by '?' and a text without a terminator within max is cut to whole
    // characters.
    void set_text(char* buffer, size_t max);
    char* get_text() const { return text; }
    void set_color(PIXVAL col) { textcol = col; }
    void set_alignment(uint8 a) { align = a; }

    const char* get_composition() const { return composition.get_str(); }
    // The input method's text being composed with its converted segment (bytes start, length).
    void set_composition_status(char* text, int start, int length);

    // X of the text cursor within the window.
    scr_coord_val get_current_cursor_x();
    // Byte offset of the character boundary nearest to pixel x of the visible text.
    size_t calc_cursor_pos(int x);
    // Deletes the selected bytes; false when nothing was selected.
    bool remove_selection();

    size_t get_head_cursor() const { return head_cursor_pos; }
    size_t get_tail_cursor() const { return tail_cursor_pos; }
    scr_coord_val get_scroll_offset() const { return scroll_offset; }

    scr_size get_min_size() const override;
    scr_size get_max_size() const override;
    bool infowin_event(const event_t* ev) override;
    // Draws with the focus state of the owner of a compound widget.
    void display_with_focus(scr_coord offset, bool has_focus);
    void draw(scr_coord offset) override;

protected:
    // Inserts the character c (or its "CHR%X" translation) at the head; false when it does not fit.
    bool insert_char(utf32 c);
    // Keeps the cursor ends inside the text when the owner shortened the buffer.
    void clamp_cursors();
    size_t text_length() const;

    char* text = nullptr;
    cbuffer_t composition;
    size_t composition_target_start = 0;
    size_t composition_target_length = 0;
    size_t max = 0;
    size_t head_cursor_pos = 0;
    size_t tail_cursor_pos = 0;
    scr_coord_val scroll_offset = 0;
    uint8 align;
    PIXVAL textcol;
    bool text_dirty = false;
    uint32 cursor_reference_time = 0;
    bool focus_received = false;
};

// The same field showing one "*" per character, for passwords; no scrolling and no highlight.
class gui_hidden_textinput_t : public gui_textinput_t {
public:
    bool infowin_event(const event_t* ev) override;
    void display_with_cursor(scr_coord offset, bool cursor_active, bool cursor_visible) override;
};
