/*
 * Puts a convoy or a schedule before the scenario and turns its answer, a text or null, into yes
 * or no.
 */
#include "jortool_scenario_permission.h"

#include "dataobj/scenario.h"
#include "jortool_dialogs.h"
#include "jorworld.h"

namespace {
const scenario_t* scripted(const karte_t* welt) {
    // A null world counts as having no scenario, so both checks then allow.
    const scenario_t* scenario = welt ? welt->get_scenario() : nullptr;
    return scenario && scenario->is_scripted() ? scenario : nullptr;
}
// True for no refusal; a refusal with a text shows it on local use.
bool answer(const char* refusal, bool local) {
    if (!refusal) return true;
    // An empty text still refuses, but opens no window.
    if (*refusal && local) open_error_msg_win(refusal);
    return false;
}
} // namespace

bool scenario_check_convoy(karte_t* welt, player_t* player, convoihandle_t cnv, depot_t* depot, bool local) {
    const scenario_t* scenario = scripted(welt);
    return !scenario || answer(scenario->is_convoy_allowed(player, cnv, depot), local);
}

bool scenario_check_schedule(karte_t* welt, player_t* player, const schedule_t* schedule, bool local) {
    const scenario_t* scenario = scripted(welt);
    return !scenario || answer(scenario->is_schedule_allowed(player, schedule), local);
}
