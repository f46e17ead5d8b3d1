// The program's input event record and the layer that makes it from the platform's raw input:
// drag start, held buttons, double and triple presses, left-button auto-repeat and a put-back queue.
// Main thread only; polling allocates nothing except for events put into the queue.
#pragma once

#include "jortypes.h"

enum event_class_t : uint32 {
    EV_NONE = 0,
    EV_KEYBOARD = 1,
    EV_TEXT = 2,
    EV_PRESS = 3,
    EV_DOUBLE_PRESS = 4,
    EV_TRIPLE_PRESS = 5,
    EV_RELEASE = 6,
    EV_MOVE = 7,
    EV_DRAG = 8,
    EV_REPEAT = 9,
    EV_WINDOW = 10,
    EV_WINDOW_RESIZE = 11,
    EV_WINDOW_MIN_SIZE = 12,
    EV_WINDOW_STEP = 13,
    EV_SYSTEM = 254
};

// Codes of EV_WINDOW and EV_WINDOW_STEP.
constexpr uint32 WINCODE_OPEN = 1;
constexpr uint32 WINCODE_CLOSE = 2;
constexpr uint32 WINCODE_TOP = 3;
constexpr uint32 WINCODE_FOCUS_LOST = 4;
constexpr uint32 WINCODE_NEXT = 1;
constexpr uint32 WINCODE_PREV = 2;

// Codes of EV_SYSTEM.
constexpr uint32 SYSCODE_QUIT = 1;
constexpr uint32 SYSCODE_RESIZED = 2;
constexpr uint32 SYSCODE_RELOAD_WINDOWS = 3;
constexpr uint32 SYSCODE_BROADCAST = 4;

// Mouse buttons (bits) and wheel codes of EV_PRESS.
constexpr uint32 BUTTON_LEFT = 1;
constexpr uint32 BUTTON_RIGHT = 2;
constexpr uint32 BUTTON_MIDDLE = 4;
constexpr uint32 BUTTON_WHEEL_UP = 8;
constexpr uint32 BUTTON_WHEEL_DOWN = 16;

// Modifier bits of ev_key_mod.
constexpr uint32 MOD_SHIFT = 1;
constexpr uint32 MOD_CTRL = 2;

// Key codes of EV_KEYBOARD besides Unicode characters; Ctrl with a letter gives 1 to 26.
constexpr uint32 KEYCODE_BACKSPACE = 8;
constexpr uint32 KEYCODE_TAB = 9;
constexpr uint32 KEYCODE_ENTER = 13;
constexpr uint32 KEYCODE_PAUSE = 16;
constexpr uint32 KEYCODE_ESCAPE = 27;
constexpr uint32 KEYCODE_DELETE = 127;
constexpr uint32 KEYCODE_F1 = 256;
constexpr uint32 KEYCODE_F2 = 257;
constexpr uint32 KEYCODE_F3 = 258;
constexpr uint32 KEYCODE_F4 = 259;
constexpr uint32 KEYCODE_F5 = 260;
constexpr uint32 KEYCODE_F6 = 261;
constexpr uint32 KEYCODE_F7 = 262;
constexpr uint32 KEYCODE_F8 = 263;
constexpr uint32 KEYCODE_F9 = 264;
constexpr uint32 KEYCODE_F10 = 265;
constexpr uint32 KEYCODE_F11 = 266;
constexpr uint32 KEYCODE_F12 = 267;
constexpr uint32 KEYCODE_F13 = 268;
constexpr uint32 KEYCODE_F14 = 269;
constexpr uint32 KEYCODE_F15 = 270;
constexpr uint32 KEYCODE_UP = 273;
constexpr uint32 KEYCODE_DOWN = 274;
constexpr uint32 KEYCODE_RIGHT = 275;
constexpr uint32 KEYCODE_LEFT = 276;
constexpr uint32 KEYCODE_HOME = 278;
constexpr uint32 KEYCODE_END = 279;
// Codes of their own, so that the typed characters '<' and '>' are never taken for them.
constexpr uint32 KEYCODE_PGUP = 280;
constexpr uint32 KEYCODE_PGDN = 281;

// One input event; plain record, copied by value.
struct event_t {
    uint32 ev_class = EV_NONE;
    union {
        uint32 ev_code;
        void* ev_ptr; // EV_TEXT: UTF-8 text owned by the platform layer, valid until the next text
    };
    sint32 mx = 0, my = 0;         // mouse position in screen pixels
    sint32 cx = -1, cy = -1;       // drag start: position of the last press
    sint32 size_x = 0, size_y = 0; // EV_SYSTEM / SYSCODE_RESIZED: new screen size
    sint32 button_state = 0;       // buttons held (BUTTON_ bits)
    uint32 ev_key_mod = 0;         // MOD_ bits

    event_t() : ev_ptr(nullptr) {}
    explicit event_t(uint32 cls) : ev_class(cls), ev_ptr(nullptr) {}
};

enum sys_event_type_t : uint64 {
    SYSEV_NONE = 0,
    SYSEV_BUTTON = 1,
    SYSEV_KEY = 2,
    SYSEV_MOVE = 3,
    SYSEV_TEXT = 4,
    SYSEV_SYSTEM = 254,
    SYSEV_IGNORED = 255
};

// The platform's last raw event: written only by the platform backend, read and cleared here.
struct sys_event_t {
    uint64 type;
    union {
        // SYSEV_BUTTON: 1/2/3 left/right/middle released, 4/5/6 pressed, 8/9 wheel up/down;
        // SYSEV_KEY: the key code; SYSEV_SYSTEM: the system code
        uint64 code;
        void* ptr; // SYSEV_TEXT: the text
    };
    sint32 mx, my;
    sint32 mb; // buttons held: 1 left, 2 right, 4 middle
    sint32 size_x, size_y;
    uint32 key_mod; // 1 Shift, 2 Ctrl
};

extern sys_event_t sys_event;

// Non-blocking: the next queued, held-back or platform event; EV_NONE when nothing happened.
void display_poll_event(event_t* ev);
// Blocking: like display_poll_event but waits for a platform event; leaves the held-back class alone.
void display_get_event(event_t* ev);
// Appends a heap-allocated event; the next poll hands it out (copied) and deletes it.
void queue_event(event_t* ev);
// Moves the drag start along with content that scrolled during a drag.
void change_drag_start(int dx, int dy);
// The Shift and Ctrl bits of the last platform event.
uint32 event_get_last_control_shift();
// The class of the held-back event (double or triple press) the last non-blocking poll delivered, else 0.
uint32 last_meta_event_get_class();
// Forgets queued and held-back events and all press tracking (program end, tests).
void event_reset();
