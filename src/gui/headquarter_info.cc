/*
 * Shows a company's headquarters and lets the player pick the tool that upgrades them. open_for
 * creates the window under a number derived from the company, and draw runs update before
 * painting. update looks up the ground at the headquarters position and removes the embedded view
 * when there is none, which draw takes as the order to close.
 */
#include "gui/headquarter_info.h"

#include "boden/grund.h"
#include "gui/jorwin.h"
#include "gui/obj_info.h"
#include "jortool.h"
#include "jorworld.h"
#include "obj/gebaeude.h"
#include "player/jorplay.h"

headquarter_info_t::headquarter_info_t(player_t* player)
    : base_infowin_t(player->get_name(), player), player(player),
      headquarter_view(koord3d::invalid, obj_infowin_t::view_size()) {
    set_embedded(&headquarter_view);
    upgrade.init(button_t::roundbox, "upgrade HQ", scr_coord(0, 0), scr_size::invalid);
    upgrade.add_listener(this);
    add_component(&upgrade);
    update();
    recalc_size();
}

ptrdiff_t headquarter_info_t::magic_for(uint8 nr) {
    // The mask keeps the number within a block of 16: company 3 gives the block start plus 3, and
    // 17 would give plus 1.
    return magic_headquarter_block + (nr & 15);
}

void headquarter_info_t::open_for(player_t* player) {
    if (player) create_win(new headquarter_info_t(player), w_info, magic_for(player->get_player_nr()));
}

void headquarter_info_t::update() {
    const karte_t* welt = karte_t::world;
    const koord pos = player->get_headquarter_pos();
    // Without a world or a valid position the ground is null, which leads to the branch that drops
    // the view.
    const grund_t* gr = welt && pos != koord::invalid ? welt->lookup_kartenboden(pos) : nullptr;
    if (gr) {
        headquarter_view.set_location(gr->get_pos());
        if (get_embedded() != &headquarter_view) set_embedded(&headquarter_view);
        if (const obj_t* building = gr->suche_obj(obj_t::gebaeude)) {
            buf.clear();
            building->info(buf);
        }
    } else if (get_embedded()) {
        set_embedded(nullptr);
    }
    const tool_t* tool = tool_t::general_tool.get_count() > tool_t::TOOL_HEADQUARTER
                             ? tool_t::general_tool[tool_t::TOOL_HEADQUARTER]
                             : nullptr;
    // A null tooltip is taken to mean that the tool has nothing to offer this company, and the
    // button is disabled.
    const char* tip = tool ? tool->get_tooltip(player) : nullptr;
    headquarter_tooltip.clear();
    if (tip) {
        headquarter_tooltip.append(tip);
        upgrade.set_tooltip(headquarter_tooltip.get_str());
        upgrade.enable();
    } else {
        upgrade.set_tooltip(nullptr);
        upgrade.disable();
    }
    reset_min_windowsize();
}

void headquarter_info_t::draw(scr_coord pos, scr_size size) {
    update();
    if (!get_embedded()) {
        // The window may be deleted by this call, so nothing may touch its members afterwards.
        destroy_win(this);
        return;
    }
    base_infowin_t::draw(pos, size);
}

bool headquarter_info_t::action_triggered(gui_action_creator_t* comp, value_t) {
    karte_t* welt = karte_t::world;
    if (comp == &upgrade && welt && tool_t::general_tool.get_count() > tool_t::TOOL_HEADQUARTER) {
        welt->set_tool(tool_t::general_tool[tool_t::TOOL_HEADQUARTER], player);
    }
    return true;
}
