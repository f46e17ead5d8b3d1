/*
 * Records tool selections in one list per company slot and copies one of these lists into the
 * toolbar that is drawn. append() reorders a stored list, update() replaces the shown copy, and
 * clear() and forget() take pointers out of both.
 */
#include "jormenu_last_used.h"

#include "gui/tool_selector.h"
#include "jorworld.h"
#include "player/jorplay.h"

toolbar_last_used_t* toolbar_last_used_t::last_used_tools = nullptr;

toolbar_last_used_t::~toolbar_last_used_t() {
    if (last_used_tools == this) last_used_tools = nullptr;
}

void toolbar_last_used_t::update(player_t* player) {
    tools.clear();
    // The mask keeps the index within the sixteen lists. For a null player the copy stays empty.
    if (player) tools = all_tools[player->get_player_nr() & 15];
    toolbar_t::update(player);
}

void toolbar_last_used_t::append(tool_t* tool, player_t* player) {
    if (!player || !tool || tool->get_icon(player) == IMG_EMPTY) return;
    switch (tool->get_id()) {
    case int(GENERAL_TOOL) | TOOL_SCHEDULE_ADD:
    case int(GENERAL_TOOL) | TOOL_SCHEDULE_INS:
    case int(SIMPLE_TOOL) | TOOL_CHANGE_CONVOI:
    case int(SIMPLE_TOOL) | TOOL_CHANGE_LINE:
    case int(SIMPLE_TOOL) | TOOL_CHANGE_DEPOT:
    case int(SIMPLE_TOOL) | UNUSED_WKZ_PWDHASH_TOOL:
    case TOOL_CHANGE_PLAYER:
    case int(SIMPLE_TOOL) | TOOL_RENAME:
        return;
    default:
        break;
    }
    vector_tpl<tool_t*>& list = all_tools[player->get_player_nr() & 15];
    // A listed tool only moves to the front and the length stays the same. Otherwise the list is
    // cut to nine first, so the insertion gives ten at most.
    if (list.is_contained(tool)) {
        list.remove(tool);
    } else {
        while (list.get_count() > 9) list.pop_back();
    }
    list.insert_at(0, tool);
    const karte_t* world = karte_t::world;
    if (world && world->get_active_player() == player) update(player);
}

void toolbar_last_used_t::clear() {
    for (vector_tpl<tool_t*>& list : all_tools) list.clear();
    tools.clear();
    if (tool_selector) tool_selector->reset_tools();
}

void toolbar_last_used_t::forget(const tool_t* tool) {
    bool listed = false;
    // The |= still runs remove() after a hit, because several companies may have listed the same
    // tool.
    for (vector_tpl<tool_t*>& list : all_tools) listed |= list.remove(const_cast<tool_t*>(tool));
    if (!listed) return;
    tools.remove(const_cast<tool_t*>(tool));
    // The shown bar holds the pointer too: fill it again from what is left.
    const karte_t* world = karte_t::world;
    if (tool_selector) update(world ? world->get_active_player() : nullptr);
}
