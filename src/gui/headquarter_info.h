// The headquarters window of a company: the building's description beside a view of it and the
// "upgrade HQ" button, which selects the headquarters tool. Refreshed whole at every draw; it
// closes at the first draw after the headquarters are gone.
#pragma once

#include "gui/base_info.h"
#include "gui/components/action_listener.h"
#include "gui/components/gui_button.h"
#include "gui/components/location_view.h"
#include "utils/cbuffer.h"

class player_t;

class headquarter_info_t : public base_infowin_t, public action_listener_t {
public:
    explicit headquarter_info_t(player_t* player);

    // The window number of company nr's headquarters window.
    static ptrdiff_t magic_for(uint8 nr);
    // Opens the window of player's headquarters (or raises the open one).
    static void open_for(player_t* player);

    // View, text, tooltip and button from the company's headquarters and the tool.
    void update();
    void draw(scr_coord pos, scr_size size) override;
    // The upgrade button selects the headquarters tool for the company.
    bool action_triggered(gui_action_creator_t* comp, value_t v) override;
    const button_t& get_upgrade() const { return upgrade; }
    // The upgrade button's tooltip, null while it is disabled.
    const char* get_tooltip() const { return upgrade.enabled() ? headquarter_tooltip.get_str() : nullptr; }
    const location_view_t& get_view() const { return headquarter_view; }
    const player_t* get_player() const { return player; }

private:
    button_t upgrade;
    cbuffer_t headquarter_tooltip;
    player_t* player;
    location_view_t headquarter_view;
};
