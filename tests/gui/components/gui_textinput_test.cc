// Text input: the key table, UTF-8 editing by code point, selection, clipboard with a paste cut
// at a character boundary, the "CHR%X" replacement, text and composition events, invalid UTF-8
// replaced, scrolling and drawing, and the hidden field.
#include "gui/components/gui_textinput.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/translator.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "../gui_test_kit.h"
#include "jorevent.h"

namespace {

struct recorder_t : action_listener_t {
    std::vector<long> values;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        values.push_back(v.i);
        return true;
    }
};

event_t key(uint32 code, uint32 mod = 0) {
    event_t ev(EV_KEYBOARD);
    ev.ev_code = code;
    ev.ev_key_mod = mod;
    return ev;
}

event_t mouse(uint32 cls, int x, int px, sint32 held = 0) {
    event_t ev(cls);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = x;
    ev.my = 5;
    ev.cx = px;
    ev.cy = 5;
    ev.button_state = held;
    return ev;
}

class gui_textinput_test : public ::testing::Test {
protected:
    std::string font;
    char buf[32];
    gui_textinput_t field;
    recorder_t rec;
    void SetUp() override {
        font = gui_kit::start_screen(200, 60, "textinput");
        gui_theme_t::init_gui_defaults();
        field.set_pos(scr_coord(0, 0));
        field.set_size(scr_size(100, 16));
        field.add_listener(&rec);
    }
    void TearDown() override {
        translator::free_all();
        gui_kit::stop_screen(font);
    }
    void bind(const char* s) {
        snprintf(buf, sizeof(buf), "%s", s);
        field.set_text(buf, sizeof(buf));
    }
    bool send(const event_t& ev) { return field.infowin_event(&ev); }
    void cursor(size_t head, size_t tail) {
        EXPECT_EQ(field.get_head_cursor(), head);
        EXPECT_EQ(field.get_tail_cursor(), tail);
    }
    void load_language(const char* body) {
        std::string file = "\xC2\xA7"
                           "English\n";
        file += body;
        FILE* f = fmemopen((void*)file.data(), file.size(), "rb");
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(translator::load_language_from(f, "en"));
        fclose(f);
        translator::set_language("en");
    }
};

TEST_F(gui_textinput_test, set_text_selects_all_and_typing_replaces_it) {
    bind("hello");
    cursor(5, 0);
    EXPECT_TRUE(send(key('x')));
    EXPECT_STREQ(buf, "x");
    cursor(1, 1);
}

// One row of the key table: the text and cursor before, a key, the text, cursor and answer after.
struct key_case_t {
    const char* before;
    size_t head, tail;
    uint32 code, mod;
    const char* after;
    size_t new_head, new_tail;
    bool handled;
};

