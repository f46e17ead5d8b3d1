// The scenario's say on convoys and schedules for the command tools and depots: outside a
// scripted scenario everything is allowed; in one, a refusal's non-empty text shows in an error
// window when the command runs locally.
#pragma once

#include "convoihandle_t.h"

class depot_t;
class karte_t;
class player_t;
class schedule_t;

// Whether the scenario lets player start cnv from depot.
bool scenario_check_convoy(karte_t* welt, player_t* player, convoihandle_t cnv, depot_t* depot, bool local);
// Whether the scenario lets player give schedule to a convoy or line.
bool scenario_check_schedule(karte_t* welt, player_t* player, const schedule_t* schedule, bool local);
