/*
 * Decides when the next step of the world is due, draws the screen and turns world ticks into
 * text. intr_set stores the world and the view in file variables that the other functions read,
 * starts the clock and enables the check. interrupt_check compares the time since last_time with
 * the frame time and steps the world once enough has passed. Without a world the check does
 * nothing and the tick text is empty.
 */
#include "jorintr.h"

#include <cstdio>

#include "dataobj/environment.h"
#include "dataobj/translator.h"
#include "display/main_view.h"
#include "gui/jorwin.h"
#include "jorsys_s2.h"
#include "jorworld.h"
#include "player/finance.h"
#include "player/jorplay.h"

// In 1/16 ms.
static uint32 frame_time = 36 * 16;
// In sixteenths of a millisecond: 160 is 10 ms and 4080 is 255 ms, so increase_frame_time can go
// past the 250 ms that set_frame_time allows.
static const uint32 FRAME_TIME_MIN = 160;
static const uint32 FRAME_TIME_MAX = 4080;

static karte_t* welt_modell = nullptr;
static main_view_t* welt_ansicht = nullptr;
static bool enabled = false;
static uint32 last_time = 0;

uint32 get_frame_time() {
    return frame_time / 16;
}

void set_frame_time(uint32 ms) {
    if (ms < 10) ms = 10;
    if (ms > 250) ms = 250;
    frame_time = ms * 16;
}

// The step changes at 2400, which is 150 ms: from 2410 one call goes to 2401 and the next to 2400.
bool reduce_frame_time() {
    if (frame_time <= FRAME_TIME_MIN) {
        frame_time = FRAME_TIME_MIN;
        return false;
    }
    // Coarse steps while far from the usual range, fine steps near it.
    frame_time -= frame_time - 1 <= 2400 ? 1 : 9;
    return true;
}

bool increase_frame_time() {
    if (frame_time >= FRAME_TIME_MAX) return false;
    frame_time++;
    return true;
}

void intr_set(karte_t* welt, main_view_t* view) {
    welt_modell = welt;
    welt_ansicht = view;
    last_time = dr_time();
    enabled = true;
}

karte_t* intr_get_world() {
    return welt_modell;
}

// Lets a caller drop time that should not reach the world: given the current time, the next step
// is due a full frame time later.
void intr_set_last_time(uint32 ms) {
    last_time = ms;
}

void intr_enable() {
    enabled = true;
}

void intr_disable() {
    enabled = false;
}

bool intr_is_enabled() {
    return enabled;
}

void interrupt_check(const char*) {
    // Holds world ticks, not milliseconds: the count at the end of the last check that did not
    // return early.
    static uint32 last_ms = 0;
    if (!enabled || !welt_modell) return;
    const bool fast_forward = welt_modell->is_fast_forward();
    // In fast forward a check at an unchanged tick does nothing, so the world must have advanced
    // elsewhere before this steps it again.
    if (fast_forward && welt_modell->get_ticks() == last_ms) {
        last_ms = welt_modell->get_ticks();
        return;
    }
    const uint32 now = dr_time();
    // Unsigned subtraction stays right when the millisecond clock wraps around. With a frame time
    // of 36 ms, 35 elapsed ms give 560, which is below 576, so nothing is due yet.
    const uint32 elapsed = now - last_time;
    if (elapsed * 16 < frame_time) return;

    // A multiplier of 16 is normal speed: 40 ms stay 40, and at 8 they become 20. If the result is
    // 0, last_time is left alone, so the time adds up for a later check.
    const sint64 delta = (sint64)elapsed * welt_modell->get_time_multiplier() / 16;
    if (delta > 0) {
        // Off while stepping, so that checks from inside the step do not nest.
        enabled = false;
        last_time = now;
        welt_modell->sync_step((uint32)delta, !fast_forward, true);
        enabled = true;
    }
    last_ms = welt_modell->get_ticks();
}

void intr_refresh_display(bool dirty) {
    dr_prepare_flush();
    if (welt_ansicht) welt_ansicht->display(dirty);
    // The status bar shows the active company's cash, or its net wealth, in currency units.
    double konto = 0.0;
    if (const player_t* player = welt_modell ? welt_modell->get_active_player() : nullptr) {
        const finance_t* finance = player->get_finance();
        const sint64 cents =
            env_t::player_finance_display_account ? finance->get_account_balance() : finance->get_netwealth();
        konto = (double)cents / 100.0;
    }
    win_display_flush(konto);
    dr_flush();
}

static const uint8 month_lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
static const char* const season_keys[4] = {"q2", "q3", "q4", "q1"};

