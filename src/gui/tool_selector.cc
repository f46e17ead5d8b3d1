/*
 * Lays out a toolbar's tools as a paged icon grid and turns clicks on that grid into tool changes.
 * Adding a tool works out columns, rows and page again, and the hit test, clicks, paging and
 * drawing read that one layout. The page on show is the half-open range from tool_icon_disp_start
 * to tool_icon_disp_end; a cell's index is that start plus its place in the grid. A new layout or
 * page sets dirty, which the next draw uses and then clears.
 */
#include "gui/tool_selector.h"

#include <algorithm>
#include <cstring>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "descriptor/skin_desc.h"
#include "descriptor/skinverwaltung.h"
#include "display/blit.h"
#include "display/colors.h"
#include "display/shapes.h"
#include "display/stretch.h"
#include "gui/gui_theme.h"
#include "gui/jorwin.h"
#include "jordebug.h"
#include "jorevent.h"
#include "jorsys.h"
#include "jortool.h"
#include "jorworld.h"
#include "player/jorplay.h"

namespace {
player_t* active_player() {
    return karte_t::world ? karte_t::world->get_active_player() : nullptr;
}
// At least 1, because the layout and the hit tests divide by it.
scr_coord_val icon_w() {
    return std::max<scr_coord_val>(env_t::iconsize.w, 1);
}
scr_coord_val icon_h() {
    return std::max<scr_coord_val>(env_t::iconsize.h, 1);
}
} // namespace

// Keeps the pointers title and help_file without copying the text, so both strings must outlive
// the window. The untranslated title is needed again when the window is opened or raised.
tool_selector_t::tool_selector_t(const char* title, const char* help_file, uint32 toolbar_id,
                                 bool allow_break)
    : gui_frame_t(translator::translate(title)), toolbar_id(toolbar_id), title(title), help_file(help_file),
      allow_break(allow_break) {
    set_windowsize(
        scr_size(std::max<scr_coord_val>(env_t::iconsize.w, 80), gui_theme_t::gui_titlebar_height));
}

void tool_selector_t::reset_tools() {
    tools.clear();
    tool_icon_width = 0;
    tool_icon_disp_start = tool_icon_disp_end = 0;
    has_prev_next = false;
    dirty = true;
    set_windowsize(
        scr_size(std::max<scr_coord_val>(env_t::iconsize.w, 80), gui_theme_t::gui_titlebar_height));
}

// The icon is asked for the company active at this moment, so the list reflects that company until
// it is reset and filled again.
void tool_selector_t::add_tool_selector(tool_t* tool) {
    if (!tool || (tool != tool_t::dummy && tool->get_icon(active_player()) == IMG_EMPTY)) return;
    tools.append({tool, false});
    const uint32 n = tools.get_count();
    uint32 columns = n;
    if (allow_break) {
        // Two icon widths of the screen stay free. With room for 20 columns, no configured maximum
        // and 45 tools, rows is 45 / 20 + 1 = 3 and columns (45 + 2) / 3 = 15, which gives even
        // rows instead of a short last one.
        const uint32 max_cols = (uint32)std::max(display_get_width() / icon_w() - 2, 2);
        if (n > max_cols || (env_t::toolbar_max_width && n > env_t::toolbar_max_width)) {
            const uint32 rows = n / max_cols + 1;
            columns = (n + rows - 1) / rows;
            if (env_t::toolbar_max_width) {
                // A configured maximum of 1 or 2 still gives up to 3 columns.
                columns = std::min<uint32>(columns, std::max<uint32>(env_t::toolbar_max_width, 3));
            }
        }
    }
    tool_icon_width = (uint16)std::min<uint32>(columns, 0xFFFF);
    uint32 rows = (uint32)std::max(display_get_height() / icon_h() - 3, 1);
    if (env_t::toolbar_max_height) rows = std::min<uint32>(rows, env_t::toolbar_max_height);
    tool_icon_height = (uint16)rows;
    tool_icon_disp_start = 0;
    // With 15 columns, 2 rows and 45 tools a page holds 30, so the first page ends at 30 and the
    // window gets its paging buttons.
    const uint32 page = (uint32)tool_icon_width * tool_icon_height;
    tool_icon_disp_end = (uint16)std::min(n, page);
    has_prev_next = page < n;
    dirty = true;
    set_page_size();
}

