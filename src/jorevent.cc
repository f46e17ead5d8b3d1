/*
 * Turns the platform's last raw event into the event record the program reads. A fetch hands out
 * queued events first, then a held-back double or triple press, and asks the platform only when
 * neither waits. Click counting, drag start, held buttons and auto-repeat share the static
 * variables below, which advance as raw events are converted. Their times are therefore those of
 * the conversion, not of the input itself.
 */
#include "jorevent.h"

#include "jorsys_s2.h"
#include "tpl/slist_tpl.h"

sys_event_t sys_event;

// Presses and releases of one button at most this far apart count as a multiple press.
static const uint32 MULTI_PRESS_MS = 400;

// First in, first out; owns its events until they are handed out.
static slist_tpl<event_t*> queued_events;
// Holds one double or triple press until the fetch after the release that completed it; EV_NONE
// means empty.
static event_t meta_event;
static uint32 last_meta_class = 0;
static uint32 control_shift_state = 0;
static sint32 cx = -1, cy = -1;

static uint32 prev_ev_class = EV_NONE;
static uint32 prev_ev_code = 0;
static uint32 prev_ev_time = 0;
static uint8 repeat_count = 0;
static sint32 pressed_buttons = 0;
static uint32 lb_time = 0;
static uint32 repeat_time = 500;

static void reset_tracking() {
    prev_ev_class = EV_NONE;
    prev_ev_code = 0;
    prev_ev_time = 0;
    repeat_count = 0;
}

// Converts sys_event into ev, updates the press tracking and clears the raw event. Without a raw
// event it still runs the repeat timer, so an idle poll can yield EV_REPEAT.
static void fill_event(event_t* ev) {
    ev->ev_class = EV_NONE;
    ev->ev_code = 0;
    ev->mx = sys_event.mx;
    ev->my = sys_event.my;
    ev->cx = cx;
    ev->cy = cy;
    ev->ev_key_mod = sys_event.key_mod;
    control_shift_state = sys_event.key_mod;

    switch (sys_event.type) {
    case SYSEV_BUTTON: {
        // The mask is corrected by the event's own button below, so the result is right whether or
        // not the platform has already counted the change.
        pressed_buttons = sys_event.mb;
        const uint64 code = sys_event.code;
        if (code >= 1 && code <= 3) {
            // Code 3 gives 1 << 2 = 4, BUTTON_MIDDLE; the press codes 4 to 6 map to the same bits.
            const uint32 bit = 1u << (code - 1);
            pressed_buttons &= ~bit;
            ev->ev_class = EV_RELEASE;
            ev->ev_code = bit;
        } else if (code >= 4 && code <= 6) {
            const uint32 bit = 1u << (code - 4);
            pressed_buttons |= bit;
            ev->ev_class = EV_PRESS;
            ev->ev_code = bit;
        } else if (code == 8 || code == 9) {
            ev->ev_class = EV_PRESS;
            ev->ev_code = code == 8 ? BUTTON_WHEEL_UP : BUTTON_WHEEL_DOWN;
        }
        // A press carries its own position as drag start, and later events repeat it until the
        // next press. Wheel turns count as presses here.
        if (ev->ev_class == EV_PRESS) {
            cx = ev->cx = sys_event.mx;
            cy = ev->cy = sys_event.my;
        }
        break;
    }
    case SYSEV_KEY:
        ev->ev_class = EV_KEYBOARD;
        ev->ev_code = (uint32)sys_event.code;
        break;
    case SYSEV_MOVE:
        if (sys_event.mb != 0) {
            ev->ev_class = EV_DRAG;
            ev->ev_code = (uint32)sys_event.mb;
        } else {
            ev->ev_class = EV_MOVE;
            ev->ev_code = 0;
        }
        break;
    case SYSEV_TEXT:
        ev->ev_class = EV_TEXT;
        ev->ev_ptr = sys_event.ptr;
        break;
    case SYSEV_SYSTEM:
        ev->ev_class = EV_SYSTEM;
        ev->ev_code = (uint32)sys_event.code;
        ev->size_x = sys_event.size_x;
        ev->size_y = sys_event.size_y;
        break;
    default:
        break;
    }

    // Set before click counting so that a held-back copy carries the buttons too.
    ev->button_state = pressed_buttons;

    const uint32 t = dr_time();
    bool finished = false;
    switch (ev->ev_class) {
    case EV_PRESS:
        // The count goes on only if the same button was released at most 400 ms ago. Each gap is
        // measured by itself: press at 0, release at 400, press at 800 and release at 1200 still
        // make a double press.
        if (!(prev_ev_class == EV_RELEASE && prev_ev_code == ev->ev_code &&
              t - prev_ev_time <= MULTI_PRESS_MS)) {
            prev_ev_code = ev->ev_code;
            repeat_count = 0;
        }
        prev_ev_time = t;
        prev_ev_class = EV_PRESS;
        if (ev->ev_code == BUTTON_LEFT) {
            lb_time = t;
            repeat_time = 400;
            finished = true;
        }
        break;
    case EV_RELEASE:
        if (prev_ev_class == EV_PRESS) {
            if (prev_ev_code == ev->ev_code && t - prev_ev_time <= MULTI_PRESS_MS) {
                prev_ev_class = EV_RELEASE;
                prev_ev_time = t;
                repeat_count++;
                // The release itself is delivered now and the copy by a later fetch, so a double
                // press always follows its release. The third release gives a triple press and
                // restarts the count at 0.
                if (repeat_count == 2) {
                    meta_event = *ev;
                    meta_event.ev_class = EV_DOUBLE_PRESS;
                } else if (repeat_count == 3) {
                    meta_event = *ev;
                    meta_event.ev_class = EV_TRIPLE_PRESS;
                    repeat_count = 0;
                }
            } else {
                reset_tracking();
            }
        } else if (prev_ev_class != EV_NONE) {
            reset_tracking();
        }
        break;
    // An idle poll between two clicks must not break the sequence, whereas other events, such as a
    // mouse move, reset it below.
    case EV_NONE:
        break;
    default:
        if (prev_ev_class != EV_NONE) reset_tracking();
        break;
    }

    if (!finished) {
        if (pressed_buttons == 0) lb_time = 0;
        // With only the left button held, the first repeat comes more than 400 ms after the press
        // and further ones more than 100 ms apart.
        if (pressed_buttons == BUTTON_LEFT && t - lb_time > repeat_time) {
            ev->ev_class = EV_REPEAT;
            ev->ev_code = BUTTON_LEFT;
            repeat_time = 100;
            lb_time = t;
        }
    }

    ev->button_state = pressed_buttons;
    // Cleared so that the next conversion does not deliver the same event twice; mouse position
    // and modifiers stay for events to come.
    sys_event.type = SYSEV_NONE;
    sys_event.code = 0;
}

