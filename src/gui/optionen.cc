#include "gui/optionen.h"

#include "dataobj/scenario.h"
#include "dataobj/translator.h"
#include "gui/color_gui.h"
#include "gui/components/gui_divider.h"
#include "gui/components/gui_empty.h"
#include "gui/farbengui.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "gui/scenario_info.h"
#include "gui/sound_frame.h"
#include "gui/sprachengui.h"
#include "jorinteraction.h"
#include "jortool.h"
#include "jorworld.h"

namespace {

const char* const option_buttons_text[optionen_gui_t::BUTTON_COUNT] = {
    "Sprache",  "Neue Karte",    "Spieler(mz)", "Load game", "Farbe",  "Speichern",
    "Helligk.", "Load scenario", "Sound",       "Scenario",  "Beenden"};

// The dialog numbers of the file dialogs' tools.
enum { DIALOG_LOAD = 12, DIALOG_SAVE = 13, DIALOG_SCENARIO = 30 };

} // namespace

optionen_gui_t::optionen_gui_t() : gui_frame_t(translator::translate("Einstellungen aendern")) {
    set_table_layout(2, 0);
    set_force_equal_columns(true);
    for (int i = 0; i < BUTTON_COUNT; i++) {
        add_component(&option_buttons[i]);
        option_buttons[i].init(button_t::type(button_t::roundbox | button_t::flexible),
                               option_buttons_text[i]);
        option_buttons[i].add_listener(this);
        if (i == SCENARIO) {
            const scenario_t* scenario = welt ? welt->get_scenario() : nullptr;
            if (!scenario || scenario->get_state() == scenario_t::INACTIVE) option_buttons[i].disable();
            new_component_span<gui_divider_t>(2);
            new_component<gui_empty_t>();
        }
    }
    reset_min_windowsize();
    set_windowsize(get_min_windowsize());
    set_resizemode(horizontal_resize);
}

bool optionen_gui_t::action_triggered(gui_action_creator_t* comp, value_t) {
    int i = 0;
    while (i < BUTTON_COUNT && comp != &option_buttons[i]) i++;
    if (i == BUTTON_COUNT) return false;
    switch (i) {
    case LANGUAGE:
        create_win(new sprachengui_t(), w_info, magic_sprachengui_t);
        break;
    case NEW_MAP:
        // As a quit by key: the autosave first, then no window stays, sticky ones neither.
        interaction_t::save_on_quit();
        destroy_all_win(true);
        if (welt) welt->stop(false);
        break;
    case PLAYERS:
        create_win(new ki_kontroll_t(), w_info, magic_ki_kontroll_t);
        break;
    case COLOR:
        if (welt) create_win(new farbengui_t(welt->get_active_player()), w_info, magic_farbengui_t);
        break;
    case DISPLAY:
        create_win(new color_gui_t(), w_info, magic_color_gui_t);
        break;
    case SOUND:
        create_win(new sound_frame_t(), w_info, magic_sound_kontroll_t);
        break;
    case SCENARIO:
        create_win(new scenario_info_t(), w_info, magic_scenario_info);
        break;
    case QUIT:
        interaction_t::save_on_quit();
        if (welt) welt->stop(true);
        break;
    default: {
        const int dialog = i == LOAD_GAME ? DIALOG_LOAD : i == SAVE_GAME ? DIALOG_SAVE : DIALOG_SCENARIO;
        destroy_win(this);
        if (tool_t* tool = create_tool(tool_t::DIALOG_TOOL | dialog)) {
            if (welt) welt->set_tool(tool, welt->get_active_player());
            delete tool;
        }
        break;
    }
    }
    return true;
}
