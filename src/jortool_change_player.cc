/*
 * Runs one company command: apply reads the letter and the company number, looks up the target,
 * and lets the letter's case check the right and the remaining fields. Each case chains its checks
 * with &&, so the state changes only after the last one has passed and the text has ended. The
 * static helpers judge a command text or a right without running anything. An open company window
 * is refreshed even after a failed command.
 */
#include "jortool_change_player.h"

#include "dataobj/environment.h"
#include "gui/jorwin.h"
#include "gui/ki_kontroll.h"
#include "jordebug.h"
#include "jortool_command_text.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

namespace {
const char* const WHO = "tool_change_player_t::init()";
using text_t = jortool_command_text_t;
} // namespace

bool tool_change_player_t::is_money_command(const char* param) {
    return param && *text_t::skip_blanks(param) == '$';
}

int tool_change_player_t::activity_target(const char* param) {
    if (!param) return -1;
    const char* p = text_t::skip_blanks(param);
    if (*p != 'a') return -1;
    p++;
    sint64 nr = 0;
    // Only the low four bits count, so 17 names company 1. apply masks the number in the same way,
    // so both name the same company.
    return text_t::read_field(p, 0, 0x7FFFFFFF, nr) ? (int)(nr & 15) : -1;
}

bool tool_change_player_t::may_switch_activity(const player_t* acting, uint8 nr, bool public_guarded) {
    return acting && (acting->get_player_nr() == nr || (acting->is_public_service() && public_guarded));
}

bool tool_change_player_t::init(player_t* player) {
    apply(player);
    return false;
}

const char* tool_change_player_t::work(player_t* player, koord3d) {
    return apply(player) ? nullptr : "";
}

bool tool_change_player_t::apply(player_t* player) {
    karte_t* welt = karte_t::world;
    if (default_param.empty() || !welt) {
        dbg->warning(WHO, "nothing to do!");
        return false;
    }
    const char* p = text_t::skip_blanks(default_param.c_str());
    const char letter = *p;
    if (!letter) return false;
    p++;
    sint64 nr = 0;
    if (!text_t::read_field(p, 0, 0x7FFFFFFF, nr)) {
        dbg->warning(WHO, "no company in '%s'", default_param.c_str());
        return false;
    }
    player_t* target = welt->get_player((uint8)(nr & 15));
    bool done = false;
    sint64 a = 0, b = 0;
    switch (letter) {
    case '$':
        // The right is tested before the amount is read. The amount may be negative.
        if (target && player && player->is_public_service() &&
            text_t::read_field(p, -0x7FFFFFFF, 0x7FFFFFFF, a) && !*p) {
            target->get_finance()->book_gift(a);
            done = true;
        }
        break;
    case 'a':
        if (target && target->get_ai_id() != player_t::HUMAN &&
            // The server has judged the guard of the public service before it sent the command.
            (!env_t::networkmode || may_switch_activity(player, (uint8)(nr & 15), true)) &&
            text_t::read_field(p, 0, 1, a) && !*p) {
            target->set_active(a != 0);
            // The setting copies what the company reports after the switch, not the requested
            // value, so the two agree.
            welt->get_settings().set_player_active((uint8)(nr & 15), target->is_active());
            done = true;
        }
        break;
    case 'c':
        // Colours are palette rows of eight.
        if (target && target == player && text_t::read_field(p, 0, 255, a) &&
            text_t::read_field(p, 0, 255, b) && !*p) {
            target->set_player_color((uint8)a, (uint8)b);
            done = true;
        }
        break;
    case 'f':
    case 'n':
        // done stays false, so the general warning below is logged as well.
        dbg->error(WHO, "deprecated command called");
        break;
    default:
        break;
    }
    if (!done) dbg->warning(WHO, "could not perform '%s'", default_param.c_str());
    if (ki_kontroll_t* w = dynamic_cast<ki_kontroll_t*>(win_get_magic(magic_ki_kontroll_t))) w->update_data();
    return done;
}
