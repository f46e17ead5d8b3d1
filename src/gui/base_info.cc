#include "gui/base_info.h"

#include <algorithm>
#include <cstring>

#include "display/text.h"
#include "gui/gui_theme.h"

base_infowin_t::base_infowin_t(const char* title, const player_t* owner) : gui_frame_t(title, owner) {
    set_table_layout(1, 0);
    set_margin_from_theme();
    area.text = &buf;
    area.width = (scr_coord_val)(3 * gui_theme_t::gui_hspace + 4 * gui_theme_t::gui_button_size.w);
    add_component(&area);
}

base_infowin_t::~base_infowin_t() {
    if (embedded) area.remove_component(embedded);
    remove_component(&area);
}

void base_infowin_t::set_embedded(gui_component_t* comp) {
    if (embedded) area.remove_component(embedded);
    embedded = comp;
    if (embedded) area.add_component(embedded);
    recalc_size();
}

void base_infowin_t::set_width(scr_coord_val w) {
    area.width = std::max<scr_coord_val>(w, 1);
    recalc_size();
}

void base_infowin_t::recalc_size() {
    scr_size reserved(0, 0);
    if (embedded) {
        const scr_size e = embedded->get_min_size();
        embedded->set_size(e);
        embedded->set_pos(scr_coord((scr_coord_val)(area.width - e.w), 0));
        reserved = scr_size((scr_coord_val)(e.w + gui_theme_t::gui_hspace),
                            (scr_coord_val)(e.h + gui_theme_t::gui_vspace));
    }
    area.reserved = reserved;
    scr_coord_val h = wrap_text(buf.get_str(), area.width, reserved, false, scr_coord(0, 0), 0);
    if (embedded) h = std::max<scr_coord_val>(h, embedded->get_size().h);
    area.set_size(scr_size(area.width, h));
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
}

void base_infowin_t::text_area_t::draw(scr_coord offset) {
    wrap_text(text->get_str(), width, reserved, true, offset + get_pos(), gui_theme_t::gui_color_text);
    gui_container_t::draw(offset);
}

scr_coord_val base_infowin_t::wrap_text(const char* text, scr_coord_val width, scr_size reserved, bool draw,
                                        scr_coord pos, PIXVAL color) {
    const scr_coord_val line_h = (scr_coord_val)std::max(1, large_font_total_height);
    scr_coord_val y = 0;
    if (!text) return 0;
    const char* p = text;
    while (*p) {
        // One paragraph up to the next line break.
        const char* end = strchr(p, '\n');
        if (!end) end = p + strlen(p);
        const char* line = p;
        do {
            const scr_coord_val room =
                (scr_coord_val)std::max(1, width - (y < reserved.h ? (int)reserved.w : 0));
            // Take words while they fit; a word wider than the line is cut where it must be.
            const char* cut = line;
            const char* scan = line;
            while (scan < end) {
                const char* word_end = scan;
                while (word_end < end && *word_end != ' ') word_end++;
                if (display_calc_proportional_string_len_width(line, (size_t)(word_end - line)) > room) break;
                cut = word_end;
                scan = word_end;
                while (scan < end && *scan == ' ') scan++;
            }
            if (cut == line && line < end) {
                const size_t fit = display_fit_proportional(line, room);
                cut = line + std::max<size_t>(1, std::min<size_t>(fit, (size_t)(end - line)));
                // Never split inside a UTF-8 sequence.
                while (cut < end && ((unsigned char)*cut & 0xC0) == 0x80) cut++;
            }
            if (draw && cut > line) {
                display_text_proportional_len_clip_rgb(pos.x, (scr_coord_val)(pos.y + y), line,
                                                       ALIGN_LEFT | DT_CLIP, color, true,
                                                       (sint32)(cut - line));
            }
            y = (scr_coord_val)(y + line_h);
            line = cut;
            while (line < end && *line == ' ') line++;
        } while (line < end);
        p = *end ? end + 1 : end;
    }
    return y;
}