// Rows are counted from the whole list, not from the page on show, so a half-filled last page
// keeps the window's height. Using n - 1 stops a full row from adding an empty one: 30 tools in 15
// columns give 29 / 15 + 1 = 2. An empty list gives 0 rows and skips the division.
void tool_selector_t::set_page_size() {
    const uint32 n = tools.get_count();
    const uint32 rows =
        n && tool_icon_width ? std::min<uint32>(tool_icon_height, (n - 1) / tool_icon_width + 1) : 0;
    set_windowsize(scr_size(tool_icon_width * icon_w(),
                            gui_theme_t::gui_titlebar_height + icon_h() * (scr_coord_val)rows));
}

// Asks every tool again, since player need not be the company the list was filled for. A list
// without tools counts as empty too.
bool tool_selector_t::empty(player_t* player) const {
    for (const tool_data_t& t : tools) {
        if (t.tool->get_icon(player) != IMG_EMPTY) return false;
    }
    return true;
}

uint32 tool_selector_t::get_rdwr_id() {
    return magic_toolbar + toolbar_id;
}

FLAGGED_PIXVAL tool_selector_t::get_titlecolor() const {
    return env_t::default_window_title_color;
}

bool tool_selector_t::cell_at(int x, int y, uint32& index) const {
    const int column = x / icon_w();
    const int row = (y - gui_theme_t::gui_titlebar_height) / icon_h();
    // The signs are tested on x and y themselves, because integer division rounds toward zero and
    // a point just left of or above the grid would otherwise land in column or row 0. The index
    // may still lie past the last tool, so the caller compares it with the count.
    if (x < 0 || column >= tool_icon_width || y < gui_theme_t::gui_titlebar_height ||
        row >= tool_icon_height) {
        return false;
    }
    index = tool_icon_disp_start + (uint32)row * tool_icon_width + (uint32)column;
    return true;
}

bool tool_selector_t::is_hit(int x, int y) {
    if (x < 0 || y < 0) return false;
    if (y < gui_theme_t::gui_titlebar_height && x < get_windowsize().w) return true;
    uint32 index;
    if (!cell_at(x, y, index)) return false;
    return index < tools.get_count();
}

bool tool_selector_t::infowin_event(const event_t* ev) {
    karte_t* world = karte_t::world;
    player_t* player = active_player();
    if (ev->ev_class == EV_RELEASE && (ev->ev_code == BUTTON_LEFT || ev->ev_code == BUTTON_RIGHT)) {
        const int column = ev->mx / icon_w();
        const int row = (ev->my - gui_theme_t::gui_titlebar_height) / icon_h();
        if (ev->mx < 0 || column >= tool_icon_width || ev->my < gui_theme_t::gui_titlebar_height)
            return false;
        const uint32 index = tool_icon_disp_start + (uint32)row * tool_icon_width + (uint32)column;
        // A release on a free cell, or one without a world, is consumed without any effect.
        if (index >= tools.get_count() || !world) return true;
        tool_t* tool = tools[index].tool;
        if (ev->ev_code == BUTTON_LEFT) {
            // The right button only puts away a tool that is selected and whose exit agrees; the
            // first general tool then takes its place.
            world->set_tool(tool, player);
        } else if (tool->is_selected() && tool->exit(player) && !tool_t::general_tool.empty()) {
            world->set_tool(tool_t::general_tool[0], player);
        }
        return true;
    }
    if (ev->ev_class == EV_WINDOW) {
        if (ev->ev_code == WINCODE_CLOSE && world) {
            // A general tool picked from this toolbar must not stay active once its window is
            // gone, so the first general tool replaces it.
            for (const tool_data_t& t : tools) {
                if (t.tool->is_selected() && (t.tool->get_id() & tool_t::GENERAL_TOOL) &&
                    !tool_t::general_tool.empty()) {
                    world->set_tool(tool_t::general_tool[0], player);
                    break;
                }
            }
        } else if (ev->ev_code == WINCODE_OPEN || ev->ev_code == WINCODE_TOP) {
            set_name(translator::translate(title));
        }
        return false;
    }
    if (ev->ev_class == EV_WINDOW_STEP) {
        const uint32 n = tools.get_count();
        const uint32 page = (uint32)tool_icon_width * tool_icon_height;
        if (ev->ev_code == WINCODE_NEXT) {
            // With 45 tools and pages of 30, next moves the start to 30, and a second next changes
            // nothing because 60 is past the end. Any other code steps back and stops at 0.
            if (tool_icon_disp_start + page < n) tool_icon_disp_start = (uint16)(tool_icon_disp_start + page);
        } else {
            tool_icon_disp_start = (uint16)(tool_icon_disp_start > page ? tool_icon_disp_start - page : 0);
        }
        tool_icon_disp_end = (uint16)std::min(tool_icon_disp_start + page, n);
        set_page_size();
        dirty = true;
        return false;
    }
    return false;
}