// Hands out a queued or held-back event; false when there is none.
static bool take_pending(event_t* ev, bool track_meta) {
    if (!queued_events.empty()) {
        event_t* first = queued_events.remove_first();
        *ev = *first;
        delete first;
        return true;
    }
    if (meta_event.ev_class != EV_NONE) {
        *ev = meta_event;
        if (track_meta) last_meta_class = meta_event.ev_class;
        meta_event = event_t();
        return true;
    }
    return false;
}

void display_poll_event(event_t* ev) {
    if (take_pending(ev, true)) return;
    last_meta_class = 0;
    GetEventsNoWait();
    fill_event(ev);
}

void display_get_event(event_t* ev) {
    if (take_pending(ev, false)) return;
    GetEvents();
    fill_event(ev);
}

void queue_event(event_t* ev) {
    queued_events.append(ev);
}

// Affects events converted from now on; queued and held-back ones keep the drag start they have.
void change_drag_start(int dx, int dy) {
    cx += dx;
    cy += dy;
}

uint32 event_get_last_control_shift() {
    return control_shift_state & 3;
}

uint32 last_meta_event_get_class() {
    return last_meta_class;
}

void event_reset() {
    while (!queued_events.empty()) delete queued_events.remove_first();
    meta_event = event_t();
    last_meta_class = 0;
    control_shift_state = 0;
    cx = cy = -1;
    reset_tracking();
    pressed_buttons = 0;
    lb_time = 0;
    repeat_time = 500;
    sys_event = sys_event_t{};
}
