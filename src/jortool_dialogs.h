// The dialog tools: each opens one window of the menus under its window kind (magic number)
// and never stays selected. It shows as pressed while that window is open, and exit (a right
// click on the pressed icon) closes it. Also the cost tooltips the construction tools share
// and the self-closing error message window.
#pragma once

#include <cstddef>

#include "display/scr_coord.h"
#include "jortool.h"
#include "jortool_tooltip.h"

class gui_frame_t;
class karte_t;

class dialog_tool_t : public tool_t {
public:
    // per_company: the window kind is magic plus the company number.
    dialog_tool_t(uint16 number, ptrdiff_t magic, const char* tooltip_key, bool per_company, bool init_net,
                  bool work_net);
    // Opens the window for player; never kept as the selected tool.
    bool init(player_t* player) override;
    bool exit(player_t* player) override;
    bool is_selected() const override;
    const char* get_tooltip(const player_t*) const override;
    bool is_init_network_save() const override { return init_net; }
    bool is_work_network_save() const override { return work_net; }
    // The window kind this tool opens for player (for per-company kinds, its block entry).
    ptrdiff_t get_magic(const player_t* player) const;

protected:
    // A new window for player, or null when nothing is to open.
    virtual gui_frame_t* make_window(player_t* player) = 0;
    // Where the window opens; (-1, -1) leaves it to the window manager.
    virtual scr_coord get_position() const { return scr_coord(-1, -1); }
    // Open only when no window of the kind is open yet (instead of raising or closing it).
    virtual bool opens_only_once() const { return false; }

    const ptrdiff_t magic;
    const char* const tooltip_key;
    const bool per_company, init_net, work_net;
};

// One dialog tool class a number; n is the dialog number, as in create_dialog_tool.
tool_t* create_dialog_tool_object(int n);

// A self-closing message window: with a view of the map position the text names after "@(",
// else with the message image. A position off the map shows the text alone.
void open_error_msg_win(const char* text);
