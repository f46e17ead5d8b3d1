/*
 * Shows the running scenario's texts on tabs and keeps them current. The constructor takes the
 * scenario and fills the pages; after that draw has take_text look at each text's changed flag and
 * copy what is new. Links in a page arrive in action_triggered and go to follow_link, which moves
 * the map view, runs a script expression or calls open_tab. open_tab and get_tab translate between
 * names and tab positions, so they depend on the order in which the constructor adds the tabs.
 */
#include "gui/scenario_info.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "boden/grund.h"
#include "dataobj/environment.h"
#include "dataobj/loadsave.h"
#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "display/viewport.h"
#include "gui/gui_theme.h"
#include "jordebug.h"
#include "jorworld.h"
#include "script/dynamic_string.h"

scenario_info_t::scenario_info_t()
    : gui_frame_t(translator::translate("Scenario information")),
      scenario(karte_t::world ? karte_t::world->get_scenario() : nullptr) {
    set_table_layout(1, 0);
    add_component(&tabs);
    tabs.add_listener(this);
    // Positions 0 to 4 must match the names arrays in open_tab and get_tab.
    tabs.add_tab(&info, translator::translate("Scenario Info"));
    tabs.add_tab(&goal, translator::translate("Scenario Goal"));
    tabs.add_tab(&rule, translator::translate("Scenario Rules"));
    tabs.add_tab(&result, translator::translate("Scenario Result"));
    tabs.add_tab(&about, translator::translate("About scenario"));

    gui_flowtext_t* pages[] = {&info, &goal, &rule, &result, &about, &error, &debug_msg};
    for (gui_flowtext_t* page : pages) {
        page->set_pos(scr_coord(gui_theme_t::gui_frame_left, gui_theme_t::gui_frame_top));
        page->add_listener(this);
    }
    const scr_size area(500, gui_theme_t::gui_titlebar_height + gui_tab_panel_t::header_vsize + 300);
    if (scenario) {
        scenario->update_scenario_texts();
        info.set_text(scenario->info_text.c_str());
        goal.set_text(scenario->goal_text.c_str());
        rule.set_text(scenario->rule_text.c_str());
        about.set_text(scenario->about_text.c_str());
        result.set_text(scenario->result_text.c_str());
        debug_msg.set_text(scenario->debug_text.c_str());
        for (dynamic_string* s : {&scenario->info_text, &scenario->goal_text, &scenario->rule_text,
                                  &scenario->result_text, &scenario->about_text, &scenario->debug_text}) {
            // The texts were just copied; with the flags left set, the first draw would set them
            // all again.
            s->changed = false;
        }
        // The error log is shown once; later errors need a new window.
        if (const char* err = scenario->get_error_text()) {
            error.set_text(err);
            tabs.add_tab(&error, translator::translate("Scenario Error Log"));
        }
    }
    // Added after the optional error tab, so debug is always the last one: index 5 without an
    // error, 6 with one.
    tabs.add_tab(&debug_msg, translator::translate("Scenario Debug"));

    set_resizemode(diagonal_resize);
    reset_min_windowsize();
    set_windowsize(area);
    set_dirty();
}

scr_size scenario_info_t::page_area() const {
    const scr_size win = get_windowsize();
    const scr_coord at = info.get_pos();
    const scr_coord_val w = win.w - at.x - gui_theme_t::gui_frame_right - gui_theme_t::gui_scrollbar_size.w;
    const scr_coord_val h = win.h - (has_title() ? gui_theme_t::gui_titlebar_height : 0) - at.y -
                            gui_theme_t::gui_frame_bottom - gui_theme_t::gui_scrollbar_size.h;
    // A window smaller than its margins would give a negative size, so both values stop at 0.
    return scr_size(std::max<scr_coord_val>(w, 0), std::max<scr_coord_val>(h, 0));
}

void scenario_info_t::set_windowsize(scr_size size) {
    // Must come first, as page_area reads the window size set here. The pages then all get the
    // same area, hidden ones too.
    gui_frame_t::set_windowsize(size);
    const scr_size area = page_area();
    gui_flowtext_t* pages[] = {&info, &goal, &rule, &result, &about, &error, &debug_msg};
    for (gui_flowtext_t* page : pages) page->set_size(area);
}

void scenario_info_t::take_text(gui_flowtext_t& page, dynamic_string& text) {
    // draw comes here for each text every time, so an unchanged one costs only this test.
    if (!text.changed) return;
    page.set_text(text.c_str());
    text.changed = false;
    page.set_size(page_area());
    set_dirty();
}

