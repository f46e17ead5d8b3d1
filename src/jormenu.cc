/*
 * Fills toolbar windows with tools and opens, closes and hides those windows. A refill walks the
 * configured entries in order, expands placeholder texts through the builders' menu fillers and
 * drops what has no icon, what a scripted scenario forbids or what the timeline rules out. Opening
 * a bar refills it first, so its window shows the current choice. The position in toolbar_tool,
 * added to magic_toolbar, is the key by which a window is opened, found and closed, so it must
 * stay the same while the window is open.
 */
#include "jormenu.h"

#include <cstdlib>
#include <cstring>

#include "bauer/brueckenbauer.h"
#include "bauer/hausbauer.h"
#include "bauer/tunnelbauer.h"
#include "bauer/wegbauer.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "descriptor/obj_desc_timelined.h"
#include "gui/jorwin.h"
#include "gui/tool_selector.h"
#include "jordebug.h"
#include "jorworld.h"
#include "obj/roadsign.h"
#include "obj/wayobj.h"
#include "player/jorplay.h"

namespace {
// The numbers of a placeholder text after its opening parenthesis: n, and m after the next
// comma or closing parenthesis (0 when the text ends first).
void placeholder_numbers(const char* text, int& n, int& m) {
    const char* p = strchr(text, '(');
    n = m = 0;
    if (!p) return;
    n = atoi(p + 1);
    // "ways(2,7)" gives n = 2 and m = 7. For "bridges(3)" the loop stops at the closing
    // parenthesis, atoi finds no digits after it, and m stays 0.
    p++;
    while (*p && *p != ',' && *p != ')') p++;
    if (*p) m = atoi(p + 1);
}

// Adds the tools a placeholder text stands for; the fillers check the scenario and the dates.
void expand_placeholder(tool_selector_t* selector, const char* text) {
    int n, m;
    placeholder_numbers(text, n, m);
    // Numbers no way or system type can have name no tools (and would not fit the types).
    if (n < -1 || n > 255 || m < 0 || m > 255) return;
    // Each length counts the opening parenthesis too, so it must change together with its keyword.
    if (strncmp(text, "ways(", 5) == 0) {
        way_builder_t::fill_menu(selector, (waytype_t)n, (systemtype_t)m, -1);
    } else if (strncmp(text, "bridges(", 8) == 0) {
        bridge_builder_t::fill_menu(selector, (waytype_t)n, -1);
    } else if (strncmp(text, "tunnels(", 8) == 0) {
        tunnel_builder_t::fill_menu(selector, (waytype_t)n, -1);
    } else if (strncmp(text, "signs(", 6) == 0) {
        roadsign_t::fill_menu(selector, (waytype_t)n, -1);
    } else if (strncmp(text, "wayobjs(", 8) == 0) {
        wayobj_t::fill_menu(selector, (waytype_t)n, -1);
    } else if (strncmp(text, "buildings(", 10) == 0) {
        hausbauer_t::fill_menu(selector, (building_desc_t::btype)n, (waytype_t)m, -1);
    } else if (text[0] == '-') {
        // A text such as "-" has no parenthesis, so both numbers are 0 and it passes the range
        // check above.
        selector->add_tool_selector(tool_t::dummy);
    }
}
} // namespace

toolbar_t::~toolbar_t() {
    if (tool_selector) {
        // The window goes first, because the window manager must not keep a pointer to a deleted
        // selector.
        if (win_is_open(tool_selector)) destroy_win(tool_selector);
        delete tool_selector;
    }
}

uint32 toolbar_t::get_index() const {
    for (uint32 i = 0; i < toolbar_tool.get_count(); i++) {
        if (toolbar_tool[i] == this) return i;
    }
    // A bar that is not in the list gets the main menu's index, so init() opens no window for it.
    return 0;
}

bool toolbar_t::is_hidden_for(const player_t* player) const {
    // Compares the untranslated title. A null player hides nothing, while without a world the bar
    // is hidden from every given player.
    if (!player || strcmp(get_title(), "EDITTOOLS") != 0) return false;
    const karte_t* world = karte_t::world;
    return !world || player != world->get_public_player();
}

image_id toolbar_t::get_icon(player_t* player) const {
    if (icon == IMG_EMPTY || is_hidden_for(player)) return IMG_EMPTY;
    // Before the first update there is no selector and so no icon.
    if (!tool_selector || tool_selector->empty(player)) return IMG_EMPTY;
    return icon;
}

bool toolbar_t::is_selected() const {
    return win_get_magic(magic_toolbar + (ptrdiff_t)get_index()) != nullptr;
}

const char* toolbar_t::get_tooltip(const player_t*) const {
    return translator::translate(get_title());
}

bool toolbar_t::init(player_t* player) {
    update(player);
    const uint32 index = get_index();
    if (is_hidden_for(player)) {
        destroy_win(magic_toolbar + (ptrdiff_t)index);
        return false;
    }
    if (index != 0 && tool_selector) {
        // With w_do_not_delete the selector outlives its window, so the toolbar can show it again
        // and remains its owner.
        create_win(tool_selector, wintype(w_info | w_do_not_delete | w_no_overlap),
                   magic_toolbar + (ptrdiff_t)index);
        dbg->message("toolbar_t::init()", "ID=%id", get_id());
    }
    return false;
}

bool toolbar_t::exit(player_t*) {
    if (tool_selector && win_is_open(tool_selector)) destroy_win(tool_selector);
    return false;
}

void toolbar_t::update(player_t* player) {
    const uint32 index = get_index();
    const bool create = !tool_selector;
    if (create) {
        dbg->message("toolbar_t::update()", "create toolbar %s", get_title());
        tool_selector = new tool_selector_t(get_title(), get_helpfile(), index, index != 0);
    } else {
        dbg->message("toolbar_t::update()", "update toolbar %s", get_title());
    }
    // Emptied before the refill, or each update would add the tools a second time.
    tool_selector->reset_tools();
    const karte_t* world = karte_t::world;
    const bool timeline = world && world->get_settings().get_use_timeline();
    const uint16 month = world ? uint16(world->get_current_month()) : 0;
    const scenario_t* scenario = world ? world->get_scenario() : nullptr;
    const bool scripted = scenario && scenario->is_scripted();
    for (tool_t* entry : tools) {
        // An entry with command key 1 and no icon is a placeholder, so this test must come before
        // the one that skips entries without an icon.
        if (entry->command_key == 1 && entry->get_icon(player) == IMG_EMPTY) {
            if (create)
                dbg->message("toolbar_t::update()", "add metatool (param=%s)", entry->get_default_param());
            expand_placeholder(tool_selector, entry->get_default_param());
            continue;
        }
        // This also drops a nested toolbar that has not had its own first update.
        if (entry->get_icon(player) == IMG_EMPTY) continue;
        if (entry->get_id() == (int(GENERAL_TOOL) | TOOL_BUILD_CITYROAD)) {
            // Done ahead of the scenario and date checks, so the tool is initialised even if they
            // then leave it out.
            entry->flags = 0;
            entry->init(player);
        }
        if (create) {
            dbg->message("toolbar_t::update()", "add tool %i (param=%s)", entry->get_id(),
                         entry->get_default_param());
        }
        if (scripted && !scenario->is_tool_allowed(player, entry->get_id(), entry->get_waytype())) continue;
        if (timeline && !check_tool_availability(entry, month)) continue;
        tool_selector->add_tool_selector(entry);
    }
    // The window may still be open from a company that was allowed to see it.
    if (is_hidden_for(player)) destroy_win(magic_toolbar + (ptrdiff_t)index);
}