void tool_selector_t::draw(scr_coord pos, scr_size) {
    player_t* player = active_player();
    const sint8 player_nr = player ? (sint8)player->get_player_nr() : 0;
    const scr_coord_val w = icon_w(), h = icon_h(), top = gui_theme_t::gui_titlebar_height;
    // The count is checked as well as the page end, so the loop cannot run past the list.
    for (uint32 i = tool_icon_disp_start; i < tool_icon_disp_end && i < tools.get_count(); i++) {
        tool_data_t& t = tools[i];
        const uint32 k = i - tool_icon_disp_start;
        const scr_coord corner(pos.x + (scr_coord_val)(k % tool_icon_width) * w,
                               pos.y + top + (scr_coord_val)(k / tool_icon_width) * h);
        const image_id icon = t.tool->get_icon(player);
        const char* param = t.tool->get_default_param();
        if (dirty) {
            // Where each icon lies after a new layout, for scripted runs that click through.
            dbg->debug("tool_selector_t", "toolbar %d tool 0x%X \"%s\" at %d,%d size %dx%d", (int)toolbar_id,
                       (unsigned)t.tool->get_id(), param ? param : "", corner.x, corner.y, w, h);
        }
        if (toolbar_id != 0 && strncmp(param ? param : "", "-b", 2) != 0) {
            const skin_desc_t* back = skinverwaltung_t::toolbar_background;
            // A skin with fewer images than toolbars gives the others its first image.
            image_id back_image = back ? back->get_image_id(toolbar_id) : IMG_EMPTY;
            if (back_image == IMG_EMPTY && back) back_image = back->get_image_id(0);
            if (back_image != IMG_EMPTY) {
                display_fit_img_to_width(back_image, w);
                display_color_img(back_image, corner.x, corner.y, 0, false, true);
            } else {
                display_fillbox_wh_clip_rgb(corner.x, corner.y, w, h, color_idx_to_rgb(231), false);
            }
        }
        if (icon != IMG_EMPTY) {
            const bool selected = t.tool->is_selected();
            // t.selected holds the state of the previous draw; comparing it with the tool's
            // present state finds selections changed from anywhere, not just by clicks here.
            const bool redraw = dirty || selected != t.selected;
            display_fit_img_to_width(icon, w);
            display_color_img(icon, corner.x, corner.y, player_nr, false, redraw);
            t.tool->draw_after(corner, redraw);
            t.selected = selected;
        }
    }
    // A page with free cells draws no icons there, so the whole grid is marked to replace what was
    // on screen before.
    if (dirty &&
        (uint32)(tool_icon_disp_end - tool_icon_disp_start) < (uint32)tool_icon_width * tool_icon_height) {
        mark_rect_dirty_wc(pos.x, pos.y, pos.x + tool_icon_width * w, pos.y + tool_icon_height * h);
    }
    const int mx = get_mouse_x(), my = get_mouse_y();
    if (mx > pos.x && my >= pos.y + top && tool_icon_width) {
        const int column = (mx - pos.x) / w;
        const int row = (my - pos.y - top) / h;
        const uint32 index = tool_icon_disp_start + (uint32)row * tool_icon_width + (uint32)column;
        if (column < tool_icon_width && index < tool_icon_disp_end && index < tools.get_count()) {
            tool_t* tool = tools[index].tool;
            win_set_tooltip(mx + 16, pos.y + (row + 1) * h + 24, tool->get_tooltip(player), tool, this);
        }
    }
    // Cleared last, because both the icon loop and the marking above depend on it.
    dirty = false;
    unset_dirty();
}
