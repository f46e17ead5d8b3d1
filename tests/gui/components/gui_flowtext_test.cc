// Flow text: the parser's table of tags, entities and words (CJK breaks and bad input among them),
// wrapping and line advances, link hits across lines, and the scroll pane's bars.
#include "gui/components/gui_flowtext.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

#include "../gui_test_kit.h"
#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorevent.h"

namespace {

using intern_t = gui_flowtext_intern_t;

// The nodes as one line: words end in '_' (a space follows) or '+' (glued), tags in brackets.
std::string dump(const intern_t& f) {
    static const char* const tags[] = {"",     "",      "[nl]", "[a]",  "[/a]", "[h1]",  "[/h1]",
                                       "[em]", "[/em]", "[i]",  "[/i]", "[st]", "[/st]", "[?]"};
    std::string s;
    for (const intern_t::node_t& n : f.get_nodes()) {
        if (!s.empty()) s += ' ';
        if (n.att == intern_t::ATT_NONE) {
            s += n.text + "_";
        } else if (n.att == intern_t::ATT_NO_SPACE) {
            s += n.text + "+";
        } else {
            s += tags[n.att];
        }
    }
    return s;
}

struct listener_t : action_listener_t {
    std::vector<std::string> targets;
    bool action_triggered(gui_action_creator_t*, value_t v) override {
        targets.push_back(static_cast<const char*>(v.p));
        return true;
    }
};

// A left press at x, y handed to c; its answer.
bool press(gui_component_t& c, int x, int y) {
    event_t ev(EV_PRESS);
    ev.ev_code = BUTTON_LEFT;
    ev.mx = ev.cx = x;
    ev.my = ev.cy = y;
    ev.button_state = BUTTON_LEFT;
    return c.infowin_event(&ev);
}

constexpr int G = gui_kit::GLYPH_ADVANCE;

class gui_flowtext_test : public ::testing::Test {
protected:
    std::string font;
    int H = 0;
    void SetUp() override {
        font = gui_kit::start_screen(400, 300, "flowtext");
        gui_theme_t::init_gui_defaults();
        H = large_font_total_height;
    }
    void TearDown() override {
        gui_theme_t::init_gui_defaults();
        event_reset();
        gui_kit::stop_screen(font);
    }
    // Rows in which the given colour appears within the box.
    std::vector<int> rows_with(PIXVAL c, int x0, int w, int h) {
        std::vector<int> rows;
        for (int y = 0; y < h; y++) {
            for (int x = x0; x < x0 + w; x++) {
                if (gui_kit::frame_pixel(x, y) == c) {
                    rows.push_back(y);
                    break;
                }
            }
        }
        return rows;
    }
};

TEST_F(gui_flowtext_test, parser_table) {
    struct row_t {
        const char* in;
        const char* nodes;
    };
    const row_t rows[] = {
        {"Hello  world", "Hello_ world_"},
        {"<p>x", "[nl] x_"},
        {"a</p>b<br>c<br/>d", "a+ [nl] b+ [nl] c+ [nl] d_"},
        {"a&lt;b", "a+ <+ b_"},
        {"a &gt; b", "a_ >_ b_"},
        // &amp; is one ampersand, not an ampersand glued to "amp;".
        {"a &amp; b", "a_ &_ b_"},
        {"&#65;", "A_"},
        // A code point above U+00FF stays whole: U+0141 is two UTF-8 bytes.
        {"&#321;z", "\xC5\x81+ z_"},
        {"&#x41;", "&+ #x41;_"},
        // Without ';' or beyond U+10FFFF the entity shows as written and nothing after it is lost.
        {"&#65 more; text", "&+ #65_ more;_ text_"},
        {"&#1114112;", "&+ #1114112;_"},
        {"&#99999999999999999999999;", "&+ #99999999999999999999999;_"},
        {"&#1;", "&+ #1;_"},
        {"&", "&_"},
        {"x &l", "x_ &+ l_"},
        {"<b>bold</b> x", "bold+ x_"},
        {"<h2>sub</h2>", "sub+"},
        {"<h1>T</h1>", "[h1] T+ [/h1]"},
        {"<em>e</em><strong>s</strong>", "[em] e+ [/em] [st] s+ [/st]"},
        {"<i>it</i>", "[i] it+ [/i]"},
        // <img> is not the italic tag.
        {"<img src=x>y", "y_"},
        {"</a>x", "x_"},
        {"<a> x</a>", "[a]  x_ [/a]"},
        // A '<' that closes no tag is text, however the text ends.
        {"x < y", "x_ <_ y_"},
        {"abc <em", "abc_ <+ em_"},
        {"\n\t lead", "lead_"},
        // CJK text breaks every two ideographs and after an ideographic full stop.
        {"\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x82\xE4\xB8\x83\xE4\xB8\x84",
         "\xE4\xB8\x80\xE4\xB8\x81+ \xE4\xB8\x82\xE4\xB8\x83+ \xE4\xB8\x84_"},
        {"ab\xE4\xB8\x80\xE4\xB8\x81", "ab\xE4\xB8\x80\xE4\xB8\x81+"},
        {"\xE4\xBD\xA0\xE3\x80\x82x", "\xE4\xBD\xA0\xE3\x80\x82+ x_"},
        {"ab\xE3\x80\x80"
         "cd",
         "ab+ cd_"},
        // A broken UTF-8 sequence at the end is one byte of the word.
        {"ab\xC3", "ab\xC3_"},
    };
    for (const row_t& r : rows) {
        intern_t f;
        f.set_text(r.in);
        EXPECT_EQ(dump(f), r.nodes) << "input: " << r.in;
    }

    intern_t f;
    f.set_text(nullptr);
    EXPECT_EQ(dump(f), "(null)_");
}

TEST_F(gui_flowtext_test, links_and_titles_are_parsed) {
    intern_t f;
    f.set_text("<title>My Help</title> <a href=\"keys.txt\">Keys</a> <a href='x y'>z</a> <a>e</a>");
    EXPECT_STREQ(f.get_title(), "My Help");
    ASSERT_EQ(f.get_links().size(), 3u);
    EXPECT_EQ(f.get_links()[0].param, "keys.txt");
    EXPECT_EQ(f.get_links()[1].param, "x y");
    EXPECT_EQ(f.get_links()[2].param, "");

    // A '>' inside the title does not end the title's end tag early.
    f.set_text("<title>a > b</title>Text");
    EXPECT_STREQ(f.get_title(), "a > b");
    EXPECT_EQ(dump(f), "Text_");

    f.set_text("no title here");
    EXPECT_STREQ(f.get_title(), "a > b");

    // Cut to 127 bytes, never inside a character: 63 two-byte characters and then one more.
    std::string long_title = "<title>x";
    for (int i = 0; i < 70; i++) long_title += "\xC3\xA9";
    f.set_text((long_title + "</title>").c_str());
    EXPECT_EQ(strlen(f.get_title()), 127u);
    f.set_text((long_title.substr(0, 7) + long_title.substr(8) + "</title>").c_str());
    EXPECT_EQ(strlen(f.get_title()), 126u);
}

TEST_F(gui_flowtext_test, long_and_hostile_texts_stay_bounded) {
    // A megabyte without a break splits into words of at most 511 bytes.
    std::string big(1 << 20, 'w');
    intern_t f;
    f.set_text(big.c_str());
    size_t total = 0;
    for (const intern_t::node_t& n : f.get_nodes()) {
        EXPECT_LE(n.text.size(), 511u);
        total += n.text.size();
    }
    EXPECT_EQ(total, big.size());

    // A megabyte of tag openers, entity starts and broken UTF-8 shows every byte as text.
    std::string mix;
    while (mix.size() < (1 << 20)) mix += "<&#\xE4\xB8";
    f.set_text(mix.c_str());
    total = 0;
    for (const intern_t::node_t& n : f.get_nodes()) total += n.text.size();
    EXPECT_EQ(total, mix.size());

    // A tag longer than the limit is not a tag.
    f.set_text(("<" + std::string(600, 'p') + ">x").c_str());
    EXPECT_EQ(f.get_nodes().front().text, "<");
}

TEST_F(gui_flowtext_test, lines_wrap_and_advance) {
    intern_t f;
    // "aaaa " and "bbb" take 48 pixels: a word ending exactly at the width wraps.
    f.set_size(scr_size(8 * G, scr_size::inf.h));
    f.set_text("aaaa bbb");
    EXPECT_EQ(f.get_preferred_size().h, 2 * H);
    f.set_size(scr_size(4 * G + 4 * G + 1, 0));
    EXPECT_EQ(f.get_preferred_size().h, H);

    // A word wider than the pane sits alone and widens the preferred size.
    f.set_size(scr_size(3 * G, 0));
    f.set_text("ab abcdefgh ab");
    EXPECT_EQ(f.get_preferred_size(), scr_size(8 * G, 3 * H));

    f.set_size(scr_size(200, 0));
    const struct {
        const char* in;
        int height;
    } rows[] = {
        {"<p>x", 2 * H},
        {"x<p><p>y", 3 * H},
        {"<h1>T</h1>x", H + 2 + H},
        {"<a href=t>l</a><br>x", H + 1 + H},
        // The italic line advances by one pixel for its shadow when measured as when drawn.
        {"<i>a</i><br>b", H + 1 + H},
    };
    for (const auto& r : rows) {
        f.set_text(r.in);
        EXPECT_EQ(f.get_preferred_size().h, r.height) << r.in;
    }
}

TEST_F(gui_flowtext_test, drawn_height_is_the_measured_height) {
    intern_t f;
    f.set_size(scr_size(200, 0));
    f.set_text("<i>a</i><br>b");
    gui_theme_t::gui_color_text_shadow = 0x07E0;
    display_fillbox_wh_rgb(0, 0, 400, 300, 0x1234, true);
    f.draw(scr_coord(0, 0));
    // The second line's glyph starts one pixel below the first line's advance of H + 1: its top row
    // is H + 1 below the first glyph's top row.
    const std::vector<int> rows = rows_with(gui_theme_t::gui_color_text, 0, G, 2 * H + 2);
    ASSERT_FALSE(rows.empty());
    const std::vector<int> first = rows_with(gui_theme_t::gui_color_text_highlight, 0, G, H);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(rows.front() - first.front(), H + 1);
    EXPECT_LT(rows.back(), f.get_preferred_size().h);
}

TEST_F(gui_flowtext_test, a_link_wrapped_over_lines_is_hit_on_every_line) {
    intern_t f;
    listener_t l;
    f.add_listener(&l);
    // Lines "ab cd", "link", "text", "more": the link starts on the first and ends on the last.
    f.set_size(scr_size(8 * G, 0));
    f.set_text("ab <a href=\"target\">cd link text more</a> tail");
    ASSERT_EQ(f.get_links().size(), 1u);
    const intern_t::hyperlink_t& k = f.get_links()[0];
    EXPECT_EQ(k.tl, scr_coord(3 * G, 0));
    // Lines inside a link advance by H + 1 for the underline.
    EXPECT_EQ(k.br, scr_coord(4 * G, 4 * H + 3));

    press(f, 3 * G + 1, 2);         // "cd" on the first line
    press(f, 1, 2);                 // "ab", before the link
    press(f, 1, H + 3);             // a middle line
    press(f, 1, 3 * H + 5);         // the last line
    press(f, 5 * G + 1, 3 * H + 5); // right of its end
    press(f, 1, 4 * H + 6);         // "tail", after it
    event_t move(EV_MOVE);
    move.cx = 1;
    move.cy = H + 2;
    EXPECT_TRUE(f.infowin_event(&move));
    EXPECT_EQ(l.targets, (std::vector<std::string>{"target", "target", "target"}));

    // One line: only the link's own cells.
    f.set_size(scr_size(200, 0));
    f.set_text("go <a href=x>here</a> now");
    l.targets.clear();
    press(f, 3 * G + 1, 2);
    press(f, 1, 2);
    EXPECT_EQ(l.targets, (std::vector<std::string>{"x"}));
}

TEST_F(gui_flowtext_test, the_pane_passes_link_targets_and_shows_bars_after_a_second_layout) {
    gui_flowtext_t text;
    listener_t l;
    text.add_listener(&l);
    std::string many;
    for (int i = 0; i < 40; i++) many += "line<br>";
    text.set_text(("<a href=\"next.txt\">next</a><br>" + many).c_str());
    text.set_size(scr_size(200, 100));
    EXPECT_FALSE(text.is_scroll_y_shown());
    text.set_size(scr_size(200, 100));
    EXPECT_TRUE(text.is_scroll_y_shown());
    EXPECT_FALSE(text.is_scroll_x_shown());
    EXPECT_EQ(text.get_intern()->get_size().h, 41 * H + 1);

    EXPECT_TRUE(press(text, 2, 2));
    EXPECT_EQ(l.targets, (std::vector<std::string>{"next.txt"}));

    // Redraws that stop below the view keep every link where the layout put it.
    text.set_text((many + "<a href=\"end.txt\">end</a>").c_str());
    text.set_size(scr_size(200, 100));
    const intern_t::hyperlink_t before = text.get_intern()->get_links().back();
    text.draw(scr_coord(0, 0));
    text.draw(scr_coord(0, 0));
    const intern_t::hyperlink_t after = text.get_intern()->get_links().back();
    EXPECT_EQ(after.tl, before.tl);
    EXPECT_EQ(after.br, before.br);
    EXPECT_EQ(before.tl, scr_coord(0, 40 * H));
}

} // namespace