TEST_F(gui_textinput_test, key_table) {
    // "a\xC3\xA4 b" is a, a-umlaut (two bytes), space, b: boundaries 0 1 3 4 5.
    const char* uml = "a\xC3\xA4 b";
    const key_case_t cases[] = {
        {"abc", 1, 1, 1, MOD_CTRL, "abc", 3, 0, true},        // select all
        {"abc", 1, 1, 1, 0, "abc", 1, 1, true},               // Ctrl+A code without Ctrl
        {uml, 3, 3, KEYCODE_BACKSPACE, 0, "a b", 1, 1, true}, // deletes the whole character
        {uml, 1, 1, KEYCODE_DELETE, 0, "a b", 1, 1, true},    // the same forwards
        {uml, 0, 0, KEYCODE_BACKSPACE, 0, uml, 0, 0, true},   // at the start nothing
        {uml, 5, 5, KEYCODE_DELETE, 0, uml, 5, 5, true},      // at the end nothing
        {uml, 4, 1, KEYCODE_BACKSPACE, 0, "ab", 1, 1, true},  // removes the selection
        {uml, 1, 1, KEYCODE_RIGHT, 0, uml, 3, 3, true},       // one code point
        {uml, 3, 3, KEYCODE_LEFT, 0, uml, 1, 1, true},
        {uml, 1, 1, KEYCODE_RIGHT, MOD_SHIFT, uml, 3, 1, true}, // tail stays with Shift
        {uml, 0, 0, KEYCODE_LEFT, 0, uml, 0, 0, true},
        {"one two  three", 1, 1, KEYCODE_RIGHT, MOD_CTRL, "one two  three", 4, 4, true},
        {"one two  three", 5, 5, KEYCODE_RIGHT, MOD_CTRL, "one two  three", 9, 9, true},
        {"one two  three", 9, 9, KEYCODE_LEFT, MOD_CTRL, "one two  three", 4, 4, true},
        {"one two  three", 6, 6, KEYCODE_LEFT, MOD_CTRL, "one two  three", 4, 4, true},
        {uml, 3, 3, KEYCODE_HOME, MOD_SHIFT, uml, 0, 3, true},
        {uml, 3, 3, KEYCODE_END, 0, uml, 5, 5, true},
        {uml, 3, 3, KEYCODE_UP, 0, uml, 3, 3, true},
        {uml, 3, 3, KEYCODE_TAB, 0, uml, 5, 0, false},
        {uml, 3, 3, KEYCODE_ESCAPE, 0, uml, 3, 3, false},
        {uml, 3, 3, KEYCODE_ENTER, 0, uml, 5, 0, false},
        {uml, 3, 3, 5, 0, uml, 3, 3, true},             // other control codes
        {uml, 3, 3, KEYCODE_PGUP, 0, uml, 3, 3, false}, // paging keys are no characters
        {uml, 3, 3, KEYCODE_F1, 0, uml, 3, 3, false},
        {"ab", 1, 1, 0x20AC, 0,
         "a\xE2\x82\xAC"
         "b",
         4, 4, true}, // euro sign as UTF-8
        {"ab", 1, 1, 0x1F600, 0,
         "a\xF0\x9F\x98\x80"
         "b",
         5, 5, true},
    };
    for (const key_case_t& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " key " + std::to_string(c.code));
        bind(c.before);
        // The tail first, then the head with Shift.
        send(key(KEYCODE_HOME));
        while (field.get_head_cursor() < c.tail) send(key(KEYCODE_RIGHT));
        ASSERT_EQ(field.get_head_cursor(), c.tail);
        while (field.get_head_cursor() < c.head) send(key(KEYCODE_RIGHT, MOD_SHIFT));
        while (field.get_head_cursor() > c.head) send(key(KEYCODE_LEFT, MOD_SHIFT));
        ASSERT_EQ(field.get_head_cursor(), c.head);
        EXPECT_EQ(send(key(c.code, c.mod)), c.handled);
        EXPECT_STREQ(buf, c.after);
        cursor(c.new_head, c.new_tail);
    }
}

TEST_F(gui_textinput_test, return_and_focus_loss_report_a_changed_text) {
    bind("ab");
    send(key(KEYCODE_ENTER));
    EXPECT_TRUE(rec.values.empty()); // unchanged: no listener, the whole text selected
    cursor(2, 0);

    send(key(KEYCODE_END));
    send(key(KEYCODE_BACKSPACE));
    event_t lost(EV_WINDOW);
    lost.ev_code = WINCODE_FOCUS_LOST;
    EXPECT_TRUE(field.infowin_event(&lost));
    EXPECT_EQ(field.infowin_event(&lost), true);
    EXPECT_FALSE(send(key(KEYCODE_ENTER)));
    // Focus loss keeps the text dirty, so Return reports again; a second Return does not.
    EXPECT_EQ(rec.values, (std::vector<long>{0, 0, 1}));
    send(key(KEYCODE_ENTER));
    EXPECT_EQ(rec.values.size(), 3u);

    // Backspace at position 0 still marks a non-empty text dirty.
    bind("xy");
    send(key(KEYCODE_HOME));
    send(key(KEYCODE_BACKSPACE));
    send(key(KEYCODE_ENTER));
    EXPECT_EQ(rec.values.back(), 1);
    EXPECT_EQ(rec.values.size(), 4u);
}

TEST_F(gui_textinput_test, a_full_buffer_refuses_whole_characters) {
    char small[5] = "abc";
    field.set_text(small, sizeof(small)); // room for 4 bytes
    send(key(KEYCODE_END));
    send(key(0xE4)); // two bytes do not fit beside three
    EXPECT_STREQ(small, "abc");
    send(key('d'));
    EXPECT_STREQ(small, "abcd");
    send(key('e'));
    EXPECT_STREQ(small, "abcd");
    // A field bound with capacity 0 takes nothing.
    char none[4] = "";
    field.set_text(none, 0);
    send(key('x'));
    EXPECT_STREQ(none, "");
}

