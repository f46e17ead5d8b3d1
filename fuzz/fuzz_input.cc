// Turns arbitrary bytes into raw window-system input (buttons, motions, keys, texts, wheel,
// window and quit events, clipboard texts) and runs it through the event layer and paste.
#include <SDL2/SDL.h>
#include <cstdint>
#include <cstring>

#include "clipboard_s2.h"
#include "jorevent.h"
#include "jorsys_s2.h"

// Each input is a small program: an op byte, then the argument bytes that op takes. Ops 0 to 6
// each build one SDL event, push it and poll the event layer once, while 7 pastes and 8 advances
// the clock without touching the queue. Time stands still otherwise, because fuzz_time, installed
// as the time source, returns this counter.
static uint32 fuzz_clock = 0;
static uint32 fuzz_time() {
    return fuzz_clock;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process; a failed start is remembered, and later inputs return at once.
    static bool ready = [] {
        const int flags[2] = {0, 0};
        if (!dr_os_init(flags)) return false;
        dr_set_time_source(fuzz_time);
        return true;
    }();
    if (!ready) return 0;
    event_reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    size_t i = 0;
    // Past the end this yields 0, so a cut-off op still completes, and the loop ends because every
    // op uses up at least its own byte.
    auto byte = [&]() -> uint8_t { return i < size ? data[i++] : 0; };
    while (i < size) {
        const uint8_t op = byte();
        SDL_Event e;
        SDL_zero(e);
        switch (op % 9) {
        case 0:
        case 1:
            e.type = op % 9 == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = byte() % 7;
            e.button.x = (sint8)byte() * 8;
            e.button.y = (sint8)byte() * 8;
            break;
        case 2:
            e.type = SDL_MOUSEMOTION;
            e.motion.x = byte();
            e.motion.y = byte();
            e.motion.state = byte() & 7;
            break;
        case 3:
            e.type = byte() & 1 ? SDL_KEYDOWN : SDL_KEYUP;
            // The mask bit marks keys without a character: 0x3A with it is F1, without it a colon.
            e.key.keysym.sym = (SDL_Keycode)(byte() | (byte() & 1 ? SDLK_SCANCODE_MASK : 0));
            e.key.keysym.mod = (Uint16)(byte() << 4 | byte());
            break;
        case 4: {
            e.type = SDL_TEXTINPUT;
            // At most 31 of the 32 bytes are filled; the zeroed event supplies the terminator.
            const size_t n = byte() % sizeof(e.text.text);
            for (size_t k = 0; k < n; k++) e.text.text[k] = (char)byte();
            break;
        }
        case 5:
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = (sint8)byte();
            break;
        case 6:
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
            e.window.data1 = byte() << 4;
            e.window.data2 = byte() << 4;
            break;
        case 7: {
            // A clipboard text pasted into a buffer with room for it.
            char clip[64];
            const size_t n = byte() % sizeof(clip);
            for (size_t k = 0; k < n; k++) clip[k] = (char)(byte() | 1);
            clip[n] = 0;
            SDL_SetClipboardText(clip);
            char target[160] = "abc";
            dr_paste(target, byte() % 64);
            continue;
        }
        default:
            fuzz_clock += byte() * 4;
            continue;
        }
        SDL_PushEvent(&e);
        // A poll marker that SDL left from an earlier poll would lie ahead of the new event and
        // end the next poll before reaching it.
        SDL_FlushEvent(SDL_POLLSENTINEL);
        event_t ev;
        display_poll_event(&ev);
        if (ev.ev_class == EV_TEXT && strlen((const char*)ev.ev_ptr) > 31) __builtin_trap();
    }
    for (int k = 0; k < 4; k++) {
        event_t ev;
        display_poll_event(&ev);
    }
    return 0;
}