// Rounds a relative time to what a month of 2^shift ticks can promise.
static void round_time(uint32 shift, uint32& hours, uint32& minutes) {
    // Below shift 20 the minutes go: 30 or more count as another hour. Shift 18 then goes up to an
    // even hour and smaller shifts to a multiple of four, so 5 becomes 8.
    if (shift <= 19) {
        if (minutes >= 30) hours++;
        minutes = 0;
        if (shift < 18) {
            hours = (hours + 3) & ~3u;
        } else if (shift == 18) {
            hours = (hours + 1) & ~1u;
        }
    } else if (shift == 20) {
        minutes = (minutes + 15) / 30 * 30;
    } else if (shift == 21) {
        minutes = (minutes + 8) / 15 * 15;
    } else if (shift == 22) {
        minutes = (minutes + 3) / 5 * 5;
    }
    // Rounding can reach a full hour: at shift 20, 23:45 becomes 23:60, then 24:00 and finally
    // 0:00.
    if (minutes >= 60) {
        hours++;
        minutes -= 60;
    }
    hours %= 24;
    minutes %= 60;
}

char const* tick_to_string(uint32 ticks, bool show_full) {
    static char time_str[128];
    time_str[0] = 0;
    const karte_t* welt = welt_modell;
    if (!welt) return time_str;

    uint32 shift = welt->get_ticks_per_world_month_shift();
    const uint32 tpm = welt->ticks_per_world_month();
    // The mask acts as a remainder because a month has a power of two of ticks.
    const uint64 t = ticks & (tpm - 1);
    const sint32 month = welt->get_last_month();
    const sint32 year = welt->get_last_year();
    const uint32 d = month_lengths[month % 12];
    const uint8 fmt = env_t::show_month;

    uint32 day, hours, minutes;
    if (fmt == env_t::DATE_FMT_SEASON || fmt == env_t::DATE_FMT_MONTH) {
        // These two formats spread a single day over the whole month, so the middle of the month
        // is 12:00.
        day = 0;
        hours = (uint32)((t * 24) >> shift);
        minutes = (uint32)(((t * 1440) >> shift) % 60);
    } else {
        day = (uint32)((t * d) >> shift) + 1;
        // Position in the day in 1/65536 day.
        const uint64 x = shift >= 16 ? (t * d) >> (shift - 16) : (t * d) << (16 - shift);
        // An hour is 65536/24 parts, or 8192/3, so 3 * x avoids the fraction. For x = 34816 it is
        // 104448: hour 12 with 6144 left over, which is 45 minutes. x also counts the days gone
        // by, hence the remainder by 24.
        hours = (uint32)(((3 * x) >> 13) % 24);
        minutes = (uint32)((((3 * x) % 8192) * 60) >> 13);
    }

    const bool twelve_hours = fmt == env_t::DATE_FMT_US || fmt == env_t::DATE_FMT_US_NO_SEASON;
    if (fmt == env_t::DATE_FMT_SEASON || show_full) {
        const char* date = translator::get_date((uint16)year, (uint16)month, (uint16)day,
                                                translator::translate(season_keys[welt->get_season() & 3]));
        if (fmt == env_t::DATE_FMT_SEASON) {
            snprintf(time_str, sizeof(time_str), "%s", date);
        } else if (twelve_hours) {
            // Hour 0 is shown as 12am, 12 as 12pm and 13 as 1pm.
            const uint32 h12 = hours % 12 == 0 ? 12 : hours % 12;
            snprintf(time_str, sizeof(time_str), "%s %2d:%02d%s", date, (int)h12, (int)minutes,
                     hours < 12 ? "am" : "pm");
        } else {
            snprintf(time_str, sizeof(time_str), "%s %2d:%02dh", date, (int)hours, (int)minutes);
        }
        return time_str;
    }

    if (ticks == 0) {
        snprintf(time_str, sizeof(time_str), "%s", translator::translate("now"));
        return time_str;
    }

    const uint32 c = fmt == env_t::DATE_FMT_MONTH ? 3 : d;
    const sint32 days = (sint32)(ticks * c) >> shift;
    const sint32 today = (sint32)(((welt->get_ticks() & (tpm - 1)) * c) >> shift);
    char prefix[16] = "";
    if (days != today) snprintf(prefix, sizeof(prefix), "%+i ", days - today);
    // With the month shown as one day, a tick stands for less clock time and the rounding can be
    // finer: shift 18 is treated as 21, which gives quarter hours.
    if (fmt == env_t::DATE_FMT_MONTH) shift += 3;
    round_time(shift, hours, minutes);

    if (twelve_hours) {
        const uint32 h12 = hours % 12 == 0 ? 12 : hours % 12;
        snprintf(time_str, sizeof(time_str), "%s%2d:%02d%s", prefix, (int)h12, (int)minutes,
                 hours < 12 ? "am" : "pm");
    } else if (fmt <= env_t::DATE_FMT_GERMAN_NO_SEASON) {
        snprintf(time_str, sizeof(time_str), "%s%2d:%02dh", prefix, (int)hours, (int)minutes);
    }
    return time_str;
}
