#include "dataobj/environment.h"

uint8 env_t::verbose_debug = 0;

bool env_t::quit_jorvalund = false;
bool env_t::hide_keyboard = false;

sint16 env_t::global_volume = 127;
sint16 env_t::midi_volume = 127;
bool env_t::mute_sound = false;
bool env_t::mute_midi = false;
bool env_t::shuffle_midi = true;

uint8 env_t::show_month = env_t::DATE_FMT_US;
bool env_t::player_finance_display_account = true;
