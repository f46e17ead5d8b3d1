/*
 * Turns a marked-up text into a flat list of nodes, words and style changes, and lays these out
 * from left to right, breaking lines at the component's width. set_text() does the parsing;
 * output() does the layout for measuring as well as for drawing. On the way output() records the
 * corners of the links relative to the text's own origin, and infowin_event() compares clicks with
 * them. Nodes and links are tied by order alone: each link end among the nodes belongs to the next
 * entry in links.
 */
#include "gui/components/gui_flowtext_intern.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "display/shapes.h"
#include "display/text.h"
#include "gui/gui_theme.h"
#include "jorevent.h"
#include "unicode.h"

namespace {

// Tags and words are copied into bounded pieces so that no input makes them grow without limit.
constexpr size_t MAX_TAG = 510;
constexpr size_t MAX_WORD = 511;
constexpr size_t MAX_TITLE = 511;

// U+3000; each byte is looked at only when the one before matched, so the terminator stops it.
bool is_ideographic_space(const utf8* p) {
    return p[0] == 0xE3 && p[1] == 0x80 && p[2] == 0x80;
}

const utf8* skip_blanks(const utf8* p) {
    for (;;) {
        if (*p >= 1 && *p <= 0x20) {
            p++;
        } else if (is_ideographic_space(p)) {
            p += 3;
        } else {
            return p;
        }
    }
}

// U+20AC takes the third branch and gives the bytes E2 82 AC. The range is not tested here;
// numeric_entity() has already refused surrogates and values above 0x10FFFF.
std::string utf32_to_utf8(utf32 cp) {
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// "&#" digits ";" with a printable Unicode code point; len receives the bytes taken.
bool numeric_entity(const utf8* p, utf32& cp, size_t& len) {
    // Starts behind the ampersand and the number sign. With the digits 65 and a semicolon the loop
    // ends at index 4, giving cp 65 and len 5. On failure cp and len are not set, so the caller
    // may read them only after true.
    size_t i = 2;
    // The largest value still multiplied is 1114111, which gives at most 11141119 and fits; later
    // digits are only skipped.
    uint32 v = 0;
    while (p[i] >= '0' && p[i] <= '9') {
        // Beyond the Unicode range the value only has to stay invalid, never overflow.
        if (v <= 0x10FFFF) v = v * 10 + uint32(p[i] - '0');
        i++;
    }
    if (i == 2 || p[i] != ';') return false;
    if (v < 0x20 || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return false;
    cp = v;
    len = i + 1;
    return true;
}

bool begins(std::string_view s, const char* prefix) {
    return s.substr(0, strlen(prefix)) == prefix;
}

// The target of a link tag's content ("a href=...").
std::string link_target(std::string_view c) {
    size_t i = 1;
    while (i < c.size() && (c[i] == 'a' || c[i] == ' ')) i++;
    // i is at most c.size() here, which substr() accepts; anything larger would throw. A tag
    // without href gives an empty target.
    if (c.substr(i, 4) != "href") return std::string();
    i += 4;
    while (i < c.size() && (c[i] == ' ' || c[i] == '=' || c[i] == '"' || c[i] == '\'')) i++;
    size_t e = i;
    while (e < c.size() && c[e] != '"' && c[e] != '\'') e++;
    return std::string(c.substr(i, e - i));
}

} // namespace

gui_flowtext_intern_t::gui_flowtext_intern_t() {
    title[0] = 0;
}

// Words, tags, title and link targets are copied, so the caller's text is not needed afterwards.
// The closing measuring pass also fills in the links' corners, so clicks find them before the
// first drawing.
void gui_flowtext_intern_t::set_text(const char* text) {
    nodes.clear();
    links.clear();
    if (!text) text = "(null)";

    const utf8* p = reinterpret_cast<const utf8*>(text);
    bool link_pending = false;
    std::string pending_target;
    // A single character shown as text: glued to a following word, like an entity.
    auto add_char = [&](std::string s) {
        add(*p > 0x20 ? ATT_NO_SPACE : ATT_NONE, std::move(s));
        p = skip_blanks(p);
    };

    while (*p) {
        const utf8* const before = p;
        if (*p == '<') {
            const utf8* q = p + 1;
            const bool end_tag = *q == '/';
            if (end_tag) q++;
            const utf8* c = q;
            while (*c && *c != '>' && size_t(c - q) < MAX_TAG) c++;
            if (*c != '>') {
                // A '<' that closes no tag is a character of the text.
                p++;
                add_char("<");
                continue;
            }
            const std::string_view tag(reinterpret_cast<const char*>(q), size_t(c - q));
            p = c + 1;
            bool ignored = false;
            if (begins(tag, "p") || begins(tag, "br")) {
                // Opening and closing tags both end a line, so a closing p followed by an opening
                // p leaves one empty line.
                add(ATT_NEWLINE, std::string(tag));
                ignored = true;
            } else if (begins(tag, "a")) {
                if (!end_tag) {
                    // An entry in links is made only at the closing tag. A second opening tag
                    // before that replaces the target, and output() then moves the same link's
                    // start to it.
                    pending_target = link_target(tag);
                    link_pending = true;
                    add(ATT_A_START, std::string(tag));
                } else if (link_pending) {
                    links.push_back({scr_coord(0, 0), scr_coord(0, 0), pending_target});
                    add(ATT_A_END, std::string(tag));
                    link_pending = false;
                } else {
                    ignored = true;
                }
            } else if (begins(tag, "h1")) {
                add(end_tag ? ATT_H1_END : ATT_H1_START, std::string(tag));
            } else if (tag == "i" || begins(tag, "i ") || begins(tag, "i/")) {
                // Only the italic tag itself: <img> and other tags beginning with i change no style.
                add(end_tag ? ATT_IT_END : ATT_IT_START, std::string(tag));
            } else if (begins(tag, "em")) {
                add(end_tag ? ATT_EM_END : ATT_EM_START, std::string(tag));
            } else if (begins(tag, "st")) {
                add(end_tag ? ATT_STRONG_END : ATT_STRONG_START, std::string(tag));
            } else if (!end_tag && tag == "title") {
                const utf8* t = p;
                while (*t && *t != '<' && size_t(t - p) < MAX_TITLE) t++;
                // Cut to the buffer at a character boundary.
                size_t n = std::min(size_t(t - p), sizeof(title) - 1);
                while (n > 0 && n < size_t(t - p) && (p[n] & 0xC0) == 0x80) n--;
                memcpy(title, p, n);
                title[n] = 0;
                // The end tag is skipped; it is looked for after the title text, not inside it.
                const utf8* g = t;
                while (*g && *g != '>' && size_t(g - t) < MAX_TITLE) g++;
                p = *g == '>' ? g + 1 : t;
                ignored = true;
            } else {
                ignored = true;
            }
            // Blanks are dropped after a line break or an ignored tag but kept after a style or
            // link tag: when a space follows a closing em, the next word has that space as its
            // first character.
            if (ignored) p = skip_blanks(p);
        } else if (*p == '&') {
            utf32 cp;
            size_t len;
            // Each byte is read only after the one before it proved not to be the terminator, so a
            // text ending in an ampersand is not read past its end.
            if (p[1] && p[2] == 't' && p[3] == ';') {
                const bool lt = p[1] == 'l';
                p += 4;
                add_char(lt ? "<" : ">");
            } else if (p[1] == 'a' && p[2] == 'm' && p[3] == 'p' && p[4] == ';') {
                p += 5;
                add_char("&");
            } else if (p[1] == '#' && numeric_entity(p, cp, len)) {
                p += len;
                add_char(utf32_to_utf8(cp));
            } else {
                // Anything else, a numeric entity without ';' or beyond U+10FFFF among it, shows as
                // written.
                p++;
                add_char("&");
            }
        } else {
            const utf8* const start = p;
            size_t count = 0;
            bool cjk_break = false;
            while (*p) {
                const utf8 b = *p;
                if (b < 0x20 || (b == ' ' && p != start) || b == '<' || b == '&' || is_ideographic_space(p))
                    break;
                if (p != start && count > 510) break;
                size_t len = 1;
                utf32 cp = b;
                if (b >= 0x80) cp = utf8_decoder_t::decode(p, len);
                if (size_t(p - start) + len > MAX_WORD) break;
                p += len;
                if (len == 1) {
                    count++;
                } else {
                    count += len;
                    // Text without spaces needs places to wrap. A three-byte character raises
                    // count by 3, tested here, and then by 1: the first gives 3 and then 4, the
                    // second 7, so a run of such characters is cut into pairs.
                    if (cp == 0x3001 || cp == 0x3002 || (cp >= 0x2E80 && cp <= 0xFE4F && count > 6)) {
                        cjk_break = true;
                        break;
                    }
                    count++;
                }
            }
            if (p != start) {
                const bool glued = cjk_break || (*p > 0x20 && *start != ' ');
                add(glued ? ATT_NO_SPACE : ATT_NONE,
                    std::string(reinterpret_cast<const char*>(start), p - start));
            }
            // Also moves past a control character or U+3000 that stopped the loop at its very
            // start, where no word was made.
            p = skip_blanks(p);
        }
        if (p == before) p++; // never reached: every branch consumes; kept so no input can stall it
    }
    dirty = true;
    preferred_size = output(scr_coord(0, 0), false);
}

scr_size gui_flowtext_intern_t::get_text_size() {
    return output(scr_coord(0, 0), false, false);
}

void gui_flowtext_intern_t::set_size(scr_size s) {
    gui_component_t::set_size(s);
    preferred_size = output(scr_coord(0, 0), false);
}

void gui_flowtext_intern_t::draw(scr_coord offset) {
    const scr_coord p = offset + pos;
    if (p != last_offset) {
        dirty = true;
        last_offset = p;
    }
    output(p, true);
}

// x and y are the pen relative to offset, with y the top of the current line. extent grows with
// each word as if it had stayed on its line, widest only with a single word wider than the
// component. With a width of 100 and a space of 4, words of 60 and 50 give extent 114 and widest
// 100.
scr_size gui_flowtext_intern_t::output(scr_coord offset, bool doit, bool return_widest) {
    const int W = size.w;
    const int H = large_font_total_height;
    int x = 0, y = 0, link_x = 0, extra = 0;
    int extent = W, widest = W;
    PIXVAL color = gui_theme_t::gui_color_text;
    bool shadow = false, link = false;
    size_t link_index = 0;
    const int space = display_calc_proportional_string_len_width(" ", 0x7fff);
    // Lines outside the clip rectangle are laid out but not handed to the renderer.
    const clip_dimension clip = display_get_clip_wh();
    auto line_shown = [&]() { return offset.y + y + H + 1 >= clip.y && offset.y + y < clip.yy; };

    auto underline = [&](int from, int to) {
        display_fillbox_wh_clip_rgb(offset.x + from, offset.y + y + H - 1, to - from, 1, color, false);
    };

    // A pass that only redraws (same width, nothing moved) finds every position the last pass
    // found, so it may stop below the clip rectangle; a drawing pass's result is not used.
    const bool may_stop = doit && !dirty;
    // The address of the font's width table stands for the font; if it or the height differs, each
    // word visited is measured again.
    const void* const font = large_font.screen_width.data();
    const bool reuse_widths = may_stop && measured_font == font && measured_height == H;
    for (node_t& n : nodes) {
        if (may_stop && offset.y + y > clip.yy) return scr_size(return_widest ? widest : extent, y);
        switch (n.att) {
        case ATT_NONE:
        case ATT_NO_SPACE: {
            if (!reuse_widths) n.width = display_calc_proportional_string_len_width(n.text.c_str(), 0x7fff);
            const int w = n.width;
            extent = std::max(extent, x + w);
            int start;
            // A word that would exactly fill the line also wraps: with 40 used of 100, a word of
            // 60 moves down.
            if (x + w < W) {
                start = x;
                x += w;
            } else {
                widest = std::max(widest, w);
                // A word wider than the whole line stays where it is if the line is still empty,
                // so no blank line appears above it.
                if (x > 0) {
                    if (link && link_x != x) {
                        extra = 1;
                        if (doit) underline(link_x, x);
                    }
                    y += H + extra;
                    extra = 0;
                    link_x = 0;
                }
                start = 0;
                x = w;
            }
            if (n.att == ATT_NONE) x += space;
            if (doit && line_shown()) {
                const char* t = n.text.c_str();
                if (shadow) {
                    display_text_proportional_len_clip_rgb(offset.x + start + 1, offset.y + y + 1, t,
                                                           ALIGN_LEFT | DT_CLIP,
                                                           gui_theme_t::gui_color_text_shadow, false, -1);
                }
                display_text_proportional_len_clip_rgb(offset.x + start, offset.y + y, t,
                                                       ALIGN_LEFT | DT_CLIP, color, false, -1);
                // Starts at link_x, the end of the link's previous word on this line, so the gap
                // between words is underlined too.
                if (link) underline(link_x, start + w);
            }
            if (doit && link) link_x = start + w;
            // The measuring pass counts the same extra pixel as the drawing pass, so the text is
            // drawn exactly as high as it was measured.
            if (link || shadow) extra = 1;
            break;
        }
        case ATT_NEWLINE:
            x = 0;
            y += H + extra;
            extra = 0;
            link_x = 0;
            break;
        case ATT_A_START:
            color = gui_theme_t::gui_color_text_title;
            // A last link that was never closed has no entry. The test keeps the index in range,
            // and such text only gets the link colour.
            if (link_index < links.size()) {
                links[link_index].tl = scr_coord(x, y);
                link_x = x;
                link = true;
            }
            break;
        case ATT_A_END:
            if (link_index < links.size()) {
                links[link_index].br = scr_coord(x, y + H);
                link_index++;
            }
            // There is no stack of styles: the colour goes back to that of plain text, whatever
            // was set before the link.
            color = gui_theme_t::gui_color_text;
            link = false;
            break;
        case ATT_H1_START:
            color = gui_theme_t::gui_color_text_title;
            shadow = true;
            break;
        case ATT_H1_END:
            if (doit) {
                display_fillbox_wh_clip_rgb(offset.x + 1, offset.y + y + H, x, 1, color, false);
                display_fillbox_wh_clip_rgb(offset.x, offset.y + y + H - 1, x, 1,
                                            gui_theme_t::gui_color_text_shadow, false);
            }
            // The two rules take the rows H - 1 and H below the line's top, so H + 2 leaves one
            // row free. The measuring pass adds the same amount.
            y += H + 2;
            x = 0;
            extra = 0;
            color = gui_theme_t::gui_color_text;
            shadow = false;
            break;
        case ATT_EM_START:
            color = gui_theme_t::gui_color_text_highlight;
            break;
        case ATT_EM_END:
            color = gui_theme_t::gui_color_text;
            break;
        case ATT_IT_START:
            color = gui_theme_t::gui_color_text_highlight;
            shadow = true;
            break;
        case ATT_IT_END:
            color = gui_theme_t::gui_color_text;
            shadow = false;
            break;
        case ATT_STRONG_START:
            // shadow marks a heading or italic text here, whose colour strong leaves alone.
            if (!shadow) color = gui_theme_t::gui_color_text_strong;
            break;
        case ATT_STRONG_END:
            if (!shadow) color = gui_theme_t::gui_color_text;
            break;
        case ATT_UNKNOWN:
            break;
        }
    }
    if (x > 0) y += H;
    // A pass that may stop early has perhaps not measured all words, so only a full pass records
    // the font they belong to.
    if (!may_stop) {
        measured_font = font;
        measured_height = H;
    }

    if (dirty) {
        // A width without bound (a pane not yet laid out) must not overflow the corner.
        const sint64 r = std::min<sint64>(sint64(offset.x) + widest, scr_size::inf.w) - 1;
        const sint64 b = std::min<sint64>(sint64(offset.y) + y, scr_size::inf.h) - 1;
        if (widest > 0 && y > 0) mark_rect_dirty_wc(offset.x, offset.y, scr_coord_val(r), scr_coord_val(b));
        dirty = false;
    }
    return scr_size(return_widest ? widest : extent, y);
}

bool gui_flowtext_intern_t::infowin_event(const event_t* ev) {
    if (ev->ev_class != EV_PRESS || ev->ev_code != BUTTON_LEFT) return true;
    const int H = large_font_total_height;
    const int cx = ev->cx, cy = ev->cy;
    for (const hyperlink_t& l : links) {
        bool hit;
        // A link within one line is one rectangle. A longer one covers its first line from the
        // start to the right edge, its last line from the left edge to the end, and everything
        // between. With H 14, a start at (50, 0) and an end at (30, 29), these are rows 0 to 13,
        // rows 15 to 28 and the single row 14.
        if (l.tl.y + H == l.br.y) {
            hit = l.tl.x <= cx && cx < l.br.x && l.tl.y <= cy && cy < l.br.y;
        } else {
            hit = (l.tl.x <= cx && cx < size.w && l.tl.y <= cy && cy < l.tl.y + H) ||
                  (cx >= 0 && cx < l.br.x && l.br.y - H <= cy && cy < l.br.y) ||
                  (cx >= 0 && cx < size.w && l.tl.y + H <= cy && cy < l.br.y - H);
        }
        if (hit) {
            // The listeners get a pointer into links, valid until the next set_text(). The loop
            // has to end right after the call, since a listener that sets a new text clears links.
            call_listeners(value_t(static_cast<const void*>(l.param.c_str())));
            break;
        }
    }
    return true;
}