void scenario_info_t::draw(scr_coord pos, scr_size size) {
    if (scenario) {
        take_text(info, scenario->info_text);
        take_text(goal, scenario->goal_text);
        take_text(rule, scenario->rule_text);
        take_text(about, scenario->about_text);
        take_text(result, scenario->result_text);
        take_text(debug_msg, scenario->debug_text);
    }
    gui_frame_t::draw(pos, size);
}

void scenario_info_t::open_tab(const char* which) {
    static const char* const names[] = {"info", "goal", "rules", "result", "about"};
    // An unknown or null name leaves this at 0, the first tab.
    int index = 0;
    if (which) {
        for (int i = 0; i < 5; i++) {
            if (strcmp(which, names[i]) == 0) index = i;
        }
        if (strcmp(which, "debug") == 0) index = tabs.get_count() - 1;
    }
    tabs.set_active_tab_index(std::min(index, tabs.get_count() - 1));
    reset_min_windowsize();
    set_windowsize(get_windowsize());
    set_dirty();
}

const char* scenario_info_t::get_tab() const {
    static const char* const names[] = {"info", "goal", "rules", "result", "about"};
    const int i = tabs.get_active_tab_index();
    // Tested before the array, since index 5 is the debug tab in a window of six tabs but the
    // error tab in one of seven.
    if (i == tabs.get_count() - 1) return "debug";
    return i < 5 ? names[i] : "error";
}

void scenario_info_t::follow_link(const char* target) {
    if (!target || !*target) return;
    karte_t* welt = karte_t::world;
    if (target[0] == '(') {
        int x = -1, y = -1, z = -1;
        int read = sscanf(target, "(%i,%i,%i)", &x, &y, &z);
        // "(12,34,5)" yields three numbers. "(12,34)" stops at two and is read again in the short
        // form, with z reset.
        if (read < 3) {
            z = -1;
            read = sscanf(target, "(%i,%i)", &x, &y);
        }
        if (read < 2 || !welt || !scenario) return;
        // Script coordinates far off any map must not wrap into it.
        if (x < -32768 || x > 32767 || y < -32768 || y > 32767) return;
        koord k((sint16)x, (sint16)y);
        scenario->koord_sq2w(k);
        // Tested after koord_sq2w has changed k in place, as the limits apply to the converted
        // position.
        if (!welt->is_within_limits(k) || !welt->get_viewport()) return;
        if (read == 3) {
            // A height of 200 becomes 127 here; the cast to sint8 alone would turn it into -56.
            welt->get_viewport()->change_world_position(koord3d(k, (sint8)std::clamp(z, -128, 127)));
        } else if (const grund_t* gr = welt->lookup_kartenboden(k)) {
            welt->get_viewport()->change_world_position(gr->get_pos());
        }
        return;
    }
    if (strncmp(target, "script:", 7) == 0) {
        if (!scenario) return;
        // Run on one machine only, the expression could part a network game's worlds.
        if (env_t::networkmode) {
            dbg->warning("scenario_info_t::action_triggered", "script links are not run in network games: %s",
                         target + 7);
            return;
        }
        if (scenario->eval_string(target + 7)) {
            dbg->warning("scenario_info_t::action_triggered", "error when evaluating: %s", target + 7);
        }
        return;
    }
    open_tab(target);
}

bool scenario_info_t::action_triggered(gui_action_creator_t* comp, value_t extra) {
    // The tab panel and the pages share this listener. Below, extra is read as a link text, which
    // only a page sends, so the panel is handled first.
    if (comp == &tabs) {
        set_dirty();
        return true;
    }
    // Links in the error log are followed as the others: it is the script's own text.
    follow_link(static_cast<const char*>(extra.p));
    return true;
}

// Saving and loading run through the same calls, so their order is the stored format. The locals
// start with the present values, which are written when saving and replaced when loading.
void scenario_info_t::rdwr(loadsave_t* file) {
    scr_size size = get_windowsize();
    sint32 w = size.w, h = size.h;
    file->start_tag("koord");
    file->rdwr_long(w);
    file->rdwr_long(h);
    file->end_tag("koord");
    // The saved window may have had an error tab this one lacks.
    sint32 tab = tabs.get_active_tab_index();
    file->rdwr_long(tab);
    if (file->is_loading()) {
        // A saved tab 6, debug beside an error tab, becomes 5 when there are only six tabs, which
        // is debug again.
        tabs.set_active_tab_index(std::clamp<sint32>(tab, 0, std::max(tabs.get_count() - 1, 0)));
        reset_min_windowsize();
        set_windowsize(scr_size(std::clamp<sint32>(w, 0, 32767), std::clamp<sint32>(h, 0, 32767)));
    }
}
