// The window of one toolbar: a grid of tool icons under a title bar, paged when it does not fit
// the screen. A click selects a tool, a right click on the active tool puts it away. The tools
// belong to the registry; drawing redraws only icons whose selection changed.
#pragma once

#include "gui/gui_frame.h"
#include "tpl/vector_tpl.h"

class tool_t;
class player_t;

class tool_selector_t : public gui_frame_t {
public:
    // allow_break lets the icons wrap into several rows (false for the main menu).
    tool_selector_t(const char* title, const char* help_file, uint32 toolbar_id, bool allow_break = true);

    // Appends a tool (unless it has no icon for the active company; the separator always) and
    // sizes the grid and the window again.
    void add_tool_selector(tool_t* tool);
    // No tools; a bare title bar.
    void reset_tools();
    // No tool has an icon for player.
    bool empty(player_t* player) const;

    uint32 get_rdwr_id() override;
    FLAGGED_PIXVAL get_titlecolor() const override;
    const char* get_help_filename() const override { return help_file; }
    bool has_next() const override { return has_prev_next; }
    // Title bar and occupied cells; a click on an empty cell falls through to the map.
    bool is_hit(int x, int y) override;
    bool infowin_event(const event_t* ev) override;
    void draw(scr_coord pos, scr_size size) override;

    uint32 get_tool_count() const { return tools.get_count(); }
    tool_t* get_tool(uint32 i) const { return tools[i].tool; }
    uint16 get_icon_columns() const { return tool_icon_width; }
    uint16 get_icon_rows() const { return tool_icon_height; }
    uint16 get_disp_start() const { return tool_icon_disp_start; }
    uint16 get_disp_end() const { return tool_icon_disp_end; }

private:
    struct tool_data_t {
        tool_t* tool;
        bool selected;
    };
    // The window size for the current page.
    void set_page_size();
    // The index of the tool in the cell at (x, y) in window coordinates; false outside the grid.
    bool cell_at(int x, int y, uint32& index) const;

    vector_tpl<tool_data_t> tools;
    uint32 toolbar_id;
    uint16 tool_icon_width = 0;
    uint16 tool_icon_height = 0;
    uint16 tool_icon_disp_start = 0;
    uint16 tool_icon_disp_end = 0;
    bool has_prev_next = false;
    const char* title;
    const char* help_file;
    bool dirty = true;
    bool allow_break;
};