TEST_F(gui_textinput_test, chr_replacement_from_the_language) {
    load_language("CHRE4\nae\nCHRF6\n0123456789012345678901234567\n");
    bind("");
    send(key(0xE4));
    EXPECT_STREQ(buf, "ae");
    // At most 15 bytes of a replacement; one that does not fit inserts nothing.
    send(key(0xF6));
    EXPECT_STREQ(buf, "ae012345678901234");
    send(key(0xF6));
    EXPECT_STREQ(buf, "ae012345678901234");
    send(key(0xFC)); // no translation: its UTF-8
    EXPECT_STREQ(buf, "ae012345678901234\xC3\xBC");
}

TEST_F(gui_textinput_test, clipboard_copy_cut_and_paste_cut_at_a_character_boundary) {
    gui_kit::fake_clipboard_t clip;
    bind("hello world");
    // Select "world" with Shift+Ctrl+Left from the end.
    send(key(KEYCODE_END));
    send(key(KEYCODE_LEFT, MOD_CTRL | MOD_SHIFT));
    cursor(6, 11);
    send(key(3, MOD_CTRL));
    EXPECT_EQ(clip.text(), "world");
    send(key(24, MOD_CTRL));
    EXPECT_STREQ(buf, "hello ");
    EXPECT_EQ(clip.text(), "world");

    // 26 of 31 bytes used: the paste may add 4; the third euro sign byte would split a character.
    char target[32] = "abcdefghijklmnopqrstuvwxyz";
    field.set_text(target, sizeof(target));
    send(key(KEYCODE_END));
    clip.set("\xE2\x82\xAC\xE2\x82\xAC");
    send(key(22, MOD_CTRL));
    EXPECT_STREQ(target, "abcdefghijklmnopqrstuvwxyz\xE2\x82\xAC");
    cursor(29, 29);
    EXPECT_LE(strlen(target), 31u);
}

TEST_F(gui_textinput_test, invalid_utf8_is_replaced_and_never_split) {
    gui_kit::fake_clipboard_t clip;
    // A savegame name with a stray continuation byte, a truncated sequence and no terminator.
    char name[8] = {'a', '\x80', 'b', '\xE2', '\x82', 'c', 'd', 'e'};
    field.set_text(name, sizeof(name));
    EXPECT_STREQ(name, "a?b??cd");
    cursor(7, 0);

    // A pasted invalid byte becomes '?'.
    bind("x");
    send(key(KEYCODE_END));
    clip.set("\xFF"
             "y");
    send(key(22, MOD_CTRL));
    EXPECT_STREQ(buf, "x?y");

    // A text event's malformed byte counts as one character: its Latin-1 code point.
    bind("");
    event_t text(EV_TEXT);
    char typed[] = "\xC3\xA4\xFFz";
    text.ev_ptr = typed;
    EXPECT_FALSE(field.infowin_event(&text));
    EXPECT_STREQ(buf, "\xC3\xA4\xC3\xBFz");

    // A character cut off by a full buffer ends the insertion.
    char small[4] = "";
    field.set_text(small, sizeof(small));
    char three[] = "a\xE2\x82\xAC"
                   "b";
    text.ev_ptr = three;
    field.infowin_event(&text);
    EXPECT_STREQ(small, "a");
}

TEST_F(gui_textinput_test, mouse_places_selects_words_and_drags) {
    bind("one two three");
    const int g = gui_kit::GLYPH_ADVANCE;
    const int at5 = 2 + 5 * g + 3; // inside the sixth glyph's left half
    EXPECT_TRUE(send(mouse(EV_PRESS, at5, at5)));
    cursor(5, 5);
    EXPECT_TRUE(send(mouse(EV_DRAG, 1 + 8 * g + 3, at5, BUTTON_LEFT)));
    cursor(8, 5);
    EXPECT_FALSE(send(mouse(EV_DOUBLE_PRESS, at5, at5)));
    cursor(7, 4);
    EXPECT_FALSE(send(mouse(EV_TRIPLE_PRESS, at5, at5)));
    cursor(13, 0);
    EXPECT_FALSE(send(mouse(EV_PRESS, 150, 150))); // outside
    EXPECT_EQ(field.calc_cursor_pos(2 * g + 2), 2u);
    EXPECT_EQ(field.calc_cursor_pos(2 * g + 5), 3u);
}

