/*
 * Builds the script class gui, where the scenario flag decides between the scenario's own methods
 * and a single method that posts a company's message.
 */
#include "script/api/api_gui.h"

#include "dataobj/koord.h"
#include "display/image_id.h"
#include "jormesg.h"
#include "jorworld.h"
#include "player/jorplay.h"
#include "script/api/api_scenario.h"
#include "script/api_class.h"
#include "script/api_function.h"

namespace {

// A news message of the company, in its colour, at pos (world coordinates).
script_api::void_t add_ai_message_at(player_t* player, const char* text, koord pos) {
    // Without text, company, world or message list nothing is posted, and the call still returns
    // normally, so the script gets no sign of it.
    if (text && player && karte_t::world && karte_t::world->get_message()) {
        karte_t::world->get_message()->add_message(
            text, pos, message_t::ai, player->get_player_nr() | message_t::PLAYER_FLAG, IMG_EMPTY);
    }
    return script_api::void_t();
}

} // namespace

void export_gui(HSQUIRRELVM vm, bool scenario) {
    script_api::begin_class(vm, "gui");
    if (scenario)
        export_scenario_gui(vm);
    else
        script_api::register_method(vm, &add_ai_message_at, "add_message_at");
    script_api::end_class(vm);
}