TEST_F(gui_textinput_test, keys_without_a_buffer_are_only_logged) {
    gui_textinput_t empty;
    const event_t k = key('a');
    EXPECT_TRUE(empty.infowin_event(&k));
    EXPECT_EQ(empty.get_text(), nullptr);
}

TEST_F(gui_textinput_test, scrolling_keeps_the_cursor_visible_and_right_alignment_shifts) {
    bind("abc");
    field.set_alignment(ALIGN_RIGHT);
    field.display_with_cursor(scr_coord(0, 0), true, true);
    EXPECT_EQ(field.get_scroll_offset(), 3 * gui_kit::GLYPH_ADVANCE - 97);
    // 30 characters in a field of 97 visible pixels: the end in view.
    bind("abcdefghijklmnopqrstuvwxyz1234");
    field.display_with_cursor(scr_coord(0, 0), true, true);
    EXPECT_EQ(field.get_scroll_offset(), 30 * gui_kit::GLYPH_ADVANCE - 97);
    send(key(KEYCODE_HOME));
    field.display_with_cursor(scr_coord(0, 0), true, true);
    EXPECT_EQ(field.get_scroll_offset(), 0);
}

// Reaches the composition as the platform's input method would, without a window manager.
struct composing_field_t : gui_textinput_t {
    void compose(const char* c, size_t start, size_t length) {
        composition.clear();
        composition.append(c);
        composition_target_start = start;
        composition_target_length = length;
    }
};

TEST_F(gui_textinput_test, composition_draws_after_the_head_with_its_segment_highlighted) {
    bind("ab");
    // Without the window manager's focus the platform's composition is ignored.
    char comp[] = "xy";
    field.set_composition_status(comp, 1, 1);
    EXPECT_STREQ(field.get_composition(), "");

    composing_field_t probe;
    char probe_buf[16] = "ab";
    probe.set_text(probe_buf, sizeof(probe_buf));
    probe.set_size(scr_size(100, 20));
    probe.compose("xyz", 1, 1); // "y" is the converted segment
    probe.display_with_cursor(scr_coord(0, 0), false, false);
    const int g = gui_kit::GLYPH_ADVANCE;
    const int y = (20 - large_font_total_height) / 2;
    const PIXVAL sel = gui_theme_t::gui_color_edit_background_selected;
    // Text starts at x 2; "ab" then "x" then the segment "y" over the selection colour.
    EXPECT_EQ(gui_kit::frame_pixel(2 + 3 * g + 5, y + 1), sel);
    EXPECT_NE(gui_kit::frame_pixel(2 + 2 * g + 5, y + 1), sel);
    // The underline under the composition.
    EXPECT_EQ(gui_kit::frame_pixel(2 + 2 * g, y + large_font_total_height), gui_theme_t::gui_color_edit_text);
    EXPECT_EQ(gui_kit::frame_pixel(2 + 2 * g + 3, y + large_font_total_height - 1),
              gui_theme_t::gui_color_edit_text);
    // A text event ends the composition.
    event_t text(EV_TEXT);
    char typed[] = "q";
    text.ev_ptr = typed;
    probe.infowin_event(&text);
    EXPECT_STREQ(probe.get_composition(), "");
    EXPECT_STREQ(probe_buf, "q");
}

TEST_F(gui_textinput_test, hidden_field_places_by_asterisks) {
    gui_hidden_textinput_t hidden;
    char secret[16] = "\xC3\xA4\xC3\xB6xyz";
    hidden.set_text(secret, sizeof(secret));
    hidden.set_size(scr_size(100, 16));
    const int star = display_calc_proportional_string_len_width("*", 1);
    event_t up = mouse(EV_RELEASE, 3 * star + 1, 3 * star + 1);
    EXPECT_TRUE(hidden.infowin_event(&up));
    EXPECT_EQ(hidden.get_head_cursor(), 5u); // after the third character, whatever its bytes
    EXPECT_EQ(hidden.get_tail_cursor(), 5u);
    up = mouse(EV_RELEASE, 50 * star, 50 * star);
    hidden.set_size(scr_size(60 * star, 16));
    EXPECT_TRUE(hidden.infowin_event(&up));
    EXPECT_EQ(hidden.get_head_cursor(), strlen(secret));
    // Keys edit as in the plain field.
    const event_t bs = key(KEYCODE_BACKSPACE);
    hidden.infowin_event(&bs);
    EXPECT_STREQ(secret, "\xC3\xA4\xC3\xB6xy");
}

} // namespace
